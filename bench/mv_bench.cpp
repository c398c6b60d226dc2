// The maintenance window over a table of 1,000,000 records (KEY C 11,
// NAME C 20, index on KEY), headless:
//   BM_MvOpen: QXMV opens the window (command file read, push buttons and
//   tab pages built, index choice made) and Alt+F4 ends it (aim: under
//   30 ms for the opening).
//   BM_MvStep: one command of the dispatcher, next and previous in turn,
//   with the display hook called after each (aim: under 0.2 ms a step).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/masken/pflege/mv.h"
#include "bench/bench_util.h"
#include "platform/gui/driver.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;
namespace table = qx::table;
namespace pflege = qx::pflege;

constexpr std::uint32_t kSaetze = 1000000;

struct Maske : qx::lang::Object {};

Value zk(qx::lang::Args& a) {
  Value slots = qx::lang::objectGet(a[0], "oMVEmask");
  Value& erste = slots.arr().items[0].arr().items[0];
  if (!erste.isObject()) {
    auto m = std::make_shared<Maske>();
    m->addMember("aIndex", Value::array({Value::array({Value(1), Value(1)})}));
    m->addMember("nIndexOrder", Value(0));
    erste = Value(qx::lang::ObjectRef(m));
  }
  return Value(0);
}

std::uint32_t gSatz = 0;
Value say(qx::lang::Args&) {
  gSatz = table::areaByAlias("MVB")->recno();
  return Value();
}

// The table, its index and the command file in a temp folder, and the
// publics of a program instance pointing there.
struct Installation {
  qx::benchutil::TempDir dir{"qxmvbench"};
  Installation() {
    table::Structure s = table::normaliseStructure({{"KEY", 'C', 11, 0}, {"NAME", 'C', 20, 0}}, table::Flavor::DBase3);
    table::Header h = table::makeHeader(s, table::Flavor::DBase3, 2026, 12, 18);
    h.recCount = kSaetze;
    std::FILE* f = std::fopen((dir.native() + "/MVB.DBF").c_str(), "wb");
    const std::string head = table::encodeHeader(h);
    std::fwrite(head.data(), 1, head.size(), f);
    qx::benchutil::writeRecords(f, 0, kSaetze, h.recordLen, [](std::uint32_t i, char* rec, std::size_t size) {
      std::snprintf(rec, size, " K%010u%-20s", i * 2654435761u, ("NAME " + std::to_string(i)).c_str());
    });
    std::fclose(f);
    std::ofstream(dir.native() + "/QXMVB.MV", std::ios::binary)
        << "[MV]\r\nTABREGISTER = {{\"Daten\",\"A\",\"A\",1},{\"Notiz\",\"B\",\"B\",2}}\r\n"
           "BEFEHLE-1 = {{\"Weiter\",\"Vv\",\"V\",1,0,12,1},{\"Zurueck\",\"Zz\",\"Z\",0,0,12,1},"
           "{\"Letzter\",\">\",\">\",0,0,12,1},{\"Erster\",\"<\",\"<\",0,0,12,1},{\"Neu\",\"Nn\",\"N\",0,0,12,1},"
           "{\"Ende\",\"Ee\",\"E\",0,0,12,1}}\r\n";
    const std::string w = dir.windows();
    qx::setPublic("cQXLaufwerk", Value(w.substr(0, 2)));
    qx::setPublic("cQXVerzeichniss", Value(w.substr(2) + "\\"));
    qx::setPublic("cQXTemp", Value(w + "\\"));
    qx::setPublic("cQXFirma", Value("BENCH"));
    qx::setPublic("aMenuIni", Value::newArray());
    qx::setPublic("cp_para", Value(""));
    qx::setPublic("n_lkey", Value(0));
    qx::dialogs::installHeadless();
    qx::lang::registerFunction("ZK_MVB", &zk, "QXTEST");
    qx::lang::registerFunction("SAY_MVB", &say, "QXTEST");
    table::WorkArea* a = table::useArea(true, "", w + "\\MVB", "MVB", false);
    a->orderCreate(w + "\\MVB1", "KEY", Value(), false);
    a->goTop();
  }
};

Installation& installation() {
  static Installation i;
  return i;
}

void BM_MvOpen(benchmark::State& state) {
  installation();
  for (auto _ : state) {
    qx::gui::driver::script(Value::array({Value(327795)}));  // Alt+F4
    pflege::QXMV(Value("MVB"), Value(""), Value(), Value(), Value(), Value("Bench"), Value());
  }
}
BENCHMARK(BM_MvOpen)->Unit(benchmark::kMillisecond);

// One command at a time inside a running window: the script's one step
// runs the whole measured loop in the window's thread, then Alt+F4.
benchmark::State* gState = nullptr;
Value schritte(qx::lang::Args&) {
  auto mv = std::dynamic_pointer_cast<pflege::MV>(qx::gui::partOf(qx::lang::getVariable("oQXHaupt")));
  long long n = 0;
  for (auto _ : *gState) mv->Steuerung(n++ % 2 == 0 ? 'V' : 'Z');
  return Value();
}

void BM_MvStep(benchmark::State& state) {
  installation();
  table::areaByAlias("MVB")->goTo(kSaetze / 2);
  gState = &state;
  qx::lang::registerFunction("QXTEST_MVSCHRITTE", &schritte, "QXTEST");
  qx::gui::driver::script(
      Value::array({Value::array({Value("EVAL"), Value("QXTEST_MVSCHRITTE()")}), Value(327795)}));
  pflege::QXMV(Value("MVB"), Value(""), Value(), Value(), Value(), Value("Bench"), Value());
  benchmark::DoNotOptimize(gSatz);
}
BENCHMARK(BM_MvStep)->Unit(benchmark::kMicrosecond)->Iterations(1000);

}  // namespace

BENCHMARK_MAIN();
