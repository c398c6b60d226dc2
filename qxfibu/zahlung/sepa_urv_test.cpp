// The turnover-refund statements on the demo company: the statement of the
// current item made from the template and the debtor's value file, shown
// or printed through the spreadsheet bridge program (a stub here that
// notes its command lines); the refusals; the batch print of an order's
// lines; and, without the bridge, a fill in this process that fails and
// leaves no statement.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"

namespace qx::fibu::test {
namespace {

class SepaUrv : public SepaDemo {
 protected:
  void SetUp() override {
    SepaDemo::SetUp();
    std::filesystem::create_directories(path("QX5/TEMP"));
    std::filesystem::create_directories(path("URV"));
    std::filesystem::create_directories(path("URVQX"));
    os::test::writeFile(path("QX5/FIRMA1/QXBONUS.XLS").string(), "VORLAGE");
    os::test::writeFile(path("URVQX/1234567.INI").string(),
                        "[WERTE]\r\nJAHR=\"2023\"\r\nSAMMELKD-10=\"K10\"\r\nBONUSUMSATZ-01=1234.5\r\nPROZENTSATZ-01=3\r\n");
    log_ = path("bruecke.log").string();
  }
  // The bridge program at R:\QXFIBU\QXEXCEL\QXEXCEL.EXE: notes each start.
  void bruecke() {
    std::filesystem::create_directories(path("QXFIBU/QXEXCEL"));
    os::test::writeFile(path("QXFIBU/QXEXCEL/QXEXCEL.EXE").string(), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log_ + "'\n");
    std::filesystem::permissions(path("QXFIBU/QXEXCEL/QXEXCEL.EXE"), std::filesystem::perms::owner_all);
  }
  // The settings, a one-time address T1 and the selection table SEPAOP
  // with the refund item of debtor number nummer and mark kenn.
  static std::string start(const char* nummer, const char* kenn, const char* verz = "\\URV") {
    return std::string("cp_datum := '15.03.2024', aSepaDBI := INISet(INISet({}, 'URV', 'VERZ', '") + verz +
           "'), 'URV', 'QXVERZ', 'R:\\URVQX'), opendbf('QXSAMM', 'SAMM'), SAMM->(DBAPPEND()), SAMM->KENNUNG := 'T1', "
           "SAMM->NAME1 := 'Mueller', SAMM->IBAN := 'DE89370400440532013000', SAMM->BLZ := '37040044', SAMM->(DBUNLOCK()), "
           "DBCREATE(cQXTemp + 'OP.DBF', {{'NUMMER', 'C', 15, 0}, {'SAMMKENN', 'C', 20, 0}}), "
           "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'OP.DBF', 'SEPAOP', .F.), SEPAOP->(DBAPPEND()), SEPAOP->NUMMER := '" +
           nummer + "', SEPAOP->SAMMKENN := '" + kenn + "', SEPAOP->(DBUNLOCK())";
  }
  std::string skript() { return os::test::readFile(path("QX5/TEMP/BONUS.SCR").string()); }
  std::vector<std::string> starts() {
    std::vector<std::string> z;
    std::istringstream in(os::test::readFile(log_));
    for (std::string l; std::getline(in, l);) z.push_back(l);
    return z;
  }
  std::string log_;
};

TEST_F(SepaUrv, ANewStatementIsFilledAndAnExistingOneOnlyPrinted) {
  bruecke();
  const auto r = eval({start("1234567-2019", "T1"), "QxSepa_URVExcel()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(os::test::readFile(path("URV/1234567.XLS").string()), "VORLAGE");
  const std::string neu = skript();
  EXPECT_EQ(neu.rfind("USE R:\\URV\\1234567.XLS\r\nRANGE CHECK {\"name1\",\"VALUE\",\"Mueller ", 0), 0u) << neu;
  for (const char* z : {"RANGE CHECK {\"iban\",\"VALUE\",\"DE89370400440532013000            \"}\r\n",
                        "RANGE CHECK {\"datum\",\"VALUE\",\"15.03.2024\"}\r\n", "RANGE CHECK {\"jahr\",\"VALUE\",\"2023\"}\r\n",
                        "RANGE CHECK {\"kdid1\",\"VALUE\",\"\"}\r\n", "RANGE CHECK {\"kdid10\",\"VALUE\",\"K10\"}\r\n",
                        "RANGE CHECK {\"bonusumsatz01\",\"VALUE\",\"1234,50\"}\r\n",
                        "RANGE CHECK {\"prozentsatz01\",\"VALUE\",\"0,0300\"}\r\n",
                        "RANGE CHECK {\"prozentsatz02\",\"VALUE\",\"0,0000\"}\r\n"})
    EXPECT_NE(neu.find(z), std::string::npos) << z << "\n" << neu;
  EXPECT_EQ(neu.find("PRINTOUT"), std::string::npos) << neu;
  // the second call prints the existing statement as it is
  const auto r2 = eval({start("1234567-2019", "T1"), "QxSepa_URVExcel(.T.)"});
  ASSERT_EQ(r2.size(), 2u) << output_;
  EXPECT_EQ(skript(), "VISIBLE OFF\r\nUSE R:\\URV\\1234567.XLS\r\nPRINTOUT \r\nCLOSE\r\n");
  const std::vector<std::string> s = {"R:\\QX5\\TEMP\\BONUS.SCR", "R:\\QX5\\TEMP\\BONUS.SCR"};
  EXPECT_EQ(starts(), s) << r[2];
}

TEST_F(SepaUrv, RefusalsAndTheDebtorNumber) {
  bruecke();
  os::test::writeFile(path("URV/123.XLS").string(), "ALT");
  const auto r = eval({start("123-45678", "", "R:\\URV"), "QxSepa_URVExcel()",
                       "SEPAOP->(RLOCK()), SEPAOP->SAMMKENN := 'FEHLT', SEPAOP->NUMMER := '12345', SEPAOP->(DBUNLOCK()), QxSepa_URVExcel()",
                       "SEPAOP->(RLOCK()), SEPAOP->SAMMKENN := 'T1', SEPAOP->(DBUNLOCK()), QxSepa_URVExcel()",
                       "FERASE(cQXLaufwerk + cQXVerzeichniss + 'QXBONUS.XLS'), SEPAOP->(RLOCK()), SEPAOP->NUMMER := '1234567', "
                       "SEPAOP->(DBUNLOCK()), QxSepa_URVExcel()",
                       "GuiTestLog()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  const std::string log = r[5];
  // without a one-time address even an existing statement is not touched
  const auto erst = log.find("Nicht als Einmal-Beleg definiert oder Adresse fehlt !");
  ASSERT_NE(erst, std::string::npos) << log;
  EXPECT_NE(log.find("Nicht als Einmal-Beleg definiert oder Adresse fehlt !", erst + 1), std::string::npos) << log;
  EXPECT_NE(log.find("Datei: " + path("URVQX/12345.INI").string() + " existiert nicht !"), std::string::npos) << log;
  EXPECT_NE(log.find("QXBONUS.XLS existiert nicht !"), std::string::npos) << log;
  EXPECT_TRUE(starts().empty());
  EXPECT_FALSE(std::filesystem::exists(path("URV/12345.XLS")));
  EXPECT_FALSE(std::filesystem::exists(path("URV/1234567.XLS")));
  EXPECT_FALSE(std::filesystem::exists(path("QX5/TEMP/BONUS.SCR")));
  EXPECT_EQ(os::test::readFile(path("URV/123.XLS").string()), "ALT");
}

// Without the bridge program the script runs in this process.  A template
// that is no workbook fails the run with its message, and the copy goes
// again (it would later count as the finished statement); the script stays.
TEST_F(SepaUrv, WithoutTheBridgeAFailedFillLeavesNoStatement) {
  const auto r = eval({start("1234567", "T1"), "GuiTestScript({13}), QxSepa_URVExcel()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_NE(r[2].find("FEHLER: Zeile USE R:\\URV\\1234567.XLS"), std::string::npos) << r[2];
  EXPECT_FALSE(std::filesystem::exists(path("URV/1234567.XLS")));
  EXPECT_NE(skript().find("RANGE CHECK {\"jahr\",\"VALUE\",\"2023\"}\r\n"), std::string::npos);
}

// The batch print passes over nUspring lines of the order and prints the
// statements of the rest, one start of the bridge each; Esc prints nothing.
TEST_F(SepaUrv, BatchPrintPassesOverLinesAndPrintsTheRest) {
  bruecke();
  std::string t = std::string(kSepaTabellen) + ", " + kGD + ", opendbf('QXRECH', 'RECH')";
  for (int i = 1; i <= 5; ++i) {
    const std::string nr = "123456" + std::to_string(i);
    t += ", RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'G', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '10000', RECH->SAMMKENN := 'T1', RECH->(DBUNLOCK()), " +
         zeile("24010001", "D", "10000", "G", nr, 10, 0) + ", QxStrfile('[WERTE]', 'R:\\URVQX\\" + nr + ".INI', .F.)";
  }
  const auto r = eval({start("x", "T1"), t, "cNummer := '24010001   ', GuiTestScript({27}), QxSepa_URVExcelStapeldruck()",
                       "LEN(DIRECTORY('R:\\URV\\*.XLS'))",
                       "GuiTestScript({'2', {'CLICK', 'Speichern'}}), QxSepa_URVExcelStapeldruck()",
                       "GuiTestLog()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_EQ(starts().size(), 3u) << r[5];
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(std::filesystem::exists(path("URV/123456" + std::to_string(i) + ".XLS")), i > 2) << i;
}

}  // namespace
}  // namespace qx::fibu::test
