// What a person sees and does on the Qt peers: a dialog with one part of
// each kind rendered offscreen (or on an X server), grabbed to PNG and
// checked at the places the model names; keys and clicks on the peers
// reaching the model and the callbacks in the owning thread.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <chrono>
#include <thread>

#include "platform/gui/browse.h"
#include "platform/gui/content.h"
#include "platform/gui/controls.h"
#include "platform/gui/crt.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/presspace.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

using lang::Value;
using test::make;
using test::xy;

QString pngDir() {
  QString d = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
  QDir().mkpath(d);
  return d;
}

// Pixels of the rectangle that differ from the colour.
int inkIn(const QImage& img, QRect r, QColor bg) {
  int n = 0;
  r = r.intersected(img.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixelColor(x, y).rgb() != bg.rgb()) ++n;
  return n;
}

class QtScreen : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(&backend(), b);
    dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(520, 420));
    dlg->setCaption(Value("Buchungen"));
    dlg->create();
    dlg->drawingArea()->setColorBG(Value(0));  // white client area
  }
  template <class T>
  std::shared_ptr<T> add(const char* cls, double x, double y, double w, double h, Value caption = {}) {
    auto p = make<T>(cls, dlg->drawingArea()->self(), xy(x, y), xy(w, h));
    if (!caption.isNil()) p->setCaption(caption);
    p->create();
    return p;
  }
  QRect where(const PartRef& p) {
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(b->rectInWindow(p, x, y, w, h)) << p->className();
    return QRect(x, y, w, h);
  }
  // Where the model says the part is inside the client area (y down).
  QRect expected(const PartRef& p) {
    int cw = 0, ch = 0;
    dlg->clientSize(cw, ch);
    Rect r = p->rect();
    return QRect(r.x, ch - (r.y + r.h), r.w, r.h);
  }
  // Makes the event on the Qt thread (input events belong to its devices)
  // and sends it to the part's peer.
  void sendToPeer(const PartRef& p, const std::function<QEvent*()>& make) {
    b->runOnQt([&] {
      QWidget* w = b->widget(*p);
      ASSERT_NE(w, nullptr);
      std::unique_ptr<QEvent> e(make());
      QApplication::sendEvent(w, e.get());
    });
  }
  void settle() {
    // The peers' commands, then the events they posted, then their echo.
    b->sync();
    test::drain();
    b->sync();
  }
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
};

