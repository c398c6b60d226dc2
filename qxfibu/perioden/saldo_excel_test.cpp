// The carried balances to a spreadsheet: the data table holds a blank
// record and then the rows of general-ledger accounts, debtors and
// creditors, each group by account number (a row without an account is
// left out, one whose kind is none of the three is counted but dropped);
// the script begins with VISIBLE ON and the table and ends with its
// templates; without the bridge program both stay; a missing definition
// is told and writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kSalden =
    "QxFibuTabelle('QXSALDO', 'R:\\QX5\\FIRMA1\\202402\\'), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202402\\QXSALDO.DBF', 'SALDO', .F.), "
    "AEVAL({{'70000', 80}, {'10000', -100}, {'1200', 50}, {'', 7}, {'1000', 20}, {'9999', 5}}, {|a| "
    "SALDO->(DBAPPEND()), SALDO->PERIODE := '202402', SALDO->ART := 'A', SALDO->KONTONR := a[1], "
    "SALDO->E_SALDO := a[2]}), 'ok'";

using SaldoExcel = FibuDemo;

TEST_F(SaldoExcel, TheTableInTheOrderOfTheKindsAndTheScript) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  auto r = eval({kSalden, "VerwPER_excel(), STR(n_zz, 2)"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1], "\" 5\"");
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import sys\nfrom dbfread import DBF\n"
                        "print(';'.join((r['KTOART'] or '') + (r['KONTONR'] or '').strip() + ' ' + str(r['E_SALDO'])"
                        " for r in DBF(sys.argv[1], encoding='cp850')))\n",
                        path("QX5/TEMP/SALDOXLS/SALDOEXC.DBF").string()},
                       out);
  EXPECT_EQ(out, " None;S1000 20.0;S1200 50.0;D10000 -100.0;K70000 80.0\n");
  const std::string script = os::test::readFile(path("QX5/TEMP/SALDOXLS/SALDO.QXS"));
  EXPECT_EQ(script.rfind("VISIBLE ON\r\nUSE R:\\QX5\\TEMP\\SALDOXLS\\SALDOEXC.DBF\r\nRANGE {\"A1:H1\"", 0), 0u) << script;
  // the total below the last row (the blank record and four rows)
  EXPECT_NE(script.find("RANGE {\"F6\",\"VALUE\",\"=SUMME(F2:F5)\"}"), std::string::npos) << script;
  EXPECT_TRUE(std::filesystem::exists(path("QX5/TEMP/SALDOXLS/SALDOEXC1.DBF")));
}

TEST_F(SaldoExcel, WithoutItsDefinitionNothingIsWritten) {
  std::filesystem::remove(path("QX5/FIRMA1/QXEXCEL_SALDO.INI"));
  auto r = eval({kSalden, "GuiTestScript({13}), VerwPER_excel(), GuiTestLog()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_NE(r[1].find("QXEXCEL_SALDO.INI fehlt ! "), std::string::npos) << r[1];
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/SALDOXLS")));
}

}  // namespace
}  // namespace qx::fibu::test
