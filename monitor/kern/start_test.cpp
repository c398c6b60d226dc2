// The monitor's start: the host guard, the host command file, the start
// without task.
#include "monitor/kern/start.h"

#include <gtest/gtest.h>

#include <string>

#include "basics/function/dialogs/dialogs.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/os/file.h"

namespace qx::monitor::test {
namespace {

class Start : public MonitorInstallation {
 protected:
  // Gives the text of the last recorded message box; the empty case is caught first because back()
  // on an empty vector is undefined.
  std::string letzteMeldung() {
    const auto boxes = dialogs::messageBoxes();
    return boxes.empty() ? std::string() : boxes.back().text;
  }
};

// Blank-padded and lower-case host names must reach the same file: "nacht " is cut and upper-cased
// to NACHT, so both lines land there in call order.
TEST_F(Start, HostCommandLinesAreAppendedAndTakenOverWhole) {
  QxMo_WriteExtBefehlHost("nacht ", "QxMo_EmailSend('A.MAI')");
  QxMo_WriteExtBefehlHost("NACHT", "QxMo_TestLauf('zwei')");
  EXPECT_EQ(hostKommandoDatei("nacht "), "K:\\QX5\\QXMONITOR-H-NACHT.COMM");
  EXPECT_EQ(read("k/QX5/QXMONITOR-H-NACHT.COMM"), "QxMo_EmailSend('A.MAI')\r\nQxMo_TestLauf('zwei')\r\n");
  const auto lines = hostKommandosHolen(hostKommandoDatei("NACHT"));
  // Two, not three: the CR LF after the last line leaves no rest to add. ASSERT, since the next
  // line indexes the result.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "QxMo_TestLauf('zwei')");
  EXPECT_FALSE(has("k/QX5/QXMONITOR-H-NACHT.COMM"));
  // A line written after the take-over starts a new file.
  QxMo_WriteExtBefehlHost("NACHT", "QxMo_TestLauf('drei')");
  EXPECT_EQ(hostKommandosHolen(hostKommandoDatei("NACHT")).size(), 1u);
  // The previous call took the file away, so this one finds none and gives an empty list.
  EXPECT_TRUE(hostKommandosHolen(hostKommandoDatei("NACHT")).empty());
}

TEST_F(Start, TheGuardWantsAHostName) {
  setPublic("CP_START", Value("/X=QxMonitorHost()"));
  EXPECT_EQ(QxMonitorHostCheck(), -1);
  EXPECT_EQ(letzteMeldung(), "Kein Host-Parameter angegeben (/HOST=)!");
}

TEST_F(Start, TheGuardCopiesTheProgramAndLetsOnlyOneCopyRun) {
  write("c/QX5/PROG/QXFWIN.EXE", "programm");
  setPublic("CP_START", Value("/X=QxMonitorHost()/HOST=nacht"));
  // -1 comes back after a launch as well as after a refusal, so only the copied file shows that
  // this call got past the guard.
  EXPECT_EQ(QxMonitorHostCheck(), -1);
  ASSERT_TRUE(has("c/QX5/PROG/QXMONITOR_NACHT.EXE"));
  EXPECT_EQ(read("c/QX5/PROG/QXMONITOR_NACHT.EXE"), "programm");
  // The copy recognises itself, and holds its file while it runs.
  setProgramFile("C:\\QX5\\PROG\\QXMONITOR_NACHT.EXE");
  // This call also opens the copy and keeps the handle in a function-level static. It outlives the
  // switch back to QXFWIN.EXE, which is why the next check is refused.
  EXPECT_EQ(QxMonitorHostCheck(), 0);
  setProgramFile("C:\\QX5\\PROG\\QXFWIN.EXE");
  dialogs::reset();
  EXPECT_EQ(QxMonitorHostCheck(), -1);
  EXPECT_EQ(letzteMeldung(), "Es kann nur eine QxMonitor-Instanz f\x81r nacht gestartet werden!");
}

TEST_F(Start, ModeZeroLoadsTheSettingsWithoutATask) {
  befehle("QxMoTest_Lauf = 'x' [START]\r\n", "LOG-DIR-LOCAL=\"C:\\QX5\\LOG\\\"\r\n");
  lang::callFunction("QxMonitorStart", {Value(0)});
  const Value m = publicValue("oQxMonitor");
  ASSERT_TRUE(m.isObject());
  EXPECT_EQ(text(m, "cLogDirLocal"), "C:\\QX5\\LOG\\");
  // Mode 0 ends after AttributeLoad; the command list is loaded by Befehle in the task cycle.
  EXPECT_TRUE(get(m, "aBefehle").isNil());
  EXPECT_TRUE(dialogs::taskStarts().empty());
  // Again with mode 1: the object exists, nothing more happens.
  lang::callFunction("QxMonitorStart", {Value(1)});
  EXPECT_EQ(publicValue("oQxMonitor").object(), m.object());
  EXPECT_TRUE(dialogs::taskStarts().empty());
  // 37 characters end inside "(Zyk.", before the cycle number; the date is itself cut to six
  // characters, "16.12.".
  EXPECT_EQ(lang::eval("QxMonitorVersion()").text().substr(0, 37), "QxMonitor 2014.01 08:00:00/16.12. (Zy");
}

}  // namespace
}  // namespace qx::monitor::test

namespace qx::monitor::test {
namespace {

TEST(HostKommando, OnlyMonitorCommandsWithLiteralArgumentsPass) {
  struct Fall {
    const char* line;
    bool ok;
  };
  // In the line with "; FERASE('y')" the last character is still ")", so the argument text becomes
  // 'x') ; FERASE('y' and fails at the ")" after 'x', where a comma must stand. The comma in 'a,
  // b' separates nothing, because a quoted text is skipped up to its closing quote.
  const Fall faelle[] = {
      {"QxMo_TestLauf('a, b', \"c\", 12, -1.5, .T., NIL)", true},
      {"QxMo_TestLauf()", true},
      {"  QxMo_TestLauf ( 'x' )  ", true},
      {"QxMo_TestLauf('x') ; FERASE('y')", false},
      {"QxMo_TestLauf(FERASE('y'))", false},
      {"QxMo_TestLauf('x' + cGeheim)", false},
      {"QxMo_TestLauf('offen)", false},
      {"FERASE('y')", false},
      {"QxMo_GibtEsNicht('x')", false},
      {"oQxMonitor:BefehleRefresh()", false},
      {"QxMo_TestLauf", false},
  };
  for (const Fall& f : faelle) EXPECT_EQ(hostKommandoZulaessig(f.line), f.ok) << f.line;
}

}  // namespace
}  // namespace qx::monitor::test
