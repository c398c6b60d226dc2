// The demo form of the installation runs headless with the real element
// builders, from a C++ test and from qxeval.
#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/vars.h"
#include "platform/os/process.h"

namespace qx::forms {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

// Projekt_Font as its service promises: the element gets the font of the
// font text.
Value fontDouble(lang::Args& a) {
  if (gui::PartRef p = gui::partOf(a[0]); p && a[1].isText()) p->setFontName(a[1].text());
  return Value();
}

bool realFunction(const char* name) {
  for (const std::string& m : lang::functionModules(name))
    if (m == QX_MODULE) return true;
  return false;
}

// The real element builders; the main-window builder and the font service
// stand in for their subsystems where those are not there.
class DemoForm : public test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    if (!realFunction("Projekt_Font")) lang::registerFunction("Projekt_Font", fontDouble, "QXTEST");
    if (realFunction("Projekt_QxDialog")) {
      setBuilderModule(QX_MODULE);
    } else {
      lang::registerFunction("Projekt_QxDialog", test::doubles::dialog, "QXTEST_HAUPT");
      setBuilderModule("QXTEST_HAUPT");
    }
    writeDemoMasks();
  }
};

TEST_F(DemoForm, EverySectionKindOfTheDemoFormIsWalked) {
  lang::PrivateScope scope;
  lang::declarePrivate("aRubriken");
  lang::declarePrivate("cDump");
  gui::driver::script(arr({arr({Value("EVAL"),
                                Value("aRubriken := {}, AEVAL(oProjekt:aAlleObjekte, {|a| AADD(aRubriken, a[1])}),"
                                      " cDump := GuiTestDump()")}),
                           Value(27)}));
  try {
    EXPECT_EQ(QXPROJEKT(Value("QXDEMO.MSK")).asInt(), 0);
  } catch (const lang::RuntimeError& e) {
    FAIL() << e.info()->description << " " << e.info()->operation;
  }
  EXPECT_EQ(lastKey(), 27);
  EXPECT_EQ(Variable2Text(lang::getVariable("aRubriken")),
            "{\"TITEL\",\"*RAHMEN\",\"*RAHMEN-INNEN\",\"NAME\",\"ORT\",\"OK\",\"FUSS\"}")
      << lang::getVariable("cDump").text();
  const std::string dump = lang::getVariable("cDump").text();
  EXPECT_EQ(dump.find("nie zu sehen"), std::string::npos);
  EXPECT_EQ(dump.find("nie gebaut"), std::string::npos);
  EXPECT_NE(dump.find("Ende mit Esc"), std::string::npos) << dump;
  EXPECT_NE(dump.find("QxPushButton #OK"), std::string::npos) << dump;
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(DemoForm, PressingOkGivesItsResult) {
  gui::driver::script(arr({arr({Value("CLICK"), Value("OK")})}));
  EXPECT_EQ(QXPROJEKT(Value("QXDEMO.MSK")).asInt(), 1);
  EXPECT_EQ(lastKey(), -9);
}

// qxeval runs a form from a command text; the start script's steps answer
// it (a close request), and the results are written to a file the test
// reads.  The form holds only its window: the program has no stand-ins for
// services the element builders call.
TEST_F(DemoForm, RunsFromQxeval) {
  writeMask("LEER.MSK", "[HAUPTMASKE]\nPOSSIZE = {{5,5},{40,10}}\nINIT = oSelf:xReturn := 3\n");
  write("c/QX5/PROG/SKRIPT.TXT", "GuiTestClock(36000)\nGuiTestScript({{'CLOSE'}})\n");
  env_.set("QX_GUI_SCRIPT", native("c/QX5/PROG/SKRIPT.TXT"));
  env_.set("QX_GUI", "headless");
  env_.set("QX_DRIVE_B", QX_BINARY_DIR);
  const std::string out = "C:\\QX5\\PROG\\ERGEBNIS.TXT";
  os::ProcessResult r = os::startProgram(
      "B:\\bin\\qxeval",
      {"n_lkey := 0", "c_hwahl := ''",
       "QxStrfile(Variable2Text(QXPROJEKT('C:\\QX5\\PROG\\LEER.MSK')) + ' ' + Variable2Text(n_lkey), '" + out +
           "', .F.)"},
      true);
  env_.unset("QX_GUI_SCRIPT");
  ASSERT_TRUE(r.started) << r.error;
  EXPECT_EQ(r.exitCode, 0);
  ASSERT_TRUE(has("c/QX5/PROG/ERGEBNIS.TXT"));
  EXPECT_EQ(read("c/QX5/PROG/ERGEBNIS.TXT"), "3 27");
}

}  // namespace
}  // namespace qx::forms
