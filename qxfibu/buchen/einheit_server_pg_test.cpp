// A journal line as one unit on a company whose tables live on the
// database server: the booking is one server transaction, so killed before
// any statement that changes the server's tables (its commit included), it
// is not there at all, and once through it is whole; no line is applied
// twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/server/server_table.h"

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

// The journal's lines behind record nVor as
// "debit>credit amount key side tax split=own;" (deleted ones as "*;").
const char* kZeilen =
    "cJ := \"\", BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + IF(DELETED(), \"*\", TRIM(SOLL) + \">\" + "
    "TRIM(HABEN) + \" \" + LTRIM(STR(BETRAG, 14, 2)) + \" \" + TRIM(ST_SCHL) + ST_SH + LTRIM(STR(ST_BETRAG, 14, 2)) + "
    "IF(SPLITNR == STR(RECNO(), 5) .AND. SNR == STR(RECNO(), 5), \"=\", \"!\")) + \";\"}, {|| RECNO() > nVor})), cJ";
// The live cross-reference lines of the journal's lines behind nVor as
// "account side kind record;".
const char* kQuer =
    "cX := \"\", KTO_X->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cX := cX + IF(DELETED() .OR. SATZNR <= nVor, \"\", "
    "TRIM(KONTONR) + S_H + ST_JN + LTRIM(STR(SATZNR)) + \";\")})), cX";
// The totals rows of the three accounts the booking posts to, as
// "account:debit/credit/movements;".
const char* kKonten =
    "cS := \"\", AEVAL({'1576', '4200', '70000'}, {|k| KTOSUM->(DBSETORDER(1)), "
    "cS := cS + k + ':' + IF(KTOSUM->(DBSEEK('202403' + PADR(k, 7))), LTRIM(STR(KTOSUM->SOLL, 14, 2)) + '/' + "
    "LTRIM(STR(KTOSUM->HABEN, 14, 2)) + '/' + LTRIM(STR(KTOSUM->BEW_ANZ)), '-') + ';'}), cS";

struct Summe {
  double soll = 0, haben = 0;
  long anzahl = 0;
};
// The rows of kKonten's text (an account without a row as all 0).
std::vector<Summe> summen(const std::string& t) {
  std::vector<Summe> v;
  for (const std::string& z : sortiert(t)) {
    Summe s;
    const std::size_t p = z.find(':');
    if (p != std::string::npos && z.substr(p + 1) != "-")
      std::sscanf(z.c_str() + p + 1, "%lf/%lf/%ld", &s.soll, &s.haben, &s.anzahl);
    v.push_back(s);
  }
  return v;
}

// One booking with tax on a split line (its split number its own record
// number) on the server, killed before each of its changing statements in
// turn (QX_TEST_KILL_AT_STATEMENT), the runs one after the other on the
// same tables: after each the next program opens the period and finds every
// line behind the start whole with its three cross-reference lines, and the
// totals rows of its accounts equal to those at the start plus the lines
// there, each once.  A run killed before the booking's commit added
// nothing, one killed after it (at the program's end) and the run that got
// through one line: the kills before the commit come first, then those
// after it, never a line in between.
TEST_F(ServerKopie, KilledAtEveryStatementABookingOnTheServerIsWholeOrAbsent) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::string buchung =
      std::string(kBuchen) + ", cStSH := \"S\", cSplitNr := \"START\", "
                             "buchAdd(\"SA\", \"4200\", \"70000\", 119, \"9\", 19, \"Buchung\", \"\", 0)";
  aufServer([&] {
    const auto s = eval({kBuchen, "BUCH->(LASTREC())", kKonten});
    ASSERT_EQ(s.size(), 3u) << output_;
    const std::string nVor = "nVor := " + s[1];
    const std::vector<Summe> vorher = summen(s[2]);
    ASSERT_EQ(vorher.size(), 3u) << s[2];
    int ganz = 0, getoetet = 0;
    bool nachCommit = false;
    bool durch = false;
    for (int n = 1; n <= 300 && !durch; ++n) {
      SCOPED_TRACE("killed at statement " + std::to_string(n));
      const auto r = evalMit({"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(n)}, {buchung, "\"fertig\""});
      durch = r.size() == 2 && r[1] == "\"fertig\"";
      if (durch) {
        EXPECT_EQ(r[0], ".t.") << output_;
      }
      const auto c = eval({kBuchen, nVor, kZeilen, kQuer, kKonten});
      ASSERT_EQ(c.size(), 5u) << output_;
      ASSERT_EQ(c[0], "0") << output_;
      // every line behind the start is the booking, whole
      const std::vector<std::string> zeilen = sortiert(c[2]);
      const int k = static_cast<int>(zeilen.size());
      EXPECT_EQ(zeilen, std::vector<std::string>(static_cast<std::size_t>(k), "4200>70000 119.00 9S19.00=")) << c[2];
      // with its three cross-reference lines, once each
      const int erste = std::stoi(s[1]) + 1;
      std::string quer = "\"";
      for (int i = erste; i < erste + k; ++i) {
        const std::string nr = std::to_string(i);
        quer += "4200SN" + nr + ";70000HN" + nr + ";1576SJ" + nr + ";";
      }
      EXPECT_EQ(sortiert(c[3]), sortiert(quer + "\"")) << c[3];
      // the totals: those at the start and each line's postings once
      const std::vector<Summe> jetzt = summen(c[4]);
      ASSERT_EQ(jetzt.size(), 3u) << c[4];
      const double soll[] = {19, 100, 0}, haben[] = {0, 0, 119};
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(jetzt[i].soll, vorher[i].soll + k * soll[i], 0.001) << c[4];
        EXPECT_NEAR(jetzt[i].haben, vorher[i].haben + k * haben[i], 0.001) << c[4];
        EXPECT_EQ(jetzt[i].anzahl, vorher[i].anzahl + k) << c[4];
      }
      // at most the one booking per run, and the run that ended has its own
      EXPECT_LE(k, ganz + 1);
      if (durch) {
        EXPECT_EQ(k, ganz + 1);
      }
      if (!durch && k > ganz) nachCommit = true;
      if (!durch && k == ganz) {
        EXPECT_FALSE(nachCommit) << "a kill before the commit after one after it";
        ++getoetet;
      }
      ganz = k;
      if (HasFailure()) break;
    }
    EXPECT_TRUE(durch);
    // the kills came at each of the booking's statements before its commit
    // (its line, totals, cross-reference lines, change journal, the commit)
    EXPECT_GT(getoetet, 8);
  });
}

