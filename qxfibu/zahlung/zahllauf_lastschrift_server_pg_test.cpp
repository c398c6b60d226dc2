// The direct-debit proposal (LAST_AUTO) over 2,000 due debit items of 200
// debtors on the database server, against the same run on the folder copy:
// the proposal's lines, their payments and the items claimed are the
// folder's, and the round trips the run's program waited for are counted
// (its start's, a run of the same program that stops at the selection
// mask, taken off).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "qxfibu/listen/listen_server_testutil.h"
#include "qxfibu/zahlung/zahlvorschlag_testutil.h"

namespace qx::fibu::test {
namespace {

constexpr int kPosten = 2000, kKonten = 200;
// (the kill trial's: two parts on the server, one of 1,000 claims)
constexpr int kKillPosten = 1100;

// The demo's debit items set aside, a direct-debit payment-terms code cZ
// of the demo, and the debit invoices, every one due by the limit, each
// with its debtor's bank data named by its collection mark.
std::string aufbau(int posten = kPosten) {
  return
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'D', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), "
    "DBUNLOCK()), nil)}), DBSETORDER(1)), "
    "QXSEEK('INFO', 1, 'ZK'), cZ := '', INFO->(DBEVAL({|| cZ := IF(EMPTY(cZ) .AND. ifBank_Einzug(KEY1), KEY1, cZ)}, "
    "{|| ART == 'ZK'})), cZ := TRIM(cZ), "
    "AEVAL(ARRAY(" + std::to_string(posten) + "), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', "
    "RECH->NUMMER := 'LA-' + LTRIM(STR(i)), RECH->KONTONR := LTRIM(STR(10000 + i % " + std::to_string(kKonten) +
    ")), RECH->BETRAG := 10 + i % 50, RECH->FRIST := '20250110', RECH->ZKODE := cZ, RECH->SAMMKENN := 'S1', "
    "RECH->(DBUNLOCK())}), LTRIM(STR(LEN(cZ))) + ' ' + LTRIM(STR(RECH->(LASTREC())))";
}

// The work table in the company folder with its index, a direct-debit
// run's variables.
const std::string kArbeitstabelle =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cBelDat := '20250115', cBuchArt := 'LD', cRechArt := 'D', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
    "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', nGesZahl := 0, "
    "nFwGesZahl := 0, tfFactoring := .F., cFactoring := '', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', .T.";

// The proposal (mask answered by its script: the limit date, credit notes
// too, and the highest amount when one is given; Esc: the mask left at
// once), then what it made: its lines, their payments weighted by the
// item's number, the run's total and the items the clerk claimed.
std::vector<std::string> lauf(bool abbrechen, const std::string& hoechstens = "") {
  const std::string bis = hoechstens.empty() ? std::string() : "13, 13, '" + hoechstens + "', ";
  return {kArbeitstabelle,
          abbrechen ? std::string("GuiTestScript({27}), LAST_AUTO()")
                    : "GuiTestScript({'20250131', 13, 13, 13, 'J', 13, " + bis +
                          "{'CLICK', 'Speichern'}, 13, 13}), LAST_AUTO()",
          "nZ := 0, nS := 0, SZAHL->(DBGOTOP(), DBEVAL({|| nZ := nZ + 1, nS := nS + ZAHLUNG * "
          "VAL(SUBSTR(RECH_NR, 4))}, {|| !DELETED()})), nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, {|| ART == 'D' "
          ".AND. TRIM(RSACHBE) == '001'})), LTRIM(STR(nZ)) + ' ' + LTRIM(STR(nS, 20, 2)) + ' ' + "
          "LTRIM(STR(nGesZahl, 14, 2)) + ' ' + LTRIM(STR(nC))"};
}

// The work table of a run cut off, opened again as it stands (its index
// made anew), with the run's variables.
const std::string kWiederOeffnen = [] {
  const std::string a = kArbeitstabelle;
  return a.substr(a.find("DBUSEAREA"));
}();

// The proposal made again into the work table as it stands.
std::vector<std::string> nochmal() {
  std::vector<std::string> l = lauf(false);
  l[0] = kWiederOeffnen;
  return l;
}

class LastschriftServer : public ServerTransaktionen {
 protected:
  // The proposal's texts l killed at points of its run (vorschlagGetoetet),
  // what each kill left counted in the work table opened again as it stands.
  template <class Vor, class Nach>
  std::pair<int, int> getoetet(const std::vector<std::string>& l, Vor vor, Nach nach) {
    return vorschlagGetoetet(l, vor, [&] {
      const auto k = eval({kWiederOeffnen, befundNachKill("D")}, 600);
      EXPECT_EQ(k.size(), 2u) << output_;
      return k.size() == 2u ? k[1] : std::string("(not counted)");
    }, nach);
  }
};

// The proposal emptied first, with a limit before every item, into the
// work table as it stands: every line goes and its item is free again.
std::vector<std::string> leeren() {
  std::vector<std::string> l = nochmal();
  l[1] = "GuiTestScript({'20240101', 13, 13, 13, 13, 13, 13, 13, 'J', {'CLICK', 'Speichern'}, 13}), LAST_AUTO()";
  return l;
}

TEST_F(LastschriftServer, TheProposalEqualsTheFoldersAndItsRoundTripsAreCounted) {
  const auto a = eval({aufbau()}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  ASSERT_NE(a[0].rfind("\"0 ", 0), 0u) << "the demo has no direct-debit code: " << a[0];
  const auto ntx = eval(lauf(false), 600);
  std::vector<std::string> srv;
  Gesendet start, g;
  aufServer([&] {
    ASSERT_EQ(eval({aufbau()}, 600), a) << output_;
    start = gesendet([&] { eval(lauf(true), 600); });
    g = gesendet([&] { srv = eval(lauf(false), 600); });
  });
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_EQ(ntx[1], "7");
  const std::string alle = std::to_string(kPosten);
  EXPECT_EQ(ntx[2].rfind("\"" + alle + " ", 0), 0u) << ntx[2];
  EXPECT_NE(ntx[2].find(" " + alle + "\""), std::string::npos) << "every item claimed: " << ntx[2];
  ASSERT_EQ(srv.size(), 3u) << output_;
  EXPECT_EQ(srv[1], ntx[1]) << output_;
  EXPECT_EQ(srv[2], ntx[2]) << output_;
  EXPECT_GT(g.fahrten, 0) << "the round trips were not counted";
  const long long fahrten = g.fahrten - start.fahrten, anweisungen = g.anweisungen - start.anweisungen;
  std::printf("the direct-debit proposal of %d items on the server: %lld round trips (%.3f an item), %lld "
              "statements\n",
              kPosten, fahrten, static_cast<double>(fahrten) / kPosten, anweisungen);
  // in parts: a few round trips a part of up to 1,000 claims, not some an item
  EXPECT_LT(fahrten, kPosten / 20) << anweisungen << " statements";
}

// Under a highest amount the server's parts claim what the folder's run
// claims item by item: the items in due-date order as long as their lines
// stay within it.
TEST_F(LastschriftServer, UnderAHighestAmountTheProposalEqualsTheFolders) {
  const auto a = eval({aufbau()}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  const auto ntx = eval(lauf(false, "20000"), 600);
  std::vector<std::string> srv;
  aufServer([&] {
    ASSERT_EQ(eval({aufbau()}, 600), a) << output_;
    srv = eval(lauf(false, "20000"), 600);
  });
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_EQ(ntx[1], "7");
  // (some items, not all, and the total within the amount)
  const int zeilen = std::atoi(ntx[2].c_str() + 1);
  EXPECT_GT(zeilen, 100) << ntx[2];
  EXPECT_LT(zeilen, kPosten) << "the highest amount was not taken: " << ntx[2];
  const double summe = std::atof(ntx[2].c_str() + ntx[2].find(' ', ntx[2].find(' ') + 1) + 1);
  EXPECT_LE(summe, 20000.0) << ntx[2];
  EXPECT_GT(summe, 19900.0) << ntx[2];
  ASSERT_EQ(srv.size(), 3u) << output_;
  EXPECT_EQ(srv[2], ntx[2]) << output_;
}

// The proposal killed at points of its run (before a statement that changes
// the server's tables, before a write to a file) and run again into the
// work table as the kill left it.  Right after each kill every line's item
// is claimed by the clerk and no item has two lines (the lines in the
// company folder follow their part's commit on the server); the run again
// ends as the uninterrupted run on the folder.
TEST_F(LastschriftServer, KilledAtPointsOfItsRunTheRerunEndsAsOneRunAndNoLineLacksItsClaim) {
  const auto a = eval({aufbau(kKillPosten)}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  const auto ntx = eval(lauf(false), 600);
  ASSERT_EQ(ntx.size(), 3u) << output_;
  ASSERT_EQ(ntx[2].rfind("\"" + std::to_string(kKillPosten) + " ", 0), 0u) << ntx[2];
  aufServer([&] {
    ASSERT_EQ(eval({aufbau(kKillPosten)}, 600), a) << output_;
    // (each trial on the items as the set-up left them, the work table empty)
    const auto frei = [&] {
      EXPECT_EQ(eval({vorschlagFrei("D")}, 300).size(), 1u) << output_;
    };
    const auto [kills, mitZeilen] = getoetet(lauf(false), frei, [&] {
      const auto r = eval(nochmal(), 600);
      ASSERT_EQ(r.size(), 3u) << output_;
      EXPECT_EQ(r[1], ntx[1]) << output_;
      EXPECT_EQ(r[2], ntx[2]) << output_;
    });
    std::printf("the direct-debit proposal killed %d times, %d times with lines made\n", kills, mitZeilen);
    EXPECT_GT(kills, 5) << "the proposal was not killed at its steps";
    EXPECT_GT(mitZeilen, 0) << "no kill came after a part's lines";
  });
}

// Emptying the proposal first frees its items on the server in parts, after
// their lines are gone: killed at points of that run, no line stands for an
// item that is free (what it leaves are claims without lines, which the
// proposal made again takes); not killed, it leaves no line and no claim.
TEST_F(LastschriftServer, EmptiedFirstItsItemsAreFreeAndAKillLeavesNoLineWithoutItsClaim) {
  const auto a = eval({aufbau(kKillPosten)}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  aufServer([&] {
    ASSERT_EQ(eval({aufbau(kKillPosten)}, 600), a) << output_;
    // (each trial on the whole proposal)
    std::string voll;
    const auto vorschlag = [&] {
      const auto v = eval(lauf(false), 600);
      ASSERT_EQ(v.size(), 3u) << output_;
      EXPECT_EQ(v[2].rfind("\"" + std::to_string(kKillPosten) + " ", 0), 0u) << v[2];
      voll = v[2];
    };
    // (claims left without their lines are the clerk's: the proposal made
    // again into the work table as it stands gives them their lines, and is
    // the whole proposal again)
    const auto [kills, mitZeilen] = getoetet(leeren(), vorschlag, [&] {
      const auto r = eval(nochmal(), 600);
      ASSERT_EQ(r.size(), 3u) << output_;
      EXPECT_EQ(r[2], voll) << output_;
    });
    EXPECT_GT(kills, 3) << "the emptying was not killed at its steps";
    vorschlag();
    std::vector<std::string> l;
    const Gesendet g = gesendet([&] { l = eval(leeren(), 600); });
    ASSERT_EQ(l.size(), 3u) << output_;
    EXPECT_EQ(l[2], "\"0 0.00 0.00 0\"") << output_;
    std::printf("emptying a proposal of %d items on the server: %lld round trips; killed %d times, %d with lines "
                "left\n",
                kKillPosten, g.fahrten, kills, mitZeilen);
  });
}

}  // namespace
}  // namespace qx::fibu::test
