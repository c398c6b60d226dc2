// The line print and the dot-command text printer, seconds in "seconds":
//   - 100,000 lines through PR into the print work file (60 lines a page,
//     page feeds between), from the job's start to its closed file;
//   - a memo text of 1 MB (lines with markers, attributes, dot commands)
//     through mvtextd, collected into v_dtext (DR=3) and printed (kind 0).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "basics/druck/textdruck.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/zeilendruck.h"
#include "bench/bench_util.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"

namespace {

using qx::lang::Value;

// The member dir is built before the constructor body runs, so its path is already there when the
// body needs it, and the folder lasts as long as this object does.
struct Umgebung {
  qx::benchutil::TempDir dir{"zeilendruck_bench"};
  Umgebung() {
    ::setenv("QX_DRIVE_C", dir.native().c_str(), 1);
    qx::lang::declarePublic("cQXTemp", Value("C:\\"));
    qx::lang::declarePublic("cQXLaufwerk", Value("C:"));
    qx::lang::declarePublic("cQXVerzeichniss", Value("\\"));
    qx::dialogs::setConfirmBoxesAtOnce(true);
    // The end prints raw to a file, so the text print's own cost stays out.
    std::string ini =
        "[STEUERZEICHEN]\r\nCODE-51 = CHR(27) + \"E\"\r\nCODE-52 = CHR(27) + \"F\"\r\n[QXLILA]\r\n"
        "OUT-DATEI = cQXTemp + \"DRUCK.TXT\"\r\nDOS-DRUCKER = \"C:\\ZIEL.TXT\"\r\n";
    qx::strfile(ini, "C:\\QXLLTXT.INI", false);
    for (const char* n : {"n_sz", "n_zz", "n_dkey", "n_rand", "nm_maxzz"}) qx::lang::declarePublic(n, Value(0));
    // The code tables are declared at their full length, 10 and 99 empty texts, not as empty
    // arrays.
    qx::lang::declarePublic("CP_WORK", Value::array(std::vector<Value>(10, Value(""))));
    qx::lang::declarePublic("pr_code", Value::array(std::vector<Value>(99, Value(""))));
    qx::lang::declarePublic("v_dtext", Value(""));
  }
};

Umgebung& umgebung() {
  // Built at the first call, so whichever benchmark runs first pays for the set-up before its
  // clock starts, and later ones share the same folder and publics.
  static Umgebung u;
  return u;
}

void BM_HunderttausendZeilen(benchmark::State& state) {
  umgebung();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    qx::qxdkey("D");
    qx::lang::setVariable("n_sz", Value(1));
    for (int i = 1; i <= 100000; ++i) {
      qx::PR("Konto 1200 Bank      Beleg 4711   Zeile " + std::to_string(i) + "       1.234,50 S");
      if (i % 60 == 0) {
        qx::qxdkey("P");
        qx::lang::setVariable("n_sz", Value(i / 60 + 1));
      }
    }
    // Ends the job before the clock is read, so the cost of finishing it is part of the seconds.
    qx::qxdkey("E");
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["file_bytes"] = static_cast<double>(qx::os::fileSize("C:\\ZIEL.TXT"));
}
BENCHMARK(BM_HunderttausendZeilen)->Iterations(1)->Unit(benchmark::kSecond);

std::string memo() {
  std::string m = ".PL 60\r\n";
  // The size is tested before each pass, so the text ends at or just above 1,048,576 bytes, with
  // its last line whole.
  for (int i = 0; m.size() < (1u << 20); ++i) {
    if (i % 50 == 0) m += ".LZ 01\r\n";
    // The literal is split after \x02 because a hex escape takes every hex digit that follows: "F"
    // and "e" would be read as part of it.
    if (i % 7 == 0) m += "Zeile " + std::to_string(i) + " mit \x02" "Fettdruck\x02 und <#'Wert'#> dazu\r\n";
    else m += "Eine gewöhnliche Zeile des Briefs, Nummer " + std::to_string(i) + ", ohne Marken\r\n";
  }
  return m;
}

void memoLauf(benchmark::State& state, const char* para, bool drucken) {
  umgebung();
  // Built once outside the timed loop; mvtextd is handed the variable's name, not the text.
  qx::lang::declarePublic("cMemo", Value(memo()));
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    // Emptied in each pass, so out_bytes can't include text collected by an earlier one.
    qx::lang::setVariable("v_dtext", Value(""));
    if (drucken) qx::qxdkey("D");
    qx::lang::setVariable("n_sz", Value(1));
    qx::mvtextd("KUNDE", "cMemo", "DMEMO", para);
    if (drucken) qx::qxdkey("E");
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["memo_bytes"] = static_cast<double>(qx::lang::getVariable("cMemo").text().size());
  // A printed run is measured by its target file, a collected one by the length of v_dtext.
  state.counters["out_bytes"] = static_cast<double>(drucken ? qx::os::fileSize("C:\\ZIEL.TXT")
                                                            : qx::lang::getVariable("v_dtext").text().size());
}

void BM_MemoGesammelt(benchmark::State& state) { memoLauf(state, "PA=no DR=3", false); }
void BM_MemoGedruckt(benchmark::State& state) { memoLauf(state, "", true); }
BENCHMARK(BM_MemoGesammelt)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_MemoGedruckt)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
