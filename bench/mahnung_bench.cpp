// The dunning's proposal run in process over a company of 10,000 debtors
// with 100,000 open debtor items (ten per debtor: due and not yet due
// invoices at levels 0 to 3, credit notes, a blocked and a paid item), the
// levels 1 to 3 in the code table and an address per debtor.  One
// iteration is one proposal run after its selection mask (both passes, the
// final selection, the order), the work table emptied by the run itself.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_util.h"
#include "bench/demo_bench_util.h"
#include "bench/fibu_bench_util.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/tabdef.h"
#include "basics/function/records/tempdbf.h"
#include "platform/lang/textutil.h"
#include "qxfibu/mahnung/alter.h"
#include "qxfibu/mahnung/mahnung.h"
#include "qxfibu/mahnung/oplisten.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kDebitoren = 10000, kJeKonto = 10;

// Six digits for each i below kDebitoren, from 100000 to 109999, so the order as text is also the
// order by number. BM_MahnBuch subtracts the same 100000 to get back to i.
std::string konto(int i) { return std::to_string(100000 + i); }

// Holds the company tables and leaves their work areas open under fixed aliases (KTO, ADR, INFO,
// RECH, mahn, mahnpos), through which the benchmarks and the measured functions reach them. One
// object serves several benchmarks, so a change made to its records by one is seen by those that
// run later.
class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    // Ends in a backslash, so a file name can be appended directly.
    dir_ = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
    qx::setPublic("cp_datum", Value("15.03.2024"));
    for (const char* t : {"QXKTO", "QXADR", "QXINFO", "QXRECH", "QXMAHN"})
      table::createTable(dir_ + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
    fuelleTabelle(dir_, "QXKTO", kDebitoren, [](table::WorkArea& a, int i) {
      a.put("ART", Value("D"));
      a.put("KONTONR", Value(konto(i)));
      a.put("VNR", Value(std::to_string(i % 7)));
    });
    fuelleTabelle(dir_, "QXADR", kDebitoren, [](table::WorkArea& a, int i) {
      a.put("KONTONR", Value(konto(i)));
      a.put("ART", Value("D"));
      a.put("SPRACHE", Value(i % 5 == 0 ? "E" : " "));
    });
    fuelleTabelle(dir_, "QXINFO", 3, [](table::WorkArea& a, int i) {
      a.put("ART", Value("MF"));
      a.put("KEY1", Value(std::to_string(i + 1)));
      a.put("TEXT1", Value("     10.00      5.00 14"));
    });
    // Record i belongs to debtor k = i / 10 and is its item n = i % 10. Items 0 to 5 are due on
    // 20240115, 6 to 9 on 20240415; 7 is the credit note, 8 is blocked, and 9 is paid in full (100
    // + 9 = 109). Record i = 12347 is thus item 7 of account 101234: a credit note of 107.00 at
    // level 3. BM_MahnBuch counts on this order of the records.
    fuelleTabelle(dir_, "QXRECH", kDebitoren * kJeKonto, [](table::WorkArea& a, int i) {
      const int k = i / kJeKonto, n = i % kJeKonto;
      a.put("ART", Value("D"));
      a.put("FART", Value(n == 7 ? "G" : "R"));
      a.put("KONTONR", Value(konto(k)));
      a.put("SUCHKODE", Value("S" + konto(k)));
      a.put("NUMMER", Value("R" + std::to_string(i)));
      a.put("DATUM", Value("20240101"));
      a.put("FRIST", Value(n < 6 ? "20240115" : "20240415"));
      a.put("BETRAG", Value(100.0 + n));
      a.put("BIS_ZAHL", Value(n == 9 ? 109.0 : 0.0));
      a.put("GESPERRT", Value(n == 8 ? "M" : " "));
      a.put("MAHN_STUFE", Value(n % 4));
    });
    // BM_OpListeFilter sets the same order again at its end, so the later proposal runs find KTO
    // as it is left here.
    oeffneTabelle(dir_, "QXKTO", "KTO")->setOrder(2);
    oeffneTabelle(dir_, "QXADR", "ADR");
    oeffneTabelle(dir_, "QXINFO", "INFO");
    oeffneTabelle(dir_, "QXRECH", "RECH");
    qx::benchutil::firmenDaten(dir_, true);
    qx::benchutil::oeffneFirmenDaten(dir_);
    // The work tables are created once and stay open. The proposal run fills mahn, while mahnpos
    // is emptied and filled by BM_MahnBuch.
    table::createTable(dir_ + "QXAKTMA.DBF", fibu::tabelle("QXMAHN")->felder);
    table::createTable(dir_ + "QXAKTMAP.DBF", fibu::listen::mahnPosStruktur());
    table::WorkArea* m = table::useArea(true, "DBFNTX", dir_ + "QXAKTMA.DBF", "mahn", false);
    m->orderCreate(dir_ + "QXAKTMA.NTX", "KONTONR", {}, false);
    table::useArea(true, "DBFNTX", dir_ + "QXAKTMAP.DBF", "mahnpos", false);
    // The answers of the selection mask, which is not shown here. cBisFrist is the day set in
    // cp_datum, 15.03.2024, and lies between the two due dates of the items: 20240115 is before
    // it, 20240415 after it.
    for (const auto& [n, v] :
         std::initializer_list<std::pair<const char*, Value>>{{"cDatei", Value(dir_ + "QXAKTMA")},
                                                              {"cBestStufe", Value("123          ")},
                                                              {"cBisFrist", Value("20240315")},
                                                              {"cVKontonr", Value("       ")},
                                                              {"cBKontonr", Value("       ")},
                                                              {"cVernr", Value("   ")},
                                                              {"cObjnr", Value("        ")},
                                                              {"cJNDruck", Value("J")},
                                                              {"nSort", Value(3)},
                                                              {"cLKZ", Value("")},
                                                              {"cSelSprache", Value(" ")},
                                                              {"cFax", Value("")},
                                                              {"cFactoring", Value("")},
                                                              {"tfFactoring", Value(false)},
                                                              {"nMaxStufe", Value(3)},
                                                              {"cKeinMahnstop", Value("0")},
                                                              {"cZinsen", Value("J")},
                                                              {"nZinsSatz", Value(8)},
                                                              {"nJahrTage", Value(365)},
                                                              {"cGutKeineZinsen", Value("")},
                                                              {"cAbStufeMahnZinsen", Value("")},
                                                              {"nMonateVerjaehrung", Value(36)},
                                                              {"cGut_immer_Offen", Value("N")},
                                                              {"WerteGeaendert", Value(false)},
                                                              {"cBank_Einzug", Value(",")}})
      qx::setPublic(n, v);
    // Set last, so a constructor that returned early for want of a temp folder leaves false and
    // the benchmarks skip.
    ok_ = true;
  }
  bool ok() const { return ok_; }
  const std::string& dir() const { return dir_; }

 private:
  qx::benchutil::TempDir tmp_{"mahnbench"};
  std::string dir_;
  bool ok_ = false;
};

