// Expression evaluation: cached texts, compiling new texts, calls by name.
//
// The figures to watch are ns per call of the cached evaluations (the hot path
// of index keys, INI values and form refresh); the plain C++ version of the
// comparison expression is the lower bound.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "platform/lang/eval.h"
#include "platform/lang/record_block.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/lang/workarea_hooks.h"

namespace {

using namespace qx::lang;

Value benchAdd(Args& a) { return Value(a[0].asInt() + a[1].asInt()); }
const detail::Registrar g_add{"QXBENCH_ADD", &benchAdd, "PLATFORM"};

// The middle of a text, registered twice: as a function that gets copies of
// its arguments and as one that only reads them (and may get a private in
// place).
Value benchMid(Args& a) { return Value(std::string_view(a[0].text()).substr(1, 3)); }
const detail::Registrar g_midCopy{"QXBENCH_MID_COPY", &benchMid, "PLATFORM"};
const detail::Registrar g_midInPlace{"QXBENCH_MID_INPLACE", &benchMid, "PLATFORM", true};

// Privates as a registered function would have them.
struct Context {
  Context() {
    declarePrivate("cLong", Value("Kontokorrent Buchhaltung 2026, Debitoren"));
    declarePrivate("cVar", Value("Buchhaltung"));
    declarePrivate("nA", Value(90));
    declarePrivate("cB", Value("ABC"));
    declarePrivate("cOther1", Value("x"));
    declarePrivate("cOther2", Value("y"));
  }
  PrivateScope scope;
};

void BM_EvalSubstrText(benchmark::State& st) {
  Context c;
  const char* text = "SUBSTR(cVar,2,3)+\"x\"";
  for (auto _ : st) benchmark::DoNotOptimize(eval(text));
}
BENCHMARK(BM_EvalSubstrText);

void BM_EvalSubstrCompiled(benchmark::State& st) {
  Context c;
  ExprRef e = compile("SUBSTR(cVar,2,3)+\"x\"");
  for (auto _ : st) benchmark::DoNotOptimize(e->eval());
}
BENCHMARK(BM_EvalSubstrCompiled);

// A private of 40 bytes passed to a function: copied (a heap text each
// call) and in place.
void BM_EvalLongArgCopied(benchmark::State& st) {
  Context c;
  ExprRef e = compile("QXBENCH_MID_COPY(cLong)");
  for (auto _ : st) benchmark::DoNotOptimize(e->eval());
}
BENCHMARK(BM_EvalLongArgCopied);

void BM_EvalLongArgInPlace(benchmark::State& st) {
  Context c;
  ExprRef e = compile("QXBENCH_MID_INPLACE(cLong)");
  for (auto _ : st) benchmark::DoNotOptimize(e->eval());
}
BENCHMARK(BM_EvalLongArgInPlace);

void BM_EvalCompareText(benchmark::State& st) {
  Context c;
  const char* text = "nA*1.19 > 100 .and. cB = \"AB\"";
  for (auto _ : st) benchmark::DoNotOptimize(eval(text));
}
BENCHMARK(BM_EvalCompareText);

void BM_EvalCompareCompiled(benchmark::State& st) {
  Context c;
  ExprRef e = compile("nA*1.19 > 100 .and. cB = \"AB\"");
  for (auto _ : st) benchmark::DoNotOptimize(e->eval());
}
BENCHMARK(BM_EvalCompareCompiled);

// The same comparison written in C++: the lower bound.
void BM_CompareNativeLowerBound(benchmark::State& st) {
  volatile long long nA = 90;
  std::string cB = "ABC";
  for (auto _ : st) {
    bool r = static_cast<double>(nA) * 1.19 > 100 && cB.compare(0, 2, "AB") == 0;
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_CompareNativeLowerBound);

void BM_CompileNewText(benchmark::State& st) {
  Context c;
  long long i = 0;
  for (auto _ : st) {
    std::string text = "nA*1.19 > " + std::to_string(++i) + " .and. cB = \"AB\"";
    benchmark::DoNotOptimize(compile(text));
  }
}
BENCHMARK(BM_CompileNewText);

void BM_CallRegisteredThroughEvaluator(benchmark::State& st) {
  Context c;
  ExprRef e = compile("QXBENCH_ADD(nA, 1)");
  for (auto _ : st) benchmark::DoNotOptimize(e->eval());
}
BENCHMARK(BM_CallRegisteredThroughEvaluator);

void BM_CallByNameThroughRegistry(benchmark::State& st) {
  for (auto _ : st) benchmark::DoNotOptimize(callFunction("QXBENCH_ADD", {Value(90), Value(1)}));
}
BENCHMARK(BM_CallByNameThroughRegistry);

void BM_BlockCall(benchmark::State& st) {
  Context c;
  BlockRef b = compileBlock("{|a, b| a + b}");
  Value one(1), two(2);
  Value* slots[] = {&one, &two};
  for (auto _ : st) {
    Args args(slots, 2);
    benchmark::DoNotOptimize(b->call(args));
  }
}
BENCHMARK(BM_BlockCall);

// One area with one numeric field of two decimals (BETRAG), its number as
// the engine reads it from a record's bytes; no table behind it.
class OneFieldArea : public WorkAreaHooks {
 public:
  double betrag = 12.25;
  std::uint64_t currentTableToken() override { return 7; }
  int fieldPos(std::string_view name) override { return name == "BETRAG" || name == "betrag" ? 1 : 0; }
  Value getField(int) override { return Value::number(betrag, 14, 2); }
  bool readField(int, FieldRead& out) override {
    out.kind = FieldRead::Kind::Dbl;
    out.d = betrag;
    return true;
  }
  void putField(int, const Value&) override {}
  int selectAlias(std::string_view) override { return 0; }
  void restoreArea(int) noexcept override {}
};

// A running sum of a field, once a record, as DBEVAL runs it: the short
// step (RecordBlock) against the same block called.
void recordSum(benchmark::State& st, bool called) {
  OneFieldArea area;
  installWorkAreaHooks(&area);
  {
    PrivateScope scope;
    declarePrivate("nS", Value(0));
    const Value block = eval("{|| nS += BETRAG}");
    const RecordBlock body(block);
    for (auto _ : st) {
      if (called) {
        Args none(nullptr, 0);
        benchmark::DoNotOptimize(evalBlock(block, none));
      } else {
        body.run();
      }
    }
  }
  installWorkAreaHooks(nullptr);
}
void BM_RecordSumOfAField(benchmark::State& st) { recordSum(st, false); }
BENCHMARK(BM_RecordSumOfAField);
void BM_RecordSumOfAFieldCalled(benchmark::State& st) { recordSum(st, true); }
BENCHMARK(BM_RecordSumOfAFieldCalled);

}  // namespace

BENCHMARK_MAIN();
