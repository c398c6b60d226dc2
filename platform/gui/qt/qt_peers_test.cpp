// The peers of lists, menus, bars, browse, content views and the
// character-cell window: they show what the model holds and turn a user's
// action into the model's change and an event in the owning thread.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QTemporaryDir>
#include <QPainter>
#include <QPointer>
#include <QPdfWriter>
#ifdef QX_HAVE_QT_PDF
#include <QPdfDocument>
#include <QAbstractScrollArea>
#endif
#include <QTreeWidget>
#include <QLineEdit>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/gui/content.h"
#include "platform/gui/controls.h"
#include "platform/gui/crt.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/qt/qt_halt_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtPeers : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = test::make<Dialog>("GuiDialog", {}, test::xy(50, 50), test::xy(640, 480));
    dlg->create();
    lang::declarePrivate("oDlg", dlg->self());
    lang::declarePrivate("o", Value());
    lang::declarePrivate("aLog", Value::newArray());
  }
  Value run(const char* text) { return lang::evalCommand(text); }
  // The peer of the part a variable holds; the variable is read here, in
  // the test's thread, and the peer used on the Qt thread.
  template <class W>
  std::function<W*()> peer(const char* var) {
    PartRef p = partOf(run(var));
    return [this, p] { return p ? dynamic_cast<W*>(b->widget(*p)) : nullptr; };
  }
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    for (const Value& v : lang::eval("aLog").arr().items) out.push_back(v.isText() ? v.text() : dumpValue(v));
    run("aLog := {}");
    return out;
  }
  void settle() {
    b->sync();
    test::drain();
    b->sync();
  }
  lang::PrivateScope scope;
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
};

