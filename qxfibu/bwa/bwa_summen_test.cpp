// The period totals QXBWASUM on the demo company's January 2024: what each
// journal line adds (gross and net sides, cost centres, "UNDEF" and the
// error list), the totals against hledger (cost centre as a tag) and read
// with python3-dbfread, the currency test by the journal's stamp, the
// cost-centre allocation, a rebuild killed at each of its writes, the column
// totals of period-range columns and the account-balance cells.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

// The cost centres 100, 200, 300 (4930, 4200 and 8400 keep cost centres in
// the demo chart) and January's journal: one line each of tax on the debit
// side, tax on the credit side, no cost centre, an undefined cost centre,
// no debit account, another period and a plain one of cost centre 200.
const char* kJournal =
    "cO := cQXLaufwerk + cQXVerzeichniss, cP := cO + '202401\\', "
    "AEVAL({'100', '200', '300'}, {|k| INFO->(DBAPPEND()), INFO->ART := 'KO', INFO->KEY1 := k, INFO->(DBUNLOCK())}), "
    "DBUSEAREA(.T., 'DBFNTX', cP + 'QXBUCH', 'J', .F.), "
    "bZ := {|s, h, b, k, ss, sh, sb, p| J->(DBAPPEND()), J->SOLL := s, J->HABEN := h, J->BETRAG := b, J->KST := k, "
    "J->ST_SCHL := ss, J->ST_SH := sh, J->ST_BETRAG := sb, J->PERIODE := p, J->BEL_DAT := '20240115', J->(DBUNLOCK())}, "
    "EVAL(bZ, '4930', '1200', 119, '100', '9', 'S', 19, '202401'), "
    "EVAL(bZ, '1200', '8400', 238, '200', '3', 'H', 38, '202401'), "
    "EVAL(bZ, '4200', '1200', 50, '', '', '', 0, '202401'), "
    "EVAL(bZ, '4930', '1200', 10, '999', '', '', 0, '202401'), "
    "EVAL(bZ, '', '1200', 77, '100', '', '', 0, '202401'), "
    "EVAL(bZ, '4930', '1200', 33, '100', '', '', 0, '202402'), "
    "EVAL(bZ, '4930', '1200', 100, '200', '', '', 0, '202401'), "
    "J->(DBCLOSEAREA()), .T.";

// The rows of January's totals in record order: period|account|cost centre|debit|credit.
const char* kZeilen =
    "(DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + '202401\\QXBWASUM', 'W', .T., .T.), aW := {}, "
    "W->(DBEVAL({|| AADD(aW, PERIODE + '|' + TRIM(KONTONR) + '|' + TRIM(KST) + '|' + LTRIM(STR(SOLL, 12, 2)) + '|' + "
    "LTRIM(STR(HABEN, 12, 2)))})), W->(DBCLOSEAREA()), aW)";

const std::string kJanuar = "QXSEEK('INFO', 1, 'P0202401')";

// The independent check: the journal read with dbfread becomes an hledger
// journal, each side an account of its own (S:<account>, H:<account>) and
// every posting of a cost-centre account tagged with its cost centre (UNDEF
// when empty or not in the code table); hledger's balance of each account
// and of each account and tag must equal the debit or credit total of the
// row of QXBWASUM, read with dbfread too.
const char* kHledger = R"PY(
import subprocess, sys, csv, io
from decimal import Decimal
from dbfread import DBF
firma, periode, datei = sys.argv[1], sys.argv[2], sys.argv[3]
def t(n): return DBF(firma + '/' + n, encoding='cp850')
def D(x): return Decimal(str(x or 0)).quantize(Decimal('0.01'))
kst_konten = set(r['KONTONR'].strip() for r in t('QXKTO.DBF') if r['KST_JN'] == 'J')
kst_def = set(r['KEY1'].strip() for r in t('QXINFO.DBF') if r['ART'] == 'KO')
zeilen = []
for b in t(periode + '/QXBUCH.DBF'):
    s, h = b['SOLL'].strip(), b['HABEN'].strip()
    if not s or not h or b['PERIODE'] != periode: continue
    st = D(b['ST_BETRAG']) if b['ST_SCHL'].strip() else Decimal(0)
    bs = D(b['BETRAG']) - (st if b['ST_SH'] == 'S' else 0)
    bh = D(b['BETRAG']) - (st if b['ST_SH'] == 'H' else 0)
    k = b['KST'].strip()
    k = k if k in kst_def else 'UNDEF'
    def tag(konto): return '  ; kst:%s' % k if konto in kst_konten else ''
    zeilen += ['2024/01/15 Zeile', '    S:%s  %s%s' % (s, bs, tag(s)), '    H:%s  %s%s' % (h, -bh, tag(h)), '    steuer', '']
