// The branch exchange over 10 tables of 10,000 accounts each: the export of
// 100,000 journal entries (distribution, merge, copy into the set) and the
// import of that set at a second site.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "basics/filial/fildkomp.h"
#include "basics/filial/filexport.h"
#include "basics/filial/filimport.h"
#include "basics/filial/filsukopie.h"
#include "basics/filial/filtransport.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/ini/ini.h"
#include "bench/bench_util.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"
#include "platform/table/bulk.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
using qx::setPublic;
namespace table = qx::table;
namespace fs = std::filesystem;

constexpr int kTabellen = 10, kSaetze = 10000;

// Pads i with zeros on the left to w places: nr(3, 2) gives "03", and a longer number stays whole.
// The lengths are compared as int because w - s.size() is unsigned and would wrap to a huge count
// for a number longer than w.
std::string nr(int i, int w) {
  std::string s = std::to_string(i);
  return std::string(w > static_cast<int>(s.size()) ? w - s.size() : 0, '0') + s;
}

// The table functions take the Windows path, std::filesystem needs the native one; file operations
// in this program go through here.
std::string nativeOf(const std::string& windows) { return qx::os::toNativePath(windows).path; }

// Both sites lie in one temp folder, so a single folder copy saves or restores them together. dir
// must stay the first member, because the two paths are initialised from it.
struct Sites {
  qx::benchutil::TempDir dir{"qxfil"};
  std::string zentrale = dir.windows() + "\\Z\\", filiale = dir.windows() + "\\F\\";
  std::string ini;
};

// Writes the records straight through Table, without a work area and without orders; callers make
// the order afterwards. The fields are addressed by position, so s must begin with KONTO, NAME and
// SALDO. With n = 0 only the empty file is made.
void tabelle(const std::string& path, const table::Structure& s, int n, int t) {
  table::Table::create(path, s);
  if (n == 0) return;
  auto tb = table::Table::open(path, {.shared = false});
  std::string rec = tb->blankRecord();
  for (int i = 1; i <= n; ++i) {
    // 1000003 is prime, so the keys stay distinct for the up to 100,000 records made here, yet
    // come in scattered order: i = 1 gives K000007919, i = 127 gives K000005710. The letter and
    // nine digits fill the ten places of KONTO. journal() repeats this formula to name the same
    // accounts, so both must change together.
    tb->putField(rec.data(), 0, Value("K" + nr(i * 7919 % 1000003, 9)));
    tb->putField(rec.data(), 1, Value("Konto " + std::to_string(i) + " der Tabelle " + std::to_string(t)));
    tb->putField(rec.data(), 2, Value(i * 1.25));
    tb->appendRecord(rec.data());
  }
  tb->commit();
}

