// The business evaluations' period totals QXBWASUM, built in process from
// journals of a chart of 2,000 accounts (every fourth keeping cost centres)
// with the cost centres 100, 200, 300 and the allocation 200 -> 100 60 %,
// -> 300 40 %:
//   BM_Periode/0:    one period of 100,000 journal lines rebuilt (the
//                    journal read, totals written beside with their index,
//                    put in place, stamped);
//   BM_Periode/1:    the same with the cost-centre allocation;
//   BM_Jahr:         the twelve periods of the large company, 1,000,000
//                    journal lines in all, each rebuilt;
//   BM_Aktuell:      the twelve periods asked again while current (the
//                    stamp test alone);
//   BM_Spalten:      the column totals of 12 month columns and one year
//                    column over those twelve periods;
//   BM_Summen:       four summation passes over 5,000 lines and 20 columns
//                    (every tenth line a sum of the two above it, a sum
//                    column by signs and a change-in-percent column);
//   BM_Zeilenwerte:  the values of 500 lines of two single accounts each in
//                    20 period-range columns from column totals of 70,000
//                    rows (every fourth account with three cost centres);
//   BM_Lauf:         the whole computation of such an evaluation (500
//                    lines, 20 columns over the twelve current periods:
//                    the months, and ranges of two to nine months) after
//                    the totals: column totals, line values, rounding,
//                    four summation passes, the values written;
//   BM_KstQuer:      a cost-centre cross report of 24 cost centres over the
//                    twelve periods (two prints of twelve and "Gesamt"):
//                    500 lines of two single accounts each, their values
//                    and account listing per batch and the column sums
//                    (the print itself not included).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "bench/bench_util.h"
#include "bench/fibu_bench_util.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"
#include "qxfibu/bwa/bwa_einzel.h"
#include "qxfibu/bwa/bwa_formeln.h"
#include "qxfibu/bwa/bwa_kstquer.h"
#include "qxfibu/bwa/bwa_summen.h"
#include "qxfibu/bwa/bwa_werte.h"
#include "qxfibu/bwa/tabellen_bwa.h"
#include "qxfibu/common/tabdef.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace fibu = qx::fibu;
using qx::benchutil::fuelleTabelle;
using qx::benchutil::oeffneTabelle;

constexpr int kKonten = 2000, kPerioden = 12, kGross = 100000, kJahr = 1000000;

// The index wraps at the chart's size, so callers may pass values of 2,000 or more: konto(0) and
// konto(2000) are both "4000", konto(1999) is "5999". The index must not be negative.
std::string konto(int i) { return std::to_string(4000 + i % kKonten); }
// The month is padded to two digits, giving six characters that sort by time: periode(3) is
// "202403", periode(13) is "202413". The names serve as period, as folder name and as register
// key, so all three have to come from here.
std::string periode(int p) {
  char b[16];
  std::snprintf(b, sizeof b, "2024%02d", p);
  return b;
}

