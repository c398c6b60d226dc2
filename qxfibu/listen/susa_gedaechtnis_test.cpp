// The totals list's selection memory on the demo company: the defaults of
// a first run without a memory file, the per-variant values kept apart, and
// an account range given by its start alone.
#include <gtest/gtest.h>

#include <filesystem>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

using SuSaGedaechtnis = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

constexpr const char* kSgWerte =
    "aD := INIRead('QXLISTESUSA.DBI'), {INIFind(aD, 'WERTE', 'SPALTE-PERIODE-VON'), "
    "INIFind(aD, 'WERTE', 'SPALTE-PERIODE-BIS'), INIFind(aD, 'WERTE', 'SPALTE-JAHR-VON'), "
    "INIFind(aD, 'WERTE', 'SPALTE-JAHR-BIS'), INIFind(aD, 'WERTE', 'BEBUCHTE-03'), INIFind(aD, 'WERTE', 'SUMSTELLE-03'), "
    "INIFind(aD, 'WERTE', 'BEBUCHTE-04'), INIFind(aD, 'WERTE', 'SUMSTELLE-04'), LEN(INIFind(aD, 'WERTE', 'KONSOLDIERT'))}";

std::string sgLauf(const char* variante, const char* schritte) {
  return std::string("nSuSaWahl := -5, cSuSaNr := '") + variante +
         "', cSuSaAusgabe := 'DATEI', aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), "
         "GuiTestScript(" + schritte + "), ListeSuSa_Druck()";
}

TEST_F(SuSaGedaechtnis, AFirstRunTakesTheDefaultsAndEachVariantKeepsItsOwnValues) {
  const auto l = eval({"FERASE('QXLISTESUSA.DBI')",
                       // Variant 03: "N" for all accounts and two summing digits.
                       sgLauf("03", "{13, 13, 13, 13, 13, 13, 'N', 13, '2', {'CLICK', 'Speichern'}, 13}"), kSgWerte,
                       // Variant 04 starts with its own defaults; 03 keeps its values.
                       sgLauf("04", "{{'CLICK', 'Speichern'}, 13}"), kSgWerte});
  ASSERT_GE(l.size(), 4u) << output_;
  // The demo's register ends with 2025/01; the year runs up to it.
  EXPECT_EQ(l[l.size() - 3], "{\"2025/01\",\"2025/01\",\"2025/01\",\"2025/01\",\"N\",2,\"\",\"\",0}") << output_;
  EXPECT_EQ(l.back(), "{\"2025/01\",\"2025/01\",\"2025/01\",\"2025/01\",\"N\",2,\"J\",1,0}") << output_;
}

TEST_F(SuSaGedaechtnis, AStartAccountAloneListsThatAccount) {
  const auto l = eval(
      {"cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', opendbf('QXKTOSUM', 'T'), AEVAL({'1200', '1210', '1400', '8400'}, "
       "{|k| T->(DBAPPEND()), T->KONTONR := k, T->SOLL := 10, T->BEW_ANZ := 1}), T->(DBCOMMIT()), closedbf('T')",
       "FERASE('QXLISTESUSA.DBI')", sgLauf("01", "{'1200', {'CLICK', 'Speichern'}, 13}"),
       "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'SUSA', 'ZW', .T.), ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR))})), "
       "ZW->(DBCLOSEAREA()), aR"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{\"1200\"}") << output_;
}

TEST_F(SuSaGedaechtnis, TheMasksCompanyChooserMarksTheCompaniesOfAConsolidation) {
  // From the menu entry: variant 01, Firmen in the mask, both companies
  // marked in the company list, the second unmarked and marked again, Ende,
  // Speichern; the run sums over both and remembers them.
  const auto l = eval(
      {"cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', opendbf('QXKTOSUM', 'T'), T->(DBAPPEND()), T->KONTONR := '8400', "
       "T->HABEN := 40, T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')",
       "cDirPeriode := 'R:\\QX5\\FIRMA2\\202501\\', opendbf('QXKTOSUM', 'T'), T->(DBAPPEND()), T->KONTONR := '8400', "
       "T->HABEN := 5, T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')",
       "FERASE('QXLISTESUSA.DBI'), cSuSaAusgabe := 'DATEI', GuiTestScript({13, {'CLICK', 'Firmen'}, "
       "{'CLICK', 'Markieren'}, 65576, {'CLICK', 'Markieren'}, {'CLICK', 'Markieren'}, {'CLICK', 'Markieren'}, 27, "
       "{'CLICK', 'Speichern'}, 27})",
       "QxListeSuSa()",
       "aD := INIRead('QXLISTESUSA.DBI'), INIFind(aD, 'WERTE', 'KONSOLDIERT')",
       "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'SUSA', 'ZW', .T.), "
       "ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ' ' + LTRIM(STR(HABEN, 12, 2)))})), ZW->(DBCLOSEAREA()), aR"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{1,2}") << output_;
  EXPECT_EQ(l.back(), "{\"8400 45.00\"}") << output_;
}

// Under the Qt backend (offscreen) the masks of the three lists (the period
// lists' with their three buttons) and the company list show what their
// models hold.
TEST_F(SuSaGedaechtnis, TheMaskAndTheCompanyListRenderUnderQt) {
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  const auto l = eval({"aMaske := NIL, aListe := NIL, GuiTestScript({13, {'WAIT', 10}, "
                       "{'EVAL', \"aMaske := GuiTestScreen(GuiActiveWindow(), 'R:\\MASKE.PNG')\"}, "
                       "{'CLICK', 'Firmen'}, {'WAIT', 10}, "
                       "{'EVAL', \"aListe := GuiTestScreen(GuiActiveWindow(), 'R:\\FIRMEN.PNG')\"}, 27, 27, 27})",
                       "QxListeSuSa()",
                       "aPV := NIL, GuiTestScript({13, {'WAIT', 10}, "
                       "{'EVAL', \"aPV := GuiTestScreen(GuiActiveWindow(), 'R:\\PERVER.PNG')\"}, 27, 27})",
                       "QxListePerVer()",
                       "aADR := NIL, GuiTestScript({13, {'WAIT', 10}, "
                       "{'EVAL', \"aADR := GuiTestScreen(GuiActiveWindow(), 'R:\\ADR.PNG')\"}, 27, 27})",
                       "QxListeAdresse()", "Variable2Text({aMaske, aListe, aPV, aADR})"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "\"{{},{},{},{}}\"") << output_;
  EXPECT_TRUE(std::filesystem::exists(path("MASKE.PNG"))) << output_;
  EXPECT_TRUE(std::filesystem::exists(path("FIRMEN.PNG"))) << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
