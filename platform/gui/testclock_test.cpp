// GuiTestClock with a date: DATE(), TIME() and SECONDS() all follow the
// virtual clock, the date turns over at midnight, and NIL gives the real
// clock back.
#include "platform/gui/gui_testutil.h"
#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"

namespace qx::gui {
namespace {

using lang::Value;

class TestClock : public test::GuiTest {
 protected:
  void TearDown() override {
    lang::evalCommand("GuiTestClock(NIL)");
    test::GuiTest::TearDown();
  }
  static std::string text(const char* expr) { return lang::evalCommand(expr).text(); }
};

TEST_F(TestClock, DateTimeAndSecondsFollowOneClock) {
  struct Case {
    const char* call;
    const char* wantDate;  // DTOS(DATE())
    const char* wantTime;
    double wantSeconds;
  };
  const Case cases[] = {
      {"GuiTestClock(36000, STOD(\"20251231\"))", "20251231", "10:00:00", 36000},
      {"GuiTestClock(\"23:59:58\", \"31.12.2025\")", "20251231", "23:59:58", 86398},
      {"GuiTestClock(\"08:15\", \"20240229\")", "20240229", "08:15:00", 29700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    lang::evalCommand(c.call);
    EXPECT_EQ(text("DTOS(DATE())"), c.wantDate);
    EXPECT_EQ(text("TIME()"), c.wantTime);
    EXPECT_DOUBLE_EQ(lang::evalCommand("SECONDS()").asDouble(), c.wantSeconds);
  }
}

TEST_F(TestClock, TheDateTurnsOverAtMidnight) {
  lang::evalCommand("GuiTestClock(\"23:59:58\", \"31.12.2025\")");
  lang::evalCommand("SLEEP(300)");  // 3 seconds pass at once
  EXPECT_EQ(text("DTOS(DATE())"), "20260101");
  EXPECT_EQ(text("TIME()"), "00:00:01");
  EXPECT_DOUBLE_EQ(lang::evalCommand("SECONDS()").asDouble(), 1.0);
  // Code that asks the runtime for today's date in C++ sees the same day.
  EXPECT_EQ(lang::dtos(lang::today()), "20260101");
}

TEST_F(TestClock, WithoutADateTheDateIsRealAndTimeFollowsTheClock) {
  const std::string realDay = lang::dtos(lang::realToday());
  lang::evalCommand("GuiTestClock(36000)");
  EXPECT_EQ(text("TIME()"), "10:00:00");
  // (a run across real midnight could see the next day)
  const std::string day = text("DTOS(DATE())");
  EXPECT_TRUE(day == realDay || day == lang::dtos(lang::realToday())) << day;
  lang::evalCommand("GuiTestClock(NIL)");
  EXPECT_EQ(dynamic_cast<lang::VirtualClock*>(&lang::clock()), nullptr);
  EXPECT_EQ(lang::today(), lang::realToday());
}

TEST_F(TestClock, WrongTimesAndDatesAreArgumentErrors) {
  const char* const calls[] = {
      "GuiTestClock(86400)",          "GuiTestClock(-1)",
      "GuiTestClock(\"25:00\")",      "GuiTestClock(\"10.00\")",
      "GuiTestClock(0, \"31.02.2025\")", "GuiTestClock(0, \"2025-01-01\")",
      "GuiTestClock(0, 5)",           "GuiTestClock(.T.)",
  };
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    EXPECT_THROW(lang::evalCommand(call), lang::RuntimeError);
  }
}

}  // namespace
}  // namespace qx::gui
