// Bank statement lines in the booking mask on the demo company: the
// pre-assignment of counter accounts by search terms (terms in text lines,
// a number taken from the text, lines that only get their account, the
// booking of pure general-ledger lines as the save would take them, the
// start day, the count message), the booking mask's entries untouched by a
// run, the totals against hledger; the tab's marker and remembered
// position in the clerk's memory; the search-term records edited with no
// lock held while the clerk types.
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"

#include <fstream>
#include <iterator>

namespace qx::fibu::test {
namespace {

class Bankzeilen : public OhneBuchungen<FibuDemo> {};

// Period 2024/03 with the statement of 1200 and the search terms; 4930
// needs no cost centre here, 4200 does.
const char* kKontext =
    "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
    "opendbf('QXKTO', 'H_KTO'), INFO->(DBSEEK('P0202403')), cDirPeriode := TRIM(INFO->TEXT1), "
    "QxFibuTabelle('QXBVK', cQXLaufwerk + cDirPeriode, .T.), opendbf('QXBVK', 'BVK'), cBankAktKontoNr := '1200', "
    "cSoll := PADR('9999', 7), cHaben := PADR('8888', 7), nBetrag := 42, cBuchText := PADR('meins', 30), "
    "cBuchArt := 'B  ', cBelNr := PADR('X-1', 15), cBelDat := '20240301', cKST := SPACE(8), cStSH := ' ', "
    "cRechNr := SPACE(15), cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, n_lkey := 0, "
    "KTO->(DBSETORDER(1), DBSEEK('4930   '), RLOCK()), KTO->KST_JN := 'N', KTO->(DBUNLOCK()), "
    "bZeile := {|t, n, txt, u, snr| BVK->(DBAPPEND()), BVK->PERIODE := '202403', BVK->KONTONR := '1200', "
    "BVK->TAG := t, BVK->LFDNR := n, BVK->TEXT := txt, BVK->UMSATZ := u, BVK->BUCH_SNR := snr, "
    "BVK->AUSZUGNR := 'A-3', BVK->(DBUNLOCK())}, "
    "EVAL(bZeile, '05', '001', 'LASTSCHRIFT BUEROMARKT', -119, 0), "
    "EVAL(bZeile, '10', '001', 'Gutschrift Kunde 10001 Rech', 500, 0), "
    "EVAL(bZeile, '12', '001', 'DAUERAUFTRAG', -800, 0), EVAL(bZeile, '12', '002', 'VERMIETER SCHULZE', 0, 0), "
    "EVAL(bZeile, '12', '003', 'Miete Maerz', 0, 0), EVAL(bZeile, '14', '001', 'KONTOFUEHRUNG gebuehren', -12.5, 0), "
    "EVAL(bZeile, '15', '001', 'KONTOFUEHRUNG ZINS', 10, 999999), "
    "EVAL(bZeile, '20', '001', 'LASTSCHRIFT BUEROMARKT 2', -59.5, 0), EVAL(bZeile, '21', '001', 'UNBEKANNT', 1, 0), "
    "EVAL(bZeile, '22', '001', 'ABC GMBH', 5, 0), "
    "bMemo := {|k, t1, t2, t7| INFO->(DBAPPEND()), INFO->ART := 'ME', INFO->KEY1 := k, INFO->TEXT1 := t1, "
    "INFO->TEXT2 := t2, INFO->TEXT7 := t7, INFO->(DBUNLOCK())}, "
    "EVAL(bMemo, '4930', 'BUEROMARKT', 'LASTSCHRIFT', 'Buerobedarf'), EVAL(bMemo, '$5', 'KUNDE', '', ''), "
    "EVAL(bMemo, '4200', 'MIETE', '', 'Miete'), EVAL(bMemo, '2150', 'gebuehren', '', 'Gebuehren'), "
    "EVAL(bMemo, '2150', 'KONTOFUEHRUNG', '', 'Kontofuehrung'), EVAL(bMemo, '420', 'ABC', '', 'Abc')";
// Every line as "day:counter account:booked;".
const char* kZeilen =
    "cZ := '', BVK->(DBGOTOP(), DBEVAL({|| cZ := cZ + TAG + ':' + TRIM(GKONTONR) + ':' + LTRIM(STR(BUCH_SNR)) + ';'})), cZ";
// A run from the day, the start-day mask filled and saved, the message confirmed.
std::string lauf(const std::string& tag) {
  return "GuiTestScript({'" + tag + "', 65657, 13}), x := Buch_Vorkon(-6), STR(x, 1)";
}

TEST_F(Bankzeilen, ThePreAssignmentAssignsAndBooksWhatTheSaveWouldTake) {
  auto r = eval({kKontext, lauf("1"), "GuiTestLog()", kZeilen, kJournal,
                 // the booking mask's entries are its own after the run
                 "TRIM(cSoll) + '|' + TRIM(cHaben) + '|' + LTRIM(STR(nBetrag)) + '|' + TRIM(cBuchText) + '|' + "
                 "TRIM(cBelNr) + '|' + cBelDat + '|' + cBuchArt",
                 // a second run books nothing again
                 lauf("1"), "GuiTestLog()", "LTRIM(STR(BUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[1], "\"3\"") << output_;
  EXPECT_NE(r[2].find("QxMsgBox: 5 Datens\xc3\xa4tze gefunden und     3 verbucht !"), std::string::npos) << r[2];
  // 05 and 20 booked on the office account (input tax on the debit side), 10 the debtor taken from
  // the text (assigned only), 12 the rent found in its second text line (assigned only: 4200
  // needs a cost centre), 14 booked, 15 booked before, 21 no term, 22 no account "420"
  EXPECT_EQ(r[3], "\"05:4930:1;10:10001:0;12:4200:0;12::0;12::0;14:2150:2;15::999999;20:4930:3;21::0;22::0;\"");
  EXPECT_EQ(r[4], "\"4930>1200 119.00 9 S 19.00;2150>1200 12.50    0.00;4930>1200 59.50 9 S 9.50;\"");
  EXPECT_EQ(r[5], "\"9999|8888|42|meins|X-1|20240301|B  \"");
  // the debtor's and the rent's lines are assigned again; booked lines are left alone
  EXPECT_NE(r[7].find("2 Datens\xc3\xa4tze gefunden und     0 verbucht !"), std::string::npos) << r[7];
  EXPECT_EQ(r[8], "\"3\"");
  if (hledgerDa()) {
    const std::string v = hledgerVergleich(path("QX5/FIRMA1").string(), "202403");
    EXPECT_EQ(v.rfind("OK ", 0), 0u) << v;
  }
}

TEST_F(Bankzeilen, TheRunStartsAtTheDayAndACancelledMaskChangesNothing) {
  auto r = eval({kKontext,
                 // Esc in the start-day mask, and a day of 0
                 "GuiTestScript({27}), STR(Buch_Vorkon(-6), 1)", "GuiTestScript({'0', 65657}), "
                                                                   "STR(Buch_Vorkon(-6), 1)",
                 kZeilen,
                 // from day 13, which has no line: the first line after it is day 14
                 lauf("13"), kZeilen});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"0\"");
  EXPECT_EQ(r[2], "\"0\"");
  EXPECT_EQ(r[3], "\"05::0;10::0;12::0;12::0;12::0;14::0;15::999999;20::0;21::0;22::0;\"");
  EXPECT_EQ(r[5], "\"05::0;10::0;12::0;12::0;12::0;14:2150:1;15::999999;20:4930:2;21::0;22::0;\"");
}

// The clerk's way: the search-term list, its button "Vorkontieren", the
// start day, the message; afterwards the statement lines are selected.
TEST_F(Bankzeilen, TheRunFromTheSearchTermList) {
  auto r = eval({kKontext, "GuiTestScript({{'CLICK', 'Vorkontieren'}, '1', 65657, 13}), Buch_Vorkon(0)", "GuiTestLog()",
                 "ALIAS()", kZeilen});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "0");
  EXPECT_NE(r[2].find("\"Suchbegriffe Vorkontierung\""), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("5 Datens\xc3\xa4tze gefunden und     3 verbucht !"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"BVK\"");
  EXPECT_EQ(r[4], "\"05:4930:1;10:10001:0;12:4200:0;12::0;12::0;14:2150:2;15::999999;20:4930:3;21::0;22::0;\"");
}

// A search term is edited with no record lock held while the clerk types;
// a term without its first text, or without account and booking text, goes.
TEST_F(Bankzeilen, SearchTermsAreEditedWithoutALockHeld) {
  const std::string sperren =
      "{'EVAL', 'QxStrfile(Variable2Text(INFO->(DBRLOCKLIST())), \"R:\\\\QX5\\\\TEMP\\\\L.TXT\", .F.)'}";
  auto r = eval({kKontext,
                 "GuiTestScript({'4930', 13, 'BUERO', 13, 13, 13, 'Buero', " + sperren +
                     ", 65657}), INFO->(DBSETORDER(1)), x := Buch_Vorkon(28), STR(x, 1)",
                 "cM := '', INFO->(DBSEEK('ME'), DBEVAL({|| cM := cM + TRIM(KEY1) + '/' + TRIM(TEXT1) + '/' + TRIM(TEXT7) + "
                 "';'}, {|| ART == 'ME'})), cM",
                 // a new term left with Esc, and one without account and text, are removed
                 "GuiTestScript({27}), Buch_Vorkon(28)", "GuiTestScript({13, 'ZINS', 13, 13, 13, 13}), "
                                                         "Buch_Vorkon(28)",
                 "nM := 0, INFO->(DBSEEK('ME'), DBEVAL({|| nM++}, {|| ART == 'ME'})), nM",
                 // F5 removes the term the list stands on
                 "INFO->(DBSEEK('ME4930')), Buch_Vorkon(-4), nM := 0, INFO->(DBSEEK('ME'), DBEVAL({|| nM++}, {|| ART == "
                 "'ME'})), nM"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"1\"") << output_;
  std::ifstream in(path("QX5/TEMP/L.TXT"));
  std::string sperre((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sperre, "{}");
  EXPECT_NE(r[2].find("4930/BUERO/Buero;"), std::string::npos) << r[2];
  EXPECT_EQ(r[5], "7");
  EXPECT_EQ(r[6], "6");
}

TEST_F(Bankzeilen, TheTabsMarkerAndPositionInTheClerksMemory) {
  auto r = eval({kKontext, "aSbDaten := {}, aMSKVariablen := {3}, okSchnellModus := .F., nAktBankMerker := 0",
                 "BVK->(DBGOTO(4)), Buch_SetMerker(), STR(nAktBankMerker, 2) + '|' + INIFind(aSbDaten, 'BANK02', 'MERKER') + "
                 "'|' + IF(Buch_SayMerker(), 'J', 'N') + IF(BVK->(DBGOTO(5), Buch_SayMerker()), 'J', 'N')",
                 // twice on a line: no marker
                 "Buch_SetMerker(), STR(nAktBankMerker, 2) + '|' + INIFind(aSbDaten, 'BANK02', 'MERKER') + '|'",
                 // a marker of another period is not shown
                 "BVK->(DBGOTO(2)), Buch_SetMerker(), cPeriode := '202404', Buch_SetMerkerVar(), x := nAktBankMerker, "
                 "cPeriode := '202403', Buch_SetMerkerVar(), STR(x, 2) + STR(nAktBankMerker, 2)",
                 // the marked line again
                 "BVK->(DBGOTO(9)), Buch_GoMerker(), LTRIM(STR(BVK->(RECNO())))",
                 // the position of a tab kept under its section (no browser: row and record 0)
                 "Buch_SaveBankRegister(3), INIFind(aSbDaten, 'BANK02', 'LAST-PERIODE') + '|' + "
                 "Variable2Text(INIFind(aSbDaten, 'BANK02', 'LAST-RECNO'))",
                 "Buch_SetMerker(), aMSKVariablen[1] := 1, Buch_SetMerker(), INIFind(aSbDaten, 'BANK00', 'MERKER')",
                 "STR(BUCH_Fehler(1), 1) + STR(BUCH_Fehler(2), 1) + BUCH_Fehler(3) + VALTYPE(BUCH_Fehler(4))",
                 // the next unbooked line, through the statement module's step
                 "BVK->(DBGOTO(1)), Buch_GoNext(), LTRIM(STR(BVK->(RECNO())))"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[2], "\" 4|202403      4|JN\"");
  EXPECT_EQ(r[3], "\" 0||\"");
  EXPECT_EQ(r[4], "\" 0 2\"");
  EXPECT_EQ(r[5], "\"2\"");
  EXPECT_EQ(r[6], "\"202403|0\"");
  EXPECT_EQ(r[7], "\"\"");
  EXPECT_EQ(r[8], "\"46FehlertextU\"");
  EXPECT_EQ(r[9], "\"2\"");
}

}  // namespace
}  // namespace qx::fibu::test
