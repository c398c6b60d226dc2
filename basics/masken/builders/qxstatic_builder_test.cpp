#include "basics/masken/builders/qxstatic_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "basics/masken/builders/builder.h"
#include "basics/masken/builders/builders_testutil.h"
#include "basics/masken/forms/farben.h"
#include "platform/gui/graphics.h"

namespace qx::builders {
namespace {

using lang::Value;

class StaticBuilder : public test::BuildersTest {
 protected:
  // Builds the section named S of the mask (after HAUPTMASKE) with the form
  // of kind (0 static, 1 bitmap, 2 icon) and OBJEKT text.
  Value build(const std::string& keys, int nForm = 0, const std::string& kind = "STATIC") {
    form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[S]\nOBJEKT = \"" + kind + "\"\n" + keys);
    return again(nForm, kind);
  }
  Value again(int nForm = 0, const std::string& kind = "STATIC") {
    Value pos;
    return Projekt_QxStatic(nForm, aProjINI, "S", 2, window, Value(), pos, Value(), oProjekt, Value(kind), aWieder);
  }
  Value aWieder = Value::newArray();
};

TEST_F(StaticBuilder, PlacesInCellsOfTheFormsFont) {
  gui::FontMetrics m = gui::fontMetrics("10.Fixedsys");
  const int cw = m.width, ch = m.height + m.height / 10;
  Value s = build("POSSIZE = {{2,3},{10,1}}\nCAPTION = \"Konto\"\n");
  EXPECT_EQ(member(s, "cRubrik").text(), "S");
  EXPECT_EQ(member(s, "nNr").asInt(), 2);
  gui::Rect r = gui::partOf(s)->rect();
  EXPECT_EQ(r.x, 2 * cw);
  EXPECT_EQ(r.y, 3 * ch);
  EXPECT_EQ(r.w, 10 * cw);
  EXPECT_EQ(r.h, ch);
  EXPECT_EQ(gui::partOf(s)->captionText(), "Konto");
  EXPECT_EQ(gui::partOf(s)->parent().get(), gui::partOf(window).get());
  EXPECT_EQ(takeLog(), std::vector<std::string>{"Projekt_Font(QxStatic S, \"10.Fixedsys\")"});
}

TEST_F(StaticBuilder, AlignmentBitsAndCaptions) {
  struct Case {
    const char* keys;
    int options;
    std::string caption, macro;
  } cases[] = {
      {"AUSRICHTUNG = 3\nPOSSIZE = {{0,0},{9,1}}\nCAPTION = \"Summe\"\n", 2, "Summe", "\"Summe\""},
      {"AUSRICHTUNG = {2,5}\nPOSSIZE = {{0,0},{9,1}}\n", 5, "", ""},
      {"AUSRICHTUNG = {2,12}\nPOSSIZE = {{0,0},{9,1}}\n", 1, "", ""},
      {"AUSRICHTUNG = 12\nPOSSIZE = {{0,0},{9,1}}\n", 0, "", ""},
      {"POSSIZE = {{0,0},{9,1}}\nAUSRICHTUNG = 3\nCAPTION = \"Summe   \"\n", 2, "Summe", "\"Summe   \""},
      {"POSSIZE = {{0,0},{9,1}}\nAUSRICHTUNG = 3\nCAPTION = 12\nCAPTION = \"x\"\n", 0, "x", "\"x\""},
      {"POSSIZE = {{0,0},{9,1}}\nCAPTION =\n", 0, "", "\" \""},
      {"POSSIZE = {{0,0},{9,1}}\nMACRO = cKonto\nGRAMACRO = \"G\"\n", 0, "G", "\"G\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Value s = build(c.keys);
    EXPECT_EQ(member(s, "options").asInt(), c.options);
    EXPECT_EQ(gui::partOf(s)->captionText(), c.caption);
    EXPECT_EQ(member(s, "cMacro").text(), c.macro);
  }
}

TEST_F(StaticBuilder, PicturesIconsAndTypes) {
  Value b = build("POSSIZE = {{0,0},{4,2}}\nCAPTION = 120\n", 1, "BITMAP");
  EXPECT_EQ(member(b, "type").asInt(), 5);
  EXPECT_EQ(gui::partOf(b)->caption().asInt(), 120);
  Value i = build("POSSIZE = {{0,0},{4,2}}\n", 2, "ICON");
  EXPECT_EQ(member(i, "type").asInt(), 3);
  EXPECT_EQ(gui::partOf(i)->caption().asInt(), 0);
  struct Case {
    const char* value;
    int type;
  } types[] = {{"1", 5}, {"3", 12}, {"14", 11}, {"15", 1}, {"0", 1}, {"", 1}};
  for (const Case& t : types) {
    Value s = build(std::string("POSSIZE = {{0,0},{4,2}}\nTYPE = ") + t.value + "\n");
    EXPECT_EQ(member(s, "type").asInt(), t.type) << t.value;
  }
}

TEST_F(StaticBuilder, ColoursAndTheirExpressions) {
  const long rgb = gui::makeRgbCode(0, 128, 0);
  struct Case {
    const char* keys;
    long bg;
    Value fg;
  } cases[] = {
      {"FARBE = 7\n", forms::maskColourTable()[6], Value()},
      {"FARBE = {0,128,0}\n", rgb, Value()},
      {"FARBE = \"\"\n", 0, Value()},
      {"FARBE = 70\n", 0, Value()},
      {"FARBE-SCHRIFT = 2\n", 0, Value(static_cast<long long>(forms::maskColourTable()[1]))},
      {"FARBE-SCHRIFT = 0\n", 0, Value()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Value s = build(std::string("POSSIZE = {{0,0},{4,2}}\n") + c.keys);
    EXPECT_EQ(gui::partOf(s)->colorBG().asInt(), c.bg);
    EXPECT_EQ(gui::dumpValue(gui::partOf(s)->colorFG()), gui::dumpValue(c.fg));
  }
  lang::declarePrivate("nFarbe", Value(4));
  Value s = build("POSSIZE = {{0,0},{4,2}}\nFARBE = nFarbe\nFARBE-SCHRIFT = 3\nSCHRIFT = \"+1\"\n", 0);
  EXPECT_EQ(member(s, "cMacroFarbe").text(), "nFarbe");
  EXPECT_EQ(member(s, "cMacroFarbeSchrift").text(), "3");
  EXPECT_EQ(member(s, "cMacroSchrift").text(), "\"+1\"");
  std::string log = errorLog();
  EXPECT_NE(log.find("FARBE in S"), std::string::npos) << log;
  EXPECT_NE(log.find("FARBE-SCHRIFT in S"), std::string::npos) << log;
}

TEST_F(StaticBuilder, RowLineOfARepeatedRowAndLinesOfTheMainWindow) {
  struct Case {
    const char* value;
    std::string figure;
    double down;
  } cases[] = {{"2", "{\"LINIE\", 2, 17", 2}, {"4", "{\"LINIE\", 4, 17", 6}, {"", "{\"LINIE\", 1, 1", 1},
               {"{3, 5}", "{\"LINIE\", 3, 5", 4.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    setMember(window, "aPaint", Value::newArray());
    Value s = build(std::string("POSSIZE = {{0,5},{10,1}}\nLINIE = ") + c.value + "\n", 0, "STATIC#");
    gui::Rect r = gui::partOf(s)->rect();
    Value list = member(window, "aPaint");
    ASSERT_EQ(list.arr().items.size(), 1u);
    std::string entry = gui::dumpValue(list.arr().items[0].arr().items[2]);
    EXPECT_EQ(entry.rfind(c.figure, 0), 0u) << entry;
    gui::FontMetrics m = gui::fontMetrics("10.Fixedsys");
    const int ch = m.height + m.height / 10;
    EXPECT_EQ(r.y, static_cast<int>(5 * ch - c.down));
  }
  // Without "#" a line goes through the line definitions into the main
  // window's list.
  setMember(window, "aPaint", Value::newArray());
  build("POSSIZE = {{0,5},{10,1}}\nLINIE = 2\n");
  EXPECT_FALSE(member(window, "aPaint").arr().items.empty());
}

TEST_F(StaticBuilder, ExitStopsTheSection) {
  struct Case {
    const char* exit;
    bool stops;
  } cases[] = {{"\"J\"", true}, {"\"N\"", true}, {"\"ja\"", true}, {".T.", true}, {"\"nein\"", false}, {".F.", false}};
  for (const Case& c : cases) {
    Value s = build(std::string("POSSIZE = {{0,0},{4,1}}\nEXIT = ") + c.exit + "\nCAPTION = \"nach\"\n");
    EXPECT_EQ(gui::partOf(s)->captionText() == "nach", !c.stops) << c.exit;
  }
}

TEST_F(StaticBuilder, ArrayCaptionsBecomeChildElementsOnce) {
  answers["PROJEKT_SPALTENREIHENFOLGE"] = [](lang::Args& a) { return a[1]; };
  Value s = build("POSSIZE = {{0,0},{20,1}}\nCAPTION = {{'\"a\"', 5}, {'\"b\"', 3}}\n");
  std::vector<gui::PartRef> cells = gui::partOf(s)->childList();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->rubric(), "S-001");
  EXPECT_EQ(cells[1]->rubric(), "S-002");
  EXPECT_EQ(cells[0]->captionText(), "a");
  EXPECT_EQ(cells[1]->captionText(), "b");
  EXPECT_EQ(member(s, "cMacro").text(), "");
  EXPECT_EQ(gui::partOf(s)->captionText(), "");
  ASSERT_EQ(aWieder.arr().items.size(), 2u);
  EXPECT_EQ(run("Len(oProjekt:aDialoge)").asInt(), 2);
  // Built again for a repetition of the section: the stored sections are
  // used, the caption is not expanded again.
  aWieder.arr().items.pop_back();
  Value again2 = again();
  EXPECT_EQ(gui::partOf(again2)->childList().size(), 1u);
}

TEST_F(StaticBuilder, DistanceAndPlacementKeys) {
  gui::FontMetrics m = gui::fontMetrics("10.Fixedsys");
  const int cw = m.width, ch = m.height + m.height / 10;
  Value s = build("POSSIZE = {{2,2},{4,1}}\nABSTAND = 3\n");
  gui::Rect r = gui::partOf(s)->rect();
  EXPECT_EQ(r.x, 2 * cw - 3);
  EXPECT_EQ(r.y, 2 * ch - 3);
  EXPECT_EQ(r.w, 4 * cw + 3);
  EXPECT_EQ(r.h, ch + 3);
  // POS-RECHTS-DANEBEN against the previous child of the window.
  Value t = build("POSSIZE = {{0,0},{4,1}}\nPOS-RECHTS-DANEBEN = -1\n");
  gui::PartRef before = gui::partOf(window)->childList().end()[-2];
  EXPECT_EQ(gui::partOf(t)->rect().x, before->rect().x + before->rect().w + 1);
}

TEST_F(StaticBuilder, ZoomKeysGrowTheRowMoveTheSiblingsAndPlaceTheLine) {
  form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[S]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{4,1}}\n"
       "H-ZOOM-UNTEN = {12, 2, 3}\n[T]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{4,1}}\nH-ZOOM-OBEN = {5, 1, 2}\n");
  // The row: a static 200 x 40 at {10, 100} with one element in it.
  Value row = run("oZ := QxStatic():new(oWin, , {10, 100}, {200, 40}):create()");
  Value first = run("QxStatic():new(oZ, , {3, 4}, {10, 10}):create()");
  Value pos;
  Value s = Projekt_QxStatic(0, aProjINI, "S", 2, row, Value(), pos, Value(), oProjekt, Value("STATIC"), aWieder);
  // The row grew by 12 downwards once; its children moved up by 12.
  gui::Rect r = gui::partOf(row)->rect();
  EXPECT_EQ(r.y, 88);
  EXPECT_EQ(r.h, 52);
  EXPECT_EQ(gui::dumpValue(member(row, "aSetPosSizeAlt")), "{0}");
  EXPECT_EQ(member(row, "cSetPosSize").text(), "");
  EXPECT_EQ(gui::partOf(first)->rect().y, 16);
  EXPECT_EQ(gui::partOf(first)->rect().x, 3);
  EXPECT_EQ(gui::dumpValue(member(s, "aSetPosSizeAlt")), "{{0, 0}, {200, 0}, \"NEW\", 2, 3}");
  Value t = Projekt_QxStatic(0, aProjINI, "T", 3, row, Value(), pos, Value(), oProjekt, Value("STATIC"), aWieder);
  EXPECT_EQ(gui::partOf(row)->rect().h, 52);  // grown only once
  EXPECT_EQ(gui::dumpValue(member(t, "aSetPosSizeAlt")), "{{0, 5}, {0, 0}, \"NEW OBEN\", 1, 2}");
}

TEST_F(StaticBuilder, PaintedClickAndMembersGoToTheirNeighbours) {
  build("POSSIZE = {{0,0},{4,1}}\n:cRubrik = \"X\"\nGRACLICK = Tu()\nB-MEMBER = \"oKopf\"\n");
  std::vector<std::string> calls = takeLog();
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[1], "Projekt_PropertiesCheck(QxStatic S, " + gui::dumpValue(aProjINI) + ", \"CRUBRIK\", \"\"X\"\", \"S\", 2)");
  EXPECT_NE(calls[2].find("\"LBCLICK\""), std::string::npos);
  EXPECT_NE(calls[2].find("oO:setCaption(\"/PUSH=on\"), Obj_paint(oO, 1, NIL), Tu(), IIF(oProjekt:cTimeCreate == cSic"),
            std::string::npos) << calls[2];
  EXPECT_EQ(calls[3], "Browser_SetMemberVar(\"oKopf\", QxStatic S, MVProjekt)");
}

}  // namespace
}  // namespace qx::builders

