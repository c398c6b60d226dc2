// The form list browser over a table of 1,000,000 records (NR N 7, NAME C
// 20, two indexes: NAME and NR), 20 display rows of two cells, headless:
//   - opening: the browser started on its form, first page loaded (aim under
//     5 ms);
//   - page down (aim under 2 ms);
//   - a type-ahead letter on a column with /AUTOSEEK=2 (aim under 3 ms);
//   - a header click that switches to an index order (aim under 5 ms);
//   - a header click on a key expression, which builds the temporary index
//     over the browser's range, here the whole table (aim under 1.5 s).
// Each figure is per operation, the median of the iterations' times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/browser/browser.h"
#include "bench/bench_util.h"
#include "platform/gui/controls.h"
#include "platform/gui/part.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace gui = qx::gui;
namespace browser = qx::browser;

// NR is seven digits wide, so 1,000,000 is the first seven-digit value and still fits; more than
// 9,999,999 records would break the fixed record length that writeTable relies on.
constexpr std::uint32_t kRecords = 1000000;
constexpr int kRows = 20;

// Has no C++ fields: the members the browser reads and writes by name are added when the Fixture
// constructor registers the class.
struct BenchForm : qx::lang::Object {};

// Builds a part the way the language would: the class is looked up by its registered name, then
// init takes parent, position and size, and create follows. cls must name a registered class whose
// instances are a T, because the result of the lookup and of the cast is used directly.
template <class T>
std::shared_ptr<T> makePart(const std::string& cls, Value parent, double x, double y, double w, double h) {
  const qx::lang::ClassDef* c = qx::lang::findClass(cls);
  auto p = std::dynamic_pointer_cast<T>(c->instantiate());
  qx::lang::ArgList a{parent, Value(), Value::array({Value(x), Value(y)}), Value::array({Value(w), Value(h)})};
  p->init(a.args());
  p->create();
  return p;
}

class Fixture {
 public:
  // Without a temporary folder the constructor returns at once and area_ stays null, which is what
  // ok() reports. Otherwise the order matters: the table file must be written before it is opened,
  // and the two indexes are created on the open area, NAME as order 1 and NR as order 2.
  Fixture() {
    if (!dir_.ok()) return;
    // The value ends in a backslash so that a file name can be appended to it directly.
    qx::setPublic("cQXTemp", Value(dir_.windows() + "\\"));
    qx::setPublic("cp_sbnr", Value("7"));
    qx::lang::ClassBuilder<BenchForm> b("QxBrBenchForm", "QXTEST");
    for (const char* n : {"aBrowser", "aProjINI", "aBefehle", "aBrowserMarkierung", "aBrowserInfoGoTo",
                          "aVerdeckteObjekte", "aRaster", "HauptDialog", "oEmask"})
      b.var(n, Value());
    b.var("nNrAktBrowser", Value(0)).var("MultipleBrowser", Value(false)).var("Ende", Value(false));
    b.openMembers();
    b.build();
    writeTable();
    area_ = table::useArea(true, "", dir_.windows() + "\\KUNDE", "KUNDE", false);
    area_->orderCreate(dir_.windows() + "\\KNAME", "NAME", Value(), false);
    area_->orderCreate(dir_.windows() + "\\KNR", "NR", Value(), false);
    area_->setOrder(1);
    main_ = makePart<gui::Dialog>("GuiDialog", Value(), 0, 0, 800, 600);
  }
  bool ok() const { return area_ != nullptr; }