open(datei, 'w').write('\n'.join(zeilen) + '\n')
def bal(*q):
    out = subprocess.run(['hledger', '-f', datei, 'bal', '-N', '--flat', '-O', 'csv'] + list(q), capture_output=True, text=True, check=True).stdout
    return {r[0]: Decimal(r[1].replace(',', '')) for r in list(csv.reader(io.StringIO(out)))[1:] if r and r[1] not in ('', '0')}
gesamt = bal()
tags = {}
fehler, n = [], 0
for r in DBF(firma + '/' + periode + '/QXBWASUM.DBF', encoding='cp850'):
    if r['PERIODE'] != periode: continue
    konto, kst = r['KONTONR'].strip(), r['KST'].strip()
    if kst and kst not in tags: tags[kst] = bal('tag:kst=' + kst)
    b = gesamt if not kst else tags[kst]
    soll, haben = b.get('S:' + konto, Decimal(0)), -b.get('H:' + konto, Decimal(0))
    n += 1
    if soll != D(r['SOLL']) or haben != D(r['HABEN']):
        fehler.append('%s %s: %s/%s, hledger %s/%s' % (konto, kst, r['SOLL'], r['HABEN'], soll, haben))
# every account and cost centre hledger knows has its row
zeilen_da = set((r['KONTONR'].strip(), r['KST'].strip()) for r in DBF(firma + '/' + periode + '/QXBWASUM.DBF', encoding='cp850'))
for a in gesamt:
    if a != 'steuer' and (a[2:], '') not in zeilen_da: fehler.append('fehlt ' + a)
print('OK %d' % n if not fehler else '\n'.join(fehler))
)PY";

class BWASummen : public fibu::test::FibuDemo {
 protected:
  std::string periode(const std::string& datei) { return path("QX5/FIRMA1/202401/" + datei).string(); }
  bool da(const std::string& datei) { return std::filesystem::exists(periode(datei)); }
  std::string fehlerListe() {
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (e.path().filename() == "BWAFEHLER.TXT") return os::test::readFile(e.path().string());
    return "";
  }
};

TEST_F(BWASummen, EachLineAddsItsSidesAndTheTotalsAgreeWithHledger) {
  const auto l = eval({kJournal, "cQXTemp", kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kZeilen});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "0") << output_;
  EXPECT_EQ(l.back(),
            "{\"202401|4930||210.00|0.00\",\"202401|1200||238.00|279.00\",\"202401|4930|100|100.00|0.00\","
            "\"202401|8400||0.00|200.00\",\"202401|8400|200|0.00|200.00\",\"202401|4200||50.00|0.00\","
            "\"202401|4200|UNDEF|50.00|0.00\",\"202401|4930|UNDEF|10.00|0.00\",\"202401|4930|200|100.00|0.00\"}")
      << output_;
  const std::string f = fehlerListe();
  EXPECT_NE(f.find("202401  4200     leer\r\n"), std::string::npos) << f;
  EXPECT_NE(f.find("202401  4930     999       \r\n"), std::string::npos) << f;
  EXPECT_FALSE(da("QXBWASUM.IND"));
  EXPECT_TRUE(da("QXBWASUM.NTX"));

  os::test::TempDir t;
  { std::ofstream(t.path() + "/pruefen.py") << kHledger; }
  std::string out;
  const int rc = os::test::runProgram({"/usr/bin/python3", t.path() + "/pruefen.py", path("QX5/FIRMA1").string(),
                                       "202401", t.path() + "/journal.hledger"},
                                      out);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_EQ(out.substr(0, 4), "OK 9") << out;
}

