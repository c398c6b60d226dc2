// Period access on the demo company: the register's periods open from their
// folders, the lock flag reaches the caller, stepping crosses month 13 and
// the year end, and a period that is not there opens nothing.
#include <filesystem>

#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/periode.h"

namespace qx::fibu::test {
namespace {

using Periode = OhneBuchungen<FibuDemo>;

// A period field takes the period in each of the three ways a clerk
// writes it, and nothing else.
TEST(PeriodeAusEingabe, TakesTheThreeWaysOfWritingAPeriod) {
  const std::pair<const char*, const char*> faelle[] = {
      {"2024/05", "202405"}, {"05/2024", "202405"}, {"202405", "202405"}, {" 2024/13 ", "202413"},
      {"2024//0", ""},       {"2024/00", ""},       {"2024/14", ""},      {"5/2024", ""},
      {"2024/5", ""},        {"20245", ""},         {"", ""},             {"2024-05", ""}};
  for (const auto& [eingabe, periode] : faelle) EXPECT_EQ(periodeAusEingabe(eingabe), periode) << eingabe;
}

// A line is written into the journal of 2024/13; only that period's journal
// holds it, so each period opens from its own folder.
TEST_F(Periode, OpensTheTablesOfThePeriodsOwnFolder) {
  auto r = eval({"cSperre := \"\"", "OPENPERIODE(2024, 13)",
                 "BUCH->(DBAPPEND()), BUCH->PERIODE := \"202413\", BUCH->(DBUNLOCK()), CLOSEPERIODE()",
                 "OPENPERIODE(0, 0, \"202412\")", "BUCH->(LASTREC())", "OPENPERIODE(1999, 1, \"202413\")",
                 "BUCH->(LASTREC())", "STR(SELECT(\"KTOSUM\")) + STR(SELECT(\"S_KTOSUM\")) + STR(SELECT(\"H_KTOSUM\")) + STR(SELECT(\"KTO_X\"))",
                 "CLOSEPERIODE()", "SELECT(\"BUCH\") + SELECT(\"KTOSUM\") + SELECT(\"S_KTOSUM\") + SELECT(\"H_KTOSUM\") + SELECT(\"KTO_X\")"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[1], "0") << output_;
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "1");
  EXPECT_EQ(r[7].find(" 0"), std::string::npos) << r[7];
  EXPECT_EQ(r[8], "0");
  EXPECT_EQ(r[9], "0");
}

// Unknown periods, a period given too short, and a register entry whose
// folder has no journal: 1, nothing opened, the caller's flag unchanged.
TEST_F(Periode, APeriodThatIsNotThereOpensNothing) {
  std::filesystem::remove(path("QX5/FIRMA1/202405/QXBUCH.DBF"));
  for (const char* call : {"OPENPERIODE(2024, 14)", "OPENPERIODE(0, 0, \"2024\")", "OPENPERIODE(2024, 5)",
                           "OPENPERIODE(2023, 12)"}) {
    auto r = eval({"cSperre := \"?\"", call, "SELECT(\"BUCH\") + SELECT(\"KTOSUM\")", "cSperre"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[1], "1") << call;
    EXPECT_EQ(r[2], "0") << call;
    if (std::string(call) != "OPENPERIODE(2024, 5)") {
      EXPECT_EQ(r[3], "\"?\"") << call;
    }
  }
}

// The period's own flag reaches an empty caller flag; the clerk's "X" stays.
TEST_F(Periode, TheLockFlagOfThePeriodReachesTheCaller) {
  auto r = eval({"QXSEEK(\"INFO\", 1, \"P0202403\")", "INFO->(RLOCK()), INFO->TEXT := \"J\", INFO->(DBUNLOCK())",
                 "cSperre := \"\"", "OPENPERIODE(2024, 3)", "cSperre", "PerGesperrt(cSperre)", "cSperre := \"X\"",
                 "OPENPERIODE(2024, 3)", "cSperre", "cSperre := \"\"", "OPENPERIODE(2024, 4)", "cSperre",
                 "cSperre := \"X\"", "OPENPERIODE(2024, 4)", "cSperre"});
  ASSERT_EQ(r.size(), 15u) << output_;
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[4], "\"J\"");
  EXPECT_EQ(r[5], "515");
  EXPECT_EQ(r[8], "\"X\"");
  EXPECT_EQ(r[11], "\" \"");
  EXPECT_EQ(r[14], "\"X\"");
}

// Any flag beginning with "X" is the clerk's lock of all periods and comes
// back as "X" itself, so a caller testing cSperre == "X" sees it; another
// flag takes the period's own.
TEST_F(Periode, AFlagBeginningWithXBecomesTheClerksX) {
  const struct {
    const char *vorher, *nachher;
  } faelle[] = {{"Xa", "\"X\""}, {"XY", "\"X\""}, {"X ", "\"X\""}, {"X", "\"X\""}, {"x", "\"J\""}, {"J", "\"J\""}};
  std::vector<std::string> t = {"QXSEEK(\"INFO\", 1, \"P0202403\")", "INFO->(RLOCK()), INFO->TEXT := \"J\", INFO->(DBUNLOCK())"};
  for (const auto& f : faelle) t.push_back(std::string("cSperre := \"") + f.vorher + "\", OPENPERIODE(2024, 3), cSperre");
  auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[i + 2], faelle[i].nachher) << faelle[i].vorher;
}

// Stepping forward from 2024/12 reaches the closing month 13, then 2025/01;
// beyond the last period and before the first the old period stays open.
TEST_F(Periode, StepsAcrossMonth13AndTheYearEnd) {
  auto r = eval({"cSperre := \"\"", "cPeriode := \"202412\"", "OPENPERIODE(0, 0, cPeriode)",
                 "STR(OPEN2PERIODE(1)) + cPeriode", "STR(OPEN2PERIODE(1)) + cPeriode",
                 "STR(OPEN2PERIODE(1)) + cPeriode + IF(SELECT(\"BUCH\") > 0, \"J\", \"N\")",
                 "STR(OPEN2PERIODE(-1)) + cPeriode", "STR(OPEN2PERIODE(-1)) + cPeriode",
                 "cPeriode := \"202401\"", "OPENPERIODE(0, 0, cPeriode)",
                 "STR(OPEN2PERIODE(-1)) + cPeriode + IF(SELECT(\"BUCH\") > 0, \"J\", \"N\")"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[3], "\"         0202413\"");
  EXPECT_EQ(r[4], "\"         0202501\"");
  EXPECT_EQ(r[5], "\"         1202501J\"") << output_;
  EXPECT_EQ(r[6], "\"         0202413\"");
  EXPECT_EQ(r[7], "\"         0202412\"");
  EXPECT_EQ(r[10], "\"         1202401J\"");
}

// A register entry whose folder already names the drive opens that folder
// (the drive is not put in front a second time); OPEN3PERIODE opens the
// caller's own folder without the register.
TEST_F(Periode, AFolderWithADriveIsTakenAsItIs) {
  auto r = eval({"QXSEEK(\"INFO\", 1, \"P0202402\")",
                 "INFO->(RLOCK()), INFO->TEXT1 := \"R:\\QX5\\FIRMA1\\202402\\\", INFO->(DBUNLOCK())",
                 "cSperre := \"\"", "OPENPERIODE(2024, 2)", "FibuPeriodenDir(\"R:\\A\\\") + FibuPeriodenDir(\"\\A\")",
                 "CLOSEPERIODE()", "cDirPeriode := \"R:\\QX5\\FIRMA1\\202407\\\"", "OPEN3PERIODE()",
                 "IF(SELECT(\"BUCH\") > 0, \"J\", \"N\") + STR(SELECT(\"S_KTOSUM\"))", "cDirPeriode := \"R:\\QX5\\NIRGENDS\\\"",
                 "CLOSEPERIODE()", "OPEN3PERIODE()"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_EQ(r[4], "\"R:\\A\\R:\\A\\\"");
  EXPECT_EQ(r[7], "0");
  EXPECT_EQ(r[8], "\"J         0\"");
  EXPECT_EQ(r[11], "1");
}

TEST_F(Periode, PicturesOfLockAndActivityColumns) {
  auto r = eval({"PerGesperrt(\"J\")", "PerGesperrt(\" \")", "BMPAktiv(\" \")", "BMPAktiv(\"J\")", "BMPAktiv(\"N\")"});
  EXPECT_EQ(r, (std::vector<std::string>{"515", "0", "0", "0", "515"})) << output_;
}

}  // namespace
}  // namespace qx::fibu::test
