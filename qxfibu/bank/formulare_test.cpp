// The bank statements' forms and lists as the clerk works them, through
// the scripted driver on a copy of the demo company (headless and, where
// the Qt backend is built, under Qt offscreen): the statement window
// (QxFib_BankKonto.MSK) with a typed entry, a deletion, the choice of
// account and period, the counter-account form (QxFib_BankGStelle.MSK),
// the take-over into the booking fields and the print (QXLISTEBANK.INI,
// read back with pdftotext); the overview of all accounts
// (QxFib_BV_Alle.MSK) with a new, a deleted and an abandoned account and
// the statement lines of one (QxFib_KtAusZ.MSK); the classic list of the
// accounts with its settings and folder dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

// Key codes of the scripted input.
constexpr const char* kF2 = "65649";
constexpr const char* kF3 = "65650";
constexpr const char* kF4 = "65651";
constexpr const char* kF5 = "65652";
constexpr const char* kF6 = "65653";
constexpr const char* kF7 = "65654";
constexpr const char* kF8 = "65655";
constexpr const char* kF9 = "65656";
constexpr const char* kF10 = "65657";
constexpr const char* kF12 = "65659";
constexpr const char* kRunter = "65576";

// A step that keeps the window tree in the variable (one line: "~" for
// the line breaks).
std::string dump(const char* var) {
  return std::string("{'EVAL', '") + var + " := STRTRAN(GuiTestDump(), CHR(10), CHR(126))'}";
}

