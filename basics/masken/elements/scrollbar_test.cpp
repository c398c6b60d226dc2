// The scroll bars: the mouse bar's members and range, the touch bar's part
// geometry, thumb boxes, stepping and pixel raster.
#include "basics/masken/elements/scrollbar.h"

#include <gtest/gtest.h>

#include "basics/masken/elements/control_util.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::elements {
namespace {

using lang::Value;

std::string lit(const Value& v) { return gui::dumpValue(v); }

// The expected numbers follow p = 160 - (n - 1) * 1.6 for a vertical bar and p = (n - 1) * 1.6 for
// a horizontal one. n = 20 gives 129.6, so the box starts at 129.6 - 80 - 15 = 34.6 in the upper
// part. Near the middle the thumb spans both parts: at n = 60 of the horizontal bar 1 pixel is in
// the first part and 14 are in the second, together 15.
TEST(TouchThumb, BoxesFollowThePositionAsTheScaleRulesSay) {
  struct Case {
    bool vertical;
    double n;
    const char* up;
    const char* down;
  };
  // Scale 160 pixels, range {1, 100}: 1.6 pixels per position, middle 80.
  const Case cases[] = {
      {true, 1, "{{0, 65}, {0, 15}, \"/D\"}", "NIL"},  // p = 160 (top)
      {true, 100, "NIL", "{{0, -13.4}, {0, 15}, \"/D\"}"},  // p = 1.6: drawn from y = 0
      {true, 50, "{{0, 0}, {0, 1}, \"/D\"}", "{{0, 66}, {0, 15}, \"/D\"}"},  // p = 81.6, d = 1
      {true, 51, "{{0, 0}, {0, 1}, \"/D\"}", "{{0, 66}, {0, 15}, \"/D\"}"},  // p = 80: d 0 -> 1
      {true, 52, "{{0, 0}, {0, -1}, \"/D\"}", "{{0, 64}, {0, 15}, \"/D\"}"},  // p = 78.4: d = -1 stays
      {true, 20, "{{0, 34.6}, {0, 15}, \"/D\"}", "NIL"},  // p = 129.6 > M
      {true, 80, "NIL", "{{0, 18.6}, {0, 15}, \"/D\"}"},  // p = 33.6
      {false, 1, "{{0, 0}, {15, 0}, \"/D\"}", "NIL"},  // left end
      {false, 51, "{{66, 0}, {14, 0}, \"/D\"}", "{{0, 0}, {1, 0}, \"/D\"}"},  // p = 80: d <= 0 -> 1
      {false, 60, "{{79, 0}, {1, 0}, \"/D\"}", "{{0, 0}, {14, 0}, \"/D\"}"},  // p = 94.4, d = 14
      {false, 100, "NIL", "{{65, 0}, {15, 0}, \"/D\"}"},  // p = 158.4 > S - 15
      {false, 70, "NIL", "{{30.4, 0}, {15, 0}, \"/D\"}"},  // p = 110.4 > M
  };
  for (const Case& c : cases) {
    ThumbBoxes t = touchThumb(c.vertical, 160, 1.6, 100, c.n);
    EXPECT_EQ(lit(t.up), c.up) << c.vertical << " " << c.n;
    EXPECT_EQ(lit(t.down), c.down) << c.vertical << " " << c.n;
  }
}

// The highest position 0 comes with r = 160, the scale divided by 1; the box must equal that of
// position 1 in a normal range.
TEST(TouchThumb, ARangeBelowOneCountsAsOne) {
  ThumbBoxes t = touchThumb(true, 160, 160, 0, 1);
  EXPECT_EQ(lit(t.up), "{{0, 65}, {0, 15}, \"/D\"}");
}

TEST(TouchParts, SectionsSplitTheScaleAndFollowTheLongerSide) {
  struct Case {
    double w, h;
    const char* pgup;
    const char* pgdn;
    const char* oben;
  };
  // The first bar leaves 200 - 2 * 20 = 160 pixels, split 80 and 80. The second leaves 161, and
  // the odd pixel goes to PGDN. The square one leaves 40 - 80 = -40, so its halves are -20:
  // lengths are not cut off at 0.
  const Case cases[] = {
      {20, 200, "PosSize     = {{0,0},{0,80},\"/D++\"}", "PosSize     = {{0,0},{0,80},\"/D++\"}",
       "PosSize     = {{0,0},{0,20},\"/D/O/L\"}"},
      {201, 20, "PosSize     = {{0,0},{80,0},\"/D<\"}", "PosSize     = {{0,0},{81,0},\"/D<\"}",
       "PosSize     = {{0,0},{20,0},\"/D/O/L\"}"},
      {40, 40, "PosSize     = {{0,0},{-20,0},\"/D<\"}", "PosSize     = {{0,0},{-20,0},\"/D<\"}",
       "PosSize     = {{0,0},{40,0},\"/D/O/L\"}"},  // a square bar is horizontal
  };
  for (const Case& c : cases) {
    std::vector<Value> s = touchPartSections(c.w, c.h);
    // Has to stop the test on a wrong count, since the next lines index s[0] to s[3].
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(item(s[0], 1).text(), "OBEN");
    EXPECT_EQ(item(s[1], 1).text(), "PGUP");
    EXPECT_EQ(item(s[2], 1).text(), "PGDN");
    EXPECT_EQ(item(s[3], 1).text(), "UNTEN");
    EXPECT_EQ(item(s[0], 3).text(), c.oben);
    EXPECT_EQ(item(s[1], 3).text(), c.pgup);
    EXPECT_EQ(item(s[2], 3).text(), c.pgdn);
  }
  // The clicks the parts send.
  std::vector<Value> v = touchPartSections(20, 200), h = touchPartSections(200, 20);
  // The arrows send a command and a step, the vertical page parts a command alone. The double
  // click on the horizontal PGUP leaves the command out and steps by -10000, so that clamping ends
  // at the first position. Lines are looked up by place, so a line inserted into a section shifts
  // these numbers.
  EXPECT_EQ(item(v[0], 6).text(), "GraClick    = oO:oItemParent:Scroll(1,-1)");
  EXPECT_EQ(item(v[1], 9).text(), "GraClick    = oO:oItemParent:Scroll(3)");
  EXPECT_EQ(item(v[2], 7).text(), "GraClick    = oO:oItemParent:Scroll(4)");
  EXPECT_EQ(item(v[3], 6).text(), "GraClick    = oO:oItemParent:Scroll(2,1)");
  EXPECT_EQ(item(h[1], 6).text(), "GraDBLClick = oO:oItemParent:Scroll(,-10000)");
  EXPECT_EQ(item(h[2], 7).text(), "GraClick    = oO:oItemParent:Scroll(4,+25)");
}

class ScrollbarTest : public gui::test::GuiTest {};

TEST_F(ScrollbarTest, MouseBarKeepsItsOwnerMembersAndStartsWithRangeOneOne) {
  Value bar = lang::eval("QxScrollbar():new(NIL, NIL, {0,0}, {20,200})");
  ASSERT_TRUE(bar.isObject());
  EXPECT_EQ(lang::eval("valtype(QxScrollbar():new())").text(), "O");
  auto o = bar.object();
  EXPECT_EQ(lit(o->var("nNr")), "0");
  EXPECT_EQ(lit(lang::objectGet(bar, "cRubrik")), "\"\"");
  EXPECT_EQ(lit(o->var("Off")), ".F.");
  EXPECT_EQ(lit(o->var("MoveFunction")), "\"\"");
  EXPECT_EQ(lit(o->var("LoadPaint")), ".F.");
  EXPECT_TRUE(o->var("oDialogBereich").isNil());
  // A range set before create does not last: afterwards it reads {1, 1} and not {1, 50}, so owners
  // have to set theirs after create.
  call(bar, "setRange", {Value::array({Value(1), Value(50)})});
  call(bar, "create");
  EXPECT_EQ(lit(lang::objectGet(bar, "range")), "{1, 1}");
  EXPECT_EQ(call(bar, "className").text(), "QxScrollbar");
  call(bar, "destroy");
}

// A touch bar whose parts are not made: the arithmetic members alone.
Value bareTouchBar(bool vertical, double scale, double width) {
  // No part exists on this bar, so the members the arithmetic needs are put in by hand: the
  // direction, the scale length and, in aSize, the width used by the pixel raster.
  Value bar = lang::eval("QxScrollbarTouch():new()");
  auto o = bar.object();
  put(*o, "lVertikal", Value(vertical));
  put(*o, "nSkalaDOT", num(scale));
  put(*o, "aSize", Value::array({num(width), Value(20)}));
  return bar;
}

TEST_F(ScrollbarTest, TouchBarClampsPositionsAndStepsFromTheRangeBase) {
  Value bar = bareTouchBar(true, 160, 20);
  auto o = bar.object();
  EXPECT_EQ(lit(o->var("Range")), "{1, 100}");
  EXPECT_EQ(lit(o->var("nAddZeile")), "3");
  call(bar, "SetRange", {Value::array({Value(1), Value(100)})});
  // 160 pixels / 100 positions. SetRange also fills aZeigerPos for position 1, before SetData is
  // called.
  EXPECT_EQ(lit(o->var("nSkalaDOTRaster")), "1.6");
  EXPECT_EQ(lit(o->var("aZeigerPos")), "{{{0, 65}, {0, 15}, \"/D\"}, NIL}");
  struct Case {
    Value arg;
    int shown;
  };
  // The order counts, because the cases share one bar: nil leaves the position as it is and so
  // shows the 100 that the clamped 250 left behind.
  const Case cases[] = {{Value(0), 1}, {Value(-5), 1}, {Value(1), 1}, {Value(250), 100}, {Value(), 100}, {Value(7), 7}};
  for (const Case& c : cases) {
    call(bar, "SetData", {c.arg});
    EXPECT_EQ(call(bar, "GetData").asInt(), c.shown) << lit(c.arg);
  }
  // The owner's block gets {Range[1], command}; steps clamp the base.
  lang::PrivateScope scope;
  lang::declarePrivate("aGot", Value::newArray());
  lang::objectSet(bar, "Scroll", lang::eval("{|a, b, o| aadd(aGot, a)}"));
  // Scroll steps from Range[1], still 1, and not from the 7 last given to SetData; otherwise the
  // first entry would hold 6. Each -1 gives 0 and is clamped to 1. Command 4 without a step keeps
  // the base, and +10000 stops at 100, where the missing command arrives as 0.
  for (int i = 0; i < 3; ++i) call(bar, "Scroll", {Value(1), Value(-1)});
  call(bar, "Scroll", {Value(4)});
  call(bar, "Scroll", {Value(), Value(10000)});
  EXPECT_EQ(lit(lang::getVariable("aGot")), "{{1, 1}, {1, 1}, {1, 1}, {1, 4}, {100, 0}}");
  EXPECT_EQ(call(bar, "GetData").asInt(), 100);
  EXPECT_TRUE(lang::eval("QxScrollbarTouch():new()").object()->var("oZeiger").isNil());
}

TEST_F(ScrollbarTest, TouchBarPixelRasterAndARangeBelowOne) {
  Value bar = bareTouchBar(false, 500, 600);
  auto o = bar.object();
  call(bar, "SetRange", {Value::array({Value(1), Value(100)}), Value(1000)});
  // (1000 - 600) / 100 = 4: the pixels beyond the bar's width, spread over the positions. Position
  // 11 is ten steps on, hence the raster position -10 * 4 = -40.
  EXPECT_EQ(lit(o->var("nDOTRaster")), "4");
  call(bar, "SetData", {Value(11)});
  EXPECT_EQ(call(bar, "GetData").asInt(), 11);
  EXPECT_EQ(lit(o->var("nDOTRasterPos")), "-40");
  call(bar, "SetData", {Value(1)});
  call(bar, "GetData");
  EXPECT_EQ(lit(o->var("nDOTRasterPos")), "0");
  // A range whose highest position is 0 counts as 1: no division by zero.
  call(bar, "SetRange", {Value::array({Value(1), Value(0)}), Value(1000)});
  EXPECT_EQ(lit(o->var("nSkalaDOTRaster")), "500");
  EXPECT_EQ(lit(o->var("nDOTRaster")), "400");
  // No block was put into the Scroll member of this bar, so the method must also work without one;
  // the step of 10 is clamped to the single position 1.
  call(bar, "Scroll", {Value(2), Value(10)});
  EXPECT_EQ(call(bar, "GetData").asInt(), 1);
}

}  // namespace
}  // namespace qx::elements

