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

class Fixture {
 public:
  Fixture() {
    if (!tmp_.ok()) return;
    const std::string dir = tmp_.windows() + "\\";
    qx::benchutil::sachbearbeiter();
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

    // The mask's records: header, 20 texts, 200 fields (every tenth with a
    // linked display), in the structures of the demo's catalogue.
    table::createTable(dir + "QXMENU", {{"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"MENU", 'C', 15, 0},
                                        {"SEITE", 'C', 1, 0}, {"POS", 'C', 3, 0}, {"TEXT", 'C', 120, 0},
                                        {"TEXT1", 'C', 120, 0}, {"TEXT2", 'C', 120, 0}, {"FLG", 'N', 3, 0},
                                        {"EINGABE", 'C', 60, 0}, {"EINGABE1", 'C', 60, 0}, {"EINGABE2", 'C', 60, 0},
                                        {"AUSGABE", 'C', 60, 0}, {"X", 'N', 3, 0}, {"Y", 'N', 3, 0},
                                        {"FARBE", 'N', 3, 0}, {"INV_Y", 'N', 3, 0}, {"INV_LG", 'N', 3, 0},
                                        {"DATUM", 'C', 8, 0}});
    table::WorkArea* m = table::useArea(true, "", dir + "QXMENU", "MENU", false);
    auto menuSatz = [&](const char* fart, int pos, const std::string& text, int flg, int x, int y,
                        const std::string& eingabe, const std::string& ausgabe) {
      m->append();
      m->put("ART", Value("E"));
      m->put("FART", Value(fart));
      m->put("MENU", Value("BENCHMASKE"));
      m->put("SEITE", Value("1"));
      char p[8];
      std::snprintf(p, sizeof p, "%3d", pos);
      m->put("POS", Value(p));
      m->put("TEXT", Value(text));
      m->put("FLG", Value(flg));
      m->put("X", Value(x));
      m->put("Y", Value(y));
      m->put("EINGABE", Value(eingabe));
      m->put("AUSGABE", Value(ausgabe));
      m->unlock();
    };
    menuSatz("I", 1, "", 0, 1, 1, " 40", "100");
    menuSatz("N", 1, "LOGEMASK()", 0, 0, 0, "", "");
    for (int i = 1; i <= 20; ++i) menuSatz("T", i, "'Text " + std::to_string(i) + "'", 10, i, 1, "", "");
    m->orderCreate(dir + "QXMENU", "ART+FART+MENU+SEITE+POS", {}, false);
    table::createTable(dir + "QXEMASK", {{"ART", 'C', 1, 0}, {"EMASK", 'C', 15, 0}, {"SEITE", 'C', 1, 0},
                                         {"POS", 'C', 3, 0}, {"NAME", 'C', 60, 0}, {"FLG", 'N', 3, 0},
                                         {"NKOMMA", 'N', 2, 0}, {"PICT", 'C', 60, 0}, {"X", 'N', 3, 0},
                                         {"Y", 'N', 3, 0}, {"FARBE", 'N', 3, 0}, {"STATUS", 'N', 1, 0},
                                         {"UPR_VOR", 'C', 120, 0}, {"UPR_NACH", 'C', 120, 0},
                                         {"UPR_BEDING", 'C', 120, 0}, {"SAY_DISP", 'C', 120, 0},
                                         {"SAY_ALIAS", 'C', 10, 0}, {"SAY_SUCH", 'C', 120, 0}, {"SAY_NTX", 'N', 2, 0},
                                         {"SAY_X", 'N', 3, 0}, {"SAY_Y", 'N', 3, 0}, {"SAY_LG", 'N', 3, 0}});
    table::WorkArea* e = table::useArea(true, "", dir + "QXEMASK", "EMASK", false);
    for (int i = 1; i <= kFelder; ++i) {
      e->append();
      e->put("ART", Value("P"));
      e->put("EMASK", Value("BENCHMASKE"));
      e->put("SEITE", Value("1"));
      char p[8];
      std::snprintf(p, sizeof p, "%3d", i);
      e->put("POS", Value(p));
      e->put("NAME", Value("BENCH->" + feldName(i)));
      e->put("FLG", Value(10));
      e->put("X", Value(i % 40));
      e->put("Y", Value(15 + (i / 40) * 14));
      e->put("UPR_NACH", Value("0"));
      if (i % 10 == 0) {
        e->put("SAY_DISP", Value("'Anzeige'"));
        e->put("SAY_LG", Value(8));
        e->put("SAY_X", Value(i % 40));
        e->put("SAY_Y", Value(15 + (i / 40) * 14 + 11));
      }
      e->unlock();
    }
    e->orderCreate(dir + "QXEMASK", "ART+EMASK+SEITE+POS", {}, false);
    table::selectArea("BENCH");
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
    classic::SeiteAufbauen(*b, *classic::maskenQuelle(), "BENCHMASKE", "1", "", "BENCH", true, z);
    b->erzeugen();
    return b;
  }

 private:
  qx::benchutil::TempDir tmp_{"qxclassic"};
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
    state.counters["elements"] = static_cast<double>(b->elementAnzahl() + b->aHinterGrundText.arr().items.size());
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
