// The check run of committed periods: a range from December over the
// thirteenth period into January logs each period, the one with a note
// but no committed copy as not checked (never as unchanged); a range that ends before it starts is refused; Esc in the
// range form writes no log.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

const char* kNotiz =
    "QXSEEK('INFO', 1, 'P0202413'), INFO->(RLOCK()), INFO->TEXT2 := '2024031514:05:0907Muster', "
    "INFO->(DBUNLOCK()), QXSEEK('INFO', 1, 'P0202412'), 'ok'";

using FestPruef = FibuDemo;

TEST_F(FestPruef, TheRangeIsLoggedPeriodByPeriod) {
  auto r = eval({kNotiz,
                 "cp_sbnr := '07', cp_sbname := 'Muster', GuiTestScript({'2024/12', 13, '2025/01', 13, {'CLICK', 'OK'}}), "
                 "VerwPer_FestSchreibenPruefLauf(), 'gelaufen'",
                 "STRTRAN(QxMemoRead(cQXTemp + 'QxFestschreibung.LOG'), CHR(13) + CHR(10), '|')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  const std::string log = r[2];
  EXPECT_EQ(log.rfind("\"Prueflauf ", 0), 0u) << log;
  EXPECT_NE(log.find("|Periode 202412 nicht festgeschrieben|||"), std::string::npos) << log;
  EXPECT_NE(log.find("|Periode 202413   Letzte Aenderung: "), std::string::npos) << log;
  EXPECT_NE(log.find("|Festschreibung am 15.03.2024 14:05:09 durch Muster (07)|" + std::string(78, '=') + "|"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("nicht gepr"), std::string::npos) << log;
  EXPECT_EQ(log.find("Keine Veraenderungen"), std::string::npos) << log;
  EXPECT_NE(log.find("|Periode 202501 nicht festgeschrieben|"), std::string::npos) << log;
}

TEST_F(FestPruef, ARangeBackwardsAndEsc) {
  auto r = eval({kNotiz,
                 "GuiTestScript({'2025/01', 13, '2024/12', 13, {'CLICK', 'OK'}, 13}), VerwPer_FestSchreibenPruefLauf(), "
                 "GuiTestLog()",
                 "GuiTestScript({27}), VerwPer_FestSchreibenPruefLauf(), FILE(cQXTemp + 'QxFestschreibung.LOG')"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_NE(r[1].find("Ung\xc3\xbcltige Periode!"), std::string::npos) << r[1];
  EXPECT_EQ(r[2], ".f.");
}

}  // namespace
}  // namespace qx::fibu::test