// ---- built from mask sections ------------------------------------------------------

#include "basics/masken/elements/controls_testutil.h"

namespace qx::elements::test {
namespace {

class ScrollbarBuildTest : public ControlsTest {
 protected:
  gui::Rect rectOf(const Value& o) { return gui::partOf(o)->rect(); }
};

TEST_F(ScrollbarBuildTest, VerticalBarsTakeTheNarrowerWidthAndVertikalNMakesThemHorizontal) {
  // Both sections ask for width 26 and differ only in VERTIKAL: without the key the bar is
  // vertical (type 2) and narrowed to 20, with 'N' it is horizontal (type 1) and keeps 26.
  Value v = one(mask({{"V", "OBJEKT = \"SCROLLBAR\"", "POSSIZE = {{0,0},{26,0},'/D'}"}}));
  Value h = one(mask({{"H", "OBJEKT = \"SCROLLBAR\"", "POSSIZE = {{0,0},{26,0},'/D'}", "VERTIKAL = 'N'"}}));
  EXPECT_EQ(gui::partOf(v)->className(), "QxScrollbar");
  EXPECT_EQ(rectOf(v).w, 20);
  EXPECT_EQ(rectOf(h).w, 26);
  EXPECT_EQ(lang::objectGet(v, "type").asInt(), 2);
  EXPECT_EQ(lang::objectGet(h, "type").asInt(), 1);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(v, "range")), "{1, 1}");
  EXPECT_EQ(lang::objectGet(v, "cRubrik").text(), "V");
}

