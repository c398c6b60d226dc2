// Test scaffolding of the form runtime: the temporary installation of the
// base library's tests, masks written beside the program, the layout folder
// in the temp folder, a fresh settings mask per test and no window layer
// unless a test installs one.
#pragma once

#include <string>

#include "basics/function/dateitest_util.h"
#include "basics/masken/forms/fenster.h"
#include "basics/masken/forms/schrift.h"
#include "platform/lang/vars.h"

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
    installWindowLayer({});
    setFontMeasurer(nullptr);
    Installation::TearDown();
  }
  // A mask in the program folder (C:\QX5\PROG\).
  void writeMask(const std::string& name, const std::string& text) { write("c/QX5/PROG/" + name, crlf(text)); }
  std::string errorLog() const {
    return has("k/QX5/FIRMA1/QXERROR.LOG") ? read("k/QX5/FIRMA1/QXERROR.LOG") : std::string();
  }
};

}  // namespace qx::forms::test