// Two clerks post the first movement of the same new account at once on
// the server.  The test's own session holds the totals table's lock, so
// the first clerk's append of the account's first totals row waits (and is
// retried), the second clerk waits for the journal's creation lock, which
// the first holds until its booking's commit; the look for the row and the
// append are under the table's creation lock, so the second clerk finds
// the first one's row: one row per account, holding both postings.
TEST_F(ServerKopie, FirstTotalsRowsAreMadeOnceBetweenClerksOnTheServer) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::string post = "buchAdd(\"SA\", \"N0001\", \"M0001\", 1, \"\", 0, \"x\", \"\", 0)";
  aufServer([&] {
    // the new accounts in the chart first (a line refuses accounts the chart lacks)
    const auto k = eval({kBuchen, "KTO->(DBAPPEND()), KTO->KONTONR := \"N0001\", KTO->(DBAPPEND()), "
                                  "KTO->KONTONR := \"M0001\", KTO->(DBUNLOCK()), BUCH->(LASTREC())"});
    ASSERT_EQ(k.size(), 2u) << output_;
    const std::uint32_t vor = static_cast<std::uint32_t>(std::stoul(k[1]));
    const std::unique_ptr<server::PgConnection> sitzung = periodenSitzung();
    ASSERT_TRUE(sitzung);
    server::PgConnection& c = *sitzung;
    std::unique_ptr<server::ServerTable> ktosum = server::ServerTable::open(c, "QXKTOSUM");
    ASSERT_TRUE(ktosum->flock());
    std::string out1, out2;
    std::thread a([&] { qxeval({kBuchen, post}, out1); });
    std::thread b([&] { qxeval({kBuchen, post}, out2); });
    // (both clerks' programs started and at their booking)
    std::this_thread::sleep_for(std::chrono::seconds(4));
    ktosum->unlock();
    a.join();
    b.join();
    const auto r = eval({kBuchen,
                         "cR := '', KTOSUM->(DBEVAL({|| cR := cR + TRIM(KONTONR) + ':' + LTRIM(STR(BEW_ANZ)) + '/' + "
                         "LTRIM(STR(SOLL + HABEN, 14, 2)) + ';'}, {|| PERIODE == '202403' .AND. LEFT(KONTONR, 1) $ "
                         "'NM'})), cR",
                         "BUCH->(LASTREC())"});
    ASSERT_EQ(r.size(), 3u) << output_ << out1 << out2;
    EXPECT_EQ(sortiert(r[1]), sortiert("\"N0001:2/2.00;M0001:2/2.00;\"")) << out1 << out2;
    EXPECT_EQ(r[2], std::to_string(vor + 2));
  });
}

// A booking refused by its checks (an account the chart lacks, found
// after the booking's first reads on the server, which are its unit's)
// leaves no transaction open: while the clerk's program goes on (its next
// read on its own, then a pause), its session is idle, not inside a
// transaction, and another session takes the chart's table alone at once.
TEST_F(ServerKopie, ARefusedBookingLeavesNoTransactionOpenOnTheServer) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    std::string out;
    std::thread clerk([&] {
      qxeval({kBuchen, "buchAdd(\"SA\", \"4200\", \"9999999\", 119, \"9\", 19, \"x\", \"\", 0)",
              "SYSDAT->(DBGOTO(1))", "SLEEP(600)", "\"fertig\""},
             out);
    });
    server::ConnectSettings st = settings_;
    st.database = database_;
    server::PgConnection c(st);
    // (the clerk's session once it has run the read after the booking)
    std::string state;
    for (int i = 0; i < 1500 && state.empty(); ++i) {
      const server::PgResult r = c.exec(
          "SELECT state FROM pg_stat_activity WHERE datname = $1 AND application_name LIKE 'qx %' "
          "AND query LIKE '%QXSYSDAT%qx_recno%' AND state <> 'active'",
          {{database_}}, "sessions");
      if (r.rows() == 1) state = std::string(r.get(0, 0));
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(state, "idle");
    const server::PgResult kto = c.exec(
        "SELECT quote_ident(table_schema) || '.\"QXKTO\"' FROM information_schema.tables WHERE table_name = 'QXKTO'",
        "chart");
    ASSERT_EQ(kto.rows(), 1);
    std::string gesperrt;
    try {
      c.exec("BEGIN; LOCK TABLE " + std::string(kto.get(0, 0)) + " IN ACCESS EXCLUSIVE MODE NOWAIT; ROLLBACK", "lock");
    } catch (const std::exception& e) {
      gesperrt = e.what();
      c.exec("ROLLBACK", "lock");
    }
    EXPECT_EQ(gesperrt, "");
    clerk.join();
    // (refused, and the program went on to its end)
    EXPECT_NE(out.find(".f.\nnil\nnil\n\"fertig\""), std::string::npos) << out;
  });
}

}  // namespace
}  // namespace qx::fibu::test
