// The month calendar run headless through QxKalender, the installation's
// mask QXPROJEKT_KALENDER.MSK and the scripted driver on a virtual date:
// the weeks of a month (ISO week numbers, today, holidays), turning months
// and years, the date chosen coming back in the start value's form, cancel;
// and the holiday look-up over its line ends.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/lang_testutil.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::tabbrowser {
std::string KalenderGetFeiertag(const std::string& text, const std::string& cDat);
}

namespace qx::tabbrowser::test {
namespace {

using lang::Value;

class Kalender : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    writeMask("QXPROJEKT_KALENDER.MSK",
              os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPROJEKT_KALENDER.MSK"));
    write("k/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM",
          os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXTERMIN_FEIERTAGE.ADM"));
    // Today is Friday 15 May 2026.
    lang::eval("GuiTestClock(36000, '15.05.2026')");
  }
  // Runs QxKalender(start) with the steps; the result.
  Value pick(const std::string& start, std::vector<Value> steps) {
    gui::driver::script(Value::array(steps));
    try {
      return lang::eval("QxKalender(" + start + ")");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
    }
    return Value();
  }
  static Value note(const std::string& expr) {
    return Value::array({Value("EVAL"), Value("cSeen := cSeen + " + expr + " + ' '")});
  }
  // The info list of a cell of the month grid: kind/day/holiday.
  static Value cellNote(int r, int c) {
    const std::string i = "oProjekt:aFocusObjekte[1]:aStruktur[" + std::to_string(r) + "][" + std::to_string(c) + "][7]";
    return note("ALLTRIM(STR(" + i + "[1]))+'/'+" + i + "[2]+IIF(LEN(" + i + ")>4 .AND. !EMPTY(" + i + "[5]),'/'+" + i +
                "[5],'')");
  }
  static Value cursor() { return note("Array2Text(oProjekt:aFocusObjekte[1]:aAktCursorPosition)"); }
  static Value month() { return note("STR(dt_Monat,2)+'.'+STR(dt_Jahr,4)"); }
  static std::string seen() { return lang::getVariable("cSeen").text(); }
};

TEST_F(Kalender, ShowsTheWeeksTodayAndHolidaysTurnsMonthsAndReturnsTheDateInTheStartForm) {
  os::test::inFreshProcess([&] {
    // May 2026 starts on a Friday: row 1 is Monday 27 April (a day of the
    // month before) to Sunday 3 May, week 18; 1 May is a holiday, 14 May
    // (Ascension Day) too, 15 May is today.
    const Value r = pick("'12.05.2026'",
                         {cursor(), cellNote(1, 1), cellNote(1, 5), cellNote(1, 8), cellNote(3, 4), cellNote(3, 5),
                          note("IIF(okHeute,'T','F')"), Value(gui::key::kRight), cursor(), Value(gui::key::kEnter)});
    EXPECT_EQ(seen(), "{3,2} 2/27 5/1/Tag der Arbeit 3/18 5/14/Christi Himmelfahrt 4/15 F {3,3} ") << errorLog();
    EXPECT_EQ(r.isText() ? r.text() : "?", "13.05.2026");
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 13);
  });
}

TEST_F(Kalender, TurnsMonthsAndYearsAtTheEdgesAndByKey) {
  os::test::inFreshProcess([&] {
    // From Thursday 1 January 2026 (row 1, column 4): Left walks to the
    // Monday, Left at column 1 turns to December 2025 (where 1 January
    // stands in row 5), V forward again, Alt+Right a year on, V to
    // February 2027, which holds no today, Ctrl+A back to today's month.
    const Value r = pick("20260101",
                         {cursor(), Value(gui::key::kLeft), Value(gui::key::kLeft), Value(gui::key::kLeft), cursor(),
                          Value(gui::key::kLeft), month(), cursor(), Value(118), month(), cursor(), Value(327719),
                          month(), Value(86), month(), note("IIF(okHeute,'T','F')"), Value(1), month(),
                          note("IIF(okHeute,'T','F')"), Value(gui::key::kEnter)});
    EXPECT_EQ(seen(), "{1,4} {1,1} 12.2025 {5,4}  1.2026 {1,4}  1.2027  2.2027 T  5.2026 F ") << errorLog();
    // A number start comes back as a number YYYYMMDD: the cursor cell
    // {1,4} of May 2026 is Thursday 30 April.
    EXPECT_TRUE(r.isNumber() && r.asInt() == 20260430) << (r.isNumber() ? r.asInt() : -1);
  });
}

// The month's head in the system's code page 850: March is "M\x84rz"
// (the Windows code page's 228 would show as another letter).
TEST_F(Kalender, TheMonthsHeadSpellsMarchWithItsUmlaut) {
  os::test::inFreshProcess([&] {
    pick("'12.03.2026'", {note("ATAIL(oProjekt:aAlleObjekte[ASCAN(oProjekt:aAlleObjekte, "
                               "{|a| UPPER(a[1]) == 'TAB1-KOPF'})]):caption"),
                          Value(27)});
    EXPECT_EQ(seen(), "M\x84rz 2026 ") << errorLog();
  });
}

TEST_F(Kalender, CancelReturnsBlanksAndABadStartOpensAtToday) {
  os::test::inFreshProcess([&] {
    const Value r = pick("CTOD('')", {month(), cursor(), Value(27)});
    EXPECT_EQ(seen(), " 5.2026 {3,5} ") << errorLog();
    EXPECT_EQ(r.isText() ? r.text() : "?", "          ");
  });
}

TEST_F(Kalender, ADoubleClickOnADayTakesIt) {
  os::test::inFreshProcess([&] {
    // The cursor cell (the first cell the driver finds: it stands in the
    // cursor frame) after Down is Tuesday 19 May; a date start comes back
    // as a date.
    const Value r = pick("STOD('20260512')", {Value(gui::key::kDown), Value::array({Value("DBLCLICK"), Value("KALZELLE")})});
    EXPECT_EQ(r.isDate() ? lang::callFunction("DTOS", {r}).text() : "?", "20260519") << errorLog();
  });
}

// Without a program's context (no menu choice, as at the qxeval prompt) the
// form keeps its last key to itself: the calendar still sees Enter and
// gives the day back.
TEST_F(Kalender, ChoosesTheDayAlsoOutsideAProgramsContext) {
  os::test::inFreshProcess([&] {
    setPublic("c_hwahl", Value());
    const Value r = pick("'12.05.2026'", {Value(gui::key::kRight), Value(gui::key::kEnter)});
    EXPECT_EQ(r.isText() ? r.text() : "?", "13.05.2026") << errorLog();
  });
}

TEST(KalenderFeiertag, LinesEndAtCrLfLfOrTheEndAndMatchAtTheirStart) {
  struct Case {
    const char* text;
    const char* date;
    const char* name;
  };
  const Case cases[] = {
      {"24.12. Heiligabend -> Heiligabend\r\n01.01. -> Neujahr\r\n", "24.12.2030", "Heiligabend"},
      {"01.01. -> Neujahr\n14.05.2026 -> Christi Himmelfahrt", "14.05.2026", "Christi Himmelfahrt"},
      {"14.05.2026 -> Christi Himmelfahrt", "14.05.2027", ""},
      {"Hinweis 01.01. steht hier -> nicht\r\n", "01.01.2026", ""},
      {"03.10. ohne Pfeil\r\n03.10. -> Tag der Deutschen Einheit\r\n", "03.10.2026", "Tag der Deutschen Einheit"},
      {"", "01.01.2026", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KalenderGetFeiertag(c.text, c.date), c.name) << c.text << " " << c.date;
}

// A hundred calendars opened and cancelled leave neither form nor month
// grid nor a cell of it alive.
TEST_F(Kalender, AHundredRunsLeaveNoFormOrGridBehind) {
  os::test::inFreshProcess([&] {
    std::vector<std::weak_ptr<lang::Object>>& watched = lang::test::watchFunction("KalenderTestWatch");
    constexpr int kRuns = 100;
    for (int i = 0; i < kRuns; ++i)
      pick("'12.05.2026'", {Value::array({Value("EVAL"), Value("KalenderTestWatch(oProjekt, oProjekt:aFocusObjekte[1], "
                                                               "oProjekt:aFocusObjekte[1]:aStruktur[1][1][3])")}),
                            Value(27)});
    ASSERT_EQ(watched.size(), 3u * kRuns) << errorLog();
    EXPECT_EQ(lang::test::aliveCount(watched), 0u);
  });
}

}  // namespace
}  // namespace qx::tabbrowser::test
