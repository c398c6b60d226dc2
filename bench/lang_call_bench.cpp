// Calls of registered functions: by name (look-up in the function registry,
// then the call in a frame of the call stack) and through an entry found
// once and kept, as the expression evaluator keeps it.  The plain C++ call of
// the same function is the lower bound.
#include <benchmark/benchmark.h>

#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace {

using qx::lang::Args;
using qx::lang::Value;

Value addTwo(Args& args) { return Value(args[0].asInt() + args[1].asInt()); }

struct Registered {
  Registered() {
    qx::lang::registerFunction("BenchAddTwo", &addTwo, "PLATFORM");
    // A name several deliverables registered: resolution looks at modules.
    qx::lang::registerFunction("BenchShared", &addTwo, "QXVYKBASICS");
    qx::lang::registerFunction("BenchShared", &addTwo, "PLATFORM");
  }
} registered;

void BM_CallByName(benchmark::State& state) {
  Value a(1), b(2);
  Value* slots[] = {&a, &b};
  Args args(slots, 2);
  for (auto _ : state) benchmark::DoNotOptimize(qx::lang::callFunction("benchaddtwo", args));
}
BENCHMARK(BM_CallByName);

void BM_CallByNameRegisteredTwice(benchmark::State& state) {
  Value a(1), b(2);
  Value* slots[] = {&a, &b};
  Args args(slots, 2);
  for (auto _ : state) benchmark::DoNotOptimize(qx::lang::callFunction("BenchShared", args, "QXFWIN"));
}
BENCHMARK(BM_CallByNameRegisteredTwice);

void BM_CallCachedEntry(benchmark::State& state) {
  const qx::lang::FunctionEntry* f = qx::lang::findFunction("BenchAddTwo");
  Value a(1), b(2);
  Value* slots[] = {&a, &b};
  Args args(slots, 2);
  for (auto _ : state) benchmark::DoNotOptimize(qx::lang::callEntry(*f, args));
}
BENCHMARK(BM_CallCachedEntry);

void BM_PlainCppCall(benchmark::State& state) {
  Value a(1), b(2);
  Value* slots[] = {&a, &b};
  Args args(slots, 2);
  auto* volatile fn = &addTwo;
  for (auto _ : state) benchmark::DoNotOptimize(fn(args));
}
BENCHMARK(BM_PlainCppCall);

void BM_CopyNumberValue(benchmark::State& state) {
  Value n(12.5);
  for (auto _ : state) {
    Value c = n;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CopyNumberValue);

void BM_CopyShortTextValue(benchmark::State& state) {
  Value t("QXBUCH");
  for (auto _ : state) {
    Value c = t;
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_CopyShortTextValue);

}  // namespace

BENCHMARK_MAIN();
