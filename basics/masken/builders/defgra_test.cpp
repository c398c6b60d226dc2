/*
 * Checks how LINIE and BOX values become figures, first as plain data from sectionFigures, then as
 * entries that Projekt_DefGRA appends to a paint list. The elements measure 100 by 20 in both
 * parts, so a point one pixel inside the far corner reads {99, 19}. The list tests also check what
 * is written back into the value array, which list is used when none is passed, and that a dialog
 * drawing on itself can still be released.
 */
#include "basics/masken/builders/defgra.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::figures {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Figure and not in the unnamed one below.
void PrintTo(const Figure& f, std::ostream* os) {
  *os << "{" << f.kind << ", " << f.width << ", " << f.colour << ", {" << f.from.x << ", " << f.from.y << "}, {"
      << f.to.x << ", " << f.to.y << "}}";
}

namespace {

using lang::Value;

// from and to stay empty, which makes sectionFigures compute the points; a case with its own
// points sets both afterwards.
LineValue lv(double width, double colour) {
  LineValue v;
  v.width = width;
  v.colour = colour;
  return v;
}

TEST(SectionFigures, TableOfKeys) {
  struct Case {
    const char* what;
    const char* kind;
    LineValue value;
    const char* sides;
    std::vector<Figure> expected;
  };
  LineValue own = lv(1, 5);
  own.from = Point{10, 4};
  own.to = Point{90, 4};
  // Expected points are the table rows worked out for b = 100 and h = 20. Frame width 9 has the
  // corners {Z(4), Z(3)} and {S(-5), S(-5)}, which gives {4, 3} and {100 - 5, 20 - 5} = {95, 15}.
  // For partial frames the order follows kSideLetters, so "UL" yields the left side before the
  // bottom one.
  const Case cases[] = {
      {"line along the bottom", "LINIE", lv(2, 10), "", {{"LINIE", 2, 10, {0, 0}, {100, 0}}}},
      {"negative width: up the left edge", "LINIE", lv(-1, 3), "", {{"LINIE", 1, 3, {0, 0}, {0, 20}}}},
      {"own points stay", "LINIE", own, "", {{"LINIE", 1, 5, {10, 4}, {90, 4}}}},
      {"broken line keeps its kind", "LINIEX |xFUSS", lv(1, 4), "", {{"LINIEX |xFUSS", 1, 4, {0, 0}, {100, 0}}}},
      {"whole frame width 1", "BOX", lv(1, 10), "", {{"BOX", 1, 10, {0, 0}, {99, 19}}}},
      {"whole frame width 3", "BOX", lv(3, 10), "", {{"BOX", 3, 10, {1, 1}, {98, 18}}}},
      {"whole frame width 9", "BOX", lv(9, 10), "", {{"BOX", 9, 10, {4, 3}, {95, 15}}}},
      {"frame with own points", "BOX", own, "", {{"BOX", 1, 5, {10, 4}, {90, 4}}}},
      {"sides in the order L O R U", "BOX", lv(2, 10), "UL",
       {{"BOX", 2, 10, {1, -1}, {1, 19}}, {"BOX", 2, 10, {0, 0}, {100, 0}}}},
      {"all sides width 1", "BOX", lv(1, 7), "ROUL",
       {{"BOX", 1, 7, {0, 0}, {0, 19}},
        {"BOX", 1, 7, {0, 19}, {99, 19}},
        {"BOX", 1, 7, {99, 0}, {99, 18}},
        {"BOX", 1, 7, {1, 0}, {98, 0}}}},
      {"widths 6 to 9 share a row", "BOX", lv(8, 10), "RU",
       {{"BOX", 8, 10, {97, -1}, {97, 19}}, {"BOX", 8, 10, {0, 2}, {100, 2}}}},
      {"other letters are ignored", "BOX", lv(1, 10), "xyz", {}},
      {"other kinds add nothing", "RAHMEN", lv(1, 10), "", {}},
      {"frame width outside 1 to 9", "BOX", lv(10, 10), "", {}},
      {"fractional frame width", "BOX", lv(1.5, 10), "L", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sectionFigures(c.kind, c.value, 100, 20, c.sides).figures, c.expected) << c.what;
}

struct Dialog : lang::Object {};

// The position {5, 5} must not show up in any expected point, since points are relative to the
// element.
Value size100x20() {
  return Value::array({Value::array({Value(5), Value(5)}), Value::array({Value(100), Value(20)})});
}

TEST(ProjektDefGRA, AppendsFigureEntriesToThePaintList) {
  Value list = Value::newArray();
  Value element("ELEMENT");  // any value stands for the element here
  Projekt_DefGRA(element, "LINIE", Value(2), size100x20(), "", list);
  Projekt_DefGRA(element, "LINIE", Value(0), size100x20(), "", list);  // 0 adds nothing
  // Kept in a variable because the computed corners are pushed into this same array and are
  // checked below.
  Value v = lang::eval("{1, 3}");
  Projekt_DefGRA(element, "BOX", v, size100x20(), "", list);
  ASSERT_EQ(list.arr().items.size(), 2u);
  // Indexes inside the block count from 1, those in C++ from 0: l[1][3][5] is the end point of the
  // first entry's figure, items[0], items[2], items[4] in C++.
  EXPECT_EQ(lang::eval("{|l| l[1][2] == NIL .and. l[1][3][1] == 'LINIE' .and. l[1][3][2] == 2 .and. "
                       "l[1][3][3] == 10 .and. l[1][3][5][1] == 100 .and. l[1][3][5][2] == 0}")
                .block()
                ->call(lang::ArgList{list}.args())
                .isTrue(),
            true);
  EXPECT_TRUE(list.arr().items[0].arr().items[0].text() == "ELEMENT");
  // The whole frame's corners are appended to the value itself.
  ASSERT_EQ(v.arr().items.size(), 4u);
  // Entries 2 and 3 are the appended corners; for width 1 the upper right one is {100 - 1, 20 - 1}
  // = {99, 19}.
  EXPECT_EQ(v.arr().items[3].arr().items[0].asInt(), 99);
  const Value& box = list.arr().items[1].arr().items[2];
  EXPECT_EQ(box.arr().items[0].text(), "BOX");
  EXPECT_EQ(box.arr().items[4].arr().items[1].asInt(), 19);

  // A value with its own points keeps them, and a BOX gets the frame
  // corners appended behind them.
  Value own = lang::eval("{1, 5, {10, 4}, {90, 4}}");
  Projekt_DefGRA(element, "BOX", own, size100x20(), "", list);
  // Four entries plus two corners make six. The figure still uses entries 2 and 3, and
  // sameReference shows that it shares the author's point array instead of holding a copy.
  ASSERT_EQ(own.arr().items.size(), 6u);
  EXPECT_TRUE(list.arr().items[2].arr().items[2].arr().items[3].sameReference(own.arr().items[2]));

  // Partial frames append nothing to the value.
  Value sides = lang::eval("{2, 10}");
  Projekt_DefGRA(element, "BOX", sides, size100x20(), "LU", list);
  EXPECT_EQ(sides.arr().items.size(), 2u);
  // Three entries so far plus one each for L and U.
  EXPECT_EQ(list.arr().items.size(), 5u);

  // Values outside the forms add nothing.
  for (const char* bad : {"{1}", "{1, 2, {0, 0}}", "{'a', 1}", "{1, 2, 3, 4}"})
    Projekt_DefGRA(element, "LINIE", lang::eval(bad), size100x20(), "", list);
  // The four values fail for different reasons: no colour, a single point, a width that is text,
  // and numbers where the points belong.
  EXPECT_EQ(list.arr().items.size(), 5u);
}

TEST(ProjektDefGRA, WithoutAListTheMainDialogsListOfTheRunningForm) {
  // The static initialiser registers the classes once per process, even when the test is repeated.
  static const bool classes = [] {
    lang::ClassBuilder<Dialog>("DefGraTestForm").var("HauptDialog").build();
    lang::ClassBuilder<Dialog>("DefGraTestDialog").var("aPaint").build();
    return true;
  }();
  (void)classes;
  Value dialog(lang::findClass("DefGraTestDialog")->instantiate());
  lang::objectSet(dialog, "aPaint", Value::newArray());
  Value form(lang::findClass("DefGraTestForm")->instantiate());
  lang::objectSet(form, "HauptDialog", dialog);
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  lang::declarePrivate("oDefGraTestArea", Value("AREA"));
  // No sixth argument is given, so the list comes from oProjekt:HauptDialog:aPaint. Width -1 means
  // a line up the left edge: it is stored as 1 and ends at {0, 20}.
  lang::eval("Projekt_DefGRA(oDefGraTestArea, 'LINIE', {-1, 3}, {{0,0},{100,20}})");
  const Value list = lang::objectGet(dialog, "aPaint");
  ASSERT_EQ(list.arr().items.size(), 1u);
  const Value& fig = list.arr().items[0].arr().items[2];
  EXPECT_EQ(fig.arr().items[1].asInt(), 1);
  EXPECT_EQ(fig.arr().items[4].arr().items[1].asInt(), 20);
  EXPECT_EQ(list.arr().items[0].arr().items[0].text(), "AREA");  // another element: named

  // The main dialog drawing on itself (a LINIE key of the main mask) is nil
  // in its own list: the list holding it kept dialog and form alive for good.
  lang::declarePrivate("oDefGraTestMain", dialog);
  lang::eval("Projekt_DefGRA(oDefGraTestMain, 'LINIE', {-1, 3}, {{0,0},{100,20}})");
  // Passing the list explicitly must give nil as well, because the element is recognised by
  // comparing its aPaint with the list in use, however that list was chosen.
  lang::eval("Projekt_DefGRA(oDefGraTestMain, 'LINIE', {-1, 3}, {{0,0},{100,20}}, '', oDefGraTestMain:aPaint)");
  ASSERT_EQ(list.arr().items.size(), 3u);
  EXPECT_TRUE(list.arr().items[1].arr().items[0].isNil());
  EXPECT_TRUE(list.arr().items[2].arr().items[0].isNil());
  // The weak pointer does not keep the dialog alive. Both privates, form and dialog must all let
  // go before the check, as form holds the dialog too. The local list lives on, so an entry naming
  // the dialog would keep it alive and fail the test.
  std::weak_ptr<lang::Object> alive = dialog.object();
  lang::declarePrivate("oDefGraTestMain", Value());
  lang::declarePrivate("oProjekt", Value());
  form = Value();
  dialog = Value();
  EXPECT_TRUE(alive.expired());
}

}  // namespace
}  // namespace qx::figures
