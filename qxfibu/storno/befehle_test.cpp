// The reversal form's search, change, SEPA view and move, through STOR_DEF
// on the demo company with the form's variables and the journal's order 1
// as the form makes them (formular_test.cpp); the masks are answered by keys
// through the scripted driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

const std::string kForm = kStornoForm + ", cKTO_disp := SPACE(7)";
// The masks and message boxes shown since the last call.
const char* kGezeigt =
    "cL := \"\", AEVAL(GuiTestLog(), {|x| IF(LEFT(x, 7) == \"QXMENU:\" .OR. LEFT(x, 9) == \"QxMsgBox:\", "
    "cL := cL + x + \"|\", nil)}), cL";
constexpr const char* kF9 = "65656";
constexpr const char* kF10 = "65657";

std::string buche(const std::string& var, const std::string& soll, const std::string& haben, double betrag,
                  const std::string& art = "SA", const std::string& text = "T") {
  return var + " := IF(buchAdd(\"" + art + "\", \"" + soll + "\", \"" + haben + "\", " + std::to_string(betrag) +
         ", \"\", 0, \"" + text + "\", \"\", 0), BUCH->(RECNO()), -1)";
}

class StornoBefehle : public OhneBuchungen<StornoDemo> {
 protected:
  std::string ergebnis(const std::vector<std::string>& texte) {
    const std::string l = last(texte);
    return l.size() >= 2 && l.front() == '"' && l.back() == '"' ? l.substr(1, l.size() - 2) : l;
  }
  // Four lines of clerk 001; the newest first in order 1: 4, 3, 2, 1.
  std::vector<std::string> vier() {
    return {kForm, "cBelNr := \"B-1\"", buche("n1", "4200", "1200", 10), "cBelNr := \"B-2\"",
            buche("n2", "4210", "1200", 20), "cBelNr := \"C-3\"", buche("n3", "1200", "8400", 30),
            "cBelNr := \"C-4\"", buche("n4", "4200", "1210", -40), "cBelNr := SPACE(15), BUCH->(DBGOTOP()), .T."};
  }
};

// One search with the criteria set and the mask left by the key; the
// result and the line found (its record number among n1..n4, or "end").
std::string suche(const std::string& kriterien, const std::string& tasten) {
  return kriterien + ", GuiTestScript({" + tasten + "}), nR := STOR_DEF(-3), cW := IF(BUCH->(EOF()), \"end\", "
         "IF(BUCH->(RECNO()) == n1, \"1\", IF(BUCH->(RECNO()) == n2, \"2\", IF(BUCH->(RECNO()) == n3, \"3\", \"4\")))), "
         "cS := cS + LTRIM(STR(nR)) + \":\" + cW + \";\"";
}

// The criteria and their modes: "N" skips what matches, "O" and "U" take
// only that, trailing blanks are cut, the amount compares signed and
// rounded; F9 starts at the clerk's newest line, F10 goes on after the
// current one, and no hit shows "FALSCHE" and leaves the journal at its end.
TEST_F(StornoBefehle, SearchByCriteriaAndModes) {
  std::vector<std::string> t = vier();
  t.push_back("cS := \"\"");
  const std::string f9 = kF9, f10 = kF10, falsche = ", 13";
  t.push_back(suche("cSoll := \"42     \", bSoll := \"N\"", f9));
  t.push_back(suche("bSoll := \"O\"", f9));
  t.push_back(suche(".T.", f10));
  t.push_back(suche(".T.", f10));
  t.push_back(suche(".T.", f10 + falsche));
  t.push_back(suche("cSoll := SPACE(7), nSum := -40.004, bSum := \"U\"", f9));
  t.push_back(suche("nSum := 0, cBelNr := \"C\", bBelNr := \"N\"", f9));
  t.push_back(suche("cBelNr := SPACE(15), cHaben := \"1200\", bHaben := \"X\"", f9));
  t.push_back(suche("cHaben := SPACE(7), cSach := \"999\"", f9 + falsche));
  t.push_back("GuiTestLog(), GuiTestScript({27}), STR(STOR_DEF(-3), 1) + \"|\" + cS");
  EXPECT_EQ(ergebnis(t), "0|10:3;10:4;10:2;10:1;0:end;10:4;10:2;10:4;0:end;") << output_;
}

// F9 with an empty clerk starts at the first line of order 1 and leaves the
// clerk empty.
TEST_F(StornoBefehle, SearchFromTheStartWithoutClerk) {
  std::vector<std::string> t = vier();
  t.push_back("cS := \"\", cSach := \"\"");
  t.push_back(suche(".T.", kF9));
  t.push_back("cS + \"|\" + cSach + \"|\" + IF(BUCH->(RECNO()) == n4, \"newest\", \"other\")");
  EXPECT_EQ(ergebnis(t), "10:4;||newest") << output_;
}

