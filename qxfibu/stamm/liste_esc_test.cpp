// Back in an account list after a form opened from it (Verwaltung /
// Debitoren, F6 the bank details), the clerk's Esc and a close request end
// the list, headless and under Qt offscreen, as they do in qxfwin.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class ListeNachFormular : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "QX5");
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    env_.set("QT_QPA_PLATFORM", "offscreen");
    fs::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1", dir_ / "QX5/FIRMA1", fs::copy_options::recursive);
  }
  int run(const std::string& script) {
    os::test::writeFile(dir_ / "SKRIPT.TXT", "GuiTestClock(36000)\n" + script + "\n");
    env_.set("QX_GUI_SCRIPT", dir_ / "SKRIPT.TXT");
    const int code = os::test::runProgram(
        {"timeout", "120", std::string(QX_BINARY_DIR) + "/demo/QX5/qxfwin", "/D=R:/TEMP=R:\\TEMP\\"}, output_);
    env_.unset("QX_GUI_SCRIPT");
    return code;
  }
  std::string read(const std::string& rel) const {
    return fs::exists(dir_ / rel) ? os::test::readFile(dir_ / rel) : std::string();
  }
  os::test::TempDir dir_;
  os::test::EnvGuard env_;
  std::string output_;
};

TEST_F(ListeNachFormular, EscAndCloseEndTheListAfterTheBankForm) {
  const bool qt = fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so");
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qt) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    fs::remove(dir_ / "ENDE.TXT");
    fs::remove(dir_ / "ENDE2.TXT");
    // The bank form ends with Esc the first time and with a close request
    // the second; the list after it likewise.  Each list end is noted; a
    // list that did not end would take the menu step and fail the run.
    const std::string script =
        "GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Debitoren\"}, 65653, 27, 27, "
        "{\"EVAL\", \"QxStrfile('Esc', 'R:\\\\ENDE.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"Verwaltung\", \"Debitoren\"}, 65653, {\"CLOSE\"}, {\"CLOSE\"}, "
        "{\"EVAL\", \"QxStrfile('Close', 'R:\\\\ENDE2.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(run(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("ENDE.TXT") + " " + read("ENDE2.TXT"), "Esc Close");
  }
}

}  // namespace
}  // namespace qx::fibu::test
