#include "qxfibu/datev/datev_intern.h"

#include "basics/function/helpers/fortschritt.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::fibu::datev {

using lang::Value;

namespace {
std::shared_ptr<QxProgress> fenster() {
  Value p;
  if (!lang::tryGetVariable("oProgress", p) || !p.isObject()) return nullptr;
  return progressOf(p);
}
}  // namespace

void fortschrittPhase(double max, std::string_view text) {
  if (auto f = fenster()) f->wechsel(Value(max), Value(std::string(text)), false, Value());
}

void fortschrittWeiter() {
  if (auto f = fenster()) f->weiter(1);
}

Value val(const std::string& s) {
  const Value v = lang::callFunction("VAL", {Value(s)});
  return v.isNumber() ? v : Value(0LL);
}

double zahlVon(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

}  // namespace qx::fibu::datev
