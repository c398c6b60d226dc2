// Test scaffolding of the control classes and their builders: a dialog to
// build into, a stand-in form object (class "QxTestForm": the members the
// controls read, Schrift with two fixed font entries, and createObjekte
// dispatching to the control builders by OBJEKT), and doubles of the
// neighbours' functions the controls call by name (fonts, key texts,
// property keys, painters, the click wiring of painted statics), written to
// behave as their service descriptions say.  The doubles answer through the
// common members' NeighbourCalls while a test runs; any other neighbour
// call goes to the registered function.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "basics/masken/elements/control_util.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::elements::test {

using lang::Value;

struct QxTestForm : lang::Object {};

// The calls the doubles record, one text each ("Obj_paint PB1 1").
inline std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

inline std::string rubricOf(const Value& o) {
  gui::PartRef p = gui::partOf(o);
  return p ? p->rubric() : std::string("?");
}

using DoubleFn = lang::Value (*)(lang::Args&);
inline std::map<std::string, DoubleFn>& doubles() {
  static std::map<std::string, DoubleFn> d;
  return d;
}
inline void addDouble(const char* name, DoubleFn fn) { doubles()[name] = fn; }

inline void registerDoubles() {
  static bool done = false;
  if (done) return;
  done = true;
  using lang::Args;
  addDouble("Projekt_Font", [](Args& a) -> Value {
    if (gui::PartRef p = gui::partOf(a[0]); p && a[1].isText()) p->setFontName(a[1].text());
    return Value();
  });
  addDouble("PROJEKT_keyboard", [](Args& a) -> Value {
    return a[0].isText() && !a[0].text().empty() ? lang::eval(a[0].text()) : Value("");
  });
  addDouble("Projekt_Properties", [](Args& a) -> Value {
    if (a[3].isText() && !a[3].text().empty()) lang::objectSet(a[0], a[2].text(), lang::eval(a[3].text()));
    return Value();
  });
  addDouble("Projekt_PropertiesCheck", [](Args& a) -> Value {
    if (a[3].isText() && !a[3].text().empty()) lang::objectSet(a[0], a[2].text(), lang::eval(a[3].text()));
    return Value();
  });
  addDouble("Obj_paint", [](Args& a) -> Value {
    calls().push_back("Obj_paint " + rubricOf(a[0]) + " " + gui::dumpValue(a[1]));
    return Value();
  });
  addDouble("Browser_SetMemberVar", [](Args& a) -> Value {
    calls().push_back("Browser_SetMemberVar " + gui::dumpValue(a[0]) + " " + rubricOf(a[1]));
    return Value();
  });
  // The click wiring of painted statics: the command runs with oO bound to
  // the clicked part and lPush raised around it (restored when it raises).
  addDouble("Projekt_GraProperties", [](Args& a) -> Value {
    gui::PartRef p = gui::partOf(a[0]);
    std::string cmd = a[1].isText() ? a[1].text() : std::string();
    Value block = elements::block([cmd](Args& b) {
      lang::PrivateScope scope;
      lang::declarePrivate("oO", b[2]);
      struct Push {
        Value o;
        explicit Push(Value v) : o(std::move(v)) { lang::objectSet(o, "lPush", Value(true)); }
        ~Push() { lang::objectSet(o, "lPush", Value(false)); }
      } push(b[2]);
      return lang::eval(cmd);
    });
    if (p) p->setSlot(a[2].isTrue() ? gui::Slot::LbDblClick : gui::Slot::LbClick, block);
    return Value();
  });
  addDouble("Projekt_GraSetFont", [](Args& a) -> Value {
    if (auto* ps = dynamic_cast<gui::PresSpace*>(a[0].isObject() ? a[0].object().get() : nullptr))
      ps->setFont(a[1].isNumber() && a[1].asInt() == 2 ? "12.Arial" : "10.Fixedsys");
    return Value();
  });
  // Text and arrow painters: the text at the rectangle's origin in its colour
  // number's colour, the arrow as a filled box with its shape number.
  addDouble("Gra_PaintString", [](Args& a) -> Value {
    auto* ps = dynamic_cast<gui::PresSpace*>(a[0].isObject() ? a[0].object().get() : nullptr);
    Value pos = item(a[1], 1);
    Value text = item(a[2], 2);
    if (ps)
      ps->string(item(pos, 1).asDouble(), item(pos, 2).asDouble(),
                 gui::dumpValue(item(item(a[2], 4), 1)) + " " + (text.isText() ? text.text() : gui::dumpValue(text)) +
                     " font " + gui::dumpValue(a[6]) + " face " + gui::dumpValue(a[7]));
    return Value();
  });
  addDouble("Gra_Pfeil", [](Args& a) -> Value {
    auto* ps = dynamic_cast<gui::PresSpace*>(a[0].isObject() ? a[0].object().get() : nullptr);
    Value pos = item(a[2], 1), size = item(a[2], 2);
    if (ps) {
      double x = item(pos, 1).asDouble(), y = item(pos, 2).asDouble();
      ps->box(x, y, x + item(size, 1).asDouble(), y + item(size, 2).asDouble(), 2);
      ps->string(x, y, "Pfeil " + gui::dumpValue(a[1]));
    }
    return Value();
  });
}