TEST_F(QtPeers, ListsShowTheModelAndAClickMarksInTheModelFirst) {
  run("oList := GuiListBox():new(oDlg:drawingArea, , {10, 300}, {150, 120}):create()");
  run("oList:addItem('Kasse'), oList:addItem('Bank'), oList:addItem('Post')");
  run("oList:itemMarked := {|n| AAdd(aLog, 'marked ' + LTrim(Str(n)))}");
  run("oCombo := GuiComboBox():new(oDlg:drawingArea, , {200, 300}, {150, 120}):create()");
  run("oCombo:addItem('EUR'), oCombo:addItem('CHF')");
  run("oTree := GuiTreeView():new(oDlg:drawingArea, , {400, 300}, {200, 120}):create()");
  run("oKonten := oTree:rootItem:addItem('Konten'), oKonten:addItem('1000'), oKonten:expand(.T.)");
  settle();
  auto comboPeer = peer<QComboBox>("oCombo");
  auto listPeer = peer<QListWidget>("oList");
  auto treePeer = peer<QTreeWidget>("oTree");
  QStringList list, combo, tree;
  QRect second;
  b->runOnQt([&] {
    auto* l = listPeer();
    for (int i = 0; i < l->count(); ++i) list << l->item(i)->text();
    second = l->visualItemRect(l->item(1));
    auto* c = comboPeer();
    for (int i = 0; i < c->count(); ++i) combo << c->itemText(i);
    auto* t = treePeer();
    tree << t->topLevelItem(0)->text(0) << t->topLevelItem(0)->child(0)->text(0);
    EXPECT_TRUE(t->topLevelItem(0)->isExpanded());
  });
  EXPECT_EQ(list, QStringList({"Kasse", "Bank", "Post"}));
  EXPECT_EQ(combo, QStringList({"EUR", "CHF"}));
  EXPECT_EQ(tree, QStringList({"Konten", "1000"}));

  b->runOnQt([&] {
    auto* l = listPeer();
    QPointF at = second.center();
    QMouseEvent press(QEvent::MouseButtonPress, at, l->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(l->viewport(), &press);
  });
  // The model holds the mark before the application thread runs its slot.
  EXPECT_EQ(std::dynamic_pointer_cast<ListBox>(partOf(run("oList")))->marked(), std::vector<int>{2});
  EXPECT_TRUE(logged().empty());
  settle();
  EXPECT_EQ(logged(), std::vector<std::string>{"marked 2"});
  bool selected = false;
  b->runOnQt([&] { selected = listPeer()->item(1)->isSelected(); });
  EXPECT_TRUE(selected);
}

TEST_F(QtPeers, MenuBarToolBarAndStatusBarShowTheirItemsAndPicksRunInTheOwningThread) {
  run("o := GuiMenuBar():new(oDlg):create()");
  run("oSub := GuiMenu():new(o):create(), oSub:title := '~Datei'");
  run("oSub:addItem({'~Neu', {|n| AAdd(aLog, 'neu')}}), oSub:addItem({NIL}), oSub:addItem({'&Ende', {|| AAdd(aLog, 'ende')}})");
  run("o:addItem({oSub, NIL})");
  run("oStatus := GuiStatusBar():new(oDlg:drawingArea, , {0, 0}, {640, 22}):create()");
  run("oStatus:addItem('Mandant 1')");
  settle();
  auto statusPeer = peer<QStatusBar>("oStatus");
  QStringList menus, items, status;
  b->runOnQt([&] {
    auto* bar = b->widget(*dlg)->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    for (QAction* a : bar->actions()) {
      menus << a->text();
      if (a->menu())
        for (QAction* i : a->menu()->actions()) items << (i->isSeparator() ? "-" : i->text());
    }
    auto* s = statusPeer();
    status << s->currentMessage();
  });
  // "~" and "&" mark the mnemonic letter, which Qt underlines.
  EXPECT_EQ(menus, QStringList({"&Datei"}));
  EXPECT_EQ(items, QStringList({"&Neu", "-", "&Ende"}));
  EXPECT_EQ(status, QStringList({"Mandant 1"}));
  // The menu bar's height is part of the model's frame, not of the client area.
  int cw = 0, ch = 0;
  dlg->clientSize(cw, ch);
  EXPECT_EQ(b->grab(dlg).height(), ch + kMenuBarHeight);

  b->runOnQt([&] {
    auto* bar = b->widget(*dlg)->findChild<QMenuBar*>();
    bar->actions()[0]->menu()->actions()[2]->trigger();
  });
  EXPECT_TRUE(logged().empty());  // the block does not run on the Qt thread
  settle();
  EXPECT_EQ(logged(), std::vector<std::string>{"ende"});
}

// The window is refreshed for many reasons (its title, a part of it); its
// Qt bar is built again only when the menus changed, and the menus of the
// bar built before go with it.  Each step's bar shows the model's menus and
// picks reach the submenu shown, also when a submenu was replaced by
// another one with the same items.
TEST_F(QtPeers, TheMenuBarIsBuiltAgainOnlyWhenItsMenusChanged) {
  run("o := GuiMenuBar():new(oDlg):create()");
  run("oSub := GuiMenu():new(o):create(), oSub:title := '~Datei'");
  run("oSub:addItem({'~Neu', {|n| AAdd(aLog, 'neu')}}), oSub:addItem({'&Ende', {|| AAdd(aLog, 'ende')}})");
  run("o:addItem({oSub, NIL})");
  settle();
  // Whether a menu was built anew is told by the old one's end, not by
  // comparing addresses: a new menu may get the address of the one deleted
  // before it.
  struct Bar {
    QPointer<QMenu> first;
    bool earlierGone = false;  // the first menu of the look before was deleted
    int menus = 0;  // QMenus the bar holds (those still to be deleted not counted)
    QStringList shown;
  };
  auto look = [&](const QPointer<QMenu>& earlier) {
    Bar r;
    b->runOnQt([&] {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      r.earlierGone = earlier.isNull();
      auto* bar = b->widget(*dlg)->findChild<QMenuBar*>();
      if (!bar) return;
      r.menus = static_cast<int>(bar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size());
      for (QAction* a : bar->actions()) {
        if (!r.first) r.first = a->menu();
        r.shown << a->text();
        if (a->menu())
          for (QAction* i : a->menu()->actions())
            r.shown << QString("%1%2%3").arg(i->text(), i->isEnabled() ? "" : " off", i->isChecked() ? " x" : "");
      }
    });
    return r;
  };
  const Bar built = look(QPointer<QMenu>());
  ASSERT_NE(built.first, nullptr);
  EXPECT_EQ(built.shown, QStringList({"&Datei", "&Neu", "&Ende"}));
  struct Step {
    const char* change;
    bool rebuilt;
    QStringList shown;
  } steps[] = {
      {"oDlg:setTitle('Hauptfenster')", false, {"&Datei", "&Neu", "&Ende"}},
      {"oDlg:setTitle('Hauptfenster 2')", false, {"&Datei", "&Neu", "&Ende"}},
      {"oSub:disableItem(1), oDlg:setTitle('Hauptfenster 3')", true, {"&Datei", "&Neu off", "&Ende"}},
      {"oSub:checkItem(2, .T.), oDlg:setTitle('Hauptfenster 4')", true, {"&Datei", "&Neu off", "&Ende x"}},
      {"oSub:enableItem(1), oSub:checkItem(2, .F.), oDlg:setTitle('Hauptfenster 5')", true,
       {"&Datei", "&Neu", "&Ende"}},
      {"oSub:title := '~Akte', oDlg:setTitle('Hauptfenster 6')", true, {"&Akte", "&Neu", "&Ende"}},
      // another submenu object of the same items: the picks must reach it
      {"o:delItem(1), oSub := GuiMenu():new(o):create(), oSub:title := '~Akte', "
       "oSub:addItem({'~Neu', {|n| AAdd(aLog, 'neu2')}}), oSub:addItem({'&Ende', {|| AAdd(aLog, 'ende2')}}), "
       "o:addItem({oSub, NIL}), oDlg:setTitle('Hauptfenster 7')",
       true, {"&Akte", "&Neu", "&Ende"}},
  };
  QPointer<QMenu> before = built.first;
  for (const Step& s : steps) {
    run(s.change);
    settle();
    const Bar now = look(before);
    EXPECT_EQ(now.shown, s.shown) << s.change;
    EXPECT_EQ(now.earlierGone, s.rebuilt) << s.change;
    EXPECT_EQ(now.menus, 1) << s.change;
    before = now.first;
  }
  b->runOnQt([&] {
    auto* bar = b->widget(*dlg)->findChild<QMenuBar*>();
    bar->actions()[0]->menu()->actions()[0]->trigger();
  });
  settle();
  EXPECT_EQ(logged(), std::vector<std::string>{"neu2"});
}

// Menus filled item by item (the main menu's hundred items after the login)
// faster than the window thread shows them: each change shows by a refresh of
// the window, which builds the bar from the menus as they are then, so a
// refresh posted and not yet begun shows the later changes too, and no second
// one is posted beside it.  How many refreshes a run of changes takes depends
// on when the window thread gets to them; what holds is that while it is busy
// elsewhere, any number of changes wait as one refresh.  The bar shows them
// all, and a change after that refresh is shown again.
TEST_F(QtPeers, ManyMenuChangesInARowAreShownByOneRefreshOfTheWindow) {
  run("o := GuiMenuBar():new(oDlg):create()");
  run("oSub := GuiMenu():new(o):create(), oSub:title := '~Datei'");
  run("o:addItem({oSub, NIL})");
  settle();
  auto shown = [&] {
    QStringList items;
    long long refreshes = 0;
    b->runOnQt([&] {
      refreshes = b->windowRefreshes();
      auto* bar = b->widget(*dlg)->findChild<QMenuBar*>();
      if (!bar) return;
      for (QAction* a : bar->actions())
        if (a->menu())
          for (QAction* i : a->menu()->actions()) items << i->text();
    });
    return std::make_pair(refreshes, items);
  };
  // The window thread held by a call of the test's own while the program
  // makes its changes: forty items, then a change of the submenu's title.
  test::QtHalt halt(*b);
  struct Case {
    const char* changes;
    long long refreshes;
    int items;
  } cases[] = {{"AEval(Array(40), {|x, n| oSub:addItem({'Punkt ' + LTrim(Str(n)), NIL})})", 1, 40},
               {"oSub:addItem({'Zuletzt', NIL}), oSub:title := '~Ablage'", 1, 41},
               {"oSub:addItem({'Noch einer', NIL})", 1, 42}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.changes);
    const long long before = shown().first;
    ASSERT_TRUE(halt.hold());
    run(c.changes);
    halt.release();
    settle();
    auto [after, items] = shown();
    EXPECT_EQ(after - before, c.refreshes);
    ASSERT_EQ(items.size(), c.items);
    EXPECT_EQ(items.front(), "Punkt 1");
    EXPECT_EQ(items.at(39), "Punkt 40");
  }
  // Without a hold the changes are shown too, however many refreshes the
  // window thread takes for them.
  run("oSub:addItem({'Ohne Halt', NIL})");
  settle();
  EXPECT_EQ(shown().second.size(), 43);
  EXPECT_EQ(shown().second.back(), "Ohne Halt");
}

