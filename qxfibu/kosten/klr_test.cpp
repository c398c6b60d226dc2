// The cost accounting's table family and journal on the demo company,
// through qxeval: the one-time take-over of the master tables, the period
// steps, the first posting into a period (its own journal), allocation
// groups, the refusal of a period no longer registered, the running voucher
// number (advanced under a lock, also by two workstations at once), the
// record number's width, and the journal read by an independent reader.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// The tests build their own March cost journal and check the take-over
// against the ledger's accounts: they start from the demo company as the
// generator made it before its bookings, whose cost journals are empty.
using Kosten = OhneBuchungen<FibuDemo>;

// The mask's privates for the booking period March 2024.
const char* kMaske = "cPeriode := '202403', cSperre := ' ', cKLRDirPeriode := '', c_hwahl := 'Y/7', KLR_OpenDBF(), .T.";
std::string buche(const std::string& betrag, const std::string& kst = "100") {
  return "KLR_buchAdd('STD', 'K000001', '20240315', '4210', '', '" + kst + "', '', " + betrag +
         ", 0, 'Miete', '', @cSplit)";
}
const char* kZeilen =
    "cZ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cZ += SNR + '|' + SPLITNR + '|' + PERIODE + '|' + TRIM(SOLL) + '|' + "
    "TRIM(KST) + '|' + LTRIM(STR(BETRAG, 14, 2)) + ';'})), cZ";

