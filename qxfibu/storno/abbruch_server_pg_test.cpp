// The reversal run on a company whose tables live on the database server,
// killed before each statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT), and apart from that before each write to a
// file (QX_TEST_KILL_AT_WRITE: the unit file, the log and the marker table
// stay in the company's folders): a clerk marks two bookings (tax on the
// credit side, tax on the debit side) in the reversal form and reverses
// them; after every kill the company is as the killed run left it, and the
// clerk marks the same bookings and reverses them once more.  Then the
// totals, cross-reference lines, journal and reversal log are exactly what
// one uninterrupted run leaves, and the totals are those before the two
// bookings were posted (and those hledger rebuilds from the journal): no
// line taken off twice, none left half taken off, each line logged once.
// Each line's removal is one server transaction: right after every kill,
// before the rerun, the server's totals equal its journal too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

class StornoServer : public OhneBuchungen<ServerKopie>, public ::testing::WithParamInterface<const char*> {
 protected:
  std::vector<std::string> lauf() const { return stornoLauf(a_, b_); }
  std::vector<std::string> stand() {
    return stornoStand(eval(stornoStandTexte), srvDatei("QX5/FIRMA1/QXSTORNO.TXT"),
                       srvDatei("QX5/FIRMA1/202403/QXSTORNO.LAU"), a_, b_);
  }
  std::string a_, b_;
};

// The totals rows of kSummen's text, rows of no value left out (a row the
// posting made and the reversal took back to nothing).
std::vector<std::string> summenZeilen(const std::string& t) {
  std::vector<std::string> v = sortiert(t);
  v.erase(std::remove_if(v.begin(), v.end(),
                         [](const std::string& z) { return z.size() > 11 && z.substr(z.find(':')) == ":0.00/0.00/0"; }),
          v.end());
  return v;
}

TEST_P(StornoServer, KilledAtEachStepTheRerunEndsAsOneRun) {
  const std::string variable = GetParam();
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    // an earlier line that stays, the totals then, the two lines to reverse
    auto p = eval({kBuchen, stornoBuchungen[0], kSummen, stornoBuchungen[1], stornoBuchungen[2]});
    ASSERT_EQ(p.size(), 5u) << output_;
    ASSERT_EQ(p[1], ".t.") << output_;
    const std::vector<std::string> summenVorher = summenZeilen(p[2]);
    a_ = p[3].substr(1, p[3].size() - 2);
    b_ = p[4].substr(1, p[4].size() - 2);
    ASSERT_NE(a_, "-") << output_;
    ASSERT_NE(b_, "-") << output_;
    standMerken();

    // one uninterrupted run, and what a second run over the same marks adds
    auto r = eval(lauf());
    ASSERT_EQ(r.size(), 4u) << output_;
    ASSERT_EQ(r.back(), "\"10\"") << output_;
    eval(lauf());
    const std::vector<std::string> soll = stand();
    ASSERT_EQ(soll.size(), 7u) << output_;
    ASSERT_EQ(soll[4], a_ + " logged 1x");
    ASSERT_EQ(soll[5], b_ + " logged 1x");
    ASSERT_EQ(soll[3].find("119.00"), std::string::npos) << soll[3];
    ASSERT_EQ(soll[3].find("238.00"), std::string::npos) << soll[3];
    // the totals are those before the two bookings, and those hledger
    // rebuilds from the journal (a later run that leaves the same journal
    // and totals agrees with it too)
    EXPECT_EQ(summenZeilen(soll[1]), summenVorher);
    const std::string hl = hledgerAufServer({"202403"});
    EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;

    int getoetet = 0;
    for (int n = 1; n < 400; ++n) {
      SCOPED_TRACE("killed at " + variable + "=" + std::to_string(n));
      standZurueck();
      std::string out;
      const int rc = qxeval(lauf(), out, {.umgebung = {variable + "=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        break;
      }
      ++getoetet;
      // what the kill left on the server is whole: each line's removal is
      // one server transaction, so the totals still equal the journal
      // before the rerun finishes anything
      const std::string hlTot = hledgerAufServer({"202403"});
      EXPECT_EQ(hlTot.substr(0, 3), "OK ") << hlTot;
      r = eval(lauf());
      EXPECT_EQ(r.size(), 4u) << output_;
      EXPECT_EQ(stand(), soll) << output_;
      if (HasFailure()) break;
    }
    // (the loop ends only when a run goes through, so every statement and
    // write of the run was a place of a kill; a part's writes go in few
    // statements, its lines' cross-reference lines in one block: 18 kills
    // by statement)
    EXPECT_GT(getoetet, 15) << "the run was not killed at its steps";
  });
}

