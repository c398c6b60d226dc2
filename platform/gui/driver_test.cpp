// The scripted driver: steps run when a thread would wait, find by rubric
// or caption, window steps, EVAL in the waiting thread and in a named
// form's thread, the dump and the log.
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/input.h"
#include "platform/gui/presspace.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

// Runs scripts through the GUI driver and checks what reaches the windows. build() makes a dialog
// whose buttons and close slot write `result`; loop() fetches and dispatches until `result` is
// filled, and the queued steps run inside those fetches. A test that loops again must clear
// `result` first, or loop() returns without fetching. The tests with a second thread pass thread
// ids through atomics and join before they read plain variables.
class Driver : public GuiTest {
 protected:
  // A dialog with an entry and OK / Abbruch buttons; `result` is set by the buttons.
  void build() {
    // The rectangle, caption and rubric are repeated in the tests below: the dump text, the window
    // steps and the return to width 300 depend on them.
    dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(300, 200));
    dlg->setCaption(Value("Kundennummer"));
    dlg->setRubric("KUNDE");
    dlg->create();
    entry = make<Sle>("GuiSle", dlg->drawingArea()->self(), xy(10, 100), xy(120, 20));
    entry->setRubric("NUMMER");
    entry->create();
    // Both buttons lie on the same spot, which does no harm here because the steps pick a button
    // by its caption and not by a position.
    for (const char* cap : {"~OK", "Abbruch"}) {
      auto b = make("GuiPushButton", dlg->drawingArea()->self(), xy(10, 10), xy(80, 24));
      b->setCaption(Value(cap));
      b->create();
      // The block keeps its own copy of the raw caption, so a click on "OK" leaves "~OK" in
      // `result`, with the mark.
      std::string c = cap;
      b->setSlot(Slot::Activate, Value(lang::makeBlock([this, c](lang::Args&) { result = c; return Value(); })));
    }
    dlg->setSlot(Slot::Close, Value(lang::makeBlock([this](lang::Args&) { result = "closed"; return Value(); })));
    // Text and key steps go to the part with the focus, so the entry must have it before a script
    // types.
    GuiThread::current().setFocus(entry);
  }
  // The fetch has no time limit: the loop ends when a slot fills `result` or when the fetch throws
  // because no step is left.
  void loop() {
    while (result.empty()) dispatch(GuiThread::current().fetch(0));
  }
  std::shared_ptr<Dialog> dlg;
  std::shared_ptr<Sle> entry;
  std::string result;
};

TEST_F(Driver, StepsAnswerADialogLoopThenTheWaitFails) {
  build();
  // "4711" is typed, the backspace takes the last digit and leaves "471", then the click ends the
  // loop. The inner CLICK array counts as one step, hence 3.
  lang::ArgList steps{Value::array({Value("4711"), Value(key::kBackspace), Value::array({Value("CLICK"), Value("OK")})})};
  EXPECT_EQ(lang::callFunction("GuiTestScript", steps.args()).asInt(), 3);
  loop();
  EXPECT_EQ(result, "~OK");
  EXPECT_EQ(entry->editBuffer(), "471");
  EXPECT_EQ(driver::stepsLeft(), 0);
  result.clear();
  try {
    loop();
    FAIL() << "the loop came back without input";
  } catch (const lang::RuntimeError& e) {
    EXPECT_STREQ(e.what(), "GUI waits for input");
  }
}

