// The HTML print's model, seconds in "seconds":
//   - a template of 5,000 parts with one table each (about 1 MB) read into
//     the table list (the reader walks by positions: linear in its size);
//   - 10,000 records' rows of three cells with markers filled (a named
//     marker, an expression marker and an umlaut value), with their SUM
//     and ZWI values taken as the POS part loads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "basics/druck/htmldruck.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

void umgebung() {
  static bool fertig = false;
  if (fertig) return;
  fertig = true;
  for (const char* n : {"aWinVar", "aWinInhalt", "aHTMLTab", "aSumSeite", "aHTMLZZ", "aMemoTab"})
    qx::lang::declarePublic(n, Value::newArray());
  qx::lang::declarePublic("aSumZWI", Value::array(std::vector<Value>(7, Value(0LL))));
  for (const char* n : {"nSeiMax", "nSeiAbMax", "nZHoehe", "nLRand", "nTabAbstand", "nEleAbstand", "nAnzErsetzte"})
    qx::lang::declarePublic(n, Value(0LL));
  qx::lang::declarePublic("lFuss", Value(true));
  qx::lang::declarePublic("nSatz", Value(0LL));
  qx::lang::declarePublic("cName", Value("M\x81ller & S\x94hne"));
  auto& namen = qx::lang::getVariable("aWinVar").arr().items;
  auto& inhalte = qx::lang::getVariable("aWinInhalt").arr().items;
  const std::pair<const char*, const char*> marken[] = {
      {"<NR>", "<#ltrim(str(nSatz))#>"}, {"<NAME>", "<#cName#>"}, {"SUM1", "<#str(nSatz)#>"}, {"ZWI1", "<#'1'#>"}};
  for (const auto& [n, i] : marken) {
    namen.emplace_back(n);
    inhalte.emplace_back(i);
  }
}

void BM_VorlageLesen(benchmark::State& state) {
  umgebung();
  std::string vorlage = "<html><head><title>Liste</title></head><body>\r\n<p>.qx.PL 60 50</p>\r\n";
  for (int i = 0; i < 5000; ++i)
    vorlage += "<p>.qx.POS </p>\r\n<p>.IF.nSatz &gt; " + std::to_string(i) +
               "</p>\r\n<table border=\"1\" cellspacing=\"2\"><tr><td>&lt;NR&gt;</td><td>&lt;NAME&gt;</td>"
               "<td>Text der Spalte drei, etwas l\xe4nger als die anderen</td></tr></table>\r\n";
  for (auto _ : state) {
    qx::lang::getVariable("aHTMLTab").arr().items.clear();
    const auto t0 = std::chrono::steady_clock::now();
    qx::H_DefHTML(vorlage);
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["template_bytes"] = static_cast<double>(vorlage.size());
  state.counters["tables"] = static_cast<double>(qx::lang::getVariable("aHTMLTab").arr().items.size());
}
BENCHMARK(BM_VorlageLesen)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ZehntausendZeilen(benchmark::State& state) {
  umgebung();
  const std::string zellen[] = {"<td align=\"right\">&lt;NR&gt;</td>", "<td>&lt;NAME&gt;</td>",
                                "<td>&lt;upper('konto')&gt;</td>"};
  std::size_t laenge = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    for (long long i = 1; i <= 10000; ++i) {
      qx::lang::setVariable("nSatz", Value(i));
      for (const std::string& z : zellen) laenge += qx::h_DefEleVar(z).size();
      benchmark::DoNotOptimize(qx::H_SumLoad("POS", 1));
    }
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["out_bytes"] = static_cast<double>(laenge);
}
BENCHMARK(BM_ZehntausendZeilen)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
