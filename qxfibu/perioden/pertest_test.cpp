// The closing run's test mode (/PERTEST on the command line): the totals
// of every stamped period checked against the chart and against
// themselves, each finding one CR LF line of C:\FEHLER.TXT, which the run
// appends to and never empties.
#include <gtest/gtest.h>

#include <fstream>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using PerTest = OhneBuchungen<FibuDemo>;

TEST_F(PerTest, FindingsOfTheTotalsGoToTheConsistencyFile) {
  std::filesystem::create_directories(path("C"));
  env_.set("QX_DRIVE_C", path("C").string());
  { std::ofstream(path("C/FEHLER.TXT"), std::ios::binary) << "alt\r\n"; }
  // the first period's totals keep their rows: a second row of 1200 and an
  // account the chart does not know
  auto r = eval({"OPENPERIODE(0, 0, '202401'), AEVAL({{'1200', 500}, {'1200', 0}, {'5555', 0}}, {|a| "
                 "KTOSUM->(DBAPPEND()), KTOSUM->PERIODE := '202401', KTOSUM->KONTONR := a[1], KTOSUM->E_SALDO := a[2], "
                 "KTOSUM->(DBUNLOCK())}), CLOSEPERIODE(), 'ok'",
                 "STR(VerwPER_ABSCHL(2), 1)", "CP_START := 'QXFWIN /PERTEST', STR(VerwPER_ABSCHL(2), 1)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "\"1\"");
  const std::string f = os::test::readFile(path("C/FEHLER.TXT"));
  const std::string d = "R:\\QX5\\FIRMA1\\202401\\";
  EXPECT_EQ(f.substr(0, 5), "alt\r\n");
  for (const std::string& zeile : {d + "QXKTOSUM.DBF Konto 1200    Summenfehler !\r\n",
                                   d + "QXKTO: Konto 5555    nicht vorhanden\r\n",
                                   d + "QXKTOSUM.DBF Konto 1200    Doppelt/zuviel !\r\n"})
    EXPECT_NE(f.find(zeile), std::string::npos) << zeile << "\n" << f;
  // (the carried rows take the fault into the later periods); the 1200 of
  // the first period is found once, with one finding of each kind
  std::size_t summenfehler = 0;
  for (std::size_t p = f.find(d); p != std::string::npos; p = f.find(d, p + 1)) ++summenfehler;
  EXPECT_EQ(summenfehler, 3u) << f;
  // without the switch nothing is written
  const std::string vorher = f;
  eval({"STR(VerwPER_ABSCHL(2), 1)"});
  EXPECT_EQ(os::test::readFile(path("C/FEHLER.TXT")), vorher);
}

}  // namespace
}  // namespace qx::fibu::test
