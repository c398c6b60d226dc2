// The form controls: building 300 mixed elements (push buttons, radio
// buttons of one group, row check boxes, painted statics) from their mask
// sections through their builders, and one refresh pass over them, headless,
// each pass changing the shown states (visibility, ticks, the radio choice).
//
// The neighbours the builders call by name (fonts, key texts, painters)
// answer through the common members' NeighbourCalls with the least work
// (a key text is evaluated, the rest does nothing), so the figures are the
// controls' own: the key walks, the position language, the GUI parts and
// the expressions of every refresh.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "basics/masken/elements/element.h"
#include "platform/gui/part.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;
namespace lang = qx::lang;
namespace gui = qx::gui;

constexpr int kElements = 300;

struct BenchForm : lang::Object {};

void registerForm() {
  static const bool done = [] {
    lang::ClassBuilder<BenchForm> b("QxBenchForm");
    b.openMembers();
    b.var("DeAktiv", Value(false)).var("aKeyboard").var("aBrowser").var("nNrAktBrowser", Value(0));
    b.var("nAktSchriftNr", Value(1)).var("Ende", Value(false));
    b.method("Schrift", [](BenchForm&, lang::Args&) { return lang::eval("{'10.Fixedsys', {8, 15}}"); });
    b.build();
    return true;
  }();
  (void)done;
}

Value section(const std::string& name, std::vector<std::string> lines) {
  Value s = Value::newArray();
  s.arr().items.emplace_back(name);
  for (auto& l : lines) s.arr().items.emplace_back(l);
  return s;
}

// 300 sections, four kinds in turn, in rows of ten.
Value mask() {
  Value m = Value::newArray();
  for (int i = 0; i < kElements; ++i) {
    const std::string pos = "POSSIZE = {{" + std::to_string(1 + (i % 10) * 9) + "," + std::to_string(1 + i / 10) + "},{8,1}}";
    const std::string name = "E" + std::to_string(i);
    switch (i % 4) {
      case 0: m.arr().items.push_back(section(name, {"OBJEKT = \"PUSHBUTTON\"", pos, "MACRO = cText", "VISIBLE = lZeigen", "GEDRUECKT = 13"})); break;
      case 1: m.arr().items.push_back(section(name, {"OBJEKT = \"RADIOBUTTON\"", pos, "MACRO = cText", "FARBE = nFarbe", "ZUSTAND = nWahl == " + std::to_string(i)})); break;
      case 2: m.arr().items.push_back(section(name, {"OBJEKT = \"CHECKBOX\"", pos, "MACRO = cText", "FARBE-SCHRIFT = nFarbe", "ZUSTAND = lZeigen"})); break;
      default: m.arr().items.push_back(section(name, {"OBJEKT = \"GRASTATIC\"", "FARBE = 7", pos, "GRARAHMEN = 1", "GRASTRINGAT = {10, cText}", "GRAOK = {3, lZeigen}"})); break;
    }
  }
  return m;
}

const char* const kBuilders[] = {"Projekt_QxPushButton", "Projekt_QxRadioButton", "Projekt_QxOkCheckBox", "Projekt_QxGraStatic"};

struct Fixture {
  Fixture() {
    registerForm();
    const lang::ClassDef* d = lang::findClass("GuiDialog");
    dlg = std::dynamic_pointer_cast<gui::Dialog>(d->instantiate());
    lang::ArgList a{Value(), Value(), lang::eval("{0, 0}"), lang::eval("{800, 600}")};
    dlg->init(a.args());
    dlg->create();
    form = lang::eval("QxBenchForm():new()");
    lang::objectSet(form, "aKeyboard", Value::newArray());
    lang::objectSet(form, "aBrowser", Value::newArray());
    lang::declarePrivate("oProjekt", form);
    lang::declarePrivate("cText", Value("Kunde   "));
    lang::declarePrivate("lZeigen", Value(true));
    lang::declarePrivate("nFarbe", Value(3));
    lang::declarePrivate("nWahl", Value(1));
    m = mask();
  }
  ~Fixture() { dlg->destroy(); }
  std::vector<Value> build() {
    std::vector<Value> out;
    Value parent = dlg->drawingArea()->self(), prev;
    for (int i = 0; i < kElements; ++i) {
      prev = lang::callFunction(kBuilders[i % 4], {m, Value("E" + std::to_string(i)), Value(i + 1), parent, Value(),
                                                   Value(), prev, form});
      out.push_back(prev);
    }
    return out;
  }
  lang::PrivateScope scope;
  qx::elements::NeighbourCalls neighbours{[](std::string_view name, lang::Args& a) -> Value {
    if (name == "PROJEKT_keyboard") return a[0].isText() && !a[0].text().empty() ? lang::eval(a[0].text()) : Value("");
    return Value();
  }};
  std::shared_ptr<gui::Dialog> dlg;
  Value form, m;
};

void BM_Build300MixedControls(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    std::vector<Value> made = f.build();
    benchmark::DoNotOptimize(made.data());
    state.PauseTiming();
    for (const Value& v : made)
      if (gui::PartRef p = gui::partOf(v)) p->destroy();
    state.ResumeTiming();
  }
  state.counters["elements"] = kElements;
}
BENCHMARK(BM_Build300MixedControls)->Unit(benchmark::kMillisecond);

void BM_RefreshPass300Controls(benchmark::State& state) {
  Fixture f;
  std::vector<Value> made = f.build();
  bool flip = false;
  for (auto _ : state) {
    lang::setVariable("lZeigen", Value(flip = !flip));
    lang::setVariable("nWahl", Value(flip ? 1 : 5));  // the radio group's choice moves
    for (const Value& v : made) {
      lang::ArgList none{};
      lang::objectCall(v, "ReFresh", none.args());
    }
  }
  state.counters["elements"] = kElements;
}
BENCHMARK(BM_RefreshPass300Controls)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
