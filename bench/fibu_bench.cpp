// The accounting's hot paths, on tables made from the accounting's own table
// definitions:
//   - an account looked up by number (QXSEEK in QXKTO order 1) in a chart of
//     100,000 accounts;
//   - a currency conversion with its rate seek (FWR2Akt) over 100,000 rates
//     (100 currencies, 1,000 dates each);
//   - archiving 10,000 settled open items with two split lines each
//     (delrech "DEL", the journal off), one run, seconds in "seconds";
//   - the change-journal writer (updFibu) of a changed account record beside
//     the bare append of a journal line it makes ("overhead_us" per change).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/records/satz.h"
#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/archiv.h"
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/updfibu.h"
#include "qxfibu/common/waehrung.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;

constexpr int kKonten = 100000, kWaehrungen = 100, kTage = 1000, kPosten = 10000;

// Gives account i a seven-digit number from 1000000 to 1999999. The factor 7919 scatters
// neighbouring values of i, so the keys do not arrive in ascending order: i = 1 gives 1007919, i =
// 200 gives 1583800, and i = 1137 gives 9003903, reduced to 3904 and so 1003904. The product stays
// inside int for i below kKonten. The last modulo can bring two values of i to one number, so
// unique keys are not promised.
std::string kontoNr(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "%07d", 1000000 + (i * 7919) % 8999999 % 1000000);
  return b;
}
// The first two letters write i in base 26 and alone keep the codes apart for i below 676. i = 27
// gives "BBD", i = 99 gives "DVO". QXKURS and QXINFO both take their codes from here, so their
// keys agree.
std::string code(int i) {
  std::string c = "AAA";
  c[0] = static_cast<char>('A' + i / 26 % 26);
  c[1] = static_cast<char>('A' + i % 26);
  c[2] = static_cast<char>('A' + i / 7 % 26);
  return c;
}
// Counts in years of 12 months with 28 days (336 days), so each tag gives a valid calendar date
// and a larger tag a later string: tag 999 gives 20021220, tag 1000 gives 20021221.
std::string datum(int tag) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", 2000 + tag / 336, tag / 28 % 12 + 1, tag % 28 + 1);
  return b;
}

class Fixture {
 public:
  Fixture() {
    // Without a temp folder no table is made and the key vectors stay empty, so callers must test
    // ok() before they use either.
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    for (const char* t : {"QXKTO", "QXKURS", "QXINFO", "QXRECH", "QXSPLIT", "QXALTR", "QXALTS"}) {
      table::Structure s = fibu::tabelle(t)->felder;
      table::createTable(dir_ + fibu::tabelle(t)->datei, s);
    }
    // QXSYSDAT stays without a record here; BM_Journal appends one when it finds none.
    qx::benchutil::firmenDaten(dir_, false);
    fill("QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(kontoNr(i)));
      a.put("KONTOBEZ", Value("Konto " + std::to_string(i)));
    });
    // The quotient picks the currency and the remainder the date, so each currency has one
    // unbroken run of kTage dates. Record i = 1234 gets code(1) = "ABA", datum(234) = 20000911 and
    // the rate 0.5 + 70 * 0.01 = 1.20.
    fill("QXKURS", kWaehrungen * kTage, [](table::WorkArea& a, int i) {
      a.put("FW_KODE", Value(code(i / kTage)));
      a.put("DATUM", Value(datum(i % kTage)));
      a.put("FW_KURS", Value(0.5 + (i % 97) * 0.01));
    });
    fill("QXINFO", kWaehrungen, [](table::WorkArea& a, int i) {
      a.put("ART", Value("FW"));
      a.put("KEY1", Value(code(i)));
      a.put("TEXT2", Value(i % 3 ? "1" : "100"));
    });
    // With n = 0 no record is written, but fill() still makes the orders, which oeffneAlle() needs
    // to find beside the tables.
    for (const char* t : {"QXRECH", "QXSPLIT", "QXALTR", "QXALTS"}) fill(t, 0, [](table::WorkArea&, int) {});
    table::closeAll();
    // The fixed seed gives the same keys in each run, so that figures can be compared. They are
    // drawn here to keep the random generator out of the timed loops.
    std::mt19937 rng(11);
    for (int i = 0; i < 10000; ++i) {
      konten_.push_back(Value(kontoNr(static_cast<int>(rng() % kKonten))));
      waehrungen_.push_back(code(static_cast<int>(rng() % kWaehrungen)));
      // The range goes 50 days past the last rate, so some conversions ask for a date with no rate
      // of its own.
      daten_.push_back(datum(static_cast<int>(rng() % (kTage + 50))));
    }
  }
  // This body runs before the members are destroyed, so the tables are closed before tmp_ goes.
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  template <class F>
  void fill(const char* name, int n, F f) {
    qx::benchutil::fuelleTabelle(dir_, name, n, f);
  }
  // Closes all areas first, so WorkArea pointers and references taken before this call must be
  // fetched again. The catalogued tables come back shared with order 1 set.
  void oeffneAlle() {
    table::closeAll();
    for (const char* t : {"QXKTO", "QXKURS", "QXINFO", "QXRECH", "QXSPLIT", "QXALTR", "QXALTS"}) qx::benchutil::oeffneTabelle(dir_, t);
    table::useArea(true, "DBFNTX", dir_ + "QXSYSDAT.DBF", "SYSDAT", true);
    table::useArea(true, "DBFNTX", dir_ + "QXKENN.DBF", "KENN", true);
  }

  qx::benchutil::TempDir tmp_{"qxfibubench"};
  std::string dir_;
  std::vector<Value> konten_;
  std::vector<std::string> waehrungen_, daten_;
};

