// The keys go where the model's focus is: when the model gives the focus
// to a part in another window than the one Qt has active (a dialog closed
// and its opener's list takes the focus back), that window becomes active
// and the part's peer gets Qt's focus.
#include <QApplication>
#include <QThread>
#include <QWidget>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

class QtFocus : public test::GuiTest {};

TEST_F(QtFocus, FocusInAnotherWindowMakesItActive) {
  QtBackend* b = QtBackend::instance();
  ASSERT_NE(b, nullptr);
  auto opener = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(300, 200));
  opener->create();
  auto entry = test::make<Sle>("GuiSle", opener->drawingArea()->self(), test::xy(10, 10), test::xy(120, 20));
  entry->create();
  // A second window comes up and is the active one, as a dialog would be.
  auto other = test::make<Dialog>("GuiDialog", {}, test::xy(400, 50), test::xy(300, 200));
  other->create();
  b->sync();
  bool otherActive = false;
  for (int tries = 0; tries < 40 && !otherActive; ++tries) {
    if (tries) QThread::msleep(25);
    b->runOnQt([&] {
      QWidget* w = b->widget(*other);
      otherActive = w && QApplication::activeWindow() == w->window();
    });
  }
  ASSERT_TRUE(otherActive);
  ASSERT_TRUE(GuiThread::current().setFocus(entry));
  bool openerActive = false, entryFocused = false;
  for (int tries = 0; tries < 40 && !(openerActive && entryFocused); ++tries) {
    if (tries) QThread::msleep(25);
    b->sync();
    b->runOnQt([&] {
      QWidget* w = b->widget(*opener);
      QWidget* e = b->widget(*entry);
      openerActive = w && QApplication::activeWindow() == w->window();
      entryFocused = e && QApplication::focusWidget() == e;
    });
  }
  EXPECT_TRUE(openerActive);
  EXPECT_TRUE(entryFocused);
  other->destroy();
  opener->destroy();
}

}  // namespace
}  // namespace qx::gui::qt
