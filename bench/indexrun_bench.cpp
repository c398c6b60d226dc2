// The full index run over the demo installation with its change journal
// QXKENN scaled to 1,000,000 lines (two index keys on it), against the
// table engine's own index build of the same keys on the same table: the
// run's overhead is the difference (progress, logs, exclusive opens,
// catalogue lookups).
//
// The installation is copied from the built demo (<build>/demo/QX5/FIRMA1)
// into a temporary folder; in its in-memory catalogue the journal gets the
// keys INDEX-01 and INDEX-02, and the FELD-CHECK values, which the demo uses
// for the structures of new tables, are left out so that no structure
// update runs.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/indexrun/indexlauf.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/laufwerk.h"
#include "bench/bench_util.h"
#include "platform/lang/settings.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace fs = std::filesystem;

constexpr int kZeilen = 1000000;

struct Installation {
  qx::benchutil::TempDir dir{"qxindexrun"};
  bool ok = false;

  Installation() {
    const fs::path demo = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "demo/QX5/FIRMA1";
    if (!dir.ok() || !fs::exists(demo / "QXOPEN.INI")) return;
    const fs::path k = fs::path(dir.native()) / "k", c = fs::path(dir.native()) / "c";
    fs::create_directories(k / "QX5/FIRMA1");
    fs::create_directories(c / "QX5/PROG");
    fs::create_directories(c / "QX5/TEMP");
    for (const auto& e : fs::directory_iterator(demo)) fs::copy(e.path(), k / "QX5/FIRMA1" / e.path().filename());
    std::ofstream(c / "QX5/PROG/QXINDEX.MSK") << "[MASKE]\r\n";
    setenv("QX_DRIVE_K", k.c_str(), 1);
    setenv("QX_DRIVE_C", c.c_str(), 1);
    qx::setProgramFile("C:\\QX5\\PROG\\QXFWIN.EXE");
    qx::setPublic("CP_START", Value("/INDEX"));  // a night run: nobody at the screen
    qx::setPublic("cQXLaufwerk", Value("K:"));
    qx::setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
    qx::setPublic("cQXExeVerzeichniss", Value("\\QX5\\PROG\\"));
    qx::setPublic("cQXExeLaufwerk", Value("C:"));
    qx::setPublic("cQXFirma", Value("FIRMA1"));
    qx::setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    qx::setPublic("cp_datum", Value("05.03.2014"));
    qx::setPublic("XP_ADS", Value());
    qx::dialogs::setPauseAction([](double) {});
    qx::setPublic("aINIFirma", qx::INIRead("K:\\QX5\\FIRMA1\\QXFIRMA.INI"));
    Value kat = qx::INIRead("K:\\QX5\\FIRMA1\\QXOPEN.INI");
    for (const char* s : {"KENN", "QXSYSDAT", "QXSITZUNG"}) kat = qx::INIDelItem(kat, Value(s), "FELD-CHECK");
    kat = qx::INISetOhne(kat, "KENN", "INDEX-01", "{\"QXKENN1.NTX\",\"KENNUNG\"}");
    kat = qx::INISetOhne(kat, "KENN", "INDEX-02", "{\"QXKENN2.NTX\",\"DATUM+SB\"}");
    qx::setPublic("aINIQxDateien", kat);

    auto t = qx::table::Table::open("K:\\QX5\\FIRMA1\\QXKENN.DBF", qx::table::OpenOptions{false, false});
    const int kennung = t->fieldIndex("KENNUNG"), datum = t->fieldIndex("DATUM"), sb = t->fieldIndex("SB");
    std::string rec = t->blankRecord();
    for (int i = t->recCount(); i < kZeilen; ++i) {
      t->putField(rec.data(), kennung, Value(qx::benchutil::spreadKey(i)));
      t->putField(rec.data(), datum, Value("2014" + std::to_string(1001 + i % 1200).substr(0, 4)));
      t->putField(rec.data(), sb, Value(std::to_string(i % 37)));
      t->appendRecord(rec.data());
    }
    t->commit();
    ok = true;
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_FullIndexRun(benchmark::State& state) {
  if (!installation().ok) return state.SkipWithError("no demo installation (build qx_demo first)");
  for (auto _ : state) qx::QxIndexGesamt(std::string("/ALL"));
  state.counters["lines"] = kZeilen;
}
BENCHMARK(BM_FullIndexRun)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

void BM_EngineIndexBuildSameKeys(benchmark::State& state) {
  if (!installation().ok) return state.SkipWithError("no demo installation (build qx_demo first)");
  for (auto _ : state) {
    qx::table::WorkArea* a = qx::table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\QXKENN.DBF", "KENN", false);
    a->orderCreate("K:\\QX5\\FIRMA1\\QXKENNE1.NTX", "KENNUNG", Value(), false);
    a->orderCreate("K:\\QX5\\FIRMA1\\QXKENNE2.NTX", "DATUM+SB", Value(), false);
    qx::table::closeArea();
  }
  state.counters["lines"] = kZeilen;
}
BENCHMARK(BM_EngineIndexBuildSameKeys)->Iterations(3)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
