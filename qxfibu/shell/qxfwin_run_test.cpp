// qxfwin driven from its start through QX_GUI_SCRIPT and the scripted
// driver, on a copy of the demo company: the login of the demo clerk, the
// menu bar from QXWAHL.INI, a pick of an item whose part is loaded by name
// (the connect library's entry), the end, a function run
// (/X=), a task (/S=) and a runtime error's report.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/rights/passwort.h"
#include "platform/os/file.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/shell/shell.h"

namespace qx::shell {
namespace {

class QxfwinRun : public fibu::test::FibuProgramm {
 protected:
  // Runs the program with the start switches and the script lines (none:
  // no script); returns its exit code.
  int run(const std::string& switches, const std::string& script) {
    return qxfwin(script.empty() ? script : "GuiTestClock(36000)\n" + script + "\n", switches);
  }
  bool has(const std::string& rel) const { return std::filesystem::exists(dir_ / rel); }
};

// The steps that log the demo clerk in through the password form.
constexpr const char* kLogin = "\"demo\", 13";
// A step that writes a text expression to R:\OUT.TXT.
std::string writeOut(const std::string& expression) {
  return "{\"EVAL\", \"QxStrfile(" + expression + ", 'R:\\OUT.TXT', .F.)\"}";
}

TEST_F(QxfwinRun, LogsInShowsTheMenuAndEnds) {
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) + ", " + writeOut("GuiTestDump()") +
      ", {\"MENUBAR\", \"Zusatzpakete\", \"Connect\"}, "
      "27, "
      "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()) + '|' + Variable2Text(okStartTask) + '|' + "
      "oQXHaupt:title + '|' + c_hwahl, 'R:\\LOG.TXT', .F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string dump = read("OUT.TXT");
  EXPECT_NE(dump.find("QXHAUPT"), std::string::npos) << dump;
  EXPECT_NE(dump.find("caption=\"QX Demo Demo GmbH"), std::string::npos) << dump;
  EXPECT_NE(dump.find("Benutzer: Demo-Buchhalter (001)"), std::string::npos) << dump;
  // Submenus in section order; a separator counts as an item.
  EXPECT_NE(dump.find("items={>\"~Buchen\", >\"~Verwaltung\", >\"Ver~arbeitung\", >\"~Listen\""), std::string::npos)
      << dump;
  EXPECT_NE(dump.find("\"~Perioden\", -, \"Ben~utzer\""), std::string::npos) << dump;
  const std::string log = read("LOG.TXT");
  // Z/O found the connect library's entry (this copy of the demo has no
  // client table, so no window comes; the window itself is the connect
  // library's test).
  EXPECT_EQ(log.find("Funktion qxco_start nicht vorhanden !"), std::string::npos) << log;
  // After the pick: not busy, the title without the choice's prefix.
  EXPECT_NE(log.find("|.t.|QX Demo Demo GmbH"), std::string::npos) << log;
  EXPECT_EQ(log.find("Connect QX Demo"), std::string::npos) << log;
  EXPECT_EQ(log.substr(log.size() - 4), "|Z/O") << log;
}

// A dispatch nested in a running choice (not from the menu bar) leaves the
// busy flag as it found it, so the next pick does not nest in the main
// thread; an unbuilt target says so once and the program carries on.
TEST_F(QxfwinRun, NestedDispatchKeepsTheBusyFlag) {
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) +
      ", {\"EVAL\", \"okStartTask := .F., QXWAHL('Z/O'), QxStrfile(Variable2Text(okStartTask), 'R:\\OUT.TXT', "
      ".F.)\"}, 13, {\"EVAL\", \"okStartTask := .T.\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("OUT.TXT"), ".f.");
}