// The columns of KOPF add up to 40 cells and the parent is 400 pixels wide. Cells of 8 need 320
// and cells of 10 exactly 400, which still fits, so no bar is made; cells of 12 need 480 and the
// bar stays.
TEST_F(ScrollbarBuildTest, PruefLgDropsABarWhoseColumnsFitTheParent) {
  Value m = mask({{"KOPF", "CAPTION = {{'Konto', 10}, {'Name', 30}}"},
                  {"HS", "OBJEKT = \"SCROLLBAR\"", "VERTIKAL = 'N'", "PRUEF-LG = 'KOPF'",
                   "POSSIZE = {{0,0},{40,1},'/D'}"}});
  lang::objectSet(form, "aProjINI", m);
  auto parent = gui::test::make<gui::Static>("GuiStatic", dlg->drawingArea()->self(), gui::test::xy(0, 0),
                                              gui::test::xy(400, 100));
  parent->create();
  struct Case {
    int cellWidth;
    bool kept;
  };
  for (Case c : {Case{8, false}, Case{10, false}, Case{12, true}}) {
    lang::objectSet(form, "aRaster", Value::array({Value(c.cellWidth), Value(15)}));
    Value made = call(form, "createObjekte", {m, Value(2), parent->self(), Value()});
    EXPECT_EQ(made.arr().items.size(), c.kept ? 1u : 0u) << c.cellWidth;
  }
}