// Built on the first call and not at program start, so a run filtered to benchmarks that do not
// use it does not pay for filling the tables.
Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_MahnErm(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) {
    state.SkipWithError("no temp folder");
    return;
  }
  std::size_t zeilen = 0;
  for (auto _ : state) {
    // Can be repeated without a reset because the run empties mahn itself. The row count is read
    // from the table afterwards, and the counter shows that of the last iteration.
    qx::fibu::listen::mahnVorschlaege();
    zeilen = table::areaByAlias("mahn")->lastRec();
  }
  state.counters["proposals"] = static_cast<double>(zeilen);
}
BENCHMARK(BM_MahnErm)->Unit(benchmark::kMillisecond)->Iterations(3);

// The receivables ageing over the fixture's 100,000 items with ten columns
// (eight windows, the overdue total and the total): the value table emptied,
// one open pass, the sums, the order of the value table.
class AlterFixture {
 public:
  // Writes one list definition, 001, with its ten columns, lets ListeFor_Spalten work from them
  // and creates the value table ZWIWERTE that lauf fills. The fixture's tables must be open
  // already, as lauf goes through their items.
  explicit AlterFixture(const std::string& dir) : dir_(dir) {
    table::createTable(dir_ + "QXLFSYS.DBF", fibu::tabelle("QXLFSYS")->felder);
    table::createTable(dir_ + "QXLFJ001.DBF", fibu::tabelle("QXLFJ")->felder);
    table::WorkArea* d = table::useArea(true, "DBFNTX", dir_ + "QXLFSYS.DBF", "LFSYS", true);
    d->append();
    d->put("NR", Value("001"));
    d->put("ART", Value("D"));
    d->put("ZEILENART", Value("R"));
    d->commit();
    d->unlock();
    table::WorkArea* s = table::useArea(true, "DBFNTX", dir_ + "QXLFJ001.DBF", "LFSPALTE", false);
    // First and last day of each window. They join without gap or overlap, so a whole number of
    // days falls into one window at most: -45 lies in -60 to -31, which is column 03. Negative
    // days are overdue, and the first window takes what is not.
    const int fenster[8][2] = {{0, 99999}, {-30, -1}, {-60, -31}, {-90, -61}, {-120, -91},
                               {-180, -121}, {-365, -181}, {-99999, -366}};
    for (int i = 0; i < 10; ++i) {
      s->append();
      char nr[8];
      // Two digits with a leading zero, because the index on nr+spalte compares text: "02" comes
      // before "10", whereas a bare "2" would come after it.
      std::snprintf(nr, sizeof nr, "%02d", i + 1);
      s->put("NR", Value("001"));
      s->put("SPALTE", Value(std::string(nr)));
      if (i < 8) {
        s->put("VTAGE", Value(fenster[i][0]));
        s->put("BTAGE", Value(fenster[i][1]));
      } else {
        // The two sum columns name a range of columns in place of days. Column 09 adds 02 to 08,
        // the overdue windows, and column 10 adds 01 to 08. An item at -45 days is therefore
        // counted in 03, 09 and 10.
        s->put("VSPALTE", Value(i == 8 ? "02" : "01"));
        s->put("BSPALTE", Value("08"));
      }
      s->put("OP_JN", Value("J"));
      s->put("FRIST_JN", Value("J"));
    }
    s->commit();
    s->orderCreate(dir_ + "QXLFJ001.NTX", "nr+spalte", {}, false);
    s->setOrder(1);
    // The order of these steps matters: aDBFStru starts as an empty array, ListeFor_Spalten runs,
    // and the array is then read as the structure of the value table.
    qx::setPublic("aDBFStru", Value::newArray());
    fibu::listen::ListeFor_Spalten();
    std::string werte = dir_ + "FORDERUNG";
    // A return of 0 counts as success. werte_ is copied after the call, and lauf forms the name of
    // the index file from it.
    ok_ = qx::CreateDBFTemp(werte, std::string("ZWIWERTE"), qx::lang::getVariable("aDBFStru")) == 0;
    werte_ = werte;
  }
  bool ok() const { return ok_; }
  // One complete ageing, repeatable because it starts by emptying the table. The order is dropped
  // before the zap and created anew at the end, when the rows are in, so the index of the previous
  // iteration is not carried through the passes. The sums come after the open pass, whose values
  // they add up.
  std::size_t lauf() {
    table::WorkArea* zw = table::areaByAlias("ZWIWERTE");
    zw->orderListClear();
    zw->zap();
    fibu::listen::ListeFor_Ermitteln(0, "", dir_, true);
    fibu::listen::ListeFor_Summen();
    zw->orderCreate(werte_ + ".NTX", "art+nummer", {}, false);
    return zw->lastRec();
  }

