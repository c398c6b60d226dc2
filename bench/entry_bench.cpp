// Entry fields of forms: keys typed into a single-line date field through
// the scripted driver (every key checks the character, edits, and stores
// through the binding), and the focus moved with Tab through 300 fields
// (after-input processing, store, navigation, focus loss and gain).
//
// The form is a small stand-in object with the members the controller reads
// (aProjINI, Schrift, aStatusZeile ...); the elements are the real EMASK_SLE
// parts in a headless dialog, driven by injected keys whose events are
// dispatched as the form loop does.
//   BM_TypeIntoDateField: one key (8 digits, then Home, repeated).
//   BM_TabThrough300Fields/n: one focus move in a form of n fields (300, and
//   10 to show what does not depend on the length of the focus order).
#include <benchmark/benchmark.h>

#include <string>

#include "basics/function/ini/ini.h"
#include "platform/gui/driver.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace {

using qx::lang::Value;
namespace gui = qx::gui;
namespace lang = qx::lang;

void buildFormClass() {
  static const bool built = [] {
    lang::ClassBuilder<lang::Object> b("EntryBenchForm");
    for (const char* n : {"aProjINI", "aStatusZeile", "oEmask", "Ende", "aVisibleX", "aToDo", "HauptDialog", "aBrowser",
                          "aAutoScrollObjekte", "oEMaskGoFeld", "cProjINIDateiName", "cSeite"})
      b.var(n);
    b.method("Schrift", [](lang::Object&, lang::Args&) {
      return Value::array({Value("10.Fixedsys"), Value::array({Value(8), Value(16)})});
    });
    b.build();
    return true;
  }();
  (void)built;
}

// A form of `count` fields bound to the elements of the private array
// aWerte; the focus in the first field.  Lives while the benchmark runs.
struct Form {
  lang::PrivateScope scope;
  Value form, dialog, emask;
  explicit Form(int count, const std::string& picture, const std::string& start) {
    buildFormClass();
    std::string text = "[HAUPTMASKE]\r\n";
    for (int i = 1; i <= count; ++i) {
      text += "[F" + std::to_string(i) + "]\r\nOBJEKT=\"EM_SLE\"\r\nEINGABEFELD=aWerte[" + std::to_string(i) + "]\r\n";
      if (!picture.empty()) text += ":cPict = \"" + picture + "\"\r\n";
      text += "POSSIZE={{1," + std::to_string(i % 20) + "},{12,1}}\r\n";
    }
    Value values = Value::newArray();
    for (int i = 1; i <= count; ++i) values.arr().items.push_back(Value(start));
    lang::declarePrivate("aWerte", values);
    Value ini = qx::INIRead(text);
    form = lang::eval("EntryBenchForm():new()");
    lang::objectSet(form, "aProjINI", ini);
    lang::objectSet(form, "aStatusZeile", Value::array({Value(false), Value(), Value(false), Value(), Value()}));
    for (const char* n : {"aVisibleX", "aToDo", "aBrowser", "aAutoScrollObjekte"}) lang::objectSet(form, n, Value::newArray());
    lang::objectSet(form, "Ende", Value(false));
    lang::objectSet(form, "cSeite", Value("1"));
    lang::objectSet(form, "cProjINIDateiName", Value("B.MSK"));
    lang::declarePrivate("oProjekt", form);
    lang::declarePublic("n_lkey", Value(0));
    lang::declarePublic("cp_datum", Value("12.03.2024"));
    auto d = gui::newOf<gui::Dialog>("GuiDialog");
    lang::ArgList a{Value(), Value(), Value::array({Value(0), Value(0)}), Value::array({Value(2000), Value(2000)})};
    d->init(a.args());
    d->create();
    dialog = d->self();
    lang::objectSet(form, "HauptDialog", dialog);
    lang::ArgList ea{form, dialog};
    emask = lang::findClass("Emask")->newObject(ea);
    lang::objectSet(form, "oEmask", emask);
    Value previous;
    for (int i = 1; i <= count; ++i) {
      lang::ArgList da{Value("EM_SLE"), ini, Value("F" + std::to_string(i)), Value(i + 1), dialog, Value(), Value(),
                       previous};
      previous = lang::objectCall(emask, "Definition", da);
    }
    lang::ArgList none{};
    lang::objectCall(emask, "Start", none);
    pump();
  }
  ~Form() {
    if (gui::PartRef d = gui::partOf(dialog)) d->destroy();
    pump();
  }
  static void pump() {
    gui::GuiThread& t = gui::GuiThread::current();
    while (t.pending() > 0) gui::dispatch(t.fetch(1));
  }
};

void BM_TypeIntoDateField(benchmark::State& state) {
  Form f(1, "D()", "20240101");
  const Value digits[] = {Value(50), Value(52), Value(49), Value(50), Value(50), Value(48), Value(50), Value(51)};
  const Value home(65572);
  long long keys = 0;
  for (auto _ : state) {
    gui::driver::runStep(digits[keys % 8]);
    Form::pump();
    if (++keys % 8 == 0) {
      state.PauseTiming();
      gui::driver::runStep(home);
      Form::pump();
      state.ResumeTiming();
    }
  }
  if (lang::eval("aWerte[1]").text() != "20231224" && keys >= 8) state.SkipWithError("the date was not stored");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TypeIntoDateField)->Iterations(10000);

void BM_TabThrough300Fields(benchmark::State& state) {
  Form f(static_cast<int>(state.range(0)), "", "Text");
  long long moves = 0;
  for (auto _ : state) {
    if (++moves % state.range(0) == 0) {
      state.PauseTiming();
      lang::ArgList a{Value(), Value(0), Value("HOME")};
      lang::objectCall(f.emask, "GoEdit", a);
      Form::pump();
      state.ResumeTiming();
      continue;
    }
    gui::driver::runStep(Value(9));
    Form::pump();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TabThrough300Fields)->Arg(300)->Arg(10)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
