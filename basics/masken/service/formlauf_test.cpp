// The input dialog and the command bar run as forms: through QXPROJEKT on
// the headless GUI layer, driven by scripted steps.
#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/service/eingabe.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"

namespace qx::service {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
Value step(const char* a, const char* b = nullptr) { return b ? arr({Value(a), Value(b)}) : arr({Value(a)}); }

// What the forms showed of themselves while they ran.
std::vector<Value>& seen() {
  static std::vector<Value> s;
  return s;
}
Value note(lang::Args& a) {
  seen().push_back(a[0]);
  return Value(true);
}

class FormRun : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    lang::registerFunction("QXTEST_SEEN", &note, "QXTEST");
    seen().clear();
  }
};

TEST_F(FormRun, VariantRunSetsTheSwitchForTheFormOnly) {
  writeMask("VARIANTE.MSK", "[HAUPTMASKE]\nINIT = QXTEST_SEEN(CP_START)\nPOSSIZE={{0,0},{200,100}}\n");
  qx::test::PublicsKept kept({"CP_START"});
  setPublic("CP_START", Value("/D=K:/MSKFORM=17/X=1"));
  gui::driver::script(arr({Value(27)}));
  lang::eval("QxProjekt_Eingabe('', '20 = {{0,0},{60,20}}', 'VARIANTE.MSK')");
  EXPECT_EQ(lang::getVariable("CP_START").text(), "/D=K:/MSKFORM=17/X=1");
  ASSERT_FALSE(seen().empty());
  EXPECT_EQ(seen().front().text(), "/D=K:/X=1/MSKFORM=20");
  EXPECT_EQ(lastKey(), 27);
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(FormRun, QuickFormGetsTheTemplateAndItsCommandBar) {
  writeMask("QXPROJEKT_EINGABE_VORLAGE.MSK",
            "[HAUPTMASKE]\nVORLAGE = 1\n[STATUS]\nPOSSIZE={{0,0},{200,20}}\n"
            "[PB]\nPOSSIZE={{0,20},{300,40}}\n");
  // The caller's element: a hidden bar of two commands, whose keys register.
  const std::string text =
      ":TITLE = \"Schnell\"\r\n"
      "[LEISTE]\r\nOBJEKT = \"DEAKTIV\"\r\n"
      "BEFEHLE = {\"BROWSER\", nil, {\"Suchen\", 6, \"F2\", 3, 65649, \"SUCHE\", 1}, {\"Neu\", 6, \"F3\", 3, 65650, \"NEU\", 2}}\r\n";
  gui::driver::script(arr({step("EVAL", "QXTEST_SEEN(oProjekt:aProjINI), QXTEST_SEEN(oProjekt:aBefehle)"),
                           step("EVAL", "oProjekt:xReturn := 42"), Value(27)}));
  Value result = QxProjekt_Eingabe(text, "", "");
  EXPECT_EQ(result.asInt(), 42);
  ASSERT_EQ(seen().size(), 2u);
  std::string names;
  for (const Value& s : seen()[0].arr().items) names += s.arr().items[0].text() + " ";
  EXPECT_EQ(names, "HAUPTMASKE STATUS PB *EDIT *EDIT-DISP LEISTE ");
  const Value registered = seen()[1];
  ASSERT_EQ(registered.arr().items.size(), 1u);
  EXPECT_EQ(Variable2Text(registered.arr().items[0]),
            "{\"BROWSER\",nil,{{},65649,\"SUCHE\",1,nil},{{},65650,\"NEU\",2,nil}}");
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

}  // namespace
}  // namespace qx::service
