// Reading a mask of 2,000 lines, as the form runner does at every form start.
//
// The mask: a HAUPTMASKE section and element sections of eight lines each
// (OBJEKT with a rights tag, POSSIZE, CAPTION, FARBE, member keys, a comment
// line, blank lines between sections), 2,000 lines in all, about 70 KB.
//   BM_MaskFile2000: readMask of the file (name resolution, file read, parse).
//   BM_MaskText2000: the same text passed inline (parse only).
//   BM_FileSplit2000: read the file and split it at its line ends, the lower
//   bound of any reader.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bench/bench_util.h"
#include "basics/masken/forms/maske.h"

namespace {

constexpr int kLines = 2000;

std::string maskText() {
  std::string t = "[HAUPTMASKE]\r\nPOSSIZE              = {{0,0},{80,25}}\r\nSCHRIFT              = 1\r\n"
                  "VARIABLEN            = {\"\", 0, .f.}\r\nSTART                = {150, \"Projekt_Refresh()\"}\r\n";
  int lines = 5;
  for (int n = 0; lines + 9 <= kLines; ++n) {
    std::string r = "FELD" + std::to_string(n);
    t += "\r\n[" + r + "]\r\n";
    t += "// Feld " + std::to_string(n) + " der Kundenmaske\r\n";
    t += "OBJEKT               = STATIC/SRR-" + r + "\r\n";
    t += "CAPTION              = \"Kunde " + std::to_string(n) + "\"\r\n";
    t += "FARBE                = 6\r\n";
    t += "FARBE-SCHRIFT        = IIF(nWert > 0, 1, 10)\r\n";
    t += "POSSIZE              = {{" + std::to_string(n % 60) + "," + std::to_string(n % 20) + "},{20,1}}\r\n";
    t += ":ReFreshAttribute    = .t.\r\n";
    lines += 9;
  }
  while (lines++ < kLines) t += "; Ende\r\n";
  return t;
}

struct MaskFile {
  qx::benchutil::TempDir dir{"qxmaskbench"};
  std::string text = maskText();
  std::string windows, native;
  MaskFile() {
    native = dir.native() + "/KUNDE.MSK";
    windows = dir.windows() + "\\KUNDE.MSK";
    std::ofstream(native, std::ios::binary) << text;
  }
};

const MaskFile& file() {
  static const MaskFile f;
  return f;
}

void BM_MaskFile2000(benchmark::State& state) {
  const MaskFile& f = file();
  for (auto _ : state) {
    qx::forms::Maske m = qx::forms::readMask(f.windows);
    if (!m.found) state.SkipWithError("mask not found");
    benchmark::DoNotOptimize(m);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MaskFile2000)->Unit(benchmark::kMillisecond);

void BM_MaskText2000(benchmark::State& state) {
  const MaskFile& f = file();
  for (auto _ : state) benchmark::DoNotOptimize(qx::forms::readMask(f.text));
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_MaskText2000)->Unit(benchmark::kMillisecond);

void BM_FileSplit2000(benchmark::State& state) {
  const MaskFile& f = file();
  for (auto _ : state) {
    std::ifstream in(f.native, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = s.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_FileSplit2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