TEST_F(QtScreen, EveryPartIsDrawnWhereTheModelSaysWithItsColoursAndText) {
  auto label = add<Static>("GuiStatic", 10, 360, 200, 30, Value("Kontenplan"));
  label->setColorBG(Value(6));  // yellow
  auto box = add<Static>("GuiStatic", 230, 360, 60, 30);
  {
    std::lock_guard lock(box->mutex);
    box->type = 12;  // raised box
  }
  auto button = add<PushButton>("GuiPushButton", 10, 10, 90, 28, Value("~OK"));
  auto check = add<CheckBox>("GuiCheckBox", 120, 10, 120, 24, Value("Storno"));
  auto radio = add<RadioButton>("GuiRadioButton", 250, 10, 120, 24, Value("Soll"));
  auto entry = add<Sle>("GuiSle", 10, 320, 200, 24);
  entry->setEditBuffer("1200");
  auto pass = add<Sle>("GuiSle", 230, 320, 120, 24);
  pass->unReadable = true;
  pass->setEditBuffer("geheim");
  auto memo = add<Mle>("GuiMle", 10, 200, 200, 100);
  memo->setEditBuffer("Zeile 1\r\nZeile 2");
  auto list = add<ListBox>("GuiListBox", 230, 200, 120, 100);
  list->addItem("Kasse");
  list->addItem("Bank");
  list->setMark(2, true);
  auto bar = add<ScrollBar>("GuiScrollBar", 370, 200, 20, 100);
  auto area = add<Static>("GuiStatic", 400, 60, 100, 100);
  area->setColorBG(Value(0));
  {
    auto ps = std::make_shared<PresSpace>();
    ps->setDevice(area);
    ps->lock();
    ps->setColor(2);
    ps->box(10, 10, 50, 50, 2);  // a red filled box in the lower left
    ps->unlock();
  }
  GuiThread::current().setFocus(entry);
  settle();

  QImage img = b->grab(dlg);
  ASSERT_FALSE(img.isNull());
  img.save(pngDir() + "/dialog_parts.png");
  int cw = 0, ch = 0;
  dlg->clientSize(cw, ch);
  EXPECT_EQ(img.size(), QSize(cw, ch));

  for (PartRef p : std::vector<PartRef>{label, box, button, check, radio, entry, pass, memo, list, bar, area})
    EXPECT_EQ(where(p), expected(p)) << p->className();

  // The yellow static: its colour at a corner, its text inside it and not
  // below it.
  QRect l = expected(label);
  EXPECT_EQ(img.pixelColor(l.right() - 2, l.bottom() - 2), QColor(255, 255, 0));
  EXPECT_GT(inkIn(img, l, QColor(255, 255, 0)), 20);
  EXPECT_EQ(inkIn(img, QRect(l.left(), l.bottom() + 1, l.width(), 8), Qt::white), 0);
  // The recorded red box: y up from the bottom of its part.
  QRect a = expected(area);
  EXPECT_EQ(img.pixelColor(a.left() + 30, a.bottom() - 30), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(a.left() + 30, a.top() + 10), QColor(255, 255, 255));
  // The button's caption without its mnemonic mark, the password hidden.
  QString buttonText, passText, passShown;
  b->runOnQt([&] {
    buttonText = static_cast<QAbstractButton*>(b->widget(*button))->text();
    auto* le = static_cast<QLineEdit*>(b->widget(*pass));
    passText = le->text();
    passShown = le->displayText();
  });
  EXPECT_EQ(buttonText, "OK");
  EXPECT_EQ(passText, "geheim");
  EXPECT_NE(passShown, "geheim");
  EXPECT_GT(inkIn(img, expected(button), img.pixelColor(expected(button).center() + QPoint(0, 10))), 10);
  // The focus part is the one with Qt's focus; another entry is not.
  bool focused = false, otherFocused = true;
  b->runOnQt([&] {
    QWidget* e = b->widget(*entry);
    focused = e->window()->focusWidget() == e;
    otherFocused = e->window()->focusWidget() == b->widget(*pass);
  });
  EXPECT_TRUE(focused);
  EXPECT_FALSE(otherFocused);
}

TEST_F(QtScreen, ChildrenKeepTheirDistanceToTheBottomWhenTheDialogGrows) {
  auto label = add<Static>("GuiStatic", 10, 20, 100, 20, Value("unten"));
  settle();
  QRect before = where(label);
  dlg->setSize(520, 520);
  settle();
  QRect after = where(label);
  EXPECT_EQ(after.top() - before.top(), 100);
  EXPECT_EQ(after, expected(label));
  QImage img = b->grab(dlg);
  int cw = 0, ch = 0;
  dlg->clientSize(cw, ch);
  EXPECT_EQ(img.height(), ch);
}

