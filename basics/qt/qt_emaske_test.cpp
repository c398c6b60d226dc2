// A classic entry mask shown by the Qt peers: the demo installation's mask
// EMASKDEMO runs from its records; while it waits for input a script step
// grabs its window (saved under screenshots/ for a person to look at) and
// reads what the entry fields' peers show.
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QWidget>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/classic/emaske_testutil.h"
#include "basics/masken/menues/anschluss.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtEmaske : public classic::test::DemoMask {
 protected:
  void SetUp() override {
    DemoMask::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    lang::declarePrivate("bAnsehen", Value(lang::makeBlock([this](lang::Args&) {
                           look();
                           return Value();
                         })));
  }
  void look() {
    auto bereich = std::dynamic_pointer_cast<classic::MaskenBereich>(partOf(lang::getVariable("oQXHaupt")));
    if (!bereich) return;
    b->sync();
    image_ = b->grab(bereich->topLevel());
    b->runOnQt([&] {
      for (const Value& e : bereich->aEingabeFeld.arr().items) {
        auto* edit = dynamic_cast<QLineEdit*>(b->widget(*partOf(e)));
        felder_.push_back(edit ? edit->text().toStdString() : std::string("?"));
      }
      QWidget* top = b->widget(*bereich->topLevel());
      title_ = top ? top->windowTitle().toStdString() : "";
    });
  }
  QString save(const char* name) {
    QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
    QDir().mkpath(dir);
    return dir + "/" + name;
  }

  QtBackend* b = nullptr;
  QImage image_;
  std::vector<std::string> felder_;
  std::string title_;
};

TEST_F(QtEmaske, TheDemoMaskShowsItsFieldsAndTexts) {
  const Value enter(static_cast<double>(key::kEnter));
  driver::script(Value::array({Value("Z"), enter, enter, enter, Value("12"), enter,
                               Value::array({Value("EVAL"), Value("Eval(bAnsehen)")}),
                               Value::array({Value("CLICK"), Value("Abbruch")})}));
  EXPECT_EQ(classic::QXEMASK("EMASKDEMO").asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  ASSERT_FALSE(image_.isNull());
  EXPECT_TRUE(image_.save(save("emaskdemo.png")));
  EXPECT_EQ(title_, "Adresse");
  ASSERT_EQ(felder_.size(), 5u);
  EXPECT_EQ(felder_[0], "Zdler");  // typed over the first character
  EXPECT_EQ(felder_[1], "Bonn");
  EXPECT_EQ(felder_[4], "Maier, Marta");  // the linked display after the number was left
  int ink = 0;
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) ink += image_.pixel(x, y) != image_.pixel(0, 0);
  EXPECT_GT(ink, 500);
}

// A box raised by a field's check under the Qt peers: the focus the Enter
// sent on to the next field (whose pre-check keeps it) comes out of the
// queue after the box took the focus, and must leave it to the box.  The
// script's Enter answers the box and Esc ends the mask.
TEST_F(QtEmaske, ABoxRaisedByAFieldCheckTakesTheKeys) {
  dialogs::installHeadless();
  installDialogHooks(alteHooks_);
  menues::installMenuHooks();
  lang::eval("EMASK->(DBSEEK('PEMASKDEMO      1  2')), EMASK->(RLOCK()), "
             "EMASK->UPR_NACH := 'IF(\"X\" $ MVDEMO->ORT, QXMENU(\"FALSCHE\"), 0), 0', EMASK->(DBUNLOCK())");
  lang::eval("EMASK->(DBSEEK('PEMASKDEMO      1  3')), EMASK->(RLOCK()), EMASK->UPR_VOR := '0', EMASK->(DBUNLOCK())");
  lang::declarePrivate("aStand", Value::newArray());
  const Value enter(static_cast<double>(key::kEnter)), esc(static_cast<double>(key::kEsc));
  const Value fokus = Value::array({Value("EVAL"), Value("AADD(aStand, GuiFocus():className())")});
  driver::script(Value::array({enter, Value("X"), enter, fokus, enter, fokus, esc}));
  EXPECT_EQ(classic::QXEMASK("EMASKDEMO", "ESC=on").asInt(), 0);
  driver::clearScript();
  EXPECT_EQ(dumpValue(lang::getVariable("aStand")), "{\"MVMenuKnopf\", \"xbpGET\"}");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
}

}  // namespace
}  // namespace qx::gui::qt
