#include "basics/masken/layout/scroll.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::layout::test {
namespace {

// The bars of the tests: a GUI scroll bar under a class name of the tests.
const ScrollClasses& testClasses() {
  static const ScrollClasses classes = [] {
    lang::ClassBuilder<gui::ScrollBar> b("QxLayoutTestBar");
    b.parent("GuiScrollBar");
    b.openMembers();
    b.build();
    return ScrollClasses{"QxDialog", "QxLayoutTestBar", "QxLayoutTestBar"};
  }();
  return classes;
}

std::vector<double>& moves() {
  static std::vector<double> m;
  return m;
}

class ScrollTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    lang::registerFunction("LayoutTestMove", [](lang::Args& a) {
      moves().push_back(a[0].isNumber() ? a[0].asDouble() : -999);
      return Value();
    }, "QXTEST");
    moves().clear();
    calls().clear();
    scope = std::make_unique<lang::PrivateScope>();
    form = element(window(), 0, 0, 1, 1);
    putMember(form, "aAlleObjekte", Value::newArray());
    putMember(form, "aAutoScrollObjekte", Value::newArray());
    lang::declarePrivate("oProjekt", form);
    lang::declarePrivate("aRahmenType", lang::eval("{5, 1, 2, 4, 7, 9, 11, 5, 5, 5}"));
    parent = element(lang::objectGet(window(), "drawingArea"), 0, 0, 300, 200);
  }
  void TearDown() override {
    scope.reset();
    LayoutTest::TearDown();
  }
  Value font() { return Value::array({Value("10.Fixedsys"), pair(8, 16)}); }
  Value place(double x, double y, double w, double h, const char* options = "SCROLL") {
    return Value::array({pair(x, y), pair(w, h), Value(options)});
  }
  // A content area made the way the area builder makes one: scroll first,
  // then created in the container at the adjusted place.
  Value scrollArea(Value& container, Value& where, double w, double h, const char* options = "SCROLL") {
    Value content = logged(parent, "INHALT", 0, 0, 1, 1);
    where = place(0, 200 - h, w, h, options);
    container = Projekt_AutoScroll(parent, content, where, Value("INHALT"), font(), Value(5), testClasses());
    call(content, "setParent", {container});
    Pair p, s;
    pairOf(where.arr().items[0], p);
    pairOf(where.arr().items[1], s);
    call(content, "setPos", {pair(p.a, p.b)});
    call(content, "setSize", {pair(s.a, s.b)});
    return content;
  }
  std::string rubrics(const char* list) {
    std::string out;
    for (const Value& e : lang::objectGet(form, list).arr().items) {
      if (!out.empty()) out += " ";
      out += e.arr().items[0].isText() ? e.arr().items[0].text() : gui::dumpValue(e.arr().items[0]);
    }
    return out;
  }
  std::unique_ptr<lang::PrivateScope> scope;
  Value form, parent;
};

TEST_F(ScrollTest, AContentThatFitsGetsNothing) {
  Value content = element(parent, 0, 0, 1, 1);
  Value where = place(0, 0, 300, 200);
  EXPECT_TRUE(Projekt_AutoScroll(parent, content, where, Value("X"), font(), Value(5), testClasses()).object() ==
              parent.object());
  EXPECT_EQ(gui::dumpValue(where), R"({{0, 0}, {300, 200}, "SCROLL"})");
  EXPECT_EQ(rubrics("aAlleObjekte"), "");
  EXPECT_TRUE(lang::objectGet(form, "aAutoScrollObjekte").arr().items.empty());
}

TEST_F(ScrollTest, AWiderContentGetsAHorizontalBar) {
  Value content = element(parent, 0, 0, 1, 1);
  Value where = place(0, 50, 500, 150, "SCROLL /SCROLL-H_MOVEFUNCTION=LayoutTestMove(7)");
  Value view = Projekt_AutoScroll(parent, content, where, Value("X"), font(), Value(5), testClasses());
  EXPECT_EQ(classNameOf(view), "QxDialog");
  EXPECT_EQ(geo(view), "0,16,300,184");
  EXPECT_EQ(gui::dumpValue(where.arr().items[0]), "{0, 34}");
  Value bar = lang::objectGet(content, "oScrollHorizontal");
  EXPECT_EQ(geo(bar), "0,0,300,16");
  EXPECT_EQ(lang::objectGet(bar, "nGesamt").asInt(), 63);
  EXPECT_EQ(lang::objectGet(bar, "nMaxScroll").asInt(), 26);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(bar, "range")), "{1, 26}");
  EXPECT_EQ(lang::objectGet(bar, "MoveFunction").text(), "LayoutTestMove(7)");
  EXPECT_EQ(lang::objectGet(bar, "type").asInt(), 1);
  EXPECT_EQ(rubrics("aAlleObjekte"), "X-DIALOG X-HSCROLL");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(view, "cRubrik")), R"("X-DIALOG")");
  EXPECT_EQ(lang::objectGet(view, "border").asInt(), 1);  // entry 2 of aRahmenType
  const auto& entry = lang::objectGet(form, "aAutoScrollObjekte").arr().items.at(0).arr().items;
  EXPECT_TRUE(entry[0].object() == content.object() && entry[1].isNil() && entry[2].object() == bar.object());
}

