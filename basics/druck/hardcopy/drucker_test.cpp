// The printer choice and the printing of a screen dump, headless: the
// print dialog driven by the script, the page as the print job holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/presspace.h"
#include "platform/gui/printers.h"
#include "platform/gui/queue.h"
#include "platform/gui/sysdialogs.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;


class Drucker : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    dialogs::installHeadless();
    gui::driver::useVirtualClock(36000);
    gui::takePrintedJobs();
    write("c/QX5/TEMP/.keep", "");
  }
  void TearDown() override {
    gui::setInstalledPrinters({"PDF"});
    gui::test::resetGui();
    Installation::TearDown();
  }
  static void script(std::vector<Value> steps) { gui::driver::script(Value::array(std::move(steps))); }
  static Value eval(const std::string& t) { return lang::eval(t); }
  // A dump of w x h pixels as the watcher hands it over.
  static Value dump(int w, int h) {
    auto b = gui::newOf<gui::Bitmap>("GuiBitmap");
    b->bytes = gui::test::bmpDatei(w, h, 0x80);
    b->info = gui::imageInfo(b->bytes);
    return Value(lang::ObjectRef(b));
  }
};

TEST_F(Drucker, WithoutPrintersTheUserIsToldAndNothingPrints) {
  gui::setInstalledPrinters({});
  script({Value(13)});
  EXPECT_TRUE(eval("SetPrinter()").isNil());
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "There are no Printers available on this System");
  script({Value(13)});
  lang::PrivateScope scope;
  lang::declarePrivate("oBild", dump(400, 300));
  EXPECT_FALSE(eval("PrintWindow(oBild)").logical());
  script({Value(13)});
  EXPECT_TRUE(eval("PrntScrnPS()").isNil());
  EXPECT_TRUE(gui::takePrintedJobs().empty());
}

TEST_F(Drucker, TheOnlyPrinterIsTakenWithoutADialog) {
  const Value p = eval("SetPrinter()");
  ASSERT_TRUE(p.isObject());
  EXPECT_EQ(lang::objectGet(p, "devName").text(), "PDF");
  EXPECT_TRUE(lang::objectGet(p, "cargo").isNil()) << "no dialog, no cargo";
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
}

TEST_F(Drucker, SeveralPrintersShowTheDialogWhichGivesTheChoice) {
  gui::setInstalledPrinters({"PDF", "Buchhaltung", "Empfang"});
  // The second printer, the page range 2 to 3, two copies, collated.
  script({Value(gui::key::kDown), Value(gui::key::kTab), Value(gui::key::kTab), Value(gui::key::kTab), Value("2"),
          Value(gui::key::kTab), Value("3"), Value(gui::key::kTab), Value("2"), Value(gui::key::kTab), Value(" "),
          Value(13)});
  const Value p = eval("SetPrinter(.F., 1, 2, .F., .F., .T., 1, {1, 1})");
  ASSERT_TRUE(p.isObject());
  EXPECT_EQ(lang::objectGet(p, "devName").text(), "Buchhaltung");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(p, "cargo")), "{2, .F., .T., 2, {2, 3}}");
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_TRUE(gui::desktop()->childList().empty()) << "the dialog is gone";
}

TEST_F(Drucker, EscapeOrAbbrechenChooseNoPrinter) {
  gui::setInstalledPrinters({"PDF", "Buchhaltung"});
  for (const Value& ende : {Value(27), Value::array({Value("CLICK"), Value("Abbrechen")}), Value::array({Value("CLOSE")})}) {
    script({ende});
    EXPECT_TRUE(eval("SetPrinter(.T.)").isNil()) << gui::dumpValue(ende);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_TRUE(gui::desktop()->childList().empty());
  }
  script({Value::array({Value("CLICK"), Value("OK")})});
  EXPECT_EQ(lang::objectGet(eval("SetPrinter(.T.)"), "devName").text(), "PDF");
}

TEST_F(Drucker, TheDumpSpansThePrintableWidthAndATallOneIsFitted) {
  struct Fall {
    int w, h;
    std::vector<double> rect;  // x1, y1, x2, y2 in 0.1 mm
  } faelle[] = {
      // 2000 wide (2100 less twice the 50 margin), 1500 high, its top 20 mm
      // below the printable top at 2920.
      {400, 300, {50, 2720 - 1500, 2050, 2720}},
      // Ten times as high as wide: 2670 high (down to the bottom margin),
      // 267 wide.
      {100, 1000, {50, 50, 50 + 267, 2720}},
  };
  for (const Fall& f : faelle) {
    // PrntScrnPS always shows the dialog, also with one printer.
    script({Value(13)});
    lang::PrivateScope scope;
    lang::declarePrivate("oBild", dump(f.w, f.h));
    EXPECT_FALSE(eval("PrintWindow(oBild)").logical()) << "headless nothing is printed";
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    const std::vector<gui::PrintJob> jobs = gui::takePrintedJobs();
    ASSERT_EQ(jobs.size(), 1u);
    ASSERT_EQ(jobs[0].ops.size(), 1u);
    EXPECT_EQ(jobs[0].ops[0].kind, "bitmap");
    EXPECT_EQ(jobs[0].ops[0].coords, f.rect) << f.w << "x" << f.h;
  }
}

TEST_F(Drucker, PrntScrnPSLeavesTheFocusWhereItWas) {
  auto fenster = gui::newOf<gui::Dialog>("GuiDialog");
  lang::ArgList init{};
  fenster->init(init.args());
  fenster->create();
  fenster->show();
  gui::GuiThread::current().setFocus(fenster);
  script({Value(13)});
  EXPECT_TRUE(eval("PrntScrnPS()").isObject());
  EXPECT_EQ(gui::GuiThread::current().focus(), gui::PartRef(fenster));
  fenster->destroy();
}

}  // namespace
}  // namespace qx
