// The tile view under Qt as a clerk sees and uses it: the tiles of the
// demo definitions show the record legibly (ink in the name field), keys
// typed into the window (F2, letters, Esc, F10) edit the record and Esc puts
// it back.  The windows are saved under screenshots/ for a person to look
// at (kachel.png, kachel_edit.png, kachel_zurueck.png).
#include "basics/qt/qt_fenster_testutil.h"
#include "platform/os/os_testutil.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtKachel : public test::QtFensterTest {
 protected:
  void SetUp() override {
    QtFensterTest::SetUp();
    if (HasFatalFailure()) return;
    for (const char* m : {"QXMVDEMO.MV2", "QXVORLAGE.MV2"})
      write("k/QX5/FIRMA1/" + std::string(m),
            forms::test::crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/" + m)));
    lang::eval("DBCREATE('C:\\QX5\\PROG\\MVQ.DBF', {{'NAME','C',20,0},{'ORT','C',20,0},{'NOTIZ','C',40,0}})");
    lang::eval("DBUSEAREA(.T., 'DBFNTX', 'C:\\QX5\\PROG\\MVQ.DBF', 'MVDEMO', .T.)");
    lang::eval("(DBAPPEND(), FIELDPUT(1, 'Adam'), FIELDPUT(2, 'Bonn'), FIELDPUT(3, 'Kunde seit 2019'), DBRUNLOCK(), DBGOTOP())");
    declareTasteUndInk();
    // bSichtbar(cName): whether the named part of the window in front is shown.
    lang::declarePrivate("bSichtbar", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef p = driver::find(a[0].text(), activeWindow());
                           return Value(p && p->visibleFlag());
                         })));
  }
  void TearDown() override {
    scope_.reset();
    try {
      lang::eval("MVDEMO->(DBCLOSEAREA())");
    } catch (...) {
    }
    QtFensterTest::TearDown();
  }
};

TEST_F(QtKachel, TheClerkSeesTheTilesEditsByKeyAndEscPutsTheRecordBack) {
  const std::string name = "SEITE1-KACHEL_ADRESSE-NAME";
  const std::string aktiv = "IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')";
  std::vector<Value> steps = {
      note("IIF(EVAL(bSichtbar, 'HINWEIS') .AND. !EVAL(bSichtbar, 'EDITCOMM'), 'Ansicht', 'beide')"),
      // The screen shows the window as laid out: the areas COMM and MENU
      // that hold the window's (empty) menu bar have no place of their own.
      note("Variable2Text(GuiTestScreen(GuiActiveWindow()))"),
      note("IIF(EVAL(bInk, '" + name + "', 'kachel.png') > 20, 'Name', 'leer')"),
      note("IIF(EVAL(bInk, 'SEITE1-KACHEL_NOTIZ-TEXT', 'kachel.png') > 20, 'Notiz', 'leer')"),
      taste(Qt::Key_F2), note(aktiv),
      taste(Qt::Key_X, "X"), taste(Qt::Key_Y, "y"), note("TRIM(MVDEMO->NAME)"),
      note("IIF(EVAL(bInk, '" + name + "', 'kachel_edit.png') > 20, 'Name', 'leer')"),
      note("IIF(EVAL(bInk, 'EDITCOMM', 'kachel_edit.png') > 20, 'Hinweis', 'leer')"),
      note("IIF(EVAL(bSichtbar, 'EDITCOMM') .AND. !EVAL(bSichtbar, 'HINWEIS'), 'Aendern', 'beide')"),
      taste(Qt::Key_Escape), note(aktiv), note("TRIM(MVDEMO->NAME)"),
      note("IIF(EVAL(bInk, '" + name + "', 'kachel_zurueck.png') > 20, 'Name', 'leer')"),
      taste(Qt::Key_F2), taste(Qt::Key_Z, "Z"), taste(Qt::Key_F10), note(aktiv), note("TRIM(MVDEMO->NAME)"),
      Value(27)};
  lang::eval("MV2():New():createMSK('QXMVDEMO', 'QXVORLAGE', 'QXMVDEMO_MV2_FORM5.MSK')");
  gui::driver::script(Value::array(steps));
  try {
    lang::eval("QxMv2('QXMVDEMO')");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
  }
  EXPECT_EQ(lang::getVariable("cSeen").text(), "Ansicht {} Name Notiz aktiv Xy Name Hinweis Aendern aus Adam Name aus Z ") << errorLog();
}

}  // namespace
}  // namespace qx::gui::qt
