// The error window on the virtual clock: "ok", the time limit and the
// countdown; the numbered report and the mail request beside it.
#include "basics/function/dialogs/fehlerfenster.h"

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/lang/callstack.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::test {
namespace {

using lang::Value;

// Runs the error window with scripted user input on a virtual clock and then reads back the files
// it leaves on the test drive. Tests queue driver steps first and call QxMsgBoxError afterwards,
// because that call blocks until a click, a close, the time limit or an idle error ends its wait.
// The fixture gives them an empty desktop and an empty shown log. Publics that the report or the
// mail request reads are set per test and held by PublicsKept.
Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

// SetUp and TearDown both destroy the desktop's child windows, so the checks for an empty
// childList() see windows of the running test only.
class ErrorWindow : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    CRTBOXClose();
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    gui::driver::useVirtualClock(36000);
    // Taking the log empties it, so a later takeShownLog() returns what the test itself showed.
    gui::takeShownLog();
  }
  void TearDown() override {
    gui::driver::clearScript();
    gui::driver::useRealClock();
    // Destroying windows can leave events queued; the loop below fetches them before the
    // installation is torn down, so none reaches the next test.
    for (const gui::PartRef& w : gui::desktop()->childList()) w->destroy();
    while (gui::GuiThread::current().pending() > 0) gui::GuiThread::current().fetch(1);
    Installation::TearDown();
  }
  // Each step is itself an array, the command first and its arguments after it; this wraps the
  // steps in the outer array.
  static void script(std::vector<Value> steps) { gui::driver::script(arr(std::move(steps))); }
};

TEST_F(ErrorWindow, OkEndsTheWaitAndTheReportDescribesTheProgram) {
  PublicsKept kept({"cp_sbemail", "CP_DATEI_ERRORSYSMELDUNGEN", "CP_EMASK_ERRORSYSMELDUNGEN", "cp_datum",
                    "CP_SATZLOCK_ERRORSYSMELDUNGEN", "oLiLa"});
  // An empty lock text and a nil oLiLa make errorReportText leave out the SATZLOCK and ListLabel
  // lines, so the pattern below can end with the EMASK line.
  setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(""));
  setPublic("oLiLa", Value());
  setPublic("cp_datum", Value("18.12.2026"));
  setPublic("CP_EMASK_ERRORSYSMELDUNGEN", Value("KUNDE->NAME"));
  script({arr({Value("CLICK"), Value("ok")})});
  const std::int64_t before = lang::clock().nowMs();
  {
    // This frame stands in for the calling program; its name and line must come back in the
    // report's stack as "OEFFNEN(77)".
    lang::CallFrame caller("OEFFNEN", 77);
    EXPECT_TRUE(lang::callFunction("QxMsgBoxError", {}).isNil());
  }
  // The default limit is 600 seconds, so less than one second on the clock proves that the click
  // ended the wait.
  EXPECT_LT(lang::clock().nowMs() - before, 1000);
  EXPECT_TRUE(gui::desktop()->childList().empty());
  std::vector<std::string> shown = gui::takeShownLog();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "QX-Fehlermeldung"), shown.end());

  ASSERT_TRUE(has("k/QX5/FIRMA1/QXERROR001.LOG"));
  std::string report = read("k/QX5/FIRMA1/QXERROR001.LOG");
  // Blanks count here: the six after QXFWIN.EXE are three separators of two around empty CP_START,
  // CP_START1 and CP_START2, and the 0 of the open files is right-aligned to ten places. Other
  // stack frames may stand before and after OEFFNEN.
  std::regex want(
      "Kein Text\r\n\r\nFIRMA1 007 Anna 18\\.12\\.2026/\\d\\d:\\d\\d  Login .* IP .*\r\n\r\n"
      "Aufruf                : C:\\\\QX5\\\\PROG\\\\QXFWIN\\.EXE      \r\n"
      "Laufwerk              : K:\r\n"
      "Verzeichnis Daten     : \\\\QX5\\\\FIRMA1\\\\\r\n"
      "Verzeichnis EXE-File  : \\\\QX5\\\\PROG\\\\\r\n"
      "Verzeichnis Temp      : C:\\\\QX5\\\\TEMP\\\\\r\n\r\n"
      "Basic's               : .*\r\n\r\n"
      "(\r\n   [A-Z_]+\\(\\d+\\))*\r\n   OEFFNEN\\(77\\)(\r\n   .*)*"
      "\r\n\r\n         0Dateien Aktuell offen\r\n"
      "\r\n\r\nEMASK letztes Feld KUNDE->NAME\r\n");
  EXPECT_TRUE(std::regex_match(report, want)) << report;
  // Without a company setting there is no mail request.
  EXPECT_EQ(publicValue("CP_DATEI_ERRORSYSMELDUNGEN").text(), "");
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/FIRMA1")))
    EXPECT_NE(e.path().extension(), ".INI") << e.path();
}

