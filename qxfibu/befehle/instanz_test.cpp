// The log-out countdown, the restart guard, the telephone call and the
// batch files, on the monitor's virtual clock (Wednesday 16.12.2026).
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/appshell_services.h"
#include "monitor/kern/monitor_testutil.h"
#include "qxfibu/befehle/instanz.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::set;
using monitor::test::MonitorInstallation;

// Evaluates the instance commands as command text against a temporary monitor installation and
// checks what they leave behind: log lines, recorded message boxes, task starts and files. SetUp
// writes an empty command list before the monitor is loaded, and mon_ keeps that monitor so a test
// can alter its fields. protokoll() reads the log of day 16 anew on each call, so it has to be
// called after the command whose lines are wanted. logOutText is a plain function of its arguments
// and is tested without the fixture.
class Instanz : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    befehle("");
    mon_ = geladen();
    setPublic("CP_SBSNR", Value("007"));
  }
  std::string protokoll() { return log("QxMonitor_Protokoll16.LOG"); }
  Value mon_;
};

// The rows sit on the edges: 22:00:00 less 10 minutes makes 21:50:00 the first second with a text,
// and 22:10:00 still belongs to the window.
TEST(LogOutText, TheWindowTheCountdownAndTheEnd) {
  struct Fall {
    const char* zeit;
    const char* text;
  } faelle[] = {{"21:49:59", ""},
                {"21:50:00", "Programm wird in 10 Minuten beendet!"},
                {"21:55:30", "Programm wird in 4 Minuten beendet!"},
                {"21:59:59", "Programm wird in 0 Minuten beendet!"},
                {"22:00:00", "Programm wird nun beendet!"},
                {"22:10:00", "Programm wird nun beendet!"},
                {"22:10:01", ""}};
  // Minutes are whole minutes left: at 21:55:30 there are 270 seconds to go, which gives 4, and
  // the last second gives 0.
  for (const Fall& f : faelle)
    EXPECT_EQ(logOutText(zeitSekunden(f.zeit), zeitSekunden("22:00:00"), zeitSekunden("22:10:00"), 10, ""), f.text)
        << f.zeit;
  // A message of the caller's own replaces the countdown text within the warning time.
  EXPECT_EQ(logOutText(zeitSekunden("21:55:00"), zeitSekunden("22:00:00"), zeitSekunden("22:10:00"), 10, "Update!"),
            "Update!");
}

