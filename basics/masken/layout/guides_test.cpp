#include "basics/masken/layout/guides.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"

namespace qx::layout::test {
namespace {

Value def(const char* text, double n) { return Value::array({Value(text), Value(n)}); }
Value def(const char* text, double n, double colour) { return Value::array({Value(text), Value(n), Value(colour)}); }

std::string entry(const Value& list, std::size_t i) {
  const auto& e = list.arr().items.at(i).arr().items;
  return e[0].text() + "=" + std::to_string(static_cast<long long>(e[1].asDouble()));
}

class GuidesTest : public LayoutTest {};

TEST(GetDots, UnitsOfADistance) {
  struct Case {
    const char* def;
    double n, ref, cell, want;
  } cases[] = {
      {"|y1", 10, 384, 8, 80},         // cells
      {"|y1", 2.5, 384, 7, 17},        // cells, cut toward zero
      {"|y1 /P", 50, 384, 8, 192},     // percent
      {"|y1 /P", 33, 100, 8, 33},      // percent, cut
      {"|y1 /D", 12.5, 384, 8, 12.5},  // pixels stay fractional
      {"|x1 /P /D", 10, 200, 8, 20},   // /P wins
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Projekt_GetDots(c.def, c.n, c.ref, c.cell), c.want) << c.def;
}

TEST_F(GuidesTest, BuiltInAndNamedLines) {
  Value a = area(400, 300);
  Value list = Projekt_LoadSonstiges(
      a, a,
      Value::array({def("|yRECHTS ", 1), def("|yLINKS", 1), def("|yV /VONRECHTS", 3), def("|y1", 10),
                    def("|y2 /P", 50), def("|yM /MITTIGLINKS", 10), def("|yN /MITTIGRECHTS", 10),
                    def("|xKOPF |xFUSS /VONUNTEN", 2), def("|xT", 1), def("|xLINKSX", 1),
                    def("|yLINKSMEHR", 2)}),
      pair(8, 16));
  ASSERT_TRUE(list.isArray());
  // The built-in entries; the trailing blank ends the name, and a name that
  // begins with a built-in one sets that entry.
  EXPECT_EQ(entry(list, 0), "|yLINKSMEHR=16");
  EXPECT_EQ(entry(list, 1), "|yRECHTS=392");
  EXPECT_EQ(entry(list, 2), "=300");
  EXPECT_EQ(entry(list, 3), "=0");
  // Named lines in order; L = 8 and R = 392 at the time they were placed.
  std::vector<std::string> named;
  for (std::size_t i = 6; i < list.arr().items.size(); ++i) named.push_back(entry(list, i));
  EXPECT_EQ(named, (std::vector<std::string>{"|yV=376", "|y1=88", "|y2=200", "|yM=160", "|yN=248", "|xKOPF=32",
                                             "|xFUSS=32", "|xT=284", "|xLINKSX=284"}));
}

TEST_F(GuidesTest, LinesMeasuredBelowThePreviousOne) {
  Value a = area(400, 300);
  // The first "/+DAVOR" line is measured from the top edge; the next one
  // below it.  "/+DOTS=" adds pixels.
  Value list = Projekt_LoadSonstiges(
      a, a, Value::array({def("|xA /+DAVOR", 2), def("|xB /+DAVOR", 1), def("|xC /+DOTS=5", 1)}), pair(8, 16));
  EXPECT_EQ(entry(list, 6), "|xA=268");
  EXPECT_EQ(entry(list, 7), "|xB=252");
  EXPECT_EQ(entry(list, 8), "|xC=289");
}

TEST_F(GuidesTest, NoDefinitionGivesAnEmptyList) {
  Value a = area(400, 300);
  Value list = Projekt_LoadSonstiges(a, a, Value("|xFUSS"), pair(8, 16));
  ASSERT_TRUE(list.isArray());
  EXPECT_TRUE(list.arr().items.empty());
  // Elements of the wrong shape are skipped; a number sets the thicknesses.
  list = Projekt_LoadSonstiges(a, a, Value::array({Value("x"), Value(3.0), def("|xF", 1)}), pair(8, 16));
  EXPECT_EQ(list.arr().items.size(), 7u);
  EXPECT_EQ(entry(list, 4), "=3");
  EXPECT_EQ(entry(list, 5), "=3");
}

TEST_F(GuidesTest, PaintedLinesGoIntoThePaintList) {
  Value a = area(400, 300);
  Projekt_LoadSonstiges(a, a, Value::array({def("|xFUSS /VONUNTEN", 2, 5), def("|yR /D", 100, 7)}), pair(8, 16));
  Value paint = lang::objectGet(a, "aPaint");
  ASSERT_EQ(paint.arr().items.size(), 2u);
  const auto& f = paint.arr().items[0].arr().items[2].arr().items;
  EXPECT_EQ(f[0].text(), "LINIE |xFUSS");
  EXPECT_EQ(f[2].asInt(), 5);
  EXPECT_EQ(gui::dumpValue(f[3]) + gui::dumpValue(f[4]), "{0, 32}{400, 32}");
  const auto& g = paint.arr().items[1].arr().items[2].arr().items;
  EXPECT_EQ(gui::dumpValue(g[3]) + gui::dumpValue(g[4]), "{100, 0}{100, 300}");

  // Defining the line again replaces its entry; .T. makes it hatched in colour 1.
  Projekt_LoadSonstiges(a, a, Value::array({Value(true), def("|xFUSS /VONUNTEN", 3, 5)}), pair(8, 16));
  paint = lang::objectGet(a, "aPaint");
  ASSERT_EQ(paint.arr().items.size(), 3u);
  const auto& h = paint.arr().items[2].arr().items[2].arr().items;
  EXPECT_EQ(h[0].text(), "LINIEX |xFUSS");
  EXPECT_EQ(h[1].asInt(), 1);  // the thickness the .T. set
  EXPECT_EQ(h[2].asInt(), 1);
  Projekt_LoadSonstiges(a, a, Value::array({Value(true), def("|xFUSS /VONUNTEN", 4, 5)}), pair(8, 16));
  EXPECT_EQ(lang::objectGet(a, "aPaint").arr().items.size(), 3u);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(a, "aPaint").arr().items[2].arr().items[2].arr().items[3]), "{0, 64}");
}

