// The folder archive run of the monitor commands:
//   BM_ZipDirUnveraendert10000: QxMo_ZipDir over a folder of 10,000 files
//                               that its log table already knows, none of
//                               them changed (the nightly case): the folder
//                               listed, the log table opened exclusively
//                               with its index built afresh, every file
//                               sought there, the backup copy of the table
//                               made and removed; no archive is written.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "bench/bench_util.h"
#include "platform/lang/eval.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;

constexpr int kDateien = 10000;

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::setPublic("cQXLaufwerk", Value(""));
    qx::setPublic("cQXTemp", Value(dir_));
    qx::setPublic("cp_datum", Value("05.03.2024"));
    std::filesystem::create_directories(tmp_.native() + "/QUELLE");
    for (int i = 0; i < kDateien; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/QUELLE/D%05d.DAT", i);
      std::ofstream(tmp_.native() + name) << "Inhalt " << i;
    }
    aufruf_ = "QxMo_ZipDir('" + dir_ + "QUELLE', '*.*', '" + dir_ + "ZIEL', '" + dir_ + "LOG\\ZIPLOG.DBF', '')";
    // The first run records every file.
    qx::lang::eval(aufruf_);
  }
  const std::string& aufruf() const { return aufruf_; }
  const std::string& dir() const { return tmp_.native(); }

 private:
  qx::benchutil::TempDir tmp_{"qx_ordnerzip_bench"};
  std::string dir_, aufruf_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ZipDirUnveraendert10000(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) qx::lang::eval(f.aufruf());
  // Nothing changed: no archive.
  if (std::filesystem::exists(f.dir() + "/ZIEL/TR_00001.ZIP")) state.SkipWithError("an archive was written");
  state.counters["Dateien"] = kDateien;
}
BENCHMARK(BM_ZipDirUnveraendert10000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