TEST_F(ErrorWindow, TimeLimitAndCountdown) {
  PublicsKept kept({"cDump", "CP_DATEI_ERRORSYSMELDUNGEN"});
  // WAIT counts hundredths of a second: 300 + 700 make the 10000 ms of the first case. After 3 of
  // 10 seconds the countdown shows 7, or 6 once a fraction more has passed, as it cuts off
  // fractions. The second WAIT keeps the script busy up to the limit; with no step left the idle
  // rule would end the wait instead. An elapsedMs of -1 means that no exact time is expected.
  struct Case {
    double seconds;
    std::vector<Value> steps;  // before the time runs out
    const char* countdown;     // in the dump taken by the steps
    std::int64_t elapsedMs;    // when the wait ended
  } cases[] = {
      {10,
       {arr({Value("WAIT"), Value(300)}), arr({Value("EVAL"), Value("cDump := GuiTestDump()")}),
        arr({Value("WAIT"), Value(700)})},
       "noch 00:0[67]", 10000},
      // An hour and more: minutes and seconds only.
      {3725, {arr({Value("EVAL"), Value("cDump := GuiTestDump()")}), arr({Value("CLOSE")})}, "noch 02:0[45]", -1},
  };
  for (const auto& c : cases) {
    setPublic("cDump", Value(""));
    script(c.steps);
    const std::int64_t before = lang::clock().nowMs();
    ErrorWindowArgs a;
    a.text = "Tabelle fehlt";
    a.maxSeconds = c.seconds;
    std::string path = QxMsgBoxError(a);
    if (c.elapsedMs >= 0) EXPECT_EQ(lang::clock().nowMs() - before, c.elapsedMs) << c.seconds;
    else EXPECT_LT(lang::clock().nowMs() - before, 5000) << c.seconds;  // the close ended it
    std::string dump = publicValue("cDump").text();
    EXPECT_TRUE(std::regex_search(dump, std::regex(c.countdown))) << dump;
    // The file name comes from the returned path because the number moves on: the first case's
    // report is still fresh, so the second case gets the next one.
    EXPECT_EQ(read("k/QX5/FIRMA1/" + path.substr(path.rfind('\\') + 1)).substr(0, 13), "Tabelle fehlt");
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
}

// Nobody at the screen and no script step left: the window does not sit out
// its ten minutes but ends at once with "GUI waits for input", as every
// other dialog does, and the report is written all the same.
TEST_F(ErrorWindow, NobodyToAnswerEndsTheWaitAtOnceAndKeepsTheReport) {
  PublicsKept kept({"CP_DATEI_ERRORSYSMELDUNGEN"});
  // Once this one-second step is used up nobody can answer, although most of the default 600
  // seconds remain.
  script({arr({Value("WAIT"), Value(100)})});
  const std::int64_t before = lang::clock().nowMs();
  ErrorWindowArgs a;
  a.text = "Tabelle fehlt";
  std::string fehler;
  // If nothing is raised, fehler stays empty and the search for the message below fails.
  try {
    QxMsgBoxError(a);
  } catch (const lang::RuntimeError& e) {
    fehler = e.what();
  }
  EXPECT_NE(fehler.find("GUI waits for input"), std::string::npos) << "ended after "
                                                                    << lang::clock().nowMs() - before << " ms";
  EXPECT_LT(lang::clock().nowMs() - before, 5000);
  // The window must be gone even though the wait ended by an exception.
  EXPECT_TRUE(gui::desktop()->childList().empty());
  EXPECT_EQ(read("k/QX5/FIRMA1/QXERROR001.LOG").substr(0, 13), "Tabelle fehlt");
}

TEST_F(ErrorWindow, ReportNumbers) {
  const std::string base = "K:\\QX5\\FIRMA1\\QXERR";
  // Writes report n and sets its last write time back by whole days, as claimReportFile decides by
  // that date whether a number is free again.
  auto age = [&](int n, int days) {
    char name[48];
    std::snprintf(name, sizeof name, "k/QX5/FIRMA1/QXERR%03d.LOG", n);
    write(name, "alt");
    std::filesystem::last_write_time(native(name),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * days));
  };
  age(1, 0);
  age(2, 0);
  EXPECT_EQ(claimReportFile(base, ".LOG"), base + "003.LOG");
  // The number is taken at once: a second writer gets the next one.
  EXPECT_EQ(claimReportFile(base, ".LOG"), base + "004.LOG");
  // Three days old is before yesterday, so 001 is handed out again ahead of the missing 005.
  age(1, 3);
  EXPECT_EQ(claimReportFile(base, ".LOG"), base + "001.LOG");
  age(1, 1);  // yesterday's reports stay
  EXPECT_EQ(claimReportFile(base, ".LOG"), base + "005.LOG");
  // With 500 fresh reports no number is free, and the last one is returned to be overwritten.
  for (int n = 1; n <= 500; ++n) age(n, 0);
  EXPECT_EQ(claimReportFile(base, ".LOG"), base + "500.LOG");
}

