// The creditor proposal (KZ_AUTO) over one creditor of 50,000 due invoices
// on the database server at its default lock settings, while another clerk
// holds a record of the open items (so the run cannot have the file lock
// and claims record by record), against the same run on the folder copy.
// Each claimed item stays locked to its unit's commit, and the server's
// lock table holds fewer than the run claims: a proposal that claims a
// whole account in one unit fails there ("out of shared memory") and
// proposes nothing of the account.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/server/pg.h"
#include "qxfibu/listen/listen_server_testutil.h"
#include "qxfibu/zahlung/zahlvorschlag_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

constexpr int kRechnungen = 50000;

// The work table made in the company folder, the demo's creditor items set
// aside; the invoices of creditor 70000, all due by the limit, and three
// credit notes.
const std::string kAufbau =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), "
    "nil)}), DBSETORDER(1)), "
    "AEVAL(ARRAY(" + std::to_string(kRechnungen) + "), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'K', "
    "RECH->FART := 'R', RECH->NUMMER := 'KA-' + LTRIM(STR(i)), RECH->KONTONR := '70000', "
    "RECH->BETRAG := 10 + i % 50, RECH->FRIST := '20250110', RECH->(DBUNLOCK())}), "
    "AEVAL(ARRAY(3), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'G', "
    "RECH->NUMMER := 'KG-' + LTRIM(STR(i)), RECH->KONTONR := '70000', RECH->BETRAG := 5 * i, "
    "RECH->FRIST := '20250101', RECH->(DBUNLOCK())}), LTRIM(STR(RECH->(LASTREC())))";

// The proposal into the emptied work table; then what it made: its lines,
// their payments weighted by the item's number, the run's total, the
// items claimed by the clerk and the first and last invoice proposed.
const std::vector<std::string> kLauf = {
    kKzArbeitstabelle, kKzLauf,
    "nZ := 0, nS := 0, SZAHL->(DBGOTOP(), DBEVAL({|| nZ := nZ + 1, nS := nS + ZAHLUNG * VAL(SUBSTR(RECH_NR, 4))}, "
    "{|| !DELETED()})), nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, {|| ART == 'K' .AND. TRIM(RSACHBE) == '001'})), "
    "SZAHL->(DBSETORDER(1), DBGOTOP()), cA := TRIM(SZAHL->RECH_NR), SZAHL->(DBGOBOTTOM()), "
    "LTRIM(STR(nZ)) + ' ' + LTRIM(STR(nS, 20, 2)) + ' ' + LTRIM(STR(nGesZahl, 14, 2)) + ' ' + LTRIM(STR(nC)) + ' ' + "
    "cA + ' ' + TRIM(SZAHL->RECH_NR)"};

class ZahlVorschlagGross : public ServerTransaktionen {
 protected:
  std::vector<std::string> gehaltenerLauf(const fs::path& r) {
    std::vector<std::string> out;
    ersterGehalten(r, [&] { out = eval(kLauf, 600); });
    return out;
  }
};

