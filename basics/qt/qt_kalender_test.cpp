// The demo form and the month calendar under Qt, as a clerk sees and uses
// them: the grid's appointments and the calendar's days are drawn legibly
// (ink in their cells), keys typed into the windows (F7 in the date field,
// Right and Enter in the calendar) choose a day, and Esc in the calendar
// leaves the field's date as it was.  The windows are saved under
// screenshots/ for a person to look at.
#include "basics/qt/qt_fenster_testutil.h"
#include "platform/os/os_testutil.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtKalender : public test::QtFensterTest {
 protected:
  void SetUp() override {
    QtFensterTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* m : {"QXDEMO_FORMULAR.MSK", "QXPROJEKT_KALENDER.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
    write("k/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM",
          os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM"));
    lang::eval("GuiTestClock(36000, '15.05.2026')");
    declareTasteUndInk();
  }
};

TEST_F(QtKalender, TheClerkSeesTheGridAndChoosesADayByKeyEscKeepsTheDate) {
  std::vector<Value> steps = {
      // Monday's appointment "Adler" and the date field show their texts.
      note("IIF(EVAL(bInk, '004001', 'demo_formular.png') > 20, 'Raster', 'leer')"),
      note("IIF(EVAL(bInk, 'DATUM', 'demo_formular.png') > 20, 'Datum', 'leer')"),
      taste(Qt::Key_F7),
      // The calendar in front: today's cell shows its day, the month its name.
      note("IIF(EVAL(bInk, 'TAB1-KOPF', 'kalender.png') > 20, 'Monat', 'leer')"),
      note("IIF(EVAL(bInk, 'KALCURSOR', 'kalender.png') > 20, 'Tag', 'leer')"),
      taste(Qt::Key_Right), taste(Qt::Key_Return), note("DTOC(dDemoDatum)"),
      taste(Qt::Key_F7), taste(Qt::Key_Right), taste(Qt::Key_Escape), note("DTOC(dDemoDatum)"),
      Value(27)};
  gui::driver::script(Value::array(steps));
  try {
    lang::eval("QxDemoFormular()");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
  }
  EXPECT_EQ(lang::getVariable("cSeen").text(), "Raster Datum Monat Tag 16.05.2026 16.05.2026 ") << errorLog();
}

}  // namespace
}  // namespace qx::gui::qt
