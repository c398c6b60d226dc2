// The splitter bar XbpSplitbar driven by the scripted mouse: its size at
// creation, the drag with capture and colour, the neighbours following
// (clamped at their extents), live and at the release.
#include <gtest/gtest.h>

#include "platform/gui/capture.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {
namespace {

using lang::Value;
using gui::test::make;
using gui::test::xy;

class Splitbar : public gui::test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    dlg = make<gui::Dialog>("GuiDialog", {}, xy(100, 100), xy(400, 400));
    dlg->create();
    scope = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("oArea", dlg->drawingArea()->self());
    lang::declarePrivate("oBar", Value());
  }
  void TearDown() override {
    scope.reset();
    GuiTest::TearDown();
  }
  gui::PartRef neighbour(const char* name, double x, double y, double w, double h) {
    gui::PartRef p = make("GuiStatic", dlg->drawingArea()->self(), xy(x, y), xy(w, h));
    p->setRubric(name);
    p->create();
    return p;
  }
  // A bar between two neighbours: horizontal (0) with PRE below and SUC
  // above, or vertical with PRE left and SUC right.
  gui::PartRef bar(int orientation, bool live) {
    pre = orientation == 0 ? neighbour("PRE", 0, 0, 300, 100) : neighbour("PRE", 0, 0, 100, 300);
    suc = orientation == 0 ? neighbour("SUC", 0, 108, 300, 30) : neighbour("SUC", 108, 0, 25, 300);
    lang::declarePrivate("oPre", pre->self());
    lang::declarePrivate("oSuc", suc->self());
    lang::evalCommand(std::string("oBar := XbpSplitbar():new()"));
    lang::evalCommand("oBar:Predecessor := oPre");
    lang::evalCommand("oBar:Successor := oSuc");
    lang::evalCommand("oBar:Orientation := " + std::to_string(orientation));
    lang::evalCommand(std::string("oBar:Liveredraw := ") + (live ? ".T." : ".F."));
    lang::evalCommand(orientation == 0 ? "oBar:create(oArea, , {0, 100}, {300, 20})"
                                       : "oBar:create(oArea, , {100, 0}, {20, 300})");
    gui::PartRef b = gui::partOf(lang::getVariable("oBar"));
    b->setRubric("BAR");
    return b;
  }
  void mouse(const char* cmd, double x, double y) {
    gui::driver::runStep(Value::array({Value(cmd), Value("BAR"), xy(x, y)}));
    gui::test::drain();
  }
  // Presses at the grab point, fixes it with a first motion and moves to the end.
  void drag(double fromX, double fromY, double toX, double toY) {
    mouse("LBDOWN", fromX, fromY);
    mouse("MOTION", fromX, fromY);
    mouse("MOTION", toX, toY);
  }
  static std::string geo(const gui::PartRef& p) {
    const gui::Rect r = p->rect();
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
  }
  std::shared_ptr<gui::Dialog> dlg;
  std::unique_ptr<lang::PrivateScope> scope;
  gui::PartRef pre, suc;
};

