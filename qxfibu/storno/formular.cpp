// The reversal form: its entry STOR_SAY, the marker table ZWIBUCH with its
// test markerok, and the command function STOR_DEF with the marking and the
// reversal run.  The search, the change, the SEPA view and the move are in
// befehle.cpp.
//
// The marker table holds a copy of every marked journal line; its PERIODE
// field holds the line's record number as a 6-position text, so its index
// on PERIODE orders the rows by record number.  A split group is marked
// and unmarked as a whole.
//
// The run reverses the marked bookings in ascending record order and hands
// each to its worker by the kinds of its lines.  Before a booking is handed
// on, each of its journal lines is locked and compared with its copy in the
// marker table: a line another clerk changed since the marking, or a record
// removed and used again for a new line, is not reversed; its row stays
// marked, the error log names it, and the run ends with "FI STOR FEHLER4"
// as for any booking left over.  A cash-book booking loses its cash-book
// line only when its journal line can then be removed.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/server/hints.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/periode.h"
#include "qxfibu/common/sperren.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/storno/einheit.h"
#include "qxfibu/storno/formular_intern.h"
#include "qxfibu/storno/storno.h"

namespace qx::fibu {

namespace {

using lang::Value;

table::WorkArea& buchArea() { return satz::areaOf("BUCH", "STOR_DEF"); }
table::WorkArea* zwiArea() { return table::areaByAlias("ZWIBUCH"); }

// The orders the journal had before the form, to be put back at its end.
struct JournalOrdnung {
  bool eigene = false;  // the form built order 1 itself
  std::string datei;    // its index file
  std::vector<std::string> vorher;
  int ordnungVorher = 0;
};
JournalOrdnung& journalOrdnung() {
  thread_local JournalOrdnung o;
  return o;
}

std::string keyOhneBlanks(std::string k) {
  std::string r;
  for (char c : satz::upper(k))
    if (c != ' ') r += c;
  return r;
}

bool inListe(std::string_view liste, std::string_view wert) {
  return !wert.empty() && liste.find(wert) != std::string_view::npos;
}

}  // namespace

namespace stornoform {

void journalOrdnungAn(const std::string& zwiDatei) {
  table::WorkArea& buch = buchArea();
  JournalOrdnung& o = journalOrdnung();
  o = JournalOrdnung{};
  o.ordnungVorher = buch.order();
  if (buch.orderCount() >= 1 && keyOhneBlanks(buch.orderKey(1)).rfind("SACHBE+", 0) == 0) {
    buch.setOrder(1);
    return;
  }
  for (int i = 1; i <= buch.orderCount(); ++i) o.vorher.push_back(buch.orderBag(i));
  o.eigene = true;
  o.datei = zwiDatei + "J.NTX";
  buch.orderListClear();
  buch.orderCreate(o.datei, buch.fieldPos("DATUM_DSC") ? "SACHBE+DATUM_DSC" : "SACHBE", {}, false);
  for (const std::string& b : o.vorher) buch.orderListAdd(b);
  buch.setOrder(1);
}

void journalOrdnungAus() {
  JournalOrdnung& o = journalOrdnung();
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (o.eigene && buch) {
    buch->orderListClear();
    for (const std::string& b : o.vorher) buch->orderListAdd(b);
    buch->setOrder(o.ordnungVorher);
  }
  if (o.eigene) QxFileDelete(o.datei);
  o = JournalOrdnung{};
}

void journalAnfang() {
  table::WorkArea& buch = buchArea();
  table::selectArea(buch.number());
  const Value r = QXSEEK("BUCH", 1, Value(varText("cSach")), Value(""), 1);
  if (r.isText() && r.text() == kEofMarker) {
    buch.setOrder(1);
    buch.seek(Value(std::string(1, '#')), true);
  }
}

int startZeile(std::uint32_t nRec) {
  table::selectArea(buchArea().number());
  QXGOTO("BUCH", nRec);
  return 1;
}

std::string frage(const std::string& maske) {
  if (!lang::isFunction("QXMENU")) return {};
  const Value v = lang::callFunction("QXMENU", {Value(maske)});
  return v.isText() ? textutil::trim(v.text()) : std::string();
}

bool periodeGesperrt() {
  const std::string sperre = varText("cSperre");
  if (sperre.rfind("J", 0) == 0 || sperre.rfind("X", 0) == 0) return true;
  if (GetPeriodenSperre() == "X") return true;
  table::WorkArea* info = table::areaByAlias("INFO");
  if (!info) return false;
  satz::KeepArea keep;
  const std::string periode = pad(varText("cPeriode"), 6);
  const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
  if (r.isText() && r.text() == kEofMarker) return false;
  if (feld(*info, "ART") != "P0" || feld(*info, "KEY1").substr(0, 6) != periode) return false;
  return !leer(feld(*info, "TEXT"));
}

void zwiIndex(table::WorkArea& zwi) {
  satz::KeepArea keep;
  table::selectArea(zwi.number());
  zwi.orderListClear();
  zwi.orderCreate(varText("cZwiDatei") + ".NTX", "PERIODE", {}, false);
}

}  // namespace stornoform

using stornoform::frage;
using stornoform::startZeile;

std::string markerok() {
  if (varZahl("nVonMarker") == 0) return {};
  table::WorkArea* zwi = zwiArea();
  table::WorkArea* buch = table::areaByAlias("BUCH");
  if (!zwi || !buch || buch->eof()) return {};
  const std::string key = storno::satzText(buch->recno(), 6, "MARKEROK");
  const Value r = QXSEEK("ZWIBUCH", 1, Value(key));
  if (r.isText() && r.text() == kEofMarker) return {};
  return feld(*zwi, "PERIODE") == key ? "JA" : "";
}

namespace {

// One journal line into the marker table (a line marked already stays once).
void markeHinzu(table::WorkArea& buch, table::WorkArea& zwi) {
  const std::string key = storno::satzText(buch.recno(), 6, "STOR_DEF");
  {
    satz::KeepArea keep;
    const Value r = QXSEEK("ZWIBUCH", 1, Value(key));
    if (!(r.isText() && r.text() == kEofMarker) && feld(zwi, "PERIODE") == key) return;
  }
  table::selectArea(zwi.number());
  satzadd();
  SATZCOPY("BUCH");
  text(zwi, "PERIODE", key);
  zwi.unlock();
  table::selectArea(buch.number());
}

void markieren() {
  table::WorkArea& buch = buchArea();
  table::WorkArea& zwi = *zwiArea();
  const std::string cSplitnr = varText("cSplitnr");
  lang::setVariable("nVonMarker", Value(static_cast<long long>(buch.recno())));
  table::selectArea(buch.number());
  if (leer(cSplitnr)) {
    markeHinzu(buch, zwi);
    return;
  }
  std::uint32_t nRecMarker = buch.recno();
  while (!buch.eof() && feld(buch, "SPLITNR") == cSplitnr) {
    nRecMarker = buch.recno();
    buch.skip(1);
  }
  buch.goTop();
  const std::uint32_t nTop = buch.recno();
  buch.goTo(nRecMarker);
  lang::setVariable("nRecMarker", Value(static_cast<long long>(nRecMarker)));
  lang::setVariable("nTop", Value(static_cast<long long>(nTop)));
  while (!buch.eof() && feld(buch, "SPLITNR") == cSplitnr) {
    markeHinzu(buch, zwi);
    if (buch.recno() == nTop) break;
    buch.skip(-1);
    if (buch.bof()) break;
  }
}

void entmarken() {
  table::WorkArea& zwi = *zwiArea();
  const std::string cSplitnr = varText("cSplitnr");
  table::selectArea(zwi.number());
  if (!leer(cSplitnr)) {
    const int ord = zwi.order();
    zwi.setOrder(0);
    for (zwi.goTop(); !zwi.eof(); zwi.skip(1))
      if (feld(zwi, "SPLITNR") == cSplitnr) {
        zwi.rlock(zwi.recno());
        zwi.deleteRecord();
        zwi.unlock();
      }
    zwi.setOrder(ord);
  } else if (!zwi.eof()) {
    zwi.rlock(zwi.recno());
    zwi.deleteRecord();
    zwi.unlock();
  }
  zwi.pack();
  stornoform::zwiIndex(zwi);
}

bool zwiLeer(table::WorkArea& zwi) {
  satz::KeepArea keep;
  table::selectArea(zwi.number());
  zwi.goTop();
  return zwi.eof();
}

// ---- the reversal run ----------------------------------------------------------------

// Does journal line nr hold what its marker row holds (all fields but
// PERIODE, which holds the record number in the row)?  Tested under the
// line's lock; false with the reason logged.
bool unveraendert(table::WorkArea& buch, table::WorkArea& zwi, std::uint32_t nr) {
  if (nr == 0 || nr > buch.lastRec()) {
    storno::ablehnen("Die markierte Buchungszeile " + std::to_string(nr) + " gibt es nicht; sie bleibt markiert.");
    return false;
  }
  satz::KeepArea keep;
  table::selectArea(buch.number());
  buch.goTo(nr);
  if (!buch.rlock(nr)) {
    storno::ablehnen("Die Buchungszeile " + std::to_string(nr) + " ist gesperrt; sie bleibt markiert.");
    return false;
  }
  storno::frischGelesen(buch);
  buch.goTo(nr);
  bool gleich = true;
  for (int i = 1; i <= zwi.fieldCount() && gleich; ++i) {
    const std::string name = zwi.fieldName(i);
    if (name == "PERIODE" || !buch.fieldPos(name)) continue;
    gleich = lang::valueExactEquals(zwi.get(i), buch.get(name));
  }
  // (inside a part of the run the line stays locked for its removal)
  if (!gleich || !storno::Teil::laufend()) buch.runlock(nr);
  if (!gleich)
    storno::ablehnen("Die Buchungszeile " + std::to_string(nr) +
                     " wurde seit der Markierung ge\x84ndert oder neu belegt; sie bleibt markiert.");
  return gleich;
}

// The marker row of journal line nr, whose removal a killed run had begun
// and the recovery has just completed: the line was taken off as marked
// (its blanked fields are the removal's, not another clerk's change), so
// the row is done as the removal's own end makes it done.
void nachgeholtErledigt(table::WorkArea& zwi, std::uint32_t nr) {
  if (nr == 0) return;
  satz::KeepArea keep;
  const std::string key = storno::satzText(nr, 6, "STOR_DEF");
  const Value r = QXSEEK("ZWIBUCH", 1, Value(key));
  if ((r.isText() && r.text() == kEofMarker) || feld(zwi, "PERIODE") != key) return;
  table::selectArea(zwi.number());
  if (!satzlock()) return;
  text(zwi, "PERIODE", " ");
  zwi.deleteRecord();
  zwi.unlock();
}

bool zeileGeht(table::WorkArea& buch, table::WorkArea& zwi) {
  return unveraendert(buch, zwi, static_cast<std::uint32_t>(storno::satzNummer(feld(zwi, "PERIODE"))));
}

// The cash-book step: the period's cash-book line of the journal line goes,
// then the journal line; neither goes when the line could not be removed.
void kassenbuch(std::uint32_t nr) {
  if (storno::entfernbar(nr) != 0) return;
  lang::PrivateScope scope;
  std::string dir;
  {
    satz::KeepArea keep;
    table::WorkArea& info = satz::areaOf("INFO", "STOR_DEF");
    const std::string periode = pad(varText("cPeriode"), 6);
    const Value r = QXSEEK("INFO", 1, Value("P0" + periode));
    if (!(r.isText() && r.text() == kEofMarker) && feld(info, "ART") == "P0") dir = feld(info, "TEXT1");
  }
  lang::declarePrivate("cDirPeriode", Value(periodenVerzeichnis(dir)));
  const bool offen = table::areaByAlias("KASBU") != nullptr;
  if (!offen && opendbf("QXKASBU", "KASBU").empty()) {
    storno::ablehnen("Das Kassenbuch der Periode " + varText("cPeriode") + " kann nicht ge\x94" "ffnet werden.");
    return;
  }
  table::WorkArea& kas = *table::areaByAlias("KASBU");
  bool gefunden = false;
  {
    satz::KeepArea keep;
    table::selectArea(kas.number());
    const int ord = kas.order();
    kas.setOrder(0);
    for (kas.goTop(); !kas.eof(); kas.skip(1))
      if (static_cast<std::uint32_t>(zahl(kas, "BUCH_SNR")) == nr) {
        gefunden = true;
        break;
      }
    if (gefunden) {
      satzlockOderAbbruch();
      delsatz();
      kas.unlock();
      kas.commit();
    }
    kas.setOrder(ord);
  }
  if (!offen) closedbf("KASBU");
  if (!gefunden) {
    storno::ablehnen("Die Kassenbuchzeile der Buchungszeile " + std::to_string(nr) + " fehlt; sie bleibt markiert.");
    return;
  }
  table::selectArea(zwiArea()->number());
  STOR_BUCH();
}

// The kinds of a returned debit over several items: documentation lines
// "DH", returned discounts "DT" and the booking line of blank kind.
bool rueckLastschrift(const std::string& cListSplit) {
  if (cListSplit.find("DH,") == std::string::npos || cListSplit.find("  ,") == std::string::npos) return false;
  for (std::size_t i = 0; i + 3 <= cListSplit.size(); i += 3)
    if (!inListe("DH,DT,  ,", cListSplit.substr(i, 3))) return false;
  return cListSplit.size() % 3 == 0;
}

// The worker of a booking of one marker row (no split group), by the kinds
// of the row and of its journal line (zwi and buch stand on them): an
// open-item roll-back, the refusal of a line without an account, the
// cash-book step, or the line's removal alone (Zeile).
enum class Weg { OpLauf, OhneKonto, Zahlung, RueckZahlung, Rechnung, Kasse, Zeile };
Weg einzelWeg(table::WorkArea& zwi, table::WorkArea& buch) {
  const std::string art = feld(zwi, "ART"), buchArt = feld(zwi, "BUCH_ART");
  const bool sollLeer = leer(feld(zwi, "SOLL")), habenLeer = leer(feld(zwi, "HABEN"));
  const bool rechNr = !leer(feld(zwi, "RECH_NR"));
  const std::string jArt = feld(buch, "ART"), jBuchArt = feld(buch, "BUCH_ART");
  if (inListe("KC,KB,DC,DB,DA", art) && inListe("OP ,LD ,", buchArt) && sollLeer && habenLeer) return Weg::OpLauf;
  if (inListe("KA,KB", art) && buchArt.rfind("KZ", 0) == 0 && sollLeer && habenLeer) return Weg::OpLauf;
  if (sollLeer || habenLeer) return Weg::OhneKonto;
  if (inListe("DZ,KZ,DS,KS,DW,KW,DQ,KQ,DJ,LD", art) && rechNr) return Weg::Zahlung;
  if (inListe("DH,DT", art) && rechNr) return Weg::RueckZahlung;
  if (inListe("KR,KG,DR,DG,DO,KO", jArt)) return Weg::Rechnung;
  return jBuchArt != "KAS" ? Weg::Zeile : Weg::Kasse;
}

// Hands the booking of the row ZWIBUCH stands on to its worker.  The rows
// of the booking are `gruppe` (ZWIBUCH record numbers in index order).
void bearbeiten(const std::vector<std::uint32_t>& gruppe) {
  table::WorkArea& buch = buchArea();
  table::WorkArea& zwi = *zwiArea();
  const std::string cListSplit = varText("cListSplit");
  auto gehZu = [&](std::uint32_t r) {
    table::selectArea(zwi.number());
    zwi.goTo(r);
    const std::uint32_t nr = static_cast<std::uint32_t>(storno::satzNummer(feld(zwi, "PERIODE")));
    table::selectArea(buch.number());
    if (nr >= 1 && nr <= buch.lastRec()) buch.goTo(nr);
    table::selectArea(zwi.number());
  };
  gehZu(gruppe.front());
  // every line of the booking must still be what was marked
  for (std::uint32_t r : gruppe) {
    table::selectArea(zwi.number());
    zwi.goTo(r);
    if (!zeileGeht(buch, zwi)) return;
  }
  gehZu(gruppe.front());

  const std::string art = feld(zwi, "ART"), jBuchArt = feld(buch, "BUCH_ART");
  const bool rechNr = !leer(feld(zwi, "RECH_NR"));
  const std::uint32_t nr = static_cast<std::uint32_t>(storno::satzNummer(feld(zwi, "PERIODE")));
  auto danach = [&](bool ok) {
    if (!ok) return;
    gehZu(gruppe.front());
    STOR_BUCH();
  };
  auto kinds = [&](std::initializer_list<const char*> k) {
    std::string a;
    for (const char* s : k) a += s;
    return a;
  };
  auto zweiArten = [&](const char* x, const char* y) {
    return cListSplit == kinds({x, ",", y, ","}) || cListSplit == kinds({y, ",", x, ","});
  };

  if (cListSplit.empty()) {
    switch (einzelWeg(zwi, buch)) {
      case Weg::OpLauf:
        return danach(Buch_OPLauf());
      case Weg::OhneKonto:
        storno::ablehnen("Die Buchungszeile " + std::to_string(nr) + " hat kein Soll- oder Habenkonto; sie bleibt markiert.");
        return;
      case Weg::Zahlung:
        return danach(Buch_Zahl());
      case Weg::RueckZahlung:
        return danach(Buch_RueckZahl());
      case Weg::Rechnung:
        return danach(Stor_Rech());
      case Weg::Zeile:
        return danach(true);
      case Weg::Kasse:
        return kassenbuch(nr);
    }
  } else if (cListSplit == "DZ," && art.rfind("DZ", 0) == 0 && rechNr) {
    return danach(Buch_Zahl());
  }
  const bool zehn = zweiArten("  ", "Y ") || zweiArten("  ", " Y");
  const bool elf = zweiArten("DR", "DU") || zweiArten("DR", "DY") || zweiArten("DG", "DY") || zweiArten("KR", "KU") ||
                   zweiArten("KG", "KY");
  if (zehn || elf) {
    bool tfLoesch = true;
    if (elf) {
      tfLoesch = Stor_Rech();
      lang::setVariable("tfLoesch", Value(tfLoesch));
    }
    if (!tfLoesch) return;
    for (std::uint32_t r : gruppe) {
      gehZu(r);
      STOR_BUCH();
    }
    return;
  }
  if (rueckLastschrift(cListSplit)) {
    // a returned debit over several items: the documentation lines "DH"
    // (and the returned discounts "DT") name the items, the line of blank
    // kind is the booking itself, debit the debtor.  Every item is checked
    // before anything changes; then each line's item gets its payment back
    // and goes into the archive again, and the lines are removed.
    std::string konto;
    for (std::uint32_t r : gruppe) {
      gehZu(r);
      if (leer(feld(zwi, "ART"))) konto = feld(zwi, "SOLL");
    }
    bool ok = !leer(konto);
    for (std::uint32_t r : gruppe) {
      if (!ok) break;
      gehZu(r);
      if (leer(feld(zwi, "ART"))) {
        ok = !leer(feld(zwi, "HABEN"));
      } else {
        table::selectArea(buch.number());
        ok = storno::rueckPostenDa(konto);
      }
    }
    if (!ok) {
      storno::ablehnen("Die R\x81" "cklastschrift der Zeile " + std::to_string(nr) +
                       " nennt eine Rechnung, die weder offen noch ausgeglichen ist; sie bleibt markiert.");
      return;
    }
    for (std::uint32_t r : gruppe) {
      gehZu(r);
      if (!leer(feld(zwi, "ART"))) {
        table::selectArea(buch.number());
        if (!storno::rueckZahlFuer(konto)) continue;
        gehZu(r);
      }
      STOR_BUCH();
    }
    return;
  }
  if (inListe("DS ,KS ,DSG", jBuchArt)) {
    table::selectArea(zwi.number());
    stor_DS();
    return;
  }
  storno::ablehnen("Die Buchung der Zeile " + std::to_string(nr) + " (Arten " + cListSplit +
                   ") kann nicht storniert werden; sie bleibt markiert.");
}

// The marker row r, a booking of one row whose removal is its line's
// alone (no open-item, split or cash-book step): its journal line, else 0.
std::uint32_t nurZeile(table::WorkArea& zwi, table::WorkArea& buch, std::uint32_t r) {
  table::selectArea(zwi.number());
  zwi.goTo(r);
  if (zwi.deleted() || leer(feld(zwi, "PERIODE")) || !leer(feld(zwi, "SPLITNR"))) return 0;
  const std::uint32_t nr = static_cast<std::uint32_t>(storno::satzNummer(feld(zwi, "PERIODE")));
  if (nr < 1 || nr > buch.lastRec()) return 0;
  table::selectArea(buch.number());
  buch.goTo(nr);
  const bool ja = einzelWeg(zwi, buch) == Weg::Zeile;
  table::selectArea(zwi.number());
  return ja ? nr : 0;
}

// With the journal on the database server the run removes its bookings of
// one plain line in parts of up to kTeil lines, each part one server
// transaction whose reads and locks are named ahead (storno::Teil,
// teilVorlesen); a booking with another step ends the part before it and
// goes alone, as in the folder.
constexpr std::size_t kTeil = 200;

int stornoLauf() {
  table::WorkArea& zwi = *zwiArea();
  table::WorkArea& buch = buchArea();
  storno::Sammellauf sammeln;
  const std::vector<std::uint32_t> nachgeholt = storno::unterbrocheneNachholen();
  table::selectArea(zwi.number());
  stornoform::zwiIndex(zwi);
  for (const std::uint32_t nr : nachgeholt) nachgeholtErledigt(zwi, nr);
  // the rows in ascending record order, read once: the workers blank the
  // key of every row they are done with
  std::vector<std::uint32_t> reihe;
  for (zwi.goTop(); !zwi.eof(); zwi.skip(1)) reihe.push_back(zwi.recno());
  std::optional<storno::Teil> teil;
  std::size_t teilBis = 0;  // the rows whose lines the running part named
  auto teilEnde = [&teil] {
    if (!teil) return;
    std::string grund;
    if (!teil->abschliessen(grund))
      storno::ablehnen("Der Server nahm einen Teil des Laufs nicht an; der n\x84" "chste Lauf holt ihn nach: " + grund);
    teil.reset();
  };
  for (std::size_t i = 0; i < reihe.size();) {
    if (buch.server()) {
      if (!teil || i >= teilBis) {
        teilEnde();
        teil.emplace();
        if (!teil->offen()) {
          teil.reset();
        } else {
          // the next rows' lines read together, those of plain bookings named
          std::vector<std::uint32_t> saetze, zeilen;
          for (std::size_t k = i; k < reihe.size() && saetze.size() < kTeil; ++k) {
            zwi.goTo(reihe[k]);
            if (const std::uint64_t n = storno::satzNummer(feld(zwi, "PERIODE")); n >= 1 && n <= buch.lastRec())
              saetze.push_back(static_cast<std::uint32_t>(n));
          }
          if (server::SeekHints* h = server::seekHints(buch.server())) h->willRead(saetze);
          std::size_t k = i;
          for (; k < reihe.size() && zeilen.size() < kTeil; ++k) {
            const std::uint32_t z = nurZeile(zwi, buch, reihe[k]);
            if (z) zeilen.push_back(z);
            else if (!zwi.deleted() && !leer(feld(zwi, "PERIODE"))) break;
          }
          teilBis = k;
          storno::teilVorlesen(zeilen);
        }
      }
      if (teil && !nurZeile(zwi, buch, reihe[i])) teilEnde();
    }
    table::selectArea(zwi.number());
    zwi.goTo(reihe[i]);
    if (zwi.deleted()) {
      ++i;
      continue;
    }
    if (leer(feld(zwi, "PERIODE"))) {
      zwi.rlock(zwi.recno());
      zwi.deleteRecord();
      zwi.unlock();
      ++i;
      continue;
    }
    const std::string cSplitnr = feld(zwi, "SPLITNR");
    std::string cListSplit;
    std::vector<std::uint32_t> gruppe{reihe[i]};
    std::size_t j = i + 1;
    if (!leer(cSplitnr)) {
      lang::setVariable("nRecsplit", Value(static_cast<long long>(reihe[i])));
      cListSplit = feld(zwi, "ART") + ",";
      for (; j < reihe.size(); ++j) {
        zwi.goTo(reihe[j]);
        if (feld(zwi, "SPLITNR") != cSplitnr) break;
        gruppe.push_back(reihe[j]);
        const std::string a = feld(zwi, "ART") + ",";
        if (cListSplit.find(a) == std::string::npos) cListSplit += a;
      }
      zwi.goTo(reihe[i]);
    }
    lang::setVariable("cSplitnr", Value(cSplitnr));
    lang::setVariable("cListSplit", Value(cListSplit));
    // a split booking whose kinds name a payment line by line goes row by row
    const bool zeilenweise = cListSplit == "DZ,";
    if (zeilenweise) {
      for (std::size_t k = i; k < j; ++k) {
        table::selectArea(zwi.number());
        zwi.goTo(reihe[k]);
        if (zwi.deleted() || leer(feld(zwi, "PERIODE"))) continue;
        bearbeiten({reihe[k]});
      }
    } else {
      bearbeiten(gruppe);
    }
    i = leer(cSplitnr) ? i + 1 : j;
  }
  teilEnde();
  table::selectArea(zwi.number());
  zwi.orderListClear();
  zwi.pack();
  stornoform::zwiIndex(zwi);
  if (!zwiLeer(zwi)) frage("FI STOR FEHLER4");
  table::selectArea(buchArea().number());
  lang::setVariable("nVonMarker", Value(1LL));
  for (const char* a : {"BUCH", "KTOSUM", "KTO_X", "RECH", "ALTR", "SPLIT", "ALTS", "BZAHL", "KENN", "OP", "ZWIBUCH"})
    if (table::WorkArea* w = table::areaByAlias(a)) w->commit();
  stornoform::journalAnfang();
  return 10;
}

}  // namespace

int stornoform::lauf() { return stornoLauf(); }

int STOR_DEF(int nKey) {
  table::WorkArea& buch = buchArea();
  const std::uint32_t nRec = buch.eof() ? buch.lastRec() + 1 : buch.recno();
  const std::string periodeStart = varText("cPeriode");
  table::selectArea(buch.number());
  lang::PrivateScope scope;
  lang::declarePrivate("cSplitnr", Value(buch.eof() ? std::string() : feld(buch, "SPLITNR")));
  lang::declarePrivate("nRecMarker", Value(0LL));
  lang::declarePrivate("nTop", Value(0LL));
  lang::declarePrivate("cListSplit", Value(""));
  lang::declarePrivate("nRecsplit", Value(0LL));
  lang::declarePrivate("tfLoesch", Value(false));
  lang::declarePrivate("cPeriodeStart", Value(periodeStart));
  table::WorkArea* zwi = zwiArea();
  if (!zwi) {
    storno::ablehnen("Die Tabelle ZWIBUCH ist nicht ge\x94" "ffnet.");
    return startZeile(nRec);
  }

  if (nKey == -3) return stornoform::suchen();
  if (stornoform::periodeGesperrt()) {
    frage("FI PER GESPERRT");
    return startZeile(nRec);
  }
  if (nKey == -1) return stornoform::aendern(nRec);
  if (nKey == -5) {
    if (buch.eof()) return startZeile(nRec);
    if (markerok() == "JA") entmarken();
    else markieren();
    return startZeile(nRec);
  }
  if (nKey == -8) return stornoform::sepaSicht();
  if (varZahl("nVonMarker") == 0 || zwiLeer(*zwi)) {
    frage("FI STOR FEHLER");
    return startZeile(nRec);
  }
  if (nKey == -6) return stornoform::verschieben();
  if (nKey == -7 && frage("LOESCHEN") == "JA") return stornoLauf();
  return startZeile(nRec);
}

int STOR_SAY(int nPar) {
  // a removal a killed run left unfinished is finished before the clerk
  // sees the period's bookings
  storno::unterbrocheneNachholen();
  lang::PrivateScope scope;
  lang::declarePrivate("nVonMarker", Value(0LL));
  lang::declarePrivate("nBisMarker", Value(0LL));
  lang::declarePrivate("cSach", Value(nPar == 0 ? satz::publicText("CP_SBNR") : std::string()));
  lang::declarePrivate("cSoll", Value(std::string(7, ' ')));
  lang::declarePrivate("cHaben", Value(std::string(7, ' ')));
  lang::declarePrivate("bSoll", Value("O"));
  lang::declarePrivate("bHaben", Value("O"));
  lang::declarePrivate("nSum", Value(0LL));
  lang::declarePrivate("bSum", Value("O"));
  lang::declarePrivate("cBelNr", Value(std::string(15, ' ')));
  lang::declarePrivate("cRechNr", Value(std::string(15, ' ')));
  lang::declarePrivate("bBelNr", Value("O"));
  lang::declarePrivate("bRechNr", Value("O"));
  lang::declarePrivate("cZwiDatei", Value(""));
  table::WorkArea& buch = buchArea();
  const std::string datei = openTemp("QXSTOR", "ZWIBUCH", Value("BUCH"));
  if (datei.empty()) return 0;
  lang::setVariable("cZwiDatei", Value(datei));
  lang::setVariable("n_lkey", Value(999LL));
  stornoform::zwiIndex(*zwiArea());
  stornoform::journalOrdnungAn(datei);
  table::selectArea(buch.number());
  if (nPar == 0) {
    stornoform::journalAnfang();
  } else if (table::WorkArea* x = table::areaByAlias("KTO_X")) {
    lang::setVariable("cSach", Value(""));
    const std::uint32_t nr = static_cast<std::uint32_t>(zahl(*x, "SATZNR"));
    table::selectArea(buch.number());
    QXGOTO("BUCH", nr);
  }
  try {
    if (lang::isFunction("QXPROJEKT")) lang::callFunction("QXPROJEKT", {Value("QxFib_BuchStorno.MSK")});
  } catch (...) {
    stornoform::journalOrdnungAus();
    closedbf("ZWIBUCH");
    throw;
  }
  stornoform::journalOrdnungAus();
  closedbf("ZWIBUCH");
  QxFileDelete(datei + ".DBF");
  QxFileDelete(datei + ".NTX");
  if (nPar == 0 && lang::isFunction("Buch_ReFresh")) lang::callFunction("Buch_ReFresh");
  return 0;
}

namespace {

// The newest period of the register open for booking ("" when none).
std::string neuesteOffenePeriode() {
  std::string periode;
  table::WorkArea& info = satz::areaOf("INFO", "QXBUCHSTORNO");
  satz::KeepArea keep;
  table::selectArea(info.number());
  const int ord = info.order();
  info.setOrder(1);
  info.seek(Value("P0"));
  for (; !info.eof() && feld(info, "ART") == "P0"; info.skip(1))
    if (leer(feld(info, "TEXT"))) periode = feld(info, "KEY1").substr(0, 6);
  info.setOrder(ord);
  return periode;
}

// The period the clerk reverses in, chosen in the period list of the
// booking form (QxFib_BuchPeriode.MSK): Enter takes the period the list
// stands on, Esc chooses none.  Without the list: the newest open period.
bool periodeWaehlen(std::string& periode) {
  periode = neuesteOffenePeriode();
  const char* maske = "QxFib_BuchPeriode.MSK";
  if (!lang::isFunction("QXPROJEKT") || !Qxfile(maske)) return true;
  table::WorkArea& info = satz::areaOf("INFO", "QXBUCHSTORNO");
  satz::KeepArea keep;
  table::selectArea(info.number());
  const int ord = info.order();
  info.setOrder(1);
  // the list's keys end in the key variable of this call
  lang::declarePrivate("n_lkey", Value(0LL));
  lang::callFunction("QXPROJEKT", {Value(maske)});
  Value taste;
  const bool esc = lang::tryGetVariable("n_lkey", taste) && taste.isNumber() && taste.asInt() == 27;
  const bool gewaehlt = !esc && !info.eof() && feld(info, "ART") == "P0";
  if (gewaehlt) periode = feld(info, "KEY1").substr(0, 6);
  info.setOrder(ord);
  return gewaehlt;
}

}  // namespace

bool stornoform::buchKontext(std::string_view periodeText) {
  std::string periode = textutil::trim(periodeText);
  if (periode.empty()) periode = neuesteOffenePeriode();
  for (const auto& [name, wert] : std::initializer_list<std::pair<const char*, Value>>{
           {"cPeriode", Value(periode)}, {"cSperre", Value(GetPeriodenSperre())}, {"cp_fwr", Value(1LL)},
           {"cBuchArt", Value("   ")}, {"cBelNr", Value("")}, {"cBelDat", Value("")}, {"cStSH", Value(" ")},
           {"cRechNr", Value("")}, {"cKST", Value("")}, {"cSplitNr", Value("")}, {"cKTO_disp", Value(std::string(7, ' '))},
           {"nKTO_Summe", Value(0LL)}, {"cGKontonr", Value("")}, {"cListSplit", Value("")}})
    lang::declarePrivate(name, wert);
  if (periode.size() != 6 ||
      OPENPERIODE(std::atoi(periode.substr(0, 4).c_str()), std::atoi(periode.substr(4, 2).c_str()), periode) != 0) {
    if (lang::isFunction("QxMsgBox"))
      lang::callFunction("QxMsgBox", {Value("Die Periode " + periode + " kann nicht ge\x94" "ffnet werden.")});
    return false;
  }
  return true;
}

int QxBuchStorno(std::string_view periodeText) {
  lang::PrivateScope scope;
  // From the menu (no period given) the clerk chooses the period first.
  std::string periode = textutil::trim(periodeText);
  if (periode.empty() && !periodeWaehlen(periode)) return 1;
  if (!stornoform::buchKontext(periode)) return 1;
  STOR_SAY(0);
  CLOSEPERIODE();
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::numberOr;
using qx::lang::args::textOr;
}  // namespace

QX_FUNCTION(QxBuchStorno) { return Value(qx::fibu::QxBuchStorno(textOr(args[0]))); }

QX_FUNCTION(STOR_SAY) { return Value(qx::fibu::STOR_SAY(static_cast<int>(numberOr(args[0])))); }
QX_FUNCTION(STOR_DEF) { return Value(qx::fibu::STOR_DEF(static_cast<int>(numberOr(args[0])))); }
QX_FUNCTION(markerok) { return Value(qx::fibu::markerok()); }
