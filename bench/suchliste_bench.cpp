// The classic search list over 1,000,000 records (index GRP+NAME, the
// condition GRP = "A" holding for 99 % of them), headless:
//   - open: QXSUCHE from the mask records to the first page shown (aim:
//     under 20 ms warm);
//   - each type-ahead character: seek, range rebuilt, page redrawn (aim:
//     under 2 ms);
//   - paging down 100 times (aim: under 1 ms a page; the figure is for the
//     hundred pages).
// The table is written straight as bytes into a temp folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "basics/function/helpers/appshell_services.h"
#include "basics/masken/suchliste/mvsuche.h"
#include "basics/masken/suchliste/qxsuche.h"
#include "bench/bench_util.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace suchliste = qx::suchliste;

constexpr std::uint32_t kSaetze = 1000000;

class Liste {
 public:
  Liste() {
    if (!dir_.ok()) return;
    const std::string win = dir_.windows() + "\\";
    qx::setPublic("cQXLaufwerk", Value(win.substr(0, 2)));
    qx::setPublic("cQXVerzeichniss", Value(win.substr(2)));
    qx::setPublic("cQXTemp", Value(win));
    qx::setPublic("cQXFirma", Value("FIRMA1"));
    qx::setPublic("aMenuIni", Value());
    for (const char* n : {"n_lkey", "nCPx", "nCPy", "oQXHaupt", "cp_para"}) qx::setPublic(n, Value());
    std::FILE* ini = std::fopen((dir_.native() + "/QXMENU.INI").c_str(), "wb");
    std::fputs("[PARAMETER]\r\nSCHRIFT = '10.Courier'\r\nZEICHENHOEHE = 16\r\nZEICHENBREITE = 8\r\n"
               "ZEILENHOEHE = 16\r\nSCHRIFTGROESSE = 0\r\n",
               ini);
    std::fclose(ini);
    schreibeTabelle();
    table::WorkArea* a = table::useArea(true, "", win + "SUCHE", "SUCHE", false);
    a->orderCreate(win + "SUCHE", "GRP+NAME", {}, false);
    qx::lang::eval("DBCREATE('" + win + "QXMENU', {{'ART','C',1,0},{'FART','C',1,0},{'MENU','C',15,0},"
                   "{'SEITE','C',2,0},{'X','N',3,0},{'Y','N',3,0},{'FLG','N',3,0},{'EINGABE','C',10,0},"
                   "{'AUSGABE','C',40,0},{'FARBE','N',3,0},{'TEXT','C',120,0}})");
    table::WorkArea* m = table::useArea(true, "", win + "QXMENU", "MENU", false);
    m->orderCreate(win + "QXMENU", "ART+FART+MENU+SEITE", {}, false);
    satz(*m, "I", 2, 5, 0, "22", "40", "/T<Suche/T> /K2 /MSP TPOS=on Q=13 Q=27 ");
    satz(*m, "B", 0, 0, 0, "", "", "GRP = \"A\"");
    satz(*m, "T", 1, 0, 0, "", "", "\"Name\"");
    satz(*m, "T", 1, 22, 0, "", "", "\"Nr\"");
    satz(*m, "P", 0, 0, 20, "", "", "SUCHE->NAME");
    satz(*m, "P", 0, 22, 8, "", "", "SUCHE->NR");
    satz(*m, "M", 19, 1, 8, "=13", "=13", "\"Ok\"");
    table::selectArea(a->number());
    ok_ = true;
  }
  bool ok() const { return ok_; }

 private:
  // NAME: five letters spread over the alphabet; GRP "A" but every 100th "B".
  void schreibeTabelle() {
    table::Structure s = table::normaliseStructure({{"GRP", 'C', 1, 0}, {"NAME", 'C', 20, 0}, {"NR", 'C', 8, 0}},
                                                   table::Flavor::DBase3);
    table::Header h = table::makeHeader(s, table::Flavor::DBase3, 2026, 12, 18);
    h.recCount = kSaetze;
    std::FILE* f = std::fopen((dir_.native() + "/SUCHE.DBF").c_str(), "wb");
    std::string head = table::encodeHeader(h);
    std::fwrite(head.data(), 1, head.size(), f);
    qx::benchutil::writeRecords(f, 0, kSaetze, h.recordLen, [](std::uint32_t i, char* rec, std::size_t size) {
      std::uint32_t x = i * 2654435761u;
      char name[6];
      for (int k = 0; k < 5; ++k) {
        name[k] = static_cast<char>('A' + x % 26);
        x /= 26;
      }
      name[5] = 0;
      std::snprintf(rec, size, " %c%-20s%08u", i % 100 == 99 ? 'B' : 'A', name, i);
    });
    std::fclose(f);
  }
  static void satz(table::WorkArea& m, const char* fart, int x, int y, int flg, const char* eingabe,
                   const char* ausgabe, const char* text) {
    m.append();
    m.put("ART", Value("S"));
    m.put("FART", Value(fart));
    m.put("MENU", Value("BENCH"));
    m.put("SEITE", Value("1"));
    m.put("X", Value(x));
    m.put("Y", Value(y));
    m.put("FLG", Value(flg));
    m.put("EINGABE", Value(eingabe));
    m.put("AUSGABE", Value(ausgabe));
    m.put("TEXT", Value(text));
    m.unlock();
  }
  qx::benchutil::TempDir dir_{"qxsuchbench"};
  bool ok_ = false;
};

Liste& liste() {
  static Liste l;
  return l;
}

// A list object of the mask over the work area, standing on its first record.
std::shared_ptr<suchliste::MVSuche> offeneListe() {
  table::selectArea("SUCHE");
  table::areaByAlias("SUCHE")->goTop();
  Value o = suchliste::QXSUCHE("BENCH", Value("SUCHE"), Value("/SAY /DIAL "));
  return suchliste::alsMVSuche(o);
}

void BM_SuchlisteOeffnen(benchmark::State& state) {
  if (!liste().ok()) return state.SkipWithError("no table");
  table::selectArea("SUCHE");
  for (int i = 0; i < 3; ++i) suchliste::QXSUCHE("BENCH");  // warm
  // The list shows a page: its title and the rows below it.
  if (qx::gui::takeShownLog().size() < 3 * 18) return state.SkipWithError("no rows shown");
  for (auto _ : state) {
    table::areaByAlias("SUCHE")->goTop();
    suchliste::QXSUCHE("BENCH");
    qx::gui::takeShownLog();
  }
}
BENCHMARK(BM_SuchlisteOeffnen)->Unit(benchmark::kMillisecond);

void BM_SuchlisteTypeAhead(benchmark::State& state) {
  if (!liste().ok()) return state.SkipWithError("no table");
  auto s = offeneListe();
  int i = 0;
  for (auto _ : state) {
    // Each character after a pause: a new seek of one letter.
    s->TPOSSecunden = -10;
    s->PushButton(false, 'A' + (i++ % 26));
  }
  if (s->TPOSWerte.size() != 1) state.SkipWithError("no type-ahead");
  s->zerstoeren();
}
BENCHMARK(BM_SuchlisteTypeAhead)->Unit(benchmark::kMicrosecond);

void BM_SuchlisteBlaettern(benchmark::State& state) {
  if (!liste().ok()) return state.SkipWithError("no table");
  auto s = offeneListe();
  for (auto _ : state) {
    s->browse()->goTop();
    for (int i = 0; i < 100; ++i) s->browse()->pageDown();
  }
  if (s->nav().nRecno == s->nav().nRecnoTop) state.SkipWithError("the list did not move");
  s->zerstoeren();
}
BENCHMARK(BM_SuchlisteBlaettern)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
