// A message box while the small progress window is up (application-modal,
// refreshing itself every half second in its own thread), as a file run
// shows one when it is done:
// - the box's form is application-modal too, also when the main window
//   calls it (a form called from there is not), so its keys reach the box
//   and not the progress window;
// - a box nobody answers ends the scripted run with "GUI waits for input"
//   instead of the progress window's refresh moving the virtual clock on for
//   ever (ctest runs these tests once more under a short time-out).
#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/function/dialogs/projektthread.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/fortschritt.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

// The accounting program's main window, as the form runtime knows it (by
// its class name).
struct MainWindow : gui::Dialog {
  std::string_view className() const override { return "QXHAUPT"; }
};

class BoxOverProgress : public test::RealFormTest {
 protected:
  void SetUp() override {
    RealFormTest::SetUp();
    if (IsSkipped()) return;
    installHeadless();
    setFormBoxes(true);
    registerProjektThreadClass();
    slots_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"XP_PROGRESSMINI"});
    setPublic("XP_PROGRESSMINI", Value());
    gui::driver::useVirtualClock(36000, 0);
    if (!lang::findClass("QXHAUPT")) {
      lang::ClassBuilder<MainWindow> b("QXHAUPT");
      b.parent("GuiDialog");
      b.build();
    }
  }
  void TearDown() override {
    gui::setIdleAdvanceLimitMs(3600 * 1000);
    gui::test::resetGui();
    slots_.reset();
    RealFormTest::TearDown();
  }
  std::unique_ptr<qx::test::PublicsKept> slots_;
};

TEST_F(BoxOverProgress, TheBoxTakesTheKeysAlsoWhenTheMainWindowCallsIt) {
  auto haupt = gui::test::make<MainWindow>("QXHAUPT", {}, gui::test::xy(0, 0), gui::test::xy(800, 600));
  ASSERT_TRUE(haupt);
  haupt->create();
  lang::PrivateScope scope;
  lang::declarePrivate("oQXHaupt", haupt->self());
  lang::declarePrivate("cOben", Value(""));
  Value p = QxProgressMini(10, "Datei schreiben");
  auto o = progressOf(p);
  ASSERT_TRUE(o);
  ASSERT_TRUE(gui::topModal() && gui::topModal()->captionText().find("Datei schreiben") != std::string::npos);
  lang::declarePrivate("bOben", Value(lang::makeBlock([](lang::Args&) {
                         gui::PartRef m = gui::topModal();
                         return Value(m ? m->captionText() + "|" + m->className().data() : std::string("none"));
                       })));
  gui::driver::script(Value::array({Value::array({Value("EVAL"), Value("cOben := EVAL(bOben)")}), Value("j")}));
  Value answer;
  try {
    answer = lang::callFunction("QxMsgBox", {Value("Datei erstellt. Weiter ?"), Value("JN")});
  } catch (const lang::RuntimeError& e) {
    ADD_FAILURE() << e.what() << "\n" << gui::driver::dump();
  }
  EXPECT_EQ(answer.isText() ? answer.text() : std::string("(no text)"), "J");
  EXPECT_EQ(lang::getVariable("cOben").text().find("Datei schreiben"), std::string::npos)
      << "the progress window was in front of the box: " << lang::getVariable("cOben").text();
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  // The progress window is modal again and ends as usual.
  const gui::PartRef modal = gui::topModal();
  EXPECT_TRUE(modal && modal->captionText().find("Datei schreiben") != std::string::npos);
  o->ende();
  EXPECT_EQ(gui::topModal(), nullptr);
  haupt->destroy();
}

TEST_F(BoxOverProgress, ABoxNobodyAnswersEndsTheRunInsteadOfHanging) {
  gui::setIdleAdvanceLimitMs(10 * 60 * 1000);
  // The box is shown (not confirmed at once), and this thread counts among
  // the GUI threads, so the step waits for the box.
  setConfirmBoxesAtOnce(false);
  gui::GuiThread::current();
  Value p = QxProgressMini(10, "Datei schreiben");
  auto o = progressOf(p);
  ASSERT_TRUE(o);
  // A scripted run whose one step the box uses up.
  gui::driver::script(Value::array({Value::array({Value("WAIT"), Value(10)})}));
  std::string seen;
  try {
    lang::callFunction("QxMsgBox", {Value("Datei erstellt.")});
  } catch (const lang::RuntimeError& e) {
    seen = e.what();
  }
  EXPECT_EQ(seen, "GUI waits for input");
  o->ende();
  EXPECT_EQ(gui::topModal(), nullptr);
}

}  // namespace
}  // namespace qx::dialogs
