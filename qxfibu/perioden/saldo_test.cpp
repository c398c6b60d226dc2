// The year-end carry-forward from 2024/12 into 2025/01 on a copy of the
// demo company (carry-forward account 9000), its repetition, manual rows
// and the refusals; python3-dbfread reads the carried balances.
#include <gtest/gtest.h>

#include <fstream>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenSaldo : public OhneBuchungen<FibuDemo> {
 protected:
  // The rows of 2025/01's QXSALDO, "KONTO ART SOLL HABEN E_SALDO" each,
  // sorted, read by an independent reader.
  std::string zeilen() {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "import sys\nfrom dbfread import DBF\n"
                          "z = sorted('%s %s %.2f %.2f %.2f' % (r['KONTONR'].strip(), r['ART'], r['SOLL'] or 0, "
                          "r['HABEN'] or 0, r['E_SALDO'] or 0) for r in DBF(sys.argv[1]) if r['KONTONR'].strip())\n"
                          "print(';'.join(z))",
                          path("QX5/FIRMA1/202501/QXSALDO.DBF").string()},
                         out);
    return out.substr(0, out.find('\n'));
  }
};

// The run's variables for 2024/12 into 2025/01.
const char* kLauf =
    "cPeriode := '202412', cNachPeriode := '202501', cDirOriPeriode := 'R:\\QX5\\FIRMA1\\202412\\', "
    "cDirNachPeriode := 'R:\\QX5\\FIRMA1\\202501\\', cDirPeriode := cDirNachPeriode, cAbschluss := '', "
    "cQXLW := 'R:\\QX5\\FIRMA1\\'";

// December's totals: 1200 a debit balance of 700, 1600 a credit balance of
// 400, 1400 balanced, revenue 8400 and expense 4200 (not carried), and a
// row of the carry-forward account itself (left out).
const char* kDezember =
    "cDirPeriode := 'R:\\QX5\\FIRMA1\\202412\\', opendbf('QXKTOSUM', 'DEZ'), "
    "AEVAL({{'1200', -500, 300, 100}, {'1600', 0, 0, 400}, {'1400', 50, 50, 0}, {'8400', 0, 0, 1000}, "
    "{'4200', 0, 200, 0}, {'9000', 123, 0, 0}}, {|a| DEZ->(DBAPPEND()), DEZ->PERIODE := '202412', "
    "DEZ->KONTONR := a[1], DEZ->E_SALDO := a[2], DEZ->SOLL := a[3], DEZ->HABEN := a[4], DEZ->(DBUNLOCK())}), "
    "DEZ->(DBCLOSEAREA())";

const char* kAutomatisch =
    "1200 A 700.00 0.00 -700.00;1400 A 0.00 0.00 0.00;1600 A 0.00 400.00 400.00;4200 A 0.00 0.00 0.00;"
    "8400 A 0.00 0.00 0.00;9000 A 400.00 700.00 300.00";

TEST_F(PeriodenSaldo, CarryForwardTwiceGivesOneAutomaticRowEach) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  auto r = eval({kDezember, kLauf, "VerwPer_SVORTRAG(), cAbschluss", "VerwPer_SVORTRAG(), cAbschluss"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"<J>\"");
  EXPECT_EQ(zeilen(), kAutomatisch);
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXABSCHLUSS.FFF")));
}

// A manual row of 1200 with another balance makes the carry-forward
// account's row follow the effective totals; one with the same balance
// changes nothing; both survive the run.
TEST_F(PeriodenSaldo, ManualRowsOverrideAndSurvive) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string manuell = [](const char* konto, double soll) {
    return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', opendbf('QXSALDO', 'MAN'), MAN->(DBAPPEND()), "
                       "MAN->PERIODE := '202501', MAN->ART := 'E', MAN->KONTONR := '") + konto + "', MAN->SOLL := " +
           std::to_string(soll) + ", MAN->E_SALDO := -" + std::to_string(soll) + ", MAN->(DBUNLOCK()), MAN->(DBCLOSEAREA())";
  }("1200", 800);
  auto r = eval({kDezember, kLauf, "VerwPer_SVORTRAG()", manuell, kLauf, "VerwPer_SVORTRAG()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(zeilen(),
            "1200 A 700.00 0.00 -700.00;1200 E 800.00 0.00 -800.00;1400 A 0.00 0.00 0.00;1600 A 0.00 400.00 400.00;"
            "4200 A 0.00 0.00 0.00;8400 A 0.00 0.00 0.00;9000 A 400.00 800.00 400.00");
}

