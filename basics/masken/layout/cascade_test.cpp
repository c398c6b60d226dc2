/*
 * Compares the shared call log with the exact order in which elements should be refreshed or
 * commanded, and checks column reordering by its dumped result. The fixture tests hang logging
 * elements under the window's drawing area, run a function directly or through an evaluated
 * expression, and then read the log. An expression finds the test objects as private variables, so
 * these are declared before it runs.
 */
#include "basics/masken/layout/cascade.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::layout::test {
namespace {

class CascadeTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    calls().clear();
    root = lang::objectGet(window(), "drawingArea");
  }
  Value root;
};

TEST(SpaltenReihenfolge, ColumnsInTheUsersOrder) {
  const Value cols = lang::eval("{'A', 'B', 'C'}");
  struct Case {
    const char* positions;
    const char* want;
  } cases[] = {
      {"{3, 1, 2}", R"({"C", "A", "B"})"}, {"{2, 2}", R"({"B", "B"})"},     {"{1, 9}", R"({"A", NIL})"},
      {"{0, 1}", R"({NIL, "A"})"},         {"{'x', 3}", R"({NIL, "C"})"},
  };
  // Positions count from 1 and each one yields an entry. With three columns {1, 9} gives {"A",
  // NIL}, as 9 lies outside the list; 0 and the text 'x' leave nil in the same way.
  for (const Case& c : cases)
    EXPECT_EQ(gui::dumpValue(Projekt_SpaltenReihenfolge(lang::eval(c.positions), cols)), c.want) << c.positions;
  // No positions: the column list itself.
  EXPECT_EQ(Projekt_SpaltenReihenfolge(lang::eval("{}"), cols).arrayRef(), cols.arrayRef());
  // The references are compared, not the contents, so an equal copy would fail here.
  EXPECT_EQ(Projekt_SpaltenReihenfolge(Value(), cols).arrayRef(), cols.arrayRef());
  EXPECT_EQ(gui::dumpValue(cols), R"({"A", "B", "C"})");
}

TEST_F(CascadeTest, SubtreeOrder) {
  Value a = logged(root, "A");
  logged(a, "S1");
  Value b = logged(a, "B");
  logged(b, "S2");
  EXPECT_TRUE(Projekt_RefreshAlleUnterObjekte(a, true).isTrue());
  // Only the starting element moves to the front. B, a descendant, still follows its own child S2.
  EXPECT_EQ(calls(), (std::vector<std::string>{"A", "S1", "S2", "B"}));
  calls().clear();
  lang::PrivateScope scope;
  lang::declarePrivate("oA", a);
  EXPECT_TRUE(lang::eval("Projekt_RefreshAlleUnterObjekte(oA)").isTrue());
  EXPECT_EQ(calls(), (std::vector<std::string>{"S1", "S2", "B", "A"}));
}

TEST_F(CascadeTest, LeavesPlainPartsAndNames) {
  // A plain part has no Refresh, its children are still refreshed.
  Value plain = part("GuiStatic", root, 0, 0, 50, 50);
  logged(plain, "S");
  EXPECT_TRUE(Projekt_RefreshAlleUnterObjekte(plain).isTrue());
  EXPECT_EQ(calls(), (std::vector<std::string>{"S"}));
  calls().clear();
  Value leaf = logged(root, "L");
  EXPECT_TRUE(Projekt_RefreshAlleUnterObjekte(leaf).isNil());
  EXPECT_EQ(calls(), (std::vector<std::string>{"L"}));

  // A rubric name is looked up in the running form (a double that finds
  // exact names in aAlleObjekte, as the form controller's lookup does).
  lang::registerFunction(
      "Projekt_SucheObjekt",
      [](lang::Args& a) {
        Value out = Value::newArray();
        const Value all = memberOr(a[0], "aAlleObjekte");
        if (all.isArray() && a[1].isText())
          for (const Value& e : all.arr().items)
            if (e.arr().items[0].text() == a[1].text()) {
              out.arr().items.push_back(e.arr().items[1]);
              break;
            }
        // An unknown name gives an empty list, which is the case "NONE" runs into below.
        return out;
      },
      "QXTEST");
  Value form = logged(root, "FORM");
  putMember(form, "aAlleObjekte", Value::array({Value::array({Value("L"), leaf})}));
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  calls().clear();
  EXPECT_TRUE(Projekt_RefreshAlleUnterObjekte(Value("L")).isNil());
  EXPECT_FALSE(Projekt_RefreshAlleUnterObjekte(Value("NONE")).isTrue());
  // isTrue is false for nil too, so this check tells the false of an unknown name from the nil of
  // a leaf.
  EXPECT_TRUE(Projekt_RefreshAlleUnterObjekte(Value("NONE")).isLogical());
  EXPECT_EQ(calls(), (std::vector<std::string>{"L"}));
  EXPECT_TRUE(Projekt_RefreshAlleUnterObjekte(Value(5)).isNil());
}

TEST_F(CascadeTest, BrowserCommandsAndDependentElements) {
  Value b1 = logged(root, "B1"), b2 = logged(root, "B2");
  putMember(b2, "aRefreshCursorObjekte", Value::array({logged(root, "X"), logged(root, "Y")}));
  Value form = logged(root, "FORM");
  putMember(form, "aBrowser", Value::array({b1, b2}));
  putMember(form, "nNrAktBrowser", Value(1));
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);

  Value block = lang::eval("Projekt_BrowserBefehl(7)");
  // The argument picks browser 2 although browser 1 is the current one.
  lang::eval("Projekt_RefreshCursorObjekte(2)");
  lang::declarePrivate("bCmd", block);
  lang::eval("Eval(bCmd)");
  // The same block now reaches B2, since the current browser is looked up at each call and not
  // when the block is made.
  putMember(form, "nNrAktBrowser", Value(2));
  lang::eval("Eval(bCmd)");
  EXPECT_EQ(calls(), (std::vector<std::string>{"X", "Y", "B1:7", "B2:7"}));
}

}  // namespace
}  // namespace qx::layout::test