TEST_F(Splitbar, CreatedEightPixelsThickAcrossItsAxis) {
  struct Case {
    const char* make;
    const char* size;
    int pointer;
  } cases[] = {
      {"XbpSplitbar():new(); oBar:Orientation := 0; oBar:create(oArea, , {0, 0}, {300, 20})", "300x8", 9},
      {"XbpSplitbar():new(); oBar:create(oArea, , {0, 0}, {20, 300})", "8x300", 8},
      {"XbpSplitbar():new(); oBar:Orientation := 0; oBar:create(oArea)", "0x8", 9},
      {"XbpSplitbar():new(); oBar:create(oArea)", "8x0", 8},
      {"XbpSplitbar():new(oArea, , {0, 0}, {50, 60}); oBar:create()", "8x60", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.make);
    std::string text = std::string("oBar := ") + c.make;
    for (std::size_t at = 0; at != std::string::npos;) {
      const std::size_t end = text.find("; ", at);
      lang::evalCommand(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
      at = end == std::string::npos ? end : end + 2;
    }
    const gui::PartRef b = gui::partOf(lang::getVariable("oBar"));
    ASSERT_TRUE(b);
    EXPECT_EQ(geo(b).substr(geo(b).find(' ') + 1), c.size);
    EXPECT_EQ(b->pointer(), c.pointer);
  }
}

// The first motion fixes the grab point; then the bar follows along its axis
// only, the neighbours with it, up to the successor's height (50 asked, 30
// possible); the colour is 8 while dragging and -15 after (none before).
TEST_F(Splitbar, HorizontalDragMovesTheNeighboursLiveAndStopsAtTheirExtent) {
  const gui::PartRef b = bar(0, true);
  mouse("LBDOWN", 10, 4);
  EXPECT_EQ(b->colorBG().asInt(), 8);
  EXPECT_EQ(gui::mouseCapture(), b);
  mouse("MOTION", 10, 4);
  mouse("MOTION", 30, 14);
  EXPECT_EQ(geo(b), "0,110 300x8");
  EXPECT_EQ(geo(pre), "0,0 300x110");
  EXPECT_EQ(geo(suc), "0,118 300x20");
  // The mouse is over the successor now: the capture brings its motion here.
  gui::driver::runStep(Value::array({Value("MOTION"), Value("SUC"), xy(5, 60)}));
  gui::test::drain();
  EXPECT_EQ(geo(b), "0,130 300x8");
  EXPECT_EQ(geo(pre), "0,0 300x130");
  EXPECT_EQ(geo(suc), "0,138 300x0");
  mouse("LBUP", 10, 4);
  EXPECT_EQ(b->colorBG().asInt(), -15);
  EXPECT_EQ(gui::mouseCapture(), nullptr);
  EXPECT_FALSE(lang::eval("oBar:lHasCapture").isTrue());
  // Outside a drag motion changes nothing.
  mouse("MOTION", 10, 80);
  EXPECT_EQ(geo(b), "0,130 300x8");
}

TEST_F(Splitbar, AClickWithoutMotionKeepsPlaceAndColour) {
  const gui::PartRef b = bar(0, true);
  b->setColorBG(Value(3));
  gui::driver::runStep(Value::array({Value("CLICK"), Value("BAR")}));
  gui::test::drain();
  EXPECT_EQ(geo(b), "0,100 300x8");
  EXPECT_EQ(b->colorBG().asInt(), 3);
  EXPECT_EQ(geo(pre), "0,0 300x100");
}

// Without live redraw the bar moves alone, no further than the successor's
// width allows (40 asked, 25 possible); the neighbours follow at the release.
TEST_F(Splitbar, VerticalDragWithoutLiveRedrawAdjustsAtTheRelease) {
  const gui::PartRef b = bar(1, false);
  drag(4, 10, 44, 90);
  EXPECT_EQ(geo(b), "125,0 8x300");
  EXPECT_EQ(geo(pre), "0,0 100x300");
  EXPECT_EQ(geo(suc), "108,0 25x300");
  mouse("LBUP", 4, 10);
  EXPECT_EQ(geo(b), "125,0 8x300");
  EXPECT_EQ(geo(pre), "0,0 125x300");
  EXPECT_EQ(geo(suc), "133,0 0x300");
}

// Mouse positions need not be whole pixels (a scripted step, a scaled
// screen): the bar stores whole pixels, and the neighbours move by what the
// bar moved, so the successor's far edge stays where it was (138 above a
// horizontal bar, 133 right of a vertical one) and it starts where the bar
// ends.
TEST_F(Splitbar, FractionalMotionKeepsTheSuccessorsFarEdge) {
  struct Case {
    int orientation;
    bool live;
    double fromX, fromY, toX, toY;
    const char* bar;
    const char* pre;
    const char* suc;
  } cases[] = {
      {0, true, 10, 4, 10, 14.5, "0,110 300x8", "0,0 300x110", "0,118 300x20"},
      {0, true, 10, 4, 10, -5.5, "0,90 300x8", "0,0 300x90", "0,98 300x40"},
      {1, true, 4, 10, 10.5, 10, "106,0 8x300", "0,0 106x300", "114,0 19x300"},
      {0, false, 10, 4, 10, 14.5, "0,110 300x8", "0,0 300x110", "0,118 300x20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.orientation) + (c.live ? " live" : " at release") + " to " + std::to_string(c.toY));
    const gui::PartRef b = bar(c.orientation, c.live);
    drag(c.fromX, c.fromY, c.toX, c.toY);
    mouse("LBUP", c.fromX, c.fromY);
    EXPECT_EQ(geo(b), c.bar);
    EXPECT_EQ(geo(pre), c.pre);
    EXPECT_EQ(geo(suc), c.suc);
    b->destroy();
    pre->destroy();
    suc->destroy();
  }
}

// Outside a drag SetPos places the bar alone: a form that arranges its
// windows moves the neighbours itself, and they would move twice.
TEST_F(Splitbar, SetPosOutsideADragLeavesTheNeighbours) {
  const gui::PartRef b = bar(0, true);
  lang::evalCommand("oBar:setPos({0, 80})");
  EXPECT_EQ(geo(b), "0,80 300x8");
  EXPECT_EQ(geo(pre), "0,0 300x100");
  EXPECT_EQ(geo(suc), "0,108 300x30");
  // A drag afterwards hands its own movement on from the new place.
  drag(10, 4, 10, 14);
  EXPECT_EQ(geo(b), "0,90 300x8");
  EXPECT_EQ(geo(pre), "0,0 300x110");
  EXPECT_EQ(geo(suc), "0,118 300x20");
}

// AdjustClients by name: a movement of 50 up with a successor of height 30
// is cut to 30 and the position given by reference corrected.
TEST_F(Splitbar, AdjustClientsCutsTheMovementAndCorrectsThePosition) {
  bar(0, true);
  lang::declarePrivate("aNeu", Value());
  lang::evalCommand("oBar:aOldPos := {0, 100}");
  lang::evalCommand("aNeu := {0, 150}");
  lang::evalCommand("oBar:AdjustClients(@aNeu)");
  EXPECT_EQ(lang::eval("aNeu[2]").asInt(), 130);
  EXPECT_EQ(geo(pre), "0,0 300x130");
  EXPECT_EQ(geo(suc), "0,138 300x0");
}

}  // namespace
}  // namespace qx::tabbrowser
