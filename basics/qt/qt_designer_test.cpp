// The form designer under Qt, as a developer sees and uses it: the demo
// mask QXDEMO_FORMULAR.MSK shown as framed, labelled boxes (ink in the
// boxes and their labels), the property window beside it showing the
// focused element, keys typed into the designer window walking the boxes,
// and Esc typed there ending the designer with both windows gone.  The
// windows are saved under screenshots/ for a person to look at.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>
#include <sstream>

#include "basics/masken/elements/element.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/graphics.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/runtime.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtDesigner : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    for (const char* m : {"QXDEMO_FORMULAR.MSK", "QXPROJEKT_DESIGNER.MSK", "QXPROJEKT_DESIGNER_SLE.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
    scope_ = std::make_unique<lang::PrivateScope>();
    // bTaste(cPart, nQtKey): a key typed into the window of the named part.
    lang::declarePrivate("bTaste", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef p = driver::find(a[0].text());
                           PartRef top = p ? p->topLevel() : nullptr;
                           if (!top) return Value(false);
                           const int k = static_cast<int>(a[1].asInt());
                           b->runOnQt([&] {
                             QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
                             QApplication::sendEvent(b->widget(*top), &press);
                           });
                           return Value(true);
                         })));
    // bInk(cPart, cPng): the window of the part grabbed (and saved); the
    // number of pixels in the part that differ from the part's first pixel.
    lang::declarePrivate("bInk", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef p = driver::find(a[0].text());
                           PartRef top = p ? p->topLevel() : nullptr;
                           if (!top) return Value(-1);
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
    // bRahmen(cPart): in per mille, how many pixels of the box's frame (the
    // outline the designer window's paint list holds for the box, from its
    // lower-left corner to the figure's end point) are drawn in the frame's
    // colour (form colour 10).  The window is saved as designer_rahmen.png.
    lang::declarePrivate("bRahmen", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef p = driver::find(a[0].text());
                           PartRef top = p ? p->topLevel() : nullptr;
                           if (!top) return Value(-1);
                           const QImage img = b->grab(top);
                           int x = 0, y = 0, w = 0, h = 0;
                           if (!b->rectInWindow(p, x, y, w, h)) return Value(-2);
                           double fw = -1, fh = -1;
                           const Value main = lang::objectGet(lang::getVariable("oProjekt"), "HauptDialog");
                           for (const Value& e : lang::objectGet(main, "aPaint").arr().items) {
                             if (!e.isArray() || e.arr().items.size() < 3 || partOf(e.arr().items[0]) != p) continue;
                             const auto& f = e.arr().items[2].arr().items;
                             if (f.size() < 5 || !f[4].isArray()) continue;
                             fw = f[4].arr().items[0].asDouble() + 1;
                             fh = f[4].arr().items[1].asDouble() + 1;
                           }
                           if (fw < 3 || fh < 3) return Value(-5);
                           // The frame stands on the box's bottom edge.
                           const QRect r(x, y + h - static_cast<int>(fh), static_cast<int>(fw), static_cast<int>(fh));
                           if (!img.rect().contains(r)) return Value(-3);
                           const std::optional<long> code = elements::formColour(Value(10), "RAHMEN");
                           const std::optional<Rgb> rgb = code ? colourOf(*code) : std::nullopt;
                           if (!rgb) return Value(-4);
                           const QRgb want = qRgb(rgb->r, rgb->g, rgb->b);
                           long long hit = 0, all = 0;
                           auto look = [&](int xx, int yy) {
                             ++all;
                             hit += (img.pixel(xx, yy) & 0xffffff) == (want & 0xffffff);
                           };
                           for (int xx = r.left(); xx <= r.right(); ++xx) look(xx, r.top()), look(xx, r.bottom());
                           for (int yy = r.top() + 1; yy < r.bottom(); ++yy) look(r.left(), yy), look(r.right(), yy);
                           const long long perMille = hit * 1000 / all;
                           QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
                           QDir().mkpath(dir);
                           img.save(dir + "/designer_rahmen.png");
                           return Value(perMille);
                         })));
  }
  void TearDown() override {
    scope_.reset();
    RealBuildersFormTest::TearDown();
  }
  // A step in the designer's thread, whichever window is active.
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '"), Value("DISPLAY-MASKE")});
  }
  static Value taste(int qtKey) {
    return Value::array({Value("EVAL"), Value("EVAL(bTaste, 'DISPLAY-MASKE', " + std::to_string(qtKey) + ")"),
                         Value("DISPLAY-MASKE")});
  }
  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(QtDesigner, TheDeveloperSeesTheBoxesWalksThemByKeyAndEscEndsTheDesigner) {
  std::vector<Value> steps = {
      Value::array({Value("WAIT"), Value(50)}),
      // The date label's box shows its caption, the property window the
      // focused element's rubric.
      note("IIF(EVAL(bInk, 'TXTDATUM', 'designer.png') > 20, 'Kasten', 'leer')"),
      note("IIF(EVAL(bInk, 'FRUBRIK', 'designer_eigenschaften.png') > 20, 'Eigenschaft', 'leer')"),
      note("oFocus:cRubrik"),
      // Up typed into the designer window: the next box.
      taste(Qt::Key_Up), Value::array({Value("WAIT"), Value(10)}), note("oFocus:cRubrik"),
      taste(Qt::Key_Down), Value::array({Value("WAIT"), Value(10)}), note("oFocus:cRubrik"),
      taste(Qt::Key_Escape)};
  gui::driver::script(Value::array(steps));
  Value r;
  try {
    r = lang::eval("QXPROJEKT_DESIGNER('QXDEMO_FORMULAR.MSK')");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
  }
  EXPECT_EQ(lang::getVariable("cSeen").text(), "Kasten Eigenschaft TXTDATUM DATUM TXTDATUM ") << errorLog();
  EXPECT_EQ(r.isNumber() ? r.asInt() : -1, 0);
  const std::string left = driver::dump();
  EXPECT_EQ(left.find("Formular-Designer"), std::string::npos) << left;
  EXPECT_EQ(left.find("Eigenschaften"), std::string::npos) << left;
}

// The boxes' frames are drawn into the boxes, which their drawing area and
// their captions cover; they must still be seen, all four sides (boxes
// that a later box's label strip overlaps are not looked at).
TEST_F(QtDesigner, EveryBoxShowsItsFrameAroundItsEdges) {
  std::vector<Value> steps = {Value::array({Value("WAIT"), Value(50)}),
                              note("LTRIM(STR(EVAL(bRahmen, 'DATUM')))"),
                              note("LTRIM(STR(EVAL(bRahmen, 'WOCHE')))"),
                              note("LTRIM(STR(EVAL(bRahmen, 'TXTKONTO')))"), taste(Qt::Key_Escape)};
  gui::driver::script(Value::array(steps));
  try {
    lang::eval("QXPROJEKT_DESIGNER('QXDEMO_FORMULAR.MSK')");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what() << " " << errorLog();
  }
  const std::string seen = lang::getVariable("cSeen").text();
  std::istringstream in(seen);
  int n = 0;
  for (long perMille; in >> perMille; ++n) EXPECT_GE(perMille, 900) << seen << errorLog();
  EXPECT_EQ(n, 3) << seen;
}

}  // namespace
}  // namespace qx::gui::qt
