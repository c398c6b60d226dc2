// The closing run on a copy of the demo company with bookings in 2024/11,
// 2024/12 and 2025/01 (the business year ends in December): the totals
// and carried balances worked out by hand, a second run giving the same,
// the refusals of a held journal, the three ways opening balances survive,
// a run killed at many points and resumed, and hledger's movements of
// every period against the rebuilt totals.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// Revenue and rent of one period posted through the journal writer.
std::string buchung(const std::string& p, int erloes, int miete) {
  return "cp_sbnr := '001', cPeriode := '" + p + "', cBuchArt := 'SA ', cBelNr := 'B-1', cBelDat := '" + p +
         "15', cStSH := ' ', cRechNr := '', cKST := '', cSplitNr := '', cKTO_disp := SPACE(7), nKTO_Summe := 0, "
         "cSperre := '', OPENPERIODE(0, 0, '" + p + "'), buchAdd('  ', '1200', '8400', " + std::to_string(erloes) +
         ", '', 0, 'Erloes', '', 0), buchAdd('  ', '4200', '1200', " + std::to_string(miete) +
         ", '', 0, 'Miete', '', 0), CLOSEPERIODE()";
}

const char* kJahresende = "SYSDAT->(RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())";

// The totals of a period as "account:E_SALDO/SOLL/HABEN;" in account order.
std::string summen(const std::string& p) {
  return "OPENPERIODE(0, 0, '" + p + "'), cS := '" + p + " ', KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + "
         "TRIM(KONTONR) + ':' + LTRIM(STR(E_SALDO, 14, 2)) + '/' + LTRIM(STR(SOLL, 14, 2)) + '/' + "
         "LTRIM(STR(HABEN, 14, 2)) + ';'})), CLOSEPERIODE(), cS";
}

// Closing state of the register: "period:TEXT4 without its date;" with the
// date replaced by D when it is the working date or the day before (a run
// made before midnight and checked after it).
const char* kRegister =
    "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ':' + "
    "STRTRAN(STRTRAN(TRIM(INFO->TEXT4), DTOS(DATE()), 'D'), DTOS(DATE() - 1), 'D') + "
    "';'}, {|| INFO->ART == 'P0' .AND. INFO->KEY1 >= '202410'})), cZ";

const char* kNov = "\"202411 1200:0.00/1000.00/300.00;4200:0.00/300.00/0.00;8400:0.00/0.00/1000.00;\"";
const char* kDez = "\"202412 1200:-700.00/500.00/200.00;4200:-300.00/200.00/0.00;8400:1000.00/0.00/500.00;\"";
// the year-end: balance sheet account 1200 carried, 4200 and 8400 start at
// zero, the carry-forward account 9000 takes the counter-amount
const char* k13 = "\"202413 1200:-1000.00/0.00/0.00;4200:0.00/0.00/0.00;8400:0.00/0.00/0.00;9000:1000.00/0.00/0.00;\"";
const char* kJan =
    "\"202501 1200:-1000.00/700.00/100.00;4200:0.00/100.00/0.00;8400:0.00/0.00/700.00;9000:1000.00/0.00/0.00;\"";

class Abschluss : public OhneBuchungen<FibuDemo> {
 protected:
  std::vector<std::string> mitBuchungen(std::vector<std::string> danach) {
    std::vector<std::string> t = {buchung("202411", 1000, 300), buchung("202412", 500, 200), buchung("202501", 700, 100),
                                  kJahresende};
    t.insert(t.end(), danach.begin(), danach.end());
    return t;
  }
  std::vector<std::string> alleSummen() {
    return eval({summen("202411"), summen("202412"), summen("202413"), summen("202501")});
  }
};

TEST_F(Abschluss, HandDerivedTotalsTwiceTheSame) {
  auto r = eval(mitBuchungen({"STR(VerwPER_ABSCHL(2), 1)", kRegister, "FILE('R:\\QX5\\FIRMA1\\202502\\QXBUCH.DBF')"}));
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[4], "\"1\"");
  // December is a year-end period now; the working date reached the last
  // period, so 2025/02 follows
  EXPECT_EQ(r[5], "\"202410:D;202411:D;202412:D<J>;202413:D;202501:D;202502:;\"");
  EXPECT_EQ(r[6], ".t.");
  auto s = alleSummen();
  ASSERT_EQ(s.size(), 4u) << output_;
  EXPECT_EQ(s[0], kNov);
  EXPECT_EQ(s[1], kDez);
  EXPECT_EQ(s[2], k13);
  EXPECT_EQ(s[3], kJan);
  // the second run: the same totals, the same stamps; 2025/02 receives the
  // carried balances of January
  r = eval({"STR(VerwPER_ABSCHL(2), 1)", kRegister, summen("202502")});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"202410:D;202411:D;202412:D<J>;202413:D;202501:D;202502:D;202503:;\"");
  EXPECT_EQ(r[2], "\"202502 1200:-1600.00/0.00/0.00;4200:-100.00/0.00/0.00;8400:700.00/0.00/0.00;9000:1000.00/0.00/0.00;\"");
  EXPECT_EQ(alleSummen(), s);
}