TEST_F(ScrollTest, ATallerContentGetsAVerticalBar) {
  Value view, where;
  Value content = scrollArea(view, where, 300, 500);
  EXPECT_EQ(geo(view), "0,0,284,200");
  EXPECT_EQ(gui::dumpValue(where), R"({{0, -300}, {284, 500}, "SCROLL"})");
  Value bar = lang::objectGet(content, "oScrollVertical");
  EXPECT_EQ(geo(bar), "284,0,16,200");
  EXPECT_EQ(lang::objectGet(bar, "nGesamt").asInt(), 31);
  EXPECT_EQ(lang::objectGet(bar, "nMaxScroll").asInt(), 19);
  EXPECT_EQ(lang::objectGet(bar, "type").asInt(), 2);
  EXPECT_TRUE(memberOr(content, "oScrollHorizontal").isNil());  // as wide as the parent: no horizontal bar
  EXPECT_EQ(rubrics("aAlleObjekte"), "INHALT-DIALOG INHALT-VSCROLL");
}

TEST_F(ScrollTest, TheFormsOwnClasses) {
  // As the form controller calls it: the element created, its place taken
  // from it, the scroll options as a text.
  Value content = element(parent, 0, -300, 300, 500);
  Value view = Projekt_AutoScroll(parent, content, Value("SCROLL"), Value("INHALT"), font(), Value(5));
  EXPECT_EQ(classNameOf(view), "QxDialog");
  Value bar = lang::objectGet(content, "oScrollVertical");
  EXPECT_EQ(classNameOf(bar), "QxScrollbar");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(bar, "range")), "{1, 19}");
  call(content, "setParent", {view});
  gui::partOf(bar)->fire(gui::Slot::Scroll, pair(3, 0));
  EXPECT_EQ(posOf(content).b, -268);
}

TEST_F(ScrollTest, OptionsAndLimits) {
  // NUR-H: the view without bars, and no scroll entry.
  Value content = element(parent, 0, 0, 1, 1);
  Value view = Projekt_AutoScroll(parent, content, place(0, 0, 250, 500, "SCROLL NUR-H"), Value("A"), font(),
                                  Value(5), testClasses());
  EXPECT_EQ(geo(view), "0,0,300,200");
  EXPECT_EQ(rubrics("aAlleObjekte"), "A-DIALOG");
  EXPECT_TRUE(lang::objectGet(form, "aAutoScrollObjekte").arr().items.empty());
  // NUR-H with a wider content: the view is narrowed beside the horizontal bar.
  view = Projekt_AutoScroll(parent, content, place(0, 0, 400, 500, "NUR-H"), Value("B"), font(), Value(5),
                            testClasses());
  EXPECT_EQ(geo(view), "0,16,284,184");
  // A vertical range below 2 becomes 2.
  Value where;
  Value c = scrollArea(view, where, 300, 210);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(lang::objectGet(c, "oScrollVertical"), "range")), "{1, 2}");
}

TEST_F(ScrollTest, ScrollingByLinesAndPages) {
  Value view, where;
  Value content = scrollArea(view, where, 300, 500, "SCROLL /SCROLL-V_MOVEFUNCTION=LayoutTestMove");
  Value bar = lang::objectGet(content, "oScrollVertical");
  struct Case {
    double line, command, barBefore;
    double y, barAfter;
  } cases[] = {
      {0, 0, 1, -300, 0},     // line 1: top edges aligned
      {-5, 0, 1, -300, 0},
      {3, 0, 1, -268, 0},
      {25, 0, 1, 0, 0},       // beyond nMaxScroll (19): bottom edges aligned
      {18, 0, 1, -28, 0},
      {0, 4, 1, -124, 12},    // Page Down: 11 of 12 visible lines
      {0, 65570, 12, 0, 19},
      {0, 3, 3, -300, 1},     // Page Up from 3 by 11 ends at 1
      {0, 65569, 19, -188, 8},
  };
  for (const Case& c : cases) {
    call(bar, "setData", {Value(c.barBefore)});
    EXPECT_EQ(Projekt_ScrollDialog_VERTICAL(c.line, bar, true, c.command), 0);
    EXPECT_EQ(posOf(content).b, c.y) << c.line << " " << c.command;
    if (c.barAfter) {
      EXPECT_EQ(call(bar, "getData").asInt(), c.barAfter) << c.line << " " << c.command;
    }
  }
  // The move function is called with each line reached.
  EXPECT_EQ(moves(), (std::vector<double>{1, 1, 3, 19, 18, 12, 19, 1, 8}));
  // Less than a cell from the bottom snaps to it.
  putMember(bar, "nMaxScroll", Value(25));
  Projekt_ScrollDialog_VERTICAL(19, bar, false, 0);
  EXPECT_EQ(posOf(content).b, 0);
  Projekt_ScrollDialog_VERTICAL(18, bar, false, 0);
  EXPECT_EQ(posOf(content).b, -28);
}

