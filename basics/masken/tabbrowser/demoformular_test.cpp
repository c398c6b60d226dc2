// The installation's demo form QXDEMO_FORMULAR.MSK run through
// QxDemoFormular headless with the real builders: the week's appointments
// merged in the grid, a double click on one shows it, F7 in the date field
// opens the calendar and the day chosen is stored, the tree stores the
// marked account and its label follows, a refresh of the cells finds their
// appointment through the cargo; no mask fault on the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::tabbrowser::test {
namespace {

using lang::Value;

class DemoFormular : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    for (const char* m : {"QXDEMO_FORMULAR.MSK", "QXPROJEKT_KALENDER.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
    write("k/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM",
          os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM"));
    lang::eval("GuiTestClock(36000, '15.05.2026')");
  }
  void run(std::vector<Value> steps) {
    steps.push_back(Value(27));
    gui::driver::script(Value::array(steps));
    try {
      lang::eval("QxDemoFormular()");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << seen() << " " << errorLog();
    }
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  static std::string seen() { return lang::getVariable("cSeen").text(); }
  // Status of a cell record and the caption of the element in the cell.
  static Value cellNote(int r, int c) {
    const std::string rec = "oProjekt:aFocusObjekte[1]:aStruktur[" + std::to_string(r) + "][" + std::to_string(c) + "]";
    return note("STR(" + rec + "[1],1) + IIF(LEN(" + rec + "[3]:childList()) > 0, " + rec +
                "[3]:childList()[1]:caption, '-')");
  }
};

TEST_F(DemoFormular, GridDateFieldAndTreeWorkAsTheClerkUsesThem) {
  os::test::inFreshProcess([&] {
    run({// Wednesday: "Abschluss" from hour 2 to 6, hours 3 to 6 covered; Monday hour 4 to 5 "Adler".
         cellNote(2, 3), cellNote(3, 3), cellNote(4, 1), cellNote(1, 2),
         // A double click on Monday's first hour shows its appointment.
         // (the message waits for its OK).
         Value::array({Value("DBLCLICK"), Value("004001")}), note("ATAIL(GuiTestLog())"), Value(gui::key::kEnter),
         note("Array2Text(oProjekt:aFocusObjekte[1]:aAktCursorPosition)"),
         // The cells refreshed: their captions come through the cargo.
         Value::array({Value("EVAL"), Value("Projekt_RefreshObjekt('ELEMENT*')")}), cellNote(4, 1),
         // F7 in the date field (clicked: the grid had the keys), a day on, Enter.
         Value::array({Value("CLICK"), Value("DATUM")}), Value(gui::key::kF1 + 6), Value(gui::key::kRight), Value(gui::key::kEnter), note("DTOC(dDemoDatum)"),
         // The tree: the first account of the debtors.
         Value::array({Value("CLICK"), Value("BAUM")}),
         Value(gui::key::kRight), Value(gui::key::kRight), note("cDemoBaum"),
         note("IIF(AT('#TXTKONTO', GuiTestDump()) > 0 .AND. AT('caption=\"Konto: 10000\"', GuiTestDump()) > 0, 'Konto', '-')")});
    EXPECT_EQ(seen(),
              "1Abschluss 2- 1Adler 0- QxMsgBox: Termin: Adler {4.00,1.00} 1Adler 16.05.2026 10000 Konto ")
        << errorLog();
    EXPECT_EQ(errorLog().find("Maskenfehler"), std::string::npos) << errorLog();
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
