// The reversal form's commands through STOR_DEF on the demo company: the
// form's variables, the marker table and the journal's order by clerk and
// newest entry are set up as the form sets them up, lines are posted through
// buchAdd, and the commands mark, unmark, reverse and refuse as a clerk
// works them.  After every run the totals are compared with those hledger
// rebuilds from the remaining journal lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

// The form's variables, as STOR_SAY makes them (storno_testutil.h).
const std::string& kForm = kStornoForm;
// The marked journal record numbers in index order.
const char* kMarken = "cZ := \"\", ZWIBUCH->(DBGOTOP(), DBEVAL({|| cZ := cZ + LTRIM(PERIODE) + \";\"})), cZ";
// The texts shown since the last call, one after another.
const char* kGezeigt = "cL := \"\", AEVAL(GuiTestLog(), {|x| cL := cL + LEFT(x, AT(\"Eintrag\", x + \"Eintrag\") + 6) + \"|\"}), cL";
// Journal lines still holding a booking.
const char* kZeilen = "nZ := 0, BUCH->(DBEVAL({|| nZ := nZ + IF(EMPTY(SOLL) .AND. EMPTY(HABEN), 0, 1)})), nZ";
// Post a line and keep its record number.
std::string buche(const std::string& var, const std::string& soll, const std::string& haben, double betrag,
                  const std::string& art = "SA", const std::string& text = "T") {
  return var + " := IF(buchAdd(\"" + art + "\", \"" + soll + "\", \"" + haben + "\", " + std::to_string(betrag) +
         ", \"\", 0, \"" + text + "\", \"\", 0), BUCH->(RECNO()), -1)";
}
std::string aufZeile(const std::string& var) { return "BUCH->(DBGOTO(" + var + ")), .T."; }

class StornoForm : public OhneBuchungen<StornoDemo> {
 protected:
  // The last result line of the texts, without the quotes of a text.
  std::string ergebnis(const std::vector<std::string>& texte) {
    const std::string l = last(texte);
    return l.size() >= 2 && l.front() == '"' && l.back() == '"' ? l.substr(1, l.size() - 2) : l;
  }
};

const char* kNr = "LTRIM(STR(";

// A split group is marked and unmarked as a whole, a single line alone;
// markerok answers for the line the journal stands on.
TEST_F(StornoForm, MarkingTakesAWholeSplitGroupAndUnmarkingRemovesIt) {
  const std::string out = ergebnis(
      {kForm, buche("nA", "4200", "1200", 10), "cSplitNr := \"START\"", buche("nS1", "4200", "1200", 1),
       buche("nS2", "4210", "1200", 2), buche("nS3", "4200", "1210", 3), "cSplitNr := \"\"",
       buche("nB", "4200", "1200", 20),
       // the middle line of the group, then the single line
       aufZeile("nS2"), "STOR_DEF(-5)", std::string("c1 := (") + kMarken + ")", "c2 := IF(nVonMarker == nS2, \"v\", \"-\")",
       aufZeile("nS1"), "c3 := markerok()", aufZeile("nA"), "c4 := markerok()", aufZeile("nB"), "STOR_DEF(-5)",
       std::string("c5 := (") + kMarken + ")",
       // the group's last line again: the whole group loses its marks
       aufZeile("nS3"), "STOR_DEF(-5)", std::string("c6 := (") + kMarken + ")", "c7 := markerok()",
       std::string("c1 + '|' + c2 + '|' + c3 + '|' + c4 + '|' + c5 + '|' + c6 + '|' + c7 + '|' + ") + kNr +
           "nS1)) + ',' + " + kNr + "nB))"});
  EXPECT_EQ(out, "2;3;4;|v|JA||2;3;4;5;|5;||2,5") << output_;
}