TEST_F(ScrollbarBuildTest, TouchBarBuildsItsPaintedPartsAndScrollsByTheirClicks) {
  Value bar = one(mask({{"TB", "OBJEKT = \"SCROLLBARTOUCH\"", "POSSIZE = {{0,0},{20,200},'/D'}"}}));
  ASSERT_TRUE(bar.isObject());
  EXPECT_EQ(gui::partOf(bar)->className(), "QxScrollbarTouch");
  struct Part {
    const char* member;
    int y, h;
  };
  // As y points up, the parts cover 0-20, 20-100, 100-180 and 180-200 from the bottom, without a
  // gap. oPB1 is the upper arrow, oPB2 the lower.
  for (Part p : {Part{"oPB1", 180, 20}, Part{"oPGUP", 100, 80}, Part{"oPGDN", 20, 80}, Part{"oPB2", 0, 20}}) {
    Value part = lang::objectGet(bar, p.member);
    ASSERT_TRUE(part.isObject()) << p.member;
    gui::Rect r = rectOf(part);
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}), std::vector<int>({0, p.y, 20, p.h})) << p.member;
    // The generated click lines reach the bar through oItemParent, so it has to be this very
    // object and not an equal one.
    EXPECT_TRUE(lang::objectGet(part, "oItemParent").sameReference(bar));
  }
  EXPECT_EQ(gui::dumpValue(lang::objectGet(bar, "nSkalaDOT")), "160");
  EXPECT_TRUE(lang::objectGet(bar, "lVertikal").isTrue());
  lang::declarePrivate("aGot", Value::newArray());
  lang::objectSet(bar, "Scroll", lang::eval("{|a, b, o| aadd(aGot, a)}"));
  // The block is already in place here, yet aGot later holds the four clicks alone: SetRange does
  // not evaluate it.
  call(bar, "SetRange", {lang::eval("{1, 100}")});
  // The thumb of position 1 stands in PGUP: a box of colour 10, width 2.
  Value pgup = lang::objectGet(bar, "oPGUP");
  gui::test::drain();
  std::vector<std::string> ops;
  for (const gui::DrawOp& op : gui::partOf(pgup)->drawOps()) ops.push_back(op.toString());
  EXPECT_NE(std::find(ops.begin(), ops.end(), "box 1 65 19 78 colour=1 fill=1"), ops.end()) << ::testing::PrintToString(ops);
  click("UNTEN");
  click("UNTEN");
  click("PGDN");
  click("OBEN");
  // From 1 the arrow steps to 2 and 3, the page click carries no step and leaves 3, and OBEN goes
  // back to 2. The second number of an entry is the command of the clicked part.
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aGot")), "{{2, 2}, {3, 2}, {3, 4}, {2, 1}}");
  EXPECT_EQ(call(bar, "GetData").asInt(), 2);
}

}  // namespace
}  // namespace qx::elements::test
