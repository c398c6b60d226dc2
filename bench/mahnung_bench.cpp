// The dunning's proposal run in process over a company of 10,000 debtors
// with 100,000 open debtor items (ten per debtor: due and not yet due
// invoices at levels 0 to 3, credit notes, a blocked and a paid item), the
// levels 1 to 3 in the code table and an address per debtor.  One
// iteration is one proposal run after its selection mask (both passes, the
// final selection, the order), the work table emptied by the run itself.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/listen/mahnung.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kDebitoren = 10000, kJeKonto = 10;

std::string konto(int i) { return std::to_string(100000 + i); }

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    qx::setPublic("cp_datum", Value("15.03.2024"));
    for (const char* t : {"QXKTO", "QXADR", "QXINFO", "QXRECH", "QXMAHN"})
      table::createTable(dir_ + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
    fuelleTabelle(dir_, "QXKTO", kDebitoren, [](table::WorkArea& a, int i) {
      a.put("ART", Value("D"));
      a.put("KONTONR", Value(konto(i)));
      a.put("VNR", Value(std::to_string(i % 7)));
    });
    fuelleTabelle(dir_, "QXADR", kDebitoren, [](table::WorkArea& a, int i) {
      a.put("KONTONR", Value(konto(i)));
      a.put("ART", Value("D"));
      a.put("SPRACHE", Value(i % 5 == 0 ? "E" : " "));
    });
    fuelleTabelle(dir_, "QXINFO", 3, [](table::WorkArea& a, int i) {
      a.put("ART", Value("MF"));
      a.put("KEY1", Value(std::to_string(i + 1)));
      a.put("TEXT1", Value("     10.00      5.00 14"));
    });
    fuelleTabelle(dir_, "QXRECH", kDebitoren * kJeKonto, [](table::WorkArea& a, int i) {
      const int k = i / kJeKonto, n = i % kJeKonto;
      a.put("ART", Value("D"));
      a.put("FART", Value(n == 7 ? "G" : "R"));
      a.put("KONTONR", Value(konto(k)));
      a.put("SUCHKODE", Value("S" + konto(k)));
      a.put("NUMMER", Value("R" + std::to_string(i)));
      a.put("DATUM", Value("20240101"));
      a.put("FRIST", Value(n < 6 ? "20240115" : "20240415"));
      a.put("BETRAG", Value(100.0 + n));
      a.put("BIS_ZAHL", Value(n == 9 ? 109.0 : 0.0));
      a.put("GESPERRT", Value(n == 8 ? "M" : " "));
      a.put("MAHN_STUFE", Value(n % 4));
    });
    oeffneTabelle(dir_, "QXKTO", "KTO")->setOrder(2);
    oeffneTabelle(dir_, "QXADR", "ADR");
    oeffneTabelle(dir_, "QXINFO", "INFO");
    oeffneTabelle(dir_, "QXRECH", "RECH");
    table::createTable(dir_ + "QXAKTMA.DBF", fibu::tabelle("QXMAHN")->felder);
    table::createTable(dir_ + "QXAKTMAP.DBF", fibu::listen::mahnPosStruktur());
    table::WorkArea* m = table::useArea(true, "DBFNTX", dir_ + "QXAKTMA.DBF", "mahn", false);
    m->orderCreate(dir_ + "QXAKTMA.NTX", "KONTONR", {}, false);
    table::useArea(true, "DBFNTX", dir_ + "QXAKTMAP.DBF", "mahnpos", false);
    for (const auto& [n, v] :
         std::initializer_list<std::pair<const char*, Value>>{{"cDatei", Value(dir_ + "QXAKTMA")},
                                                              {"cBestStufe", Value("123          ")},
                                                              {"cBisFrist", Value("20240315")},
                                                              {"cVKontonr", Value("       ")},
                                                              {"cBKontonr", Value("       ")},
                                                              {"cVernr", Value("   ")},
                                                              {"cObjnr", Value("        ")},
                                                              {"cJNDruck", Value("J")},
                                                              {"nSort", Value(3)},
                                                              {"cLKZ", Value("")},
                                                              {"cSelSprache", Value(" ")},
                                                              {"cFax", Value("")},
                                                              {"cFactoring", Value("")},
                                                              {"tfFactoring", Value(false)},
                                                              {"nMaxStufe", Value(3)},
                                                              {"cKeinMahnstop", Value("0")},
                                                              {"cZinsen", Value("J")},
                                                              {"nZinsSatz", Value(8)},
                                                              {"nJahrTage", Value(365)},
                                                              {"cGutKeineZinsen", Value("")},
                                                              {"cAbStufeMahnZinsen", Value("")},
                                                              {"nMonateVerjaehrung", Value(36)},
                                                              {"cGut_immer_Offen", Value("N")},
                                                              {"WerteGeaendert", Value(false)},
                                                              {"cBank_Einzug", Value(",")}})
      qx::setPublic(n, v);
    ok_ = true;
  }
  bool ok() const { return ok_; }

 private:
  qx::benchutil::TempDir tmp_{"mahnbench"};
  std::string dir_;
  bool ok_ = false;
};

void BM_MahnErm(benchmark::State& state) {
  static Fixture f;
  if (!f.ok()) {
    state.SkipWithError("no temp folder");
    return;
  }
  std::size_t zeilen = 0;
  for (auto _ : state) {
    qx::fibu::listen::mahnVorschlaege();
    zeilen = table::areaByAlias("mahn")->lastRec();
  }
  state.counters["proposals"] = static_cast<double>(zeilen);
}
BENCHMARK(BM_MahnErm)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
