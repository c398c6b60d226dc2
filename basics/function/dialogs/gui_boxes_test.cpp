// The message box and the input box as real dialogs answered by the GUI
// driver's steps; scripted answers and the immediate answer stay as before.
#include "basics/function/dialogs/gui_boxes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/msgbox.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/controls.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
Value click(const char* caption) { return arr({Value("CLICK"), Value(caption)}); }

// The plain dialogs themselves (the message box and the input box run as
// forms elsewhere).
class GuiBoxes : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    setFormBoxes(false);
    // Windows earlier tests left open (a display box) are not this test's.
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    hadLastKey_ = lang::variableExists("n_lkey");
    dialogs::reset();
  }
  void TearDown() override {
    if (!hadLastKey_ && lang::isPublic("n_lkey")) lang::releasePublic("n_lkey");
    dialogs::reset();
    setFormBoxes(true);
    GuiTest::TearDown();
  }
  static long long lastKey() { return lang::getVariable("n_lkey").asInt(); }
  // The box left nothing behind: no window, no modal state, no step.
  static void expectClosed() {
    EXPECT_TRUE(gui::desktop()->childList().empty());
    EXPECT_EQ(gui::topModal(), nullptr);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
  }

 private:
  bool hadLastKey_ = false;
};

TEST_F(GuiBoxes, MessageBoxAnswerIsThePressedButtons) {
  struct Case {
    const char* what;
    Value buttons;
    Value step;
    const char* answer;
    long long lastKey;
  } cases[] = {
      {"default button clicked", Value(), click("ok"), "", 13},
      {"default button, Return", Value(), Value(13), "", 13},
      {"default button, Esc", Value(), Value(27), "", 13},
      {"own caption clicked", Value("  Weiter  "), click("Weiter"), "", 13},
      {"JN: Nein clicked", Value("JN"), click("Nein"), "N", 110},
      {"JN: j typed", Value("JN"), Value("j"), "J", 106},
      {"JN: F10", Value("JN"), Value(65657), "J", -9},
      {"JN: Esc", Value("JN"), Value(27), "N", 27},
      {"NJ: Return on the first button", Value("NJ"), Value(13), "N", 110},
      {"DRUCK: Return is bound to Drucken", Value("DRUCK"), Value(13), "D", 13},
      {"DRUCK: Abbruch clicked", Value("DRUCK"), click("Abbruch"), "N", 27},
      {"DRUCK: window closed", Value("DRUCK"), arr({Value("CLOSE")}), "", 27},
      {"own rows: action sets cRet", arr({arr({Value("Speichern~S"), Value(12), Value(83),
                                               Value("{n_lkey:=83,cRet:='S',oProjekt:Ende:=.t.}")}),
                                          arr({Value("Zur\x81" "ck"), Value(12), Value(90)})}),
       click("Speichern"), "S", 83},
      {"own rows: key of a row without action", arr({arr({Value("Speichern"), Value(12), Value(83),
                                                          Value("{cRet:='S',oProjekt:Ende:=.t.}")}),
                                                     arr({Value("Zur\x81" "ck"), Value(12), Value(90)})}),
       Value("Z"), "", 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::driver::script(arr({c.step}));
    Value answer = QxMsgBox("Frage zur Buchung", c.buttons);
    ASSERT_TRUE(answer.isText());
    EXPECT_EQ(answer.text(), c.answer);
    EXPECT_EQ(lastKey(), c.lastKey);
    expectClosed();
  }
  EXPECT_EQ(dialogs::messageBoxes().size(), std::size(cases));
}

// Keys typed beyond the one that ended a box stay queued for its parts; they
// reach the parts after the box is gone and change nothing.
TEST_F(GuiBoxes, InputLeftOverForAnEndedBoxChangesNothing) {
  gui::driver::script(arr({Value("jn")}));
  EXPECT_EQ(QxMsgBox("Frage", Value("JN")).text(), "J");
  EXPECT_GT(gui::GuiThread::current().pending(), 0u);  // the "n"
  EXPECT_GT(gui::test::drain(), 0);
  EXPECT_EQ(lastKey(), 106);
  expectClosed();
}

// A box shown while a form has the focus gives it back when it ends.
TEST_F(GuiBoxes, FocusAndActiveWindowReturnToTheForm) {
  auto form = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(10, 10), gui::test::xy(300, 200));
  form->create();
  auto entry = gui::test::make<gui::Sle>("GuiSle", form->drawingArea()->self(), gui::test::xy(10, 10),
                                        gui::test::xy(100, 20));
  entry->create();
  gui::GuiThread::current().setFocus(entry);
  gui::test::drain();
  gui::driver::script(arr({click("ok")}));
  QxMsgBox("Gespeichert");
  EXPECT_EQ(gui::activeWindow(), form);
  EXPECT_EQ(gui::GuiThread::current().focus(), entry);
  gui::driver::script(arr({Value(27)}));
  InputBox(Value("a"), "Name", "Eingabe");
  EXPECT_EQ(gui::activeWindow(), form);
  EXPECT_EQ(gui::GuiThread::current().focus(), entry);
  EXPECT_EQ(gui::topModal(), nullptr);
}

