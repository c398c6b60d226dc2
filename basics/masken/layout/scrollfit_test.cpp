/*
 * Checks the scroll-area fit on a 300 x 200 main area, once through the script function with a
 * filter and once through the direct C++ call. The fixture supplies the form and its main area,
 * and each test registers its own elements before calling.
 */
#include "basics/masken/layout/scrollfit.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"

namespace qx::layout::test {
namespace {

class ScrollFitTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    form = element(window(), 0, 0, 1, 1);
    main = element(lang::objectGet(window(), "drawingArea"), 0, 0, 300, 200);
    putMember(form, "HauptDialog", main);
  }
  // Replaces the form's whole list with {name, element} pairs, the shape the function under test
  // reads.
  void registerAll(std::initializer_list<std::pair<const char*, Value>> entries) {
    Value all = Value::newArray();
    for (const auto& [name, o] : entries) all.arr().items.push_back(Value::array({Value(name), o}));
    putMember(form, "aAlleObjekte", all);
  }
  Value form, main;
};

TEST_F(ScrollFitTest, ElementsBelowTheEdgeMoveIntoTheTallerArea) {
  Value scroll = element(main, 0, 0, 280, 200);
  Value kopf = element(main, 0, 150, 100, 20);
  Value x = element(main, 0, -30, 50, 10);
  Value y = element(main, 10, 20, 50, 10);
  registerAll({{"HAUPTMASKE", main}, {"SCROLL", scroll}, {"KOPF", kopf}, {"X", x}, {"Y", y}});
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  lang::declarePrivate("oScroll", scroll);
  // The lowest unfiltered element is X at -30, so d is 30: the area becomes 200 + 30 = 230 high, X
  // goes to 0 and Y from 20 to 50. KOPF is held back by the filter, SCROLL and HAUPTMASKE by the
  // ancestor check.
  lang::eval("Projekt_Scrollfenster(oScroll, 'KOPF,FUSS')");

  EXPECT_EQ(geo(scroll), "0,0,280,230");
  EXPECT_EQ(geo(x), "0,0,50,10");  // the lowest now stands on the area's lower edge
  EXPECT_EQ(geo(y), "10,50,50,10");
  EXPECT_TRUE(parentOf(x).object() == scroll.object());
  EXPECT_TRUE(parentOf(y).object() == scroll.object());
  // Named in the filter: stays.  The area and the main area holding it are
  // never moved into the area.
  EXPECT_TRUE(parentOf(kopf).object() == main.object());
  EXPECT_EQ(geo(kopf), "0,150,100,20");
  EXPECT_TRUE(parentOf(scroll).object() == main.object());
  EXPECT_EQ(geo(main), "0,0,300,200");
}

TEST_F(ScrollFitTest, NothingBelowTheEdgeChangesNothing) {
  Value scroll = element(main, 0, 0, 280, 100);
  Value x = element(main, 0, 0, 50, 10);
  registerAll({{"X", x}, {"SCROLL", scroll}});
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  // The lowest y is exactly 0, which does not count as below the edge. The area is 100 high and
  // the main area 200, so an unwanted resize would show up in the height.
  Projekt_Scrollfenster(scroll, "");
  EXPECT_EQ(geo(scroll), "0,0,280,100");
  EXPECT_TRUE(parentOf(x).object() == main.object());
}

}  // namespace
}  // namespace qx::layout::test
