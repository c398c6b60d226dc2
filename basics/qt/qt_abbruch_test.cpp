// The customer form of the entry-mask controller's abort test under the Qt
// backend: the form's peers exist and take the keys, and a clerk who leaves
// it with Esc, Abbruch or the close box finds the stored record exactly as
// it was; Speichern stores what was typed.  Once with the scripted driver's
// steps, once with the typed text and Esc delivered to the focused peer as
// Qt delivers keys.
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/emask/abbruch_testutil.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/gui/qt/qt_backend.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::gui::qt {
namespace {

using lang::Value;

class QtAbortForm : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    b = QtBackend::instance();
    ASSERT_NE(b, nullptr);
    forms::setBuilderModule("QXVYKBASICS");
    dialogs::installHeadless();
    scope_ = std::make_unique<lang::PrivateScope>();
    // Keys for the peer of the part that has the focus, as the window
    // system hands them to Qt: the text's characters, or Esc.
    lang::declarePrivate("bQtTasten", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef focus = GuiThread::current().focus();
                           const std::string text = a.size() > 0 && a[0].isText() ? a[0].text() : std::string();
                           if (!focus) return Value(false);
                           bool sent = false;
                           b->runOnQt([&] {
                             QWidget* w = b->widget(*focus);
                             if (!w) return;
                             for (char c : text) {
                               QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(c)));
                               QApplication::sendEvent(w, &press);
                             }
                             if (text.empty()) {
                               QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                               QApplication::sendEvent(w, &esc);
                             }
                             sent = true;
                           });
                           return Value(sent);
                         })));
  }
  void TearDown() override {
    scope_.reset();
    RealBuildersFormTest::TearDown();
  }

  // Runs the customer form on the steps over a fresh table; the file's
  // bytes before and after.
  void runForm(Value steps, std::string& before, std::string& after) {
    table::closeAll();
    emask::test::makeCustomerTable();
    before = os::test::readFile(native(emask::test::kCustomerFile));
    writeMask("KUNDE.MSK", emask::test::customerMask());
    driver::script(steps);
    try {
      lang::PrivateScope scope;
      forms::QXPROJEKT(Value("KUNDE.MSK"));
    } catch (const lang::RuntimeError& e) {
      ADD_FAILURE() << e.info()->description << " " << e.info()->operation << "\n" << errorLog();
    }
    EXPECT_EQ(driver::stepsLeft(), 0);
    table::closeAll();
    after = os::test::readFile(native(emask::test::kCustomerFile));
  }

  QtBackend* b = nullptr;
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(QtAbortForm, LeavingWithoutSavingKeepsTheRecord) {
  for (const emask::test::AbortCase& c : emask::test::abortCases()) {
    SCOPED_TRACE(c.how);
    std::string before, after;
    runForm(emask::test::abortSteps(c), before, after);
    EXPECT_EQ(lang::eval("n_lkey").asInt(), c.lastKey);
    if (c.saves)
      EXPECT_EQ(emask::test::customerRecord(after), emask::test::kCustomerTyped);
    else
      EXPECT_EQ(emask::test::withoutDate(after), emask::test::withoutDate(before));
  }
}

TEST_F(QtAbortForm, EscTypedOnThePeerKeepsTheRecord) {
  // The name typed and left with Tab, then an amount and Esc on the
  // amount's peer.
  std::string before, after;
  auto eval = [](const char* e) { return Value::array({Value("EVAL"), Value(e)}); };
  runForm(Value::array({Value("NEU"), Value(9), eval("Eval(bQtTasten, '9')"),
                        eval("cSeen := oProjekt:oEmask:oLastFocus:cRubrik + '=' + oProjekt:oEmask:oLastFocus:editBuffer()"),
                        eval("Eval(bQtTasten, '')")}),
          before, after);
  EXPECT_EQ(lang::eval("cSeen").text(), "MENGE=9       ");
  EXPECT_EQ(lang::eval("n_lkey").asInt(), 27);
  EXPECT_EQ(emask::test::withoutDate(after), emask::test::withoutDate(before));
}

}  // namespace
}  // namespace qx::gui::qt