TEST_F(Driver, WindowStepsCloseMoveResizeAndEval) {
  build();
  test::SlotLog log;
  dlg->setSlot(Slot::Resize, log.block("resize"));
  dlg->setSlot(Slot::Move, log.block("move"));
  // An EVAL step without a third value runs in the waiting thread, which is this one, so its text
  // can assign the private declared here.
  lang::PrivateScope scope;
  lang::declarePrivate("nSeen", Value(0));
  // Names match without regard to case, and a window step may name a part inside the window:
  // "Nummer" is the entry, yet the dialog is what moves. CLOSE names nothing and still closes the
  // dialog.
  driver::script(Value::array({
      Value::array({Value("RESIZE"), Value("KUNDE"), xy(400.7, 250)}),
      Value::array({Value("MOVE"), Value("Nummer"), xy(5, 6)}),
      Value::array({Value("EVAL"), Value("nSeen := 7")}),
      Value::array({Value("CLOSE")}),
  }));
  loop();
  EXPECT_EQ(result, "closed");
  // The drag of the frame reports the window changed, then its size; the
  // move its position.
  EXPECT_EQ(log.take(), (std::vector<std::string>{"move", "resize", "move"}));
  // The fraction is cut, not rounded: 400.7 gives 400, where rounding would give 401.
  EXPECT_EQ(dlg->rect().w, 400);
  EXPECT_EQ(dlg->rect().x, 5);
  EXPECT_EQ(lang::eval("nSeen").asInt(), 7);
  // A window with a fixed frame has no border to drag.
  {
    // The border belongs to the part's shared state, so it is changed under the part's mutex.
    std::lock_guard lock(dlg->mutex);
    dlg->border = 4;
  }
  driver::script(Value::array({Value::array({Value("RESIZE"), Value("KUNDE"), xy(500, 300)}),
                               Value::array({Value("CLOSE")})}));
  result.clear();
  loop();
  EXPECT_EQ(result, "closed");
  // The first take() emptied the log, so an empty log here shows that the refused resize reported
  // neither a change nor a size.
  EXPECT_TRUE(log.take().empty());
  EXPECT_EQ(dlg->rect().w, 400);
  // A step naming nothing that exists is an error, not a silent no-op.
  driver::script(Value::array({Value::array({Value("CLICK"), Value("Gibtsnicht")})}));
  result.clear();
  EXPECT_THROW(loop(), lang::RuntimeError);
}

// A part that paints its caption is clicked by what it shows, through the
// lookup the painting layer registers: marks and blanks around it do not
// count, and without the lookup it is not found.
TEST_F(Driver, APaintedButtonIsClickedByTheCaptionItShows) {
  build();
  // No caption is set on this part, only a rubric, so "Nein" can be found only through the lookup.
  auto painted = make<Static>("GuiStatic", dlg->drawingArea()->self(), xy(10, 50), xy(80, 24));
  painted->setRubric("KNOPF1");
  painted->create();
  painted->setSlot(Slot::LbClick, Value(lang::makeBlock([this](lang::Args&) { result = "painted"; return Value(); })));
  const Part* target = painted.get();
  // An empty text from the lookup stands for a part that paints no caption; the other parts are
  // then still found by the caption they hold.
  driver::ShownCaptionLookup before = driver::setShownCaptionLookup(
      [target](const Part& p) { return &p == target ? std::string("  N~ein ") : std::string(); });
  // The lookup is held by the driver, not by the fixture, so the destructor puts the former one
  // back on every way out, also when loop() throws.
  struct Restore {
    driver::ShownCaptionLookup lookup;
    ~Restore() { driver::setShownCaptionLookup(std::move(lookup)); }
  } restore{std::move(before)};

  EXPECT_EQ(driver::find("Nein"), painted);
  EXPECT_EQ(driver::find("  Nein  "), painted);
  // The whole caption must match once marks and outer blanks are gone; the beginning of it is not
  // enough.
  EXPECT_EQ(driver::find("N"), nullptr);
  EXPECT_EQ(driver::find("Abbruch")->captionText(), "Abbruch");  // held captions are found as before
  driver::script(Value::array({Value::array({Value("CLICK"), Value("Nein")})}));
  loop();
  EXPECT_EQ(result, "painted");

  driver::setShownCaptionLookup(nullptr);
  EXPECT_EQ(driver::find("Nein"), nullptr);
}

// An EVAL step that opens a loop of its own takes the following steps.
TEST_F(Driver, AStepThatWaitsForInputTakesTheNextSteps) {
  build();
  lang::PrivateScope scope;
  lang::declarePrivate("lInner", Value(false));
  lang::declarePrivate("oE", entry->self());
  // The first step is still inside GuiLoop when the second sets lInner. Only then can the loop's
  // block give .T., and the assignment to cargo after it shows that the first step ran to its end.
  driver::script(Value::array({Value::array({Value("EVAL"), Value("GuiLoop({|| lInner}), oE:cargo := 'innen fertig'")}),
                               Value::array({Value("EVAL"), Value("lInner := .T.")}),
                               Value::array({Value("CLICK"), Value("Abbruch")})}));
  loop();
  EXPECT_EQ(result, "Abbruch");
  EXPECT_EQ(entry->cargo().text(), "innen fertig");
}