TEST_F(BWASummen, TheSecondCostCentreAddsToBothCostCentresAndTheAccountOnce) {
  const auto l = eval({kJournal,
                       "cp_para := 'KST2=on', DBUSEAREA(.T., 'DBFNTX', cP + 'QXBUCH', 'J', .F.), "
                       "J->(DBGOTO(7)), J->KST2 := '300', J->(DBCLOSEAREA()), .T.",
                       kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kZeilen,
                       "cp_para := 'KST2=on KST2BWA=off', " + std::string(kJanuar) + ", z28_PeriodenEinzel(.T.)", kZeilen});
  ASSERT_GE(l.size(), 5u) << output_;
  EXPECT_EQ(l[l.size() - 4], "0") << output_;
  EXPECT_NE(l[l.size() - 3].find("\"202401|4930||210.00|0.00\""), std::string::npos) << output_;
  EXPECT_NE(l[l.size() - 3].find("\"202401|4930|300|100.00|0.00\""), std::string::npos) << output_;
  EXPECT_NE(l[l.size() - 3].find("\"202401|4930|200|100.00|0.00\""), std::string::npos) << output_;
  EXPECT_EQ(l.back().find("|300|"), std::string::npos) << output_;
}

// The totals are current while the journal keeps the size and last-write
// time read at the start of their rebuild; a line posted while a rebuild
// read the journal (written before the rebuild ended, so older than the
// totals) leaves them stale, and the next run takes it in.
TEST_F(BWASummen, TheJournalsStampReadFirstDecidesWhetherTheTotalsAreCurrent) {
  auto l = eval({kJournal, kJanuar + std::string(", z28_PeriodenEinzel(.F.)"),
                 kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kJanuar + std::string(", z28_PeriodenEinzel(.T.)")});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "0") << output_;
  EXPECT_EQ(l[l.size() - 2], "1") << output_;
  EXPECT_EQ(l.back(), "0") << output_;

  // A posting that lands while the totals are built: the journal is older
  // than the table, so the file dates alone would call the totals current.
  const auto tabelle = std::filesystem::last_write_time(periode("QXBWASUM.DBF"));
  l = eval({"DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + '202401\\QXBUCH', 'J', .F.), J->(DBAPPEND()), "
            "J->SOLL := '4930', J->HABEN := '1200', J->BETRAG := 5, J->KST := '100', J->PERIODE := '202401', "
            "J->(DBCLOSEAREA()), .T."});
  std::filesystem::last_write_time(periode("QXBUCH.DBF"), tabelle - std::chrono::seconds(2));
  l = eval({kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kZeilen, kJanuar + std::string(", z28_PeriodenEinzel(.F.)")});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "0") << output_;
  EXPECT_NE(l[l.size() - 2].find("\"202401|4930|100|105.00|0.00\""), std::string::npos) << output_;
  EXPECT_EQ(l.back(), "1") << output_;

  // A missing index or a marker left behind: rebuilt.
  std::filesystem::remove(periode("QXBWASUM.NTX"));
  os::test::writeFile(periode("QXBWASUM.IND"), "");
  l = eval({kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kJanuar + std::string(", z28_PeriodenEinzel(.F.)")});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 2], "0") << output_;
  EXPECT_EQ(l.back(), "1") << output_;
  EXPECT_FALSE(da("QXBWASUM.IND"));
}

// Two clerks asking for a stale period at the same moment: one rebuilds,
// the other waits for its lock and takes the result.
TEST_F(BWASummen, OneRebuildPerPeriodWhenTwoStationsAskAtOnce) {
  auto l = eval({kJournal, "DBUSEAREA(.T., 'DBFNTX', cP + 'QXBUCH', 'J', .F.), AEVAL(ARRAY(3000), {|x, i| "
                           "EVAL(bZ, '4930', '1200', 1, '300', '', '', 0, '202401')}), J->(DBCLOSEAREA()), .T."});
  const auto [a, b] = fibu::test::zweiZugleich({kJanuar + ", z28_PeriodenEinzel(.F.)"});
  auto letzte = [](const std::string& s) {
    const auto e = s.find_last_not_of("\r\n");
    const auto p = s.find_last_of('\n', e);
    return s.substr(p == std::string::npos ? 0 : p + 1, e == std::string::npos ? 0 : e - (p == std::string::npos ? 0 : p + 1) + 1);
  };
  EXPECT_EQ(letzte(a) + letzte(b) == "01" || letzte(a) + letzte(b) == "10", true) << a << "\n" << b;
  l = eval({kZeilen});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("\"202401|4930|300|3000.00|0.00\""), std::string::npos) << output_;
}

