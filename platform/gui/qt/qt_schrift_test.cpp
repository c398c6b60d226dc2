// The character cell a layout computes from is the cell Qt renders with: the
// backend's metrics of a compound font name (what forms and windows measure
// their cells with) equal the metrics of the font the peer of a part in that
// font paints with, for every face alias, and a caption of n cells of a
// monospaced face fits a part n cells wide.  The cells are measured on the
// Qt thread, whoever asks.
#include <QFontMetrics>
#include <QWidget>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/qt/qt_halt_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtCells : public ::testing::Test {
 protected:
  void SetUp() override {
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
  }
  void TearDown() override { test::resetGui(); }
  QtBackend* b = nullptr;
};

TEST_F(QtCells, TheLayoutsCellIsTheCellThePeerPaintsWith) {
  const char* fonts[] = {"10.Fixedsys", "10.Courier",  "12.Courier New", "8.Arial",        "9.MS Sans Serif",
                         "12.Times New Roman", "9.Tahoma Bold", "11.Calibri", "10.Lucida Console", "8.Helv"};
  auto dlg = test::make<Dialog>("GuiDialog", Value(), test::xy(100, 100), test::xy(700, 500));
  dlg->create();
  int y = 10;
  for (const char* compound : fonts) {
    SCOPED_TRACE(compound);
    const FontMetrics cell = b->metrics(compound);
    // A static of twenty cells, its caption twenty wide characters of the
    // face (a monospaced face's every character is one cell).
    const bool fixed = cell.fixedPitch;
    auto s = test::make<Static>("GuiStatic", dlg->drawingArea()->self(), test::xy(10, y), test::xy(20 * cell.width, cell.height));
    s->setFontName(compound);
    s->setCaption(Value(std::string(20, fixed ? 'W' : 'e')));
    s->create();
    y += cell.height + 4;
    b->sync();
    int w = 0, h = 0, textW = 0, textH = 0;
    bool found = false;
    b->runOnQt([&] {
      QWidget* peer = b->widget(*s);
      if (!peer) return;
      found = true;
      QFontMetrics fm(peer->font());
      w = fm.averageCharWidth();
      h = fm.height();
      textW = fm.horizontalAdvance(QString(20, fixed ? 'W' : 'e'));
      textH = fm.height();
    });
    ASSERT_TRUE(found);
    EXPECT_EQ(w, cell.width);
    EXPECT_EQ(h, cell.height);
    // The caption is not clipped by the part sized in cells.
    if (fixed) {
      EXPECT_LE(textW, 20 * cell.width);
    }
    EXPECT_LE(textH, cell.height);
  }
  dlg->destroy();
}

// Qt's fonts and the font library under them serve the Qt thread, which
// paints with them at any time: a measure an application thread asks for is
// taken there.  While the Qt thread is busy the answer waits; the Qt thread
// itself measures at once (a paint of the character-cell window does).
TEST_F(QtCells, AnApplicationThreadsMeasureIsTakenOnTheQtThread) {
  test::QtHalt halt(*b);
  ASSERT_TRUE(halt.hold());
  // A size and face no other test measures, and another size each time the
  // test runs in the process: the cache holds nothing for it yet.
  static int run = 0;
  const std::string compound = std::to_string(31 + run++) + ".Lucida Console Italic";
  auto asked = std::async(std::launch::async, [&] { return b->metrics(compound); });
  const bool answeredWhileHeld = asked.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
  halt.release();
  EXPECT_FALSE(answeredWhileHeld) << "measured beside the Qt thread";
  ASSERT_EQ(asked.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const FontMetrics cell = asked.get();
  int w = 0, h = 0;
  FontMetrics onQt, fresh;
  b->runOnQt([&] {
    QFontMetrics fm(fontOf(compound));
    w = fm.averageCharWidth();
    h = fm.height();
    onQt = b->metrics(compound);
    fresh = b->metrics("29.Tahoma Bold Italic");
  });
  EXPECT_GT(cell.width, 0);
  EXPECT_EQ(cell.width, w);
  EXPECT_EQ(cell.height, h);
  EXPECT_EQ(onQt.width, cell.width);
  EXPECT_GT(fresh.height, 0);
}

}  // namespace
}  // namespace qx::gui::qt
