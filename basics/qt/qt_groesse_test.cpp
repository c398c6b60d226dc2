// Window sizes a clerk changes under the Qt backend: a form made larger is
// laid out again and its peers stand at the new places; a window with a
// fixed frame keeps its size on the screen (the window manager offers no
// border to drag), one with a sizing frame does not.
#include <QApplication>
#include <QResizeEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <chrono>
#include <string>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtFormResize : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    forms::setBuilderModule("QXVYKBASICS");
    dialogs::installHeadless();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bSehen", Value(lang::makeBlock([this](lang::Args&) {
                           PartRef line = driver::find("ZEILE");
                           if (!line) return Value(false);
                           int x = 0, y = 0, w = 0, h = 0;
                           b->rectInWindow(line, x, y, w, h);
                           QImage image = b->grab(line->topLevel());
                           seen_.push_back({line->rect().w, w, image.width()});
                           return Value(true);
                         })));
    // The clerk drags the frame: the window's peer takes a new size as the
    // window system gives it, several steps of one drag; the step returns
    // once the model has the last size (within five seconds).
    lang::declarePrivate("bZiehen", Value(lang::makeBlock([this](lang::Args&) {
                           PartRef top = driver::find("HAUPTMASKE");
                           if (!top) return Value(false);
                           top = top->topLevel();
                           auto* d = dynamic_cast<Dialog*>(top.get());
                           const FrameMetrics f = d->frame();
                           b->runOnQt([&] {
                             QWidget* w = b->widget(*top);
                             if (!w) return;
                             for (int step = 1; step <= 4; ++step) {
                               const QSize old = w->size();
                               w->resize(320 + 70 * step - f.left - f.right, w->height());
                               QResizeEvent e(w->size(), old);
                               QSpontaneKeyEvent::setSpontaneous(&e);  // as the window system sends it
                               qApp->notify(w, &e);  // delivered as it is, spontaneous
                             }
                           });
                           for (int i = 0; i < 500 && top->rect().w != 600; ++i)
                             std::this_thread::sleep_for(std::chrono::milliseconds(10));
                           // The window thread sets the model's size first and
                           // then posts the resize the form lays itself out
                           // on: a call after it on that thread returns once
                           // the events are there, ahead of the next step.
                           b->sync();
                           return Value(top->rect().w == 600);
                         })));
  }
  void TearDown() override {
    scope_.reset();
    RealBuildersFormTest::TearDown();
  }
  struct Seen {
    int model, peer, window;
  };
  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  std::vector<Seen> seen_;
};

TEST_F(QtFormResize, AFormMadeLargerIsLaidOutAgainOnTheScreen) {
  writeMask("ZEILE.MSK",
            "[HAUPTMASKE]\nPOSSIZE     = {{5,5},{40,10}}\n:Title      = \"Zeile\"\n"
            "[ZEILE]\nOBJEKT      = \"STATIC\"\nPOSSIZE     = {{1,1},{0,1},\"/O\"}\nCAPTION     = \"Zeile\"\n");
  const Value look = Value::array({Value("EVAL"), Value("Eval(bSehen)")});
  driver::script(Value::array(
      {look, Value::array({Value("RESIZE"), Value("Zeile"), Value::array({Value(600), Value(300)})}), look, Value(27)}));
  forms::QXPROJEKT(Value("ZEILE.MSK"));
  EXPECT_EQ(driver::stepsLeft(), 0);
  ASSERT_EQ(seen_.size(), 2u);
  // The line runs to the window's right edge before and after.
  EXPECT_EQ(seen_[0].peer, seen_[0].model);
  EXPECT_EQ(seen_[1].model, 584);
  EXPECT_EQ(seen_[1].peer, 584);
  EXPECT_GT(seen_[1].window, seen_[0].window);
  EXPECT_LE(seen_[1].peer, seen_[1].window);
}

TEST_F(QtFormResize, AFrameDraggedOnTheScreenLaysTheFormOutAgain) {
  writeMask("ZEILE.MSK",
            "[HAUPTMASKE]\nPOSSIZE     = {{5,5},{40,10}}\n:Title      = \"Zeile\"\n"
            "[ZEILE]\nOBJEKT      = \"STATIC\"\nPOSSIZE     = {{1,1},{0,1},\"/O\"}\nCAPTION     = \"Zeile\"\n");
  const Value look = Value::array({Value("EVAL"), Value("Eval(bSehen)")});
  driver::script(Value::array({look, Value::array({Value("EVAL"), Value("cSeen := IF(Eval(bZiehen), 'gezogen', 'nicht')")}),
                               look, Value(27)}));
  forms::QXPROJEKT(Value("ZEILE.MSK"));
  EXPECT_EQ(driver::stepsLeft(), 0);
  EXPECT_EQ(lang::eval("cSeen").text(), "gezogen");
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[1].model, 584);
  EXPECT_EQ(seen_[1].peer, 584);
}

TEST_F(QtFormResize, AFixedFrameKeepsItsSizeOnTheScreen) {
  struct Case {
    int border;
    bool fixed;
  } cases[] = {{4, true}, {1, true}, {5, false}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.border);
    auto dlg = test::make<Dialog>("GuiDialog", Value(), test::xy(100, 100), test::xy(300, 200));
    {
      std::lock_guard lock(dlg->mutex);
      dlg->border = c.border;
    }
    dlg->create();
    b->sync();
    bool fixed = false;
    int w = 0;
    b->runOnQt([&] {
      QWidget* peer = b->widget(*dlg);
      if (!peer) return;
      fixed = peer->minimumSize() == peer->maximumSize();
      w = peer->width();
    });
    EXPECT_EQ(fixed, c.fixed);
    EXPECT_EQ(w, 300 - 2 * dlg->frame().left);
    dlg->destroy();
  }
}

}  // namespace
}  // namespace qx::gui::qt