TEST_F(ScrollTest, FewVisibleLinesPageByThatMany) {
  Value view, where;
  parent = element(lang::objectGet(window(), "drawingArea"), 0, 0, 300, 80);
  Value content = scrollArea(view, where, 300, 400);
  Value bar = lang::objectGet(content, "oScrollVertical");
  call(bar, "setData", {Value(1)});
  // The bar's own scroll callback, as the GUI calls it.
  gui::partOf(bar)->fire(gui::Slot::Scroll, pair(1, 4));
  EXPECT_EQ(call(bar, "getData").asInt(), 6);
  EXPECT_EQ(posOf(content).b, -(320 - 5 * 16));
}

TEST_F(ScrollTest, PaintingAfterAMove) {
  Value view, where;
  Value content = scrollArea(view, where, 300, 500);
  Value bar = lang::objectGet(content, "oScrollVertical");
  Value a = logged(content, "A"), b = logged(content, "B"), inner = logged(b, "C");
  logged(content, "D");  // paints nothing
  putMember(a, "aPaint", Value::array({Value("x")}));
  putMember(inner, "aPaint", Value::array({Value("y")}));
  putMember(content, "aPaint", Value::array({Value("Line()"), Value::array({Value(1)})}));

  // Dragging moves without painting.
  Projekt_ScrollDialog_VERTICAL(3, bar, false, 5);
  EXPECT_EQ(posOf(content).b, -268);
  EXPECT_TRUE(calls().empty());
  EXPECT_FALSE(memberOr(bar, "LoadPaint").isTrue());
  // The first painting move adds the painting elements once.
  Projekt_ScrollDialog_VERTICAL(4, bar, false, 0);
  Projekt_ScrollDialog_VERTICAL(5, bar, false, 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"INHALT", "A", "C", "INHALT", "A", "C"}));
  EXPECT_EQ(lang::objectGet(content, "aPaint").arr().items.size(), 5u);
  // The content itself stands as nil in its own list (it would keep itself
  // alive for good), and is refreshed all the same.
  EXPECT_TRUE(lang::objectGet(content, "aPaint").arr().items[2].isNil());
  // Repaint only: the position stays.
  calls().clear();
  Projekt_ScrollDialog_VERTICAL(9, bar, false, 6);
  EXPECT_EQ(posOf(content).b, -236);
  EXPECT_EQ(calls(), (std::vector<std::string>{"INHALT", "A", "C"}));
}

TEST_F(ScrollTest, HorizontalScrollingAndNewSizes) {
  Value content = element(parent, 0, 0, 1, 1);
  Value where = place(0, 50, 500, 150, "SCROLL /SCROLL-H_MOVEFUNCTION=LayoutTestMove(77)");
  Value view = Projekt_AutoScroll(parent, content, where, Value("X"), font(), Value(5), testClasses());
  call(content, "setParent", {view});
  call(content, "setPosAndSize", {pair(0, 34), pair(500, 150)});
  Value bar = lang::objectGet(content, "oScrollHorizontal");
  Projekt_ScrollDialog_HORIZONTAL(4, bar, true, 0);
  EXPECT_EQ(geo(content), "-24,34,500,150");
  EXPECT_EQ(call(bar, "getData").asInt(), 4);
  Projekt_ScrollDialog_HORIZONTAL(1, bar, false, 3);
  EXPECT_EQ(posOf(content).a, 0);
  EXPECT_EQ(moves(), (std::vector<double>{77, 77}));

  // The content grew: the range follows, the position is set after it.
  call(content, "setSize", {pair(900, 150)});
  Projekt_SetScrollSize(false, bar, 3);
  EXPECT_EQ(lang::objectGet(bar, "nMaxScroll").asInt(), 113 - 37);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(bar, "range")), "{1, 76}");
  EXPECT_EQ(call(bar, "getData").asInt(), 3);
}

TEST_F(ScrollTest, PaintingElementsInPreOrder) {
  Value root = logged(parent, "R");
  Value a = logged(root, "A"), b = logged(a, "B");
  logged(root, "N");
  for (const Value& o : {root, b}) putMember(o, "aPaint", Value::array({Value(1)}));
  putMember(a, "aPaint", Value::newArray());  // empty: not taken, its children still visited
  Value list = Value::newArray();
  Projekt_LoadPaintObjekte(root, list);
  ASSERT_EQ(list.arr().items.size(), 2u);
  EXPECT_TRUE(list.arr().items[0].object() == root.object());
  EXPECT_TRUE(list.arr().items[1].object() == b.object());
}

}  // namespace
}  // namespace qx::layout::test
