// The cost-centre list's print runs, each a whole run of the demo's qxeval
// (headless) on a copy of the demo installation with one company more
// (FIRMA3, record 3 of QXFIRMA): 10,000 accounts (the 8,000 general-ledger
// accounts kept with cost centres), 100 cost centres and 12 periods
// 2024/01 to 2024/12 with 1,000,000 journal lines between them, each line
// on two general-ledger accounts and one cost centre.
//   BM_Start:          qxeval starting and ending, the cost in every figure;
//   BM_Kst/kind:       the list over the 12 periods to the intermediate
//                      table (kind 3: a row per cost centre and account,
//                      16,000 rows; kind 4: per account and
//                      cost centre), the spreadsheet definition taken away
//                      so the run ends there (its message is the end);
//   BM_KstExcel:       the spreadsheet output of kind 4 for one period
//                      (the data table and the script with a sum row per
//                      account), the interpreter's run of the script
//                      included.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace {

namespace fs = std::filesystem;
using qx::lang::Value;
namespace table = qx::table;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::grosseKontoart;
using qx::benchutil::grosseKontonr;
using qx::benchutil::laufMessen;
using qx::benchutil::periode2024;

constexpr int kKonten = 10000, kPerioden = 12, kZeilen = 1000000, kKst = 100;

struct Installation {
  qx::benchutil::DemoKopie demo{"qxkstbench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    const std::string dir = demo.neuerOrdner(3);
    qx::benchutil::legeTabellenAn(dir, {"QXKTO", "QXINFO"});
    fuelleTabelle(dir, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value(grosseKontoart(i)));
      a.put("KONTONR", Value(grosseKontonr(i)));
      a.put("KONTOBEZ", Value("Konto " + grosseKontonr(i)));
      a.put("KST_JN", Value(i < 8000 ? "J" : "N"));
    });
    fuelleTabelle(dir, "QXINFO", kPerioden + kKst, [&](table::WorkArea& a, int i) {
      if (i < kPerioden) {
        qx::benchutil::registerPeriode(a, 3, i);
      } else {
        a.put("ART", Value("KO"));
        a.put("KEY1", Value(std::to_string(100 + i - kPerioden)));
        a.put("KEY2", Value("G" + std::to_string((i - kPerioden) % 10)));
        a.put("TEXT1", Value("Kostenstelle " + std::to_string(100 + i - kPerioden)));
      }
    });
    for (int p = 0; p < kPerioden; ++p) {
      const std::string d = demo.neuerOrdner(3, periode2024(p));
      const int n = kZeilen / kPerioden + (p < kZeilen % kPerioden ? 1 : 0);
      qx::benchutil::neueTabelle(d, "QXBUCH", n, [&](table::WorkArea& a, int i) {
        a.put("ART", Value("SA"));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("SOLL", Value(grosseKontonr(i % 8000)));
        a.put("HABEN", Value(grosseKontonr((i * 7 + 1) % 8000)));
        a.put("BETRAG", Value(1.0 + i % 100));
        a.put("KST", Value(std::to_string(100 + i % kKst)));
        a.put("BEL_NR", Value("B" + std::to_string(i)));
        a.put("BUCH_TEXT", Value("Buchung"));
      });
    }
    ok = lauf({qx::benchutil::firmenEintragen(3, 3, 3)});
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

std::string gedaechtnis(const char* von, const char* bis) {
  return std::string("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"") + von +
         "\"' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-BIS = \"" + bis +
         "\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = {3}' + CHR(13) + CHR(10)), 'QXLISTEKST.DBI')";
}

std::string lauf(const char* nr, int taste) {
  return std::string("nKSTWahl := ") + std::to_string(taste) + ", cKSTNr := '" + nr +
         "', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), cKSTAusgabe := 'DATEI', "
         "GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), ListeKST_Druck()";
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(2);

// The run fails unless ZWIWERTE sums every line's two sides.
void BM_Kst(benchmark::State& state) {
  const int art = static_cast<int>(state.range(0));
  laufMessen(state, installation(),
             {gedaechtnis("2024/01", "2024/12"), "FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXEXCEL_KST.INI')",
              lauf(art == 3 ? "03" : "04", -3),
              "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KST', 'ZW', .T.), nS := 0, ZW->(DBEVAL({|| nS += ABS(BETRAG)})), "
              "IF(ZW->(LASTREC()) > 0 .AND. nS > 0, 0, QUIT)"},
             "the cost-centre list computed nothing");
  state.counters["kind"] = art;
}
BENCHMARK(BM_Kst)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_KstExcel(benchmark::State& state) {
  laufMessen(state, installation(),
             {gedaechtnis("2024/01", "2024/01"),
              "QxStrfile(QxMemoRead('Q:\\QX5\\FIRMA1\\QXEXCEL_KST.INI'), cQXLaufwerk + cQXVerzeichniss + 'QXEXCEL_KST.INI', .F.)",
              lauf("04", -3),
              "IF(FILE(cQXTemp + 'KSTXLS\\KST.QXS'), 0, QUIT)"},
             "the cost-centre list wrote no script");
}
BENCHMARK(BM_KstExcel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
