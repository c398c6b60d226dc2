// The account sheet and the booking history, each a whole run of the demo's
// qxeval (headless) on a copy of the demo company whose periods 2024/01 to
// 2024/12 hold 1,000,008 journal lines (83,334 a period).  Account 4200 has
// 10,000 postings in 2024/12 (their cross-reference lines and totals row);
// the voucher HB-1 has one line in every period.
//   BM_Start:          qxeval starting and ending, the cost in every figure;
//   BM_BlattSeite:     the sheet of 4200 in 2024/12 opened (its first page
//                      laid out) and left with Esc;
//   BM_BlattSchritt:   the same with one period step (F3, to 2024/13) before
//                      Esc: the step is the difference to BM_BlattSeite;
//   BM_Historie:       the history of HB-1 over the twelve periods, every
//                      journal walked, printed to a PDF.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/os/process.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::laufMessen;
using qx::benchutil::periode2024;

constexpr int kPerioden = 12, kZeilen = 1000008, kBlatt = 10000;


struct Installation {
  qx::benchutil::DemoKopie demo{"qxkblattbench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    const int jePeriode = kZeilen / kPerioden;
    for (int p = 0; p < kPerioden; ++p) {
      const std::string d = "R:\\QX5\\FIRMA1\\" + periode2024(p) + "\\";
      const bool blatt = p == kPerioden - 1;
      qx::benchutil::legeTabellenAn(d, {"QXBUCH", "QXKTOSUM", "QXKTO_X"});
      fuelleTabelle(d, "QXBUCH", jePeriode, [&](table::WorkArea& a, int i) {
        const bool blattZeile = blatt && i < kBlatt;
        a.put("ART", Value("SA"));
        a.put("SACHBE", Value("001"));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("BUCH_ART", Value("SA "));
        a.put("SOLL", Value(blattZeile ? "4200" : "4930"));
        a.put("HABEN", Value("1200"));
        a.put("BETRAG", Value(10.0 + i % 100));
        a.put("BEL_NR", Value(i == 0 ? "HB-1" : "B-" + std::to_string(i)));
        a.put("RECH_NR", Value(i == 0 ? "HB-1" : ""));
        a.put("BEL_DAT", Value(periode2024(p) + "15"));
        a.put("BUCH_TEXT", Value(i == 0 ? "Historie" : "Buchung"));
      });
      // the sheet's account: its postings' cross-reference lines and totals
      fuelleTabelle(d, "QXKTO_X", blatt ? kBlatt : 0, [&](table::WorkArea& a, int i) {
        a.put("KONTONR", Value("4200"));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("S_H", Value("S"));
        a.put("ST_JN", Value(" "));
        a.put("SATZNR", Value(static_cast<long long>(i + 1)));
      });
      fuelleTabelle(d, "QXKTOSUM", blatt ? 1 : 0, [&](table::WorkArea& a, int) {
        a.put("PERIODE", Value(periode2024(p)));
        a.put("KONTONR", Value("4200"));
        a.put("SOLL", Value(595000.0));
        a.put("BEW_ANZ", Value(static_cast<long long>(kBlatt)));
      });
    }
    ok = lauf({"1"});
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

// The booking context of 2024/12 (the clerk, the period open).
const char* kKontext =
    "cp_sbnr := '001', cPeriode := '202412', cSperre := '', c_hwahl := '', n_lkey := 0, cSoll := '', cHaben := '', "
    "IF(OPENPERIODE(2024, 12) == 0, 0, QUIT)";

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

// The sheet shows 4200's postings of 2024/12 (its first row 10,00 in the
// debit column); with `schritt` F3 steps to 2024/13 first.
void blatt(benchmark::State& state, bool schritt) {
  const std::string tasten = std::string("{{'EVAL', 'cD1 := GuiTestDump()'}, ") + (schritt ? "65650, " : "") +
                             "{'EVAL', 'cD2 := GuiTestDump()'}, 27}";
  laufMessen(state, installation(),
             {kKontext, "QXSEEK('KTO', 1, '4200'), cD1 := '', cD2 := '', GuiTestClock(36000), GuiTestScript(" + tasten +
               "), KontoBlatt('4200')",
              std::string("IF('Periode 202412' $ cD1 .AND. '10,00' $ cD1") +
                  (schritt ? " .AND. 'Periode 202413' $ cD2" : "") + ", 0, QUIT)"},
             "the sheet did not show its postings");
}
void BM_BlattSeite(benchmark::State& state) { blatt(state, false); }
void BM_BlattSchritt(benchmark::State& state) { blatt(state, true); }
BENCHMARK(BM_BlattSeite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BlattSchritt)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Historie(benchmark::State& state) {
  laufMessen(state, installation(),
             {"cp_sbnr := '001', cPeriode := '202401', cSperre := '', c_hwahl := '', n_lkey := 0, "
              "IF(OPENPERIODE(2024, 1) == 0, 0, QUIT)",
              "QXSEEK('KTO', 1, '4200'), BUCH->(DBSETORDER(0), DBGOTO(1)), cBHistAusgabe := 'DATEI', "
              "FERASE(cQXTemp + 'BHIST.PDF'), GuiTestScript({13, 13, '12', 13, 65657}), KB_BHist()",
              "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BHIST001.DBF', 'H', .T.), "
              "IF(H->(LASTREC()) == 12 .AND. FILE(cQXTemp + 'BHIST.PDF'), 0, QUIT)"},
             "the history did not gather its twelve lines");
}
BENCHMARK(BM_Historie)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