// The installation shared by every benchmark here: a temporary folder with chart, register and
// thirteen journals, the open areas KTO and INFO, and the public variables the evaluation code
// reads. It is built once, and a benchmark changes it only through aufteilen(), aufPeriode() and
// the tables it makes itself.
class Fixture {
 public:
  Fixture() {
    // Without a temporary folder nothing is created, and ok() stays false so that each benchmark
    // skips itself.
    if (!tmp_.ok()) return;
    dir_ = tmp_.windows() + "\\";
    for (const char* t : {"QXKTO", "QXINFO"}) table::createTable(dir_ + fibu::tabelle(t)->datei, fibu::tabelle(t)->felder);
    fuelleTabelle(dir_, "QXKTO", kKonten, [](table::WorkArea& a, int i) {
      a.put("ART", Value("S"));
      a.put("KONTONR", Value(konto(i)));
      a.put("KST_JN", Value(i % 4 == 0 ? "J" : "N"));
    });
    // Periods 1..12 of the year and period 13: one of 100,000 lines.
    fuelleTabelle(dir_, "QXINFO", 5 + kPerioden + 1, [this](table::WorkArea& a, int i) {
      // The register has 18 records: i = 0 to 2 are the cost centres, 3 and 4 the two shares of
      // the allocation (60 + 40 = 100 %), 5 to 17 the periods. Thus i = 5 gives 202401 and i = 17
      // gives 202413.
      static const char* ko[] = {"100", "200", "300"};
      if (i < 3) {
        a.put("ART", Value("KO"));
        a.put("KEY1", Value(ko[i]));
      } else if (i < 5) {
        a.put("ART", Value("K1"));
        a.put("KEY1", Value("200       "));
        a.put("KEY2", Value(i == 3 ? "100" : "300"));
        a.put("TEXT1", Value(i == 3 ? "60" : "40"));
      } else {
        const std::string p = periode(i - 4);
        a.put("ART", Value("P0"));
        a.put("KEY1", Value(p));
        // This must be the folder journal() writes for the same period, for it is how the register
        // record leads to the journal.
        a.put("TEXT1", Value(dir_ + p + "\\"));
      }
    });
    // The remainder is spread over the first periods so that the year has exactly kJahr lines:
    // 1,000,000 / 12 is 83,333 with 4 left over, so periods 1 to 4 get 83,334 lines and the others
    // 83,333.
    for (int p = 1; p <= kPerioden; ++p) journal(periode(p), kJahr / kPerioden + (p <= kJahr % kPerioden ? 1 : 0));
    journal(periode(13), kGross);
    // These two areas stay open until the fixture ends. aufPeriode() finds INFO by this alias, so
    // no benchmark may close it.
    oeffneTabelle(dir_, "QXKTO", "KTO");
    oeffneTabelle(dir_, "QXINFO", "INFO");
    for (const char* v : {"cQXLaufwerk", "cQXVerzeichniss", "cp_para", "cp_sbnr"}) qx::lang::declarePublic(v, Value(""));
    qx::lang::declarePublic("cQXLw", Value(dir_));
    qx::lang::declarePublic("cQXTemp", Value(dir_));
    qx::lang::declarePublic("aBWADBI", Value::newArray());
  }
  // The body runs before the members are destroyed, so the tables are closed while tmp_ still
  // exists.
  ~Fixture() { table::closeAll(); }
  bool ok() const { return tmp_.ok(); }

  void aufteilen(bool ja) {
    // The setting is put into a new array that replaces the public one, so nothing from an earlier
    // call remains in it. It holds until the next call, also across benchmarks.
    Value dbi = Value::newArray();
    qx::INISet(dbi, Value("EINSTELLUNG"), "AUFTEIL", Value(ja ? "J" : "N"));
    qx::lang::setVariable("aBWADBI", dbi);
  }
  // Positions INFO on the period's register record.
  void aufPeriode(const std::string& p) {
    // The search value is ART followed by KEY1 as the constructor wrote them, such as "P0202403"
    // for March, so order 1 has to begin with these two fields. Only periods 1 to 13 are
    // registered.
    table::WorkArea* info = table::areaByAlias("INFO");
    info->setOrder(1);
    info->seek(Value("P0" + p), false);
  }
  const std::string& dir() const { return dir_; }

 private:
  void journal(const std::string& p, int n) {
    // The folder is named in two notations: the Windows path for the table functions, the native
    // one for std::filesystem. Both must lead to the same place, and the folder must exist before
    // the table is created.
    const std::string d = dir_ + p + "\\";
    std::error_code ec;
    std::filesystem::create_directories(tmp_.native() + "/" + p, ec);
    table::createTable(d + "QXBUCH.DBF", fibu::tabelle("QXBUCH")->felder);
    table::WorkArea* a = table::useArea(true, "DBFNTX", d + "QXBUCH.DBF", "J", false);
    // The field positions are looked up once, because the loop below runs up to 100,000 times per
    // journal and would otherwise search each name again for every line.
    const int fS = a->fieldPos("SOLL"), fH = a->fieldPos("HABEN"), fB = a->fieldPos("BETRAG"), fP = a->fieldPos("PERIODE"),
              fK = a->fieldPos("KST"), fSS = a->fieldPos("ST_SCHL"), fSH = a->fieldPos("ST_SH"),
              fSB = a->fieldPos("ST_BETRAG");
    static const char* ksts[] = {"100", "200", "300", ""};
    for (int i = 0; i < n; ++i) {
      a->append(false);
      // The factors 7 and 13 share no divisor with 2,000, so both sides run through the whole
      // chart before an account repeats. For i = 300 the debit is 2100 % 2000 = 100, account 4100,
      // and the credit 3901 % 2000 = 1901, account 5901.
      a->put(fS, Value(konto(i * 7)));
      a->put(fH, Value(konto(i * 13 + 1)));
      a->put(fB, Value(119.0 + i % 100));
      a->put(fP, Value(p));
      a->put(fK, Value(ksts[i % 4]));
      // Every third line also fills the three ST_ fields, so a rebuild meets lines with and
      // without them. For i = 0 BETRAG is 119 and ST_BETRAG 19.
      if (i % 3 == 0) {
        a->put(fSS, Value("9"));
        a->put(fSH, Value("S"));
        a->put(fSB, Value(19.0));
      }
    }
    a->commit();
    // closeArea() acts on the selected area, here the journal just opened. Closing it frees the
    // alias J for the next period.
    table::closeArea();
  }
  qx::benchutil::TempDir tmp_{"qxbwasummen"};
  // The Windows path of the temporary folder with its closing backslash, so that file names can be
  // appended directly.
  std::string dir_;
};

