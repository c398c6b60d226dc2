// The shop catalogue's bulk paths: the re-sort of a group of 9,999
// elements (every number rewritten), the copy of a catalogue with 1,000
// elements and 20,000 articles, and its deletion.  The tables are the demo
// catalogue's (QXOPEN_SHOP.INI) with all their index files, in a temp folder.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/shop/artikel.h"
#include "basics/shop/ebene.h"
#include "basics/shop/ebenen.h"
#include "basics/shop/katalog.h"
#include "basics/shop/kern.h"
#include "basics/shop/posnr.h"
#include "bench/bench_util.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace shop = qx::shop;
namespace table = qx::table;

// The shop tables made and opened in a fresh folder on drive K:.
struct Tabellen {
  qx::benchutil::TempDir dir{"shopbench"};
  Tabellen() {
    ::setenv("QX_DRIVE_K", dir.native().c_str(), 1);
    qx::benchutil::sachbearbeiter();
    qx::dialogs::setConfirmBoxesAtOnce(true);  // the refresh's closing message
    qx::lang::threadSettings().softSeek = false;
    qx::lang::threadSettings().exclusive = false;
    qx::setPublic("cQXLaufwerk", Value("K:"));
    qx::setPublic("cQXVerzeichniss", Value("\\"));
    qx::setPublic("cQXTemp", Value("K:\\"));
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXOPEN_SHOP.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = "[PARAMETER]\r\n";
    for (char c : ss.str() + "\n[QXSYSDAT]\nDATEI=\"QXSYSDAT.DBF\"\nALIAS=\"SYSDAT\"\nFELD-CHECK={{\"FIL_NR\",\"C\",3,0}}\n") {
      if (c == '\n') text += '\r';
      text += c;
    }
    qx::setPublic("aINIQxDateien", qx::INIRead(text));
    for (const std::string& s : qx::katalog::sektionen(qx::publicValue("aINIQxDateien"))) {
      if (s == "PARAMETER") continue;
      qx::CreateDbf("QXOPEN=" + s, qx::katalog::wert(s, "FELD-CHECK"));
      int status = -1;
      const std::string d = qx::opendbfOhneIndex(s, std::string_view("MK"), {}, false, false, &status);
      for (int n = 1; n <= 9; ++n) {
        const Value v = qx::katalog::wert(s, "INDEX-" + qx::katalog::twoDigits(n));
        if (!v.isArray()) break;
        table::areaByAlias("MK")->orderCreate(d + v.arr().items[0].text(), v.arr().items[1].text(), Value(), false);
      }
      qx::katalog::schliesse("MK");
    }
    qx::opendbf("QXSYSDAT");
    table::areaByAlias("SYSDAT")->append();
    table::areaByAlias("SYSDAT")->put("FIL_NR", Value("1"));
    table::areaByAlias("SYSDAT")->unlock();
    shop::openShopTables();
  }
  ~Tabellen() { table::closeAll(); }

  static std::string element(int n, const std::string& parent, int pos, const char* kind) {
    table::WorkArea& a = *table::areaByAlias("IKAT" + std::to_string(n));
    a.append();
    const std::string kenn = shop::elementKennung(a, 12, 0);
    a.put("KENNUNG", Value(kenn));
    a.put("OBER_KENN", Value(parent));
    a.put("EBENE", Value(std::to_string(n)));
    a.put("POSNR", Value(shop::pos4(pos) + " "));
    a.put("BEZ", Value("Element " + std::to_string(pos)));
    a.put("DISPLAY", Value(kind));
    a.unlock();
    return kenn;
  }
};

// A group of 9,999 elements; the last one saved at position 1, so that
// every member gets a new number.
void BM_ReSort9999(benchmark::State& state) {
  Tabellen t;
  const std::string parent = Tabellen::element(1, "", 1, "U");
  for (int i = 1; i <= 9999; ++i) Tabellen::element(2, parent, i, "E");
  table::WorkArea& a = *table::areaByAlias("IKAT2");
  for (auto _ : state) {
    state.PauseTiming();
    a.goTo(a.lastRec());
    a.rlock(a.recno());
    a.put("POSNR", Value("0001Y"));
    a.unlock();
    state.ResumeTiming();
    shop::IS_NeuSort("IKAT2", "2", parent, "0001");
  }
  state.counters["entries"] = 9999;
}
BENCHMARK(BM_ReSort9999)->Unit(benchmark::kMillisecond)->Iterations(5);

