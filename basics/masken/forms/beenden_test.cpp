// Ending of a form, its task list, mask change, deferred layout tasks and
// window style words.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/controls.h"
#include "platform/gui/driver.h"
#include "platform/lang/vars.h"

namespace qx::forms {
namespace {

using lang::Value;

// An entry-mask controller as the form sees it: nStatus and the answer of
// its leave check.
void registerTestClasses() {
  // The static initialiser runs once per process, so the classes are registered a single time
  // although each test's SetUp calls this.
  static const bool done = [] {
    lang::ClassBuilder<lang::Object>("FormTestEmask")
        .var("nStatus", Value(0))
        .var("lErlaubt", Value(true))
        .var("nGefragt", Value(0))
        .method("Ende",
                [](lang::Object& o, lang::Args&) {
                  // Counts how often the leave check was asked.
                  o.setVar("nGefragt", Value(o.var("nGefragt").asInt() + 1));
                  return o.var("lErlaubt");
                })
        .build();
    lang::ClassBuilder<lang::Object>("FormTestTask").openMembers().var("oProjekt").var("oSicFocus").build();
    return true;
  }();
  (void)done;
}

Value newOf(const char* cls) {
  lang::ArgList none{};
  return lang::findClass(cls)->newObject(none);
}

class Ending : public test::FormObjectTest {
 protected:
  // The base set-up comes first; the classes are then there before a test body calls newOf.
  void SetUp() override {
    FormObjectTest::SetUp();
    registerTestClasses();
  }
};

TEST_F(Ending, EntryMaskStatusDecidesWhetherTheFormEnds) {
  // goesOn is the expected result of beenden, endAfter the end flag it leaves behind. They are
  // checked separately because status 6 with a refusal goes on while the flag stays set.
  struct Case {
    const char* what;
    bool withMask;
    long long status;
    bool allowed;
    bool goesOn;
    bool endAfter;
  } cases[] = {
      {"no entry mask", false, 0, true, false, false},
      {"status 0, refused: ends all the same", true, 0, false, false, true},
      {"status 5, refused: goes on", true, 5, false, true, false},
      {"status 5, allowed: ends", true, 5, true, false, true},
      {"status 6, refused: goes on and asks again", true, 6, false, true, true},
      {"status 6, allowed: goes on", true, 6, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new form for each case, so neither the flag nor the mask of the case before carries over.
    auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n");
    if (c.withMask) {
      f->oEmask = newOf("FormTestEmask");
      lang::objectSet(f->oEmask, "nStatus", Value(c.status));
      lang::objectSet(f->oEmask, "lErlaubt", Value(c.allowed));
    }
    // Returns before the entry mask is asked, even where the mask would refuse.
    EXPECT_TRUE(beenden(*f));  // no end request
    f->setEnde(Value(true));
    EXPECT_EQ(beenden(*f), c.goesOn);
    EXPECT_EQ(f->ende().isTrue(), c.endAfter);
  }
}

TEST_F(Ending, LastKeyOneMinimisesTheMainWindowInstead) {
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n");
  auto haupt = gui::test::make<gui::Dialog>("GuiDialog");
  haupt->create();
  setPublic("oQXHaupt", haupt->self());
  // The value 1 turns the end request into minimising: the flag is cleared, the form goes on and
  // the main window gets frame state 1.
  setPublic("n_lkey", Value(1));
  f->setEnde(Value(true));
  EXPECT_TRUE(beenden(*f));
  EXPECT_FALSE(f->ende().isTrue());
  EXPECT_EQ(haupt->frameState(), 1);
}

// A task thread that runs a form of its own and records it.
struct TaskThread {
  Value task = newOf("FormTestTask");
  std::thread thread;
  Value result;
  // Atomic because the worker thread sets it while the test thread may read it.
  std::atomic<bool> ended{false};
  explicit TaskThread(const Value& host) {
    lang::objectSet(task, "oProjekt", host);  // what the TASK builder stores: the hosting form
    // Started in the body, not in an initialiser: result and ended are declared after thread and
    // must exist before the worker writes them. The lambda holds this, so the object must stay in
    // place until the thread is joined.
    thread = std::thread([this] {
      lang::PrivateScope scope;
      lang::declarePrivate("oQxTaskThread", task);
      // An exception leaving a thread function would end the whole test program, so it is turned
      // into a result text.
      try {
        result = QXPROJEKT(Value("TASK.MSK"));
      } catch (...) {
        result = Value("error");
      }
      ended = true;
    });
  }
  // Waits (bounded) until the task's form runs.
  bool started() {
    // Polls up to 500 times with 10 ms between, about 5 seconds, then gives up with false.
    for (int i = 0; i < 500; ++i) {
      if (obj::member(task, "oTaskProjekt").isObject()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
};

TEST_F(Ending, TaskListClosesTheTasksOwnFormsNotTheHost) {
  // CloseTaskListe sleeps while the two workers close their forms, so real time has to pass.
  gui::driver::useRealClock();
  writeMask("TASK.MSK", "[HAUPTMASKE]\nPOSSIZE={{0,0},{200,100}}\n");
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n");
  TaskThread one(object_), two(object_);
  // Both forms must be recorded before the list is closed; taskForm would otherwise find nothing
  // to send EXIT to.
  ASSERT_TRUE(one.started());
  ASSERT_TRUE(two.started());
  f->oTaskListe = Value::array({one.task, two.task});
  CloseTaskListe(*f);
  // Joined before the results are read, since result is a plain Value written by the worker.
  one.thread.join();
  two.thread.join();
  EXPECT_TRUE(one.ended && two.ended);
  EXPECT_EQ(one.result.asInt(), 0);
  EXPECT_EQ(lastKey(), 27);  // ended by the EXIT command
  EXPECT_EQ(obj::len(f->oTaskListe), 0u);
  EXPECT_FALSE(f->ende().isTrue());  // the host got no EXIT
  EXPECT_EQ(gui::GuiThread::current().peekCode(), 0);
}

TEST_F(Ending, TaskWithoutAFormOfItsOwnIsDroppedUnclosed) {
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n");
  Value task = newOf("FormTestTask");
  // Only oProjekt is set, which taskForm does not read. The entry therefore counts as unusable
  // until the limit of 20 is reached, and the reset empties the list.
  lang::objectSet(task, "oProjekt", object_);
  f->oTaskListe = Value::array({task, Value(5)});
  CloseTaskListe(*f);
  EXPECT_EQ(obj::len(f->oTaskListe), 0u);
  EXPECT_FALSE(f->ende().isTrue());
  EXPECT_EQ(gui::GuiThread::current().peekCode(), 0);  // nothing was posted to the host
}

// ---- mask change ------------------------------------------------------------------

TEST_F(Ending, MaskChangeChoosesByTheWindowsSpace) {
  writeMask("BREIT.MSK", "[HAUPTMASKE]\n[WECHSEL]\nSTART=AADD(aRan, 'breit')\n[W1]\nOBJEKT=\"STATIC\"\n");
  // WECHSEL stands behind X here, at another position than in the first mask. The expected calls
  // hold S1 but not X, so building goes on behind the section of the same name.
  writeMask("SCHMAL.MSK", "[HAUPTMASKE]\n[X]\n[WECHSEL]\nSTART=AADD(aRan, 'schmal')\n[S1]\nOBJEKT=\"STATIC\"\n");
  struct Case {
    const char* what;
    const char* choices;
    const char* mask;
    std::vector<std::string> built;
    // Tells whose START ran: that of the new mask after a change, the form's own when the mask
    // stays, none without choices.
    const char* ran;
  } cases[] = {
      {"wide window takes the pair", "{{'nBreite > 20', 'BREIT.MSK'}, 'SCHMAL.MSK'}", "BREIT.MSK",
       {"A<HAUPTMASKE<-", "W1<HAUPTMASKE<A"}, "breit"},
      {"condition fails: the text", "{{'nBreite > 2000', 'BREIT.MSK'}, 'SCHMAL.MSK'}", "SCHMAL.MSK",
       {"A<HAUPTMASKE<-", "S1<HAUPTMASKE<A"}, "schmal"},
      {"the current mask in other letters: no change", "{'t.msk'}", "T.MSK",
       {"A<HAUPTMASKE<-", "B<HAUPTMASKE<A"}, "hier"},
      {"no choices: no change, no START", "{}", "T.MSK", {"A<HAUPTMASKE<-", "B<HAUPTMASKE<A"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = form(std::string("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[A]\nOBJEKT=\"STATIC\"\n"
                              "[WECHSEL]\nOBJEKT=\"CHANGE-MSK\"\nSTART=AADD(aRan, 'hier')\nBEDINGUNG=") +
                  c.choices + "\n[B]\nOBJEKT=\"STATIC\"\n");
    // Declared anew for each case, so the START entries of one case do not show up in the next.
    lang::declarePrivate("aRan", Value::newArray());
    createForm(*f);
    EXPECT_EQ(f->cProjINIDateiName.text(), c.mask);
    EXPECT_EQ(test::builderCalls(), c.built);
    std::string ran;
    // The texts are joined, so a START that ran twice would show as breitbreit.
    for (const Value& v : lang::getVariable("aRan").arr().items) ran += v.text();
    EXPECT_EQ(ran, c.ran);
  }
}

// ---- deferred tasks and window style -------------------------------------------

TEST_F(Ending, DeferredTasksChangeTheElementsAfterTheyExist) {
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n");
  Value main = f->HauptDialog;
  auto area = gui::test::make<gui::Dialog>("GuiDialog", main, gui::test::xy(0, 0), gui::test::xy(300, 200));
  area->create();
  auto combo = gui::test::make<gui::Static>("GuiStatic", main, gui::test::xy(10, 100), gui::test::xy(50, 20));
  combo->create();
  combo->addMember("nFlg", Value(3));
  lang::declarePrivate("aRan", Value::newArray());
  f->aToDo = lang::eval("{}");
  f->aToDo.arr().items = {
      Value::array({Value("COMBOBOXHOEHE"), combo->self()}),
      Value::array({Value("MIN-TAB"), area->self()}),  // no line width: nothing
      Value::array({Value("FUNCTION"), Value("AADD(oProjekt:aToDo, {'FUNCTION', 'AADD(aRan, 1)'})")}),
      Value::array({Value("TRANSPARENT"), area->self(), Value(51)}),
  };
  ToDo(*f);
  // The edge at y + h stays at 120: 100 + 20 before, 60 + 60 after.
  EXPECT_EQ(combo->rect().y, 60);
  EXPECT_EQ(combo->rect().h, 60);
  EXPECT_EQ(obj::len(lang::getVariable("aRan")), 1u);  // the entry added during the walk ran
  // Alpha 51 of 255 is 0.2. The opacity is accepted only once the layered bit 524288 is in the
  // extended style, checked next.
  EXPECT_DOUBLE_EQ(lang::objectGet(area->self(), "opacity").asDouble(), 0.2);
  EXPECT_EQ(GetWindowLongA(windowHandle(area->self()), -20), 524288);
}

TEST_F(Ending, StyleBitsAreSetAndClearedAlone) {
  auto w = gui::test::make<gui::Dialog>("GuiDialog");
  w->create();
  const long long h = windowHandle(w->self());
  ASSERT_GT(h, 0);
  // Each call gives the word as it was before: 0, then 0x5, then 0x5 | 0x10 = 0x15, then 0x14 once
  // bit 0x1 is cleared.
  EXPECT_EQ(XbpSetOSWindowStyle(h, 0x5), 0);
  EXPECT_EQ(XbpSetOSWindowStyle(h, 0x10, true), 0x5);
  EXPECT_EQ(XbpSetOSWindowStyle(h, 0x1, false), 0x15);
  EXPECT_EQ(XbpSetOSWindowStyle(h, 0x100, false), 0x14);  // a bit not set: unchanged
  EXPECT_EQ(GetWindowLongA(h, -16), 0x14);
  EXPECT_EQ(GetWindowLongA(h, -20), 0);  // the extended style untouched
  EXPECT_FALSE(SetLayeredWindowAttributes(h, 10, 2));  // not layered
  w->destroy();
  const long long gone = h;
  // The handle table holds only a weak pointer. With the last owner gone the entry expires, and
  // the style reads 0 instead of 0x14.
  w.reset();
  EXPECT_EQ(GetWindowLongA(gone, -16), 0);
}

}  // namespace
}  // namespace qx::forms