TEST_F(ErrorWindow, MailRequestBesideTheReport) {
  PublicsKept kept({"cp_sbemail", "CP_DATEI_ERRORSYSMELDUNGEN", "aINIFirma"});
  std::filesystem::create_directories(native("k/QX5/FIRMA1/MAIL"));
  // An email without "@" or none at all gives the installation's sender. Without a VERSION the
  // subject keeps both blanks around the empty text, hence "QXERROR  007".
  struct Case {
    const char* ini;
    Value email;
    const char* name;
    const char* sender;
    const char* subject;
  } cases[] = {
      {"VERSION = '5.2'\r\n", Value("anna@firma.de"), "Anna", "anna@firma.de", "QXERROR 5.2 007 Anna"},
      {"VERSION = '5.2'\r\nERRORSYS-BETREFF = 'Absturz'\r\n", Value("anna"), "Anna", kErrorReportSender,
       "Absturz 007 Anna"},
      // Only the report file is set: the request all the same, from the
      // installation's sender to its recipient.
      {"", Value(), "Anna", kErrorReportSender, "QXERROR  007 Anna"},
      {"VERSION = '5.2'\r\n", Value("anna"), "Anna", kErrorReportSender, "QXERROR 5.2 007 Anna"},
      // Quotes and line breaks in a name stay text: no line, no code added.
      {"", Value("a\"+QxQuitTest()+\"@x.de\r\nEmpfaenger=\"boese@x.de"), "An\"na'\r\nBetreff=x",
       "a\"+QxQuitTest()+\"@x.deEmpfaenger=\"boese@x.de", "QXERROR  007 An\"na'Betreff=x"},
  };
  // Follows the report number: each case leaves a fresh report, so case n gets number n.
  int n = 0;
  for (const auto& c : cases) {
    ++n;
    setPublic("aINIFirma", INIRead(std::string("[PARAMETER]\r\nERRORSYS-DATEI = 'K:\\QX5\\FIRMA1\\MAIL\\FEHLER'\r\n") +
                                   c.ini));
    setPublic("cp_sbemail", c.email);
    setPublic("cp_sbname", Value(c.name));
    script({arr({Value("CLICK"), Value("ok")})});
    ErrorWindowArgs a;
    std::string report = QxMsgBoxError(a);
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    EXPECT_EQ(report, std::string("K:\\QX5\\FIRMA1\\MAIL\\FEHLER") + num + ".TXT");
    std::string request = read(std::string("k/QX5/FIRMA1/MAIL/FEHLER") + num + ".INI");
    std::vector<std::string> lines;
    // Only text closed by CR LF becomes a line; an unclosed rest would be dropped.
    for (std::size_t p = 0, q; (q = request.find("\r\n", p)) != std::string::npos; p = q + 2)
      lines.push_back(request.substr(p, q - p));
    // The section and three keys; a line break let through from a name or address would add a
    // fifth line.
    ASSERT_EQ(lines.size(), 4u) << request;
    EXPECT_EQ(lines[0], "[EMAIL]");
    auto value = [&](const std::string& line, const std::string& key) {
      EXPECT_EQ(line.substr(0, key.size() + 1), key + "=") << line;
      // Evaluating the literal must give back the plain text; a quote that closed it early would
      // let QxQuitTest() run as code.
      return lang::eval(line.substr(key.size() + 1)).text();
    };
    EXPECT_EQ(value(lines[1], "Sender"), c.sender);
    EXPECT_EQ(value(lines[2], "Empfaenger"), kErrorReportRecipient);
    EXPECT_EQ(value(lines[3], "Betreff"), c.subject);
  }
}

}  // namespace
}  // namespace qx::test