// A reader holding the totals open while they are rebuilt: the new table
// cannot take their place, the old one stays whole, the marker stays and
// the error list says why; the next run builds them again.
TEST_F(BWASummen, TotalsHeldOpenByAReaderStayWholeAndAreBuiltByTheNextRun) {
  const auto l = eval({kJournal, kJanuar + ", z28_PeriodenEinzel(.F.)",
                       "DBUSEAREA(.T., 'DBFNTX', cP + 'QXBWASUM', 'HALT', .T., .T.), " + kJanuar +
                           ", z28_PeriodenEinzel(.T.), STR(HALT->(LASTREC()), 2) + '|' + STR(HALT->SOLL, 6, 2)",
                       "FILE(cP + 'QXBWASUM.IND')", "HALT->(DBCLOSEAREA()), " + kJanuar + ", z28_PeriodenEinzel(.F.)",
                       "FILE(cP + 'QXBWASUM.IND')"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4], "\" 9|210.00\"") << output_;
  EXPECT_EQ(l[l.size() - 3], ".t.") << output_;
  EXPECT_EQ(l[l.size() - 2], "0") << output_;
  EXPECT_EQ(l.back(), ".f.") << output_;
  EXPECT_NE(fehlerListe().find("202401  QXBWASUM.DBF in Benutzung\r\n"), std::string::npos) << fehlerListe();
}

// AUFTEIL "J": cost centre 200 goes 60 % to 100 and 40 % to 300; 100 goes
// in three thirds of 33.33 %, which leave 0.01: the last share takes the
// rest and the list of errors names the source.
// 200's split (60 % to 100, 40 % to 300) is the demo's own.
TEST_F(BWASummen, TheAllocationSplitsToTheCentAndNamesPercentagesNotAddingUp) {
  const auto l = eval(
      {kJournal,
       "bK := {|q, z, p| INFO->(DBAPPEND()), INFO->ART := 'K1', INFO->KEY1 := PADR(q, 10), INFO->KEY2 := z, "
       "INFO->TEXT1 := p, INFO->(DBUNLOCK())}, "
       "EVAL(bK, '100', 'A', '33.33'), EVAL(bK, '100', 'B', '33.33'), EVAL(bK, '100', 'C', '33.33'), "
       "aBWADBI := {}, INISet(aBWADBI, 'EINSTELLUNG', 'AUFTEIL', 'J'), .T.",
       kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kZeilen,
       "INISet(aBWADBI, 'EINSTELLUNG', 'AUFTEIL', 'N'), " + std::string(kJanuar) + ", z28_PeriodenEinzel(.T.)", kZeilen});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 3],
            "{\"202401|4930||210.00|0.00\",\"202401|1200||238.00|279.00\",\"      |||0.00|0.00\","
            "\"202401|8400||0.00|200.00\",\"      |||0.00|0.00\",\"202401|4200||50.00|0.00\","
            "\"202401|4200|UNDEF|50.00|0.00\",\"202401|4930|UNDEF|10.00|0.00\",\"      |||0.00|0.00\","
            "\"202401|4930|A|33.33|0.00\",\"202401|4930|B|33.33|0.00\",\"202401|4930|C|33.34|0.00\","
            "\"202401|8400|100|0.00|120.00\",\"202401|8400|300|0.00|80.00\","
            "\"202401|4930|100|60.00|0.00\",\"202401|4930|300|40.00|0.00\"}")
      << output_;
  EXPECT_NE(l.back().find("\"202401|4930|100|100.00|0.00\""), std::string::npos) << output_;
  EXPECT_EQ(l.back().find("|A|"), std::string::npos) << output_;
  const std::string f = fehlerListe();
  EXPECT_NE(f.find("202401  K1 100  Aufteilung 99.99 %\r\n"), std::string::npos) << f;
  EXPECT_EQ(f.find("K1 200"), std::string::npos) << f;
}

