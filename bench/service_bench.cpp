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
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/ini/ini.h"
#include "basics/masken/service/befehle.h"
#include "basics/masken/service/feldmakro.h"
#include "basics/masken/service/tasten.h"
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

}  // namespace

BENCHMARK_MAIN();
