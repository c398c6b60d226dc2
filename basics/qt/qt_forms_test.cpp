// Forms of the form runtime shown by the Qt peers: the demo form of the
// installation and a small form of controls run with the real element
// builders under the Qt backend, driven by the scripted driver.  While the
// form waits, a script step looks at it: the window is grabbed (saved under
// screenshots/ for a person to look at) and the peers' geometry is read
// beside the model's.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <map>

#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

// An element as the model has it and as its peer stands.
struct Placed {
  Rect model;               // y up, in the parent's client area
  int parentClientH = 0;    // the parent's client height in the model
  int hostH = -1;           // the height of the widget the peer sits in
  QRect peer;               // the peer inside its parent widget, y down
  QRect inWindow;           // the peer inside the window's image
  bool visible = false;
  bool underParent = false;  // the peer sits inside the parent's peer
  std::string qtClass;
  QString text;              // a button's text
  bool checked = false;
  Qt::Orientation orientation = Qt::Horizontal;
};

class QtForms : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    forms::setBuilderModule("QXVYKBASICS");  // the real builders, not the runner's doubles
    writeDemoMasks();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           look();
                           return Value();
                         })));
    // A key pressed on the form window's peer, as Qt delivers it.
    lang::declarePrivate("bTaste", Value(lang::makeBlock([this](lang::Args&) {
                           PartRef top = driver::find("HAUPTMASKE");
                           if (!top) return Value(false);
                           b->runOnQt([&] {
                             QKeyEvent press(QEvent::KeyPress, qtKey_, Qt::NoModifier);
                             QApplication::sendEvent(b->widget(*top->topLevel()), &press);
                           });
                           return Value(true);
                         })));
  }
  void TearDown() override {
    scope_.reset();
    FormRunTest::TearDown();
  }

  // Runs a form on the script; a runtime error fails the test.
  long long run(const char* mask, std::vector<Value> steps) {
    seen_.clear();
    image_ = QImage();
    steps.insert(steps.begin(), Value::array({Value("EVAL"), Value("Eval(bAnsehen)")}));
    driver::script(Value::array(std::move(steps)));
    try {
      return forms::QXPROJEKT(Value(mask)).asInt();
    } catch (const lang::RuntimeError& e) {
      ADD_FAILURE() << e.info()->description << " " << e.info()->operation << "\n" << errorLog();
    }
    return -1;
  }

  // The script step: every part of the form window that has a rubric, and
  // the window's image.
  void look() {
    PartRef top = driver::find("HAUPTMASKE");
    if (!top) return;
    top = top->topLevel();
    image_ = b->grab(top);
    dump_ = driver::dump(top);
    std::vector<PartRef> parts;
    std::function<void(const PartRef&)> walk = [&](const PartRef& p) {
      if (!p->rubric().empty()) parts.push_back(p);
      for (const PartRef& k : p->childList()) walk(k);
    };
    walk(top);
    for (const PartRef& p : parts) {
      Placed at;
      at.model = p->rect();
      PartRef parent = p->parent();
      int pw = 0;
      if (parent) parent->clientSize(pw, at.parentClientH);
      int x = 0, y = 0, w = 0, h = 0;
      if (b->rectInWindow(p, x, y, w, h)) at.inWindow = QRect(x, y, w, h);
      b->runOnQt([&] {
        QWidget* wid = b->widget(*p);
        if (!wid) return;
        at.peer = wid->geometry();
        at.visible = wid->isVisible();
        QWidget* parentPeer = parent ? b->widget(*parent) : nullptr;
        at.underParent = parentPeer && parentPeer->isAncestorOf(wid);
        if (wid->parentWidget()) at.hostH = wid->parentWidget()->height();
        at.qtClass = wid->metaObject()->className();
        if (auto* button = qobject_cast<QAbstractButton*>(wid)) {
          at.text = button->text();
          at.checked = button->isChecked();
        }
        if (auto* bar = qobject_cast<QScrollBar*>(wid)) at.orientation = bar->orientation();
      });
      seen_[p->rubric()] = at;
    }
  }

  QString save(const char* name) {
    QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    return dir + "/" + name;
  }

  // Pixels of the element's rectangle that are not of the colour.
  int inkIn(const std::string& rubric, QRgb background) const {
    const QRect r = seen_.at(rubric).inWindow.intersected(image_.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += image_.pixel(x, y) != background;
    return n;
  }

  // The peer stands where the model puts it: x as it is, the top at the
  // parent's client height less the model's y and height.
  void expectPlacedAsTheModelSays(const std::string& rubric) {
    ASSERT_TRUE(seen_.count(rubric)) << rubric;
    const Placed& at = seen_.at(rubric);
    const Rect& m = at.model;
    EXPECT_EQ(at.peer, QRect(m.x, at.parentClientH - (m.y + m.h), m.w, m.h)) << rubric << "\n" << dump_;
    EXPECT_GT(m.w, 0) << rubric;
    EXPECT_GT(m.h, 0) << rubric;
    EXPECT_TRUE(at.visible) << rubric;
    EXPECT_TRUE(at.underParent) << rubric;
    EXPECT_EQ(at.hostH, at.parentClientH) << rubric << ": the parent's client area is as high as in the model";
    EXPECT_TRUE(image_.rect().contains(at.inWindow)) << rubric;
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  std::map<std::string, Placed> seen_;
  QImage image_;
  std::string dump_;
  int qtKey_ = 0;
};

TEST_F(QtForms, TheDemoFormStandsWhereTheModelPutsItAndEscEndsIt) {
  EXPECT_EQ(run("QXDEMO.MSK", {Value(27)}), 0);
  EXPECT_EQ(lastKey(), 27);
  EXPECT_TRUE(desktop()->childList().empty());
  ASSERT_FALSE(image_.isNull());
  EXPECT_TRUE(image_.save(save("demo_form.png")));

  for (const char* r : {"TITEL", "*RAHMEN", "*RAHMEN-INNEN", "NAME", "ORT", "OK", "FUSS"})
    expectPlacedAsTheModelSays(r);
  EXPECT_EQ(seen_.count("AUS-1"), 0u) << "a deactivated section is not built";
  EXPECT_EQ(seen_.count("VERSTECKT"), 0u) << "nothing after ENDE is built";
  // Mask rows count up: the title (row 18) stands above the footer (row 1),
  // the name (row 6 of the area) above the place (row 4).
  EXPECT_LT(seen_.at("TITEL").inWindow.top(), seen_.at("FUSS").inWindow.top());
  EXPECT_LT(seen_.at("NAME").inWindow.top(), seen_.at("ORT").inWindow.top());
  EXPECT_TRUE(seen_.at("*RAHMEN").inWindow.contains(seen_.at("NAME").inWindow));
  EXPECT_EQ(seen_.at("OK").qtClass, "QPushButton");
  EXPECT_EQ(seen_.at("OK").text.remove('&'), "OK");
  // The inner area has its colour 7 (pale grey); the window around it not.
  const QRect inner = seen_.at("*RAHMEN-INNEN").inWindow;
  const QColor grey = image_.pixelColor(inner.right() - 4, inner.bottom() - 4);
  EXPECT_TRUE(grey.red() == grey.green() && grey.green() == grey.blue() && grey.red() > 150 && grey.red() < 250)
      << grey.name().toStdString();
  EXPECT_NE(image_.pixel(inner.right() + 4, inner.bottom() - 4), grey.rgb());
  // The captions are painted: ink on the background of each static.
  for (const char* r : {"TITEL", "NAME", "ORT", "FUSS"}) {
    const QRect in = seen_.at(r).inWindow;
    const QRgb bg = image_.pixel(in.right(), in.bottom());
    EXPECT_GT(inkIn(r, bg), 20) << r << " shows its caption";
  }
}

TEST_F(QtForms, KeysPressedOnTheQtWindowEndTheDemoForm) {
  struct Case {
    int key;
    long long lastKey;
  };
  for (const Case& c : {Case{Qt::Key_Escape, 27}, Case{Qt::Key_F10, -9}}) {
    qtKey_ = c.key;
    EXPECT_EQ(run("QXDEMO.MSK", {Value::array({Value("EVAL"), Value("Eval(bTaste)")})}), 0) << c.key;
    EXPECT_EQ(lastKey(), c.lastKey) << c.key;
    EXPECT_EQ(driver::stepsLeft(), 0);
    EXPECT_TRUE(desktop()->childList().empty());
  }
}

TEST_F(QtForms, TheDemoFormsOkButtonGivesItsResult) {
  EXPECT_EQ(run("QXDEMO.MSK", {Value::array({Value("CLICK"), Value("OK")})}), 1);
  EXPECT_EQ(lastKey(), -9);
  EXPECT_TRUE(desktop()->childList().empty());
}

// Push buttons, a check box, a scroll bar and a painted static.
const char* kControls =
    "[HAUPTMASKE]\n"
    "POSSIZE = {{5,5},{40,14}}\n"
    "[BILD]\n"
    "OBJEKT = \"GRASTATIC\"\n"
    "FARBE = 1\n"
    "POSSIZE = {{1,1},{24,4},\"/O\"}\n"
    "GRASTRINGAT = {9, 'Gemalt'}\n"
    "[BEZAHLT]\n"
    "OBJEKT = \"CHECKBOX\"\n"
    "POSSIZE = {{1,6},{20,1},\"/O\"}\n"
    "CAPTION = 'bezahlt'\n"
    "ZUSTAND = .T.\n"
    "[LEISTE]\n"
    "OBJEKT = \"SCROLLBAR\"\n"
    "POSSIZE = {{34,1},{2,10},\"/O\"}\n"
    "[JA]\n"
    "OBJEKT = \"PUSHBUTTON\"\n"
    "POSSIZE = {{1,9},{10,2},\"/O\"}\n"
    "CAPTION = 'Ja'\n"
    "GEDRUECKT = (oProjekt:xReturn := 7, -9)\n"
    "[NEIN]\n"
    "OBJEKT = \"PUSHBUTTON\"\n"
    "POSSIZE = {{13,9},{10,2},\"/O\"}\n"
    "CAPTION = 'Nein'\n"
    "GEDRUECKT = (oProjekt:xReturn := 8, -9)\n";

TEST_F(QtForms, AClickOnAButtonEndsTheControlsFormWithItsResult) {
  writeMask("KNOEPFE.MSK", kControls);
  struct Case {
    const char* button;
    long long result;
  };
  for (const Case& c : {Case{"JA", 7}, Case{"NEIN", 8}}) {
    EXPECT_EQ(run("KNOEPFE.MSK", {Value::array({Value("CLICK"), Value(c.button)})}), c.result) << c.button;
    EXPECT_EQ(lastKey(), -9) << c.button;
    EXPECT_TRUE(desktop()->childList().empty());
  }
  ASSERT_FALSE(image_.isNull());
  EXPECT_TRUE(image_.save(save("controls_form.png")));
  for (const char* r : {"BILD", "BEZAHLT", "LEISTE", "JA", "NEIN"}) expectPlacedAsTheModelSays(r);
  EXPECT_EQ(seen_.at("JA").qtClass, "QPushButton");
  EXPECT_EQ(seen_.at("NEIN").text.remove('&'), "Nein");
  EXPECT_EQ(seen_.at("BEZAHLT").qtClass, "QCheckBox");
  EXPECT_TRUE(seen_.at("BEZAHLT").checked);
  EXPECT_EQ(seen_.at("LEISTE").qtClass, "QScrollBar");
  EXPECT_EQ(seen_.at("LEISTE").orientation, Qt::Vertical);
  // The painted static: its background box in colour 1 (red), its text in
  // colour 9 on it.
  const QRect bild = seen_.at("BILD").inWindow;
  const QColor red = image_.pixelColor(bild.left() + 3, bild.bottom() - 3);
  EXPECT_GT(red.red(), 200);
  EXPECT_LT(red.green(), 60) << red.name().toStdString();
  EXPECT_GT(inkIn("BILD", red.rgb()), 20) << "its text is painted";
}

}  // namespace
}  // namespace qx::gui::qt
