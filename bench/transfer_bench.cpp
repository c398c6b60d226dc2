// The record transfer texts:
//   BM_Schreiben100000: 100,000 "/NEW" records of a six-field table written
//                       by the writer class (collected, one append at the
//                       end) into a transfer file;
//   BM_Lesen100000:     that file read into an empty table of the same
//                       structure by the folder import (each record sought
//                       by its key in the table's index, then appended);
//   BM_Verschluesseln1MB: scrambling (and escaping) 1 MB of record text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/ini/ini.h"
#include "bench/bench_util.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/transfer/format.h"
#include "qxfibu/transfer/reader.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

// Also the count BM_Lesen100000 expects back. Keys run from 100000 to 199999, so each is distinct
// and just fills the six characters of ART.
constexpr int kSaetze = 100000;

// Shared by QUELLE.DBF and ZIEL.DBF, so that a record written from the one fits the other. The put
// calls address these fields by position, counted from 1.
const table::Structure kFelder = {{"ART", 'C', 6, 0},   {"NAME", 'C', 20, 0}, {"DATUM", 'D', 8, 0},
                                  {"BETRAG", 'N', 10, 2}, {"AKTIV", 'L', 1, 0}, {"NOTIZ", 'C', 30, 0}};

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::setPublic("cQXLaufwerk", Value(""));
    qx::setPublic("cQXVerzeichniss", Value(dir_));
    qx::setPublic("cQXTemp", Value(dir_));
    qx::setPublic("cQXHauptVerzeichnis", Value(dir_));
    qx::setPublic("cp_datum", Value("05.03.2024"));
    // Describes the target to the transfer code: file, alias and an index on ART. The names must
    // match the table and order that BM_Lesen100000 creates.
    qx::setPublic("aINIQxDateien", qx::INIRead(
        "[ZIEL]\r\nDATEI=\"ZIEL.DBF\"\r\nALIAS=\"ZIEL\"\r\nINDEX-01={\"ZIEL.NTX\",\"ART\"}\r\n"));
    qx::setPublic("aINIFirma", qx::INIRead("[PARAMETER]\r\nQXTRANSFER_KENNUNG=\"ART\"\r\n"));
    // the records to write, under the alias of the rubric they are written for
    table::createTable(dir_ + "QUELLE.DBF", kFelder);
    // QUELLE.DBF is opened under the alias ZIEL and stays open after the constructor, because
    // BM_Schreiben100000 finds its source by that alias.
    table::WorkArea* a = table::useArea(true, "DBFNTX", dir_ + "QUELLE.DBF", "ZIEL", false);
    for (int i = 0; i < kSaetze; ++i) {
      a->append();
      a->put(1, Value(std::to_string(100000 + i)));
      a->put(2, Value("Name " + std::to_string(i)));
      a->put(3, Value::date(2460000 + i % 300));
      // Amounts repeat every 1,000 records, from -300.00 (i = 0) through 0.00 (i = 240) to 948.75
      // (i = 999), so negative and zero values are covered too.
      a->put(4, Value::number((i % 1000) * 1.25 - 300, 10, 2));
      a->put(5, Value(i % 2 == 0));
    }
    a->commit();
  }
  const std::string& dir() const { return dir_; }

 private:
  qx::benchutil::TempDir tmp_{"qx_transfer_bench"};
  std::string dir_;
};

Fixture& fixture() {
  // Built at the first call, which both benchmarks make ahead of their loops, so filling the
  // source table is not timed.
  static Fixture f;
  return f;
}

void BM_Schreiben100000(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string datei = f.dir() + "ALLE.TRA";
  for (auto _ : state) {
    // The writer appends, so a file left from the previous iteration would make this one grow.
    std::remove(qx::os::toNativePath(datei).path.c_str());
    table::WorkArea* a = table::areaByAlias("ZIEL");
    table::selectArea(a->number());
    Value o = qx::lang::eval("QxTransfer():new('ZIEL', {'ZIEL'})");
    qx::lang::objectSet(o, "cDir", Value(f.dir()));
    qx::lang::objectSet(o, "cDateiName", Value("ALLE.TRA"));
    qx::lang::ArgList sammeln{Value(true)};
    a->goTop();
    // Makes 99,999 collecting calls. The skip after each leaves the area on record 100,000, which
    // the closing call below with false then writes along with the collected text.
    for (int i = 0; i < kSaetze - 1; ++i, a->skip(1)) qx::lang::objectCall(o, "WriteRecNew", sammeln);
    qx::lang::objectSet(o, "cDateiName", Value("ALLE.TRA"));
    qx::lang::ArgList ende{Value(false)};
    qx::lang::objectCall(o, "WriteRecNew", ende);
  }
  state.counters["bytes"] = static_cast<double>(qx::QxfileSize(datei));
}
// Has to run before BM_Lesen100000, which copies the ALLE.TRA left here.
BENCHMARK(BM_Schreiben100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Lesen100000(benchmark::State& state) {
  Fixture& f = fixture();
  const std::string nativ = qx::os::toNativePath(f.dir()).path;
  for (auto _ : state) {
    state.PauseTiming();
    // Frees the alias ZIEL, held until now by the source table, for the real target.
    table::closeAll();
    table::createTable(f.dir() + "ZIEL.DBF", kFelder);
    table::WorkArea* z = table::useArea(true, "DBFNTX", f.dir() + "ZIEL.DBF", "ZIEL", false);
    // The order is created while the table is still empty, so the import has to keep it up to date
    // with each record it appends.
    z->orderCreate(f.dir() + "ZIEL.NTX", "ART", {}, false);
    table::closeAll();
    std::filesystem::create_directories(nativ + "/EIN");
    std::filesystem::copy_file(nativ + "/ALLE.TRA", nativ + "/EIN/ALLE.TRA",
                               std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    qx::fibu::transfer::QxTransfer_Import(f.dir() + "EIN");
    state.PauseTiming();
    z = table::useArea(true, "DBFNTX", f.dir() + "ZIEL.DBF", "ZIEL", false);
    // With distinct keys and an empty target, each record must be appended once; a lower count
    // means that some were lost or taken for existing ones.
    const bool alle = z->lastRec() == kSaetze;
    table::closeAll();
    // Puts back the state the fixture set up, the source open as ZIEL, for the next iteration or
    // benchmark.
    table::useArea(true, "DBFNTX", f.dir() + "QUELLE.DBF", "ZIEL", false);
    state.ResumeTiming();
    if (!alle) {
      state.SkipWithError("not every record was read");
      break;
    }
  }
}
BENCHMARK(BM_Lesen100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Verschluesseln1MB(benchmark::State& state) {
  std::string t;
  // Whole records are added until 1 MB is reached, then the resize cuts the last one to give
  // exactly 1,048,576 bytes.
  for (int i = 0; t.size() < (1u << 20); ++i) t += "[/NEW]1<6>" + std::to_string(100000 + i) + "2<9>Name " + std::to_string(i % 10000);
  t.resize(1u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(qx::fibu::transfer::QxCrypt(t, "QXFIBU"));
  // Counts the plain input, not the escaped result, which may be longer.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(t.size()));
}
BENCHMARK(BM_Verschluesseln1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
