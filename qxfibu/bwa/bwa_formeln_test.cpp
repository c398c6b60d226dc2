// The summation passes and the rounding over small evaluations made in the
// clerk's temp folder (lines BWA with F01 ... F07, columns BWASP, formula
// assignments BWAZE, references BWAAND): a chain of sum lines settling one
// level per pass, the column formulas and the change in percent, the line
// formulas, the shares of a reference line, locked and referenced cells, the
// clear flag, a result too wide for its field, and the rounding rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

// bL(snr, kind, values) a line, bS(column, kind, from, to, signs, locked) a
// column, bZ(snr, column, kind, operand, line, sign) an assignment, bA(snr,
// column) a reference; bW() the lines as "snr:F01|F02|...".
const char* kTabellen =
    "cT := cQXTemp, aF := {{'SNR', 'C', 5, 0}, {'ART', 'C', 1, 0}}, "
    "AEVAL(ARRAY(7), {|x, i| AADD(aF, {'F' + STRZERO(i, 2), 'N', 15, 2})}), DBCREATE(cT + 'FL', aF), "
    "DBUSEAREA(.T., 'DBFNTX', cT + 'FL', 'BWA', .F.), BWA->(ORDCREATE(cT + 'FL1',, 'str(recno(),5)')), "
    "BWA->(ORDCREATE(cT + 'FL2',, 'snr')), BWA->(DBSETORDER(1)), "
    "DBCREATE(cT + 'FS', {{'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'GESPERRT', 'C', 1, 0}, {'VONART', 'C', 10, 0}, "
    "{'BISART', 'C', 10, 0}, {'SUMSPALTE', 'C', 20, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'FS', 'BWASP', .F.), "
    "DBCREATE(cT + 'FZ', {{'SNR', 'C', 5, 0}, {'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'KONTONR', 'C', 7, 0}, "
    "{'KST', 'C', 10, 0}, {'ZUORD_VZ', 'C', 1, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'FZ', 'BWAZE', .F.), "
    "BWAZE->(ORDCREATE(cT + 'FZ',, 'snr+spalte+art+kontonr+kst')), "
    "DBCREATE(cT + 'FA', {{'SNR', 'C', 5, 0}, {'SPALTE', 'C', 2, 0}, {'FIRMA_NR', 'C', 3, 0}, {'BWA_NR', 'C', 2, 0}, "
    "{'BWA_SNR', 'C', 5, 0}}), DBUSEAREA(.T., 'DBFNTX', cT + 'FA', 'BWAAND', .F.), "
    "BWAAND->(ORDCREATE(cT + 'FA',, 'snr+spalte+firma_nr+bwa_nr+bwa_snr')), "
    "bL := {|s, a, aW| BWA->(DBAPPEND()), BWA->SNR := PADL(s, 5), BWA->ART := a, "
    "AEVAL(aW, {|x, i| BWA->(FIELDPUT(FIELDPOS('F' + STRZERO(i, 2)), x))})}, "
    "bS := {|s, a, v, b, su, g| BWASP->(DBAPPEND()), BWASP->SPALTE := s, BWASP->ART := a, BWASP->VONART := v, "
    "BWASP->BISART := b, BWASP->SUMSPALTE := su, BWASP->GESPERRT := g}, "
    "bZ := {|s, sp, a, k, z, vz| BWAZE->(DBAPPEND()), BWAZE->SNR := PADL(s, 5), BWAZE->SPALTE := sp, BWAZE->ART := a, "
    "BWAZE->KONTONR := k, BWAZE->KST := PADL(z, 5), BWAZE->ZUORD_VZ := vz}, "
    "bA := {|s, sp| BWAAND->(DBAPPEND()), BWAAND->SNR := PADL(s, 5), BWAAND->SPALTE := sp}, "
    "bW := {|n| aW := {}, BWA->(DBEVAL({|| cZ := ALLTRIM(SNR) + ':', AEVAL(ARRAY(n), {|x, i| cZ += IF(i > 1, '|', '') + "
    "LTRIM(STR(FIELDGET(FIELDPOS('F' + STRZERO(i, 2))), 15, 2))}), AADD(aW, cZ)})), aW}, .T.";

