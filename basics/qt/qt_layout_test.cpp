// Scroll areas and tab pages of the form layout shown by the Qt peers: the
// forms run with the real element builders under the Qt backend, driven by
// the scripted driver.  A script step looks at the window before and after
// a page is scrolled or a tab header is clicked: every peer must stand
// where the model puts it, the scroll bar must show the model's position,
// and the image must show ink where the model says a caption is visible and
// none where the parent clips it away or a page is hidden.  The fonts of
// the machine set the cell size, so nothing is compared with fixed pixels.
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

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

Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }

// One part as the model has it and as the peer shows it.
struct Shown {
  Rect model;                // y up, in the parent's client area
  int parentClientH = 0;     // the parent's client height in the model
  bool modelVisible = false; // the part and every parent visible in the model
  QRect peer;                // the peer inside its parent widget, y down
  QRect inWindow;            // the part inside the window's image
  bool peerVisible = false;
  int barValue = -1;         // a scroll bar's position
};

// What one look at the window saw.
struct Look {
  QImage image;
  std::string dump;
  std::map<std::string, Shown> parts;
};

class QtLayoutForms : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    forms::setBuilderModule("QXVYKBASICS");  // the real builders, not the runner's doubles
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           looks_.push_back(look());
                           return Value();
                         })));
  }
  void TearDown() override {
    scope_.reset();
    FormRunTest::TearDown();
  }

  // Runs the form on the steps, each followed by a look (one look first).
  void run(const char* mask, const std::vector<Value>& steps) {
    looks_.clear();
    const Value seeIt = arr({Value("EVAL"), Value("Eval(bAnsehen)")});
    std::vector<Value> script{seeIt};
    for (const Value& s : steps) {
      script.push_back(s);
      script.push_back(seeIt);
    }
    script.emplace_back(27);
    driver::script(Value::array(std::move(script)));
    try {
      forms::QXPROJEKT(Value(mask));
    } catch (const lang::RuntimeError& e) {
      ADD_FAILURE() << e.info()->description << " " << e.info()->operation << "\n" << errorLog();
    }
  }

  Look look() {
    Look l;
    PartRef top = driver::find("HAUPTMASKE");
    if (!top) return l;
    top = top->topLevel();
    l.image = b->grab(top);
    l.dump = driver::dump(top);
    std::function<void(const PartRef&, bool)> walk = [&](const PartRef& p, bool shownAbove) {
      const bool shown = shownAbove && p->visibleFlag();
      if (!p->rubric().empty()) l.parts[p->rubric()] = see(p, shown);
      for (const PartRef& k : p->childList()) walk(k, shown);
    };
    walk(top, true);
    return l;
  }

  Shown see(const PartRef& p, bool modelVisible) {
    Shown s;
    s.model = p->rect();
    s.modelVisible = modelVisible;
    int pw = 0;
    if (PartRef parent = p->parent()) parent->clientSize(pw, s.parentClientH);
    int x = 0, y = 0, w = 0, h = 0;
    if (b->rectInWindow(p, x, y, w, h)) s.inWindow = QRect(x, y, w, h);
    b->runOnQt([&] {
      QWidget* wid = b->widget(*p);
      if (!wid) return;
      s.peer = wid->geometry();
      s.peerVisible = wid->isVisible();
      if (auto* bar = qobject_cast<QScrollBar*>(wid)) s.barValue = bar->value();
    });
    return s;
  }

  // Saves a look for a person to see, beside the other screenshots.
  static bool save(const Look& l, const char* name) {
    const QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    return l.image.save(dir + "/" + name);
  }

  // Pixels of the image rectangle that differ from the colour.
  static int ink(const QImage& image, QRect r, QRgb background) {
    r = r.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += image.pixel(x, y) != background;
    return n;
  }

  // The peer stands where the model puts it (y turned down at the parent's
  // client height) and is shown exactly when the model shows it.
  static void expectPeerFollowsModel(const Look& l, const std::string& rubric) {
    ASSERT_TRUE(l.parts.count(rubric)) << rubric << "\n" << l.dump;
    const Shown& s = l.parts.at(rubric);
    const Rect& m = s.model;
    EXPECT_EQ(s.peer, QRect(m.x, s.parentClientH - (m.y + m.h), m.w, m.h)) << rubric << "\n" << l.dump;
    EXPECT_EQ(s.peerVisible, s.modelVisible) << rubric << "\n" << l.dump;
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
  std::vector<Look> looks_;
};

