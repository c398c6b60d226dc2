#include "basics/masken/builders/elementdef.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/builders/builders_testutil.h"

namespace qx::builders {
namespace {

using lang::Value;

class Shorthand : public test::BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    // The placeholders are the form service's; its real function fills them.
    answers["PROJEKT_STRTRANTABELLE"] = [](lang::Args& a) { return lang::callFunction("Projekt_StrTranTabelle", a); };
  }
  // Expands the list on the static section ZEILE of the mask (section 2).
  std::vector<std::string> expand(const std::string& zeile, const std::string& list, bool fixed = false,
                                  bool browser = false, const char* posSize = "{{0,0},{20,1},\"\"}",
                                  const std::string& hLinie = "{}", int vLinie = 0, const std::string& more = "") {
    aProjINI = INIRead(forms::test::crlf("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[ZEILE]\n" + zeile + more));
    Value r = Projekt_ElementDef(Value(), Value(), aProjINI, 2, lang::eval(list), lang::eval(posSize), fixed, browser,
                                 test::xy(8, 16), lang::eval(hLinie), Value(vLinie));
    std::vector<std::string> out;
    // Each section as its lines joined by "|".
    for (const Value& s : r.arr().items) {
      std::string line;
      for (const Value& l : s.arr().items) line += (line.empty() ? "" : "|") + l.text();
      out.push_back(line);
    }
    return out;
  }
  const std::string zeile = "OBJEKT = \"STATIC\"\nPOSSIZE = {{0,0},{20,1}}\nCAPTION = aZeile\n";
};

TEST_F(Shorthand, TextCellsFromTheTemplate) {
  std::vector<std::string> s = expand(zeile, "{{'A', 5}, {'B', 10}, {'C', 5}}");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "ZEILE-001|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{5,1},\"/L/<-~\"}|CAPTION=A");
  EXPECT_EQ(s[1], "ZEILE-002|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{10,1},\"/L/<-~\"}|CAPTION=B");
  EXPECT_EQ(s[2], "ZEILE-003|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{5,1},\"/L/<-~\"}|CAPTION=C");
  // "$": half the height in cells.
  s = expand(zeile, "{{'A', 5}}", false, false, "{{0,0},{20,48},\"$\"}");
  EXPECT_NE(s[0].find("{{0,0},{5,1},"), std::string::npos) << s[0];
}

TEST_F(Shorthand, BrowserRowsPlaceInARowAndMergeWithAFixedFont) {
  const std::string row = "OBJEKT = \"STATIC#\"\nPOSSIZE = {{0,0},{20,1}}\nCAPTION = aZeile\n";
  std::vector<std::string> s = expand(row, "{{'A', 5}, {'B', 10}, {'C', 5}}", false, true);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "ZEILE-001|OBJEKT = \"STATIC\"|POSSIZEX= {{0,0},{5,1},\"\"}|CAPTION=A");
  s = expand(row, "{{'A', 5}, {'B', 10}, {'C', 5}}", true, true);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0], "ZEILE-003|OBJEKT = \"STATIC\"|POSSIZEX= {{0,0},{20,1},\"\"}|"
                  "CAPTION=LeftSpace(A,5)+LeftSpace(B,10)+LeftSpace(C,5)");
  // A cell of width 0 neither merges nor breaks the run.
  s = expand(row, "{{'A', 5}, {'Z', 0}, {'B', 10}}", true, true);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], "ZEILE-002|OBJEKT = \"STATIC\"|POSSIZEX= {{0,0},{0,1},\"\"}|CAPTION=Z");
  EXPECT_EQ(s[1], "ZEILE-003|OBJEKT = \"STATIC\"|POSSIZEX= {{0,0},{15,1},\"\"}|CAPTION=LeftSpace(A,5)+LeftSpace(B,10)");
}

