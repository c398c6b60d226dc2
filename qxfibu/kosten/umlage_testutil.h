// The allocation tests' booking mask and list rows (on folder tables and
// on the server).
#pragma once

#include <string>
#include <vector>

namespace qx::fibu::test {

// The booking mask's state in March 2024: an allocation of `betrag` of
// type UML (reference quantity 3) on cost type 4200, cost centre 100.
inline std::string umlageMaske(const std::string& betrag, const std::string& bezug = "3") {
  return "cPeriode := '202403', cSperre := ' ', cKLRDirPeriode := '', c_hwahl := 'Y/7', cp_datum := '15.03.2024', "
         "cp_sbnr := 'ANNA', "
         "KLR_OpenDBF(), KLR_OPENPERIODE(0), cBuchArt := 'UML', cBelNr := KLR_LFDNR(), cBeldat := '20240315', "
         "cSoll := PADR('4200', 7), cHaben := SPACE(7), cKST := PADR('100', 8), cKST2 := SPACE(8), cKTraeger := SPACE(10), "
         "nBetrag := " + betrag + ", nBezug := " + bezug + ", nUmlage := 1, cBuchText := PADR('Umlage', 30), "
         "c2BuchText := SPACE(30), cSplitNr := '', cVSoll := SPACE(7), cVKST := SPACE(8), cVKTRAEGER := SPACE(10), "
         "cVBuchText := SPACE(30), c2VBuchText := SPACE(30), nVBezug := 0, cLetztesEingabeFeld := '', n_lkey := 0, .T.";
}

// A new row typed into the list's entry mask (F1 in the list): cost type,
// cost centre, cost unit, amount, reference quantity, text; F10 saves it.
inline std::string umlageZeile(const std::string& kst, const std::string& betrag, const std::string& bezug, const std::string& text) {
  return "'4930', 13, '" + kst + "', 13, 13, " + (betrag.empty() ? "" : "'" + betrag + "', ") + "13, " +
         (bezug.empty() ? "" : "'" + bezug + "', ") + "13, '" + text + "', 65657";
}

// The allocation of 100.00 over three cost centres by their reference
// quantities (33.33, 33.33, 33.34), saved from the booking mask.
inline std::vector<std::string> umlageLauf() {
  return {umlageMaske("100"), "GuiTestScript({65648, " + umlageZeile("100", "", "1", "Eins") + ", " + umlageZeile("200", "", "1", "Zwei") +
                            ", " + umlageZeile("300", "", "1", "Drei") + "}), STR(KLR_Buch_PBSave(), 2)"};
}

// The journal's lines of a group as "SNR|SPLITNR|amount;" in record order.
inline constexpr const char* kUmlageZeilen =
    "cL := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cL += IF(EMPTY(SPLITNR), '', LTRIM(SNR) + "
    "'|' + SPLITNR + '|' + LTRIM(STR(BETRAG, 10, 2)) + ';')}), DBSETORDER(1)), cL";

}  // namespace qx::fibu::test
