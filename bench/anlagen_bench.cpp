// The fixed-asset register's schedule:
//   BM_PlanNeu50: afa_werte "LOESCH_JJ NEU" of an asset with a 50-year
//                 schedule (2 % linear, acquired in April: 51 year records
//                 and the total record deleted and written again), in a
//                 year table that holds 200 other assets' schedules.
//   BM_WerteLauf10000: the asset list's value run (ListeAFA_LOAD) of 2024
//                 over 10,000 assets of 10-year linear schedules (110,000
//                 year records) with 2,000 partial additions, into a new
//                 list table each time.
//   BM_Teilung10000: the division of the commercial year table of those
//                 10,000 assets at a short year 2024 of six months
//                 (afa_JahrTeilung), the table put back between runs.
//   BM_Reorg10000: the reorganisation (afa_reorg, its question answered
//                 Ja) of those 10,000 assets in both valuations (the tax
//                 type the same 10-year linear one), both year tables
//                 holding the schedules: 220,000 year records deleted and
//                 written again.
//   BM_Reorg10000Neu: the same with the tax year table empty, as before
//                 the first reorganisation after the tax type was set:
//                 110,000 year records written again, 110,000 new.
// bench/anlagen_peers.py times BM_Reorg10000 beside Python writing the
// same schedules into SQLite.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "basics/function/records/tempdbf.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/anlagen/anlagen.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::neueTabelle;

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    qx::setPublic("cQXLaufwerk", Value(dir_));
    qx::setPublic("cQXVerzeichniss", Value(""));
    neueTabelle(dir_, "QXSYSDAT", 1, [](table::WorkArea& a, int) { a.put("SVOR_LETZT", Value(12LL)); });
    neueTabelle(dir_, "QXINFO", 1, [](table::WorkArea& a, int) {
      a.put("ART", Value("AF"));
      a.put("KEY1", Value("L50"));
      a.put("KEY2", Value("L"));
      a.put("TEXT4", Value("3"));
      a.put("TEXT5", Value("0"));
    });
    neueTabelle(dir_, "QXAFA", 201, [](table::WorkArea& a, int i) {
      a.put("SNR", Value(fibu::anlagen::strZahl(i + 1, 5, 0)));
      a.put("ZUGANG", Value("20200415"));
      a.put("BETRAG", Value(50000.0));
      a.put("AFA_ART", Value("L50"));
      a.put("AFA_JAHRE", Value(50LL));
      a.put("AFA_PROZ", Value(2.0));
    });
    for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR", "QXAFATZUGANG"}) neueTabelle(dir_, t, 0, [](table::WorkArea&, int) {});
    for (const char* t : {"QXSYSDAT", "QXINFO", "QXAFA", "QXAFAJAHR", "QXAFATZUGANG"})
      qx::benchutil::oeffneTabelle(dir_, t);
    qx::lang::declarePrivate("aAFADBF", Value::newArray());
    qx::lang::declarePrivate("cBilanzArt", Value("H"));
    qx::lang::declarePrivate("cLastBilanzArt", Value("H"));
    // the other assets' schedules first, then the measured asset's
    table::WorkArea* afa = table::areaByAlias("AFA");
    afa->setOrder(3);
    for (std::uint32_t r = 2; r <= 201; ++r) {
      afa->goTo(r);
      fibu::anlagen::afa_werte("LOESCH_JJ NEU");
    }
    afa->goTo(1);
  }
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  qx::benchutil::TempDir tmp_{"qxanlagenbench"};
  std::string dir_;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_PlanNeu50(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  for (auto _ : state) fibu::anlagen::afa_werte("LOESCH_JJ NEU");
  state.SetItemsProcessed(state.iterations() * 52);
}
BENCHMARK(BM_PlanNeu50)->Unit(benchmark::kMillisecond);