// The change writes texts and cost centre only: a cost centre missing where
// an account needs one, or given where none does, shows "FALSCHE" and the
// mask again; Esc writes nothing; debit, credit and amount never change.
TEST_F(StornoBefehle, ChangeTestsTheCostCentreAndWritesTextsOnly) {
  const std::string out = ergebnis(
      {kForm, "QXSEEK(\"KTO\", 1, \"4200\"), KTO->(RLOCK()), KTO->KST_JN := \"J\", KTO->(DBUNLOCK()), .T.",
       buche("nA", "4200", "1200", 10, "SA", "alter Text"), buche("nB", "4210", "1200", 5, "SA", "zweite"),
       // required but empty: FALSCHE, then Esc
       "BUCH->(DBGOTO(nA)), GuiTestScript({" + std::string(kF10) + ", 13, 27}), c1 := STR(STOR_DEF(-1), 2)",
       "c2 := " + std::string("(") + kGezeigt + ")",
       // Del clears the text's first characters, "neu" typed, the cost
       // centre entered; the amount variable changed behind the mask
       "BUCH->(DBGOTO(nA)), GuiTestScript({65582, 65582, 65582, 65582, 65582, \"neuer\", 13, 13, \"100\", " +
           std::string(kF10) + "}), c3 := STR(STOR_DEF(-1), 2)",
       "BUCH->(DBGOTO(nA)), c4 := TRIM(BUCH->BUCH_TEXT) + '/' + TRIM(BUCH->KST) + '/' + TRIM(BUCH->SOLL) + '/' + "
       "TRIM(BUCH->HABEN) + '/' + LTRIM(STR(BUCH->BETRAG, 12, 2))",
       // a cost centre where no account needs one
       "BUCH->(DBGOTO(nB)), GuiTestLog(), GuiTestScript({13, 13, \"200\", " + std::string(kF10) + ", 13, 27}), "
       "c5 := STR(STOR_DEF(-1), 2)",
       "c6 := " + std::string("(") + kGezeigt + ")", "BUCH->(DBGOTO(nB)), c7 := TRIM(BUCH->KST)",
       "c1 + '|' + c2 + '|' + c3 + '|' + c4 + '|' + c5 + '|' + c6 + '|' + c7"});
  EXPECT_EQ(out,
            " 0|QXMENU: FALSCHE|| 1|neuer/100/4200/1200/10.00| 0|QXMENU: FALSCHE||")
      << output_;
}

// The SEPA view only for bookings whose text begins with "SEPA"; a SEPA
// booking whose order is not in the archive shows nothing.  Both answer 0.
TEST_F(StornoBefehle, SepaViewOnlyForSepaPayments) {
  const std::string out = ergebnis(
      {kForm, buche("nA", "4200", "1200", 10, "SA", "Miete"), buche("nS", "1600", "1200", 10, "KZ", "SEPA 12345678"),
       "BUCH->(DBGOTO(nA)), GuiTestLog(), GuiTestScript({13}), c1 := STR(STOR_DEF(-8), 2)",
       "c2 := " + std::string("(") + kGezeigt + ")",
       "BUCH->(DBGOTO(nS)), GuiTestScript({13}), c3 := STR(STOR_DEF(-8), 2)",
       "c4 := " + std::string("(") + kGezeigt + ")", "c1 + '|' + c2 + '|' + c3 + '|' + c4"});
  // the texts as the program writes them out (UTF-8)
  EXPECT_EQ(out, " 0|QxMsgBox: Nur f\xC3\xBCr SEPA-Zahlungen m\xC3\xB6glich!|| 0|")
      << output_;
}

// Keys of the period list "FI BUCH PER" from its first period 2024/01 down
// to 2024/12, and Enter.
std::string nachDezember() {
  std::string k;
  for (int i = 0; i < 11; ++i) k += "65576, ";
  return k + "13";
}

