// The closing run on a company whose tables live on the database server,
// killed before a statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT): the next unattended run ends without a
// finding, leaves no period at "ABBRUCH", and gives the totals of every
// period and the register of one uninterrupted run; those totals are the ones hledger
// rebuilds from the journals.  The run sends about 850 statements that
// change the server's tables, each trial a run and its check (1-3 s).
// Stepped: every second statement is tried, the kill points dealt out to
// 14 tests (every 28th statement each, from its own first), which ctest
// runs side by side.  At random: a few
// statements drawn by a seeded generator (the seed in every failure;
// QX_TEST_KILL_SEED repeats it).  A run killed while it
// makes the next period (2025/02) at its end leaves that period's folder
// and some of its tables without the register's record: the next run makes
// the period whole, so the register's comparison holds it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/perioden/server_firma_pg_testutil.h"

namespace qx::fibu::test {
namespace {

// (every kSchritt-th statement of the run is a kill point, spread over
// kTeile parts that each meet more than 20 of them)
constexpr int kTeile = 10, kSchritt = 1;
// The statements a period's rebuild may send at most
// (APeriodsRebuildSendsNoStatementsForOrdersTheServerKeeps).
constexpr long long kAnweisungenJePeriode = 320;

// The totals of a period as "account:E_SALDO/SOLL/HABEN/movements;" in
// account order.
std::string summenText(const std::string& p) {
  return "OPENPERIODE(0, 0, '" + p + "'), cS := '" + p + " ', KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + "
         "TRIM(KONTONR) + ':' + LTRIM(STR(E_SALDO, 14, 2)) + '/' + LTRIM(STR(SOLL, 14, 2)) + '/' + "
         "LTRIM(STR(HABEN, 14, 2)) + '/' + LTRIM(STR(BEW_ANZ)) + ';'})), CLOSEPERIODE(), cS";
}

// The closing state of the register from 2024/10 to 2025/02:
// "period:TEXT4;" with the run's date as D: today's or yesterday's, so
// that runs made before midnight and checked after it read the same.
const char* kRegister =
    "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ':' + "
    "STRTRAN(STRTRAN(TRIM(INFO->TEXT4), DTOS(DATE()), 'D'), DTOS(DATE() - 1), 'D') + "
    "';'}, {|| INFO->ART == 'P0' .AND. INFO->KEY1 >= '202410' .AND. INFO->KEY1 <= '202502'})), cZ";

class AbschlussServerLauf : public OhneBuchungen<ServerFirma> {
 protected:
  // A session of the copy's database (for the server's counts of it).
  std::unique_ptr<server::PgConnection> kopieSitzung() const {
    server::ConnectSettings st = settings_;
    st.database = database_;
    return std::make_unique<server::PgConnection>(st);
  }
  // The company booked and kept, one uninterrupted run checked, then a run
  // killed at each statement `stelle` gives (until it gives none), each
  // followed by the next run and its check; the number of runs killed.
  // `stelle` hears whether its last statement killed the run.
  int abbrechen(const std::function<std::optional<int>(bool)>& stelle) {
    const std::vector<std::string> perioden = {"202411", "202412", "202413", "202501"};
    // the register and the totals, and the same after the next run
    std::vector<std::string> stand = {kRegister};
    for (const std::string& p : perioden) stand.push_back(summenText(p));
    const std::vector<std::string> pruefen =
        plus({"cNachtlaufText := '', STR(VerwPER_ABSCHL(1), 1) + '|' + cNachtlaufText"}, stand);
    int getoetet = 0;
    aufServer([&] {
      // bookings in November and December, December the year's end
      auto r = eval({buchungen("202411"), buchungen("202412"),
                     "SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())"});
      ASSERT_EQ(r.size(), 3u) << output_;
      ASSERT_EQ(r[0], "\"gebucht\"") << output_;
      ASSERT_EQ(r[1], "\"gebucht\"") << output_;
      standMerken();
      r = eval({"STR(VerwPER_ABSCHL(2), 1)"}, 120);
      ASSERT_EQ(r, std::vector<std::string>{"\"1\""}) << output_;
      const std::vector<std::string> soll = plus({"\"1|Abschlusslauf:  ok\""}, eval(stand, 120));
      ASSERT_EQ(soll.size(), pruefen.size()) << output_;
      EXPECT_EQ(soll[1], "\"202410:D;202411:D;202412:D<J>;202413:D;202501:D;202502:;\"") << output_;
      // (the uninterrupted run made the next period)
      r = eval({"INFO->(DBSETORDER(1), DBSEEK('P0202502'))"});
      EXPECT_EQ(r, std::vector<std::string>{".t."}) << output_;
      EXPECT_NE(soll[2].find("1400:"), std::string::npos) << soll[2];
      const std::string hl = hledgerAufServer(perioden, Eroeffnung::ausDenSummen);
      EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
      if (HasFailure()) return;

      bool getroffen = true;
      for (std::optional<int> n; (n = stelle(getroffen));) {
        SCOPED_TRACE("killed at statement " + std::to_string(*n));
        standZurueck();
        std::string out;
        const int rc = qxeval({"STR(VerwPER_ABSCHL(2), 1)"}, out,
                              {.sekunden = 120, .umgebung = {"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(*n)}});
        getroffen = rc == 137;
        if (!getroffen) {
          ASSERT_EQ(rc, 0) << out;
          continue;
        }
        ++getoetet;
        auto s = eval(pruefen, 120);
        ASSERT_EQ(s.size(), pruefen.size()) << "the next run did not end\n" << output_;
        EXPECT_EQ(s, soll) << output_;
        if (HasFailure()) break;
      }
    });
    return getoetet;
  }
};

class AbschlussServer : public AbschlussServerLauf, public ::testing::WithParamInterface<int> {};

TEST_P(AbschlussServer, KilledAtEveryStatementTheNextRunEndsAsOneRun) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  int n = 1 + (GetParam() - 1) * kSchritt;
  const int getoetet = abbrechen([&](bool getroffen) -> std::optional<int> {
    if (!getroffen || n >= 20000) return std::nullopt;
    const int jetzt = n;
    n += kTeile * kSchritt;
    return jetzt;
  });
  EXPECT_GT(getoetet, 20) << "the run was not killed at its statements";
}

using AbschlussServerZufall = AbschlussServerLauf;

TEST_F(AbschlussServerZufall, KilledAtRandomStatementsTheNextRunEndsAsOneRun) {
  ASSERT_GT(ohnePeriodenDateien(srv_.path()), 10u);
  ZufallsStellen stellen(2000);
  SCOPED_TRACE(stellen.saat());
  EXPECT_EQ(abbrechen([&](bool getroffen) { return stellen.naechste(getroffen, 6); }), 6)
      << "the run was not killed at six statements";
}

// A period's rebuild on the server is one transaction, not one a journal
// line: with 3,000 lines more in November (6,000 cross-reference
// lines) the run commits fewer transactions than a quarter of them (its
// marks, opens and reads between the periods and the next period's making
// are a few hundred whatever the lines), where each cross-reference line
// and totals row used to be a commit of its own; and November's totals hold the lines.
TEST_F(AbschlussServerZufall, APeriodIsRebuiltInOneTransactionNotOneALine) {
  aufServer([&] {
    auto r = eval({buchungen("202411"),
                   "OPENPERIODE(0, 0, '202411'), AEVAL(ARRAY(3000), {|x, i| BUCH->(DBAPPEND()), BUCH->ART := '  ', "
                   "BUCH->PERIODE := '202411', BUCH->SOLL := '4930', BUCH->HABEN := '1200', BUCH->BETRAG := i, "
                   "BUCH->BEL_DAT := '20241115', BUCH->(DBUNLOCK())}), CLOSEPERIODE(), 'voll'"},
                  120);
    ASSERT_EQ(r, (std::vector<std::string>{"\"gebucht\"", "\"voll\""})) << output_;
    const long long vorher = commits();
    r = eval({"cNachtlaufText := '', STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText",
              "OPENPERIODE(0, 0, '202411'), KTOSUM->(DBSETORDER(1), DBSEEK('2024114930')), "
              "x := LTRIM(STR(KTOSUM->SOLL, 14, 2)) + '/' + LTRIM(STR(KTOSUM->BEW_ANZ)), CLOSEPERIODE(), x",
              "OPENPERIODE(0, 0, '202411'), n := KTO_X->(LASTREC()), CLOSEPERIODE(), n"},
             120);
    const long long gemacht = commits() - vorher;
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[0], "\"1|Abschlusslauf:  ok\"") << output_;
    // 1 + ... + 3000 and the split line's 40 on 4930
    EXPECT_EQ(r[1], "\"4501540.00/3001\"") << r[1];
    EXPECT_GE(std::atoi(r[2].c_str()), 6000) << output_;
    EXPECT_LT(gemacht, 1500) << "the run committed " << gemacht << " transactions for about 6,000 cross-reference lines";
  });
}

// The year-end carry into the next year's registered balances works in
// sets: with 400 accounts more carried from January on (a quarter of them
// carried without a balance) the run reads the chart and the balances
// table in a few dozen statements, where a seek of each account in both
// made it over 500; and each account's balance arrives in the
// thirteenth period's opening balances.
TEST_F(AbschlussServerZufall, TheYearEndCarryReadsTheChartAndTheBalancesInSetsNotOnceAnAccount) {
  // The reads of the chart QXKTO and of the registered balances QXSALDO
  // the server has counted for the copy's database (its scans of them: one
  // each statement that reads them), once every session of it has ended.
  auto kontoUndSaldoLesungen = [&] {
    sitzungenAbwarten();
    const auto c = kopieSitzung();
    c->exec("SELECT pg_stat_clear_snapshot()", "stats");
    const server::PgResult r = c->exec(
        "SELECT COALESCE(SUM(seq_scan + COALESCE(idx_scan, 0)), 0) FROM pg_stat_user_tables "
        "WHERE relname IN ('QXKTO', 'QXSALDO')", "stats");
    return std::atoll(std::string(r.get(0, 0)).c_str());
  };
  aufServer([&] {
    auto r = eval({"AEVAL(ARRAY(400), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := LTRIM(STR(30000 + i)), "
                   "KTO->KONTOBEZ := 'Vortrag ' + LTRIM(STR(i)), KTO->SVORTRAG := IF(i % 4 == 0, 'N', 'J'), "
                   "KTO->(DBUNLOCK())}), "
                   "OPENPERIODE(0, 0, '202401'), AEVAL(ARRAY(400), {|x, i| KTOSUM->(DBAPPEND()), "
                   "KTOSUM->PERIODE := '202401', KTOSUM->KONTONR := LTRIM(STR(30000 + i)), "
                   "KTOSUM->E_SALDO := i - 200.5, KTOSUM->(DBUNLOCK())}), CLOSEPERIODE(), "
                   "SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK()), 'da'"},
                  120);
    ASSERT_EQ(r, std::vector<std::string>{"\"da\""}) << output_;
    const long long vorher = kontoUndSaldoLesungen();
    r = eval({"cNachtlaufText := '', STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText",
              "OPENPERIODE(0, 0, '202413'), nS := 0, nN := 0, KTOSUM->(DBEVAL({|| nS += E_SALDO, nN++}, "
              "{|| KTOSUM->PERIODE == '202413' .AND. KTOSUM->KONTONR >= '30001' .AND. KTOSUM->KONTONR <= '30400'})), "
              "CLOSEPERIODE(), LTRIM(STR(nN)) + '/' + LTRIM(STR(nS, 14, 2))"},
             120);
    const long long gelesen = kontoUndSaldoLesungen() - vorher;
    ASSERT_EQ(r.size(), 2u) << output_;
    EXPECT_EQ(r[0], "\"1|Abschlusslauf:  ok\"") << output_;
    double soll = 0;
    for (int i = 1; i <= 400; ++i)
      if (i % 4 != 0) soll += i - 200.5;
    char erwartet[64];
    std::snprintf(erwartet, sizeof erwartet, "\"400/%.2f\"", soll);
    EXPECT_EQ(r[1], erwartet) << output_;
    EXPECT_LT(gelesen, 150) << "the run read the chart and the balances in " << gelesen << " statements";
  });
}

// The statements a closing run sends the server, counted by the server (a
// cluster of the test's own that loads pg_stat_statements).
class AbschlussServerAnweisungen : public AbschlussServerLauf {
 protected:
  void SetUp() override {
    dir_ = (std::filesystem::temp_directory_path() / ("qxpgzaehlen." + std::to_string(::getpid()))).string();
    ASSERT_EQ(std::system(("QX_PG_STATEMENTS=1 " + skript_ + "start '" + dir_ + "' >/dev/null").c_str()), 0);
    gestartet_ = true;
    AbschlussServerLauf::SetUp();
  }
  void TearDown() override {
    AbschlussServerLauf::TearDown();
    if (gestartet_ && std::system((skript_ + "stop '" + dir_ + "' >/dev/null").c_str()) != 0)
      ADD_FAILURE() << "pgcluster: stop failed";
  }
  server::ConnectSettings cluster() override { return server::testing::settingsOf(dir_); }
  // The statements the copy's database has been sent since the counts were
  // last reset (the counting's own left out); with `zuruecksetzen` the
  // counts start again at zero afterwards.
  long long anweisungen(bool zuruecksetzen = false) {
    const auto c = kopieSitzung();
    c->exec("CREATE EXTENSION IF NOT EXISTS pg_stat_statements", "stats");
    const server::PgResult r = c->exec(
        "SELECT COALESCE(sum(s.calls), 0) FROM pg_stat_statements s JOIN pg_database d ON d.oid = s.dbid "
        "WHERE d.datname = $1 AND s.query NOT LIKE '%pg_stat_statements%'",
        {{database_}}, "stats");
    if (zuruecksetzen) c->exec("SELECT pg_stat_statements_reset()", "stats");
    return std::atoll(std::string(r.get(0, 0)).c_str());
  }

