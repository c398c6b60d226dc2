// One password check of the login: the yescrypt hash of the entered
// password with the stored salt and cost (libxcrypt's default cost for
// yescrypt, "j9T": N = 4096 blocks, r = 32, 16 MiB of memory), then the
// comparison.  Its cost is what makes guessing stored passwords slow; the
// usual aim for a login is 20-100 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "basics/function/rights/passwort.h"

namespace {

void BM_PasswPasswortOk(benchmark::State& state) {
  const std::string stored = qx::Passw_Speicherform("Geheim");
  for (auto _ : state) benchmark::DoNotOptimize(qx::Passw_PasswortOk("GEHEIM", stored));
  if (!qx::Passw_PasswortOk("GEHEIM", stored)) state.SkipWithError("no match");
  state.SetLabel(stored.substr(2, 7));
}
BENCHMARK(BM_PasswPasswortOk)->Unit(benchmark::kMillisecond)->Iterations(20);

// The login's check of a password against the clerks it may belong to (the
// demo's start: a password typed without a name, two clerks): their hashes
// side by side, so the wall time stays near one hash.
void BM_PasswPasswoerterOkZweiSachbearbeiter(benchmark::State& state) {
  const std::vector<std::string> stored = {qx::Passw_Speicherform("Geheim"), qx::Passw_Speicherform("Anders")};
  for (auto _ : state) benchmark::DoNotOptimize(qx::Passw_PasswoerterOk("GEHEIM", stored));
  const std::vector<bool> ok = qx::Passw_PasswoerterOk("GEHEIM", stored);
  if (ok.size() != 2 || !ok[0] || ok[1]) state.SkipWithError("wrong answer");
}
BENCHMARK(BM_PasswPasswoerterOkZweiSachbearbeiter)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