TEST_F(GuidesTest, GetSonstigesLooksUpTheNameBeforeTheBlank) {
  Value a = area(400, 300);
  putMember(a, "aSonstiges",
            Projekt_LoadSonstiges(a, a, Value::array({Value(2.0), def("|xFUSS /VONUNTEN", 2)}), pair(8, 16)));
  EXPECT_EQ(gui::dumpValue(Projekt_GetSonstiges(a, "|xFUSS |>yRECHTS")), "{32, 2, 2}");
  EXPECT_EQ(gui::dumpValue(Projekt_GetSonstiges(a, "|xFU")), "{0, 0, 0}");
  EXPECT_EQ(gui::dumpValue(Projekt_GetSonstiges(window(), "|xFUSS")), "{0, 0, 0}");
}

TEST_F(GuidesTest, SetSonstigesPosTakesTheTopEdgeOfTheElementOnTheWay) {
  Value a = area(400, 300);
  putMember(a, "aSonstiges",
            Projekt_LoadSonstiges(a, a, Value::array({def("|xFUSS /VONUNTEN", 2, 4), def("|yR", 10, 4)}),
                                  pair(8, 16)));
  Value bar = element(a, 0, 0, 400, 30);
  Value inner = element(bar, 5, 2, 20, 10);
  // From an element inside the bar: the bar's top edge is the last passed.
  EXPECT_TRUE(Projekt_SetSonstigesPos("|xFUSS", inner, Value()));
  EXPECT_EQ(gui::dumpValue(Projekt_GetSonstiges(a, "|xFUSS")), "{30, 0, 0}");
  const Value paint = lang::objectGet(a, "aPaint");
  const auto& f = paint.arr().items[0].arr().items[2].arr().items;
  EXPECT_EQ(gui::dumpValue(f[3]) + gui::dumpValue(f[4]), "{0, 30}{400, 30}");
  // A vertical line moves its x.
  EXPECT_TRUE(Projekt_SetSonstigesPos("|yR", bar, Value(50)));
  const auto& g = paint.arr().items[1].arr().items[2].arr().items;
  EXPECT_EQ(gui::dumpValue(g[3]) + gui::dumpValue(g[4]), "{50, 0}{50, 300}");
  // Failures: no such line, no owner, the owner itself without a position.
  EXPECT_FALSE(Projekt_SetSonstigesPos("|xKOPF", bar, Value()));
  EXPECT_FALSE(Projekt_SetSonstigesPos("|xFUSS", window(), Value()));
  EXPECT_FALSE(Projekt_SetSonstigesPos("|xFUSS", a, Value()));
}

TEST_F(GuidesTest, SetSonstigesPosByNameDefaultsToTheElementBeingBuilt) {
  Value a = area(400, 300);
  putMember(a, "aSonstiges", Projekt_LoadSonstiges(a, a, Value::array({def("|xFUSS /VONUNTEN", 2)}), pair(8, 16)));
  Value bar = element(a, 0, 10, 400, 30);
  lang::PrivateScope scope;
  lang::declarePrivate("oSelf", bar);
  lang::declarePrivate("oArea", a);
  EXPECT_TRUE(lang::eval("Projekt_SetSonstigesPos()").isTrue());
  EXPECT_EQ(gui::dumpValue(lang::eval("Projekt_GetSonstiges(oArea, '|xFUSS')")), "{40, 0, 0}");
}

}  // namespace
}  // namespace qx::layout::test