class BankFormulare : public FibuDemo {
 protected:
  // The statement window of 1200 in 2024/03 as the booking form opens it
  // (its variables, the period totals open), run with the script steps;
  // the result lines of the texts after it.
  std::vector<std::string> fenster(const std::string& schritte, const std::vector<std::string>& davor = {},
                                   const std::vector<std::string>& danach = {}) {
    std::vector<std::string> t = {
        "cp_sbnr := '001', QXSEEK('INFO', 1, 'P0202403'), cPeriode := '202403', cBankAktKontoNr := '1200   ', "
        "aBankDBF := {}, cDirPeriode := TRIM(INFO->TEXT1), ifopendbf(aBankDBF, 'QXKTOSUM', 'KTOSUM'), c1 := '', "
        "c2 := '', c3 := '', cSoll := '', cHaben := '', nBetrag := 0, cBelNr := '', cBelDat := '', cBuchArt := '', "
        "nBankAktSatzNr := 0, nBank_F6_Buch := 0, tfBank_F6_Buch := .F., cSperre := 'N', cBVAusgabe := 'DATEI'"};
    t.insert(t.end(), davor.begin(), davor.end());
    t.push_back("GuiTestClock(36000, '20240405'), GuiTestScript({" + schritte + "}), BV_Start()");
    t.insert(t.end(), danach.begin(), danach.end());
    return eval(t);
  }
  void gui(const char* g) {
    env_.set("QX_GUI", g);
    // offscreen on the clerk's screen of 1280 x 1024 pixels
    env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
  }
  static bool mitQt() { return fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"); }
  void eintragUndLoeschung(const char* g);
  void uebersicht(const char* g);
};

// The lines of 1200 in 2024/03 in index order: day, number, amount, the
// balance of a head line, value date, statement number, counter account,
// text.
const char* const kZeilen =
    "cL := '', BVK->(DBSETORDER(1), DBSEEK('2024031200'), DBEVAL({|| cL := cL + TAG + LFDNR + LTRIM(STR(UMSATZ, 9, 2)) + "
    "IF(UMSATZ == 0, '', '=' + LTRIM(STR(SALDO, 10, 2))) + '/' + VALUTA + '/' + TRIM(AUSZUGNR) + '/' + TRIM(GKONTONR) + "
    "'/' + TRIM(TEXT) + ';'}, nil, {|| PERIODE + KONTONR == '2024031200   '})), cL";

// F7 types an entry of day 7 (text lines 1 and 3), F10 stores it; its
// balance and the end balance follow.  F5 on the first entry answered
// with Esc deletes nothing; answered Ja it deletes the entry with its text
// line and the balances are run again.
void BankFormulare::eintragUndLoeschung(const char* g) {
  gui(g);
  const auto r = fenster(dump("c1") + ", " + kF7 +
                             ", '7', 13, '7.50', 13, 13, '20240307', 13, 'A/12', 13, '4930', 13, 'Eins', 13, 13, "
                             "'Drei', " + kF10 + ", " + dump("c2") + ", " + kF5 + ", 27, " + kF5 + ", 13, " +
                             dump("c3") + ", 27",
                         {}, {"c1", "c2", "c3", "GuiTestLog()", kZeilen});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_NE(r[2].find("#KOPF-KONTO pos=0,20 size=400x16 caption=\"Bank 1200 Commerzbank K\xC3\xB6ln 0532013000\""),
            std::string::npos)
      << r[2];
  EXPECT_NE(r[2].find("caption=\"Periode 2024/03\""), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("caption=\"04    1 Bareinzahlung aus Kasse            500,00           0,00  1000    KA-3\""),
            std::string::npos)
      << r[2];
  // the entry between the lines of days 4 and 11 with its balance, the
  // end balance of the last line in the head
  EXPECT_NE(r[3].find("caption=\"Endsaldo 28.03.2024     26.725,00\""), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("caption=\"07    1 Eins                                 7,50      25.507,50  4930    A12"),
            std::string::npos)
      << r[3];
  EXPECT_NE(r[3].find("caption=\"07    2 Drei"), std::string::npos) << r[3];
  // after the deletion: the list from its first line, 500.00 less
  EXPECT_NE(r[4].find("caption=\"Endsaldo 28.03.2024     26.225,00\""), std::string::npos) << r[4];
  EXPECT_EQ(r[4].find("Bareinzahlung"), std::string::npos) << r[4];
  EXPECT_NE(r[5].find("\"QXMENU: LOESCHEN\",\"QXMENU: LOESCHEN\""), std::string::npos) << r[5];
  EXPECT_EQ(r[6],
            "\"07  17.50=25007.50/07.03.24/A12/4930/Eins;07  20.00/        ///Drei;"
            "11  140.00=25047.50/11.03.24/KA-3/1590/Erstattung Auslage Paket;"
            "18  11190.00=26237.50/18.03.24/KA-3//M\xC3\xBCller RE 2024-001;"
            "28  1-12.50=26225.00/28.03.24/KA-3//Kontof\xC3\xBChrung M\xC3\xA4rz;\"")
      << output_;
}

TEST_F(BankFormulare, AnEntryTypedAndOneDeletedInTheStatementWindowHeadless) { eintragUndLoeschung("headless"); }
TEST_F(BankFormulare, AnEntryTypedAndOneDeletedInTheStatementWindowUnderQt) {
  if (!mitQt()) GTEST_SKIP() << "no Qt backend";
  eintragUndLoeschung("qt");
}

// F8 picks the second bank account of the list (the head and the window's
// account follow), F3 steps to 2024/04, whose 1200 has no lines, F4 picks
// the second period of the register.
TEST_F(BankFormulare, TheAccountAndThePeriodAreChosenInTheWindow) {
  const auto r = fenster(std::string(kF8) + ", " + kRunter + ", 13, " + dump("c1") + ", " + kF3 + ", " + dump("c2") +
                             ", " + kF4 + ", " + kRunter + ", 13, 27",
                         {"opendbf('QXBVSYS', 'S2'), S2->(DBAPPEND(), KONTONR := '1210', BANKKTO := '998877', "
                          "BANKNAME := 'Postbank', DBUNLOCK()), closedbf('S2')"},
                         {"c1", "c2", "cBankAktKontoNr + '|' + cPeriode", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_NE(r[3].find("caption=\"Bank 1210 Postbank 998877\""), std::string::npos) << r[3];
  EXPECT_NE(r[4].find("caption=\"Periode 2024/04\""), std::string::npos) << r[4];
  EXPECT_EQ(r[4].find("Bareinzahlung"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"1210   |202402\"");
  EXPECT_EQ(r[6], "{\"Kontoauszug\",\"Bankkonto w\xC3\xA4hlen\",\"Periode w\xC3\xA4hlen\"}");
}

// An account locked for the clerk's group (B) cannot be chosen: F8 on it
// keeps the account shown before (the head, the table's record and
// cBankAktKontoNr stay those of 1200).
TEST_F(BankFormulare, ALockedAccountChosenKeepsTheAccountShownBefore) {
  const auto r = fenster(std::string(kF8) + ", " + kRunter + ", 13, " + dump("c1") + ", 27",
                         {"opendbf('QXBVSYS', 'S2'), S2->(DBAPPEND(), KONTONR := '1360', BANKKTO := '4711', "
                          "BANKNAME := 'Transitbank', DBUNLOCK()), closedbf('S2'), QXSEEK('KTO', 1, '1360'), "
                          "KTO->(RLOCK()), KTO->GRP_SPERRE := '*', KTO->(DBUNLOCK()), CP_SBGruppe := 'B'"},
                         {"c1", "cBankAktKontoNr + '|' + TRIM(BVSYS->KONTONR)", "GuiTestLog()",
                          "askonto_ok('KTO', 1, '1360')"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_NE(r[3].find("caption=\"Bank 1200 Commerzbank K\xC3\xB6ln 0532013000\""), std::string::npos) << r[3];
  EXPECT_EQ(r[3].find("Transitbank"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"1200   |1200\"") << output_;
  EXPECT_NE(r[5].find("Bankkonto w\xC3\xA4hlen"), std::string::npos) << r[5];
  EXPECT_EQ(r[6], ".f.") << output_;
}

// After the import: Enter on the customer's payment of day 5 opens the
// counter-account form with the payer; 10001 kept as the payer's default
// (J) goes into the line and into the payer's bank details.  F6 takes the
// line into the booking fields: the bank on the debit side of the money
// in, the counter account just set, the amount, statement number and date.
TEST_F(BankFormulare, TheCounterAccountFormAndTheTakeOverIntoTheBookingFields) {
  const auto r = fenster(std::string(kRunter) + ", " + kRunter + ", 13, " + dump("c1") + ", '10001', 13, 'J', " + kF10 +
                             ", " + kF6 +
                             ", {'EVAL', 'c2 := cSoll + \"|\" + cHaben + \"|\" + LTRIM(STR(nBetrag, 10, 2)) + \"|\" + "
                             "TRIM(cBelNr) + \"|\" + cBelDat'}, 27",
                         {"opendbf('QXBVALLE', 'BVALLE'), BV_IMPORT(2), closedbf('BVALLE')"},
                         {"c1", "c2", "tfBank_F6_Buch",
                          "cL := '', BANK->(DBEVAL({|| cL := cL + TRIM(BANKKONTO) + '/' + TRIM(VORB_KONTO)}, "
                          "{|| TRIM(BLZ) == '37040044' .AND. TRIM(BANKKONTO) == '0532013001'})), cL"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_NE(r[3].find("caption=\"Tag 05       1.190,00  Mueller GmbH\""), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("caption=\"Zahler "), std::string::npos) << r[3];
  EXPECT_NE(r[3].find("#VORMERKEN pos="), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"1200   |10001  |1190.00|00012/001|20240305\"") << output_;
  EXPECT_EQ(r[5], ".t.");
  EXPECT_EQ(r[6], "\"0532013001/10001\"") << output_;
}

// F12 prints days 1 to 11 with the statement number A-7 after a balance
// run: the print holds the lines of those days, the end balance of day 11,
// the number, which every printed line carries afterwards, and the test
// clock's date.  Days 5 to 3 print nothing.
TEST_F(BankFormulare, ThePrintOfARangeOfDaysIsReadBackWithPdftotext) {
  const auto r = fenster(std::string("{'EVAL', 'BV_SALDONeu()'}, ") + kF12 + ", '1', 13, '11', 13, 'A-7', " +
                             "{'CLICK', 'Drucken'}, {'EVAL', \"FRENAME(cQXTemp + 'KONTOAUSZUG.PDF', cQXTemp + "
                             "'ERSTER.PDF')\"}, " + kF12 + ", '5', 13, '3', 13, {'CLICK', 'Drucken'}, 27",
                         {}, {kZeilen, "BVSYS->(STR(DRUCK_VTAG, 2) + STR(DRUCK_BTAG, 2))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("04  1500.00=25500.00/04.03.24/A-7/1000/Bareinzahlung aus Kasse;04  20.00/        /A-7//"),
            std::string::npos)
      << r[2];
  EXPECT_NE(r[2].find("11  140.00=25540.00/11.03.24/A-7/1590/"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("18  11190.00=26730.00/18.03.24/KA-3//"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\" 5 3\"");
  EXPECT_FALSE(fs::exists(path("QX5/TEMP/KONTOAUSZUG.PDF")));
  const std::string pdf = path("QX5/TEMP/ERSTER.PDF").string();
  ASSERT_TRUE(fs::exists(pdf)) << output_;
  const std::string text = os::test::shellOutput("pdftotext -layout '" + pdf + "' - 2>&1");
  for (const char* z : {"Kontoauszug 1200 Commerzbank K\xC3\xB6ln 0532013000 Periode 2024/03 Tag 1 bis 11 Auszug A-7   Stand 05.04.2024",
                        "Endsaldo      25.540,00 am Tag 11",
                        "04     1 Bareinzahlung aus Kasse       04.03.24          500,00       25.500,00 1000     A-7",
                        "04     2 Filiale Innenstadt", "11     1 Erstattung Auslage Paket      11.03.24           40,00       25.540,00 1590     A-7"})
    EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
  EXPECT_EQ(text.find("M\xC3\xBCller"), std::string::npos) << text;
}

// The overview of all accounts: F7 makes the account 1210 of this company
// (the folder typed with its drive, kept without it and with one
// backslash; its record in the company's QXBVSYS), F5 answered Ja deletes
// it again (with its QXBVSYS record), F7 left with Esc leaves a blank
// record that the overview does not list; F6 shows the statement lines of
// 1200.
void BankFormulare::uebersicht(const char* g) {
  gui(g);
  const auto r = eval(
      {"cp_sbnr := '001', c1 := '', c2 := '', c3 := ''",
       std::string("GuiTestClock(36000), GuiTestScript({") + dump("c1") + ", " + kF7 +
           ", '1210', 13, '4711', 13, 'Postbank', 13, 'C:\\QX5\\FIRMA1', 13, 'BANK2\\', " + kF10 + ", " + dump("c2") +
           ", " + kF5 + ", 13, " + kF7 + ", 27, " + dump("c3") + ", " + kF6 + ", {'EVAL', 'c4 := STRTRAN(GuiTestDump(), CHR(10), CHR(126))'}, 27, 27}), c4 := '', QxBuchBankSalden(1)",
       "c1", "c2", "c3", "c4", "GuiTestLog()",
       "opendbf('QXBVALLE', 'A'), cL := '', A->(DBEVAL({|| cL := cL + TRIM(KONTONR) + '/' + TRIM(BANKKTO) + '/' + "
       "TRIM(DIRBANK) + ';'})), cL",
       "opendbf('QXBVSYS', 'S'), cL := '', S->(DBEVAL({|| cL := cL + TRIM(KONTONR) + '/' + TRIM(BANKNAME) + ';'})), cL"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_NE(r[2].find("caption=\"1200    0532013000  Commerzbank K\xC3\xB6ln  \\QX5\\FIRMA1\\ 202403"), std::string::npos)
      << r[2];
  EXPECT_NE(r[2].find("caption=\"1200    1000123456  Sparkasse Kiel    \\QX5\\FIRMA2\\ "), std::string::npos) << r[2];
  EXPECT_NE(r[3].find("caption=\"1210    4711        Postbank          \\QX5\\FIRMA1\\ "), std::string::npos) << r[3];
  EXPECT_EQ(r[4].find("1210"), std::string::npos) << r[4];
  EXPECT_NE(r[5].find("caption=\"Kontoauszug 1200\""), std::string::npos) << r[5];
  EXPECT_NE(r[5].find("caption=\"28    1 Kontof\xC3\xBChrung M\xC3\xA4rz"), std::string::npos) << r[5];
  EXPECT_NE(r[6].find("\"QXMENU: LOESCHEN\""), std::string::npos) << r[6];
  EXPECT_EQ(r[7], "\"1200/0532013000/\\QX5\\FIRMA1\\;1200/1000123456/\\QX5\\FIRMA2\\;//;//;\"") << output_;
  EXPECT_EQ(r[8], "\"/;1200/Commerzbank K\xC3\xB6ln;\"") << output_;
}

TEST_F(BankFormulare, TheOverviewMakesAndDeletesAccountsHeadless) { uebersicht("headless"); }
TEST_F(BankFormulare, TheOverviewMakesAndDeletesAccountsUnderQt) {
  if (!mitQt()) GTEST_SKIP() << "no Qt backend";
  uebersicht("qt");
}

// The overview imports into the period the clerk steps to: F3 twice goes
// from 2024/03 to 2024/05, F4 brings May's statement into 2024/05 (the
// March and April turnovers stay for their periods, and the message names
// one); F2 steps back to 2024/04, which is locked: F4 asks, and answered
// No nothing is written into it.
TEST_F(BankFormulare, TheOverviewImportsIntoThePeriodSteppedToAndAsksForALockedOne) {
  const auto r = eval(
      {"cp_sbnr := '001', c1 := '', c2 := '', c3 := '', cN := CHR(13) + CHR(10)",
       "QxMemoWrite(':20:MAI' + cN + ':25:37040044/0532013000' + cN + ':28C:00020/001' + cN + "
       "':60F:C240502EUR2177,50' + cN + ':61:2405060506C300,00NTRFNONREF' + cN + ':86:166?20RE 2024-050?32Weber' + cN + "
       "':62F:C240506EUR2477,50' + cN + '-' + cN, cQXLaufwerk + cQXVerzeichniss + 'BANK\\KA0020.STA')",
       std::string("GuiTestClock(36000), GuiTestScript({") + dump("c1") + ", " + kF3 + ", " + kF3 + ", " + dump("c2") +
           ", " + kF4 + ", 13, " + kF2 + ", " + dump("c3") + ", " + kF4 + ", 27, 27}), QxBuchBankSalden(1)",
       "c1", "c2", "c3", "GuiTestLog()",
       "cL := '', AEVAL({'202404', '202405'}, {|p| QXSEEK('INFO', 1, 'P0' + p), "
       "DBUSEAREA(.T., , cQXLaufwerk + TRIM(INFO->TEXT1) + 'QXBVK.DBF', 'X'), "
       "cL := cL + p + ':' + LTRIM(STR(X->(LASTREC()))) + ';', X->(DBCLOSEAREA())}), cL",
       "opendbf('QXBVALLE', 'A'), A->(DBGOTO(1), L_PERIODE + '|' + LTRIM(STR(L_ANZBUCH)))"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_NE(r[3].find("caption=\"Periode 2024/03\""), std::string::npos);
  EXPECT_NE(r[4].find("caption=\"Periode 2024/05\""), std::string::npos);
  EXPECT_NE(r[5].find("caption=\"Periode 2024/04\""), std::string::npos);
  EXPECT_NE(r[5].find("\\QX5\\FIRMA1\\ 202405 "), std::string::npos);
  EXPECT_NE(r[6].find("Es sind noch Daten f\xC3\xBCr die Periode 2024/04"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Die Periode 2024/04 ist gesperrt."), std::string::npos) << r[6];
  // May's turnover (head line and its text line) in 2024/05, nothing in April
  EXPECT_EQ(r[7], "\"202404:0;202405:2;\"") << output_;
  EXPECT_EQ(r[8], "\"202405|1\"") << output_;
}

// The overview's head proposes the clerk's working period (where the
// booking form left it), not the period of the last import (2024/03).
TEST_F(BankFormulare, TheOverviewProposesTheClerksWorkingPeriod) {
  for (const auto& [periode, kopf] : {std::pair{"202405", "Periode 2024/05"}, std::pair{"202404", "Periode 2024/04"}}) {
    SCOPED_TRACE(periode);
    const auto r = eval({std::string("cp_sbnr := '001', c1 := '', aSb := GetSBBuchInfo(), "
                                     "INISet(aSb, 'BUCHEN', 'AKT-PERIODE', '") + periode + "'), SetSBBuchInfo(aSb)",
                         std::string("GuiTestClock(36000), GuiTestScript({") + dump("c1") + ", 27, 27}), QxBuchBankSalden(1)",
                         "c1"});
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_NE(r[2].find(std::string("caption=\"") + kopf + "\""), std::string::npos) << r[2];
  }
}

// The classic list of the accounts: on the second, F8 edits its settings
// (BV_Set) and F9 its folders (BV_DefDir); the records are locked only
// while the dialogs run.
TEST_F(BankFormulare, TheClassicListEditsTheSettingsAndFoldersOfAnAccount) {
  const auto r = eval({"cp_sbnr := '001', c1 := ''",
                       std::string("GuiTestClock(36000), GuiTestScript({") + kRunter + ", " + kF8 +
                           ", 13, 13, 'Sparkasse Kiel Mitte', " + kF10 + ", " + kF9 +
                           ", 13, '\\QX5\\FIRMA2\\KONTOAUSZUG\\', " + kF10 + ", " + dump("c1") +
                           ", 27}), QxBuchBankSalden(0)",
                       "c1", "GuiTestLog()",
                       "opendbf('QXBVALLE', 'A'), A->(DBGOTO(2), TRIM(BANKNAME) + '|' + TRIM(STA_DIR) + '|' + "
                       "IF(RLOCK(), 'frei', 'gesperrt'))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[2].find("[1200     1000123456       Sparkasse Kiel Mitte"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "{\"Bankkonten der Kontoausz\xC3\xBCge\",\"Bankkonto\",\"Ordner des Bankkontos\"}");
  EXPECT_EQ(r[4], "\"Sparkasse Kiel Mitte|\\QX5\\FIRMA2\\KONTOAUSZUG\\|frei\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
