// Opening and ending a form of 300 statics headless, the whole QXPROJEKT
// path: mask read (inline text), form object, main window, the walk with
// the static builder for every section, the first refresh, the loop taking
// one Esc from the scripted driver, the layout write and the tear-down.
//   BM_FormOpenEnd300Statics: one form run per iteration; the counter
//   "elements" is the number of elements the form built (300).
// The statics come from the real builder Projekt_QxStatic.  Where the main
// window builder Projekt_QxDialog or the font service Projekt_Font is not
// registered yet, a stand-in of this program does their least: a top-level
// window at the HAUPTMASKE position, and the font name set on the element.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

std::string formText() {
  std::string t = "FORM300\r\n[HAUPTMASKE]\r\nPOSSIZE = {{1,1},{100,40}}\r\n";
  for (int n = 0; n < 300; ++n) {
    t += "[S" + std::to_string(n) + "]\r\nOBJEKT  = \"STATIC\"\r\n";
    t += "POSSIZE = {{" + std::to_string(1 + (n % 5) * 19) + "," + std::to_string(1 + n / 5 % 38) + "},{18,1}}\r\n";
    t += "CAPTION = \"Feld " + std::to_string(n) + "\"\r\n";
  }
  return t;
}

bool registeredHere(const char* name) {
  for (const std::string& m : qx::lang::functionModules(name))
    if (m == "QXVYKBASICS") return true;
  return false;
}

Value mainWindowStandIn(qx::lang::Args& a) {
  auto d = qx::gui::newOf<qx::gui::Dialog>("GuiDialog");
  qx::lang::ArgList init{Value(), Value(), Value::array({Value(10), Value(10)}),
                         Value::array({Value(800), Value(600)})};
  d->init(init.args());
  d->create();
  a.ref(5) = Value::array({Value::array({Value(10), Value(10)}), Value::array({Value(800), Value(600)})});
  return d->self();
}

Value fontStandIn(qx::lang::Args& a) {
  if (auto p = qx::gui::partOf(a[0]); p && a[1].isText()) p->setFontName(a[1].text());
  return Value();
}

void BM_FormOpenEnd300Statics(benchmark::State& state) {
  qx::benchutil::TempDir dir("qxformbench");
  std::filesystem::create_directories(dir.native() + "/DBI");  // where the layout file goes
  qx::setPublic("cQXTemp", Value(dir.windows() + "\\"));
  qx::setPublic("n_lkey", Value(0));
  qx::setPublic("c_hwahl", Value(""));
  if (!registeredHere("Projekt_QxDialog")) {
    qx::lang::registerFunction("Projekt_QxDialog", mainWindowStandIn, "QXBENCH");
    qx::forms::setBuilderModule("QXBENCH");
  }
  if (!registeredHere("Projekt_Font")) qx::lang::registerFunction("Projekt_Font", fontStandIn, "QXBENCH");
  qx::gui::setIdleGraceMs(60000);
  const Value text(formText());
  const Value esc = Value::array({Value(27)});
  // One run that counts what the form built, so the figure is of a form
  // that really holds its 300 statics.
  qx::setPublic("nBenchElemente", Value(0));
  qx::gui::driver::script(Value::array(
      {Value::array({Value("EVAL"), Value("nBenchElemente := LEN(oProjekt:aAlleObjekte)")}), Value(27)}));
  qx::forms::QXPROJEKT(text);
  state.counters["elements"] = static_cast<double>(qx::publicValue("nBenchElemente").asInt());
  for (auto _ : state) {
    qx::gui::driver::script(esc);
    benchmark::DoNotOptimize(qx::forms::QXPROJEKT(text));
  }
  qx::gui::setIdleGraceMs(1000);
}
BENCHMARK(BM_FormOpenEnd300Statics)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
