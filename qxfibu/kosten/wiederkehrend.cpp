// Recurring cost bookings (menu "Y/8"): template lines of the cost journal
// grouped under heads (QXK_WIE), each head with a line table of its own
// (QXK_ + the head's KENNUNG in the company folder), posted by the clerk's
// run into the journal of a chosen period.  The heads list is the one of
// the ledger's recurring bookings (kasse::wieWahl) over the cost tables.
//
// The posting run checks everything before its first write: the run mask,
// the voucher-number stem, the period and its lock, and that every line's
// voucher number (stem + "-" + its record number) fits the journal's
// BEL_NR whole.  Each line is then written to the journal first and its
// template marked after.  A run cut short between the two leaves a journal
// line its template does not know of: before it posts a line, the run looks
// for the line it would write (voucher number, cost type, cost centre,
// cost unit, amount and text) in the period's journal and, finding it, only
// marks the template, so a line is posted once however often the run is
// cut short and started again.  The lines of one allocation in a head
// (one SPLITNR) are posted as one group numbered by its first posted line.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/datum.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/clock.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/kasse/stdbuch.h"
#include "qxfibu/kosten/aufruf.h"
#include "qxfibu/kosten/klr.h"

namespace qx::fibu::kosten {

using lang::Value;

void KLRWie_Daten();

namespace {

std::string firmaDir() { return satz::publicText("cQXLaufwerk") + satz::publicText("cQXVerzeichniss"); }

void box(const std::string& t) { ruf("QxMsgBox", {Value(t)}); }
std::string maske(const char* name) {
  const Value v = ruf("QXMENU", {Value(name)});
  return v.isText() ? textutil::trim(v.text()) : std::string();
}

const kasse::WieKopfArt& kopfArt() {
  static const kasse::WieKopfArt art{"QXK_", "QXK_WIE", "QXK_WIEPOS", "FI KLR WIEDER",
                                     "/ESC=on /T<KLR Wiederkehrende Buchungen/T>", &KLRWie_Daten};
  return art;
}

// The line table of the open head, exclusively under the alias; false when
// another workstation holds it.
bool zeilenOeffnen(const char* alias) {
  return !opendbf("QXK_WIEPOS", alias, "", false, {}, false).empty() && table::areaByAlias(alias);
}

bool gewaehlt(table::WorkArea& w, const std::string& merker) {
  const std::string m = pad(feld(w, "MERKER"), 1);
  return m == "J" || (merker == "A" && m == " ");
}

// What identifies a posted line in the journal: its voucher number and the
// template's contents.
std::string kennung(table::WorkArea& a, const std::string& belNr) {
  char betrag[32];
  std::snprintf(betrag, sizeof betrag, "%.2f", zahl(a, "BETRAG"));
  return pad(belNr, 15) + "|" + feld(a, "SOLL") + "|" + feld(a, "KST") + "|" + feld(a, "KTRAEGER") + "|" + betrag +
         "|" + feld(a, "BUCH_TEXT");
}

std::string uhrzeit() {
  const os::LocalDateTime t = os::localNow();
  char uhr[16];
  std::snprintf(uhr, sizeof uhr, "%02d%02d%02d", t.hour, t.minute, t.second);
  return uhr;
}

// The posting run's mask and the stem's check (F9 in the line list).
int buchungsLauf() {
  if (!table::areaByAlias("INFO")) return 0;
  const std::string sbnr = satz::publicText("cp_sbnr");
  const Value vorschlag = QXSEEK("INFO", 1, Value("SB" + sbnr), Value("trim(text1)"));
  const std::string per = vorschlag.isText() && vorschlag.text() != kEofMarker ? vorschlag.text() : std::string();
  lang::declarePrivate("cMerker", Value("M"));
  lang::declarePrivate("cPeriode", Value(per));
  lang::declarePrivate("nJahr", Value(static_cast<long long>(std::atoi(per.substr(0, 4).c_str()))));
  lang::declarePrivate("nMonat", Value(static_cast<long long>(per.size() >= 6 ? std::atoi(per.substr(4, 2).c_str()) : 0)));
  lang::declarePrivate("cBelDat", Value(datkurz(satz::publicText("cp_datum"))));
  lang::declarePrivate("cBelnrAdd", Value(std::string(12, ' ')));
  lang::declarePrivate("cKLRDirPeriode", Value(firmaDir()));
  lang::declarePrivate("cBelNr", Value(""));
  ruf("QXEMASK", {Value("FI KLR WIE BUCH"), Value("/ESC=on /Q=27 /Q=-9 /Q=-5")});
  const std::string merker = pad(textVar("cMerker"), 1);
  if (lkey() != -5 || merker == " ") return 0;
  const std::string stamm = textutil::trim(textVar("cBelnrAdd"));
  if (stamm.empty()) {
    box("Falsche Belegnummer");
    return 0;
  }
  char p[48];
  std::snprintf(p, sizeof p, "%04lld%02lld", static_cast<long long>(varZahl("nJahr")),
                static_cast<long long>(varZahl("nMonat")));
  return KLR_WieBuchen(p, stamm, merker);
}

}  // namespace

int KLR_WieBuchen(const std::string& periode, const std::string& stamm, const std::string& merker) {
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return 0;
  varSetzen("cPeriode", Value(periode));
  if (QXSEEK("INFO", 1, Value("P0" + periode)).text() == kEofMarker || feld(*info, "ART") != "P0") {
    box("Periode nicht vorhanden !");
    return 1;
  }
  const Value sperre = ruf("GetPeriodenSperre");
  if (feld(*info, "TEXT").rfind("J", 0) == 0 && !(sperre.isText() && sperre.text().rfind("X", 0) == 0)) {
    maske("FI PER GESPERRT");
    return 0;
  }
  // The lines of the run and their voucher numbers, each whole in BEL_NR.
  table::WorkArea& zeilen = satz::areaOf("BUCH", "KLRWIE_EIN");
  std::vector<std::pair<std::uint32_t, std::string>> lauf;
  for (zeilen.goTop(); !zeilen.eof(); zeilen.skip(1)) {
    if (zeilen.deleted() || !gewaehlt(zeilen, merker) || feld(zeilen, "PERIODE") == periode) continue;
    const std::string belNr = kasse::wieBelegnr(stamm, zeilen.recno());
    if (belNr.size() > 15) {
      box("Die Belegnummer " + belNr + " ist l\x84nger als 15 Zeichen; es wurde nichts gebucht.");
      return 0;
    }
    lauf.emplace_back(zeilen.recno(), belNr);
  }
  struct Zurueck {
    ~Zurueck() {
      closedbf("BUCH");
      closedbf("WIEBUCH");
      if (zeilenOeffnen("BUCH")) satz::areaOf("BUCH", "KLRWIE_EIN").goTop();
    }
  } zurueck;
  // The period's journal (made with the line table's fields when the period
  // has none yet) under BUCH, the line table under WIEBUCH.
  if (KLR_OPENPERIODE(0, true) != 0 || !table::areaByAlias("BUCH")) return 0;
  if (!zeilenOeffnen("WIEBUCH")) {
    maske("DATEI IN BENUTZ");
    return 0;
  }
  table::WorkArea& wie = satz::areaOf("WIEBUCH", "KLRWIE_EIN");
  table::WorkArea& buch = satz::areaOf("BUCH", "KLRWIE_EIN");
  if (buch.lastRec() + lauf.size() > 99999)
    lang::raiseError(lang::kGenDataWidth, "Data width error", "KLRWIE_EIN",
                     {Value(static_cast<long long>(buch.lastRec() + lauf.size())), Value(5LL)});
  // What a run cut short already wrote into this period's journal.
  std::map<std::string, std::string> gebucht;
  for (buch.goTop(); !buch.eof(); buch.skip(1))
    if (!buch.deleted() && !leer(feld(buch, "BEL_NR")))
      gebucht.emplace(kennung(buch, feld(buch, "BEL_NR")), feld(buch, "SPLITNR"));
  const std::string einDat = datkurz(satz::publicText("cp_datum"));
  std::map<std::string, std::string> gruppen;  // a template's SPLITNR: its posted group's
  // A group a run cut short began in this period keeps its number.
  for (wie.goTop(); !wie.eof(); wie.skip(1))
    if (!wie.deleted() && feld(wie, "PERIODE") == periode && !leer(feld(wie, "SPLITNR")))
      if (auto g = gebucht.find(kennung(wie, feld(wie, "BEL_NR"))); g != gebucht.end())
        gruppen.emplace(feld(wie, "SPLITNR"), g->second);
  for (const auto& [satzNr, belNr] : lauf) {
    wie.goTo(satzNr);
    varSetzen("cBelNr", Value(belNr));
    const std::string vorlageGruppe = feld(wie, "SPLITNR");
    if (auto schon = gebucht.find(kennung(wie, belNr)); schon != gebucht.end()) {
      if (!leer(vorlageGruppe)) gruppen.emplace(vorlageGruppe, schon->second);
    } else {
      table::selectArea(buch.number());
      satzadd();
      const std::uint32_t nr = buch.recno();
      for (int i = 1; i <= buch.fieldCount(); ++i)
        if (wie.fieldPos(buch.fieldName(i))) buch.put(i, wie.get(buch.fieldName(i)));
      text(buch, "ART", "");
      text(buch, "SACHBE", satz::publicText("cp_sbnr"));
      text(buch, "EIN_DAT", einDat);
      text(buch, "EIN_UHR", uhrzeit());
      text(buch, "PERIODE", periode);
      text(buch, "BEL_NR", belNr);
      text(buch, "BEL_DAT", textVar("cBelDat"));
      const std::string snr = std::to_string(nr);
      text(buch, "SNR", std::string(5 - snr.size(), ' ') + snr);
      text(buch, "DATUM_DSC", QxNumDescend(einDat + satz::zeroPadded(nr, 5)));
      if (!leer(vorlageGruppe)) text(buch, "SPLITNR", gruppen.emplace(vorlageGruppe, satz::zeroPadded(nr, 5)).first->second);
      buch.unlock();
      buch.commit();
    }
    text(wie, "SACHBE", satz::publicText("cp_sbnr"));
    text(wie, "BEL_DAT", textVar("cBelDat"));
    text(wie, "BEL_NR", belNr);
    text(wie, "MERKER", " ");
    text(wie, "PERIODE", periode);
    wie.commit();
  }
  return 7;
}

int QxKLRWiederkehrendeBuchungen() {
  lang::PrivateScope scope;
  lang::declarePrivate("cKTO_disp", Value("xxx"));
  lang::declarePrivate("cDateiWieder", Value(firmaDir() + "QXK_WIE"));
  if (const TabellenDef* d = tabelle("QXK_WIE")) kasse::tabelleUnter(*d, textVar("cDateiWieder"));
  if (!Qxfile(textVar("cDateiWieder") + ".NTX")) QxIndex("QXK_WIE", false);
  if (opendbf("QXK_WIE", "WIEKOPF", "", false).empty() || !table::areaByAlias("WIEKOPF")) {
    maske("DATEI IN BENUTZ");
    return 0;
  }
  table::WorkArea& k = satz::areaOf("WIEKOPF", "KLRWIE");
  table::selectArea(k.number());
  k.goTop();
  ruf("QXSUCHE", {Value("FI KLR WIE"), Value("WIEKOPF")});
  closedbf("WIEKOPF");
  return 0;
}

int KLRWie_Wahl(int nKey) { return kasse::wieWahl(nKey, kopfArt()); }

void KLRWie_Daten() {
  const std::string pfad = textVar("cWiePos");
  if (pfad.empty()) return;
  if (!Qxfile(pfad + ".DBF")) {
    const TabellenDef* d = tabelle("QXK_WIEPOS");
    if (!d || !kasse::tabelleUnter(*d, pfad)) {
      box("Die Datei " + os::shownPath(pfad + ".DBF") + " ist nicht anzulegen.");
      return;
    }
  }
  if (!Qxfile(pfad + ".NTX")) QxIndex("QXK_WIEPOS", false);
  if (!zeilenOeffnen("BUCH")) {
    maske("DATEI IN BENUTZ");
  } else {
    table::WorkArea& b = satz::areaOf("BUCH", "KLRWIE_DATEN");
    table::selectArea(b.number());
    b.goTop();
    ruf("QXSUCHE", {Value("FI KLR WIE BUCH"), Value("BUCH")});
  }
  closedbf("BUCH");
  if (table::areaByAlias("WIEKOPF")) table::selectArea(satz::areaOf("WIEKOPF", "KLRWIE_DATEN").number());
}

int KLRWie_Ein(int nKey) {
  table::WorkArea& b = satz::areaOf("BUCH", "KLRWIE_EIN");
  table::selectArea(b.number());
  switch (nKey) {
    case kNeu: {
      // The booking mask in its recurring mode appends to this line table.
      lang::PrivateScope scope;
      lang::declarePrivate("c_hwahl", Value("Y/8"));
      QxKLRBuchMaske();
      return 1;
    }
    case kLoeschen:
      if (!b.eof() && maske("LOESCHEN").rfind("JA", 0) == 0) {
        b.deleteRecord();
        b.pack();
      }
      return 1;
    case kF7:
      if (!b.eof()) {
        text(b, "MERKER", pad(feld(b, "MERKER"), 1) == " " ? "J" : " ");
        b.commit();
      }
      lang::eval("IF(TYPE('oQXHaupt') == 'O', AADD(oQXHaupt:aTastaturFolge, 65576), nil)");
      return 1;
    case -7: {
      for (b.goTop(); !b.eof(); b.skip(1))
        if (!b.deleted()) text(b, "MERKER", "J");
      b.commit();
      b.goTop();
      return 1;
    }
    case -8: {
      lang::PrivateScope scope;
      return buchungsLauf();
    }
    default:
      return 1;
  }
}

}  // namespace qx::fibu::kosten

namespace {
namespace k = qx::fibu::kosten;
using qx::lang::Value;
}  // namespace

QX_FUNCTION(QxKLRWiederkehrendeBuchungen) { return Value(k::QxKLRWiederkehrendeBuchungen()); }
QX_FUNCTION(KLRWie_Wahl) { return Value(k::KLRWie_Wahl(qx::lang::args::intOr(args[0], 0))); }
QX_FUNCTION(KLRWie_Daten) {
  k::KLRWie_Daten();
  return Value();
}
QX_FUNCTION(KLRWie_Ein) { return Value(k::KLRWie_Ein(qx::lang::args::intOr(args[0], 0))); }
