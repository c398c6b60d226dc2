// The reorganisation of the asset register, and the rebuild of one asset's
// schedule, on a company whose tables live on the database server, killed
// before each statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT): each is one server transaction, so right
// after each kill both year tables are as before the run or as after an
// uninterrupted one, never a mixture of old and new schedules; the next
// run ends as an uninterrupted one.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/anlagen/anlagen_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"

namespace qx::fibu::test {
namespace {

struct Lauf {
  const char* name;
  std::vector<std::string> (*texte)();
  int schritt;  // every how many statements a kill is tried
};
const Lauf kLaeufe[] = {
    // (the reorganisation sends its writes in sets: a few statements in all)
    {"Reorganisation", reorgLauf, 1},
    {"EineAnlage",
     [] {
       return std::vector<std::string>{kRegisterWerte, "AFA->(DBSETORDER(3), DBSEEK('  902', .F.)), "
                                                       "STR(afa_werte('LOESCH_JJ NEU'), 1)", "'fertig'"};
     },
     1},
};

class AfaServer : public ServerKopie, public ::testing::WithParamInterface<Lauf> {};

TEST_P(AfaServer, KilledAtEveryStatementTheRunIsWholeOrAbsent) {
  const auto lauf = GetParam().texte;
  aufServer([&] {
    const std::vector<std::string> anlegen = reorgAnlegen();
    ASSERT_EQ(eval(anlegen).size(), anlegen.size()) << output_;
    const std::vector<std::string> vorher = eval(reorgStand());
    ASSERT_EQ(vorher.size(), reorgStand().size()) << output_;
    standMerken();
    auto r = eval(plus(lauf(), reorgStand()));
    ASSERT_EQ(r.size(), lauf().size() + reorgStand().size()) << output_;
    ASSERT_EQ(r[lauf().size() - 1], "\"fertig\"") << output_;
    const std::vector<std::string> soll(r.begin() + static_cast<std::ptrdiff_t>(lauf().size()), r.end());
    ASSERT_NE(soll, vorher);
    int getoetet = 0, keine = 0;
    for (int n = 1; n < 3000; n += GetParam().schritt) {
      SCOPED_TRACE("killed at statement " + std::to_string(n));
      standZurueck();
      std::string out;
      const int rc = qxeval(lauf(), out, {.umgebung = {"QX_TEST_KILL_AT_STATEMENT=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        break;
      }
      ++getoetet;
      const std::vector<std::string> s = eval(reorgStand());
      if (s == vorher) ++keine;
      else EXPECT_EQ(s, soll) << "a part of the run stayed";
      r = eval(plus(lauf(), reorgStand()));
      EXPECT_EQ(std::vector<std::string>(r.begin() + static_cast<std::ptrdiff_t>(lauf().size()), r.end()), soll)
          << output_;
      if (HasFailure()) break;
    }
    // (the run's writes go to the server in blocks: a few statements)
    EXPECT_GE(getoetet, 3) << "the run was not killed at its statements";
    EXPECT_GE(keine, 3) << "no kill fell before the run's commit";
  });
}

// The register with two depreciation types and n assets of ten (commercial)
// and four (tax) years, SNR 10001 on; the last text's result `ergebnis`.
std::vector<std::string> anlagenAnlegen(int n, const std::string& ergebnis) {
  return {kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaTyp("TD", "D", "", "4", "0"),
          "AEVAL(ARRAY(" + std::to_string(n) + "), {|x, i| AFA->(DBAPPEND()), AFA->SNR := STR(10000 + i, 5), "
          "AFA->ZUGANG := '20200415', AFA->BETRAG := 12000 + i, AFA->AFA_ART := 'TT', AFA->AFA_JAHRE := 10, "
          "AFA->AFA_PROZ := 10, AFA->AFA_2ART := 'TD', AFA->AFA_2JAHRE := 4, AFA->AFA_2PROZ := 25, AFA->(DBUNLOCK())}), " +
              ergebnis};
}

// The reorganisation of an asset register whose schedules hold more year
// records than the server's lock table at its default settings can keep
// (64 a connection): the run is one server transaction, so a lock a record
// written would make it fail whole ("out of shared memory"); it ends as on
// the folder, every schedule rebuilt.
class AfaGrossServer : public ServerKopie {};

TEST_F(AfaGrossServer, MoreSchedulesThanTheLockTableHoldsAreRebuiltAsOnTheFolder) {
  constexpr int kAnlagen = 2500;
  const std::vector<std::string> anlegen = anlagenAnlegen(kAnlagen, "LTRIM(STR(AFA->(LASTREC())))");
  // Each year table: its records of the new assets, their amounts' and
  // book values' sums, and a digest of every record in key order.
  std::vector<std::string> stand;
  for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR"})
    stand.push_back(std::string("opendbf('") + t + "', 'JJ'), nN := 0, nB := 0, nW := 0, nP := 0, "
                    "JJ->(DBEVAL({|| nN := nN + 1, nB := nB + BETRAG, nW := nW + BUCH_WERT, "
                    "nP := (nP * 31 + VAL(JAHR) + BETRAG) % 1000003}, {|| SNR >= '10001'})), closedbf('JJ'), "
                    "LTRIM(STR(nN)) + ' ' + LTRIM(STR(nB, 16, 2)) + ' ' + LTRIM(STR(nW, 16, 2)) + ' ' + "
                    "LTRIM(STR(nP, 16, 2))");
  auto lauf = [&] {
    std::vector<std::string> texte = anlegen;
    for (const std::string& t : reorgLauf()) texte.push_back(t);
    for (const std::string& t : stand) texte.push_back(t);
    return eval(texte, 600);
  };
  const std::vector<std::string> ntx = lauf();
  ASSERT_EQ(ntx.size(), anlegen.size() + reorgLauf().size() + stand.size()) << output_;
  const std::size_t ende = anlegen.size() + reorgLauf().size();
  ASSERT_EQ(ntx[ende - 1], "\"fertig\"") << output_;
  // (both valuations: 10 and 4 years a schedule, each year its record)
  const long long satzzahl = std::atoll(ntx[ende].c_str() + 1) + std::atoll(ntx[ende + 1].c_str() + 1);
  std::vector<std::string> srv;
  aufServer([&] {
    server::PgConnection c(settings_);
    const long long jeVerbindung =
        std::atoll(std::string(c.exec("SHOW max_locks_per_transaction", "settings").get(0, 0)).c_str());
    const long long verbindungen =
        std::atoll(std::string(c.exec("SHOW max_connections", "settings").get(0, 0)).c_str()) +
        std::atoll(std::string(c.exec("SHOW max_prepared_transactions", "settings").get(0, 0)).c_str());
    EXPECT_EQ(jeVerbindung, 64) << "the test cluster must keep the server's default";
    EXPECT_GT(satzzahl, jeVerbindung * (verbindungen + 30)) << "the run would fit the lock table anyway";
    srv = lauf();
  });
  ASSERT_EQ(srv.size(), ntx.size()) << output_;
  EXPECT_EQ(srv[ende - 2], ntx[ende - 2]) << output_;
  EXPECT_EQ(srv[ende - 1], "\"fertig\"") << output_;
  EXPECT_EQ(std::vector<std::string>(srv.begin() + static_cast<std::ptrdiff_t>(ende), srv.end()),
            std::vector<std::string>(ntx.begin() + static_cast<std::ptrdiff_t>(ende), ntx.end()));
}

// The reorganisation reads and writes in sets on the server: a register of
// 300 assets whose schedules were built once is reorganised (every
// schedule comes out as it was), then the assets are changed (every third
// one's life shorter, so its schedule leaves blanked records, every fifth
// one's longer, so it takes them or appends; new assets without a
// schedule; two assets of one number) and reorganised again.  The year
// tables end as the folder's reorganisations leave them, record by
// record; the first run costs the server at most one round trip for every
// 20 records it touches (the assets of both passes and their year
// records), beyond what the program's start and the register's open cost,
// and the second one at most one for every 4: each change that moves a
// record in the table's order (a record blanked, appended or given
// another year) drops what the server engine kept of the table, so the
// next record is read again.  (Before, each asset cost some 30 round
// trips: its records sought, gone to and written one by one.)
class AfaSaetzeServer : public ServerKopie {};

TEST_F(AfaSaetzeServer, SchedulesAreRebuiltAsOnTheFolderAFewRoundTripsInAll) {
  constexpr int kAnlagen = 300;
  std::vector<std::string> anlegen = anlagenAnlegen(kAnlagen, ".T.");
  anlegen.push_back("GuiTestScript({'J'}), STR(afa_reorg(), 1)");
  const std::vector<std::string> aendern = {
      kRegisterWerte,
      "AFA->(DBSETORDER(0), DBEVAL({|| RLOCK(), IF(VAL(SNR) % 3 == 0, (AFA->AFA_JAHRE := 7, AFA->AFA_PROZ := 14.3, "
      "AFA->AFA_2JAHRE := 3), nil), IF(VAL(SNR) % 5 == 0, (AFA->AFA_JAHRE := 12, AFA->AFA_PROZ := 8.34, "
      "AFA->AFA_2JAHRE := 6), nil), IF(SNR == '10300', AFA->SNR := '10299', nil), DBUNLOCK()}, {|| VAL(SNR) > 10000})), "
      "AEVAL(ARRAY(20), {|x, i| AFA->(DBAPPEND()), AFA->SNR := STR(20000 + i, 5), AFA->ZUGANG := '20220301', "
      "AFA->BETRAG := 900 + i, AFA->AFA_ART := 'TD', AFA->AFA_JAHRE := 5, AFA->AFA_PROZ := 20, AFA->AFA_2ART := 'TT', "
      "AFA->AFA_2JAHRE := 3, AFA->AFA_2PROZ := 33.33, AFA->(DBUNLOCK())}), .T."};
  // Each year table: its records that are not blank, its length, and every
  // record in record order.
  std::vector<std::string> stand;
  for (const char* t : {"QXAFAJAHR", "QXAFA2JAHR"})
    stand.push_back(std::string("opendbf('") + t + "', 'JJ'), cS := LTRIM(STR(JJ->(LASTREC()))) + ':', nN := 0, "
                    "JJ->(DBSETORDER(0), DBEVAL({|| nN := nN + IF(EMPTY(SNR), 0, 1), cS += SNR + JAHR + POS + "
                    "STR(AFA_MONAT, 3) + STR(PROZ, 7, 2) + STR(BETRAG, 12, 2) + STR(BUCH_WERT, 12, 2) + ';'})), "
                    "closedbf('JJ'), LTRIM(STR(nN)) + ' ' + cS");
  const std::vector<std::string> lauf = {kRegisterWerte, "GuiTestScript({'J'}), STR(afa_reorg(), 1)"};
  // (both runs: the year tables after each)
  std::vector<std::string> ntx[2], srv[2];
  long long start = 0, trips[2] = {0, 0};
  const std::filesystem::path zaehler = std::filesystem::path(srv_.path()) / "fahrten.txt";
  auto laeufe = [&](std::vector<std::string>* aus, bool zaehlen) {
    const std::vector<std::string> a = eval(anlegen, 300);
    ASSERT_EQ(a.size(), anlegen.size()) << output_;
    if (zaehlen) {
      ASSERT_EQ(evalMit({"QX_TEST_ROUND_TRIPS=" + zaehler.string()}, {kRegisterWerte}).size(), 1u) << output_;
      start = rundreisen(zaehler);
    }
    for (int i = 0; i < 2; ++i) {
      if (i == 1) {
        ASSERT_EQ(eval(aendern, 120).size(), aendern.size()) << output_;
      }
      const std::vector<std::string> r = evalMit({"QX_TEST_ROUND_TRIPS=" + zaehler.string()}, lauf, 300);
      ASSERT_EQ(r.size(), lauf.size()) << output_;
      ASSERT_EQ(r.back(), "\"1\"") << output_;
      if (zaehlen) trips[i] = rundreisen(zaehler) - start;
      aus[i] = eval(stand, 120);
      ASSERT_EQ(aus[i].size(), stand.size()) << output_;
    }
  };
  laeufe(ntx, false);
  aufServer([&] { laeufe(srv, true); });
  for (int i = 0; i < 2; ++i)
    for (std::size_t t = 0; t < stand.size() && t < srv[i].size(); ++t)
      EXPECT_EQ(srv[i][t], ntx[i][t]) << "run " << i + 1 << ", year table " << t + 1;
  // (the year records of the schedules, both valuations, and the assets of
  // both passes)
  long long saetze[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(ntx[i].size(), 2u);
    saetze[i] = std::atoll(ntx[i][0].c_str() + 1) + std::atoll(ntx[i][1].c_str() + 1) + 2 * (kAnlagen + 20 * i);
  }
  EXPECT_GT(saetze[0], 5000);
  EXPECT_GT(start, 0);
  EXPECT_GT(trips[0], 0);
  EXPECT_LE(trips[0], saetze[0] / 20) << start << " round trips of the start beside them; " << saetze[0]
                                      << " records touched";
  EXPECT_LE(trips[1], saetze[1] / 4) << start << " round trips of the start beside them; " << saetze[1]
                                     << " records touched";
  std::printf("the reorganisations on the server: %lld round trips for %lld records, then %lld for %lld\n", trips[0],
              saetze[0], trips[1], saetze[1]);
}

INSTANTIATE_TEST_SUITE_P(Laeufe, AfaServer, ::testing::ValuesIn(kLaeufe),
                         [](const ::testing::TestParamInfo<Lauf>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qx::fibu::test
