// The monitor's log entries and the backwards reading of a log file's
// last lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <string>

#include "monitor/kern/monitor.h"
#include "monitor/kern/monitor_testutil.h"

namespace qx::monitor::test {
namespace {

class Log : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    m_ = newMonitor();
    set(m_, "cLogDirLocal", Value("C:\\QX5\\TEMP\\"));
    set(m_, "cLogDir", Value("K:\\QX5\\EMAIL\\LOG\\"));
  }
  // The file's last-write date set to a day (YYYY, MM, DD).
  void datiere(const std::string& rel, int y, int mo, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const utimbuf t{std::mktime(&tm), std::mktime(&tm)};
    ::utime(native(rel).c_str(), &t);
  }
  Value m_;
};

TEST_F(Log, AnEntryHasItsHeaderAndDuration) {
  uhr(8, 15, 2);
  set(m_, "cTime", Value("08:13:47"));
  Aufzeichnung(m_, "text", 1);
  EXPECT_EQ(read("c/QX5/TEMP/QxMonitor_Protokoll16.LOG"), "Mi 16.12.2026  08:15:02   text  01 Min 15 Sek\r\n");
  struct Fall {
    int elapsed;
    const char* dauer;
  };
  for (const Fall& f : {Fall{0, ""}, Fall{59, "  59 Sek"}, Fall{3599, "  59 Min 59 Sek"}, Fall{7260, "  02 Std 01 Min"}}) {
    SCOPED_TRACE(f.elapsed);
    set(m_, "cTime", Value(lang::timeOfDayText(8 * 3600 + 15 * 60 + 2 - f.elapsed)));
    Aufzeichnung(m_, "t", 2);
    const std::string all = read("c/QX5/TEMP/QxMonitor_PostEin16.LOG");
    EXPECT_EQ(all.substr(all.rfind("Mi ")), std::string("Mi 16.12.2026  08:15:02   t") + f.dauer + "\r\n");
  }
  Aufzeichnung(m_, "ohne", 3, false);
  Aufzeichnung(m_, "roh", 3, true, false);
  Aufzeichnung(m_, "zwei\nzeilen", 3, false);
  EXPECT_EQ(read("c/QX5/TEMP/QxMonitor_PostAus16.LOG"),
            "Mi 16.12.2026  08:15:02   ohne\r\nrohMi 16.12.2026  08:15:02   zwei\nzeilen");
}

TEST_F(Log, AHostWritesCentrallyAndSwitchedOffCategoriesStaySilent) {
  set(m_, "cHost", Value("NACHT"));
  Aufzeichnung(m_, "x", 4, false);
  EXPECT_EQ(read("k/QX5/EMAIL/LOG/QxMonitor_Fehler16.LOG"), "Mi 16.12.2026  08:00:00 NACHT  x\r\n");
  EXPECT_EQ(text(m_, "cLetzteEmailFehler"), "Mi 16.12.2026  08:00:00 NACHT  x\r\n");
  Aufzeichnung(m_, "e", 5);
  Aufzeichnung(m_, "s", 6);
  EXPECT_FALSE(has("k/QX5/EMAIL/LOG/QxMonitor_Ereignis16.LOG"));
  EXPECT_FALSE(has("k/QX5/EMAIL/LOG/QxMonitor_Server16.LOG"));
  set(m_, "tfLogEreignisAktiv", Value(true));
  Aufzeichnung(m_, "e", 5);
  EXPECT_TRUE(has("k/QX5/EMAIL/LOG/QxMonitor_Ereignis16.LOG"));
}

TEST_F(Log, TheFirstEntryOfAnotherDayStartsTheFileAnew) {
  Aufzeichnung(m_, "dezember", 1, false);
  setPublic("cp_datum", Value("16.01.2027"));
  Aufzeichnung(m_, "januar", 1, false);
  Aufzeichnung(m_, "noch einer", 1, false);
  EXPECT_EQ(read("c/QX5/TEMP/QxMonitor_Protokoll16.LOG"),
            "Sa 16.01.2027  08:00:00   januar\r\nSa 16.01.2027  08:00:00   noch einer\r\n");
  // A file left by an earlier month, whatever the time of day it was
  // written, is replaced too.
  write("c/QX5/TEMP/QxMonitor_Socket16.LOG", "alt\r\n");
  datiere("c/QX5/TEMP/QxMonitor_Socket16.LOG", 2026, 12, 16);
  Aufzeichnung(m_, "neu", 10, false);
  EXPECT_EQ(read("c/QX5/TEMP/QxMonitor_Socket16.LOG"), "Sa 16.01.2027  08:00:00   neu\r\n");
}

TEST_F(Log, TwoProcessesStartingTheDaysFileKeepBothEntries) {
  write("c/QX5/TEMP/QxMonitor_Protokoll16.LOG", "vom letzten Monat\r\n");
  datiere("c/QX5/TEMP/QxMonitor_Protokoll16.LOG", 2026, 11, 16);
  std::string out;
  for (int child = 0; child < 2; ++child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (int i = 0; i < 50; ++i) Aufzeichnung(m_, "p" + std::to_string(child), 1, false);
      ::_exit(0);
    }
  }
  for (int i = 0; i < 2; ++i) ::wait(nullptr);
  const std::string all = read("c/QX5/TEMP/QxMonitor_Protokoll16.LOG");
  EXPECT_EQ(all.find("letzten"), std::string::npos);
  int lines = 0;
  for (std::size_t at = 0; (at = all.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 100);
}

TEST_F(Log, TheLastLinesAreReadNewestFirst) {
  write("c/QX5/TEMP/A.LOG", "eins\r\nzwei\r\ndrei\r\n");
  Value r = lang::eval("QxMemoReadB2Array('C:\\QX5\\TEMP\\A.LOG', 10)");
  ASSERT_EQ(r.arr().items.size(), 10u);
  EXPECT_EQ(r.arr().items[0].text(), "");
  EXPECT_EQ(r.arr().items[1].text(), "drei");
  EXPECT_EQ(r.arr().items[3].text(), "eins");
  EXPECT_TRUE(r.arr().items[4].isNil());
  // A long line across several blocks, and a CR LF split by a block edge.
  const std::string lang(350, 'x');
  std::string text = "anfang\r\n" + lang + "\r\n";
  text += std::string(100 - (text.size() + 1) % 100, 'y') + "\r\nende";
  write("c/QX5/TEMP/B.LOG", text);
  r = lang::eval("QxMemoReadB2Array('C:\\QX5\\TEMP\\B.LOG', 3)");
  EXPECT_EQ(r.arr().items[0].text(), "ende");
  EXPECT_EQ(r.arr().items[2].text(), lang);
  write("c/QX5/TEMP/C.LOG", std::string(60, 'z'));
  r = lang::eval("QxMemoReadB2Array('C:\\QX5\\TEMP\\C.LOG', 2)");
  EXPECT_EQ(r.arr().items[0].text(), std::string(60, 'z'));
  EXPECT_TRUE(r.arr().items[1].isNil());
  r = lang::eval("QxMemoReadB2Array('C:\\QX5\\TEMP\\FEHLT.LOG', 2)");
  EXPECT_EQ(r.arr().items.size(), 2u);
  EXPECT_TRUE(r.arr().items[0].isNil());
}

}  // namespace
}  // namespace qx::monitor::test