TEST_F(Driver, EvalStepRunsInTheThreadOfTheNamedForm) {
  // A plain int is enough: it is written before the form thread ends and read only after join().
  int formThread = 0;
  std::atomic<int> evalThread{0};
  std::atomic<bool> ready{false};
  lang::ClassBuilder<lang::Object>("DriverTestProbe")
      .classMethod("note", [&](lang::Args&) { evalThread = lang::threadId(); return Value(); })
      .build();
  std::thread form([&] {
    auto d = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(100, 100));
    d->setRubric("FORMB");
    d->create();
    formThread = lang::threadId();
    ready = true;
    try {
      // The fetch itself runs the step sent to this thread and does not return it as an event. The
      // count limits the wait to about 100 times 5 hundredths of a second if no step arrives.
      for (int i = 0; i < 100 && evalThread == 0; ++i) dispatch(GuiThread::current().fetch(5));
    } catch (...) {
    }
    d->destroy();
  });
  while (!ready) std::this_thread::yield();
  driver::script(Value::array({Value::array({Value("EVAL"), Value("DriverTestProbe():note()"), Value("FORMB")})}));
  // These fetches let the script run in this thread, which passes the step on to the thread of
  // FORMB.
  for (int i = 0; i < 400 && evalThread == 0; ++i) GuiThread::current().fetch(1);
  form.join();
  EXPECT_EQ(evalThread.load(), formThread);
}

// The third value of an EVAL step names a running form by its mask file
// (without case or folder), also when the forms' windows share a rubric;
// among forms of one mask the one on top (the active window) takes it.
TEST_F(Driver, EvalStepFindsTheFormByItsMaskFile) {
  // The lookup takes the mask name from the cargo, where window() below stores it; a window
  // without a text there has no mask.
  driver::FormMaskLookup was = driver::setFormMaskLookup(
      [](Part& p) { return p.cargo().isText() ? p.cargo().text() : std::string(); });
  std::atomic<int> evalThread{0};
  std::atomic<int> evals{0};
  lang::ClassBuilder<lang::Object>("DriverTestMaskProbe")
      .classMethod("note", [&](lang::Args&) { evalThread = lang::threadId(); ++evals; return Value(); })
      .build();
  auto window = [](const char* mask) {
    auto d = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(100, 100));
    d->setRubric("HAUPTMASKE");
    d->setCargo(Value(mask));
    d->create();
    return d;
  };
  std::atomic<bool> ready{false}, stop{false};
  std::atomic<int> otherThread{0};
  std::thread other([&] {
    auto d = window("QXPROJEKT_DESIGNER.MSK");
    otherThread = lang::threadId();
    ready = true;
    try {
      while (!stop) dispatch(GuiThread::current().fetch(2));
    } catch (...) {
    }
    d->destroy();
  });
  while (!ready) std::this_thread::yield();
  auto mine = window("QXEIGENSCHAFT.MSK");
  setActiveWindow(mine);
  // Waits for the count to change, since two steps may run in the same thread. The probe stores
  // the thread id before it counts, so the id is ready by then; 0 means that the step never ran.
  auto runStep = [&](const char* mask) {
    const int before = evals;
    evalThread = 0;
    driver::script(Value::array({Value::array({Value("EVAL"), Value("DriverTestMaskProbe():note()"), Value(mask)})}));
    for (int i = 0; i < 400 && evals == before; ++i) dispatch(GuiThread::current().fetch(1));
    return evalThread.load();
  };
  // The folder and the lower case are ignored, so this names the form of the other thread.
  EXPECT_EQ(runStep("c:\\qx5\\qxprojekt_designer.msk"), otherThread.load());
  EXPECT_EQ(runStep("QXEIGENSCHAFT.MSK"), lang::threadId());
  // A second form of the designer's mask, active: it is on top.
  auto second = window("QXPROJEKT_DESIGNER.MSK");
  // Two threads now run the same mask, so the active window decides: the step runs here and no
  // longer in the other thread.
  setActiveWindow(second);
  EXPECT_EQ(runStep("QXPROJEKT_DESIGNER.MSK"), lang::threadId());
  EXPECT_EQ(driver::findForm("qxprojekt_designer.msk"), second);
  EXPECT_EQ(driver::findForm("QXNIRGENDS.MSK"), nullptr);
  try {
    driver::runStep(Value::array({Value("EVAL"), Value("NIL"), Value("QXNIRGENDS.MSK")}));
    ADD_FAILURE() << "a mask no form runs was taken";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("QXNIRGENDS.MSK"), std::string::npos) << e.what();
  }
  // The other thread fetches with a short limit, so it sees the flag soon; without it join() would
  // not return.
  stop = true;
  other.join();
  second->destroy();
  mine->destroy();
  driver::setFormMaskLookup(was);
}