// The reversal run of 60 plain lines on the server goes in parts: its round
// trips (those of the marking, made alone in a program of its own, taken
// off) stay below one a line (49; some 57 a line when every line's reads,
// locks and writes went a statement at a time with a commit a line; about
// 12 a line on 2,000 lines when each blanked line and cross-reference line
// dropped what the engine kept of their tables, and still 5.8 here when
// each line's lock was given up and taken again and each line's unit
// waited for its answers), and the totals left are those hledger rebuilds
// from the journal.
class StornoSaetzeServer : public OhneBuchungen<ServerKopie> {};

TEST_F(StornoSaetzeServer, APlainRunGoesInPartsAFewRoundTripsALine) {
  constexpr int kZeilen = 60;
  aufServer([&] {
    const auto b = eval({kBuchen, "nErste := BUCH->(LASTREC()) + 1, AEVAL(ARRAY(" + std::to_string(kZeilen) +
                                      "), {|x, i| IF(i % 2 == 0, (cStSH := 'H', buchAdd('SA', '1200', '8400', 119 + i, "
                                      "'3', ROUND((119 + i) * 19 / 119, 2), 'R', '', 0)), (cStSH := 'S', buchAdd('SA', "
                                      "'4200', '1200', 238 + i, '9', ROUND((238 + i) * 19 / 119, 2), 'M', '', 0)))}), "
                                      "LTRIM(STR(nErste)) + ' ' + LTRIM(STR(BUCH->(LASTREC())))"});
    ASSERT_EQ(b.size(), 2u) << output_;
    const std::string erste = b[1].substr(1, b[1].find(' ') - 1);
    ASSERT_EQ(std::atoi(b[1].c_str() + b[1].find(' ') + 1) - std::atoi(erste.c_str()) + 1, kZeilen) << b[1];
    const std::string markieren = "AEVAL(ARRAY(" + std::to_string(kZeilen) + "), {|x, i| BUCH->(DBGOTO(" + erste +
                                  " + i - 1)), STOR_DEF(-5)}), .T.";
    const std::string zaehler = (std::filesystem::path(srv_.path()) / "fahrten.txt").string();
    ASSERT_EQ(evalMit({"QX_TEST_ROUND_TRIPS=" + zaehler}, {kStornoForm, markieren}).size(), 2u) << output_;
    const long long marken = rundreisen(zaehler);
    const auto r = evalMit({"QX_TEST_ROUND_TRIPS=" + zaehler},
                           {kStornoForm, markieren, "GuiTestScript({13, 13}), STR(STOR_DEF(-7), 2)",
                            "nB := 0, BUCH->(DBEVAL({|| nB := nB + 1}, {|| RECNO() >= " + erste +
                                " .AND. !EMPTY(SOLL)})), LTRIM(STR(nB))"},
                           300);
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[2], "\"10\"") << output_;
    EXPECT_EQ(r[3], "\"0\"") << "lines not removed";
    const long long lauf = rundreisen(zaehler) - marken;
    EXPECT_GT(marken, 0);
    EXPECT_LT(lauf, kZeilen) << lauf << " round trips for " << kZeilen << " lines";
    std::printf("the reversal of %d lines on the server: %lld round trips\n", kZeilen, lauf);
    const std::string hl = hledgerAufServer({"202403"});
    EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
  });
}

INSTANTIATE_TEST_SUITE_P(Stellen, StornoServer, ::testing::Values("QX_TEST_KILL_AT_STATEMENT", "QX_TEST_KILL_AT_WRITE"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return i.index == 0 ? std::string("Anweisungen") : std::string("Dateien");
                         });

}  // namespace
}  // namespace qx::fibu::test
