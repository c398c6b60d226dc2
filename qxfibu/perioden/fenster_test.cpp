// The period window as the clerk reaches it: qxfwin on a copy of the demo
// company, menu Verwaltung / Perioden, a new period with F1 and the booking
// lock of the selected period with F2; python3-dbfread reads the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenFenster : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "QX5");
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1", dir_ / "QX5/FIRMA1",
                          std::filesystem::copy_options::recursive);
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    env_.set("QX_GUI", "headless");
  }
  int run(const std::string& script) {
    os::test::writeFile(dir_ / "SKRIPT.TXT", "GuiTestClock(36000)\n" + script + "\n");
    env_.set("QX_GUI_SCRIPT", dir_ / "SKRIPT.TXT");
    const int code = os::test::runProgram(
        {"timeout", "120", std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin", "/D=R:/TEMP=R:\\TEMP\\"}, output_);
    env_.unset("QX_GUI_SCRIPT");
    return code;
  }
  std::filesystem::path dir(const std::string& rel) const { return std::filesystem::path(dir_.path()) / rel; }

  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::string output_;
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
