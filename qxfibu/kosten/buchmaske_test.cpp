// The cost booking mask's callbacks on the demo company, through qxeval:
// the save's checks in their order (nothing written on a refusal), a saved
// booking with its line, the next voucher number, the remembered values and
// the cleared fields; the pre-filled and validated lookup fields, the
// booking texts and the period buttons; and the mask itself typed through
// (Speichern, F7's running number).
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

// The tests post their own lines into the March cost journal and count them
// from the first: they start from the demo company before its bookings,
// whose cost journals are empty.
using KostenMaske = OhneBuchungen<FibuDemo>;

// The mask's state in March 2024 with a complete booking entered.
const char* kBuchMaske =
    "cPeriode := '202403', cSperre := ' ', cKLRDirPeriode := '', c_hwahl := 'Y/7', KLR_OpenDBF(), "
    "KLR_OPENPERIODE(0), cBuchArt := 'STD', cBelNr := KLR_LFDNR(), cBeldat := '20240315', cSoll := PADR('4210', 7), "
    "cHaben := SPACE(7), cKST := PADR('100', 8), cKST2 := PADR('200', 8), cKTraeger := SPACE(10), nBetrag := 120.5, "
    "nBezug := 0, nUmlage := 0, cBuchText := PADR('Miete', 30), c2BuchText := PADR('Maerz', 30), cSplitNr := '', "
    "cVSoll := SPACE(7), cVKST := SPACE(8), cVKTRAEGER := SPACE(10), cVBuchText := SPACE(30), c2VBuchText := SPACE(30), "
    "nVBezug := 0, cLetztesEingabeFeld := '', n_lkey := 0, .T.";
const char* kMaskenJournal = "IF(FILE(cQXLaufwerk + cQXVerzeichniss + '202403\\QXK_BU.DBF'), 'eigen', 'keins') + "
                       "STR(BUCH->(LASTREC()), 3)";

TEST_F(KostenMaske, TheSaveChecksRunInOrderAndARefusalWritesNothing) {
  struct Fall {
    const char* eingabe;
    const char* ergebnis;
    const char* meldung;
  } faelle[] = {
      {"cBelNr := SPACE(15), cSoll := SPACE(7)", "12", "QxMsgBox: Belegnr. Fehlt"},
      {"cSoll := SPACE(7), nBetrag := 0", "13", "QxMsgBox: Kostenart Fehlt"},
      {"nBetrag := 0, cSperre := 'J'", "15", "QxMsgBox: Betrag Fehlt"},
      {"cSperre := 'JA'", " 0", "QXMENU: FI PER GESPERRT"},
  };
  for (const Fall& f : faelle) {
    auto r = eval({kBuchMaske, std::string(f.eingabe) + ", GuiTestScript({13, 13}), STR(KLR_Buch_PBSave(), 2)",
                   kMaskenJournal, "TRIM(cSoll) + TRIM(cBuchText) + STR(nBetrag, 7, 2) + cBelNr",
                   "cL := '', AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 7) == 'QXMENU:' .OR. LEFT(x, 9) == 'QxMsgBox:', "
                   "cL += x + ';', NIL)}), cL"});
    ASSERT_EQ(r.size(), 5u) << f.eingabe << output_;
    EXPECT_EQ(r[1], std::string("\"") + f.ergebnis + "\"") << f.eingabe << output_;
    // only the first failing check speaks
    EXPECT_EQ(r[4], std::string("\"") + f.meldung + ";\"") << f.eingabe;
    EXPECT_EQ(r[2], "\"keins  0\"") << f.eingabe;
    // the entered values stay
    EXPECT_NE(r[3].find("Miete"), std::string::npos) << f.eingabe << r[3];
  }
}

