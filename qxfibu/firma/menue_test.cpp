// The companies list from the menu (Verwaltung / Mandanten) in the program
// itself, as a clerk works it: the list over both demo companies, the
// night-run tasks of the company under the cursor changed and saved, and
// the switch into the second company, where the program starts again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/os/os_testutil.h"

namespace qx::fibu::firma::test {
namespace {

TEST(MandantenMenue, TheListFromTheMenuChangesTheNightRunTasks) {
  os::test::TempDir dir;
  os::test::EnvGuard env;
  const std::filesystem::path d = dir.path();
  std::filesystem::create_directories(d / "QX5");
  for (const char* f : {"FIRMA1", "FIRMA2"})
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/" + f, d / "QX5" / f,
                          std::filesystem::copy_options::recursive);
  std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXFIRMA.DBF", d / "QX5/QXFIRMA.DBF");
  env.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
  env.set("QX_DRIVE_R", dir.path());
  env.set("QX_GUI", "headless");
  os::test::writeFile(
      (d / "SKRIPT.TXT").string(),
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Mandanten\"}, {\"EVAL\", \"QxStrfile(STR(FIRMA->(RECNO()), 1) "
      "+ STR(FIRMA->(LASTREC()), 1) + GuiActiveWindow():title, 'R:\\LISTE.TXT', .F.)\"}, 65576, 65652, \"J\", 13, \"J\", "
      "65657, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  env.set("QX_GUI_SCRIPT", (d / "SKRIPT.TXT").string());
  std::string out;
  const int rc = os::test::runProgram(
      {"timeout", "120", std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin", "/D=R:/TEMP=R:\\TEMP\\"}, out);
  ASSERT_EQ(rc, 0) << out;
  EXPECT_EQ(os::test::readFile(d / "LISTE.TXT"), "12Mandanten");
  const std::string ini = os::test::readFile(d / "QX5/FIRMA2/QXSYSDAT_FIRMA2.DBI");
  EXPECT_NE(ini.find("INDEX               = \"J\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("INDEXB              = \"J\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("OK                  = \"J\""), std::string::npos) << ini;
  EXPECT_FALSE(std::filesystem::exists(d / "QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"));
}

// The switch from the list: the program ends and a new program starts in
// FIRMA2 with "/D=R:/F=FIRMA2", logs the clerk in and shows that company.
// The script tells the two instances apart by a file the first one writes.
// The runs write into files, not a pipe, so that nothing waits on the
// started program; it ends by itself (its script ends it).
TEST(MandantenMenue, TheSwitchStartsTheProgramAgainInTheOtherCompany) {
  os::test::TempDir dir;
  os::test::EnvGuard env;
  const std::filesystem::path d = dir.path();
  std::filesystem::create_directories(d / "QX5");
  for (const char* f : {"FIRMA1", "FIRMA2"})
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/" + f, d / "QX5" / f,
                          std::filesystem::copy_options::recursive);
  std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXFIRMA.DBF", d / "QX5/QXFIRMA.DBF");
  env.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
  env.set("QX_DRIVE_R", dir.path());
  env.set("QX_GUI", "headless");
  os::test::writeFile(
      (d / "SKRIPT.TXT").string(),
      "GuiTestClock(36000)\n"
      "IF(FILE('R:\\ERSTER.TXT'), GuiTestScript({'demo', 13, {'EVAL', \"QxStrfile(CP_START + '|' + "
      "cQXVerzeichniss + '|' + TRIM(SYSDAT->FIRMA_NAME), 'R:\\ZWEITER.TXT', .F.)\"}, {'MENUBAR', 'System', "
      "'Ende'}}), GuiTestScript({'demo', 13, {'EVAL', \"QxStrfile('1', 'R:\\ERSTER.TXT', .F.)\"}, {'MENUBAR', "
      "'Verwaltung', 'Mandanten'}, 65650, 65576, 13}))\n");
  env.set("QX_GUI_SCRIPT", (d / "SKRIPT.TXT").string());
  std::string out;
  const int rc = os::test::runProgram({"/bin/sh", "-c",
                                       "timeout 120 \"$0\" '/D=R:/TEMP=R:\\TEMP\\' > \"$1\" 2>&1 < /dev/null",
                                       std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin", (d / "ERSTER.LOG").string()},
                                      out);
  ASSERT_EQ(rc, 0) << os::test::readFile(d / "ERSTER.LOG");
  for (int i = 0; i < 600 && !std::filesystem::exists(d / "ZWEITER.TXT"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(d / "ZWEITER.TXT")) << os::test::readFile(d / "ERSTER.LOG");
  EXPECT_EQ(os::test::readFile(d / "ZWEITER.TXT"), "/D=R:/F=FIRMA2|\\QX5\\FIRMA2\\|Nordlicht Handel AG");
}

}  // namespace
}  // namespace qx::fibu::firma::test
