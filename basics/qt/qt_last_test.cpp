// Windows opened while every processor is busy beside the program (a busy
// thread per processor), once as they come and once with the Qt thread
// held while the program builds the window (the Qt thread behind the
// program, as on a machine under load): each is on the screen with its
// content within its limit (the window system's own pixels, not a fresh
// rendering of the widgets) and takes a key typed into it as Qt delivers
// it.  A window that stays black, or a Qt thread that no longer answers,
// fails the test within its limit; nothing waits without one.  The picture
// of each window is saved under screenshots/ (last_<name>.png).
#include <QApplication>
#include <QDir>
#include <QKeyEvent>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/gui_boxes.h"
#include "basics/masken/emask/abbruch_testutil.h"
#include "basics/masken/forms/runner.h"
#include "basics/qt/qt_fenster_testutil.h"
#include "platform/gui/qt/qt_halt_testutil.h"
#include "platform/gui/qt/qt_last_testutil.h"
#include "platform/gui/window.h"

namespace qx::gui::qt {
namespace {

using lang::Value;
using namespace std::chrono_literals;

// How long a window may take to show its content with every processor
// busy (a window that stays black stays so for good).
constexpr auto kPaintLimit = 10000ms;

class QtUnderLoad : public test::QtFensterTest {
 protected:
  void SetUp() override {
    QtFensterTest::SetUp();
    if (HasFatalFailure()) return;
    dialogs::installHeadless();
    scope_ = std::make_unique<lang::PrivateScope>();
    // bGemalt(cName): waits (bounded) until the window in front shows its
    // content on the screen and saves its picture; "gemalt", else what the
    // screen showed.
    lang::declarePrivate("bGemalt", Value(lang::makeBlock([this](lang::Args& a) {
                           const std::string name = a[0].isText() ? a[0].text() : "fenster";
                           PartRef top = activeWindow();
                           if (!top) return Value("kein Fenster");
                           const auto until = std::chrono::steady_clock::now() + kPaintLimit;
                           QImage shot;
                           gui::test::Painted p;
                           do {
                             shot = gui::test::onTheScreen(*b, top, kPaintLimit);
                             p = gui::test::paintedPixels(shot);
                             if (!shot.isNull() && p.colours >= 3 &&
                                 p.lit * 2 > static_cast<long long>(shot.width()) * shot.height())
                               break;
                             std::this_thread::sleep_for(50ms);
                           } while (std::chrono::steady_clock::now() < until);
                           const QString dir = qEnvironmentVariable("QX_GUI_PNG_DIR", QStringLiteral(QX_BINARY_DIR "/screenshots"));
                           QDir().mkpath(dir);
                           if (!shot.isNull()) shot.save(dir + "/last_" + QString::fromStdString(name) + ".png");
                           if (std::chrono::steady_clock::now() >= until)
                             return Value(shot.isNull() ? std::string("keine Antwort des Qt-Fadens")
                                                        : "schwarz (" + std::to_string(p.lit) + " von " +
                                                              std::to_string(shot.width() * shot.height()) + " Punkten hell, " +
                                                              std::to_string(p.colours) + " Farben)");
                           return Value("gemalt");
                         })));
    // bTaste(nQtKey[, cText]): the key typed into the focus widget of the
    // window in front as Qt delivers it, waited for (bounded) until the Qt
    // thread handed it on to the program.
    lang::declarePrivate("bTaste", Value(lang::makeBlock([this](lang::Args& a) {
                           PartRef top = activeWindow();
                           if (!top) return Value(false);
                           const int k = static_cast<int>(a[0].asInt());
                           const QString text = a[1].isText() ? QString::fromStdString(a[1].text()) : QString();
                           QtBackend* backend = b;
                           return Value(gui::test::onQtWithin(
                               *b,
                               [backend, top, k, text] {
                                 QWidget* w = backend->widget(*top);
                                 if (!w) return;
                                 QWidget* to = w->focusWidget() ? w->focusWidget() : w;
                                 QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
                                 QApplication::sendEvent(to, &press);
                               },
                               kPaintLimit));
                         })));
  }

 public:
  // The entry mask on a locked record (the bank details of a list's
  // account are edited so); Esc leaves it.
  Value entryMask() {
    table::closeAll();
    forms::setBuilderModule("QXVYKBASICS");
    emask::test::makeCustomerTable();
    writeMask("KUNDE.MSK", emask::test::customerMask());
    {
      lang::PrivateScope scope;
      forms::QXPROJEKT(Value("KUNDE.MSK"));
    }
    table::closeAll();
    return Value(lang::eval("n_lkey").asInt() == 27 ? "Esc" : "ohne Esc");
  }

