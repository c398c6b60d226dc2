// The balance sheet's computation and print, each a whole run of the demo's
// qxeval (headless) on a copy of the demo installation with ten companies
// more (FIRMA3 to FIRMA12, records 3 to 12 of QXFIRMA): 10,000 accounts each
// (8,000 general-ledger accounts, 1,000 debtors, 1,000 creditors) and 13
// periods 2024/01 to 2024/13 with a totals row per account.  The computation
// reads only the period totals, so no journal lines are written.  FIRMA1
// holds the layout B9 over all accounts: 100 posting positions (the first 50
// with a liabilities position), two side sums and the result position, one
// assignment per account (on the first 50 positions) and the two collective entries.
//   BM_Start:        qxeval starting and ending, the cost in every figure;
//   BM_Rechnen/n:    the computation to ZWIBZPOS with two "M" columns over
//                    12 periods for n companies (1 or 10); the spreadsheet
//                    definition is taken away, so the run ends there;
//   BM_Pdf:          one company with all 10,000 account lines and the PDF;
//   BM_Kopieren:     the copy of layout B9 (103 positions, 10,002 assignments) onto B8.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/value.h"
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

constexpr int kKonten = 10000, kPerioden = 13, kFirmen = 10, kPositionen = 100;

std::string position(int p) {
  char t[16];
  std::snprintf(t, sizeof t, "%c%03d", p < 50 ? 'A' : 'P', (p < 50 ? p + 1 : p - 49) % 1000);
  return t;
}

struct Installation {
  qx::benchutil::DemoKopie demo{"qxbilanzbench", true};
  bool ok = false;
  Installation() {
    if (!demo.ok()) return;
    fs::remove(demo.firma() / "QXEXCEL_BILANZ.INI");
    for (int f = 3; f < 3 + kFirmen; ++f) firma(f);
    layout();
    ok = lauf({qx::benchutil::firmenEintragen(3, 2 + kFirmen, 12),
               "INFO->(DBAPPEND()), INFO->ART := 'BZ', INFO->KEY1 := 'B9', INFO->TEXT1 := 'Alle Konten', "
               "INFO->TEXT4 := 'PE', INFO->(DBAPPEND()), INFO->ART := 'BZ', INFO->KEY1 := 'B8', "
               "INFO->TEXT1 := 'Kopie', INFO->(DBCOMMIT())"});
  }
  void firma(int f) {
    const std::string dir = demo.neuerOrdner(f);
    qx::benchutil::legeTabellenAn(dir, {"QXKTO", "QXINFO", "QXBZSON"});
    fuelleTabelle(dir, "QXBZSON", 0, [](table::WorkArea&, int) {});
    fuelleTabelle(dir, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value(grosseKontoart(i)));
      a.put("KONTONR", Value(grosseKontonr(i)));
      a.put("KONTOBEZ", Value("Konto " + grosseKontonr(i)));
      a.put("B_G", Value("B"));
      a.put("ZUORDNUNG", Value(i % 10 == 0 ? "W" : " "));
    });
    fuelleTabelle(dir, "QXINFO", kPerioden,
                  [&](table::WorkArea& a, int i) { qx::benchutil::registerPeriode(a, f, i); });
    for (int p = 0; p < kPerioden; ++p) {
      const std::string d = demo.neuerOrdner(f, qx::benchutil::periode2024(p));
      qx::benchutil::legeTabellenAn(d, {"QXKTOSUM"});
      qx::benchutil::grosseSummen(d, p, kKonten);
    }
  }
  // Layout B9 of FIRMA1: positions and one assignment per account.
  void layout() {
    const std::string dir = "R:\\QX5\\FIRMA1\\";
    fuelleTabelle(dir, "QXBZPOS", kPositionen + 3, [](table::WorkArea& a, int i) {
      a.put("ART", Value("B"));
      a.put("NR", Value("9"));
      if (i < kPositionen) {
        a.put("POSITION", Value(position(i)));
        a.put("TEXT", Value("Position " + position(i)));
        a.put("SUMSTELLE", Value("0"));
        if (i < 50) a.put("PASSIVPOS", Value(position(50 + i)));
      } else {
        a.put("POSITION", Value(i == kPositionen ? "AZ" : i == kPositionen + 1 ? "PE" : "PZ"));
        a.put("TEXT", Value(i == kPositionen ? "Summe Aktiva" : i == kPositionen + 1 ? "Ergebnis" : "Summe Passiva"));
        a.put("SUMSTELLE", Value(i == kPositionen + 1 ? "0" : "1"));
        a.put("DRUCKART", Value(i == kPositionen + 1 ? "" : "F"));
      }
    });
    fuelleTabelle(dir, "QXBZKTO", kKonten + 2, [](table::WorkArea& a, int i) {
      a.put("KONTONR", Value(i < kKonten ? grosseKontonr(i) : i == kKonten ? std::string("D") : std::string("K")));
      a.put("ART", Value("B"));
      a.put("NR", Value("9"));
      a.put("POSITION", Value(position(i < kKonten ? i % 50 : 0)));
    });
  }
  bool lauf(const std::vector<std::string>& texte) { return demo.lauf(texte); }
};

