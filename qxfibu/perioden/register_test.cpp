// The period register's small functions on a copy of the demo company:
// the booking lock, the lock against the closing run with its three
// answers, the date of a journal's last change and the open tests.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include <cstdlib>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Runs each case as a list of script expressions through eval and compares the printed results, so
// text results carry their quotes. The functions under test act on the record INFO stands on, so
// the scripts first seek a P0 record by period. One test also queues the key for the menu; the
// file tests prepare or open the journal files themselves. Work areas, record pointers and
// variables carry over from one expression to the next, so the order within a list matters.
class PeriodenRegister : public FibuDemo {};

TEST_F(PeriodenRegister, BookingLockTogglesBetweenBlankAndJ) {
  // 2024/01 comes locked, 2024/02 open.
  auto r = eval({"QXSEEK('INFO', 1, 'P0202401'), VerwPer_sperren(), INFO->TEXT", "VerwPer_sperren(), INFO->TEXT",
                 "QXSEEK('INFO', 1, 'P0202402'), VerwPer_sperren(), INFO->TEXT + '|' + TRIM(INFO->KEY1)"});
  // The first two results come from the same record, J to blank and back to J. KEY1 in the third
  // shows that the call leaves INFO on its record.
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\" \"");
  EXPECT_EQ(r[1], "\"J\"");
  EXPECT_EQ(r[2], "\"J|202402\"");
}

// The answer of "FI SPERRE REORG" on the period 2024/03, whose TEXT3 starts
// as given; 2024/04 keeps "NZZ" unless every period is locked.
TEST_F(PeriodenRegister, ClosingRunLockFollowsTheAnswer) {
  // The key pressed, TEXT3 of 202403 before, the function's return value, then TEXT3 of 202403 and
  // of 202404 afterwards.
  struct Fall {
    const char* taste;
    const char* vorher;
    const char* ergebnis;
    const char* text3;
    const char* anderer;
  } faelle[] = {
      {"'j'", "JAB", "0", "NAB", "NZZ"}, {"'j'", "NAB", "0", "JAB", "NZZ"}, {"'j'", "   ", "0", "J", "NZZ"},
      {"'a'", "NAB", "1", "JAB", "JZZ"}, {"'a'", "JAB", "1", "JAB", "JZZ"}, {"'n'", "NAB", "0", "NAB", "NZZ"},
      {"27", "JAB", "0", "JAB", "NZZ"},
  };
  for (const auto& f : faelle) {
    // Both records are set anew in each round, since an 'a' round leaves JZZ in 202404.
    const std::string setze = "QXSEEK('INFO', 1, 'P0202404'), INFO->(RLOCK()), INFO->TEXT3 := 'NZZ', "
                              "QXSEEK('INFO', 1, 'P0202403'), INFO->(RLOCK()), INFO->TEXT3 := '" +
                              std::string(f.vorher) + "', INFO->(DBUNLOCK())";
    // The key is queued before the call, which asks its question first. The next expression reads
    // INFO without a new seek, so it also proves that 'a' returns to 202403 after walking all P0
    // records.
    auto r = eval({setze, "GuiTestScript({" + std::string(f.taste) + "}), STR(VerwPer_RSperre(), 1)",
                   "TRIM(INFO->KEY1) + '|' + TRIM(INFO->TEXT3)", "QXSEEK('INFO', 1, 'P0202404'), TRIM(INFO->TEXT3)"});
    ASSERT_EQ(r.size(), 4u) << f.taste << f.vorher << output_;
    EXPECT_EQ(r[1], "\"" + std::string(f.ergebnis) + "\"") << f.taste << f.vorher;
    EXPECT_EQ(r[2], "\"202403|" + std::string(f.text3) + "\"") << f.taste << f.vorher;
    EXPECT_EQ(r[3], "\"" + std::string(f.anderer) + "\"") << f.taste << f.vorher;
  }
}

// Locking all periods touches no code record of another kind.
TEST_F(PeriodenRegister, AllPeriodsLeaveOtherRecordsAlone) {
  auto r = eval({"nVor := 0, INFO->(DBEVAL({|| nVor := nVor + 1}, {|| INFO->ART <> 'P0' .AND. LEFT(INFO->TEXT3, 1) == 'J'})), "
                 "STR(nVor, 5)",
                 "QXSEEK('INFO', 1, 'P0202405'), GuiTestScript({'a'}), STR(VerwPer_RSperre(), 1) + TRIM(INFO->KEY1)",
                 "nNach := 0, nP0 := 0, INFO->(DBEVAL({|| IF(INFO->ART == 'P0', IF(LEFT(INFO->TEXT3, 1) == 'J', nP0 := nP0 + 1, nil), "
                 "IF(LEFT(INFO->TEXT3, 1) == 'J', nNach := nNach + 1, nil))})), STR(nNach, 5) + '|' + STR(nP0, 3)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"1202405\"");
  // r[0] loses its closing quote and gets the P0 count appended: the count of other records must
  // be the same as before, and 14 periods must now start with J.
  EXPECT_EQ(r[2], r[0].substr(0, r[0].size() - 1) + "| 14\"");
}

TEST_F(PeriodenRegister, JournalDateAndTime) {
  const std::string buch = path("QX5/FIRMA1/202403/QXBUCH.DBF").string();
  // The journal last written at 14:07:33 on 5 March 2004, local time.
  std::tm t{};
  // tm counts years from 1900 and months from 0, so 104 and 2 mean March 2004; -1 lets mktime find
  // out about summer time.
  t.tm_year = 104, t.tm_mon = 2, t.tm_mday = 5, t.tm_hour = 14, t.tm_min = 7, t.tm_sec = 33, t.tm_isdst = -1;
  std::filesystem::last_write_time(
      buch, std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(std::mktime(&t))));
  std::filesystem::remove(path("QX5/FIRMA1/202404/QXBUCH.DBF"));
  auto r = eval({"QXSEEK('INFO', 1, 'P0202403'), VerwPer_Datum()", "QXSEEK('INFO', 1, 'P0202404'), VerwPer_Datum()"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"05.03.2004 14:07\"");
  // A missing journal gives blanks only, not an error.
  EXPECT_EQ(r[1].find_first_not_of("\" "), std::string::npos) << r[1];
}

TEST_F(PeriodenRegister, OpenTests) {
  const std::string d = "R:\\QX5\\FIRMA1\\202403\\";
  // A missing file fails both tests, as neither creates one. GETEILT stays open through the fourth
  // expression: a shared user bars the exclusive open but not a shared one. ALLEIN then bars even
  // the shared open.
  auto r = eval({"QxIfOpenExclusive('" + d + "QXBUCH.DBF') .AND. QxIfOpen('" + d + "QXBUCH.DBF')",
                 "QxIfOpenExclusive('" + d + "FEHLT.DBF') .OR. QxIfOpen('" + d + "FEHLT.DBF')",
                 "DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'GETEILT', .T.), "
                 "QxIfOpenExclusive('" + d + "QXBUCH.DBF')",
                 "QxIfOpen('" + d + "QXBUCH.DBF')",
                 "GETEILT->(DBCLOSEAREA()), DBUSEAREA(.T., 'DBFNTX', '" + d + "QXBUCH.DBF', 'ALLEIN', .F.), "
                 "QxIfOpen('" + d + "QXBUCH.DBF')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[0], ".t.");
  EXPECT_EQ(r[1], ".f.");
  EXPECT_EQ(r[2], ".f.");
  EXPECT_EQ(r[3], ".t.");
  EXPECT_EQ(r[4], ".f.");
}

}  // namespace
}  // namespace qx::fibu::test
