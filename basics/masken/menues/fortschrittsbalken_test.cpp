// The progress bar: range rules, the squares it draws, a range of zero.
#include "basics/masken/menues/fortschrittsbalken.h"

#include <gtest/gtest.h>

#include "platform/gui/gui_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::menues {
namespace {

using lang::Value;

// Creates bars through runtime expressions and compares the boxes they draw as text, the clear
// first and then the squares. The fixture keeps the latest bar in the private oBar, so expressions
// act on that one, while the pointer returned by bar() gives direct access to its drawing and
// size. Drawing happens only on display, increment, execute, setSize or paint, so a test has to
// cause one of these before it looks at the operations.
class ProgressBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lang::declarePrivate("oBar");  // scoped by the test's own private scope
  }
  // A bar of that size on the desktop, created.
  std::shared_ptr<ProgressBar> bar(double w, double h) {
    // The last argument asks for an invisible bar; create shows it all the same, which the first
    // test checks.
    Value b = lang::eval("ProgressBar():new(, , {10, 10}, {" + std::to_string(w) + ", " + std::to_string(h) + "}, , .F.)");
    // A second call replaces the bar in oBar. The earlier one stays on the desktop and can then be
    // reached only through its pointer.
    lang::setVariable("oBar", b);
    auto p = std::dynamic_pointer_cast<ProgressBar>(gui::partOf(b));
    lang::eval("oBar:create()");
    return p;
  }
  // The filled boxes: clears (colour -2) and squares (the bar's colour).
  static std::vector<std::string> ops(const ProgressBar& p) {
    std::vector<std::string> out;
    for (const gui::DrawOp& op : p.drawOps()) out.push_back(op.toString());
    return out;
  }
  void TearDown() override {
    // The bars are children of the desktop, which outlives the test, so they are destroyed here
    // and do not turn up in the next one.
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
  }
  // As a member it exists before SetUp declares oBar and ends after TearDown, so the private lasts
  // for the whole test.
  lang::PrivateScope scope_;
};

TEST_F(ProgressBarTest, HalfOfAWideBarFillsSixSquares) {
  auto p = bar(112, 12);
  EXPECT_EQ(p->squares(), 8) << "at create: INT(112 / 13)";
  EXPECT_TRUE(p->isVisible()) << "created visible whatever the constructor said";
  lang::eval("oBar:current := 50");
  lang::eval("oBar:display()");
  // The inside is 110 x 10, so half of it is 55 and the clear starts at 56. Five squares end
  // before 55, the last of them at 54; the sixth, 57 to 65, is the one in which the filled length
  // ends.
  EXPECT_EQ(ops(*p), (std::vector<std::string>{
                         "box 56 1 110 10 colour=-2 fill=2",
                         "box 2 2 10 9 colour=2 fill=2",
                         "box 13 2 21 9 colour=2 fill=2",
                         "box 24 2 32 9 colour=2 fill=2",
                         "box 35 2 43 9 colour=2 fill=2",
                         "box 46 2 54 9 colour=2 fill=2",
                         "box 57 2 65 9 colour=2 fill=2",
                     }));
  EXPECT_EQ(p->squares(), 10);
}

TEST_F(ProgressBarTest, EmptyFullAndBeyondTheMaximum) {
  auto p = bar(112, 12);
  // Position 0 still gives one square, and 250 draws the same as 100 because the filled length
  // stops at 110.
  struct Case {
    double position;
    std::size_t squares;
    const char* clear;
  } cases[] = {
      {0, 1, "box 1 1 110 10 colour=-2 fill=2"},
      {100, 10, "box 111 1 110 10 colour=-2 fill=2"},
      {250, 10, "box 111 1 110 10 colour=-2 fill=2"},
  };
  for (const Case& c : cases) {
    lang::eval("oBar:current := " + std::to_string(c.position));
    lang::eval("oBar:display()");
    const std::vector<std::string> o = ops(*p);
    ASSERT_FALSE(o.empty());
    EXPECT_EQ(o[0], c.clear) << c.position;
    // Less one for the clear. The count fits in every round because the operations read here are
    // those of the latest drawing, not a growing list.
    EXPECT_EQ(o.size() - 1, c.squares) << c.position;
  }
}

TEST_F(ProgressBarTest, ASquareOrTallBoxFillsFromTheBottom) {
  auto p = bar(12, 34);  // inside 10 x 32: two squares of 11, centred
  lang::eval("oBar:current := 50");
  lang::eval("oBar:display()");
  // Half of 32 is 16: the square from 7 to 15 lies below it, and the one from 18 to 26 is drawn as
  // the next.
  EXPECT_EQ(ops(*p), (std::vector<std::string>{
                         "box 1 16 10 32 colour=-2 fill=2",
                         "box 2 7 9 15 colour=2 fill=2",
                         "box 2 18 9 26 colour=2 fill=2",
                     }));
  // A square box is a vertical bar: the cleared part starts at the filled
  // height itself (0), not one pixel above it.
  auto q = bar(20, 20);
  lang::eval("oBar:current := 0");
  lang::eval("oBar:display()");
  ASSERT_FALSE(ops(*q).empty());
  EXPECT_EQ(ops(*q)[0], "box 1 0 18 18 colour=-2 fill=2");
}

