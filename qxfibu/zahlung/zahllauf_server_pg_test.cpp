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

// What each line left right after a kill, as "item journal/history/item/
// copies mark;": its journal lines (second text "ZL..." naming it), its
// history lines, its item open ("O") or archived ("A") with its paid and
// credited parts, its posted copies, and its mark in the work table: "n"
// none, "m" -1 (being posted), "p" the journal line of its own, "P" a mark
// naming another journal line, "-" the line gone from the work table.
// (the period's journal and SZAHL open; kSzahl opens them)
const char* kSzahl =
    "cp_sbnr := '001', cPeriode := '202403', OPENPERIODE(2024, 3), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), .T.";
const char* kJeZeile =
    "opendbf('QXALTR', 'ALTR'), opendbf('QXBZAHL', 'BZAHL'), opendbf('QXUML', 'UML'), cK := '', "
    "AEVAL({{'ZSR1', 'R'}, {'ZSG1', 'G'}, {'ZSR3', 'R'}}, {|x| nJ := 0, nH := 0, nU := 0, "
    "BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| nJ := nJ + 1}, {|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. "
    "x[1] $ BUCH_2TEXT .AND. !DELETED()})), BZAHL->(DBEVAL({|| nH := nH + 1}, {|| TRIM(NUMMER) == x[1]})), "
    "UML->(DBEVAL({|| nU := nU + 1}, {|| TRIM(RECH_NR) == x[1]})), cM := '-', "
    "SZAHL->(DBGOTOP(), DBEVAL({|| cM := IF(BUCHRECNO == 0, 'n', IF(BUCHRECNO < 0, 'm', "
    "IF((BUCH->(DBGOTO(SZAHL->BUCHRECNO)), x[1] $ BUCH->BUCH_2TEXT), 'p', 'P')))}, "
    "{|| TRIM(RECH_NR) == x[1] .AND. !DELETED()})), cK := cK + x[1] + ' ' + LTRIM(STR(nJ)) + '/' + "
    "LTRIM(STR(nH)) + '/' + "
    "IF(QXSEEK('RECH', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(RECH->NUMMER) == x[1], "
    "'O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '+' + LTRIM(STR(BIS_GUT, 14, 2))), "
    "IF(QXSEEK('ALTR', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(ALTR->NUMMER) == x[1], "
    "'A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '+' + LTRIM(STR(BIS_GUT, 14, 2))), '-')) + '/' + "
    "LTRIM(STR(nU)) + ' ' + cM + ';'}), cK";

