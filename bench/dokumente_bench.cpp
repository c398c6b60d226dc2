// The document correspondence's lists: the all-documents list built over
// 50,000 entries of 5,000 customers, its top-up by 100 new entries on the
// same day, and the renumbering of one partner's 1,000 entries.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "basics/druck/dokumente/aktionen.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "bench/bench_util.h"
#include "platform/gui/queue.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;

// The two sizes multiply to the 50,000 entries of the list: 5,000 customers with ten entries each.
// kJe has to stay below 100, because the padding of POSNR in the constructor tells only one-digit
// from two-digit numbers.
constexpr int kPartner = 5000, kJe = 10;

// The tables, the work areas and the public variables that the list functions read in place of
// arguments. The folder is declared first because the two paths are derived from it while the
// members are initialised.
struct Daten {
  qx::benchutil::TempDir dir{"qxdoku"};
  std::string wtext = dir.windows() + "\\QXWTEXT.DBF";
  std::string kunde = dir.windows() + "\\KUNDE.DBF";
  Daten() {
    table::Table::create(wtext, {{"ART", 'C', 1, 0},      {"ARTKENN", 'C', 10, 0}, {"POSNR", 'C', 4, 0},
                                 {"FART", 'C', 2, 0},     {"DATEINAME", 'C', 40, 0}, {"ZUGANG", 'C', 8, 0},
                                 {"KENNUNG", 'C', 10, 0}, {"STUFE", 'C', 1, 0},     {"NAME", 'C', 60, 0}});
    {
      // The exclusive handle lives only in this block, so it is gone before the same file is
      // opened shared as the work area WTEXT.
      auto t = table::Table::open(wtext, {.shared = false});
      // One buffer serves all records. ZUGANG and STUFE (positions 5 and 7, counted from 0) are
      // never written and stay blank in every entry.
      std::string rec = t->blankRecord();
      int n = 0;
      for (int p = 1; p <= kPartner; ++p) {
        for (int i = 1; i <= kJe; ++i) {
          ++n;
          t->putField(rec.data(), 0, Value("K"));
          t->putField(rec.data(), 1, Value(std::to_string(p)));
          // POSNR is right-aligned in its four characters, "   9" and then "  10". The index
          // compares text, so without the blanks 10 would sort before 9.
          t->putField(rec.data(), 2, Value(std::string(i < 10 ? "   " : "  ") + std::to_string(i)));
          t->putField(rec.data(), 3, Value(" 1"));
          t->putField(rec.data(), 4, Value("K" + std::to_string(p) + "_" + std::to_string(i) + ".DOC"));
          t->putField(rec.data(), 6, Value("K" + std::to_string(n)));
          t->putField(rec.data(), 8, Value("Brief Nummer " + std::to_string(n)));
          t->appendRecord(rec.data());
        }
      }
      t->commit();
    }
    table::Table::create(kunde, {{"SUCHKODE", 'C', 10, 0}, {"EXKNR", 'C', 10, 0}});
    {
      auto t = table::Table::open(kunde, {.shared = false});
      std::string rec = t->blankRecord();
      for (int p = 1; p <= kPartner; ++p) {
        t->putField(rec.data(), 0, Value("SK" + std::to_string(p)));
        t->putField(rec.data(), 1, Value(std::to_string(10000 + p)));
        t->appendRecord(rec.data());
      }
      t->commit();
    }
    qx::setPublic("cQXTemp", Value(dir.windows() + "\\"));
    qx::setPublic("cp_sbnr", Value("007"));
    qx::setPublic("cp_datum", Value("05.03.2025"));
    table::WorkArea* w = table::useArea(true, "DBFNTX", wtext, "WTEXT", true);
    // The key is 15 characters long (1 + 10 + 4) and keeps the entries of one partner together in
    // the order of their numbers.
    w->orderCreate(dir.windows() + "\\QXWTEXT1.NTX", "ART+ARTKENN+POSNR", Value(), false);
    table::useArea(true, "DBFNTX", kunde, "KUNDE", true);
    // The interested parties (none here) open, so the list opens none itself.
    const std::string iadr = dir.windows() + "\\IADR.DBF";
    table::Table::create(iadr, {{"NUMMER", 'C', 10, 0}, {"SUCHKODE", 'C', 10, 0}});
    table::useArea(true, "DBFNTX", iadr, "IADR", true)->orderCreate(dir.windows() + "\\IADR3.NTX", "NUMMER", Value(), false);
    // The progress window waits for input beside the run, unscripted.
    qx::gui::setIdleGraceMs(600000);
    // The form of the list is not shown here.
    for (const std::string& m : qx::lang::functionModules("QXPROJEKT"))
      qx::lang::registerFunction("QXPROJEKT", [](qx::lang::Args&) { return Value(); }, m);
  }
  // The native path, as std::filesystem needs it. The 007 in the name equals cp_sbnr from the
  // constructor, and the benchmarks delete or restore this table to choose between a full build
  // and a top-up.
  std::string tagesTabelle() const { return dir.native() + "/ZWWT007.DBF"; }
};