TEST_F(Shorthand, AlignmentsClicksAndTheRowKeysLeftOut) {
  const std::string z = "OBJEKT = \"STATIC\"\nB-MEMBER = \"x\"\nPOSSIZE = {{0,0},{20,1}}\nH-LINIE = 3\nCAPTION = a\n";
  std::vector<std::string> s = expand(z, "{{'A', 5, 9}, {'B', 5, {2, 5}, 'Dbl()', 'Klick()'}}");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0], "ZEILE-001|AUSRICHTUNG =9|OBJEKT=\"BITMAP\"||POSSIZE= {{0,0},{5,1},\"/L/<-~\"}||CAPTION=A");
  EXPECT_EQ(s[1], "ZEILE-002|AUSRICHTUNG ={2,5}|OBJEKT = \"STATIC\"||POSSIZE= {{0,0},{5,1},\"/L/<-~\"}||CAPTION=B|"
                  ":LBDBLCLICK=Dbl()|:LBCLICK=Klick()");
}

TEST_F(Shorthand, CopiedCheckMarkArcAndBoxCells) {
  const std::string kopf = "[KOPF]\nOBJEKT = \"STATIC\"\nCAPTION = \"Kopf\"\n";
  std::vector<std::string> s =
      expand(zeile, "{'[KOPF]x,Name', '[FEHLT]y', '[KOPF]Name', 'J/N \"lAktiv\"', 'N \"lAktiv\", 3', 'P \"nWert\"', 'B \"nWert\", 4'}",
             false, false, "{{0,0},{20,1},\"\"}", "{}", 0, kopf);
  ASSERT_EQ(s.size(), 6u);
  const std::string ok = "GraOK= {if(\"J\"$oGra:caption,if(\"J\"$oGra:caption.and.type(\"okInvers\")=\"L\".and.okInvers,6,10),"
                         "if(\"N\"$oGra:caption,4,-1)),if(\"J\"$oGra:caption,.t.,if(\"N\"$oGra:caption,.f.,nil)),";
  EXPECT_EQ(s[0], "ZEILE-001|OBJEKT = \"STATIC\"|CAPTION=Name");
  EXPECT_EQ(s[1], "ZEILE-003|OBJEKT = \"STATIC\"|CAPTION=Name");
  EXPECT_EQ(s[2], "ZEILE-004|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{2,1},\"/L/<-~\"}|GRAMACRO = ifGraOk(lAktiv,\"JN\")|" + ok +
                      "{{0,0},{0.9,0.6},\"/H/V\"}}");
  EXPECT_EQ(s[3], "ZEILE-005|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{3,1},\"/L/<-~\"}|GRAMACRO = ifGraOk(lAktiv,\"N\")|" + ok +
                      "{{0,0},{0.9,0.6},\"/H/V\"}}");
  EXPECT_EQ(s[4], "ZEILE-006|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{2,1},\"/L/<-~\"}|GRAMACRO= str(nWert)|"
                  "GraArc= {val(oGra:caption),0,{{0,0},{1.7,1},\"/H/V\"}}");
  EXPECT_EQ(s[5], "ZEILE-007|OBJEKT = \"STATIC\"|POSSIZE= {{0,0},{4,1},\"/L/<-~\"}|GRAMACRO= str(nWert)|"
                  "GraBox= {val(oGra:caption),0,{{0,0},{1.7,1},\"/H/V\"}}");
}

TEST_F(Shorthand, NamedTemplatesWithSubSectionsAndPlaceholders) {
  const std::string more = "[SPALTE]\nCAPTION = %2\nFARBE = %1\n[SPALTE-A]\nCAPTION = \"%2\"\n[SPALTE-B]\nX = %1\n"
                           "[SPALTEN]\nY = 1\n";
  std::vector<std::string> s = expand(zeile, "{'SPALTE {1,\"x\"}', 'UNBEKANNT'}", false, false, "{{0,0},{20,1},\"\"}",
                                      "{}", 0, more);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], "ZEILE-001|CAPTION = x|FARBE = 1|:ReFreshAttribute=.t.");
  EXPECT_EQ(s[1], "ZEILE-001-001|CAPTION = \"x\"|:ReFreshAttribute=.t.");
  EXPECT_EQ(s[2], "ZEILE-001-002|X = 1|:ReFreshAttribute=.t.");
}

