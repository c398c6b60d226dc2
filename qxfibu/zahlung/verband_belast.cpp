// The association's charges: the charge table aBelast of the run, its list
// "FI DSG BELAST" over the row table ZWIPOS (record n = row n), the key
// handler DSG_DefBelast and the entry mask's checks.
//
// A row is {account, cost centre, tax key, amount, voucher number, foreign
// voucher number}; rows are only appended, a deleted row is blanked.  The
// entry mask "FI DSG BELAST" edits one row through the privates cBelKto,
// cBelKST, cBelStSchl, nBelBetrag, cBelBelNr and cBelFremdNr, which go back
// into the row when the mask is left with F10 (not with Esc).
#include <string>

#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "qxfibu/common/betrag.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/common/temp.h"
#include "qxfibu/zahlung/verband.h"

namespace qx::fibu {

using lang::Value;

namespace {

constexpr int kBreite[] = {7, 8, 3, 0, 15, 15};
const char* const kFeld[] = {"cBelKto", "cBelKST", "cBelStSchl", "nBelBetrag", "cBelBelNr", "cBelFremdNr"};

std::vector<Value>& zeilen() { return lang::getVariable("aBelast").arr().items; }

Value leereZeile(const std::string& konto) {
  Value z = Value::newArray();
  for (int i = 0; i < 6; ++i)
    z.arr().items.push_back(i == 3 ? geldWert(0) : Value(i == 0 ? pad(konto, 7) : std::string(kBreite[i], ' ')));
  return z;
}

// The value of position `pos` (1-6) of the row being edited: the mask's
// variable while the mask runs, else the row nTabNr.
Value position(int pos) {
  Value v;
  if (lang::tryGetVariable(kFeld[pos - 1], v)) return v;
  const long n = static_cast<long>(varZahl("nTabNr"));
  auto& z = zeilen();
  if (n < 1 || n > static_cast<long>(z.size())) return Value(std::string());
  return z[static_cast<std::size_t>(n - 1)].arr().items[static_cast<std::size_t>(pos - 1)];
}
void positionSetzen(int pos, const Value& w) {
  Value v;
  if (lang::tryGetVariable(kFeld[pos - 1], v)) {
    varSetzen(kFeld[pos - 1], w);
    return;
  }
  const long n = static_cast<long>(varZahl("nTabNr"));
  auto& z = zeilen();
  if (n >= 1 && n <= static_cast<long>(z.size())) z[static_cast<std::size_t>(n - 1)].arr().items[static_cast<std::size_t>(pos - 1)] = w;
}
std::string positionText(int pos) {
  const Value v = position(pos);
  return v.isText() ? v.text() : std::string();
}

bool gefunden(const Value& v) { return !(v.isText() && v.text() == kEofMarker); }

// KTO on the account (first order); true when it is there.
bool kontoSuchen(const std::string& konto) {
  table::WorkArea& kto = satz::areaOf("KTO", "CHECK_BELASTKST");
  return !leerWeiss(konto) && gefunden(QXSEEK("KTO", 1, Value(pad(konto, 7)))) && !kto.eof() &&
         feld(kto, "KONTONR") == pad(konto, 7);
}

// The row nTabNr in the entry mask; its values back unless left with Esc.
void zeileBearbeiten() {
  const std::size_t n = static_cast<std::size_t>(varZahl("nTabNr"));
  auto& z = zeilen();
  if (n < 1 || n > z.size()) return;
  std::vector<Value> werte = z[n - 1].arr().items;
  {
    lang::PrivateScope scope;
    for (int i = 0; i < 6; ++i) lang::declarePrivate(kFeld[i], werte[static_cast<std::size_t>(i)]);
    if (lang::isFunction("QXEMASK"))
      lang::callFunction("QXEMASK", {Value("FI DSG BELAST"), Value("/ESC=on /T<Belastung/T>")});
    if (lkey() == 27) return;
    for (int i = 0; i < 6; ++i) {
      Value v = lang::getVariable(kFeld[i]);
      werte[static_cast<std::size_t>(i)] = i == 3 ? geldWert(v.isNumber() ? v.asDouble() : 0) : v;
    }
  }
  zeilen()[n - 1].arr().items = werte;
}

}  // namespace

double belastSumme() {
  double s = 0;
  Value a;
  if (!lang::tryGetVariable("aBelast", a) || !a.isArray()) return 0;
  for (const Value& z : a.arr().items) {
    if (!z.isArray() || z.arr().items.size() < 4) continue;
    const Value& konto = z.arr().items[0];
    const Value& betrag = z.arr().items[3];
    if (konto.isText() && !leerWeiss(konto.text()) && betrag.isNumber() && chck(betrag.asDouble()) != 0)
      s += betrag.asDouble();
  }
  return chck(s);
}

int DSG_Belast() {
  table::WorkArea* pos = table::areaByAlias("ZWIPOS");
  if (!pos) {
    openTemp("QXZWIPOS", "ZWIPOS", Value::array({Value::array({Value("NR"), Value("N"), Value(4), Value(0)})}));
    pos = table::areaByAlias("ZWIPOS");
  }
  if (pos) {
    // a record for every row and the next one
    satz::KeepArea keep;
    while (pos->lastRec() < zeilen().size() + 1) {
      pos->append();
      pos->unlock();
    }
    table::selectArea(pos->number());
    pos->goTo(1);
    if (lang::isFunction("QXSUCHE")) lang::callFunction("QXSUCHE", {Value("FI DSG BELAST"), Value("ZWIPOS"), Value("")});
  }
  varSetzen("nGesBelast", geldWert(belastSumme()));
  return 0;
}

int DSG_DefBelast(int nKey) {
  table::WorkArea* pos = table::areaByAlias("ZWIPOS");
  lang::declarePrivate("nTabNr", Value(static_cast<int>(pos && !pos->eof() ? pos->recno() : 0)));
  auto& z = zeilen();
  if (nKey == 28) {
    std::string konto;
    if (table::WorkArea* r = table::areaByAlias("RECH"); r && !r->eof()) konto = feld(*r, "KONTONR");
    z.push_back(leereZeile(konto));
    varSetzen("nTabNr", Value(static_cast<int>(z.size())));
    zeileBearbeiten();
  } else {
    const long n = static_cast<long>(varZahl("nTabNr"));
    if (n < 1 || n > static_cast<long>(z.size())) return 0;
    if (nKey == -1) {
      zeileBearbeiten();
    } else if (nKey == -4) {
      Value a;
      if (lang::isFunction("QXMENU")) a = lang::callFunction("QXMENU", {Value("LOESCHEN")});
      if (a.isText() && textutil::trim(a.text()).rfind("J", 0) == 0) z[static_cast<std::size_t>(n - 1)] = leereZeile("");
    }
  }
  if (pos) {
    satz::KeepArea keep;
    while (pos->lastRec() < zeilen().size() + 1) {
      pos->append();
      pos->unlock();
    }
  }
  varSetzen("nGesBelast", geldWert(belastSumme()));
  return 1;
}

int Check_BelastKST() {
  const std::string konto = positionText(1);
  if (leerWeiss(konto)) return 2;
  if (!kontoSuchen(konto)) return 2;
  return feld(satz::areaOf("KTO", "CHECK_BELASTKST"), "KST_JN") == "J" ? 0 : 2;
}

int NR_BelastKST() {
  const std::string konto = positionText(1);
  if (lkey() == -6 && lang::isFunction("KST_GET")) {
    // the lookup writes into a plain variable, then into the row
    lang::PrivateScope scope;
    lang::declarePrivate("cBelastKSTWahl", position(2));
    lang::callFunction("KST_GET", {Value("cBelastKSTWahl"), Value(konto)});
    positionSetzen(2, lang::getVariable("cBelastKSTWahl"));
    varSetzen("n_lkey", Value(0));
  }
  const bool pflicht = kontoSuchen(konto) && feld(satz::areaOf("KTO", "NR_BELASTKST"), "KST_JN") == "J";
  if (!pflicht) {
    positionSetzen(2, Value(std::string(8, ' ')));
    return 0;
  }
  return leerWeiss(positionText(2)) ? 1 : 0;
}

int Check_BelastBelNr() {
  const std::string konto = positionText(1);
  if (leerWeiss(konto)) return 1;
  table::WorkArea& kto = satz::areaOf("KTO", "CHECK_BELASTBELNR");
  {
    satz::KeepArea keep;
    const std::string key = "D" + pad(konto, 7);
    if (!(gefunden(QXSEEK("KTO", 2, Value(key))) && !kto.eof() && feld(kto, "ART") + feld(kto, "KONTONR") == key)) return 1;
  }
  const std::string bel = pad(varText("cBelNr"), 15);
  if (leerWeiss(positionText(5))) positionSetzen(5, Value(bel));
  if (leerWeiss(positionText(6))) positionSetzen(6, Value(bel));
  return 0;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(DSG_Belast) { return Value(qx::fibu::DSG_Belast()); }
QX_FUNCTION(DSG_DefBelast) { return Value(qx::fibu::DSG_DefBelast(intOr(args[0], 0))); }
QX_FUNCTION(Check_BelastKST) { return Value(qx::fibu::Check_BelastKST()); }
QX_FUNCTION(NR_BelastKST) { return Value(qx::fibu::NR_BelastKST()); }
QX_FUNCTION(Check_BelastBelNr) { return Value(qx::fibu::Check_BelastBelNr()); }