// A frame of 8 rows holding an area of 40 rows with a captioned static
// every fourth row: the area becomes a scroll area with a vertical bar.
const char* kScroll =
    "[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n"
    "[*RAHMEN]\nPOSSIZE = {{1,1},{50,8},\"/O\"}\n"
    "[*RAHMEN-INHALT]\nPOSSIZE = {{0,0},{48,40},\"/O\"}\nSCROLL = \"SCROLL\"\n"
    "[ZEILE0]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{20,1},\"/O\"}\nCAPTION = \"Zeile 0\"\n"
    "[ZEILE1]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,5},{20,1},\"/O\"}\nCAPTION = \"Zeile 1\"\n"
    "[ZEILE2]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,9},{20,1},\"/O\"}\nCAPTION = \"Zeile 2\"\n"
    "[ZEILE3]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,13},{20,1},\"/O\"}\nCAPTION = \"Zeile 3\"\n"
    "[ZEILE4]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,17},{20,1},\"/O\"}\nCAPTION = \"Zeile 4\"\n"
    "[ZEILE5]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,37},{20,1},\"/O\"}\nCAPTION = \"Zeile 5\"\n"
    "[*ENDE]\n";

TEST_F(QtLayoutForms, AScrolledAreaShowsTheRowsTheModelPutsInItsView) {
  writeMask("SCROLL.MSK", kScroll);
  const Value pageDown = arr({Value("SCROLL"), Value("*RAHMEN-INHALT-VSCROLL"), Value(4), Value(0)});
  const Value toEnd = arr({Value("SCROLL"), Value("*RAHMEN-INHALT-VSCROLL"), Value(5), Value(32)});
  run("SCROLL.MSK", {pageDown, toEnd});
  ASSERT_EQ(looks_.size(), 3u);
  const char* rows[] = {"ZEILE0", "ZEILE1", "ZEILE2", "ZEILE3", "ZEILE4", "ZEILE5"};
  std::vector<int> barValues;
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    SCOPED_TRACE("look " + std::to_string(i));
    const Look& l = looks_[i];
    ASSERT_FALSE(l.image.isNull());
    for (const char* r : {"*RAHMEN", "*RAHMEN-INHALT", "*RAHMEN-INHALT-VSCROLL"}) expectPeerFollowsModel(l, r);
    for (const char* r : rows) expectPeerFollowsModel(l, r);
    const Shown& bar = l.parts.at("*RAHMEN-INHALT-VSCROLL");
    barValues.push_back(bar.barValue);
    EXPECT_NE(l.dump.find("position=" + std::to_string(bar.barValue)), std::string::npos)
        << "the peer's bar shows the model's position\n" << l.dump;
    // The frame clips the content: a row inside the frame's window shows
    // its caption, a row outside leaves the window around the frame as it
    // is (the colour just right of the frame).
    const QRect frame = l.parts.at("*RAHMEN").inWindow;
    const QRgb around = l.image.pixel(frame.right() + 3, frame.center().y());
    int inside = 0;
    for (const char* r : rows) {
      const QRect row = l.parts.at(r).inWindow;
      const QRect seen = row.intersected(frame);
      if (seen.height() == row.height()) {
        ++inside;
        EXPECT_GT(ink(l.image, seen, l.image.pixel(seen.right(), seen.bottom())), 20) << r << " shows its caption";
      } else if (seen.isEmpty()) {
        EXPECT_EQ(ink(l.image, row.intersected(l.image.rect()), around), 0) << r << " is clipped by the frame";
      }
    }
    EXPECT_GE(inside, 1) << l.dump;
  }
  EXPECT_TRUE(save(looks_[2], "scroll_form.png"));
  // Down a page, then to the end: the bar moves on, and the first row,
  // visible at the start, has gone out of the view.
  EXPECT_LT(barValues[0], barValues[1]);
  EXPECT_LT(barValues[1], barValues[2]);
  EXPECT_TRUE(looks_[0].parts.at("ZEILE0").inWindow.intersects(looks_[0].parts.at("*RAHMEN").inWindow));
  EXPECT_FALSE(looks_[2].parts.at("ZEILE0").inWindow.intersects(looks_[2].parts.at("*RAHMEN").inWindow));
  EXPECT_TRUE(looks_[2].parts.at("ZEILE5").inWindow.intersects(looks_[2].parts.at("*RAHMEN").inWindow));
}