TEST_F(Shorthand, SeparatorAndHorizontalLinesComeFromTheirOwnTable) {
  std::vector<std::string> s = expand(zeile, "{{'A', 5}, {'B', 5}}", false, false, "{{0,0},{20,1},\"\"}",
                                      "{'3,10,\"OBEN\",\"OBEN\"'}", 1);
  // A, sep, B, sep, then one line per group: {1,2} and {2,4}.
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[1], "ZEILE-002|OBJEKT=\"STATIC\"|PosSize={{0,0},{1,0},\"/D\"}|FARBE=(10)|:cSetPosSize =\"/V-LINIE\"|"
                  ":ReFreshAttribute=.t.");
  EXPECT_EQ(s[4], "ZEILE-005|OBJEKT= \"STATIC\"|FARBE=(10)|PosSize={{0,0},{1,1},\"<-/D\"}|H-ZOOM-OBEN={3,1,2}|"
                  ":cSetPosSize='OBEN'|:ReFreshAttribute=.t.");
  EXPECT_EQ(s[5], "ZEILE-006|OBJEKT= \"STATIC\"|FARBE=(10)|PosSize={{0,0},{1,1},\"<-/D\"}|H-ZOOM-OBEN={3,2,4}|"
                  ":cSetPosSize='OBEN'|:ReFreshAttribute=.t.");
  // The templates were not added to the mask: the creation walk never meets them.
  EXPECT_EQ(aProjINI.arr().items.size(), 2u);
  // A mask's own V-LINIE wins over the built-in one.
  s = expand(zeile, "{{'A', 5}}", false, false, "{{0,0},{20,1},\"\"}", "{}", 2, "[V-LINIE]\nEIGEN = %1\n");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1], "ZEILE-002|EIGEN = 2|:ReFreshAttribute=.t.");
}

TEST_F(Shorthand, CopyTemplatesByCopyNumber) {
  // Section names as a generated definition may hold them (the reader would
  // upper-case them).
  Value ini = lang::eval("{{'KOPF', 'A = 1'}, {'KOPF-1', 'B = 2'}, {'ZEILE', 'C = 3'}, {'zeile-x', 'D = 4'}}");
  struct Case {
    const char* para;
    long long nr;
    bool ok;
    std::string names;
  } cases[] = {
      {"{{'KOPF', 'ZEILE'}}", 1, true, "KOPF KOPF-1"},
      {"{{'KOPF', 'ZEILE'}}", 2, true, "ZEILE"},
      {"{{'KOPF', 'ZEILE'}}", 3, true, "ZEILE"},
      {"{'ZEILE'}", 1, true, "ZEILE"},
      {"{'ZEILE'}", 2, true, "ZEILE"},
      {"{'zeile'}", 1, false, ""},
  };
  Value last;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.para) + " " + std::to_string(c.nr));
    Value ret, name;
    EXPECT_EQ(Projekt_CopyCreate_GetRubrik(c.nr, ini, lang::eval(c.para), ret, last, name), c.ok);
    std::string names;
    for (std::size_t i = 0; ret.isArray() && i < ret.arr().items.size(); ++i)
      names += (i ? " " : "") + ret.arr().items[i].arr().items[0].text();
    EXPECT_EQ(names, c.names);
  }
  Value fresh, ret, name;
  EXPECT_FALSE(Projekt_CopyCreate_GetRubrik(2, ini, lang::eval("{'ZEILE'}"), ret, fresh, name));
}

}  // namespace
}  // namespace qx::builders