TEST_F(Abschluss, LinesMarkedForRemovalAreBlankedAndNotCounted) {
  auto r = eval(mitBuchungen({"OPENPERIODE(0, 0, '202411'), BUCH->(DBGOTO(1)), BUCH->(RLOCK()), BUCH->FIB_DAT := 'LOESCH', "
                              "BUCH->(DBUNLOCK()), CLOSEPERIODE()",
                              "VerwPER_ABSCHL(2)", summen("202411"),
                              "OPENPERIODE(0, 0, '202411'), BUCH->(DBGOTO(1)), BUCH->SOLL + BUCH->HABEN + "
                              "STR(BUCH->BETRAG, 5) + BUCH->FIB_DAT"}));
  ASSERT_EQ(r.size(), 8u) << output_;
  // (8400 had no other line: the totals rebuilt hold no row of it)
  EXPECT_EQ(r[6], "\"202411 1200:0.00/0.00/300.00;4200:0.00/300.00/0.00;\"");
  EXPECT_EQ(r[7].find_first_not_of("\" 0"), std::string::npos) << r[7];
}

// The closing run's progress display "FI VERW PER" has its window in the
// shipped masks, shows the company in its title and a phase per period
// ("Periode: " + the period) and is closed at the end.  The display's
// level-1 entry of aQxProgress: {window, run, phases, -, -, last text}.
TEST_F(Abschluss, TheRunShowsItsProgressInTheShippedWindow) {
  auto r = eval(mitBuchungen(
      {"QxProgressStart('FI VERW PER', 'Probe'), cFenster := VALTYPE(aQxProgress[1][1]), QxProgressENDE(), cFenster",
       "STR(VerwPER_ABSCHL(2), 1) + '|' + VALTYPE(aQxProgress[1][1]) + '|' + aQxProgress[1][2] + '|' + "
       "LTRIM(STR(aQxProgress[1][3])) + '|' + aQxProgress[1][6]"}));
  ASSERT_GE(r.size(), 6u) << output_;
  const std::size_t n = r.size();
  EXPECT_EQ(r[n - 2], "\"O\"") << output_;
  // 14 periods from 2024/01 to 2025/01 (with the 13th), the last one's text
  EXPECT_EQ(r[n - 1], "\"1|U|FI_VERW_PER.PRO|14|Periode: 202501\"") << output_;
}

// A journal another program holds stops the run with its message and the
// error colour: its own journal before the period is touched, a journal
// the run would need later before any totals change (named with why: it is
// there and in use); the period
// being closed keeps its mark and the next unattended run takes it up.
TEST_F(Abschluss, HeldJournalStopsTheRunAndTheNextRunResumes) {
  auto r = eval(mitBuchungen(
      {"VerwPER_ABSCHL(2)", buchung("202412", 50, 0),
       "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'KLERK', .T.), cp_firma := 'FIRMA1', "
       "cNachtlaufText := '', okNachtlaufRot := .F., STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText + '|' + "
       "IF(okNachtlaufRot, 'rot', 'gruen')",
       "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ':' + LEFT(INFO->TEXT4, 7) + ';'}, "
       "{|| INFO->ART == 'P0' .AND. 'ABBRUCH' $ INFO->TEXT4})), cZ",
       "cNachtlaufText := '', QXSEEK('INFO', 1, 'P0202412'), GuiTestScript({'j'}), STR(VerwPER_ABSCHL(0), 1) + '|' + "
       "cNachtlaufText",
       "KLERK->(DBCLOSEAREA()), cNachtlaufText := '', STR(VerwPER_ABSCHL(1), 1) + '|' + cNachtlaufText",
       kRegister}));
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[6], "\"1|Abschlusslauf: " + path("QX5/FIRMA1/202412/QXBUCH.DBF").string() + " ist in Benutzung !|rot\"");
  // the run stopped in its first period, before any totals changed
  EXPECT_EQ(r[7], "\"202401:ABBRUCH;\"") << r[7];
  // the period's own journal held: in use, before the period is marked
  EXPECT_EQ(r[8], "\"1|Abschlusslauf: " + path("QX5/FIRMA1/202412/QXBUCH.DBF").string() + " ist in Benutzung !\"");
  EXPECT_EQ(r[9], "\"1|Abschlusslauf:  ok\"");
  EXPECT_EQ(r[10].find("ABBRUCH"), std::string::npos) << r[10];
  auto s = alleSummen();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[1], "\"202412 1200:-700.00/550.00/200.00;4200:-300.00/200.00/0.00;8400:1000.00/0.00/550.00;\"");
}