TEST_F(ProgressBarTest, RangeAssignmentsSwapAndResetTheValue) {
  auto p = bar(112, 12);
  // The rows build on each other: each starts from the range and value the row before has left, so
  // they cannot be reordered or run singly.
  struct Case {
    const char* assign;
    double minimum, maximum, current, drawn;
  } cases[] = {
      {"oBar:maximum := 40", 0, 40, 0, 0},
      {"oBar:current := 7", 0, 40, 7, 7},
      {"oBar:current := 'x'", 0, 40, 7, 7},
      {"oBar:minimum := 60", 40, 60, 40, 40},
      {"oBar:maximum := 10", 10, 40, 10, 10},
      {"oBar:minimum := 20", 20, 40, 20, 20},
      {"oBar:current := 1", 20, 40, 1, 1},
      {"oBar:increment(5)", 20, 40, 1, 6},
      {"oBar:increment()", 20, 40, 1, 7},
      {"oBar:increment('a')", 20, 40, 1, 8},
  };
  for (const Case& c : cases) {
    lang::eval(c.assign);
    EXPECT_EQ(lang::eval("oBar:minimum").asDouble(), c.minimum) << c.assign;
    EXPECT_EQ(lang::eval("oBar:maximum").asDouble(), c.maximum) << c.assign;
    EXPECT_EQ(lang::eval("oBar:current").asDouble(), c.current) << c.assign;
    EXPECT_EQ(lang::eval("oBar:_current").asDouble(), c.drawn) << c.assign;
  }
  EXPECT_EQ(lang::eval("oBar:color").asInt(), 2);
  EXPECT_EQ(lang::eval("LEN(oBar:cStartTime)").asInt(), 8);
  EXPECT_EQ(lang::eval("oBar:nStep").asInt(), 1);
}

TEST_F(ProgressBarTest, IncrementRedrawsAtOnce) {
  auto p = bar(112, 12);
  lang::eval("oBar:current := 1");
  lang::eval("oBar:increment(49)");
  ASSERT_FALSE(ops(*p).empty());
  EXPECT_EQ(ops(*p)[0], "box 56 1 110 10 colour=-2 fill=2");
}

TEST_F(ProgressBarTest, ARangeOfZeroFillsNothing) {
  auto p = bar(112, 12);
  // Equal to the minimum, so nothing is swapped and the range becomes 0. The position of 5 set
  // next shows that the empty range decides, not the value.
  lang::eval("oBar:maximum := 0");
  lang::eval("oBar:current := 5");
  lang::eval("oBar:display()");
  EXPECT_EQ(ops(*p), (std::vector<std::string>{"box 1 1 110 10 colour=-2 fill=2"}));
  // The same rule on a bar that fills upwards, which has its own drawing method.
  auto q = bar(12, 40);
  lang::eval("oBar:maximum := 0");
  lang::eval("oBar:display()");
  EXPECT_EQ(ops(*q), (std::vector<std::string>{"box 1 1 10 38 colour=-2 fill=2"}));
}

TEST_F(ProgressBarTest, NewSizeClearsTheOldSquares) {
  auto p = bar(112, 12);
  lang::eval("oBar:setSize({60, 12})");
  // The clear covers the old inside, 110 wide, although the bar is 60 wide by now.
  EXPECT_EQ(ops(*p), (std::vector<std::string>{"box 1 1 110 10 colour=-2 fill=2"}));
  EXPECT_EQ(p->rect().w, 60);
  lang::eval("oBar:current := 100");
  lang::eval("oBar:display()");
  // The clear and five squares: the last ends at 55.5, and a sixth would end at 66.5, outside the
  // 58.
  EXPECT_EQ(ops(*p).size(), 1u + 5u) << "INT(58 / 11) squares";
}

TEST_F(ProgressBarTest, PaintRedraws) {
  auto p = bar(112, 12);
  p->invalidate();
  // invalidate only asks for a repaint; the bar draws when the waiting events are worked off here.
  gui::test::drain();
  EXPECT_EQ(ops(*p).size(), 2u);
}

TEST_F(ProgressBarTest, TheThreadBodyRedrawsAfterItsSignalOrItsWait) {
  auto p = bar(112, 12);
  // Given before the wait starts, the signal is remembered, so execute returns in this same thread
  // without a second one to wake it.
  lang::eval("oBar:signal()");
  lang::eval("oBar:execute()");
  EXPECT_EQ(ops(*p).size(), 2u);
  lang::eval("oBar:maxWait := 0");
  lang::eval("oBar:current := 100");
  lang::eval("oBar:execute()");
  // The clear and all ten squares. The first execute has used up the signal, so this one ends by
  // its time limit alone.
  EXPECT_EQ(ops(*p).size(), 11u) << "no signal: the wait of 0 hundredths ends, the bar redraws";
}

}  // namespace
}  // namespace qx::menues
