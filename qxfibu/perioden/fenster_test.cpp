// The period window as the clerk reaches it: qxfwin on a copy of the demo
// company, menu Verwaltung / Perioden, a new period with F1 and the booking
// lock of the selected period with F2; python3-dbfread reads the register.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class PeriodenFenster : public MenueProgramm<> {
 protected:
  int run(const std::string& script) { return qxfwin("GuiTestClock(36000)\n" + script + "\n"); }
  std::filesystem::path dir(const std::string& rel) const { return std::filesystem::path(dir_.path()) / rel; }
};

TEST_F(PeriodenFenster, NewPeriodAndBookingLockFromTheMenu) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  // Log in, open the window, F2 on the first period (2024/01, locked in the
  // demo) answered "Nein" (nothing changes), F2 again answered "Ja" (the
  // lock is lifted), F1 and "Ja" for the next period, Esc, end.
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Perioden\"}, 65649, \"n\", 65649, \"j\", "
      "65648, \"j\", "
      "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\\\FENSTER.TXT', .F.)\"}, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\\\LOG.TXT', .F.)\"}, 27, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})";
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
  // Periods as the clerk writes them, dates as DD.MM.YYYY, no raw markers.
  EXPECT_NE(fenster.find("caption=\"2025/02"), std::string::npos) << fenster;
  EXPECT_EQ(fenster.find("<J>"), std::string::npos) << fenster;
  const std::string log = os::test::readFile(dir("LOG.TXT"));
  EXPECT_NE(log.find("Periode 2024/01 wieder fuer Buchungen freigeben ?"), std::string::npos) << log;
}

// Under Qt offscreen: the window and the lock's question on the screen
// (nothing outside its parent, legible); "Nein" changes nothing and Esc
// gives the main window back.
TEST_F(PeriodenFenster, TheWindowAndTheQuestionOnTheScreen) {
  if (!mitQt()) GTEST_SKIP() << "no Qt backend";
  env_.set("QX_GUI", "qt");
  const std::string script =
      "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Perioden\"}, " + bildSchritt("PERIODEN") +
      ", 65649, " + bildSchritt("FRAGE") + ", \"n\", 27, "
      "{\"EVAL\", \"QxStrfile(GuiActiveWindow():title, 'R:\\\\DANACH.TXT', .F.)\"}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run(script), 0) << output_ << os::test::readFile(dir("TEMP/QXFIBU_ERROR.LOG"));
  for (const char* b : {"PERIODEN", "FRAGE"})
    EXPECT_EQ(os::test::readFile(dir(std::string("SHOT/") + b + ".TXT")), "{}") << b;
  EXPECT_EQ(os::test::readFile(dir("DANACH.TXT")).rfind("QX Demo Demo GmbH", 0), 0u) << os::test::readFile(dir("DANACH.TXT"));
  bilderBehalten("perioden", {"PERIODEN", "FRAGE"});
}

}  // namespace
}  // namespace qx::fibu::test