// Creates a site's folder, its four exchange tables and the ten account tables, the latter filled
// only with withData.
void site(const std::string& d, bool withData) {
  fs::create_directories(nativeOf(d));
  // journal() writes this table by field position (0, 1, 3 and 4), so a field inserted before
  // DATEI would shift its values.
  const table::Structure kenn = {{"KENNUNG", 'C', 40, 0}, {"DATUM", 'C', 8, 0},      {"SB", 'C', 5, 0},
                                 {"ART", 'C', 1, 0},      {"DATEI", 'C', 12, 0},     {"INFO", 'C', 60, 0},
                                 {"REF_MACRO", 'C', 30, 0}, {"DBT_ART", 'C', 10, 0}, {"SNR", 'N', 7, 0},
                                 {"IMPORTIERT", 'C', 1, 0}};
  table::Table::create(d + "QXKENN.DBF", kenn);
  table::Table::create(d + "QXFILANZ.DBF",
                       {{"DATEI", 'C', 12, 0}, {"ANZ_DSATZ", 'N', 9, 0}, {"ANZ_LOESCH", 'N', 9, 0},
                        {"ANZ_DBT", 'N', 9, 0}, {"GSTELLE", 'C', 10, 0}, {"DATUM", 'C', 8, 0},
                        {"SACHBE", 'C', 5, 0}, {"LOGNR", 'N', 9, 0}, {"BISDATUM", 'C', 8, 0},
                        {"DATEINAME", 'C', 60, 0}});
  table::Table::create(d + "QXFILSYS.DBF", {{"GSTELLE", 'C', 10, 0}, {"GSTELLE_NR", 'C', 3, 0}, {"HIER", 'C', 10, 0},
                                            {"EXP_WRITE", 'C', 120, 0}, {"EXP_LW", 'C', 120, 0},
                                            {"IMP_READ", 'C', 120, 0}, {"IMP_LW", 'C', 120, 0}});
  table::Table::create(d + "QXFILLOG.DBF", {{"EXP_IMP", 'C', 1, 0}, {"GSTELLE", 'C', 10, 0}, {"SACHBE", 'C', 5, 0},
                                            {"SB_NAME", 'C', 30, 0}, {"DATUM", 'C', 8, 0}, {"UHR", 'C', 8, 0},
                                            {"BISDATUM", 'C', 8, 0}, {"ANZ_DATEI", 'N', 5, 0},
                                            {"ANZ_DSATZ", 'N', 9, 0}, {"ANZ_FEHLER", 'N', 7, 0},
                                            {"SAV_LWERK", 'C', 120, 0}, {"OK", 'C', 1, 0},
                                            {"ANTW_LOGNR", 'N', 9, 0}, {"ANTW_DATUM", 'C', 8, 0},
                                            {"ANTW_SB", 'C', 5, 0}});
  for (int t = 1; t <= kTabellen; ++t) {
    const std::string p = d + "QXT" + nr(t, 2) + ".DBF";
    tabelle(p, {{"KONTO", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"SALDO", 'N', 12, 2}}, withData ? kSaetze : 0, t);
    // The order is made over the finished table through an exclusive area that is closed at once,
    // so the alias X is free for the next table. The file name is the one katalog() gives under
    // INDEX-01.
    table::WorkArea* a = table::useArea(true, "DBFNTX", p, "X", false);
    a->orderCreate(d + "QXT" + nr(t, 2) + ".NTX", "KONTO", {}, false);
    table::closeArea();
  }
}

// Makes d the current site: hier is its own code, code that of its counterpart, other the
// counterpart's folder. The closeAll() ends any area reference held by the caller. Run must exist
// before the first call, as it declares the private cQXLW that is set at the end.
void open(const std::string& d, const std::string& code, const std::string& hier, const std::string& other) {
  table::closeAll();
  // Drops the drive letter and its colon; the drive is kept apart in cQXLaufwerk.
  setPublic("cQXVerzeichniss", Value(d.substr(2)));
  for (auto [f, a] : {std::pair{"QXKENN", "KENN"}, {"QXFILSYS", "FILSYS"}, {"QXFILLOG", "FILLOG"}})
    table::useArea(true, "DBFNTX", d + f + ".DBF", a, true);
  table::WorkArea& s = *table::areaByAlias("FILSYS");
  // Filled at the first opening only; after the folder was put back to a state without the record,
  // it is written again.
  if (s.lastRec() == 0) {
    s.append();
    s.put("GSTELLE", Value(code));
    s.put("GSTELLE_NR", Value(code));
    s.put("HIER", Value(hier));
    s.put("EXP_WRITE", Value(d + "TRANS"));
    s.put("EXP_LW", Value(d + "EXP"));
    // A site reads where its counterpart writes: the centre exports to Z\TRANS, and the branch,
    // opened with the centre as other, gets Z\TRANS as IMP_READ.
    s.put("IMP_READ", Value(other + "TRANS"));
    s.put("IMP_LW", Value(d + "IMP"));
    s.unlock();
  }
  s.goTo(1);
  qx::lang::setVariable("cQXLW", Value(d));
}