TEST_F(QtScreen, TypedKeysReachTheModelFirstAndThenTheEntry) {
  auto entry = add<Sle>("GuiSle", 10, 300, 200, 24);
  GuiThread::current().setFocus(entry);
  settle();
  struct Key {
    int qt;
    const char* text;
  };
  for (Key k : {Key{Qt::Key_A, "A"}, Key{Qt::Key_B, "b"}, Key{Qt::Key_Adiaeresis, "\xc3\xa4"}, Key{Qt::Key_X, "x"},
                Key{Qt::Key_Backspace, "\b"}})
    sendToPeer(entry, [&] { return new QKeyEvent(QEvent::KeyPress, k.qt, Qt::NoModifier, QString::fromUtf8(k.text)); });
  // Nothing reaches the edit before the application thread handles the keys.
  QString early;
  b->runOnQt([&] { early = static_cast<QLineEdit*>(b->widget(*entry))->text(); });
  EXPECT_EQ(early, "");
  settle();
  EXPECT_EQ(entry->editBuffer(), "Ab\x84");  // code page 850 in the model
  QString shownText;
  b->runOnQt([&] { shownText = static_cast<QLineEdit*>(b->widget(*entry))->text(); });
  EXPECT_EQ(shownText, QString::fromUtf8("Ab\xc3\xa4"));
  QImage img = b->grab(dlg);
  img.save(pngDir() + "/typed_entry.png");
  EXPECT_GT(inkIn(img, expected(entry).adjusted(3, 3, -3, -3), img.pixelColor(expected(entry).right() - 4, expected(entry).center().y())), 10);
}

TEST_F(QtScreen, KeysOnTheWindowGoToTheModelsFocusPart) {
  auto entry = add<Sle>("GuiSle", 10, 300, 200, 24);
  GuiThread::current().setFocus(entry);
  settle();
  // Qt's focus on the window's drawing area; the model's on the entry.
  sendToPeer(dlg->drawingArea(), [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier, "z"); });
  settle();
  EXPECT_EQ(entry->editBuffer(), "z");
}

TEST_F(QtScreen, MouseButtonsDoubleClicksAndTheWheelReachTheSlotsWithModelPositions) {
  auto area = add<Static>("GuiStatic", 100, 50, 200, 100);
  std::vector<std::string> got;
  auto record = [&](const char* name) {
    return Value(lang::makeBlock([&got, name](lang::Args& a) {
      got.push_back(std::string(name) + " " + dumpValue(a[0]) + (a[1].isNil() ? "" : " " + dumpValue(a[1])));
      return Value();
    }));
  };
  area->setSlot(Slot::LbDblClick, record("dbl"));
  area->setSlot(Slot::RbClick, record("rclick"));
  area->setSlot(Slot::Wheel, record("wheel"));
  settle();
  struct Case {
    std::function<QEvent*()> make;
    const char* expected;
  };
  // Qt positions are y down from the top; the model's y up from the bottom.
  const QPointF at(20, 30);
  const Case cases[] = {
      {[&] { return new QMouseEvent(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); },
       "dbl {20, 69}"},
      {[&] { return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier); },
       "rclick {20, 69}"},
      {[&] {
         return new QWheelEvent(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
       },
       "wheel {100, 50} {0, -120}"},
  };
  for (const Case& c : cases) {
    got.clear();
    sendToPeer(area, c.make);
    EXPECT_TRUE(got.empty());  // nothing runs on the Qt thread
    settle();
    EXPECT_EQ(got, std::vector<std::string>{c.expected});
  }
}

TEST_F(QtScreen, AClickOnAButtonRunsItsCallbackInTheOwningThread) {
  auto button = add<PushButton>("GuiPushButton", 10, 10, 90, 28, Value("Buchen"));
  auto check = add<CheckBox>("GuiCheckBox", 120, 10, 120, 24, Value("Storno"));
  std::thread::id ranIn;
  int activations = 0;
  button->setSlot(Slot::Activate, Value(lang::makeBlock([&](lang::Args&) {
                    ranIn = std::this_thread::get_id();
                    ++activations;
                    return Value();
                  })));
  settle();
  for (const PartRef& p : std::vector<PartRef>{button, check}) {
    QPointF at(10, 10);
    sendToPeer(p, [&] { return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier); });
    sendToPeer(p, [&] { return new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier); });
  }
  EXPECT_EQ(activations, 0);  // not on the Qt thread
  settle();
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(ranIn, std::this_thread::get_id());
  // The check box's state changed in the model and the peer shows it.
  EXPECT_TRUE(check->selection());
  bool checked = false;
  b->runOnQt([&] { checked = static_cast<QAbstractButton*>(b->widget(*check))->isChecked(); });
  EXPECT_TRUE(checked);
}