// Each line of kJeZeile's answer whole or absent: posted with all it
// writes and marked -1, by its own journal line or gone from the work
// table, or with nothing of it anywhere and marked none or -1.
void ganzOderNicht(const std::string& befund) {
  const std::vector<std::pair<std::string, std::string>> gebucht = {
      {"ZSR1", "2/1/A70.00+30.00/1"}, {"ZSG1", "1/1/A0.00+30.00/1"}, {"ZSR3", "1/1/A50.00+0.00/1"}};
  std::string rest = befund.size() > 2 ? befund.substr(1, befund.size() - 2) : std::string();
  std::size_t n = 0;
  for (std::size_t p = 0, q; (q = rest.find(';', p)) != std::string::npos; p = q + 1, ++n) {
    const std::string e = rest.substr(p, q - p);
    SCOPED_TRACE(e + " in " + befund);
    ASSERT_LT(n, gebucht.size());
    const std::string kopf = gebucht[n].first + " ";
    ASSERT_EQ(e.rfind(kopf, 0), 0u);
    const std::size_t leer = e.rfind(' ');
    const std::string stand = e.substr(kopf.size(), leer - kopf.size()), marke = e.substr(leer + 1);
    if (stand == gebucht[n].second) {
      EXPECT_TRUE(marke == "m" || marke == "p" || marke == "-") << "posted, but its mark says otherwise";
    } else {
      EXPECT_EQ(stand, "0/0/O0.00+0.00/0") << "half posted";
      EXPECT_TRUE(marke == "n" || marke == "m") << "marked as posted without its bookings";
    }
  }
  EXPECT_EQ(n, gebucht.size()) << befund;
}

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

    // (the answer of kJeZeile after an uninterrupted posting, and the
    // kills after which a line stood marked)
    {
      standZurueck();
      const auto u = eval(plus(kLauf, {kJeZeile}));
      ASSERT_EQ(u.size(), kLauf.size() + 1) << output_;
      EXPECT_EQ(u.back(), "\"ZSR1 2/1/A70.00+30.00/1 -;ZSG1 1/1/A0.00+30.00/1 -;ZSR3 1/1/A50.00+0.00/1 -;\"");
    }
    int getoetet = 0, mitMarken = 0;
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
      const auto halb = eval({kSzahl, kJeZeile});
      ASSERT_EQ(halb.size(), 2u) << output_;
      ganzOderNicht(halb[1]);
      if (halb[1].find(" p;") != std::string::npos || halb[1].find(" m;") != std::string::npos) ++mitMarken;
      r = eval(plus(kLauf, kBefund));
      ASSERT_EQ(r.size(), kLauf.size() + kBefund.size()) << output_;
      EXPECT_EQ(std::vector<std::string>(r.end() - static_cast<std::ptrdiff_t>(kBefund.size()), r.end()), soll)
          << output_;
      if (HasFailure()) break;
    }
    EXPECT_GT(getoetet, 20) << "the posting was not killed at its steps";
    EXPECT_GT(mitMarken, 0) << "no kill came while lines stood marked";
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
    // (its lines go in blocks of one server transaction each, their items
    // read and locked together as a block begins, the archive's keys
    // looked up together, the rows the block locked or wrote served again
    // without a read: line by line, each its own transaction, the run took
    // 56 round trips a line, the blocks first 4.5)
    EXPECT_LE(fahrten, kViele) << "the lines' reads were not served by the block's";
  });
}

