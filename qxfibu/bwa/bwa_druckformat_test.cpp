// The print hooks and formats over a small line table: the lines kept out
// of the print, the column values handed to the print definition, the
// print codes of the font letters (print code 240 shown as "~"), the
// number format with its one thousands point and a listing line's format,
// and the sum of the value fields that exist.
#include <gtest/gtest.h>

#include <string>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

// Lines 1 to 6, d_keindr " ", "J", "D", "B", " ", "J"; line 5 a listing
// line; F01..F03 the line number times 1, 10 and 100.
const char* kZeilen =
    "DBCREATE(cQXTemp + 'DRZ', {{'SNR', 'C', 5, 0}, {'EINGABE', 'C', 1, 0}, {'D_KEINDR', 'C', 1, 0}, "
    "{'F01', 'N', 15, 2}, {'F02', 'N', 15, 2}, {'F03', 'N', 15, 2}}), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'DRZ', 'BWA', .F.), "
    "AEVAL({' ', 'J', 'D', 'B', ' ', 'J'}, {|k, i| BWA->(DBAPPEND()), BWA->SNR := STR(i, 5), BWA->D_KEINDR := k, "
    "BWA->EINGABE := IF(i == 5, 'X', ' '), BWA->F01 := i, BWA->F02 := 10 * i, BWA->F03 := 100 * i}), "
    "DBCREATE(cQXTemp + 'DRS', {{'SCHRIFT', 'C', 10, 0}}), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'DRS', 'BWASYS', .F.), "
    "BWASYS->(DBAPPEND()), bT := {|t, s| STRTRAN(TxtSchrift(t, s), CHR(240), '~')}, .T.";

class BWADruckformat : public fibu::test::FibuDemo {};

TEST_F(BWADruckformat, TheHooksSkipTheLinesKeptOutAndHandTheColumnValues) {
  const auto l = eval({kZeilen,
                       "aDruckSpalte := {{0, '', 'A', 'BWA->F01', 1}, {0, '', 'C', 'BWA->F03', 3}}, aP := {}, "
                       "BWA->(DBGOTOP()), nE := z28_DruckNachPos(0), "
                       "AEVAL(ARRAY(10), {|| IF(nE == 0, (z28_DruckVorPos(), AADD(aP, ALLTRIM(BWA->SNR) + ':' + "
                       "LTRIM(STR(aDruckSpalte[1][1], 8, 2)) + '/' + LTRIM(STR(aDruckSpalte[2][1], 8, 2))), "
                       "nE := z28_DruckNachPos()), nil)}), aP",
                       "BWA->(DBGOTO(2)), STR(z28_DruckNachPos(0)) + STR(BWA->(RECNO()))",
                       "BWA->(DBGOTO(5)), STR(Spaltensum(), 8, 2) + STR(z28_DruckNachPos())"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "{\"1:1.00/100.00\",\"5:5.00/500.00\"}") << output_;
  EXPECT_EQ(l[l.size() - 2], "\"         0         5\"") << output_;
  EXPECT_EQ(l.back(), "\"  555.00         1\"") << output_;
}

TEST_F(BWADruckformat, FontLettersBecomePrintCodesAndNumbersGetOneThousandsPoint) {
  const auto l = eval(
      {kZeilen,
       "{EVAL(bT, '  abc ', 'F'), EVAL(bT, '  abc ', 'F*'), EVAL(bT, 'abc', 'UF'), EVAL(bT, 'abc', '-UF'), "
       "EVAL(bT, 'abc', 'B'), EVAL(bT, 'abc', 'S'), EVAL(bT, 'abc', 'E')}",
       "BWASYS->SCHRIFT := 'S', {EVAL(bT, 'abc', 'S'), EVAL(bT, 'abc', 'E')}",
       "BWA->(DBGOTO(1)), {DZBWA(1234.5, 10, 2), DZBWA(999.99, 10, 2), DZBWA(-1234.5, 10, 2), DZBWA(1000, 8, 0), "
       "DZBWA(1234567.89, 12, 2), DZBWA(12, 6, 0)}",
       "BWA->(DBGOTO(5)), DZBWA(1234.5, 10, 0)"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4],
            "{\"  ~51abc~52 \",\"~51  abc ~52\",\"~51~53abc~54~52\",\"~51abc~52\",\"~55abc~56~64\",\"~65abc~64\","
            "\"~63abc~64\"}")
      << output_;
  EXPECT_EQ(l[l.size() - 3], "{\"abc\",\"~63abc~65\"}") << output_;
  EXPECT_EQ(l[l.size() - 2], "{\"  1.234,50\",\"    999,99\",\" -1.234,50\",\"   1.000\",\" 1234.567,89\",\"    12\"}")
      << output_;
  EXPECT_EQ(l.back(), "\"   1234.50\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