Installation& installation() {
  static Installation i;
  return i;
}

std::string gedaechtnis(int firmen, bool konten) {
  const std::string konso = qx::benchutil::konsolidierung(firmen);
  return std::string("INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/01\"' + CHR(13) + "
                     "CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/12\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2024/01\"' + "
                     "CHR(13) + CHR(10) + 'SPALTE-JAHR-BIS = \"2024/12\"' + CHR(13) + CHR(10) + 'ART-SALDO1 = \"M\"' + "
                     "CHR(13) + CHR(10) + 'ART-SALDO2 = \"M\"' + CHR(13) + CHR(10) + 'KTO-AUFLISTUNG = \"") +
         (konten ? "S WDK" : "") + "\"' + CHR(13) + CHR(10) + 'KONSOLDIERT = " + konso + "' + CHR(13) + CHR(10)), "
         "'QXLISTEBZ.DBI')";
}

std::string lauf(int wahl) {
  return "cB_G := 'B', cNr := '9', nBilanzWahl := " + std::to_string(wahl) + ", cSH := 'N', cSonUeberschrift := '', "
         "cBZAusgabe := 'DATEI', opendbf('QXBZPOS'), opendbf('QXBZKTO'), opendbf('QXBZSON'), opendbf('QXFIRMA', "
         "'FIRMA'), FERASE(cQXTemp + 'BILANZ.PDF'), GuiTestScript({{'CLICK', 'Speichern'}, 13, 13, 13, 13}), "
         "ListeBZ_Druck()";
}

// The run fails unless ZWIBZPOS holds the layout (and the account lines).
std::string pruefen(int saetze) {
  return "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BZ_POS', 'ZW', .T.), IF(ZW->(LASTREC()) >= " + std::to_string(saetze) +
         ", 0, QUIT)";
}

void BM_Start(benchmark::State& state) { qx::benchutil::nurStart(state, installation()); }
BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Rechnen(benchmark::State& state) {
  const int firmen = static_cast<int>(state.range(0));
  laufMessen(state, installation(),
             {gedaechtnis(firmen, false), lauf(-3), pruefen(kPositionen + 3)},
             "the computation did not fill the layout");
  state.counters["companies"] = firmen;
}
BENCHMARK(BM_Rechnen)->Arg(1)->Arg(kFirmen)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Pdf(benchmark::State& state) {
  laufMessen(state, installation(),
             {gedaechtnis(1, true), lauf(-5), "IF(FILE(cQXTemp + 'BILANZ.PDF'), 0, QUIT)",
              pruefen(kPositionen + 3 + kKonten)},
             "no PDF of every account line");
}
BENCHMARK(BM_Pdf)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Kopieren(benchmark::State& state) {
  laufMessen(state, installation(),
             {"opendbf('QXBZPOS'), opendbf('QXBZKTO'), cB_G := 'B', INFO->(DBSEEK('BZB9')), "
              "GuiTestScript({'8', 13, 'Kopie', {'CLICK', 'Speichern'}}), ListeBZ_Kopieren()",
              "n := 0, BZ_KTO->(DBSETORDER(2)), BZ_KTO->(DBSEEK('B8')), "
              "BZ_KTO->(DBEVAL({|| n := n + 1}, , {|| BZ_KTO->ART + BZ_KTO->NR == 'B8'})), "
              "IF(n == 10002, 0, QUIT)"},
             "the copy did not take every assignment");
}
BENCHMARK(BM_Kopieren)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