// 10,000 assets from 2020, each with ten years of 1,000.00 and a total
// record; every fifth asset a partial addition of 2024 with six years.
// They replace the assets of a copy of the demo company (drive K:), whose
// table catalogue the lists open their tables by.
class Viele {
 public:
  Viele() {
    namespace fs = std::filesystem;
    const fs::path demo = fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "demo/QX5/FIRMA1";
    if (!tmp_.ok() || !fs::exists(demo / "QXOPEN.INI")) return;
    table::closeAll();
    const fs::path k = fs::path(tmp_.native()) / "k", c = fs::path(tmp_.native()) / "c";
    fs::create_directories(k / "QX5/FIRMA1");
    fs::create_directories(c / "QX5/PROG");
    fs::create_directories(c / "QX5/TEMP");
    for (const auto& e : fs::directory_iterator(demo))
      if (e.is_regular_file()) fs::copy(e.path(), k / "QX5/FIRMA1" / e.path().filename());
    setenv("QX_DRIVE_K", k.c_str(), 1);
    setenv("QX_DRIVE_C", c.c_str(), 1);
    qx::setProgramFile("C:\\QX5\\PROG\\QXFWIN.EXE");
    qx::setPublic("cQXLaufwerk", Value("K:"));
    qx::setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
    qx::setPublic("cQXExeVerzeichniss", Value("\\QX5\\PROG\\"));
    qx::setPublic("cQXExeLaufwerk", Value("C:"));
    qx::setPublic("cQXFirma", Value("FIRMA1"));
    qx::setPublic("cQXTemp", Value("C:\\QX5\\TEMP\\"));
    qx::setPublic("cp_datum", Value("05.04.2024"));
    qx::dialogs::setPauseAction([](double) {});
    qx::qxopen("K:\\QX5\\FIRMA1\\QXOPEN.INI", "LOAD");
    dir_ = "K:\\QX5\\FIRMA1\\";
    jahre_ = (k / "QX5/FIRMA1/QXZ2AJJ.DBF").string();
    neueTabelle(dir_, "QXAFA", kAnlagen, [](table::WorkArea& a, int i) {
      a.put("SNR", Value(fibu::anlagen::strZahl(i + 1, 5, 0)));
      a.put("INVENTARNR", Value("I-" + std::to_string(100000 + i)));
      a.put("KONTONR", Value("0420"));
      a.put("ZUGANG", Value("20200101"));
      a.put("BETRAG", Value(10000.0));
      a.put("AFA_ART", Value("L10"));
      a.put("AFA_JAHRE", Value(10LL));
      a.put("AFA_PROZ", Value(10.0));
    });
    neueTabelle(dir_, "QXAFAJAHR", kAnlagen * 11, [](table::WorkArea& a, int i) {
      const int nr = i / 11, j = i % 11;
      a.put("SNR", Value(fibu::anlagen::strZahl(nr + 1, 5, 0)));
      a.put("JAHR", Value(j == 10 ? std::string("GESAMT") : std::to_string(2020 + j)));
      a.put("POS", Value(j == 10 ? std::string("XX") : fibu::anlagen::strZahl(j + 1, 2, 0)));
      a.put("AFA_MONAT", Value(j == 10 ? 0.0 : 12.0));
      a.put("BETRAG", Value(j == 10 ? 10000.0 : 1000.0));
      a.put("PROZ", Value(j == 10 ? 100.0 : 10.0));
      a.put("BUCH_WERT", Value(j == 10 ? 0.0 : 10000.0 - 1000.0 * (j + 1)));
      a.put("LINEAR", Value("L"));
    });
    neueTabelle(dir_, "QXAFA2JAHR", 0, [](table::WorkArea&, int) {});
    steuerJahre_ = (k / "QX5/FIRMA1/QXZ2ATJJ.DBF").string();
    neueTabelle(dir_, "QXAFATZUGANG", kAnlagen / 5 * 8, [](table::WorkArea& a, int i) {
      const int nr = i / 8 * 5, j = i % 8;
      a.put("SNR", Value(fibu::anlagen::strZahl(nr + 1, 5, 0)));
      a.put("ART", Value(j == 0 ? "A" : "B"));
      a.put("POS", Value(" 1"));
      a.put("DATUM", Value(j == 0 ? std::string("20240701") : j == 7 ? std::string("GESAMT") : std::to_string(2023 + j)));
      a.put("ZU_AB", Value(j == 0 ? "Z" : ""));
      a.put("BETRAG", Value(j == 0 || j == 7 ? 1200.0 : 200.0));
      a.put("AFA_MONAT", Value(j == 0 || j == 7 ? 0.0 : 12.0));
      a.put("BUCH_WERT", Value(j == 0 || j == 7 ? 0.0 : 1200.0 - 200.0 * j));
    });
    neueTabelle(dir_, "QXAFAKST", 0, [](table::WorkArea&, int) {});
    std::filesystem::copy_file(jahre_, jahre_ + ".SIK");
    std::filesystem::copy_file(steuerJahre_, steuerJahre_ + ".SIK");
    ok_ = true;
  }
  ~Viele() { table::closeAll(); }
  bool ok() const { return ok_; }
  static constexpr int kAnlagen = 10000;