// Built at the first call and shared by the benchmarks below; what one of them writes to the
// tables is still there for the next.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Kontosuche(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffneAlle();
  std::size_t i = 0;
  for (auto _ : state) {
    // Each key was drawn from numbers in the chart, so the search has a record to find. The index
    // wraps after 10,000 keys.
    benchmark::DoNotOptimize(qx::QXSEEK("KTO", 1, f.konten_[i++ % f.konten_.size()]));
  }
}
BENCHMARK(BM_Kontosuche);

void BM_Umrechnung(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffneAlle();
  std::size_t i = 0;
  for (auto _ : state) {
    // One index serves both vectors, so a currency keeps its date when the 10,000 pairs repeat.
    const std::size_t k = i++ % f.waehrungen_.size();
    benchmark::DoNotOptimize(fibu::FWR2Akt(1234.56, f.waehrungen_[k], f.daten_[k]));
  }
}
BENCHMARK(BM_Umrechnung);

// A change: the account's name written and its journal line, beside the same
// change and a bare journal append (what the writer adds is the difference).
void BM_Journal(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  f.oeffneAlle();
  table::WorkArea& sys = *table::areaByAlias("SYSDAT");
  // The function may be entered several times on the same fixture; only the first entry finds the
  // table empty.
  if (sys.lastRec() == 0) {
    sys.append();
    sys.put("FIL_NR", Value("01"));
    sys.unlock();
  }
  sys.goTop();
  table::WorkArea& kto = *table::areaByAlias("KTO");
  table::WorkArea& kenn = *table::areaByAlias("KENN");
  const bool mitWriter = state.range(0) == 1;
  std::size_t i = 0;
  for (auto _ : state) {
    table::selectArea(kto.number());
    // Record numbers start at 1, hence the + 1: i = 99,999 reaches record 100,000 and the next
    // pass starts again at 1.
    kto.goTo(static_cast<std::uint32_t>(i++ % kKonten + 1));
    if (mitWriter) {
      fibu::updFibu("QXKTO.DBF", "A", "Konto");
    } else {
      // satzadd() is given no area, so KENN has to be the selected one; the next pass selects KTO
      // again.
      table::selectArea(kenn.number());
      qx::satzadd();
      kenn.put("KENNUNG", kto.get("KONTONR"));
      kenn.put("DATUM", Value("20261217"));
      kenn.put("SB", Value("007"));
      kenn.put("ART", Value("A"));
      kenn.put("DATEI", Value("QXKTO.DBF"));
      kenn.put("INFO", Value("Konto"));
      kenn.unlock();
    }
  }
}
BENCHMARK(BM_Journal)->Arg(0)->Arg(1);

// Archiving: 10,000 settled items with two split lines each, moved in one run.
void BM_Archivieren(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  for (auto _ : state) {
    state.PauseTiming();
    f.oeffneAlle();
    table::WorkArea& sys = *table::areaByAlias("SYSDAT");
    // The record exists only if BM_Journal ran before. Its branch number is blanked because this
    // run is measured with the journal off.
    if (sys.lastRec() > 0) {
      sys.goTop();
      sys.rlock();
      sys.put("FIL_NR", Value(""));
      sys.unlock();
    }
    table::WorkArea& rech = *table::areaByAlias("RECH");
    table::WorkArea& split = *table::areaByAlias("SPLIT");
    // One iteration: the open items are added to the empty tables of the fixture.
    for (int i = 0; i < kPosten; ++i) {
      table::selectArea(rech.number());
      rech.append();
      rech.put("ART", Value("D"));
      rech.put("FART", Value("R"));
      rech.put("KONTONR", Value(kontoNr(i % 1000)));
      rech.put("NUMMER", Value("RE" + std::to_string(100000 + i)));
      rech.put("BETRAG", Value(119.0));
      rech.put("BIS_ZAHL", Value(119.0));
      // The two halves of 59.50 add up to the item's 119.00 and share its NUMMER, which ties them
      // to it.
      for (const char* st : {"2", "3"}) {
        split.append();
        split.put("ART", Value("D"));
        split.put("FART", Value("R"));
        split.put("NUMMER", Value("RE" + std::to_string(100000 + i)));
        split.put("ST_SCHL", Value(st));
        split.put("BETRAG", Value(59.5));
      }
    }
    rech.commit();
    split.commit();
    rech.unlock();
    split.unlock();
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    // Goes by record number instead of skipping, so the walk does not depend on where delrech
    // leaves the area. It relies on the items being records 1 to kPosten.
    for (std::uint32_t n = 1; n <= static_cast<std::uint32_t>(kPosten); ++n) {
      rech.goTo(n);
      fibu::delrech("DEL");
    }
    state.counters["seconds"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
}
// One pass only: a second would append its items behind the first ones, while the walk above
// starts at record 1 again.
BENCHMARK(BM_Archivieren)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