// The next period's journal held while a period is closed: that period's
// totals are not touched (it is left at "ABBRUCH"), the message names the
// next journal as in use (it is there: not as missing).
TEST_F(Abschluss, HeldNextJournalIsNamedAndLeavesTheTotals) {
  auto r = eval(mitBuchungen(
      {"VerwPER_ABSCHL(2)", buchung("202411", 40, 0), summen("202411"),
       "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202412\\QXBUCH.DBF', 'KLERK', .T.), "
       "QXSEEK('INFO', 1, 'P0202411'), GuiTestScript({'j'}), STR(VerwPER_ABSCHL(0), 1)",
       summen("202411"), kRegister, "KLERK->(DBCLOSEAREA()), 'zu'"}));
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[8], r[6]) << "the totals of the stopped period changed";
  EXPECT_NE(r[9].find("202411:ABBRUCH"), std::string::npos) << r[9];
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF").string());
  EXPECT_EQ(log.find("Datei fehlt"), std::string::npos) << "the journal is there: " << log;
  EXPECT_NE(log.find("FEHLER: " + path("QX5/FIRMA1/202412/QXBUCH.DBF").string() + " ist in Benutzung !"), std::string::npos) << log;
}

// A journal of a period after the next one held by another program: the
// run would empty the next period's totals and then stop there, so it
// stops before it empties any: every period's totals stay as they were, and
// once the journal is free the next unattended run ends as a whole run.
TEST_F(Abschluss, HeldLaterJournalStopsTheRunBeforeAnyTotalsChange) {
  auto r = eval(mitBuchungen({"VerwPER_ABSCHL(2)", buchung("202411", 40, 0)}));
  ASSERT_EQ(r.size(), 6u) << output_;
  const auto vorher = alleSummen();
  ASSERT_EQ(vorher.size(), 4u) << output_;
  r = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202413\\QXBUCH.DBF', 'KLERK', .T.), "
            "QXSEEK('INFO', 1, 'P0202411'), GuiTestScript({'j'}), STR(VerwPER_ABSCHL(0), 1)",
            summen("202411"), summen("202412"), summen("202413"), summen("202501"), kRegister,
            "KLERK->(DBCLOSEAREA()), 'zu'"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[0], "\"1\"");
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(r[i + 1], vorher[i]) << "the totals of a period changed";
  EXPECT_NE(r[5].find("202411:ABBRUCH"), std::string::npos) << r[5];
  EXPECT_EQ(r[5].find("202412:ABBRUCH"), std::string::npos) << r[5];
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF").string());
  EXPECT_EQ(log.find("Datei fehlt"), std::string::npos) << "the journal is there: " << log;
  EXPECT_NE(log.find(path("QX5/FIRMA1/202413/QXBUCH.DBF").string() + " ist in Benutzung !"), std::string::npos) << log;
  r = eval({"STR(VerwPER_ABSCHL(1), 1)", kRegister});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1].find("ABBRUCH"), std::string::npos) << r[1];
  const auto fortgesetzt = alleSummen();
  ASSERT_EQ(eval({"STR(VerwPER_ABSCHL(2), 1)"}).size(), 1u) << output_;
  EXPECT_EQ(fortgesetzt, alleSummen());
}

// The next year's registered balances held by another program at the
// year's end: the carry-forward reports the table as damaged and writes
// nothing, then the registered balances stop the run with the table in use.
TEST_F(Abschluss, HeldBalancesOfTheNextYearAreReportedByTheCarryForward) {
  auto r = eval(mitBuchungen(
      {"VerwPER_ABSCHL(2)",
       "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202413\\QXSALDO.DBF', 'KLERK', .T.), "
       "QXSEEK('INFO', 1, 'P0202412'), GuiTestScript({'j'}), STR(VerwPER_ABSCHL(0), 1)",
       kRegister, "KLERK->(DBCLOSEAREA()), 'zu'"}));
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[5], "\"1\"");
  EXPECT_NE(r[6].find("202412:ABBRUCH"), std::string::npos) << r[6];
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF").string());
  const std::size_t fehlerhaft = log.find("FEHLER: R:\\QX5\\FIRMA1\\202413\\QXSALDO.DBF ist fehlerhaft\r\n");
  const std::size_t benutzung = log.find("FEHLER: " + path("QX5/FIRMA1/202413/QXSALDO.DBF").string() + " ist in Benutzung !");
  EXPECT_NE(fehlerhaft, std::string::npos) << log;
  EXPECT_NE(benutzung, std::string::npos) << log;
  EXPECT_LT(fehlerhaft, benutzung) << log;
}

