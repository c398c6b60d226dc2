// The tile view under Qt as a clerk sees and uses it: the tiles of the
// demo definitions show the record legibly (ink in the name field), keys
// typed into the window (F2, letters, Esc, F10) edit the record and Esc puts
// it back.  The windows are saved under screenshots/ for a person to look
// at (kachel.png, kachel_edit.png, kachel_zurueck.png).
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// Opens a one-record table for the demo form and publishes two code blocks, bTaste and bInk, as
// private variables. The driver's steps are command texts, so these variables are their way to
// reach Qt and the window's picture.
class QtKachel : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    for (const char* m : {"QXMVDEMO.MV2", "QXVORLAGE.MV2"})
      write("k/QX5/FIRMA1/" + std::string(m),
            forms::test::crlf(os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/" + m)));
    lang::eval("DBCREATE('C:\\QX5\\PROG\\MVQ.DBF', {{'NAME','C',20,0},{'ORT','C',20,0},{'NOTIZ','C',40,0}})");
    lang::eval("DBUSEAREA(.T., 'DBFNTX', 'C:\\QX5\\PROG\\MVQ.DBF', 'MVDEMO', .T.)");
    // The table is opened shared, so the appended record stays locked until DBRUNLOCK. 'Adam' is
    // the name the test expects again after Esc.
    lang::eval("(DBAPPEND(), FIELDPUT(1, 'Adam'), FIELDPUT(2, 'Bonn'), FIELDPUT(3, 'Kunde seit 2019'), DBRUNLOCK(), DBGOTOP())");
    // Held by pointer so that TearDown can end it before the base class cleans up. The blocks
    // declared next capture `this` and must not outlive the fixture.
    scope_ = std::make_unique<lang::PrivateScope>();
    // bTaste(nQtKey[, cText]): a key typed into the window in front, as Qt delivers it.
    lang::declarePrivate("bTaste", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           if (!top) return Value(false);
                           const int k = static_cast<int>(a[0].asInt());
                           const QString text = a[1].isText() ? QString::fromStdString(a[1].text()) : QString();
                           // The event lives on this lambda's stack; that is enough because
                           // sendEvent returns only after the widget has handled it. It goes
                           // straight to the window's widget, so delivery does not depend on Qt's
                           // focus.
                           b->runOnQt([&] {
                             QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
                             QApplication::sendEvent(b->widget(*top), &press);
                           });
                           return Value(true);
                         })));
    // bInk(cName, cPng): the window in front grabbed (and saved); the number
    // of pixels in the named part that differ from the part's first pixel.
    lang::declarePrivate("bInk", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           PartRef p = driver::find(a[0].text(), top);
                           // The negative results tell the failures apart (no window or part, no
                           // rectangle, nothing inside the picture), and each fails the test's ">
                           // 20" comparison, so it reads as 'leer'.
                           if (!top || !p) return Value(-1);
                           const QImage img = b->grab(top);
                           QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
                           QDir().mkpath(dir);
                           img.save(dir + "/" + QString::fromStdString(a[1].text()));
                           int x = 0, y = 0, w = 0, h = 0;
                           if (!b->rectInWindow(p, x, y, w, h)) return Value(-2);
                           // Clipped to the picture, so that every pixel() call below stays in
                           // range. QRect's right() and bottom() are the last pixels inside, hence
                           // the <= in the loops.
                           const QRect r = QRect(x, y, w, h).intersected(img.rect());
                           if (r.isEmpty()) return Value(-3);
                           const QRgb bg = img.pixel(r.topLeft());
                           long long n = 0;
                           for (int yy = r.top(); yy <= r.bottom(); ++yy)
                             for (int xx = r.left(); xx <= r.right(); ++xx) n += img.pixel(xx, yy) != bg;
                           return Value(n);
                         })));
  }
  void TearDown() override {
    scope_.reset();
    // When SetUp stopped before the table was open, the alias is unknown and this may throw; the
    // base class must still be torn down.
    try {
      lang::eval("MVDEMO->(DBCLOSEAREA())");
    } catch (...) {
    }
    RealBuildersFormTest::TearDown();
  }
  // The expression is evaluated when the step runs, not when the list is built, and must yield
  // text. With 'Adam' in the record, note("TRIM(MVDEMO->NAME)") appends "Adam " to cSeen.
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  // Key code and text are pasted into the command as literals: taste(Qt::Key_X, "X") becomes
  // EVAL(bTaste, 88, 'X'). The text must therefore hold no single quote.
  static Value taste(int qtKey, const std::string& text = {}) {
    return Value::array({Value("EVAL"), Value("EVAL(bTaste, " + std::to_string(qtKey) + ", '" + text + "')")});
  }
  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(QtKachel, TheClerkSeesTheTilesEditsByKeyAndEscPutsTheRecordBack) {
  const std::string name = "SEITE1-KACHEL_ADRESSE-NAME";
  const std::string aktiv = "IIF(oMV2:oEdit:Aktiv, 'aktiv', 'aus')";
  std::vector<Value> steps = {
      note("IIF(EVAL(bInk, '" + name + "', 'kachel.png') > 20, 'Name', 'leer')"),
      note("IIF(EVAL(bInk, 'SEITE1-KACHEL_NOTIZ-TEXT', 'kachel.png') > 20, 'Notiz', 'leer')"),
      taste(Qt::Key_F2), note(aktiv),
      taste(Qt::Key_X, "X"), taste(Qt::Key_Y, "y"), note("TRIM(MVDEMO->NAME)"),
      note("IIF(EVAL(bInk, '" + name + "', 'kachel_edit.png') > 20, 'Name', 'leer')"),
      note("IIF(EVAL(bInk, 'EDITCOMM', 'kachel_edit.png') > 20, 'Hinweis', 'leer')"),
      taste(Qt::Key_Escape), note(aktiv), note("TRIM(MVDEMO->NAME)"),
      note("IIF(EVAL(bInk, '" + name + "', 'kachel_zurueck.png') > 20, 'Name', 'leer')"),
      taste(Qt::Key_F2), taste(Qt::Key_Z, "Z"), taste(Qt::Key_F10), note(aktiv), note("TRIM(MVDEMO->NAME)"),
      Value(27)};
  lang::eval("MV2():New():createMSK('QXMVDEMO', 'QXVORLAGE', 'QXMVDEMO_MV2_FORM5.MSK')");
  // Queued before the form opens, because the steps have to run while the QxMv2 call below is
  // still busy with its window.
  gui::driver::script(Value::array(steps));
  try {
    lang::eval("QxMv2('QXMVDEMO')");
  } catch (const std::exception& e) {
    // cSeen is reported too, as its last word shows how far the steps came.
    ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
  }
  // One word for each note, in order: X and y replace "Adam" by "Xy", Esc ends editing and brings
  // "Adam" back, then Z and F10 end it with "Z" kept.
  EXPECT_EQ(lang::getVariable("cSeen").text(), "Name Notiz aktiv Xy Name Hinweis aus Adam Name aus Z ") << errorLog();
}

}  // namespace
}  // namespace qx::gui::qt
