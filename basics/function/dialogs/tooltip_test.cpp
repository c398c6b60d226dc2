// The tool-tip watcher on a clock of its own: passes over the producer's
// last event decide when a tip shows, stays, moves on and goes.
#include "basics/function/dialogs/tooltip.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;
using dialogs::test::eventually;

class ToolTips : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    lang::setClock(&clock_);
    registerToolTipClasses();
    // Two sibling statics in one window, a third in another window.
    dlg_ = newPart<gui::Dialog>("GuiDialog", gui::desktop()->self(), 100, 200, 300, 200);
    dlg_->create();
    a_ = element(dlg_, 10, 20, "Tipp A");
    b_ = element(dlg_, 10, 60, "Tipp B");
    other_ = newPart<gui::Dialog>("GuiDialog", gui::desktop()->self(), 500, 200, 300, 200);
    other_->create();
    c_ = element(other_, 10, 20, "Tipp C");
    watcher_ = std::dynamic_pointer_cast<MagicHelp>(newWatcher().object());
    ASSERT_TRUE(watcher_);
    watcher_->atStart();
  }
  void TearDown() override {
    if (watcher_) watcher_->hideTip();
    watcher_.reset();
    lang::setClock(nullptr);
    GuiTest::TearDown();
  }
  static Value newWatcher() {
    lang::ArgList none{};
    return lang::objectCall(lang::callFunction("MagicHelp", {}), "new", none.args());
  }
  static gui::PartRef element(const std::shared_ptr<gui::Dialog>& parent, int x, int y, const char* tip) {
    auto s = newPart<gui::Static>("GuiStatic", parent->self(), x, y, 80, 20);
    s->create();
    lang::objectSet(s->self(), "toolTipText", Value(tip));
    return s;
  }
  // The producer (this thread) fetches an event of the element; the watcher
  // then passes over it.
  void event(const gui::PartRef& p, int code, Value mp1 = {}) {
    p->post(code, std::move(mp1));
    gui::GuiThread::current().fetch(1);
    watcher_->pass();
  }
  void motion(const gui::PartRef& p, double x, double y) { event(p, gui::ev::kMotion, gui::test::xy(x, y)); }
  // Time passes; the watcher passes again over the same last event.
  void rest(int ms) {
    clock_.advance(ms);
    watcher_->pass();
  }
  std::string tipText() const {
    gui::PartRef t = watcher_->tip();
    if (!t) return "(none)";
    for (const gui::DrawOp& op : t->drawOps())
      if (!op.text.empty()) return op.text;
    return "(no text)";
  }

  lang::VirtualClock clock_{36000};
  std::shared_ptr<gui::Dialog> dlg_, other_;
  gui::PartRef a_, b_, c_;
  std::shared_ptr<MagicHelp> watcher_;
};

TEST_F(ToolTips, TipShowsAfterMoreThanOneSecondOfRestBesideThePointer) {
  motion(a_, 5, 7);
  rest(1000);
  EXPECT_FALSE(watcher_->tipShown()) << "exactly one second is not enough";
  rest(100);
  ASSERT_TRUE(watcher_->tipShown());
  EXPECT_EQ(tipText(), "Tipp A");
  // Desktop position of the point (window 100/200 + element 10/20 + 5/7),
  // 6 to the right and 30 below.
  const gui::Rect r = watcher_->tip()->rect();
  EXPECT_EQ(r.x, 100 + 10 + 5 + 6);
  EXPECT_EQ(r.y, 200 + 20 + 7 - 30);
  EXPECT_GT(r.w, 8);
  EXPECT_TRUE(watcher_->tip()->isVisible());
  // The box in the tip colours, the text at 4/4.
  bool box = false;
  for (const gui::DrawOp& op : watcher_->tip()->drawOps()) box = box || op.text.empty();
  EXPECT_TRUE(box);
  EXPECT_EQ(lang::objectGet(Value(lang::ObjectRef(watcher_)), "oLastTipXBP").object(), a_);

  // Moving within the element keeps the tip where it is.
  motion(a_, 30, 9);
  rest(2000);
  EXPECT_TRUE(watcher_->tipShown());
  EXPECT_EQ(watcher_->tip()->rect().x, r.x);
}

TEST_F(ToolTips, SiblingShowsAtOnceOnlyRightAfterATip) {
  motion(a_, 5, 5);
  rest(1100);
  ASSERT_TRUE(watcher_->tipShown());
  motion(b_, 5, 5);  // a sibling: the tip moves over at once
  EXPECT_TRUE(watcher_->tipShown());
  EXPECT_EQ(tipText(), "Tipp B");

  motion(c_, 5, 5);  // another window: hidden at once
  EXPECT_FALSE(watcher_->tipShown());
  EXPECT_EQ(gui::desktop()->childList().size(), 2u) << "the tip window is destroyed";
  clock_.advance(600);
  motion(a_, 5, 5);  // sibling of the last tip, but more than 0.5 s later
  EXPECT_FALSE(watcher_->tipShown());
  rest(1100);
  EXPECT_EQ(tipText(), "Tipp A");
}