TEST_F(PeriodenSaldo, SameBalanceByHandChangesNothing) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  auto r = eval({kDezember, kLauf, "VerwPer_SVORTRAG()",
                 "cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', opendbf('QXSALDO', 'MAN'), MAN->(DBAPPEND()), "
                 "MAN->PERIODE := '202501', MAN->ART := 'E', MAN->KONTONR := '1600', MAN->HABEN := 400, "
                 "MAN->E_SALDO := 400, MAN->(DBUNLOCK()), MAN->(DBCLOSEAREA())",
                 kLauf, "VerwPer_SVORTRAG()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  std::string erwartet = kAutomatisch;
  erwartet.insert(erwartet.find("4200"), "1600 E 0.00 400.00 400.00;");
  EXPECT_EQ(zeilen(), erwartet);
}

TEST_F(PeriodenSaldo, RefusalsGoToTheClosingLog) {
  // without the carry-forward account nothing is written
  auto r = eval({kDezember, "QXSEEK('INFO', 1, 'G0S'), INFO->(RLOCK()), INFO->ART := 'GX', INFO->(DBUNLOCK())", kLauf,
                 "cp_firma := 'FIRMA1', VerwPer_SVORTRAG(), cAbschluss + '|' + IF(FILE(cDirNachPeriode + 'QXSALDO.DBF'), 'da', 'fehlt')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[3], "\"|fehlt\"");
  EXPECT_NE(os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF")).find("FEHLER:  Saldovortragskonto fehlt\r\n"),
            std::string::npos);
  // a receiving table a clerk holds is not written
  r = eval({"QXSEEK('INFO', 1, 'GX'), INFO->(RLOCK()), INFO->ART := 'G0', INFO->(DBUNLOCK())", kLauf,
            "VerwPer_SVORTRAG(), cAbschluss"});
  ASSERT_EQ(r.back(), "\"<J>\"") << output_;
  r = eval({kLauf, "cp_firma := 'FIRMA1', opendbf('QXSALDO', 'KLERK'), cNachtlaufText := 'Abschluss: ', "
                   "VerwPer_SVORTRAG(), cAbschluss + '|' + cNachtlaufText + '|' + STR(KLERK->(LASTREC()), 1)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\"|Abschluss: R:\\QX5\\FIRMA1\\202501\\QXSALDO.DBF ist fehlerhaft|6\"");
}

// The manual entry through its mask and the deletion: the period's
// opening balance follows the effective row, an automatic row is refused.
TEST_F(PeriodenSaldo, ManualEntryAndDeletion) {
  const std::string oeffnen =
      "cPeriode := '202501', cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', opendbf('QXKTOSUM'), opendbf('QXSALDO'), "
      "SALDO->(ORDSETFOCUS(1))";
  const std::string eb = "KTOSUM->(DBSEEK('2025011200   ')), LTRIM(STR(KTOSUM->E_SALDO, 10, 2))";
  auto r = eval({kDezember, kLauf, "VerwPer_SVORTRAG()", oeffnen,
                 // a new manual row 1200, debit 800
                 "GuiTestScript({'1200', 13, '800', 13, {'CLICK', 'Speichern'}}), STR(VerwPer_SaldoEin(28), 1)",
                 "SALDO->ART + LTRIM(STR(SALDO->E_SALDO, 10, 2))", eb,
                 // the automatic row cannot be changed or deleted
                 "SALDO->(DBSEEK('2025011200   A')), GuiTestScript({'o', 'o'}), STR(VerwPer_SaldoEin(-1), 1) + "
                 "STR(VerwPer_SaldoEin(-4), 1) + SALDO->ART",
                 // deleting the manual row puts the automatic balance back
                 "SALDO->(DBSEEK('2025011200   E')), GuiTestScript({'j'}), STR(VerwPer_SaldoEin(-4), 1)", eb,
                 // a new row left without an account leaves nothing behind
                 "nVor := SALDO->(LASTREC()), GuiTestScript({27}), STR(VerwPer_SaldoEin(28), 1) + '|' + "
                 "IF(EMPTY(SALDO->KONTONR) .AND. EMPTY(SALDO->ART), 'leer', 'Zeile')"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[4], "\"1\"");
  EXPECT_EQ(r[5], "\"E-800.00\"");
  EXPECT_EQ(r[6], "\"-800.00\"");
  EXPECT_EQ(r[7], "\"00A\"");
  EXPECT_EQ(r[8], "\"1\"");
  EXPECT_EQ(r[9], "\"-700.00\"");
  EXPECT_EQ(r[10], "\"0|leer\"");
}

}  // namespace
}  // namespace qx::fibu::test
