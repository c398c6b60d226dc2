/*
 * Checks the font table lookup, the measuring of cells and the variant-dependent settings against
 * small settings masks. Most tests write a mask or parse a table from text, call Schrift,
 * Projekt_GetFontInfo or QxProjekt_Touch, and compare the printed form of the result. The public
 * AP_Projekt is the shared state: loading fills it, measuring writes into it, and the tests read
 * it back to tell a stored result from a returned one. Where a measurer is installed it must be in
 * place before the first lookup, since a cell is measured during that lookup.
 */
#include "basics/masken/forms/schrift.h"

#include <gtest/gtest.h>

#include <map>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/forms_testutil.h"

namespace qx::forms {
namespace {

using lang::Value;

class FontTable : public test::FormsTest {
 protected:
  // The lines land in PARAMETER, but a test may open a further section at the end of its text, as
  // the MODUS test does.
  void settings(const std::string& parameterLines) {
    writeMask("QXPROJEKT.MSK", "[PARAMETER]\n" + parameterLines);
  }
  // Reads the settings held in memory, not the mask file, so it shows defaults and cells that were
  // added after loading.
  Value apKey(const char* key) { return INIFind(publicValue("AP_Projekt"), Value("PARAMETER"), key); }
  // Counts the fonts the layer was asked to open.
  void measureAs(int width, int height) {
    // Every font text gets the same size, so differences between expected cells come from the
    // table entry alone. The font value is plain text here, so an expression that needs a font
    // object cannot be tried with this measurer.
    setFontMeasurer([this, width, height](std::string_view text) {
      opened.emplace_back(text);
      return FontMetrics{width, height, Value(std::string(text))};
    });
  }
  std::vector<std::string> opened;
};

TEST_F(FontTable, StepsNumbersAndNilChooseTheEntry) {
  // All cells are filled in, so the lookups have nothing to measure. From entry 2 the upward steps
  // lead to 3 and the downward ones to 1.
  settings(
      "FONT-TABELLE = {{\"8.Arial\",{7,14},.t.,1,1,2,2},{\"10.Arial\",{8,16},.t.,1,1,3,3},"
      "{\"12.Arial\",{9,18},.t.,2,2,3,3}}\n");
  // "+12" acts as an upward step and not as number 12, and an unknown text stays on the current
  // font. Number 7 is beyond the three entries and gives the last one, while 0 gives the current
  // one.
  struct Case {
    Value request;
    const char* font;
  } cases[] = {
      {Value("+1"), "12.Arial"}, {Value("+"), "12.Arial"}, {Value("+12"), "12.Arial"},
      {Value("-1"), "8.Arial"},  {Value("-"), "8.Arial"},  {Value("x"), "10.Arial"},
      {Value(), "10.Arial"},     {Value(7), "12.Arial"},   {Value(0), "10.Arial"},
  };
  for (const auto& c : cases) {
    int current = 2;
    // The nil row goes in as the number 2; nil itself is passed by the tests further down.
    Value entry = Schrift(current, c.request.isNil() ? Value(current) : c.request);
    EXPECT_EQ(entry.arr().items[0].text(), c.font) << Variable2Text(c.request);
    // Schrift only returns the chosen entry. A caller that wants to switch fonts has to set
    // current itself.
    EXPECT_EQ(current, 2);
  }
}

TEST_F(FontTable, CurrentFontOutsideTheTableIsResetToOne) {
  settings("FONT-TABELLE = {{\"8.A\",{7,14},.t.,1,1,2,2},{\"9.A\",{7,14},.t.,1,1,3,3},{\"10.A\",{7,14},.t.,2,2,3,3}}\n");
  // A current font out of range goes back to 1 and is not clamped: 5 in a table of three gives
  // entry 1, whereas a requested number 7 gave the last entry above.
  for (int start : {5, 0, -2}) {
    int current = start;
    Value entry = Schrift(current, Value());
    EXPECT_EQ(current, 1) << start;
    EXPECT_EQ(entry.arr().items[0].text(), "8.A");
  }
}

TEST_F(FontTable, FirstLoadSuppliesDefaultsInMemoryOnly) {
  // 5 is no array, so loading must replace it by the default, while the missing keys are simply
  // added.
  settings("BROWSER-INVERT = 5\n");
  int current = 1;
  Value entry = Schrift(current, Value());
  EXPECT_EQ(Variable2Text(entry), "{\"10.Fixedsys\",nil,.t.,1,1}");
  EXPECT_EQ(Variable2Text(apKey("EMASK-FELD-FARBE")), "{{10,6},{10,9},{10,4}}");
  EXPECT_EQ(Variable2Text(apKey("BROWSER-INVERT")), "{.f.,6,20}");
  // The mask on disk still holds the 5: the defaults must not find their way into the user's file.
  EXPECT_EQ(read("c/QX5/PROG/QXPROJEKT.MSK"), test::crlf("[PARAMETER]\nBROWSER-INVERT = 5\n"));
}

TEST_F(FontTable, TableMissingAfterTheTouchLookupGetsTheDefault) {
  settings("TOUCH = .t.\n");
  EXPECT_TRUE(QxProjekt_Touch("TOUCH", Value(false)).isTrue());
  EXPECT_EQ(apKey("FONT-TABELLE").isArray(), false);  // the lookup sets no font default
  // The settings are already loaded here, so Schrift has to supply the table on its own. Then 3
  // lies outside the single entry and becomes 1, and "+1" stays there because the default entry
  // ends at field 5.
  int current = 3;
  Value entry = Schrift(current, Value("+1"));
  EXPECT_EQ(current, 1);
  EXPECT_EQ(entry.arr().items[0].text(), "10.Fixedsys");
  EXPECT_EQ(apKey("FONT-TABELLE").arr().items.size(), 1u);
}

TEST_F(FontTable, StepsTheEntryLacksStayOnTheCurrentFont) {
  // Entry 2 ends at field 5, so both upward steps lack a target. Its field 5 is text and not a
  // font number, which counts as lacking too; only field 4 leads to entry 1.
  settings("FONT-TABELLE = {{\"10.Fixedsys\",{8,17},.t.,1,1},{\"12.X\",{9,18},.t.,1,\"zwei\"}}\n");
  for (const char* step : {"+1", "+", "-1"}) {
    int current = 2;
    EXPECT_EQ(Schrift(current, Value(step)).arr().items[0].text(), "12.X") << step;
  }
  int current = 2;
  EXPECT_EQ(Schrift(current, Value("-")).arr().items[0].text(), "10.Fixedsys");
}

TEST_F(FontTable, CellIsMeasuredOnceAndStoredInTheSettings) {
  measureAs(8, 16);
  int current = 1;
  Value entry = Schrift(current, Value());
  // The measured height of 16 becomes 17: the cell is a little higher than the font.
  EXPECT_EQ(Variable2Text(entry.arr().items[1]), "{8,17}");
  EXPECT_EQ(Variable2Text(apKey("FONT-TABELLE")), "{{\"10.Fixedsys\",{8,17},.t.,1,1}}");
  EXPECT_EQ(opened.size(), 1u);
  Schrift(current, Value());
  EXPECT_EQ(opened.size(), 1u);  // the stored cell is used
}

TEST_F(FontTable, ProportionalFontsAreWidened) {
  struct Case {
    int width, height;
    // Widths: 8 + INT(3.2) = 11, 7 + INT(2.8) = 9 and 10 + INT(4.0) = 14. The heights 16 and 20
    // become 17 and 22.
    const char* cell;
  } cases[] = {{8, 16, "{11,17}"}, {7, 16, "{9,17}"}, {10, 20, "{14,22}"}};
  for (const auto& c : cases) {
    Value table = INIRead(test::crlf("[X]\nT = {{\"10.Arial\",nil,.f.,1,1}}\n"));
    table = INIFind(table, Value("X"), "T");
    lang::declarePublic("AP_Projekt", Value::newArray());
    measureAs(c.width, c.height);
    Projekt_GetFontInfo(1, table);
    EXPECT_EQ(Variable2Text(table.arr().items[0].arr().items[1]), c.cell) << c.width;
  }
}

TEST_F(FontTable, SubstituteReplacesTheEntryByTheBeginningOfItsFontText) {
  lang::declarePublic("AP_Projekt", Value::newArray());
  // The expression yields 8.Arial. Entry 2 already begins with that text, so it wins over the
  // exact match in entry 4.
  Value table = INIFind(INIRead(test::crlf("[X]\nT = {{\"8.Courier\",{1,1},.t.,1,1},{\"8.Arial Narrow\",nil,.t.,1,1},"
                                           "{\"9.Times\",nil,.t.,1,1,1,1,\"'8.Arial'\"},{\"8.Arial\",{5,5},.t.,1,1}}\n")),
                        Value("X"), "T");
  measureAs(6, 10);
  Projekt_GetFontInfo(3, table);
  const auto& e = table.arr().items;
  // Entry 3 now refers to the same array as entry 2, so a later change of one shows in both.
  EXPECT_TRUE(e[2].sameReference(e[1]));
  EXPECT_EQ(Variable2Text(e[2]), "{\"8.Arial Narrow\",{6,11},.t.,1,1}");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "9.Times");  // measured with the font that named it
}

TEST_F(FontTable, EmptySubstituteStillStoresAndMeasuredEntryOpensNothing) {
  lang::declarePublic("AP_Projekt", Value::newArray());
  // Entry 1 has its cell, yet its font is opened because field 8 has to be evaluated. Entry 2 has
  // a cell and no field 8, so there is nothing to do for it.
  Value table = INIFind(INIRead(test::crlf("[X]\nT = {{\"9.T\",{4,4},.t.,1,1,1,1,\"''\"},{\"9.U\",{4,4},.t.,1,1}}\n")),
                        Value("X"), "T");
  measureAs(6, 10);
  Projekt_GetFontInfo(1, table);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(apKey("FONT-TABELLE").isArray());
  // A fresh public, so that the table stored by the first call cannot hide a wrong store by the
  // second.
  lang::declarePublic("AP_Projekt", Value::newArray());
  Projekt_GetFontInfo(2, table);
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_FALSE(apKey("FONT-TABELLE").isArray());
}

// With the window layer the library installs, the substitute expression
// reads the open font object as oFont (here: its size picks the entry).
TEST_F(FontTable, SubstituteExpressionSeesTheOpenFontObject) {
  installGuiWindowLayer();
  lang::declarePublic("AP_Projekt", Value::newArray());
  Value table = INIFind(
      INIRead(test::crlf("[X]\nT = {{\"10.Fixedsys\",nil,.t.,1,1,1,1,"
                         "\"if(valtype(oFont)=='O',str(oFont:nominalPointSize,2)+'.Ersatz','')\"},"
                         "{\"10.Ersatz\",{5,5},.t.,1,1}}\n")),
      Value("X"), "T");
  Projekt_GetFontInfo(1, table);
  const auto& e = table.arr().items;
  EXPECT_TRUE(e[0].sameReference(e[1])) << Variable2Text(table);
  // The substitute keeps its own cell {5,5}; the size measured with the first font does not
  // overwrite it.
  EXPECT_EQ(Variable2Text(e[0]), "{\"10.Ersatz\",{5,5},.t.,1,1}");
  EXPECT_TRUE(apKey("FONT-TABELLE").isArray());
}

TEST_F(FontTable, WithoutAMeasurerNoCellIsInvented) {
  int current = 1;
  Value entry = Schrift(current, Value());
  EXPECT_TRUE(entry.arr().items[1].isNil());
}

TEST_F(FontTable, TouchSettingsFollowTheFormVariant) {
  // KASSE has a key of its own (7). LAGER has none, but its mode GROSS leads to 9. ANDERS has
  // neither and ends at the plain key, 3.
  settings("SCHRIFT = 3\nSCHRIFT-KASSE = 7\nSCHRIFT-GROSS = 9\nTOUCH = .t.\n[MODUS]\nLAGER = \"GROSS\"\n");
  qx::test::PublicsKept kept({"CP_START"});
  struct Case {
    const char* start;
    int font;
  } cases[] = {{"", 3}, {"/MSKFORM=KASSE", 7}, {"/MSKFORM=LAGER", 9}, {"/MSKFORM=ANDERS", 3}};
  for (const auto& c : cases) {
    setPublic("CP_START", Value(c.start));
    EXPECT_EQ(QxProjekt_Touch("SCHRIFT", Value(20)).asInt(), c.font) << c.start;
  }
  EXPECT_EQ(QxProjekt_Touch("FEHLT", Value(20)).asInt(), 20);
  EXPECT_EQ(QxProjekt_Touch("FEHLT").text(), "");
}

TEST_F(FontTable, DemoSettingsMaskGivesAStepChain) {
  std::filesystem::copy_file(std::string(QX_BINARY_DIR) + "/demo/QX5/QXPROJEKT.MSK", native("c/QX5/PROG/QXPROJEKT.MSK"));
  measureAs(8, 16);
  EXPECT_FALSE(QxProjekt_Touch("TOUCH", Value(true)).isTrue());
  EXPECT_EQ(Variable2Text(apKey("EMASK-FELD-FARBE")), "{{10,6},{10,9},{10,4}}");
  // A caller that switches fonts sets the current font to the one chosen.
  const std::map<std::string, int> number{{"10.Fixedsys", 1}, {"12.Fixedsys", 2}, {"14.Fixedsys", 3}, {"8.Arial", 4}};
  int current = 1;
  std::vector<std::string> chain;
  // The numbers run 1, 2, 3, 3, 2, 1, 1: at both ends of the chain a further step stays on the
  // same font.
  for (const char* step : {"+1", "+", "+", "-", "-1", "-1"}) {
    chain.push_back(Schrift(current, Value(step)).arr().items[0].text());
    current = number.at(chain.back());
  }
  EXPECT_EQ(chain, (std::vector<std::string>{"12.Fixedsys", "14.Fixedsys", "14.Fixedsys", "12.Fixedsys",
                                             "10.Fixedsys", "10.Fixedsys"}));
  EXPECT_EQ(Variable2Text(Schrift(current, Value(4)).arr().items[1]), "{11,17}");  // proportional: widened
}

}  // namespace
}  // namespace qx::forms