// Closes the work areas of the aliases that are open.
void schliessen(std::initializer_list<const char*> aliase) {
  // Aliases that are not open are passed over, so a benchmark can name all it needs free,
  // whichever others ran before it. closeArea() has no argument, hence the selection first; the
  // selected area is therefore changed afterwards.
  for (const char* alias : aliase)
    if (table::areaByAlias(alias)) {
      table::selectArea(alias);
      table::closeArea();
    }
}

// A member of an evaluation's tables made from its one definition in the
// file base + suffix; the lines table gets nWerte value fields F01 ...
void mitgliedAnlegen(const std::string& datei, const std::string& suffix, int nWerte = 0) {
  // The suffix only picks the definition; datei must already be the complete name without ".DBF".
  // That is why BM_KstQuer can make a column table named BWAQSP from the definition "S".
  table::Structure s = fibu::bwa::mitglied(suffix).felder;
  if (suffix.empty()) {
    // The lines table is the one member whose width varies: its fixed fields are followed by as
    // many value fields as asked for, "01" to "20" for 20 columns. For the other members nWerte
    // has no effect, so callers may pass it for all of them.
    s = fibu::bwa::zeilenFesteFelder();
    char t[4];
    for (int i = 1; i <= nWerte; ++i) {
      std::snprintf(t, sizeof t, "%02d", i);
      s.push_back(fibu::bwa::wertFeld(t));
    }
  }
  table::createTable(datei + ".DBF", s);
}

// The member's indexes as its definition gives them, the first in use.
void indizesAnlegen(table::WorkArea* w, const std::string& b, const std::string& suffix) {
  // The base comes without the member's suffix, since each index's own suffix completes the file
  // name. Callers fill the table first, so each index is built in one go instead of being updated
  // on every append.
  const auto& indizes = fibu::bwa::mitglied(suffix).indizes;
  for (const auto& i : indizes) w->orderCreate(b + i.suffix + ".NTX", i.schluessel, {}, false);
  // The list is emptied and filled again in the order of the definition, so that order 1 is surely
  // its first index, whatever orderCreate() left in use.
  w->orderListClear();
  for (const auto& i : indizes) w->orderListAdd(b + i.suffix + ".NTX");
  w->setOrder(1);
}

Fixture& fixture() {
  // Built on the first call and then shared. Benchmarks call this before their timed loop, so
  // writing the 1,100,000 journal lines is in no figure.
  static Fixture f;
  return f;
}