  // A form with a started browser over KUNDE in name order.
  Value open() {
    // Each call makes a new form with empty arrays, so the browser created below is entry 1 of
    // aBrowser, the one returned at the end.
    form_ = qx::lang::eval("QxBrBenchForm():new()");
    auto set = [this](const char* n, Value v) { qx::lang::objectSet(form_, n, std::move(v)); };
    for (const char* n : {"aBrowser", "aBefehle", "aBrowserMarkierung", "aBrowserInfoGoTo", "aVerdeckteObjekte"})
      set(n, Value::newArray());
    set("aRaster", Value::array({Value(8), Value(16)}));
    set("HauptDialog", main_->self());
    set("aProjINI", qx::INIRead("[HAUPTMASKE]\r\nX=1\r\n[BR]\r\nALIAS='KUNDE'\r\nINDEXORDER=1\r\nGOTO=-2\r\n"
                                "KOPF-SORTIERUNG={{1,'',20,'Name','@!',nil,'/AUTOSEEK=2'},2,'STR(NR,7)'}\r\n"));
    auto area = makePart<gui::Dialog>("GuiDialog", main_->self(), 0, 0, 600, 500);
    area->addMember("oBrowser", Value());
    browser::Browser_Create(Value(1), form_, Value("BR"), area->self());
    auto data = makePart<gui::Static>("GuiStatic", area->self(), 0, 0, 600, 500);
    browser::Browser_SetMemberVar(Value("oDisplayDaten"), data->self(), form_, Value());
    browser::Browser_SetMemberVar(Value("oDisplay"), area->self(), form_, Value());
    // Rows are 20 high and stack against the header at 480: row 1 lies at 460, row 20 at 80. A row
    // is handed to the browser only after its two cells exist.
    for (int r = 1; r <= kRows; ++r) {
      auto row = makePart<gui::Static>("GuiStatic", data->self(), 0, 480 - 20 * r, 600, 20);
      for (int c = 0; c < 2; ++c) {
        auto cell = makePart<gui::Static>("GuiStatic", row->self(), c * 100, 0, 100, 20);
        cell->addMember("cMacro", Value(c == 0 ? "NR" : "NAME"));
        cell->addMember("cMacroFarbe", Value(""));
      }
      browser::Browser_SetMemberVar(Value("aObjZeilen"), row->self(), form_, Value());
    }
    browser::Browser_SetMemberVar(Value("nMaxDisplayZeilen"), Value(kRows), form_, Value());
    auto header = makePart<gui::Static>("GuiStatic", data->self(), 0, 480, 600, 20);
    // Three header cells for the three sort entries, although a row shows only two columns; the
    // third exists just for the key expression.
    for (int c = 0; c < 3; ++c) makePart<gui::Static>("GuiStatic", header->self(), c * 100, 0, 100, 20);
    browser::Browser_SetMemberVar(Value("oKopfDaten"), header->self(), form_, Value());
    // The work area is shared by the benchmarks and keeps the order and record the last one left,
    // so both are reset before the browser starts; otherwise the first page would depend on what
    // ran before.
    area_->setOrder(1);
    area_->goTop();
    browser::Browser_Start(form_, Value());
    parts_ = area;
    return at(qx::lang::objectGet(form_, "aBrowser"), 1);
  }
  // Destroys only the parts of the last open(); the main dialog, the table and its indexes stay
  // for the next one. A second call does nothing, as parts_ is then empty.
  void close() {
    if (parts_) parts_->destroy();
    parts_.reset();
  }
  // i counts from 1, as arrays do in the language; 0 is not allowed.
  static Value at(const Value& a, std::size_t i) { return a.arr().items[i - 1]; }
  browser::MVBrowser& of(const Value& b) { return *browser::browserOf(b); }

 private:
  // Writes the file directly instead of appending through a work area. The record count therefore
  // has to be in the header before it is encoded, as nothing corrects it afterwards.
  void writeTable() {
    table::Structure s = table::normaliseStructure({{"NR", 'N', 7, 0}, {"NAME", 'C', 20, 0}}, table::Flavor::DBase3);
    table::Header h = table::makeHeader(s, table::Flavor::DBase3, 2026, 12, 18);
    h.recCount = kRecords;
    std::FILE* f = std::fopen((dir_.native() + "/KUNDE.DBF").c_str(), "wb");
    if (!f) return;
    std::string head = table::encodeHeader(h);
    std::fwrite(head.data(), 1, head.size(), f);
    qx::benchutil::writeRecords(f, 1, kRecords + 1, h.recordLen, [](std::uint32_t i, char* rec, std::size_t size) {
      // Multiplying by an odd number modulo 2^32 is one-to-one, so k differs for each record and
      // scatters the names against the record order. Two letters and eight digits from k make the
      // name: record 1 gives k = 2654435761 and "DD54435761". The names are also unique, since
      // these parts together determine k.
      const std::uint32_t k = i * 2654435761u;
      // The format must fill the record exactly: 1 byte deletion mark, 7 for NR, then 2 + 8 + 10
      // blanks for NAME, 28 in all. A change to the structure needs the same change here.
      std::snprintf(rec, size, " %7u%c%c%08u          ", i, 'A' + k % 26, 'A' + (k / 26) % 26, k % 100000000);
    });
    std::fclose(f);
  }