// Catalogue text with one section for each table. The names carry no folder, so the same text fits
// both sites.
std::string katalog(const std::string& d) {
  std::string k = "[PARAMETER]\r\n[KENN]\r\nDATEI=\"QXKENN.DBF\"\r\nALIAS=\"KENN\"\r\n"
                  "[QXFILANZ]\r\nDATEI=\"QXFILANZ.DBF\"\r\nALIAS=\"FILANZ\"\r\n";
  for (int t = 1; t <= kTabellen; ++t)
    k += "[T" + nr(t, 2) + "]\r\nDATEI=\"QXT" + nr(t, 2) + ".DBF\"\r\nALIAS=\"T" + nr(t, 2) + "\"\r\nINDEX-01={\"QXT" +
         nr(t, 2) + ".NTX\",\"KONTO\"}\r\n";
  (void)d;
  return k;
}

// Lists the ten account tables for the exchange, all with ART "1"; the copy and comparison
// benchmarks below replace this list by one of their own.
std::string definitionen() {
  std::string s = "[PARAMETER]\r\n";
  for (int t = 1; t <= kTabellen; ++t)
    s += "[T" + nr(t, 2) + "]\r\nART=\"1\"\r\nDATEI=\"QXT" + nr(t, 2) + ".DBF\"\r\nALIAS=\"T" + nr(t, 2) + "\"\r\n";
  return s;
}

// 100,000 entries: every account of every table changed.
void journal(const std::string& d) {
  auto tb = table::Table::open(d + "QXKENN.DBF", {.shared = false});
  // One buffer serves all entries; the fields not set below keep their blanks. The entries' date,
  // 20261217, lies before the closing date 20261231 handed to EXP_PROG.
  std::string rec = tb->blankRecord();
  for (int t = 1; t <= kTabellen; ++t)
    for (int i = 1; i <= kSaetze; ++i) {
      tb->putField(rec.data(), 0, Value("K" + nr(i * 7919 % 1000003, 9)));
      tb->putField(rec.data(), 1, Value("20261217"));
      tb->putField(rec.data(), 3, Value("A"));
      tb->putField(rec.data(), 4, Value("QXT" + nr(t, 2) + ".DBF"));
      tb->appendRecord(rec.data());
    }
  tb->commit();
}

struct Run {
  std::unique_ptr<qx::lang::PrivateScope> scope;
  Sites s;
  std::string vorher;
  // The order counts: the public variables come first, then the files of both sites, and the
  // private scope before the first declarePrivate, so that the variables belong to it.
  Run() {
    qx::benchutil::sachbearbeiter();
    setPublic("cp_sbname", Value("Anna"));
    setPublic("cQXLaufwerk", Value(s.dir.windows().substr(0, 2)));
    setPublic("cQXTemp", Value(s.dir.windows() + "\\"));
    site(s.zentrale, true);
    site(s.filiale, false);
    // The branch knows the accounts with other balances.
    for (int t = 1; t <= kTabellen; ++t) {
      // site() left an empty table with its order here. The table is replaced by a filled one and
      // the order made anew over its records.
      fs::remove(nativeOf(s.filiale + "QXT" + nr(t, 2) + ".DBF"));
      // With 0 for t the names end in "Tabelle 0", while the centre's end in 1 to 10, so each
      // account differs in NAME. KONTO and SALDO depend on i alone and come out equal.
      tabelle(s.filiale + "QXT" + nr(t, 2) + ".DBF", {{"KONTO", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"SALDO", 'N', 12, 2}},
              kSaetze, 0);
      table::WorkArea* a = table::useArea(true, "DBFNTX", s.filiale + "QXT" + nr(t, 2) + ".DBF", "X", false);
      a->orderCreate(s.filiale + "QXT" + nr(t, 2) + ".NTX", "KONTO", {}, false);
      table::closeArea();
    }
    setPublic("aINIQxDateien", qx::INIRead(katalog(s.zentrale)));
    scope = std::make_unique<qx::lang::PrivateScope>();
    for (auto [n, v] : {std::pair{"cFilVia", Value("DBFNTX")}, {"cStufe", Value("1")}, {"cFilPara", Value("")},
                        {"nAnzahlFehler", Value(0)}, {"cLetzteFehlerMeldung", Value("")},
                        {"cFilLogDatei", Value("")}, {"cFilLogStopUhr", Value("")}})
      qx::lang::declarePrivate(n, v);
    qx::lang::declarePrivate("aFilDaten", qx::INIRead(definitionen()));
    qx::lang::declarePrivate("cQXLW", Value(s.zentrale));
    // The copy lies beside the temp folder, not in it, so saving the folder does not copy the
    // copy.
    vorher = nativeOf(s.dir.windows()) + ".kopie";
  }
};

