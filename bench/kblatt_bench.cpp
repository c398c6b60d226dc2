// The account sheet and the journal, each a whole run of the demo's qxeval
// (headless) on a copy of the demo installation with eleven companies more:
// FIRMA3 (record 3 of QXFIRMA) with 10,000 general-ledger accounts and 12
// periods 2024/01 to 2024/12 holding 1,000,000 journal lines with one
// posting line each, and FIRMA4 to FIRMA13 (records 4 to 13) with 100,000
// journal lines each.  The selection memory is stored before; the mask is
// saved as it stands; the spreadsheet definition and the print layouts are
// taken away, so each run ends after its intermediate table.
//   BM_Start:         qxeval starting and ending, the cost in every figure;
//   BM_KBlatt:        the account sheet of FIRMA3 over its 12 periods: the
//                     1,000,000 posting lines (and the opening rows) into
//                     the intermediate table, filter and output order;
//   BM_Journal/n:     the journal's gathering into the booking copy and its
//                     sort (n = 1: FIRMA3's 1,000,000 lines; n = 10: FIRMA4
//                     to FIRMA13, 100,000 lines each).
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

constexpr int kKonten = 10000, kPerioden = 12, kGross = 1000000, kKlein = 100000, kKlein_Firmen = 10;

std::string konto(int i) { return std::to_string(100000 + i); }

struct Installation {
  qx::benchutil::DemoKopie demo{"qxlistekblattbench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    for (const char* weg : {"QXEXCEL_KBlatt.INI", "QXLISTEKBLATT.LST", "QXLISTEJOURNAL.LST"}) fs::remove(demo.firma() / weg);
    firma(3, kGross);
    for (int f = 4; f < 4 + kKlein_Firmen; ++f) firma(f, kKlein);
    ok = lauf({qx::benchutil::firmenEintragen(3, 3 + kKlein_Firmen, 13)});
  }
  // One company: chart, register, and per period its journal lines with a
  // posting line on the debit account each.
  void firma(int f, int zeilen) {
    const std::string dir = demo.neuerOrdner(f);
    qx::benchutil::legeTabellenAn(dir, {"QXKTO", "QXINFO", "QXRECH", "QXALTR"});
    fuelleTabelle(dir, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
      a.put("KONTOBEZ", Value("Konto " + konto(i)));
    });
    fuelleTabelle(dir, "QXINFO", kPerioden,
                  [&](table::WorkArea& a, int i) { qx::benchutil::registerPeriode(a, f, i); });
    fuelleTabelle(dir, "QXRECH", 0, [](table::WorkArea&, int) {});
    fuelleTabelle(dir, "QXALTR", 0, [](table::WorkArea&, int) {});
    for (int p = 0; p < kPerioden; ++p) {
      const std::string d = demo.neuerOrdner(f, periode2024(p));
      qx::benchutil::legeTabellenAn(d, {"QXBUCH", "QXKTOSUM", "QXKTO_X"});
      const int n = zeilen / kPerioden + (p < zeilen % kPerioden ? 1 : 0);
      fuelleTabelle(d, "QXBUCH", n, [&](table::WorkArea& a, int i) {
        a.put("ART", Value("SA"));
        a.put("SACHBE", Value("007"));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("EIN_DAT", Value(periode2024(p) + "15"));
        a.put("BEL_DAT", Value(periode2024(p) + "10"));
        a.put("BEL_NR", Value("B" + std::to_string(i)));
        a.put("BUCH_ART", Value("SA "));
        a.put("SOLL", Value(konto(i % kKonten)));
        a.put("HABEN", Value(konto((i + 1) % kKonten)));
        a.put("BETRAG", Value(1.0));
      });
      fuelleTabelle(d, "QXKTO_X", n, [&](table::WorkArea& a, int i) {
        a.put("KONTONR", Value(konto(i % kKonten)));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("S_H", Value("S"));
        a.put("ST_JN", Value("N"));
        a.put("SATZNR", Value(static_cast<long long>(i + 1)));
      });
      fuelleTabelle(d, "QXKTOSUM", 0, [](table::WorkArea&, int) {});
    }
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_KBlatt(benchmark::State& state) {
  laufMessen(state, installation(),
             {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/01\"' + CHR(13) + "
              "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/12\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = {3}' + CHR(13) + "
              "CHR(10)), 'QXLISTEKBLATT.DBI')",
              "nKBlattWahl := -3, cKBlattNr := '01', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
              "'QXLISTEKBLATT.INI'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13}), ListeKBlatt_Druck()",
              "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), IF(ZW->(LASTREC()) == " +
                  std::to_string(kGross + kKonten) + ", 0, QUIT)"},
             "the account sheet did not list every posting line");
}
BENCHMARK(BM_KBlatt)->Unit(benchmark::kMillisecond)->Iterations(1);

// The journal's selection privates of a run over 2024/01-2024/12, the
// booking copy made as the run makes it, the companies gathered and the copy
// sorted by period, entry date and time.
std::string journalSammeln(int von, int anzahl) {
  std::string t =
      "cVPeriode := '202401', cBPeriode := '202412', cKTOVon := SPACE(7), cKTOBis := SPACE(7), cVonDatum := '', "
      "cBisDatum := '', cVonBelDat := '', cBisBelDat := '', cVonBelNr := '', cBisBelNr := '', cSachb := '', "
      "cBuchArten := '', cKST := '', DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXBUCH.DBF', 'JF', "
      ".T., .T.), aS := JF->(DBSTRUCT()), JF->(DBCLOSEAREA()), AADD(aS, {'ZKODE', 'C', 3, 0}), "
      "cD := cQXTemp + 'ZWIBUCH', CreateDBFTemp(@cD, 'ZWIBUCH', aS), FIRMA->(DBGOTO(" + std::to_string(von) + "))";
  for (int f = von; f < von + anzahl; ++f)
    t += ", FIRMA->(DBGOTO(" + std::to_string(f) + ")), ListeJOURN_Ermitteln(TRIM(FIRMA->NAME), TRIM(FIRMA->VERZEICH))";
  return t + ", ZWIBUCH->(ORDCREATE(cQXTemp + 'JOURNAL', , 'periode+ein_dat+ein_uhr')), ZWIBUCH->(DBGOTOP())";
}

void BM_Journal(benchmark::State& state) {
  const int firmen = static_cast<int>(state.range(0));
  const int zeilen = firmen == 1 ? kGross : kKlein * kKlein_Firmen;
  laufMessen(state, installation(),
             {"opendbf('QXFIRMA', 'FIRMA'), " + journalSammeln(firmen == 1 ? 3 : 4, firmen),
              "IF(ZWIBUCH->(LASTREC()) == " + std::to_string(zeilen) + ", 0, QUIT)"},
             "the journal did not gather every line");
  state.counters["companies"] = firmen;
}
BENCHMARK(BM_Journal)->Arg(1)->Arg(kKlein_Firmen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
