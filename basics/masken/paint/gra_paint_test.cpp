// One drawing command into a presentation space: the figures of each kind,
// painted texts with their markup and placement, arrows and shapes.
#include <gtest/gtest.h>

#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/registry.h"
#include "platform/os/os_testutil.h"

#include <sstream>

namespace qx::gra::test {
namespace {

Value pt(double a, double b) { return Value::array({Value(a), Value(b)}); }
Value geo(double x, double y, double w, double h, const char* o = "") {
  return Value::array({pt(x, y), pt(w, h), Value(o)});
}
Value attrs() { return Value::newArray(12); }

class PaintCommand : public PaintTest {
 protected:
  // Paints one command and returns what it recorded.
  std::vector<std::string> paint(int kind, Value values, Value fill = Value(0)) {
    auto ps = space();
    Gra_Paint(psValue(ps), Value(kind), values, fill, fontDescription());
    return lines(ps->pending());
  }
};

TEST_F(PaintCommand, EachKindRecordsItsFigures) {
  struct Case {
    int kind;
    Value values;
    std::vector<std::string> ops;
  } cases[] = {
      // a filled box from the corner by size, in the fill colour
      {2, Value::array({Value(5), Value(0), geo(10, 10, 30, 20), attrs()}), {"box 10 10 40 30 colour=6 fill=2"}},
      // an outlined box between two corners, in the line colour
      {2, Value::array({Value(5), Value(2), geo(11, 6, 48, 23), Value::array({Value(2)})}),
       {"box 11 6 48 23 colour=2 fill=1"}},
      // "/X" is tested before "/Y": the horizontal line
      {3, Value::array({Value(1), Value(1), geo(5, 7, 50, 30, "/Y/X"), Value::array({Value(4)})}),
       {"line 5 7 50 7 colour=4"}},
      {3, Value::array({Value(1), Value(1), geo(5, 7, 50, 30, "/Y"), Value::array({Value(4)})}),
       {"line 5 7 5 30 colour=4"}},
      {4, Value::array({Value(1), Value(1), geo(0, 0, 20, 10), Value::array({Value(4)})}),
       {"line 0 0 20 10 colour=4", "line 0 10 20 0 colour=4"}},
      // a check mark and a cross in a 20 x 10 box
      {5, Value::array({Value(2), Value(true), geo(0, 0, 20, 10), Value::array({Value(5)})}),
       {"line 0 3.5 10 0 colour=5", "line 10 0 20 10 colour=5"}},
      {5, Value::array({Value(4), Value(false), geo(0, 0, 20, 10), Value::array({Value(3)})}),
       {"line 0 0 20 10 colour=3", "line 0 10 20 0 colour=3"}},
      // circles: radius MIN(w, h) / 2 - d / 2 - 1
      {6, Value::array({Value(3), Value(0), geo(0, 0, 40, 20), Value::array({Value(4)})}),
       {"arc 20 10 9 colour=4 fill=3"}},
      {6, Value::array({Value(3), Value(2), geo(0, 0, 40, 20), Value::array({Value(4)})}), {"arc 20 10 8 colour=4"}},
      {7, Value::array({Value(3), Value(1), geo(0, 0, 40, 20), Value::array({Value(4)})}), {"marker 20 10 colour=4"}},
      // the element frame of style 3: two outlines and the strip below
      {8, Value::array({Value(3), Value(), geo(7, 7, 100, 30), attrs()}),
       {"box 1 1 99 29 colour=1 fill=1", "box 2 2 98 28 colour=15 fill=1", "box 3 0 96 4 colour=0 fill=2"}},
      {8, Value::array({Value(1), geo(0, 0, 50, 10), geo(7, 7, 100, 30), attrs()}),
       {"box 1 1 49 9 colour=1 fill=1", "box 2 2 48 8 colour=15 fill=1"}},
      {8, Value::array({Value(0), Value(), geo(0, 0, 100, 30), attrs()}), {}},
      // nothing for kinds without a figure and for the colour number -1
      {0, Value::array({Value(1), Value(1), geo(0, 0, 1, 1), attrs()}), {}},
      {99, Value::array({Value(1), Value(1), geo(0, 0, 1, 1), attrs()}), {}},
      {2, Value::array({Value(-1), Value(0), geo(0, 0, 1, 1), attrs()}), {}},
  };
  for (auto& c : cases) EXPECT_EQ(paint(c.kind, c.values, Value(6)), c.ops) << "kind " << c.kind;
}

TEST_F(PaintCommand, FrameAndTextWriteTheirAttributesIntoTheEntry) {
  Value frame = Value::array({Value(3), Value(), geo(0, 0, 100, 30), attrs()});
  paint(8, frame);
  EXPECT_EQ(at(at(frame, 4), 3).asInt(), 2);

  Value skipped = Value::array({Value(-1), Value(0), geo(0, 0, 1, 1), Value::array({Value(4)})});
  paint(2, skipped);
  EXPECT_EQ(lengthOf(at(skipped, 4)), 1u) << "a command not painted leaves its attributes alone";

  struct Case {
    const char* options;
    Value geometry;
    std::string op;
    int h, v;
  } cases[] = {
      {"/gH", geo(10, 8, 101, 20, "/gH"), "string 60 8 colour=7 \"Soll\"", 6, 0},
      {"/gR", geo(5, 3, 100, 20, "/gR"), "string 95 3 colour=7 \"Soll\"", 2, 0},
      {"/gV", geo(5, 3, 100, 20, "/gV"), "string 5 3 colour=7 \"Soll\"", 0, 24},
      {"none", geo(5, 3, 100, 20), "string 5 3 colour=7 \"Soll\"", 0, 0},
  };
  for (auto& c : cases) {
    Value A = Value::newArray(12);
    put(A, 1, Value(7));
    EXPECT_EQ(paint(1, Value::array({Value(9), Value("Soll"), c.geometry, A})), std::vector<std::string>{c.op})
        << c.options;
    EXPECT_EQ(static_cast<int>(numberOr(at(A, 9), 0)), c.h) << c.options;
    EXPECT_EQ(static_cast<int>(numberOr(at(A, 10), 0)), c.v) << c.options;
  }
}

TEST_F(PaintCommand, TextsAskingForTheTextLayoutGoToTheTextPainter) {
  Value A = Value::newArray(12);
  put(A, 1, Value(7));
  // "/graO": top of the box, left with the half-cell indent
  EXPECT_EQ(paint(1, Value::array({Value(9), Value("Haben"), geo(0, 0, 200, 40, "/graO"), A})),
            std::vector<std::string>{"string 4 27.2 colour=7 \"Haben\""});
}

// ---- painted text ----------------------------------------------------------------------

class PaintText : public PaintTest {
 protected:
  std::vector<std::string> text(const std::string& t, Value geometry = geo(0, 0, 200, 40), Value colour = Value(9),
                                Value style = {}) {
    auto ps = space();
    Value A = Value::newArray(12);
    put(A, 1, Value(7));
    last = Value::array({colour, Value(t), Value(), A});
    Gra_PaintString(psValue(ps), geometry, last, fontDescription(), 0, Value(), Value(), style);
    return lines(ps->pending());
  }
  Value last;
};

TEST_F(PaintText, PlacesLinesLabelsAndSideTextsInTheBox) {
  struct Case {
    std::string text;
    Value geometry;
    std::vector<std::string> ops;
  } cases[] = {
      {"A; B", geo(0, 0, 200, 40), {"string 4 22.8 colour=7 \"A\"", "string 4 6.8 colour=7 \"B\""}},
      {"A; B; C",
       geo(0, 0, 200, 60),
       {"string 4 44.8 colour=7 \"A\"", "string 4 26.8 colour=7 \"B\"", "string 4 6.8 colour=7 \"C\""}},
      {"A; B; C; D",
       geo(0, 0, 200, 60),
       {"string 4 44.8 colour=7 \"A\"", "string 4 26.8 colour=7 \"B\"", "string 4 6.8 colour=7 \"C; D\""}},
      // the label in colour number 10, the main text in its own colour
      {"Name|Value", geo(0, 0, 200, 40), {"string 4 27.2 colour=1 \"Name\"", "string 4 16.8 colour=7 \"Value\""}},
      {"Total~12,50", geo(0, 0, 200, 40), {"string 196 27.2 colour=1 \"12,50\"", "string 4 16.8 colour=7 \"Total\""}},
      {"~", geo(0, 0, 200, 40), {"string 4 16.8 colour=7 \"~\""}},
      {"Mitte", geo(10, 0, 101, 40, "/graH"), {"string 60 16.8 colour=7 \"Mitte\""}},
      {"Rechts", geo(0, 0, 200, 40, "/graR"), {"string 196 16.8 colour=7 \"Rechts\""}},
      {"Rechts", geo(0, 0, 16, 40, "/graR"), {"string 16 16.8 colour=7 \"Rechts\""}},
      {"Oben", geo(0, 0, 200, 40, "/graO"), {"string 4 27.2 colour=7 \"Oben\""}},
      {"Unten", geo(0, 0, 200, 40, "/graU/graO"), {"string 4 27.2 colour=7 \"Unten\""}},
      {"Unten", geo(0, 0, 200, 40, "/graU"), {"string 4 1.6 colour=7 \"Unten\""}},
      // "&" and four characters is a text; one more makes an expression
      {"&1+23", geo(0, 0, 200, 40), {"string 4 16.8 colour=7 \"&1+23\""}},
      {"&1+234", geo(0, 0, 200, 40), {"string 4 16.8 colour=7 \"235\""}},
      {"&\"Ab; Zu\"", geo(0, 0, 200, 40), {"string 4 22.8 colour=7 \"Ab\"", "string 4 6.8 colour=7 \"Zu\""}},
  };
  for (auto& c : cases) EXPECT_EQ(text(c.text, c.geometry), c.ops) << c.text;
}

TEST_F(PaintText, ExpressionTextsThatFailOrGiveNoTextStillPaint) {
  // A failing expression paints the text as written; other values in their
  // display form; the repaint goes on.
  struct Case {
    std::string text, shown;
  } cases[] = {
      {"&KeineFunktion(1)", "&KeineFunktion(1)"},
      {"&(1/0) +", "&(1/0) +"},
      {"&(40+2)", "42"},
      {"&(1 = 1)", ".T."},
      {"&{1, \"a\"}", "{1,\"a\"}"},
  };
  for (auto& c : cases) {
    auto ops = text(c.text);
    ASSERT_EQ(ops.size(), 1u) << c.text;
    EXPECT_EQ(ops[0], "string 4 16.8 colour=7 \"" + c.shown + "\"") << c.text;
  }
}

TEST_F(PaintText, LabelColoursFollowTheTextColourAndTheStyle) {
  EXPECT_EQ(text("Nr|1", geo(0, 0, 200, 40), Value(6))[0], "string 4 27.2 colour=7 \"Nr\"");
  EXPECT_EQ(text("Nr|1", geo(0, 0, 200, 40), Value(9), Value(1))[0], "string 4 27.2 colour=0 \"Nr\"");
  // the middle placement aligns on the base line, the others leave it
  text("x");
  EXPECT_EQ(at(at(last, 4), 10).asInt(), 24);
  EXPECT_EQ(at(at(last, 4), 9).asInt(), 0);
  text("x", geo(0, 0, 200, 40, "/graO/graH"));
  EXPECT_TRUE(at(at(last, 4), 10).isNil());
  EXPECT_EQ(at(at(last, 4), 9).asInt(), 6);
}

TEST_F(PaintText, FontsGoThroughTheFormServices) {
  // A recording font service and a form whose current font is 3; the
  // service stays registered, so this runs in a process of its own.  Once
  // the recorder stands in for the form services' own font selection.
  os::test::inFreshProcess([&] {
    static std::vector<std::string> fonts;
    lang::test::standIn("Projekt_GraSetFont", [](lang::Args& a) {
      fonts.push_back(a[1].isNil() ? "NIL" : a[1].isText() ? a[1].text() : std::to_string(a[1].asInt()));
      return Value();
    });
    struct Form : lang::Object {};
    lang::ClassBuilder<Form>("GraTestForm").var("nAktSchriftNr", Value(3)).build();
    Value form(lang::findClass("GraTestForm")->instantiate());
    auto ps = space();
    Value A = Value::newArray(12);
    Gra_PaintString(psValue(ps), geo(0, 0, 200, 40), Value::array({Value(9), Value("Nr|Wert"), Value(), A}),
                    fontDescription(), 0, form, Value(3));
    EXPECT_EQ(fonts, (std::vector<std::string>{"-1", "3"})) << "own font equal to the current one: not changed";
    fonts.clear();
    Gra_PaintString(psValue(ps), geo(0, 0, 200, 40), Value::array({Value(9), Value("Wert"), Value(), A}),
                    fontDescription(), 0, form, Value(5));
    EXPECT_EQ(fonts, (std::vector<std::string>{"5", "3"}));
    fonts.clear();
    // a text command with a fifth value selects that font first
    Gra_Paint(psValue(ps), Value(1), Value::array({Value(9), Value("x"), geo(0, 0, 9, 9), A, Value()}), Value(),
              fontDescription());
    EXPECT_EQ(fonts, std::vector<std::string>{"NIL"});
  });
}

// ---- arrows and shapes -------------------------------------------------------------------

TEST_F(PaintTest, ArrowShapesAreFilledFiguresInTheAreaColour) {
  auto draw = [&](int n, Value geometry) {
    auto ps = space();
    Gra_Pfeil(psValue(ps), Value(n), geometry, Value::array({Value(2)}));
    return lines(ps->pending());
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(draw(1, geo(10, 5, 20, 10)), V{"polygon 10 5 10 15 30 10 colour=2 fill=2"});
  // shape 11 ignores the position: from the origin, by size
  EXPECT_EQ(draw(11, geo(10, 5, 20, 10)), draw(11, geo(0, 0, 20, 10)));
  EXPECT_EQ(draw(11, geo(0, 0, 30, 30)),
            (V{"polygon 15 10.05 15 19.95 24.9 15 colour=2 fill=2", "polygon 5.1 12 15 12 15 16 5.1 16 colour=2 fill=2"}));
  EXPECT_EQ(draw(9, geo(0, 0, 40, 20)),
            (V{"polygon 0 10 40 10 20 0 colour=2 fill=2", "polygon 0 12 40 12 40 20 0 20 colour=2 fill=2"}));
  auto enter = draw(19, geo(0, 0, 60, 30));
  ASSERT_EQ(enter.size(), 3u);
  EXPECT_EQ(enter[2], "polygon 50 6.85714 54 6.85714 54 24.8571 50 24.8571 colour=2 fill=2");
  // the shaft width of 13 and 14 by height
  auto shaft = [&](int n, double h) {
    auto ops = draw(n, geo(0, 0, 40, h));
    std::istringstream in(ops.at(1));
    std::string kind;
    double x1, y1, x2;
    in >> kind >> x1 >> y1 >> x2;
    return x2 - x1;
  };
  EXPECT_EQ(shaft(13, 21), 1);
  EXPECT_EQ(shaft(13, 22), 2);
  EXPECT_EQ(shaft(13, 25), 2);
  EXPECT_EQ(shaft(13, 26), 4);
  EXPECT_EQ(shaft(14, 26), 2);
  EXPECT_EQ(shaft(14, 27), 4);
  // 17 and 18 take the smaller side for the head
  EXPECT_EQ(draw(17, geo(0, 0, 40, 20))[0], "polygon 20 4.57143 20 8.57143 24 6.57143 colour=2 fill=2");
  EXPECT_EQ(draw(18, geo(0, 0, 20, 40))[0], "polygon 10 10.2857 10 14.2857 6 12.2857 colour=2 fill=2");
  // numbers without a shape paint nothing but set the area attributes
  for (int n : {0, 20}) {
    auto ps = space();
    Gra_Pfeil(psValue(ps), Value(n), geo(0, 0, 10, 10), Value::array({Value(4)}));
    EXPECT_TRUE(ps->pending().empty());
    EXPECT_EQ(at(ps->attr(gui::PresSpace::kArea), 1).asInt(), 4);
  }
}

}  // namespace
}  // namespace qx::gra::test

namespace qx::gra::test {
namespace {

// Definition data calls the painters by name with whatever it holds: odd
// arguments paint nothing and raise nothing.
TEST_F(PaintTest, OddArgumentsByNamePaintNothingAndRaiseNothing) {
  lang::declarePrivate("oPS", psValue(space()));
  lang::declarePrivate("oEl", el());
  const char* calls[] = {
      "Gra_Paint()",
      "Gra_Paint(oPS, 2, {})",
      "Gra_Paint(oPS, 2, {1, 0, 'x', {}})",
      "Gra_Paint(oPS, 2, {1, 0, {{1}, {2, 3}}, {}})",
      "Gra_Paint(oPS, 8, {3, 'y', {{0, 0}, {'a', 3}}, {}})",
      "Gra_Paint(oPS, 'x', {1, 0, {{0, 0}, {1, 1}}, {}})",
      "Gra_Paint(1, 2, 3, 4, 5)",
      "Gra_PaintString(oPS, {{0, 0}, {10, 10}}, {1, 7, NIL, NIL}, NIL, 0)",
      "Gra_PaintString(oPS, 'x', {1, 'a'}, {}, 31)",
      "Gra_PaintString(oPS, {{0, 0}, {10, 10}}, 5, {}, 2)",
      "Gra_Pfeil(oPS, 'x', {{0, 0}, {1, 1}}, {1})",
      "Gra_Pfeil(oPS, 11, {{0}}, {1})",
      "Gra_Pfeil(NIL, 11, NIL, NIL)",
      "Gra_Del(oPS, 'rot', {1, 2})",
      "Gra_Del(oPS, 2, NIL)",
      "Gra_Def(NIL, 'GRABOX', '1')",
      "Gra_Def(oEl, NIL, NIL)",
      "Obj_paint(NIL, 1, NIL)",
      "Obj_paint(oEl, 'x', 'y')",
      "Gra_paintAll(5)",
      "Gra_paintAllTest(oEl)",
      "Obj_paintALT(oEl, NIL, NIL)",
      "ifGraOk({1}, NIL)",
  };
  for (const char* c : calls) EXPECT_NO_THROW(lang::evalCommand(c)) << c;
  // Lists whose entries are not entries
  for (const char* list : {"{{}}", "{{1}}", "{{2, '1'}, 5, NIL, {99, '1', NIL, NIL, NIL, NIL, NIL, NIL}}",
                           "{{2, '{1, 0}', NIL, NIL, NIL, NIL, NIL, NIL, NIL, 0, 'kein Font'}}"}) {
    lang::objectSet(el(), "aPaint", lang::eval(list));
    EXPECT_NO_THROW(Obj_paint(el(), Value(1), Value())) << list;
    EXPECT_NO_THROW(Gra_paintAll(el())) << list;
    EXPECT_NO_THROW(Obj_paintALT(el(), Value(1), Value())) << list;
    EXPECT_NO_THROW(Gra_paintAll(el())) << list;
  }
}

}  // namespace
}  // namespace qx::gra::test
