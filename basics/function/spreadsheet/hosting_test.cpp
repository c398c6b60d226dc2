// Spreadsheet hosting: the hosting folder, job numbers, status lines, the
// job script, the hand-over with its register, the host's run and the poll.
#include "basics/function/spreadsheet/hosting.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/system.h"
#include "platform/table/workarea.h"

namespace qx::test {
namespace {

using lang::Value;

constexpr const char* kJob = "K:\\QX5\\PROG\\HOSTING\\EXCEL_007_001";

class Hosting : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    setProgramFile("C:\\QX5\\PROG\\QXFWIN.EXE");
    setPublic("cp_datum", Value("05.03.2024"));
    setPublic("cp_sbsnr", Value("007"));
    std::filesystem::create_directories(native("c/QX5/TEMP"));
    std::filesystem::create_directories(native("k/QX5/PROG/HOSTING"));
    scope_ = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    scope_.reset();
    KatalogTest::TearDown();
  }
  // A data table of the company with one record.
  void kunden(const std::string& name = "KUNDEN") {
    table::createTable("K:\\QX5\\FIRMA1\\" + name + ".DBF", {{"NAME", 'C', 10, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\" + name + ".DBF", "MK", false);
    a->append();
    a->put("NAME", Value("Meier"));
    a->unlock();
    table::closeArea();
  }
  std::string job(const std::string& ext) const { return read("k/QX5/PROG/HOSTING/EXCEL_007_001" + ext); }
  std::unique_ptr<lang::PrivateScope> scope_;
};

// {program file, hosting folder}: the data drive in front, a "__" suffix
// of the folder cut.
TEST_F(Hosting, TheHostingFolderLiesBesideTheProgramOnTheDataDrive) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\QX5\\PROG\\QXFWIN.EXE", "K:\\QX5\\PROG\\HOSTING\\"},
      {"C:\\QX5\\APP__TEST\\QXFWIN.EXE", "K:\\QX5\\APP\\HOSTING\\"},
  };
  for (const auto& [program, folder] : cases) {
    setProgramFile(program);
    EXPECT_EQ(excelHostingFolder(), folder) << program;
  }
}

TEST_F(Hosting, AJobNumberIsTakenWhileItsScriptAndItsEntryExist) {
  lang::declarePrivate("aHostingIni", INIRead(""));
  lang::declarePrivate("nJobCount", Value(0));
  EXPECT_EQ(Excel_Hosting_Datei(), kJob);
  EXPECT_EQ(lang::getVariable("nJobCount").asInt(), 1);
  write("k/QX5/PROG/HOSTING/EXCEL_007_001.SCR", "x");
  EXPECT_EQ(Excel_Hosting_Datei(), kJob) << "a script without an entry is free";
  lang::setVariable("aHostingIni", INIRead(crlf("[PARAMETER]\nJOB001=\"" + std::string(kJob) + "\"\n")));
  EXPECT_EQ(Excel_Hosting_Datei(), "K:\\QX5\\PROG\\HOSTING\\EXCEL_007_002");
  EXPECT_EQ(lang::getVariable("nJobCount").asInt(), 2);
  lang::declarePrivate("cHostingDatei", Value("X:\\EIGEN"));
  lang::setVariable("nJobCount", Value(7));
  EXPECT_EQ(Excel_Hosting_Datei(), "X:\\EIGEN");
  EXPECT_EQ(lang::getVariable("nJobCount").asInt(), 7);
}

TEST_F(Hosting, AStatusLineNamesDayTimeCompanyAndJob) {
  lang::declarePrivate("cHostingDatei", Value(kJob));
  Excel_Hosting_CRT("START");
  Excel_Hosting_CRT("DATEI ERSTELLT ");
  EXPECT_TRUE(std::regex_match(job(".CRT"), std::regex(R"(05\.03 \d\d:\d\d START FIRMA1 Excel Ausgabe --> K:\\QX5\\PROG\\HOSTING\\EXCEL_007_001\r\n)"
                                                        R"(05\.03 \d\d:\d\d DATEI ERSTELLT  FIRMA1 Excel Ausgabe --> K:\\QX5\\PROG\\HOSTING\\EXCEL_007_001\r\n)")))
      << job(".CRT");
}

TEST_F(Hosting, TheJobScriptWorksOnTheCopyAndSavesTheJobWorkbook) {
  kunden();
  write("c/QX5/TEMP/EXCEL.HOSTING", crlf("[PARAMETER]\nOUTPUT-DIR=\"C:\\AUSGABE\"\n"));
  write("k/S.TXT", crlf("// Kunden\nUSE K:\\QX5\\FIRMA1\\KUNDEN\nVISIBLE ON   \nCELL {'A1', '=KUNDEN!B2'} // Summe\n"
                        "use klein.dbf\nLINK http://www.example.com") );
  lang::declarePrivate("cHostingDatei", Value(kJob));
  lang::declarePrivate("cAusgabeLokal", Value(""));
  ASSERT_TRUE(qxexcelclient("K:\\S.TXT"));
  EXPECT_EQ(job(".SCR"), crlf("\nUSE " + std::string(kJob) + ".DBF\nVISIBLE OFF\nCELL {'A1', '=EXCEL_007_001!B2'} \n"
                              "use klein.dbf\nLINK http:\nSAVEAS ") + kJob + ".XLS");
  EXPECT_EQ(job(".DBF"), read("k/QX5/FIRMA1/KUNDEN.DBF"));
  EXPECT_EQ(lang::getVariable("cAusgabeLokal").text(), "C:\\AUSGABE\\KUNDEN.XLS");
  EXPECT_EQ(lang::getVariable("cOriginalName").text(), "KUNDEN");
  EXPECT_NE(job(".CRT").find("Daten an Server \x81" "bergeben."), std::string::npos);
}

// {script, job script}: no VISIBLE line gets one in front, an EXPORT line
// no SAVEAS, a CSV table no readiness check and no ".XLS".
TEST_F(Hosting, VisibleExportAndOtherTables) {
  write("k/QX5/FIRMA1/UMSATZ.CSV", "a;b\r\n");
  lang::declarePrivate("cHostingDatei", Value(kJob));
  lang::declarePrivate("cAusgabeLokal", Value(""));
  write("k/S.TXT", crlf("// nur Kommentar\nEXPORT {'x.csv'}"));
  ASSERT_TRUE(qxexcelclient("K:\\S.TXT"));
  EXPECT_EQ(job(".SCR"), crlf("VISIBLE OFF\n\nEXPORT {'x.csv'}\n"));
  write("k/S.TXT", "USE K:\\QX5\\FIRMA1\\UMSATZ.CSV");
  ASSERT_TRUE(qxexcelclient("K:\\S.TXT"));
  EXPECT_EQ(lang::getVariable("cAusgabeLokal").text(), "C:\\QX5\\TEMP\\UMSATZ.CSV");
  EXPECT_EQ(job(".DBF"), "a;b\r\n");
  write("k/S.TXT", "");
  EXPECT_FALSE(qxexcelclient("K:\\S.TXT"));
}

TEST_F(Hosting, AnEmptyTableIsRefusedAndTheJobReleased) {
  table::createTable("K:\\QX5\\FIRMA1\\LEER.DBF", {{"NAME", 'C', 10, 0}});
  write("k/QX5/FIRMA1/LEER.DBF", "");
  write("c/QX5/TEMP/EXCEL.HOSTING", "");
  write("k/QX5/FIRMA1/EXCEL_007.DBI", crlf("[PARAMETER]\nVORGAENGE=3\n"));
  write("k/S.TXT", "USE K:\\QX5\\FIRMA1\\LEER");
  lang::declarePrivate("cScr_Datei", Value("K:\\S.TXT"));
  Excel_Hosting_Write();
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Datei " + native("k/QX5/FIRMA1/LEER.DBF") + " ist Defekt !",
                                                  "Keine Befehle \x81" "bergeben."}));
  const Value reg = INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI");
  EXPECT_EQ(INIFindNum(reg, Value("PARAMETER"), "VORGAENGE").asInt(), 3);
  const Value job1 = INIFind(reg, Value("PARAMETER"), "JOB001");
  EXPECT_TRUE(job1.isText() && job1.text().empty());
  EXPECT_FALSE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.BAT"));
}

