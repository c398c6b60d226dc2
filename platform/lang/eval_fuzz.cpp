// libFuzzer target: compiles arbitrary text as an expression and as a command
// text, evaluates what compiles under tight limits, and asks TYPE() about
// it.  Must neither crash nor leak.  Only side-effect-free functions may be
// called, so that fuzzed texts cannot touch files or sleep.
//
// Arrays, blocks and objects are reference counted: a text that stores a
// value inside itself (a[1] := a, a block kept in the parameter it captures)
// builds a cycle that is never freed, as reference counting goes.  Only texts
// that assign, expand macros or pass references can do that, so their
// evaluation runs with leak accounting off; everything else (compiling every
// text included) is checked for leaks.  Address errors are checked always.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <sanitizer/lsan_interface.h>

#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace {

bool allowed(std::string_view name) {
  static constexpr std::string_view kSafe[] = {
      "EVAL", "TYPE", "LEN", "SUBSTR", "UPPER", "LOWER", "AT", "LEFT", "RIGHT", "TRIM",
      "RTRIM", "LTRIM", "ALLTRIM", "VALTYPE", "EMPTY", "STR", "VAL", "INT", "ABS", "ROUND",
      "MIN", "MAX", "ASC", "DTOS", "STOD", "QXFUZZ",
  };
  for (std::string_view s : kSafe) {
    if (s.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < s.size() && same; ++i) {
      char c = name[i];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      same = c == s[i];
    }
    if (same) return true;
  }
  return false;
}

qx::lang::Value fuzzFn(qx::lang::Args& a) { return a[0]; }
const qx::lang::detail::Registrar g_fuzzFn{"QXFUZZ", &fuzzFn, "PLATFORM"};

bool mayBuildCycle(std::string_view t) {
  for (std::string_view op : {":=", "+=", "-=", "*=", "/=", "%=", "^=", "++", "--", "@", "&"})
    if (t.find(op) != std::string_view::npos) return true;
  // "<object>:<member> = <expr>" assigns in command texts and blocks.
  return t.find(':') != std::string_view::npos && t.find('=') != std::string_view::npos;
}

void run(std::string_view text, bool command) {
  using namespace qx::lang;
  ExprRef e;
  try {
    e = command ? compileCommand(text) : compile(text);
  } catch (const RuntimeError&) {
    return;
  }
  const bool cycles = mayBuildCycle(text);
  if (cycles) __lsan_disable();
  try {
    e->eval();
  } catch (const RuntimeError&) {
  } catch (const BreakSignal&) {
  }
  // Once more through the text cache, as definition texts are evaluated.
  evalLimits().stepBudget = 20000;
  try {
    if (command) evalCommand(text);
    else eval(text);
  } catch (const RuntimeError&) {
  } catch (const BreakSignal&) {
  }
  if (cycles) __lsan_enable();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qx::lang;
  if (size > 4096) return 0;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  PrivateScope scope;
  declarePrivate("cVar", Value("nA"));
  declarePrivate("nA", Value(5));
  declarePrivate("aA", Value::array({Value(1), Value("x")}));
  EvalLimits& lim = evalLimits();
  lim.maxNesting = 64;
  lim.stepBudget = 20000;
  lim.maxTextLength = 1 << 16;
  lim.allowCall = &allowed;
  run(text, false);
  lim.stepBudget = 20000;
  run(text, true);
  lim.stepBudget = 20000;
  if (mayBuildCycle(text)) __lsan_disable();
  typeOf(text);
  if (mayBuildCycle(text)) __lsan_enable();
  return 0;
}