TEST_F(Kosten, TheMasterTablesAreTakenOverFromTheLedgerOnce) {
  auto r = eval({kMaske, "cS := '', KOSTELLE->(DBGOTOP(), DBEVAL({|| cS += TRIM(NUMMER) + '=' + TRIM(BEZEICH) + ';'})), cS",
                 "cA := '', KOART->(DBGOTOP(), DBEVAL({|| cA += TRIM(NUMMER) + PRI_SEK + ';'})), cA",
                 "cK := '', KTO->(DBSETORDER(2), DBSEEK('S'), DBEVAL({|| cK += TRIM(KONTONR) + 'P;'}, "
                 "{|| KST_JN = 'J'}, {|| ART = 'S'}), DBSETORDER(1)), cK",
                 // a second opening adds nothing
                 "nA := KOART->(LASTREC()), KLR_OpenDBF(), STR(KOART->(LASTREC()) - nA, 2) + IF(SELECT('KODBT') > 0 .AND. SELECT('ZUORD') > 0 .AND. "
                 "SELECT('KOGRUPPE') > 0 .AND. SELECT('KOTRAEGER') > 0, 'offen', '')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"100=Verwaltung B\xC3\xBCro;200=Vertrieb Innendienst;300=Vertrieb Au\xC3\x9F" "endienst;\"") << output_;
  EXPECT_NE(r[2].find("4200P;"), std::string::npos) << output_;
  EXPECT_EQ(r[2], r[3]) << output_;
  EXPECT_EQ(r[4], "\" 0offen\"") << output_;
}

// A table found empty is seeded, a table with any record (blank ones too)
// never; debtor and creditor accounts and ledger accounts without cost
// centres give no cost type.
TEST_F(Kosten, OnlyAnEmptyTableIsSeededAndOnlyFromCostCentreLedgerAccounts) {
  const std::string dir = "cQXLaufwerk + cQXVerzeichniss";
  auto r = eval({// no KO records left, cost centres and cost types made empty afresh
                 "INFO->(DBEVAL({|| RLOCK(), INFO->ART := '', DBUNLOCK()}, {|| ART == 'KO'})), .T.",
                 "QxFibuTabelle('QXK_ST', " + dir + ", .T.) .AND. QxFibuTabelle('QXK_ART', " + dir + ", .T.)",
                 "KTO->(DBAPPEND()), KTO->ART := 'D', KTO->KONTONR := '10777', KTO->KST_JN := 'J', KTO->(DBUNLOCK()), "
                 "KTO->(DBAPPEND()), KTO->ART := 'K', KTO->KONTONR := '70777', KTO->KST_JN := 'J', KTO->(DBUNLOCK()), "
                 "KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '4777', KTO->KST_JN := 'N', KTO->(DBUNLOCK()), "
                 "KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := '4778', KTO->KONTOBEZ := 'Neu', KTO->KST_JN := 'J', "
                 "KTO->(DBUNLOCK()), .T.",
                 kMaske, "STR(KOSTELLE->(LASTREC()), 3)",
                 "cA := '', KOART->(DBGOTOP(), DBEVAL({|| cA += TRIM(NUMMER) + ';'})), cA",
                 // every cost type blanked: the table is not seeded again
                 "KOART->(DBEVAL({|| RLOCK(), KOART->NUMMER := '', KOART->PRI_SEK := '', DBUNLOCK()})), "
                 "nA := KOART->(LASTREC()), KLR_OpenDBF(), nB := 0, KOART->(DBEVAL({|| nB++}, {|| !EMPTY(NUMMER)})), "
                 "STR(KOART->(LASTREC()) - nA, 2) + STR(nB, 2)"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[4], "\"  0\"") << output_;
  EXPECT_NE(r[5].find("4778;"), std::string::npos) << output_;
  for (const char* nie : {"10777;", "70777;", "4777;"}) EXPECT_EQ(r[5].find(nie), std::string::npos) << nie << r[5];
  EXPECT_EQ(r[6], "\" 0 0\"") << output_;
}

TEST_F(Kosten, PeriodStepsStopAtTheEndsOfTheRegisterAndKeepTheClerksOwnLock) {
  auto r = eval({kMaske,
                 // the last and the first period: no step beyond
                 "cPeriode := '202501', STR(KLR_OPENPERIODE(0), 1) + STR(KLR_OPENPERIODE(1), 1) + cPeriode + cKLRDirPeriode",
                 "cPeriode := '202401', STR(KLR_OPENPERIODE(0), 1) + STR(KLR_OPENPERIODE(-1), 1) + cPeriode + cSperre",
                 "cPeriode := '209912', STR(KLR_OPENPERIODE(0), 1) + cPeriode",
                 // the locked January: a plain clerk's flag follows it, an "X" stays
                 "cPeriode := '202402', cSperre := ' ', KLR_OPENPERIODE(-1), cPeriode + cSperre",
                 "cPeriode := '202402', cSperre := 'X', KLR_OPENPERIODE(-1), cPeriode + cSperre",
                 "KLR_OPENPERIODE(1), cPeriode + cSperre + ALIAS(SELECT('BUCH'))"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "\"01202501R:\\QX5\\FIRMA1\\\"") << output_;
  EXPECT_EQ(r[2], "\"01202401J\"") << output_;
  EXPECT_EQ(r[3], "\"1209912\"") << output_;
  EXPECT_EQ(r[4], "\"202401J\"") << output_;
  EXPECT_EQ(r[5], "\"202401X\"") << output_;
  EXPECT_EQ(r[6], "\"202402XBUCH\"") << output_;
}

// The period folder has no journal yet: the company folder's is open, and
// the first posting creates the period's own journal, where the line goes.
// An allocation's lines share the first line's record number.
TEST_F(Kosten, TheFirstPostingCreatesThePeriodsJournalAndGroupsShareTheFirstNumber) {
  auto r = eval({kMaske, "STR(KLR_OPENPERIODE(0), 1) + cKLRDirPeriode",
                 "cSplit := '', " + buche("150.5") + " .AND. FILE(cKLRDirPeriode + 'QXK_BU.DBF') .AND. "
                 "FILE(cKLRDirPeriode + 'QXK_BU.NTX'), cKLRDirPeriode",
                 "cSplit := 'START', " + buche("-33.33") + ", " + buche("-33.33", "200") + ", " + buche("-33.34") +
                     ", cSplit",
                 kZeilen});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "\"0R:\\QX5\\FIRMA1\\\"") << output_;
  EXPECT_EQ(r[2], "\"R:\\QX5\\FIRMA1\\202403\\\"") << output_;
  EXPECT_EQ(r[3], "\"00002\"") << output_;
  EXPECT_EQ(r[4], "\"    1|     |202403|4210|100|150.50;    2|00002|202403|4210|100|-33.33;"
                  "    3|00002|202403|4210|200|-33.33;    4|00002|202403|4210|100|-33.34;\"")
      << output_;
  // the company folder's template journal took nothing
  auto t = eval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXK_BU.DBF', 'VORLAGE', .T.), STR(VORLAGE->(LASTREC()), 2)"});
  ASSERT_EQ(t.size(), 1u) << output_;
  EXPECT_EQ(t[0], "\" 0\"") << output_;
}

// A period taken out of the register after the mask opened it: the line is
// refused, not written into the company folder's template.
TEST_F(Kosten, APostingIntoAPeriodNoLongerRegisteredIsRefused) {
  auto r = eval({kMaske, "STR(KLR_OPENPERIODE(0), 1)",
                 "GuiTestScript({13}), INFO->(DBSEEK('P0202403'), RLOCK()), INFO->ART := '', INFO->(DBUNLOCK()), cSplit := '', " +
                     buche("10"),
                 "STR(BUCH->(LASTREC()), 2) + cKLRDirPeriode"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], ".f.") << output_;
  EXPECT_EQ(r[3], "\" 0R:\\QX5\\FIRMA1\\\"") << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/202403/QXK_BU.DBF")));
}

TEST_F(Kosten, TheVoucherNumberStartsPerYearAndAdvancesAfterItsUse) {
  auto r = eval({kMaske, "'[' + KLR_LFDNR() + ']'", "KLR_LFDNR()", "KLR_LFDNR('+')", "KLR_LFDNR()",
                 "cPeriode := '202501', KLR_LFDNR()",
                 "nK := 0, INFO->(DBEVAL({|| nK++}, {|| ART == 'K#'})), STR(nK, 2)",
                 // a hand-edited number that is no "K" and digits stays as it is
                 "INFO->(DBSEEK('K#2025'), RLOCK()), INFO->TEXT1 := 'K-X', INFO->(DBUNLOCK()), KLR_LFDNR('+') + KLR_LFDNR()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"[K000001        ]\"") << output_;
  EXPECT_EQ(r[3], "\"K000001        \"") << output_;
  EXPECT_EQ(r[4], "\"K000002        \"") << output_;
  EXPECT_EQ(r[5], "\"K000001        \"") << output_;
  EXPECT_EQ(r[6], "\" 2\"") << output_;
  EXPECT_EQ(r[7], "\"K-X            K-X            \"") << output_;
}

// Two workstations taking numbers at the same moment: the year's record is
// made once, and no number is handed out twice.
TEST_F(Kosten, TwoWorkstationsNeverTakeTheSameVoucherNumber) {
  std::vector<std::string> texte = {kMaske, "cN := '', AEVAL(ARRAY(40), {|| cN += TRIM(KLR_LFDNR('+')) + ';'}), cN",
                                    "nK := 0, INFO->(DBEVAL({|| nK++}, {|| ART == 'K#'})), STR(nK, 2)"};
  auto [a, b] = zweiZugleich(texte);
  std::set<std::string> nummern;
  int anzahl = 0;
  for (const std::string* out : {&a, &b}) {
    ASSERT_NE(out->find("\" 1\""), std::string::npos) << *out;
    const auto p = out->find("\"K");
    ASSERT_NE(p, std::string::npos) << *out;
    std::istringstream in(out->substr(p + 1, out->find('"', p + 1) - p - 1));
    for (std::string n; std::getline(in, n, ';');) {
      nummern.insert(n);
      ++anzahl;
    }
  }
  EXPECT_EQ(anzahl, 80);
  EXPECT_EQ(nummern.size(), 80u);
  EXPECT_EQ(*nummern.begin(), "K000001");
  EXPECT_EQ(*nummern.rbegin(), "K000080");
}

// A journal of 99999 lines takes no further line: its number does not fit
// SNR and SPLITNR, so the data-width error comes before anything is written.
TEST_F(Kosten, ARecordNumberBeyondFiveDigitsIsRefusedBeforeWriting) {
  auto r = eval({kMaske, "KLR_OPENPERIODE(0), cSplit := '', " + buche("1")});
  ASSERT_EQ(r.size(), 2u) << output_;
  ASSERT_EQ(r[1], ".t.") << output_;
  // the period journal made to hold 99999 lines (blank ones after the first)
  const std::string dbf = path("QX5/FIRMA1/202403/QXK_BU.DBF").string();
  std::string bytes;
  {
    std::ifstream in(dbf, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const auto u16 = [&](int o) { return static_cast<unsigned char>(bytes[o]) | static_cast<unsigned char>(bytes[o + 1]) << 8; };
  const std::size_t kopf = u16(8), satz = u16(10);
  bytes.resize(kopf + satz);
  bytes.append(static_cast<std::size_t>(99998) * satz, ' ');
  bytes.push_back('\x1a');
  const unsigned n = 99999;
  for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((n >> (8 * i)) & 0xff);
  {
    std::ofstream out(dbf, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::filesystem::remove(path("QX5/FIRMA1/202403/QXK_BU.NTX"));
  output_.clear();
  qxeval({kMaske, "KLR_OPENPERIODE(0), STR(BUCH->(LASTREC()), 6)", "cSplit := 'START', " + buche("2"),
          "STR(BUCH->(LASTREC()), 6)"},
         output_, {.mitFehlern = true});
  EXPECT_NE(output_.find(" 99999"), std::string::npos) << output_;
  EXPECT_NE(output_.find("ata width"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("100000"), std::string::npos) << output_;
  EXPECT_EQ(std::filesystem::file_size(dbf), bytes.size());
}

TEST_F(Kosten, AnIndependentReaderReadsThePeriodsCostJournal) {
  if (!std::ifstream("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3";
  auto r = eval({kMaske, "KLR_OPENPERIODE(0), cSplit := 'START', " + buche("-250") + ", " + buche("250", "200")});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::string skript =
      "import sys\n"
      "from dbfread import DBF\n"
      "t = DBF(sys.argv[1], encoding='cp850')\n"
      "w = {f.name: (f.type, f.length) for f in t.fields}\n"
      "print(w['SNR'], w['SPLITNR'], w['DATUM_DSC'], w['BEL_NR'])\n"
      "for r in t:\n"
      "    print(repr(r['SNR']), r['SPLITNR'], r['PERIODE'], r['KST'].strip(), r['BETRAG'], r['BEL_NR'].strip(), "
      "len(r['DATUM_DSC']))\n";
  os::test::writeFile(path("lies.py").string(), skript);
  std::string out;
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", path("lies.py").string(),
                                  path("QX5/FIRMA1/202403/QXK_BU.DBF").string()},
                                 out),
            0)
      << out;
  EXPECT_EQ(out,
            "('C', 5) ('C', 5) ('C', 13) ('C', 15)\n"
            "'    1' 00001 202403 100 -250.0 K000001 13\n"
            "'    2' 00001 202403 200 250.0 K000001 13\n");
}

// The dispatcher opens the master set before the first cost-accounting choice.
TEST_F(Kosten, TheDispatcherOpensTheMasterSetBeforeACostChoice) {
  auto r = eval({"STR(SELECT('KOART'), 1)", "GuiTestScript({27}), QXWAHL('Y/E', nil, nil, 'BAB'), SELECT('KOART') > 0 .AND. SELECT('KOTRAEGER') > 0"});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"0\"") << output_;
  EXPECT_EQ(r[1], ".t.") << output_;
}

// A journal whose order is short of a line (a program killed between the
// line and its key) while another clerk has it open: opening the period
// leaves that clerk's order whole and readable and raises no error; the
// first clerk to open the journal alone builds the order again.
TEST_F(Kosten, AShortOrderIsBuiltAgainOnlyByTheJournalsOneUser) {
  auto r = eval({kMaske, "KLR_OPENPERIODE(0), cSplit := '', " + buche("1") + ", " + buche("2")});
  ASSERT_EQ(r.size(), 2u) << output_;
  const std::filesystem::path bereit = path("QX5/TEMP/BEREIT"), weiter = path("QX5/TEMP/WEITER");
  const std::string zaehlen =
      "nI := 0, BUCH->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| nI++})), STR(nI, 2) + '/' + STR(BUCH->(LASTREC()), 2)";
  // the second clerk: the period opened, then it waits (at most a minute)
  // for the word to read its order again
  std::string halter;
  std::thread zweiter([&] {
    qxeval({kMaske, "STR(KLR_OPENPERIODE(0), 1)", zaehlen, "FCLOSE(FCREATE('R:\\QX5\\TEMP\\BEREIT'))",
            "AEVAL(ARRAY(6000), {|| IF(FILE('R:\\QX5\\TEMP\\WEITER'), NIL, SLEEP(1))}), " + zaehlen,
            "'ende'"},
           halter, {.mitFehlern = true});
  });
  // the word to go on, given once, also when an assertion ends the test
  bool frei = false;
  auto freigeben = [&] {
    if (frei) return;
    frei = true;
    std::ofstream(weiter).put('x');
    zweiter.join();
  };
  struct AmEnde {
    std::function<void()> f;
    ~AmEnde() { f(); }
  } amEnde{freigeben};
  for (int i = 0; i < 6000 && !std::filesystem::exists(bereit); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(std::filesystem::exists(bereit)) << "the second clerk did not open the period";
  // a line without its key, as a killed posting leaves it
  std::string roh;
  qxeval({"DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\202403\\QXK_BU.DBF', 'B1', .T.), B1->(DBAPPEND()), "
          "B1->SNR := '    3', B1->KST := '300', B1->(DBCOMMIT()), B1->(DBUNLOCK()), STR(B1->(LASTREC()), 2)"},
         roh);
  ASSERT_NE(roh.find("\" 3\""), std::string::npos) << roh;
  // a third clerk opens the period meanwhile: no error, the order as it was
  output_.clear();
  qxeval({kMaske, "STR(KLR_OPENPERIODE(0), 1)", zaehlen, "STR(SELECT('BUCH'), 1) + ALIAS()"}, output_,
         {.mitFehlern = true});
  EXPECT_NE(output_.find("\"0\"\n\" 2/ 3\"\n"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("rror"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("FEHLER"), std::string::npos) << output_;
  EXPECT_NE(output_.find("BUCH\""), std::string::npos) << "the journal is left selected and open: " << output_;
  // the second clerk read its order, whole, before and after
  freigeben();
  EXPECT_NE(halter.find("\"0\"\n\" 2/ 2\"\n"), std::string::npos) << halter;
  EXPECT_NE(halter.find("\" 2/ 3\"\n\"ende\""), std::string::npos) << halter;
  EXPECT_EQ(halter.find("rror"), std::string::npos) << halter;
  // alone, the next clerk builds the order with the line
  r = eval({kMaske, "STR(KLR_OPENPERIODE(0), 1)", zaehlen});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1], "\"0\"") << output_;
  EXPECT_EQ(r[2], "\" 3/ 3\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test

namespace qx::fibu::test {
namespace {

// The demo company's cost accounting as the generator leaves it.
using KostenDemo = FibuDemo;

// The March cost journal, posted through the booking mask's save: two
// plain bookings with the year's running numbers, and the allocation of
// 600.00 of 9100 by the reference quantities 1 and 2 (200.00 and 400.00,
// the own line last) under the number of its first line; the next number
// is K000004.  The master data beside the take-over, the ledger's code
// records of the reports (the cost centre 450 locked for the clerks of
// group M, the split 900 with 60/40, the cost unit P-1000), the recurring
// head with its two template lines and the sheet's columns and rows.
TEST_F(KostenDemo, TheMarchCostJournalAndTheMasterDataAreTheDemos) {
  auto r = eval(
      {std::string(kMaske) + ", KLR_OPENPERIODE(0) == 0",
       "cZ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cZ += TRIM(BEL_NR) + '|' + TRIM(BUCH_ART) + '|' + "
       "TRIM(SOLL) + '|' + TRIM(KST) + '|' + TRIM(KTRAEGER) + '|' + LTRIM(STR(BETRAG, 14, 2)) + '|' + "
       "LTRIM(STR(BEZUG, 6, 1)) + '|' + SPLITNR + '|' + TRIM(SACHBE) + ';'})), cZ",
       "KLR_LFDNR()",
       "cA := '', AEVAL({'4210', '4650', '9100'}, {|c| KOART->(DBSEEK(PADR(c, 7))), cA += TRIM(KOART->NUMMER) + "
       "KOART->PRI_SEK + '=' + TRIM(KOART->BEZEICH) + ';'}), cA",
       "cS := '', KOSTELLE->(DBGOTOP(), DBEVAL({|| cS += TRIM(NUMMER) + ';'}, {|| !EMPTY(NUMMER)})), "
       "cT := '', KOTRAEGER->(DBGOTOP(), DBEVAL({|| cT += TRIM(NUMMER) + '=' + LTRIM(STR(BUDGET, 10, 2)) + ';'})), "
       "cS + '|' + cT",
       "cG := '', KOGRUPPE->(DBGOTOP(), DBEVAL({|| cG += ART + TRIM(NUMMER) + ';'})), cM := '', "
       "ZUORD->(DBGOTOP(), DBEVAL({|| cM += ART + TRIM(KEY1) + '>' + TRIM(KEY2) + ';'})), cG + '|' + cM",
       "cI := '', INFO->(DBSETORDER(1), DBGOTOP(), DBEVAL({|| cI += ART + TRIM(KEY1) + '/' + TRIM(KEY2) + '/' + "
       "TRIM(TEXT1) + '/' + TRIM(LEFT(TEXT2, 7)) + '/' + TRIM(TEXT7) + ';'}, {|| ART $ 'KO|KR|K1|YA'})), cI",
       "opendbf('QXK_WIE', 'WIEKOPF'), cWiePos := cQXLaufwerk + cQXVerzeichniss + 'QXK_' + TRIM(WIEKOPF->KENNUNG), "
       "opendbf('QXK_WIEPOS', 'WIEPOS', '', .T.), cW := STR(WIEKOPF->(LASTREC()), 1) + TRIM(WIEKOPF->BEZEICH) + ':', "
       "WIEPOS->(DBGOTOP(), DBEVAL({|| cW += TRIM(BEL_NR) + '|' + TRIM(SOLL) + '|' + TRIM(KST) + '|' + "
       "LTRIM(STR(BETRAG, 10, 2)) + ';'})), cW",
       "opendbf('QXK_BABK', 'BABKOPF'), opendbf('QXK_BABP', 'BABPOS'), cB := STR(BABKOPF->(LASTREC()), 1) + "
       "TRIM(BABKOPF->BEZEICH) + ':', BABPOS->(DBEVAL({|| cB += ART + TRIM(NUMMER) + ';'}, "
       "{|| BABKENN == BABKOPF->KENNUNG})), cB"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[1],
            "\"K000001|STD|4210|100||750.00|0.0|     |001;K000002|STD|4930|200|P-1000|120.00|0.0|     |001;"
            "K000003|UML|9100|100||200.00|1.0|00003|001;K000003|UML|9100|200||400.00|2.0|00003|001;"
            "K000003|UML|9100|100||600.00|3.0|00003|001;\"")
      << output_;
  EXPECT_EQ(r[2], "\"K000004        \"") << output_;
  EXPECT_EQ(r[3], "\"4210P=Miete;4650P=Bewirtungskosten;9100S=Kalk. Unternehmerlohn;\"") << output_;
  // the cost centres taken over from KO 100, 200 and 300, the March's 450
  // and 900; the cost unit 1000 taken over from KR, P-1000 with its budget
  EXPECT_EQ(r[4], "\"100;200;300;450;900;|1000=0.00;P-1000=5000.00;\"") << output_;
  EXPECT_EQ(r[5], "\"APERS;ARAUM;SVERT;SVERW;|APERS>9100;SVERW>100;\"") << output_;
  // beside the demo's 100, 200, 300 (and the keys of 200) the March's 450
  // locked for group M, the split 900 with its keys, the cost unit P-1000
  EXPECT_EQ(r[6],
            "\"K1200/100/60.00//;K1200/300/40.00//;K1900/100/60.00//;K1900/200/40.00//;KO100//Verwaltung B\xC3\xBCro//;"
            "KO200//Vertrieb Innendienst//;KO300//Vertrieb Au\xC3\x9F" "endienst//;KO450//Gesch\xC3\xA4" "ftsleitung//M;"
            "KO900//Umlage Verwaltung/Vertrieb/Aufteil/;KR1000//Auftrag Musterprojekt//;KRP-1000//Projekt Messe 2024//;"
            "YASTD//Standardbuchung//;YAUML//Umlage nach Bezugsgr\xC3\xB6\xC3\x9F" "e/3/;\"")
      << output_;
  EXPECT_EQ(r[7], "\"1Monatliche Kosten:MIETE|4210|100|750.00;WARTUNG|4930|200|45.00;\"") << output_;
  // in the order of kind and number
  EXPECT_EQ(r[8], "\"1Kostenstellen M\xC3\xA4rz:A4210;A4930;S100;S200;\"") << output_;
}

// The ledger's March bookings of the cost reports, posted through the
// booking mask's save: 119.00 on 4930 with 19 % input tax on the debit
// side for cost centre 100, 100.00 on the split cost centre 900, 500.00
// rent for the cost unit P-1000, 80.00 on the locked cost centre 450; the
// periods' totals are what hledger computes from the journals.
TEST_F(KostenDemo, TheLedgerBookingsOfTheReportsAreInTheMarchJournalAndItsTotals) {
  auto r = eval({"cPeriode := '202403', OPENPERIODE(0, 0, '202403'), cL := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| "
                 "cL += TRIM(BEL_NR) + '|' + TRIM(SOLL) + '|' + TRIM(HABEN) + '|' + LTRIM(STR(BETRAG, 10, 2)) + '|' + "
                 "TRIM(ST_SCHL) + ST_SH + LTRIM(STR(ST_BETRAG, 10, 2)) + '|' + TRIM(KST) + '|' + TRIM(KTRAEGER) + ';'}, "
                 "{|| TRIM(BEL_NR) $ 'KA-2024-09|KB-2024-10|KA-2024-10|KB-2024-11' .AND. !EMPTY(SOLL) .AND. "
                 "!EMPTY(HABEN)})), cL"});
  ASSERT_EQ(r.size(), 1u) << output_;
  EXPECT_EQ(r[0],
            "\"KA-2024-09|4930|1200|119.00|9S19.00|100|;KB-2024-10|4930|1000|100.00|S0.00|900|;"
            "KA-2024-10|4210|1200|500.00| 0.00|200|P-1000;KB-2024-11|4650|1000|80.00| 0.00|450|;\"")
      << output_;
  if (!hledgerDa()) GTEST_SKIP() << "no hledger";
  const std::string h = hledgerVergleich(path("QX5/FIRMA1").string(), "", Eroeffnung::ausDenSummen);
  EXPECT_EQ(h.substr(0, 2), "OK") << h;
}

// The lock letter of the demo's cost centre 450 in the ledger's list of
// cost centres (L/A, variant 01 over March): a clerk of group M gets no
// line of it, the administrator's group A its 80.00 beside 100, 200 and
// the split 900's receivers.
TEST_F(KostenDemo, TheCostCentreListLeavesTheLockedCentreOutForGroupM) {
  const std::string lauf =
      "cp_datum := '05.04.2024', INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2024/03\"' + "
      "CHR(13) + CHR(10) + 'SPALTE-PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10)), 'QXLISTEKST.DBI'), "
      "nKSTWahl := -5, cKSTNr := '01', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEKST.INI'), "
      "cKSTAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Speichern'}}), ListeKST_Druck(), cK := '', "
      "DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KST', 'ZW', .T., .T.), "
      "ZW->(DBEVAL({|| cK += IF('|' + TRIM(KST) + '|' $ cK, '', '|' + TRIM(KST) + '|')})), ZW->(DBCLOSEAREA()), cK";
  auto r = eval({"CP_SBGruppe := 'M', " + lauf, "CP_SBGruppe := 'A', " + lauf});
  ASSERT_EQ(r.size(), 2u) << output_;
  EXPECT_EQ(r[0], "\"|100||200|\"") << output_;
  EXPECT_EQ(r[1], "\"|100||200||450|\"") << output_;
}

// The demo's clerk of group M (record 2 of the user table, password
// "kosten") logs in to the program and is refused the lines of the cost
// centre locked for his group in the cost-centre list (L/A, variant 01 over
// March); the demo clerk's password logs in record 1 of group A, who gets
// them.
using KostenProgramm = FibuProgramm;

TEST_F(KostenProgramm, TheDemosGroupMClerkLogsInAndGetsNoLineOfTheLockedCentre) {
  const std::string liste =
      "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = ' + CHR(34) + '2024/03' + CHR(34) + "
      "CHR(13) + CHR(10) + 'SPALTE-PERIODE-BIS = ' + CHR(34) + '2024/03' + CHR(34) + CHR(13) + CHR(10)), "
      "'QXLISTEKST.DBI'), nKSTWahl := -5, cKSTNr := '01', aKSTINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
      "'QXLISTEKST.INI'), cKSTAusgabe := 'DATEI', ListeKST_Druck()";
  const std::string auslesen =
      "cK := cp_sbsnr + '|' + TRIM(cp_sbname) + '|' + CP_SBGruppe + ':', DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'KST', "
      "'ZW', .T., .T.), ZW->(DBEVAL({|| cK += IF('|' + TRIM(KST) + '|' $ cK, '', '|' + TRIM(KST) + '|')})), "
      "ZW->(DBCLOSEAREA()), QxStrfile(cK, 'R:\\LISTE.TXT', .F.)";
  auto lauf = [&](const char* passwort) {
    std::filesystem::remove(dir_ / "LISTE.TXT");
    const int rc = qxfwin(std::string("GuiTestClock(36000, '05.04.2024')\nGuiTestScript({\"") + passwort +
                          "\", 13, {\"EVAL\", \"" + liste + "\"}, {\"CLICK\", \"Speichern\"}, {\"EVAL\", \"" + auslesen +
                          "\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
    EXPECT_EQ(rc, 0) << output_;
    return read("LISTE.TXT");
  };
  EXPECT_EQ(lauf("kosten"), "002|Kostenrechnung Gruppe M|M:|100||200|") << output_;
  EXPECT_EQ(lauf("demo"), "001|Demo-Buchhalter|A:|100||200||450|") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