// The calls queued for the window thread while it is busy run together
// after one wake-up, in the order they were queued; those a call queues in
// turn run after it, and a part built meanwhile is shown as before.
TEST_F(QtPeers, CallsQueuedWhileTheWindowThreadIsBusyRunInOrderAfterOneWakeUp) {
  std::vector<int> ran;  // Qt thread only until the sync below
  test::QtHalt halt(*b);
  ASSERT_TRUE(halt.hold());
  const long long before = b->postWakeUps();
  for (int i = 1; i <= 100; ++i)
    b->postToQt([&ran, this, i] {
      ran.push_back(i);
      if (i == 50) b->postToQt([&ran] { ran.push_back(1000); });
    });
  run("o := GuiStatic():new(oDlg:drawingArea, , {10, 10}, {120, 20}), o:caption := 'Stapel', o:create()");
  const long long queued = b->postWakeUps() - before;
  halt.release();
  settle();
  EXPECT_EQ(queued, 1) << "every call queued while the window thread was busy should share one wake-up";
  ASSERT_EQ(ran.size(), 101u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i + 1);
  EXPECT_EQ(ran.back(), 1000) << "a call queued by a call runs after the calls queued before it";
  const PartRef part = partOf(run("o"));
  ASSERT_TRUE(part);
  bool shown = false;
  b->runOnQt([&] {
    QWidget* w = b->widget(*part);
    shown = w && w->isVisible();
  });
  EXPECT_TRUE(shown) << "the static built while the window thread was busy is shown";
}

