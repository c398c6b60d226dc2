// The line values of an evaluation 07 made in the demo company's folder
// from column totals BWASUM written by hand: single accounts with and
// without cost-centre split, the side rule, BWA groups with cost-centre
// ranges, cost-centre assignments, references to another evaluation's
// lines (every column, one column, subtracted, refused paths), an input
// line, a locked column, column conditions (a cost-centre prefix, one that
// names more than the row's fields, one that fails) and the BWA's cost-
// centre filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

// Columns 01, 02, 05, 06, 07 period ranges (05 to 07 with a condition), 03
// locked, 04 a sum column.  bL(snr, kind, side, input) a line with every
// value 5; bZ(snr, column, kind, account, kst, kst2) an assignment; bA(snr,
// column, path, line, its column, sign) a reference; bR() computes every
// line and gives them as "snr:F01|...|F07".
const char* kBWA =
    "cO := cQXLaufwerk + cQXVerzeichniss, cAktBWANr := '07', cBWADatei := cO + 'QXZ2807', cp_datum := '15.03.2025', "
    "GuiTestClock('10:00:00'), aBWADBI := {}, cAusgKonten := '', "
    "AEVAL({{'100', 'GRA'}, {'200', 'GRA'}, {'300', 'GRB'}}, {|k| INFO->(DBSETORDER(1)), "
    "IF(INFO->(DBSEEK('KO' + PADR(k[1], 15))), INFO->(RLOCK()), INFO->(DBAPPEND())), INFO->ART := 'KO', "
    "INFO->KEY1 := k[1], INFO->KEY2 := k[2], INFO->(DBUNLOCK())}), "
    "AEVAL({{'05', \"KST = '1'\"}, {'06', \"FERASE('x') = 0\"}, {'07', \"SOLL > 'a'\"}}, {|k| INFO->(DBAPPEND()), "
    "INFO->ART := 'Z8', INFO->KEY1 := '07' + k[1], INFO->TEXT1 := k[2], INFO->(DBUNLOCK())}), "
    "AEVAL({'4930', '4200', '1200'}, {|k| KTO->(DBSETORDER(1)), KTO->(DBSEEK(PADR(k, 7))), KTO->(RLOCK()), "
    "KTO->BWA_GRUPPE := 'G1', KTO->(DBUNLOCK())}), "
    "aF := {{'SNR', 'C', 5, 0}, {'ART', 'C', 1, 0}, {'EINGABE', 'C', 1, 0}, {'BUCH_SH', 'C', 6, 0}}, "
    "AEVAL(ARRAY(7), {|x, i| AADD(aF, {'F' + STRZERO(i, 2), 'N', 15, 2})}), "
    // The referenced evaluation 09: line 1 with 11 x column, line 2 with the column's number.
    "DBCREATE(cO + 'QXZ2809', aF), DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2809', 'X', .F.), "
    "AEVAL({11, 1}, {|m, n| X->(DBAPPEND()), X->SNR := STR(n, 5), AEVAL(ARRAY(7), {|y, i| X->(FIELDPUT(FIELDPOS('F' + "
    "STRZERO(i, 2)), m * i))})}), X->(ORDCREATE(cO + 'QXZ28091',, 'snr')), X->(DBCLOSEAREA()), "
    "DBCREATE(cBWADatei, aF), DBUSEAREA(.T., 'DBFNTX', cBWADatei, 'BWA', .F.), "
    "BWA->(ORDCREATE(cBWADatei,, 'str(recno(),5)')), BWA->(ORDCREATE(cBWADatei + '1',, 'snr')), BWA->(DBSETORDER(1)), "
    "DBCREATE(cO + 'QXZ2807S', {{'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'GESPERRT', 'C', 1, 0}, "
    "{'D_KEINDR', 'C', 1, 0}, {'LAUF_DAT', 'C', 17, 0}}), DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2807S', 'BWASP', .F.), "
    "AEVAL({'2', '2', '2', '3', '2', '2', '2'}, {|a, i| BWASP->(DBAPPEND()), BWASP->SPALTE := STRZERO(i, 2), "
    "BWASP->ART := a, BWASP->GESPERRT := IF(i == 3, 'J', ' ')}), "
    "DBCREATE(cO + 'QXZ2807Z', {{'SNR', 'C', 5, 0}, {'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'KONTONR', 'C', 7, 0}, "
    "{'KST', 'C', 10, 0}, {'KST2', 'C', 10, 0}, {'ZUORD_VZ', 'C', 1, 0}}), "
    "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2807Z', 'BWAZE', .F.), BWAZE->(ORDCREATE(cO + 'QXZ2807Z',, 'snr+spalte+art+kontonr+kst')), "
    "DBCREATE(cO + 'QXZ2807A', {{'SNR', 'C', 5, 0}, {'SPALTE', 'C', 2, 0}, {'FIRMA_NR', 'C', 3, 0}, {'BWA_NR', 'C', 2, 0}, "
    "{'BWA_SNR', 'C', 5, 0}, {'BWA_DATEI', 'C', 60, 0}, {'BWA_SPALTE', 'C', 2, 0}, {'ZUORD_VZ', 'C', 1, 0}}), "
    "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2807A', 'BWAAND', .F.), "
    "BWAAND->(ORDCREATE(cO + 'QXZ2807A',, 'snr+spalte+firma_nr+bwa_nr+bwa_snr')), "
    // The column totals: columns 01, 05, 06, 07 alike, column 02 its own.
    "DBCREATE(cQXTemp + 'WSUM', {{'SPALTE', 'C', 2, 0}, {'KONTONR', 'C', 7, 0}, {'KST', 'C', 10, 0}, "
    "{'SOLL', 'N', 14, 2}, {'HABEN', 'N', 14, 2}}), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'WSUM', 'BWASUM', .F.), "
    "bU := {|s, k, c, so, h| BWASUM->(DBAPPEND()), BWASUM->SPALTE := s, BWASUM->KONTONR := k, BWASUM->KST := c, "
    "BWASUM->SOLL := so, BWASUM->HABEN := h}, "
    "AEVAL({'01', '05', '06', '07'}, {|s| EVAL(bU, s, '4930', '', 300, 0), EVAL(bU, s, '4930', '100', 100, 0), "
    "EVAL(bU, s, '4930', '200', 120, 0), EVAL(bU, s, '4930', '300', 80, 0), EVAL(bU, s, '1200', '', 50, 500), "
    "EVAL(bU, s, '4200', '', 40, 0), EVAL(bU, s, '4200', '100', 40, 0)}), "
    "EVAL(bU, '02', '4930', '', 1000, 0), EVAL(bU, '02', '4930', '100', 1000, 0), "
    "BWASUM->(ORDCREATE(cQXTemp + 'WSUM1',, 'spalte+kontonr+kst')), BWASUM->(ORDCREATE(cQXTemp + 'WSUM2',, "
    "'spalte+kst+kontonr')), BWASUM->(DBSETORDER(1)), "
    "bL := {|s, a, sh, e| BWA->(DBAPPEND()), BWA->SNR := STR(s, 5), BWA->ART := a, BWA->BUCH_SH := sh, "
    "BWA->EINGABE := e, AEVAL(ARRAY(7), {|x, i| BWA->(FIELDPUT(FIELDPOS('F' + STRZERO(i, 2)), 5))})}, "
    "bZ := {|s, sp, a, k, c, c2| BWAZE->(DBAPPEND()), BWAZE->SNR := STR(s, 5), BWAZE->SPALTE := sp, BWAZE->ART := a, "
    "BWAZE->KONTONR := k, BWAZE->KST := c, BWAZE->KST2 := c2}, "
    "bA := {|s, sp, p, z, zs, vz| BWAAND->(DBAPPEND()), BWAAND->SNR := STR(s, 5), BWAAND->SPALTE := sp, "
    "BWAAND->BWA_DATEI := p, BWAAND->BWA_SNR := STR(z, 5), BWAAND->BWA_SPALTE := zs, BWAAND->ZUORD_VZ := vz}, "
    "bR := {|| aW := {}, AEVAL(ARRAY(BWA->(LASTREC())), {|y, n| BWA->(DBGOTO(n)), z28_DefWerte(), BWA->(DBGOTO(n)), "
    "cZ := ALLTRIM(BWA->SNR) + ':', AEVAL(ARRAY(7), {|x, i| cZ += IF(i > 1, '|', '') + LTRIM(STR(BWA->(FIELDGET("
    "FIELDPOS('F' + STRZERO(i, 2)))), 15, 2))}), AADD(aW, cZ)}), aW}, "
    "EVAL(bL, 1, '2', '', ''), EVAL(bZ, 1, '  ', '2', '4930', '', ''), "
    "EVAL(bL, 2, '2', '-SALDO', ''), EVAL(bZ, 2, '  ', '2', '4930', '', ''), "
    "EVAL(bL, 3, '2', '', ''), EVAL(bZ, 3, '  ', '2', '4930', '', ''), EVAL(bZ, 3, '  ', 'K', '4930', '100', ''), "
    "EVAL(bZ, 3, '  ', 'K', '4930', '300', ''), "
    "EVAL(bL, 4, '2', '', ''), EVAL(bZ, 4, '  ', '2', '1200', '', ''), "
    "EVAL(bL, 5, '0', '', ''), EVAL(bZ, 5, '  ', '0', 'G1', '', ''), "
    "EVAL(bL, 6, '0', '', ''), EVAL(bZ, 6, '  ', '0', 'G1', '100', '200'), "
    "EVAL(bL, 7, 'A', '', ''), EVAL(bZ, 7, '  ', 'A', '', '100', ''), "
    "EVAL(bL, 8, 'A', '', ''), EVAL(bZ, 8, '  ', 'A', '', '', ''), "
    "EVAL(bL, 9, '9', '', ''), EVAL(bA, 9, '  ', 'R:\\QX5\\FIRMA1\\QXZ2809', 1, '', ''), "
    "EVAL(bA, 9, '  ', 'r:\\qx5\\firma1\\qxz2809', 2, '', '-'), "
    "EVAL(bL, 10, ' ', '', ''), EVAL(bA, 10, '04', 'R:\\QX5\\FIRMA1\\QXZ2809', 1, '01', ''), "
    "EVAL(bL, 11, '9', '', ''), EVAL(bA, 11, '  ', 'C:\\WINDOWS\\QXZ2809', 1, '', ''), "
    "EVAL(bA, 11, '  ', 'R:\\QX5\\..\\..\\QXZ2809', 1, '', ''), EVAL(bA, 11, '  ', 'R:\\QX5\\FIRMA1\\QXKTO', 1, '', ''), "
    "EVAL(bL, 12, '2', '', 'J'), EVAL(bZ, 12, '  ', '2', '4930', '', ''), .T.";

