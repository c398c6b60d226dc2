// The exchange over many counterparts: a batch export over 50 counterparts
// with empty sets, the log check over 50 counterparts and 10,000 log
// records, and the key search over 100 saved sets.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "basics/filial/filkennsuch.h"
#include "basics/filial/filpruef.h"
#include "basics/filial/filstart.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "bench/bench_util.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
using qx::setPublic;
namespace table = qx::table;

constexpr int kStellen = 50, kLogZeilen = 10000;

std::string code(int i) { return "F" + std::to_string(i); }

struct Stelle {
  qx::benchutil::TempDir dir{"qxfilstapel"};
  std::string d = dir.windows() + "\\FIRMA1\\";
  std::unique_ptr<qx::lang::PrivateScope> scope;
  Stelle() {
    qx::benchutil::sachbearbeiter();
    setPublic("cp_sbname", Value("Anna"));
    setPublic("cQXLaufwerk", Value(dir.windows().substr(0, 2)));
    setPublic("cQXVerzeichniss", Value(d.substr(2)));
    setPublic("cQXTemp", Value(dir.windows() + "\\"));
    setPublic("CP_START2", Value("/ALL"));
    std::filesystem::create_directories(qx::os::toNativePath(d).path);
    table::Table::create(d + "QXSYSDAT.DBF", {{"FIL_NR", 'C', 3, 0}});
    table::Table::create(d + "QXKENN.DBF", {{"KENNUNG", 'C', 40, 0}, {"DATUM", 'C', 8, 0}, {"SB", 'C', 5, 0},
                                            {"ART", 'C', 1, 0}, {"DATEI", 'C', 12, 0}, {"INFO", 'C', 60, 0},
                                            {"REF_MACRO", 'C', 30, 0}, {"DBT_ART", 'C', 10, 0},
                                            {"SNR", 'N', 7, 0}, {"IMPORTIERT", 'C', 1, 0}});
    table::Table::create(d + "QXFILANZ.DBF", {{"DATEI", 'C', 12, 0}, {"ANZ_DSATZ", 'N', 9, 0}, {"ANZ_LOESCH", 'N', 9, 0},
                                              {"ANZ_DBT", 'N', 9, 0}, {"GSTELLE", 'C', 10, 0}, {"DATUM", 'C', 8, 0},
                                              {"SACHBE", 'C', 5, 0}, {"LOGNR", 'N', 9, 0}, {"BISDATUM", 'C', 8, 0},
                                              {"DATEINAME", 'C', 60, 0}});
    table::Table::create(d + "QXFILSYS.DBF", {{"GSTELLE", 'C', 10, 0}, {"GSTELLE_NR", 'C', 3, 0}, {"HIER", 'C', 10, 0},
                                              {"EXP_WRITE", 'C', 120, 0}, {"EXP_LW", 'C', 120, 0},
                                              {"IMP_READ", 'C', 120, 0}, {"IMP_LW", 'C', 120, 0},
                                              {"AKTIV", 'C', 1, 0}, {"INI_DATEI", 'C', 60, 0}});
    table::Table::create(d + "QXFILLOG.DBF", {{"EXP_IMP", 'C', 1, 0}, {"GSTELLE", 'C', 10, 0}, {"SACHBE", 'C', 5, 0},
                                              {"SB_NAME", 'C', 30, 0}, {"DATUM", 'C', 8, 0}, {"UHR", 'C', 8, 0},
                                              {"BISDATUM", 'C', 8, 0}, {"ANZ_DATEI", 'N', 5, 0},
                                              {"ANZ_DSATZ", 'N', 9, 0}, {"ANZ_FEHLER", 'N', 7, 0},
                                              {"SAV_LWERK", 'C', 120, 0}, {"OK", 'C', 1, 0},
                                              {"ANTW_LOGNR", 'N', 9, 0}, {"ANTW_DATUM", 'C', 8, 0},
                                              {"ANTW_SB", 'C', 5, 0}});
    {
      auto sys = table::Table::open(d + "QXSYSDAT.DBF", {.shared = false});
      std::string rec = sys->blankRecord();
      sys->putField(rec.data(), 0, Value("Z"));
      sys->appendRecord(rec.data());
      sys->commit();
      auto fs = table::Table::open(d + "QXFILSYS.DBF", {.shared = false});
      rec = fs->blankRecord();
      for (int i = 1; i <= kStellen; ++i) {
        fs->putField(rec.data(), 0, Value(code(i)));
        fs->putField(rec.data(), 1, Value(std::to_string(i)));
        fs->putField(rec.data(), 2, Value("Z"));
        fs->putField(rec.data(), 3, Value(d + "TRANS"));
        fs->putField(rec.data(), 4, Value(d + "EXP"));
        fs->putField(rec.data(), 5, Value(d + "READ"));
        fs->putField(rec.data(), 6, Value(d + "IMP"));
        fs->appendRecord(rec.data());
      }
      fs->commit();
      auto log = table::Table::open(d + "QXFILLOG.DBF", {.shared = false});
      rec = log->blankRecord();
      for (int i = 0; i < kLogZeilen; ++i) {
        log->putField(rec.data(), 0, Value((i / kStellen) % 2 ? "E" : "I"));
        log->putField(rec.data(), 1, Value(code(i % kStellen + 1)));
        log->putField(rec.data(), 4, Value("20261216"));
        log->putField(rec.data(), 5, Value("08:00:00"));
        log->putField(rec.data(), 11, Value("J"));
        log->appendRecord(rec.data());
      }
      log->commit();
    }
    qx::QxStrfile("[PARAMETER]\r\n[KONTEN]\r\nART=\"1\"\r\nDATEI=\"QXKTO.DBF\"\r\nALIAS=\"KTO\"\r\n", d + "QXFIL.INI",
                  false);
    setPublic("aINIQxDateien",
              qx::INIRead("[PARAMETER]\r\n[KENN]\r\nDATEI=\"QXKENN.DBF\"\r\nALIAS=\"KENN\"\r\n"
                          "[QXFILANZ]\r\nDATEI=\"QXFILANZ.DBF\"\r\nALIAS=\"FILANZ\"\r\n"
                          "[FILSYS]\r\nDATEI=\"QXFILSYS.DBF\"\r\nALIAS=\"FILSYS\"\r\n"
                          "[FILLOG]\r\nDATEI=\"QXFILLOG.DBF\"\r\nALIAS=\"FILLOG\"\r\n"));
    scope = std::make_unique<qx::lang::PrivateScope>();
    qx::lang::declarePrivate("cQXLW", Value(d));
    qx::lang::declarePrivate("aFilDaten", qx::INIRead(d + "QXFIL.INI"));
    for (auto [f, a] : {std::pair{"QXSYSDAT", "SYSDAT"}, {"QXKENN", "KENN"}, {"QXFILSYS", "FILSYS"},
                        {"QXFILLOG", "FILLOG"}})
      table::useArea(true, "DBFNTX", d + f + ".DBF", a, true);
  }
};