// A period's totals file lost after a run: the balances carried into it
// are gone, so the run logs the file as damaged, stops and leaves the
// period at "ABBRUCH" instead of stamping totals made from nothing; a run
// from the period before carries the balances in again and ends with the
// totals of an uninterrupted run.
TEST_F(Abschluss, MissingTotalsAreNotStampedComplete) {
  auto r = eval(mitBuchungen({"STR(VerwPER_ABSCHL(2), 1)", "FERASE('R:\\QX5\\FIRMA1\\202501\\QXKTOSUM.DBF')",
                              "cNachtlaufText := '', okNachtlaufRot := .F., STR(VerwPER_ABSCHL(1), 1) + '|' + "
                              "cNachtlaufText + '|' + IF(okNachtlaufRot, 'rot', 'gruen')",
                              kRegister, "FILE('R:\\QX5\\FIRMA1\\202501\\QXKTOSUM.DBF')"}));
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[6], "\"1|Abschlusslauf: R:\\QX5\\FIRMA1\\202501\\QXKTOSUM.DBF ist fehlerhaft !|rot\"");
  EXPECT_NE(r[7].find("202501:ABBRUCH"), std::string::npos) << r[7];
  EXPECT_EQ(r[8], ".f.");
  const std::string log = os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF").string());
  EXPECT_NE(log.find("R:\\QX5\\FIRMA1\\202501\\QXKTOSUM.DBF ist fehlerhaft !"), std::string::npos) << log;
  r = eval({"QXSEEK('INFO', 1, 'P0202412'), GuiTestScript({'j'}), STR(VerwPER_ABSCHL(0), 1)", kRegister});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[1].find("ABBRUCH"), std::string::npos) << r[1];
  auto s = alleSummen();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[3], kJan);
}

TEST_F(Abschluss, DeclinedQuestionChangesNothing) {
  auto r = eval(mitBuchungen({"cp_firma := 'FIRMA1', VerwPer_Fehler('alter Fehler')", "QXSEEK('INFO', 1, 'P0202411'), "
                              "GuiTestScript({'n'}), STR(VerwPER_ABSCHL(0), 1)", kRegister}));
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[5], "\"0\"");
  EXPECT_EQ(r[6], "\"202410:;202411:;202412:;202413:;202501:;\"");
  EXPECT_NE(os::test::readFile(path("QX5/FIRMA1/QXABSCHLUSS.FFF")).find("alter Fehler"), std::string::npos);
}

// The first period keeps its opening balances and applies its own
// registered ones; a following period locked against the run keeps its
// debit and credit totals and only takes the carried balances.
TEST_F(Abschluss, OpeningBalancesSurvive) {
  auto r = eval(mitBuchungen(
      {"OPENPERIODE(0, 0, '202401'), KTOSUM->(DBAPPEND()), KTOSUM->PERIODE := '202401', KTOSUM->KONTONR := '1200', "
       "KTOSUM->E_SALDO := 500, KTOSUM->(DBUNLOCK()), CLOSEPERIODE()",
       "cDirPeriode := 'R:\\QX5\\FIRMA1\\202401\\', QxFibuTabelle('QXSALDO', cDirPeriode), opendbf('QXSALDO', 'S1'), "
       "S1->(DBAPPEND()), S1->PERIODE := '202401', S1->ART := 'E', S1->KONTONR := '1400', S1->E_SALDO := -250, "
       "S1->SOLL := 250, S1->(DBUNLOCK()), S1->(DBCLOSEAREA())",
       "QXSEEK('INFO', 1, 'P0202412'), INFO->(RLOCK()), INFO->TEXT3 := 'J', INFO->(DBUNLOCK())",
       "VerwPER_ABSCHL(2)", summen("202401"), summen("202410"), summen("202412")}));
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[8], "\"202401 1200:500.00/0.00/0.00;1400:-250.00/0.00/0.00;\"");
  EXPECT_EQ(r[9], "\"202410 1200:500.00/0.00/0.00;1400:-250.00/0.00/0.00;\"");
  // 2024/11 carried 500 - 1000 + 300 into the locked December
  EXPECT_EQ(r[10], "\"202412 1200:-200.00/500.00/200.00;1400:-250.00/0.00/0.00;4200:-300.00/200.00/0.00;"
                   "8400:1000.00/0.00/500.00;\"");
}

// Automatic rows registered for a period that follows no year-end are
// stale and go, even behind a manual row of a lower account.
TEST_F(Abschluss, StaleAutomaticRowsGo) {
  auto r = eval(mitBuchungen(
      {"cDirPeriode := 'R:\\QX5\\FIRMA1\\202411\\', QxFibuTabelle('QXSALDO', cDirPeriode), opendbf('QXSALDO', 'S1'), "
       "AEVAL({{'1000', 'E', -40}, {'1200', 'A', -999}}, {|a| S1->(DBAPPEND()), S1->PERIODE := '202411', "
       "S1->ART := a[2], S1->KONTONR := a[1], S1->E_SALDO := a[3], S1->SOLL := -a[3], S1->(DBUNLOCK())}), "
       "S1->(DBCLOSEAREA())",
       "VerwPER_ABSCHL(2)", summen("202411")}));
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[6], "\"202411 1000:-40.00/0.00/0.00;1200:0.00/1000.00/300.00;4200:0.00/300.00/0.00;8400:0.00/0.00/1000.00;\"");
}

