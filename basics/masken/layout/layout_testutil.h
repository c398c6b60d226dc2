// Test scaffolding of the layout rules: windows and elements made through
// the GUI layer's classes, headless, and an element class of the tests' own
// ("Qx..." so that the layout takes it for an element).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/masken/builders/possize_fn.h"
#include "basics/masken/forms/forms_testutil.h"
#include "basics/masken/layout/objects.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/vars.h"

namespace qx::layout::test {

using lang::Value;

// An element class for the tests alone: a static with open members.
inline const char* elementClass() {
  static const bool once = [] {
    lang::ClassBuilder<gui::Static> b("QxLayoutTestElement");
    b.parent("GuiStatic");
    b.openMembers();
    b.build();
    return true;
  }();
  (void)once;
  return "QxLayoutTestElement";
}

// The calls the logging element class records ("<rubric>" for Refresh,
// "<rubric>:<n>" for Befehle(n)).
inline std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// A test element whose Refresh and Befehle methods write into calls().
inline const char* loggingClass() {
  static const bool once = [] {
    lang::ClassBuilder<gui::Static> b("QxLayoutTestLogging");
    b.parent("GuiStatic");
    b.openMembers();
    b.method("Refresh", [](gui::Static& s, lang::Args&) {
      calls().push_back(s.rubric());
      return Value();
    });
    b.method("Befehle", [](gui::Static& s, lang::Args& a) {
      calls().push_back(s.rubric() + ":" + std::to_string(a[0].asInt()));
      return Value();
    });
    b.build();
    return true;
  }();
  (void)once;
  return "QxLayoutTestLogging";
}

// A created part of the class at {x, y} with size {w, h} in parent.
inline Value part(const std::string& cls, const Value& parent, double x, double y, double w, double h) {
  const lang::ClassDef* c = lang::findClass(cls);
  EXPECT_NE(c, nullptr) << cls;
  Value o(c->instantiate());
  call(o, "init", {parent, Value(), pair(x, y), pair(w, h)});
  call(o, "create");
  return o;
}

inline Value element(const Value& parent, double x, double y, double w, double h) {
  return part(elementClass(), parent, x, y, w, h);
}

// "x,y,w,h" of an object, for compact expectations.
inline std::string geo(const Value& o) {
  const Pair p = posOf(o), s = sizeOf(o);
  auto n = [](double v) {
    std::string t = std::to_string(v);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
  };
  return n(p.a) + "," + n(p.b) + "," + n(s.a) + "," + n(s.b);
}

// A form for the tests: Schrift gives the cell in its member aTestZelle
// (default {8, 16}); createObjekte places an element for every section with
// a POSSIZE key through the position language, each after the one created
// before it in the parent, and logs "<section>:<TEXT key as written>".
inline const char* formClass() {
  static const bool once = [] {
    lang::ClassBuilder<gui::Static> b("QxLayoutTestForm");
    b.parent("GuiStatic");
    b.openMembers();
    b.method("Schrift", [](gui::Static& f, lang::Args&) {
      const Value cell = memberOr(f.self(), "aTestZelle");
      return Value::array({Value("10.Fixedsys"), cell.isArray() ? cell : pair(8, 16)});
    });
    b.method("createObjekte", [](gui::Static& f, lang::Args& a) {
      Value cell = memberOr(f.self(), "aTestZelle");
      if (!cell.isArray()) cell = pair(8, 16);
      Value made = Value::newArray();
      Value previous = a[3];
      const Value ini = a[0];
      for (std::size_t i = static_cast<std::size_t>(a[1].asInt()); i <= ini.arr().items.size(); ++i) {
        const Value name = ini.arr().items[i - 1].arr().items[0];
        calls().push_back(name.text() + ":" + INIFindOhne(ini, name, "TEXT"));
        const Value possize = INIFind(ini, name, "POSSIZE");
        if (!possize.isArray()) continue;
        const Value placed = Projekt_PosSize(a[2], possize, cell, previous, Value());
        Pair p, s;
        pairOf(placed.arr().items[0], p);
        pairOf(placed.arr().items[1], s);
        previous = element(a[2], p.a, p.b, s.a, s.b);
        made.arr().items.push_back(previous);
      }
      return made;
    });
    b.build();
    return true;
  }();
  (void)once;
  return "QxLayoutTestForm";
}

class LayoutTest : public gui::test::GuiTest {
 protected:
  // A part of the logging class with the rubric.
  Value logged(const Value& parent, const char* rubric, double x = 0, double y = 0, double w = 10, double h = 10) {
    Value o = part(loggingClass(), parent, x, y, w, h);
    gui::partOf(o)->setRubric(rubric);
    return o;
  }
  // A top-level window whose client area holds the test's parts.
  Value window(double w = 640, double h = 480) { return part("GuiDialog", Value(), 0, 0, w, h); }
  // A plain area (a static with open members) inside the window's client area.
  Value area(double w, double h) {
    Value win = window(w + 40, h + 60);
    return part(elementClass(), lang::objectGet(win, "drawingArea"), 0, 0, w, h);
  }
};

using forms::test::crlf;

// A test running inside a form of the test form class (private oProjekt),
// with the calls log emptied.
class FormLayoutTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    calls().clear();
    scope = std::make_unique<lang::PrivateScope>();
    form = part(formClass(), window(), 0, 0, 1, 1);
    lang::declarePrivate("oProjekt", form);
  }
  void TearDown() override {
    scope.reset();
    LayoutTest::TearDown();
  }
  std::unique_ptr<lang::PrivateScope> scope;
  Value form;
};

}  // namespace qx::layout::test