// The whole hand-over from the interpreter: the switch file makes it hand
// the script over; register, job INI, batch file (old text, then the
// program's template with drive, company, clerk and the call joined) and
// the two status lines.
TEST_F(Hosting, TheInterpreterHandsTheScriptOverWithTheSwitchFile) {
  kunden();
  write("c/QX5/TEMP/EXCEL.HOSTING", "");
  write("c/QX5/PROG/QXFWIN.BAT", "start %1\\qx5\\prog\\qxfwin /F=firma%2\r\n");
  write("k/QX5/PROG/HOSTING/EXCEL_007_001.BAT", "rem alt");
  write("k/S.TXT", crlf("USE K:\\QX5\\FIRMA1\\KUNDEN\nCELL {'A1', 'x'}"));
  EXPECT_EQ(qxexcelausgabe("K:\\S.TXT"), 0);
  EXPECT_TRUE(boxTexts().empty()) << boxTexts()[0];
  const Value reg = INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI");
  EXPECT_EQ(INIFindNum(reg, Value("PARAMETER"), "VORGAENGE").asInt(), 1);
  EXPECT_EQ(INIFind(reg, Value("PARAMETER"), "JOB001").text(), kJob);
  EXPECT_EQ(INIFind(reg, Value(kJob), "DATEI").text(), "C:\\QX5\\TEMP\\KUNDEN.XLS");
  const Value jobIni = INIRead(std::string(kJob) + ".INI");
  EXPECT_EQ(INIFind(jobIni, Value("PARAMETER"), "LAUFWERK").text(), "K:");
  EXPECT_EQ(INIFind(jobIni, Value("PARAMETER"), "VERZEICHNIS").text(), "\\QX5\\FIRMA1\\");
  EXPECT_EQ(job(".BAT"), "REM ALT\r\nSTART K:\\QX5\\PROG\\QXFWIN /F=FIRMA1/P=007/S=EXCEL_HOST('" + std::string(kJob) +
                             ".SCR')\r\n");
  const std::string crt = job(".CRT");
  EXPECT_LT(crt.find("Daten an Server"), crt.find("HOST-\x9a" "BERGABE")) << crt;
  EXPECT_NE(job(".SCR").find("VISIBLE OFF"), std::string::npos);
  // A second script of the clerk becomes job 002.
  EXPECT_EQ(qxexcelausgabe("K:\\S.TXT"), 0);
  EXPECT_EQ(INIFind(INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI"), Value("PARAMETER"), "JOB002").text(),
            "K:\\QX5\\PROG\\HOSTING\\EXCEL_007_002");
}


// Two hand-overs of one clerk at once (two instances): the register's lock
// makes the second wait until the first has its number, script and
// entries, so they get two numbers and both entries stay.
TEST_F(Hosting, TwoHandOversAtOnceGetTwoNumbers) {
  kunden();
  write("c/QX5/TEMP/EXCEL.HOSTING", "");
  write("k/S.TXT", crlf("USE K:\\QX5\\FIRMA1\\KUNDEN\nCELL {'A1', 'x'}"));
  auto handOver = [] {
    lang::PrivateScope scope;
    lang::declarePrivate("cScr_Datei", Value("K:\\S.TXT"));
    Excel_Hosting_Write();
  };
  std::thread other(handOver);
  handOver();
  other.join();
  const Value reg = INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI");
  EXPECT_EQ(INIFindNum(reg, Value("PARAMETER"), "VORGAENGE").asInt(), 2);
  EXPECT_EQ(INIFind(reg, Value("PARAMETER"), "JOB001").text(), kJob);
  EXPECT_EQ(INIFind(reg, Value("PARAMETER"), "JOB002").text(), "K:\\QX5\\PROG\\HOSTING\\EXCEL_007_002");
  EXPECT_TRUE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.BAT") && has("k/QX5/PROG/HOSTING/EXCEL_007_002.BAT"));
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

// The hosting instance's run and the client's poll over one handed-over
// job (the workbook model stands in for the spreadsheet program).
class HostingRun : public Hosting {
 protected:
  void SetUp() override {
    Hosting::SetUp();
    kunden();
    write("c/QX5/TEMP/EXCEL.HOSTING", "");
    write("k/S.TXT", crlf("USE K:\\QX5\\FIRMA1\\KUNDEN\nCELL {'A1', 'EXPORTE nach Monat'}"));
    ASSERT_EQ(qxexcelausgabe("K:\\S.TXT"), 0);
    ASSERT_TRUE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.SCR"));
  }
  std::vector<std::string> crtTexts() const {
    std::vector<std::string> out;
    std::string t = job(".CRT");
    for (std::size_t p; (p = t.find("\r\n")) != std::string::npos; t.erase(0, p + 2)) {
      const std::string l = t.substr(0, p);
      out.push_back(l.substr(12, l.find(" FIRMA1") == std::string::npos ? std::string::npos : l.find(" FIRMA1") - 12));
    }
    return out;
  }
};

TEST_F(HostingRun, TheHostRunsTheJobAndThePollCollectsTheWorkbook) {
  EXPECT_EQ(Excel_Host(std::string(kJob) + ".SCR"), "");
  EXPECT_FALSE(has("c/EXCEL.RUN")) << "the busy marker is gone";
  for (const char* ext : {".SCR", ".DBF", ".BAT"}) EXPECT_FALSE(has(std::string("k/QX5/PROG/HOSTING/EXCEL_007_001") + ext)) << ext;
  // "EXPORTE" in a cell is no export: the workbook is reported.
  EXPECT_EQ(job(".RUN"), std::string(kJob) + ".XLSX = C:\\QX5\\TEMP\\KUNDEN.XLSX\r\n");
  EXPECT_EQ(crtTexts(), (std::vector<std::string>{"Daten an Server \x81" "bergeben.", "HOST-\x9a" "BERGABE", "START",
                                                  "DATEI ERSTELLT "}));
  setPublic("cQXVerzeichniss", Value("\\ANDERS\\"));
  EXPECT_EQ(Excel_Hosting(), "");
  EXPECT_EQ(lang::getVariable("cQXVerzeichniss").text(), "\\ANDERS\\") << "the instance's folder stays";
  EXPECT_TRUE(has("c/QX5/TEMP/KUNDEN.XLSX"));
  for (const char* ext : {".RUN", ".CRT", ".INI", ".XLSX"})
    EXPECT_FALSE(has(std::string("k/QX5/PROG/HOSTING/EXCEL_007_001") + ext)) << ext;
  const Value reg = INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI");
  EXPECT_EQ(INIFind(reg, Value("PARAMETER"), "JOB001").text(), "");
  EXPECT_EQ(INIFindNum(reg, Value("PARAMETER"), "VORGAENGE").asInt(), 0);
  EXPECT_TRUE(INIFind(reg, Value(kJob), "DATEI").isNil() || INIFind(reg, Value(kJob), "DATEI").text().empty());
}

// The busy marker: a marker of a running instance defers the job (its
// batch file rewritten, no status line); one whose process is gone is
// taken over.
TEST_F(HostingRun, ABusyMachineDefersAndAStaleMarkerIsTakenOver) {
  write("c/EXCEL.RUN", "Start " + std::to_string(os::processId()));
  const std::string before = job(".CRT");
  Excel_Host(std::string(kJob) + ".SCR");
  EXPECT_EQ(job(".CRT"), before);
  EXPECT_FALSE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.RUN"));
  EXPECT_TRUE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.BAT"));
  EXPECT_EQ(read("c/EXCEL.RUN"), "Start " + std::to_string(os::processId()));
  write("c/EXCEL.RUN", "Start 999999999");
  Excel_Host(std::string(kJob) + ".SCR");
  EXPECT_TRUE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.RUN"));
  EXPECT_FALSE(has("c/EXCEL.RUN"));
}

TEST_F(HostingRun, AMissingScriptIsAbandoned) {
  std::filesystem::remove(native("k/QX5/PROG/HOSTING/EXCEL_007_001.SCR"));
  Excel_Host(std::string(kJob) + ".SCR");
  EXPECT_EQ(crtTexts().back(), "ABBRUCH");
  EXPECT_FALSE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.RUN"));
  EXPECT_FALSE(has("c/EXCEL.RUN"));
}

// A produced file that cannot be copied leaves the job's files: the error
// line stands in its status file, and a later poll collects it.
TEST_F(HostingRun, AFailedCopyKeepsTheJobForTheNextPoll) {
  Excel_Host(std::string(kJob) + ".SCR");
  std::filesystem::rename(native("k/QX5/PROG/HOSTING/EXCEL_007_001.XLSX"), native("k/WEG.XLSX"));
  Excel_Hosting();
  EXPECT_EQ(crtTexts().back(), "FEHLER: Kopierfehler " + std::string(kJob) + ".XLSX");
  EXPECT_TRUE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.RUN"));
  EXPECT_EQ(INIFind(INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI"), Value("PARAMETER"), "JOB001").text(), kJob);
  std::filesystem::rename(native("k/WEG.XLSX"), native("k/QX5/PROG/HOSTING/EXCEL_007_001.XLSX"));
  Excel_Hosting();
  EXPECT_TRUE(has("c/QX5/TEMP/KUNDEN.XLSX"));
  EXPECT_FALSE(has("k/QX5/PROG/HOSTING/EXCEL_007_001.RUN"));
  EXPECT_EQ(INIFind(INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI"), Value("PARAMETER"), "JOB001").text(), "");
}

}  // namespace
}  // namespace qx::test
