#include "basics/masken/builders/malen.h"

#include <gtest/gtest.h>

#include "basics/masken/builders/builders_testutil.h"
#include "basics/masken/forms/farben.h"

namespace qx::builders {
namespace {

using lang::Value;

class PaintList : public test::BuildersTest {
 protected:
  std::vector<std::string> ops(const Value& part) {
    std::vector<std::string> out;
    for (const gui::DrawOp& op : gui::partOf(part)->drawOps()) out.push_back(op.toString());
    return out;
  }
};

TEST_F(PaintList, LinesAndBoxesGetTheirAttributesOnce) {
  run("aP := {{oWin, NIL, {'LINIEX', 2, 17, {0, 10}, {100, 10}}}, {oWin, NIL, {'LINIE', 1, 3, {0, 0}, {5, 5}}}, "
      "{oWin, NIL, {'KREIS', 3, 2, {1, 1}, {9, 9}}}, {oWin, NIL, {'BOX', 3, 70, {1, 1}, {9, 9}}}}");
  Projekt_paint(window, lang::getVariable("aP"));
  Value list = lang::getVariable("aP");
  auto attrs = [&](int i) { return gui::dumpValue(list.arr().items[i].arr().items[1]); };
  EXPECT_EQ(attrs(0), "{8, NIL, 2, 3, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL}");
  EXPECT_EQ(attrs(1), "{" + std::to_string(forms::maskColourTable()[2]) + ", NIL, 1, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL}");
  EXPECT_EQ(attrs(2), "{NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL}");
  EXPECT_EQ(attrs(3), "{NIL, NIL, 3, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL, NIL}");  // colour 70: none
  EXPECT_NE(errorLog().find("Farbnummer 70"), std::string::npos);
  // Each figure is one lock-to-unlock bracket: the last one is the box.
  std::vector<std::string> drawn = ops(window);
  ASSERT_FALSE(drawn.empty());
  EXPECT_NE(drawn.back().find("box"), std::string::npos) << drawn.back();
  // Attributes are kept: a changed colour number has no effect.
  run("aP[1][3][3] := 1");
  Projekt_paint(window, list);
  EXPECT_EQ(attrs(0).substr(0, 3), "{8,");
}

TEST_F(PaintList, AnEntryWithoutElementDrawsOnTheListsOwner) {
  // nil: the element whose list it is (it does not hold itself).
  run("aQ := {{NIL, NIL, {'BOX', 3, 2, {1, 1}, {9, 9}}}}");
  const std::size_t before = ops(window).size();
  Projekt_paint(window, lang::getVariable("aQ"));
  std::vector<std::string> drawn = ops(window);
  ASSERT_GT(drawn.size(), before);
  EXPECT_NE(drawn.back().find("box"), std::string::npos) << drawn.back();
  // Without an owner there is nothing to draw on.
  Projekt_paint(Value(), lang::getVariable("aQ"));
}

TEST_F(PaintList, CallsObjectsAndTheMainWindowsList) {
  run("nZaehler := 0, aMain := {'(nZaehler := nZaehler + 1)', 'kein Aufruf'}");
  setMember(window, "aPaint", lang::getVariable("aMain"));
  Projekt_paint(window, Value());  // no form yet: nothing
  EXPECT_EQ(run("nZaehler").asInt(), 0);
  form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n");
  Projekt_paint(window, Value::newArray());  // the main window's list
  Projekt_paint(window, lang::getVariable("aMain"));
  EXPECT_EQ(run("nZaehler").asInt(), 2);
  run("oS := QxStatic():new(oWin, , {0, 0}, {5, 5}):create()");
  Projekt_paint(window, run("{oS}"));
  EXPECT_EQ(takeLog(), std::vector<std::string>{"Gra_paintAll(QxStatic)"});
}

}  // namespace
}  // namespace qx::builders
