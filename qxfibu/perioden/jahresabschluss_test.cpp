// The demo year closed as a clerk closes it: qxfwin on a copy of the demo
// company (December the business year's last month), a booking of June, the
// period window from the menu (Verwaltung / Perioden), F6 on the first
// period and "Ja" to the question of the closing run.  Every period of the
// year is stamped anew, December is carried into the next year, and the
// booking reaches the balances of January 2025 beside the demo's own;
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
      "JB->BEL_NR := 'B-1', JB->BEL_DAT := '20240610', JB->(DBCLOSEAREA())\"}";
  const int rc = qxfwin("GuiTestClock(36000)\nGuiTestScript({\"demo\", 13, " + buchung +
                        ", {\"MENUBAR\", \"Verwaltung\", \"Perioden\"}, 65653, \"j\", 27, "
                        "{\"MENUBAR\", \"System\", \"Ende\"}})\n");
  ASSERT_EQ(rc, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  std::string out;
  os::test::runProgram(
      {"/usr/bin/python3", "-c",
       "import sys\nfrom decimal import Decimal\nfrom dbfread import DBF\nd, demo = sys.argv[1], sys.argv[2]\n"
       "alt = {r['KEY1']: r['TEXT4'] for r in DBF(demo + '/QXINFO.DBF', encoding='cp850') if r['ART'] == 'P0'}\n"
       "for r in DBF(d + '/QXINFO.DBF', encoding='cp850'):\n"
       "  if r['ART'] == 'P0' and r['KEY1'].strip() in ('202401', '202406', '202412', '202413'):\n"
       "    neu = r['TEXT4'][:8].strip() and r['TEXT4'][:8] != alt.get(r['KEY1'], '')[:8]\n"
       "    print(r['KEY1'].strip(), r['TEXT4'][8:11], 'gestempelt' if neu else 'offen')\n"
       "def eb(f):\n"
       "  return {r['KONTONR'].strip(): Decimal(str(r['E_SALDO'])).quantize(Decimal('0.01')) for r in DBF(f + '/202501/QXKTOSUM.DBF', encoding='cp850')}\n"
       "a, b = eb(demo), eb(d)\n"
       "for k in ('1000', '1200'):\n"
       "  print(k, b.get(k, 0) - a.get(k, 0))\n",
       dir_ / "QX5/FIRMA1", std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1"},
      out);
  EXPECT_NE(out.find("202401  gestempelt\n"), std::string::npos) << out;
  EXPECT_NE(out.find("202406  gestempelt\n"), std::string::npos) << out;
  EXPECT_NE(out.find("202412 <J> gestempelt\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1200 -250.00\n"), std::string::npos) << out;
  EXPECT_NE(out.find("1000 250.00\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace qx::fibu::test