// Two form threads wait at once: the steps run when both are idle and each
// click reaches the thread that made its window.
TEST_F(Driver, StepsReachFormsOfTwoThreads) {
  auto form = [](const char* title, const char* button, std::atomic<int>& doneIn) {
    auto d = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(200, 100));
    d->setCaption(Value(title));
    d->create();
    auto b = make("GuiPushButton", d->drawingArea()->self(), xy(1, 1), xy(50, 20));
    b->setCaption(Value(button));
    b->create();
    b->setSlot(Slot::Activate, Value(lang::makeBlock([&doneIn](lang::Args&) { doneIn = lang::threadId(); return Value(); })));
    return d;
  };
  // 0 means not clicked yet; afterwards each holds the id of the thread whose slot ran.
  std::atomic<int> aDone{0}, bDone{0};
  std::atomic<bool> bReady{false};
  int bThread = 0;
  std::thread other([&] {
    bThread = lang::threadId();
    auto d = form("Form B", "Weiter", bDone);
    bReady = true;
    try {
      while (!bDone) dispatch(GuiThread::current().fetch(0));
    } catch (...) {
    }
    d->destroy();
  });
  while (!bReady) std::this_thread::yield();
  auto d = form("Form A", "Fertig", aDone);
  // The script is set only once both windows exist, because a step that finds no part raises an
  // error.
  driver::script(Value::array({Value::array({Value("CLICK"), Value("Weiter")}),
                               Value::array({Value("CLICK"), Value("Fertig")})}));
  while (!aDone) dispatch(GuiThread::current().fetch(0));
  other.join();
  EXPECT_EQ(bDone.load(), bThread);
  EXPECT_EQ(aDone.load(), lang::threadId());
  EXPECT_EQ(driver::stepsLeft(), 0);
}

TEST_F(Driver, DumpAndLogShowTheWindowTree) {
  build();
  auto ps = std::make_shared<PresSpace>();
  ps->setDevice(dlg->drawingArea());
  ps->lock();
  ps->box(0, 0, 10, 10, 3);
  ps->unlock();
  entry->setEditBuffer("12");
  std::string d = driver::dump(dlg);
  // The drawing area is 8 narrower and 31 lower than the dialog: 300x200 gives 292x169. Drawn
  // operations come before the child parts, and each level is indented by two blanks.
  EXPECT_EQ(d,
            "GuiDialog #KUNDE pos=100,100 size=300x200 caption=\"Kundennummer\" border=5\n"
            "  GuiDrawingArea pos=0,0 size=292x169\n"
            "    op box 0 0 10 10 colour=7 fill=3\n"
            "    GuiSle #NUMMER pos=10,100 size=120x20 focus buffer=\"12\"\n"
            "    GuiPushButton pos=10,10 size=80x24 caption=\"~OK\"\n"
            "    GuiPushButton pos=10,10 size=80x24 caption=\"Abbruch\"\n");
  Value logged = lang::callFunction("GuiTestLog", {});
  ASSERT_TRUE(logged.isArray());
  ASSERT_EQ(logged.arr().items.size(), 1u);
  EXPECT_EQ(logged.arr().items[0].text(), "Kundennummer");
  // Reading the log empties it, so the second call gives an empty array.
  EXPECT_TRUE(lang::callFunction("GuiTestLog", {}).arr().items.empty());
}