// A catalogue of 1,000 elements (the catalogue, 9 elements on level 2 with
// 110 elements each on level 3) and 20 articles on each of the 990 lowest
// ones (19,800 articles), copied; then the copy deleted.
void BM_CopyAndDelete(benchmark::State& state) {
  Tabellen t;
  const std::string k1 = Tabellen::element(1, "", 1, "U");
  table::WorkArea& art = *table::areaByAlias("IART");
  for (int i = 1; i <= 9; ++i) {
    const std::string k2 = Tabellen::element(2, k1, i, "U");
    for (int j = 1; j <= 110; ++j) {
      const std::string k3 = Tabellen::element(3, k2, j, "E");
      for (int n = 1; n <= 20; ++n) {
        art.append();
        art.put("ARTNR", Value(std::to_string(n)));
        art.put("IKAT_KENN", Value("3" + k3));
        art.put("POSNR", Value(shop::pos4(n) + " "));
      }
      art.unlock();
    }
  }
  double copy = 0, del = 0;
  for (auto _ : state) {
    table::WorkArea& l1 = *table::areaByAlias("IKAT1");
    l1.setOrder(1);
    l1.goTo(1);
    auto t0 = std::chrono::steady_clock::now();
    shop::KatalogKopieren("Kopie");
    auto t1 = std::chrono::steady_clock::now();
    // The copy is the newest catalogue.
    for (std::uint32_t r = l1.lastRec(); r > 0; --r) {
      l1.goTo(r);
      if (shop::trimmed(l1, "BEZ") == "Kopie") break;
    }
    table::selectArea(l1.number());
    shop::IS_LoeschGruppe(1);
    auto t2 = std::chrono::steady_clock::now();
    copy += std::chrono::duration<double>(t1 - t0).count();
    del += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["copy_s"] = copy / static_cast<double>(state.iterations());
  state.counters["delete_s"] = del / static_cast<double>(state.iterations());
  state.counters["articles"] = 9 * 110 * 20;
}
BENCHMARK(BM_CopyAndDelete)->Unit(benchmark::kMillisecond)->Iterations(2);

// The refresh of 50,000 shop articles from a master of 50,000 articles
// (the replace expressions of the demo's settings, no image copy).
void BM_RefreshFromTheMaster(benchmark::State& state) {
  Tabellen t;
  std::ofstream(t.dir.native() + "/QXI_SHOP.INI")
      << "[PARAMETER]\r\nARTIKEL-INDEX = 1\r\n[REPLACE]\r\nARTIKELNR = ART->ARTNR\r\nVK-PREIS = ART->VK\r\n"
         "ARTBEZ 1 = ART->ARTBEZ1\r\nARTBEZ 2 = ART->ARTBEZ2\r\nEH = ART->EH\r\nBILD GROSS = ART->BILD\r\n"
         "TECHZEICH = ART->TECHZEICH\r\nINHALT = ART->INHALT\r\n";
  qx::opendbf("ART");
  table::WorkArea& art = *table::areaByAlias("ART");
  table::WorkArea& iart = *table::areaByAlias("IART");
  for (int i = 1; i <= 50000; ++i) {
    art.append(false);
    art.put("ARTNR", Value(std::to_string(100000 + i)));
    art.put("ARTBEZ1", Value("Artikel " + std::to_string(i)));
    art.put("VK", Value(i * 0.5));
    iart.append(false);
    iart.put("ARTNR", Value(std::to_string(100000 + i)));
    if (i % 1000 == 0) art.unlock(), iart.unlock();
  }
  art.unlock();
  iart.unlock();
  for (auto _ : state) shop::IS_AKTART();
  state.counters["articles"] = 50000;
}
BENCHMARK(BM_RefreshFromTheMaster)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
