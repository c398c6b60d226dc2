// The rights lookup Passw_Sperre, asked for every element of every menu,
// mask and form that is built.  The classic rights table holds 200 masks
// with a lock list of 10 items for each of 20 groups (4,000 lines in one
// section, plus the other sections); the table is in memory (loaded once),
// so the figure is one question against a loaded table: the check that the
// table is still the indexed one, the key's lookup and the decision.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_services.h"

namespace {

using qx::lang::Value;

std::string mask(int m) { return "MASKE" + std::to_string(1000 + m) + ".MSK"; }
char group(int g) { return static_cast<char>('B' + g); }

void loadTable() {
  std::string text = "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n";
  for (const char* s : {"S-M", "M-M", "E-P", "H-P", "X-P", "P-F"}) {
    text += std::string("[MASKE-") + s + "]\r\nSperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n";
    if (std::string(s) != "P-F") continue;
    for (int m = 0; m < 200; ++m)
      for (int g = 0; g < 20; ++g) {
        text += mask(m) + " " + group(g) + "= {";
        for (int i = 0; i < 10; ++i) text += (i ? ",{\"" : "{\"") + std::to_string(1000000 + i * 7) + "\",\"1\"}";
        text += "}\r\n";
      }
  }
  qx::setPublic("cp_sbnr", Value("007"));
  qx::setPublic("CP_SBZuletz", Value("007"));
  qx::setPublic("CP_SBGruppe", Value(std::string(1, group(13))));
  qx::setPublic("CP_TAB_SPERREN", qx::INIRead(text));
}

void BM_PasswSperreHit(benchmark::State& state) {
  loadTable();
  const Value page("1"), item("1000063");
  const std::string thing = mask(117);
  for (auto _ : state) benchmark::DoNotOptimize(qx::Passw_Sperre("P", "F", thing, page, item, 5));
  if (qx::Passw_Sperre("P", "F", thing, page, item, 5) != "1") state.SkipWithError("wrong answer");
}
BENCHMARK(BM_PasswSperreHit);

void BM_PasswSperreFree(benchmark::State& state) {
  loadTable();
  const Value page("1"), item("9999999");
  const std::string thing = mask(199);
  for (auto _ : state) benchmark::DoNotOptimize(qx::Passw_Sperre("P", "F", thing, page, item, 5));
  if (qx::Passw_Sperre("P", "F", thing, page, item, 5) != " ") state.SkipWithError("wrong answer");
}
BENCHMARK(BM_PasswSperreFree);

}  // namespace

BENCHMARK_MAIN();