// Kept to the end of the process: its private scope must not outlive the
// thread's variables at exit.
Stelle& stelle() {
  static Stelle* s = new Stelle;
  return *s;
}

void BM_StapelExport50(benchmark::State& state) {
  stelle();
  for (auto _ : state) benchmark::DoNotOptimize(qx::filial::QxfilStartListe("/FILEXP"));
}
BENCHMARK(BM_StapelExport50)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LogPruef50x10000(benchmark::State& state) {
  stelle();
  for (auto _ : state) qx::filial::Fil_LogPruef();
}
BENCHMARK(BM_LogPruef50x10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// 100 dated sets of 1,000 accounts each in one save folder.
std::string saveOrdner() {
  Stelle& st = stelle();
  const std::string sav = st.d + "EXP\\F1.SAV\\";
  for (int s = 0; s < 100; ++s) {
    const std::string dir = sav + "20261217." + std::to_string(100 + s) + "\\";
    std::filesystem::create_directories(qx::os::toNativePath(dir).path);
    table::Table::create(dir + "QXFILANZ.DBF", {{"DATEI", 'C', 12, 0}, {"ANZ_DSATZ", 'N', 9, 0},
                                                {"ANZ_LOESCH", 'N', 9, 0}, {"GSTELLE", 'C', 10, 0},
                                                {"DATUM", 'C', 8, 0}, {"LOGNR", 'N', 9, 0}});
    auto anz = table::Table::open(dir + "QXFILANZ.DBF", {.shared = false});
    std::string rec = anz->blankRecord();
    anz->putField(rec.data(), 0, Value("QXKTO.DBF"));
    anz->putField(rec.data(), 1, Value(1000));
    anz->appendRecord(rec.data());
    anz->commit();
    table::Table::create(dir + "XX001.DBF", {{"KONTO", 'C', 10, 0}, {"NAME", 'C', 30, 0}});
    auto xx = table::Table::open(dir + "XX001.DBF", {.shared = false});
    rec = xx->blankRecord();
    for (int i = 0; i < 1000; ++i) {
      xx->putField(rec.data(), 0, Value("K" + std::to_string(100000 + (i * 7919) % 1000)));
      xx->appendRecord(rec.data());
    }
    xx->commit();
  }
  for (auto [n, v] : {std::pair{"cDatei", st.dir.windows() + "\\ZWFILCHK"}, {"cDatName", std::string("QXKTO.DBF   ")},
                      {"cDatVon", std::string("20261201")}, {"cDatBis", std::string("20261231")},
                      {"cKennung", std::string("K100500")}, {"cFeld", std::string("KONTO")}})
    qx::lang::declarePrivate(n, Value(v));
  return sav;
}

void BM_KennSuche100Saetze(benchmark::State& state) {
  static const std::string sav = saveOrdner();
  for (auto _ : state) {
    qx::filial::kennSuchErgebnis();
    qx::filial::FilSuchLw(sav);
    if (table::areaByAlias("ZWFILCHK")->lastRec() != 100) state.SkipWithError("not one hit per set");
  }
}
BENCHMARK(BM_KennSuche100Saetze)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