// Another window lies above the form: when the box goes, the window a
// window manager would pick stands in only until the box gives the
// activity back to the form it was opened from.
TEST_F(GuiBoxes, TheActiveWindowReturnsToTheFormBelowAnotherWindow) {
  auto form = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(10, 10), gui::test::xy(300, 200));
  form->create();
  auto oben = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(40, 40), gui::test::xy(200, 100));
  oben->create();
  gui::setActiveWindow(form);
  gui::driver::script(arr({click("ok")}));
  QxMsgBox("Gespeichert");
  EXPECT_EQ(gui::activeWindow(), form);
  EXPECT_FALSE(gui::activeWindowByDefault());
  oben->destroy();
  form->destroy();
}

TEST_F(GuiBoxes, MessageBoxShowsItsLinesAndButtonsAndIsLogged) {
  lang::PrivateScope scope;
  lang::declarePrivate("cDump", Value(""));
  gui::driver::script(arr({arr({Value("EVAL"), Value("cDump := GuiTestDump()")}), click("Ja")}));
  EXPECT_EQ(QxMsgBox("Erste; Zweite; Dritte; Vierte", Value("JN")).text(), "J");
  std::string dump = lang::getVariable("cDump").text();
  for (const char* shown : {"\"Erste\"", "\"Zweite\"", "\"Dritte; Vierte\"", "\"Ja\"", "\"Nein\""})
    EXPECT_NE(dump.find(shown), std::string::npos) << shown << " in\n" << dump;
  EXPECT_NE(dump.find("modal"), std::string::npos) << dump;
  std::vector<std::string> log = gui::takeShownLog();
  // The box has no title bar: its window adds no empty title to the log.
  EXPECT_EQ(log, std::vector<std::string>{"QxMsgBox: Erste; Zweite; Dritte; Vierte"});
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Erste; Zweite; Dritte; Vierte");
  expectClosed();
}