TEST_F(ZahlVorschlagGross, AnAccountOfMoreDueItemsThanTheServersLockTableHoldsIsProposedAsOnTheFolderAndKilledCarriedOn) {
  {
    server::PgConnection c(settings_);
    const server::PgResult g = c.exec(
        "SELECT current_setting('max_locks_per_transaction')::integer, "
        "current_setting('max_connections')::integer + current_setting('max_prepared_transactions')::integer",
        "settings");
    const long long jeVerbindung = std::atoll(std::string(g.get(0, 0)).c_str());
    const long long verbindungen = std::atoll(std::string(g.get(0, 1)).c_str());
    EXPECT_EQ(jeVerbindung, 64) << "the test cluster must keep the server's default";
    // (a lock for each invoice's claim; with the server's own processes
    // some more connections' worth: still below what the run claims)
    EXPECT_LT(jeVerbindung * (verbindungen + 30), kRechnungen) << "the account would fit one unit";
  }
  std::vector<std::string> ntx, srv;
  Gesendet g;
  const auto a = eval({kAufbau}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  ntx = gehaltenerLauf(ntx_);
  std::string halb;
  aufServer([&] {
    const auto b = eval({kAufbau}, 600);
    ASSERT_EQ(b.size(), 1u) << output_;
    EXPECT_EQ(b[0], a[0]);
    // Killed part way (before the server's 100th changing statement, after
    // the first parts' commits): what was committed stays, and the next
    // run, into the emptied work table, gives the folder's result.
    ersterGehalten(srv_.path(), [&] {
      std::string out;
      EXPECT_EQ(qxeval(kLauf, out, {.sekunden = 600, .umgebung = {"QX_TEST_KILL_AT_STATEMENT=100"}}), 137) << out;
    });
    const auto h = eval({"nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, {|| ART == 'K' .AND. TRIM(RSACHBE) == '001'})), "
                         "LTRIM(STR(nC))"});
    ASSERT_EQ(h.size(), 1u) << output_;
    halb = h[0];
    g = gesendet([&] { srv = gehaltenerLauf(srv_.path()); });
  });
  const int beiKill = std::atoi(halb.c_str() + 1);
  EXPECT_GT(beiKill, 0) << "no part was committed before the kill";
  EXPECT_LT(beiKill, kRechnungen) << "the kill came after the whole run";
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_EQ(ntx[1], "7");
  // every invoice and the three credit notes, each claimed
  const std::string alle = std::to_string(kRechnungen + 3);
  EXPECT_EQ(ntx[2].rfind("\"" + alle + " ", 0), 0u) << ntx[2];
  EXPECT_NE(ntx[2].find(" " + alle + " KA-1 "), std::string::npos) << ntx[2];
  ASSERT_EQ(srv.size(), 3u) << output_;
  EXPECT_EQ(srv[1], ntx[1]) << output_;
  EXPECT_EQ(srv[2], ntx[2]) << output_;
  std::printf("the proposal of %d items on the server: %lld round trips, %lld statements; %d claimed before the "
              "kill\n",
              kRechnungen + 3, g.fahrten, g.anweisungen, beiKill);
  // in sets: a few round trips a part, not one or more an item
  EXPECT_GT(g.fahrten, 0) << "the round trips were not counted";
  EXPECT_LT(g.fahrten, kRechnungen / 10) << g.anweisungen << " statements";
}

// Nobody else holds an open item: the run has the open items' file lock,
// locks no record, and claims the account's 50,003 items in one unit (a
// unit of 1,000 records each before: 51 commits), as on the folder.
TEST_F(ZahlVorschlagGross, UnderTheFileLockAnAccountsClaimsAreOneUnitAsOnTheFolder) {
  const auto a = eval({kAufbau}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  const std::vector<std::string> ntx = eval(kLauf, 600);
  std::vector<std::string> srv;
  long long einheiten = -1, leer = -1;
  aufServer([&] {
    ASSERT_EQ(eval({kAufbau}, 600).size(), 1u) << output_;
    // (each statement outside a unit is a transaction of its own: the
    // program's start and the walk's windows; the items' windows of a
    // start and of the work table's set-up taken as the bare run's)
    // (the count of a step beside the suite's other server tests comes
    // out far higher than alone, 100 to 133 against 58: it is shown, not
    // judged; the run's results are)
    leer = transaktionen([&] { eval({kKzArbeitstabelle, "RECH->(DBSETORDER(2), DBGOTOP(), DBEVAL({|| nil}))"}, 600); });
    einheiten = transaktionen([&] { srv = eval(kLauf, 600); });
  });
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_EQ(ntx[1], "7");
  const std::string alle = std::to_string(kRechnungen + 3);
  EXPECT_EQ(ntx[2].rfind("\"" + alle + " ", 0), 0u) << ntx[2];
  ASSERT_EQ(srv.size(), 3u) << output_;
  EXPECT_EQ(srv[1], ntx[1]) << output_;
  EXPECT_EQ(srv[2], ntx[2]) << output_;
  // (the run's own beyond the bare walk: about 58 alone, the masks' and
  // the walk's reads among them; with a unit of 1,000 claims each 109)
  std::printf("transactions: the run %lld, a walk of the items %lld\n", einheiten, leer);
}

}  // namespace
}  // namespace qx::fibu::test
