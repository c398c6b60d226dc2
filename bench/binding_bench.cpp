// The report-engine binding's calls, against a provider that answers at
// once (so the figures are the binding's and the platform call's own):
//   - a call by name through a prepared template with 4 arguments, one a
//     buffer by reference passed as a plain value (copied), the others by
//     value;
//   - a module load, the first call after it (which prepares its
//     template) and the unload.
#include <benchmark/benchmark.h>

#include "basics/listlabel/binding.h"
#include "platform/lang/dll.h"
#include "platform/lang/registry.h"

namespace {

using qx::lang::Value;
namespace dll = qx::lang::dll;

class Sofort final : public dll::Provider {
 public:
  dll::Entry entry(int ordinal) override {
    return [ordinal](std::span<const dll::Arg> a) { return static_cast<std::int32_t>(ordinal + a.size()); };
  }
};

struct Anbieter {
  dll::ProviderRef vorher = dll::provider("CMLL23.DLL");
  Anbieter() { dll::registerProvider("CMLL23.DLL", std::make_shared<Sofort>()); }
  ~Anbieter() { dll::registerProvider("CMLL23.DLL", vorher); }
};

void BM_PreparedCall4Args(benchmark::State& state) {
  Anbieter a;
  qx::LL23ModuleInit();
  const qx::lang::FunctionEntry* f = qx::lang::findFunction("QX_LL23_GetOptionString");
  qx::lang::ArgList args{Value(1), Value(2), Value(std::string(64, ' ')), Value(64)};
  qx::lang::callEntry(*f, args);  // prepares
  for (auto _ : state) benchmark::DoNotOptimize(qx::lang::callEntry(*f, args));
  qx::LL23ModuleExit();
}
BENCHMARK(BM_PreparedCall4Args);

void BM_LoadFirstCallUnload(benchmark::State& state) {
  Anbieter a;
  const qx::lang::FunctionEntry* f = qx::lang::findFunction("QX_LL23_SetOption");
  qx::lang::ArgList args{Value(1), Value(20), Value(1)};
  for (auto _ : state) {
    qx::LL23ModuleInit();
    benchmark::DoNotOptimize(qx::lang::callEntry(*f, args));
    qx::LL23ModuleExit();
  }
}
BENCHMARK(BM_LoadFirstCallUnload);

}  // namespace

BENCHMARK_MAIN();
