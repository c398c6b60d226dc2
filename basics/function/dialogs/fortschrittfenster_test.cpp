// The small progress window as a real form in its own thread, headless on
// the virtual clock: the worker counts, the window shows the phase, the
// count, the estimate, the bar and the percentage, and ende closes it.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "basics/function/dialogs/projektthread.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/fortschritt.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;

using test::eventually;

class ProgressWindow : public test::RealFormTest {
 protected:
  void SetUp() override {
    RealFormTest::SetUp();
    if (IsSkipped()) return;
    registerProjektThreadClass();
    slots_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"XP_PROGRESSMINI"});
    setPublic("XP_PROGRESSMINI", Value());
    // Virtual time that moves on its own, 10 ms per real millisecond: the
    // worker and the window thread both wait on it.
    lang::setClock(&clock_);
    ticker_ = std::thread([this] {
      while (!stop_) {
        clock_.advance(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  void TearDown() override {
    stop_ = true;
    if (ticker_.joinable()) ticker_.join();
    slots_.reset();
    RealFormTest::TearDown();
  }
  std::unique_ptr<qx::test::PublicsKept> slots_;
  lang::VirtualClock clock_{36000};
  std::thread ticker_;
  std::atomic<bool> stop_{false};
  static std::string caption(const char* rubric) {
    gui::PartRef p = gui::driver::find(rubric);
    return p ? p->captionText() : std::string("(missing)");
  }
};

TEST_F(ProgressWindow, WindowFollowsTheWorkerAndEndsWithIt) {
  Value p = QxProgressMini(200, "Buchungen");
  auto o = progressOf(p);
  ASSERT_TRUE(o);
  EXPECT_EQ(lang::objectGet(p, "nTabNr").asInt(), 1);
  o->waitAnzeige();
  Value thread = lang::objectGet(p, "oThread");
  ASSERT_TRUE(thread.isObject());  // headless too, as under Qt
  ASSERT_TRUE(eventually([&] { return lang::objectGet(thread, "oProjekt").isObject(); }));
  gui::PartRef bar = gui::driver::find("PROGRESSBAR-BAR");
  ASSERT_TRUE(bar);
  // The first redraw found the bar at its full width (100 percent) and drew
  // it at 0 percent.  The window draws in its own thread: the measure is
  // kept before the bar is drawn, so both are waited for.
  ASSERT_TRUE(eventually([&] { return lang::objectGet(p, "aProgressbar").isArray() && bar->rect().w == 0; }))
      << bar->rect().w;
  const Value bars = lang::objectGet(p, "aProgressbar");
  ASSERT_EQ(bars.arr().items.size(), 6u);
  const int full = static_cast<int>(bars.arr().items[1].arr().items[0].asInt());
  EXPECT_GT(full, 100);
  EXPECT_EQ(bar->rect().w, 0);
  EXPECT_EQ(caption("PROGRESSBAR-PROZ").substr(0, 2), "0%");

  // The worker counts; the window shows it at its next refresh.  A refresh
  // under way while the worker counts has read part of the window's values
  // before the count (the count line comes before the bar, the bar before
  // the percentage, the percentage before the title): the checks wait for
  // a refresh that began after it.
  for (int i = 0; i < 50; ++i) o->weiter();
  gui::PartRef dlg = bar->topLevel();
  ASSERT_TRUE(dlg);
  eventually([&] {
    return caption("PROGRESSBAR-PROZ").starts_with("25%") && caption("ZEILE2-Dauer") == "50 von 200" &&
           bar->rect().w == full * 25 / 100 && dlg->captionText() == "25% Buchungen";
  });
  EXPECT_TRUE(caption("PROGRESSBAR-PROZ").starts_with("25%")) << caption("PROGRESSBAR-PROZ");
  EXPECT_EQ(caption("ZEILE2-Dauer"), "50 von 200");
  EXPECT_TRUE(caption("ZEILE2-CaNoch").starts_with("ca. noch ") || caption("ZEILE2-CaNoch").ends_with("Sek."));
  EXPECT_EQ(bar->rect().w, full * 25 / 100);
  EXPECT_EQ(dlg->captionText(), "25% Buchungen");

  // A new phase shows at once.
  o->wechsel(Value(10), Value("Konten"), true, Value());
  EXPECT_EQ(caption("ZEILE2-Text"), "Konten");

  o->ende();
  EXPECT_FALSE(lang::objectGet(p, "oThread").isObject());
  EXPECT_EQ(lang::objectGet(p, "nTabNr").asInt(), 0);
  ASSERT_TRUE(eventually([&] { return !lang::objectGet(thread, "active").isTrue(); }));
  EXPECT_TRUE(gui::desktop()->childList().empty());
  EXPECT_TRUE(lang::eval("XP_PROGRESSMINI[1] == NIL").isTrue());
}

TEST_F(ProgressWindow, EndOfAThreadWithoutAFormIsNotWaitedFor) {
  Value p = NewQxProgress("Lauf");
  lang::ArgList mask{Value("FEHLT.MSK")};
  lang::objectCall(p, "start", mask.args());
  Value thread = lang::objectGet(p, "oThread");
  ASSERT_TRUE(thread.isObject());
  ASSERT_TRUE(eventually([&] { return !lang::objectGet(thread, "active").isTrue(); }));
  const auto before = std::chrono::steady_clock::now();
  progressOf(p)->ende();
  // A 40-second wait would take 4 real seconds here.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2)) << "no wait for a form that never came";
}

}  // namespace
}  // namespace qx::dialogs
