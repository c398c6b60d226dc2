// The keys go where the model's focus is: when the model gives the focus
// to a part in another window than the one Qt has active (a dialog closed
// and its opener's list takes the focus back), that window becomes active
// and the part's peer gets Qt's focus.
#include <QApplication>
#include <QLineEdit>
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

// A field the focus has left shows no highlight, though it keeps its marks;
// the field with the focus shows its marked text.
TEST_F(QtFocus, OnlyTheFocusedFieldShowsItsMarkedText) {
  QtBackend* b = QtBackend::instance();
  ASSERT_NE(b, nullptr);
  auto dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(300, 200));
  dlg->create();
  auto first = test::make<Sle>("GuiSle", dlg->drawingArea()->self(), test::xy(10, 100), test::xy(120, 20));
  auto second = test::make<Sle>("GuiSle", dlg->drawingArea()->self(), test::xy(10, 50), test::xy(120, 20));
  first->create();
  second->create();
  first->setEditBuffer("06.05.2024");
  second->setEditBuffer("1.190,00");
  ASSERT_TRUE(GuiThread::current().setFocus(first));
  first->setMarked(1, 11);
  auto selected = [&](const PartRef& p) {
    QString t;
    b->sync();
    b->runOnQt([&] {
      if (auto* e = qobject_cast<QLineEdit*>(b->widget(*p))) t = e->selectedText();
    });
    return t.toStdString();
  };
  EXPECT_EQ(selected(first), "06.05.2024");
  ASSERT_TRUE(GuiThread::current().setFocus(second));
  second->setMarked(1, 9);
  EXPECT_EQ(selected(first), "");
  EXPECT_EQ(selected(second), "1.190,00");
  int a = 0, z = 0;
  first->marks(a, z);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(z, 11);
  // a refresh of the field left (its text written again) shows no highlight
  first->setEditBuffer("07.05.2024");
  first->setMarked(1, 11);
  EXPECT_EQ(selected(first), "");
  dlg->destroy();
}

}  // namespace
}  // namespace qx::gui::qt