class BWAFormeln : public fibu::test::FibuDemo {
 protected:
  std::string fehlerListe() {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (e.path().filename() == "BWAFEHLER.TXT") return os::test::readFile(e.path().string());
    return "";
  }
};

// Sum lines S0 above S1 above ... S4, each adding the next below, S4 adding
// 100 and subtracting 30: one level settles per pass, so after four passes
// S1 is final and S0, a fifth level, not yet.
TEST_F(BWAFormeln, AChainOfSumLinesSettlesOneLevelPerPass) {
  const auto l = eval({kTabellen,
                       "EVAL(bS, '01', '2', '', '', '', ''), AEVAL({10, 11, 12, 13}, {|s| EVAL(bL, STR(s, 2), '3', {0}), "
                       "EVAL(bZ, STR(s, 2), '  ', '3', '', STR(s + 1, 2), '+')}), EVAL(bL, '14', '3', {0}), "
                       "EVAL(bZ, '14', '  ', '3', '', '1', '+'), EVAL(bZ, '14', '  ', '3', '', '2', '-'), "
                       "EVAL(bL, '1', '2', {100}), EVAL(bL, '2', '2', {30}), aP := {}, "
                       "AEVAL(ARRAY(4), {|| z28_summen(.F.), AADD(aP, EVAL(bW, 1))}), aP"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{{\"10:0.00\",\"11:0.00\",\"12:0.00\",\"13:0.00\",\"14:70.00\",\"1:100.00\",\"2:30.00\"},"
            "{\"10:0.00\",\"11:0.00\",\"12:0.00\",\"13:70.00\",\"14:70.00\",\"1:100.00\",\"2:30.00\"},"
            "{\"10:0.00\",\"11:0.00\",\"12:70.00\",\"13:70.00\",\"14:70.00\",\"1:100.00\",\"2:30.00\"},"
            "{\"10:0.00\",\"11:70.00\",\"12:70.00\",\"13:70.00\",\"14:70.00\",\"1:100.00\",\"2:30.00\"}}")
      << output_;
}

// Column formulas of one line per pair (F01, F02): a sum by signs (its own
// position ignored), a difference, a ratio and the change in percent, which
// is measured against the first column's absolute value.
TEST_F(BWAFormeln, ColumnFormulasAndTheChangeInPercent) {
  const auto l = eval(
      {kTabellen,
       "EVAL(bS, '01', '2', '', '', '', ''), EVAL(bS, '02', '2', '', '', '', ''), EVAL(bS, '03', '2', '', '', '', ''), "
       "EVAL(bS, '04', '3', '', '', '+ -+', ''), EVAL(bS, '05', '4', '01', '02', '', ''), "
       "EVAL(bS, '06', '5', '01', '02', '', ''), EVAL(bS, '07', '5', '01', '02-%', '', ''), "
       "AEVAL({{200, 50}, {100, 120}, {100, 0}, {0, 50}, {0, 0}, {-100, 0}, {0, -50}, {-200, -100}, {-100, 50}, {100, -50}}, "
       "{|x, i| EVAL(bL, STR(i, 2), '2', {x[1], x[2], 10})}), z28_summen(.F.), EVAL(bW, 7)"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{\"1:200.00|50.00|10.00|190.00|150.00|25.00|-75.00\","
            "\"2:100.00|120.00|10.00|90.00|-20.00|120.00|20.00\","
            "\"3:100.00|0.00|10.00|90.00|100.00|0.00|-100.00\",\"4:0.00|50.00|10.00|-10.00|-50.00|0.00|100.00\","
            "\"5:0.00|0.00|10.00|-10.00|0.00|0.00|0.00\",\"6:-100.00|0.00|10.00|-110.00|-100.00|0.00|100.00\","
            "\"7:0.00|-50.00|10.00|-10.00|50.00|0.00|-100.00\","
            "\"8:-200.00|-100.00|10.00|-210.00|-100.00|50.00|50.00\","
            "\"9:-100.00|50.00|10.00|-110.00|-150.00|-50.00|150.00\","
            "\"10:100.00|-50.00|10.00|90.00|150.00|-50.00|-150.00\"}")
      << output_;
}

// Line formulas in a period-range column, a line-wide sum in a difference
// column (the column formula wins), a cell assignment, a missing operand
// line, shares of a reference line, a locked column, a referenced cell, a
// plain line's stray value, and the clear flag.
TEST_F(BWAFormeln, LineFormulasSharesLocksReferencesAndTheClearFlag) {
  const std::string aufbau =
      std::string(kTabellen) +
      ", EVAL(bS, '01', '2', '', '', '', ''), EVAL(bS, '02', '2', '', '', '', ''), EVAL(bS, '03', '4', '01', '02', '', ''), "
      "EVAL(bS, '04', '6', '    1', '01', '', ''), EVAL(bS, '05', '2', '', '', '', 'J'), "
      "EVAL(bL, '1', '2', {400, 100, 0, 0, 5}), EVAL(bL, '2', '2', {100, 40, 0, 0, 5}), "
      "EVAL(bL, '3', '4', {0, 0, 0, 0, 5}), EVAL(bZ, '3', '  ', '4', '1', '1', ''), EVAL(bZ, '3', '  ', '4', '2', '2', ''), "
      "EVAL(bL, '4', '5', {0, 0, 0, 0, 5}), EVAL(bZ, '4', '  ', '5', '1', '1', ''), EVAL(bZ, '4', '  ', '5', '2', '2', ''), "
      "EVAL(bL, '5', '3', {0, 9, 0, 0, 5}), EVAL(bZ, '5', '  ', '3', '', '1', '+'), EVAL(bZ, '5', '  ', '3', '', '99', '+'), "
      "EVAL(bA, '5', '02'), EVAL(bL, '6', ' ', {3, 0, 0, 0, 5}), "
      "EVAL(bL, '7', '2', {0, 0, 0, 0, 5}), EVAL(bZ, '7', '01', '3', '', '2', '-')";
  const auto l = eval({aufbau + ", z28_summen(.F.), EVAL(bW, 5)", "z28_summen(.T.), EVAL(bW, 5)"});
  ASSERT_GE(l.size(), 2u) << output_;
  // Line 3: 400 - 100 and 100 - 40, its difference column the columns' own
  // difference; line 4: 100 in percent of 400; line 5: line 1 plus the
  // missing line 99, column 02 referenced; line 6 plain: cleared in the
  // period columns; line 7: a cell assignment in column 01 only.
  EXPECT_EQ(l[l.size() - 2],
            "{\"1:400.00|100.00|300.00|100.00|5.00\",\"2:100.00|40.00|60.00|25.00|5.00\",\"3:300.00|60.00|240.00|75.00|5.00\","
            "\"4:25.00|40.00|-15.00|6.25|5.00\",\"5:400.00|9.00|391.00|100.00|5.00\",\"6:0.00|0.00|0.00|0.00|5.00\","
            "\"7:-100.00|0.00|-100.00|-25.00|5.00\"}")
      << output_;
  // Cleared: every formula cell 0, the shares still computed, the locked
  // column and the referenced cell kept.
  EXPECT_EQ(l.back(),
            "{\"1:400.00|100.00|0.00|100.00|5.00\",\"2:100.00|40.00|0.00|25.00|5.00\",\"3:0.00|0.00|0.00|0.00|5.00\","
            "\"4:0.00|0.00|0.00|0.00|5.00\",\"5:0.00|9.00|0.00|0.00|5.00\",\"6:0.00|0.00|0.00|0.00|5.00\","
            "\"7:0.00|0.00|0.00|0.00|5.00\"}")
      << output_;
}

// The functions for one cell, as the cross report calls them, and a result
// too wide for N 15.2: stored as 0 and named in the error list.
TEST_F(BWAFormeln, OneCellFormulasAndAResultTooWideForItsField) {
  const auto l = eval(
      {kTabellen,
       "EVAL(bS, '01', '2', '', '', '', ''), EVAL(bS, '02', '2', '', '', '', ''), EVAL(bS, '03', '3', '', '', '++', ''), "
       "EVAL(bL, '1', '2', {900000000000, 900000000000}), EVAL(bL, '2', '3', {0}), EVAL(bZ, '2', '  ', '3', '', '3', '+'), "
       "EVAL(bZ, '2', '  ', '3', '', '3', '+'), EVAL(bL, '3', '2', {10, 5}), "
       "BWA->(DBGOTO(3)), BWASP->(DBGOTO(3)), z28_SpSum(.F.), BWA->(DBGOTO(2)), BWASP->(DBGOTO(1)), z28_ZeSum('3', '  ', .F.), "
       "BWA->(DBGOTO(1)), BWASP->(DBGOTO(3)), z28_SpSum(.F.), zr := '02', BWA->(DBGOTO(3)), z28ReplFeld(12.3456), EVAL(bW, 3)"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(),
            "{\"1:900000000000.00|900000000000.00|0.00\",\"2:20.00|0.00|0.00\",\"3:10.00|12.35|15.00\"}")
      << output_;
  const std::string f = fehlerListe();
  EXPECT_NE(f.find("Zeile 1 Spalte 03: Wert 1800000000000.00 zu gross"), std::string::npos) << f;
}

// AUF-ABRUNDEN "J": values fed by accounts round halves away from zero; a
// locked column, a sum column and a line whose references serve every
// column keep their cents, a column-specific reference rounds; "N" leaves
// everything.
TEST_F(BWAFormeln, RoundingTakesTheComputedCellsOnly) {
  const std::string aufbau =
      std::string(kTabellen) +
      ", EVAL(bS, '01', '2', '', '', '', ''), EVAL(bS, '02', '2', '', '', '', 'J'), EVAL(bS, '03', '3', '01', '01', '', ''), "
      "EVAL(bL, '1', '2', {1234.50, 1234.50, 1234.50}), EVAL(bL, '2', '2', {-0.50, 0.49, 0}), "
      "EVAL(bL, '3', '9', {2.50, 0, 0}), EVAL(bA, '3', '  '), EVAL(bL, '4', ' ', {2.50, 0, 0}), EVAL(bA, '4', '01'), "
      "EVAL(bL, '5', '3', {7.50, 0, 0}), EVAL(bZ, '5', '01', '2', '4711', '', ''), "
      "aBWADBI := {}, INISet(aBWADBI, 'EINSTELLUNG', 'AUF-ABRUNDEN', 'N'), z28_runden()";
  const auto l = eval({aufbau + ", EVAL(bW, 3)",
                       "INISet(aBWADBI, 'EINSTELLUNG', 'AUF-ABRUNDEN', 'J'), z28_runden(), EVAL(bW, 3)"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"1:1234.50|1234.50|1234.50\",\"2:-0.50|0.49|0.00\",\"3:2.50|0.00|0.00\",\"4:2.50|0.00|0.00\","
            "\"5:7.50|0.00|0.00\"}")
      << output_;
  EXPECT_EQ(l.back(),
            "{\"1:1235.00|1234.50|1234.50\",\"2:-1.00|0.49|0.00\",\"3:2.50|0.00|0.00\",\"4:3.00|0.00|0.00\","
            "\"5:8.00|0.00|0.00\"}")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
