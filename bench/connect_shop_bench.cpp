// The connect shop pre-run's bulk paths: 100,000 shop articles in 5,000
// categories (categories, then articles with their two unique paths each
// and the stock of the rows), the stock over 100,000 rows, the stock of
// 50,000 set articles, and the category assignments of 100,000 articles
// of level 4 (Shopware).  The tables are made in a temp folder as drive T:.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_util.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace shop = qx::connect::shop;
namespace table = qx::table;

std::string kenn(char c, int n) {
  std::string s = std::to_string(n);
  return std::string(1, c) + std::string(8 - s.size(), '0') + s;
}

struct Pass {
  qx::benchutil::TempDir dir{"qxshop_bench"};
  std::unique_ptr<qx::lang::PrivateScope> scope;
  Pass() {
    ::setenv("QX_DRIVE_T", dir.native().c_str(), 1);
    qx::lang::threadSettings().softSeek = false;
    qx::lang::declarePublic("cp_datum", Value("16.05.2024"));
    qx::lang::declarePublic("cp_sbnr", Value("001"));
    qx::lang::declarePublic("cQXLaufwerk", Value("T:"));
    qx::lang::declarePublic("cQXVerzeichniss", Value("\\"));
    table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"HAUPTVERZ", 'C', 100, 0}}, "DBFNTX");
    table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true)
        ->appendFilled({{1, Value("01")}, {2, Value("T:\\CO")}});
    for (const char* d : {"/CO/01/VORLAUF", "/CO/01/DATEN", "/CO/01/LOG"})
      std::filesystem::create_directories(dir.native() + d);
    scope = std::make_unique<qx::lang::PrivateScope>();
    qx::lang::declarePrivate("cPfadVorlaufDateien", Value("T:\\CO\\01\\VORLAUF\\"));
    qx::lang::declarePrivate("cPfadDatenDateien", Value("T:\\CO\\01\\DATEN\\"));
    qx::lang::declarePrivate("XP_Progress", Value());
    table::Structure k;
    qx::connect::QxCo_DBFStru("QXCO_K", k);
    table::createTable("T:\\QXCO_K.DBF", k, "DBFNTX");
    table::useArea(true, "DBFNTX", "T:\\QXCO_K.DBF", "COKOPF", true)->appendFilled({{3, Value("QXI_KAT.DBF")}});
    for (int n = 1; n <= 4; ++n) {
      const std::string f = "T:\\QXI_KA" + std::to_string(n) + ".DBF";
      table::createTable(f, {{"KENNUNG", 'C', 10, 0}, {"OBER_KENN", 'C', 10, 0}, {"EBENE", 'C', 1, 0},
                             {"POSNR", 'C', 5, 0}, {"BEZ", 'C', 30, 0}, {"DISPLAY", 'C', 1, 0},
                             {"BILDNAME", 'C', 20, 0}, {"E_BEZ", 'C', 30, 0}}, "DBFNTX");
      table::WorkArea* a = table::useArea(true, "DBFNTX", f, "IKAT" + std::to_string(n), true);
      a->orderCreate("T:\\QXI_KA" + std::to_string(n) + "1", "POSNR", Value(), false);
      a->orderCreate("T:\\QXI_KA" + std::to_string(n) + "2", "OBER_KENN+POSNR", Value(), false);
    }
    table::createTable("T:\\QXI_ART.DBF", {{"ARTNR", 'C', 20, 0}, {"IKAT_KENN", 'C', 10, 0}, {"AGR", 'C', 10, 0},
                                           {"POSNR", 'C', 5, 0}, {"KENNUNG", 'C', 20, 0}, {"ARTBEZ", 'C', 40, 0},
                                           {"BILDNAME", 'C', 40, 0}, {"ZEICHNAME", 'C', 40, 0}}, "DBFNTX");
    table::useArea(true, "DBFNTX", "T:\\QXI_ART.DBF", "IART", true);
    table::createTable("T:\\QXWAART.DBF", {{"ARTNR", 'C', 20, 0}, {"BESTAND", 'N', 14, 4}, {"ABMENGE", 'N', 14, 4}},
                       "DBFNTX");
    table::useArea(true, "DBFNTX", "T:\\QXWAART.DBF", "ART", true)->orderCreate("T:\\QXWAART1", "ARTNR", Value(), false);
  }
  ~Pass() {
    table::closeAll();
    scope.reset();
  }
  static void artikelstamm(int n) {
    table::WorkArea& art = *table::areaByAlias("ART");
    for (int i = 0; i < n; ++i)
      art.appendFilled({{1, Value(std::to_string(100000 + i))}, {2, Value(static_cast<double>(i % 50))},
                        {3, Value(1.0)}});
  }
  // 50 level-1 categories, each with 99 below it on level 2.
  static void kategorien() {
    table::WorkArea& k1 = *table::areaByAlias("IKAT1");
    table::WorkArea& k2 = *table::areaByAlias("IKAT2");
    for (int i = 0; i < 50; ++i) {
      k1.appendFilled({{1, Value(kenn('H', i))}, {3, Value("1")}, {4, Value(std::to_string(10000 + i))},
                       {5, Value("Bereich " + std::to_string(i))}});
      for (int j = 0; j < 99; ++j)
        k2.appendFilled({{1, Value(kenn('U', i * 100 + j))}, {2, Value(kenn('H', i))}, {3, Value("2")},
                         {4, Value(std::to_string(10000 + j))}, {5, Value("Gruppe " + std::to_string(j))}});
    }
  }
};

