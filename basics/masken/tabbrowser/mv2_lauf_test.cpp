// The tile view run through QxMv2 headless with the installation's demo
// definitions (QXMVDEMO.MV2 over QXVORLAGE.MV2) and the real builders: the
// mask is generated, the tiles register, Page Down and Page Up step and wrap
// at either end, Home and End, a page switch, Esc ends the view by the
// command "E" and the last record number is written for the caller.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::tabbrowser::test {
namespace {

using lang::Value;

class Mv2Lauf : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    for (const char* m : {"QXMVDEMO.MV2", "QXVORLAGE.MV2"})
      writeDefinition("k/QX5/FIRMA1/" + std::string(m), forms::test::crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/" + m)));
    lang::eval("DBCREATE('C:\\QX5\\PROG\\MVT.DBF', {{'NAME','C',20,0},{'ORT','C',20,0},{'NOTIZ','C',40,0}})");
    lang::eval("DBUSEAREA(.T., 'DBFNTX', 'C:\\QX5\\PROG\\MVT.DBF', 'MVDEMO', .F.)");
    for (const char* n : {"Adam", "Berta", "Caesar"})
      lang::eval(std::string("(DBAPPEND(), FIELDPUT(1, '") + n + "'), FIELDPUT(2, 'Ort " + n + "'))");
    lang::eval("DBGOTOP()");
  }
  void TearDown() override {
    try {
      lang::eval("MVDEMO->(DBCLOSEAREA())");
    } catch (...) {
    }
    RealBuildersFormTest::TearDown();
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  static std::string seen() { return lang::getVariable("cSeen").text(); }
};

TEST_F(Mv2Lauf, StepsWrapsSwitchesPagesAndEndsWithEsc) {
  os::test::inFreshProcess([&] {
    lang::setVariable("cSeen", Value(std::string{}));
    // Generated before the steps are queued: a generation shows the
    // progress window, a thread of its own that would take the first steps.
    lang::eval("MV2():New():createMSK('QXMVDEMO', 'QXVORLAGE', 'QXMVDEMO_MV2_FORM5.MSK')");
    const Value name = Value("TRIM(MVDEMO->NAME)");
    gui::driver::script(Value::array(
        {note("STR(LEN(oMV2:aAlleKachel),1)"), note(name.text()), Value(gui::key::kPgUp), note(name.text()),
         Value(gui::key::kPgDn), note(name.text()), Value(gui::key::kPgDn), note(name.text()), Value(gui::key::kEnd),
         note(name.text()), Value(gui::key::kHome), note(name.text()),
         note("IIF(AT('Adam', GuiTestDump()) > 0, 'shown', '-')"), Value(gui::key::kPgDn),
         Value(gui::key::kF1 + 5), note("STR(oMV2:nAktSeite,1)"), note("oMV2:cBefehl"), Value::array({Value("EVAL"), Value("oMV2:cBefehl := 'VX', oMV2:Steuerung()")}),
         note("oMV2:cBefehl"), note("oMV2:cBefehl"), Value(gui::key::kEsc)}));
    try {
      lang::eval("QxMv2('QXMVDEMO')");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << seen() << " " << errorLog();
    }
    EXPECT_EQ(seen(), "3 Adam Caesar Adam Berta Caesar Adam shown 2  VX VX ") << errorLog();
    EXPECT_TRUE(lang::eval("Qxfile(\"QXMVDEMO_MV2_FORM5.MSK\")").isTrue());
    // The record number the command "E" leaves for the caller: a whole
    // number as STR gives it, ten wide, without decimals.
    const std::string written =
        lang::eval("QxMemoRead(IIF(TYPE('cQXTemp') == 'C', cQXTemp, '') + 'MVDEMO')").text();
    EXPECT_EQ(written, lang::eval("STR(MVDEMO->(RECNO()))").text());
    EXPECT_EQ(written.size(), 10u) << written;
    // The title follows the record; the last record is left for the caller.
    EXPECT_NE(lang::eval("Array2Text(GuiTestLog())").text().find("Kachel-Ansicht MVDEMO: Adam"), std::string::npos);
  });
}

// The view holds its edit mode (oEdit) and the edit mode names the view:
// a hundred runs, each through the edit mode (F2, Esc) and ended with Esc,
// leave neither view nor edit mode nor form alive once the run has ended.
TEST_F(Mv2Lauf, AHundredRunsLeaveNoViewEditModeOrFormBehind) {
  os::test::inFreshProcess([&] {
    std::vector<std::weak_ptr<lang::Object>>& watched = lang::test::watchFunction("Mv2LaufTestWatch");
    lang::setVariable("cSeen", Value(std::string{}));
    lang::eval("MV2():New():createMSK('QXMVDEMO', 'QXVORLAGE', 'QXMVDEMO_MV2_FORM5.MSK')");
    constexpr int kRuns = 100;
    for (int i = 0; i < kRuns; ++i) {
      gui::driver::script(Value::array(
          {Value(gui::key::kF1 + 1), note("IIF(oMV2:oEdit:Aktiv, 'E', '-')"),
           Value::array({Value("EVAL"), Value("Mv2LaufTestWatch(oMV2, oMV2:oEdit, oMV2:oProjekt)")}),
           Value(gui::key::kEsc), Value(gui::key::kEsc)}));
      try {
        lang::eval("QxMv2('QXMVDEMO')");
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << " " << errorLog();
        return;
      }
    }
    EXPECT_EQ(seen(), [&] {
      std::string all;
      for (int i = 0; i < kRuns; ++i) all += "E ";
      return all;
    }()) << errorLog();
    ASSERT_EQ(watched.size(), 3u * kRuns);
    EXPECT_EQ(lang::test::aliveCount(watched), 0u);
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
