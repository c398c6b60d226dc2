// A part's drawing with texts, drawn by a program thread while the Qt
// thread paints texts of its own: the drawing is rasterised on the Qt
// thread (Qt's fonts and the font library serve that thread alone; the
// thread checker's run of this program sees a second user at once), the
// window shows the last text drawn, and a drawing drawn again and again
// while the Qt thread is busy is rasterised as it ends up.
#include <QImage>

#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/qt/qt_halt_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = test::make<Dialog>("GuiDialog", Value(), test::xy(100, 100), test::xy(420, 260));
    dlg->create();
    // A white static the drawing goes on, and a caption the Qt thread
    // paints in its own font beside it.
    area = test::make<Static>("GuiStatic", dlg->drawingArea()->self(), test::xy(10, 10), test::xy(380, 80));
    area->setColorBG(Value(0));
    area->create();
    label = test::make<Static>("GuiStatic", dlg->drawingArea()->self(), test::xy(10, 120), test::xy(380, 40));
    label->setCaption(Value("Buchungsperiode"));
    label->create();
    ps = std::make_shared<PresSpace>();
    ps->setDevice(area);
    ps->setFont("12.Arial");
  }
  void TearDown() override {
    ps.reset();
    if (dlg) dlg->destroy();
    test::resetGui();
  }
  // One bracket: the text in black at the left of the area.
  void draw(const std::string& text) {
    ps->lock();
    ps->setColor(7);
    ps->string(8, 30, text);
    ps->unlock();
  }
  // Dark pixels in the area's rectangle of the window's picture.
  long long inkInArea() {
    const QImage img = b->grab(dlg);
    int x = 0, y = 0, w = 0, h = 0;
    if (img.isNull() || !b->rectInWindow(area, x, y, w, h)) return -1;
    long long n = 0;
    for (int yy = y; yy < y + h && yy < img.height(); ++yy)
      for (int xx = x; xx < x + w && xx < img.width(); ++xx) n += qGray(img.pixel(xx, yy)) < 128;
    return n;
  }
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
  std::shared_ptr<Static> area, label;
  std::shared_ptr<PresSpace> ps;
};

TEST_F(QtDrawing, TextsDrawnOnAProgramThreadAreRasterisedOnTheQtThreadAsTheyEndUp) {
  // The Qt thread paints the caption anew each round while this thread
  // draws: a drawing rasterised here would use Qt's fonts beside it.
  for (int i = 0; i < 60; ++i) {
    label->setCaption(Value("Periode " + std::to_string(i)));
    draw(i % 2 ? "Soll " + std::to_string(i) : "Haben " + std::to_string(i));
  }
  draw("");
  EXPECT_EQ(inkInArea(), 0);
  draw("Kontenplan WWWW");
  EXPECT_GT(inkInArea(), 40) << "the last text drawn is not shown";
  // Drawn again and again while the Qt thread is busy: the window shows
  // the last drawing, whatever came before it.
  {
    test::QtHalt halt(*b);
    ASSERT_TRUE(halt.hold());
    for (int i = 0; i < 30; ++i) draw("Saldo " + std::to_string(i));
    draw("");
  }
  EXPECT_EQ(inkInArea(), 0) << "an earlier drawing is shown, not the last";
  {
    test::QtHalt halt(*b);
    ASSERT_TRUE(halt.hold());
    draw("");
    draw("Endsaldo WWWW");
  }
  EXPECT_GT(inkInArea(), 40);
}

}  // namespace
}  // namespace qx::gui::qt
