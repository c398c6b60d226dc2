// The clerk's side of the spreadsheet hosting: results copied and opened,
// each job finished once after all its results, the second finished job
// taken at the next run, and a target in use that keeps the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/registry.h"
#include "platform/os/file.h"
#include "qxfibu/befehle/hosting.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::test::MonitorInstallation;

std::vector<std::string>& geoeffnet() {
  static std::vector<std::string> g;
  return g;
}
Value runStart(lang::Args& a) {
  geoeffnet().push_back(a[0].text());
  return Value();
}

class Hosting : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    clock_.setAutoAdvance(true);  // the result list's size check pauses on the clock
    original_ = lang::findFunction("QxRunStart");
    lang::registerFunction("QxRunStart", &runStart, original_ ? original_->module : std::string("QXFWIN"));
    geoeffnet().clear();
    setPublic("cQXLaufwerk", Value("K:"));
    setPublic("cp_sbnr", Value("007 "));
    setPublic("cp_datum", Value("16.12.2026"));
    setPublic("cQXVerzeichniss", Value("\\QX5\\ANDERS\\"));
    write("k/QX5/FIRMA1/EXCEL_007.DBI",
          "[PARAMETER]\r\nJOB001=\"K:\\QX5\\PROG\\HOSTING\\EXCEL_007_001\"\r\n"
          "JOB002=\"K:\\QX5\\PROG\\HOSTING\\EXCEL_007_002\"\r\nVORGAENGE=2\r\n"
          "[K:\\QX5\\PROG\\HOSTING\\EXCEL_007_001]\r\nTITEL=\"eins\"\r\n");
    job("001", "K:\\TMP\\A.XLS = K:\\OUT\\A.XLS\r\nK:\\OUT\\B.XLS\r\n");
    job("002", "K:\\TMP\\C.XLS = K:\\OUT\\C.XLS");
    write("k/TMP/A.XLS", "a");
    write("k/OUT/B.XLS", "b");
    write("k/TMP/C.XLS", "c");
  }
  void TearDown() override {
    if (original_) lang::registerFunction("QxRunStart", original_->fn, original_->module);
    MonitorInstallation::TearDown();
  }
  void job(const std::string& nr, const std::string& ergebnis) {
    const std::string b = "k/QX5/PROG/HOSTING/EXCEL_007_" + nr;
    write(b + ".INI", "[PARAMETER]\r\nVERZEICHNIS=\"\\QX5\\FIRMA1\\\"\r\n");
    write(b + ".CRT", "Job " + nr + " fertig");
    write(b + ".RUN", ergebnis);
  }
  std::string liste(const std::string& key) {
    return INIFindOhne(INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI"), Value("PARAMETER"), key);
  }
  const lang::FunctionEntry* original_ = nullptr;
};

TEST(HostingOrdner, TheProgramFolderAndItsCopies) {
  EXPECT_EQ(hostingOrdner("C:\\QX5\\PROG\\QXFWIN.EXE", "K:"), "K:\\QX5\\PROG\\HOSTING\\");
  EXPECT_EQ(hostingOrdner("C:\\QX5\\PROG__SOCKET1\\QXSOCKET_1.EXE", "K:"), "K:\\QX5\\PROG\\HOSTING\\");
}

TEST_F(Hosting, ResultsAreCopiedOpenedAndEachJobFinishedOnce) {
  EXPECT_EQ(lang::eval("QxMo_Excel_Hosting()").text(), "");
  EXPECT_EQ(publicText("cQXVerzeichniss"), "\\QX5\\FIRMA1\\");
  EXPECT_EQ(read("k/OUT/A.XLS"), "a");
  EXPECT_FALSE(has("k/TMP/A.XLS"));  // copied: the source goes
  EXPECT_TRUE(has("k/OUT/B.XLS"));   // opened where it is
  EXPECT_EQ(geoeffnet(), (std::vector<std::string>{"K:\\OUT\\A.XLS", "K:\\OUT\\B.XLS"}));
  for (const char* ext : {".INI", ".CRT", ".RUN"}) EXPECT_FALSE(has(std::string("k/QX5/PROG/HOSTING/EXCEL_007_001") + ext));
  EXPECT_EQ(liste("JOB001"), "\"\"");
  EXPECT_EQ(liste("VORGAENGE"), "1");
  EXPECT_EQ(INIRead("K:\\QX5\\FIRMA1\\EXCEL_007.DBI").arr().items.size(), 1u);  // its section is gone
  // The second job moved into the first place: it waits for the next run.
  EXPECT_TRUE(has("k/QX5/PROG/HOSTING/EXCEL_007_002.RUN"));
  lang::eval("QxMo_Excel_Hosting()");
  EXPECT_EQ(read("k/OUT/C.XLS"), "c");
  EXPECT_FALSE(has("k/QX5/PROG/HOSTING/EXCEL_007_002.RUN"));
  EXPECT_EQ(liste("JOB002"), "\"\"");
  EXPECT_EQ(geoeffnet().size(), 3u);
  // No job description left: nothing more happens.
  lang::eval("QxMo_Excel_Hosting()");
  EXPECT_EQ(geoeffnet().size(), 3u);
}

TEST_F(Hosting, ATargetInUseKeepsTheJobForTheNextRun) {
  write("k/OUT/A.XLS", "alt");
  std::error_code ec;
  {
    os::File offen = os::File::open("K:\\OUT\\A.XLS", os::Access::ReadWrite, os::Share::Shared,
                                    os::Disposition::OpenExisting, ec);
    ASSERT_FALSE(ec);
    lang::eval("QxMo_Excel_Hosting()");
    EXPECT_EQ(read("k/OUT/A.XLS"), "alt");
  }
  EXPECT_NE(read("k/QX5/PROG/HOSTING/EXCEL_007_001.CRT").find("16.12 08:00 FEHLER: Datei in Benutzung K:\\OUT\\A.XLS\r\n"),
            std::string::npos);
  for (const char* ext : {".INI", ".RUN"}) EXPECT_TRUE(has(std::string("k/QX5/PROG/HOSTING/EXCEL_007_001") + ext));
  EXPECT_EQ(liste("JOB001"), "\"K:\\QX5\\PROG\\HOSTING\\EXCEL_007_001\"");
  EXPECT_TRUE(geoeffnet().empty());
  // Closed again: the next run finishes it.
  lang::eval("QxMo_Excel_Hosting()");
  EXPECT_EQ(read("k/OUT/A.XLS"), "a");
  EXPECT_EQ(liste("JOB001"), "\"\"");
}

}  // namespace
}  // namespace qx::fibu::befehle::test
