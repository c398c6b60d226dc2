// The fixture of the designer's tests: the designer run headless through
// QXPROJEKT_DESIGNER with the installation's designer masks and the
// scripted driver; steps note what they see in the public cSeen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::designer::test {

using lang::Value;

class Designer : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    for (const char* m : {"QXPROJEKT_DESIGNER.MSK", "QXPROJEKTMUSTER.MSK", "QXPROJEKT_DESIGNER_SLE.MSK",
                          "QXPROJEKT_FARBEN.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
    lang::declarePublic("nZaehl", Value(0));
  }
  void TearDown() override {
    lang::releasePublic("nZaehl");
    RealBuildersFormTest::TearDown();
  }
  // A step in the designer's thread, whichever window is active: the step
  // names the designer's form by its mask.
  static Value inDesigner(const std::string& expr) {
    return Value::array({Value("EVAL"), Value(expr), Value("QXPROJEKT_DESIGNER.MSK")});
  }
  // A step in the property window's thread (its form's mask).
  static Value inProps(const std::string& expr) {
    return Value::array({Value("EVAL"), Value(expr), Value("QXPROJEKT_DESIGNER_SLE.MSK")});
  }
  static Value note(const std::string& expr) { return inDesigner("cSeen := cSeen + " + expr + " + ' '"); }
  // A key pressed in the designer window.
  static Value key(int code) {
    return inDesigner("GuiPostEvent(1048580, " + std::to_string(code) + ", NIL, oMaske)");
  }
  // A box's rubric, place and size as "R:x,y,w,h".
  static Value place(const std::string& rubric) {
    return note("DsgPlace('" + rubric + "')");
  }
  std::string run(const std::string& file, std::vector<Value> steps) {
    // The property window opens beside the designer: the steps wait for it.
    steps.insert(steps.begin(), Value::array({Value("WAIT"), Value(50)}));
    steps.push_back(key(27));
    gui::driver::script(Value::array(steps));
    try {
      lang::eval("QXPROJEKT_DESIGNER(" + file + ")");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
    }
    return lang::getVariable("cSeen").text();
  }
};

}  // namespace qx::designer::test