// Dropped file names reach the drop command as the value aDatei, never as
// text spliced into it (a name with both quote kinds stays a name), and a
// drag without a file list leaves no list of an earlier drag behind.
TEST_F(QxfwinRun, DroppedNamesAreAValue) {
  os::test::writeFile(dir_ / "NAME.TXT", "a\"b'c).txt");
  os::test::writeFile(dir_ / "CMD1.TXT", "QxStrfile(aDatei[1], 'R:\\OUT.TXT', .F.)");
  os::test::writeFile(dir_ / "CMD2.TXT", "QxStrfile('nochmal', 'R:\\OUT.TXT', .T.)");
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) +
      ", {\"EVAL\", \"oQXHaupt:HandleDragEnter(NIL, {QxMemoRead('R:\\NAME.TXT')}), "
      "oQXHaupt:HandleDragDrop(NIL, NIL, NIL, QxMemoRead('R:\\CMD1.TXT'))\"}, "
      "{\"EVAL\", \"oQXHaupt:HandleDragEnter(NIL, 'Text'), "
      "oQXHaupt:HandleDragDrop(NIL, NIL, NIL, QxMemoRead('R:\\CMD2.TXT'))\"}, 13, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("OUT.TXT"), "a\"b'c).txt");
}

// With a task open the end asks; a "no" leaves no end request behind, so
// the program does not end by itself once the task has gone.
TEST_F(QxfwinRun, RefusedEndQuestionIsNotKeptArmed) {
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) +
      ", {\"EVAL\", \"AADD(aQxTask, {0, 'Probe', NIL})\"}, {\"MENUBAR\", \"System\", \"Ende\"}, "
      "{\"CLICK\", \"Nein\"}, {\"EVAL\", \"ASIZE(aQxTask, 0), QxStrfile(c_hwahl + '|', 'R:\\OUT.TXT', .F.)\"}, "
      "65, {\"EVAL\", \"QxStrfile('weiter', 'R:\\OUT.TXT', .T.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("OUT.TXT"), "|weiter");
}

TEST_F(QxfwinRun, EscAtTheLoginEndsWithoutTheMainLoop) {
  ASSERT_EQ(run("", "GuiTestScript({27})"), 0) << output_;
  EXPECT_FALSE(has("TEMP/QXFIBU_ERROR.LOG"));
  // Under the Qt backend too: the program ends, its windows do not hold it.
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) return;
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  EXPECT_EQ(run("", "GuiTestScript({27})"), 0) << output_;
  EXPECT_EQ(run("", "GuiTestScript({" + std::string(kLogin) + ", {\"MENUBAR\", \"System\", \"Ende\"}})"), 0)
      << output_;
}

// A wrong password shows the refusal and nothing of the company beyond the
// main window's title, which the window made before the login has as
// before: no company line, no clerk's line, no menu bar, no monitor.  The
// box is closed, and Esc at the form asked again ends the program.
// Headless, then under the Qt backend.
TEST_F(QxfwinRun, AWrongPasswordShowsNothingOfTheCompany) {
  const std::string script = "GuiTestScript({\"falsch\", 13, 27, " +
                             writeOut("GuiTestDump() + '|' + Variable2Text(GuiTestLog()) + '|' + "
                                      "Variable2Text(oQxMonitor)") +
                             ", 27})";
  auto check = [&](const char* backend) {
    SCOPED_TRACE(backend);
    ASSERT_EQ(run("", script), 0) << output_;
    const std::string out = read("OUT.TXT");
    EXPECT_NE(out.find("\"QxMsgBox: Falsches Passwort !\""), std::string::npos) << out;
    EXPECT_NE(out.find("#PASSWORT"), std::string::npos) << out;
    for (const char* shown : {"Datum ", "Periode ", "Benutzer:", "items={", "~Buchen", "QXMO_MONITOR"})
      EXPECT_EQ(out.find(shown), std::string::npos) << shown << "\n" << out;
    EXPECT_EQ(out.substr(out.size() - 4), "|nil") << out;
    std::filesystem::remove(dir_ / "OUT.TXT");
  };
  check("headless");
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) return;
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  check("qt offscreen");
}

