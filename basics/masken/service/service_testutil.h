// Test scaffolding of the form service functions: a stand-in form object
// and element class of the tests' own names, and a fixture with the test
// installation and the headless GUI left as it was found.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::service::test {

using lang::Value;

// The form object as the service functions see it: members by name.
// Its createObjekte stands in for the form's element creation: it records
// the sections it was given in aErzeugt and makes one static per section
// in the parent, nTestBreite x 20 pixels, after the previous element (at
// {0, 0} without one).
struct TestForm : lang::Object {};
inline Value testCreateObjekte(TestForm& f, lang::Args& a) {
  f.var("aErzeugt").arr().items.push_back(a[0]);
  Value created = Value::newArray();
  Value previous = a[3];
  const double width = f.var("nTestBreite").asDouble();
  for (std::size_t i = 0; i < a[0].arr().items.size(); ++i) {
    double x = 0, y = 0;
    if (previous.isObject()) {
      lang::ArgList none{};
      Value p = lang::objectCall(previous, "currentPos", none.args());
      Value s = lang::objectCall(previous, "currentSize", none.args());
      x = p.arr().items[0].asDouble() + s.arr().items[0].asDouble() + 2;
      y = p.arr().items[1].asDouble();
    }
    auto part = gui::test::make("GuiStatic", a[2], gui::test::xy(x, y), gui::test::xy(width, 20));
    part->create();
    Value v = part->self();
    created.arr().items.push_back(v);
    previous = v;
  }
  return created;
}
// An element: members by name; KeyboardSteuerung records its keys in aKeys.
struct TestElement : lang::Object {};

inline void registerTestClasses() {
  static bool done = [] {
    lang::ClassBuilder<TestForm>("QXTEST_SRVFORM", "QXTEST")
        .openMembers()
        .var("aProjINI", Value::newArray())
        .var("cProjINIDateiName", Value("KUNDE.MSK"))
        .var("cSeite", Value("1"))
        .var("aRechteMausMenu", Value::array({Value(), Value(), Value(), Value()}))
        .var("aBefehle", Value::newArray())
        .var("aBrowser", Value::newArray())
        .var("nNrAktBrowser", Value(0))
        .var("aErzeugt", Value::newArray())
        .var("ende", Value(false))
        .var("xReturn", Value(0))
        .var("oEmask")
        .var("aBreakingNews")
        .var("nTestBreite", Value(100))
        .method("createObjekte", &testCreateObjekte)
        .method("init",
                [](TestForm& f, lang::Args&) {
                  // Arrays of their own for every object.
                  for (const char* n : {"aProjINI", "aBefehle", "aBrowser", "aErzeugt"}) f.setVar(n, Value::newArray());
                  f.setVar("aRechteMausMenu", Value::array({Value(), Value(), Value(), Value()}));
                  return Value();
                })
        .build();
    lang::ClassBuilder<TestElement>("QXTEST_SRVELEMENT", "QXTEST")
        .openMembers()
        .var("aKeys", Value::newArray())
        .method("init",
                [](TestElement& e, lang::Args&) {
                  e.setVar("aKeys", Value::newArray());
                  return Value();
                })
        .method("KeyboardSteuerung",
                [](TestElement& e, lang::Args& a) {
                  e.var("aKeys").arr().items.push_back(a[0]);
                  return Value();
                })
        .build();
    lang::ClassBuilder<TestElement>("QXTEST_SRVPLAIN", "QXTEST").openMembers().build();
    return true;
  }();
  (void)done;
}

// A function that only counts its calls: a test registers it under a name
// that data must never reach (QXTEST_BOOM) and expects no call.
inline int& boomCalls() {
  static int n = 0;
  return n;
}
inline Value boom(lang::Args&) {
  ++boomCalls();
  return Value("BOOM");
}

inline Value newObject(const char* cls) { return lang::eval(std::string(cls) + "():new()"); }

inline Value callMethod(const Value& o, const char* method, std::initializer_list<Value> args = {}) {
  lang::ArgList list(args);
  return lang::objectCall(o, method, list.args());
}
inline long long callMethodInt(const Value& o, const char* method) { return callMethod(o, method).asInt(); }

// A code block that does nothing.
inline Value block() {
  return Value(lang::makeBlock([](lang::Args&) { return Value(); }));
}

class ServiceTest : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    registerTestClasses();
    gui::setIdleGraceMs(200);
    dialogs::installHeadless();
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
    setPublic("CP_SBGruppe", Value("M"));
    scope_ = std::make_unique<lang::PrivateScope>();
    form = newObject("QXTEST_SRVFORM");
    lang::declarePrivate("oProjekt", form);
    lang::declarePrivate("okSRR_MaskenSperren", Value(false));
    lang::declarePrivate("okSRR_UserSperren", Value(false));
  }
  void TearDown() override {
    scope_.reset();
    gui::test::resetGui();
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "CP_SBGruppe"}) setPublic(n, Value());
    Installation::TearDown();
  }
  // The clerk's rights: lines of section MASKE-P-F for group M.
  void rights(const std::string& lines) {
    write("k/QX5/FIRMA1/QXUSER.SRR", "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-P-F]\r\n" + lines);
  }
  void markers(bool maskUses, bool userHasLocks) {
    lang::setVariable("okSRR_MaskenSperren", Value(maskUses));
    lang::setVariable("okSRR_UserSperren", Value(userHasLocks));
  }
  void mask(const std::string& text) {
    std::string crlf;
    for (char c : text) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    lang::objectSet(form, "aProjINI", INIRead(crlf));
  }

  Value form;
  std::unique_ptr<lang::PrivateScope> scope_;
};

}  // namespace qx::service::test
