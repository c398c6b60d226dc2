// The balance confirmations: accounts of the kind go on the list and off
// again, one of another kind is refused; marking done needs a print; a
// print of all stamps the unprinted ones with the day and the month's last
// day and writes the letters; wrong years and months are refused with
// nothing stamped; stale totals are told before printing; resetting all
// counts the printed ones; the window opens from the menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kStand =
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202402\\QXBUCH.DBF', 'B1', .F.), "
    "AEVAL({{'10000', 1000}, {'10001', 300}}, {|a| B1->(DBAPPEND()), B1->ART := 'DR', B1->SOLL := a[1], "
    "B1->HABEN := '8400', B1->BETRAG := a[2], B1->BEL_NR := 'R-' + a[1], B1->RECH_NR := 'R-' + a[1], "
    "B1->PERIODE := '202402', B1->BEL_DAT := '20240210'}), B1->(DBCLOSEAREA()), "
    "QXSEEK('INFO', 1, 'P0202401'), VerwPER_ABSCHL(2), "
    "cArt := 'D', cArtName := 'Debitor', opendbf('QXSALDENB', 'SALDENB'), cSaldenBestAusgabe := 'DATEI', "
    "bWahl := {|k| QXSEEK('KTO', 1, k), QxSB_HinzufuegenLoeschen()}, 'ok'";

const char* kListe =
    "cE := '', SALDENB->(DBSETORDER(1), DBEVAL({|| cE := cE + TRIM(SALDENB->KONTONR) + '|' + TRIM(SALDENB->DRUCKDAT) + "
    "'|' + TRIM(SALDENB->SALDODAT) + '|' + TRIM(SALDENB->ERLEDIGT) + ';'}, {|| ! EMPTY(SALDENB->ART)})), cE";

using SaldenBest = OhneBuchungen<FibuDemo>;

TEST_F(SaldenBest, ListPrintDoneAndReset) {
  auto r = eval({kStand,
                 "GuiTestScript({13, 13}), EVAL(bWahl, '10000'), EVAL(bWahl, '10001'), EVAL(bWahl, '70000'), "
                 "SALDENB->(DBSETORDER(1), DBSEEK('D10001')), QxSB_Erledigt(), GuiTestLog()",
                 kListe,
                 // wrong year, wrong month, a month without period: nothing stamped
                 "GuiTestScript({13, 13, 13}), tfAlle := .T., tfEMOpListe := .F., nEMJahr := 1899, nEMMonat := 2, "
                 "QxSB_DruckEnde(), nEMJahr := 2024, nEMMonat := 13, QxSB_DruckEnde(), nEMJahr := 2023, nEMMonat := 5, "
                 "QxSB_DruckEnde(), GuiTestLog()",
                 kListe,
                 // all unprinted ones: February 2024 of a leap year
                 "GuiTestScript({13}), nEMJahr := 2024, nEMMonat := 2, QxSB_DruckEnde(), datkurz(cp_datum)", kListe,
                 "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'Ja'}}), SALDENB->(DBSEEK('D10001')), QxSB_Erledigt(), "
                 "SALDENB->(DBSEEK('D10000')), QxSB_Zuruecksetzen(.F.), GuiTestLog()",
                 kListe,
                 "GuiTestScript({{'CLICK', 'Ja'}, 13}), QxSB_Zuruecksetzen(.T.), GuiTestLog()", kListe});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_NE(r[1].find("Falsche Kontoart!"), std::string::npos) << r[1];
  EXPECT_NE(r[1].find("Saldenbest\xc3\xa4tigung f\xc3\xbcr Debitor noch nicht gedruckt!"), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "\"10000|||;10001|||;\"");
  EXPECT_NE(r[3].find("Ung\xc3\xbcltige Jahresangabe!"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("Ung\xc3\xbcltige Monatsangabe!"), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("Angegebener Monat nicht vorhanden!"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], r[2]);
  const std::string heute = r[5].substr(1, 8);
  EXPECT_EQ(r[6], "\"10000|" + heute + "|20240229|;10001|" + heute + "|20240229|;\"") << output_;
  // the letters, the last one in the file of the print
  const std::string pdf = path("QX5/TEMP/SALDENBEST.PDF").string();
  ASSERT_TRUE(std::filesystem::exists(pdf)) << output_;
  std::string text;
  os::test::runProgram({"pdftotext", "-layout", pdf, "-"}, text, false);
  EXPECT_NE(text.find("zum 29. 2.2024, Konto 10001"), std::string::npos) << text;
  EXPECT_NE(text.find("300,00"), std::string::npos) << text;
  // 10001 done, 10000 reset
  EXPECT_EQ(r[8], "\"10000|||;10001|" + heute + "|20240229|J;\"") << r[7];
  EXPECT_NE(r[9].find("1 Debitoren wurden zur\xc3\xbc" "ckgesetzt"), std::string::npos) << r[9];
  EXPECT_EQ(r[10], "\"10000|||;10001|||;\"");
}

TEST_F(SaldenBest, StaleTotalsAreToldBeforePrintingAndTheChoiceOfAPrintedOneAsks) {
  auto r = eval({kStand,
                 "EVAL(bWahl, '10000'), tfAlle := .T., tfEMOpListe := .F., nEMJahr := 2024, nEMMonat := 2, "
                 "SLEEP(110), DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202402\\QXBUCH.DBF', 'B2', .F.), "
                 "B2->(DBAPPEND()), B2->PERIODE := '202402', B2->(DBCLOSEAREA()), "
                 "GuiTestScript({{'CLICK', 'Nein'}}), QxSB_DruckEnde(), GuiTestLog()",
                 kListe,
                 // a printed one taken off the list only after Yes
                 "SALDENB->(DBSEEK('D10000'), RLOCK()), SALDENB->DRUCKDAT := '20240301', SALDENB->(DBUNLOCK()), "
                 "GuiTestScript({{'CLICK', 'Nein'}}), EVAL(bWahl, '10000'), GuiTestScript({{'CLICK', 'Ja'}}), EVAL(bWahl, '10000'), "
                 "GuiTestLog()",
                 kListe});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[1].find("nicht aktuell"), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "\"10000|||;\"");
  EXPECT_NE(r[3].find("Wirklich L\xc3\xb6schen?"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"\"");
}

class SaldenBestMenue : public FibuProgramm {};

TEST_F(SaldenBestMenue, TheDebtorsWindowFromTheMenu) {
  const int rc = qxfwin(
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"EVAL\", \"QXWAHL('Z/F')\"}, 65648, 13, 65657, "
      "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\\\FENSTER.TXT', .F.)\"}, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  ASSERT_EQ(rc, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string fenster = read("FENSTER.TXT");
  EXPECT_NE(fenster.find("Saldenbest"), std::string::npos) << fenster;
  EXPECT_NE(fenster.find("10000"), std::string::npos) << fenster;
}

}  // namespace
}  // namespace qx::fibu::test
