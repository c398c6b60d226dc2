// Test scaffolding of the form runtime: the temporary installation of the
// base library's tests, masks written beside the program, the layout folder
// in the temp folder, a fresh settings mask per test and no window layer
// unless a test installs one (the GUI layer's is put back afterwards).
#pragma once

#include <memory>
#include <string>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/masken/forms/fenster.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/schrift.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::forms::test {

// Mask texts are written with LF in the tests and stored with CR LF.
inline std::string crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class FormsTest : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    lang::releasePublic("AP_Projekt");
    installWindowLayer({});
    setFontMeasurer(nullptr);
    std::filesystem::create_directories(native("c/QX5/TEMP/DBI"));
  }
  void TearDown() override {
    lang::releasePublic("AP_Projekt");
    // The window layer as the library installs it, with its font measurer:
    // forms shown later (a message box) measure their fonts again.
    installGuiWindowLayer();
    Installation::TearDown();
  }
  // A mask in the program folder (C:\QX5\PROG\).
  void writeMask(const std::string& name, const std::string& text) { write("c/QX5/PROG/" + name, crlf(text)); }
  // The demo form of the installation (demo/QX5) and the mask it adds.
  void writeDemoMasks() {
    for (const char* m : {"QXDEMO.MSK", "QXDEMO_ZUSATZ.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
  }
  std::string errorLog() const {
    return has("k/QX5/FIRMA1/QXERROR.LOG") ? read("k/QX5/FIRMA1/QXERROR.LOG") : std::string();
  }
};

// A test that runs as code below the form runner: the runner's privates of
// the layout names and the variables are declared.
class FormContextTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("cDBIVerzeichnis", lang::Value("C:\\QX5\\TEMP\\DBI\\"));
    lang::declarePrivate("cDBIDatei", lang::Value("KUNDE.DBI"));
    lang::declarePrivate("cDBIDateiAdmin", lang::Value("C:\\QX5\\PROG\\KUNDE.ADM"));
    for (const char* n : {"aMSKVariablen", "aCloneMSKVariablen", "aMSKAdminVariablen"}) lang::declarePrivate(n);
  }
  void TearDown() override {
    scope_.reset();
    FormsTest::TearDown();
  }
  // The clerk's layout of the mask KUNDE.MSK as a file.
  void storeLayout(const std::string& text) { write("c/QX5/TEMP/DBI/KUNDE.DBI", crlf(text)); }
  std::unique_ptr<lang::PrivateScope> scope_;
};

}  // namespace qx::forms::test