// Built on the first call and shared by the benchmarks, so appended records stay for those that
// follow. In the order of registration the build sees 50,000 entries, the top-up adds 100 and the
// renumbering another 1,000.
Daten& daten() {
  static Daten d;
  return d;
}

void BM_AlleDokumenteAufbauen(benchmark::State& state) {
  Daten& d = daten();
  for (auto _ : state) {
    state.PauseTiming();
    // Without the removal, the second round would find the table of the same day and measure a
    // top-up. A table that does not exist yet is no error here.
    std::filesystem::remove(d.tagesTabelle());
    state.ResumeTiming();
    qx::dokumente::WText_AlleDokumenteAnzeigen();
  }
  state.counters["entries"] = kPartner * kJe;
}
BENCHMARK(BM_AlleDokumenteAufbauen)->Unit(benchmark::kMillisecond)->Iterations(3);

// Builds the list once and keeps a copy from before the new entries, then appends these to WTEXT.
// Each round starts from that copy and so has the same 100 entries to add.
void BM_AlleDokumenteAuffuellen(benchmark::State& state) {
  Daten& d = daten();
  std::filesystem::remove(d.tagesTabelle());
  qx::dokumente::WText_AlleDokumenteAnzeigen();
  const std::string kopie = d.tagesTabelle() + ".KOPIE";
  std::filesystem::copy_file(d.tagesTabelle(), kopie, std::filesystem::copy_options::overwrite_existing);
  table::WorkArea* w = table::areaByAlias("WTEXT");
  for (int i = 1; i <= 100; ++i) {
    w->append();
    w->put("ART", Value("K"));
    w->put("ARTKENN", Value(std::to_string(i)));
    // The new entries go to the existing customers 1 to 100, and 99 places them behind the ten
    // that each customer already has.
    w->put("POSNR", Value("  99"));
    w->put("FART", Value(" 1"));
    w->put("KENNUNG", Value("NEU" + std::to_string(i)));
  }
  w->unlock();
  for (auto _ : state) {
    state.PauseTiming();
    // The previous round has already topped up the table, so it is overwritten. The copying stays
    // outside the timing.
    std::filesystem::copy_file(kopie, d.tagesTabelle(), std::filesystem::copy_options::overwrite_existing);
    state.ResumeTiming();
    qx::dokumente::WText_AlleDokumenteAnzeigen();
  }
  state.counters["added"] = 100;
}
BENCHMARK(BM_AlleDokumenteAuffuellen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Neusortierung(benchmark::State& state) {
  Daten& d = daten();
  (void)d;
  // WText_Neusortierung takes no arguments: the selected area and the three privates below are set
  // up for it, and the privates last until scope ends.
  table::selectArea(std::string_view("WTEXT"));
  table::WorkArea* w = table::areaByAlias("WTEXT");
  // Partner K 9999 with 1,000 entries numbered 2, 4, 6 ...
  for (int i = 1; i <= 1000; ++i) {
    w->append();
    w->put("ART", Value("K"));
    // Partner 9999 lies above kPartner, so none of the customers' entries mix with these 1,000.
    w->put("ARTKENN", Value("9999"));
    w->put("FART", Value(" 1"));
  }
  w->unlock();
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("aWText", qx::INIRead("[PARAMETER]\r\nNEUSORTIERUNG=\"ON\"\r\n"));
  qx::lang::declarePrivate("p_art", Value("K"));
  // Filled with blanks to the ten characters of ARTKENN, the form in which the field stands in the
  // index key.
  qx::lang::declarePrivate("p_artkenn", Value("9999      "));
  for (auto _ : state) {
    state.PauseTiming();
    // POSNR is part of the index key, so writing it while walking in index order would move the
    // record under the loop. Order 0 walks in record order instead.
    w->setOrder(0);
    int n = 0;
    // The partner's entries are the last 1,000 records: with 51,100 records the walk starts at
    // 50,101. This holds only as long as nothing is appended after them.
    for (w->goTo(static_cast<std::uint32_t>(w->lastRec() - 999)); !w->eof(); w->skip(1)) {
      w->rlock();
      n += 2;
      std::string s = std::to_string(n);
      // Pads to four characters: 2 gets three blanks, 2000 none. The numbers must not exceed four
      // digits, or the unsigned subtraction would wrap.
      w->put("POSNR", Value(std::string(4 - s.size(), ' ') + s));
    }
    w->unlock();
    // Back to the index before the timed call, which starts each round from the same numbers with
    // gaps.
    w->setOrder(1);
    state.ResumeTiming();
    qx::dokumente::WText_Neusortierung();
  }
  state.counters["entries"] = 1000;
}
BENCHMARK(BM_Neusortierung)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
