// The form service functions the form runtime calls all the time.
//
//   Keyboard*       PROJEKT_keyboard for one event: a key name replaced and
//                   the text evaluated (compiled once, from the evaluator's
//                   cache); EvalLowerBound evaluates the number text itself.
//   FieldMacro*     one store through a field macro: a numeric variable
//                   (the type test, the held value, the assignment) and an
//                   INI entry (the target list evaluated, the literal set).
//   CommandBar40Text  the mask text of a bar of 40 buttons: the default
//                   template filled for each command and read as INI text,
//                   what Projekt_Befehle hands to the form's element creation.
//   FormWithBar40   a whole form run headless (QXPROJEKT, one Esc from the
//                   scripted driver) whose static holds a command bar of 40
//                   buttons in wrapped rows (STRUKTUR {-1}): template,
//                   element creation of the buttons,
//                   layout, registration; FormWithoutBar is the same form
//                   without the bar, so the bar costs the difference.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/bench_util.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/service/befehle.h"
#include "basics/masken/service/feldmakro.h"
#include "basics/masken/service/tasten.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

void BM_KeyboardEsc(benchmark::State& state) {
  const Value text("xbeK_ESC");
  for (auto _ : state) benchmark::DoNotOptimize(qx::service::PROJEKT_keyboard(text));
}
BENCHMARK(BM_KeyboardEsc);

void BM_KeyboardFunctionKey(benchmark::State& state) {
  const Value text("xbeK_F+10");
  for (auto _ : state) benchmark::DoNotOptimize(qx::service::PROJEKT_keyboard(text));
}
BENCHMARK(BM_KeyboardFunctionKey);

void BM_KeyboardBinding(benchmark::State& state) {
  const Value text("{xbeK_ESC,'{n_lKey:=27,oProjekt:ende:=.t.}'}");
  for (auto _ : state) benchmark::DoNotOptimize(qx::service::PROJEKT_keyboard(text));
}
BENCHMARK(BM_KeyboardBinding);

void BM_EvalLowerBound(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qx::lang::eval("        27"));
}
BENCHMARK(BM_EvalLowerBound);

void BM_FieldMacroVariable(benchmark::State& state) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nFeld", Value(1));
  const Value v(12.5);
  for (auto _ : state) qx::service::qxPruefReplace("nFeld", v);
}
BENCHMARK(BM_FieldMacroVariable);

void BM_FieldMacroIni(benchmark::State& state) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("aSuche", qx::INIRead("[SUCHE]\r\nNAME = \"alt\"\r\n"));
  const Value v("Meier   ");
  for (auto _ : state) qx::service::qxPruefReplace("INI={aSuche,\"SUCHE\",\"NAME\"}", v);
}
BENCHMARK(BM_FieldMacroIni);

void BM_CommandBar40Text(benchmark::State& state) {
  const std::string tmpl = qx::service::barLayout(qx::lang::eval("{1}")).buttonTemplate;
  std::vector<Value> entries;
  for (int i = 0; i < 40; ++i)
    entries.push_back(Value::array({Value("Befehl " + std::to_string(i)), Value(10), Value("F" + std::to_string(i % 12 + 1)),
                                    Value(4), Value(65648 + i), Value("CMD"), Value(1), Value("Tipp")}));
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i)
      benchmark::DoNotOptimize(qx::INIRead(qx::service::commandSection(tmpl, entries[i], i + 3, Value(), 0)));
  }
}
BENCHMARK(BM_CommandBar40Text)->Unit(benchmark::kMicrosecond);

// A form whose static LEISTE holds a bar of 40 commands (or none).
std::string barForm(bool withBar) {
  std::string t = "BAR40\r\n[HAUPTMASKE]\r\nPOSSIZE = {{1,1},{100,40}}\r\n"
                  "[LEISTE]\r\nOBJEKT  = \"STATIC\"\r\nPOSSIZE = {{1,30},{98,8}}\r\n";
  if (withBar) {
    t += "STRUKTUR = {-1}\r\nBEFEHLE = {\"BROWSER\", nil";
    for (int i = 0; i < 40; ++i)
      t += ", {\"Befehl " + std::to_string(i) + "\", 8, \"F" + std::to_string(i % 12 + 1) + "\", 3, " +
           std::to_string(65648 + i) + ", \"CMD\", 1}";
    t += "}\r\n";
  }
  return t;
}

void runForm(benchmark::State& state, bool withBar) {
  qx::benchutil::TempDir dir("qxbarbench");
  // The layout-file folder a started program has below its temp folder.
  std::filesystem::create_directory(dir.native() + "/DBI");
  qx::setPublic("cQXTemp", Value(dir.windows() + "\\"));
  qx::setPublic("n_lkey", Value(0));
  qx::setPublic("c_hwahl", Value(""));
  qx::gui::setIdleGraceMs(60000);
  const Value text(barForm(withBar));
  // One run that counts the elements (the static and its 40 buttons) and
  // the registered commands, so the figure is of a form that really holds
  // its bar.
  qx::setPublic("nBenchElemente", Value(0));
  qx::setPublic("nBenchBefehle", Value(0));
  qx::gui::driver::script(Value::array(
      {Value::array({Value("EVAL"), Value("nBenchElemente := LEN(oProjekt:aAlleObjekte), "
                                          "nBenchBefehle := IIF(EMPTY(oProjekt:aBefehle), 0, LEN(oProjekt:aBefehle[1]) - 2)")}),
       Value(27)}));
  qx::forms::QXPROJEKT(text);
  state.counters["elements"] = static_cast<double>(qx::publicValue("nBenchElemente").asInt());
  state.counters["commands"] = static_cast<double>(qx::publicValue("nBenchBefehle").asInt());
  const Value esc = Value::array({Value(27)});
  for (auto _ : state) {
    qx::gui::driver::script(esc);
    benchmark::DoNotOptimize(qx::forms::QXPROJEKT(text));
  }
  qx::gui::setIdleGraceMs(1000);
}

void BM_FormWithBar40(benchmark::State& state) { runForm(state, true); }
BENCHMARK(BM_FormWithBar40)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FormWithoutBar(benchmark::State& state) { runForm(state, false); }
BENCHMARK(BM_FormWithoutBar)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