  qx::benchutil::TempDir tmp_{"qxanlagenviele"};
  std::string dir_, jahre_, steuerJahre_;
  bool ok_ = false;
};

Viele& viele() {
  static Viele v;
  return v;
}

// The privates of the list run for the list year 2024.
void listenLauf() {
  for (const auto& [n, v] : {std::pair{"cDruckArt", ""}, {"cBilanzArt", "H"}, {"cLastBilanzArt", "H"},
                             {"cKSTAufgeteilt", "N"}, {"cSortierung", "KONTONR + INVENTARNR"}, {"cAfaJJ", "2024"},
                             {"cAfaVJJ", "2023"}, {"cVDatum", "20240101"}, {"cBDatum", "20241231"},
                             {"cLDatum", "20231231"}})
    qx::lang::declarePrivate(n, Value(v));
  for (const auto& [n, w] : {std::pair{"cKTOVon", 7}, {"cKTOBis", 7}, {"cKSTVon", 8}, {"cKSTBis", 8},
                             {"cAfaVon", 10}, {"cAfaBis", 10}, {"cVInvNr", 15}, {"cBInvNr", 15}})
    qx::lang::declarePrivate(n, Value(std::string(static_cast<std::size_t>(w), ' ')));
  for (const char* n : {"nVMonat", "nBMonat"}) qx::lang::declarePrivate(n, Value(0LL));
  qx::lang::declarePrivate("okSteuerBilanz", Value(false));
}

void BM_WerteLauf10000(benchmark::State& state) {
  Viele& v = viele();
  if (!v.ok()) return state.SkipWithError("no temp folder");
  qx::lang::PrivateScope scope;
  listenLauf();
  const Value struktur = qx::lang::eval(
      "{{'KONTONR','C',7,0},{'KONTOBEZ','C',30,0},{'KST','C',8,0},{'KSTBEZ','C',30,0},{'AFA_ART','C',10,0},"
      "{'AFA_ARTBEZ','C',30,0},{'INVENTARNR','C',15,0},{'BEZEICH1','C',30,0},{'BEZEICH2','C',30,0},"
      "{'BEZEICH3','C',30,0},{'BEZEICH4','C',30,0},{'PREIS','N',15,2},{'ZUGANG','N',15,2},{'TZUGANG','N',15,2},"
      "{'ABGANG','N',15,2},{'ABSCHR','N',15,2},{'ABKUM','N',15,2},{'BUCHWERT','N',15,2},{'BUCHWERTVJ','N',15,2},"
      "{'ABBETRAG','N',15,2},{'ZEIT_AFA','N',15,2},{'ZEIT_BWERT','N',15,2},{'L_D','C',1,0},{'PROZ','N',7,2},"
      "{'SNR','C',5,0}}");
  for (auto _ : state) {
    std::string datei = "C:\\QX5\\TEMP\\AFA";
    qx::CreateDBFTemp(datei, std::string("AFAZWI"), struktur, Value("KONTONR + INVENTARNR"));
    fibu::anlagen::ListeAFA_LOAD(0, "Bench", "");
    state.PauseTiming();
    table::WorkArea* z = table::areaByAlias("AFAZWI");
    if (!z || z->lastRec() != Viele::kAnlagen) state.SkipWithError("list lines missing");
    table::closeAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Viele::kAnlagen);
}
BENCHMARK(BM_WerteLauf10000)->Unit(benchmark::kMillisecond);

