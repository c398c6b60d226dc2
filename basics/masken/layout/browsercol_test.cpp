/*
 * Checks column line-up and the wait pointer on real parts built by the layout fixture. The
 * line-up test registers its own lookup function and declares a form holding the element list,
 * both of which must exist before Projekt_SetBrowserSpalte is called. The pointer test runs
 * through the evaluator, so it covers the registered function as well.
 */
#include "basics/masken/layout/browsercol.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::layout::test {
namespace {

class BrowserColumnTest : public LayoutTest {};

// A stand-in of the form controller's lookup that behaves as it is
// documented: a name with "*" takes every element whose rubric begins with
// the text before it, any other name the first exact match.
Value findElements(lang::Args& a) {
  // Missing or unsuitable input gives an empty array, not nil, so the caller sees a list with no
  // valid position.
  Value out = Value::newArray();
  const Value all = memberOr(a[0], "aAlleObjekte");
  if (!all.isArray() || !a[1].isText()) return out;
  const std::string name = a[1].text();
  const std::size_t star = name.find('*');
  for (const Value& e : all.arr().items) {
    // Each entry is a pair: the rubric text, then the element.
    const std::string r = e.arr().items[0].text();
    if (star != std::string::npos ? r.starts_with(name.substr(0, star)) : r == name) {
      out.arr().items.push_back(e.arr().items[1]);
      // An exact name yields one element at most, so position 1 is the only valid one for it.
      if (star == std::string::npos) break;
    }
  }
  return out;
}

TEST_F(BrowserColumnTest, LinesUpWithAColumn) {
  lang::registerFunction("Projekt_SucheObjekt", &findElements, "QXTEST");
  Value area = lang::objectGet(window(), "drawingArea");
  Value c1 = element(area, 10, 0, 60, 10), c2 = element(area, 100, 0, 80, 10);
  Value form = element(window(), 0, 0, 1, 1);
  // Both rubrics begin with "SP", so "SP*" yields c1 then c2, and position 3 is out of range.
  putMember(form, "aAlleObjekte", Value::array({Value::array({Value("SP1"), c1}), Value::array({Value("SP2"), c2})}));
  lang::PrivateScope scope;
  lang::declarePrivate("oProjekt", form);
  Value e = element(area, 5, 40, 50, 10);
  struct Case {
    const char* rubric;
    double n;
    const char* para;
    double x;
  } cases[] = {
      {"SP*", 2, "/R", 100}, {"SP*", 2, "/L", 130}, {"SP*", 1, "/L", 20}, {"SP2", 1, "/R", 100},
      {"SP*", 2, "", 5},      {"SP*", 3, "/R", 5},   {"XX", 1, "/R", 5},
  };
  for (const Case& c : cases) {
    // Put back before each case, so an expected x of 5 means the call left the element alone
    // rather than that an earlier result survived.
    setPos(e, 5, 40);
    EXPECT_TRUE(Projekt_SetBrowserSpalte(Value(c.rubric), Value(c.n), e, c.para).object() == e.object());
    EXPECT_EQ(geo(e), std::to_string(static_cast<int>(c.x)) + ",40,50,10") << c.rubric << c.n << c.para;
  }
}

TEST_F(BrowserColumnTest, WaitPointerOverEveryWindow) {
  Value win = window();
  Value area = lang::objectGet(win, "drawingArea");
  Value sub = part("GuiDialog", area, 0, 0, 100, 100);
  Value s = element(lang::objectGet(sub, "drawingArea"), 0, 0, 10, 10);
  auto pointers = [&] {
    std::string out;
    // One digit per window, from the outer drawing area through the nested dialog's to the element
    // in it, so "333" proves the recursion reached the innermost level.
    for (const Value& o : {area, lang::objectGet(sub, "drawingArea"), s})
      out += std::to_string(gui::partOf(o)->pointer());
    return out;
  };
  lang::PrivateScope scope;
  lang::declarePrivate("oWin", win);
  lang::eval("QxSandUhr(oWin, .T.)");
  EXPECT_EQ(pointers(), "333");
  lang::eval("QxSandUhr(oWin, .F.)");
  EXPECT_EQ(pointers(), "000");
  QxSandUhr(Value(), true);  // nothing to do
}

}  // namespace
}  // namespace qx::layout::test