 private:
  std::string dir_, werte_;
  bool ok_ = false;
};

void BM_Alter(benchmark::State& state) {
  Fixture& f = fixture();
  // Static, so the column and value tables are created once even if the library calls this
  // function several times. It takes its folder from f, which must therefore be built first.
  static AlterFixture a(f.dir());
  if (!f.ok() || !a.ok()) {
    state.SkipWithError("no temp folder");
    return;
  }
  std::size_t zeilen = 0;
  for (auto _ : state) zeilen = a.lauf();
  state.counters["rows"] = static_cast<double>(zeilen);
}
BENCHMARK(BM_Alter)->Unit(benchmark::kMillisecond)->Iterations(3);

// The open-items list's item filter over the 100,000 items: debtors of an
// account range due by a date, each passing item's account and address
// positioned.
void BM_OpListeFilter(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) {
    state.SkipWithError("no temp folder");
    return;
  }
  // The range 101000 to 108999 covers 8,000 of the 10,000 accounts. Of the ten items of each, the
  // six due on 20240115 lie before the date 20240401 and the four due on 20240415 after it, which
  // leaves 48,000 items within both limits.
  for (const auto& [n, v] : std::initializer_list<std::pair<const char*, Value>>{
           {"cKTOArt", Value("D")}, {"cKTOVon", Value("101000 ")}, {"cKTOBis", Value("108999 ")},
           {"cVon", Value("")}, {"cBis", Value("")}, {"cFrist", Value("20240401")}, {"cObjNr", Value("")},
           {"cOBJGruppe", Value("")}, {"cSelection", Value("")}, {"cVNr", Value("")}, {"cVerband", Value("")},
           {"tfSaldenBest", Value(false)}})
    qx::setPublic(n, v);
  table::WorkArea* rech = table::areaByAlias("RECH");
  std::size_t n = 0;
  for (auto _ : state) {
    // Each iteration has to position RECH afresh, since the pass before it has moved the record
    // pointer on to its end.
    rech->setOrder(2);
    rech->seek(Value("D"), true);
    n = 0;
    // ListeOp_NPos(0) looks for the first passing item and ListeOp_NPos(1) for the next; a result
    // other than 0 ends the pass. n is reset per iteration, so the counter shows one pass and not
    // the sum of them.
    for (int e = fibu::listen::ListeOp_NPos(0); e == 0; e = fibu::listen::ListeOp_NPos(1)) ++n;
  }
  table::areaByAlias("KTO")->setOrder(2);
  state.counters["items"] = static_cast<double>(n);
}
BENCHMARK(BM_OpListeFilter)->Unit(benchmark::kMillisecond)->Iterations(3);