// A closing run killed at many points: the next unattended run gives the
// totals of an uninterrupted run.
TEST_F(Abschluss, KilledRunIsResumedExactly) {
  ASSERT_EQ(eval(mitBuchungen({"STR(VerwPER_ABSCHL(2), 1)"})).back(), "\"1\"") << output_;
  const auto soll = alleSummen();
  ASSERT_EQ(soll[1], kDez);
  // the same bookings in a fresh copy for every kill
  const std::filesystem::path firma = path("QX5/FIRMA1"), vorlage = path("VORLAGE");
  std::filesystem::remove_all(firma);
  std::filesystem::copy(demoDaten(ohneBuchungen_) + "/FIRMA1", firma, std::filesystem::copy_options::recursive);
  eval(mitBuchungen({}));
  std::filesystem::copy(firma, vorlage, std::filesystem::copy_options::recursive);
  int abgebrochen = 0;
  for (const char* nach : {"0.03", "0.05", "0.07", "0.09", "0.11", "0.13", "0.16", "0.19", "0.23", "0.3"}) {
    std::filesystem::remove_all(firma);
    std::filesystem::copy(vorlage, firma, std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = os::test::runProgram({"timeout", "-s", "KILL", nach, std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval",
                                         "/D=R:", "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")",
                                         "VerwPER_ABSCHL(2)"},
                                        out, false);
    if (rc != 0) ++abgebrochen;
    auto r = eval({"STR(VerwPER_ABSCHL(1), 1)", kRegister});
    ASSERT_EQ(r.size(), 2u) << nach << output_;
    EXPECT_EQ(r[1].find("ABBRUCH"), std::string::npos) << nach << " " << r[0] << r[1] << "\n" << out << "\n" << output_;
    EXPECT_EQ(alleSummen(), soll) << "killed after " << nach << " s";
  }
  EXPECT_GT(abgebrochen, 0) << "no run was killed before its end";
}

// The closing run killed at each write of the table engine in turn: the
// next unattended run never hangs (a check table whose index a kill left
// out of step with its records made it blank one entry for ever), leaves
// no period at "ABBRUCH" and ends with the totals, findings and registered
// periods of an uninterrupted run (also when the kill fell into the
// creation of the next period at its end).  The run makes several hundred writes, each trial a
// run and its check: the kill points are dealt out to four tests (every
// fourth write each, from its own first), which ctest runs side by side.
class AbschlussAbbruch : public Abschluss, public ::testing::WithParamInterface<int> {};