// The password checked again at the same start: the program lends the
// hash library the same made-ready memory a second time (holding the first
// check's state), and the right password still logs the clerk in while the
// wrong one was refused.
TEST_F(QxfwinRun, AWrongThenTheRightPasswordLogsIn) {
  const std::string script = "GuiTestScript({\"falsch\", 13, 27, " + std::string(kLogin) + ", " +
                             writeOut("Variable2Text(GuiTestLog()) + '|' + ALLTRIM(cp_sbnr)") +
                             ", {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string out = read("OUT.TXT");
  EXPECT_NE(out.find("Falsches Passwort !"), std::string::npos) << out;
  EXPECT_EQ(out.substr(out.size() - 4), "|001") << out;
}

// /X= runs the call up to its balancing bracket, also when an argument
// holds a ")" and the command line goes on behind it.
TEST_F(QxfwinRun, FunctionRunTakesTheWholeCall) {
  ASSERT_EQ(run("/X=QxStrfile(UPPER(\"a)b\") + ')', 'R:\\OUT.TXT', .F.)/MO-START",
                "GuiTestScript({" + std::string(kLogin) + "})"),
            0)
      << output_;
  EXPECT_EQ(read("OUT.TXT"), "A)B)");
}

// /X= may hold any expression, so it runs for a logged-in clerk only, as
// every other start does: Esc at the login, or nobody there to answer it,
// ends the start before the call (an in-process switch on the command line
// changes nothing).
TEST_F(QxfwinRun, FunctionRunNeedsTheLogin) {
  const std::string probe = "/X=QxStrfile('gelaufen', 'R:\\OUT.TXT', .F.)";
  EXPECT_EQ(run(probe, "GuiTestScript({27})"), 1) << output_;
  EXPECT_EQ(run(probe + "/MO-START=1/TASKNR=1", ""), 1) << output_;
  EXPECT_FALSE(has("OUT.TXT"));
  ASSERT_EQ(run(probe, "GuiTestScript({" + std::string(kLogin) + "})"), 0) << output_;
  EXPECT_EQ(read("OUT.TXT"), "gelaufen");
}

// A task started by the dispatcher: the login is asked (a /P= without a
// hand-over proof), then the call runs with its blanks, quotes and
// brackets as they were picked, and the title comes along.
TEST_F(QxfwinRun, TaskRunsTheEncodedCall) {
  const std::string line =
      "/S=" + percentEncode("QxStrfile(\"a b_c\" + ') ' + PROCNAME(0), 'R:\\OUT.TXT', .F.)") +
      std::string(kEncodedMarker) + "/P=1/T=" + percentEncode("Titel/mit Schr\x84gstrich");
  ASSERT_EQ(run(line, "GuiTestScript({" + std::string(kLogin) + "})"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("OUT.TXT").substr(0, 6), "a b_c)");
}

// A choice picked while another runs becomes a task thread of the same
// instance: it keeps the logged-in clerk, so no second login is asked.
TEST_F(QxfwinRun, TaskThreadKeepsTheLoggedInClerk) {
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) +
      ", {\"EVAL\", \"okStartTask := .F.\"}, {\"MENUBAR\", \"Zusatzpakete\", \"Connect\"}, 27, "
      "{\"EVAL\", \"okStartTask := .T., QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("LOG.TXT");
  std::size_t forms = 0;
  for (std::size_t p = 0; (p = log.find("Anmeldung", p)) != std::string::npos; ++p) ++forms;
  EXPECT_LE(forms, 1u) << log;
}