// A menu opened from the keyboard (F10, Alt plus a marked letter) has its
// first item highlighted, so the first Enter runs that item.
TEST_F(QtPeers, EnterRunsTheHighlightedItemOfAMenuOpenedByKeyboard) {
  run("o := GuiMenuBar():new(oDlg):create()");
  run("oSub := GuiMenu():new(o):create(), oSub:title := '~Datei'");
  run("oSub:addItem({'~Neu', {|n| AAdd(aLog, 'neu')}}), oSub:addItem({'~Ende', {|| AAdd(aLog, 'ende')}})");
  run("o:addItem({oSub, NIL})");
  run("oSub2 := GuiMenu():new(o):create(), oSub2:title := '~Hilfe'");
  run("oSub2:addItem({'~Info', {|n| AAdd(aLog, 'info')}})");
  run("o:addItem({oSub2, NIL})");
  settle();
  struct Case {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    const char* ran;
  } cases[] = {{Qt::Key_F10, Qt::NoModifier, "neu"}, {Qt::Key_D, Qt::AltModifier, "neu"}, {Qt::Key_H, Qt::AltModifier, "info"}};
  for (const Case& c : cases) {
    QString highlighted;
    bool opened = false;
    b->runOnQt([&] {
      QWidget* w = b->widget(*dlg);
      ASSERT_NE(w, nullptr);
      w->window()->activateWindow();
      QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w->window();
      QTest::keyClick(to, c.key, c.mods);
      if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        opened = true;
        if (m->activeAction()) highlighted = m->activeAction()->text();
        QTest::keyClick(m, Qt::Key_Return);
      }
      if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    });
    ASSERT_TRUE(opened) << c.ran;
    EXPECT_FALSE(highlighted.isEmpty()) << c.ran;
    settle();
    EXPECT_EQ(logged(), std::vector<std::string>{c.ran}) << highlighted.toStdString();
  }
}

// F10 typed before the window has its menu (the main window gets its menu
// after the login; a slow start shows the window first) opens the menu as
// soon as it is there; a key or a click between them leaves it closed.
TEST_F(QtPeers, AnF10TypedBeforeTheMenuIsThereOpensItOnceItIsShown) {
  enum class Dazwischen { Nichts, Taste, Klick };
  const struct Case {
    Dazwischen dazwischen;
    bool offen;
  } cases[] = {{Dazwischen::Nichts, true}, {Dazwischen::Taste, false}, {Dazwischen::Klick, false}};
  for (const Case& c : cases) {
    auto d = test::make<Dialog>("GuiDialog", {}, test::xy(60, 60), test::xy(640, 480));
    d->create();
    lang::declarePrivate("oD", d->self());
    settle();
    b->runOnQt([&] {
      QWidget* w = b->widget(*d);
      ASSERT_NE(w, nullptr);
      w->window()->activateWindow();
      QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w->window();
      QTest::keyClick(to, Qt::Key_F10);
      if (c.dazwischen == Dazwischen::Taste) QTest::keyClick(to, Qt::Key_X);
      if (c.dazwischen == Dazwischen::Klick) QTest::mouseClick(to, Qt::LeftButton);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    });
    run("o := GuiMenuBar():new(oD):create()");
    run("oSub := GuiMenu():new(o):create(), oSub:title := '~Datei'");
    run("oSub:addItem({'~Neu', {|n| AAdd(aLog, 'neu')}}), o:addItem({oSub, NIL})");
    settle();
    QString highlighted;
    bool offen = false;
    b->runOnQt([&] {
      if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        offen = true;
        if (m->activeAction()) highlighted = m->activeAction()->text();
        m->close();
      }
    });
    EXPECT_EQ(offen, c.offen) << static_cast<int>(c.dazwischen);
    if (c.offen) {
      EXPECT_FALSE(highlighted.isEmpty());
    }
    d->destroy();
    settle();
    run("aLog := {}");
  }
}

TEST_F(QtPeers, ScrollBarActionsBecomeScrollCommands) {
  run("oBar := GuiScrollBar():new(oDlg:drawingArea, , {600, 100}, {20, 200})");
  run("oBar:type := 2, oBar:create(), oBar:setRange({1, 50}), oBar:scrollBoxSize := 10");
  run("oBar:scroll := {|a| AAdd(aLog, LTrim(Str(a[1])) + '/' + LTrim(Str(a[2])))}");
  settle();
  auto barPeer = peer<QScrollBar>("oBar");
  struct Case {
    QAbstractSlider::SliderAction action;
    const char* logged;
  };
  const Case cases[] = {
      // The bar tells where the step would go and stays: its owner moves it.
      {QAbstractSlider::SliderSingleStepAdd, "2/2"},
      {QAbstractSlider::SliderPageStepAdd, "11/4"},
      {QAbstractSlider::SliderSingleStepSub, "1/1"},
      {QAbstractSlider::SliderPageStepSub, "1/3"},
  };
  for (const Case& c : cases) {
    b->runOnQt([&] { barPeer()->triggerAction(c.action); });
    settle();
    EXPECT_EQ(logged(), std::vector<std::string>{c.logged}) << c.action;
  }
  int value = 0;
  Qt::Orientation o = Qt::Horizontal;
  b->runOnQt([&] {
    value = barPeer()->value();
    o = barPeer()->orientation();
  });
  EXPECT_EQ(value, 1);
  EXPECT_EQ(o, Qt::Vertical);
  // An owner that moves the bar moves the slider on the screen.
  run("oBar:scroll := {|a, x, o| o:setData(a[1])}");
  settle();
  b->runOnQt([&] { barPeer()->triggerAction(QAbstractSlider::SliderPageStepAdd); });
  settle();
  b->runOnQt([&] { value = barPeer()->value(); });
  EXPECT_EQ(value, 11);
}

