// INI lookups and reading.
//
// INIFind: an INI array of 200 sections with 20 entry lines each, values
// written as expressions (numbers, texts, arrays, a variable times two).  The
// lookups go to sections at the start, the middle and the end of the array;
// the value expressions are compiled once and then served from the
// evaluator's cache, so the figure is the scan plus one evaluation.  The raw
// lookup ("MACRO=off") is the same scan without evaluation: the lower bound.
//
// INIRead: a mask-file text of about 1 MB (sections with entry lines,
// comments, continuation lines and multi-line values).  The lower bound is a
// plain split of the same text at its line ends.
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/ini/ini.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

std::string sectionsText(int sections, int lines) {
  std::string t;
  for (int s = 0; s < sections; ++s) {
    t += "[SEKTION" + std::to_string(s) + "]\r\n";
    for (int l = 0; l < lines; ++l) {
      std::string key = "SCHLUESSEL" + std::to_string(l);
      switch (l % 4) {
        case 0: t += key + " = " + std::to_string(l * 10) + "\r\n"; break;
        case 1: t += key + " = 'Text " + std::to_string(l) + "'\r\n"; break;
        case 2: t += key + " = {1, 2, 'drei'}\r\n"; break;
        default: t += key + " = nBenchWert * 2\r\n"; break;
      }
    }
  }
  return t;
}

const Value& iniArray() {
  static const Value ini = [] {
    qx::lang::declarePublic("nBenchWert", Value(21));
    return qx::INIRead(sectionsText(200, 20));
  }();
  return ini;
}

void BM_INIFind(benchmark::State& state) {
  const Value& ini = iniArray();
  const Value section("SEKTION" + std::to_string(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(qx::INIFind(ini, section, "SCHLUESSEL19"));  // variable times two
    benchmark::DoNotOptimize(qx::INIFind(ini, section, "SCHLUESSEL5"));   // text
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_INIFind)->Arg(0)->Arg(100)->Arg(199);

void BM_INIFindRaw(benchmark::State& state) {
  const Value& ini = iniArray();
  const Value section("SEKTION" + std::to_string(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(qx::INIFind(ini, section, "SCHLUESSEL19", "MACRO=off"));
    benchmark::DoNotOptimize(qx::INIFind(ini, section, "SCHLUESSEL5", "MACRO=off"));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_INIFindRaw)->Arg(0)->Arg(100)->Arg(199);

// A mask-file text of about 1 MB.
const std::string& maskText() {
  static const std::string text = [] {
    std::string t = "// Maske fuer den Benchmark\r\n";
    for (int n = 0; t.size() < 1024 * 1024; ++n) {
      t += "[FELD" + std::to_string(n) + "]\r\n";
      t += ":Tasklist            = .t.   // Kommentar\r\n";
      t += "farbe-schrift=nMsgFarbeSchrift\r\n";
      t += "POS                  = {10, 20, 300, 24}\r\n";
      t += "CAPTION              = {\"Nr\",;\r\n                       \"Name\"}\r\n";
      t += "#TEXT INTO Hinweis\r\nZeile 1 des Hinweises\r\nZeile 2 des Hinweises\r\n#ENDTEXT\r\n";
      t += "WERT                 = 'Feld " + std::to_string(n) + "'\r\n\r\n";
    }
    return t;
  }();
  return text;
}

void BM_INIRead1MB(benchmark::State& state) {
  const std::string& text = maskText();
  for (auto _ : state) benchmark::DoNotOptimize(qx::INIRead(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_INIRead1MB)->Unit(benchmark::kMillisecond);

void BM_SplitLines1MB(benchmark::State& state) {
  const std::string& text = maskText();
  for (auto _ : state) {
    std::size_t lines = 0;
    for (std::size_t p = 0; (p = text.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitLines1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
