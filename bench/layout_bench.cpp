// Form layout: the two passes a running form repeats most.
//
//   RefreshPass300   a refresh pass (Projekt_RefreshAlleUnterObjekte) over a
//                    form of 300 elements: 10 areas whose visibility is an
//                    expression (applied through Projekt_VisibleX), each
//                    with 29 macro statics whose caption and colour are
//                    expressions; every third static's caption is a number
//                    expression, which shows or hides it.  Aim: under 1 ms.
//                    /0 the cascade over the window tree; /1 the same
//                    Refresh calls on a list made beforehand (the lower
//                    bound: what the elements' own refresh costs).
//   ScrollPage1000   one page down and one page up (two moves per round) in
//                    a scroll area whose content holds 1,000 statics, 100
//                    of them with their own paint list, so every move
//                    repaints them.  Aim: under 5 ms per page.
//
// Headless GUI layer; no window is shown.
#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "basics/masken/layout/cascade.h"
#include "basics/masken/layout/objects.h"
#include "basics/masken/layout/scroll.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;
namespace layout = qx::layout;

Value create(const std::string& cls, const Value& parent, double x, double y, double w, double h) {
  Value o = layout::newPart(cls, parent, {x, y}, {w, h});
  layout::call(o, "create");
  return o;
}

Value topWindow(double w, double h) {
  Value win = create("GuiDialog", Value(), 0, 0, w, h);
  return qx::lang::objectGet(win, "drawingArea");
}

void RefreshPass300(benchmark::State& state) {
  qx::lang::PrivateScope scope;
  qx::lang::declarePrivate("nZeile", Value(3));
  qx::lang::declarePrivate("lZeigen", Value(true));
  const Value root = topWindow(800, 600);
  Value main = create("QxDialog", root, 0, 0, 780, 580);
  int elements = 0;
  for (int a = 0; a < 10; ++a) {
    Value area = create("QxDialog", main, 0, 580 - 58 * (a + 1), 780, 58);
    layout::putMember(area, "cRubrik", Value("BEREICH" + std::to_string(a)));
    layout::putMember(area, "cMacroVisible", Value("lZeigen"));
    ++elements;
    for (int s = 0; s < 29; ++s) {
      Value st = create("QxStatic", area, (s % 10) * 78, (s / 10) * 18, 76, 16);
      layout::putMember(st, "cRubrik", Value("BEREICH" + std::to_string(a) + "-S" + std::to_string(s)));
      layout::putMember(st, "cMacro", Value(s % 3 == 0 ? "iif(nZeile > 2, 1, 0)" : "'Zeile ' + str(nZeile, 3)"));
      layout::putMember(st, "cMacroFarbe", Value("iif(nZeile % 2 == 1, 6, 7)"));
      layout::putMember(st, "cMacroFarbeSchrift", Value("1"));
      ++elements;
    }
  }
  if (elements != 300) state.SkipWithError("form is not 300 elements");
  const bool direct = state.range(0) == 1;
  std::vector<Value> all;
  std::function<void(const Value&)> collect = [&](const Value& o) {
    for (const Value& c : layout::childrenOf(o)) collect(c);
    if (layout::hasMethod(o, "Refresh")) all.push_back(o);
  };
  collect(main);
  for (auto _ : state) {
    if (direct) {
      for (const Value& o : all) layout::call(o, "Refresh");
    } else {
      benchmark::DoNotOptimize(qx::Projekt_RefreshAlleUnterObjekte(main, false));
    }
  }
  state.counters["elements"] = elements;
}
BENCHMARK(RefreshPass300)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void ScrollPage1000(benchmark::State& state) {
  qx::lang::PrivateScope scope;
  const Value form = create("QxDialog", Value(), 0, 0, 10, 10);
  layout::putMember(form, "aAlleObjekte", Value::newArray());
  layout::putMember(form, "aAutoScrollObjekte", Value::newArray());
  qx::lang::declarePrivate("oProjekt", form);
  const Value root = topWindow(800, 600);
  Value parent = create("QxDialog", root, 0, 0, 600, 400);
  const double rowH = 16, contentH = 1000 * rowH;
  Value content = layout::newPart("QxDialog", parent, {0, 0}, {600, contentH});
  const Value place = Value::array({layout::pair(0, 400 - contentH), layout::pair(600, contentH), Value("SCROLL")});
  const Value font = Value::array({Value("10.Fixedsys"), layout::pair(8, 16)});
  const Value view = qx::Projekt_AutoScroll(parent, content, place, Value("LISTE"), font, Value(5));
  layout::call(content, "create", {view, Value(), place.arr().items[0], place.arr().items[1]});
  for (int i = 0; i < 1000; ++i) {
    Value st = create("QxStatic", content, 0, contentH - (i + 1) * rowH, 580, rowH);
    layout::putMember(st, "cMacro", Value("'Zeile " + std::to_string(i + 1) + "'"));
    if (i % 10 == 0) layout::putMember(st, "aPaint", Value::array({Value("1")}));
  }
  const Value bar = qx::lang::objectGet(content, "oScrollVertical");
  layout::call(bar, "setData", {Value(1)});
  qx::Projekt_ScrollDialog_VERTICAL(1, bar, true, 0);  // the paint list is extended once
  for (auto _ : state) {
    qx::Projekt_ScrollDialog_VERTICAL(0, bar, true, 65570);
    qx::Projekt_ScrollDialog_VERTICAL(0, bar, true, 65569);
  }
  state.counters["pages"] = benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["painted"] = static_cast<double>(qx::lang::objectGet(content, "aPaint").arr().items.size());
}
BENCHMARK(ScrollPage1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
