// The input box as a form run by the form runtime, answered by the scripted
// driver: typed values, the keys that end it, the refused types and the
// installation's own mask.
#include "basics/function/dialogs/eingabe.h"

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

TEST(EingabeWidth, LabelColumnFieldAndMargin) {
  EXPECT_EQ(eingabeWidth(7, 30, 0), 41);  // "Eingabe": 9 + 30 + 2
  EXPECT_EQ(eingabeWidth(5, 12, 0), 40);  // at least 40
  EXPECT_EQ(eingabeWidth(30, 12, 0), 46);
  EXPECT_EQ(eingabeWidth(7, 30, 120), 120);  // a width given stays
  EXPECT_EQ(eingabeMaskText().substr(0, 11), "QxEingabe\r\n");
}

class EingabeForm : public test::RealFormTest {
 protected:
  void SetUp() override {
    RealFormTest::SetUp();
    installHeadless();
  }
};

TEST_F(EingabeForm, TypedValuesAndTheKeysThatEndTheBox) {
  struct Case {
    const char* what;
    const char* call;
    std::vector<Value> steps;
    const char* result;  // the value's literal
    long long lastKey;
  } cases[] = {
      {"Return takes the text", "QxEingabe('Meier', 'Name')", {Value(65572), Value("Schulz"), Value(13)}, "Schulz",
       0},
      {"F10 ends with -9", "QxEingabe('Meier', 'Name')", {Value(65657)}, "Meier", -9},
      {"Esc", "QxEingabe('Meier', 'Name')", {Value(27)}, "Meier", 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::driver::script(arr(c.steps));
    Value got = lang::eval(c.call);
    ASSERT_TRUE(got.isText());
    EXPECT_EQ(std::string(got.text()).substr(0, std::string(c.result).size()), c.result);
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

// A box ended by a click on "Ende" while its field holds typed text leaves
// nothing behind for the next box: the events of the click still queued
// when the action ended the box (among them the field's loss of the focus,
// which stores its text) would store "Schulz" into the next box's own field
// of the same name.
TEST_F(EingabeForm, EventsOfAnEndedBoxDoNotReachTheNextOne) {
  for (Value end : {arr({Value("CLICK"), Value("Ende")}), Value(65657)}) {
    SCOPED_TRACE(end.isNumber() ? "F10" : "Ende clicked");
    gui::driver::script(arr({Value(65572), Value("Schulz"), end, Value(27)}));
    Value first = lang::eval("QxEingabe('Meier', 'Name')");
    EXPECT_EQ(lastKey(), -9);
    EXPECT_EQ(gui::GuiThread::current().pending(), 0u);
    Value second = lang::eval("QxEingabe('Huber', 'Name')");
    ASSERT_TRUE(first.isText() && second.isText());
    EXPECT_EQ(std::string(first.text()).substr(0, 6), "Schulz");
    EXPECT_EQ(std::string(second.text()).substr(0, 5), "Huber");
    EXPECT_EQ(lastKey(), 27);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

// A date or a logical value is refused in the runtime's plain box, which
// is confirmed like any box and leaves the last key as it was.
TEST_F(EingabeForm, OtherTypesAreRefusedWithAMessage) {
  for (const char* call : {"QxEingabe(DATE())", "QxEingabe(.T.)"}) {
    SCOPED_TRACE(call);
    reset();
    gui::takeShownLog();
    lang::setVariable("n_lkey", Value(5));
    gui::driver::script(arr({Value(13)}));
    EXPECT_TRUE(lang::eval(call).isNil());
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes().back().text, "Falsche Variable (Num oder Char) !");
    EXPECT_EQ(gui::takeShownLog(), (std::vector<std::string>{"MsgBox: Falsche Variable (Num oder Char) !"}));
    EXPECT_EQ(lastKey(), 5);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

TEST_F(EingabeForm, InstallationsOwnMaskRunsWhenBothFilesAreThere) {
  write("c/QX5/PROG/QXPROJEKT_EINGABE.MSK",
        forms::test::crlf("[HAUPTMASKE]\nSTART = {10, \"xFeld := cFeldText + STR(nLgFeldText, 2), oProjekt:Ende := .t.\"}\n"));
  write("c/QX5/PROG/QXPROJEKT_EINGABE_VORLAGE.MSK", forms::test::crlf("[HAUPTMASKE]\n"));
  gui::driver::script(arr({arr({Value("WAIT"), Value(1)})}));
  EXPECT_EQ(lang::eval("QxEingabe('x', 'Suche')").text(), "Suche 7");
}

}  // namespace
}  // namespace qx::dialogs