TEST_P(AbschlussAbbruch, KilledAtEveryWriteTheNextRunEndsAsOneRun) {
  const int erste = GetParam(), schritt = 4;
  // a line without its credit account: a finding of the booking check
  const std::string befund =
      "OPENPERIODE(0, 0, '202412'), BUCH->(DBAPPEND()), BUCH->PERIODE := '202412', BUCH->SOLL := '1200', "
      "BUCH->BETRAG := 5, BUCH->(DBUNLOCK()), CLOSEPERIODE()";
  const std::string befunde =
      "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXBPRUEF.DBF', 'BP', .T., .T.), nB := 0, "
      "BP->(DBEVAL({|| nB := nB + IF(EMPTY(PERIODE), 0, 1)})), BP->(DBCLOSEAREA()), nB";
  // the registered periods (the stamps of kRegister are not compared)
  const std::string perioden =
      "cZ := '', INFO->(DBEVAL({|| cZ := cZ + TRIM(INFO->KEY1) + ';'}, {|| INFO->ART == 'P0' .AND. "
      "INFO->KEY1 >= '202410'})), cZ";
  const std::vector<std::string> pruefen = {"STR(VerwPER_ABSCHL(1), 1)", kRegister,      summen("202411"),
                                            summen("202412"),          summen("202413"), summen("202501"),
                                            befunde,                   perioden};
  const std::filesystem::path firma = path("QX5/FIRMA1"), vorlage = path("VORLAGE");
  eval(mitBuchungen({befund}));
  std::filesystem::copy(firma, vorlage, std::filesystem::copy_options::recursive);
  ASSERT_EQ(last({"STR(VerwPER_ABSCHL(2), 1)"}), "\"1\"") << output_;
  auto soll = eval(pruefen);
  ASSERT_EQ(soll.size(), 8u) << output_;
  ASSERT_EQ(soll[2], kNov);
  ASSERT_NE(soll[6], "0");
  ASSERT_EQ(soll[7], "\"202410;202411;202412;202413;202501;202502;202503;\"");
  int getoetet = 0;
  for (int n = erste; n < 2000; n += schritt) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(firma);
    std::filesystem::copy(vorlage, firma, std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval({"STR(VerwPER_ABSCHL(2), 1)"}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    ++getoetet;
    auto r = eval(pruefen, 30);
    ASSERT_EQ(r.size(), 8u) << "the next run did not end\n" << output_;
    r[1] = soll[1];  // (the register's stamps carry the time of the run)
    // 2025/02 is there, made by the killed run or by the next one; the
    // next one makes 2025/03 only after a killed run that had made it
    EXPECT_TRUE(r[7] == soll[7] || r[7] == "\"202410;202411;202412;202413;202501;202502;\"") << r[7];
    r[7] = soll[7];
    EXPECT_EQ(r, soll) << output_;
    if (HasFailure()) break;
  }
  EXPECT_GT(getoetet, 20) << "the run was not killed at its writes";
}

INSTANTIATE_TEST_SUITE_P(VierTeile, AbschlussAbbruch, ::testing::Values(1, 2, 3, 4));

// The closing run killed at one write after another (every 13th): the
// next program saves a booking into 2024/12 through the booking mask's
// save.  While the killed run's mark ("ABBRUCH") stands in the period's
// register record, its totals are short of what the run had emptied: the
// save is refused with the reason and writes nothing, and so is a posting
// by any other booking function; without the mark the save posts.
TEST_F(Abschluss, APeriodLeftByAKilledRunTellsTheClerkInsteadOfPosting) {
  const std::filesystem::path firma = path("QX5/FIRMA1"), vorlage = path("VORLAGE");
  eval(mitBuchungen({}));
  std::filesystem::copy(firma, vorlage, std::filesystem::copy_options::recursive);
  const std::vector<std::string> danach = {
      kBuchmaskenKontext,
      "CLOSEPERIODE(), cPeriode := '202412', cBelDat := '20241215', OPENPERIODE(0, 0, '202412'), "
      "QXSEEK('INFO', 1, 'P0202412'), LEFT(INFO->TEXT4, 7) + STR(BUCH->(LASTREC()), 4)",
      buchmaskeSpeichern("1200", "1000", "10", "K-1"),
      "cBelNr := 'B-2', STR(BUCH->(LASTREC()), 4) + IF(buchAdd('  ', '1200', '1000', 5, '', 0, 'x', '', 0), '+', '-')"};
  const std::string grund = "Die Summen der Periode 2024/12 werden neu aufgebaut";
  int markiert = 0, gebucht = 0;
  bool durch = false;
  for (int n = 5; n < 3000 && !durch; n += 13) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(firma);
    std::filesystem::copy(vorlage, firma, std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval({"STR(VerwPER_ABSCHL(2), 1)"}, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    }
    auto r = eval(danach);
    ASSERT_EQ(r.size(), 4u) << output_;
    ASSERT_EQ(r[1].size(), 2u + 7 + 4) << r[1];
    const bool marke = r[1].substr(1, 7) == "ABBRUCH";
    const std::string zeilen = r[1].substr(8, 4);
    if (marke) {
      ++markiert;
      EXPECT_EQ(r[2].rfind("\"cBuchArt:" + grund, 0), 0u) << r[2];
      EXPECT_EQ(r[3], "\"" + zeilen + "-\"") << "nothing posted";
      std::ifstream log(firma / "QXERROR.LOG", std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
      EXPECT_NE(text.find("buchAdd: " + grund), std::string::npos) << text;
    } else {
      ++gebucht;
      EXPECT_EQ(r[2], "\"CcBuchArt\"") << output_;
      char nachher[16];
      std::snprintf(nachher, sizeof nachher, "%4d", std::stoi(zeilen) + 1);
      EXPECT_EQ(r[3], "\"" + std::string(nachher) + "+\"") << r[3];
    }
    if (HasFailure()) break;
  }
  EXPECT_TRUE(durch);
  EXPECT_GT(markiert, 3) << "no kill left the period marked";
  EXPECT_GT(gebucht, 1);
}

// A check table whose index lost step with its records (an entry blanked
// in the table alone): the run that blanks the period's old findings
// passes it instead of blanking it for ever.
TEST_F(Abschluss, ABlankCheckEntryUnderAStaleKeyEndsThePass) {
  auto r = eval(mitBuchungen(
      {"OPENPERIODE(0, 0, '202412'), BUCH->(DBAPPEND()), BUCH->PERIODE := '202412', BUCH->SOLL := '1200', "
       "BUCH->BETRAG := 5, BUCH->(DBUNLOCK()), CLOSEPERIODE()",
       "STR(VerwPER_ABSCHL(2), 1)",
       "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXBPRUEF.DBF', 'BP', .T.), BP->(DBGOTOP()), "
       "BP->(DBEVAL({|| BP->(RLOCK()), BP->PERIODE := SPACE(6), BP->FEHLERTEXT := SPACE(30), BP->(DBUNLOCK())}, "
       "{|| BP->PERIODE == '202412'})), BP->(DBCLOSEAREA()), 'leer'"}));
  ASSERT_EQ(r.size(), 7u) << output_;
  ASSERT_EQ(r[5], "\"1\"");
  r = eval({"cNachtlaufText := '', STR(VerwPER_ABSCHL(2), 1) + '|' + cNachtlaufText"}, 30);
  ASSERT_EQ(r.size(), 1u) << "the run did not end\n" << output_;
  EXPECT_EQ(r[0], "\"1|Abschlusslauf: Periode 202412 1 Fehler --> siehe Fehlerliste !\"");
}

// hledger's movement of every account in every period equals the rebuilt
// debit and credit totals (HABEN - SOLL, credit positive).
TEST_F(Abschluss, HledgerAgreesWithEveryPeriod) {
  if (!std::ifstream("/usr/bin/python3") || !std::ifstream("/usr/bin/hledger")) GTEST_SKIP() << "python3 or hledger missing";
  ASSERT_EQ(eval(mitBuchungen({"STR(VerwPER_ABSCHL(2), 1)"})).back(), "\"1\"") << output_;
  const char* skript = R"PY(
import csv, io, subprocess, sys
from decimal import Decimal
from dbfread import DBF
firma, perioden, ausgabe = sys.argv[1], sys.argv[2].split(','), sys.argv[3]
z = []
for p in perioden:
    for b in DBF(firma + '/' + p + '/QXBUCH.DBF', encoding='cp850'):
        if not (b['SOLL'] or '').strip() and not (b['HABEN'] or '').strip():
            continue
        betrag = Decimal(str(b['BETRAG']))
        z += ['2024/01/01 Zeile', '    p%s:k%s  %s' % (p, b['SOLL'].strip(), betrag),
              '    p%s:k%s  %s' % (p, b['HABEN'].strip(), -betrag), '']
open(ausgabe, 'w').write('\n'.join(z) + '\n')
out = subprocess.run(['hledger', '-f', ausgabe, 'balance', '--flat', '-E', '-N', '-O', 'csv'], capture_output=True, text=True)
if out.returncode != 0:
    print('hledger:', out.stderr.strip()); sys.exit(1)
hl = {r[0]: Decimal(r[1].replace(',', '') or '0') for r in csv.reader(io.StringIO(out.stdout)) if len(r) == 2 and r[0] != 'account'}
fehler, n = [], 0
for p in perioden:
    for s in DBF(firma + '/' + p + '/QXKTOSUM.DBF'):
        name = 'p%s:k%s' % (p, s['KONTONR'].strip())
        n += 1
        if -hl.pop(name, Decimal(0)) != Decimal(str(s['HABEN'])) - Decimal(str(s['SOLL'])):
            fehler.append(name)
fehler += [k for k, v in hl.items() if v != 0]
print('OK %d' % n if not fehler else '; '.join(fehler))
)PY";
  os::test::TempDir t;
  { std::ofstream(t.path() + "/vergleich.py") << skript; }
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", t.path() + "/vergleich.py", path("QX5/FIRMA1").string(),
                                  "202410,202411,202412,202413,202501,202502", t.path() + "/j.hledger"},
                                 out),
            0)
      << out;
  EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  EXPECT_NE(out, "OK 0\n");
}

