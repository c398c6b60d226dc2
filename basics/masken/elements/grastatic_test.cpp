// Painted statics: the builder's drawing list, the refresh's paint data
// (boxes, texts, hide entries, the position rule) and the recorded drawing.
#include "basics/masken/elements/grastatic.h"

#include "basics/masken/elements/controls_testutil.h"

namespace qx::elements::test {
namespace {

class GraStaticTest : public ControlsTest {
 protected:
  // The drawing operations the static recorded at its last paint.
  std::vector<std::string> ops(const Value& g) {
    gui::test::drain();
    std::vector<std::string> out;
    for (const gui::DrawOp& op : gui::partOf(g)->drawOps()) out.push_back(op.toString());
    return out;
  }
  Value entries(const Value& g) { return lang::objectGet(g, "aGraPaint"); }
  std::string entry(const Value& g, std::size_t i) { return gui::dumpValue(item(entries(g), i)); }
};

TEST_F(GraStaticTest, BuilderCollectsTheDrawingListInSectionOrder) {
  Value a = one(mask({{"A", "OBJEKT = \"GRASTATIC\"", "GRABOX = {3,1}", "FARBE = 7", "GRAHIDE = .F.",
                       "POSSIZE = {{0,0},{100,20},\"/D\"}", "GRASTRINGAT = 'Text'", "GRAMACRO = 'Kopf'"}}));
  EXPECT_EQ(gui::partOf(a)->className(), "QxGraStatic");
  // The closing refresh filled fields 3 to 6; kinds, texts and sizes are the builder's.
  EXPECT_EQ(gui::dumpValue(item(item(entries(a), 2), 2)), "\"{3,1}\"");
  EXPECT_EQ(gui::dumpValue(item(item(entries(a), 2), 1)), "2");
  EXPECT_EQ(gui::dumpValue(item(item(entries(a), 3), 1)), "-1");
  EXPECT_EQ(gui::dumpValue(item(item(entries(a), 3), 7)), "{0, 0}");  // size before creation
  EXPECT_EQ(item(item(entries(a), 4), 2).text(), "{         7,0}");
  EXPECT_EQ(item(item(entries(a), 5), 2).text(), "'Text'");
  EXPECT_EQ(gui::partOf(a)->captionText(), "Kopf");
  EXPECT_EQ(gui::dumpValue(item(entries(a), 1)), "0");  // the closing refresh ran
  Value b = one(mask({{"B", "OBJEKT = \"GRASTATIC\"", "POSSIZE = {{0,2},{10,1}}", "FARBE = 7", "SCHRIFT = 2",
                       "CAPTION = 'x'"}}));
  EXPECT_EQ(item(item(entries(b), 2), 2).text(), "{6,0}");
  EXPECT_EQ(textMember(*b.object(), "cMacroFarbe"), "7");
  EXPECT_EQ(gui::dumpValue(item(item(entries(b), 3), 6)), "2");  // the font number of the refresh
  gui::Rect r = gui::partOf(b)->rect();
  EXPECT_EQ(std::vector<int>({r.w, r.h}), std::vector<int>({80, 15}));  // font 2 came after POSSIZE
  // Without POSSIZE: never created, no background entry, refreshed all the same.
  Value c = one(mask({{"C", "OBJEKT = \"GRASTATIC\"", "GRAOK = {1, .T.}"}}));
  EXPECT_EQ(gui::partOf(c)->status(), 0);
  EXPECT_EQ(entries(c).arr().items.size(), 2u);
  EXPECT_EQ(gui::dumpValue(item(entries(c), 1)), "0");
}

TEST_F(GraStaticTest, BoxCornersFollowTheLineWidth) {
  const char* expected[] = {"{{0, 0}, {99, 19}}", "{{0, 0}, {99, 19}}", "{{1, 0}, {99, 18}}", "{{1, 1}, {98, 18}}",
                            "{{2, 1}, {98, 17}}"};
  for (int w = 0; w <= 4; ++w) {
    Value g = one(mask({{"W" + std::to_string(w), "OBJEKT = \"GRASTATIC\"", "POSSIZE = {{0,0},{100,20},\"/D\"}",
                         "GRABOX = {3," + std::to_string(w) + "}"}}));
    EXPECT_EQ(gui::dumpValue(item(item(entries(g), 3), 5)), expected[w]) << w;
    EXPECT_EQ(gui::dumpValue(item(item(entries(g), 3), 4)), "3");
  }
}

TEST_F(GraStaticTest, TextValuesColoursAndTheAmpersandRule) {
  lang::declarePrivate("cName", Value("Kunde"));
  Value g = one(mask({{"T", "OBJEKT = \"GRASTATIC\"", "FARBE = 4", "POSSIZE = {{0,0},{100,20},\"/D\"}",
                       "GRASTRINGAT = '&abcd'", "GRASTRINGAT = '&(cName)'", "GRASTRINGAT = cName", "GRASTRINGAT = {0, 'Null', '/R'}",
                       "GRASTRINGAT = {5, 'Fuenf', nil, 2}"}}));
  EXPECT_EQ(item(item(entries(g), 3), 3).text(), "&abcd");  // five characters: painted as it is
  EXPECT_EQ(item(item(entries(g), 4), 3).text(), "Kunde");
  EXPECT_EQ(gui::dumpValue(item(item(entries(g), 6), 4)), "4");  // colour 0 keeps the element colour
  EXPECT_EQ(gui::dumpValue(item(item(entries(g), 6), 5)), "{{0, 0}, {100, 20}, \"/R\"}");
  EXPECT_EQ(gui::dumpValue(item(item(entries(g), 7), 4)), "5");
  EXPECT_EQ(gui::dumpValue(item(item(entries(g), 7), 6)), "2");
  // An expression that gives nothing later keeps the old paint data.
  lang::setVariable("cName", Value());
  call(g, "ReFresh");
  EXPECT_EQ(item(item(entries(g), 5), 3).text(), "Kunde");
}

TEST_F(GraStaticTest, HideEntryCollapsesAndARefreshRestoresTheSize) {
  lang::declarePrivate("lWeg", Value(true));
  Value g = one(mask({{"H", "OBJEKT = \"GRASTATIC\"", "POSSIZE = {{0,0},{60,20},\"/D\"}", "GRAHIDE = lWeg",
                       "GRAHIDE = 1/0", "GRABOX = {3,0}"}}));
  gui::PartRef p = gui::partOf(g);
  EXPECT_EQ(gui::dumpValue(item(entries(g), 1)), "-4");
  EXPECT_EQ(std::vector<int>({p->rect().w, p->rect().h}), std::vector<int>({1, 1}));
  for (std::size_t i = 2; i <= 5; ++i) EXPECT_EQ(gui::dumpValue(item(item(entries(g), i), 4)), "-1");
  EXPECT_TRUE(ops(g).empty());
  EXPECT_TRUE(call(g, "ReFresh").isNil());
  lang::setVariable("lWeg", Value(false));
  EXPECT_THROW(call(g, "ReFresh"), std::exception);  // the second hide entry is evaluated now
  EXPECT_EQ(std::vector<int>({p->rect().w, p->rect().h}), std::vector<int>({60, 20}));
}

TEST_F(GraStaticTest, DrawPaintsFramesBoxesChecksAndCircles) {
  lang::declarePrivate("lOk", Value(true));
  Value g = one(mask({{"F", "OBJEKT = \"GRASTATIC\"", "POSSIZE = {{0,0},{80,20},\"/D\"}", "GRARAHMEN = 1",
                       "GRAOK = {3, lOk, {{10,5},{20,10},'/D'}}"}}));
  EXPECT_EQ(ops(g), (std::vector<std::string>{
                        "box 0 0 79 19 colour=0 fill=2",        // background {6,0}
                        "box 1 1 79 19 colour=1 fill=1",        // outer line, colour 10
                        "box 2 2 78 18 colour=15 fill=1",       // inner line, colour 7
                        "box 3 3 76 16 colour=0 fill=2",        // face, colour 6
                        "line 10 8.5 20 5 colour=4", "line 20 5 30 15 colour=4"}));  // tick in colour 3
  Value c = one(mask({{"K", "OBJEKT = \"GRASTATIC\"", "POSSIZE = {{0,2},{60,40},\"/D\"}",
                       "GRAARC = {9, 0, {{0,0},{40,30},'/D'}}", "GRAARC = {9, 2, {{0,0},{40,30},'/D'}}"}}));
  std::vector<std::string> circles = ops(c);
  ASSERT_EQ(circles.size(), 3u);
  EXPECT_EQ(circles[1], "arc 20 15 14 colour=7");
  EXPECT_EQ(circles[2], "arc 20 15 13 colour=7");
  lang::objectSet(g, "lPush", Value(true));
  lang::setVariable("lOk", Value(false));
  call(g, "ReFresh");
  std::vector<std::string> pushed = ops(g);
  ASSERT_GE(pushed.size(), 6u);
  EXPECT_EQ(pushed[3], "box 3 3 76 16 colour=15 fill=2");  // face in colour 7 while a click runs
  EXPECT_EQ(pushed[4], "line 10 5 30 15 colour=4");
  EXPECT_EQ(pushed[5], "line 10 15 30 5 colour=4");
}

TEST_F(GraStaticTest, FaceColourOneTurnsLaterTextsToColourSixAndBadColoursPaintNothing) {
  Value g = one(mask({{"S", "OBJEKT = \"GRASTATIC\"", "POSSIZE = {{0,0},{80,20},\"/D\"}", "GRASTRINGAT = {10, 'vor'}",
                       "GRARAHMEN = {1, 10, 0, 7, 1}", "GRASTRINGAT = {10, 'nach'}", "GRABOX = {70, 0}"}}));
  std::vector<std::string> o = ops(g);
  ASSERT_EQ(o.size(), 5u);
  // The painter gets the attribute colour: code 1 (colour 10), then code 0
  // (colour 6) once a frame's face is colour 1.
  EXPECT_NE(o[1].find("\"1 vor font 1 face 0\""), std::string::npos);
  EXPECT_NE(o[4].find("\"0 nach font 1 face 1\""), std::string::npos);
}

}  // namespace
}  // namespace qx::elements::test
