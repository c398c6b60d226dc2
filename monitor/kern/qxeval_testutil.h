// Program instances of the demo in the monitor's tests: qxeval with the
// monitor's library loaded, over a copy of the demo company (its folder,
// the mailbox folders and the main folder's tables) on drive R:, the
// programs and masks on Q:.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"

namespace qx::monitor::test {

class DemoQxeval : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path demo = std::string(QX_BINARY_DIR) + "/demo/QX5";
    qx5_ = std::filesystem::path(dir_.path()) / "QX5";
    std::filesystem::create_directories(qx5_ / "TEMP");
    std::filesystem::copy(demo / "FIRMA1", qx5_ / "FIRMA1", std::filesystem::copy_options::recursive);
    if (std::filesystem::exists(demo / "EMAIL"))
      std::filesystem::copy(demo / "EMAIL", qx5_ / "EMAIL", std::filesystem::copy_options::recursive);
    for (const auto& e : std::filesystem::directory_iterator(demo))
      if (e.is_regular_file() && (e.path().extension() == ".DBF" || e.path().extension() == ".DBT" ||
                                  e.path().extension() == ".NTX"))
        std::filesystem::copy(e.path(), qx5_ / e.path().filename());
    env_.set("QX_DRIVE_Q", std::string(QX_BINARY_DIR) + "/demo");
    env_.set("QX_DRIVE_R", dir_.path());
    // (drive C:, the machine's root by default, where a program started
    // without /TEMP= keeps its temp folder: the socket server's copy)
    std::filesystem::create_directories(std::filesystem::path(dir_.path()) / "C");
    env_.set("QX_DRIVE_C", (std::filesystem::path(dir_.path()) / "C").string());
    env_.set("QX_GUI", "headless");
  }
  // The result lines of the texts, after the opening of the tables.
  std::vector<std::string> eval(const std::vector<std::string>& texts) {
    const std::string bin = std::string(QX_BINARY_DIR) + "/demo/QX5/";
    std::vector<std::string> argv = {"timeout", "60", "env", "LD_PRELOAD=" + (bibliothek_[0] == '/' ? "" : bin) + bibliothek_,
                                     bin + "qxeval", "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")"};
    argv.insert(argv.end(), texts.begin(), texts.end());
    output_.clear();
    qx::os::test::runProgram(argv, output_, false);
    std::vector<std::string> lines;
    std::istringstream in(output_);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    if (!lines.empty()) lines.erase(lines.begin());
    return lines;
  }
  bool exists(const std::string& rel) const { return std::filesystem::exists(qx5_ / rel); }
  // The library loaded with the program: a name in the demo's program
  // folder or a full path (the mail gateway's, which loads the monitor's).
  std::string bibliothek_ = "libqxvykmonitor.so";
  qx::os::test::TempDir dir_;
  qx::os::test::EnvGuard env_;
  std::filesystem::path qx5_;
  std::string output_;
};

}  // namespace qx::monitor::test
