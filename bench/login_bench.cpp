// One password check of the login: the yescrypt hash of the entered
// password with the stored salt and cost (libxcrypt's default cost for
// yescrypt, "j9T": N = 4096 blocks, r = 32, 16 MiB of memory), then the
// comparison.  Its cost is what makes guessing stored passwords slow; the
// usual aim for a login is 20-100 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/rights/passwort.h"

namespace {

void BM_PasswPasswortOk(benchmark::State& state) {
  const std::string stored = qx::Passw_Speicherform("Geheim");
  for (auto _ : state) benchmark::DoNotOptimize(qx::Passw_PasswortOk("GEHEIM", stored));
  if (!qx::Passw_PasswortOk("GEHEIM", stored)) state.SkipWithError("no match");
  state.SetLabel(stored.substr(2, 7));
}
BENCHMARK(BM_PasswPasswortOk)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
