// A run of bookings through the journal writer (buchAdd) on a company
// whose tables live on a database server of the test's own, which is
// restarted in the middle of the run: the clerk's connections drop, the
// booking in flight is rolled back by the server.  The clerk then books
// again what the journal does not hold (by voucher number).  Afterwards
// every booking of the run is in the journal exactly once, and the totals
// are those hledger rebuilds from the journal (the server's tables
// exported): nothing was applied twice, nothing in part.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/server/pg_testcluster.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

constexpr int kBuchungen = 300;

// The bookings R-1 .. R-300 of March that the journal does not hold yet:
// revenue with output tax and expenses with input tax by turns; the last
// text "fertig" when every booking of the run was taken.
const std::string kLauf =
    "cp_sbnr := '001', cPeriode := '202403', cBuchArt := 'SA ', cBelNr := SPACE(15), cBelDat := '20240315', "
    "cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
    "cSperre := '', OPENPERIODE(0, 0, '202403'), aDa := {}, "
    "BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aDa, TRIM(BEL_NR))}, {|| !DELETED()})), nAb := 0, "
    "AEVAL(ARRAY(" + std::to_string(kBuchungen) + "), {|x, i| cBelNr := PADR('R-' + LTRIM(STR(i)), 15), "
    "IF(ASCAN(aDa, TRIM(cBelNr)) > 0, nil, IF(i % 2 == 1, (cStSH := 'H', "
    "IF(buchAdd('  ', '1400', '8400', 100 + i, '3', 19, 'Erloes', '', 0), nil, nAb++)), (cStSH := 'S', "
    "IF(buchAdd('  ', '4200', '1200', 50 + i, '8', 7, 'Miete', '', 0), nil, nAb++))))}), CLOSEPERIODE(), "
    "IF(nAb == 0, 'fertig', LTRIM(STR(nAb)) + ' abgelehnt')";

// Each booking of the run and how often the journal holds it:
// "R-<i>:<count>;" for every count but 1.
const std::string kEinmal =
    "OPENPERIODE(0, 0, '202403'), aN := ARRAY(" + std::to_string(kBuchungen) + "), AFILL(aN, 0), "
    "BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|n| n := VAL(SUBSTR(BEL_NR, 3)), IF(n >= 1 .AND. n <= LEN(aN), "
    "aN[n]++, nil)}, {|| !DELETED() .AND. LEFT(BEL_NR, 2) == 'R-'})), cS := '', "
    "AEVAL(aN, {|x, i| IF(x == 1, nil, cS += 'R-' + LTRIM(STR(i)) + ':' + LTRIM(STR(x)) + ';')}), CLOSEPERIODE(), cS";

class NeustartServer : public OhneBuchungen<ServerKopie> {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() / ("qxpgneustart." + std::to_string(::getpid()))).string();
    ASSERT_EQ(std::system((skript_ + "start '" + dir_ + "' >/dev/null").c_str()), 0);
    gestartet_ = true;
    OhneBuchungen<ServerKopie>::SetUp();
  }
  void TearDown() override {
    OhneBuchungen<ServerKopie>::TearDown();
    if (gestartet_ && std::system((skript_ + "stop '" + dir_ + "' >/dev/null").c_str()) != 0)
      ADD_FAILURE() << "pgcluster: stop failed";
  }
  server::ConnectSettings cluster() override { return server::testing::settingsOf(dir_); }
  // The run's lines in the March journal as the server holds them now (-1
  // while it cannot be asked).
  int zeilen() {
    try {
      auto c = periodenSitzung();
      if (!c) return -1;
      const server::PgResult r =
          c->exec("SELECT count(*) FROM \"QXBUCH\" WHERE NOT qx_deleted AND \"BEL_NR\" LIKE 'R-%'", "count");
      return std::atoi(std::string(r.get(0, 0)).c_str());
    } catch (const std::exception&) {
      return -1;
    }
  }

  const std::string skript_ = "timeout 200 bash '" QX_SOURCE_DIR "/scripts/pgcluster.sh' ";
  std::string dir_;
  bool gestartet_ = false;
};

TEST_F(NeustartServer, ARestartInTheMiddleOfABookingRunLeavesEveryBookingOnceAndTheTotalsEqualTheJournal) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    ASSERT_EQ(zeilen(), 0);
    // the run, and the server restarted once a tenth of it is in the journal
    std::string erster;
    std::atomic<bool> fertig{false};
    std::thread lauf([&] {
      qxeval({kLauf}, erster);
      fertig = true;
    });
    int beimNeustart = -1;
    const auto bis = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fertig && std::chrono::steady_clock::now() < bis) {
      if (const int n = zeilen(); n >= kBuchungen / 10) {
        beimNeustart = n;
        EXPECT_EQ(std::system((skript_ + "restart '" + dir_ + "' >/dev/null").c_str()), 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    lauf.join();
    ASSERT_GE(beimNeustart, kBuchungen / 10) << "the run ended before the restart:\n" << erster;
    ASSERT_LT(beimNeustart, kBuchungen) << "the run ended before the restart:\n" << erster;
    EXPECT_EQ(erster.find("\"fertig\""), std::string::npos) << "no booking of the run met the restart:\n" << erster;
    // what the restart left: each booking whole or absent
    EXPECT_EQ(hledgerAufServer({"202403"}).substr(0, 3), "OK ") << "right after the restart";
    // the clerk books what is missing
    auto r = eval({kLauf, kEinmal});
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[0], "\"fertig\"") << output_;
    EXPECT_EQ(r[1], "\"\"") << "bookings not held exactly once";
    EXPECT_EQ(zeilen(), kBuchungen);
    const std::string hl = hledgerAufServer({"202403"});
    EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
  });
}

}  // namespace
}  // namespace qx::fibu::test