TEST_F(QtScreen, AWindowSizedByTheUserResizesTheModelAndItsThreadHearsOfIt) {
  std::vector<std::string> sizes;
  dlg->setSlot(Slot::Resize, Value(lang::makeBlock([&](lang::Args& a) {
                 sizes.push_back(dumpValue(a[0]) + " " + dumpValue(a[1]));
                 return Value();
               })));
  auto label = add<Static>("GuiStatic", 10, 20, 100, 20, Value("unten"));
  settle();
  Rect before = dlg->rect();
  b->runOnQt([&] {
    // What the window manager does when the user drags the frame: the
    // platform window changes and Qt hears of it from the platform.
    QWindow* w = b->widget(*dlg)->windowHandle();
    w->resize(w->width() + 40, w->height() + 30);
  });
  // The platform reports the change on its own time (an X server later).
  for (int i = 0; i < 200 && dlg->rect().w == before.w; ++i) {
    b->sync();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Rect after = dlg->rect();  // the model changed before the thread heard of it
  EXPECT_EQ(after.w, before.w + 40);
  EXPECT_EQ(after.h, before.h + 30);
  EXPECT_EQ(after.x, before.x);
  settle();
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0], "{" + std::to_string(before.w) + ", " + std::to_string(before.h) + "} {" +
                          std::to_string(after.w) + ", " + std::to_string(after.h) + "}");
  EXPECT_EQ(where(label), expected(label));
}

// A window without a title of its own (a message box) shows the program's:
// the title of the outermost owner that has one, not the program file's
// name; its own title, once it has one, wins.
TEST_F(QtScreen, AnUntitledWindowShowsTheTitleOfItsOwners) {
  dlg->setCaption(Value("QX Demo Demo GmbH"));
  auto middle = make<Dialog>("GuiDialog", {}, xy(120, 120), xy(220, 160));
  ASSERT_TRUE(middle->setOwner(dlg));
  middle->create();
  auto box = make<Dialog>("GuiDialog", {}, xy(150, 150), xy(200, 150));
  ASSERT_TRUE(box->setOwner(middle));
  box->create();
  settle();
  auto title = [&](const PartRef& p) {
    std::string t;
    b->runOnQt([&] { t = b->widget(*p)->windowTitle().toStdString(); });
    return t;
  };
  EXPECT_EQ(title(box), "QX Demo Demo GmbH");
  EXPECT_EQ(title(middle), "QX Demo Demo GmbH");
  box->setCaption(Value("Frage"));
  settle();
  EXPECT_EQ(title(box), "Frage");
}

TEST_F(QtScreen, OwnedWindowsStayAboveTheirOwnerAndFrameStatesReachTheWindow) {
  auto owned = make<Dialog>("GuiDialog", {}, xy(150, 150), xy(200, 150));
  ASSERT_TRUE(owned->setOwner(dlg));
  owned->create();
  settle();
  bool transient = false;
  b->runOnQt([&] {
    QWindow* w = b->widget(*owned)->windowHandle();
    transient = w && w->transientParent() == b->widget(*dlg)->windowHandle();
  });
  EXPECT_TRUE(transient);
  struct Case {
    int state;
    bool minimized;
  };
  for (Case c : {Case{Dialog::kMinimized, true}, Case{Dialog::kMaximized, false}, Case{Dialog::kNormal, false}}) {
    dlg->setFrameState(c.state);
    settle();
    int cw = 0, ch = 0;
    dlg->clientSize(cw, ch);
    bool minimized = false;
    QSize size;
    b->runOnQt([&] {
      minimized = b->widget(*dlg)->isMinimized();
      size = b->widget(*dlg)->size();
    });
    EXPECT_EQ(minimized, c.minimized) << c.state;
    if (!c.minimized) {
      EXPECT_EQ(size, QSize(cw, ch)) << c.state;
    }
  }
  EXPECT_EQ(dlg->rect().w, 520);  // restored
  // owned by the window's menu bar (the program's owner of its windows once
  // its menus are made), it stays above the window the bar belongs to
  auto bar = make<Part>("GuiMenuBar", dlg->self(), xy(0, 0), xy(0, 0));
  bar->create();
  auto barOwned = make<Dialog>("GuiDialog", {}, xy(160, 160), xy(200, 150));
  ASSERT_TRUE(barOwned->setOwner(bar));
  barOwned->create();
  settle();
  transient = false;
  b->runOnQt([&] {
    QWindow* w = b->widget(*barOwned)->windowHandle();
    transient = w && w->transientParent() == b->widget(*dlg)->windowHandle();
  });
  EXPECT_TRUE(transient) << "a window owned by the menu bar";
}

