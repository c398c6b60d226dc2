// The combo box under Qt as the clerk works it with the mouse and the
// keyboard: a click into its line edit sets the marks of its entry part
// (and nothing else); the model's drop-down list and Qt's open and close
// together, whichever of them opens or closes it; the keys typed while Qt's
// list is open reach the model; a click on an entry of the open list picks
// it and closes the list.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/lists.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtCombo : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(400, 300));
    dlg->create();
    lang::declarePrivate("oDlg", dlg->self());
    lang::declarePrivate("aLog", Value::newArray());
    lang::declarePrivate("oCombo", Value());
    run("oCombo := GuiComboBox():new(oDlg:drawingArea, , {20, 200}, {200, 24}):create()");
    run("oCombo:addItem('EUR Euro'), oCombo:addItem('CHF Franken'), oCombo:addItem('USD Dollar')");
    run("oCombo:keyboard := {|k| AADD(aLog, 'key ' + LTRIM(STR(k)))}");
    run("oCombo:itemSelected := {|n| AADD(aLog, 'selected ' + LTRIM(STR(n)))}");
    combo = std::dynamic_pointer_cast<ComboBox>(partOf(run("oCombo")));
    ASSERT_TRUE(combo);
    settle();
  }
  Value run(const char* text) { return lang::evalCommand(text); }
  void settle() {
    b->sync();
    test::drain();
    b->sync();
  }
  std::vector<std::string> logged() {
    settle();
    std::vector<std::string> out;
    for (const Value& v : lang::eval("aLog").arr().items) out.push_back(v.text());
    run("aLog := {}");
    return out;
  }
  QComboBox* peer() { return dynamic_cast<QComboBox*>(b->widget(*combo)); }
  bool popupShown() {
    bool shown = false;
    b->runOnQt([&] {
      QWidget* popup = peer()->view()->window();
      shown = popup != peer()->window() && popup->isVisible();
    });
    return shown;
  }
  lang::PrivateScope scope;
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
  std::shared_ptr<ComboBox> combo;
};

TEST_F(QtCombo, AClickIntoTheLineEditSetsTheMarksOfTheEntryPart) {
  run("oCombo:sle:setData('EUR Euro'), oCombo:sle:setMarked({2, 4})");
  settle();
  // Pressed and released at the line edit's left end: the caret stands
  // before the first character, and the entry part's marks say so.
  b->runOnQt([&] {
    QLineEdit* le = peer()->lineEdit();
    ASSERT_NE(le, nullptr);
    const QPointF at(2, le->height() / 2);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, le->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(le, &e);
    }
  });
  settle();
  int a = 0, z = 0;
  combo->entry()->marks(a, z);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(combo->entry()->editBuffer(), "EUR Euro");
}

TEST_F(QtCombo, TheModelsListAndQtsOpenAndCloseTogether) {
  combo->setListBoxFocus(true);
  settle();
  EXPECT_TRUE(popupShown());
  combo->setListBoxFocus(false);
  settle();
  EXPECT_FALSE(popupShown());
  // Qt opens its list (the arrow clicked) and closes it (a click beside it).
  b->runOnQt([&] { peer()->showPopup(); });
  EXPECT_TRUE(combo->listBoxFocus());
  b->runOnQt([&] { peer()->hidePopup(); });
  EXPECT_FALSE(combo->listBoxFocus());
}

TEST_F(QtCombo, KeysTypedIntoTheOpenListReachTheModel) {
  combo->setListBoxFocus(true);
  settle();
  ASSERT_TRUE(popupShown());
  b->runOnQt([&] {
    QWidget* v = peer()->view();
    for (auto [key, text] : {std::pair{Qt::Key_Down, QString()}, std::pair{Qt::Key_Escape, QString()},
                             std::pair{Qt::Key_2, QString("2")}}) {
      QKeyEvent over(QEvent::ShortcutOverride, key, Qt::NoModifier, text);
      QApplication::sendEvent(v, &over);
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
      QApplication::sendEvent(v, &press);
    }
  });
  EXPECT_EQ(logged(), (std::vector<std::string>{"key 65576", "key 27", "key 50"}));
  // Qt's list took none of them: it is still open, on the first entry.
  EXPECT_TRUE(popupShown());
  EXPECT_TRUE(combo->listBoxFocus());
}

TEST_F(QtCombo, AClickOnAnEntryOfTheOpenListPicksItAndClosesTheList) {
  combo->setListBoxFocus(true);
  settle();
  ASSERT_TRUE(popupShown());
  b->runOnQt([&] {
    QAbstractItemView* v = peer()->view();
    const QPointF at = v->visualRect(v->model()->index(1, 0)).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(t, at, v->viewport()->mapToGlobal(at), Qt::LeftButton,
                    t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(v->viewport(), &e);
    }
  });
  EXPECT_EQ(logged(), std::vector<std::string>{"selected 2"});
  EXPECT_EQ(combo->entry()->editBuffer(), "CHF Franken");
  EXPECT_EQ(combo->list()->marked(), std::vector<int>{2});
  EXPECT_FALSE(combo->listBoxFocus());
  EXPECT_FALSE(popupShown());
}

}  // namespace
}  // namespace qx::gui::qt