  // A choice list in a window of its own, as the booking form's period
  // list "Periode w\x84hlen" and the F7 look-ups are: Enter takes the row
  // the list stands on (its name), Esc takes none.
  Value choiceList() {
    table::closeAll();
    forms::setBuilderModule("QXVYKBASICS");
    emask::test::makeCustomerTable();
    if (table::WorkArea* a = table::areaByAlias("KUNDE")) {
      a->unlock();
      a->goTop();
    }
    writeMask("KUNDENLISTE.MSK",
              "[HAUPTMASKE]\n"
              "POSSIZE     = {{10,3},{48,12}}\n"
              ":Title      = \"Kunde w\x84hlen\"\n"
              "[LISTE]\n"
              "POSSIZE     = {{2,1},{44,8.94},\"/O\"}\n"
              "BROWSER-NR  = 1\n"
              "ALIAS       = 'KUNDE'\n"
              "BROWSER-KOPF = {{'\"Name\"',12},{'\"Datum\"',10}}\n"
              "BROWSER-BEFEHLE = {\"BROWSER /FIX\",1,{'\"\x9a" "bernehmen\"',10,'\"RET\"',3,xbeK_RETURN,'(n_lkey := 13, 4)'},"
              "{'\"Abbruch\"',8,'\"ESC\"',3,xbeK_ESC,'(n_lkey := 27, 27)'}}\n"
              "BROWSER-POS = {{'KUNDE->NAME',12},{'KUNDE->DATUM',10}}\n");
    std::string taken;
    {
      lang::PrivateScope scope;
      forms::QXPROJEKT(Value("KUNDENLISTE.MSK"));
      taken = lang::eval("n_lkey").asInt() == 27 ? "Esc" : lang::eval("TRIM(KUNDE->NAME)").text();
    }
    table::closeAll();
    return Value(taken);
  }
};

struct Window {
  const char* name;
  std::function<Value(QtUnderLoad&)> open;  // opens the window and runs it to its end
  int key;                      // the Qt key that ends it
  const char* keyText;
  const char* answer;  // what the window answers to the key
};

const Window kWindows[] = {
    {"frage", [](QtUnderLoad&) { return lang::callFunction("QxMsgBox", {Value("Buchung l\x94schen ?"), Value("JN")}); }, Qt::Key_N, "n",
     "N"},
    {"hinweis", [](QtUnderLoad&) { return lang::callFunction("QxMsgBox", {Value("Die Periode ist gesperrt.")}); }, Qt::Key_Return, "",
     ""},
    {"eingabe",
     [](QtUnderLoad&) { return lang::callFunction("QxEingabe", {Value("1200"), Value("Konto"), Value(8), Value(), Value(), Value("Bank")}); },
     Qt::Key_Escape, "", "1200"},
    {"einfach",
     [](QtUnderLoad&) {
       dialogs::runPlainMessageBox("Keine Bankverbindung beim Zahlungsempf\x84nger !");
       return Value("ok");
     },
     Qt::Key_Return, "", "ok"},
    {"maske", [](QtUnderLoad& t) { return t.entryMask(); }, Qt::Key_Escape, "", "Esc"},
    {"liste", [](QtUnderLoad& t) { return t.choiceList(); }, Qt::Key_Return, "", "ALT"},
};

TEST_F(QtUnderLoad, EachWindowIsPaintedAndTakesItsKeyWithEveryProcessorBusy) {
  gui::test::CpuHogs hogs;
  for (const bool qtBehind : {false, true}) {
    for (const Window& w : kWindows) {
      const std::string name = std::string(w.name) + (qtBehind ? "_qt_spaet" : "");
      SCOPED_TRACE(name);
      setPublic("cSeen", Value(""));
      // The Qt thread held while the program builds the window, let go a
      // moment later by a side thread (the program never waits for it).
      auto halt = std::make_shared<gui::test::QtHalt>(*b);
      std::thread letGo;
      if (qtBehind) {
        ASSERT_TRUE(halt->hold());
        letGo = std::thread([halt] {
          std::this_thread::sleep_for(300ms);
          halt->release();
        });
      }
      gui::driver::script(Value::array({note("EVAL(bGemalt, '" + name + "')"), taste(w.key, w.keyText)}));
      Value answer;
      try {
        answer = w.open(*this);
      } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
      }
      if (letGo.joinable()) letGo.join();
      EXPECT_EQ(lang::getVariable("cSeen").text(), "gemalt ");
      EXPECT_EQ(answer.isText() ? answer.text() : std::string("(kein Text)"), w.answer);
      EXPECT_TRUE(desktop()->childList().empty());
    }
  }
}

}  // namespace
}  // namespace qx::gui::qt