// A dialog nobody made its owner (a print dialog, an entry mask opened from
// its list, in a thread of their own) stays above the window it was opened
// from, so a click into the main window does not bury it: the window system
// learns it as the window's transient parent.  The main window itself, shown
// first, is above nothing; a window shown again keeps the one it was first
// shown over.
TEST_F(QtScreen, AWindowWithoutOwnerStaysAboveTheWindowItWasOpenedFrom) {
  settle();
  auto liste = make<Dialog>("GuiDialog", {}, xy(150, 150), xy(300, 200));
  liste->create();
  auto maske = make<Dialog>("GuiDialog", {}, xy(180, 180), xy(200, 150));
  std::thread other([&] { maske->create(); });
  other.join();
  settle();
  EXPECT_EQ(dlg->shownOver(), nullptr);
  EXPECT_EQ(liste->shownOver(), dlg);
  EXPECT_EQ(maske->shownOver(), liste);
  auto parentOf = [&](const PartRef& p) {
    QWindow* t = nullptr;
    b->runOnQt([&] {
      QWindow* w = b->widget(*p)->windowHandle();
      t = w ? w->transientParent() : nullptr;
    });
    return t;
  };
  auto handle = [&](const PartRef& p) {
    QWindow* h = nullptr;
    b->runOnQt([&] { h = b->widget(*p)->windowHandle(); });
    return h;
  };
  EXPECT_EQ(parentOf(dlg), nullptr);
  EXPECT_EQ(parentOf(liste), handle(dlg));
  EXPECT_EQ(parentOf(maske), handle(liste));
  // a window system keeps a transient window above its parent only when it
  // is a dialog (X11 writes WM_TRANSIENT_FOR for those); the main window
  // stays a plain window
  auto type = [&](const PartRef& p) {
    Qt::WindowType t = Qt::Widget;
    b->runOnQt([&] { t = b->widget(*p)->windowType(); });
    return t;
  };
  EXPECT_EQ(type(dlg), Qt::Window);
  EXPECT_EQ(type(liste), Qt::Dialog);
  EXPECT_EQ(type(maske), Qt::Dialog);
  // the list hidden and shown again from the main window: still above it,
  // and the mask not its parent (no circle)
  liste->hide();
  settle();
  setActiveWindow(maske);
  liste->show();
  settle();
  EXPECT_EQ(liste->shownOver(), dlg);
  EXPECT_EQ(parentOf(liste), handle(dlg));
  maske->destroy();
  liste->destroy();
}

TEST_F(QtScreen, ACloseButtonBecomesACloseRequestInTheOwningThread) {
  int closes = 0;
  dlg->setSlot(Slot::Close, Value(lang::makeBlock([&](lang::Args&) {
                 ++closes;
                 return Value();
               })));
  settle();
  b->runOnQt([&] { b->widget(*dlg)->close(); });
  settle();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(dlg->status(), 1);  // the application decides whether to close
}

}  // namespace
}  // namespace qx::gui::qt
