// The demo year closed as a clerk closes it: qxfwin on a copy of the demo
// company, a booking of June and December as the business year's last
// month, the period window from the menu (Verwaltung / Perioden), F6 on
// the first period and "Ja" to the question of the closing run.  Every period of the year is stamped, December is carried
// into the next year, and the balance of the bank reaches January 2025;
// python3-dbfread reads the register and the totals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class Jahresabschluss : public FibuProgramm {};

TEST_F(Jahresabschluss, TheDemoYearIsClosedFromTheMenu) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  const std::string buchung =
      "{\"EVAL\", \"DBUSEAREA(.T., 'DBFNTX', 'R:\\\\QX5\\\\FIRMA1\\\\202406\\\\QXBUCH.DBF', 'JB', .F.), JB->(DBAPPEND()), "
      "JB->ART := '  ', JB->SOLL := '1200', JB->HABEN := '1000', JB->BETRAG := 250, JB->PERIODE := '202406', "
      "JB->BEL_NR := 'B-1', JB->BEL_DAT := '20240610', JB->(DBCLOSEAREA()), SYSDAT->(DBGOTOP(), RLOCK()), "
      "SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())\"}";
  const int rc = qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, " + buchung +
                        ", {\"MENUBAR\", \"Verwaltung\", \"Perioden\"}, 65653, \"j\", 27, "
                        "{\"MENUBAR\", \"System\", \"Ende\"}})\n");
  ASSERT_EQ(rc, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  std::string out;
  os::test::runProgram(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom dbfread import DBF\nd = sys.argv[1]\n"
       "for r in DBF(d + '/QXINFO.DBF', encoding='cp850'):\n"
       "  if r['ART'] == 'P0' and r['KEY1'].strip() in ('202401', '202406', '202412', '202413'):\n"
       "    print(r['KEY1'].strip(), r['TEXT4'][8:11], 'gestempelt' if r['TEXT4'][:8].strip() else 'offen')\n"
       "for r in DBF(d + '/202501/QXKTOSUM.DBF', encoding='cp850'):\n"
       "  if r['KONTONR'].strip() in ('1000', '1200'):\n"
       "    print(r['KONTONR'].strip(), r['E_SALDO'])\n",
       dir_ / "QX5/FIRMA1"},
      out);
  EXPECT_NE(out.find("202401  gestempelt\n"), std::string::npos) << out;
  EXPECT_NE(out.find("202406  gestempelt\n"), std::string::npos) << out;
  EXPECT_NE(out.find("202412 <J> gestempelt\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1200 -250.0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1000 250.0\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace qx::fibu::test
