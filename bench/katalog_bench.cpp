// Loading the table catalogue (qxopen: the company INI and QXOPEN.INI read,
// the index lists borrowed, the permanently open tables opened) with 1,000,
// 10,000 and 100,000 catalogue entries besides the demo installation's own,
// and a lookup by alias in the loaded catalogue.  Every fourth entry borrows
// its index list from the one before (INDEX-RUBRIK); none is opened
// permanently, so the figures are the catalogue's walks.
//
// The installation is copied from the built demo (<build>/demo/QX5/FIRMA1)
// into a temporary folder, its QXOPEN.INI extended by the generated entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "basics/function/catalogue/qxopen.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/versionen.h"
#include "bench/bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace fs = std::filesystem;

std::string fourDigits(int n, int width) {
  std::string s = std::to_string(n);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(s.size()))), '0') + s;
}

struct Installation {
  qx::benchutil::TempDir dir{"qxkatalog"};
  bool ok = false;
  std::string katalog;  // the demo's QXOPEN.INI

  Installation() {
    const fs::path demo = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "demo/QX5/FIRMA1";
    if (!dir.ok() || !fs::exists(demo / "QXOPEN.INI")) return;
    const fs::path k = fs::path(dir.native()) / "k", c = fs::path(dir.native()) / "c";
    fs::create_directories(k / "QX5/FIRMA1");
    fs::create_directories(c / "QX5/PROG");
    fs::create_directories(c / "QX5/TEMP");
    for (const auto& e : fs::directory_iterator(demo)) fs::copy(e.path(), k / "QX5/FIRMA1" / e.path().filename());
    std::ifstream in(demo / "QXOPEN.INI", std::ios::binary);
    katalog.assign(std::istreambuf_iterator<char>(in), {});
    setenv("QX_DRIVE_K", k.c_str(), 1);
    setenv("QX_DRIVE_C", c.c_str(), 1);
    qx::setProgramFile("C:\\QX5\\PROG\\QXFWIN.EXE");
    qx::setPublic("CP_START", Value("/INDEX"));
    qx::setPublic("cQXLaufwerk", Value("K:"));
    qx::setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
    qx::setPublic("cQXExeVerzeichniss", Value("\\QX5\\PROG\\"));
    qx::setPublic("cQXExeLaufwerk", Value("C:"));
    qx::setPublic("cQXFirma", Value("FIRMA1"));
    qx::setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    qx::setPublic("cp_datum", Value("05.03.2014"));
    qx::setPublic("XP_ADS", Value());
    qx::dialogs::setPauseAction([](double) {});
    ok = true;
  }

  // QXOPEN.INI with n generated entries after the demo's.
  void writeCatalogue(int n) {
    std::string text = katalog;
    if (!text.empty() && text.back() != '\n') text += "\r\n";
    for (int i = 1; i <= n; ++i) {
      const std::string nr = fourDigits(i, 6);
      text += "[T" + nr + "]\r\nDATEI=\"T" + nr + ".DBF\"\r\nALIAS=\"A" + nr + "\"\r\nPERMANENT-OFFEN=\"OFF\"\r\n";
      if (i % 4 == 0)
        text += "INDEX-RUBRIK=\"T" + fourDigits(i - 1, 6) + "\"\r\n";
      else
        text += "INDEX-01={\"T" + nr + "1.NTX\",\"NR\"}\r\nINDEX-02={\"T" + nr + "2.NTX\",\"UPPER(NAME)\"}\r\n";
    }
    std::ofstream(fs::path(dir.native()) / "k/QX5/FIRMA1/QXOPEN.INI", std::ios::binary | std::ios::trunc) << text;
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_KatalogLaden(benchmark::State& state) {
  Installation& inst = installation();
  if (!inst.ok) return state.SkipWithError("no demo installation (build qx_demo first)");
  const int n = static_cast<int>(state.range(0));
  inst.writeCatalogue(n);
  for (auto _ : state) {
    qx::qxopen("K:\\QX5\\FIRMA1\\QXOPEN.INI", "");
    state.PauseTiming();
    qx::table::closeAll();
    state.ResumeTiming();
  }
  state.counters["sections"] = n;
}
BENCHMARK(BM_KatalogLaden)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The entry of an alias: the last generated one, in the catalogue last loaded.
void BM_KatalogEintragPerAlias(benchmark::State& state) {
  Installation& inst = installation();
  if (!inst.ok) return state.SkipWithError("no demo installation (build qx_demo first)");
  const int n = static_cast<int>(state.range(0));
  inst.writeCatalogue(n);
  qx::qxopen("K:\\QX5\\FIRMA1\\QXOPEN.INI", "LOAD");
  const std::string alias = "A" + fourDigits(n, 6);
  for (auto _ : state) benchmark::DoNotOptimize(qx::KatalogEintrag(alias, true));
  state.counters["sections"] = n;
}
BENCHMARK(BM_KatalogEintragPerAlias)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
