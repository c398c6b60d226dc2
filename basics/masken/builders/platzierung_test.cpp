/*
 * Runs Projekt_POS on real window parts and checks the formula of each key, the ways to name a
 * reference, and two keys applied in a row. The statics from at() become children of one window in
 * the order of the calls, so that order decides what the child numbers in the tests mean.
 */
#include "basics/masken/builders/platzierung.h"

#include <gtest/gtest.h>

#include "basics/masken/builders/builders_testutil.h"

namespace qx::builders {
namespace {

using lang::Value;

class Placement : public test::BuildersTest {
 protected:
  // A static on the window at the rectangle, created; an element value.
  Value at(double x, double y, double w, double h) {
    // The static is made by evaluating source text, so the coordinates pass through std::to_string
    // and 10 is written as 10.000000.
    return run("QxStatic():new(oWin, , {" + std::to_string(x) + "," + std::to_string(y) + "}, {" +
               std::to_string(w) + "," + std::to_string(h) + "}):create()");
  }
};

// POS-LINKS stands for a key that no branch handles: the numbers stay, yet the element is still
// moved to them.
TEST_F(Placement, KeysLineTheElementUpWithItsReference) {
  struct Case {
    const char* key;
    double rx, ry, rw, rh;  // reference
    double x, y, w, h;      // element
    std::string want;       // {{x, y}, {w, h}} afterwards
  } cases[] = {
      {"POS-UNTEN", 0, 0, 50, 20, 0, 0, 50, 100, "{{0, 20}, {50, 80}}"},
      {"POS-UNTEN-OHNE", 0, 10, 50, 20, 0, 0, 50, 100, "{{0, 30}, {50, 80}}"},
      {"POS-OBEN", 0, 80, 50, 20, 0, 10, 50, 10, "{{0, 10}, {50, 70}}"},
      {"POS-RECHTS", 100, 0, 50, 20, 10, 0, 20, 10, "{{10, 0}, {90, 10}}"},
      {"POS-RECHTS-DANEBEN", 10, 0, 50, 20, 0, 0, 20, 10, "{{61, 0}, {20, 10}}"},
      {"POS-RECHTS-DANABEN", 10, 0, 50, 20, 0, 0, 20, 10, "{{61, 0}, {20, 10}}"},
      {"POS-RECHTS-GROESSE", 10, 0, 50, 20, 100, 0, 50, 10, "{{60, 0}, {90, 10}}"},
      {"POS-UNTERDEM", 0, 50, 50, 20, 0, 0, 40, 15, "{{0, 35}, {40, 15}}"},
      {"POS-LINKS", 0, 50, 50, 20, 7, 8, 40, 15, "{{7, 8}, {40, 15}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // The reference has to be created directly before the element, because "-1" below picks the
    // last child but one, whatever earlier rounds left on the window.
    at(c.rx, c.ry, c.rw, c.rh);
    Value e = at(0, 0, 1, 1);
    Value pos = Value::array({Value::array({Value(c.x), Value(c.y)}), Value::array({Value(c.w), Value(c.h)})});
    // Nil will do for the form, since a numeric reference needs no rubric look-up.
    EXPECT_TRUE(Projekt_POS(e, c.key, "-1", pos, Value()));
    EXPECT_EQ(gui::dumpValue(pos), c.want);
    // Array and part are compared separately, so a change that updates just one of them fails
    // here.
    gui::Rect r = gui::partOf(e)->rect();
    EXPECT_EQ(gui::dumpValue(Value::array({test::xy(r.x, r.y), test::xy(r.w, r.h)})), c.want);
  }
}

TEST_F(Placement, ReferenceByChildNumberAndByRubric) {
  Value first = at(10, 0, 50, 20);  // child 2 (1 is the drawing area)
  at(300, 0, 10, 10);
  Value e = at(0, 0, 1, 1);
  auto place = [&](const char* value) {
    Value pos = Value::array({test::xy(0, 0), test::xy(20, 10)});
    bool ok = Projekt_POS(e, "POS-RECHTS-DANEBEN", value, pos, oProjekt);
    return std::make_pair(ok, gui::dumpValue(pos));
  };
  EXPECT_EQ(place("2"), std::make_pair(true, std::string("{{61, 0}, {20, 10}}")));
  // Four children exist by now, so -1 means child 3, the static at 300 of width 10: 300 + 10 + 1 +
  // 0 = 311.
  EXPECT_EQ(place("-1"), std::make_pair(true, std::string("{{311, 0}, {20, 10}}")));
  EXPECT_EQ(place("0"), std::make_pair(true, std::string("{{0, 0}, {20, 10}}")));
  // A number past the last child and a logical value both count as no reference, which is a
  // success with the numbers unchanged.
  EXPECT_EQ(place("99"), std::make_pair(true, std::string("{{0, 0}, {20, 10}}")));
  EXPECT_EQ(place(".T."), std::make_pair(true, std::string("{{0, 0}, {20, 10}}")));
  // A rubric: the form's look-up answers with the element, or with nothing.
  lang::declarePrivate("oErst", first);
  // For an unknown rubric the stub returns an array holding nil, not an empty array, so it is the
  // missing part that makes the key fail.
  answers["PROJEKT_SUCHEOBJEKT"] = [](lang::Args& a) {
    return a[1].text() == "KOPF" ? Value::array({lang::getVariable("oErst")}) : Value::array({Value()});
  };
  EXPECT_EQ(place("\"KOPF\""), std::make_pair(true, std::string("{{61, 0}, {20, 10}}")));
  // The array holds 0, 0, so the element must first stand elsewhere for an unwanted move to show.
  gui::partOf(e)->setPos(5, 5);
  EXPECT_EQ(place("\"FEHLT\""), std::make_pair(false, std::string("{{0, 0}, {20, 10}}")));
  EXPECT_EQ(gui::partOf(e)->rect().x, 5);  // untouched
}

TEST_F(Placement, TwoKeysActOneAfterTheOther) {
  at(0, 0, 50, 20);
  Value e = at(0, 0, 1, 1);
  Value pos = Value::array({test::xy(0, 0), test::xy(20, 100)});
  // First step: t = 0 + 20, so h = 100 - 20 = 80 and y = 20. The second adds 0 + 50 + 1 to x and
  // keeps both.
  Projekt_POS(e, "POS-UNTEN", "2", pos, Value());
  Projekt_POS(e, "POS-RECHTS-DANEBEN", "2", pos, Value());
  EXPECT_EQ(gui::dumpValue(pos), "{{51, 20}, {20, 80}}");
}

}  // namespace
}  // namespace qx::builders
