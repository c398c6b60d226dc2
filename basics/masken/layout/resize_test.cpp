#include "basics/masken/layout/resize.h"

#include <cmath>

#include "basics/masken/layout/layout_testutil.h"

namespace qx::layout::test {
namespace {

class ResizeTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    parent = element(lang::objectGet(window(), "drawingArea"), 0, 0, 300, 200);
  }
  Value resizeInfo(Value place, double plusH, double plusW) {
    return Value::array({std::move(place), Value(plusH), Value(plusW)});
  }
  Value place(double x, double y, const char* flags) { return Value::array({pair(x, y), Value(flags)}); }
  Value parent;
};

TEST(CellsOf, TheRoundTripGivesThePixelsBack) {
  for (double px : {61.0, 60.0, 1.0, 999.0, 77.0})
    for (double cell : {7.0, 3.0, 8.0, 13.0, 0.1})
      EXPECT_EQ(std::trunc(cellsOf(px, cell) * cell), px) << px << "/" << cell;
  EXPECT_EQ(cellsOf(10, 0), 0);
}

TEST_F(ResizeTest, SpareRoomBelowIsTrimmedAndTheWidthFollowsTheRightmostChild) {
  Value o = element(parent, 10, 50, 100, 100);
  Value c1 = element(o, 5, 40, 20, 10), c2 = element(o, 30, 60, 31, 10);
  Projekt_ObjektResize(parent, o, resizeInfo(place(1, 2, ""), 1, 0), pair(7, 16), Value(), Value());
  EXPECT_EQ(geo(o), "7,32,61,76");
  EXPECT_EQ(geo(c1), "5,16,20,10");
  EXPECT_EQ(geo(c2), "30,36,31,10");
  // The background is form colour 6.
  EXPECT_EQ(gui::dumpValue(gui::partOf(o)->colorBG()), "0");
}

TEST_F(ResizeTest, AChildBelowTheBottomMakesTheAreaGrow) {
  Value o = element(parent, 0, 100, 100, 50);
  Value c = element(o, 0, -20, 40, 10);
  putMember(o, "cMacroFarbe", Value("2"));
  Projekt_ObjektResize(parent, o, resizeInfo(place(0, 0, "/D"), 0.5, 2), pair(8, 16), Value(), Value());
  EXPECT_EQ(geo(o), "0,0,56,78");
  EXPECT_EQ(geo(c), "0,8,40,10");
  EXPECT_EQ(gui::dumpValue(gui::partOf(o)->colorBG()), "5");
}

TEST_F(ResizeTest, APlaceGivenAsFlagsAlignsTheFittedArea) {
  // Right-aligned by its fitted width of 61 pixels, 61 / 7 cells wide.
  Value o = element(parent, 0, 0, 100, 100);
  element(o, 0, 0, 61, 10);
  Projekt_ObjektResize(parent, o, resizeInfo(Value("/R"), 0, 0), pair(7, 16), Value(), Value());
  EXPECT_EQ(geo(o), "239,0,61,100");
  Value p = element(parent, 0, 0, 100, 100);
  element(p, 0, 0, 61, 10);
  Projekt_ObjektResize(parent, p, resizeInfo(place(0, 0, "/R"), 0, 0), pair(7, 16), Value(), Value());
  EXPECT_EQ(geo(p), "239,0,61,100");
}

TEST_F(ResizeTest, ChildrenOfTheInnerWindowMoveIntoTheArea) {
  Value dlg = part("GuiDialog", parent, 0, 0, 200, 150);
  Value inner = lang::objectGet(dlg, "drawingArea");
  Value c = element(inner, 10, 30, 50, 20);
  Projekt_ObjektResize(parent, dlg, resizeInfo(place(0, 0, "/D"), 0, 0), pair(8, 16), Value(), Value());
  EXPECT_EQ(geo(c), "10,0,50,20");
  EXPECT_TRUE(parentOf(c).object() == dlg.object());
  EXPECT_EQ(sizeOf(dlg).a, 60);
  EXPECT_EQ(sizeOf(dlg).b, 120);
}

TEST_F(ResizeTest, NothingToMeasureLeavesTheAreaAlone) {
  Value o = element(parent, 5, 6, 70, 80);
  Projekt_ObjektResize(parent, o, resizeInfo(place(0, 0, "/D"), 1, 1), pair(8, 16), Value(), Value());
  EXPECT_EQ(geo(o), "5,6,70,80");
  EXPECT_TRUE(gui::partOf(o)->colorBG().isNil());
  Value dlg = part("GuiDialog", parent, 1, 2, 90, 80);
  Projekt_ObjektResize(parent, dlg, resizeInfo(place(0, 0, "/D"), 1, 1), pair(8, 16), Value(), Value());
  EXPECT_EQ(geo(dlg), "1,2,90,80");
}

}  // namespace
}  // namespace qx::layout::test
