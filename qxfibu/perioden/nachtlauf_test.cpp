// The night run: qxfwin started with /X=NachtLauf() by the demo clerk
// starts one instance per company (an empty key and a second record of the
// same company are passed over); the instance logs in with the hand-over
// proof, waits for no box, runs the closing run, the retro-dated log and
// the difference run, reports a step whose part is missing as not done in
// the error colour and writes the status and its log file.  A second night
// run of a company while one holds it does nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/file.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kEinstellungen =
    "[NACHTLAUF]\r\nOK=\"J\"\r\nREORG=\"J\"\r\nRUECKOP-JAHR=\"2024\"\r\nOP=\"J\"\r\nEXPORT=\"J\"\r\nANZEIGE=\"J\"\r\n"
    "LOG-DATEI=\"R:\\NL.LOG\"\r\nLOG-DATEI-EINTRAG=\"I\"\r\n[DISPLAY]\r\nFARBE-WAHL={2, 5}\r\n";

class NachtLaufTest : public OhneBuchungen<FibuProgramm> {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/QXFIRMA.DBF", dir_ / "QX5/QXFIRMA.DBF");
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI", kEinstellungen);
  }
  int run(const std::string& switches, const std::string& script) {
    return qxfwin("GuiTestClock(36000)\n" + script + "\n", switches);
  }
  std::string display() const {
    const std::string ini = read("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI");
    const auto p = ini.find("[DISPLAY]");
    return p == std::string::npos ? std::string() : ini.substr(p);
  }
};

TEST_F(NachtLaufTest, OneInstancePerCompanyRunsTheStepsUnattended) {
  {
    // a record without a folder and a second record of the demo company
    table::WorkArea* f = table::useArea(true, "", "R:\\QX5\\QXFIRMA.DBF", "F", false);
    ASSERT_NE(f, nullptr);
    for (const char* v : {"", "\\QX5\\FIRMA1"}) {
      f->append();
      f->put("NAME", lang::Value("Zusatz"));
      f->put("VERZEICH", lang::Value(v));
      f->put("AKTIV", lang::Value("J"));
    }
    table::closeAll();
  }
  // without its field list the data export stops
  std::filesystem::remove(dir_ / "QX5/FIRMA1/QXEXCEL_EXPORT.INI");
  // drive C: the test's own: the instances work in the run's temp folder,
  // not in C:\QX5\TEMP
  env_.set("QX_DRIVE_C", dir_ / "c");
  std::filesystem::create_directories(dir_ / "c");
  ASSERT_EQ(run("/X=NachtLauf()", "GuiTestScript({\"demo\", 13})"), 0) << output_;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "c/QX5/TEMP"));
  const std::string d = display();
  EXPECT_NE(d.find("NACHTLAUF FIRMA1 \rAbschlusslauf:"), std::string::npos) << d << output_;
  EXPECT_NE(d.find("\rR\x81" "ck-OP Werte ermitteln:  ab 2024 ok"), std::string::npos) << d;
  EXPECT_NE(d.find("\rOP-Differenzlauf: ok "), std::string::npos) << d;
  // the data export stopped: logged why, reported in the error colour
  EXPECT_NE(read("QX5/FIRMA1/QXERROR.LOG").find("QXEXCEL_EXPORT.INI fehlt"), std::string::npos);
  EXPECT_NE(d.find("\rDatenexport: falsch (QXERROR.LOG) "), std::string::npos) << d;
  EXPECT_EQ(d.find("ABGEBROCHEN"), std::string::npos) << d;
  // the error colour of the settings' choice
  EXPECT_NE(d.find("FARBE               = 5"), std::string::npos) << d;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "QX5/FIRMA1/QXBLOG24.DBF"));
  // one run of the company, logged once
  const std::string log = read("NL.LOG");
  EXPECT_EQ(log.find("R:\\QX5\\FIRMA1\\\r\n"), log.rfind("R:\\QX5\\FIRMA1\\\r\n")) << log;
  EXPECT_NE(log.find("\r\nOP-Differenzlauf: ok "), std::string::npos) << log;
}

TEST_F(NachtLaufTest, ASecondRunOfTheCompanyIsRefused) {
  std::error_code ec;
  os::File sperre = os::File::openNative(dir_ / "QX5/FIRMA1/QXNACHTLAUF.LCK", os::Access::ReadWrite,
                                         os::Share::Shared, os::Disposition::OpenAlways, ec);
  ASSERT_TRUE(sperre.isOpen() && sperre.lock(0, 1, os::LockKind::Write, false));
  ASSERT_EQ(run("/X=NachtLaufStart()", "GuiTestScript({\"demo\", 13})"), 0) << output_;
  EXPECT_EQ(display(), "[DISPLAY]\r\nFARBE-WAHL={2, 5}\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "QX5/FIRMA1/QXBLOG24.DBF"));
  EXPECT_NE(read("QX5/FIRMA1/QXERROR.LOG").find("Nachtlauf FIRMA1: l\x84uft bereits"), std::string::npos)
      << read("QX5/FIRMA1/QXERROR.LOG");
}

}  // namespace
}  // namespace qx::fibu::test
