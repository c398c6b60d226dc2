// The monitor's log-out in qxfwin on a real X server (Xvfb, Qt's xcb
// platform): the clerk's command file holds a QxMo_LogOut whose time has
// come; the monitor loaded at the login shows the countdown window ("noch
// 00:10") on the screen, and when the countdown has run out the program
// ends by itself with exit code 0.  The picture in
// <screenshots>/xvfb/logout/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/xvfb_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using LogOutXvfb = XvfbProgramm;

TEST_F(LogOutXvfb, TheDueLogOutShowsItsCountdownAndEndsTheProgram) {
  gemeinsameTabellen();
  fs::copy_file(std::string(QX_BINARY_DIR) + "/demo/QX5/QXMO_DBI.NTX", dir_ / "QX5/QXMO_DBI.NTX",
                fs::copy_options::overwrite_existing);
  // The clerk's commands: log out at 10:00, the end of the window 10:30,
  // ten minutes' warning; run at the monitor's start.
  std::string aus;
  ASSERT_EQ(qxeval({"opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), INIWriteDBF(INIRead('[PARAMETER]' + CHR(13) + "
                    "CHR(10) + 'VERSION=\"201402\"' + CHR(13) + CHR(10) + '[BEFEHLE]' + CHR(13) + CHR(10) + "
                    "\"QxMo_LogOut = '10:00:00', '10:30:00', '', 10 [START]\" + CHR(13) + CHR(10)), "
                    "'QXMONITOR-U-001.DBI', , 'MO_DBI', 'DBTMO_DBI'), closedbf('MO_DBI'), closedbf('DBTMO_DBI')"},
                   aus, {.temp = "/TEMP=R:\\TEMP\\"}),
            0)
      << aus;
  // The login at 10:00; the monitor loads ten seconds later.  The step
  // after the wait goes to the window in front, the countdown: its text,
  // its picture and, a second later, the screen.  Then the script waits
  // past the countdown, which runs out on the test clock: the program must
  // end (a window still waiting when no step is left fails the script).
  const std::string skript =
      "GuiTestClock(36000)\n"
      "GuiTestScript({\"demo\", 13, {\"WAIT\", 1100}, {\"EVAL\", \"oB := GuiActiveWindow(), aF := GuiTestScreen(oB, "
      "'R:\\SHOT\\LOGOUT.PNG'), QxStrfile(GuiTestDump(oB) + '|' + Variable2Text(aF) + '|' + "
      "LTRIM(STR(oB:currentPos()[1])) + '|' + LTRIM(STR(oB:currentPos()[2])) + '|' + LTRIM(STR(oB:currentSize()[1])) "
      "+ '|' + LTRIM(STR(oB:currentSize()[2])), 'R:\\SHOT\\LOGOUT.TXT', .F.), RUNSHELL('1', 'C:\\usr\\bin\\sleep'), "
      "QXFILECOPY('R:\\XVFB\\Xvfb_screen0', 'R:\\SHOT\\SCREEN.XWD')\"}, {\"WAIT\", 1500}})\n";
  EXPECT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");

  const std::string info = read("SHOT/LOGOUT.TXT");
  const std::vector<std::string> f = felder(info);
  ASSERT_EQ(f.size(), 6u) << info << output_;
  EXPECT_NE(f[0].find("caption=\"QxWin automatisch beenden\""), std::string::npos) << f[0];
  EXPECT_NE(f[0].find("caption=\"Programm wird nun beendet!\""), std::string::npos) << f[0];
  EXPECT_NE(f[0].find("caption=\"noch 00:10\""), std::string::npos) << f[0];
  EXPECT_EQ(f[1], "{}") << f[0];
  // The monitor's log tells why the program ended.
  std::string log;
  for (const auto& e : fs::directory_iterator(dir_ / "TEMP"))
    if (e.path().filename().string().rfind("QxMonitor_Protokoll", 0) == 0) log += os::test::readFile(e.path().string());
  EXPECT_NE(log.find("Qxmonitor wird Beendet"), std::string::npos) << log;

  // The screen shows the window: at its place (y up from the lower edge
  // of 1024 rows) mostly the colour its own picture shows most.
  const Bildpunkte fenster = bildpunkte(dir_ / "SHOT/LOGOUT.PNG", 0, 0, 2000, 2000);
  ASSERT_GT(fenster.punkte, 20000) << fenster.ausgabe;
  const int x = std::atoi(f[2].c_str()), y = std::atoi(f[3].c_str());
  const int w = std::atoi(f[4].c_str()), h = std::atoi(f[5].c_str());
  const Bildpunkte schirm = bildpunkte(dir_ / "SHOT/SCREEN.XWD", x + 10, 1024 - (y + h) + 10, w - 20, h - 20);
  EXPECT_EQ(schirm.farbe, fenster.farbe) << schirm.ausgabe << " / " << fenster.ausgabe << " " << info;
  EXPECT_GT(schirm.farbPunkte * 2, schirm.punkte) << schirm.ausgabe;
  // its texts are there too (the message, the button, the countdown)
  EXPECT_GT(schirm.dunkel, 0) << schirm.ausgabe;

  bildBehalten(dir_ / "SHOT/LOGOUT.PNG", "logout");
}

}  // namespace
}  // namespace qx::fibu::test