TEST_F(QtPeers, BrowseShowsThePageOfCellsTheApplicationComputed) {
  run("nRec := 1, nRows := 25");
  run("o := GuiBrowse():new(oDlg:drawingArea, , {0, 0}, {400, 200})");
  run("o:visibleRows := 5, o:create()");
  run("o:skipBlock := {|n| nOld := nRec, nRec := Max(1, Min(nRows, nRec + n)), nRec - nOld}");
  run("o:goTopBlock := {|| nRec := 1}, o:goBottomBlock := {|| nRec := nRows}");
  run("c := GuiBrowseColumn():new(), c:heading := 'Nr', c:dataLink := {|| nRec}, c:picture := '999'");
  run("c:colorBlock := {|v| IIF(v % 2 == 0, {2, 0}, NIL)}, o:addColumn(c)");
  run("o:refreshAll()");
  settle();
  auto tablePeer = peer<QTableWidget>("o");
  QString head, cell2;
  int rows = 0;
  QColor fg2;
  b->runOnQt([&] {
    auto* t = tablePeer();
    head = t->horizontalHeaderItem(0)->text();
    rows = t->rowCount();
    cell2 = t->item(1, 0)->text();
    fg2 = t->item(1, 0)->foreground().color();
  });
  EXPECT_EQ(head, "Nr");
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(cell2, "  2");
  EXPECT_EQ(fg2, QColor(255, 0, 0));
}

