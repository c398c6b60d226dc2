// Titles, value display, elements, entered values and references inside
// the open demo evaluation 01 (three columns of width 10: month and year
// of kind 2, their difference of kind 4): the title lines for screen and
// print, the kind texts of cells, an element of kind 1, the single amounts
// of a cell and its single view, and references marked, refused for the
// line itself and pointed to another evaluation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qxfibu/bwa/bwa_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

using test::imOffenen;
using test::kOrdner;
using test::schritt;

class BWAElemente : public fibu::test::FibuDemo {};

// The title line n in the mode, vertical lines as |, print codes as #.
std::string titel(const std::string& n, const std::string& modus) {
  return schritt("STRTRAN(STRTRAN(bwatitel(" + n + ", " + modus + "), CHR(179), '|'), CHR(240), '#')");
}

TEST_F(BWAElemente, TitleLinesForScreenAndPrint) {
  const auto l = eval(
      {kOrdner,
       imOffenen({"{'EVAL', \"AEVAL({{1, 2, 'Jahres'}, {3, 3, 'X'}, {1, 3, 'Alle'}}, {|a| BWATIT->(DBAPPEND()), "
                  "BWATIT->VONSPALTE := a[1], BWATIT->BISSPALTE := a[2], BWATIT->TITEL := a[3], BWATIT->TITEL1 := "
                  "'P' + a[3]}), nBWAAb := 0\"}",
                  titel("1", "0"), titel("2", "0"), titel("3", "0"),
                  // Mode 1 without vertical lines, cVLinie empty: the lines go.
                  "{'EVAL', \"cVLinie := ''\"}", titel("1", "1"),
                  // With vertical lines: codes and one blank per separator, cVLinie for the lines.
                  "{'EVAL', \"BWASYS->VLINIEN := 'J', cVLinie := '!'\"}", titel("1", "1"),
                  // A column not printed counts on the screen only; nBWAAb 2 drops columns 1 and 2.
                  "{'EVAL', \"BWASYS->VLINIEN := ' ', cVLinie := '', BWASP->(DBGOTO(2)), BWASP->D_KEINDR := 'J'\"}", titel("1", "1"),
                  "{'EVAL', \"nBWAAb := 2\"}", titel("1", "0")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"|        Jahres       |     X    |\",\"|               Alle             |\",\"\","
            "\"        PJahres           PX   \",\"!        PJahres     #63 #64!     PX   #63#64!\","
            "\"  PJahres      PX   \",\"|     X    |\"}")
      << output_;
}

TEST_F(BWAElemente, ValueDisplayAndTheKindTextsOfCells) {
  const auto l = eval(
      {kOrdner,
       imOffenen({schritt("(BWA->(DBGOTO(1)), BWA->NULL := 'J', '[' + bwafeld(0, 15, 2, ' %') + ']')"),
                  schritt("(BWA->NULL := ' ', '[' + bwafeld(0, 15, 2, ' %') + ']')"),
                  schritt("(BWA->F03 := 1234.5, '[' + bwa1feld('03') + ']')"),
                  // Line kind 4 without assignments: column 1 (kind 2) takes the line's kind,
                  // column 3 (kind 4) the column's; an element of kind 5 wins.
                  schritt("(BWA->ART := '4', BWASP->(DBGOTO(1)), bwaEl_art())"),
                  schritt("(BWASP->(DBGOTO(3)), bwaEl_art())"),
                  schritt("(BWAZE->(DBAPPEND()), BWAZE->SNR := '    1', BWAZE->SPALTE := '02', BWAZE->ART := '5', "
                          "BWASP->(DBGOTO(2)), bwaEl_art())"),
                  schritt("bwakdisp()")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"[               ]\",\"[         0.00 %]\",\"[        1234.50]\","
            "\"Differenz                 Zeile  \",\"Differenz                 Spalte \","
            "\"Prozent                   Element\",0}")
      << output_;
}

TEST_F(BWAElemente, AnElementOfKindOneIsAppendedAndADeleteTakesTheReferencesFirst) {
  const auto l = eval(
      {kOrdner,
       imOffenen({schritt("(BWA->(DBGOTO(1)), BWASP->(DBGOTO(1)), z28_ElDef(28))"), "'1'", "{'CLICK', 'Speichern'}",
                  schritt("(nN := 0, BWAZE->(DBEVAL({|| nN++}, {|| SNR + SPALTE + ART == '    101' + '1'})), nN)"),
                  // Esc in the element mask appends nothing.
                  schritt("(BWASP->(DBGOTO(2)), z28_ElDef(28), BWAZE->(LASTREC()))"), "27",
                  schritt("(BWAAND->(DBAPPEND()), BWAAND->SNR := '    1', BWAAND->SPALTE := '01', "
                          "BWASP->(DBGOTO(1)), z28_ElDef(-4), BWAAND->(DBGOTOP()), '[' + BWAAND->SNR + ']')"),
                  schritt("(nN := 0, BWAZE->(DBEVAL({|| nN++}, {|| SNR + SPALTE == '    101'})), nN)"),
                  // A locked column: the message, nothing changed.
                  schritt("(BWASP->(DBGOTO(2)), BWASP->GESPERRT := 'J', z28_ElDef(28), BWAZE->(LASTREC()))"),
                  "{'CLICK', 'Ok'}"}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{0,1,11,\"[     ]\",1,11}") << output_;
}

TEST_F(BWAElemente, SingleAmountsSetTheCellToTheirSumAndTheSingleViewListsThem) {
  const auto l = eval(
      {kOrdner,
       imOffenen({schritt("(BWA->(DBGOTO(2)), BWA->EINGABE := 'J', BWA->F01 := 500, cEingabe := '1', "
                          "cAlleArt := z28_alleart())"),
                  schritt("(BWASP->(DBGOTO(1)), z28_wertedisp())"), schritt("(BWASP->(DBGOTO(3)), z28_wertedisp())"),
                  // Left without a single amount: the typed value stays.
                  schritt("(BWASP->(DBGOTO(1)), z28_lwerte('01'), BWA->F01)"), "27",
                  schritt("(z28_lwerte('01'), BWA->F01)"), "28",
                  "'Miete'", "{'EVAL', \"BWALE->BETRAG := 100\"}", "{'CLICK', 'Speichern'}", "28",
                  "{'EVAL', \"BWALE->BETRAG := 50.25\"}", "{'CLICK', 'Speichern'}",
                  // A new amount left at 0 goes at once.
                  "28", "{'CLICK', 'Speichern'}", "27",
                  schritt("(nN := 0, BWALE->(DBEVAL({|| nN++}, {|| SNR == '    2'})), nN)"),
                  schritt("(BWAEinzelAuflistung(), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'BWAZWI', 'Z', .T.), aS := {}, "
                          "Z->(DBEVAL({|| AADD(aS, SPALTE + '|' + TRIM(BEZEICH) + '|' + TRIM(TEXT) + '|' + "
                          "LTRIM(STR(BETRAG, 12, 2)) + '|' + LTRIM(STR(SUMME, 15, 2)))})), Z->(DBCLOSEAREA()), aS)"),
                  "27",
                  // Deleting both: the cell is 0.
                  schritt("(BWALE->(DBGOTOP()), z28_lwerte('01'), BWA->F01)"), "-4", "65576", "-4", "27",
                  // A line without input cells.
                  schritt("(BWA->(DBGOTO(1)), z28_werte())"), "{'CLICK', 'Ok'}"}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"11 \",\"<         500.00>\",\"            0.00\",500.00,150.25,2,"
            "{\"01|Monat|Miete|100.00|150.25\",\"  |||50.25|0.00\"},0.00,0}")
      << output_;
  EXPECT_NE(l.back().find("QXMENU: FI $KEIN EFELD"), std::string::npos) << l.back();
}

TEST_F(BWAElemente, ReferencesAreMarkedRefusedForTheLineItselfAndRepointedWithinTheirEvaluation) {
  const auto l = eval(
      {test::kNurKurzBWA, kOrdner,
       "GuiTestScript({'Ziel', {'CLICK', 'Speichern'}, 27}), BWASYS->(DBGOTO(1)), z28_sys(28)",
       imOffenen(
           {// Line 6 refers to lines of 01 chosen through the company and catalogue lists.
            "{'EVAL', \"cSnr := '    6', cSpalte := '  ', cDir := '', cNrFirma := '', cNameFirma := '', "
            "cNrBWA := '', cNameBWA := ''\"}",
            schritt("z28_getAnd(28)"), "13", "13",
            "{'EVAL', \"ZWIBWA->(DBGOTO(2)), z28_And(1), ZWIBWA->(DBGOTO(3)), z28_And(2), z28_And(2), z28_And(2), "
            "ZWIBWA->(DBGOTO(6)), z28_And(1)\"}",
            "13", "27",
            schritt("(aS := {}, BWAAND->(DBEVAL({|| AADD(aS, ALLTRIM(SNR) + '>' + ALLTRIM(FIRMA_NR) + '/' + BWA_NR + '/' "
                    "+ ALLTRIM(BWA_SNR) + ZUORD_VZ + TRIM(BWA_BEZEIC))}, {|| !EMPTY(SNR)})), aS)"),
            // A reference of another company stays when 01's are pointed to 02.
            "{'EVAL', \"BWAAND->(DBAPPEND()), BWAAND->SNR := '    6', BWAAND->SPALTE := '  ', BWAAND->FIRMA_NR := '  2', "
            "BWAAND->BWA_NR := '01', BWAAND->BWA_SNR := '    3', BWAAND->ZUORD_VZ := '+'\"}",
            schritt("(BWAAND->(DBSEEK('    6  ')), z28_getAnd(-6))"), "'02'", "{'CLICK', 'Speichern'}", "13",
            schritt("(aS := {}, BWAAND->(DBEVAL({|| AADD(aS, ALLTRIM(FIRMA_NR) + '/' + BWA_NR + '/' + ALLTRIM(BWA_SNR) + "
                    "'[' + TRIM(BWA_BEZEIC) + ']')}, {|| !EMPTY(SNR)})), aS)"),
            // The list print goes through the line print and the text print (no preview).
            schritt("(cTextDruckAusgabe := 'DATEI', z28_getAnd(-5))")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{7,{\"6>1/01/2+Umsatzerl\xC3\xB6se\",\"6>1/01/3-Wareneinsatz\"},7,"
            "{\"1/02/2[]\",\"1/02/3[]\",\"2/01/3[]\"},7}")
      << output_;
  const std::string log = l.back();
  EXPECT_NE(log.find("Eine Zeile kann nicht auf sich selbst verweisen !"), std::string::npos) << log;
  EXPECT_NE(log.find("In BWA 02 fehlen die Zeilen: 2, 3"), std::string::npos) << log;
  // The print ran through the line print: the three head lines of the
  // company's template, then a line per reference of line 6.
  const std::string druck = os::test::readFile(path("QX5/TEMP/QXLILA.TXT").string());
  EXPECT_EQ(std::count(druck.begin(), druck.end(), '\n'), 6) << druck;
  EXPECT_NE(druck.find("Verweise der BWA 01 Kurz-BWA"), std::string::npos) << druck;
  EXPECT_NE(druck.find("Seite   1"), std::string::npos) << druck;
  EXPECT_NE(druck.find("    6  Betriebsergebnis"), std::string::npos) << druck;
  EXPECT_NE(druck.find("Demo GmbH  02      2"), std::string::npos) << druck;
  EXPECT_NE(druck.find("Demo GmbH  02      3"), std::string::npos) << druck;
  EXPECT_NE(druck.find("01      3"), std::string::npos) << druck;
  EXPECT_EQ(druck.find("<#"), std::string::npos) << druck;
  EXPECT_EQ(log.find("Programmteil"), std::string::npos) << log;
}

TEST_F(BWAElemente, DeletingEnteredValuesTakesTheInputCellsOfEnteredValueLinesInPeriodColumnsAndNothingElse) {
  const auto l = eval(
      {kOrdner,
       imOffenen({"{'EVAL', \"BWA->(DBGOTO(2)), BWA->EINGABE := 'J', BWA->F01 := 500, BWA->F02 := 20, BWA->F03 := 9, "
                  "BWA->(DBGOTO(3)), BWA->F01 := 77, BWALE->(DBAPPEND()), BWALE->SNR := '    2', BWALE->SPALTE := '01', "
                  "BWALE->BETRAG := 500\"}",
                  // Esc changes nothing.
                  "{'EVAL', \"z28_def(1, 'A_LOE')\"}", "27", schritt("(BWA->(DBGOTO(2)), BWA->F01)"),
                  "{'EVAL', \"z28_def(1, 'A_LOE')\"}", "'J'", "13", "'J'", "{'CLICK', 'Speichern'}",
                  schritt("(BWA->(DBGOTO(2)), STR(BWA->F01) + STR(BWA->F02) + STR(BWA->F03))"),
                  schritt("(BWA->(DBGOTO(3)), BWA->F01)"), schritt("BWALE->(LASTREC())")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // Line 2 takes entered values: its period columns 01 and 02 are cleared,
  // the difference column 03 is computed and stays; line 3 has no input cell.
  EXPECT_EQ(l[l.size() - 2], "{500.00,\"           0.00           0.00           9.00\",77.00,0}") << output_;
}

TEST_F(BWAElemente, ALineOverABWAGroupIsNotDeletedWhileItHasItsAssignments) {
  const auto l = eval({kOrdner,
                       imOffenen({schritt("(BWA->(DBGOTO(1)), BWA->ART := '0', BWAZE->(DBAPPEND()), BWAZE->SNR := '    1', "
                                          "BWAZE->ART := '0', BWAZE->KONTONR := 'RAUM', BWA->(DBGOTO(1)), z28_bwa(7), "
                                          "BWA->(LASTREC()))"),
                                  "{'CLICK', 'Ok'}"}),
                       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{6}") << output_;
  EXPECT_NE(l.back().find("QXMENU: FI $ZUORD LOE"), std::string::npos) << l.back();
}

TEST_F(BWAElemente, AHundredthEvaluationOrColumnIsRefused) {
  const auto l = eval(
      {test::kNurKurzBWA, kOrdner,
       "AEVAL(ARRAY(98), {|| BWASYS->(DBAPPEND()), BWASYS->BWA_NAME := 'Leer', BWASYS->(DBUNLOCK())}), "
       "BWASYS->(DBGOTO(1)), GuiTestScript({13}), z28_sys(28), BWASYS->(LASTREC())",
       imOffenen({"{'EVAL', \"AEVAL(ARRAY(96), {|x, i| BWASP->(DBAPPEND()), BWASP->SPALTE := STRZERO(i + 3, 2)})\"}",
                  schritt("(z28_spalte(28), BWASP->(LASTREC()))"), "13"}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "99") << output_;
  EXPECT_EQ(l[l.size() - 2], "{99}") << output_;
  EXPECT_NE(l.back().find("Es sind h\xC3\xB6" "chstens 99 BWA m\xC3\xB6glich !"), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("Es sind h\xC3\xB6" "chstens 99 Spalten m\xC3\xB6glich !"), std::string::npos) << l.back();
}

TEST_F(BWAElemente, AReferenceOfOneColumnAsksForTheReferencedColumn) {
  const auto l = eval(
      {kOrdner,
       imOffenen({"{'EVAL', \"cSnr := '    6', cSpalte := '02', cDir := '', cNrFirma := '', cNameFirma := '', "
                  "cNrBWA := '', cNameBWA := ''\"}",
                  // Company 1, evaluation 01, its column 03, line 4 marked with minus.
                  schritt("z28_getAnd(28)"), "13", "13", "65576", "65576", "13",
                  "{'EVAL', \"ZWIBWA->(DBGOTO(4)), z28_And(2)\"}", "27",
                  schritt("(BWAAND->(DBGOTOP()), BWAAND->(SNR + '|' + SPALTE + '|' + BWA_SNR + '|' + BWA_SPALTE + '|' + "
                          "ZUORD_VZ))"),
                  // Esc in the column list: nothing, the message FALSCHE.
                  schritt("(z28_getAnd(28), BWAAND->(LASTREC()))"), "13", "13", "27", "{'CLICK', 'Ok'}",
                  schritt("BWASP->(LASTREC())")}),
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "{7,\"    6|02|    4|03|-\",1,3}") << output_;
  EXPECT_NE(l.back().find("QXMENU: FALSCHE"), std::string::npos) << l.back();
}

}  // namespace
}  // namespace qx::fibu::bwa