// Lines of every kind in one block on the server and the same run in the
// folder: a payment with its discount over the item's tax key, one with an
// exchange loss, an invoice and a credit note set against it, a line whose
// item no longer matches it (left unposted), each payment number's transit
// lines.  The journal lines, items, history lines, posted copies and the
// lines left are the folder's.
TEST_F(ZahllaufServerGezaehlt, EveryKindOfLineInABlockEndsAsInTheFolder) {
  ASSERT_GT(ohneDateien(srv_.path()), 10u);
  const std::vector<std::string> t = {
      kBuchen, aufbau().front(),
      zahllaufPosten("ZSD1", "R", "70000", 100, 98, "000000000007"),
      "RECH->(RLOCK()), RECH->ST_SCHL := '9', RECH->ZKODE := 'Z10', RECH->GKONTONR := '3400', RECH->(DBUNLOCK()), "
      "SZAHL->(RLOCK()), "
      "SZAHL->SKONTO := 2, SZAHL->(DBUNLOCK()), .T.",
      zahllaufPosten("ZSU1", "R", "70002", 900, 940, "000000000007"),
      "RECH->(RLOCK()), RECH->FW_KODE := 'USD', RECH->FW_BETRAG := 1000, RECH->GKONTONR := '3400', "
      "RECH->(DBUNLOCK()), SZAHL->(RLOCK()), "
      "SZAHL->FW_ZAHLUNG := 1000, SZAHL->KURSDIF := -40, SZAHL->(DBUNLOCK()), .T.",
      zahllaufPosten("ZSR1", "R", "70000", 100, 100, "000000000008"),
      zahllaufPosten("ZSG1", "G", "70000", 30, -30, "000000000008"),
      // (its line names another item's number)
      zahllaufPosten("ZSW1", "R", "70001", 40, 40, "000000000009"),
      "SZAHL->(RLOCK()), SZAHL->RECH_NR := 'ZSW9', SZAHL->(DBUNLOCK()), SZAHL->(DBCLOSEAREA()), .T.",
      kLauf[0], kLauf[1],
      "aJ := {}, BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| AADD(aJ, ART + ' ' + TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + "
      "LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ' ' + TRIM(LEFT(BUCH_TEXT, 20)))}, "
      "{|| LEFT(BUCH_2TEXT, 2) == 'ZL' .AND. !DELETED()})), ASORT(aJ), cJ := '', AEVAL(aJ, {|x| cJ := cJ + x + ';'}), cJ",
      "opendbf('QXALTR', 'ALTR'), opendbf('QXBZAHL', 'BZAHL'), cP := '', "
      "AEVAL({{'ZSD1', 'R'}, {'ZSU1', 'R'}, {'ZSR1', 'R'}, {'ZSG1', 'G'}, {'ZSW1', 'R'}}, {|x| nH := 0, "
      "BZAHL->(DBEVAL({|| nH := nH + 1}, {|| TRIM(NUMMER) == x[1]})), cP := cP + x[1] + "
      "IF(QXSEEK('RECH', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(RECH->NUMMER) == x[1], "
      "' O' + RECH->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + "
      "LTRIM(STR(BIS_GUT, 14, 2)) + '/' + LTRIM(STR(BIS_SONS, 14, 2))), "
      "IF(QXSEEK('ALTR', 1, 'K' + PADR(x[1], 15) + x[2]) <> 'EOF()' .AND. TRIM(ALTR->NUMMER) == x[1], "
      "' A' + ALTR->(LTRIM(STR(BIS_ZAHL, 14, 2)) + '/' + LTRIM(STR(BIS_SKONTO, 14, 2)) + '/' + "
      "LTRIM(STR(BIS_GUT, 14, 2)) + '/' + LTRIM(STR(BIS_SONS, 14, 2))), ' -')) + ' h' + LTRIM(STR(nH)) + ';'}), cP",
      "opendbf('QXUML', 'UML'), cU := '', UML->(DBEVAL({|| cU := cU + TRIM(RECH_NR) + '=' + LTRIM(STR(ZAHLUNG, 14, 2)) + "
      "'/' + LTRIM(STR(SKONTO, 14, 2)) + ';'}, {|| LEFT(RECH_NR, 2) == 'ZS'})), cL := '', "
      "SZAHL->(DBGOTOP(), DBEVAL({|| cL := cL + TRIM(RECH_NR) + '=' + LTRIM(STR(ZAHLUNG, 14, 2)) + ';'}, "
      "{|| !DELETED()})), cU + ' | ' + cL"};
  const auto [ntx, srv] = beide(t);
  ASSERT_EQ(ntx.size(), t.size()) << ntxAusgabe_;
  ASSERT_EQ(srv.size(), t.size()) << output_;
  EXPECT_EQ(ntx[11], "7") << ntxAusgabe_;
  // (the discount over the tax key, the exchange loss, the offsets, a
  // transit group of two payments and one of one)
  const std::string& j = ntx[12];
  for (const char* z : {"KS ", "KW 70002>2150 -40.00", "KA > 30.00 ZSR1", "KB > 30.00 ZSG1", "KZ 70000>1360 98.00 ZSD1",
                        "KZ 70002>1360 940.00 ZSU1", "KZ 70000>1360 70.00 ZSR1", "B  >1361 1038.00", "B  1360>1361 70.00"})
    EXPECT_NE(j.find(z), std::string::npos) << z << " in " << j;
  EXPECT_EQ(j.find("ZSW"), std::string::npos) << j;
  EXPECT_EQ(ntx[13], "\"ZSD1 A98.00/2.00/0.00/0.00 h1;ZSU1 A940.00/0.00/0.00/-40.00 h1;ZSR1 A70.00/0.00/30.00/0.00 h1;"
                     "ZSG1 A0.00/0.00/30.00/0.00 h1;ZSW1 O0.00/0.00/0.00/0.00 h0;\"")
      << ntxAusgabe_;
  for (std::size_t i = 11; i < t.size(); ++i) EXPECT_EQ(srv[i], ntx[i]) << "#" << i << "\n" << output_;
  aufServer([&] {
    const std::string hl = hledgerAufServer({"202403"});
    EXPECT_EQ(hl.substr(0, 3), "OK ") << hl;
  });
}

INSTANTIATE_TEST_SUITE_P(Stellen, ZahllaufServer, ::testing::Values("QX_TEST_KILL_AT_STATEMENT", "QX_TEST_KILL_AT_WRITE"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return i.index == 0 ? std::string("Anweisungen") : std::string("Dateien");
                         });

}  // namespace
}  // namespace qx::fibu::test
