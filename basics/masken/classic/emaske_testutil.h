// Test scaffolding of the classic entry masks: the demo installation's
// entry mask EMASKDEMO with its tables, as the demo's build made them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "basics/masken/classic/bereich_testutil.h"
#include "basics/masken/classic/emaske.h"
#include "platform/gui/driver.h"

namespace qx::classic::test {

// A mask run's surroundings: the classes, a temp folder, a short idle grace
// for the scripted driver, and the menu settings loaded afresh (and put back).
class LaufUmgebung : public MaskArea {
 protected:
  void SetUp() override {
    MaskArea::SetUp();
    MaskenFensterRegistrieren();
    gui::setIdleGraceMs(200);
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    kept_ = std::make_unique<qx::test::PublicsKept>(
        std::vector<std::string>{"aMenuIni", "aMenuInfoLocal", "cp_para", "CP_Insert", "CP_Schrift", "oWatch"});
    setPublic("aMenuIni", Value());
    setPublic("aMenuInfoLocal", Value());
    setPublic("cp_para", Value(""));
  }
  void TearDown() override {
    gui::driver::clearScript();
    gui::setIdleGraceMs(1000);
    kept_.reset();
    MaskArea::TearDown();
  }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

// The mask EMASKDEMO as the demo's build made its records: address fields of
// the table MVDEMO and a number field with a linked display of SUCHDEMO.
class DemoMask : public LaufUmgebung {
 protected:
  void SetUp() override {
    LaufUmgebung::SetUp();
    for (const char* datei : {"QXMENU.DBF", "QXMENU.NTX", "QXEMASK.DBF", "QXEMASK.NTX", "QXMENU.INI", "QXMVDEMO.DBF",
                              "QXMVDEMO.NTX", "QXSUCHDEMO.DBF"})
      write(std::string("k/QX5/FIRMA1/") + datei,
            os::test::readFile(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/" + datei));
    for (const char* t : {"QXMENU:MENU", "QXEMASK:EMASK", "QXMVDEMO:MVDEMO", "QXSUCHDEMO:SUCHDEMO"}) {
      const std::string datei(t, std::strchr(t, ':')), alias(std::strchr(t, ':') + 1);
      lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\" + datei + "', '" + alias + "', .T.)");
      if (alias != "SUCHDEMO") lang::eval(alias + "->(ORDLISTADD('K:\\QX5\\FIRMA1\\" + datei + ".NTX'))");
    }
    // The caller of a mask on a shared table locks the record it edits.
    lang::eval("MVDEMO->(DBGOTOP())");
    ASSERT_TRUE(lang::eval("MVDEMO->(RLOCK())").isTrue());
    lang::declarePrivate("cEmaskDemoNr", Value("     "));
    lang::declarePrivate("aLage", Value());
  }
};

}  // namespace qx::classic::test