// A loop of a command text: `body` again and again until `stop` holds (at
// most five million times; the texts bound it by time as well).
std::string solange(const std::string& stop, const std::string& body) {
  return "AEVAL(ARRAY(5000), {|| IF(" + stop + ", NIL, AEVAL(ARRAY(1000), {|| IF(" + stop + ", NIL, " + body +
         ")}))})";
}

// Clerks posting into 2025/01 in processes of their own while a run closes
// from 2024/13 on: each clerk waits until the run is in 2024/13 (marked
// "ABBRUCH"), then tries to open January's journal as fast as it can and
// posts one line once it gets in.  The run empties January's totals (the
// balances carried in) while it closes December's 13th period; a clerk who
// opened January's journal between that step and January's own would post
// into totals that lack every earlier line, and the run would stop there.
// Whatever the timing: afterwards every line of January's journal is in its
// totals, and every clerk's line is in the journal.
TEST_F(Abschluss, ClerksPostingBesideTheRunLeaveTheTotalsWhole) {
  auto r = eval(mitBuchungen({"STR(VerwPER_ABSCHL(2), 1)"}));
  ASSERT_EQ(r.size(), 5u) << output_;
  ASSERT_EQ(r[4], "\"1\"") << output_;
  // The clerk's text: wait for the mark (at most 20 s), a moment more so the
  // run holds the journals it claims, then open and post (at most 20 s).
  auto sachbearbeiter = [](int betrag) {
    const std::string buchen = buchung("202501", betrag, 0);
    const std::string versuch = buchen.substr(0, buchen.find("OPENPERIODE"));
    return "QXSEEK('INFO', 1, 'P0202412'), nRec := INFO->(RECNO()), lDa := .F., lGebucht := .F., "
           "nBis := GuiMilliseconds() + 20000, " +
           solange("lDa .OR. GuiMilliseconds() > nBis", "(INFO->(DBGOTO(nRec), DBSKIP(0)), lDa := 'ABBRUCH' $ INFO->TEXT4)") +
           ", nWeiter := GuiMilliseconds() + 30, " + solange("GuiMilliseconds() >= nWeiter", "NIL") +
           ", nBis := GuiMilliseconds() + 20000, " + versuch +
           solange("lGebucht .OR. GuiMilliseconds() > nBis",
                   "IF(OPENPERIODE(0, 0, '202501') == 0, (buchAdd('  ', '1200', '8400', " + std::to_string(betrag) +
                       ", '', 0, 'Erloes', '', 0), CLOSEPERIODE(), lGebucht := .T.), NIL)") +
           ", IF(lGebucht, 'gebucht', 'nicht')";
  };
  // the journal's total against the totals' debit side, and the lines
  auto pruefung = "OPENPERIODE(0, 0, '202501'), nB := 0, BUCH->(DBEVAL({|| nB := nB + BETRAG})), nS := 0, "
                  "KTOSUM->(DBEVAL({|| nS := nS + SOLL})), nZ := BUCH->(LASTREC()), CLOSEPERIODE(), "
                  "LTRIM(STR(nB, 12, 2)) + '/' + LTRIM(STR(nS, 12, 2)) + '/' + LTRIM(STR(nZ))";
  // A clerk who opens January's journal a moment after the run has marked
  // December (whose 2,500 more lines keep the run there a while): the run holds
  // every journal it will need from its first step on, so the open is
  // refused while December is being closed.
  {
    const std::string b = buchung("202412", 1, 0);
    ASSERT_EQ(eval({b.substr(0, b.find("buchAdd")) +
                    "AEVAL(ARRAY(2500), {|| buchAdd('  ', '1200', '8400', 1, '', 0, 'Erloes', '', 0)}), CLOSEPERIODE(), 'ok'"})
                  .back(),
              "\"ok\"")
        << output_;
  }
  // (December still marked after the try: the run was closing it then, so
  // it held January's journal; unmarked, the run may have ended before)
  int waehrendDesLaufs = 0;
  const std::string spaeter =
      "QXSEEK('INFO', 1, 'P0202412'), nRec := INFO->(RECNO()), lDa := .F., nBis := GuiMilliseconds() + 20000, " +
      solange("lDa .OR. GuiMilliseconds() > nBis", "(INFO->(DBGOTO(nRec), DBSKIP(0)), lDa := 'ABBRUCH' $ INFO->TEXT4)") +
      ", nWeiter := GuiMilliseconds() + 5, " + solange("GuiMilliseconds() >= nWeiter", "NIL") +
      ", nOffen := OPENPERIODE(0, 0, '202501'), "
      "CLOSEPERIODE(), INFO->(DBGOTO(nRec), DBSKIP(0)), "
      "IF(!lDa, 'nie', IF(!('ABBRUCH' $ INFO->TEXT4), 'vorbei', IF(nOffen == 0, 'offen', 'gesperrt')))";
  for (int runde = 0; runde < 3; ++runde) {
    SCOPED_TRACE(runde);
    const auto vorher = eval({pruefung});
    ASSERT_EQ(vorher.size(), 1u) << output_;
    std::vector<std::string> aus(5);
    std::vector<std::thread> klerks;
    for (int k = 0; k < 3; ++k)
      klerks.emplace_back([&, k] { qxeval({sachbearbeiter(10 + k)}, aus[k], {.sekunden = 90}); });
    klerks.emplace_back([&] { qxeval({spaeter}, aus[4], {.sekunden = 90}); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    qxeval({"QXSEEK('INFO', 1, 'P0202412'), GuiTestScript({'j'}), cNachtlaufText := '', "
            "STR(VerwPER_ABSCHL(0), 1) + '|' + cNachtlaufText"},
           aus[3], {.sekunden = 90});
    for (auto& t : klerks) t.join();
    for (int k = 0; k < 3; ++k) EXPECT_NE(aus[k].find("gebucht"), std::string::npos) << aus[k];
    // (a clerk who came first stops the run before it changes anything)
    if (aus[3].find("in Benutzung") == std::string::npos) {
      EXPECT_EQ(aus[4].find("offen"), std::string::npos) << "a later journal opened while the run went on: " << aus[4]
                                                         << " run: " << aus[3];
    }
    if (aus[4].find("gesperrt") != std::string::npos) ++waehrendDesLaufs;
    const auto nachher = eval({pruefung});
    ASSERT_EQ(nachher.size(), 1u) << output_;
    // every line in the totals (the journal's total is the totals' debit)
    const std::string z = nachher[0];
    const std::size_t a = z.find('/'), b = z.rfind('/');
    EXPECT_EQ(z.substr(1, a - 1), z.substr(a + 1, b - a - 1)) << z << " run: " << aus[3];
  }
  EXPECT_GT(waehrendDesLaufs, 0) << "the clerk never tried while the run went on";
}

}  // namespace
}  // namespace qx::fibu::test