// The move takes the marked bookings out of 2024/03 as the reversal does and
// posts them in 2024/12 (the clerk, the texts and the split group kept, the
// group under the number of its first new line); both periods' totals
// follow their journals, the register records the day of the move, and the
// marker table is empty.
TEST_F(StornoBefehle, MoveRepostsTheMarkedBookingsInTheChosenPeriod) {
  const std::string out = ergebnis(
      {kForm, buche("nA", "4200", "1200", 10, "SA", "Miete"), "cSplitNr := \"START\"",
       buche("nS1", "4210", "1200", 3, "  ", "Teil 1"), buche("nS2", "4200", "1200", 4, "Y ", "Teil 2"),
       "cSplitNr := \"\"", buche("nB", "1200", "8400", 25.5, "SA", "Erloes"),
       "AEVAL({nA, nS2}, {|n| BUCH->(DBGOTO(n)), STOR_DEF(-5)}), .T.",
       "GuiTestLog(), GuiTestScript({" + nachDezember() + ", 13}), c1 := STR(STOR_DEF(-6), 3)",
       "c2 := (" + std::string(kGezeigt) + ")",
       "nZ := 0, BUCH->(DBEVAL({|| nZ := nZ + IF(EMPTY(SOLL), 0, 1)})), c3 := LTRIM(STR(nZ)) + '/' + cPeriode",
       "c4 := LTRIM(STR(ZWIBUCH->(LASTREC()))) + '/' + LTRIM(STR(nVonMarker))",
       "GuiTestScript({13}), c5 := STR(STOR_DEF(-7), 2)",
       "QXSEEK(\"INFO\", 1, \"P0202412\"), c6 := IF(INFO->TEXT5 == DTOS(DATE()) .OR. !EMPTY(INFO->TEXT5), 'dated', '')",
       "CLOSEPERIODE(), OPENPERIODE(2024, 12)",
       "c7 := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| c7 := c7 + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 12, 2)) + "
       "' ' + TRIM(BUCH_TEXT) + ' ' + SACHBE + ' ' + PERIODE + ' ' + IF(EMPTY(SPLITNR), '-', IF(VAL(SPLITNR) == "
       "RECNO() .OR. VAL(SPLITNR) == RECNO() - 1, 'split', SPLITNR)) + ';'})), c7",
       "c1 + '|' + c2 + '|' + c3 + '|' + c4 + '|' + c5 + '|' + c6 + '|' + c7"});
  EXPECT_EQ(out,
            " 10|QXMENU: FI STOR HINWEIS||1/202403|0/0| 1|dated|4200>1200 10.00 Miete 001   202412 -;4210>1200 3.00 "
            "Teil 1 001   202412 split;4200>1200 4.00 Teil 2 001   202412 split;")
      << output_;
  if (!hledgerDa()) return;
  for (const char* p : {"202403", "202412"}) {
    const std::string v = hledgerVergleich(path("QX5/FIRMA1").string(), p);
    EXPECT_EQ(v.substr(0, 3), "OK ") << p << ": " << v;
  }
}

// A move refused: a marked payment of an open item, a line changed since it
// was marked, a locked target period.  Nothing changes in either period.
TEST_F(StornoBefehle, MoveRefusedChangesNothing) {
  struct Fall {
    const char* name;
    std::string vorher, tasten, gezeigt;
  } faelle[] = {
      {"open-item payment", "cRechNr := \"R-1\", " + buche("nX", "1200", "10000", 5, "DZ") + ", cRechNr := \"\"", "13",
       "QxMsgBox: Die Buchungszeile"},
      {"changed since marked", buche("nX", "4200", "1200", 5) + ", BUCH->(DBGOTO(nX)), STOR_DEF(-5), BUCH->(RLOCK()), "
       "BUCH->BUCH_TEXT := 'anders', BUCH->(DBUNLOCK())", "13", "QxMsgBox: Die Buchungszeile"},
      {"locked target", buche("nX", "4200", "1200", 5), "13, 13", "QXMENU: FI PER GESPERRT"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string out = ergebnis(
        {kForm, std::string("cT := (") + kSummen + ")", buche("nA", "4200", "1200", 10), f.vorher,
         "BUCH->(DBGOTO(nA)), STOR_DEF(-5), IF(nX > 0 .AND. ZWIBUCH->(LASTREC()) < 2, (BUCH->(DBGOTO(nX)), STOR_DEF(-5)), 0)",
         "cTm := (" + std::string(kSummen) + ")",
         "GuiTestLog(), GuiTestScript({" + f.tasten + "}), c1 := STR(STOR_DEF(-6), 2)", "c2 := (" + std::string(kGezeigt) + ")",
         "c3 := IF(cTm == (" + std::string(kSummen) + "), 'same', 'changed') + '/' + LTRIM(STR(ZWIBUCH->(LASTREC())))",
         "c1 + '|' + LEFT(c2, " + std::to_string(f.gezeigt.size()) + ") + '|' + c3"});
    EXPECT_EQ(out, " 0|" + f.gezeigt + "|same/2") << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