class BWAWerte : public fibu::test::FibuDemo {
 protected:
  std::string fehlerListe() {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (e.path().filename() == "BWAFEHLER.TXT") return os::test::readFile(e.path().string());
    return "";
  }
};

TEST_F(BWAWerte, EachKindOfAssignmentFillsTheLineInItsColumns) {
  const auto l = eval({kBWA, "EVAL(bR)", "BWASP->(DBGOTO(1)), BWASP->LAUF_DAT + '|' + BWASP->(DBGOTO(3), LAUF_DAT) + '|'",
                       "INISet(aBWADBI, 'EINSTELLUNG', 'KST-FILTER-07', '1'), EVAL(bR)"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3],
            "{\"1:-300.00|-1000.00|5.00|5.00|-100.00|0.00|0.00\",\"2:300.00|1000.00|5.00|5.00|100.00|0.00|0.00\","
            "\"3:-180.00|-1000.00|5.00|5.00|-100.00|0.00|0.00\",\"4:450.00|0.00|5.00|5.00|450.00|450.00|450.00\","
            "\"5:110.00|-1000.00|5.00|5.00|310.00|450.00|450.00\",\"6:-260.00|-1000.00|5.00|5.00|-140.00|0.00|0.00\","
            "\"7:-140.00|-1000.00|5.00|5.00|-140.00|0.00|0.00\",\"8:0.00|0.00|5.00|5.00|0.00|0.00|0.00\","
            "\"9:10.00|20.00|5.00|40.00|50.00|60.00|70.00\",\"10:5.00|5.00|5.00|11.00|5.00|5.00|5.00\","
            "\"11:0.00|0.00|5.00|0.00|0.00|0.00|0.00\",\"12:5.00|5.00|5.00|5.00|5.00|5.00|5.00\"}")
      << output_;
  EXPECT_EQ(l[l.size() - 2], "\"15.03.25/10:00:00|                 |\"") << output_;
  // With the filter "1": cost-centre accounts take their cost centres
  // beginning with "1", an account without cost centres keeps its total
  // as a single account and gives nothing in a group.
  EXPECT_NE(l.back().find("\"1:-100.00|-1000.00|5.00|5.00|-100.00|0.00|0.00\""), std::string::npos) << output_;
  EXPECT_NE(l.back().find("\"4:450.00|0.00|5.00|5.00|450.00|450.00|450.00\""), std::string::npos) << output_;
  EXPECT_NE(l.back().find("\"5:-140.00|-1000.00|5.00|5.00|-140.00|0.00|0.00\""), std::string::npos) << output_;
  const std::string f = fehlerListe();
  EXPECT_NE(f.find("BWA 07 Spalte 06: Bedingung FERASE('x') = 0 nennt mehr als die Felder der Summen"), std::string::npos)
      << f;
  EXPECT_NE(f.find("BWA 07 Spalte 07: Bedingung SOLL > 'a' fehlerhaft"), std::string::npos) << f;
  EXPECT_NE(f.find("Zeile 11: Verweis auf C:\\WINDOWS\\QXZ2809 ist keine BWA der Firma"), std::string::npos) << f;
  EXPECT_NE(f.find("Zeile 11: Verweis auf R:\\QX5\\..\\..\\QXZ2809 ist keine BWA der Firma"), std::string::npos) << f;
  EXPECT_NE(f.find("Zeile 11: Verweis auf R:\\QX5\\FIRMA1\\QXKTO ist keine BWA der Firma"), std::string::npos) << f;
}

// A referenced evaluation in use: the clerk is told "DATEI IN BENUTZ" and
// the reference gives nothing; during an unattended run the status file
// says so instead and nothing waits.
TEST_F(BWAWerte, AReferencedEvaluationInUseGivesNothingAndWaitsForNoOne) {
  const auto l = eval({kBWA, "DBUSEAREA(.T., 'DBFNTX', cO + 'QXZ2809', 'HALT', .F.), cp_sbnr := '001', "
                             "aHostingIni := {{'START', {}}}, BWA->(DBGOTO(9)), z28_DefWerte(), BWA->(DBGOTO(9)), "
                             "STR(BWA->F01, 6, 2) + '|' + STR(BWA->F02, 6, 2)"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "\"  0.00|  0.00\"") << output_;
  const std::string crt = os::test::readFile(path("QX5/HOSTING/BWA_001.CRT"));
  EXPECT_NE(crt.find("FEHLER: Datei in Benutzung R:\\QX5\\FIRMA1\\QXZ2809.DBF"), std::string::npos) << crt;
}

}  // namespace
}  // namespace qx::fibu::bwa
