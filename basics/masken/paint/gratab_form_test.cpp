// The painted push-button bar in a running form: built by the static
// builder from the mask key, drawn, and answering clicks and keys through
// the scripted driver.
#include <gtest/gtest.h>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/masken/forms/forms_testutil.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::gra::test {
namespace {

using lang::Value;

const char* kMask =
    "[HAUPTMASKE]\n"
    "POSSIZE = {{0,0},{400,200}}\n"
    "[BEFEHLE]\n"
    "OBJEKT = \"STATIC\"\n"
    "POSSIZE = {{0,0},{48,4}}\n"
    "GraTabPb = {\"/FIX /HOEHE=2\",NIL,{'\"Abbruch\"',12,'\"ESC\"',3,xbeK_ESC,'(n_lKey:=27,oProjekt:ende:=.t.)'},"
    "{'\"Ende\"',12,'\"F10\"',3,99,'(n_lKey:=99,oProjekt:ende:=.t.)'}}\n";

// A form run headless (the window layer, a virtual clock, the publics of a
// form run kept), with the bar's mask beside the program.
class BarInAForm : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    ops_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"cBarOps"});
    setPublic("cBarOps", Value(""));
    writeMask("BAR.MSK", kMask);
  }
  void TearDown() override {
    ops_.reset();
    FormRunTest::TearDown();
  }
  // The form services' font selection as a test double while it is not
  // there; it stays registered, so the tests run in processes of their own.
  static void registerMissingNeighbours() {
    if (!lang::isFunction("Projekt_Font"))
      lang::registerFunction(
          "Projekt_Font",
          [](lang::Args& a) {
            if (auto p = gui::partOf(a[0]); p && a[1].isText()) p->setFontName(a[1].text());
            return Value();
          },
          "QXTEST");
  }
  std::unique_ptr<qx::test::PublicsKept> ops_;
};

TEST_F(BarInAForm, TheButtonsAreDrawnAndAClickRunsTheirCommand) {
  // The drawing of the first button is read while the form waits; the
  // second is clicked by a rubric of the part's own (the driver finds parts
  // by it).
  os::test::inFreshProcess([&] {
    registerMissingNeighbours();
    lang::evalCommand(
        "GuiTestScript({{\"EVAL\", \"cBarOps := Array2Text(Projekt_SucheObjekt(oProjekt, "
        "'BEFEHLE-GRATABPUSHBUTTON003')[1]:drawOps())\"},"
        "{\"EVAL\", \"Projekt_SucheObjekt(oProjekt, 'BEFEHLE-GRATABPUSHBUTTON004')[1]:rubric := 'ENDE'\"},"
        "{\"CLICK\", \"ENDE\"}})");
    forms::QXPROJEKT(Value("BAR.MSK"));
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 99) << errorLog();
    const std::string ops = lang::getVariable("cBarOps").text();
    // a button 15 x 2 cells: frame, the key label at the top right, the
    // caption in the middle
    EXPECT_NE(ops.find("\"box 1 1 119 31 colour=1 fill=1\""), std::string::npos) << ops;
    EXPECT_NE(ops.find("'string 116 19.2 colour=1 \"ESC\"'"), std::string::npos) << ops;
    EXPECT_NE(ops.find("'string 60 12.8 colour=2 \"Abbruch\"'"), std::string::npos) << ops;
  });
}

TEST_F(BarInAForm, TheKeyOfAButtonRunsItsCommand) {
  os::test::inFreshProcess([&] {
    registerMissingNeighbours();
    lang::evalCommand("GuiTestScript({27})");
    forms::QXPROJEKT(Value("BAR.MSK"));
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27) << errorLog();
  });
}

}  // namespace
}  // namespace qx::gra::test
