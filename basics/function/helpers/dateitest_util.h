// Test scaffolding for the file and start-up helpers: a temporary
// installation with the drives C: and K: mapped into it, the publics of a
// program instance started as C:\QX5\PROG\QXFWIN.EXE with the data drive K:,
// and headless dialogs that record everything and never wait.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/versionen.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::test {

struct QuitCalled : std::runtime_error {
  QuitCalled() : std::runtime_error("quit") {}
};

class Installation : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.set("QX_DRIVE_C", tmp_ / "c");
    env_.set("QX_DRIVE_K", tmp_ / "k");
    std::filesystem::create_directories(tmp_ / "c/QX5/PROG");
    std::filesystem::create_directories(tmp_ / "k/QX5/FIRMA1");
    setProgramFile("C:\\QX5\\PROG\\QXFWIN.EXE");
    setPublic("CP_START", lang::Value(""));
    setPublic("cQXLaufwerk", lang::Value("K:"));
    setPublic("cQXVerzeichniss", lang::Value("\\QX5\\FIRMA1\\"));
    setPublic("cQXExeVerzeichniss", lang::Value("\\QX5\\PROG\\"));
    setPublic("cQXExeLaufwerk", lang::Value("C:"));
    setPublic("cQXFirma", lang::Value("FIRMA1"));
    setPublic("cQXTemp", lang::Value("C:\\QX5\\TEMP\\"));
    setPublic("aINIFirma", lang::Value());
    setPublic("XP_ADS", lang::Value());
    setPublic("cp_sbname", lang::Value("Anna"));
    setPublic("cp_sbnr", lang::Value("007"));
    dialogs::reset();
    // Message boxes shown in passing are confirmed with their first button.
    dialogs::setConfirmBoxesAtOnce(true);
    dialogs::setPauseAction([](double) {});
    dialogs::setToneAction([](double, double) {});
    dialogs::setTaskAction([](const TaskStart&) { return true; });
    setQuitHandler([](int) { throw QuitCalled(); });
  }
  void TearDown() override {
    for (const char* n : {"CP_START", "cQXLaufwerk", "cQXVerzeichniss", "cQXExeVerzeichniss", "cQXExeLaufwerk",
                          "cQXFirma", "cQXTemp", "cp_sbname", "cp_sbnr"}) {
      setPublic(n, lang::Value(""));
    }
    setPublic("aINIFirma", lang::Value());
    setPublic("XP_ADS", lang::Value());
    setProgramFile("");
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(false);
    dialogs::setPauseAction(nullptr);
    dialogs::setToneAction(nullptr);
    dialogs::setTaskAction(nullptr);
    setQuitHandler(nullptr);
  }

  // The Linux path of a file below a mapped drive ("k/QX5/FIRMA1/X.DBF").
  std::string native(const std::string& rel) const { return tmp_ / rel; }
  void write(const std::string& rel, const std::string& content) { os::test::writeFile(native(rel), content); }
  std::string read(const std::string& rel) const { return os::test::readFile(native(rel)); }
  bool has(const std::string& rel) const { return std::filesystem::exists(native(rel)); }

  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

// Keeps the publics a test sets and gives them their values back; those that
// did not exist are released again.
class PublicsKept {
 public:
  explicit PublicsKept(std::vector<std::string> names) : names_(std::move(names)) {
    for (const auto& n : names_) {
      lang::Value v;
      existed_.push_back(lang::tryGetPublic(n, v));
      values_.push_back(v);
    }
  }
  ~PublicsKept() {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (existed_[i]) setPublic(names_[i], values_[i]);
      else lang::releasePublic(names_[i]);
    }
  }

 private:
  std::vector<std::string> names_;
  std::vector<bool> existed_;
  std::vector<lang::Value> values_;
};

}  // namespace qx::test
