// The business evaluation editor's table rebuilds, each a whole run of the
// demo's qxeval (headless) on a copy of the demo installation whose
// evaluation 01 has 5,000 lines and 20 columns:
//   BM_Start:      qxeval starting and ending, the cost in every figure;
//   BM_Oeffnen:    the evaluation opened and closed again (the index check);
//   BM_Einfuegen:  a line inserted before line 2,500 (the lines table built
//                  beside and put in place), open and close included;
//   BM_Erweitern:  the 21st column: the columns and lines tables widened by
//                  ten columns, beside, and put in place; the run ends there.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/bwa/tabellen_bwa.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;

constexpr int kZeilen = 5000, kSpalten = 20;

struct Installation {
  qx::benchutil::DemoKopie demo{"qxbwabench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    const std::string b = "R:\\QX5\\FIRMA1\\QXZ2801";
    for (const char* s : {"", "S"}) fs::remove(demo.firma() / ("QXZ2801" + std::string(s) + ".DBF"));
    table::createTable(b + ".DBF", qx::fibu::bwa::mitglied("").felder);
    table::WorkArea* l = table::useArea(true, "DBFNTX", b + ".DBF", "L", false);
    char snr[16];
    for (int i = 1; i <= kZeilen; ++i) {
      l->append(false);
      std::snprintf(snr, sizeof snr, "%5d", i);
      l->put("SNR", Value(std::string(snr)));
      l->put("ART", Value(i % 10 == 0 ? "3" : "2"));
      l->put("BEZEICH", Value("Zeile " + std::to_string(i) + ", \"Text\""));
      l->put("F01", Value(i * 1.5));
    }
    l->commit();
    l->orderCreate(b + ".NTX", "str(recno(),5)", {}, false);
    l->orderCreate(b + "1.NTX", "snr", {}, false);
    table::closeArea();
    table::createTable(b + "S.DBF", qx::fibu::bwa::mitglied("S").felder);
    table::WorkArea* s = table::useArea(true, "DBFNTX", b + "S.DBF", "S", false);
    for (int i = 1; i <= kSpalten; ++i) {
      s->append(false);
      std::snprintf(snr, sizeof snr, "%02d", i);
      s->put("SPALTE", Value(std::string(snr)));
      s->put("ART", Value("1"));
    }
    s->commit();
    table::closeArea();
    ok = lauf({"opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), BWASYS->(RLOCK()), BWASYS->LFDNR := " + std::to_string(kZeilen) +
               ", BWASYS->(DBCOMMIT()), 0"});
    for (const char* n : {"QXZ2801.DBF", "QXZ2801.NTX", "QXZ28011.NTX", "QXZ2801S.DBF", "QXZ28SYS.DBF"})
      fs::copy_file(demo.firma() / n, demo.firma() / (std::string(n) + ".ORG"), fs::copy_options::overwrite_existing);
  }
  // The evaluation as it was made, for a run that changed it.
  void zurueck() {
    for (const char* n : {"QXZ2801.DBF", "QXZ2801.NTX", "QXZ28011.NTX", "QXZ2801S.DBF", "QXZ28SYS.DBF"})
      fs::copy_file(demo.firma() / (std::string(n) + ".ORG"), demo.firma() / n, fs::copy_options::overwrite_existing);
    fs::remove(demo.firma() / "QXZ2801.IND");
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

std::string offen(const std::string& schritt) {
  return "opendbf('QXBWASYS'), BWASYS->(DBGOTO(1)), GuiTestScript({" + schritt + "27}), z28_sys(-1)";
}

void BM_Start(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  for (auto _ : state)
    if (!in.lauf({"1"})) state.SkipWithError("qxeval failed");
}
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Oeffnen(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  for (auto _ : state)
    if (!in.lauf({offen("")})) state.SkipWithError("the evaluation did not open");
}
BENCHMARK(BM_Oeffnen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Einfuegen(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  for (auto _ : state) {
    state.PauseTiming();
    in.zurueck();
    state.ResumeTiming();
    if (!in.lauf({offen("{'EVAL', \"BWA->(DBGOTO(2500)), z28_def(1, 'Z_EIN')\"}, "),
                  "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ2801', 'X', .T., .T.), "
                  "IF(X->(LASTREC()) == " + std::to_string(kZeilen + 1) + " .AND. X->(DBGOTO(2500), SNR) == ' 5001', 0, QUIT)"}))
      state.SkipWithError("the line was not inserted");
  }
}
BENCHMARK(BM_Einfuegen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Erweitern(benchmark::State& state) {
  Installation& in = installation();
  if (!in.ok) return state.SkipWithError("no installation");
  for (auto _ : state) {
    state.PauseTiming();
    in.zurueck();
    state.ResumeTiming();
    in.lauf({offen("{'EVAL', 'BWASP->(DBGOTO(20)), z28_spalte(28)'}, 13, ")});
    state.PauseTiming();
    const bool weiter = in.lauf({"DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXZ2801', 'X', .T., .T.), "
                                 "IF(X->(LASTREC()) == " + std::to_string(kZeilen) + " .AND. X->(FIELDPOS('F30')) > 0, 0, QUIT)"});
    state.ResumeTiming();
    if (!weiter) state.SkipWithError("the family was not widened");
  }
}
BENCHMARK(BM_Erweitern)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
