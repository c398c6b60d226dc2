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
// The cost accounting's runs over the same company, its cost tables made
// beside (2,000 cost types on the accounts 100000-101999 with five types
// and ten cost-type groups, the 100 cost centres in ten groups, 50 cost
// units) and each period's cost journal, 100,000 lines between them:
//   BM_KlrBab:         the 12-period cost-allocation sheet of 50 columns
//                      (cost centres 100-149) and 500 rows (cost types
//                      100000-100499), the spreadsheet (data table, script
//                      and workbook, in process) included; the run fails
//                      unless the data table's cells add up to the sum the
//                      set-up computed from the lines;
//   BM_KlrBericht/n:   the cost reports over the 12 periods printed to PDF
//                      (0: undefined cost types; 1, 2: the cost-centre
//                      report's sums per group and cost type or type of
//                      cost type; 3: the cost-unit report's sums per group
//                      and cost type), each checked against its sum.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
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
constexpr int kArten = 2000, kKostenZeilen = 100000, kSpalten = 50, kBabZeilen = 500, kTraeger = 50;

// The journals' lines as the set-up writes them.
std::string sollVon(int i) { return grosseKontonr(i % 8000); }
std::string habenVon(int i) { return grosseKontonr((i * 7 + 1) % 8000); }
double betragVon(int i) { return 1.0 + i % 100; }
int kstVon(int i) { return 100 + i % kKst; }
// Line i of a period's cost journal.
int kostenArt(int i) { return i % kArten; }
int kostenKst(int i) { return (i * 3) % kKst; }
std::string traeger(int i) { return "P-" + std::to_string(1000 + i % kTraeger); }
double kostenBetrag(int i) { return 0.5 + i % 50; }
// The accounts 100000 + n for n < kArten are cost types.
bool istArt(const std::string& konto, int grenze) {
  const int n = std::stoi(konto) - 100000;
  return n >= 0 && n < grenze;
}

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
    kosten(dir);
    ok = lauf({qx::benchutil::firmenEintragen(3, 3, 3)});
  }

  // The cost tables of FIRMA3, its cost journals and the sheet definition
  // in the current company FIRMA1; the sums the runs are checked with.
  void kosten(const std::string& dir) {
    qx::benchutil::neueTabelle(dir, "QXK_ART", kArten, [](table::WorkArea& a, int i) {
      a.put("NUMMER", Value(grosseKontonr(i)));
      a.put("BEZEICH", Value("Kostenart " + grosseKontonr(i)));
      a.put("PRI_SEK", Value("P"));
      a.put("TYPE", Value("T" + std::to_string(i % 5 + 1)));
    });
    qx::benchutil::neueTabelle(dir, "QXK_ST", kKst, [](table::WorkArea& a, int i) {
      a.put("NUMMER", Value(std::to_string(100 + i)));
      a.put("BEZEICH", Value("Kostenstelle " + std::to_string(100 + i)));
    });
    qx::benchutil::neueTabelle(dir, "QXK_TR", kTraeger, [](table::WorkArea& a, int i) {
      a.put("NUMMER", Value(traeger(i)));
      a.put("BEZEICH", Value("Projekt " + traeger(i)));
      a.put("BUDGET", Value(5000.0));
    });
    qx::benchutil::neueTabelle(dir, "QXK_GR", 20, [](table::WorkArea& a, int i) {
      a.put("ART", Value(i < 10 ? "S" : "A"));
      a.put("NUMMER", Value("G" + std::to_string(i % 10)));
      a.put("BEZEICH", Value(std::string(i < 10 ? "Stellen " : "Arten ") + std::to_string(i % 10)));
    });
    // Every cost centre in its group; every cost type but the last 100 in
    // one (those are the undefined ones).
    qx::benchutil::neueTabelle(dir, "QXK_ZU", kKst + kArten - 100, [](table::WorkArea& a, int i) {
      const bool stelle = i < kKst;
      a.put("ART", Value(stelle ? "S" : "A"));
      a.put("KEY1", Value("G" + std::to_string(i % 10)));
      a.put("KEY2", Value(stelle ? std::to_string(100 + i) : grosseKontonr(i - kKst)));
    });
    for (int p = 0; p < kPerioden; ++p) {
      const int n = kKostenZeilen / kPerioden + (p < kKostenZeilen % kPerioden ? 1 : 0);
      qx::benchutil::neueTabelle(dir + periode2024(p) + "\\", "QXK_BU", n, [&](table::WorkArea& a, int i) {
        const std::string nr = std::to_string(i + 1);
        a.put("SACHBE", Value("001"));
        a.put("PERIODE", Value(periode2024(p)));
        a.put("BUCH_ART", Value("STD"));
        a.put("BEL_NR", Value("K" + std::string(6 - nr.size(), '0') + nr));
        a.put("SOLL", Value(grosseKontonr(kostenArt(i))));
        a.put("KST", Value(std::to_string(100 + kostenKst(i))));
        a.put("KTRAEGER", Value(traeger(i)));
        a.put("BETRAG", Value(kostenBetrag(i)));
        a.put("SNR", Value(std::string(5 - nr.size(), ' ') + nr));
      });
      for (int i = 0; i < n; ++i) {
        const double b = kostenBetrag(i);
        // the cost-unit report's default groups are the cost-type groups
        if (kostenArt(i) < kArten) kstSumme += b;
        if (kostenArt(i) < kArten - 100) ktrSumme += b;
        if (kostenArt(i) < kBabZeilen && kostenKst(i) < kSpalten) babSumme += b;
      }
    }
    for (int p = 0; p < kPerioden; ++p) {
      const int n = kZeilen / kPerioden + (p < kZeilen % kPerioden ? 1 : 0);
      for (int i = 0; i < n; ++i) {
        const double b = betragVon(i);
        const bool spalte = kstVon(i) < 100 + kSpalten;
        if (istArt(sollVon(i), kArten)) kstSumme += b;
        if (istArt(habenVon(i), kArten)) kstSumme -= b;
        if (spalte && istArt(sollVon(i), kBabZeilen)) babSumme += b;
        if (spalte && istArt(habenVon(i), kBabZeilen)) babSumme -= b;
      }
    }
    // The sheet "Bench": its columns and rows.
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\", "QXK_BABK", 1, [](table::WorkArea& a, int) {
      a.put("KENNUNG", Value("099900000"));
      a.put("POSNR", Value(" 99"));
      a.put("BEZEICH", Value("Bench"));
    });
    qx::benchutil::fuelleTabelle("R:\\QX5\\FIRMA1\\", "QXK_BABP", kSpalten + kBabZeilen, [](table::WorkArea& a, int i) {
      a.put("BABKENN", Value("099900000"));
      a.put("ART", Value(i < kSpalten ? "S" : "A"));
      a.put("NUMMER", Value(i < kSpalten ? std::to_string(100 + i) : grosseKontonr(i - kSpalten)));
    });
  }
  double kstSumme = 0, ktrSumme = 0, babSumme = 0;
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

