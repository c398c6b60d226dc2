// The creditor proposal (KZ_AUTO) on the demo company on the database
// server against the same run on the folder copy: the same lines, totals
// and claims, and the due items of an account are read and claimed in a
// few transactions, not a read and a committed update each; the items of
// many accounts are read in one walk, not read again account by account.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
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
