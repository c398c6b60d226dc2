// The posting of a payment run on a company whose tables live on the
// database server (the run's work table stays in the company folder, as
// the run makes it): a creditor run of bank 1200 (transit 1360, second
// transit 1361) over an invoice of 70000 and a credit note set against it
// under one payment number, and an invoice of 70001 under another.  Killed
// before each statement that changes the server's tables
// (QX_TEST_KILL_AT_STATEMENT), or before each write to a file
// (QX_TEST_KILL_AT_WRITE: the work table's marks, the intent files), and
// run again, the posting ends exactly as one uninterrupted posting: the
// same journal lines, items, history lines and posted copies, none posted
// twice, and the totals those hledger rebuilds from the journal.  Each
// line's bookings on the server are one server transaction (the work
// table's marks follow its commit): right after every kill, before the
// rerun, the server's totals equal its journal too.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/zahlung/zahllauf_testutil.h"

namespace qx::fibu::test {
namespace {

// The work table made in the company folder, the second transit account
// in the chart, the three items.
std::vector<std::string> aufbau() {
  return {"QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
          "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
          "IF(KTO->(DBSEEK(PADR('1361', 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '1361', "
          "KTO->KONTOBEZ := 'Umlauf 2', KTO->B_G := 'B', KTO->(DBUNLOCK()))), .T.",
          zahllaufPosten("ZSR1", "R", "70000", 100, 100, "000000000007"),
          zahllaufPosten("ZSG1", "G", "70000", 30, -30, "000000000007"),
          zahllaufPosten("ZSR3", "R", "70001", 50, 50, "000000000008"), "SZAHL->(DBCLOSEAREA()), .T."};
}

// The run as the posting sees it, and the posting confirmed.
const std::vector<std::string> kLauf = {
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.03.2024', "
    "cPeriode := '202403', cBuchArt := 'KZ', cBelNr := SPACE(15), cBelDat := '20240315', cStSH := ' ', "
    "cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, cGKontonr := '1200', "
    "cSperre := '', OPENPERIODE(2024, 3), cRechArt := 'K', cRechFArt := 'R', cBank := '1200   ', "
    "cUmlauf := '1360   ', cUmlauf2 := '1361   ', cDruckArt := 'D', cVerband := '   ', CP_FWR := 1, "
    "cFKode := '   ', cDatei := 'R:\\QX5\\FIRMA1\\QXSZAHL', nGesZahl := 0, nFwGesZahl := 0, .T.",
    "GuiTestScript({{'CLICK', 'Speichern'}}), KZ_Verbuchen()"};

// What the posting leaves: the run's journal lines (second text "ZL...")
// as "kind debit>credit amount voucher", sorted; each item open ("O") or
// archived ("A") with its paid and credited parts and its history lines;
// the posted copies and the lines left in the work table.
const std::vector<std::string> kBefund = {
    "aJ := {}, BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aJ, ART + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
    "LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR))}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. !DELETED()})), "
    "ASORT(aJ), cJ := '', AEVAL(aJ, {|x| cJ := cJ + x + ';'}), cJ",
    "opendbf('QXALTR', 'ALTR'), opendbf('QXBZAHL', 'BZAHL'), cP := '', "
    "AEVAL({{'ZSR1', 'R'}, {'ZSG1', 'G'}, {'ZSR3', 'R'}}, {|x| nH := 0, "
    "BZAHL->(DBEVAL({|| nH := nH + 1}, {|| TRIM(NUMMER) == x[1]})), cP := cP + x[1] + "
    "IF(QXSEEK('RECH', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(RECH->NUMMER) == x[1], "
    "' O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2))), "
    "IF(QXSEEK('ALTR', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(ALTR->NUMMER) == x[1], "
    "' A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_GUT, 14, 2))), ' -')) + ' h' + "
    "LTRIM(STR(nH)) + ';'}), cP",
    "opendbf('QXUML', 'UML'), cU := '', UML->(DBEVAL({|| cU := cU + TRIM(RECH_NR) + '=' + LTRIM(STR(ZAHLUNG, 14, 2)) + "
    "';'}, {|| LEFT(RECH_NR, 2) == 'ZS'})), cU + ' zeilen ' + LTRIM(STR(SZAHL->(LASTREC())))",
};

// The offsets of the credit note, the payments, one transit line per
// payment number; the items archived, each with its history line; the
// posted copies, the work table emptied.
const std::vector<std::string> kGebucht = {
    "\"B  1360>1361 50.00 000000000008;B  1360>1361 70.00 000000000007;KA > 30.00 ZSR1;KB > 30.00 ZSG1;"
    "KZ 70000>1360 70.00 ZSR1;KZ 70001>1360 50.00 ZSR3;\"",
    "\"ZSR1 A70.00/30.00 h1;ZSG1 A0.00/30.00 h1;ZSR3 A50.00/0.00 h1;\"",
    "\"ZSG1=-30.00;ZSR1=70.00;ZSR3=50.00; zeilen 0\""};

class ZahllaufServer : public OhneBuchungen<ServerKopie>, public ::testing::WithParamInterface<const char*> {};

TEST_P(ZahllaufServer, KilledAtEachStepTheRerunEndsAsOnePosting) {
  const std::string variable = GetParam();
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval(plus({kBuchen}, aufbau()));
    ASSERT_EQ(r.size(), aufbau().size() + 1) << output_;
    standMerken();
    // one uninterrupted posting, and a second that finds nothing left
    r = eval(plus(kLauf, kBefund));
    ASSERT_EQ(r.size(), kLauf.size() + kBefund.size()) << output_;
    EXPECT_EQ(r[1], "7") << output_;
    const std::vector<std::string> soll(r.end() - static_cast<std::ptrdiff_t>(kBefund.size()), r.end());
    r = eval(plus(kLauf, kBefund));
    ASSERT_EQ(r.size(), kLauf.size() + kBefund.size()) << output_;
    EXPECT_EQ(std::vector<std::string>(r.end() - static_cast<std::ptrdiff_t>(kBefund.size()), r.end()), soll);
    EXPECT_EQ(soll, kGebucht) << output_;
    const std::string hl = hledgerAufServer({"202403"});
    EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
    if (HasFailure()) return;

    int getoetet = 0;
    for (int n = 1; n < 1000; ++n) {
      SCOPED_TRACE("killed at " + variable + "=" + std::to_string(n));
      standZurueck();
      std::string out;
      const int rc = qxeval(kLauf, out, {.umgebung = {variable + "=" + std::to_string(n)}});
      if (rc != 137) {
        ASSERT_EQ(rc, 0) << out;
        break;
      }
      ++getoetet;
      const std::string gleich = hledgerAufServer({"202403"});
      EXPECT_EQ(gleich.substr(0, 3), "OK ") << "right after the kill: " << gleich;
      r = eval(plus(kLauf, kBefund));
      ASSERT_EQ(r.size(), kLauf.size() + kBefund.size()) << output_;
      EXPECT_EQ(std::vector<std::string>(r.end() - static_cast<std::ptrdiff_t>(kBefund.size()), r.end()), soll)
          << output_;
      if (HasFailure()) break;
    }
    EXPECT_GT(getoetet, 20) << "the posting was not killed at its steps";
  });
}

