// The reorganisation of the asset register, and the rebuild of one asset's
// schedule, on a company whose tables live on the database server, killed
// before each statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT): each is one server transaction, so right
// after each kill both year tables are as before the run or as after an
// uninterrupted one, never a mixture of old and new schedules; the next
// run ends as an uninterrupted one.
#include <gtest/gtest.h>

#include <cstdlib>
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
    {"Reorganisation", reorgLauf, 3},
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

// The reorganisation of an asset register whose schedules hold more year
// records than the server's lock table at its default settings can keep
// (64 a connection): the run is one server transaction, so a lock a record
// written would make it fail whole ("out of shared memory"); it ends as on
// the folder, every schedule rebuilt.
class AfaGrossServer : public ServerKopie {};

TEST_F(AfaGrossServer, MoreSchedulesThanTheLockTableHoldsAreRebuiltAsOnTheFolder) {
  constexpr int kAnlagen = 2500;
  const std::vector<std::string> anlegen = {
      kRegisterWerte, afaTyp("TT", "L", "", "3", "0"), afaTyp("TD", "D", "", "4", "0"),
      "AEVAL(ARRAY(" + std::to_string(kAnlagen) + "), {|x, i| AFA->(DBAPPEND()), AFA->SNR := STR(10000 + i, 5), "
      "AFA->ZUGANG := '20200415', AFA->BETRAG := 12000 + i, AFA->AFA_ART := 'TT', AFA->AFA_JAHRE := 10, "
      "AFA->AFA_PROZ := 10, AFA->AFA_2ART := 'TD', AFA->AFA_2JAHRE := 4, AFA->AFA_2PROZ := 25, AFA->(DBUNLOCK())}), "
      "LTRIM(STR(AFA->(LASTREC())))"};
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

INSTANTIATE_TEST_SUITE_P(Laeufe, AfaServer, ::testing::ValuesIn(kLaeufe),
                         [](const ::testing::TestParamInfo<Lauf>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qx::fibu::test