TEST_F(ToolTips, ClickBlocksTheElementUntilThePointerLeftIt) {
  motion(a_, 5, 5);
  rest(1100);
  ASSERT_TRUE(watcher_->tipShown());
  event(a_, gui::ev::kNeutral);  // the neutral event changes nothing
  EXPECT_TRUE(watcher_->tipShown());
  event(a_, gui::ev::kLbClick, gui::test::xy(5, 5));
  EXPECT_FALSE(watcher_->tipShown());
  motion(a_, 5, 5);
  rest(3000);
  EXPECT_FALSE(watcher_->tipShown()) << "blocked";
  motion(c_, 1, 1);
  motion(a_, 5, 5);
  rest(1100);
  EXPECT_TRUE(watcher_->tipShown());
}

TEST_F(ToolTips, TextComesFromTheHelpLabelFirst) {
  struct Case {
    const char* what;
    const char* label;  // nullptr: no help label
    const char* toolTip;
    const char* shown;  // nullptr: no tip
  } cases[] = {
      {"tool-tip text", nullptr, "Text", "Text"},
      {"label wins", "'Hilfe 12'", "Text", "Hilfe 12"},
      {"number label", "12", "", "12"},
      {"empty label hides the text", "''", "Text", nullptr},
      {"no text", nullptr, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    watcher_->hideTip();
    lang::objectSet(a_->self(), "toolTipText", Value(c.toolTip));
    lang::objectSet(a_->self(), "helpLink",
                    c.label ? lang::eval(std::string("MagicHelpLabel():new(") + c.label + ")") : Value());
    motion(c_, 1, 1);
    motion(a_, 5, 5);
    rest(1100);
    EXPECT_EQ(watcher_->tipShown(), c.shown != nullptr);
    if (c.shown) EXPECT_EQ(tipText(), c.shown);
    else EXPECT_EQ(gui::desktop()->childList().size(), 2u) << "no window made";
  }
}

TEST_F(ToolTips, DestroyedOrInnerElementsAreHandledSafely) {
  motion(a_, 5, 5);
  rest(1100);
  ASSERT_TRUE(watcher_->tipShown());
  // An event on the dialog's drawing area counts as the dialog's.
  event(dlg_->drawingArea(), gui::ev::kLbClick, gui::test::xy(1, 1));
  EXPECT_EQ(lang::objectGet(Value(lang::ObjectRef(watcher_)), "oBlockedXBP").object(), nullptr);
  EXPECT_FALSE(watcher_->tipShown());
  // The producer destroys the element the last event names: skipped.
  clock_.advance(600);
  motion(b_, 5, 5);
  b_->destroy();
  rest(2000);
  EXPECT_FALSE(watcher_->tipShown());
}

TEST_F(ToolTips, StoppingEndsTheThreadAndTakesTheTipAway) {
  watcher_.reset();
  Value w = newWatcher();
  auto watcher = std::static_pointer_cast<MagicHelp>(w.object());
  EXPECT_EQ(lang::objectGet(w, "producerID").asInt(), lang::threadId());
  lang::ArgList none{};
  ASSERT_TRUE(lang::objectCall(w, "start", none.args()).isTrue());
  ASSERT_TRUE(eventually([&] { return watcher->napping(); }));
  a_->post(gui::ev::kMotion, gui::test::xy(5, 5));
  gui::GuiThread::current().fetch(1);
  for (int i = 0; i < 15 && !watcher->tipShown(); ++i) {
    const int before = watcher->passCount();
    clock_.advance(100);
    ASSERT_TRUE(eventually([&] { return watcher->passCount() > before && watcher->napping(); }));
  }
  ASSERT_TRUE(watcher->tipShown());
  EXPECT_FALSE(watcher->waitLeft(std::chrono::milliseconds(0)));
  lang::PrivateScope scope;
  lang::declarePrivate("oHelp", w);
  lang::eval("oHelp:Aktiv := .f.");
  // The stop is heard at once, with the clock standing still; the tip has
  // gone by then.
  ASSERT_TRUE(watcher->waitLeft(std::chrono::seconds(2)));
  EXPECT_FALSE(watcher->tipShown());
  clock_.advance(100);
  ASSERT_TRUE(eventually([&] { return !watcher->active(); }));
  EXPECT_FALSE(watcher->tipShown());
  EXPECT_EQ(gui::desktop()->childList().size(), 2u);
}

}  // namespace
}  // namespace qx::dialogs
