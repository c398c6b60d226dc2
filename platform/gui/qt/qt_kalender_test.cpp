// The demo form and the month calendar under Qt, as a clerk sees and uses
// them: the grid's appointments and the calendar's days are drawn legibly
// (ink in their cells), keys typed into the windows (F7 in the date field,
// Right and Enter in the calendar) choose a day, and Esc in the calendar
// leaves the field's date as it was.  The windows are saved under
// screenshots/ for a person to look at.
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

class QtKalender : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    for (const char* m : {"QXDEMO_FORMULAR.MSK", "QXPROJEKT_KALENDER.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
    write("k/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM",
          os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM"));
    lang::eval("GuiTestClock(36000, '15.05.2026')");
    scope_ = std::make_unique<lang::PrivateScope>();
    // bTaste(nQtKey): a key typed into the window in front, as Qt delivers it.
    lang::declarePrivate("bTaste", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           if (!top) return Value(false);
                           const int k = static_cast<int>(a[0].asInt());
                           b->runOnQt([&] {
                             QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
                             QApplication::sendEvent(b->widget(*top), &press);
                           });
                           return Value(true);
                         })));
    // bInk(cName, cPng): the window in front grabbed (and saved); the number
    // of pixels in the named part that differ from the part's first pixel.
    lang::declarePrivate("bInk", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           PartRef p = driver::find(a[0].text(), top);
                           if (!top || !p) return Value(-1);
                           const QImage img = b->grab(top);
                           QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
                           QDir().mkpath(dir);
                           img.save(dir + "/" + QString::fromStdString(a[1].text()));
                           int x = 0, y = 0, w = 0, h = 0;
                           if (!b->rectInWindow(p, x, y, w, h)) return Value(-2);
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
    RealBuildersFormTest::TearDown();
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  static Value taste(int qtKey) {
    return Value::array({Value("EVAL"), Value("EVAL(bTaste, " + std::to_string(qtKey) + ")")});
  }
  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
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