// The colour numbers colour the box and its text; a wait time shows the
// count-down and ends the box with Esc's key on the virtual clock, unless
// the wait function ends it before.
TEST_F(GuiBoxes, MessageBoxHonoursColoursAndWaitTime) {
  gui::driver::useVirtualClock(36000);
  struct ClockBack {
    ~ClockBack() { gui::driver::useRealClock(); }
  } clockBack;
  lang::PrivateScope scope;
  lang::declarePrivate("cDump", Value(""));
  lang::declarePrivate("nRunden", Value(0));
  struct Case {
    const char* call;
    std::vector<const char*> shown;  // in the dump at the start
    long long lastKey;
    double minWait, maxWait;  // seconds on the clock
  } cases[] = {
      {"QxMsgBox('Frage', 'Weiter')", {"bg=2", "fg=0"}, 13, 0, 1},
      {"QxMsgBox('Frage', 'Weiter', 4, 7)", {"bg=3", "fg=15"}, 13, 0, 1},
      {"QxMsgBox('Bitte warten', 'Abbrechen', NIL, NIL, 65)", {"\"Abbruch in 1 Min. 5 Sec.\""}, 27, 65, 66},
      {"QxMsgBox('Task in Bearbeitung !', 'Abbrechen', NIL, NIL, 300,"
       " 'if((nRunden := nRunden + 1) > 2, {n_lkey:=-9, cRet:=\"W\", oProjekt:Ende:=.t.}, nil)')",
       {"\"Abbruch in 5 Min. 0 Sec.\""}, -9, 0.9, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    lang::setVariable("nRunden", Value(0));
    const bool timed = c.lastKey != 13;
    gui::driver::script(arr({arr({Value("EVAL"), Value("cDump := GuiTestDump()")}),
                             timed ? arr({Value("WAIT"), Value(1)}) : click("Weiter")}));
    const double before = lang::clock().secondsSinceMidnight();
    Value answer = lang::eval(c.call);
    const double waited = lang::clock().secondsSinceMidnight() - before;
    const std::string dump = lang::getVariable("cDump").text();
    for (const char* shown : c.shown) EXPECT_NE(dump.find(shown), std::string::npos) << shown << " in\n" << dump;
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_EQ(answer.text(), c.lastKey == -9 ? "W" : "");
    EXPECT_GE(waited, c.minWait);
    EXPECT_LT(waited, c.maxWait);
    expectClosed();
  }
}

TEST_F(GuiBoxes, InputBoxReturnsTheTypedValueOrTheGivenOne) {
  struct Case {
    const char* what;
    Value given;
    std::vector<Value> steps;
    Value expected;
    long long lastKey;
  } cases[] = {
      {"text typed, Return", Value("Meier     "), {Value("Schulz"), Value(13)}, Value("Schulz    "), 0},
      {"number typed, Return", Value(12.5), {Value("99.75"), Value(13)}, Value(99.75), 0},
      {"number typed, Esc", Value(12.5), {Value("3"), Value(27)}, Value(12.5), 27},
      {"Ende without typing", Value("abc"), {click("Ende")}, Value("abc"), -9},
      {"F10 after typing", Value(1), {Value("42"), Value(65657)}, Value(42), -9},
      {"typed, then Abbruch", Value("abc"), {Value("xyz"), click("Abbruch")}, Value("abc"), 27},
      {"typed, then closed", Value(7), {Value("8"), arr({Value("CLOSE")})}, Value(7), 27},
      {"logical", Value(false), {Value("J"), Value(13)}, Value(true), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gui::driver::script(arr(c.steps));
    Value got = InputBox(c.given, "Name", "Eingabe");
    EXPECT_EQ(got.type(), c.expected.type());
    if (got.isNumber()) EXPECT_DOUBLE_EQ(got.asDouble(), c.expected.asDouble());
    else if (got.isLogical()) EXPECT_EQ(got.logical(), c.expected.logical());
    else EXPECT_EQ(got.text(), c.expected.text());
    EXPECT_EQ(lastKey(), c.lastKey);
    expectClosed();
  }
  EXPECT_EQ(dialogs::inputBoxes().size(), std::size(cases));
}

TEST_F(GuiBoxes, InputBoxDumpShowsLabelTitleAndValue) {
  lang::PrivateScope scope;
  lang::declarePrivate("cDump", Value(""));
  gui::driver::script(arr({arr({Value("EVAL"), Value("cDump := GuiTestDump()")}), Value(27)}));
  EXPECT_EQ(InputBox(Value("Kasse"), "Konto-Bezeichnung", "Konto suchen").text(), "Kasse");
  std::string dump = lang::getVariable("cDump").text();
  for (const char* shown : {"\"Konto suchen\"", "\"Konto-Bezeichnung\"", "buffer=\"Kasse\"", "\"Ende\"", "\"Abbruch\""})
    EXPECT_NE(dump.find(shown), std::string::npos) << shown << " in\n" << dump;
  std::vector<std::string> log = gui::takeShownLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "InputBox: Konto-Bezeichnung"), log.end());
  expectClosed();
}

