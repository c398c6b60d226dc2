// Drawing lists made from mask lines and painted by the element painters:
// the entries Gra_Def makes, what Obj_paint records for them, the window
// repaint from the kept values, the older painter, and malformed lists.
#include <gtest/gtest.h>

#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_testutil.h"
#include "platform/lang/classes.h"

namespace qx::gra::test {
namespace {

std::vector<int> kinds(const Value& list) {
  std::vector<int> out;
  for (const Value& e : list.arr().items) out.push_back(static_cast<int>(at(e, 1).asInt()));
  return out;
}

std::vector<std::string> texts(const Value& list) {
  std::vector<std::string> out;
  for (const Value& e : list.arr().items) out.push_back(at(e, 2).text());
  return out;
}

// ---- drawing lists ---------------------------------------------------------------

TEST_F(PaintTest, KeysSelectKindsByTheirBeginning) {
  struct Case {
    const char* key;
    int kind;
  } cases[] = {{"GRABOX", 2},         {"GRABOX2", 2},       {"GRABOXLINKS", 2},        {"GRALINE", 3},
               {"GRALINEX", 3},       {"GRAXLINE", 4},      {"GRAOK", 5},              {"GRAARC", 6},
               {"GRAMARKER", 7},      {"GRARAHMEN", 8},     {"GRAPFEIL", 9},           {"GRASTRINGAT", 1},
               {"GRASTRINGAT2", 1},   {"GRALASTPOSSIZE", 0}, {"GRAREFRESHCHILD", 99},  {"GRAHIDE", -1}};
  for (const auto& c : cases) EXPECT_EQ(kindOfKey(c.key), c.kind) << c.key;

  def("GRABOX", "1");
  def("GRAHIDE", "2");
  def("GRABOX", "3");
  def("GRALINE", "4");
  ASSERT_EQ(kinds(list()), (std::vector<int>{2, 2, 3}));
  const Value e = at(list(), 1);
  ASSERT_EQ(lengthOf(e), 11u);
  EXPECT_EQ(at(e, 2).text(), "1");
  EXPECT_TRUE(at(e, 3).isNil());
  EXPECT_TRUE(at(e, 8).sameReference(el()));  // the element's own list: its target is the element
  EXPECT_EQ(at(e, 10).asInt(), 0);
  EXPECT_EQ(at(at(e, 11), 1).text(), "10.Fixedsys");
}

TEST_F(PaintTest, TheFirstCommandEntersTheFormPaintRegistryOnce) {
  struct Form : lang::Object {};
  static const bool declared = [] {
    lang::ClassBuilder<Form>("GraTestProjekt").var("HauptDialog").build();
    return true;
  }();
  (void)declared;
  Value form(lang::findClass("GraTestProjekt")->instantiate());
  lang::objectSet(form, "HauptDialog", dlg->self());
  lang::declarePrivate("oProjekt", form);
  def("GRABOX", "1");
  def("GRALINE", "2");
  Value registry = lang::objectGet(dlg->self(), "aPaint");
  ASSERT_EQ(lengthOf(registry), 1u);
  EXPECT_EQ(at(registry, 1).object(), el().object());
}

TEST_F(PaintTest, CopyCommandsRepeatTheirTemplate) {
  def("GRACOPY", "{3, \"graBox\", \"{GraNr, 0}\"}");
  EXPECT_EQ(kinds(list()), (std::vector<int>{2, 2, 2}));
  EXPECT_EQ(texts(list()), (std::vector<std::string>{"{         1, 0}", "{         2, 0}", "{         3, 0}"}));

  lang::objectSet(el(), "aPaint", Value::newArray());
  def("GRACOPY", "{{2, 3}, \"GRALINE\", \"GraNr1-GraNr2\"}");
  std::vector<std::string> pairs;
  for (const std::string& t : texts(list())) pairs.push_back(t);
  EXPECT_EQ(pairs, (std::vector<std::string>{"         1-         1", "         1-         2", "         1-         3",
                                             "         2-         1", "         2-         2", "         2-         3"}));

  // "GraNr1" under one count: the number, then the digit 1
  lang::objectSet(el(), "aPaint", Value::newArray());
  def("GRACOPY", "{2, \"GRABOX\", \"GraNr1\"}");
  EXPECT_EQ(at(at(list(), 2), 2).text(), "         21");
  // nested copies, and counts of 0 make nothing
  lang::objectSet(el(), "aPaint", Value::newArray());
  def("GRACOPY", "{2, \"GRACOPY\", \"{2, 'GRAARC', '1'}\"}");
  def("GRACOPY", "{0, \"GRABOX\", \"1\"}");
  EXPECT_EQ(kinds(list()), (std::vector<int>{6, 6, 6, 6}));
}

TEST_F(PaintTest, BrokenCopyCommandsAreLoggedAndKeepWhatWasMade) {
  def("GRABOX", "1");
  for (const char* bad : {"{3, \"GRABOX\"", "{3, \"GRABOX\"}", "{\"3\", \"GRABOX\", \"1\"}", "Unbekannt(1)"})
    def("GRACOPY", bad);
  EXPECT_EQ(kinds(list()), std::vector<int>{2});
  EXPECT_NE(errorLog().find("Maskenfehler: GRACOPY nicht auswertbar: Unbekannt(1)"), std::string::npos) << errorLog();
}

TEST_F(PaintTest, YesNoCaptions) {
  struct Case {
    Value value;
    const char* letters;
    const char* caption;
  } cases[] = {{Value(-1), "JN", ""},    {Value(0), "JN", "J"},    {Value(1), "JN", "N"},
               {Value(2), "JN", ""},     {Value("ja"), "JN", "J"}, {Value("Ja"), "JN", "J"},
               {Value(""), "JN", "N"},   {Value("x"), "JN", "N"},  {Value(true), "JN", "J"},
               {Value(false), "JN", "N"}, {Value(true), "N", ""},  {Value(false), "J", ""},
               {Value(), "JN", ""}};
  for (const auto& c : cases) EXPECT_EQ(ifGraOk(c.value, c.letters), c.caption) << c.letters;
}

// ---- the element painter -----------------------------------------------------------

// The element is 200 x 40 on a white background; colour numbers: 1 red (2),
// 2 cyan (5), 3 green (4), 4 pink (3), 5 yellow (6), 10 blue (1).
TEST_F(PaintTest, MaskLinesPaintTheFiguresOfThePart) {
  struct Case {
    const char* key;
    const char* text;
    std::vector<std::string> ops;  // after the background fill
  } cases[] = {
      // a number: an outlined box of width 2 around the element
      {"GRABOX", "5", {"box 1 0 199 38 colour=6 fill=1"}},
      // 0: a box filled with the element's background colour
      {"GRABOX", "0", {"box 0 0 200 40 colour=0 fill=2"}},
      {"GRABOX", "{3, 0, {{1, 1}, {2, 1}}}", {"box 8 16 24 32 colour=4 fill=2"}},
      // outlined box of width 3 on {{10, 5}, {40, 20}} pixels
      {"GRABOX", "{1, 3, {{10, 5}, {40, 20}, \"/D\"}}", {"box 11 6 48 23 colour=2 fill=1"}},
      {"GRALINE", "{1, 1, {{0, 1}, {25, 1}, \"/D/X\"}}", {"line 0 1 25 1 colour=2"}},
      {"GRAXLINE", "{4, 1, {{0, 0}, {20, 10}, \"/D\"}}", {"line 0 0 20 10 colour=3", "line 0 10 20 0 colour=3"}},
      // a logical: a check mark 1.7 x 1 cells (13 pixels wide) at the top centre
      {"GRAOK", ".T.", {"line 93.5 29.6 100 24 colour=5", "line 100 24 106.5 40 colour=5"}},
      {"GRAOK", ".F.", {"line 93.5 24 106.5 40 colour=3", "line 93.5 40 106.5 24 colour=3"}},
      {"GRAARC", "{5, 0, {{0, 0}, {40, 20}, \"/D\"}}", {"arc 20 10 9 colour=6 fill=3"}},
      {"GRAARC", "{0, 2, {{0, 0}, {40, 20}, \"/D\"}}", {"arc 20 10 8 colour=0"}},
      {"GRAMARKER", "{2, 3, {{0, 0}, {40, 20}, \"/D\"}}", {"marker 20 10 colour=5"}},
      {"GRARAHMEN", "1", {"box 1 1 199 39 colour=1 fill=1", "box 2 2 198 38 colour=15 fill=1"}},
      {"GRASTRINGAT", "{10, \"Konto\", {{1, 0.5}, {10, 1}}}", {"string 8 8 colour=1 \"Konto\""}},
      {"GRASTRINGAT", "{10, \"Konto\", {{0, 0}, {0, 0}, \"/graV/graH\"}}", {"string 100 16.8 colour=1 \"Konto\""}},
      {"GRAPFEIL", "{1, 1, {{0, 0}, {20, 10}, \"/D\"}}", {"polygon 0 0 0 10 20 5 colour=2 fill=2"}},
      // not painted: a text value, the colour numbers -1 and -2
      {"GRABOX", "\"rot\"", {}},
      {"GRABOX", "{-2, 0}", {}},
      {"GRALASTPOSSIZE", "{{0, 0}, {1, 1}}", {}},
      {"GRAREFRESHCHILD", "1", {}},
  };
  for (const auto& c : cases) {
    lang::objectSet(el(), "aPaint", Value::newArray());
    def("GRABOX", "{0, 0}");  // the background entry
    def(c.key, c.text);
    Obj_paint(el(), Value(1), Value());
    std::vector<std::string> ops = drawn();
    ASSERT_GE(ops.size(), 2u) << c.key << " = " << c.text;
    EXPECT_EQ(ops[0], "box 0 0 200 40 colour=0 fill=2");
    EXPECT_EQ(std::vector<std::string>(ops.begin() + 2, ops.end()), c.ops) << c.key << " = " << c.text;
  }
}

TEST_F(PaintTest, EntriesKeepTheirCommandValuesAndTheLastPosition) {
  // Relative boxes after a kept last position; the colour number -2 in
  // between moves nothing, so the list without it places the same.
  auto paintList = [&](bool withSkipped) {
    lang::objectSet(el(), "aPaint", Value::newArray());
    def("GRABOX", "{1, 1}");
    def("GRALASTPOSSIZE", "{{2, 0}, {5, 10}, \"/D\"}");
    def("GRABOX", "{2, 0, {{0, 0}, {4, 4}, \"/D+\"}}");
    if (withSkipped) def("GRABOX", "{-2, 0, {{50, 0}, {1, 1}, \"/D\"}}");
    def("GRABOX", "{3, 0, {{0, 0}, {4, 4}, \"/D+\"}}");
    Obj_paint(el(), Value(1), Value(7));
    return drawn();
  };
  const auto without = paintList(false);
  const auto ops = paintList(true);
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops, without);
  EXPECT_EQ(ops[0], "box 0 0 200 40 colour=7 fill=2");
  const Value e1 = at(list(), 1);
  EXPECT_EQ(at(e1, 4).asInt(), 7) << "a given background colour is kept";
  EXPECT_EQ(at(at(e1, 5), 1).asInt(), 200);
  EXPECT_EQ(at(at(at(e1, 3), 4), 3).asInt(), 1) << "line width into the attributes";
  EXPECT_EQ(at(e1, 7).asInt(), 1);
  // a second paint: the kept colour fills again, the places stay
  Obj_paint(el(), Value(1), Value());
  EXPECT_EQ(drawn(), ops);
}

TEST_F(PaintTest, InverseRowsAndModeNine) {
  def("GRABOX", "{if(okInvers, 2, 3), 0}");
  Obj_paint(el(), Value(2), Value());
  ASSERT_EQ(drawn().size(), 2u);
  EXPECT_EQ(drawn()[1], "box 0 0 200 40 colour=5 fill=2");
  Obj_paint(el(), Value(1), Value());
  EXPECT_EQ(drawn()[1], "box 0 0 200 40 colour=4 fill=2");
  // mode 9: the background and the values, no figure
  Obj_paint(el(), Value(9), Value());
  EXPECT_EQ(drawn(), std::vector<std::string>{"box 0 0 200 40 colour=0 fill=2"});
  EXPECT_EQ(at(at(list(), 1), 7).asInt(), 9);
  EXPECT_FALSE(lang::variableExists("okInvers")) << "the painter's variables end with it";
}

TEST_F(PaintTest, ListsWithoutATextCommandAreLeftAlone) {
  Obj_paint(el(), Value(1), Value());
  EXPECT_TRUE(drawn().empty());
  lang::objectSet(el(), "aPaint", Value::array({Value()}));
  Obj_paint(el(), Value(1), Value());
  Gra_paintAll(el());
  EXPECT_TRUE(drawn().empty());
}

TEST_F(PaintTest, ColourNumbersOutsideTheTableAreNoColourWithoutComplaint) {
  def("GRABOX", "{70, 0}");
  def("GRALINE", "{0, 1, {{0, 0}, {9, 9}, \"/D\"}}");
  Obj_paint(el(), Value(1), Value());
  auto ops = drawn();
  ASSERT_EQ(ops.size(), 3u);
  EXPECT_EQ(ops[1], "box 0 0 200 40 colour=-3 fill=2");
  EXPECT_EQ(ops[2], "line 0 0 9 9 colour=-3");
  EXPECT_EQ(errorLog(), "");
}

TEST_F(PaintTest, AMalformedListIsLoggedAndPaintsWhatIsValid) {
  def("GRABOX", "{1, 0, {{0, 0}, {1, 1}}}");
  def("GRABOX", "{1, 0,");                        // does not compile
  def("GRALINE", "Unbekannt(3)");                  // no such function
  def("GRABOX", "{2, 0, {{\"a\", 0}, {1, 1}}}");  // no geometry
  def("GRASTRINGAT", "{3, {1, 2}, {{0, 0}, {5, 1}}}");  // an array as text
  def("GRABOX", "{3, 0, {{2, 0}, {1, 1}}}");
  Obj_paint(el(), Value(1), Value());
  auto ops = drawn();
  ASSERT_EQ(ops.size(), 4u) << ::testing::PrintToString(ops);
  EXPECT_EQ(ops[1], "box 0 0 8 16 colour=2 fill=2");
  EXPECT_EQ(ops[2], "string 0 0 colour=4 \"{1,2}\"");
  EXPECT_EQ(ops[3], "box 16 0 24 16 colour=4 fill=2");
  const std::string log = errorLog();
  EXPECT_NE(log.find("Maskenfehler: Grafikbefehl nicht auswertbar: {1, 0,"), std::string::npos) << log;
  EXPECT_NE(log.find("Maskenfehler: Grafikbefehl nicht auswertbar: Unbekannt(3)"), std::string::npos) << log;
  EXPECT_NE(log.find("Maskenfehler: Grafikposition fehlerhaft"), std::string::npos) << log;
  // the repaint paints the same, from the kept values
  Gra_paintAll(el());
  EXPECT_EQ(drawn(), ops);
}

// ---- the window repaint -----------------------------------------------------------------

TEST_F(PaintTest, TheRepaintPaintsTheKeptValuesWithoutEvaluating) {
  lang::declarePrivate("nWert", Value(2));
  def("GRALASTPOSSIZE", "{{0, 0}, {1, 1}}");
  def("GRABOX", "{nWert, 0, {{0, 0}, {1, 1}}}");
  def("GRASTRINGAT", "{10, \"Soll\", {{0, 0}, {0, 0}, \"/graH\"}}");
  Obj_paint(el(), Value(1), Value());
  const auto painted = drawn();
  ASSERT_EQ(painted.size(), 2u) << "a first entry of kind 0 fills no background";
  lang::setVariable("nWert", Value(3));
  Gra_paintAll(el());
  EXPECT_EQ(drawn(), painted);
  // a target not created yet is left alone; the test variant paints it
  element->destroy();
  element->publishOps({});
  Gra_paintAll(el());
  EXPECT_TRUE(drawn().empty());
}

// ---- the older painter -------------------------------------------------------------------

TEST_F(PaintTest, TheOlderPainterKeepsGeometriesAndDrawsStoredValues) {
  lang::declarePrivate("nWert", Value(2));
  def("GRABOX", "{nWert, 0, {{0, 0}, {1, 1}}}");
  def("GRABOX", "5");
  def("GRAOK", ".T.");
  def("GRARAHMEN", "1");
  def("GRASTRINGAT", "{10, \"Soll\", {{1, 0}, {1, 1}, \"/gH\"}}");
  Obj_paintALT(el(), Value(1), Value());
  const std::vector<std::string> first = drawn();
  ASSERT_EQ(first.size(), 6u) << ::testing::PrintToString(first);
  EXPECT_EQ(first[0], "box 0 0 200 40 colour=0 fill=2");
  EXPECT_EQ(first[1], "box 0 0 8 16 colour=5 fill=2");
  EXPECT_EQ(first[2], "box 1 0 199 38 colour=6 fill=1");
  EXPECT_EQ(first[5], "string 8 0 colour=1 \"Soll\"") << "texts at their first point, whatever the options";
  // mode 0: stored values, no background; a resize does not move anything
  lang::setVariable("nWert", Value(3));
  element->setSize(300, 60);
  Obj_paintALT(el(), Value(0), Value());
  EXPECT_EQ(drawn(), std::vector<std::string>(first.begin() + 1, first.end()));
  // mode 9 draws nothing, and mode 0 after it neither
  Obj_paintALT(el(), Value(9), Value());
  EXPECT_EQ(drawn(), std::vector<std::string>{"box 0 0 200 40 colour=0 fill=2"});
  Obj_paintALT(el(), Value(0), Value());
  EXPECT_TRUE(drawn().empty());
  Obj_paintALT(el(), Value(1), Value());
  EXPECT_EQ(drawn()[1], "box 0 0 8 16 colour=4 fill=2");
}

TEST_F(PaintTest, TheRepaintSendsOlderListsToTheOlderPainter) {
  def("GRABOX", "{2, 0, {{0, 0}, {1, 1}}}");
  def("GRAARC", "{3, 0, {{0, 0}, {2, 1}}}");
  Obj_paintALT(el(), Value(1), Value());
  const auto painted = drawn();
  ASSERT_EQ(painted.size(), 3u);
  Gra_paintAll(el());
  EXPECT_EQ(drawn(), painted);
  // painted by the newer painter again, the list is the newer one's
  Obj_paint(el(), Value(1), Value());
  EXPECT_EQ(at(at(list(), 1), 9).isNil(), true);
  const auto newer = drawn();
  Gra_paintAll(el());
  EXPECT_EQ(drawn(), newer);
  // and back: the older painter places what the newer one left a fill
  // colour in, instead of reading the colour as a place
  Obj_paintALT(el(), Value(1), Value());
  EXPECT_EQ(drawn(), painted);
}

}  // namespace
}  // namespace qx::gra::test
