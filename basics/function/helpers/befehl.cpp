// Command texts run under an error guard of their own (see befehl.h).
#include "basics/function/helpers/befehl.h"

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

namespace {

// The error block of a command text: it leaves the evaluation with the error
// object, shows nothing and logs nothing.
class BreakOutBlock : public lang::Block {
 public:
  Value call(lang::Args& args) override { throw lang::BreakSignal(args[0]); }
};

}  // namespace

bool unterFalle(const std::function<void()>& f) {
  bool ok = true;
  lang::ErrorBlockScope scope(Value(lang::BlockRef(std::make_shared<BreakOutBlock>())));
  try {
    lang::guard(
        [&]() -> Value {
          f();
          return Value();
        },
        [&](const Value&) -> Value {
          ok = false;
          return Value();
        });
  } catch (const lang::RuntimeError&) {
    ok = false;
  }
  return ok;
}

bool QxBefehlok(std::string_view command, Value* result) {
  if (result) *result = Value();
  const bool ok = unterFalle([&] {
    Value v = lang::evalCommand(command);
    if (result) *result = v;
  });
  if (!ok && result) *result = Value();
  return ok;
}

}  // namespace qx

QX_FUNCTION(QxBefehlok) {
  qx::Value value;
  bool ok = qx::QxBefehlok(args[0].isText() ? args[0].text() : std::string(), &value);
  args.ref(1) = value;
  return qx::Value(ok);
}
