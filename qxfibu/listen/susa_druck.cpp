// The totals-and-balances list's print run ListeSuSa_Druck: the selection
// memory QXLISTESUSA.DBI, the selection privates with their defaults, the
// classic mask "FI LISTE SUSA", the intermediate table ZWIWERTE, the
// computation once per company (ListeSuSa_Ermitteln by name), the filter
// pass and the output through LiLaDruck or the spreadsheet function.
#include "qxfibu/listen/susa_druck.h"

#include <set>

#include "basics/druck/lilafunktion.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/dbfclose.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/buchen/arbeitsperiode.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/listen/firmenlauf.h"
#include "qxfibu/listen/listenlauf.h"

namespace qx::fibu::listen {

namespace {

using lang::Value;

using textutil::trim;
// A missing entry or a value of another type reads as empty text, so the defaults in
// ListeSuSa_Druck treat it like a blank one.
std::string text(const Value& v) { return v.isText() ? v.text() : std::string(); }
double zahl(table::WorkArea& a, int pos) {
  const Value v = a.get(pos);
  return v.isNumber() ? v.asDouble() : 0.0;
}
std::string feldText(table::WorkArea& a, int pos) {
  const Value v = a.get(pos);
  return v.isText() ? v.text() : std::string();
}

// ListeSuSa_Ermitteln looks these fields up by name and returns without computing when one of them
// is missing, so a renamed field must change there too. KONTONR's width of 7 is also the width
// susaBehalten and susaNummernFolge pad to.
Value struktur() {
  const auto f = feldDef;
  return Value::array({f("KONTONR", "C", 7, 0), f("ART", "C", 1, 0), f("KONTOBEZ", "C", 30, 0),
                       f("LETZBUCH", "C", 10, 0), f("E_SALDO", "N", 15, 2), f("SOLL", "N", 15, 2),
                       f("HABEN", "N", 15, 2), f("SALDO", "N", 15, 2), f("J_E_SALDO", "N", 15, 2),
                       f("J_SOLL", "N", 15, 2), f("J_HABEN", "N", 15, 2), f("J_SALDO", "N", 15, 2),
                       f("KONSO", "C", 10, 2)});
}

}  // namespace

// Rebuilds the first order under its own bag name, which is therefore read before the list is
// cleared. Padded on the left, 1200 becomes three blanks and 1200, and 10000 two blanks and 10000;
// a blank sorts before a digit, so 1200 comes first. Without an index the table and its current
// record stay as they are.
void susaNummernFolge(table::WorkArea& w) {
  const std::string bag = w.orderBag(1);
  if (bag.empty()) return;
  w.orderListClear();
  // an account number right-aligned; a text that is no number (a country
  // group) as it stands
  w.orderCreate(bag, "IIF(ISDIGIT(KONTONR), PADL(TRIM(KONTONR), 7), KONTONR)", Value(), false);
  w.goTop();
}

// Fills blank privates only, and each step may use the one before, so the order matters. With all
// four blank and a working period of 2024/03 the period range is 2024/03 to 2024/03, and the year
// range runs from 2024/01 to 2024/03, or to 2024/12 when jahrBisPeriode is false.
void susaPeriodenVorgaben(bool jahrBisPeriode) {
  if (trim(textVar("cVPeriode")).empty()) lang::setVariable("cVPeriode", Value(listenPeriode()));
  if (trim(textVar("cBPeriode")).empty()) lang::setVariable("cBPeriode", Value(textVar("cVPeriode")));
  const std::string jahr = textVar("cVPeriode").substr(0, 4);
  if (trim(textVar("cVJahr")).empty()) lang::setVariable("cVJahr", Value(jahr + "/01"));
  // the totals list's year column runs from January to the proposed period
  // (year to date), a comparison range over the whole year
  if (trim(textVar("cBJahr")).empty())
    lang::setVariable("cBJahr", Value(jahrBisPeriode ? textVar("cBPeriode") : jahr + "/12"));
}

std::string listenPeriode() { return arbeitsPeriode(); }

// The value must be an array, as its items are read without a check. FIRMA is opened when it is
// not open yet and stays open afterwards.
std::vector<KonsoFirma> susaKonsoFirmen(const Value& a) {
  std::vector<KonsoFirma> r;
  std::vector<std::string> fehlt;
  std::set<long long> gesehen;
  table::WorkArea* firma = table::areaByAlias("FIRMA");
  if (!firma) {
    opendbf("QXFIRMA", "FIRMA");
    firma = table::areaByAlias("FIRMA");
  }
  for (std::size_t i = 0; i < a.arr().items.size(); ++i) {
    const Value& e = a.arr().items[i];
    const std::string nr = std::to_string(i + 1);
    if (!e.isNumber() || e.asInt() < 1 || !firma || static_cast<std::uint32_t>(e.asInt()) > firma->lastRec()) {
      fehlt.push_back("Eintrag " + nr + " nennt keine Firma");
      continue;
    }
    // With two companies on file, {1, 2, 2, 0, 9} yields companies 1 and 2; entry 3 is reported as
    // a duplicate, entries 4 and 5 as naming no company.
    if (!gesehen.insert(e.asInt()).second) {
      fehlt.push_back("Eintrag " + nr + " doppelt (Firma " + std::to_string(e.asInt()) + ")");
      continue;
    }
    // This call also moves FIRMA to the record whose name and folder are read below.
    if (text(QXGOTO("FIRMA", e.asInt())) == "EOF()" || firma->eof()) {
      fehlt.push_back("Eintrag " + nr + " nennt keine Firma");
      continue;
    }
    r.push_back({e.asInt(), trim(text(firma->get("NAME"))), trim(text(firma->get("VERZEICH")))});
  }
  if (!fehlt.empty()) {
    std::string t = "Konsolidierung: ";
    for (std::size_t i = 0; i < fehlt.size(); ++i) t += (i ? ", " : "") + fehlt[i];
    QxMsgBox(t + " - uebergangen.");
  }
  return r;
}

// Each test can only drop the record; one that passes them all stays.
bool susaBehalten(const std::string& konto, const std::string& art, const std::string& letzbuch,
                  const double (&betraege)[6], double jSaldo, const SuSaAuswahl& w) {
  // An empty kind keeps every kind: the given text is a prefix.
  if (art.compare(0, w.ktoArt.size(), w.ktoArt) != 0 && !(trim(w.ktoArt).empty())) return false;
  // The bounds are compared as padded texts, so a range from 1200 to 1200 leaves out 12000. The
  // upper bound counts only when a lower one is given.
  if (!trim(w.ktoVon).empty()) {
    const std::string k = pad(konto, 7);
    if (k < pad(w.ktoVon, 7) || k > pad(w.ktoBis, 7)) return false;
  }
  // The computation sets LETZBUCH only for a period with movement, so an account with a latest
  // period stays even if its amounts are all zero. Collective accounts get no LETZBUCH when they
  // are created; their amounts decide.
  if (w.beBucht == "J" && trim(letzbuch).empty()) {
    bool null = true;
    for (double b : betraege) null = null && b == 0;
    if (null) return false;
  }
  // J_SALDO is opening balance minus debits plus credits, so a credit balance is positive. A zero
  // balance drops out of both variants.
  if (w.variante == "07" && jSaldo <= 0) return false;
  if (w.variante == "08" && jSaldo >= 0) return false;
  return true;
}

int ListeSuSa_Druck() {
  const std::string nr = textVar("cSuSaNr");
  Value taste;
  lang::tryGetVariable("nSuSaWahl", taste);
  // Without a numeric key the run still computes and filters, but neither output branch is taken.
  const long long key = taste.isNumber() ? taste.asInt() : 0;
  Value aSuSa;
  lang::tryGetVariable("aSuSaINI", aSuSa);
  if (!aSuSa.isArray()) aSuSa = INIRead(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTESUSA.INI");

  const Value dbi = INIRead("QXLISTESUSA.DBI");
  const std::string sektion = "SUSA-" + nr;
  auto wert = [&](const std::string& k) { return text(INIFind(dbi, Value("WERTE"), k)); };

  // The selection is held in privates because ListeSuSa_Ermitteln reads its ranges by variable
  // name, not as arguments.
  lang::PrivateScope scope;
  lang::declarePrivate("cKTOArt", Value(text(INIFind(aSuSa, Value(sektion), "ART"))));
  auswahlPrivate(dbi);
  lang::declarePrivate("cBeBucht", Value(wert("BEBUCHTE-" + nr)));
  const Value stelle = INIFindNum(dbi, Value("WERTE"), "SUMSTELLE-" + nr);
  lang::declarePrivate("nSumStelle", Value(stelle.isNumber() ? stelle.asInt() : 0));
  lang::declarePrivate("cSumLKZ", Value(" "));
  lang::declarePrivate("cSuSaDatei", Value(""));

  // The defaults, in this order: the year columns follow the period's year.
  Value n;
  lang::tryGetVariable("nSumStelle", n);
  // A missing or non-numeric entry was stored as 0 above, so it ends up as 1, as does a remembered
  // 0.
  if (!n.isNumber() || n.asInt() == 0) lang::setVariable("nSumStelle", Value(1));
  if (trim(textVar("cBeBucht")).empty()) lang::setVariable("cBeBucht", Value("J"));
  susaPeriodenVorgaben(true);

  if (!funktionDa("QXEMASK")) return 0;
  lang::callFunction("QXEMASK", {Value("FI LISTE SUSA"), Value("/ESC=on /T<Summen & Saldenliste/T>")});
  // Esc leaves before the table is created or anything is computed.
  if (lkey() == 27) return 0;

  // The work area used below comes from this object, which therefore stays in scope until the
  // output has finished.
  ListenLauf lauf({"FI LISTE SUSA", "Summen & Saldenliste", "QXLISTESUSA.DBI", "SUSA", "cSuSaDatei",
                   "ListeSuSa_Ermitteln"});
  table::WorkArea* w = lauf.rechnen(dbi, nr, struktur());
  if (!w) return 0;
  // Taken only after the mask has closed, so that the clerk's changes count.
  const SuSaAuswahl auswahl{textVar("cKTOArt"), textVar("cKTOVon"), textVar("cKTOBis"), trim(textVar("cBeBucht")),
                            nr};
  const int fKonto = w->fieldPos("KONTONR"), fArt = w->fieldPos("ART"), fLetz = w->fieldPos("LETZBUCH"),
            fJSaldo = w->fieldPos("J_SALDO");
  // The two balance columns are left out on purpose: debits and credits of equal size give a zero
  // balance, yet the account has moved.
  const int fB[6] = {w->fieldPos("E_SALDO"), w->fieldPos("SOLL"), w->fieldPos("HABEN"),
                     w->fieldPos("J_E_SALDO"), w->fieldPos("J_SOLL"), w->fieldPos("J_HABEN")};
  // The callback answers true for a record to be dropped, the reverse of susaBehalten.
  lauf.filtern(*w, [&] {
    double b[6];
    for (int i = 0; i < 6; ++i) b[i] = zahl(*w, fB[i]);
    return !susaBehalten(feldText(*w, fKonto), feldText(*w, fArt), feldText(*w, fLetz), b, zahl(*w, fJSaldo), auswahl);
  });
  // Both outputs need the account order, so it is set before the key is examined.
  susaNummernFolge(*w);

  if (key == -3) {
    if (funktionDa("ListeSuSa_excel")) lang::callFunction("ListeSuSa_excel", {});
  } else if (key == -5) {
    // The print definition prints the records of ZWIWERTE, current and at
    // its first record, open until the print has ended.
    table::selectArea(w->number());
    w->goTop();
    LiLaDruck(Value(textVar("cQXLaufwerk") + textVar("cQXVerzeichniss") + "QXLISTESUSA.INI"), Value(""));
  }
  return 0;
}

}  // namespace qx::fibu::listen

namespace {

QX_FUNCTION(ListeSuSa_Druck) { return qx::lang::Value(qx::fibu::listen::ListeSuSa_Druck()); }

}  // namespace