// An error nothing catches: the error log, the numbered copy and the
// counter are written, and the program ends with exit code 1 at once (no
// one sits at the screen, so nothing waits for a comment).
TEST_F(QxfwinRun, RuntimeErrorIsReportedAndEndsWithOne) {
  const std::string login = "GuiTestScript({" + std::string(kLogin) + "})";
  ASSERT_EQ(run("/X=QxNichtDa(1)", login), 1) << output_;
  const std::string log = read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(log.rfind("Info-> \r\n", 0), 0u) << log;
  EXPECT_NE(log.find("Fehler-Beschreibung"), std::string::npos) << log;
  EXPECT_NE(log.find("oError:genCode"), std::string::npos) << log;
  // The fuller log: the call, the heading, the platform, every field of the
  // error record, the call stack at the error and the open tables.
  for (const char* part : {"Aufruf                : ", "/X=QxNichtDa(1)", "FEHLERPROTOKOLL von ",
                           "Betriebssystem      : ", "oError:args         :  ", "oError:tries        : ",
                           "CALLSTACK:", " Dateie(n) Aktuell offen\r\n", "Basic's               : "})
    EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
  EXPECT_NE(log.find(std::string(78, '-')), std::string::npos) << log;
  EXPECT_EQ(read("TEMP/QXFIBU_ERROR_01.LOG"), log);
  EXPECT_EQ(read("TEMP/QXFIBU_ERROR_ZAEHLER.TXT"), "1");
  // A division by zero is no error: it gives 0.
  ASSERT_EQ(run("/X=QxStrfile(STR(1/0), 'R:\\OUT.TXT', .F.)", login), 0) << output_;
  EXPECT_EQ(read("TEMP/QXFIBU_ERROR_ZAEHLER.TXT"), "1");
}

// The hardcopy from the menu: its form offers the choices, and "Drucken"
// prints the main window drawn from its parts.  Headless there is no
// printer and the clerk is told; under the Qt backend the print is a PDF in
// the print folder.  A failed run shows the steps the script ran, with the
// windows each met (the step trace).
TEST_F(QxfwinRun, HardcopyPrintsTheMainWindow) {
  env_.set("QX_GUI_SCRIPT_TRACE", dir_ / "TRACE.TXT");
  auto steps = [&] {
    const std::string trace = read("TRACE.TXT");
    std::filesystem::remove(dir_ / "TRACE.TXT");
    return "\n--- steps\n" + trace;
  };
  const std::string script = "GuiTestScript({" + std::string(kLogin) +
                             ", {\"MENUBAR\", \"System\", \"Hardcopy\"}, {\"CLICK\", \"Drucken\"}, 13, "
                             "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, "
                             "{\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG") << steps();
  const std::string log = read("LOG.TXT");
  EXPECT_NE(log.find("Print: QXHARDCOPY: kein Drucker"), std::string::npos) << log << steps();
  EXPECT_NE(log.find("Hardcopy nicht gedruckt"), std::string::npos) << log;
  std::filesystem::remove(dir_ / "TRACE.TXT");
  if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) return;
  env_.set("QX_GUI", "qt");
  env_.set("QT_QPA_PLATFORM", "offscreen");
  env_.set("QX_PRINT_DIR", "R:\\DRUCK\\");
  std::filesystem::create_directories(dir_ / "DRUCK");
  ASSERT_EQ(run("", "GuiTestScript({" + std::string(kLogin) +
                        ", {\"MENUBAR\", \"System\", \"Hardcopy\"}, {\"CLICK\", \"Drucken\"}, "
                        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .F.)\"}, 13, "
                        "{\"MENUBAR\", \"System\", \"Ende\"}})"),
            0)
      << output_ << read("TEMP/QXFIBU_ERROR.LOG") << steps();
  // The clerk is told in German which file the print went to.
  EXPECT_NE(read("LOG.TXT").find("Hardcopy gedruckt: R:\\DRUCK\\QXHARDCOPY-1.pdf"), std::string::npos)
      << read("LOG.TXT") << steps();
  int pdfs = 0;
  for (const auto& f : std::filesystem::directory_iterator(dir_ / "DRUCK")) {
    ++pdfs;
    EXPECT_EQ(os::test::readFile(f.path()).substr(0, 5), "%PDF-") << f.path();
  }
  EXPECT_EQ(pdfs, 1);
}