  const std::string skript_ = "timeout 200 bash '" QX_SOURCE_DIR "/scripts/pgcluster.sh' ";
  std::string dir_;
  bool gestartet_ = false;
};

// A run over the register's periods (the demo's fourteen, two of them
// with bookings) sends each period's rebuild in about 300 statements (most
// of them its tables' opens and closes): the chart is read once for the
// run, the orders the server keeps with every write (the journal's, the
// fresh cross-reference lines', the totals') are not computed again, and
// the split check makes no temporary order of the journal, where each
// period read its journal and cross-reference lines once more per order,
// wrote a key for every journal line and read the chart twice.  The
// program's start and end are counted apart and taken off.
TEST_F(AbschlussServerAnweisungen, APeriodsRebuildSendsNoStatementsForOrdersTheServerKeeps) {
  aufServer([&] {
    auto r = eval({buchungen("202411"), buchungen("202412")});
    ASSERT_EQ(r, (std::vector<std::string>{"\"gebucht\"", "\"gebucht\""})) << output_;
    anweisungen(true);
    r = eval({"'leer'"});
    ASSERT_EQ(r, std::vector<std::string>{"\"leer\""}) << output_;
    const long long start = anweisungen(true);
    r = eval({"cNachtlaufText := '', STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText"}, 120);
    const long long lauf = anweisungen() - start;
    ASSERT_EQ(r, std::vector<std::string>{"\"1|Abschlusslauf:  ok\""}) << output_;
    r = eval({"nP := 0, INFO->(DBEVAL({|| nP++}, {|| INFO->ART == 'P0' .AND. INFO->KEY1 <= '202501'})), nP"});
    ASSERT_EQ(r.size(), 1u) << output_;
    ASSERT_EQ(std::atoi(r[0].c_str()), 14) << output_;
    EXPECT_LT(lauf, 14 * kAnweisungenJePeriode)
        << "the run sent " << lauf << " statements for 14 periods (its start's " << start << " taken off)";
  });
}

INSTANTIATE_TEST_SUITE_P(Teile, AbschlussServer, ::testing::Range(1, kTeile + 1));

}  // namespace
}  // namespace qx::fibu::test