// Kept to the end of the process: its private scope must not outlive the
// thread's variables at exit.
Run& run() {
  static Run* r = new Run;
  return *r;
}

// Did the run's log record handle every entry?
bool alle() {
  table::WorkArea& l = *table::areaByAlias("FILLOG");
  l.goBottom();
  return l.get("ANZ_DSATZ").asDouble() == kTabellen * kSaetze;
}

void BM_Export100000(benchmark::State& state) {
  Run& r = run();
  const std::string ordner = nativeOf(r.s.dir.windows());
  // The journal is written before the folder is saved, so each pass starts with 100,000 entries
  // and no trace of an earlier export.
  journal(r.s.zentrale);
  qx::benchutil::ordnerSichern(ordner, r.vorher);
  for (auto _ : state) {
    state.PauseTiming();
    // The tables are closed before their files are replaced beneath them; open() then starts on
    // the restored files. All this happens with the timer stopped.
    table::closeAll();
    qx::benchutil::ordnerZurueck(ordner, r.vorher);
    open(r.s.zentrale, "F", "Z", r.s.filiale);
    state.ResumeTiming();
    if (qx::filial::EXP_PROG("20261231") != 0 || !alle()) state.SkipWithError("export failed");
  }
  state.counters["entries"] = kTabellen * kSaetze;
}
BENCHMARK(BM_Export100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Import100000(benchmark::State& state) {
  Run& r = run();
  const std::string ordner = nativeOf(r.s.dir.windows());
  // Starts from the folder that BM_Export100000 saved, so that benchmark has to run first in the
  // same process.
  qx::benchutil::ordnerZurueck(ordner, r.vorher);
  open(r.s.zentrale, "F", "Z", r.s.filiale);
  if (qx::filial::EXP_PROG("20261231") != 0 || qx::filial::EXP_TRANS() != 0) state.SkipWithError("export failed");
  // Changes sides: the branch becomes the current site and fetches the set the centre has just put
  // into Z\TRANS. Export and fetch are preparation and lie outside the timed loop.
  open(r.s.filiale, "Z", "F", r.s.zentrale);
  if (qx::filial::IMP_TRANS() != 0) state.SkipWithError("fetch failed");
  table::closeAll();
  // A second saved state, taken after the fetch, so each pass imports the same set into unchanged
  // tables.
  const std::string nachher = ordner + ".geholt";
  qx::benchutil::ordnerSichern(ordner, nachher);
  for (auto _ : state) {
    state.PauseTiming();
    table::closeAll();
    qx::benchutil::ordnerZurueck(ordner, nachher);
    open(r.s.filiale, "Z", "F", r.s.zentrale);
    // Reopening does not keep the position FILLOG had after the fetch, so the newest log record is
    // made current again.
    table::areaByAlias("FILLOG")->goBottom();
    qx::lang::setVariable("cQXLW", Value(r.s.filiale));
    setPublic("aINIQxDateien", qx::INIRead(katalog(r.s.filiale)));
    state.ResumeTiming();
    if (qx::filial::IMP_PROG() != 0 || !alle()) state.SkipWithError("import failed");
  }
  state.counters["entries"] = kTabellen * kSaetze;
}
BENCHMARK(BM_Import100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The successive copy: 10,000 records appended since the last run get
// their markers.
void BM_SuKopie10000(benchmark::State& state) {
  Run& r = run();
  const std::string t = r.s.zentrale + "QXWACHS.DBF";
  tabelle(t, {{"KONTO", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"SALDO", 'N', 12, 2}}, 2 * kSaetze, 0);
  table::closeAll();
  // KENN is opened exclusively here, unlike in open(), because the zap() before each pass needs
  // the table alone.
  table::useArea(true, "DBFNTX", r.s.zentrale + "QXKENN.DBF", "KENN", false);
  table::WorkArea* a = table::useArea(true, "DBFNTX", t, "WACHS", true);
  a->orderCreate(r.s.zentrale + "QXWACHS.NTX", "KONTO", {}, false);
  qx::lang::declarePrivate("aFilDaten", qx::INIRead("[PARAMETER]\r\n[WACHS]\r\nART=\"5\"\r\nDATEI=\"QXWACHS.DBF\"\r\n"
                                                   "ALIAS=\"WACHS\"\r\nLOG-DATEI=\"" + r.s.zentrale + "QXWACHS.LOG\"\r\n"));
  qx::lang::declarePrivate("cExpBereich", Value("WACHS"));
  for (auto _ : state) {
    state.PauseTiming();
    table::areaByAlias("KENN")->zap();
    // Sets the stored record count back to 10,000 before each pass. The table holds 20,000
    // records, so 10,000 of them count as new and as many markers are expected.
    qx::strfile("     10000", r.s.zentrale + "QXWACHS.LOG", false);
    state.ResumeTiming();
    qx::filial::FIL_SuKopie();
    if (table::areaByAlias("KENN")->lastRec() != static_cast<std::uint32_t>(kSaetze)) state.SkipWithError("markers");
  }
  state.counters["records"] = kSaetze;
}
BENCHMARK(BM_SuKopie10000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The comparison of a 100,000-record table with its copy after 1,000
// records changed.
void BM_Vergleich100000(benchmark::State& state) {
  Run& r = run();
  const std::string t = r.s.zentrale + "QXGROSS.DBF";
  tabelle(t, {{"KONTO", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"SALDO", 'N', 12, 2}}, 10 * kSaetze, 0);
  table::closeAll();
  table::useArea(true, "DBFNTX", r.s.zentrale + "QXKENN.DBF", "KENN", false);
  table::WorkArea* a = table::useArea(true, "DBFNTX", t, "GROSS", true);
  a->orderCreate(r.s.zentrale + "QXGROSS.NTX", "KONTO", {}, false);
  qx::lang::declarePrivate("aFilDaten", qx::INIRead("[PARAMETER]\r\n[GROSS]\r\nART=\"2\"\r\nDATEI=\"QXGROSS.DBF\"\r\n"
                                                   "ALIAS=\"GROSS\"\r\nDIR-VERGLEICH=\"" + r.s.zentrale + "VERGL\"\r\n"));
  qx::lang::declarePrivate("cExpBereich", Value("GROSS"));
  qx::filial::FIL_DKOMP();  // the first run makes the copy
  for (auto _ : state) {
    state.PauseTiming();
    table::areaByAlias("KENN")->zap();
    table::WorkArea& g = *table::areaByAlias("GROSS");
    for (std::uint32_t i = 1; i <= 1000; ++i) {
      // Spreads the changes over the table: records 97, 194 and so on up to 97,000, inside its
      // 100,000. The table is shared, so each record is locked for the change.
      g.goTo(i * 97);
      g.rlock();
      // Adding 1 in each pass gives a balance the record has not had before, so it differs from
      // any earlier copy.
      g.put("SALDO", Value(g.get("SALDO").asDouble() + 1));
      g.unlock();
    }
    state.ResumeTiming();
    qx::filial::FIL_DKOMP();
    // KENN was emptied before the pass, so its record count is the number of markers this
    // comparison wrote.
    if (table::areaByAlias("KENN")->lastRec() != 1000) state.SkipWithError("markers");
  }
  state.counters["records"] = 10 * kSaetze;
}
BENCHMARK(BM_Vergleich100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
