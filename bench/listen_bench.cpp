// The account reports' print runs, each a whole run of the demo's qxeval
// (headless) on a copy of the demo installation with ten companies more
// (FIRMA3 to FIRMA12, records 3 to 12 of QXFIRMA): 10,000 accounts each
// (8,000 general-ledger accounts, 1,000 debtors, 1,000 creditors) and 13
// periods 2024/01 to 2024/13 with a totals row per account, 130,000 totals
// rows a company.  The runs read only the period totals, so no journal lines
// are written.  The selection memory is stored before; the mask is saved
// as it stands.
//   BM_Start:         qxeval starting and ending, the cost in every figure;
//   BM_SuSa/n:        the totals list over n companies (1 or 10) to the
//                     filtered intermediate table (the spreadsheet
//                     definition is taken away, so the run ends there);
//   BM_SuSaPdf:       the same for one company and the PDF of its 10,000
//                     lines;
//   BM_PerVer/n:      the period comparison likewise.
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
using qx::benchutil::grosseKontoart;
using qx::benchutil::grosseKontonr;
using qx::benchutil::periode2024;

constexpr int kKonten = 10000, kPerioden = 13, kFirmen = 10, kZeilen = 1000000;

struct Installation {
  qx::benchutil::DemoKopie demo{"qxlistenbench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    fs::remove(demo.firma() / "QXEXCEL_SUSA.INI");
    fs::remove(demo.firma() / "QXEXCEL_PERVER.INI");
    for (int f = 3; f < 3 + kFirmen; ++f) firma(f);
    // The companies' records in QXFIRMA, beside the demo's two.
    ok = lauf({qx::benchutil::firmenEintragen(3, 2 + kFirmen, 12)});
  }
  // One company: chart, register (periods and collective accounts) and the
  // period totals.
  void firma(int f) {
    const std::string dir = demo.neuerOrdner(f);
    qx::benchutil::legeTabellenAn(dir, {"QXKTO", "QXINFO"});
    fuelleTabelle(dir, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value(grosseKontoart(i)));
      a.put("KONTONR", Value(grosseKontonr(i)));
      a.put("KONTOBEZ", Value("Konto " + grosseKontonr(i)));
    });
    fuelleTabelle(dir, "QXINFO", kPerioden + 2, [&](table::WorkArea& a, int i) {
      if (i < kPerioden) {
        qx::benchutil::registerPeriode(a, f, i);
      } else {
        a.put("ART", Value("G0"));
        a.put("KEY1", Value(i == kPerioden ? "D" : "K"));
        a.put("KEY2", Value(i == kPerioden ? "1400" : "1600"));
        a.put("TEXT1", Value(i == kPerioden ? "Forderungen" : "Verbindlichkeiten"));
      }
    });
    for (int p = 0; p < kPerioden; ++p) {
      const std::string d = demo.neuerOrdner(f, periode2024(p));
      qx::benchutil::legeTabellenAn(d, {"QXKTOSUM"});
      if (f == 3) {
        const int n = kZeilen / kPerioden + (p < kZeilen % kPerioden ? 1 : 0);
        qx::benchutil::neueTabelle(d, "QXBUCH", n, [&](table::WorkArea& a, int i) {
          a.put("ART", Value("SA"));
          a.put("SACHBE", Value("007"));
          a.put("PERIODE", Value(periode2024(p)));
          a.put("BUCH_ART", Value("SA "));
          a.put("SOLL", Value(grosseKontonr(i % kKonten)));
          a.put("HABEN", Value(grosseKontonr((i + 1) % kKonten)));
          a.put("BETRAG", Value(1.0));
          a.put("FIL_NR", Value("01"));
          a.put("SNR", Value(std::to_string(10000 + i % 90000)));
        });
      }
      qx::benchutil::grosseSummen(d, p, kKonten);
    }
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

// The memory of a list: the periods and the companies 3 to 2 + n.
std::string gedaechtnis(const char* dbi, int firmen) {
  const std::string konso = qx::benchutil::konsolidierung(firmen);
  return std::string("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/13\"' + CHR(13) + "
                     "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/13\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/01\"' + "
                     "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2024/13\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = ") +
         konso + "' + CHR(13) + CHR(10)), '" + dbi + "')";
}

// The run fails unless the intermediate table holds every account (and the
// two collective accounts of a general-ledger variant).
std::string pruefen(const char* datei, int saetze) {
  return std::string("DBUSEAREA(.T., 'DBFNTX', cQXTemp + '") + datei + "', 'ZW', .T.), IF(ZW->(LASTREC()) == " +
         std::to_string(saetze) + ", 0, QUIT)";
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SuSa(benchmark::State& state) {
  const int firmen = static_cast<int>(state.range(0));
  laufMessen(state, installation(),
             {gedaechtnis("QXLISTESUSA.DBI", firmen),
              "nSuSaWahl := -3, cSuSaNr := '01', aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
              "'QXLISTESUSA.INI'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), ListeSuSa_Druck()",
              pruefen("SUSA", kKonten + 2)},
             "the totals list did not compute every account");
  state.counters["companies"] = firmen;
}
BENCHMARK(BM_SuSa)->Arg(1)->Arg(kFirmen)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SuSaPdf(benchmark::State& state) {
  laufMessen(state, installation(),
             {gedaechtnis("QXLISTESUSA.DBI", 1),
              "nSuSaWahl := -5, cSuSaNr := '01', cSuSaAusgabe := 'DATEI', aSuSaINI := INIRead(cQXLaufwerk + "
              "cQXVerzeichniss + 'QXLISTESUSA.INI'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), "
              "FERASE(cQXTemp + 'SUSA.PDF'), ListeSuSa_Druck()",
              "IF(FILE(cQXTemp + 'SUSA.PDF'), 0, QUIT)"},
             "the totals list printed no PDF");
}
BENCHMARK(BM_SuSaPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PerVer(benchmark::State& state) {
  const int firmen = static_cast<int>(state.range(0));
  laufMessen(state, installation(),
             {gedaechtnis("QXLISTEPERVER.DBI", firmen),
              "nPerVerWahl := -3, cPerVerNr := '01', aPerVerINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
              "'QXLISTEPERVER.INI'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), ListePerVer_Druck()",
              pruefen("PERVER", 8000 + 2)},
             "the period comparison did not compute every account");
  state.counters["companies"] = firmen;
}
BENCHMARK(BM_PerVer)->Arg(1)->Arg(kFirmen)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
