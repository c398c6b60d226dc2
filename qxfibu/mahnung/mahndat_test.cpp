// The dunning-date repair on the demo company: items of the repaired run's
// date get level and date back from ALTRECH and their address's date from
// ALTADR; misses are logged in MAHNDAT.LOG of the company folder; other
// dates stay; without ALTRECH nothing changes.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::listen {
namespace {

class MahnDat : public fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo> {};

// Builds one script expression that appends an open item. The level goes in unquoted as a number,
// while the ALTRECH made below keeps it as a character, so the repair has to carry it across the
// two field types.
std::string posten(const char* nr, const char* konto, int stufe, const char* datum) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->MAHN_STUFE := " + std::to_string(stufe) +
         ", RECH->MAHN_DAT := '" + datum + "', RECH->(DBUNLOCK())";
}

// The first call runs before ALTRECH exists, its message box answered by key 13. Then come four
// items: R1 has both copies, R2 lacks its address copy, R3 lacks its item copy, and R4 bears
// another date. The second call passes no argument and so relies on the default date.
TEST_F(MahnDat, ItemsOfTheRunGetTheirOldLevelAndDateBack) {
  const auto l = eval(
      {"cp_datum := '15.03.2024', GuiTestScript({13}), mahndat('20131126')", "GuiTestLog()",
       posten("R1", "10000", 2, "20131126"), posten("R2", "10001", 3, "20131126"),
       posten("R3", "10002", 1, "20131126"), posten("R4", "10000", 1, "20140101"),
       "DBCREATE(cQXLaufwerk + cQXVerzeichniss + 'altrech', {{'ART','C',1,0},{'FART','C',1,0},{'NUMMER','C',15,0},"
       "{'MAHN_STUFE','C',1,0},{'MAHN_DAT','C',8,0}}), DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + "
       "'altrech', 'A', .F.), AEVAL({{'R1', '1', '20131015'}, {'R2', '2', '20131020'}}, {|a| A->(DBAPPEND()), "
       "A->ART := 'D', A->FART := 'R', A->NUMMER := a[1], A->MAHN_STUFE := a[2], A->MAHN_DAT := a[3]}), "
       "A->(DBCLOSEAREA())",
       "DBCREATE(cQXLaufwerk + cQXVerzeichniss + 'altadr', {{'KONTONR','C',7,0},{'MAHN_DAT','C',8,0}}), "
       "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'altadr', 'B', .F.), B->(DBAPPEND()), "
       "B->KONTONR := '10000', B->MAHN_DAT := '20131015', B->(DBCLOSEAREA())",
       "mahndat() + STR(RECH->(INDEXORD()), 2)",
       "aR := {}, RECH->(DBSETORDER(0)), RECH->(DBEVAL({|| AADD(aR, TRIM(NUMMER) + STR(MAHN_STUFE, 1) + MAHN_DAT)})), "
       "ADR->(DBSEEK('10000')), AADD(aR, ADR->MAHN_DAT), aR",
       "STRTRAN(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'MAHNDAT.LOG'), CHR(13) + CHR(10), '|')"});
  ASSERT_GE(l.size(), 4u) << output_;
  // The number 0, not a text, tells that nothing was repaired.
  EXPECT_EQ(l[0], "0") << output_;
  EXPECT_EQ(l[1], "{\"QxMsgBox: ALTRECH konnte nicht ge\xC3\xB6" "ffnet werden\"}") << output_;
  // Just R1 is counted, since R2's address is missing from ALTADR. The closing " 1" is RECH's
  // index order after it was reopened.
  EXPECT_EQ(l[l.size() - 3], "\"         1 Ersetz ! 1\"") << output_;
  // Each entry is number, level and date run together: R1 went from level 2 to 1 with 20131015, R2
  // from 3 to 2 with 20131020. R3 and R4 are unchanged, and the last entry is the address date of
  // account 10000.
  EXPECT_EQ(l[l.size() - 2],
            "{\"R1120131015\",\"R2220131020\",\"R3120131126\",\"R4120140101\",\"20131015\"}")
      << output_;
  // The misses follow in record order, R2's account before R3's key, with blanks from the full
  // field widths.
  EXPECT_EQ(l.back(), "\"15.03.2024|10001   nicht in ALTADR|DRR3              nicht in ALTRECH|\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