void BM_Teilung10000(benchmark::State& state) {
  Viele& v = viele();
  if (!v.ok()) return state.SkipWithError("no demo installation (build qx_demo first)");
  for (auto _ : state) {
    state.PauseTiming();
    table::closeAll();
    std::filesystem::copy_file(v.jahre_ + ".SIK", v.jahre_, std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    fibu::anlagen::afa_JahrTeilung(6, "2024");
    state.PauseTiming();
    table::WorkArea* j = qx::benchutil::oeffneTabelle(v.dir_, "QXAFAJAHR");
    // 2020-2023 kept, 2024-2029 (6, 12 x 5 ... ) and the total: the table grew
    if (!j || j->lastRec() <= static_cast<std::uint32_t>(Viele::kAnlagen * 11)) state.SkipWithError("not divided");
    table::closeAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * Viele::kAnlagen);
}
BENCHMARK(BM_Teilung10000)->Unit(benchmark::kMillisecond);

// Both year tables as the fixture made them (the tax one empty, or
// holding the commercial schedules as well), the assets with the tax type,
// the register's tables open: afa_reorg timed, with its question answered.
void reorg(benchmark::State& state, bool steuerLeer) {
  Viele& v = viele();
  if (!v.ok()) return state.SkipWithError("no demo installation (build qx_demo first)");
  namespace fs = std::filesystem;
  table::closeAll();
  fs::copy_file(v.jahre_ + ".SIK", v.jahre_, fs::copy_options::overwrite_existing);
  fs::copy_file(steuerLeer ? v.steuerJahre_ + ".SIK" : v.jahre_ + ".SIK", v.steuerJahre_,
                fs::copy_options::overwrite_existing);
  // (the indexes are built for the tables as they now are)
  for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR"}) {
    table::WorkArea* j = qx::benchutil::oeffneTabelle(v.dir_, t, nullptr, false);
    if (!j) return state.SkipWithError("no year table");
    j->reindex();
    table::closeAll();
  }
  {
    table::WorkArea* afa = qx::benchutil::oeffneTabelle(v.dir_, "QXAFA", nullptr, false);
    if (!afa) return state.SkipWithError("no asset table");
    for (afa->goTop(); !afa->eof(); afa->skip(1)) {
      afa->put("AFA_2ART", Value("L10"));
      afa->put("AFA_2JAHRE", Value(10LL));
      afa->put("AFA_2PROZ", Value(10.0));
    }
    table::closeAll();
  }
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("aAFADBF", Value::newArray());
  qx::lang::declarePrivate("cBilanzArt", Value("H"));
  qx::lang::declarePrivate("cLastBilanzArt", Value("H"));
  // the year table of the valuation in force is opened by the run itself
  for (const char* t : {"QXSYSDAT", "QXINFO", "QXAFA", "QXAFATZUGANG"})
    if (!qx::benchutil::oeffneTabelle(v.dir_, t)) return state.SkipWithError("a register table is missing");
  // the company's masks: the progress display the run shows
  table::WorkArea* masken = table::useArea(true, "DBFNTX", v.dir_ + "QXMENU.DBF", "MENU", true);
  masken->orderListAdd(v.dir_ + "QXMENU.NTX");
  masken->setOrder(1);
  for (auto _ : state) {
    const Value r = qx::lang::eval("GuiTestScript({'J'}), afa_reorg()");
    if (!r.isNumber() || r.asDouble() != 1) state.SkipWithError("the reorganisation did not run");
  }
  table::closeAll();
  // both valuations have their schedules, each asset ten years and the
  // total, read through the index
  for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR"}) {
    table::WorkArea* j = qx::benchutil::oeffneTabelle(v.dir_, t);
    std::uint64_t n = 0;
    if (j)
      for (j->goTop(); !j->eof(); j->skip(1))
        if (j->get("SNR").text().find_first_not_of(" ") != std::string::npos) ++n;
    if (n != static_cast<std::uint64_t>(Viele::kAnlagen * 11)) state.SkipWithError("not reorganised");
    table::closeAll();
  }
  state.SetItemsProcessed(state.iterations() * Viele::kAnlagen * 2);
}

void BM_Reorg10000(benchmark::State& state) { reorg(state, false); }
BENCHMARK(BM_Reorg10000)->Unit(benchmark::kMillisecond);

void BM_Reorg10000Neu(benchmark::State& state) { reorg(state, true); }
BENCHMARK(BM_Reorg10000Neu)->Unit(benchmark::kMillisecond)->Iterations(1);


}  // namespace

BENCHMARK_MAIN();