// Recording a run whose printed notices showed 20,000 items (the ten
// items of 2,000 accounts): each item locked, read again, raised where it
// still is due, with its change-journal line; the addresses dated.  Each
// iteration proposes first (not timed).
void BM_MahnBuch(benchmark::State& state) {
  // Recording changes the items in RECH. This benchmark is registered after the others that use
  // the fixture, so in the normal order they measure the items as they were filled in.
  Fixture& f = fixture();
  if (!f.ok()) {
    state.SkipWithError("no temp folder");
    return;
  }
  table::WorkArea* mahn = table::areaByAlias("mahn");
  table::WorkArea* pos = table::areaByAlias("mahnpos");
  table::WorkArea* rech = table::areaByAlias("RECH");
  for (auto _ : state) {
    state.PauseTiming();
    qx::fibu::listen::mahnVorschlaege();
    // Takes out the positions of the previous iteration; otherwise the same items would be listed
    // again with each round.
    pos->zap();
    for (mahn->goTop(); !mahn->eof(); mahn->skip(1)) {
      // Turns the account number back into the debtor's index: 100042 gives 42. Accounts from
      // index 2000 on are passed over, and so is an empty number, which atoi reads as 0 and which
      // makes k negative.
      const int k = std::atoi(qx::textutil::trim(mahn->get("KONTONR").text()).c_str()) - 100000;
      if (k < 0 || k >= 2000) continue;
      mahn->put("GEDRUCKT", Value("J"));
      mahn->put("DRUCK", Value("J"));
      for (int j = 0; j < kJeKonto; ++j) {
        // Record numbers start at 1 and the items were appended debtor by debtor, so item j of
        // debtor k is record k * 10 + j + 1. Item 3 of debtor 42 is record 424.
        const std::uint32_t satz = static_cast<std::uint32_t>(k * kJeKonto + j + 1);
        rech->goTo(satz);
        pos->append();
        pos->put("KONTONR", mahn->get("KONTONR"));
        pos->put("SATZ", Value(static_cast<long long>(satz)));
        pos->put("FART", rech->get("FART"));
        pos->put("NUMMER", rech->get("NUMMER"));
      }
    }
    // Both tables are committed while the clock is stopped, so that writing out the preparation
    // does not fall into the time of mahnBuchen.
    mahn->commit();
    pos->commit();
    state.ResumeTiming();
    fibu::listen::mahnBuchen();
  }
  std::size_t gehoben = 0;
  // Records 1 to 20000 are the items of the first 2,000 accounts. The fixture leaves MAHN_DAT
  // empty, so a date there comes from a recording. The count is made after the last iteration and
  // covers what all of them raised together.
  for (std::uint32_t i = 1; i <= 20000; ++i) {
    rech->goTo(i);
    if (!qx::textutil::trim(rech->get("MAHN_DAT").text()).empty()) ++gehoben;
  }
  state.counters["positions"] = 20000;
  state.counters["raised"] = static_cast<double>(gehoben);
}
BENCHMARK(BM_MahnBuch)->Unit(benchmark::kMillisecond)->Iterations(3);


