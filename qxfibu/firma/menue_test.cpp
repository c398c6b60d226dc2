// The companies list from the menu (Verwaltung / Mandanten) in the program
// itself, as a clerk works it: the list over both demo companies, the
// night-run tasks of the company under the cursor changed and saved, and
// the switch into the second company, where the program starts again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::firma::test {
namespace {

// Both demo companies and the table of companies on drive R:.
class MandantenMenue : public fibu::test::FibuProgramm {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA2", dir_ / "QX5/FIRMA2",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXFIRMA.DBF", dir_ / "QX5/QXFIRMA.DBF");
    // The program the switch starts has no temp switch: its temp folder
    // C:\QX5\TEMP\ (the login's remembered clerk, the monitor's logs) is
    // the test's own, not the machine's, which every test reaches.
    std::filesystem::create_directories(dir_ / "C");
    env_.set("QX_DRIVE_C", dir_ / "C");
  }
};

TEST_F(MandantenMenue, TheListFromTheMenuChangesTheNightRunTasks) {
  const std::filesystem::path d = dir_.path();
  const std::string eigene = os::test::readFile(d / "QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI");
  const int rc = qxfwin(
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Mandanten\"}, {\"EVAL\", \"QxStrfile(STR(FIRMA->(RECNO()), 1) "
      "+ STR(FIRMA->(LASTREC()), 1) + GuiActiveWindow():title, 'R:\\LISTE.TXT', .F.)\"}, 65576, 65652, \"J\", 13, \"J\", "
      "65657, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  ASSERT_EQ(rc, 0) << output_;
  EXPECT_EQ(os::test::readFile(d / "LISTE.TXT"), "12Mandanten");
  const std::string ini = os::test::readFile(d / "QX5/FIRMA2/QXSYSDAT_FIRMA2.DBI");
  EXPECT_NE(ini.find("INDEX               = \"J\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("INDEXB              = \"J\""), std::string::npos) << ini;
  EXPECT_NE(ini.find("OK                  = \"J\""), std::string::npos) << ini;
  EXPECT_EQ(os::test::readFile(d / "QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"), eigene);
}

// Gruppen (F7) on the second company opens the group list on its second
// row (the administrators above it): Enter locks the group of the row,
// Enter again frees it, F8 locks all ("*"); the company keeps the marks.
TEST_F(MandantenMenue, TheGroupListLocksAndFreesGroupsOfTheCompany) {
  const std::filesystem::path d = dir_.path();
  const std::string merke = "{\"EVAL\", \"QxStrfile(TRIM(FIRMA->GRP_SPERRE) + '|', 'R:\\\\SPERRE.TXT', .T.)\"}";
  const int rc = qxfwin(
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Mandanten\"}, 65576, 65654, {\"EVAL\", "
      "\"QxStrfile(GuiActiveWindow():title + '|' + Passw_Gr(1) + '|', 'R:\\\\LISTE.TXT', .F.)\"}, 13, 65576, 13, 27, " +
      merke + ", 65654, 13, 65576, 13, 65655, 27, " + merke + ", 65654, 65576, 65576, 13, 65655, 27, " + merke +
      ", 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
  ASSERT_EQ(rc, 0) << output_;
  EXPECT_EQ(os::test::readFile(d / "LISTE.TXT"), "Gruppen sperren|M|") << output_;
  EXPECT_EQ(os::test::readFile(d / "SPERRE.TXT"), "MB|*|V|") << output_;
}

// The switch from the list: the program ends and a new program starts in
// FIRMA2 with "/D=R:/F=FIRMA2", logs the clerk in and shows that company.
// The script tells the two instances apart by a file the first one writes.
// The runs write into files, not a pipe, so that nothing waits on the
// started program; it ends by itself (its script ends it).
TEST_F(MandantenMenue, TheSwitchStartsTheProgramAgainInTheOtherCompany) {
  const std::filesystem::path d = dir_.path();
  os::test::writeFile(
      (d / "SKRIPT.TXT").string(),
      "GuiTestClock(36000)\n"
      "IF(FILE('R:\\ERSTER.TXT'), GuiTestScript({'demo', 13, {'EVAL', \"QxStrfile(CP_START + '|' + "
      "cQXVerzeichniss + '|' + TRIM(SYSDAT->FIRMA_NAME), 'R:\\ZWEITER.TXT', .F.)\"}, {'MENUBAR', 'System', "
      "'Ende'}}), GuiTestScript({'demo', 13, {'EVAL', \"QxStrfile('1', 'R:\\ERSTER.TXT', .F.)\"}, {'MENUBAR', "
      "'Verwaltung', 'Mandanten'}, 65650, 65576, 13}))\n");
  env_.set("QX_GUI_SCRIPT", (d / "SKRIPT.TXT").string());
  std::string out;
  const int rc = os::test::runProgram({"/bin/sh", "-c",
                                       "timeout " + fibu::test::zeitLimit(120) +
                                           " \"$0\" '/D=R:/TEMP=R:\\TEMP\\' > \"$1\" 2>&1 < /dev/null",
                                       std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin", (d / "ERSTER.LOG").string()},
                                      out);
  ASSERT_EQ(rc, 0) << os::test::readFile(d / "ERSTER.LOG");
  for (int i = 0; i < 600 && !std::filesystem::exists(d / "ZWEITER.TXT"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(std::filesystem::exists(d / "ZWEITER.TXT")) << os::test::readFile(d / "ERSTER.LOG");
  EXPECT_EQ(os::test::readFile(d / "ZWEITER.TXT"), "/D=R:/F=FIRMA2|\\QX5\\FIRMA2\\|Nordlicht Handel AG");
  // The started program's login remembered the clerk in its temp folder,
  // the test's own.
  EXPECT_TRUE(std::filesystem::exists(d / "C/QX5/TEMP/DBI/QXPASSWORT.DBI"));
}

}  // namespace
}  // namespace qx::fibu::firma::test