// A negative amount is posted; the number typed by hand leaves the running
// number as it is, the proposed number once used advances it.
TEST_F(KostenMaske, ASaveWritesOneLineRemembersItsValuesAndOffersTheNextNumber) {
  auto r = eval({kBuchMaske, "cBelNr := PADR('H-1', 15), nBetrag := -250, STR(KLR_Buch_PBSave(), 2)", kMaskenJournal,
                 "BUCH->(DBGOTO(LASTREC())), BUCH->(TRIM(BEL_NR) + '|' + TRIM(SOLL) + '|' + TRIM(KST) + '|' + "
                 "LTRIM(STR(BETRAG, 10, 2)) + '|' + TRIM(BUCH_ART) + '|' + TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + '|' + "
                 "BEL_DAT + '|' + TRIM(SPLITNR))",
                 "cBelNr + '|' + cSoll + '|' + cKST + '|' + cKST2 + '|' + cKTraeger + '|' + STR(nBetrag, 4, 1) + '|' + "
                 "TRIM(cBuchText) + TRIM(c2BuchText) + '|' + cBuchArt + cBeldat + cPeriode + '|' + STR(n_lkey, 1)",
                 "cVSoll + '|' + cVKST + '|' + TRIM(cVBuchText) + '|' + TRIM(c2VBuchText)",
                 // the proposed number: the next save offers K000002, then K000003
                 "cSoll := PADR('4930', 7), nBetrag := 10, x := KLR_Buch_PBSave(), y := cBelNr, cSoll := PADR('4930', 7), "
                 "nBetrag := 10, KLR_Buch_PBSave(), y + cBelNr",
                 "BUCH->(DBGOTO(LASTREC())), BUCH->(BEL_NR + STR(LASTREC(), 2)) + KLR_LFDNR()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"11\"") << output_;
  EXPECT_EQ(r[2], "\"eigen  1\"") << output_;
  EXPECT_EQ(r[3], "\"H-1|4210|100|-250.00|STD|Miete|Maerz|20240315|\"") << output_;
  EXPECT_EQ(r[4], "\"K000001        |       |        |        |          | 0.0||STD20240315202403|0\"") << output_;
  EXPECT_EQ(r[5], "\"4210   |100     |Miete|Maerz\"") << output_;
  EXPECT_EQ(r[6], "\"K000002        K000003        \"") << output_;
  EXPECT_EQ(r[7], "\"K000002         3K000003        \"") << output_;
}

TEST_F(KostenMaske, LookupFieldsArePrefilledFromTheLastBookingAndCheckedAgainstTheirTables) {
  auto r = eval({kBuchMaske,
                 // pre-fills: an empty field takes the remembered value, padded, 101 + its length
                 "cSoll := SPACE(7), cVSoll := '4210', STR(KLR_VR_SOLL(), 3) + '[' + cSoll + ']'",
                 "cKST := PADR('200', 8), cVKST := '100', STR(KLR_VR_KST(), 3) + '[' + cKST + ']'",
                 "cKTraeger := SPACE(10), cVKTRAEGER := SPACE(10), STR(KLR_VR_KTRAEGER(), 3) + '[' + cKTraeger + ']'",
                 // checks: unknown after Enter is wrong input, after another key cleared; known and empty pass
                 "cSoll := PADR('9999', 7), n_lkey := 13, STR(KLR_NR_SOLL(), 1) + '[' + cSoll + ']' + cLetztesEingabeFeld",
                 "cSoll := PADR('9999', 7), n_lkey := 9, STR(KLR_NR_SOLL(), 1) + '[' + cSoll + ']'",
                 "cSoll := KOART->(DBGOTOP(), PADR(NUMMER, 7)), n_lkey := 13, STR(KLR_NR_SOLL(), 1) + IF(EMPTY(cSoll), '', 'da')",
                 "cKST := PADR('999', 8), n_lkey := 13, STR(KLR_NR_KST(), 1) + cLetztesEingabeFeld",
                 "cKST := PADR('300', 8), n_lkey := 13, STR(KLR_NR_KST(), 1)",
                 "cKTraeger := SPACE(10), n_lkey := 13, STR(KLR_NR_KTRAEGER(), 1) + cLetztesEingabeFeld",
                 "cKTraeger := PADR('X-1', 10), n_lkey := 5, STR(KLR_NR_KTRAEGER(), 1) + '[' + cKTraeger + ']'"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[1], "\"105[4210   ]\"");
  EXPECT_EQ(r[2], "\"  0[200     ]\"");
  EXPECT_EQ(r[3], "\"  0[          ]\"");
  EXPECT_EQ(r[4], "\"1[9999   ]SOLL\"");
  EXPECT_EQ(r[5], "\"3[       ]\"");
  EXPECT_EQ(r[6], "\"3da\"");
  EXPECT_EQ(r[7], "\"1KST\"");
  EXPECT_EQ(r[8], "\"3\"");
  EXPECT_EQ(r[9], "\"3KTRAEGER\"");
  EXPECT_EQ(r[10], "\"3[          ]\"");
}

TEST_F(KostenMaske, BookingTextsArePrefilledAndEnterInTheSecondTextSaves) {
  auto r = eval({kBuchMaske,
                 "cBuchText := SPACE(30), cVBuchText := 'Miete alt', n_lkey := 13, "
                 "STR(KLR_VR_BTEXT(), 3) + '[' + cBuchText + ']' + STR(n_lkey, 1)",
                 "STR(KLR_VR_BTEXT(), 3)",
                 "c2BuchText := '', c2VBuchText := 'Zweit', STR(KLR_VR_2BTEXT(), 3) + '[' + c2BuchText + ']'",
                 // leaving the second text with another key does not save, Enter does
                 "n_lkey := 9, STR(KLR_NR_2BTEXT(), 2) + STR(BUCH->(LASTREC()), 2)",
                 "n_lkey := 13, GuiTestScript({13}), STR(KLR_NR_2BTEXT(), 2) + STR(BUCH->(LASTREC()), 2)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "\"110[Miete alt                     ]0\"");
  EXPECT_EQ(r[2], "\"  0\"");
  EXPECT_EQ(r[3], "\"106[Zweit]\"");
  EXPECT_EQ(r[4], "\" 0 0\"");
  EXPECT_EQ(r[5], "\"11 1\"") << output_;
}

TEST_F(KostenMaske, PeriodButtonsStepThroughTheRegisterAndFetchTheYearsNumber) {
  auto r = eval({kBuchMaske,
                 "STR(KLR_BuchPBPer('>'), 1) + cPeriode + cBelNr",
                 "STR(KLR_BuchPBPer('-'), 1) + STR(KLR_BuchPBPer('<'), 1) + cPeriode",
                 // the newest period: no step, the number fetched again
                 "cPeriode := '202501', KLR_OPENPERIODE(0), cBelNr := 'X', STR(KLR_BuchPBPer('+'), 1) + cPeriode + cBelNr"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"3202404K000001        \"") << output_;
  EXPECT_EQ(r[2], "\"33202402\"") << output_;
  EXPECT_EQ(r[3], "\"3202501K000001        \"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// The tests post their own lines into the March cost journal and count them
// from the first: they start from the demo company before its bookings,
// whose cost journals are empty.
using KostenMaskeStart = OhneBuchungen<FibuDemo>;

const char* kGedaechtnis = "a := GetSBBuchInfo(), INIFind(a, 'KLR-BUCHEN', 'AKT-PERIODE') + '|' + "
                           "INIFind(a, 'KLR-BUCHEN', 'BUCHART') + '|' + IF(SELECT('BUCH') > 0, 'offen', 'zu')";

// The mask's voucher date is the session's date: the runs have the test
// clock and the session's date on 15 March 2024, never the machine's day.
const std::string kUhr = "GuiTestClock(36000, '15.03.2024'), cp_datum := '15.03.2024', ";

// A clerk without memory gets the newest period, one with a remembered
// period keeps it; the mask ends with Esc and the memory is written.
TEST_F(KostenMaskeStart, TheMaskStartsInTheNewestOrTheRememberedPeriodAndWritesTheMemory) {
  auto r = eval({kUhr + "c_hwahl := 'Y/7', KLR_OpenDBF(), GuiTestScript({27}), STR(QxKLRBuchMaske(), 1)", kGedaechtnis,
                 "a := GetSBBuchInfo(), INISet(a, 'KLR-BUCHEN', 'AKT-PERIODE', '202403'), "
                 "INISet(a, 'KLR-BUCHEN', 'BUCHART', 'UML'), SetSBBuchInfo(a), GuiTestScript({27}), STR(QxKLRBuchMaske(), 1)",
                 kGedaechtnis,
                 "cL := '', AEVAL(GuiTestLog(), {|x| IF('KLR Buchungsmaske' $ x .OR. 'FEHLER' $ UPPER(x), cL += x + ';', NIL)}), cL"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], "\"0\"") << output_;
  EXPECT_EQ(r[1], "\"202501||zu\"") << output_;
  EXPECT_EQ(r[2], "\"0\"") << output_;
  EXPECT_EQ(r[3], "\"202403|UML|zu\"") << output_;
  EXPECT_EQ(r[4].find("FEHLER"), std::string::npos) << r[4];
}

TEST_F(KostenMaskeStart, WithoutAPeriodInTheRegisterTheMaskRefusesToOpen) {
  auto r = eval({kUhr + "INIT := INFO->(DBEVAL({|| RLOCK(), INFO->ART := '', DBUNLOCK()}, {|| ART == 'P0'})), c_hwahl := 'Y/7', "
                 "KLR_OpenDBF(), GuiTestScript({13}), STR(QxKLRBuchMaske(), 1)",
                 "cL := '', AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 9) == 'QxMsgBox:', cL += x + ';', NIL)}), cL"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"1\"") << output_;
  EXPECT_EQ(r[1], "\"QxMsgBox: Fehler: Periode nicht angelegt/benutzbar ;\"") << output_;
}


// The clerk types a booking into the mask: Enter in the second text posts
// it into the period's journal, Esc ends the mask.
TEST_F(KostenMaskeStart, ABookingTypedIntoTheMaskIsPosted) {
  auto r = eval({kUhr + "c_hwahl := 'Y/7', KLR_OpenDBF(), a := GetSBBuchInfo(), INISet(a, 'KLR-BUCHEN', 'AKT-PERIODE', '202403'), "
                 "SetSBBuchInfo(a), GuiTestScript({'STD', 13, 13, '4200', 13, '100', 13, '55.25', 13, 13, 13, 'Miete', 13, "
                 "'Test', 13, 27}), STR(QxKLRBuchMaske(), 1)",
                 "cPeriode := '202403', cKLRDirPeriode := '', KLR_OPENPERIODE(0), BUCH->(DBGOTO(LASTREC())), "
                 "BUCH->(STR(LASTREC(), 2) + '|' + TRIM(BEL_NR) + '|' + TRIM(SOLL) + '|' + TRIM(KST) + '|' + "
                 "LTRIM(STR(BETRAG, 10, 2)) + '|' + TRIM(BUCH_ART) + '|' + TRIM(BUCH_TEXT) + '|' + TRIM(BUCH_2TEXT) + '|' + BEL_DAT)",
                 "a := GetSBBuchInfo(), INIFind(a, 'KLR-BUCHEN', 'SOLL') + '|' + INIFind(a, 'KLR-BUCHEN', 'KST') + '|' + KLR_LFDNR()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"0\"") << output_;
  EXPECT_EQ(r[1], "\" 1|K000001|4200|100|55.25|STD|Miete|Test|20240315\"") << output_;
  // the proposed number was used: the year's number has advanced
  EXPECT_EQ(r[2], "\"4200|100|K000002        \"") << output_;
}

// Two bookings typed into the mask, saved by Speichern and by F10: each
// save posts its line and entry goes on at the booking type.
// Headless and under Qt offscreen.
using KostenMaskeGui = KostenOberflaeche;

// The March period's journal: voucher, amount, texts and date of each line.
const char* kMaerzJournal =
    "cPeriode := '202403', cKLRDirPeriode := '', KLR_OPENPERIODE(0), cL := '', BUCH->(DBSETORDER(0)), "
    "BUCH->(DBEVAL({|| cL += TRIM(BEL_NR) + '/' + LTRIM(STR(BETRAG, 10, 2)) + '/' + TRIM(BUCH_TEXT) + '/' + "
    "TRIM(BUCH_2TEXT) + '/' + BEL_DAT + ';'})), cL";

TEST_P(KostenMaskeGui, SpeichernAndF10SaveAndEntryGoesOnAtTheBookingType) {
  auto r = eval({"GuiVersion()", kUhr + "c_hwahl := 'Y/7', KLR_OpenDBF(), a := GetSBBuchInfo(), INISet(a, 'KLR-BUCHEN', 'AKT-PERIODE', '202403'), "
                 "SetSBBuchInfo(a), GuiTestScript({'STD', 13, 13, '4200', 13, '100', 13, '55.25', 13, 13, 13, 'Miete', "
                 "{'CLICK', 'Speichern'}, 'STD', 13, 13, '4200', 13, '100', 13, '10', 13, 13, 13, 'Zwei', 13, "
                 "65657, 27}), "
                 "STR(QxKLRBuchMaske(), 1)",
                 kMaerzJournal});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_NE(r[0].find("(" + gui_), std::string::npos) << r[0];
  EXPECT_EQ(r[1], "\"0\"") << output_;
  EXPECT_EQ(r[2], "\"K000001/55.25/Miete//20240315;K000002/10.00/Zwei//20240315;\"") << output_;
}

// Speichern clicked, or F10 pressed, in the second text entered with Enter
// from the first: the last key is still that Enter, yet leaving the text for
// the button is no Enter in it.  One booking each, with the text just typed,
// and no refusal.
TEST_P(KostenMaskeGui, SpeichernInTheSecondTextSavesOnceWithoutAMessage) {
  auto r = eval({kUhr + "c_hwahl := 'Y/7', KLR_OpenDBF(), a := GetSBBuchInfo(), INISet(a, 'KLR-BUCHEN', 'AKT-PERIODE', '202403'), "
                 "SetSBBuchInfo(a), GuiTestScript({'STD', 13, 13, '4200', 13, '100', 13, '55.25', 13, 13, 13, 'Miete', 13, "
                 "'Zwei', {'CLICK', 'Speichern'}, 'STD', 13, 13, '4200', 13, '100', 13, '10', 13, 13, 13, 'Drei', 13, 'Vier', "
                 "65657, 27}), STR(QxKLRBuchMaske(), 1)",
                 kMaerzJournal,
                 "cL := '', AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 9) == 'QxMsgBox:' .OR. LEFT(x, 7) == 'QXMENU:', "
                 "cL += x + ';', NIL)}), cL"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"0\"") << output_;
  EXPECT_EQ(r[1], "\"K000001/55.25/Miete/Zwei/20240315;K000002/10.00/Drei/Vier/20240315;\"") << output_;
  EXPECT_EQ(r[2], "\"\"") << output_;
}

INSTANTIATE_TEST_SUITE_P(Oberflaechen, KostenMaskeGui, ::testing::Values("headless", "qt"));

// F7 in the voucher number opens the year's running number for editing:
// the number typed there is the field's and the booking's, and the next
// booking gets its successor.
TEST_F(KostenMaskeStart, F7InTheVoucherNumberEditsTheYearsRunningNumber) {
  auto r = eval({kUhr + "cNr := '', c_hwahl := 'Y/7', KLR_OpenDBF(), a := GetSBBuchInfo(), INISet(a, 'KLR-BUCHEN', 'AKT-PERIODE', '202403'), "
                 "SetSBBuchInfo(a), GuiTestScript({'STD', 13, 65654, 'K000050', 13, "
                 "{'EVAL', 'cNr := cBelNr'}, '4200', 13, '100', 13, '7', 13, 13, 13, 'F7', 13, 'x', 13, 27}), "
                 "STR(QxKLRBuchMaske(), 1)",
                 "cNr", "cPeriode := '202403', cKLRDirPeriode := '', KLR_OPENPERIODE(0), BUCH->(DBGOTO(LASTREC())), "
                 "TRIM(BUCH->BEL_NR) + '|' + BUCH->BEL_DAT + '|' + KLR_LFDNR()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"0\"") << output_;
  EXPECT_EQ(r[1], "\"K000050        \"") << output_;
  EXPECT_EQ(r[2], "\"K000050|20240315|K000051        \"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
