/*
 * Builds small trees of parts, applies the growth or a visibility condition and compares the
 * resulting positions and sizes exactly. Positions are relative to the parent and y counts
 * upwards, so moving down means a smaller y. Some calls run through lang::eval by name, with
 * private variables as arguments, the others go straight to the C++ functions. The status passes
 * by reference from call to call, so the order of the steps within a test matters.
 */
#include "basics/masken/layout/visible.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"

namespace qx::layout::test {
namespace {

class VisibleTest : public LayoutTest {
 protected:
  // The rubric decides whether the element moves with others: "A-E" belongs to area A, while a
  // text without "-" belongs to none.
  Value named(const Value& parent, const char* rubric, double x, double y, double w, double h) {
    Value e = element(parent, x, y, w, h);
    putMember(e, "cRubrik", Value(rubric));
    return e;
  }
};

TEST_F(VisibleTest, AnAreaGrowsDownToItsLowestChild) {
  Value a = element(lang::objectGet(window(), "drawingArea"), 0, 200, 300, 100);
  Value c1 = element(a, 0, -30, 10, 10), c2 = element(a, 20, -10, 10, 10), c3 = element(a, 40, 5, 10, 10);
  Value form = element(window(), 0, 0, 1, 1);
  // The first entry is only a filler, so that index 2 proves the count starts at 1.
  putMember(form, "aAlleObjekte", Value::array({Value::array({Value("X"), Value()}),
                                                Value::array({Value("A"), a})}));
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  lang::eval("Projekt_VariableHoehe(2)");
  // The lowest child lies 30 below the edge: 200 - 30 = 170 and 100 + 30 = 130. Children with a
  // negative y rise by 30, while c3 at 5 keeps its y.
  EXPECT_EQ(geo(a), "0,170,300,130");
  EXPECT_EQ(geo(c1), "0,0,10,10");
  EXPECT_EQ(geo(c2), "20,20,10,10");
  EXPECT_EQ(geo(c3), "40,5,10,10");

  // Nothing below the lower edge: unchanged.
  variableHeight(a);
  EXPECT_EQ(geo(a), "0,170,300,130");
}

TEST_F(VisibleTest, AnAreaGrowsToTheChildrenOfItsInnerWindow) {
  Value dlg = part("GuiDialog", lang::objectGet(window(), "drawingArea"), 0, 100, 200, 100);
  Value c = element(lang::objectGet(dlg, "drawingArea"), 0, -25, 10, 10);
  variableHeight(dlg);
  // The child hangs in the inner drawing area, yet the dialog itself grows: 100 - 25 = 75, 100 +
  // 25 = 125.
  EXPECT_EQ(geo(dlg), "0,75,200,125");
  EXPECT_EQ(geo(c), "0,0,10,10");
}

TEST_F(VisibleTest, HideClosesTheGapAndShowReopensIt) {
  Value a = area(300, 200);
  Value above = named(a, "A-T", 10, 70, 40, 20);  // touches the element from above
  Value e = named(a, "A-E", 10, 50, 40, 20);
  Value below = named(a, "A-S", 10, 30, 40, 20);
  Value right = named(a, "A-R", 60, 10, 40, 10);
  Value left = named(a, "A-L", 0, 0, 5, 5);
  lang::PrivateScope scope;
  lang::declarePrivate("oE", e);
  lang::declarePrivate("nCond", Value(-1));
  lang::declarePrivate("nStatus", Value(-1));

  EXPECT_TRUE(lang::eval("Projekt_VisibleX(oE, 'nCond', @nStatus)").isTrue());
  EXPECT_EQ(lang::eval("nStatus").asInt(), 0);
  EXPECT_FALSE(call(e, "isVisible").isTrue());
  // -1 × 20 moves up by 20. The hidden element now shares y 70 with the one above, so position
  // alone could no longer tell which siblings to move back.
  EXPECT_EQ(posOf(e).b, 70);
  EXPECT_EQ(posOf(below).b, 50);
  EXPECT_EQ(posOf(right).b, 30);
  EXPECT_EQ(posOf(above).b, 70);
  EXPECT_EQ(posOf(left).b, 0);

  // The same result again acts no more.
  EXPECT_FALSE(lang::eval("Projekt_VisibleX(oE, 'nCond', @nStatus)").isTrue());
  EXPECT_EQ(posOf(below).b, 50);

  // Showing moves back exactly what the hide moved: not the element above.
  lang::eval("nCond := 1");
  EXPECT_TRUE(lang::eval("Projekt_VisibleX(oE, 'nCond', @nStatus)").isTrue());
  EXPECT_TRUE(call(e, "isVisible").isTrue());
  EXPECT_EQ(geo(e), "10,50,40,20");
  EXPECT_EQ(geo(above), "10,70,40,20");
  EXPECT_EQ(geo(below), "10,30,40,20");
  EXPECT_EQ(geo(right), "60,10,40,10");
  EXPECT_EQ(geo(left), "0,0,5,5");
}

TEST_F(VisibleTest, AFirstShowMovesByTheRule) {
  // Created hidden, shown by a number: the element and those at or below it
  // move down by its height.
  Value a = area(300, 200);
  Value e = named(a, "A-E", 10, 50, 40, 20);
  Value below = named(a, "A-S", 10, 30, 40, 20);
  call(e, "hide");
  Value status(-1);
  EXPECT_TRUE(Projekt_VisibleX(e, "1", status).isTrue());
  // No hide came before, so no siblings are remembered and position decides: 50 - 20 = 30, 30 - 20
  // = 10.
  EXPECT_EQ(posOf(e).b, 30);
  EXPECT_EQ(posOf(below).b, 10);
}

TEST_F(VisibleTest, WhatDoesNotMove) {
  Value a = area(300, 200);
  Value lone = named(a, "LONE", 10, 50, 40, 20);
  Value below = named(a, "A-S", 10, 30, 40, 20);
  Value status(-1);
  // No "-" in the rubric: hidden, nothing moves, false.
  EXPECT_FALSE(Projekt_VisibleX(lone, "-1", status).isTrue());
  EXPECT_FALSE(call(lone, "isVisible").isTrue());
  EXPECT_EQ(posOf(lone).b, 50);
  EXPECT_EQ(posOf(below).b, 30);

  // A logical condition shows or hides and never moves.
  Value e = named(a, "A-E", 10, 100, 40, 20);
  status = Value(-1);
  EXPECT_TRUE(Projekt_VisibleX(e, ".F.", status).isTrue());
  EXPECT_FALSE(call(e, "isVisible").isTrue());
  EXPECT_FALSE(Projekt_VisibleX(e, ".F.", status).isTrue());
  EXPECT_TRUE(Projekt_VisibleX(e, ".T.", status).isTrue());
  EXPECT_EQ(posOf(e).b, 100);
  EXPECT_EQ(posOf(below).b, 30);
  // Logical results leave the status alone; only a numeric one would set it to 0.
  EXPECT_EQ(status.asInt(), -1);

  // Neither logical nor number: unchanged, false.
  EXPECT_FALSE(Projekt_VisibleX(e, "'x'", status).isTrue());
  EXPECT_TRUE(call(e, "isVisible").isTrue());
}

}  // namespace
}  // namespace qx::layout::test
