// Every command-line program answers --help with how it is called (its
// switches and its exit codes) and --version with its name and version,
// exit code 0, before it opens an installation or a screen.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace {

TEST(Programmschalter, HelpAndVersionAnswerWithoutStarting) {
  const std::string bin = std::string(QX_BINARY_DIR) + "/bin/";
  const std::vector<std::string> programme = {"qxfwin", "qxeval", "qfclient.exe", "qfhtmsrv.exe", "qfupdate.exe"};
  for (const std::string& p : programme) {
    SCOPED_TRACE(p);
    const std::string name = p.substr(0, p.find('.'));
    std::string out;
    // No screen and no drive mapping: the answer must come before either is needed.
    ASSERT_EQ(qx::os::test::runProgram({"env", "-u", "DISPLAY", "QX_GUI=headless", bin + p, "--help"}, out), 0)
        << out;
    EXPECT_EQ(out.rfind(name + " ", 0), 0u) << out;
    EXPECT_NE(out.find("Exit codes: 0 "), std::string::npos) << out;
    out.clear();
    ASSERT_EQ(qx::os::test::runProgram({bin + p, "--version"}, out), 0) << out;
    EXPECT_TRUE(std::regex_match(out, std::regex(name + " [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;
  }
}

}  // namespace
