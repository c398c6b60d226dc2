// Captions on the Qt peers show what the model holds: "~" or "&" mark the
// mnemonic letter, "&&" is a plain "&", and a "&" before a blank marks
// nothing.  Statics and buttons show the text without the marks, a menu
// item underlines the marked letter (Qt's "&"); a plain "&" shows as such.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/gui/controls.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/menus.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

using lang::Value;
using test::make;
using test::xy;

struct Fall {
  const char* modell;   // the caption the model holds
  const char* zeigt;    // what a static shows
  const char* qtText;   // the menu item's Qt text
};
const Fall kFaelle[] = {
    {"Schmidt && Partner", "Schmidt & Partner", "Schmidt && Partner"},
    {"Schmidt & Partner", "Schmidt & Partner", "Schmidt && Partner"},
    {"~Ort", "Ort", "&Ort"},
    {"&Ende", "Ende", "&Ende"},
    {"K&&B ~Bank", "K&B Bank", "K&&B &Bank"},
    {"Soll &", "Soll &", "Soll &&"},
    {"Plain", "Plain", "Plain"},
};

class QtCaptions : public test::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    dlg = make<Dialog>("GuiDialog", {}, xy(100, 100), xy(520, 420));
    dlg->create();
    dlg->drawingArea()->setColorBG(Value(0));
  }
  QRect where(const PartRef& p) {
    int x = 0, y = 0, w = 0, h = 0;
    EXPECT_TRUE(b->rectInWindow(p, x, y, w, h)) << p->className();
    return QRect(x, y, w, h);
  }
  std::shared_ptr<Static> text(double x, double y, const std::string& caption, int options) {
    auto s = make<Static>("GuiStatic", dlg->drawingArea()->self(), xy(x, y), xy(200, 24));
    s->setCaption(Value(caption));
    {
      std::lock_guard lock(s->mutex);
      s->options = options;
    }
    s->create();
    return s;
  }
  QtBackend* b = nullptr;
  std::shared_ptr<Dialog> dlg;
};

// The static with the model's caption paints exactly what a static showing
// the expected text unchanged (no mark handling) paints.
TEST_F(QtCaptions, AStaticShowsTheTextWithoutMarks) {
  std::vector<std::pair<PartRef, PartRef>> paare;
  double y = 380;
  for (const Fall& f : kFaelle) {
    paare.emplace_back(text(10, y, f.modell, 0), text(260, y, f.zeigt, 64));
    y -= 40;
  }
  b->sync();
  const QImage img = b->grab(dlg);
  ASSERT_FALSE(img.isNull());
  for (std::size_t i = 0; i < paare.size(); ++i) {
    SCOPED_TRACE(kFaelle[i].modell);
    const QRect a = where(paare[i].first), e = where(paare[i].second);
    ASSERT_EQ(a.size(), e.size());
    const QImage gezeigt = img.copy(a);
    int tinte = 0;
    for (int y = 0; y < gezeigt.height(); ++y)
      for (int x = 0; x < gezeigt.width(); ++x) tinte += gezeigt.pixelColor(x, y) != gezeigt.pixelColor(0, 0);
    EXPECT_GT(tinte, 20);  // the text is drawn
    EXPECT_EQ(gezeigt, img.copy(e));
  }
}

TEST_F(QtCaptions, ButtonsAndMenuItemsMarkOnlyWhatTheModelMarks) {
  std::vector<PartRef> knoepfe;
  double y = 380;
  for (const Fall& f : kFaelle) {
    auto k = make<PushButton>("GuiPushButton", dlg->drawingArea()->self(), xy(10, y), xy(200, 28));
    k->setCaption(Value(f.modell));
    k->create();
    knoepfe.push_back(k);
    y -= 40;
  }
  auto bar = make<Menu>("GuiMenuBar", dlg->self());
  bar->create();
  auto sub = make<Menu>("GuiMenu", bar->self());
  sub->create();
  {
    std::lock_guard lock(sub->mutex);
    sub->title = Value("Firma && Co");
  }
  for (const Fall& f : kFaelle) sub->addItem(Value::array({Value(f.modell), Value()}));
  bar->addItem(Value::array({sub->self(), Value()}));
  b->sync();
  test::drain();
  b->sync();
  QStringList buttons, titles, items;
  b->runOnQt([&] {
    for (const PartRef& k : knoepfe) {
      auto* w = qobject_cast<QAbstractButton*>(b->widget(*k));
      buttons << (w ? w->text() : QStringLiteral("?"));
    }
    auto* mb = b->widget(*dlg)->findChild<QMenuBar*>();
    ASSERT_NE(mb, nullptr);
    for (QAction* a : mb->actions()) {
      titles << a->text();
      if (a->menu())
        for (QAction* i : a->menu()->actions()) items << i->text();
    }
  });
  QStringList erwartet, knopfText;
  for (const Fall& f : kFaelle) {
    erwartet << QString::fromUtf8(f.qtText);
    knopfText << QString::fromUtf8(f.zeigt).replace(QChar('&'), QStringLiteral("&&"));  // Qt's text of a plain "&"
  }
  const auto text = [](const QStringList& l) { return l.join(QStringLiteral(" | ")).toStdString(); };
  EXPECT_EQ(text(buttons), text(knopfText));
  EXPECT_EQ(text(titles), "Firma && Co");
  EXPECT_EQ(text(items), text(erwartet));
}

}  // namespace
}  // namespace qx::gui::qt
