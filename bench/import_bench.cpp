// The booking import over large files:
//   BM_ImportPruef: a CSV file of 10,000 booking rows (headings in its
//     first line; general-ledger bookings, debtor invoices and payments of
//     open items, every tenth row faulty) converted, loaded into the work
//     table ZWIEXC, split-checked and checked row by row against a chart
//     of 2,000 accounts and 1,000 open items, and its three orders built;
//   BM_Umsetzen: the 10,000 rows' accounts translated through a
//     re-mapping file of 1,000 pairs (the file's text parsed each time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/tempdbf.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/import/buchimport.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fs = std::filesystem;

constexpr int kZeilen = 10000, kKonten = 2000, kPosten = 1000, kPaare = 1000;

std::string nr(int n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%0*d", breite, n);
  return b;
}

std::string csv() {
  std::string s = "DATUM;BELEGNR;SOLL;HABEN;BETRAG;BUCH_TEXT;ST_SCHL\r\n";
  for (int i = 0; i < kZeilen; ++i) {
    const std::string tag = nr(1 + i % 28, 2) + ".03.2024";
    std::string soll, haben, beleg = "B-" + nr(i, 6);
    switch (i % 3) {
      case 0: soll = nr(1000 + i % 500, 4), haben = "1200"; break;                 // general ledger
      case 1: soll = nr(10000 + i % 500, 5), haben = "8400"; break;                // a debtor's invoice
      default: soll = "1200", haben = nr(10000 + (i % kPosten) % 500, 5), beleg = "OP-" + nr(i % kPosten, 6);  // payment
    }
    if (i % 10 == 9) haben = "99999";  // not in the chart
    s += tag + ";" + beleg + ";" + soll + ";" + haben + ";" + std::to_string(1 + i % 90) + ",50;Zeile " +
         std::to_string(i) + ";\r\n";
  }
  return s;
}

struct Umgebung {
  qx::benchutil::TempDir tmp{"import"};
  std::string dir;
  Umgebung() {
    // the folder as drive R: (names below it in upper case, as the
    // runtime writes them)
    ::setenv("QX_DRIVE_R", tmp.native().c_str(), 1);
    dir = "R:\\";
    fs::create_directories(tmp.native() + "/TMP");
    qx::setPublic("cQXTemp", Value(dir + "TMP\\"));
    qx::setPublic("cQXLaufwerk", Value(dir.substr(0, 2)));
    qx::setPublic("cQXVerzeichniss", Value(dir.substr(2)));
    qx::setPublic("cp_datum", Value("15.04.2024"));
    qx::benchutil::neueTabelle(dir, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      // 1000-1499 general ledger, 1200 and 8400 among them; 10000-10499 debtors
      const std::string k = i < 500 ? nr(1000 + i, 4) : i == 500 ? "8400" : nr(10000 + (i - 501) % 500, 5) + (i > 1000 ? "X" : "");
      a.put("KONTONR", Value(k));
      a.put("ART", Value(i < 501 ? "S" : "D"));
      a.put("KONTOBEZ", Value("Konto " + k));
      a.put("KST_JN", Value("N"));
    });
    qx::benchutil::neueTabelle(dir, "QXINFO", 0, [](table::WorkArea&, int) {});
    qx::benchutil::neueTabelle(dir, "QXRECH", kPosten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("D"));
      a.put("FART", Value("R"));
      a.put("NUMMER", Value("OP-" + nr(i, 6)));
      a.put("KONTONR", Value(nr(10000 + i % 500, 5)));
      a.put("BETRAG", Value(1000.0));
    });
    qx::benchutil::neueTabelle(dir, "QXALTR", 0, [](table::WorkArea&, int) {});
    qx::benchutil::oeffneTabelle(dir, "QXKTO", "KTO");
    qx::benchutil::oeffneTabelle(dir, "QXINFO", "INFO");
    qx::benchutil::oeffneTabelle(dir, "QXRECH", "RECH");
    qx::benchutil::oeffneTabelle(dir, "QXALTR", "ALTR");
    std::ofstream(tmp.native() + "/B.CSV", std::ios::binary) << csv();
    {
      // the demo's settings with the CR LF line ends the installation gives them
      std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXEXCELIMPORT.INI", std::ios::binary);
      std::ofstream out(tmp.native() + "/QXEXCELIMPORT.INI", std::ios::binary);
      for (std::string z; std::getline(in, z);) out << z << "\r\n";
    }
    qx::lang::declarePrivate("aImportINI", qx::INIRead(dir + "QXEXCELIMPORT.INI"));
    qx::lang::declarePrivate("aINI", Value::newArray());
    qx::lang::declarePrivate("cExcelDatei", Value(dir + "B.CSV"));
    qx::lang::declarePrivate("cRegister", Value(""));
    qx::lang::declarePrivate("cSchema", Value(""));
    qx::lang::declarePrivate("aSchemata", Value::newArray());
    qx::lang::declarePrivate("aFelderINI", Value::newArray());
    qx::lang::declarePrivate("oProgress", Value());
    qx::lang::declarePrivate("nKopfZeile", Value(0));
    qx::lang::declarePrivate("cLohnSoll", Value(""));
    qx::lang::declarePrivate("cLohnKonto", Value(" "));
    qx::lang::declarePrivate("cBelegnr", Value(""));
    qx::lang::declarePrivate("aUmdef", Value::array({Value::array({Value(""), Value(" ")})}));
    std::string zw = "QXZWISP";
    qx::CreateDBFTemp(zw, std::string("ZWIEXC"), qx::INIFind(qx::lang::getVariable("aImportINI"), Value("BUCH"), "DBF"));
  }
};

Umgebung& umgebung() {
  static Umgebung u;
  return u;
}

void BM_ImportPruef(benchmark::State& state) {
  Umgebung& u = umgebung();
  (void)u;
  for (auto _ : state) {
    if (qx::fibu::imp::importAusfuehren() != 7) state.SkipWithError("import failed");
    table::WorkArea* z = table::areaByAlias("ZWIEXC");
    if (!z || z->lastRec() != kZeilen) state.SkipWithError("rows missing");
  }
}
BENCHMARK(BM_ImportPruef)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Umsetzen(benchmark::State& state) {
  Umgebung& u = umgebung();
  (void)u;
  if (!table::areaByAlias("ZWIEXC") || table::areaByAlias("ZWIEXC")->lastRec() != kZeilen)
    qx::fibu::imp::importAusfuehren();
  std::string text;
  for (int i = 0; i < kPaare; ++i) text += nr(1000 + i, 4) + ";" + nr(5000 + i, 4) + "\r\n";
  for (auto _ : state) {
    const Value t = qx::fibu::imp::umsetzTabelle(text);
    qx::fibu::imp::kontenUmsetzen(t);
    // back for the next run: the new numbers are not translated again
    state.PauseTiming();
    std::string zurueck;
    for (int i = 0; i < kPaare; ++i) zurueck += nr(5000 + i, 4) + ";" + nr(1000 + i, 4) + "\r\n";
    qx::fibu::imp::kontenUmsetzen(qx::fibu::imp::umsetzTabelle(zurueck));
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Umsetzen)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