// The notices of 1,000 debtors (one due invoice each, every fifth in
// English) printed as one collected print stack (VORSCHAU "ON") on a copy
// of the demo company: one whole qxeval run of the dunning window
// (proposal run, print of all, the collected job's preview closed, the
// proposals discarded).  The same run without the print shows what the
// print adds.  Headless, the collected job ends in the preview: no PDF
// file is written.
const char* kTausendDebitoren =
    "AEVAL(ARRAY(1000), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'D', KTO->KONTONR := STR(20000 + i, 5), "
    "KTO->SUCHKODE := 'K' + STR(i, 4), KTO->(DBUNLOCK()), ADR->(DBAPPEND()), ADR->ART := 'D', "
    "ADR->KONTONR := STR(20000 + i, 5), ADR->FIRMA := 'Kunde ' + STR(i, 4), "
    "ADR->SPRACHE := IF(i % 5 == 0, 'E', 'D'), ADR->(DBUNLOCK()), RECH->(DBAPPEND()), RECH->ART := 'D', "
    "RECH->FART := 'R', RECH->KONTONR := STR(20000 + i, 5), RECH->NUMMER := 'R' + STR(i, 4), "
    "RECH->DATUM := '20240101', RECH->FRIST := '20240201', RECH->BETRAG := 100 + i, RECH->(DBUNLOCK())})";

// Both objects are static and are initialised in this order: first the copy is made, then the
// debtors are appended to it, once. The two benchmarks below share the copy, and a second filling
// would double its accounts.
qx::benchutil::DemoKopie& tausend() {
  static qx::benchutil::DemoKopie k("mahnstapel", false);
  static const bool fertig = k.ok() && k.lauf({std::string(kTausendDebitoren) + ", 'ok'"});
  (void)fertig;
  return k;
}

// Runs the same window with or without the print.
void dunningRun(benchmark::State& state, bool drucken) {
  qx::benchutil::DemoKopie& k = tausend();
  if (!k.ok()) {
    state.SkipWithError("no demo copy");
    return;
  }
  // The print's steps are put between the start of the proposal run and the closing steps; the
  // rest of the script is the same for both variants, so the difference of their times is the
  // print.
  const std::string schritte = std::string("{{'CLICK', 'Ermitteln'}, {'CLICK', 'Starten'}, ") +
                               (drucken ? "{'CLICK', 'Drucken'}, {'CLICK', 'Alle'}, 27, " : "") + "27, {'CLICK', 'Ja'}}";
  for (auto _ : state) {
    // The clock is set to 15.03.2024, so the invoices due on 20240201 are overdue on whatever day
    // the benchmark runs. GuiTestScript stands before QxMahnung because the steps must be waiting
    // when the window opens.
    if (!k.lauf({"GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cMahnAusgabe := 'ON'",
                 "GuiTestScript(" + schritte + "), QxMahnung()"})) {
      state.SkipWithError("the run failed");
      return;
    }
  }
  // The figure expected from the data, one notice per debtor, and not a count of what was printed.
  state.counters["notices"] = drucken ? 1000 : 0;
}
void BM_MahnStapel1000(benchmark::State& state) { dunningRun(state, true); }
void BM_MahnOhneDruck1000(benchmark::State& state) { dunningRun(state, false); }
BENCHMARK(BM_MahnStapel1000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MahnOhneDruck1000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