// Two tab pages; the second header is clicked, then the first again.
const char* kTabs =
    "[HAUPTMASKE]\nPOSSIZE = {{5,5},{60,20}}\n"
    "[REG]\nPOSSIZE = {{1,1},{50,12},\"/O\"}\n"
    "TABPAGE = {{\"[REG]\",\"Eins\",\"nSeite==1\",\"nSeite:=1\"},{\"SEITE2\",\"Zwei\",\"nSeite==2\",\"nSeite:=2\"}}\n"
    "[REG-TEXT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{20,1},\"/O\"}\nCAPTION = \"Seite eins\"\n"
    "[SEITE2]\nTABPAGE = .T.\n"
    "[SEITE2-TEXT]\nOBJEKT = \"STATIC\"\nPOSSIZE = {{1,1},{20,1},\"/O\"}\nCAPTION = \"Seite zwei\"\n";

TEST_F(QtLayoutForms, TabHeadersSwitchTheVisiblePage) {
  writeMask("REITER.MSK", kTabs);
  lang::declarePrivate("nSeite", Value(1));
  run("REITER.MSK", {arr({Value("CLICK"), Value("Zwei")}), arr({Value("CLICK"), Value("Eins")})});
  ASSERT_EQ(looks_.size(), 3u);
  const int pageShown[] = {1, 2, 1};
  for (std::size_t i = 0; i < looks_.size(); ++i) {
    SCOPED_TRACE("look " + std::to_string(i));
    const Look& l = looks_[i];
    ASSERT_FALSE(l.image.isNull());
    for (const char* r : {"REG", "REG-TEXT", "SEITE2", "SEITE2-TEXT", "TABPAGEKOPF001", "TABPAGEKOPF001-1",
                          "TABPAGEKOPF002", "TABPAGEKOPF002-1"})
      expectPeerFollowsModel(l, r);
    const bool first = pageShown[i] == 1;
    EXPECT_EQ(l.parts.at("REG").peerVisible, first);
    EXPECT_EQ(l.parts.at("SEITE2").peerVisible, !first);
    // Both pages lie on the same place: the shown page's text is painted
    // there, and its caption is of the page shown.
    const QRect text = l.parts.at(first ? "REG-TEXT" : "SEITE2-TEXT").inWindow;
    EXPECT_EQ(text, l.parts.at(first ? "SEITE2-TEXT" : "REG-TEXT").inWindow);
    EXPECT_GT(ink(l.image, text, l.image.pixel(text.right(), text.bottom())), 20);
    // The current page's header caption reaches 2 pixels lower.
    const QRect one = l.parts.at("TABPAGEKOPF001-1").inWindow, two = l.parts.at("TABPAGEKOPF002-1").inWindow;
    EXPECT_EQ(one.top(), two.top());
    EXPECT_EQ(one.bottom() - two.bottom(), first ? 2 : -2);
  }
  EXPECT_TRUE(save(looks_[1], "tab_form.png"));
  // The headers are painted differently once the page changed, and back.
  const QRect heads = looks_[0].parts.at("TABPAGEKOPF001").inWindow.united(looks_[0].parts.at("TABPAGEKOPF002").inWindow);
  EXPECT_NE(looks_[0].image.copy(heads), looks_[1].image.copy(heads));
  EXPECT_EQ(looks_[0].image.copy(heads), looks_[2].image.copy(heads));
}

}  // namespace
}  // namespace qx::gui::qt
