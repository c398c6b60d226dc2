// A window on the screen while the program's commands come faster than the
// Qt thread runs them (a busy machine leaves the Qt thread a fraction of a
// processor, and the program goes on building and changing its windows): a
// paint the window system asks for is on the screen and a key typed into it
// reaches the program within a bounded wait, while the stream goes on and
// seconds of commands wait: the Qt thread's own events come between its
// runs of commands.  The screen is read and the key typed ahead of the
// queued commands.
#include <QApplication>
#include <QImage>
#include <QKeyEvent>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/gui/controls.h"
#include "platform/gui/event.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/qt/qt_last_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

using lang::Value;
using namespace std::chrono_literals;

constexpr auto kLimit = 2000ms;

TEST(QtBehindTheProgram, AWindowIsRepaintedAndTakesKeysWhileTheProgramsCommandsOutpaceTheQtThread) {
  QtBackend* b = QtBackend::instance();
  ASSERT_NE(b, nullptr);
  auto dlg = test::make<Dialog>("GuiDialog", Value(), test::xy(100, 100), test::xy(420, 300));
  dlg->create();
  auto area = test::make<Static>("GuiStatic", dlg->drawingArea()->self(), test::xy(10, 100), test::xy(380, 150));
  area->setColorBG(Value(0));  // white
  area->create();
  dlg->show();
  GuiThread::current().setFocus(dlg);
  b->sync();
  auto ahead = std::make_unique<test::QtAhead>(*b);

  // The program's commands, each of which takes the Qt thread three times
  // as long as the program takes to post the next one (once the stream
  // has stopped, those still queued take no time).
  auto stop = std::make_shared<std::atomic<bool>>(false);
  auto spin = [](std::chrono::microseconds d) {
    for (const auto until = std::chrono::steady_clock::now() + d; std::chrono::steady_clock::now() < until;) {
    }
  };
  std::thread program([&] {
    while (!stop->load()) {
      b->postToQt([stop, spin] {
        if (!stop->load()) spin(300us);
      });
      spin(100us);
    }
  });
  // The queue grows for a while: the Qt thread has seconds of commands
  // before it.
  std::this_thread::sleep_for(3s);
  // The window system asks for a paint of the part (as an expose does),
  // which shows the model as it is: the part is red now.
  area->setColorBG(Value(2));
  ahead->run(
      [b, area] {
        if (QWidget* w = b->widget(*area)) w->update();
      },
      kLimit);
  long long red = 0;
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < kLimit) {
    auto taken = std::make_shared<QImage>();
    ahead->run(
        [b, dlg, taken] {
          if (QWidget* w = b->widget(*dlg)) *taken = w->screen()->grabWindow(w->winId()).toImage();
        },
        kLimit);
    const QImage shot = *taken;
    red = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) red += QColor(shot.pixel(x, y)) == QColor(255, 0, 0);
    if (red > 20000) break;
    std::this_thread::sleep_for(50ms);
  }
  // A key typed into the window as Qt delivers it reaches the program's
  // queue while the stream goes on.
  GuiThread::current().clearKeyboard();
  ahead->run(
      [b, dlg] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        if (QWidget* w = b->widget(*dlg)) QApplication::sendEvent(w->focusWidget() ? w->focusWidget() : w, &press);
      },
      kLimit);
  bool key = false;
  for (const auto until = std::chrono::steady_clock::now() + kLimit; !key && std::chrono::steady_clock::now() < until;)
    key = GuiThread::current().fetch(10).code == ev::kKeyboard;
  *stop = true;
  program.join();
  ahead.reset();
  EXPECT_GT(red, 20000) << "the paint the window system asked for is not on the screen";
  EXPECT_TRUE(key) << "the key did not reach the program";
  dlg->destroy();
  test::resetGui();
}

}  // namespace
}  // namespace qx::gui::qt
