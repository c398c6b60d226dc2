// The demo company on the database server runs the accounting as it runs
// on its folder: two copies of the demo, one left on its folder (NTX), one
// uploaded to the tests' throwaway server and switched to it by its
// company INI.  The same steps on both (bookings through the posting path,
// the closing run, the totals list's computation) leave the same tables:
// every journal line, every totals row, every cross-reference line and
// every row of the totals list's intermediate table, field by field.
#include <gtest/gtest.h>

#include "qxfibu/perioden/server_firma_pg_testutil.h"

namespace qx::fibu::test {
namespace {

// The tables of a period: journal, totals, cross-reference lines.
std::vector<std::string> periodenTabellen(const std::string& p) {
  return {"OPENPERIODE(0, 0, '" + p + "'), " + satzliste("BUCH"), satzliste("KTOSUM"),
          satzliste("KTO_X") + ", CLOSEPERIODE(), cS"};
}

// The totals list's intermediate table for the business year.
const char* kSuSa =
    "aS := {{'KONTONR','C',7,0},{'ART','C',1,0},{'KONTOBEZ','C',30,0},{'LETZBUCH','C',10,0},"
    "{'E_SALDO','N',15,2},{'SOLL','N',15,2},{'HABEN','N',15,2},{'SALDO','N',15,2},{'J_E_SALDO','N',15,2},"
    "{'J_SOLL','N',15,2},{'J_HABEN','N',15,2},{'J_SALDO','N',15,2},{'KONSO','C',10,2}}, "
    "cP := cQXTemp + 'SUSA', CreateDBFTemp(@cP, 'ZWIWERTE', aS, 'KONTONR'), "
    "cVPeriode := '202411', cBPeriode := '202411', cVJahr := '202401', cBJahr := '202413', "
    "ListeSuSa_Ermitteln(0, 'Demo', '')";

TEST_F(ServerFirma, BookingClosingRunAndTotalsListGiveTheFoldersTables) {
  // The server copy works on the server: its session is active, and the
  // period folders' files (left from before the switch) are spoilt, so a
  // run that read or wrote them instead would fail or differ.
  aufServer([&] {
    const auto r = eval({"XP_ADS:aktiv"});
    ASSERT_EQ(r.size(), 1u) << output_;
    EXPECT_EQ(r[0], ".t.");
  });
  for (const char* p : {"202411", "202412"})
    for (const char* t : {"QXBUCH.DBF", "QXKTOSUM.DBF", "QXKTO_X.DBF"})
      os::test::writeFile(srv_.path() + std::string("/QX5/FIRMA1/") + p + "/" + t, "veraltet");

  // the bookings: accepted on both (the period's journal on the server is
  // the period's journal)
  auto b = beide({buchungen("202411"), buchungen("202412")});
  ASSERT_EQ(b.first.size(), 2u) << ntxAusgabe_;
  ASSERT_EQ(b.second.size(), 2u) << output_;
  EXPECT_EQ(b.first[0], "\"gebucht\"") << ntxAusgabe_;
  EXPECT_EQ(b.second[0], "\"gebucht\"") << output_;
  EXPECT_EQ(b.second[1], "\"gebucht\"") << output_;

  // the closing run from the first period on
  const std::string lauf = "cNachtlaufText := '', okNachtlaufRot := .F., STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText";
  const char* stempel =
      "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ':' + LEFT(INFO->TEXT4, 8) + ';'}, "
      "{|| INFO->ART == 'P0'})), cZ";
  auto l = beide({lauf, stempel});
  ASSERT_EQ(l.first.size(), 2u) << ntxAusgabe_;
  ASSERT_EQ(l.second.size(), 2u) << output_;
  EXPECT_EQ(l.first[0], "\"1|Abschlusslauf:  ok\"") << ntxAusgabe_;
  EXPECT_EQ(l.second[0], l.first[0]) << output_;
  EXPECT_EQ(l.second[1], l.first[1]) << output_;

  // the tables, field by field
  for (const char* p : {"202401", "202411", "202412", "202413", "202501", "202502"}) {
    auto t = beide(periodenTabellen(p));
    ASSERT_EQ(t.first.size(), 3u) << ntxAusgabe_;
    ASSERT_EQ(t.second.size(), 3u) << output_;
    // (the new period 2025/02 has no totals yet: the run made it at its end)
    if (std::string(p) != "202502") {
      EXPECT_GT(t.first[1].size(), 10u) << p << ntxAusgabe_;
    }
    gleicheSaetze(std::string(p) + " QXBUCH", t.first[0], t.second[0]);
    gleicheSaetze(std::string(p) + " QXKTOSUM", t.first[1], t.second[1]);
    gleicheSaetze(std::string(p) + " QXKTO_X", t.first[2], t.second[2]);
  }
  auto s = beide({kSuSa, satzliste("ZWIWERTE")});
  ASSERT_EQ(s.first.size(), 2u) << ntxAusgabe_;
  ASSERT_EQ(s.second.size(), 2u) << output_;
  EXPECT_GT(s.first[1].size(), 100u) << ntxAusgabe_;
  gleicheSaetze("ZWIWERTE", s.first[1], s.second[1]);
}

// A company whose period folders hold no table files at all (the tables
// live only on the server): its periods open through OPENPERIODE and
// OPEN3PERIODE, and a booking goes through.  The folder copy with the same
// files gone refuses the period, as before.
TEST_F(ServerFirma, PeriodsOpenWithoutTableFilesInTheirFolders) {
  auto ohneDateien = ohnePeriodenDateien;
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  ASSERT_FALSE(std::filesystem::exists(srv_.path() + std::string("/QX5/FIRMA1/202411/QXBUCH.DBF")));

  const std::vector<std::string> oeffnen = {
      "STR(OPENPERIODE(2024, 11, '202411'), 1) + IF(SELECT('BUCH') > 0 .AND. SELECT('KTOSUM') > 0 .AND. "
      "SELECT('KTO_X') > 0, '+', '-')",
      "CLOSEPERIODE(), cDirPeriode := \"R:\\QX5\\FIRMA1\\202412\\\", STR(OPEN3PERIODE(), 1) + "
      "IF(SELECT('BUCH') > 0, '+', '-') + STR(BUCH->(LASTREC()) , 6)",
      "CLOSEPERIODE(), cDirPeriode := \"R:\\QX5\\FIRMA1\\299912\\\", STR(OPEN3PERIODE(), 1)",
      "CLOSEPERIODE(), OPENPERIODE(0, 0, '202411'), nVor := BUCH->(LASTREC()), CLOSEPERIODE(), " + buchungen("202411"),
      "OPENPERIODE(0, 0, '202411'), nNach := BUCH->(LASTREC()), CLOSEPERIODE(), nNach - nVor"};
  aufServer([&] {
    const auto r = eval(oeffnen);
    ASSERT_EQ(r.size(), oeffnen.size()) << output_;
    EXPECT_EQ(r[0], "\"0+\"") << output_;
    EXPECT_EQ(r[1].substr(0, 3), "\"0+") << output_;
    EXPECT_NE(r[1], "\"0+     0\"") << output_;
    EXPECT_EQ(r[2], "\"1\"") << output_;
    EXPECT_EQ(r[3], "\"gebucht\"") << output_;
    EXPECT_GE(std::atoi(r[4].c_str()), 5) << output_;
  });

  // the folder company without the files: no period to open
  ohneDateien(ntx_);
  const auto n = eval({"STR(OPENPERIODE(2024, 11, '202411'), 1)", "cDirPeriode := \"R:\\QX5\\FIRMA1\\202412\\\", STR(OPEN3PERIODE(), 1)"});
  ASSERT_EQ(n.size(), 2u) << output_;
  EXPECT_EQ(n[0], "\"1\"") << output_;
  EXPECT_EQ(n[1], "\"1\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
