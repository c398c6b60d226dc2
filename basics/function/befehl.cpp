// Command texts run under an error guard of their own (see befehl.h).
#include "basics/function/befehl.h"

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

bool QxBefehlok(std::string_view command, Value* result) {
  if (result) *result = Value();
  try {
    Value v = lang::evalCommand(command);
    if (result) *result = std::move(v);
    return true;
  } catch (const lang::RuntimeError&) {
    return false;
  } catch (const lang::BreakSignal&) {
    return false;
  }
}

}  // namespace qx

QX_FUNCTION(QxBefehlok) {
  qx::Value value;
  bool ok = qx::QxBefehlok(args[0].isText() ? args[0].text() : std::string(), &value);
  args.ref(1) = value;
  return qx::Value(ok);
}