// The title refresh asked twice before the next event turn runs once, in
// the main loop, with the clerk's count of open entries (a test run with
// /TES builds it here and appends the time); the version of the demo's mask
// tables matches the program's, and the version window shows them.
TEST_F(QxfwinRun, TitleRefreshAndVersion) {
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) +
      ", {\"EVAL\", \"QxAnzahlEmail(), QxAnzahlEmail(), QxStrfile(QxVersion(), 'R:\\VERS.TXT', .F.)\"}, 13, "
      "{\"EVAL\", \"QxStrfile(oQXHaupt:title, 'R:\\OUT.TXT', .F.)\"}, {\"MENUBAR\", \"System\", \"Version\"}, "
      "{\"EVAL\", \"QxStrfile(GuiTestDump(GuiActiveWindow()), 'R:\\WIN.TXT', .F.)\"}, 27, "
      "{\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("/TES/KERNEL=1", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string title = read("OUT.TXT");
  const std::string suffix = "  (Demo-Buchhalter E-Mail 0).";
  ASSERT_NE(title.find(suffix), std::string::npos) << title;
  EXPECT_EQ(title.find(suffix), title.rfind(suffix)) << title;
  EXPECT_EQ(title.size() - title.find(suffix) - suffix.size(), 8u) << title;  // HH:MM:SS
  EXPECT_EQ(read("VERS.TXT"), "Version 2018.03b");
  // The version window: the demo's mask QXVERSION shows the lines.
  const std::string window = read("WIN.TXT");
  for (const char* line : {"caption=\"Version\"", "Version Qx5Win32      : 2018.03b", "Menu/Suche    : 2018.03b",
                           "Eingabemaske  : 2018.03b", "Letzter Indexlauf     : Datei QXINDEX.LOG nicht vorhanden"})
    EXPECT_NE(window.find(line), std::string::npos) << line << "\n" << window;
}

// With DRAGDROP in the company INI the main window takes dropped files:
// the command runs once with all names in one array.
TEST_F(QxfwinRun, DropZoneFromTheCompanyIni) {
  std::string ini = read("QX5/FIRMA1/QXFIRMA.INI");
  ini += "\r\nDRAGDROP=QxStrfile(Variable2Text(aDatei), 'R:\\OUT.TXT', .F.)\r\n";
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXFIRMA.INI", ini);
  const std::string script = "GuiTestScript({" + std::string(kLogin) +
                             ", {\"EVAL\", \"oQXHaupt:dragDrop({'R:\\a.txt', 'R:\\b c.txt'}, NIL)\"}, "
                             "{\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("OUT.TXT"), "{\"R:\\a.txt\",\"R:\\b c.txt\"}");
}

