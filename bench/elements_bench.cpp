// Building the elements of a form from its mask sections, as the creation
// walk hands them to the builders.
//
// The mask: 200 text statics (POSSIZE, CAPTION, FARBE, FARBE-SCHRIFT,
// AUSRICHTUNG, MACRO), 50 bitmap statics (POSSIZE, CAPTION with a picture
// number) and 50 areas (POSSIZE, FARBE, VISIBLE, BORDER), 300 elements in
// all, built on one window of the headless GUI layer.
//   BM_Build300Elements: the 300 builder calls, then the window is
//   destroyed (outside the timing).
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/ini/ini.h"
#include "basics/masken/builders/qxdialog_builder.h"
#include "basics/masken/builders/qxstatic_builder.h"
#include "basics/masken/builders/zelle.h"
#include "basics/masken/elements/element.h"
#include "basics/masken/forms/projekt.h"
#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;

std::string maskText() {
  std::string t = "[HAUPTMASKE]\r\nPOSSIZE = {{0,0},{100,40}}\r\n";
  for (int n = 0; n < 200; ++n) {
    t += "[S" + std::to_string(n) + "]\r\nOBJEKT = \"STATIC\"\r\nAUSRICHTUNG = 3\r\n";
    t += "POSSIZE = {{" + std::to_string(n % 5 * 20) + "," + std::to_string(n / 5) + "},{18,1}}\r\n";
    t += "CAPTION = \"Konto " + std::to_string(n) + "\"\r\nFARBE = 6\r\nFARBE-SCHRIFT = 1\r\nMACRO = cKonto\r\n";
  }
  for (int n = 0; n < 50; ++n)
    t += "[B" + std::to_string(n) + "]\r\nOBJEKT = \"BITMAP\"\r\nPOSSIZE = {{" + std::to_string(n % 10 * 4) +
         ",30},{3,2}}\r\nCAPTION = 120\r\n";
  for (int n = 0; n < 50; ++n)
    t += "[A" + std::to_string(n) + "]\r\nPOSSIZE = {{" + std::to_string(n % 10 * 10) + ",34},{9,3}}\r\n"
         "FARBE = 7\r\nVISIBLE = .T.\r\nBORDER = 2\r\n";
  return t;
}

void BM_Build300Elements(benchmark::State& state) {
  qx::lang::PrivateScope scope;
  qx::builders::installFontMeasurer();
  qx::lang::declarePrivate("aRahmenType", Value::array({Value(5), Value(1), Value(2), Value(4)}));
  qx::elements::ensureElementClasses();
  const Value ini = qx::INIRead(maskText());
  const Value form = qx::forms::newMVProjekt(ini, "BENCH.MSK");
  qx::lang::declarePrivate("oProjekt", form);
  const Value aProjINI = qx::lang::objectGet(form, "aProjINI");
  const auto& sections = aProjINI.arr().items;
  for (auto _ : state) {
    Value window = qx::elements::newElement("QxDialog", qx::gui::desktop()->self(), {},
                                            Value::array({Value(0), Value(0)}), Value::array({Value(800), Value(600)}));
    qx::gui::partOf(window)->create();
    long long built = 0;
    for (std::size_t i = 1; i < sections.size(); ++i) {
      const std::string name = sections[i].arr().items[0].text();
      Value pos, wieder = Value::newArray(), e;
      const long long nr = static_cast<long long>(i) + 1;
      if (name[0] == 'A')
        e = qx::builders::Projekt_QxDialog(aProjINI, name, nr, window, Value(), pos, Value(), form);
      else
        e = qx::builders::Projekt_QxStatic(name[0] == 'B' ? 1 : 0, aProjINI, name, nr, window, Value(), pos, Value(),
                                           form, Value(name[0] == 'B' ? "BITMAP" : "STATIC"), wieder);
      built += e.isObject();
    }
    state.PauseTiming();
    if (built != 300) state.SkipWithError("not every element was built");
    qx::gui::partOf(window)->destroy();
    state.ResumeTiming();
  }
  state.counters["elements"] = 300;
}
BENCHMARK(BM_Build300Elements)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