// With the period locked every command but the search refuses with "FI PER
// GESPERRT" and changes nothing; the register mark counts as it stands at
// the command, whatever the form read at its start, and so does a clerk lock.
TEST_F(StornoForm, LockedPeriodRefusesEveryCommandButTheSearch) {
  struct Fall {
    const char* name;
    const char* sperre;
  } faelle[] = {
      {"booking lock cSperre J", "cSperre := \"J\""},
      {"clerk lock cSperre X", "cSperre := \"X\""},
      {"register marked since the start",
       "QXSEEK(\"INFO\", 1, \"P0202403\"), INFO->(RLOCK()), INFO->TEXT := \"S\", INFO->(DBUNLOCK())"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string out = ergebnis(
        {kForm, buche("nA", "4200", "1200", 10), aufZeile("nA"), "cT := BUCH->BUCH_TEXT", std::string(f.sperre) + ", .T.",
         "GuiTestLog(), GuiTestScript({13, 13, 13, 13, 13}), c1 := STR(STOR_DEF(-5), 2) + STR(STOR_DEF(-1), 2) + "
         "STR(STOR_DEF(-7), 2) + STR(STOR_DEF(-6), 2) + STR(STOR_DEF(-8), 2)",
         std::string("c2 := (") + kMarken + ")", std::string("c3 := (") + kGezeigt + ")",
         "c1 + '|' + c2 + '|' + c3 + IF(BUCH->(RECNO()) == nA .AND. BUCH->BUCH_TEXT == cT, 'same', 'moved')"});
    EXPECT_EQ(out, " 1 1 1 1 1||QXMENU: FI PER GESPERRT|QXMENU: FI PER GESPERRT|QXMENU: FI PER GESPERRT|QXMENU: FI PER "
                   "GESPERRT|QXMENU: FI PER GESPERRT|same")
        << output_;
  }
}

// Nothing marked: the run and the move show "FI STOR FEHLER"; with marks and
// the question not answered "JA" nothing changes.
TEST_F(StornoForm, RunWithoutMarksOrWithoutConsentChangesNothing) {
  const std::string out = ergebnis(
      {kForm, buche("nA", "4200", "1200", 10), aufZeile("nA"),
       "GuiTestLog(), GuiTestScript({13, 13}), c1 := STR(STOR_DEF(-7), 2) + STR(STOR_DEF(-6), 2)",
       std::string("c2 := (") + kGezeigt + ")", "STOR_DEF(-5)", "GuiTestLog(), GuiTestScript({27}), c3 := STR(STOR_DEF(-7), 2)",
       std::string("c4 := (") + kGezeigt + ")", std::string("c5 := (") + kMarken + ")", std::string("c6 := (") + kZeilen + ")",
       std::string("c1 + '|' + c2 + c3 + '|' + c4 + c5 + '|' + LTRIM(STR(c6))")});
  EXPECT_EQ(out, " 1 1|QXMENU: FI STOR FEHLER|QXMENU: FI STOR FEHLER| 1|QXMENU: LOESCHEN|1;|1") << output_;
}

// The run reverses the marked bookings in ascending record order whatever
// the order of marking; every totals row is back, hledger agrees, the
// marker table is empty and the next run shows "FI STOR FEHLER".
TEST_F(StornoForm, RunReversesEveryMarkedBookingAndTotalsFollowTheJournal) {
  const std::string out = ergebnis(
      {kForm, std::string("cVorher := (") + kSummen + ")", buche("nA", "4200", "1200", 10), buche("nB", "1200", "8400", 25.5),
       buche("nC", "4210", "1200", 7), "cSplitNr := \"START\"", buche("nS1", "4200", "1210", 1, "  "),
       buche("nS2", "4210", "1210", 2, "Y "), "cSplitNr := \"\"",
       std::string("cMitB := (") + kSummen + ")",
       aufZeile("nC"), "STOR_DEF(-5)", aufZeile("nA"), "STOR_DEF(-5)", aufZeile("nS2"), "STOR_DEF(-5)",
       "GuiTestLog(), GuiTestScript({13}), c1 := STR(STOR_DEF(-7), 3)", std::string("c2 := (") + kMarken + ")",
       "c3 := STR(nVonMarker, 2)", std::string("c4 := (") + kZeilen + ")",
       "GuiTestLog(), GuiTestScript({13}), STOR_DEF(-7)", std::string("c5 := (") + kGezeigt + ")",
       "cO := \"\", nPos := 0, cT := QxMemoRead(cQXLaufwerk + cQXVerzeichniss + \"QXSTORNO.TXT\"), "
       "AEVAL({nA, nC, nS1, nS2}, {|n| nP := AT(\" \" + PADL(LTRIM(STR(n)), 5) + \";\", cT), "
       "cO := cO + IF(nP > nPos, \"<\", \"!\"), nPos := nP}), cO",
       // the totals are those of the one line left, and nothing else
       std::string("c6 := (") + kSummen + ")", "BUCH->(DBGOTO(nB)), cB := BUCH->SOLL",
       "c1 + '|' + c2 + '|' + c3 + '|' + LTRIM(STR(c4)) + '|' + c5 + '|' + cO + '|' + IF(c6 == cMitB, 'unchanged', "
       "IF(c6 == cVorher, 'all gone', 'rolled back')) + '|' + TRIM(cB)"});
  EXPECT_EQ(out, " 10|| 1|1|QXMENU: FI STOR FEHLER||<<<<|rolled back|1200") << output_;
  hledgerPruefen();
}

// A line without a credit account, a line changed by another clerk since
// it was marked, and a cash-book booking without its cash-book line are not
// reversed: they stay in the journal and marked, and "FI STOR FEHLER4"
// follows the run; the lines around them are reversed.
TEST_F(StornoForm, LinesTheRunMayNotReverseStayMarked) {
  const std::string out = ergebnis(
      {kForm, "QXSEEK(\"INFO\", 1, \"P0202403\"), cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1)",
       "QxFibuTabelle(\"QXKASBU\", cDirPeriode)", buche("nA", "4200", "1200", 10), buche("nOhne", "4200", "1200", 5),
       buche("nGeaendert", "4210", "1200", 6), "cBuchArt := \"KAS\"", buche("nKas", "1000", "8400", 8),
       buche("nKas2", "1000", "8400", 9), "cBuchArt := \"SA \"",
       aufZeile("nOhne"), "BUCH->(RLOCK()), BUCH->HABEN := \"\", BUCH->(DBUNLOCK())",
       "AEVAL({nA, nOhne, nGeaendert, nKas, nKas2}, {|n| BUCH->(DBGOTO(n)), STOR_DEF(-5)}), .T.",
       // the cash book holds the line of the second cash booking only
       "opendbf(\"QXKASBU\", \"KASBU\")",
       "KASBU->(DBAPPEND()), KASBU->BUCH_SNR := nKas2, KASBU->KONTONR := \"1000\", KASBU->(DBUNLOCK()), "
       "KASBU->(DBCOMMIT()), closedbf(\"KASBU\")",
       // another clerk changes a marked line
       aufZeile("nGeaendert"), "BUCH->(RLOCK()), BUCH->BUCH_TEXT := \"anders\", BUCH->(DBUNLOCK())",
       "GuiTestLog(), GuiTestScript({13, 13}), c1 := STR(STOR_DEF(-7), 3)", std::string("c2 := (") + kMarken + ")",
       std::string("c3 := (") + kGezeigt + ")", std::string("c4 := (") + kZeilen + ")", "opendbf(\"QXKASBU\", \"KASBU\")",
       "nK := 0, KASBU->(DBEVAL({|| nK := nK + IF(KASBU->BUCH_SNR == 0, 0, 1)})), closedbf(\"KASBU\")",
       std::string("c1 + '|' + IF(c2 == ") + kNr + "nOhne)) + ';' + " + kNr + "nGeaendert)) + ';' + " + kNr +
           "nKas)) + ';', 'refused marked', c2) + '|' + c3 + '|' + LTRIM(STR(c4)) + '|' + LTRIM(STR(nK)) + '|' + "
           "IF(AT('seit der Markierung', QxMemoRead('QXERROR.LOG')) > 0, 'changed', '') + "
           "IF(AT('Kassenbuchzeile', QxMemoRead('QXERROR.LOG')) > 0, ' cash', '')"});
  EXPECT_EQ(out,
            " 10|refused marked|QXMENU: LOESCHEN|QXERROR.LOG Eintrag|QXERROR.LOG Eintrag|QXERROR.LOG Eintrag|QXMENU: FI "
            "STOR FEHLER4||3|0|changed cash")
      << output_;
}

// Split groups by their kinds: a plain split booking (kinds "  " and "Y ")
// is reversed line by line; a group of three kinds whose booking type is no
// split payment stays marked.
TEST_F(StornoForm, SplitGroupsByTheirKinds) {
  const std::string out = ergebnis(
      {kForm, "cSplitNr := \"START\"", buche("nP1", "4200", "1200", 1, "  "), buche("nP2", "4210", "1200", 2, "Y "),
       buche("nP3", "4200", "1200", 3, "Y "), "cSplitNr := \"START\"", buche("nQ1", "4200", "1200", 4, "  "),
       buche("nQ2", "4210", "1200", 5, "Y "), buche("nQ3", "4200", "1200", 6, "X "), "cSplitNr := \"\"",
       aufZeile("nP1"), "STOR_DEF(-5)", aufZeile("nQ3"), "STOR_DEF(-5)",
       "GuiTestLog(), GuiTestScript({13, 13}), STOR_DEF(-7)", std::string("c1 := (") + kMarken + ")",
       std::string("c2 := (") + kZeilen + ")",
       std::string("IF(c1 == ") + kNr + "nQ1)) + ';' + " + kNr + "nQ2)) + ';' + " + kNr +
           "nQ3)) + ';', 'three kinds marked', c1) + '|' + LTRIM(STR(c2))"});
  EXPECT_EQ(out, "three kinds marked|3") << output_;
  hledgerPruefen();
}

}  // namespace
}  // namespace qx::fibu::test
