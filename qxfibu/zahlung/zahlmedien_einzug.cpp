// The small functions the payment media and the run's form call by name:
// the direct-debit marker ("*Abv*" debit order, "*Erm*" authorisation) and
// DTAUS text-key part of the item RECH stands on, chosen by the item's
// BANKEINZUG or else the company's default; the cheque carry-over of a
// payee whose lines spread over several cheques (SCHECKUEB); the state
// cell of a proposal line.
#include <string>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"
#include "qxfibu/zahlung/zahllauf.h"
#include "qxfibu/zahlung/zahlmedien.h"

namespace qx::fibu::zahlmedien {

using lang::Value;
using textutil::trim;

namespace {

// The procedure of the item: 'a' debit order, 'e' authorisation, 0 when
// its payment-terms code is no direct debit.
char verfahren(bool standardAbv) {
  table::WorkArea* rech = table::areaByAlias("RECH");
  if (!rech || rech->eof()) return 0;
  const std::string zkode = feld(*rech, "ZKODE");
  if (leer(zkode) || !lang::isFunction("ifBank_Einzug") ||
      !lang::callFunction("ifBank_Einzug", {Value(zkode)}).isTrue())
    return 0;
  const std::string art = trim(feld(*rech, "BANKEINZUG"));
  if (art == "a" || art == "e") return art[0];
  return standardAbv ? 'a' : 'e';
}

bool standardAbv() {
  Value v;
  return lang::tryGetVariable("cSysDatEinzug", v) && v.isText() && trim(v.text()) == "a";
}

void schreiben(table::WorkArea& s, double wert) {
  if (!satzlock()) return;
  geld(s, "SCHECKUEB", wert);
  s.unlock();
}

}  // namespace

std::string BankEinzug_TextINI() {
  Value sysdat;
  lang::tryGetVariable("aSysDatDBI", sysdat);
  const Value e = sysdat.isArray() ? INIFind(sysdat, Value("BANK"), "EINZUG") : Value(std::string());
  varSetzen("cSysDatEinzug", Value(textVon(e)));
  return BankEinzug_Text();
}

std::string BankEinzug_Text() {
  switch (verfahren(standardAbv())) {
    case 'a': return "*Abv*";
    case 'e': return "*Erm*";
    default: return std::string();
  }
}

std::string BankEinzug_Code() { return verfahren(standardAbv()) == 'a' ? "04000 " : "05000 "; }

void ScheckUebertrag() {
  table::WorkArea& s = satz::areaOf("SZAHL", "SCHECKUEBERTRAG");
  table::selectArea(s.number());
  for (s.goTop(); !s.eof(); s.skip(1))
    if (zahl(s, "SCHECKUEB") != 0) schreiben(s, 0);
  s.goTop();
  std::string gruppe = feld(s, "KONTONR") + feld(s, "SAMMKENN"), scheck = feld(s, "LFDNR");
  double summe = 0;
  while (!s.eof()) {
    summe += zahl(s, "ZAHLUNG");
    s.skip(1);
    if (s.eof()) break;
    const std::string g = feld(s, "KONTONR") + feld(s, "SAMMKENN"), n = feld(s, "LFDNR");
    if (g == gruppe && n != scheck) {
      // a cheque break inside one payee: the earlier cheque's last line
      // gives the sum away, the new cheque's first line takes it; a cheque
      // of one line between two breaks keeps the sum it took beside the
      // one it gives
      scheck = n;
      s.skip(-1);
      schreiben(s, geldWert(zahl(s, "SCHECKUEB") - summe).asDouble());
      s.skip(1);
      schreiben(s, geldWert(summe).asDouble());
      summe = 0;
    } else if (g != gruppe) {
      gruppe = g;
      scheck = n;
      summe = 0;
    }
  }
  s.flush();
  s.goTop();
}

Value KZ_ZustandMSK() {
  if (lang::isFunction("go_krech")) lang::callFunction("go_krech", {});
  return zahllauf::KZ_ZUSTAND();
}

}  // namespace qx::fibu::zahlmedien

namespace {

using qx::lang::Value;
namespace zm = qx::fibu::zahlmedien;

}  // namespace

QX_FUNCTION(BankEinzug_TextINI) { return Value(zm::BankEinzug_TextINI()); }
QX_FUNCTION(BankEinzug_Text) { return Value(zm::BankEinzug_Text()); }
QX_FUNCTION(BankEinzug_Code) { return Value(zm::BankEinzug_Code()); }
QX_FUNCTION(ScheckUebertrag) {
  zm::ScheckUebertrag();
  return Value();
}
QX_FUNCTION(KZ_ZustandMSK) { return zm::KZ_ZustandMSK(); }
