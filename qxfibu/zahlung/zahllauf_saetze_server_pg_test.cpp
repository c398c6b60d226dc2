// The creditor proposal (KZ_AUTO) on the demo company on the database
// server against the same run on the folder copy: the same lines, totals
// and claims, and the due items of an account are read and claimed in a
// few transactions, not a read and a committed update each; the items of
// many accounts are read in one walk, not read again account by account.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "qxfibu/listen/listen_server_testutil.h"
#include "qxfibu/zahlung/zahlvorschlag_testutil.h"

namespace qx::fibu::test {
namespace {

// The work table made in the company folder, the demo's creditor items
// set aside.
const char* kAufbau =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), "
    "nil)}), DBSETORDER(1)), .T.";
// n invoices of creditor 70000 due by the limit, numbered from `ab`, and
// one credit note.
std::string posten(int ab, int n) {
  return "AEVAL(ARRAY(" + std::to_string(n) + "), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', "
         "RECH->NUMMER := 'KA-' + LTRIM(STR(i + " + std::to_string(ab) + ")), RECH->KONTONR := '70000', "
         "RECH->BETRAG := 10 + i, RECH->FRIST := '20250110', RECH->(DBUNLOCK())}), RECH->(DBAPPEND()), "
         "RECH->ART := 'K', RECH->FART := 'G', RECH->NUMMER := 'KG-" + std::to_string(ab) + "', RECH->KONTONR := '70000', "
         "RECH->BETRAG := 5, RECH->FRIST := '20250101', RECH->(DBUNLOCK()), .T.";
}
// The proposal into the work table, and what it made: its lines with
// their payments, the run's total and the items claimed by the clerk.  The
// work table is a file of the company folder on either side (as the
// payment run's are), emptied first: each run goes into a new table.
const std::vector<std::string> kLauf = {
    kKzArbeitstabelle, kKzLauf,
    "cL := '', SZAHL->(DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH_NR) + ' ' + LTRIM(STR(ZAHLUNG, 14, 2)) + ';'}, "
    "{|| !DELETED()})), nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, {|| ART == 'K' .AND. TRIM(RSACHBE) == '001'})), "
    "LTRIM(STR(nGesZahl, 14, 2)) + ' ' + LTRIM(STR(nC)) + ' ' + cL"};

using ZahlVorschlagSaetze = ServerTransaktionen;

TEST_F(ZahlVorschlagSaetze, TheDueItemsAreClaimedInOneUnitAndTheProposalEqualsTheFolders) {
  // A run over 10 items; then, into a new work table, one over 200 more.
  long long vorher = 0, nachher = 0;
  auto zweiLaeufe = [&](std::vector<std::string>& ende) {
    ASSERT_EQ(eval({kAufbau, posten(0, 10)}).size(), 2u) << output_;
    vorher = transaktionen([&] { eval(kLauf); });
    ASSERT_EQ(eval({posten(1000, 200)}).size(), 1u) << output_;
    nachher = transaktionen([&] { ende = eval(kLauf); });
  };
  std::vector<std::string> ntx, srv;
  zweiLaeufe(ntx);
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_EQ(ntx[1], "7") << output_;
  // 210 invoices and 2 credit notes: the run's lines, all claimed
  EXPECT_NE(ntx[2].find(" 212 KA-1 11.00;"), std::string::npos) << ntx[2];
  EXPECT_NE(ntx[2].find(";KA-1200 210.00;"), std::string::npos) << ntx[2];
  aufServer([&] { zweiLaeufe(srv); });
  ASSERT_EQ(srv.size(), 3u) << output_;
  EXPECT_EQ(srv[1], ntx[1]) << output_;
  // the same lines, claims and run total: the second run goes into an
  // emptied work table and proposes the first run's ten items again
  EXPECT_EQ(srv[2], ntx[2]) << output_;
  EXPECT_EQ(ntx[2].rfind("\"22245.00 212 ", 0), 0u) << ntx[2];
  // (each item proposed was a read and a committed update of its own)
  EXPECT_LT(nachher - vorher, 40) << "transactions " << vorher << " / " << nachher;
}

// Twelve creditor accounts of 60 due invoices each (paid by SEPA transfer): the walk over the
// side's items goes on from account to account, its windows growing, and
// each account's claims follow it; the items are not read again from the
// next account's first item after every account's claims (that read the
// table about twice as often, each account's walk beginning with small
// windows).
TEST_F(ZahlVorschlagSaetze, TheItemsOfManyAccountsAreReadInOneWalk) {
  const std::string konten =
      "AEVAL(ARRAY(12), {|x, k| AEVAL(ARRAY(60), {|y, i| RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', "
      "RECH->NUMMER := 'KM-' + LTRIM(STR(k * 100 + i)), RECH->KONTONR := LTRIM(STR(70100 + k)), "
      "RECH->BETRAG := 10 + i, RECH->FRIST := '20250110', RECH->(DBUNLOCK())}), BANK->(DBAPPEND()), "
      "BANK->KONTONR := LTRIM(STR(70100 + k)), BANK->BIC := 'COBADEFFXXX', BANK->IBAN := 'DE89370400440532013000', "
      "BANK->(DBUNLOCK())}), .T.";
  auto lauf = [&](std::vector<std::string>& ende, long long& fahrten) {
    ASSERT_EQ(eval({kAufbau, konten}).size(), 2u) << output_;
    const Gesendet start = gesendet([&] { eval({"'leer'"}); });
    const Gesendet g = gesendet([&] { ende = eval(kLauf); });
    fahrten = g.fahrten - start.fahrten;
  };
  std::vector<std::string> ntx, srv;
  long long keine = 0, fahrten = 0;
  lauf(ntx, keine);
  ASSERT_EQ(ntx.size(), 3u) << output_;
  // 720 invoices, every one proposed and claimed
  EXPECT_NE(ntx[2].find(" 720 KM-101 11.00;"), std::string::npos) << ntx[2];
  aufServer([&] { lauf(srv, fahrten); });
  ASSERT_EQ(srv.size(), 3u) << output_;
  EXPECT_EQ(srv[2], ntx[2]) << output_;
  // (the run's own, the program's start taken off: the walk's windows, and
  // for each account its items read together and its claims' commit, about
  // 115 in all; with the walk begun again at each account's end 143)
  EXPECT_GT(fahrten, 0) << "the round trips were not counted";
  EXPECT_LT(fahrten, 128) << "the proposal took " << fahrten << " round trips for 12 accounts";
}

// A due invoice (KA-5) that another clerk's program holds when the
// proposal comes to claim it: the run cannot have the open items' file
// lock and claims record by record, its wait for KA-5 noted in the lock
// log.  `esc`: the clerk ends the wait with Esc (the holder keeps the
// record to the run's end), KA-5 is left out and stays free; else the
// holder lets go a few seconds after the wait began, having claimed KA-5
// for clerk 002 (`anderer`) or changed nothing, and the run takes KA-5 only
// when it is free.  Each case on the folder and on the server, ending the
// same.
struct Gehalten {
  const char* name;
  bool esc, anderer;
};

class ZahlVorschlagGehalten : public ServerTransaktionen, public ::testing::WithParamInterface<Gehalten> {
 protected:
  // The proposal's result (kLauf's with KA-5's clerk and whether the run
  // waited for it) while the holder holds KA-5 from before the run's start.
  std::vector<std::string> lauf(const std::filesystem::path& r) {
    namespace fs = std::filesystem;
    const Gehalten& g = GetParam();
    const fs::path gesperrt = r / "GESPERRT.TXT", ende = r / "ENDE.TXT";
    fs::remove(gesperrt);
    fs::remove(ende);
    // (the lock log: its line for KA-5 is the run's first refused try)
    const std::string log = "QxGetDir('QXERROR_RLOCK.LOG')";
    const std::string loslassen =
        g.esc ? "AEVAL(ARRAY(1800), {|| IF(FILE('R:\\ENDE.TXT'), nil, SLEEP(10))}), "
              : "AEVAL(ARRAY(1800), {|| IF(FILE(" + log + ") .AND. 'Datei RECH' $ QxMemoRead(" + log +
                    "), nil, SLEEP(10))}), SLEEP(300), " + (g.anderer ? "RECH->RSACHBE := '002', " : "");
    std::string halter;
    int halterEnde = -1;
    std::thread h([&] {
      halterEnde = qxeval({"FERASE(" + log + "), QXSEEK('RECH', 1, 'K' + PADR('KA-5', 15)), RECH->(RLOCK()), "
              "QxStrfile('x', 'R:\\GESPERRT.TXT', .F.), " + loslassen + "RECH->(DBUNLOCK()), .T."},
             halter, {.sekunden = 240});
    });
    for (int i = 0; i < 600 && !fs::exists(gesperrt); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::vector<std::string> out;
    if (fs::exists(gesperrt)) {
      // Esc for the lock wait and Enter for its message, where the clerk
      // ends it; Enter for the run's closing message
      const std::string skript = g.esc ? "{'20250131', {'CLICK', 'Speichern'}, 27, 13, 13}"
                                       : "{'20250131', {'CLICK', 'Speichern'}, 13}";
      out = eval({kKzArbeitstabelle, "GuiTestScript(" + skript + "), KZ_AUTO()", kLauf[2],
                  "QXSEEK('RECH', 1, 'K' + PADR('KA-5', 15)), 'KA-5=' + TRIM(RECH->RSACHBE) + IF(FILE(" + log +
                      ") .AND. 'Datei RECH' $ QxMemoRead(" + log + "), ' waited', '')", "GuiTestLog()"},
                 180);
    } else {
      ADD_FAILURE() << "the other clerk's program did not lock KA-5: " << halter;
    }
    { std::ofstream(ende) << "x"; }
    h.join();
    EXPECT_EQ(halterEnde, 0) << "the holder did not end well: " << halter;
    return out;
  }
};

TEST_P(ZahlVorschlagGehalten, AHeldDueItemIsClaimedOnceAndTheRunEndsAsOnTheFolder) {
  const Gehalten& g = GetParam();
  std::vector<std::string> ntx, srv;
  ASSERT_EQ(eval({kAufbau, posten(0, 10)}).size(), 2u) << output_;
  ntx = lauf(ntx_);
  const std::string ntxAusgabe = output_;
  aufServer([&] {
    ASSERT_EQ(eval({kAufbau, posten(0, 10)}).size(), 2u) << output_;
    srv = lauf(srv_.path());
  });
  ASSERT_EQ(ntx.size(), 5u) << ntxAusgabe;
  EXPECT_EQ(ntx[1], "7") << ntxAusgabe;
  // KA-5 (15.00) in the proposal exactly when it was free for the run, and
  // then claimed by the run alone; the others all proposed and claimed
  const bool genommen = !g.esc && !g.anderer;
  EXPECT_EQ(ntx[3], std::string(genommen ? "\"KA-5=001" : g.anderer ? "\"KA-5=002" : "\"KA-5=") + " waited\"")
      << ntxAusgabe;
  EXPECT_EQ(ntx[2].find("KA-5 15.00;") != std::string::npos, genommen) << ntx[2];
  // (the run's total, the items clerk 001 holds, the lines)
  const std::size_t w = ntx[2].find(' ');
  EXPECT_EQ(ntx[2].substr(w, 4), genommen ? " 11 " : " 10 ") << ntx[2];
  EXPECT_NE(ntx[2].find("KA-10 20.00;"), std::string::npos) << ntx[2];
  // (the clerk told of the record he gave up on, on either side)
  EXPECT_EQ(ntx[4].find("Datensatz gesperrt ! RECH") != std::string::npos, g.esc) << ntx[4];
  ASSERT_EQ(srv.size(), 5u) << output_;
  EXPECT_EQ(srv[4].find("Datensatz gesperrt ! RECH") != std::string::npos, g.esc) << srv[4];
  EXPECT_EQ(srv[1], ntx[1]) << output_;
  EXPECT_EQ(srv[2], ntx[2]) << output_;
  EXPECT_EQ(srv[3], ntx[3]) << output_;
}

INSTANTIATE_TEST_SUITE_P(Halter, ZahlVorschlagGehalten,
                         ::testing::Values(Gehalten{"EscAtTheWait", true, false}, Gehalten{"LetGo", false, false},
                                           Gehalten{"LetGoClaimedByAnother", false, true}),
                         [](const ::testing::TestParamInfo<Gehalten>& i) { return std::string(i.param.name); });

// The proposal of 1,100 invoices and a credit note of creditor 70000
// killed at points of its run (vorschlagGetoetet) and run again into the
// work table as the kill left it: under the open items' file lock (the
// account's claims one unit), and record by record while another clerk
// holds a record (two parts of at most 1,000 claims).  Right after each
// kill every line's item is claimed by the clerk and no item has two lines:
// a part's lines in the folder's work table follow its commit (a line whose
// claim the server rolled back would keep its item out of the next run,
// unclaimed, free for another clerk's proposal).  The run again gives the
// uninterrupted run's lines and claims of the folder.  Then the proposal
// emptied (Esc at the mask, "J"), killed at points of that run: no line
// stands for an item that is free; not killed, no line and no claim stay.
class ZahlVorschlagGetoetet : public ServerTransaktionen, public ::testing::WithParamInterface<bool> {};

TEST_P(ZahlVorschlagGetoetet, KilledAtPointsOfItsRunNoLineLacksItsClaimAndTheRerunEndsAsOneRun) {
  const bool satzweise = GetParam();
  constexpr int kRechnungen = 1100;
  // (the lines, their payments weighted by the item's number and summed,
  // the items clerk 001 holds; a line blanked for the table's next one not
  // counted)
  const std::string ergebnis =
      "nZ := 0, nS := 0, nT := 0, SZAHL->(DBGOTOP(), DBEVAL({|| nZ := nZ + 1, nS := nS + ZAHLUNG * "
      "VAL(SUBSTR(RECH_NR, 4)), nT := nT + ZAHLUNG}, {|| !DELETED() .AND. !EMPTY(SATZNR)})), nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, "
      "{|| ART == 'K' .AND. TRIM(RSACHBE) == '001'})), LTRIM(STR(nZ)) + ' ' + LTRIM(STR(nS, 20, 2)) + ' ' + "
      "LTRIM(STR(nT, 14, 2)) + ' ' + LTRIM(STR(nC))";
  std::string wiederOeffnen = kKzArbeitstabelle;
  wiederOeffnen.erase(wiederOeffnen.find("SZAHL->(__DBZAP()), "), std::string("SZAHL->(__DBZAP()), ").size());
  const std::vector<std::string> lauf = {kKzArbeitstabelle, kKzLauf, ergebnis},
                                 nochmal = {wiederOeffnen, kKzLauf, ergebnis},
                                 leeren = {wiederOeffnen, "GuiTestScript({27, 13}), KZ_AUTO()", ergebnis};
  ASSERT_EQ(eval({kAufbau, posten(0, kRechnungen)}, 300).size(), 2u) << output_;
  const auto ntx = eval(lauf, 600);
  ASSERT_EQ(ntx.size(), 3u) << output_;
  EXPECT_EQ(ntx[1], "7") << output_;
  // (every invoice and the credit note, each claimed)
  const std::string alle = std::to_string(kRechnungen + 1);
  ASSERT_EQ(ntx[2].rfind("\"" + alle + " ", 0), 0u) << ntx[2];
  ASSERT_NE(ntx[2].find(" " + alle + "\""), std::string::npos) << ntx[2];
  aufServer([&] {
    ASSERT_EQ(eval({kAufbau, posten(0, kRechnungen)}, 600).size(), 2u) << output_;
    const auto befund = [&] {
      const auto k = eval({wiederOeffnen, befundNachKill("K")}, 600);
      EXPECT_EQ(k.size(), 2u) << output_;
      return k.size() == 2u ? k[1] : std::string("(not counted)");
    };
    // (each trial of the proposal on the items as the set-up left them, the
    // work table empty)
    const auto frei = [&] {
      EXPECT_EQ(eval({vorschlagFrei("K")}, 300).size(), 1u) << output_;
    };
    // (each trial of the emptying on the whole proposal)
    const auto vorschlag = [&] {
      frei();
      const auto v = eval(lauf, 600);
      ASSERT_EQ(v.size(), 3u) << output_;
      EXPECT_EQ(v[2], ntx[2]) << output_;
    };
    const auto versuche = [&] {
      const auto [kills, mitZeilen] = vorschlagGetoetet(lauf, frei, befund, [&] {
        const auto r = eval(nochmal, 600);
        ASSERT_EQ(r.size(), 3u) << output_;
        EXPECT_EQ(r[2], ntx[2]) << output_;
      });
      EXPECT_GT(kills, 3) << "the proposal was not killed at its steps";
      EXPECT_GT(mitZeilen, 0) << "no kill came after a part's lines";
      if (::testing::Test::HasFailure()) return;
      // (claims left without their lines are the clerk's: the proposal made
      // again into the work table as it stands gives them their lines)
      const auto [leerKills, leerMitZeilen] = vorschlagGetoetet(leeren, vorschlag, befund, [&] {
        const auto r = eval(nochmal, 600);
        ASSERT_EQ(r.size(), 3u) << output_;
        EXPECT_EQ(r[2], ntx[2]) << output_;
      });
      EXPECT_GT(leerKills, 2) << "the emptying was not killed at its steps";
      vorschlag();
      const auto l = eval(leeren, 600);
      ASSERT_EQ(l.size(), 3u) << output_;
      EXPECT_EQ(l[2], "\"0 0.00 0.00 0\"") << output_;
      std::printf("the creditor proposal killed %d times (%d with lines), its emptying %d times (%d)\n", kills,
                  mitZeilen, leerKills, leerMitZeilen);
    };
    if (satzweise) ersterGehalten(srv_.path(), versuche, 9000);
    else versuche();
  });
}

INSTANTIATE_TEST_SUITE_P(Sperren, ZahlVorschlagGetoetet, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "RecordByRecord" : "UnderTheFileLock");
                         });

// Two clerks' creditor proposals started together on the server copy
// (zahlvorschlag_testutil.h): no invoice or credit note in both.
TEST_F(ZahlVorschlagSaetze, TwoClerksProposalsAtOnceNeverShareAnItemOrACreditNote) {
  aufServer([&] {
    zweiVorschlaegeZugleich([&](const std::vector<std::string>& t) { return eval(t); },
                            std::filesystem::path(srv_.path()) / "QX5");
  });
}

}  // namespace
}  // namespace qx::fibu::test