TEST_F(QtPeers, ContentViewsShowTheirText) {
  run("oHtml := GuiHtmlView():new(oDlg:drawingArea, , {0, 0}, {300, 200}):create()");
  run("oHtml:setHtml('<p>Bilanz <b>2026</b></p>')");
  run("oRich := GuiRichText():new(oDlg:drawingArea, , {320, 0}, {300, 200}):create()");
  run("oRich:text := 'Notiz'");
  settle();
  auto htmlPeer = peer<QTextBrowser>("oHtml");
  auto richPeer = peer<QTextEdit>("oRich");
  QString html, rich;
  b->runOnQt([&] {
    html = htmlPeer()->toPlainText();
    rich = richPeer()->toPlainText();
  });
  EXPECT_EQ(html.trimmed(), "Bilanz 2026");
  EXPECT_EQ(rich, "Notiz");

  // Character attributes and paragraphs of the rich text.
  auto rt = std::dynamic_pointer_cast<RichText>(partOf(run("oRich")));
  ASSERT_TRUE(rt);
  rt->setText("Soll Haben\r\nSaldo");
  rt->setSel(0, 4);
  rt->setSelAttr(RichText::Field::Bold, Value(true));
  rt->setSel(12, 5);
  rt->setSelAttr(RichText::Field::Align, Value(2));  // centred
  rt->setSel(5, 5);
  settle();
  bool boldSoll = false, boldHaben = true;
  Qt::Alignment second;
  QString selected;
  b->runOnQt([&] {
    QTextEdit* e = richPeer();
    QTextCursor c(e->document());
    c.setPosition(2);
    boldSoll = c.charFormat().fontWeight() == QFont::Bold;
    c.setPosition(8);
    boldHaben = c.charFormat().fontWeight() == QFont::Bold;
    second = e->document()->findBlockByNumber(1).blockFormat().alignment();
    selected = e->textCursor().selectedText();
    rich = e->toPlainText();
  });
  EXPECT_TRUE(boldSoll);
  EXPECT_FALSE(boldHaben);
  EXPECT_EQ(second & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(selected, "Haben");
  EXPECT_EQ(rich, "Soll Haben\nSaldo");
}

TEST_F(QtPeers, ALoadedRtfFileShowsWithItsFormatting) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::string file = dir.filePath("brief.rtf").toStdString();
  {
    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard\\qr\\f0\\fs20 Gr\\'fc\\'dfe \\b fett\\b0\\par\r\n"
            "\\pard\\qj{\\*\\pn\\pnlvlblt}Punkt\\par\r\n}");
  }
  run("oRich := GuiRichText():new(oDlg:drawingArea, , {0, 0}, {300, 200}):create()");
  lang::declarePrivate("cFile", Value(file));
  EXPECT_TRUE(run("oRich:LoadFile(cFile)").logical());
  settle();
  auto richPeer = peer<QTextEdit>("oRich");
  QString shown;
  bool bold = false, plain = true, list = false;
  Qt::Alignment first, second;
  b->runOnQt([&] {
    QTextEdit* e = richPeer();
    shown = e->toPlainText();
    QTextCursor c(e->document());
    c.setPosition(2);
    plain = c.charFormat().fontWeight() != QFont::Bold;
    c.setPosition(8);
    bold = c.charFormat().fontWeight() == QFont::Bold;
    first = e->document()->findBlockByNumber(0).blockFormat().alignment();
    second = e->document()->findBlockByNumber(1).blockFormat().alignment();
    list = e->document()->findBlockByNumber(1).textList() != nullptr;
  });
  EXPECT_EQ(shown, QString::fromUtf8("Gr\u00fc\u00dfe fett\nPunkt\n"));
  EXPECT_TRUE(plain);
  EXPECT_TRUE(bold);
  EXPECT_EQ(first & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_EQ(second & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
  EXPECT_TRUE(list);
}

TEST_F(QtPeers, TheTextWindowPaintsItsCellsAndMapsClicksToRowAndColumn) {
  run("oCrt := GuiCrtWindow():new(, , {100, 100}), oCrt:title := 'Anzeige', oCrt:create()");
  run("oCrt:rows := 4, oCrt:cols := 12, oCrt:setColor('W+/B'), oCrt:clear(0, 0, 0, 11), oCrt:say(1, 2, 'Saldo', 'R*/N')");
  run("oCrt:lbDown := {|mp| AAdd(aLog, mp)}");
  settle();
  auto crt = std::dynamic_pointer_cast<CrtWindow>(partOf(run("oCrt")));
  ASSERT_TRUE(crt);
  FontMetrics cell = b->metrics(crt->effectiveFont());
  QImage img = b->grab(crt);
  img.save(qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots")) + "/text_window.png");
  int cw = 0, ch = 0;
  crt->clientSize(cw, ch);
  EXPECT_EQ(img.size(), QSize(cw, ch));
  EXPECT_GE(cw, 12 * cell.width);
  EXPECT_GE(ch, 4 * cell.height);
  // "Saldo" in row 1 from column 2: ink in its cells, none in the empty row 3.
  auto ink = [&](int row, int col, int n) {
    QColor bg = img.pixelColor(col * cell.width, row * cell.height);
    int k = 0;
    for (int y = row * cell.height; y < (row + 1) * cell.height; ++y)
      for (int x = col * cell.width; x < (col + n) * cell.width; ++x)
        if (img.pixelColor(x, y) != bg) ++k;
    return k;
  };
  EXPECT_GT(ink(1, 2, 5), 20);
  // Text-window colours: the row cleared in "W+/B" blue, "R*/N" red on bright black.
  EXPECT_EQ(img.pixelColor(1, 1), QColor(0, 0, 170));
  EXPECT_EQ(img.pixelColor(2 * cell.width, cell.height), QColor(85, 85, 85));
  EXPECT_EQ(ink(3, 0, 12), 0);
  // A click in the middle of row 2, column 5 reaches the window as a
  // position the model turns into that cell.
  b->runOnQt([&] {
    QWidget* client = b->widget(*crt)->findChildren<QWidget*>().value(0);
    ASSERT_NE(client, nullptr);
    QPointF at(5 * cell.width + cell.width / 2, 2 * cell.height + cell.height / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, client->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, client->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(client, &press);
    QApplication::sendEvent(client, &release);
  });
  settle();
  std::vector<std::string> got = logged();
  ASSERT_EQ(got.size(), 1u);
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(got[0].c_str(), "{%d, %d}", &x, &y), 2) << got[0];
  int row = -1, col = -1;
  crt->cellAt(x, y, row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 5);
}

TEST_F(QtPeers, ToolBarComboAndPicturesByResourceNumber) {
  // A picture resource: 601.png, a green block.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QImage pic(20, 10, QImage::Format_RGB32);
  pic.fill(QColor(0, 200, 0));
  ASSERT_TRUE(pic.save(dir.path() + "/601.png"));
  auto win = os::toWindowsPath(dir.path().toStdString());
  ASSERT_TRUE(win.ok()) << win.error;
  setResourceDir(win.path);
  run("oPic := GuiStatic():new(oDlg:drawingArea, , {300, 100}, {1, 1}), oPic:type := 5, oPic:autoSize := .T.");
  run("oPic:caption := 601, oPic:create()");
  run("oTool := GuiToolBar():new(oDlg:drawingArea, , {0, 440}, {640, 30}):create()");
  run("oTool:addItem('Buchen', NIL, 1, 'B'), oTool:addItem('', NIL, 3), oTool:addItem('Soll', NIL, 2, 'S'),"
      "oTool:addItem('Haben', NIL, 2, 'H')");
  run("oCombo := GuiComboBox():new(oDlg:drawingArea, , {10, 300}, {150, 120}):create()");
  run("oCombo:addItem('EUR'), oCombo:addItem('CHF')");
  settle();
  QImage img = b->grab(dlg);
  int cw = 0, ch = 0;
  dlg->clientSize(cw, ch);
  // Sized by its picture, drawn at its place (y up).
  EXPECT_EQ(partOf(run("oPic"))->rect().w, 20);
  EXPECT_EQ(img.pixelColor(300 + 10, ch - (100 + 5)), QColor(0, 200, 0));
  setResourceDir("");

  auto toolPeer = peer<QToolBar>("oTool");
  auto comboPeer = peer<QComboBox>("oCombo");
  QStringList tools;
  b->runOnQt([&] {
    for (QAction* a : toolPeer()->actions()) tools << (a->isSeparator() ? "-" : a->text());
    toolPeer()->actions()[3]->trigger();  // "Haben"
    comboPeer()->setCurrentIndex(1);
    emit comboPeer()->activated(1);  // what a pick in the drop-down list does
  });
  EXPECT_EQ(tools, QStringList({"Buchen", "-", "Soll", "Haben"}));
  // The model changed first.
  auto tool = std::dynamic_pointer_cast<ToolBar>(partOf(run("oTool")));
  ASSERT_TRUE(tool);
  EXPECT_TRUE(tool->buttons()[3].pressed);
  EXPECT_EQ(run("oCombo:sle:getData()").text(), "CHF");
  settle();
  bool haben = false, soll = true;
  QString comboText;
  b->runOnQt([&] {
    haben = toolPeer()->actions()[3]->isChecked();
    soll = toolPeer()->actions()[2]->isChecked();
    comboText = comboPeer()->lineEdit()->text();
  });
  EXPECT_TRUE(haben);
  EXPECT_FALSE(soll);
  EXPECT_EQ(comboText, "CHF");
}

TEST_F(QtPeers, TabPagesShowEveryTabAndTheFrontPagesBody) {
  run("oA := GuiTabPage():new(oDlg:drawingArea, , {10, 10}, {400, 300}), oA:caption := 'Kopf', oA:postOffset := 50");
  run("oA:create(), oA:setColorBG(6)");
  run("oB := GuiTabPage():new(oDlg:drawingArea, , {10, 10}, {400, 300}), oB:caption := 'Posten', oB:preOffset := 50");
  run("oB:create(), oB:setColorBG(5), oB:toFront()");
  auto a = partOf(run("oA")), bPage = partOf(run("oB"));
  settle();
  // Inside the window: the tab strip at the top, the body below it.
  int cw = 0, ch = 0;
  dlg->clientSize(cw, ch);
  const int left = 10, top = ch - (10 + 300);
  auto sample = [&](int x, int y) { return b->grab(dlg).pixelColor(left + x, top + y); };
  const QColor yellow(255, 255, 0), cyan(0, 255, 255);
  EXPECT_EQ(sample(200, 150), cyan);    // the body of the front page
  EXPECT_EQ(sample(20, 2), yellow);     // page A's tab is not covered by B
  EXPECT_EQ(sample(220, 2), cyan);      // B's tab
  // A click on A's tab brings A to the front (in the owning thread).
  b->runOnQt([&] {
    QWidget* w = b->widget(*a);
    QPointF at(100, 5);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  });
  settle();
  EXPECT_EQ(sample(200, 150), yellow);
  EXPECT_EQ(sample(220, 2), cyan);  // B's tab stays visible
  EXPECT_EQ(sample(20, 2), yellow);
  b->grab(dlg).save(qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots")) + "/tab_pages.png");
}

#ifdef QX_HAVE_QT_PDF
// The pixels of a picture's rectangle darker than a grey of 96: text.
int darkPixels(const QImage& img, const QRect& r) {
  int dark = 0;
  for (int y = std::max(0, r.top()); y <= r.bottom() && y < img.height(); ++y)
    for (int x = std::max(0, r.left()); x <= r.right() && x < img.width(); ++x)
      if (qGray(img.pixel(x, y)) < 96) ++dark;
  return dark;
}

TEST_F(QtPeers, ThePdfViewerComponentOpensADocumentInQtPdf) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString file = dir.path() + "/beleg.pdf";
  {
    QPdfWriter writer(file);
    QPainter g(&writer);
    g.setFont(QFont("DejaVu Sans", 40));
    g.drawText(QRect(0, 0, 4000, 2000), Qt::AlignCenter, "Beleg 4711");
  }
  auto win = os::toWindowsPath(file.toStdString());
  ASSERT_TRUE(win.ok()) << win.error;
  lang::declarePrivate("cFile", Value(win.path));
  run("oPdf := GuiActiveXHost():new(oDlg:drawingArea, , {0, 0}, {400, 300})");
  run("oPdf:CLSID := '{7C7DAA4A-2407-4974-8F9B-DE7B9E472ACC}', oPdf:create()");
  run("oPdf:CallMethod('SetUILanguage', 'de'), oPdf:SetProperty('LayoutMode', 0, 1)");
  EXPECT_TRUE(run("oPdf:SetProperty('ViewerOptions', 0, 9)").logical());
  EXPECT_TRUE(run("oPdf:CallMethod('LoadFile', cFile)").logical());
  EXPECT_FALSE(run("oPdf:CallMethod('LoadFile', cFile + '.fehlt')").logical());  // a missing file is refused
  EXPECT_TRUE(run("oPdf:CallMethod('LoadFile', cFile)").logical());
  settle();
  auto pdfPeer = peer<QAbstractScrollArea>("oPdf");
  int pages = 0;
  QPdfDocument::Status status = QPdfDocument::Status::Null;
  b->runOnQt([&] {
    const QPdfDocument* doc = pdfPeer()->findChild<QPdfDocument*>();
    ASSERT_NE(doc, nullptr);
    pages = doc->pageCount();
    status = doc->status();
  });
  EXPECT_EQ(status, QPdfDocument::Status::Ready);
  EXPECT_EQ(pages, 1);
  // The window's picture, taken at once, shows the page with its text: the
  // page area holds dark pixels (an empty page is all white).
  QImage img = b->grab(dlg);
  QRect page;
  b->runOnQt([&] {
    QWidget* vp = pdfPeer()->viewport();
    page = QRect(vp->mapTo(vp->window(), QPoint(0, 0)), vp->size());
  });
  EXPECT_GT(darkPixels(img, page), 150) << "page area " << page.width() << "x" << page.height();
  img.save(qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots")) + "/pdf_view.png");
}

// The viewer's layout: the first page alone (LayoutMode 1) or all pages
// below each other (2), fitted to the width (ZoomFactor 0) or at a zoom.
// The scroll range follows what is shown, and the second page, scrolled
// to, shows its text at once.
TEST_F(QtPeers, ThePdfViewerShowsOneOrAllPagesFittedOrZoomed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString file = dir.path() + "/zwei.pdf";
  {
    QPdfWriter writer(file);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter g(&writer);
    g.setFont(QFont("DejaVu Sans", 60));
    g.drawText(QRect(0, 0, 9000, 3000), Qt::AlignCenter, "Seite eins");
    writer.newPage();
    g.drawText(QRect(0, 0, 9000, 3000), Qt::AlignCenter, "Seite zwei");
  }
  auto win = os::toWindowsPath(file.toStdString());
  ASSERT_TRUE(win.ok()) << win.error;
  lang::declarePrivate("cFile", Value(win.path));
  run("oPdf := GuiActiveXHost():new(oDlg:drawingArea, , {0, 0}, {400, 300})");
  run("oPdf:CLSID := 'Gui.PdfViewer', oPdf:create(), oPdf:CallMethod('LoadFile', cFile)");
  auto pdfPeer = peer<QAbstractScrollArea>("oPdf");
  struct Fall {
    int layout, zoom;
    int minRange, maxRange;  // of the vertical scroll bar
  } faelle[] = {
      {1, 25, 0, 0},      // a page of 198 x 281 pixels fits the view
      {2, 25, 250, 320},  // two of them below each other
      {1, 0, 180, 300},   // one page as wide as the view
      {2, 0, 700, 900},   // two
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::to_string(f.layout) + "/" + std::to_string(f.zoom));
    run(("oPdf:SetProperty('LayoutMode', 0, " + std::to_string(f.layout) + "), oPdf:SetProperty('ZoomFactor', 0, " +
         std::to_string(f.zoom) + ")").c_str());
    settle();
    int range = -1;
    b->runOnQt([&] { range = pdfPeer()->verticalScrollBar()->maximum(); });
    EXPECT_GE(range, f.minRange);
    EXPECT_LE(range, f.maxRange);
  }
  // All pages at a quarter, scrolled to the end: the view shows the second
  // page with its heading (of the first only its empty lower edge is left).
  run("oPdf:SetProperty('LayoutMode', 0, 2), oPdf:SetProperty('ZoomFactor', 0, 25)");
  settle();
  QImage img;
  QRect view;
  b->runOnQt([&] {
    QScrollBar* v = pdfPeer()->verticalScrollBar();
    v->setValue(v->maximum());
    QWidget* vp = pdfPeer()->viewport();
    view = QRect(vp->mapTo(vp->window(), QPoint(0, 0)), vp->size());
  });
  img = b->grab(dlg);
  EXPECT_GT(darkPixels(img, view), 150);
  img.save(qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots")) + "/pdf_pages.png");
}
#endif


// The clipboard is the desktop's: what the program copies another program
// pastes as UTF-8, and what another program copied (an IBAN from a mail, an
// amount from a spreadsheet) the program pastes in code page 850; a
// character code page 850 lacks arrives as '?'.
TEST_F(QtPeers, TheClipboardIsTheDesktopsBothWays) {
  setClipboardText("M\x81ller 1.190,00");
  QString seen;
  b->runOnQt([&] { seen = QGuiApplication::clipboard()->text(); });
  EXPECT_EQ(seen.toStdString(), "M\xC3\xBC" "ller 1.190,00");
  b->runOnQt([] { QGuiApplication::clipboard()->setText(QString::fromUtf8("DE89 3704 0044 0532 0130 00 \xE2\x82\xAC \xC3\x9F")); });
  EXPECT_EQ(clipboardText(), "DE89 3704 0044 0532 0130 00 ? \xE1");
  EXPECT_EQ(clipboardFormats(), std::vector<int>{1});
  EXPECT_EQ(run("(o := GuiClipBoard():new():create(), o:open(), o:getBuffer(1))").text(),
            "DE89 3704 0044 0532 0130 00 ? \xE1");
  clearClipboard();
  b->runOnQt([&] { seen = QGuiApplication::clipboard()->text(); });
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_EQ(clipboardText(), "");
}

}  // namespace
}  // namespace qx::gui::qt