TEST_F(Instanz, TheLogOutWarnsThenEndsTheInstance) {
  uhr(21, 55, 30);
  EXPECT_EQ(lang::eval("QxMo_LogOut('22:00:00', '22:10:00', '', 10)").asInt(), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Programm wird in 4 Minuten beendet!");
  // Empties the recorded boxes, so the count of 1 further down belongs to the second call alone.
  dialogs::reset();
  int ende = -1;
  // The handler notes the code and then throws, which takes control out of the command as a real
  // program end would. Starting from -1, a 0 in ende proves that the handler ran.
  setQuitHandler([&](int code) {
    ende = code;
    throw std::runtime_error("beendet");
  });
  uhr(22, 0, 0);
  EXPECT_ANY_THROW(lang::eval("QxMo_LogOut('22:00:00', '22:10:00', '', 10)"));
  EXPECT_EQ(ende, 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Programm wird nun beendet!");
  EXPECT_NE(protokoll().find("Qxmonitor wird Beendet"), std::string::npos);
}

// Start 09:15:02 and clock 09:15:10 differ in seconds but share the minute 09:15, and that is
// enough for the command to return 0 with a log line.
TEST_F(Instanz, ARestartWithinTheStartMinuteCountsAsDone) {
  uhr(9, 15, 10);
  set(mon_, "cStartTime", Value("09:15:02"));
  EXPECT_EQ(lang::eval("QxMo_Restart()").asInt(), 0);
  EXPECT_NE(protokoll().find("QxMo_Restart: Monitor wurde bereits neugestartet"), std::string::npos);
}

TEST_F(Instanz, ACallOpensTheTaskWithTheDigitsOnly) {
  write("k/TEL/ANRUF.TXT", "+49 (30) 123-45  ");
  // TELEFON.OFF in the directory of the third argument holds the call back: no task starts and
  // ANRUF.TXT stays for a later try.
  write("k/TEL/TELEFON.OFF", "");
  EXPECT_EQ(lang::eval("QxMo_TelefonSuche('K:\\TEL\\ANRUF.TXT', 'QXWIN.EXE', 'K:\\TEL\\')").text(), "");
  EXPECT_TRUE(dialogs::taskStarts().empty());
  EXPECT_TRUE(has("k/TEL/ANRUF.TXT"));
  std::filesystem::remove(native("k/TEL/TELEFON.OFF"));
  lang::eval("QxMo_TelefonSuche('K:\\TEL\\ANRUF.TXT', 'QXWIN.EXE', 'K:\\TEL\\')");
  ASSERT_EQ(dialogs::taskStarts().size(), 1u);
  // The task start adds its hand-over proof ("/UEB=") behind the line.
  const std::string zeile = dialogs::taskStarts()[0].startLine;
  // The plus sign, blanks, brackets and hyphen drop out of "+49 (30) 123-45  ", leaving 493012345.
  // The 007 is the CP_SBSNR from SetUp.
  EXPECT_EQ(zeile.substr(0, zeile.find("/UEB=")), "/D=K:/S=T/F/P=007/T=Telefonanruf/TELNR=493012345");
  EXPECT_EQ(dialogs::taskStarts()[0].program, "QXWIN.EXE");
  // A call that was handed over deletes its file, so the same number is not opened twice.
  EXPECT_FALSE(has("k/TEL/ANRUF.TXT"));
}

TEST_F(Instanz, BatchesGetTheDayAndTheWorkingDate) {
  const std::string aus = native("c/QX5/TEMP/AUS.TXT");
  // The trailing comment keeps the line end away from the command.
  const std::string text = "printf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > '" + aus + "' #<CR>echo zwei >> '" + aus + "' #";
  // Passing the text through a variable spares quoting its own quotation marks inside the
  // evaluated expression.
  lang::setVariable("cBatch", Value(text));
  lang::eval("QxMo_RunBatch(cBatch, 'K:\\PRUEF.OK', .T., .F.)");
  EXPECT_FALSE(has("c/QX5/TEMP/AUS.TXT"));
  EXPECT_NE(protokoll().find("QxMo_RunBatch: Prüfdatei K:\\PRUEF.OK nicht vorhanden."), std::string::npos);
  write("k/PRUEF.OK", "");
  lang::eval("QxMo_RunBatch(cBatch, 'K:\\PRUEF.OK', .T., .F.)");
  // Each <CR> in the text becomes a real CR LF in the batch file.
  EXPECT_EQ(read("c/QX5/TEMP/RUNBATCHTEMP.BAT"),
            "printf '%s|%s|%s' \"$1\" \"$2\" \"$3\" > '" + aus + "' #\r\necho zwei >> '" + aus + "' #");
  // printf writes no line end, so "zwei" follows the date directly.
  EXPECT_EQ(read("c/QX5/TEMP/AUS.TXT"), "Mittwoch|Mi|20261216zwei\n");
  EXPECT_NE(protokoll().find("QxMo_RunBatch: " + text + " ausgeführt!"), std::string::npos);
  // With .T. as the last argument the first one names a batch file; when it is missing, the
  // message goes to the error log.
  lang::eval("QxMo_RunBatch('K:\\FEHLT.BAT', '', .T., .T.)");
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("QxMo_RunBatch: Datei K:\\FEHLT.BAT konnte nicht gefunden werden!"),
            std::string::npos);
}

TEST_F(Instanz, DroppedBatchesRunOnceAndGo) {
  std::filesystem::create_directories(native("k/JOBS"));
  lang::eval("QxMo_IfRunBatch('K:\\JOBS')");
  EXPECT_NE(protokoll().find("QxMo_IfRunBatch: Keine Dateien in K:\\JOBS\\ vorhanden"), std::string::npos);
  const std::string aus = native("k/AUS.TXT");
  write("k/JOBS/A.BAT", "echo a >> '" + aus + "'\n");
  write("k/JOBS/B.BAT", "echo b >> '" + aus + "'\n");
  // Both batches append to one file, so "a\nb\n" shows that each ran once and A before B.
  lang::eval("QxMo_IfRunBatch('K:\\JOBS')");
  EXPECT_EQ(read("k/AUS.TXT"), "a\nb\n");
  EXPECT_FALSE(has("k/JOBS/A.BAT"));
  EXPECT_FALSE(has("k/JOBS/B.BAT"));
  EXPECT_NE(protokoll().find("QxMo_IfRunBatch: 2 Dateien in K:\\JOBS\\ ausgeführt"), std::string::npos);
}

}  // namespace
}  // namespace qx::fibu::befehle::test
