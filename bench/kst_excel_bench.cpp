// The cost-centre list's spreadsheet output on its own: a whole run of the
// demo's qxeval (headless) on a copy of the demo company, handed an
// intermediate table of 50,000 rows of list kind 4 (5,000 accounts with ten
// cost centres each, in the table's key order KONTONR+KST) made by the
// set-up.  The run writes the data table (the rows and a sum row per
// account), the command script (a SUMME line per account, the total and the
// save) and has the interpreter run the script into KST.XLSX.
//   BM_Start:          qxeval starting and ending, the cost in every figure;
//   BM_KstExcelSkript/0: the data table and the script of the 50,000 rows,
//                      handed to a bridge program that does nothing (the
//                      installation's QXEXCEL.EXE, a shell script here);
//   BM_KstExcelSkript/1: the same with the interpreter running the script
//                      into the workbook (no bridge program installed).
// Each run fails unless its script (and the workbook) is written and the
// data table's amounts add up to the rows' sum.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;

constexpr int kKonten = 5000, kKstJeKonto = 10, kZeilen = kKonten * kKstJeKonto;

std::string kontonr(int k) { return std::to_string(4000000 + k); }
std::string kst(int s) { return std::to_string(100 + s); }
double betrag(int i) { return 0.01 * (1 + (i * 37) % 99999); }

struct Installation {
  qx::benchutil::DemoKopie demo{"qxkstexcbench", false};
  bool ok = false;
  double summe = 0;
  Installation() {
    if (!demo.ok()) return;
    const std::string datei = (demo.wurzel() / "QX5/TEMP/KSTW.DBF").string();
    table::createTable(datei, {{"KONTONR", 'C', 7, 0},
                               {"KST", 'C', 10, 0},
                               {"GRUPPE", 'C', 10, 0},
                               {"PERIODE", 'C', 5, 0},
                               {"BELEGNR", 'C', 15, 0},
                               {"BETRAG", 'N', 15, 2},
                               {"PROZENT", 'N', 12, 2},
                               {"BELEGDAT", 'C', 8, 0},
                               {"BUCH_TEXT", 'C', 60, 0},
                               {"KONTOBEZ", 'C', 30, 0},
                               {"KSTBEZ", 'C', 30, 0},
                               {"TYPE", 'C', 4, 0},
                               {"SALDO", 'N', 15, 2}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", datei, "KSTW", false);
    if (!a) return;
    for (int i = 0; i < kZeilen; ++i) {
      const int k = i / kKstJeKonto, s = i % kKstJeKonto;
      a->append();
      a->put("KONTONR", Value(kontonr(k)));
      a->put("KST", Value(kst(s)));
      a->put("GRUPPE", Value("G" + std::to_string(s % 3)));
      a->put("PERIODE", Value("01/24"));
      a->put("BETRAG", Value(betrag(i)));
      a->put("PROZENT", Value(10.0));
      a->put("KONTOBEZ", Value("Konto " + kontonr(k)));
      a->put("KSTBEZ", Value("Kostenstelle " + kst(s)));
      summe += betrag(i);
    }
    a->commit();
    table::closeArea();
    ok = true;
  }
  bool lauf(const std::vector<std::string>& texte) const { return demo.lauf(texte); }

  // The bridge program of the installation: a program that only ends with
  // 0, or none (the interpreter serves then).
  void bruecke(bool da) const {
    const fs::path p = demo.wurzel() / "QXFIBU/QXEXCEL/QXEXCEL.EXE";
    std::error_code ec;
    if (!da) {
      fs::remove(p, ec);
      return;
    }
    fs::create_directories(p.parent_path(), ec);
    if (std::FILE* f = std::fopen(p.c_str(), "w")) {
      std::fputs("#!/bin/sh\nexit 0\n", f);
      std::fclose(f);
    }
    fs::permissions(p, fs::perms::owner_all, ec);
  }

  // The amounts of the data table the run wrote (its sum rows carry none).
  double datenSumme() const {
    table::WorkArea* a =
        table::useArea(true, "DBFNTX", (demo.wurzel() / "QX5/TEMP/KSTXLS/KSTEXC.DBF").string(), "SUMME", true);
    if (!a) return NAN;
    const int f = a->fieldPos("BETRAG");
    double s = 0;
    for (a->goTop(); !a->eof(); a->skip(1)) s += a->get(f).asDouble();
    table::closeArea();
    return s;
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KstExcelSkript(benchmark::State& state) {
  Installation& in = installation();
  const bool mappe = state.range(0) == 1;
  in.bruecke(!mappe);
  const std::string ergebnis = mappe ? "KST.XLSX" : "KST.QXS";
  qx::benchutil::laufMessen(state, in,
                            {"FERASE(cQXTemp + 'KSTXLS\\KST.XLSX'), FERASE(cQXTemp + 'KSTXLS\\KST.QXS')",
                             "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KSTW', 'ZWIWERTE', .F.)",
                             "nKSTArt := 4, cKSTNr := '04', GuiTestScript({13, 13}), ListeKST_excel()",
                             "IF(FILE(cQXTemp + 'KSTXLS\\" + ergebnis + "'), 0, QUIT)"},
                            mappe ? "the spreadsheet output wrote no workbook" : "the spreadsheet output wrote no script");
  if (!in.ok) return;
  const double ist = in.datenSumme();
  state.counters["rows"] = kZeilen;
  state.counters["sum"] = ist;
  if (!(std::fabs(ist - in.summe) < 0.005)) {
    char b[160];
    std::snprintf(b, sizeof b, "the data table sums to %.2f, the rows to %.2f", ist, in.summe);
    state.SkipWithError(b);
  }
}
BENCHMARK(BM_KstExcelSkript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