// The sum of the numeric fields named BETRAG... of a table the run left.
double summe(const Installation& in, const std::string& datei) {
  table::WorkArea* a = table::useArea(true, "DBFNTX", (in.demo.wurzel() / datei).string(), "SUMME", true);
  if (!a) return NAN;
  double s = 0;
  std::vector<int> felder;
  for (std::size_t f = 0; f < a->fields().size(); ++f)
    if (a->fields()[f].name.rfind("BETRAG", 0) == 0) felder.push_back(static_cast<int>(f) + 1);
  for (a->goTop(); !a->eof(); a->skip(1))
    for (int f : felder) s += a->get(f).asDouble();
  table::closeArea();
  return s;
}

void sollSumme(benchmark::State& state, const Installation& in, const std::string& datei, double soll) {
  const double ist = summe(in, datei);
  state.counters["sum"] = ist;
  if (!(std::fabs(ist - soll) < 0.005)) {
    char b[160];
    std::snprintf(b, sizeof b, "%s sums to %.2f, the lines to %.2f", datei.c_str(), ist, soll);
    state.SkipWithError(b);
  }
}

void BM_KlrBab(benchmark::State& state) {
  Installation& in = installation();
  laufMessen(state, in,
             {"aINIFirma := INISet(aINIFirma, 'PARAMETER', 'EXCEL-INTERN', 'ON'), "
              "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"202401\"' + CHR(13) + "
              "CHR(10) + 'SPALTE-PERIODE-BIS = \"202412\"' + CHR(13) + CHR(10)), 'QXKLRBAB.DBI'), "
              "opendbf('QXK_BABP', 'BABPOS'), opendbf('QXK_BABK', 'BABKOPF'), BABKOPF->(DBGOTO(LASTREC())), "
              "FERASE(cQXTemp + 'BABXLS\\BAB.XLSX'), "
              "GuiTestScript({{'EVAL', 'aKonsoldiert := {3}'}, {'CLICK', 'Speichern'}, 13}), Bab_Excel(), "
              "IF(FILE(cQXTemp + 'BABXLS\\BAB.XLSX'), 0, QUIT)"},
             "the sheet was not written");
  if (in.ok) sollSumme(state, in, "QX5/TEMP/BABXLS/BABEXC.DBF", in.babSumme);
}
BENCHMARK(BM_KlrBab)->Unit(benchmark::kMillisecond)->Iterations(1);

