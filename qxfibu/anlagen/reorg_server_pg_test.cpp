// The reorganisation of the asset register, and the rebuild of one asset's
// schedule, on a company whose tables live on the database server, killed
// before each statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT): each is one server transaction, so right
// after each kill both year tables are as before the run or as after an
// uninterrupted one, never a mixture of old and new schedules; the next
// run ends as an uninterrupted one.
#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Laeufe, AfaServer, ::testing::ValuesIn(kLaeufe),
                         [](const ::testing::TestParamInfo<Lauf>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qx::fibu::test