void BM_Artikel100000In5000Kategorien(benchmark::State& state) {
  Pass p;
  Pass::kategorien();
  Pass::artikelstamm(100000);
  table::WorkArea& iart = *table::areaByAlias("IART");
  for (int i = 0; i < 100000; ++i) {
    const int kat = i % 4950;
    iart.appendFilled({{1, Value(std::to_string(100000 + i))}, {2, Value("2" + kenn('U', (kat / 99) * 100 + kat % 99))},
                       {5, Value("A" + std::to_string(i))}, {6, Value("Jacke Modell " + std::to_string(i % 7))}});
  }
  for (auto _ : state) {
    if (shop::QxCo_VorlaufKategorienVorbereiten() != 0 || shop::QxCo_VorlaufArtikelVorbereiten() != 0)
      state.SkipWithError("pre-run failed");
  }
}
BENCHMARK(BM_Artikel100000In5000Kategorien)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Lagerbestand100000Zeilen(benchmark::State& state) {
  Pass p;
  Pass::artikelstamm(100000);
  shop::QxCo_LaufVorlaufZwischendateienErzeugen();
  table::WorkArea& z = *table::areaByAlias("ZWIIART");
  const int artnr = z.fieldPos("ARTNR"), kennPos = z.fieldPos("SHOPKENN");
  for (int i = 0; i < 100000; ++i)
    z.appendFilled({{artnr, Value(std::to_string(100000 + (i * 7) % 100000))}, {kennPos, Value("ARTA" + std::to_string(i))}});
  for (auto _ : state)
    if (shop::QxCo_VorlaufLagerbestandVorbereiten(true) != 0) state.SkipWithError("stock failed");
}
BENCHMARK(BM_Lagerbestand100000Zeilen)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SetArtikel50000(benchmark::State& state) {
  Pass p;
  Pass::artikelstamm(100000);
  table::createTable("T:\\QXI_ZART.DBF", {{"ARTNR", 'C', 100, 0}}, "DBFNTX");
  table::WorkArea& z = *table::useArea(true, "DBFNTX", "T:\\QXI_ZART.DBF", "IZART", true);
  for (int i = 0; i < 50000; ++i)
    z.appendFilled({{1, Value(i % 2 ? std::to_string(100000 + i) + "+" + std::to_string(150000 + i) + "*2"
                                    : std::to_string(100000 + i))}});
  for (auto _ : state)
    if (shop::QxCo_VorlaufLagerbestandSetArtikelVorbereiten() != 0) state.SkipWithError("set stock failed");
}
BENCHMARK(BM_SetArtikel50000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Zuordnungen100000ArtikelEbene4(benchmark::State& state) {
  Pass p;
  // 10 chains of four levels; 100,000 article rows on the level-4 ends.
  for (int i = 0; i < 10; ++i)
    for (int n = 1; n <= 4; ++n)
      table::areaByAlias("IKAT" + std::to_string(n))
          ->appendFilled({{1, Value(kenn('K', i * 10 + n))}, {2, Value(n > 1 ? kenn('K', i * 10 + n - 1) : "")},
                          {3, Value(std::to_string(n))}, {4, Value(std::to_string(10000 + i))},
                          {5, Value("Ebene " + std::to_string(n) + " " + std::to_string(i))}});
  if (shop::QxCo_VorlaufShopwareKategorienVorbereiten() != 0) state.SkipWithError("categories failed");
  table::WorkArea& z = *table::areaByAlias("ZWIIART");
  const int a = z.fieldPos("ARTNR"), s = z.fieldPos("SHOPKENN"), ik = z.fieldPos("IKAT_KENN"), kk = z.fieldPos("KATKENN");
  for (int i = 0; i < 100000; ++i) {
    const int c = (i % 10) * 10 + 4;
    z.appendFilled({{a, Value(std::to_string(i))}, {s, Value("ART" + std::to_string(i))},
                    {ik, Value("4" + kenn('K', c))}, {kk, Value("KAT" + kenn('K', c))}});
  }
  for (auto _ : state)
    if (shop::QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten() != 0) state.SkipWithError("assignments failed");
  state.counters["rows"] = static_cast<double>(table::areaByAlias("ZWIICRO")->lastRec());
}
BENCHMARK(BM_Zuordnungen100000ArtikelEbene4)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
