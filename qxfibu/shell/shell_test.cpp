// The shell's pure parts: the command line (/X=, /S=, /T= and the lossless
// task command line), the dispatcher's code table, the error message and
// the report files of the error handler.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/dialogs/fehlerfenster.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/eval.h"
#include "platform/lang/error.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/shell/shell.h"
#include "qxfibu/shell/shell_intern.h"

namespace qx::shell {
namespace {

TEST(ShellCommandLine, CallOfXEndsAtTheBalancingBracket) {
  struct Case {
    const char* start;
    const char* call;
  } cases[] = {
      {"/X=QxListeOp()", "QxListeOp()"},
      {"/D=K:/x=Upper(Lower('a'))/P=1", "Upper(Lower('a'))"},
      {"/X=F(\"a)b\", ')')/P=3", "F(\"a)b\", ')')"},
      {"/X=F(G(1), H(2, I(3)))/T=x", "F(G(1), H(2, I(3)))"},
      {"/X=QxMonitorDef", ""},
      {"/X=F(G(1)", ""},
      {"/S=B/1", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(callOfX(c.start), c.call) << c.start;
}

TEST(ShellCommandLine, CodeAndTitleOfATask) {
  struct Case {
    const char* start;
    const char* code;
    const char* title;
  } cases[] = {
      {"/D=K:/S=B/1/P=001/TAG=01.01.2026/T=Buchungs_Erfassung", "B/1", "Buchungs Erfassung"},
      {"/S=L/5xyz/P=1", "L/5", ""},
      {"/S=F(G(1),'x')/P=1/T=A", "F(G(1),'x')", "A"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(codeOfS(c.start), c.code) << c.start;
    EXPECT_EQ(titleOfT(c.start), c.title) << c.start;
  }
}

// A function call with blanks, both quote kinds, brackets, slashes and
// underscores reaches the task as it was picked, and so does its title.
TEST(ShellCommandLine, TaskCommandLineCarriesACallLosslessly) {
  test::PublicsKept kept({"cQXLaufwerk", "cp_sbsnr", "cp_datum", "CP_START", "cQXFirma", "cQXTemp"});
  setPublic("cQXLaufwerk", lang::Value("K:"));
  setPublic("cp_sbsnr", lang::Value("007"));
  setPublic("cp_datum", lang::Value("18.12.2026"));
  setPublic("CP_START", lang::Value("/F=FIRMA2"));
  setPublic("cQXFirma", lang::Value("FIRMA2"));
  setPublic("cQXTemp", lang::Value(""));
  const std::string code = "QxZiel(\"a b\", 'c)d', {1, 2}, \"x_y/z\")";
  const std::string title = "Liste 1/2 \"neu\" 100%";
  const std::string line = taskCommandLine(code, title);
  EXPECT_EQ(line.find(' '), std::string::npos) << line;
  EXPECT_EQ(line.find('"'), std::string::npos) << line;
  EXPECT_EQ(line.find(')'), std::string::npos) << line;
  EXPECT_EQ(line.rfind("/D=K:/S=", 0), 0u) << line;
  EXPECT_NE(line.find("/P=007"), std::string::npos) << line;
  EXPECT_NE(line.find("/F=FIRMA2"), std::string::npos) << line;
  EXPECT_EQ(codeOfS(line), code);
  EXPECT_EQ(titleOfT(line), title);
  EXPECT_EQ(callOfX(line), "");
  // Plain codes keep the classic form.
  EXPECT_EQ(taskCommandLine("L/5", "Summen und Salden").find("/S=L/5/P=007"), 5u);
  EXPECT_EQ(codeOfS(taskCommandLine("L/5", "Summen und Salden")), "L/5");
  EXPECT_EQ(titleOfT(taskCommandLine("L/5", "Summen und Salden")), "Summen und Salden");
}

TEST(ShellCommandLine, PercentCodingRoundTrips) {
  for (std::string s : {std::string(""), std::string("abc"), std::string("% %41 /)(\"'_\x81\xff"),
                        std::string("\r\n\t")}) {
    const std::string e = percentEncode(s);
    EXPECT_EQ(e.find_first_of("/ ()\"'_"), std::string::npos) << e;
    EXPECT_EQ(percentDecode(e), s);
  }
  EXPECT_EQ(percentDecode("100%"), "100%");  // a stray percent stays
}

TEST(ShellDispatcher, CodeTable) {
  struct Case {
    const char* code;
    const char* function;
    std::size_t args;
  } cases[] = {{"B/1", "QxBuchMaske", 1}, {"B/6", "QxBuchMaske", 1}, {"L/5 Zusatz", "QxListeSuSa", 0},
               {"L/8", "QxListeBilanz", 1},  {"S/5", "QxSepa", 2},      {"V/6", "Passw_Verwaltung", 0}};
  for (const Case& c : cases) {
    const WahlZiel* z = wahlZiel(c.code);
    ASSERT_NE(z, nullptr) << c.code;
    EXPECT_EQ(z->function, c.function);
    EXPECT_EQ(z->args.size(), c.args);
  }
  EXPECT_EQ(wahlZiel("B/5")->args[0].text(), wahlZiel("B/6")->args[0].text());
  EXPECT_EQ(wahlZiel("L/8")->args[0].text(), "G");
  for (const char* none : {"X/1", "L", "", "9/9"}) EXPECT_EQ(wahlZiel(none), nullptr) << none;
}

// The cost-accounting windows run QXMV, which the base library has, over
// tables and with hooks of the cost accounting: without those the item is
// not available, named by what is missing (the hook first, then the table;
// here the cost accounting's hooks are linked in, its tables not open).
TEST(ShellDispatcher, ItemNeedsItsPartsHooksAndTables) {
  const WahlZiel* kostenarten = wahlZiel("Y/1");
  ASSERT_NE(kostenarten, nullptr);
  EXPECT_EQ(kostenarten->function, "QXMV");
  EXPECT_EQ(kostenarten->hooks, std::vector<std::string>{"ZK_KOART"});
  EXPECT_EQ(kostenarten->tables, std::vector<std::string>{"KOART"});
  EXPECT_EQ(wahlFehlt(*kostenarten), "KOART");
  const WahlZiel ohneHook{"Y/1", "QXMV", {}, {"ZK_QXTEST_FEHLT"}, {"KOART"}};
  EXPECT_EQ(wahlFehlt(ohneHook), "ZK_QXTEST_FEHLT");
  EXPECT_EQ(wahlZiel("Y/5")->tables, (std::vector<std::string>{"KOGRUPPE", "KOSTELLE"}));
  // A target of the base library with nothing else to need is there.
  EXPECT_EQ(wahlFehlt(*wahlZiel("V/6")), "");
  EXPECT_EQ(wahlFehlt(*wahlZiel("Z/O")), "qxco_start");
}

TEST(ShellErrorHandler, LineSplitWrapsAtBlanks) {
  EXPECT_EQ(LineSplit("", 50), "");
  EXPECT_EQ(LineSplit("kurz", 50), "kurz");
  EXPECT_EQ(LineSplit("aaa bbb ccc", 7), "aaa bbb;ccc");
  EXPECT_EQ(LineSplit("eins\r\nzwei", 50), "eins;zwei");
  const std::string lang =
      "Die Tabelle ist von einem anderen Programm exklusiv geoeffnet worden und kann nicht gelesen werden";
  const std::string split = LineSplit(lang, 50);
  std::size_t from = 0;
  while (from <= split.size()) {
    const auto end = split.find(';', from);
    const std::string line = split.substr(from, end == std::string::npos ? std::string::npos : end - from);
    EXPECT_LE(line.size(), 50u) << line;
    if (end == std::string::npos) break;
    from = end + 1;
  }
  EXPECT_NE(split.find(';'), std::string::npos);
}

TEST(ShellErrorHandler, ErrorMessageLines) {
  lang::ErrorInfo e;
  e.severity = lang::Severity::Error;
  e.subSystem = "DBFNTX";
  e.subCode = 1001;
  e.description = "Datei nicht gefunden";
  e.thread = 3;
  EXPECT_EQ(ErrorMessage(e), "Fehler DBFNTX/1001;Fehler-Beschreibung : Datei nicht gefunden;Thread ID : 3");
  e.severity = lang::Severity::Warning;
  e.filename = "QXBUCH.DBF";
  e.operation = "DBUSEAREA";
  e.cargo = lang::Value::array({lang::Value("alt"), lang::Value(7), lang::Value("Sitzung weg")});
  EXPECT_EQ(ErrorMessage(e),
            "Warnung DBFNTX/1001;Fehler-Beschreibung : Datei nicht gefunden;Datei : QXBUCH.DBF;Operation : "
            "DBUSEAREA;Thread ID : 3;alt;Sitzung weg");
}

// The report files: the copy ring wraps after 30, a report number that
// another writer holds is skipped, and the mail request names the sender,
// the recipient and the subject without line breaks.
TEST(ShellErrorHandler, ReportFiles) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  test::PublicsKept kept({"cQXTemp", "cQXVerzeichniss", "CP_DATEI_ERRORSYSMELDUNGEN", "cp_sbemail", "cp_sbnr",
                          "cp_sbname", "aINIFirma", "CP_START"});
  setPublic("cQXTemp", lang::Value("T:\\TEMP\\"));
  setPublic("cQXVerzeichniss", lang::Value("\\QX5\\FIRMA1\\"));
  setPublic("CP_DATEI_ERRORSYSMELDUNGEN", lang::Value("T:\\EMAIL\\OUT\\FEHLER"));
  setPublic("cp_sbemail", lang::Value("ohne-at-zeichen"));
  setPublic("cp_sbnr", lang::Value("001"));
  setPublic("cp_sbname", lang::Value("Anna\r\nB"));
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nVERSION = '5.2'\r\n"));
  setPublic("CP_START", lang::Value(""));
  os::test::writeFile(t / "TEMP/QXFIBU_ERROR_ZAEHLER.TXT", "30");
  os::test::writeFile(t / "EMAIL/OUT/FEHLER001.TXT", "ein anderer Bericht");
  const std::string report = QxErrorLogKommentar("Protokoll", "Meldung");
  EXPECT_EQ(report, "Info-> \r\nProtokoll");
  EXPECT_EQ(os::test::readFile(t / "TEMP/QXFIBU_ERROR.LOG"), report);
  EXPECT_EQ(os::test::readFile(t / "TEMP/QXFIBU_ERROR_ZAEHLER.TXT"), "1");
  EXPECT_EQ(os::test::readFile(t / "TEMP/QXFIBU_ERROR_01.LOG"), report);
  EXPECT_EQ(os::test::readFile(t / "EMAIL/OUT/FEHLER001.TXT"), "ein anderer Bericht");
  EXPECT_EQ(os::test::readFile(t / "EMAIL/OUT/FEHLER002.TXT"), report);
  const std::string mail = os::test::readFile(t / "EMAIL/OUT/FEHLER002.INI");
  EXPECT_EQ(mail, std::string("[EMAIL]\r\nSender=\"") + kErrorReportSender + "\"\r\nEmpfaenger=\"" +
                      kErrorReportRecipient + "\"\r\nBetreff=\"QXERROR 5.2 001 AnnaB\"\r\n");

  // Without a company INI: the report file and its mail request all the
  // same (subject without a version); a quote in the clerk's address stays
  // text.
  setPublic("aINIFirma", lang::Value());
  QxErrorLogKommentar("Ohne", "Meldung");
  EXPECT_EQ(os::test::readFile(t / "EMAIL/OUT/FEHLER003.TXT"), "Info-> \r\nOhne");
  const std::string mail3 = os::test::readFile(t / "EMAIL/OUT/FEHLER003.INI");
  EXPECT_NE(mail3.find("\r\nBetreff=\"QXERROR 001 AnnaB\"\r\n"), std::string::npos) << mail3;
  setPublic("cp_sbemail", lang::Value("a\"+QxQuitTest()+\"@x.de"));
  QxErrorLogKommentar("Dritter", "Meldung");
  const std::string mail2 = os::test::readFile(t / "EMAIL/OUT/FEHLER004.INI");
  EXPECT_EQ(lang::eval(mail2.substr(mail2.find("Sender=") + 7, mail2.find("\r\n", mail2.find("Sender=")) - mail2.find("Sender=") - 7)).text(),
            "a\"+QxQuitTest()+\"@x.de") << mail2;

  // A data directory without FIRMA: only the runtime error log.
  setPublic("cQXVerzeichniss", lang::Value("\\QX5\\DATEN\\"));
  QxErrorLogKommentar("Zweiter", "Meldung");
  EXPECT_EQ(os::test::readFile(t / "TEMP/QXFIBU_ERROR_ZAEHLER.TXT"), "3") << "the count of the runs above";
  EXPECT_EQ(os::test::readFile(t / "TEMP/QXFIBU_ERROR.LOG"), "Info-> \r\nZweiter");
}


TEST(ShellErrorHandler, ButtonsOfTheDevelopersHandler) {
  struct Case {
    bool canDefault, canRetry;
    std::vector<std::string> buttons;
  } cases[] = {{true, true, {"Beenden", "Wiederholen", "Ignorieren"}},
               {false, true, {"Wiederholen", "Abbrechen"}},
               {true, false, {"OK", "Abbrechen"}},
               {false, false, {"OK"}}};
  for (const Case& c : cases) EXPECT_EQ(classicButtons(c.canDefault, c.canRetry), c.buttons);
}

// The mask tables in the program folder: the company's INI arrays get the
// folder and the settings once.  A function run inside the instance (the
// side windows' task threads, several at once) finds them set and leaves
// the arrays as they are: rebuilding their sections again, under the other
// threads reading them, crashed the program now and then.
TEST(ShellStart, MaskTablesOfTheProgramFolderAreSetOnceAndThenOnlyRead) {
  os::test::TempDir t;
  os::test::EnvGuard env;
  env.set("QX_DRIVE_T", t.path());
  os::test::writeFile(std::filesystem::path(t.path()) / "QX5" / "QXMENU.DBF", "");
  test::PublicsKept kept({"cQXExeLaufwerk", "cQXExeVerzeichnis", "aINIFirma", "aINIQxDateien"});
  setPublic("cQXExeLaufwerk", lang::Value("T:"));
  setPublic("cQXExeVerzeichnis", lang::Value("\\QX5\\"));
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nMENUE = 1\r\n[QXMENU]\r\nDIR = 'K:\\'\r\n"));
  setPublic("aINIQxDateien", INIRead("[QXMENU]\r\nDATEI = 'QXMENU'\r\n[QXEMASK]\r\nDATEI = 'QXEMASK'\r\n"));
  const lang::Value firma = publicValue("aINIFirma"), dateien = publicValue("aINIQxDateien");
  maskTablesFromProgramFolder();
  EXPECT_EQ(INIFind(firma, lang::Value("QXMENU"), "DIR").text(), "T:\\QX5\\");
  EXPECT_EQ(INIFind(firma, lang::Value("QXEMASK"), "DIR").text(), "T:\\QX5\\");
  EXPECT_EQ(INIFind(dateien, lang::Value("QXEMASK"), "ADS").text(), "OFF");
  EXPECT_EQ(INIFind(firma, lang::Value("PARAMETER"), "ALTSPRUNG-TASK").asInt(), 10);
  auto sectionArrays = [](const lang::Value& ini) {
    std::vector<const lang::Array*> out;
    for (const lang::Value& sec : ini.arr().items) out.push_back(&sec.arr());
    return out;
  };
  const auto firmaBefore = sectionArrays(firma), dateienBefore = sectionArrays(dateien);
  maskTablesFromProgramFolder();
  EXPECT_EQ(sectionArrays(firma), firmaBefore) << "a section of the company INI was rebuilt";
  EXPECT_EQ(sectionArrays(dateien), dateienBefore) << "a section of the file catalogue was rebuilt";
}

}  // namespace
}  // namespace qx::shell