// A scripted answer is taken at once, even while steps are queued, and the
// steps stay for whatever comes next; without steps and without a scripted
// answer the input box waits for input like any dialog (and fails headless)
// unless boxes are confirmed at once, where it gives its value back.
TEST_F(GuiBoxes, ScriptedAnswersAreTakenAtOnceAndNoStepsFail) {
  // Windows other tests keep open (a display box) are not this test's.
  const std::size_t windowsBefore = gui::desktop()->childList().size();
  gui::driver::script(arr({click("Nein")}));
  dialogs::scriptMsgBoxAnswer(Value("J"));
  dialogs::scriptInputAnswer(Value("Schulz"));
  EXPECT_EQ(QxMsgBox("Frage", Value("JN")).text(), "J");
  EXPECT_EQ(InputBox(Value("Meier"), "Name", "Eingabe").text(), "Schulz");
  EXPECT_EQ(gui::driver::stepsLeft(), 1);
  gui::driver::clearScript();
  try {
    InputBox(Value("Meier"), "Name", "Eingabe");
    ADD_FAILURE() << "the input box came back without an answer";
  } catch (const lang::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "GUI waits for input");
  }
  dialogs::setConfirmBoxesAtOnce(true);
  EXPECT_EQ(InputBox(Value("Meier"), "Name", "Eingabe").text(), "Meier");
  dialogs::setConfirmBoxesAtOnce(false);
  EXPECT_EQ(gui::desktop()->childList().size(), windowsBefore);
}

// Nobody answers a headless message box without steps: it fails with the
// driver's error instead of inventing an answer.  Steps queued by a command
// text mark a scripted run also where a person could sit at the screen, so
// the box answers the text of its button and, the steps used up, fails too.
TEST_F(GuiBoxes, MessageBoxWithoutAUserFailsInsteadOfAnswering) {
  auto wartet = [](const char* text) {
    try {
      lang::eval(text);
      ADD_FAILURE() << text << " came back without an answer";
    } catch (const lang::RuntimeError& e) {
      EXPECT_STREQ(e.what(), "GUI waits for input");
    }
    expectClosed();
  };
  wartet("QxMsgBox('Frage', 'JN')");
  wartet("QxMsgBox('Hinweis')");
  wartet("QxEingabe('Meier', 'Name')");
  struct Present {
    Present() { gui::setUserPresent(true); }
    ~Present() { gui::setUserPresent(false); }
  } present;
  lang::eval("GuiTestScript({'j'})");
  EXPECT_FALSE(gui::userPresent());
  EXPECT_TRUE(lang::eval("QxMsgBox('Frage', 'JN') == 'J'").isTrue());
  EXPECT_EQ(lastKey(), 106);
  wartet("QxMsgBox('Frage', 'JN')");
}

// Steps that do not answer the box end its wait with the driver's error; the
// box's window and modal state are gone.
TEST_F(GuiBoxes, StepsRunningOutEndTheWaitWithAnError) {
  for (bool input : {false, true}) {
    SCOPED_TRACE(input ? "input box" : "message box");
    gui::driver::script(arr({arr({Value("WAIT"), Value(1)})}));
    try {
      if (input) InputBox(Value("x"), "Name", "Eingabe");
      else QxMsgBox("Frage", Value("JN"));
      ADD_FAILURE() << "the box came back without an answer";
    } catch (const lang::RuntimeError& e) {
      EXPECT_STREQ(e.what(), "GUI waits for input");
    }
    expectClosed();
  }
}

}  // namespace
}  // namespace qx::dialogs
