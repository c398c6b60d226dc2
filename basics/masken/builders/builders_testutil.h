// Test scaffolding of the element builders: a running form object made from
// a mask text (its font measured by the window layer's measurer), the
// window of the element tests as its main window, and the builders called
// directly with the standard arguments.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "basics/function/ini/ini.h"
#include "basics/masken/builders/zelle.h"
#include "basics/masken/elements/elements_testutil.h"
#include "basics/masken/forms/projekt.h"
#include "platform/gui/driver.h"

namespace qx::builders::test {

using elements::test::xy;
using lang::Value;

class BuildersTest : public elements::test::ElementsTest {
 protected:
  void SetUp() override {
    ElementsTest::SetUp();
    installFontMeasurer();
  }
  // The form of a mask text, as the private oProjekt, with the test window
  // as its main window.
  Value form(const std::string& mask) {
    aProjINI = INIRead(forms::test::crlf(mask));
    Value f = forms::newMVProjekt(aProjINI, "KUNDE.MSK");
    lang::declarePrivate("oProjekt", f);
    setMember(f, "HauptDialog", window);
    oProjekt = f;
    aProjINI = member(f, "aProjINI");
    return f;
  }
  Value aProjINI, oProjekt;
  // One line of the window dump for the part.
  static std::string dumpOf(const Value& part) {
    gui::PartRef p = gui::partOf(part);
    return p ? p->dumpLine() : std::string("<none>");
  }
  static Value member(const Value& o, const char* name) { return lang::objectGet(o, name); }
  static void setMember(const Value& o, const char* name, Value v) { lang::objectSet(o, name, std::move(v)); }
};

}  // namespace qx::builders::test
