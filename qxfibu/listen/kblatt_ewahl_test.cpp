// The account sheet's entry selection on the demo company: accounts added
// by number range (leading characters), a lone upper bound adding nothing,
// the toggle from the account list, the emptying only after "LOESCHEN" is
// answered yes; the sheet then lists exactly the chosen accounts of its
// kind, and a selection file held by another program is said, not silently
// replaced by the whole range.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

constexpr const char* kAuswahl =
    "cKTOArt := 'S', cDateiEWahl := cQXTemp + 'KBLATT_EINZELWAHL_S', "
    "CreateDBFTemp(@cDateiEWahl, 'EWAHL', {{'KONTONR', 'C', 7, 0}}, 'KONTONR'), .T.";
constexpr const char* kInhalt =
    "aE := {}, EWAHL->(DBGOTOP(), DBEVAL({|| AADD(aE, TRIM(KONTONR))})), aE";

class KBlattEWahl : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

TEST_F(KBlattEWahl, RangesTheAccountListAndTheEmptyingMaintainTheChosenAccounts) {
  const auto l = eval({
      kAuswahl,
      // 84 alone: the accounts of the kind beginning with 84.
      "GuiTestScript({'84', {'CLICK', 'Speichern'}}), STR(ListeKBlatt_EWahl(-1), 1)", kInhalt,
      // 1000 to 1599 over four leading characters; 8400 stays once.
      "GuiTestScript({'1000', 13, '1599', {'CLICK', 'Speichern'}}), STR(ListeKBlatt_EWahl(-1), 1)", kInhalt,
      // Only an upper bound, and Esc: nothing.
      "GuiTestScript({13, '9999', {'CLICK', 'Speichern'}}), STR(ListeKBlatt_EWahl(-1), 1)",
      "GuiTestScript({27}), STR(ListeKBlatt_EWahl(-1), 1)", "LEN(" + std::string(kInhalt) + ")",
      // The account list's toggle on 1200: out, and in again.
      "KTO->(DBSETORDER(1), DBSEEK('1200   ')), STR(ListeKBlatt_EWahl(-6), 1)", kInhalt,
      "STR(ListeKBlatt_EWahl(-6), 1)", "LEN(" + std::string(kInhalt) + ")",
      // The current record deleted; "LOESCHEN" answered no, then yes.
      "EWAHL->(DBGOTOP()), STR(ListeKBlatt_EWahl(-4), 1)", kInhalt,
      "GuiTestScript({{'CLICK', 'Nein'}}), ListeKBlatt_EWahl(-5), LEN(" + std::string(kInhalt) + ")",
      "GuiTestScript({{'CLICK', 'Ja'}}), ListeKBlatt_EWahl(-5), LEN(" + std::string(kInhalt) + ")", "GuiTestLog()"});
  ASSERT_GE(l.size(), 16u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 16], "\"7\"") << output_;
  EXPECT_EQ(l[n - 15], "{\"8400\"}") << output_;
  EXPECT_EQ(l[n - 14], "\"7\"") << output_;
  // the demo's accounts 1000 to 1599, the factoring account 1594 among them
  EXPECT_EQ(l[n - 13], "{\"1000\",\"1200\",\"1360\",\"1400\",\"1571\",\"1576\",\"1590\",\"1594\",\"8400\"}") << output_;
  EXPECT_EQ(l[n - 12], "\"0\"") << output_;
  EXPECT_EQ(l[n - 11], "\"0\"") << output_;
  EXPECT_EQ(l[n - 10], "9") << output_;
  EXPECT_EQ(l[n - 9], "\"1\"") << output_;
  EXPECT_EQ(l[n - 8], "{\"1000\",\"1360\",\"1400\",\"1571\",\"1576\",\"1590\",\"1594\",\"8400\"}") << output_;
  EXPECT_EQ(l[n - 6], "9") << output_;
  EXPECT_EQ(l[n - 4], "{\"1200\",\"1360\",\"1400\",\"1571\",\"1576\",\"1590\",\"1594\",\"8400\"}") << output_;
  EXPECT_EQ(l[n - 3], "8") << output_;
  EXPECT_EQ(l[n - 2], "0") << output_;
  EXPECT_NE(l.back().find("LOESCHEN"), std::string::npos) << output_;
}

