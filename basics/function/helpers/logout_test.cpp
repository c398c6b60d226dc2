/*
 * Drives the logout check with made-up clock times and records what a user would see: nothing, a
 * warning, or a warning followed by the program's end. The times come from a SETTIMEREVENT array
 * in the public aINIFirma; um runs one check and turns new message boxes and the quit into an
 * Ereignis. The quit handler throws instead of ending the process, so a forced end unwinds into
 * the test after its log line is written. Publics, quit handler and dialog state are global, so
 * the fixture puts them back after each test.
 */
#include "basics/function/helpers/logout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

TEST(TimeMinus, ClockArithmetic) {
  // Columns are a, b and a - b. For 1745 - 1800 the hour is -1 and wraps to 23, giving 2345; 100 -
  // 5 borrows an hour and gives 55. 2430 - 15 stays above 2400, because only negative hours are
  // wrapped.
  const int cases[][3] = {
      {1830, 15, 1815}, {1800, 1745, 15}, {1745, 1800, 2345}, {100, 5, 55},
      {0, 1, 2359},     {2430, 15, 2415}, {1800, 1800, 0},    {930, 130, 800},
  };
  for (const auto& c : cases) EXPECT_EQ(TimeMinus(c[0], c[1]), c[2]) << c[0] << " - " << c[1];
  EXPECT_EQ(lang::callFunction("TIMEMINUS", {Value(1745), Value(1800)}).asInt(), 2345);
}

// Thrown by the quit handler. A type of its own lets um catch the forced end alone, while any
// other exception still fails the test.
struct ProgrammEnde {};

// What one call shows: nothing, a warning (red or not) or the end.
struct Ereignis {
  bool shown = false;
  bool ended = false;
  std::string text;
};

struct Fall {
  int clock;
  bool shown;
  bool ended;
  const char* text;  // nullptr: not checked
};

class LogoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(true);  // the warnings are confirmed
    setQuitHandler([](int) { throw ProgrammEnde{}; });
    dir_ = tmp_.path();
    std::filesystem::create_directories(dir_ / "FIRMA");
    env_.set("QX_DRIVE_L", dir_.string());
    // Must run before the first setPublic, or TearDown would restore the test's values instead of
    // the earlier ones.
    for (const char* name : kPublics) saved_.emplace_back(name, publicValue(name));
    setPublic("cQXLaufwerk", Value("L:"));
    setPublic("cQXVerzeichniss", Value("\\FIRMA\\"));
    setPublic("cp_datum", Value("17.12.2026"));
    setPublic("cp_sbnr", Value("07"));
    setPublic("CP_SBNAME", Value("Meier"));
  }
  void TearDown() override {
    setQuitHandler(nullptr);
    for (const auto& [name, value] : saved_) setPublic(name, value);
    dialogs::reset();
    dialogs::setConfirmBoxesAtOnce(false);
  }
  // The array passes through INIRead as text. Counting from 1, the check reads element 3 as
  // logout, 4 as end, 5 as lead, 6 as span of the last warnings, 7 as replacement clock and 8 as
  // message.
  void zeiten(const std::string& array) {
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\nSETTIMEREVENT = " + array + "\r\n"));
  }
  Ereignis um(int clock) {
    // Boxes pile up over several calls in one test, so only a higher count shows that this call
    // opened one.
    const std::size_t before = dialogs::messageBoxes().size();
    Ereignis e;
    try {
      detail::logoutCheck(false, clock);
    } catch (const ProgrammEnde&) {
      e.ended = true;
    }
    // Read after the catch, because a forced end shows its warning first and then quits.
    const auto boxes = dialogs::messageBoxes();
    if (boxes.size() > before) {
      e.shown = true;
      e.text = boxes.back().text;
    }
    return e;
  }
  void pruefe(const std::vector<Fall>& cases) {
    for (const auto& c : cases) {
      const Ereignis e = um(c.clock);
      EXPECT_EQ(e.shown, c.shown) << c.clock;
      EXPECT_EQ(e.ended, c.ended) << c.clock;
      if (c.text) {
        EXPECT_EQ(e.text, c.text) << c.clock;
      }
    }
  }
  // Binary mode keeps the \r\n that the log test matches. If nothing was logged the file is
  // missing and the result is an empty string.
  std::string log() {
    std::ifstream in(dir_ / "FIRMA" / "QXPROGRAMMABBUCH.LOG", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static constexpr const char* kPublics[] = {"cQXLaufwerk", "cQXVerzeichniss", "cp_datum", "cp_sbnr",
                                             "CP_SBNAME", "aINIFirma", "oQXHaupt"};
  std::vector<std::pair<std::string, Value>> saved_;
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
  std::filesystem::path dir_;
};

// The lead of 15 gives a single warning at 1745, then silence until the span of 5 begins at 1755.
// At 1801 the difference 1800 - 1801 wraps to 2359, which is above 720, so both placeholders
// become 0.
TEST_F(LogoutTest, WarnsThenEndsInTheWindow) {
  zeiten("{0, 0, 1800, 1830, 15, 5, nil, 'Abmeldung in XX Minuten um YY'}");
  std::vector<Fall> cases = {
      {1744, false, false, nullptr},
      {1745, true, false, "Abmeldung in 15 Minuten um 18:00"},
      {1746, false, false, nullptr},
      {1754, false, false, nullptr},
      {1755, true, false, "Abmeldung in 5 Minuten um 18:00"},
      {1759, true, false, "Abmeldung in 1 Minuten um 18:00"},
      {1800, true, true, "Abmeldung in 0 Minuten um 18:00"},
      {1801, true, true, "Abmeldung in 0 Minuten um 0"},
      {1830, true, true, nullptr},
      {1831, false, false, nullptr},
      {300, false, false, nullptr},
  };
  pruefe(cases);
  // One line per forced end.
  const std::regex line(R"((17\.12\.2026 / \d\d:\d\d 07 Meier\r\n){3})");
  EXPECT_TRUE(std::regex_match(log(), line)) << log();
}

// Logout 30 counts as 2430 and end 100 as 2500, so clock 15 becomes 2415, exactly the lead before
// logout. Clock 101 lies past the end, is not shifted, and is far too early for the next logout.
TEST_F(LogoutTest, AroundMidnight) {
  zeiten("{0, 0, 30, 100, 15, 5, nil, 'XX/YY'}");
  pruefe({{14, false, false, nullptr}, {15, true, false, "15/24:30"}, {30, true, true, nullptr},
                 {101, false, false, nullptr}});
  zeiten("{0, 0, 2300, 100, 15, 5, nil, 'XX'}");
  pruefe({{2245, true, false, "15"}, {20, true, true, nullptr}, {101, false, false, nullptr}});
}

TEST_F(LogoutTest, LogoutAtMidnightFires) {
  zeiten("{0, 0, 0, 30, 15, 5, nil, 'XX/YY'}");
  pruefe({{2344, false, false, nullptr}, {2345, true, false, "15/24:00"}, {2355, true, false, "5/24:00"},
                 {0, true, true, nullptr}, {15, true, true, nullptr}, {31, false, false, nullptr}});
}

// Element 7 replaces the clock, so every call is judged at 1759 with 1 minute left. Text instead
// of an array, or no SETTIMEREVENT at all, switches the check off.
TEST_F(LogoutTest, ReplacedClockAndMissingTimes) {
  zeiten("{0, 0, 1800, 1830, 15, 5, 1759, 'XX'}");
  for (int clock : {300, 1200, 2359}) {
    const Ereignis e = um(clock == 1200 ? 1201 : clock);
    EXPECT_TRUE(e.shown) << clock;
    EXPECT_EQ(e.text, "1");
  }
  zeiten("'keine'");
  EXPECT_FALSE(um(1800).shown);
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nANDERES = 1\r\n"));
  EXPECT_FALSE(um(1800).shown);
  EXPECT_EQ(log(), "");
}

TEST_F(LogoutTest, CompanyIniIsReadAgainAtTheFullHour) {
  std::ofstream(dir_ / "FIRMA" / "QXFIRMA.INI", std::ios::binary)
      << "[PARAMETER]\r\nSETTIMEREVENT = {0, 0, 1900, 1930, 15, 5, nil, 'neu XX'}\r\n";
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nAKTUELLE-DATEI-FIRMA = 'L:\\FIRMA\\QXFIRMA.INI'\r\n"
                                 "SETTIMEREVENT = {0, 0, 1810, 1830, 15, 5, nil, 'alt XX'}\r\n"));
  // Not at a full hour: the times in memory count.
  EXPECT_EQ(um(1755).text, "alt 15");
  // At the full hour the file is read again and its times count from then on.
  EXPECT_FALSE(um(1800).shown);
  // Only the new times can warn here: 1845 is 15 minutes before 1900, but already past the old end
  // of 1830.
  EXPECT_EQ(um(1845).text, "neu 15");
  EXPECT_EQ(INIFind(publicValue("aINIFirma"), Value("PARAMETER"), "AKTUELLE-DATEI-FIRMA").text(),
            "L:\\FIRMA\\QXFIRMA.INI");
}

TEST_F(LogoutTest, RedStateOfTheForm) {
  std::vector<std::pair<std::string, bool>> seen;
  detail::setWarningForm([&] {
    seen.emplace_back(lang::getVariable("cMeldung").text(), lang::getVariable("okRot").logical());
    EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil());
  });
  zeiten("{0, 0, 1800, 1830, 15, 5, nil, 'XX'}");
  setPublic("oQXHaupt", Value("Hauptfenster"));
  um(1745);
  um(1758);
  um(1759);
  um(1800);
  // The form lives in static storage and refers to the local seen, so it is removed before an
  // ASSERT can leave the test.
  detail::setWarningForm(nullptr);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[0].second);
  EXPECT_FALSE(seen[1].second);
  EXPECT_TRUE(seen[2].second);
  EXPECT_TRUE(seen[3].second);
  EXPECT_EQ(seen[1].first, "2");
  // The hidden main window comes back after the call.
  EXPECT_EQ(lang::getVariable("oQXHaupt").text(), "Hauptfenster");
}

}  // namespace
}  // namespace qx
