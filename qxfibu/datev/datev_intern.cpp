#include "qxfibu/datev/datev_intern.h"

#include "basics/function/helpers/fortschritt.h"
#include "platform/lang/dates.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::fibu::datev {

using lang::Value;

Fortschritt::Fortschritt() {
  Value p;
  if (lang::tryGetVariable("oProgress", p) && p.isObject()) fenster_ = progressOf(p);
}

void Fortschritt::phase(double max, std::string_view text) {
  if (fenster_) fenster_->wechsel(Value(max), Value(std::string(text)), false, Value());
}

void Fortschritt::weiter() {
  if (fenster_) fenster_->weiter(1);
}

Value val(const std::string& s) {
  const Value v = lang::callFunction("VAL", {Value(s)});
  return v.isNumber() ? v : Value(0LL);
}

double zahlVon(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

int monatsEnde(int jahr, int monat) {
  if (monat < 1 || monat > 12) return 0;
  const std::int32_t erster = monat == 12 ? lang::julianFromYmd(jahr + 1, 1, 1) : lang::julianFromYmd(jahr, monat + 1, 1);
  return erster == 0 ? 0 : lang::ymdFromJulian(erster - 1).day;
}

}  // namespace qx::fibu::datev