void BM_Periode(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  f.aufteilen(state.range(0) == 1);
  for (auto _ : state) {
    // z28_PeriodenEinzel() is not told the period; it takes the register record INFO stands on.
    // INFO is therefore positioned again before each call.
    f.aufPeriode(periode(13));
    // The argument true forces the rebuild even if the totals are current, without which only the
    // first iteration would do the work. The result 0 means rebuilt, 1 (see BM_Aktuell) already
    // current.
    if (qx::fibu::bwa::z28_PeriodenEinzel(true) != 0) state.SkipWithError("not rebuilt");
  }
  state.SetItemsProcessed(state.iterations() * kGross);
}
// The number of iterations is fixed, so the library does not choose one by run time; the argument
// is the allocation, 0 off and 1 on.
BENCHMARK(BM_Periode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Jahr(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  f.aufteilen(true);
  for (auto _ : state)
    for (int p = 1; p <= kPerioden; ++p) {
      f.aufPeriode(periode(p));
      if (qx::fibu::bwa::z28_PeriodenEinzel(true) != 0) state.SkipWithError("not rebuilt");
    }
  // The journals of the twelve periods add up to exactly kJahr, so the rate is in journal lines
  // and compares with that of BM_Periode.
  state.SetItemsProcessed(state.iterations() * kJahr);
}
BENCHMARK(BM_Jahr)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Aktuell(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  // An untimed pass brings all periods up to date, so the benchmark also holds when it is run
  // alone. A rebuild inside the timed loop would be reported as an error.
  for (int p = 1; p <= kPerioden; ++p) {
    f.aufPeriode(periode(p));
    qx::fibu::bwa::z28_PeriodenEinzel(false);
  }
  for (auto _ : state)
    for (int p = 1; p <= kPerioden; ++p) {
      f.aufPeriode(periode(p));
      if (qx::fibu::bwa::z28_PeriodenEinzel(false) != 1) state.SkipWithError("rebuilt although current");
    }
}
BENCHMARK(BM_Aktuell)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Spalten(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  f.aufteilen(true);
  for (int p = 1; p <= kPerioden; ++p) {
    f.aufPeriode(periode(p));
    qx::fibu::bwa::z28_PeriodenEinzel(false);
  }
  const std::string sp = f.dir() + "SPALTEN.DBF";
  table::createTable(sp, {{"SPALTE", 'C', 2, 0}, {"ART", 'C', 1, 0}, {"VONART", 'C', 10, 0}, {"BISART", 'C', 10, 0}});
  table::WorkArea* a = table::useArea(true, "DBFNTX", sp, "BWASP", false);
  // Columns 1 to 12 each cover one month, from and to being equal; column 13 runs from 202401 to
  // 202412, so every month is summed into two columns.
  for (int i = 1; i <= kPerioden + 1; ++i) {
    char s[16];
    std::snprintf(s, sizeof s, "%02d", i);
    a->append(false);
    a->put("SPALTE", Value(std::string(s)));
    a->put("ART", Value("2"));
    a->put("VONART", Value(i <= kPerioden ? periode(i) : periode(1)));
    a->put("BISART", Value(i <= kPerioden ? periode(i) : periode(kPerioden)));
  }
  a->commit();
  for (auto _ : state)
    if (qx::fibu::bwa::z28_PeriodenGesamt() != 0) state.SkipWithError("no column totals");
}
BENCHMARK(BM_Spalten)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Summen(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  constexpr int kZeilen = 5000, kSp = 20;
  schliessen({"BWASP", "BWASUM"});
  const std::string d = f.dir();
  // SNR and ART come first, so value field F01 is field 3. The loop that fills the lines relies on
  // this with its position c + 2.
  table::Structure lf = {{"SNR", 'C', 5, 0}, {"ART", 'C', 1, 0}};
  char b[16];
  for (int i = 1; i <= kSp; ++i) {
    std::snprintf(b, sizeof b, "F%02d", i);
    lf.push_back({b, 'N', 15, 2});
  }
  table::createTable(d + "FL.DBF", lf);
  table::createTable(d + "FS.DBF", {{"SPALTE", 'C', 2, 0}, {"ART", 'C', 1, 0}, {"GESPERRT", 'C', 1, 0},
                                    {"VONART", 'C', 10, 0}, {"BISART", 'C', 10, 0}, {"SUMSPALTE", 'C', 30, 0}});
  table::createTable(d + "FZ.DBF", {{"SNR", 'C', 5, 0}, {"SPALTE", 'C', 2, 0}, {"ART", 'C', 1, 0}, {"KONTONR", 'C', 7, 0},
                                    {"KST", 'C', 10, 0}, {"ZUORD_VZ", 'C', 1, 0}});
  table::createTable(d + "FA.DBF", {{"SNR", 'C', 5, 0}, {"SPALTE", 'C', 2, 0}});
  table::WorkArea* sp = table::useArea(true, "DBFNTX", d + "FS.DBF", "BWASP", false);
  for (int i = 1; i <= kSp; ++i) {
    std::snprintf(b, sizeof b, "%02d", i);
    sp->append(false);
    sp->put("SPALTE", Value(std::string(b)));
    // Columns 1 to 18 hold given values, 19 is the sum by signs and 20 the change in percent. For
    // column 20, VONART and BISART name columns 01 and 02 instead of periods.
    sp->put("ART", Value(i == 19 ? "3" : i == 20 ? "5" : "2"));
    sp->put("SUMSPALTE", Value(i == 19 ? std::string("+-+-+-+-+-+-+-+-+-") : std::string()));
    sp->put("VONART", Value(i == 20 ? "01" : ""));
    sp->put("BISART", Value(i == 20 ? "02-%" : ""));
  }
  sp->commit();
  table::WorkArea* l = table::useArea(true, "DBFNTX", d + "FL.DBF", "BWA", false);
  table::WorkArea* z = table::useArea(true, "DBFNTX", d + "FZ.DBF", "BWAZE", false);
  for (int i = 1; i <= kZeilen; ++i) {
    // Line numbers are right-aligned to five characters so that the character index sorts them as
    // numbers: "   20" comes before "  100", whereas "100" would come before "20" if left-aligned.
    // References to lines must be written with the same width to be found.
    std::snprintf(b, sizeof b, "%5d", i);
    const bool summe = i % 10 == 0;
    l->append(false);
    l->put("SNR", Value(std::string(b)));
    l->put("ART", Value(summe ? "3" : "2"));
    // Sum lines and columns 19 and 20 are left empty for z28_summen() to fill.
    for (int c = 1; c <= 18 && !summe; ++c) l->put(c + 2, Value(static_cast<double>(i % 97 + c)));
    if (!summe) continue;
    for (int k = 1; k <= 2; ++k) {
      char r[16];
      std::snprintf(r, sizeof r, "%5d", i - k);
      z->append(false);
      z->put("SNR", Value(std::string(b)));
      z->put("SPALTE", Value("  "));
      z->put("ART", Value("3"));
      z->put("KST", Value(std::string(r)));
      z->put("ZUORD_VZ", Value(k == 1 ? "+" : "-"));
    }
  }
  l->commit();
  z->commit();
  l->orderCreate(d + "FL1.NTX", "str(recno(),5)", {}, false);
  l->orderCreate(d + "FL2.NTX", "snr", {}, false);
  l->setOrder(1);
  z->orderCreate(d + "FZ.NTX", "snr+spalte+art+kontonr+kst", {}, false);
  // This table stays without records; it is there because the computation expects the alias.
  table::WorkArea* a = table::useArea(true, "DBFNTX", d + "FA.DBF", "BWAAND", false);
  a->orderCreate(d + "FA.NTX", "snr+spalte", {}, false);
  for (auto _ : state)
    for (int p = 0; p < 4; ++p) qx::fibu::bwa::z28_summen(false);
  // One iteration counts 4 passes x 5,000 lines x 20 columns = 400,000 values.
  state.SetItemsProcessed(state.iterations() * 4 * kZeilen * kSp);
  schliessen({"BWA", "BWASP", "BWAZE", "BWAAND"});
}
BENCHMARK(BM_Summen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Zeilenwerte(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  constexpr int kZeilen = 500, kSp = 20;
  schliessen({"BWASP", "BWASUM"});
  const std::string d = f.dir(), b = d + "QXZ2899";
  char t[16];
  for (const char* m : {"", "S", "Z", "A"}) mitgliedAnlegen(b + m, m, kSp);
  // The column totals are written by hand instead of being computed from the periods, so that the
  // figure contains the line values alone.
  table::createTable(d + "BWASUMZ.DBF", {{"SPALTE", 'C', 2, 0}, {"KONTONR", 'C', 7, 0}, {"KST", 'C', 10, 0},
                                         {"SOLL", 'N', 14, 2}, {"HABEN", 'N', 14, 2}});
  table::WorkArea* sp = table::useArea(true, "DBFNTX", b + "S.DBF", "BWASP", false);
  table::WorkArea* sum = table::useArea(true, "DBFNTX", d + "BWASUMZ.DBF", "BWASUM", false);
  static const char* ksts[] = {"100", "200", "300"};
  for (int c = 1; c <= kSp; ++c) {
    std::snprintf(t, sizeof t, "%02d", c);
    sp->append(false);
    sp->put("SPALTE", Value(std::string(t)));
    sp->put("ART", Value("2"));
    for (int k = 0; k < kKonten; ++k) {
      // The pass j = -1 writes the account's row without a cost centre; every fourth account gets
      // three more. That makes 2,000 + 500 x 3 = 3,500 rows per column and 70,000 for the 20
      // columns.
      for (int j = -1; j < (k % 4 == 0 ? 3 : 0); ++j) {
        sum->append(false);
        sum->put("SPALTE", Value(std::string(t)));
        sum->put("KONTONR", Value(konto(k)));
        if (j >= 0) sum->put("KST", Value(ksts[j]));
        sum->put("SOLL", Value(static_cast<double>(k % 50 + c)));
        sum->put("HABEN", Value(static_cast<double>(k % 30)));
      }
    }
  }
  sp->commit();
  sum->commit();
  // One index leads with the account and the other with the cost centre. The list is set up again
  // below so that the one by account is order 1.
  sum->orderCreate(d + "BWASUMZ1.NTX", "spalte+kontonr+kst", {}, false);
  sum->orderCreate(d + "BWASUMZ2.NTX", "spalte+kst+kontonr", {}, false);
  sum->orderListClear();
  sum->orderListAdd(d + "BWASUMZ1.NTX");
  sum->orderListAdd(d + "BWASUMZ2.NTX");
  sum->setOrder(1);
  table::WorkArea* l = table::useArea(true, "DBFNTX", b + ".DBF", "BWA", false);
  table::WorkArea* z = table::useArea(true, "DBFNTX", b + "Z.DBF", "BWAZE", false);
  for (int i = 1; i <= kZeilen; ++i) {
    std::snprintf(t, sizeof t, "%5d", i);
    l->append(false);
    l->put("SNR", Value(std::string(t)));
    l->put("ART", Value("2"));
    for (int k = 0; k < 2; ++k) {
      z->append(false);
      z->put("SNR", Value(std::string(t)));
      z->put("SPALTE", Value("  "));
      z->put("ART", Value("2"));
      z->put("KONTONR", Value(konto(i * 2 + k)));
    }
  }
  l->commit();
  z->commit();
  indizesAnlegen(l, b, "");
  indizesAnlegen(z, b, "Z");
  indizesAnlegen(table::useArea(true, "DBFNTX", b + "A.DBF", "BWAAND", false), b, "A");
  qx::lang::declarePublic("cAktBWANr", Value("99"));
  // The base name without member suffix or extension; it must be the one the tables above were
  // created under, and cAktBWANr carries its last two digits.
  qx::lang::declarePublic("cBWADatei", Value(b));
  qx::lang::declarePublic("cAusgKonten", Value(""));
  qx::lang::declarePublic("cp_datum", Value("15.03.2025"));
  for (auto _ : state)
    for (std::uint32_t r = 1; r <= kZeilen; ++r) {
      // z28_DefWerte() takes no argument and works on the line BWA stands on, so the loop moves
      // the area by record number before each call.
      table::areaByAlias("BWA")->goTo(r);
      qx::fibu::bwa::z28_DefWerte();
    }
  state.SetItemsProcessed(state.iterations() * kZeilen * kSp);
  schliessen({"BWA", "BWASP", "BWAZE", "BWAAND", "BWASUM"});
}
BENCHMARK(BM_Zeilenwerte)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Lauf(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  constexpr int kZeilen = 500, kSp = 20;
  schliessen({"BWA", "BWASP", "BWAZE", "BWAAND", "BWASUM"});
  f.aufteilen(true);
  // The periods are brought up to date before the timing starts, so the run does not include
  // reading the journals.
  for (int p = 1; p <= kPerioden; ++p) {
    f.aufPeriode(periode(p));
    qx::fibu::bwa::z28_PeriodenEinzel(false);
  }
  const std::string d = f.dir(), b = d + "QXZ2898";
  char t[16];
  for (const char* m : {"", "S", "Z", "A"}) mitgliedAnlegen(b + m, m, kSp);
  table::WorkArea* sp = table::useArea(true, "DBFNTX", b + "S.DBF", "BWASP", false);
  for (int c = 1; c <= kSp; ++c) {
    std::snprintf(t, sizeof t, "%02d", c);
    sp->append(false);
    sp->put("SPALTE", Value(std::string(t)));
    sp->put("ART", Value("2"));
    const int von = c <= kPerioden ? c : c - kPerioden, bis = c <= kPerioden ? c : von + c - kPerioden + 1;
    sp->put("VONART", Value(periode(von)));
    sp->put("BISART", Value(periode(bis)));
  }
  sp->commit();
  table::WorkArea* l = table::useArea(true, "DBFNTX", b + ".DBF", "BWA", false);
  table::WorkArea* z = table::useArea(true, "DBFNTX", b + "Z.DBF", "BWAZE", false);
  for (int i = 1; i <= kZeilen; ++i) {
    std::snprintf(t, sizeof t, "%5d", i);
    l->append(false);
    l->put("SNR", Value(std::string(t)));
    // Every tenth line the sum of the two above it.
    l->put("ART", Value(i % 10 == 0 ? "3" : "2"));
    for (int k = 0; k < 2; ++k) {
      z->append(false);
      z->put("SNR", Value(std::string(t)));
      z->put("SPALTE", Value("  "));
      if (i % 10 == 0) {
        char o[16];
        std::snprintf(o, sizeof o, "%5d", i - 1 - k);
        z->put("ART", Value("3"));
        z->put("KST", Value(std::string(o)));
        z->put("ZUORD_VZ", Value("+"));
      } else {
        z->put("ART", Value("2"));
        z->put("KONTONR", Value(konto(i * 2 + k)));
      }
    }
  }
  l->commit();
  z->commit();
  indizesAnlegen(l, b, "");
  indizesAnlegen(z, b, "Z");
  indizesAnlegen(table::useArea(true, "DBFNTX", b + "A.DBF", "BWAAND", false), b, "A");
  qx::lang::declarePublic("cAktBWANr", Value("98"));
  qx::lang::declarePublic("cBWADatei", Value(b));
  qx::lang::declarePublic("cAusgKonten", Value(""));
  qx::lang::declarePublic("cp_datum", Value("15.03.2025"));
  // No column totals are prepared here, unlike in BM_Zeilenwerte: making them is part of the
  // measured run. Any result but 1 counts as an error, so a shortened run cannot pass for a full
  // one.
  for (auto _ : state)
    if (qx::fibu::bwa::z28_berech(false, false, false, false) != 1) state.SkipWithError("no full run");
  state.SetItemsProcessed(state.iterations() * kZeilen * kSp);
  schliessen({"BWA", "BWASP", "BWAZE", "BWAAND", "BWASUM"});
}
BENCHMARK(BM_Lauf)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_KstQuer(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no fixture");
  constexpr int kZeilen = 500, kKst = 24, kJe = 12;
  schliessen({"BWA", "BWASP", "BWAZE", "BWAAND", "BWASUM", "BWASYS"});
  f.aufteilen(false);
  for (int p = 1; p <= kPerioden; ++p) {
    f.aufPeriode(periode(p));
    qx::fibu::bwa::z28_PeriodenEinzel(false);
  }
  const std::string d = f.dir(), b = d + "QXZ2897";
  char t[16];
  // Thirteen value fields: twelve for the cost centres of a batch and one for "Gesamt".
  mitgliedAnlegen(b, "", kJe + 1);
  mitgliedAnlegen(b + "Z", "Z");
  mitgliedAnlegen(d + "BWAQSP", "S");
  table::createTable(d + "BWAQSYS.DBF", fibu::tabelle("QXBWASYS")->felder);
  table::WorkArea* sys = table::useArea(true, "DBFNTX", d + "BWAQSYS.DBF", "BWASYS", false);
  sys->append(false);
  sys->put("BWA_NAME", Value("Quer"));
  sys->commit();
  table::WorkArea* l = table::useArea(true, "DBFNTX", b + ".DBF", "BWA", false);
  table::WorkArea* z = table::useArea(true, "DBFNTX", b + "Z.DBF", "BWAZE", false);
  for (int i = 1; i <= kZeilen; ++i) {
    std::snprintf(t, sizeof t, "%5d", i);
    l->append(false);
    l->put("SNR", Value(std::string(t)));
    l->put("ART", Value("2"));
    l->put("BEZEICH", Value("Zeile " + std::to_string(i)));
    for (int k = 0; k < 2; ++k) {
      z->append(false);
      z->put("SNR", Value(std::string(t)));
      z->put("SPALTE", Value("  "));
      z->put("ART", Value("2"));
      // every fourth account keeps cost centres
      z->put("KONTONR", Value(konto((i * 2 + k) * 4)));
    }
  }
  l->commit();
  z->commit();
  indizesAnlegen(l, b, "");
  indizesAnlegen(z, b, "Z");
  table::WorkArea* sp = table::useArea(true, "DBFNTX", d + "BWAQSP.DBF", "BWASP", false);
  qx::lang::declarePublic("cAktBWANr", Value("97"));
  qx::lang::declarePublic("cBWADatei", Value(b));
  qx::lang::declarePublic("cAusgKonten", Value(""));
  qx::lang::declarePublic("cp_datum", Value("15.12.2024"));
  qx::lang::declarePublic("cVPeriode", Value(periode(1)));
  qx::lang::declarePublic("cBPeriode", Value(periode(kPerioden)));
  qx::lang::declarePublic("nAnzahlDrucke", Value(1));
  qx::lang::declarePublic("cSpalte", Value(""));
  static const char* ksts[] = {"100", "200", "300"};
  for (auto _ : state) {
    for (int batch = 0; batch < kKst / kJe; ++batch) {
      // The column table is emptied and written anew for each batch, since both batches use the
      // same thirteen columns. zap() needs the area opened unshared, as it was above.
      sp = table::areaByAlias("BWASP");
      sp->zap();
      for (int c = 1; c <= kJe + 1; ++c) {
        std::snprintf(t, sizeof t, "%02d", c);
        sp->append(false);
        sp->put("SPALTE", Value(std::string(t)));
        sp->put("ART", Value(c <= kJe ? "2" : "3"));
        sp->put("BEZEICH", Value(c <= kJe ? "Kst" : "Gesamt"));
        if (c <= kJe) {
          sp->put("VONART", Value(periode(1)));
          sp->put("BISART", Value(periode(kPerioden)));
          // The first three columns of batch 0 are the cost centres found in the journals. The
          // rest get names without postings: "K4" to "K12" in batch 0, "K13" to "K24" in batch 1.
          sp->put("KST", Value(c <= 3 && batch == 0 ? std::string(ksts[c - 1]) : "K" + std::to_string(batch * kJe + c)));
        } else {
          // One plus sign for each of the twelve cost-centre columns, so "Gesamt" adds them all.
          sp->put("SUMSPALTE", Value(std::string(kJe, '+')));
        }
      }
      sp->commit();
      // A batch as its print computes it: the values and the listing, then
      // "Gesamt" of every line and listing line; the line table again.
      qx::fibu::bwa::z28_KSTBerech();
      // BWA is looked up again because after z28_KSTBerech() the pointer l need not be the table
      // behind this alias any more.
      table::WorkArea* e = table::areaByAlias("BWA");
      // BWASP has no index, so its last record is the one appended last, column 13. cSpalte is set
      // to the same column, and the two must agree for z28_SpSum().
      sp->goBottom();
      qx::lang::setVariable("cSpalte", Value(std::to_string(kJe + 1)));
      for (e->goTop(); !e->eof(); e->skip(1)) qx::fibu::bwa::z28_SpSum(false);
      e->commit();
      schliessen({"BWA"});
      // The next batch has to start from the evaluation's own lines. Its two indexes already exist
      // and are only added, in the order indizesAnlegen() gave them.
      l = table::useArea(true, "DBFNTX", b + ".DBF", "BWA", false);
      l->orderListAdd(b + ".NTX");
      l->orderListAdd(b + "1.NTX");
      l->setOrder(1);
    }
  }
  // The items here are cost centres, 24 per iteration, not values as in BM_Lauf.
  state.SetItemsProcessed(state.iterations() * kKst);
  schliessen({"BWA", "BWASP", "BWAZE", "BWAAND", "BWASUM", "BWASYS"});
}
BENCHMARK(BM_KstQuer)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