  // Declared first and so destroyed last, after the form and the parts.
  qx::benchutil::TempDir dir_{"qxbrowserbench"};
  table::WorkArea* area_ = nullptr;
  std::shared_ptr<gui::Dialog> main_;
  std::shared_ptr<gui::Dialog> parts_;
  Value form_;
};

// Built on first use and then shared, so writing the million records and indexing them happens
// once and outside the measured times.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// The library's own time column is the mean of the manual times, while this counter is the median:
// runs of 1, 1 and 10 ms show 4 there and 1 here. Times come in as seconds.
void report(benchmark::State& state, std::vector<double>& times) {
  const double ms = qx::benchutil::median(times) * 1e3;
  state.counters["ms"] = ms;
}

void BM_OpenFirstPage(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no table");
  std::vector<double> times;
  for (auto _ : state) {
    Value b;
    const double s = qx::benchutil::secondsOf([&] { b = f.open(); });
    // A record in the last display row proves that the whole page was loaded, so an opening that
    // shows too little cannot pass as a fast one.
    if (f.of(b).rowRecno(kRows) == 0) state.SkipWithError("no full page");
    times.push_back(s);
    state.SetIterationTime(s);
    // Closing is outside the measured time, and keeps the parts of 30 openings from piling up
    // under the main dialog.
    f.close();
  }
  report(state, times);
}
BENCHMARK(BM_OpenFirstPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_PageDown(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no table");
  Value b = f.open();
  std::vector<double> times;
  for (auto _ : state) {
    // The browser stays open and each step goes on from the page before. At 20 rows a page, 500
    // steps cover about 10,000 of the 1,000,000 records, so the end of the table is not reached.
    const double s = qx::benchutil::secondsOf([&] { f.of(b).load(Value(gui::key::kPgDn)); });
    times.push_back(s);
    state.SetIterationTime(s);
  }
  if (f.of(b).rowRecno(1) == 0) state.SkipWithError("no rows");
  report(state, times);
  f.close();
}
BENCHMARK(BM_PageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(500);

void BM_TypeAheadLetter(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no table");
  Value b = f.open();
  std::vector<double> times;
  int i = 0;
  for (auto _ : state) {
    // Steps of 7 through the alphabet give a, h, o, v, c and so on; as 7 and 26 share no factor,
    // all 26 letters come up before one repeats, and successive searches land far apart. The
    // letters are lower case, while the names begin with capitals.
    qx::lang::ArgList a({Value(static_cast<long long>('a' + (i++ * 7) % 26))});
    const double s = qx::benchutil::secondsOf([&] { f.of(b).Befehle(a); });
    times.push_back(s);
    state.SetIterationTime(s);
  }
  if (f.of(b).rowRecno(1) == 0) state.SkipWithError("no hit");
  report(state, times);
  f.close();
}
BENCHMARK(BM_TypeAheadLetter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_HeaderSortIndexOrder(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no table");
  Value b = f.open();
  std::vector<double> times;
  // open() leaves the browser in order 1, so starting with column 2 and then alternating makes
  // each click a real change of order.
  int column = 2;
  for (auto _ : state) {
    qx::lang::ArgList a({Value(column)});
    const double s = qx::benchutil::secondsOf([&] { f.of(b).sort(a); });
    column = column == 2 ? 1 : 2;
    times.push_back(s);
    state.SetIterationTime(s);
  }
  report(state, times);
  f.close();
}
BENCHMARK(BM_HeaderSortIndexOrder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_HeaderSortTemporaryIndex(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no table");
  Value b = f.open();
  std::vector<double> times;
  for (auto _ : state) {
    qx::lang::ArgList toExpression({Value(3)}), back({Value(1)});
    const double s = qx::benchutil::secondsOf([&] { f.of(b).sort(toExpression); });
    // Going back to the name order is not timed. It makes the next click on column 3 a change of
    // sort again, rather than a repeated click on the column already sorted.
    f.of(b).sort(back);
    times.push_back(s);
    state.SetIterationTime(s);
  }
  report(state, times);
  f.close();
}
BENCHMARK(BM_HeaderSortTemporaryIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