TEST_F(KBlattEWahl, TheSheetListsTheChosenAccountsAndSaysWhenTheirFileIsHeld) {
  auto lauf = [](const std::string& schritte) {
    return "nKBlattWahl := -5, cKBlattNr := '01', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
           "'QXLISTEKBLATT.INI'), cKBlattAusgabe := 'DATEI', GuiTestScript(" + schritte + "), ListeKBlatt_Druck()";
  };
  const std::string konten =
      "closedbf('NEUKTO'), aK := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'NEUKTO', 'NK', .T., .T.), NK->(DBEVAL({|| AADD(aK, "
      "TRIM(KONTONR))})), NK->(DBCLOSEAREA()), aK";
  const auto l = eval(
      {"cp_sbnr := '001', cBuchArt := 'SA ', cBelNr := 'B-1', cBelDat := '20250110', cStSH := ' ', cRechNr := '', "
       "cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', cSperre := '', "
       "cPeriode := '202501', OPENPERIODE(2025, 1), buchAdd('SA', '1200', '8400', 50, '', 0, 'Einnahme', '', 0), "
       "buchAdd('SA', '4200', '1200', 20, '', 0, 'Porto', '', 0), CLOSEPERIODE()",
       "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2025/01\"' + CHR(13) + CHR(10) + "
       "'VORSCHAU-001 = \"N\"' + CHR(13) + CHR(10) + 'BEBUCHTE-01 = \"N\"' + CHR(13) + CHR(10)), 'QXLISTEKBLATT.DBI')",
       // 8400 and a debtor in the kept selection of the general ledger.
       kAuswahl, "EWAHL->(DBAPPEND()), EWAHL->KONTONR := '8400', EWAHL->(DBAPPEND()), EWAHL->KONTONR := '10000', "
                 "EWAHL->(DBCOMMIT()), closedbf('EWAHL')",
       "closedbf('NEUKTO'), " + lauf("{{'CLICK', 'Speichern'}}"), konten, "GuiTestLog()",
       // Held by another program: the run tells and takes the range.
       "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBLATT_EINZELWAHL_S', 'HALTER', .F.), SELECT('HALTER') > 0",
       "closedbf('NEUKTO'), " + lauf("{13, {'CLICK', 'Speichern'}}"), konten, "GuiTestLog()"});
  ASSERT_GE(l.size(), 7u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 6], "{\"8400\"}") << output_;
  EXPECT_EQ(l[n - 5], "{\"Kontoblatt\",\"Kontoblatt\"}") << output_;
  EXPECT_EQ(l[n - 4], ".t.") << output_;
  EXPECT_NE(l[n - 2].find("1200"), std::string::npos) << output_;
  EXPECT_NE(l[n - 2].find("4200"), std::string::npos) << output_;
  EXPECT_NE(l.back().find("QxMsgBox: Einzelauswahl " + path("QX5/TEMP/KBLATT_EINZELWAHL_S.DBF").string() + " ist in Benutzung: die "
                          "gemerkten Konten gelten in diesem Lauf nicht, das Kontoblatt nimmt den Kontenbereich."),
            std::string::npos)
      << output_;
}

// The account sheet's selection mask as the demo writes it: every text
// ends before the first entry field, none lies under a field.
TEST_F(KBlattEWahl, TheSelectionMasksTextsEndBeforeItsFields) {
  const auto l = eval({
      "QxListenKBlattDemo(), DBUSEAREA(.T., 'DBFNTX', DirDbf('QXMENU') + INIFind(aINIQxDateien, 'QXMENU', 'DATEI'), "
      "'TMENU', .T.), DBUSEAREA(.T., 'DBFNTX', DirDbf('QXEMASK') + INIFind(aINIQxDateien, 'QXEMASK', 'DATEI'), "
      "'TEMASK', .T.), nTexte := 0, nEnde := 0, nFeld := 999, "
      "TMENU->(DBEVAL({|| nTexte++, nEnde := MAX(nEnde, TMENU->Y + LEN(TRIM(TMENU->TEXT)) - 2)}, "
      "{|| TMENU->ART == 'E' .AND. TMENU->FART == 'T' .AND. TRIM(TMENU->MENU) == 'FI LISTE KBLATT'})), "
      "TEMASK->(DBEVAL({|| nFeld := MIN(nFeld, TEMASK->Y)}, "
      "{|| TEMASK->ART == 'P' .AND. TRIM(TEMASK->EMASK) == 'FI LISTE KBLATT'})), "
      "TMENU->(DBCLOSEAREA()), TEMASK->(DBCLOSEAREA()), nTexte",
      "nEnde < nFeld", "nFeld"});
  ASSERT_GE(l.size(), 3u) << output_;
  const std::size_t n = l.size();
  EXPECT_EQ(l[n - 3], "11") << output_;
  EXPECT_EQ(l[n - 2], ".t.") << output_;
  EXPECT_NE(l[n - 1], "999") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