// The posting of a run of kViele invoices of creditors 70000 and 70001,
// each under a payment number of its own: the round trips and statements
// the program sent the server for it, its start's (the same run left at
// the confirmation) taken off, and what it left: every invoice archived
// with its payment line and its transit lines, the work table emptied.
constexpr int kViele = 300;

std::vector<std::string> vieleAufbau() {
  const std::vector<std::string> a = aufbau();
  return {a.front(),
          "AEVAL(ARRAY(" + std::to_string(kViele) + "), {|x, i| RECH->(DBAPPEND()), RECH->ART := 'K', "
          "RECH->FART := 'R', RECH->NUMMER := 'ZV' + LTRIM(STR(i)), RECH->KONTONR := IF(i % 2 == 0, '70000', '70001'), "
          "RECH->BETRAG := 10 + i % 40, RECH->PERIODE := '202403', RECH->RSACHBE := '001', RECH->(DBUNLOCK()), "
          "SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := RECH->KONTONR, "
          "SZAHL->RECH_NR := RECH->NUMMER, SZAHL->RECHART := 'K', SZAHL->BANK_KTO := '1200', SZAHL->UML_KTO := '1360', "
          "SZAHL->ZAHLUNG := RECH->BETRAG, SZAHL->LFDNR := STRZERO(i, 12), SZAHL->(DBUNLOCK())}), "
          "LTRIM(STR(SZAHL->(LASTREC())))",
          a.back()};
}

// "<journal lines of the run> <invoices archived> <posted copies> <lines left>"
const char* kVieleBefund =
    "nJ := 0, BUCH->(DBSETORDER(0), DBEVAL({|| nJ := nJ + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. !DELETED()})), "
    "opendbf('QXALTR', 'ALTR'), nA := 0, ALTR->(DBEVAL({|| nA := nA + 1}, {|| LEFT(NUMMER, 2) == 'ZV'})), "
    "opendbf('QXUML', 'UML'), nU := 0, UML->(DBEVAL({|| nU := nU + 1}, {|| LEFT(RECH_NR, 2) == 'ZV'})), "
    "LTRIM(STR(nJ)) + ' ' + LTRIM(STR(nA)) + ' ' + LTRIM(STR(nU)) + ' ' + LTRIM(STR(SZAHL->(LASTREC())))";

using ZahllaufServerGezaehlt = OhneBuchungen<ServerKopie>;

TEST_F(ZahllaufServerGezaehlt, ThePostingsRoundTripsAreCounted) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  aufServer([&] {
    auto r = eval(plus({kBuchen}, vieleAufbau()), 300);
    ASSERT_EQ(r.size(), 4u) << output_;
    ASSERT_EQ(r[2], "\"" + std::to_string(kViele) + "\"") << output_;
    std::vector<std::string> abbruch = kLauf;
    abbruch[1] = "GuiTestScript({27}), KZ_Verbuchen()";
    const Gesendet start = gesendet([&] { r = eval(abbruch, 300); });
    ASSERT_EQ(r.size(), 2u) << output_;
    ASSERT_EQ(r[1], "0") << output_;
    const Gesendet g = gesendet([&] { r = eval(plus(kLauf, {kVieleBefund}), 600); });
    ASSERT_EQ(r.size(), 3u) << output_;
    EXPECT_EQ(r[1], "7") << output_;
    // a payment line and a transit line of each number
    EXPECT_EQ(r[2], "\"" + std::to_string(2 * kViele) + " " + std::to_string(kViele) + " " + std::to_string(kViele) +
                        " 0\"")
        << output_;
    const long long fahrten = gemeldet("the payment run's posting", start, g, kViele);
    EXPECT_GT(fahrten, 0) << "the run sent no more than its start";
  });
}

INSTANTIATE_TEST_SUITE_P(Stellen, ZahllaufServer, ::testing::Values("QX_TEST_KILL_AT_STATEMENT", "QX_TEST_KILL_AT_WRITE"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return i.index == 0 ? std::string("Anweisungen") : std::string("Dateien");
                         });

}  // namespace
}  // namespace qx::fibu::test