TEST_F(Driver, LoopPrimitivesByNameFetchIntoReferencesAndDispatch) {
  build();
  lang::PrivateScope scope;
  for (const char* n : {"nEv", "mp1", "mp2", "oP", "oE"}) lang::declarePrivate(n, Value());
  lang::setVariable("oE", entry->self());
  test::drain();  // the focus event of build()
  lang::evalCommand("GuiPostEvent(134217728, 'REFRESH', 7, oE)");
  // GuiNextEvent only peeks, so the same event is still there for GuiEvent to fetch.
  EXPECT_EQ(lang::eval("GuiNextEvent()").asInt(), ev::kUser);
  lang::evalCommand("nEv := GuiEvent(@mp1, @mp2, @oP, 10)");
  EXPECT_EQ(lang::eval("nEv").asInt(), ev::kUser);
  EXPECT_EQ(lang::eval("mp1").text(), "REFRESH");
  EXPECT_EQ(lang::eval("mp2").asInt(), 7);
  EXPECT_EQ(partOf(lang::eval("oP")), entry);
  // Arrays count from 1, so element 2 of {nEvent, mp1, mp2, oPart} is mp1.
  EXPECT_EQ(lang::eval("GuiLastEvent()[2]").text(), "REFRESH");
  // A key posted to the entry acts like typing once dispatched.
  lang::evalCommand("GuiPostEvent(1048580, 65, NIL, oE), nEv := GuiEvent(@mp1, @mp2, @oP, 10)");
  lang::evalCommand("GuiDispatch(nEv, mp1, mp2, oP)");
  EXPECT_EQ(entry->editBuffer(), "A");
  EXPECT_EQ(lang::eval("GuiEvent(@mp1, @mp2, @oP, 5)").asInt(), 0);  // the limit runs out
  // GuiEvent writes its references on a timeout too, so the entry from the fetch before does not
  // linger in oP.
  EXPECT_TRUE(lang::eval("oP").isNil());
}

TEST_F(Driver, FrameStateChangesMaximizeRestoreAndTellTheWindow) {
  build();
  test::SlotLog log;
  dlg->setSlot(Slot::Move, log.block("changed"));
  dlg->setSlot(Slot::Resize, log.block("resize"));
  EXPECT_TRUE(input::frameState(dlg, Dialog::kMaximized));
  int dw, dh;
  backend().desktopSize(dw, dh);
  EXPECT_EQ(dlg->rect().w, dw);
  EXPECT_EQ(dlg->frameState(), Dialog::kMaximized);
  EXPECT_EQ(dlg->drawingArea()->rect().w, dw - 8);
  EXPECT_TRUE(input::frameState(dlg, Dialog::kNormal));
  EXPECT_EQ(dlg->rect().w, 300);
  EXPECT_EQ(dlg->rect().x, 100);
  // The reports wait in the queue; the slots write the log only when these events are dispatched.
  test::drain();
  EXPECT_EQ(log.take(), (std::vector<std::string>{"changed 2", "resize", "changed 3", "resize"}));
  EXPECT_EQ(lang::eval("GuiDesktop():currentSize()[1]").asInt(), dw);
}

TEST_F(Driver, AStartScriptFileRunsItsLinesAsCommandTexts) {
  // mkstemp writes the final name over the X characters, so the path must be a writable array.
  char path[] = "/tmp/qxguiscriptXXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Blank lines and the carriage return are skipped, which leaves two commands. The second only
  // queues 'abc' and 13, so two steps remain as nothing fetches here.
  std::string text = "GuiTestClock(36000)\r\n\n  \nGuiTestScript({'abc', 13})\n";
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  setenv("QX_GUI_SCRIPT", path, 1);
  EXPECT_EQ(driver::runStartScript(), 2);
  unsetenv("QX_GUI_SCRIPT");
  unlink(path);
  EXPECT_EQ(driver::stepsLeft(), 2);
  EXPECT_DOUBLE_EQ(lang::clock().secondsSinceMidnight(), 36000.0);
  // With the variable unset there is no script to run, which gives 0 and no error; a named file
  // that cannot be opened throws.
  EXPECT_EQ(driver::runStartScript(), 0);
  EXPECT_THROW(driver::runScriptFile("/nonexistent/qx/script.txt"), lang::RuntimeError);
}

}  // namespace
}  // namespace qx::gui
