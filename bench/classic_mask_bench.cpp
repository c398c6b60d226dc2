// Classic entry masks:
//   BM_BuildPage200: a mask page of 200 entry fields (each bound to a field
//   of a table record, 20 of them with a linked display) and 20 background
//   texts built from its records and created headless with every value
//   loaded: the texts, field and button passes with the rights look-ups,
//   the elements, their creation and the first load through the data links.
//   The records come from memory, as the reader gives them from its cached
//   tables.
//   BM_Store200WithLog: the same page after all 200 fields were changed:
//   getData stores each through its data link into the record, then the
//   change log writes the log record with the old values of the 200 fields.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/masken/classic/aenderungslog.h"
#include "basics/masken/classic/emaske.h"
#include "bench/bench_util.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace classic = qx::classic;
namespace gui = qx::gui;
namespace table = qx::table;

constexpr int kFelder = 200;

std::string feldName(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "F%03d", i);
  return b;
}

class Saetze : public classic::MaskenQuelle {
 public:
  std::vector<classic::MenueSatz> t;
  std::vector<classic::FeldSatz> f;
  std::optional<classic::KopfSatz> kopf(std::string_view) override { return classic::KopfSatz{1, 1, " 40", "100", ""}; }
  std::string logSchalter(std::string_view) override { return "LOGEMASK()"; }
  std::vector<classic::MenueSatz> texte(std::string_view, std::string_view) override { return t; }
  std::vector<classic::FeldSatz> felder(std::string_view, std::string_view) override { return f; }
  std::vector<classic::MenueSatz> knoepfe(std::string_view, std::string_view) override { return {}; }
};

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    const std::string dir = tmp_.windows() + "\\";
    qx::setPublic("cp_datum", Value("17.12.2026"));
    qx::setPublic("cp_sbnr", Value("007"));
    qx::setPublic("aINIFirma", Value::newArray());
    qx::setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(""));
    table::Structure s;
    for (int i = 1; i <= kFelder; ++i) s.push_back({feldName(i), 'C', 10, 0});
    table::createTable(dir + "BENCH", s);
    table::WorkArea* b = table::useArea(true, "", dir + "BENCH", "BENCH", false);
    b->append();
    for (int i = 1; i <= kFelder; ++i) b->put(i, Value("Wert" + std::to_string(i)));
    b->unlock();
    table::createTable(dir + "QXLOG", {{"SBNR", 'C', 5, 0}, {"MASKE", 'C', 15, 0}, {"DATUM", 'C', 8, 0},
                                       {"UHR", 'C', 8, 0}, {"DATUM_DSC", 'C', 16, 0}, {"SNRTEXT", 'N', 7, 0},
                                       {"KEY", 'C', 30, 0}});
    table::useArea(true, "", dir + "QXLOG", "LOGEMASK", false);
    table::createTable(dir + "QXLOGDBT", {{"DATSVOR", 'N', 7, 0}, {"DATSZUR", 'N', 7, 0}, {"INHALT", 'C', 60, 0}});
    table::useArea(true, "", dir + "QXLOGDBT", "LOGDBT", false);
    table::selectArea("BENCH");

    for (int i = 1; i <= 20; ++i)
      saetze_.t.push_back(classic::MenueSatz{"'Text " + std::to_string(i) + "'", "", "", 10, i, 1, 0, i});
    for (int i = 1; i <= kFelder; ++i) {
      classic::FeldSatz f;
      f.name = "BENCH->" + feldName(i);
      f.flg = 10;
      f.x = i % 40;
      f.y = 15 + (i / 40) * 14;
      f.upr_nach = "0";
      if (i % 10 == 0) {
        f.say_disp = "'Anzeige'";
        f.say_lg = 8;
        f.say_x = f.x;
        f.say_y = f.y + 11;
      }
      saetze_.f.push_back(f);
    }
    auto d = gui::newOf<gui::Dialog>("GuiDialog");
    qx::lang::ArgList a{gui::desktop()->self(), Value(), Value::array({Value(0), Value(0)}),
                        Value::array({Value(1000), Value(800)})};
    d->init(a.args());
    d->create();
    fenster_ = d;
    ok_ = true;
  }
  ~Fixture() {
    if (fenster_) fenster_->destroy();
    table::closeAll();
  }
  bool ok() const { return ok_; }

  std::shared_ptr<classic::MaskenBereich> seite() {
    classic::MaskenFensterRegistrieren();
    auto b = gui::newOf<classic::MaskenBereich>("MVEmask_AnzeigeBereich");
    qx::lang::ArgList a{fenster_->drawingArea()->self(), Value(), Value::array({Value(0), Value(0)}),
                        Value::array({Value(1000), Value(780)})};
    b->init(a.args());
    classic::Zellen z;
    z.zeilen = 45;
    classic::SeiteAufbauen(*b, saetze_, "BENCHMASKE", "1", "", "BENCH", true, z);
    b->erzeugen();
    return b;
  }

 private:
  qx::benchutil::TempDir tmp_{"qxclassic"};
  Saetze saetze_;
  std::shared_ptr<gui::Dialog> fenster_;
  bool ok_ = false;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_BuildPage200(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  qx::lang::PrivateScope scope;
  for (auto _ : state) {
    auto b = f.seite();
    benchmark::DoNotOptimize(b.get());
    state.PauseTiming();
    for (const Value& e : std::vector<Value>(b->aEingabeFeld.arr().items)) gui::partOf(e)->destroy();
    b->destroy();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildPage200)->Unit(benchmark::kMillisecond);

void BM_Store200WithLog(benchmark::State& state) {
  Fixture& f = fixture();
  if (!f.ok()) return state.SkipWithError("no temp folder");
  qx::lang::PrivateScope scope;
  auto b = f.seite();
  table::WorkArea* bench = table::areaByAlias("BENCH");
  int runde = 0;
  for (auto _ : state) {
    ++runde;
    for (const Value& e : b->aEingabeFeld.arr().items) {
      auto* sle = dynamic_cast<classic::XbpGet*>(gui::partOf(e).get());
      if (sle && sle->editable) sle->setEditBuffer("Neu" + std::to_string(runde));
    }
    bench->rlock(1);
    b->allesSpeichern();
    bench->unlock();
    if (classic::LogEmaskSchreiben("BENCHMASKE", "BENCH", 0, b->aAbbruch, "") != 0)
      return state.SkipWithError("no log record");
    classic::LogEmaskStartwerte(b->aAbbruch);
  }
}
BENCHMARK(BM_Store200WithLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