// The rebuild killed before each of its writes: either the marker is left
// and the next run rebuilds, or the rebuild had finished; the totals after
// the next run are those of an uninterrupted one.
TEST_F(BWASummen, ARebuildKilledAtAnyWriteLeavesTheMarkerAndTheNextRunRebuilds) {
  auto l = eval({kJournal, kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kZeilen});
  ASSERT_GE(l.size(), 1u) << output_;
  const std::string soll = l.back();
  std::filesystem::copy(path("QX5/FIRMA1"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::string begonnen = path("QX5/BEGONNEN").string();
  int mitMarke = 0;
  for (int n = 1; n < 400; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::remove(begonnen);
    std::filesystem::copy(path("VORLAGE"), path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = fibu::test::qxeval({"QxMemoWrite('1', 'R:\\QX5\\BEGONNEN'), " + std::string(kJanuar) +
                                           ", z28_PeriodenEinzel(.T.)"},
                                      out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      break;
    }
    const bool marke = da("QXBWASUM.IND");
    if (std::filesystem::exists(begonnen) && os::test::readFile(begonnen) == "1" && marke) ++mitMarke;
    l = eval({kJanuar + std::string(", z28_PeriodenEinzel(.F.)"), kZeilen});
    ASSERT_GE(l.size(), 2u) << output_;
    if (marke) {
      EXPECT_EQ(l[l.size() - 2], "0") << output_;
    }
    EXPECT_EQ(l.back(), soll) << output_;
    EXPECT_FALSE(da("QXBWASUM.IND"));
    if (HasFailure()) break;
  }
  EXPECT_GT(mitMarke, 5) << "the rebuild was not killed at its writes";
}

// Column totals: two overlapping period-range columns each take their
// periods in full (February's journal holds one line); a column of another
// kind and one whose range holds no registered period get no rows.
TEST_F(BWASummen, PeriodRangeColumnsAddTheirPeriodsTotals) {
  const auto l = eval(
      {kJournal,
       "DBUSEAREA(.T., 'DBFNTX', cO + '202402\\QXBUCH', 'J', .F.), J->(__DBZAP()), EVAL(bZ, '4930', '1200', 33, '100', '', '', 0, "
       "'202402'), J->(DBCLOSEAREA()), QXSEEK('INFO', 1, 'P0202402'), z28_PeriodenEinzel(.F.), " + std::string(kJanuar) + ", z28_PeriodenEinzel(.F.)",
       "DBCREATE(cQXTemp + 'SPTEST', {{'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'VONART', 'C', 10, 0}, "
       "{'BISART', 'C', 10, 0}}), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'SPTEST', 'BWASP', .F.), "
       "bS := {|s, a, v, b| BWASP->(DBAPPEND()), BWASP->SPALTE := s, BWASP->ART := a, BWASP->VONART := v, "
       "BWASP->BISART := b}, EVAL(bS, '01', '2', '202401', '202401'), EVAL(bS, '02', '2', '202401', '202402'), "
       "EVAL(bS, '03', '3', '01', '02'), EVAL(bS, '04', '2', '203001', '203012'), z28_PeriodenGesamt()",
       "aG := {}, BWASUM->(DBEVAL({|| AADD(aG, SPALTE + '|' + TRIM(KONTONR) + '|' + TRIM(KST) + '|' + "
       "LTRIM(STR(SOLL, 12, 2)) + '|' + LTRIM(STR(HABEN, 12, 2)))}, {|| TRIM(KONTONR) == '4930'})), aG",
       "QXSEEK('BWASUM', 2, '02' + PADR('100', 10) + '4930', 'STR(SOLL, 8, 2)')"});
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_EQ(l[l.size() - 3], "0") << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"01|4930||210.00|0.00\",\"01|4930|100|100.00|0.00\",\"01|4930|200|100.00|0.00\",\"01|4930|UNDEF|10.00|0.00\","
            "\"02|4930||243.00|0.00\",\"02|4930|100|133.00|0.00\",\"02|4930|200|100.00|0.00\",\"02|4930|UNDEF|10.00|0.00\"}")
      << output_;
  EXPECT_EQ(l.back(), "\"  133.00\"") << output_;
}

// Account-balance cells over January to March, from each period's QXKTOSUM
// (made afresh with these rows)
// (e brought forward, s debit, h credit per period), for a table of kinds
// and side codes; the display text of every side code.
TEST_F(BWASummen, AccountBalanceCellsFollowTheirKindAndSideCode) {
  const auto l = eval(
      {"cO := cQXLaufwerk + cQXVerzeichniss, "
       "AEVAL({{'202401', 0, 500, 200}, {'202402', -300, 100, 200}, {'202403', -200, 50, 400}}, {|x| "
       "DBUSEAREA(.T., 'DBFNTX', cO + x[1] + '\\QXKTOSUM', 'KS', .F.), KS->(__DBZAP()), KS->(DBAPPEND()), KS->PERIODE := x[1], "
       "KS->KONTONR := '4930', KS->E_SALDO := x[2], KS->SOLL := x[3], KS->HABEN := x[4], KS->(DBAPPEND()), "
       "KS->PERIODE := x[1], KS->KONTONR := '10000', KS->SOLL := 7, KS->(DBAPPEND()), KS->PERIODE := x[1], "
       "KS->KONTONR := '10001', KS->SOLL := 1, KS->(ORDCREATE(cO + x[1] + '\\QXKTOSUM.NTX',, 'PERIODE+KONTONR')), "
       "KS->(DBCLOSEAREA())}), "
       "DBCREATE(cQXTemp + 'ZL', {{'SNR', 'C', 5, 0}}), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'ZL', 'BWA', .F.), "
       "BWA->(DBAPPEND()), BWA->SNR := '    1', "
       "DBCREATE(cQXTemp + 'ZS', {{'SPALTE', 'C', 2, 0}, {'VONART', 'C', 10, 0}, {'BISART', 'C', 10, 0}}), "
       "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'ZS', 'BWASP', .F.), BWASP->(DBAPPEND()), BWASP->SPALTE := '01', "
       "BWASP->VONART := '202401', BWASP->BISART := '202403', "
       "DBCREATE(cQXTemp + 'ZZ', {{'SNR', 'C', 5, 0}, {'SPALTE', 'C', 2, 0}, {'ART', 'C', 1, 0}, {'KONTONR', 'C', 7, 0}, "
       "{'KST', 'C', 10, 0}, {'ZUORD_VZ', 'C', 1, 0}}), DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'ZZ', 'BWAZE', .F.), "
       "BWAZE->(ORDCREATE(cQXTemp + 'ZZ',, 'snr+spalte+art+kontonr+kst')), cSpalte := '  ', zr := 1, "
       "bC := {|a, k, c| IF(BWAZE->(LASTREC()) == 0, BWAZE->(DBAPPEND()), BWAZE->(DBGOTO(1))), BWAZE->SNR := '    1', BWAZE->ART := a, "
       "BWAZE->KONTONR := k, BWAZE->ZUORD_VZ := c, cArt := a, STR(z28_SUSA(0), 8, 2)}, aE := {}, "
       "AEVAL({{'8', '4930', 'S'}, {'8', '4930', 's'}, {'8', '4930', ' '}, {'8', '4930', '-'}, {'8', '4930', 'H'}, "
       "{'8', '4930', 'h'}, {'8', '4930', 'W'}, {'8', '4930', 'w'}, {'8', '4930', 'x'}, {'7', '4930', ' '}, "
       "{'7', '4930', '-'}, {'7', '4930', 'S'}, {'8', 'ALLE Deb', 'S'}, {'8', 'ALLE Deb', 'W'}, {'8', '4931', 'S'}}, "
       "{|x| AADD(aE, ALLTRIM(EVAL(bC, x[1], x[2], x[3])))}), aE",
       "aT := {}, AEVAL({' ', '-', 'S', 's', 'H', 'h', 'W', 'w', 'x'}, {|c| BWAZE->(DBGOTO(1)), BWAZE->ZUORD_VZ := c, AADD(aT, Z28_WSUSA())}), aT"});
  ASSERT_GE(l.size(), 2u) << output_;
  // s 650, h 800; W per period: Jan e+h-s = -300 -> 300, Feb -200 -> 200,
  // Mar 150 -> nothing; w: Mar 150.  Kind 7: March's -200 + 400 - 50.
  EXPECT_EQ(l[l.size() - 2],
            "{\"650.00\",\"-650.00\",\"150.00\",\"-150.00\",\"800.00\",\"-800.00\",\"500.00\",\"150.00\",\"0.00\","
            "\"150.00\",\"-150.00\",\"150.00\",\"24.00\",\"0.00\",\"0.00\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\"SALDO\",\"- SALDO\",\"SOLL\",\"- SOLL\",\"HABEN\",\"- HABEN\",\"Saldo S\",\"Saldo H\",\"\"}")
      << output_;
}

}  // namespace
}  // namespace qx::fibu::bwa