inline void registerTestForm() {
  static bool done = false;
  if (done) return;
  done = true;
  lang::ClassBuilder<QxTestForm> b("QxTestForm");
  b.openMembers();
  b.var("Ende", Value(false))
      .var("DeAktiv", Value(false))
      .var("aKeyboard")
      .var("oEmask")
      .var("aBrowser")
      .var("nNrAktBrowser", Value(0))
      .var("nAktSchriftNr", Value(1))
      .var("aRaster")
      .var("aProjINI")
      .var("aFont");
  // Stands in for a list browser's GoTo: positions cAlias on the record.
  b.method("GoTo", [](QxTestForm& f, lang::Args& a) {
    Value saved = lang::callFunction("SELECT");
    lang::callFunction("DBSELECTAREA", {f.var("cAlias")});
    lang::callFunction("DBGOTO", {a[0]});
    lang::callFunction("DBSELECTAREA", {saved});
    return Value();
  });
  // Stands in for the entry mask's Refresh too: counts the calls.
  b.method("Refresh", [](QxTestForm& f, lang::Args&) {
    Value n = f.var("nRefresh");
    f.addMember("nRefresh", Value(n.isNumber() ? n.asInt() + 1 : 1));
    return Value();
  });
  b.method("Schrift", [](QxTestForm&, lang::Args& a) {
    if (a[0].isNumber() && a[0].asInt() == 2) return lang::eval("{'12.Arial', {10, 18}}");
    return lang::eval("{'10.Fixedsys', {8, 15}}");
  });
  // createObjekte(aProjINI, nStart, oParent, oLetztes): the control
  // builders by OBJEKT; each section gets the element built before it.
  b.method("createObjekte", [](QxTestForm& f, lang::Args& a) {
    Value out = Value::newArray();
    Value prev = a[3];
    const auto& secs = a[0].arr().items;
    for (std::size_t i = static_cast<std::size_t>(a[1].asInt()); i <= secs.size(); ++i) {
      const Value& sec = secs[i - 1];
      std::string objekt;
      for (const Value& line : sec.arr().items)
        if (line.isText() && line.text().starts_with("OBJEKT")) objekt = lang::eval(line.text().substr(line.text().find('=') + 1)).text();
      std::string fn = objekt == "GRASTATIC" ? "Projekt_QxGraStatic"
                       : objekt == "PUSHBUTTON" ? "Projekt_QxPushButton"
                       : objekt == "RADIOBUTTON" ? "Projekt_QxRadioButton"
                       : objekt == "CHECKBOX" ? "Projekt_QxOkCheckBox"
                                              : "Projekt_QxScrollbar";
      Value made = lang::callFunction(fn, {a[0], item(sec, 1), Value(static_cast<long long>(i)), a[2], Value(),
                                           Value(), prev, f.shared_from_this(),
                                           Value(objekt.find("TOUCH") != std::string::npos)});
      if (made.isObject()) {
        out.arr().items.push_back(made);
        prev = made;
      }
    }
    return out;
  });
  b.build();
}

class ControlsTest : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    registerDoubles();
    registerTestForm();
    neighbours.emplace([](std::string_view name, lang::Args& a) {
      auto it = doubles().find(std::string(name));
      return it != doubles().end() ? it->second(a) : lang::callFunction(name, a);
    });
    calls().clear();
    dlg = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(0, 0), gui::test::xy(400, 300));
    dlg->create();
    scope = std::make_unique<lang::PrivateScope>();
    form = lang::eval("QxTestForm():new()");
    lang::declarePrivate("oProjekt", form);
    for (const char* n : {"aKeyboard", "aBrowser"}) lang::objectSet(form, n, Value::newArray());
  }
  void TearDown() override {
    scope.reset();
    neighbours.reset();
    GuiTest::TearDown();
  }
  // A mask of sections, each {name, line, ...}.
  static Value mask(std::initializer_list<std::vector<std::string>> sections) {
    Value m = Value::newArray();
    for (const auto& s : sections) {
      Value sec = Value::newArray();
      for (const auto& l : s) sec.arr().items.emplace_back(l);
      m.arr().items.push_back(sec);
    }
    return m;
  }
  // Builds every section of the mask in the dialog's drawing area.
  Value build(const Value& m) {
    return call(form, "createObjekte", {m, Value(1), dlg->drawingArea()->self(), Value()});
  }
  Value one(const Value& m) { return item(build(m), 1); }
  // Runs scripted steps now (as the idle hook would) and the events they post.
  void step(const Value& s) {
    gui::driver::runStep(s);
    gui::test::drain();
  }
  void click(const std::string& name) { step(Value::array({Value("CLICK"), Value(name)})); }
  std::string dump(const Value& o) { return gui::driver::dump(gui::partOf(o)); }

  std::shared_ptr<gui::Dialog> dlg;
  std::optional<NeighbourCalls> neighbours;
  std::unique_ptr<lang::PrivateScope> scope;
  Value form;
};

}  // namespace qx::elements::test
