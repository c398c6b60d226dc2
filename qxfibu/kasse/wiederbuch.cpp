// Recurring booking templates (menu "Z/7"): booking lines grouped under
// heads (QXWIEDER, one head per contract, say), each head with a line table
// of its own, QX + the head's KENNUNG in the company folder.  A line is a
// standard template line (stdbuch.cpp) with a cost unit, a validity window
// and a second booking text; the lines of a head are posted by the
// templates' run (vorlagenLauf) with document numbers composed from the
// run's prefix and each line's record number, their marks cleared.
//
// Heads are numbered under the heads table's lock, and a head whose line
// table exists already is refused, so two heads never share one table.  A
// head's files are removed only once its line table could be held
// exclusively (and the file system removes no file that is open): a clerk
// who has the head open keeps it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/records/dbfclose.h"
#include "platform/lang/args.h"
#include "platform/lang/textutil.h"
#include "platform/os/path.h"
#include "qxfibu/buchen/buchung.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/lookup.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/kasse_intern.h"
#include "qxfibu/kasse/stdbuch.h"

namespace qx::fibu::kasse {

using lang::Value;

namespace {

constexpr int kHoechsterKopf = 999;
const char* const kTitel = "/ESC=on /T<Wiederkehrende Buchungen/T>";


std::string firmaDir() { return satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss"); }

std::string rechts3(long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%3ld", n);
  return b;
}

// The heads table's lock, waited for a while (another clerk numbering a head).
bool kopfTabelleSperren(table::WorkArea& k) {
  for (int i = 0; i < 100; ++i) {
    if (k.flock()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool kopfLeer(table::WorkArea& k) { return leerWeiss(feld(k, "POSNR")) && leerWeiss(feld(k, "BEZEICH")); }

// F1: a new head, numbered under the table's lock.
void neuerKopf(table::WorkArea& k, const WieKopfArt& art) {
  table::selectArea(k.number());
  if (!kopfTabelleSperren(k)) {
    maske("DATEI IN BENUTZ");
    return;
  }
  long hoechste = 0;
  std::uint32_t frei = 0;
  for (k.goTop(); !k.eof(); k.skip(1)) {
    if (k.deleted()) continue;
    if (kopfLeer(k)) {
      if (!frei) frei = k.recno();
      continue;
    }
    hoechste = std::max(hoechste, nummer(feld(k, "POSNR")));
  }
  const long n = hoechste + 1;
  if (n > kHoechsterKopf) {
    k.unlock();
    hinweisBox("Es gibt schon " + std::to_string(kHoechsterKopf) + " Wiederkehrende Buchungen; kein neuer Kopf.");
    return;
  }
  std::string uhr;
  const Value zeit = lang::eval("TIME()");
  const std::string zeitText = zeit.isText() ? zeit.text() : std::string();
  for (char ch : zeitText)
    if (ch >= '0' && ch <= '9') uhr += ch;
  uhr = uhr.size() >= 5 ? uhr.substr(uhr.size() - 5) : std::string(5 - uhr.size(), '0') + uhr;
  const std::string kennung = drei(n) + uhr;
  const std::string pfad = firmaDir() + art.praefix + kennung;
  if (Qxfile(pfad + ".DBF") || Qxfile(pfad + ".NTX")) {
    k.unlock();
    hinweisBox("Die Datei " + os::shownPath(pfad + ".DBF") + " besteht schon; der Kopf wird nicht angelegt.");
    return;
  }
  if (frei) {
    k.goTo(frei);
  } else {
    satzadd();
  }
  k.put("POSNR", Value(rechts3(n)));
  k.put("KENNUNG", Value(kennung));
  k.commit();
  // the number is taken: the table free again, the head kept locked
  const std::uint32_t satzNr = k.recno();
  k.unlock();
  k.goTo(satzNr);
  if (!satzlock()) return;
  rufeWennDa("QXEMASK", {Value(art.maske), Value(art.titel)});
  table::selectArea(k.number());
  k.goTo(satzNr);
  if (lkey() == kEscTaste) {
    delsatz();
  } else {
    k.put("POSNR", Value(rechts3(nummer(feld(k, "POSNR")))));
    k.put("ZUGANG", Value(datkurz(satz::publicText("cp_datum"))));
    k.put("SACHBE", Value(satz::publicText("cp_sbnr")));
  }
  k.unlock();
  k.commit();
}

// F5: the head and its line table removed; the files only while the table
// is held here exclusively.
void kopfLoeschen(table::WorkArea& k, const WieKopfArt& art) {
  const std::string pfad = textVar("cWiePos");
  if (Qxfile(pfad + ".DBF")) {
    int status = 0;
    opendbfOhneIndex(art.zeilen, std::string_view("WIELOESCH"), "", false, false, &status);
    const bool frei = status == 0 && table::areaByAlias("WIELOESCH");
    if (frei) closedbf("WIELOESCH");
    // nobody had it open: removed at once (a file in use is not removed)
    if (!frei || QxFErase(pfad + ".DBF") != 0) {
      maske("DATEI IN BENUTZ");
      table::selectArea(k.number());
      return;
    }
    QxFErase(pfad + ".NTX");
  } else {
    QxFErase(pfad + ".NTX");
  }
  table::selectArea(k.number());
  if (satzlock()) {
    delsatz();
    k.unlock();
    k.commit();
  }
  // the blank heads removed when nobody else has the table open
  closedbf("WIEKOPF");
  if (!opendbf(art.koepfe, "WIEKOPF", "", false, {}, false).empty()) {
    table::WorkArea& x = satz::areaOf("WIEKOPF", "WIE_WAHL");
    bool weg = false;
    for (x.goTop(); !x.eof(); x.skip(1))
      if (!x.deleted() && kopfLeer(x)) {
        x.deleteRecord();
        weg = true;
      }
    if (weg) x.pack();
    closedbf("WIEKOPF");
  }
  opendbf(art.koepfe, "WIEKOPF");
  if (table::WorkArea* w = table::areaByAlias("WIEKOPF")) w->goTop();
}

}  // namespace

void QxZusatzpaketeWiederkehrendeBuchungen() {
  lang::PrivateScope scope;
  lang::declarePrivate("cKTO_disp", Value("xxx"));
  lang::declarePrivate("cDateiWieder", Value(firmaDir() + "QXWIEDER"));
  if (const TabellenDef* d = tabelle("QXWIEDER")) tabelleUnter(*d, textVar("cDateiWieder"));
  if (opendbf("QXWIEDER", "WIEKOPF", "", false).empty()) {
    maske("DATEI IN BENUTZ");
    return;
  }
  table::WorkArea& k = satz::areaOf("WIEKOPF", "WIEDER");
  table::selectArea(k.number());
  k.goTop();
  rufeWennDa("QXSUCHE", {Value("FI WIE"), Value("WIEKOPF")});
  closedbf("WIEKOPF");
}

int Wie_Wahl(int nKey) {
  static const WieKopfArt art{"QX", "QXWIEDER", "QXWIEDERPOS", "FI WIEDER", kTitel, &Wie_Daten};
  return wieWahl(nKey, art);
}

int wieWahl(int nKey, const WieKopfArt& art) {
  table::WorkArea& k = satz::areaOf("WIEKOPF", "WIE_WAHL");
  lang::PrivateScope scope;
  const std::string pfad = firmaDir() + art.praefix + (k.eof() ? std::string() : textutil::trim(feld(k, "KENNUNG")));
  lang::declarePrivate("cWiePos", Value(pfad));
  table::selectArea(k.number());
  const bool kopfDa = !k.eof() && !leerWeiss(feld(k, "KENNUNG"));
  switch (nKey) {
    case 28:
      neuerKopf(k, art);
      break;
    case -1:
      if (kopfDa && satzlock()) {
        std::vector<std::pair<std::string, Value>> vorher;
        for (int i = 1; i <= k.fieldCount(); ++i) vorher.emplace_back(k.fieldName(i), k.get(k.fieldName(i)));
        rufeWennDa("QXEMASK", {Value(art.maske), Value(art.titel)});
        table::selectArea(k.number());
        if (lkey() == kEscTaste) {
          for (const auto& [n, v] : vorher) k.put(n, v);
        } else {
          const long n = nummer(feld(k, "POSNR"));
          if (n < 1 || n > kHoechsterKopf) {
            for (const auto& [f, v] : vorher) k.put(f, v);
            hinweisBox("Die Nummer eines Kopfes geht von 1 bis " + std::to_string(kHoechsterKopf) + ".");
          } else {
            k.put("POSNR", Value(rechts3(n)));
          }
        }
        k.unlock();
        k.commit();
      }
      break;
    case -4:
      if (kopfDa && maske("LOESCHEN").rfind("J", 0) == 0) kopfLoeschen(k, art);
      break;
    case 13:
      if (kopfDa) art.daten();
      break;
    default:
      break;
  }
  return 1;
}

void Wie_Daten() {
  const std::string pfad = textVar("cWiePos");
  if (pfad.empty()) return;
  // the head's line table made at its first opening, with its index
  if (!Qxfile(pfad + ".DBF")) {
    const TabellenDef* d = tabelle("QXWIEDERPOS");
    if (!d) return;
    TabellenDef t = *d;
    for (auto& f : t.felder)
      if (std::string(f.name) == "KTRAEGER") f.len = LaengeKTraeger() > 0 ? LaengeKTraeger() : 10;
    if (!tabelleUnter(t, pfad)) {
      hinweisBox("Die Datei " + os::shownPath(pfad + ".DBF") + " ist nicht anzulegen.");
      return;
    }
  }
  opendbf("QXKTO", "S_KTO");
  opendbf("QXKTO", "H_KTO");
  if (!Qxfile(pfad + ".NTX")) QxIndex("QXWIEDERPOS", false);
  lang::PrivateScope scope;
  lang::declarePrivate("nGesBetrag", Value(0.0));
  if (opendbf("QXWIEDERPOS", "STDBU", "", false, {}, false).empty()) {
    maske("DATEI IN BENUTZ");
  } else {
    table::WorkArea& s = satz::areaOf("STDBU", "WIE_DATEN");
    double summe = 0;
    for (s.goTop(); !s.eof(); s.skip(1))
      if (!s.deleted() && !leerWeiss(feld(s, "SOLL"))) summe += zahl(s, "BETRAG");
    lang::setVariable("nGesBetrag", Value(chck(summe)));
    table::selectArea(s.number());
    s.goTop();
    rufeWennDa("QXSUCHE", {Value("FI WIE BUCH"), Value("STDBU")});
  }
  for (const char* a : {"STDBU", "S_KTO", "H_KTO"}) closedbf(a);
  table::selectArea("WIEKOPF");
}

namespace {

void gesamt(double d) {
  if (lang::variableExists("nGesBetrag")) lang::setVariable("nGesBetrag", Value(chck(varZahl("nGesBetrag") + d)));
}

// F9: the run mask, the prefix, then the period's checks and the run.
int wieLauf() {
  laufVariablen("M", std::string(12, ' '));
  rufeWennDa("QXEMASK", {Value("FI WIE VERBUCH"), Value("/ESC=on /Q=27 /Q=-9 /Q=-5")});
  const std::string merker = pad(textVar("cMerker"), 1);
  if (lkey() != -5 || merker == " ") return 0;
  if (textutil::trim(textVar("cBelnrAdd")).empty()) {
    hinweisBox("Falsche Belegnummer");
    return 0;
  }
  // the head's KENNUNG: its line table's name after "QX"
  const std::string pfad = textVar("cWiePos");
  const std::size_t bs = pfad.rfind('\\');
  const std::string name = bs == std::string::npos ? pfad : pfad.substr(bs + 1);
  const int r = periodeUndLauf(LaufArt{true, name.size() > 2 ? name.substr(2) : name}, merker);
  if (r != 7 && table::areaByAlias("BUCH")) CLOSEPERIODE();
  table::selectArea("STDBU");
  return r;
}

}  // namespace

int Wie_Ein(int nKey) {
  table::WorkArea& s = satz::areaOf("STDBU", "WIE_EIN");
  table::selectArea(s.number());
  switch (nKey) {
    case 28:
    case -1:
      return vorlageZeile(nKey == 28, true);
    case -4:
      if (!s.eof() && maske("LOESCHEN").rfind("JA", 0) == 0) {
        gesamt(-zahl(s, "BETRAG"));
        packen();
      }
      return 1;
    case -5:
      s.goTop();
      rufeWennDa("LiLaDruck", {Value("QXLISTEWIEDERKEHRENDEBUCHUNGEN.INI"), Value("")});
      table::selectArea(s.number());
      return 1;
    case -6:
      if (!s.eof()) {
        s.put("MERKER", Value(pad(feld(s, "MERKER"), 1) == " " ? "J" : " "));
        s.commit();
      }
      lang::eval("IF(TYPE('oQXHaupt') == 'O', AADD(oQXHaupt:aTastaturFolge, 65576), nil)");
      return 1;
    case -7: {
      const std::uint32_t rec = s.recno();
      for (s.goTop(); !s.eof(); s.skip(1))
        if (!s.deleted()) s.put("MERKER", Value("J"));
      s.commit();
      s.goTo(rec);
      return 1;
    }
    case -8:
      return wieLauf();
    default:
      return 1;
  }
}

int OK_WIEKST() { return VR_STDKST(); }

int WieRech() { return vorlagenRech(true); }

}  // namespace qx::fibu::kasse

namespace ks = qx::fibu::kasse;
using qx::lang::Value;

QX_FUNCTION(QxZusatzpaketeWiederkehrendeBuchungen) {
  ks::QxZusatzpaketeWiederkehrendeBuchungen();
  return Value(0LL);
}
QX_FUNCTION(Wie_Wahl) { return Value(ks::Wie_Wahl(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(Wie_Daten) {
  ks::Wie_Daten();
  return Value();
}
QX_FUNCTION(Wie_Ein) { return Value(ks::Wie_Ein(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(VR_WieSteuer) { return Value(ks::VR_StdSteuer()); }
QX_FUNCTION(NR_WieSteuer) { return Value(ks::NR_StdSteuer()); }
QX_FUNCTION(OK_WIEKST) { return Value(ks::OK_WIEKST()); }
QX_FUNCTION(WieRech) { return Value(ks::WieRech()); }