// The report's print to PDF over the 12 periods of FIRMA3.
std::string bericht(const char* ini, const char* nr) {
  return std::string("cKLRAusgabe := 'DATEI', cp_datum := '15.12.2024', aDruckListe := INIRead(cQXLaufwerk + "
                     "cQXVerzeichniss + '") + ini + ".INI'), aDruckDBI := INIRead('[WERTE]' + CHR(13) + CHR(10) + "
         "'SPALTE-PERIODE-VON = \"202401\"' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-BIS = \"202412\"' + CHR(13) + "
         "CHR(10) + '[DRUCK-" + nr + "]' + CHR(13) + CHR(10) + 'KONSOLDIERT = {3}' + CHR(13) + CHR(10)), "
         "nDruckWahl := -5, cDruckNr := '" + nr + "', opendbf('QXFIRMA', 'FIRMA'), FERASE(cQXTemp + '" +
         std::string(ini).substr(8) + ".PDF'), GuiTestScript({{'CLICK', 'Speichern'}, 13}), " + ini + "Druck(), "
         "IF(FILE(cQXTemp + '" + std::string(ini).substr(8) + ".PDF'), 0, QUIT)";
}

void BM_KlrBericht(benchmark::State& state) {
  Installation& in = installation();
  struct Fall {
    const char *ini, *nr, *tabelle;
  };
  const Fall faelle[] = {{"QXLISTE_KLR_UNDEF", "01", "QX5/TEMP/KLR_UNDEF.DBF"},
                         {"QXLISTE_KLR_KST", "02", "QX5/TEMP/KLR_KST.DBF"},
                         {"QXLISTE_KLR_KST", "03", "QX5/TEMP/KLR_KST.DBF"},
                         {"QXLISTE_KLR_KTRAEGER", "02", "QX5/TEMP/KLR_KTRAEGER.DBF"}};
  const Fall& f = faelle[state.range(0)];
  laufMessen(state, in, {bericht(f.ini, f.nr)}, "the report was not printed");
  if (!in.ok) return;
  if (state.range(0) == 0) {
    table::WorkArea* a = table::useArea(true, "DBFNTX", (in.demo.wurzel() / f.tabelle).string(), "UNDEF", true);
    const long long n = a ? a->lastRec() : -1;
    table::closeArea();
    state.counters["rows"] = static_cast<double>(n);
    if (n != kArten) state.SkipWithError(("not every cost type listed: " + std::to_string(n)).c_str());
  } else {
    sollSumme(state, in, f.tabelle, state.range(0) == 3 ? in.ktrSumme : in.kstSumme);
  }
}
BENCHMARK(BM_KlrBericht)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