// The first start of a company with ABFRAGE-DEFAULT-WERTE-BEI-START: the
// message, the settings mask on the system record and the question; "Ja"
// offers it again at the next start, "Nein" writes QxDefault.ok, after
// which the start asks nothing.
TEST_F(QxfwinRun, FirstStartOffersTheCompanySettings) {
  std::string ini = read("QX5/FIRMA1/QXFIRMA.INI");
  ini += "\r\nABFRAGE-DEFAULT-WERTE-BEI-START=\"ON\"\r\n";
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXFIRMA.INI", ini);
  const std::string log = "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\LOG.TXT', .T.)\"}";
  for (const char* answer : {"Ja", "Nein"}) {
    const std::string script = "GuiTestScript({" + std::string(kLogin) + ", " + log + ", 13, " + log + ", 27, " + log +
                               ", {\"CLICK\", \"" + answer + "\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(run("", script), 0) << answer << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string shown = read("LOG.TXT");
    EXPECT_NE(shown.find("Firmenspezifische Eintragungen vorzunehmen!"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Firmeneinstellungen"), std::string::npos) << shown;
    EXPECT_NE(shown.find("FRAGE JN"), std::string::npos) << shown;
    EXPECT_EQ(has("QX5/FIRMA1/QxDefault.ok"), std::string(answer) == "Nein") << answer;
    std::filesystem::remove(dir_ / "LOG.TXT");
  }
  EXPECT_NE(read("QX5/FIRMA1/QxDefault.ok").find(" 001"), std::string::npos) << read("QX5/FIRMA1/QxDefault.ok");
  ASSERT_EQ(run("", "GuiTestScript({" + std::string(kLogin) + ", " + log + ", {\"MENUBAR\", \"System\", \"Ende\"}})"), 0)
      << output_;
  EXPECT_EQ(read("LOG.TXT").find("Firmenspezifische"), std::string::npos) << read("LOG.TXT");
}

// With /ERRORSYS the developers' handler shows the error in a message box
// (OK ends with exit code 1) and writes no error log; without anybody to
// answer it (an unattended run logged in by its account, /U=1), the
// message goes to QXERROR.LOG and the program ends at once.
TEST_F(QxfwinRun, DevelopersHandler) {
  {
    table::WorkArea* pw = table::useArea(true, "", "R:\\QX5\\FIRMA1\\QXPW.DBF", "PWMAP", false);
    ASSERT_NE(pw, nullptr);
    pw->goTop();
    ASSERT_TRUE(pw->rlock());
    pw->put("LOGINNAME", lang::Value(osAccountName()));
    pw->commit();
    table::closeArea();
  }
  ASSERT_EQ(run("/ERRORSYS/X=QxNichtDa(1)", "GuiTestScript({" + std::string(kLogin) + ", {\"CLICK\", \"OK\"}})"), 1)
      << output_;
  EXPECT_FALSE(has("TEMP/QXFIBU_ERROR.LOG"));
  EXPECT_EQ(read("QX5/FIRMA1/QXERROR.LOG").find("QxNichtDa"), std::string::npos);  // the box showed it
  ASSERT_EQ(run("/ERRORSYS/U=1/X=QxNichtDa(2)", ""), 1) << output_;
  EXPECT_FALSE(has("TEMP/QXFIBU_ERROR.LOG"));
  EXPECT_NE(read("QX5/FIRMA1/QXERROR.LOG").find("QxNichtDa"), std::string::npos) << read("QX5/FIRMA1/QXERROR.LOG");
}

// The maker's outside libraries asked at start are looked up by name:
// absent, each leaves one line in QXERROR.LOG of the company and the
// session runs as usual.  The demo ships the monitor's task form, so the
// monitor runs in place of the watch program, which is not asked for.
TEST_F(QxfwinRun, AbsentOutsideLibrariesAreLogged) {
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXWATCH.INI", "[PARAMETER]\r\n");
  ASSERT_EQ(run("/WATCH=ON/MEMCHECK", "GuiTestScript({" + std::string(kLogin) + ", {\"MENUBAR\", \"System\", \"Ende\"}})"),
            0)
      << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string log = read("QX5/FIRMA1/QXERROR.LOG");
  EXPECT_NE(log.find("Programmteil memwatch nicht vorhanden"), std::string::npos) << log;
  EXPECT_EQ(log.find("Programmteil QXWATCH nicht vorhanden"), std::string::npos) << log;
  EXPECT_EQ(log.find("Programmteil QxMonitorStart nicht vorhanden"), std::string::npos) << log;
}

// The monitor's window stands beside the session and behind it: when a
// window of the clerk's that has no owner closes, the active window is the
// main window again, never the monitor's (the clerk's next menu pick and
// keys must reach the main window).
TEST_F(QxfwinRun, AClosedWindowHandsTheFrontToTheMainWindowNotToTheMonitor) {
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) + ", " +
      "{\"EVAL\", \"oD := GuiDialog():new(GuiDesktop(), GuiDesktop(), {10,10}, {300,200}), oD:title := 'Neben', oD:create(), "
      "oD:show()\"}, " +
      writeOut("GuiActiveWindow():title + '|'") + ", {\"EVAL\", \"oD:destroy()\"}, " +
      "{\"EVAL\", \"QxStrfile(GuiActiveWindow():title + '|' + Variable2Text(VALTYPE(oQxMonitor)), 'R:\\LOG.TXT', "
      ".F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("OUT.TXT"), "Neben|");
  const std::string log = read("LOG.TXT");
  EXPECT_EQ(log.rfind("QX Demo Demo GmbH", 0), 0u) << log;
  EXPECT_NE(log.find("|\"O\""), std::string::npos) << log;  // the monitor ran beside
}

// The monitor is a background task of the session: its form runs (the
// monitor object is there) but its window is hidden, so no small empty
// "Monitor" window stands over the main window, which stays active; also
// under Qt, where the monitor's first cycle builds its form again.
TEST_F(QxfwinRun, TheMonitorRunsWithoutAWindowOverTheMainWindow) {
  for (const char* gui : {"headless", "qt"}) {
  SCOPED_TRACE(gui);
  if (std::string(gui) == "qt") {
    if (!std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so")) break;
    env_.set("QX_GUI", "qt");
    env_.set("QT_QPA_PLATFORM", "offscreen");
  }
  const std::string script =
      "GuiTestScript({" + std::string(kLogin) + ", " + writeOut("GuiTestDump()") + ", " +
      "{\"EVAL\", \"QxStrfile(GuiActiveWindow():title + '|' + Variable2Text(VALTYPE(oQxMonitor)), 'R:\\LOG.TXT', "
      ".F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
  ASSERT_EQ(run("", script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string dump = read("OUT.TXT");
  const std::size_t m = dump.find("caption=\"Monitor\"");
  ASSERT_NE(m, std::string::npos) << dump;
  const std::size_t anfang = dump.rfind('\n', m) + 1;
  const std::string zeile = dump.substr(anfang, dump.find('\n', m) - anfang);
  EXPECT_NE(zeile.find(" hidden"), std::string::npos) << zeile;
  const std::string log = read("LOG.TXT");
  EXPECT_EQ(log.rfind("QX Demo Demo GmbH", 0), 0u) << log;
  EXPECT_NE(log.find("|\"O\""), std::string::npos) << log;
  }
}

// The marker of a running index run: a run killed while it worked leaves
// it, and the start says so and how to go on instead of ending silently;
// while a run holds the company's system table the start says that a run
// is under way (or the program must be started again).
TEST_F(QxfwinRun, AStartAfterAKilledIndexRunSaysWhyItEnds) {
  os::test::writeFile(dir_ / "QX5/FIRMA1/QXINDEX.ZWI", "003 QXBUCH");
  // Each start's message is confirmed with Enter.
  ASSERT_EQ(run("", "GuiTestScript({13})"), 0) << output_;
  std::string log = read("QX5/FIRMA1/QXERROR.LOG");
  EXPECT_NE(log.find("** Fehler **  Der letzte Indexlauf wurde abgebrochen (R:\\QX5\\FIRMA1\\QXINDEX.ZWI) ! "
                     "Bitte den Indexlauf wiederholen (Programmstart mit INDEX)"),
            std::string::npos)
      << log;
  std::filesystem::remove(dir_ / "QX5/FIRMA1/QXERROR.LOG");
  {
    std::error_code ec;
    os::File held = os::File::openNative(dir_ / "QX5/FIRMA1/QXSYSDAT.DBF", os::Access::Read,
                                         os::Share::Exclusive, os::Disposition::OpenExisting, ec);
    ASSERT_TRUE(held.isOpen()) << ec.message();
    ASSERT_EQ(run("", "GuiTestScript({13})"), 0) << output_;
  }
  EXPECT_EQ(read("QX5/FIRMA1/QXERROR.LOG").find("abgebrochen"), std::string::npos);
}

}  // namespace
}  // namespace qx::shell