namespace qx::builders {
namespace {

// A form's sections built one after the other on one window, read back as
// the driver's dump shows them.
TEST_F(StaticBuilder, SectionsReadBackThroughTheDump) {
  form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[KONTO]\nOBJEKT = \"STATIC\"\nAUSRICHTUNG = 3\n"
       "POSSIZE = {{1,2},{10,1}}\nCAPTION = \"Soll\"\nFARBE = 7\n[BILD]\nOBJEKT = \"BITMAP\"\n"
       "POSSIZE = {{12,2},{3,2}}\nCAPTION = 120\n");
  Value pos, wieder = Value::newArray();
  Projekt_QxStatic(0, aProjINI, "KONTO", 2, window, Value(), pos, Value(), oProjekt, Value("STATIC"), wieder);
  Projekt_QxStatic(1, aProjINI, "BILD", 3, window, Value(), pos, Value(), oProjekt, Value(), wieder);
  const std::string dump = lang::callFunction("GuiTestDump", {window}).text();
  EXPECT_NE(dump.find("  QxStatic #KONTO pos=8,32 size=80x16 caption=\"Soll\" bg=15 type=1 options=2"), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("  QxStatic #BILD pos=96,32 size=24x32 caption=120 bg=0 type=5"), std::string::npos) << dump;
}

}  // namespace
}  // namespace qx::builders
