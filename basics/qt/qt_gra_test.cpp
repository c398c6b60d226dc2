// A form element's drawing list rendered by the Qt peers: boxes, lines,
// circles, a frame, arrows and aligned texts painted by the element painter
// into a static, grabbed to PNG (painted_graphics.png) and checked at the
// places the recorded figures name.
#include <QDir>

#include "basics/function/ini/ini.h"
#include "basics/masken/paint/gra.h"
#include "basics/masken/paint/gra_section_testutil.h"
#include "basics/masken/paint/gratab.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/classes.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;
using test::make;
using test::xy;

class QtPaintedGraphics : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(440, 340));
    dlg->setCaption(Value("Gemalte Grafik"));
    dlg->create();
    dlg->drawingArea()->setColorBG(Value(0));
    area = make<Static>("GuiStatic", dlg->drawingArea()->self(), xy(10, 10), xy(400, 240));
    area->create();
    area->setColorBG(Value(0));
  }
  void def(const char* key, const char* text) {
    Gra_Def(area->self(), key, Value(text), area->self(),
            Value::array({Value("10.Fixedsys"), Value::array({Value(8), Value(16)})}));
  }
  // The colour of the pixel at (x, y) of the static, y up.
  QColor at(const QImage& img, double x, double y) {
    int ax = 0, ay = 0, aw = 0, ah = 0;
    EXPECT_TRUE(b->rectInWindow(area, ax, ay, aw, ah));
    return img.pixelColor(ax + static_cast<int>(x), ay + ah - 1 - static_cast<int>(y));
  }
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
  std::shared_ptr<Static> area;
};

TEST_F(QtPaintedGraphics, ADrawingListRendersIntoAPicture) {
  lang::PrivateScope scope;
  // colour numbers: 1 red, 2 cyan, 3 green, 4 pink, 5 yellow, 9 black, 10 blue
  def("GRABOX", "{1, 0, {{10, 10}, {60, 40}, \"/D\"}}");
  def("GRABOX", "{10, 2, {{80, 10}, {60, 40}, \"/D\"}}");
  def("GRAARC", "{3, 0, {{150, 10}, {40, 40}, \"/D\"}}");
  def("GRAARC", "{9, 2, {{200, 10}, {40, 40}, \"/D\"}}");
  def("GRALINE", "{9, 1, {{10, 106}, {390, 0}, \"/D/X\"}}");
  def("GRAOK", "{3, .T., {{300, 10}, {30, 30}, \"/D\"}}");
  def("GRAOK", "{1, .F., {{340, 10}, {30, 30}, \"/D\"}}");
  def("GRACOPY", "{10, \"GRAPFEIL\", \"{10, GraNr, {{GraNr*36-26, 70}, {28, 28}, '/D'}}\"}");
  def("GRAPFEIL", "{4, 19, {{0, 0}, {60, 30}, \"/D\"}}");
  def("GRASTRINGAT", "{9, \"Mitte\", {{0, 110}, {400, 30}, \"/D/graH\"}}");
  def("GRASTRINGAT", "{9, \"Konto|Bank; Kasse~F2\", {{0, 150}, {400, 50}, \"/D/graV\"}}");
  def("GRARAHMEN", "3");
  Obj_paint(area->self(), Value(1), Value());
  // two buttons of a painted push-button bar, the second one pushed
  const Value font = Value::array({Value("10.Fixedsys"), Value::array({Value(8), Value(16)})});
  std::vector<std::shared_ptr<Static>> buttons;
  for (int i = 0; i < 2; ++i) {
    auto button = make<Static>("GuiStatic", dlg->drawingArea()->self(), xy(10 + i * 130, 260), xy(120, 32));
    button->create();
    button->setColorBG(Value(0));
    Value K = Value::newArray();
    Value entry = Value::array({Value(i == 0 ? "\"Abbruch\"" : "\"Ende\""), Value(12), Value(i == 0 ? "\"ESC\"" : "\"F10\""),
                                Value(3), Value(27 + i), Value("1")});
    Value section = INIRead(Projekt_GraTabPushButton_MSK("", "", entry, "BAR", i + 1, "\"\"", 0, K));
    gra::test::defineSection(button->self(), section.arr().items.at(0), font);
    button->setCaption(Value(i == 1 ? "/PUSH=on" : ""));  // the static builder empties captions
    Obj_paint(button->self(), Value(1), Value());
    buttons.push_back(button);
  }
  b->sync();
  test::drain();
  b->sync();

  QImage img = b->grab(dlg);
  ASSERT_FALSE(img.isNull());
  QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
  QDir().mkpath(dir);
  EXPECT_TRUE(img.save(dir + "/painted_graphics.png"));

  const QColor red = at(img, 35, 30), white = at(img, 110, 30);
  EXPECT_GT(red.red(), 150);
  EXPECT_LT(red.green(), 80) << "the filled box is red";
  EXPECT_EQ(white.rgb(), QColor(Qt::white).rgb()) << "the outlined box is hollow";
  EXPECT_NE(at(img, 81, 30).rgb(), QColor(Qt::white).rgb()) << "its left edge is drawn";
  const QColor green = at(img, 170, 30);
  EXPECT_GT(green.green(), 100);
  EXPECT_LT(green.red(), 80) << "the filled circle is green";
  EXPECT_EQ(at(img, 220, 30).rgb(), QColor(Qt::white).rgb()) << "the outlined circle is hollow";
  // arrow 1 (a triangle pointing right) at (10, 70): filled inside, clear above its tip
  EXPECT_NE(at(img, 16, 84).rgb(), QColor(Qt::white).rgb());
  EXPECT_EQ(at(img, 36, 96).rgb(), QColor(Qt::white).rgb());
  // the centred text has ink on both sides of the middle
  int left = 0, right = 0;
  for (int x = 170; x < 200; ++x)
    for (int y = 115; y < 135; ++y) left += at(img, x, y).rgb() != QColor(Qt::white).rgb();
  for (int x = 200; x < 230; ++x)
    for (int y = 115; y < 135; ++y) right += at(img, x, y).rgb() != QColor(Qt::white).rgb();
  EXPECT_GT(left, 5);
  EXPECT_GT(right, 5);
  // the pushed button is filled pale grey, the other one stays white
  auto inside = [&](const std::shared_ptr<Static>& p) {
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(b->rectInWindow(p, x, y, w, h));
    return img.pixelColor(x + 8, y + h - 8);
  };
  EXPECT_EQ(inside(buttons[0]).rgb(), QColor(Qt::white).rgb());
  const QColor grey = inside(buttons[1]);
  EXPECT_TRUE(grey.red() == grey.green() && grey.red() > 150 && grey.red() < 250) << grey.name().toStdString();
}

}  // namespace
}  // namespace qx::gui::qt
