// The open-item roll-back of a reversed journal line: before the reversal
// removes a line that created or settled an open item, the item is brought
// back to its state before the line.  One function per family of line
// kinds, each on the journal line on which BUCH stands; true when the item
// was rolled back (the reversal goes on), false with nothing changed.
//
//   Stor_Rech       invoices, credit notes, open items made by a booking:
//                   the item is removed when nothing is paid on it
//   Buch_Zahl       payments, discounts, exchange differences, debits:
//                   taken out of the paid parts (back from the archive first)
//   Buch_OPLauf     credit-note offsets of a payment run: out of BIS_GUT
//   Buch_RueckZahl  a returned debit: the payment goes back, the item back
//                   into the archive
//
// Every item is locked before it is tested or changed, and the tests are
// made on what is stored under the lock.  The foreign paid parts are rolled
// back by the data (the item keeps a currency and the line was booked in
// it), never by the caller's CP_FWR, and with the same sign rule as their
// home part.  An exchange difference is taken off BIS_SONS exactly as the
// exchange booking added it: its line carries the difference itself for an
// invoice and the difference negated for any other item.
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/storno/storno.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu {

namespace {

using lang::Value;

void plus(table::WorkArea& a, std::string_view name, double v) { geldFallsDa(a, name, zahl(a, name) + v); }
double betrag(double v) { return v < 0 ? -v : v; }

// The open-item key ART + NUMMER + FART + KONTONR in the stored widths.
std::string opKey(std::string_view art, std::string_view nummer, std::string_view fart, std::string_view konto) {
  return pad(art, 1) + pad(nummer, 15) + pad(fart, 1) + pad(konto, 7);
}
std::string keyVon(table::WorkArea& a) {
  return opKey(feld(a, "ART"), feld(a, "NUMMER"), feld(a, "FART"), feld(a, "KONTONR"));
}
// Positions the area (order 1) on the item of the exact key; false when none.
bool suchen(table::WorkArea& a, const std::string& key) {
  if (a.order() != 1) a.setOrder(1);
  return a.seek(Value(key)) && !a.eof() && keyVon(a) == key;
}
// Locks the record and reads it again: true when it still is the item of the key.
bool sperrenUndPruefen(table::WorkArea& a, const std::string& key) {
  table::selectArea(a.number());
  const std::uint32_t nr = a.recno();
  if (!satzlock()) return false;
  a.goTo(nr);
  if (keyVon(a) == key) return true;
  a.unlock();
  return false;
}

// The partner account of a payment line: the credit account when it is a
// debtor or creditor, else the debit account.
std::string partnerKonto(table::WorkArea& buch) {
  const std::string haben = pad(feld(buch, "HABEN"), 7);
  satz::KeepArea keep;
  table::WorkArea& kto = satz::areaOf("KTO", "PARTNERKONTO");
  QXSEEK("KTO", 1, Value(haben));
  const std::string art = !kto.eof() && feld(kto, "KONTONR") == haben ? feld(kto, "ART") : std::string();
  return art == "D" || art == "K" ? haben : pad(feld(buch, "SOLL"), 7);
}

// Is the account of that kind in the chart (order 2: ART + KONTONR)?
bool kontoDerArt(const std::string& art, const std::string& konto) {
  if (leer(konto)) return false;
  satz::KeepArea keep;
  table::WorkArea& kto = satz::areaOf("KTO", "STOR_RECH");
  const Value r = QXSEEK("KTO", 2, Value(art + pad(konto, 7)));
  return !(r.isText() && r.text() == kEofMarker) && feld(kto, "ART") == art && feld(kto, "KONTONR") == pad(konto, 7);
}

// Are the foreign paid parts of the item rolled back with this line?
bool fremd(table::WorkArea& item, table::WorkArea& buch) {
  const std::string fw = feld(item, "FW_KODE");
  return !leer(fw) && feld(buch, "FW_KODE") == fw;
}

void privat(const std::string& konto, const std::string& art, const std::string& fart) {
  lang::declarePrivate("cKontonr", Value(konto));
  lang::declarePrivate("cRechArt", Value(art));
  lang::declarePrivate("cRechFArt", Value(fart));
}

// Finds the item of the key open or archived; an archived one is brought
// back to RECH (`reaktiviert` tells so).  True with RECH on the item.
bool offenOderReaktiv(table::WorkArea& rech, table::WorkArea& altr, const std::string& key, bool& reaktiviert) {
  reaktiviert = false;
  if (suchen(rech, key)) return true;
  if (!suchen(altr, key)) return false;
  table::selectArea(altr.number());
  delrech("REAKTIV");
  reaktiviert = true;
  return suchen(rech, key);
}

// An item brought back for a roll-back that then did not happen goes back
// into the archive.
void zurueckArchivieren(table::WorkArea& rech, const std::string& key) {
  if (!suchen(rech, key)) return;
  table::selectArea(rech.number());
  delrech("DEL");
}

// Would the reversal remove the line BUCH stands on?  Asked before the item
// is touched, so that a removal it would refuse changes nothing here.
bool entfernbar(table::WorkArea& buch) {
  const bool ja = storno::entfernbar(buch.recno()) == 0;
  table::selectArea(buch.number());
  return ja;
}

}  // namespace

bool Stor_Rech() {
  lang::PrivateScope scope;
  table::WorkArea& buch = satz::areaOf("BUCH", "STOR_RECH");
  table::WorkArea& rech = satz::areaOf("RECH", "STOR_RECH");
  const std::string art = pad(feld(buch, "ART"), 2);
  const std::string rechArt = art.substr(0, 1);
  std::string fart = art.substr(1, 1);
  if (fart == "U") fart = "R";
  else if (fart == "Y") fart = "G";
  else if (fart == "O") fart = "Z";
  const std::string liste = varText("cListSplit");
  if (liste.find("DR") != std::string::npos) fart = "R";
  else if (liste.find("DG") != std::string::npos) fart = "G";

  const std::string soll = pad(feld(buch, "SOLL"), 7), haben = pad(feld(buch, "HABEN"), 7);
  std::string konto;
  if (kontoDerArt(rechArt, soll)) konto = soll;
  else if (kontoDerArt(rechArt, haben)) konto = haben;
  privat(konto, rechArt, fart);
  if (konto.empty() || !entfernbar(buch)) return false;

  const std::string nummer = leer(feld(buch, "RECH_NR")) ? feld(buch, "BEL_NR") : feld(buch, "RECH_NR");
  std::string key = opKey(rechArt, nummer, fart, konto);
  if (!suchen(rech, key)) {
    if (fart != "Z") return false;
    key = opKey(rechArt, feld(buch, "BEL_NR"), "R", konto);
    if (!suchen(rech, key)) return false;
  }
  // lock first, then test what is stored: nothing paid, cleared or
  // otherwise settled on it (each part rounded to the cent), in no payment
  // run, not blocked
  if (!sperrenUndPruefen(rech, key)) return false;
  for (const char* f : {"BIS_ZAHL", "BIS_SKONTO", "BIS_GUT", "BIS_SONS", "BIS_SEPA", "FW_BIS_ZAH", "FW_BIS_SKO", "FW_BIS_SON"})
    if (chck(zahl(rech, f)) != 0) {
      rech.unlock();
      return false;
    }
  if (!leer(feld(rech, "RSACHBE")) || !leer(feld(rech, "GESPERRT"))) {
    rech.unlock();
    return false;
  }
  const std::string splitKey = feld(rech, "ART") + feld(rech, "FART") + feld(rech, "NUMMER");
  updFibu("QXRECH.DBF", "L", "Storno Rg./Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " +
                                 feld(rech, "KONTONR"));
  // the item's split lines go with it
  if (table::WorkArea* split = table::areaByAlias("SPLIT")) {
    table::selectArea(split->number());
    if (split->order() != 1) split->setOrder(1);
    for (;;) {
      split->seek(Value(splitKey));
      if (split->eof() || feld(*split, "ART") + feld(*split, "FART") + feld(*split, "NUMMER") != splitKey) break;
      satzlockOderAbbruch();
      updFibu("QXSPLIT.DBF", "L", "Storno Spl " + feld(*split, "FART") + " " + feld(*split, "NUMMER"));
      delsatz();
      split->unlock();
    }
  }
  table::selectArea(rech.number());
  delsatz();
  rech.unlock();
  return true;
}

bool Buch_Zahl() {
  lang::PrivateScope scope;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCH_ZAHL");
  table::WorkArea& rech = satz::areaOf("RECH", "BUCH_ZAHL");
  table::WorkArea& altr = satz::areaOf("ALTR", "BUCH_ZAHL");
  const std::string art = pad(feld(buch, "ART"), 2);
  const std::string buchArt = pad(feld(buch, "BUCH_ART"), 3);
  const double b = zahl(buch, "BETRAG"), fb = zahl(buch, "FW_BETRAG");
  const std::string rechArt = art == "LD" ? "D" : art.substr(0, 1);
  const char k = art[1];
  const bool kurs = k == 'W' || k == 'Q';
  std::string fart = (k == 'J' || buchArt == "GD ") ? "G" : "R";
  if ((buchArt == "LD " && art == "DS" && b < 0) || (buchArt == "DSG" && (art == "DS" || art == "DZ") && b < 0)) fart = "G";
  const std::string konto = partnerKonto(buch);
  const std::string nummer = feld(buch, "RECH_NR");

  // an exchange difference belongs to the invoice or credit note of the
  // number, whichever there is (open first, then archived)
  std::string key = opKey(rechArt, nummer, fart, konto);
  if (kurs) {
    const std::string r = opKey(rechArt, nummer, "R", konto), g = opKey(rechArt, nummer, "G", konto);
    key = suchen(rech, r) ? r : suchen(rech, g) ? g : suchen(altr, r) ? r : g;
  }
  // a payment or discount of a credit note settled in the booking mask
  // carries no mark of its kind: the credit note of the number when there
  // is no invoice of it
  if (!kurs && fart == "R" && !suchen(rech, key) && !suchen(altr, key)) {
    const std::string g = opKey(rechArt, nummer, "G", konto);
    if (suchen(rech, g) || suchen(altr, g)) key = g;
  }
  if (!suchen(rech, key) && !suchen(altr, key)) {
    const std::string z = opKey(rechArt, nummer, "Z", konto);
    if (buchArt != "GD " || !suchen(altr, z)) {
      table::selectArea(buch.number());
      privat(konto, rechArt, fart);
      return false;
    }
    key = z;
  }
  fart = key.substr(16, 1);
  privat(konto, rechArt, fart);
  bool reaktiviert = false;
  if (!entfernbar(buch) || !offenOderReaktiv(rech, altr, key, reaktiviert) || !sperrenUndPruefen(rech, key)) {
    if (reaktiviert) zurueckArchivieren(rech, key);
    table::selectArea(buch.number());
    return false;
  }
  const bool fw = fremd(rech, buch);
  if (k == 'Z' || k == 'J') {
    plus(rech, "BIS_ZAHL", -betrag(b));
    if (fw) plus(rech, "FW_BIS_ZAH", -betrag(fb));
  } else if (k == 'S') {
    plus(rech, "BIS_SKONTO", -betrag(b));
    if (fw) plus(rech, "FW_BIS_SKO", -betrag(fb));
  } else if (kurs) {
    plus(rech, "BIS_SONS", feld(rech, "FART") == "R" ? -b : b);
  } else {
    plus(rech, "BIS_SONS", -b);
    if (fw) plus(rech, "FW_BIS_SON", -fb);
  }
  updFibu("QXRECH.DBF", "A", "Storno " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  rech.unlock();
  table::selectArea(buch.number());
  return true;
}

bool Buch_OPLauf() {
  lang::PrivateScope scope;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCH_OPLAUF");
  table::WorkArea& rech = satz::areaOf("RECH", "BUCH_OPLAUF");
  table::WorkArea& altr = satz::areaOf("ALTR", "BUCH_OPLAUF");
  const std::string art = pad(feld(buch, "ART"), 2);
  // the account follows "KTO " of the offset text ("Rg-Ausgleich KTO ",
  // "GutAusgleich KTO ", with the SEPA run's "SEPA " in front); the item is
  // the line's item number, the voucher number only on lines without one
  // (a run posted under a voucher number of its own keeps the item there)
  const std::string text = feld(buch, "BUCH_TEXT");
  const auto kto = text.find(" KTO ");
  const std::size_t ab = kto == std::string::npos ? 17 : kto + 5;
  std::string nr = text.size() > ab ? text.substr(ab, 7) : std::string();
  if (const auto blank = nr.find(' '); blank != std::string::npos) nr.resize(blank);
  const std::string konto = pad(nr, 7);
  const std::string rechArt = art.substr(0, 1);
  const std::string fart = art[1] == 'C' || art[1] == 'A' ? "R" : "G";
  privat(konto, rechArt, fart);
  const std::string key = opKey(rechArt, leer(feld(buch, "RECH_NR")) ? feld(buch, "BEL_NR") : feld(buch, "RECH_NR"), fart, konto);
  bool reaktiviert = false;
  if (leer(konto) || !entfernbar(buch) || !offenOderReaktiv(rech, altr, key, reaktiviert) ||
      !sperrenUndPruefen(rech, key)) {
    if (reaktiviert) zurueckArchivieren(rech, key);
    table::selectArea(buch.number());
    return false;
  }
  plus(rech, "BIS_GUT", -zahl(buch, "BETRAG"));
  if (fremd(rech, buch)) plus(rech, "FW_BIS_SON", -zahl(buch, "FW_BETRAG"));
  updFibu("QXRECH.DBF", "A",
          "Storno Gut " + feld(rech, "FART") + " " + feld(rech, "NUMMER") + " KTO " + feld(rech, "KONTONR"));
  rech.unlock();
  table::selectArea(buch.number());
  return true;
}

namespace {
bool rueckZahlKonto(const std::string& partner);
}  // namespace

bool Buch_RueckZahl() { return rueckZahlKonto(partnerKonto(satz::areaOf("BUCH", "BUCH_RUECKZAHL"))); }
bool storno::rueckZahlFuer(const std::string& konto) { return rueckZahlKonto(konto); }

bool storno::rueckPostenDa(const std::string& konto) {
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCH_RUECKZAHL");
  table::WorkArea& rech = satz::areaOf("RECH", "BUCH_RUECKZAHL");
  table::WorkArea& altr = satz::areaOf("ALTR", "BUCH_RUECKZAHL");
  const std::string art = pad(feld(buch, "ART"), 2);
  const std::string key = opKey(art.substr(0, 1), feld(buch, "RECH_NR"), "R", pad(konto, 7));
  const bool da = !leer(feld(buch, "RECH_NR")) && (suchen(rech, key) || suchen(altr, key));
  table::selectArea(buch.number());
  return da;
}

namespace {
bool rueckZahlKonto(const std::string& partner) {
  lang::PrivateScope scope;
  table::WorkArea& buch = satz::areaOf("BUCH", "BUCH_RUECKZAHL");
  table::WorkArea& rech = satz::areaOf("RECH", "BUCH_RUECKZAHL");
  table::WorkArea& altr = satz::areaOf("ALTR", "BUCH_RUECKZAHL");
  const std::string art = pad(feld(buch, "ART"), 2);
  const std::string rechArt = art.substr(0, 1);
  const std::string konto = pad(partner, 7);
  privat(konto, rechArt, "R");
  const std::string key = opKey(rechArt, feld(buch, "RECH_NR"), "R", konto);
  if (!entfernbar(buch)) return false;
  bool archiviert = false;
  if (suchen(rech, key)) {
    // the returned debit had reopened the item: into the archive again
    table::selectArea(rech.number());
    delrech("DEL");
    archiviert = true;
  }
  if (!suchen(altr, key) || !sperrenUndPruefen(altr, key)) {
    // not rolled back: an item archived above is open again, as it was
    if (archiviert && suchen(altr, key)) {
      table::selectArea(altr.number());
      delrech("REAKTIV");
    }
    table::selectArea(buch.number());
    return false;
  }
  const double b = zahl(buch, "BETRAG"), fb = zahl(buch, "FW_BETRAG");
  const bool fw = fremd(altr, buch);
  if (art[1] == 'H') {
    plus(altr, "BIS_ZAHL", b);
    if (fw) plus(altr, "FW_BIS_ZAH", fb);
  } else if (art[1] == 'T') {
    plus(altr, "BIS_SKONTO", b);
    if (fw) plus(altr, "FW_BIS_SKO", fb);
  }
  updFibu("QXRECH.DBF", "A",
          "R\x81" "ckStorno " + feld(altr, "FART") + " " + feld(altr, "NUMMER") + " KTO " + feld(altr, "KONTONR"));
  altr.unlock();
  table::selectArea(buch.number());
  return true;
}
}  // namespace

}  // namespace qx::fibu

QX_FUNCTION(Stor_Rech) { return qx::lang::Value(qx::fibu::Stor_Rech()); }
QX_FUNCTION(Buch_Zahl) { return qx::lang::Value(qx::fibu::Buch_Zahl()); }
QX_FUNCTION(Buch_OPLauf) { return qx::lang::Value(qx::fibu::Buch_OPLauf()); }
QX_FUNCTION(Buch_RueckZahl) { return qx::lang::Value(qx::fibu::Buch_RueckZahl()); }
