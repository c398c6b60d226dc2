#include "basics/masken/layout/arrange.h"

#include "basics/masken/layout/guides.h"
#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"

namespace qx::layout::test {
namespace {

class ArrangeTest : public LayoutTest {
 protected:
  // Elements of the given sizes, all at {0, 0} of the area.
  std::vector<Value> elements(const Value& a, std::initializer_list<Pair> sizes) {
    std::vector<Value> out;
    for (const Pair& s : sizes) out.push_back(element(a, 0, 0, s.a, s.b));
    return out;
  }
  std::vector<std::string> geos(const std::vector<Value>& els) {
    std::vector<std::string> out;
    for (const Value& e : els) out.push_back(geo(e));
    return out;
  }
};

TEST_F(ArrangeTest, RowsWrapStackAndTheHeightFits) {
  // No options: left-aligned, no gaps, rows touching.  An element that fits
  // the rest of the row exactly stays in it; one pixel more wraps.
  Value a = area(200, 100);
  auto els = elements(a, {{100, 20}, {100, 30}, {60, 10}, {140, 10}, {1, 5}});
  Value anz;
  EXPECT_TRUE(Projekt_OrdneElementeNeu(a, "", Value(), &anz));
  EXPECT_EQ(geos(els), (std::vector<std::string>{"0,15,100,20", "100,15,100,30", "0,5,60,10", "60,5,140,10",
                                                "0,0,1,5"}));
  EXPECT_EQ(geo(a), "0,0,200,45");
  EXPECT_EQ(anz.asInt(), 2);
}

TEST_F(ArrangeTest, DefaultOptionsCentreRowsTwoCellsApart) {
  Value form = element(window(), 0, 0, 10, 10);
  putMember(form, "aRaster", pair(8, 16));
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  Value a = area(200, 100);
  auto els = elements(a, {{50, 20}, {50, 20}, {150, 10}});
  lang::declarePrivate("oSelf", els[0]);
  lang::declarePrivate("n", Value(0));
  // The area defaults to the parent of the element being built.
  EXPECT_TRUE(lang::eval("Projekt_OrdneElementeNeu(, , , @n)").isTrue());
  EXPECT_EQ(lang::eval("n").asInt(), 2);
  EXPECT_EQ(geos(els), (std::vector<std::string>{"50,74,50,20", "117,74,50,20", "25,32,150,10"}));
  EXPECT_EQ(geo(a), "0,0,200,126");
}

TEST_F(ArrangeTest, HorizontalAlignmentOfARow) {
  struct Case {
    const char* options;
    std::initializer_list<Pair> sizes;
    std::vector<double> xs;
  } cases[] = {
      {"/H ", {{40, 10}, {60, 10}}, {33, 106}},
      {"/H=50", {{40, 10}, {60, 10}}, {25, 115}},
      {"/H=50", {{40, 10}}, {80}},  // one element: no gap, centred
      {"/R ", {{40, 10}, {60, 10}}, {100, 140}},
      {"/R /LINKS=1", {{40, 10}, {60, 10}}, {84, 132}},
      {"/M ", {{40, 10}}, {80}},
      {"/M /LINKS=1", {{40, 10}}, {84}},  // left margin one cell more than the right one
      {"/FIX /H ", {{120, 10}, {100, 10}}, {0, 120}},  // wider than the area: as the first pass left it
      {"/H /R ", {{40, 10}, {60, 10}}, {33, 106}},     // only the first alignment present counts
  };
  for (const Case& c : cases) {
    Value a = area(200, 100);
    auto els = elements(a, c.sizes);
    Projekt_OrdneElementeNeu(a, std::string(c.options) + " /RASTER={8,16}", Value());
    std::vector<double> xs;
    for (const Value& e : els) xs.push_back(posOf(e).a);
    EXPECT_EQ(xs, c.xs) << c.options;
  }
}

TEST_F(ArrangeTest, FixedRowAlignedVertically) {
  struct Case {
    const char* options;
    double y;
  } cases[] = {{"/FIX /U /UNTEN=0.5", 8}, {"/FIX /O /OBEN=1", 64}, {"/FIX", 40}};
  for (const Case& c : cases) {
    Value a = area(200, 100);
    auto els = elements(a, {{150, 20}, {150, 20}});
    Projekt_OrdneElementeNeu(a, std::string(c.options) + " /RASTER={8,16}", Value());
    EXPECT_EQ(posOf(els[0]).b, c.y) << c.options;
    EXPECT_EQ(posOf(els[1]).b, c.y) << c.options;
    EXPECT_EQ(posOf(els[1]).a, 150) << c.options;  // no wrapping
    EXPECT_EQ(geo(a), "0,0,200,100") << c.options;
  }
}

TEST_F(ArrangeTest, LineUpWithSingleElementRows) {
  Value a = area(100, 100);
  auto els = elements(a, {{40, 10}, {40, 10}, {40, 10}, {40, 10}});
  Projekt_OrdneElementeNeu(a, "/ORDNE=1", Value());
  // No single-element row: left 1000 and right 0 as they started.
  EXPECT_EQ(posOf(els[0]).a, 1000);
  EXPECT_EQ(posOf(els[1]).a, -40);

  Value b = area(100, 100);
  auto more = elements(b, {{40, 10}, {40, 10}, {30, 10}, {30, 10}, {90, 10}});
  Projekt_OrdneElementeNeu(b, "/ORDNE=1", Value());
  std::vector<double> xs;
  for (const Value& e : more) xs.push_back(posOf(e).a);
  EXPECT_EQ(xs, (std::vector<double>{0, 50, 0, 60, 0}));
  EXPECT_EQ(geo(b), "0,0,100,100");  // /ORDNE= keeps the height
}

TEST_F(ArrangeTest, Grids) {
  Value a = area(200, 100);
  auto els = elements(a, {{60, 10}, {60, 10}, {60, 10}, {60, 10}});
  Projekt_OrdneElementeNeu(a, "/ORDNE=2B", Value());
  EXPECT_EQ(geos(els), (std::vector<std::string>{"1,88,60,10", "62,88,60,10", "123,88,60,10", "1,76,60,10"}));

  // Spread over the area: (200 - 180) / 4 across, (100 - 20) / 3 down.
  Value b = area(200, 100);
  els = elements(b, {{60, 10}, {60, 10}, {60, 10}, {60, 10}});
  Projekt_OrdneElementeNeu(b, "/ORDNE=2", Value());
  EXPECT_EQ(geos(els), (std::vector<std::string>{"5,63,60,10", "70,63,60,10", "135,63,60,10", "5,26,60,10"}));
}

TEST_F(ArrangeTest, DownKeepsTheTopEdgeAndReplacesTheGuideLine) {
  Value win = window();
  Value a = element(lang::objectGet(win, "drawingArea"), 0, 300, 200, 100);
  putMember(a, "aSonstiges", Projekt_LoadSonstiges(a, a, Value::array({Value::array({Value("|xFUSS"), Value(1)})}),
                                                   pair(8, 16)));
  Value e = element(a, 0, 0, 50, 20);
  Projekt_OrdneElementeNeu(a, "/SONS=|xFUSS /DOWN", Value());
  EXPECT_EQ(geo(a), "0,380,200,20");
  EXPECT_EQ(geo(e), "0,0,50,20");
  EXPECT_EQ(gui::dumpValue(Projekt_GetSonstiges(a, "|xFUSS")), "{380, 0, 0}");
}

TEST_F(ArrangeTest, OnlyElementsTakePart) {
  Value a = area(200, 100);
  Value plain = part("GuiStatic", a, 10, 70, 30, 20);
  Value anz(7);
  Projekt_OrdneElementeNeu(a, " /OBEN=2 /RASTER={8,16}", Value(), &anz);
  EXPECT_EQ(geo(plain), "10,70,30,20");
  EXPECT_EQ(geo(a), "0,0,200,32");  // no rows: the height is the gap alone
  EXPECT_EQ(anz.asInt(), 7);
}

}  // namespace
}  // namespace qx::layout::test
