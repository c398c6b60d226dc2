// The account sheet and the totals-and-balances list of the demo company on
// the database server against the same lists of the folder copy: the rows
// are equal, and the server answers the run's reads in sets: the journal
// records of an account's lines and the chart's accounts of every period
// are read in a few transactions, not one a line or a totals row.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qxfibu/common/server_firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"
#include "qxfibu/listen/listen_server_testutil.h"

namespace qx::fibu::test {
namespace {

// The account sheet's selection memory: every account, the periods of 2024.
const char* kKBlattGedaechtnis =
    "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + "
    "'SPALTE-PERIODE-BIS = \"2024/12\"' + CHR(13) + CHR(10) + 'VORSCHAU-001 = \"N\"' + CHR(13) + CHR(10)), "
    "'QXLISTEKBLATT.DBI')";
const char* kKBlattLauf =
    "nKBlattWahl := -5, cKBlattNr := '01', aKBlattINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
    "'QXLISTEKBLATT.INI'), cKBlattAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeKBlatt_Druck()";
// The sheet's rows in record order, every field the lines fill; and their number.
const char* kKBlattZeilen =
    "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KBlatt', 'ZW', .T.), ZW->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + ' ' "
    "+ PERIODE + ' ' + TRIM(BELEGNR) + ' ' + TRIM(DATUM) + ' ' + LTRIM(STR(SOLL, 12, 2)) + '/' + "
    "LTRIM(STR(HABEN, 12, 2)) + ' ' + TRIM(GKONTO) + ' ' + TRIM(ST_SCHL) + ' ' + LTRIM(STR(ST_BETRAG, 12, 2)) + ' ' + "
    "TRIM(BUCH_TEXT) + ' ' + BUCHSNR)})), ZW->(DBCLOSEAREA()), STR(LEN(aR), 6) + ':' + Variable2Text(aR)";

// The totals list's computation over the year 2024 (period and year
// columns) into a work table of the test's own; its rows.
const char* kSuSaLauf =
    "aS := {{'KONTONR','C',7,0},{'ART','C',1,0},{'KONTOBEZ','C',30,0},{'LETZBUCH','C',10,0},"
    "{'E_SALDO','N',15,2},{'SOLL','N',15,2},{'HABEN','N',15,2},{'SALDO','N',15,2},{'J_E_SALDO','N',15,2},"
    "{'J_SOLL','N',15,2},{'J_HABEN','N',15,2},{'J_SALDO','N',15,2},{'KONSO','C',10,2}}, "
    "cP := cQXTemp + 'SUSA', CreateDBFTemp(@cP, 'ZWIWERTE', aS, 'KONTONR'), cVPeriode := '202401', "
    "cBPeriode := '202412', cVJahr := '202401', cBJahr := '202412', ListeSuSa_Ermitteln(0, 'Demo', '')";
const char* kSuSaZeilen =
    "aR := {}, ZWIWERTE->(DBGOTOP(), DBEVAL({|| AADD(aR, TRIM(KONTONR) + ART + ' ' + TRIM(KONTOBEZ) + ' ' + "
    "TRIM(LETZBUCH) + ' ' + TRIM(KONSO) + ' ' + LTRIM(STR(E_SALDO, 12, 2)) + ' ' + LTRIM(STR(SOLL, 12, 2)) + ' ' + "
    "LTRIM(STR(HABEN, 12, 2)) + ' ' + LTRIM(STR(SALDO, 12, 2)) + ' | ' + LTRIM(STR(J_E_SALDO, 12, 2)) + ' ' + "
    "LTRIM(STR(J_SOLL, 12, 2)) + ' ' + LTRIM(STR(J_HABEN, 12, 2)) + ' ' + LTRIM(STR(J_SALDO, 12, 2)))})), "
    "STR(LEN(aR), 6) + ':' + Variable2Text(aR)";

// 50 more cross-reference lines for each line of the first account of
// 2024/03 (copies pointing to the same journal records).
const char* kMehrLinien =
    "cDirPeriode := 'R:\\QX5\\FIRMA1\\202403\\', opendbf('QXKTO_X', 'X'), X->(DBGOTOP()), cK := X->KONTONR, "
    "aX := {}, X->(DBEVAL({|| AADD(aX, {KONTONR, PERIODE, S_H, ST_JN, SATZNR})}, {|| KONTONR == cK})), "
    "AEVAL(ARRAY(50), {|| AEVAL(aX, {|x| X->(DBAPPEND()), X->KONTONR := x[1], X->PERIODE := x[2], X->S_H := x[3], "
    "X->ST_JN := x[4], X->SATZNR := x[5], X->(DBCOMMIT()), X->(DBUNLOCK())})}), closedbf('X'), LEN(aX) * 50";
// In each period of 2024 a totals row of 1 for each of the chart's first
// 30 accounts.
const char* kMehrSummen =
    "opendbf('QXKTO', 'K'), aK := {}, K->(DBGOTOP()), K->(DBEVAL({|| AADD(aK, KONTONR)}, nil, {|| LEN(aK) < 30})), "
    "closedbf('K'), AEVAL({'202401','202402','202403','202404','202405','202406','202407','202408','202409',"
    "'202410','202411','202412'}, {|p| cDirPeriode := 'R:\\QX5\\FIRMA1\\' + p + '\\', opendbf('QXKTOSUM', 'T'), "
    "AEVAL(aK, {|k| T->(DBAPPEND()), T->PERIODE := p, T->KONTONR := k, T->SOLL := 1, T->BEW_ANZ := 1, "
    "T->(DBCOMMIT()), T->(DBUNLOCK())}), closedbf('T')}), LEN(aK) * 12";

// 300 more general-ledger accounts in the chart, each with a totals row
// in 2024/03.
const char* kMehrKonten =
    "opendbf('QXKTO', 'K'), AEVAL(ARRAY(300), {|x, i| K->(DBAPPEND()), K->ART := 'S', "
    "K->KONTONR := LTRIM(STR(30000 + i)), K->KONTOBEZ := 'Neu ' + LTRIM(STR(i)), K->(DBCOMMIT()), K->(DBUNLOCK())}), "
    "closedbf('K'), cDirPeriode := 'R:\\QX5\\FIRMA1\\202403\\', opendbf('QXKTOSUM', 'T'), "
    "AEVAL(ARRAY(300), {|x, i| T->(DBAPPEND()), T->PERIODE := '202403', T->KONTONR := LTRIM(STR(30000 + i)), "
    "T->SOLL := i, T->BEW_ANZ := 1, T->(DBCOMMIT()), T->(DBUNLOCK())}), closedbf('T'), 300";

// The same 300 accounts with a totals row in each period of 2024.
const char* kMehrKontenImJahr =
    "opendbf('QXKTO', 'K'), AEVAL(ARRAY(300), {|x, i| K->(DBAPPEND()), K->ART := 'S', "
    "K->KONTONR := LTRIM(STR(30000 + i)), K->KONTOBEZ := 'Neu ' + LTRIM(STR(i)), K->(DBCOMMIT()), K->(DBUNLOCK())}), "
    "closedbf('K'), AEVAL(ARRAY(12), {|x, m, p| p := '2024' + PADL(LTRIM(STR(m)), 2, '0'), "
    "cDirPeriode := 'R:\\QX5\\FIRMA1\\' + p + '\\', opendbf('QXKTOSUM', 'T'), "
    "AEVAL(ARRAY(300), {|y, i| T->(DBAPPEND()), T->PERIODE := p, T->KONTONR := LTRIM(STR(30000 + i)), "
    "T->SOLL := i + m, T->BEW_ANZ := 1, T->(DBUNLOCK())}), T->(DBCOMMIT()), closedbf('T')}), 3600";

// The run on both copies after the step `mehr` (made on both) added rows
// to read: its results {folder, server}, the rows added (the step's
// result) and the server copy's transactions of the run before and after.
struct Gewachsen {
  long long vorher = 0, nachher = 0;
  int mehr = 0;
  std::vector<std::string> ntx, srv;
};

class ListenSaetze : public ServerTransaktionen {
 protected:
  Gewachsen gewachsen(const char* mehr, const std::vector<std::string>& lauf) {
    Gewachsen g;
    EXPECT_EQ(eval({mehr}).size(), 1u) << output_;
    g.ntx = eval(lauf);
    EXPECT_EQ(g.ntx.size(), lauf.size()) << output_;
    aufServer([&] {
      g.vorher = transaktionen([&] { eval(lauf); });
      const auto m = eval({mehr});
      if (m.size() == 1) g.mehr = std::atoi(m[0].c_str());
      g.nachher = transaktionen([&] { g.srv = eval(lauf); });
    });
    EXPECT_EQ(g.srv.size(), lauf.size()) << output_;
    g.ntx.resize(lauf.size());
    g.srv.resize(lauf.size());
    return g;
  }
  // The step `mehr` (300 more accounts among them) and the totals list of
  // the year on the folder copy: the list's results.
  std::vector<std::string> susaImOrdner(const char* mehr) {
    EXPECT_EQ(eval({mehr}).size(), 1u) << output_;
    std::vector<std::string> ntx = eval({kSuSaLauf, kSuSaZeilen});
    if (ntx.size() != 2u) ADD_FAILURE() << output_;
    ntx.resize(2);
    if (ntx[1].find("30300S Neu 300") == std::string::npos) ADD_FAILURE() << ntx[1];
    return ntx;
  }
};

TEST_F(ListenSaetze, TheAccountSheetReadsItsJournalRecordsInSetsAndEqualsTheFolders) {
  const Gewachsen g = gewachsen(kMehrLinien, {kKBlattGedaechtnis, kKBlattLauf, "GuiTestLog()", kKBlattZeilen});
  ASSERT_GE(g.mehr, 50) << output_;
  EXPECT_EQ(g.srv[2], g.ntx[2]) << output_;
  EXPECT_GT(std::atoi(g.ntx[3].c_str() + 1), g.mehr) << g.ntx[3];
  EXPECT_EQ(g.srv[3], g.ntx[3]) << output_;
  // (each line's journal record read on its own was a transaction of its own)
  EXPECT_LT(g.nachher - g.vorher, g.mehr / 10) << g.mehr << " more lines, transactions " << g.vorher << " / "
                                               << g.nachher;
}

TEST_F(ListenSaetze, TheTotalsListReadsEachAccountOnceAndEqualsTheFolders) {
  const Gewachsen g = gewachsen(kMehrSummen, {kSuSaLauf, kSuSaZeilen});
  ASSERT_EQ(g.mehr, 360) << output_;
  ASSERT_GT(std::atoi(g.ntx[1].c_str() + 1), 30) << g.ntx[1];
  EXPECT_EQ(g.srv[0], g.ntx[0]) << output_;
  EXPECT_EQ(g.srv[1], g.ntx[1]) << output_;
  // (each totals row's account sought in the chart was a transaction of its own)
  EXPECT_LT(g.nachher - g.vorher, g.mehr / 10) << g.mehr << " more totals rows, transactions " << g.vorher << " / "
                                               << g.nachher;
}

// The chart is read in a few statements, not sought once for each account
// the totals name: 300 more accounts with a totals row each were 300 more
// statements, now the same few (the records come in one read by their
// numbers), and the list is the folder's.  (The server's own scan counters
// do not tell this: an index scan for a list of numbers counts one scan a
// number, and whether the server takes it or a sequential scan depends on
// when it last analysed the table.)
TEST_F(ListenSaetze, TheTotalsListReadsTheChartInAFewReadsNotOneAnAccount) {
  const auto ntx = susaImOrdner(kMehrKonten);
  if (HasFailure()) return;
  std::vector<std::string> srv, vorher;
  Gesendet ohne, mit;
  aufServer([&] {
    ohne = gesendet([&] { vorher = eval({kSuSaLauf, kSuSaZeilen}); });
    ASSERT_EQ(eval({kMehrKonten}).size(), 1u) << output_;
    mit = gesendet([&] { srv = eval({kSuSaLauf, kSuSaZeilen}); });
  });
  ASSERT_EQ(vorher.size(), 2u) << output_;
  ASSERT_EQ(srv.size(), 2u) << output_;
  EXPECT_EQ(srv[1], ntx[1]);
  ASSERT_GT(ohne.anweisungen, 0) << "the statements were not counted";
  EXPECT_LT(mit.anweisungen - ohne.anweisungen, 30)
      << "300 more accounts: " << ohne.anweisungen << " statements before, " << mit.anweisungen << " after";
}

// The totals list of the year costs a few round trips a period, however
// many totals rows a period holds (here 300 more in each): the register's
// periods are read in one walk, and a period's totals rows come in one
// read by their numbers (its table's open and close aside).  A walk of
// each period's rows in windows growing from 64 rows, and the register
// read again after each period, took about 240 round trips and 150
// statements for the year here (now about 130 and 80); the program's start
// is taken off.
TEST_F(ListenSaetze, TheTotalsListOfTheYearTakesAFewRoundTripsAPeriod) {
  const auto ntx = susaImOrdner(kMehrKontenImJahr);
  if (HasFailure()) return;
  std::vector<std::string> srv;
  Gesendet start, lauf;
  aufServer([&] {
    ASSERT_EQ(eval({kMehrKontenImJahr}, 120).size(), 1u) << output_;
    std::vector<std::string> leer;
    start = gesendet([&] { leer = eval({"'leer'"}); });
    lauf = gesendet([&] { srv = eval({kSuSaLauf, kSuSaZeilen}); });
    ASSERT_EQ(leer.size(), 1u) << output_;
  });
  ASSERT_EQ(srv.size(), 2u) << output_;
  EXPECT_EQ(srv[1], ntx[1]);
  ASSERT_GT(start.fahrten, 0) << "the round trips were not counted";
  const long long fahrten = lauf.fahrten - start.fahrten, anweisungen = lauf.anweisungen - start.anweisungen;
  // (twelve periods: each one's table opened, its first rows, its rows by
  // number and its close, with their statements' preparations)
  EXPECT_LE(fahrten, 12 * 10 + 40) << "the totals list of 12 periods took " << fahrten << " round trips";
  EXPECT_LE(anweisungen, 12 * 6 + 40) << "the totals list of 12 periods sent " << anweisungen << " statements";
}

// Two clerks post 40 bookings each into 2024/03 while the totals list and
// the open-item list run over the year on the server: the lists read in
// their snapshot or their own reads and take no lock a booking waits for;
// every booking is there afterwards, the totals row of the accounts booked
// has them all, and each list ends as without the clerks.
TEST_F(ListenSaetze, ClerksBookingWhileTheTotalsAndOpenItemListsRunNeitherWaitNorLoseABooking) {
  const std::string buchungen =
      "AEVAL(ARRAY(40), {|x, i| " + listen::test::listenBuchung("P-1", "20240315", " ", "4200", "1200", 1, "", 0, "Parallel") + "})";
  auto clerk = [&](const char* sb) {
    return std::vector<std::string>{std::string(listen::test::kListenBuchVariablen) + ", cp_sbnr := '" + sb + "'",
                                    "cPeriode := '202403', OPENPERIODE(2024, 3)", buchungen,
                                    "KTOSUM->(DBSEEK('2024034200   ')), LTRIM(STR(KTOSUM->SOLL, 12, 2))"};
  };
  const std::string summe4200 =
      "cDirPeriode := 'R:\\QX5\\FIRMA1\\202403\\', opendbf('QXKTOSUM', 'T'), T->(DBSETORDER(1)), "
      "T->(DBSEEK('2024034200   ')), nS := T->SOLL, closedbf('T'), opendbf('QXBUCH', 'B'), nB := 0, "
      "B->(DBEVAL({|| nB := nB + 1}, {|| TRIM(BUCH_TEXT) == 'Parallel'})), closedbf('B'), "
      "LTRIM(STR(nS, 12, 2)) + ' ' + LTRIM(STR(nB))";
  const std::vector<std::string> listen = {
      kSuSaLauf, kSuSaZeilen,
      "GuiTestClock(36000, STOD('20240315')), cp_datum := '15.03.2024', cOpAusgabe := 'DATEI'",
      "GuiTestScript({{'CLICK', 'Drucken'}, '10000', 13, {'CLICK', 'Start'}, 27}), QxListeOp(), GuiTestLog()"};
  aufServer([&] {
    const auto vorher = eval({summe4200});
    ASSERT_EQ(vorher.size(), 1u) << output_;
    const auto allein = eval(listen);
    ASSERT_EQ(allein.size(), listen.size()) << output_;
    std::string a1, a2, al;
    int r1 = -1, r2 = -1, rl = -1;
    std::thread t1([&] { r1 = qxeval(clerk("001"), a1, {.sekunden = 120}); });
    std::thread t2([&] { r2 = qxeval(clerk("002"), a2, {.sekunden = 120}); });
    std::thread tl([&] { rl = qxeval(listen, al, {.sekunden = 120}); });
    t1.join();
    t2.join();
    tl.join();
    EXPECT_EQ(r1, 0) << a1;
    EXPECT_EQ(r2, 0) << a2;
    EXPECT_EQ(rl, 0) << al;
    for (const std::string* a : {&a1, &a2, &al}) {
      EXPECT_EQ(a->find("gesperrt"), std::string::npos) << *a;
      EXPECT_EQ(a->find("Fehler"), std::string::npos) << *a;
    }
    // the lists ran over the year as they did alone (the bookings lie in
    // its range, so the totals show them or not, as the snapshot began)
    std::vector<std::string> zeilen;
    std::istringstream in(al);
    for (std::string l; std::getline(in, l);) zeilen.push_back(l);
    ASSERT_EQ(zeilen.size(), listen.size() + 1) << al;
    EXPECT_EQ(zeilen.back(), allein.back()) << al;
    EXPECT_EQ(zeilen[2].substr(0, 7), allein[1].substr(0, 7)) << al;
    const auto nachher = eval({summe4200});
    ASSERT_EQ(nachher.size(), 1u) << output_;
    const double s0 = std::atof(vorher[0].c_str() + 1), s1 = std::atof(nachher[0].c_str() + 1);
    EXPECT_DOUBLE_EQ(s1, s0 + 80) << vorher[0] << " / " << nachher[0];
    EXPECT_NE(nachher[0].find(" 80\""), std::string::npos) << nachher[0];
  });
}

}  // namespace
}  // namespace qx::fibu::test
