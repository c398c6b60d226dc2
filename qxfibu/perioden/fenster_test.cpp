// The period window as the clerk reaches it: qxfwin on a copy of the demo
// company, menu Verwaltung / Perioden, a new period with F1 and the booking
// lock of the selected period with F2; python3-dbfread reads the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenFenster : public FibuProgramm {
 protected:
  int run(const std::string& script) { return qxfwin("GuiTestClock(36000)\n" + script + "\n"); }
  std::filesystem::path dir(const std::string& rel) const { return std::filesystem::path(dir_.path()) / rel; }
};

TEST_F(PeriodenFenster, NewPeriodAndBookingLockFromTheMenu) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // Log in, open the window, F2 on the first period (2024/01, locked in the
  // demo), F1 and "Ja" for the next period, Esc, end.
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Perioden\"}, 65649, 65648, \"j\", "
      "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\\\FENSTER.TXT', .F.)\"}, 27, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run(script), 0) << output_ << os::test::readFile(dir("TEMP/QXFIBU_ERROR.LOG"));
  std::string out;
  os::test::runProgram({"/usr/bin/python3", "-c",
                        "import sys\nfrom dbfread import DBF\n"
                        "for r in DBF(sys.argv[1], encoding='cp850'):\n"
                        "  if r['ART'] == 'P0' and r['KEY1'].strip() in ('202401', '202502'):\n"
                        "    print(r['KEY1'].strip() + '|' + r['TEXT'] + '|' + r['TEXT1'].strip())\n",
                        dir("QX5/FIRMA1/QXINFO.DBF").string()},
                       out);
  EXPECT_EQ(out, "202401||\\QX5\\FIRMA1\\202401\\\n202502||\\QX5\\FIRMA1\\202502\\\n");
  EXPECT_TRUE(std::filesystem::exists(dir("QX5/FIRMA1/202502/QXKASBU.DBF")));
  const std::string fenster = os::test::readFile(dir("FENSTER.TXT"));
  EXPECT_NE(fenster.find("caption=\"202502"), std::string::npos) << fenster;
}

}  // namespace
}  // namespace qx::fibu::test
