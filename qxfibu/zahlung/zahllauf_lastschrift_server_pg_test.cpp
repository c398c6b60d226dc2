// The direct-debit proposal (LAST_AUTO) over 2,000 due debit items of 200
// debtors on the database server, against the same run on the folder copy:
// the proposal's lines, their payments and the items claimed are the
// folder's, and the round trips the run's program waited for are counted
// (its start's, a run of the same program that stops at the selection
// mask, taken off).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qxfibu/listen/listen_server_testutil.h"

namespace qx::fibu::test {
namespace {

constexpr int kPosten = 2000, kKonten = 200;

// The demo's debit items set aside, a direct-debit payment-terms code cZ
// of the demo, and the debit invoices, every one due by the limit, each
// with its debtor's bank data named by its collection mark.
const std::string kAufbau =
    "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'D', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), "
    "DBUNLOCK()), nil)}), DBSETORDER(1)), "
    "QXSEEK('INFO', 1, 'ZK'), cZ := '', INFO->(DBEVAL({|| cZ := IF(EMPTY(cZ) .AND. ifBank_Einzug(KEY1), KEY1, cZ)}, "
    "{|| ART == 'ZK'})), cZ := TRIM(cZ), "
    "AEVAL(ARRAY(" + std::to_string(kPosten) + "), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', "
    "RECH->NUMMER := 'LA-' + LTRIM(STR(i)), RECH->KONTONR := LTRIM(STR(10000 + i % " + std::to_string(kKonten) +
    ")), RECH->BETRAG := 10 + i % 50, RECH->FRIST := '20250110', RECH->ZKODE := cZ, RECH->SAMMKENN := 'S1', "
    "RECH->(DBUNLOCK())}), LTRIM(STR(LEN(cZ))) + ' ' + LTRIM(STR(RECH->(LASTREC())))";

// The work table in the company folder with its index, a direct-debit
// run's variables.
const std::string kArbeitstabelle =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cBelDat := '20250115', cBuchArt := 'LD', cRechArt := 'D', cRechFArt := 'R', cFKode := '   ', CP_FWR := 1, "
    "cDruckArt := 'D', cBank := '1200   ', cUmlauf := '1360   ', cVerband := '   ', nGesZahl := 0, "
    "nFwGesZahl := 0, tfFactoring := .F., cFactoring := '', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', .T.";

// The proposal (mask answered by its script; Esc: the mask left at once),
// then what it made: its lines, their payments weighted by the item's
// number, the run's total and the items the clerk claimed.
std::vector<std::string> lauf(bool abbrechen) {
  return {kArbeitstabelle,
          abbrechen ? std::string("GuiTestScript({27}), LAST_AUTO()")
                    : std::string("GuiTestScript({'20250131', 13, 13, 13, 'J', 13, {'CLICK', 'Speichern'}, 13, 13}), "
                                  "LAST_AUTO()"),
          "nZ := 0, nS := 0, SZAHL->(DBGOTOP(), DBEVAL({|| nZ := nZ + 1, nS := nS + ZAHLUNG * "
          "VAL(SUBSTR(RECH_NR, 4))}, {|| !DELETED()})), nC := 0, RECH->(DBEVAL({|| nC := nC + 1}, {|| ART == 'D' "
          ".AND. TRIM(RSACHBE) == '001'})), LTRIM(STR(nZ)) + ' ' + LTRIM(STR(nS, 20, 2)) + ' ' + "
          "LTRIM(STR(nGesZahl, 14, 2)) + ' ' + LTRIM(STR(nC))"};
}

class LastschriftServer : public ServerTransaktionen {};

TEST_F(LastschriftServer, TheProposalEqualsTheFoldersAndItsRoundTripsAreCounted) {
  const auto a = eval({kAufbau}, 300);
  ASSERT_EQ(a.size(), 1u) << output_;
  ASSERT_NE(a[0].rfind("\"0 ", 0), 0u) << "the demo has no direct-debit code: " << a[0];
  const auto ntx = eval(lauf(false), 600);
  std::vector<std::string> srv;
  Gesendet start, g;
  aufServer([&] {
    ASSERT_EQ(eval({kAufbau}, 600), a) << output_;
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
}

}  // namespace
}  // namespace qx::fibu::test
