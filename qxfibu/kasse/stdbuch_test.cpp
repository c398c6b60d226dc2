// The standard booking templates: voucher numbers, the open item of a
// line, the posting run through its mask (selection, repeat question,
// numbers advanced before posting, an existing open item refused before
// its journal line), the completeness test of a changed line, and a run
// killed at every write.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/kasse/stdbuch.h"

namespace qx::fibu::test {
namespace {

using StdBuchung = FibuDemo;

// The templates open as the list holds them, the period's tables open.
const char* kStd =
    "cp_sbnr := '001', cp_datum := '15.03.2024', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), "
    "opendbf('QXSTDBU', 'STDBU', '', .T., '', .F.), STDBU->(LASTREC())";
// The run mask filled: year, month, date, advance, selection; F6 posts.
std::string lauf(const std::string& merker, const std::string& vorruecken = "J", const std::string& frage = "") {
  std::string s = "GuiTestScript({'2024', 13, '03', 13, '20240315', 13, '" + vorruecken + "', 13, '" + merker + "', 65653";
  if (!frage.empty()) s += ", " + frage;
  return s + "}), StdEin(-8)";
}
// Every journal line of kind STD as "debit>credit amount number;".
const char* kJournalStd =
    "OPENPERIODE(2024, 3), buchAddNachholen(), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + '>' + "
    "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ';'}, {|| BUCH_ART == 'STD'})), cJ";
// The open items of a condition as "kind form account number amount tax;".
std::string postenVon(const std::string& bedingung) {
  return "cR := '', RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cR := cR + ART + FART + TRIM(KONTONR) + ' ' + "
         "TRIM(NUMMER) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + LTRIM(STR(ST_BETRAG, 14, 2)) + ';'}, {|| " +
         bedingung + "})), cR";
}
// ... of the runs' document date.
const std::string kPosten = postenVon("DATUM == '20240315'");
const char* kVorlagen =
    "cV := '', STDBU->(DBGOTOP(), DBEVAL({|| cV := cV + TRIM(BEL_NR) + '/' + PERIODE + ';'})), cV";

// The posted templates read with python3-dbfread (not with our own engine):
// each template's stamp, its journal line (kind STD, accounts, amount,
// number) and, for a personal account, its one open item of that number.
const char* kDbfVergleich = R"PY(
import sys
from dbfread import DBF
f = sys.argv[1]
buch = [b for b in DBF(f + '/202403/QXBUCH.DBF', encoding='cp850') if b['BUCH_ART'].strip() == 'STD']
rech = list(DBF(f + '/QXRECH.DBF', encoding='cp850'))
aus = []
for v in DBF(f + '/QXSTDBU.DBF', encoding='cp850'):
    nr = v['BEL_NR'].strip()
    b = [b for b in buch if b['BEL_NR'].strip() == nr and b['SOLL'].strip() == v['SOLL'].strip()
         and b['HABEN'].strip() == v['HABEN'].strip() and b['BETRAG'] == v['BETRAG']]
    r = [r for r in rech if r['NUMMER'].strip() == nr]
    aus.append('%s:%s:%d:%d:%s' % (nr, v['PERIODE'], len(b), len(r), ''.join(x['ART'] + x['FART'] for x in r)))
print(';'.join(aus))
)PY";

TEST(AddBelegnr, AdvancesTheNumberAfterThePrefix) {
  struct Fall {
    const char *ein;
    long long add;
    const char *aus;
  } faelle[] = {{"RE1234", 1, "RE1235"}, {"A0099", 1, "A100"},  {"12/7", 1, "13"},
                {"MIETE", 1, "MIETE1"},  {" MIETE ", 2, "MIETE2"}, {"AB-05", 1, "AB-6"},
                {"AB-123x9", 10, "AB-133"}, {"0", 1, "1"}};
  for (const Fall& f : faelle) EXPECT_EQ(kasse::AddBelegnr(f.ein, f.add), f.aus) << f.ein;
}

// The open item of a line by the kinds of its accounts (the money account
// 1200 of the demo), the sign of amount and tax.
TEST_F(StdBuchung, TheOpenItemFollowsTheKindsOfTheAccounts) {
  struct Fall {
    const char *soll, *haben, *betrag, *steuer, *ergebnis, *posten;
  } faelle[] = {
      {"4200", "8400", "119", "19", "1", ""},
      {"10000", "10001", "119", "19", "1", ""},
      {"70000", "70001", "119", "19", "1", ""},
      {"10000", "8400", "119", "19", "0", "DR10000 X1 119.00 19.00;"},
      {"10000", "8400", "-119", "-19", "0", "DG10000 X1 119.00 19.00;"},
      {"1200", "10000", "100", "0", "0", "DZ10000 X1 100.00 0.00;"},
      {"70000", "1200", "500", "0", "0", "KZ70000 X1 -500.00 0.00;"},
      {"70000", "1200", "-500", "-10", "0", "KZ70000 X1 500.00 10.00;"},
      {"4200", "70001", "595", "95", "0", "KR70001 X1 595.00 95.00;"},
      {"70001", "4200", "-595", "-95", "0", "KR70001 X1 -595.00 -95.00;"},
      {"10000", "70000", "10", "0", "0", "DR10000 X1 10.00 0.00;"},
  };
  int nr = 0;
  for (const Fall& f : faelle) {
    const std::string x = "X" + std::to_string(++nr);
    auto r = eval({kStd,
                   std::string("STDBU->(DBAPPEND()), STDBU->SOLL := '") + f.soll + "', STDBU->HABEN := '" + f.haben +
                       "', STDBU->BETRAG := " + f.betrag + ", STDBU->ST_BETRAG := " + f.steuer +
                       ", STDBU->BEL_NR := '" + x + "', STDBU->(DBUNLOCK())",
                   "cBelDat := '20240315', STDBU->(DBGOBOTTOM()), StdRech()",
                   postenVon("TRIM(NUMMER) == '" + x + "'"), "RECH->(DBGOBOTTOM()), IF(TRIM(RECH->NUMMER) == '" + x +
                       "', RECH->ZKODE + '|' + RECH->FRIST, '')"});
    std::string posten = f.posten;
    if (!posten.empty()) posten.replace(posten.find("X1"), 2, x);
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(r[2], f.ergebnis) << f.soll << "/" << f.haben << " " << f.betrag;
    EXPECT_EQ(r[3], "\"" + posten + "\"") << f.soll << "/" << f.haben << " " << f.betrag;
    // the account's terms applied: a due date after the document date
    if (std::string(f.ergebnis) == "0") {
      EXPECT_GT(r[4], "\"   |20240315") << r[4];
    }
  }
}

// The demo's templates posted into 2024/03 ("A" all lines): three journal
// lines, the open items of the debtor and the creditor, the templates
// stamped; the ledger balances.  A second run asks first, and posts
// nothing unless answered "JA".
TEST_F(StdBuchung, TheDemoTemplatesArePostedAndASecondRunAsksFirst) {
  auto r = eval({kStd, lauf("A"), kJournalStd, kPosten, kVorlagen, lauf("A", "J", "27"), kJournalStd, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[0], "3") << output_;
  EXPECT_EQ(r[1], "7") << output_;
  EXPECT_EQ(r[2], "\"4200>1200 1190.00 M-1;10000>8400 238.00 W100;4200>70001 595.00 L-17;\"") << output_;
  EXPECT_EQ(r[3], "\"DR10000 W100 238.00 38.00;KR70001 L-17 595.00 95.00;\"");
  EXPECT_EQ(r[4], "\"M-1/202403;W100/202403;L-17/202403;\"");
  EXPECT_EQ(r[5], "0") << output_;
  EXPECT_EQ(r[6], r[2]);
  EXPECT_NE(r[7].find("FI STD BEREITS"), std::string::npos) << r[7];
  if (hledgerDa()) {
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
    os::test::TempDir t;
    { std::ofstream(t.path() + "/std.py") << kDbfVergleich; }
    std::string cmp;
    os::test::runProgram({"/usr/bin/python3", t.path() + "/std.py", path("QX5/FIRMA1").string()}, cmp);
    EXPECT_EQ(cmp, "M-1:202403:1:0:;W100:202403:1:1:DR;L-17:202403:1:1:KR\n");
  }
}

// Only marked lines without "A"; nothing without a selection or on Esc.
TEST_F(StdBuchung, TheSelectionDecidesWhichLinesArePosted) {
  auto r = eval({kStd, "STDBU->(DBGOTO(2)), StdEin(-7), STDBU->(DBGOTO(2)), STDBU->MERKER",
                 "STDBU->(DBGOTO(3)), StdEin(-7), StdEin(-7), STDBU->MERKER", lauf(" "), kJournalStd,
                 "GuiTestScript({27}), StdEin(-8)", lauf("M"), kJournalStd});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"J\"");
  EXPECT_EQ(r[2], "\" \"");
  EXPECT_EQ(r[3], "0") << output_;
  EXPECT_EQ(r[4], "\"\"");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[6], "7") << output_;
  EXPECT_EQ(r[7], "\"10000>8400 238.00 W100;\"");
}

// A line posted three times with advancing: A0099, A100, A101, each with
// an open item of its own (never a second one of the same number);
// without advancing the number stays and the repeated item is refused
// before its journal line.
TEST_F(StdBuchung, TheNumberIsAdvancedBeforeTheLineIsPostedAgain) {
  const std::string zeile =
      "STDBU->(DBEVAL({|| RLOCK(), DBDELETE(), DBUNLOCK()}), __DBPACK(), DBAPPEND()), STDBU->SOLL := '10000', "
      "STDBU->HABEN := '8400', STDBU->BETRAG := 119, STDBU->ST_SCHL := '3', STDBU->ST_BETRAG := 19, "
      "STDBU->BEL_NR := 'A0099', STDBU->(DBUNLOCK())";
  const std::string ja = "13";
  auto r = eval({kStd, zeile, lauf("A"), lauf("A", "J", ja), lauf("A", "J", ja), kJournalStd, kPosten, kVorlagen,
                 lauf("A", "N", ja + ", 13"), kJournalStd, kPosten, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[2], "7") << output_;
  EXPECT_EQ(r[5], "\"10000>8400 119.00 A0099;10000>8400 119.00 A100;10000>8400 119.00 A101;\"") << output_;
  EXPECT_EQ(r[6], "\"DR10000 A0099 119.00 19.00;DR10000 A100 119.00 19.00;DR10000 A101 119.00 19.00;\"");
  EXPECT_EQ(r[7], "\"A101/202403;\"");
  EXPECT_EQ(r[9], r[5]);
  EXPECT_EQ(r[10], r[6]);
  EXPECT_NE(r[11].find("A101 des Kontos 10000 besteht bereits"), std::string::npos) << r[11];
}

// A number that would outgrow BEL_NR, an unknown account: that line is
// skipped with a message and keeps its state, the others are posted.
TEST_F(StdBuchung, ALineThatCannotBePostedIsSkipped) {
  auto r = eval({kStd,
                 "STDBU->(DBGOTO(1), RLOCK()), STDBU->BEL_NR := 'ABCDEFGHIJKL999', STDBU->PERIODE := '202402', "
                 "STDBU->(DBUNLOCK(), DBGOTO(3), RLOCK()), STDBU->HABEN := '77777', STDBU->(DBUNLOCK())",
                 lauf("A", "J", "13, 13"), kJournalStd, kVorlagen, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "7") << output_;
  EXPECT_EQ(r[3], "\"10000>8400 238.00 W100;\"");
  EXPECT_EQ(r[4], "\"ABCDEFGHIJKL999/202402;W100/202403;L-17/      ;\"");
  EXPECT_NE(r[5].find("ABCDEFGHIJKL1000 ist breiter als 15"), std::string::npos) << r[5];
  EXPECT_NE(r[5].find("FI FALSCHE KTO"), std::string::npos) << r[5];
}

// A changed line that fails the completeness test keeps what it was, and
// the message names what is missing; a new incomplete line goes.
TEST_F(StdBuchung, AnIncompleteChangeRestoresTheLine) {
  auto r = eval({kStd, "STDBU->(DBGOTO(2)), GuiTestScript({13, '70000', 13, '0', 65657, 13, 13}), StdEin(-1)",
                 kVorlagen, "STDBU->(DBGOTO(2)), TRIM(STDBU->HABEN) + '|' + LTRIM(STR(STDBU->BETRAG, 8, 2))",
                 "GuiTestScript({'4200', 13, '1200', 65657, 13, 13}), StdEin(28)", "STDBU->(LASTREC()) + IF(STDBU->(DBGOTO(4), DELETED()), 10, 0)", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"M-1/      ;W100/      ;L-17/      ;\"") << output_;
  EXPECT_EQ(r[3], "\"8400|238.00\"");
  EXPECT_EQ(r[5], "3");
  EXPECT_NE(r[6].find("FALSCHE"), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Es fehlt: Betrag; die Vorlage bleibt wie zuvor."), std::string::npos) << r[6];
  EXPECT_NE(r[6].find("Es fehlt: Belegnummer, Betrag."), std::string::npos) << r[6];
}

// F5 removes the line only on "JA"; the table is packed.
TEST_F(StdBuchung, DeletingAsksFirst) {
  auto r = eval({kStd, "STDBU->(DBGOTO(2)), GuiTestScript({27}), StdEin(-4), STDBU->(LASTREC())",
                 "STDBU->(DBGOTO(2)), GuiTestScript({13}), StdEin(-4), STDBU->(LASTREC())", kVorlagen, "GuiTestLog()"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[1], "3");
  EXPECT_EQ(r[2], "2");
  EXPECT_EQ(r[3], "\"M-1/      ;L-17/      ;\"");
  EXPECT_NE(r[4].find("LOESCHEN"), std::string::npos) << r[4];
}

// Killed before its n-th write, the run leaves whole lines only (journal
// line, open item and stamp together), and the next run into the period
// posts just the lines left: every template once.
TEST_F(StdBuchung, KilledAtEveryWriteTheNextRunPostsOnlyTheRest) {
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> texte = {kStd, lauf("A")};
  const std::string ganzJournal = "\"4200>1200 1190.00 M-1;10000>8400 238.00 W100;4200>70001 595.00 L-17;\"";
  killVersuche(path("QX5"), path("VORLAGE"), texte, 400, [&] {
    auto r = eval({kStd, kJournalStd, kPosten, kVorlagen});
    EXPECT_EQ(r.size(), 4u) << output_;
    if (r.size() != 4) return false;
    const bool ganz = r[1] == ganzJournal;
    // each line whole: its open item with it, its stamp with it
    const bool wartung = r[1].find("W100") != std::string::npos, leasing = r[1].find("L-17") != std::string::npos;
    EXPECT_EQ(r[2].find("W100") != std::string::npos, wartung) << r[2];
    EXPECT_EQ(r[2].find("L-17") != std::string::npos, leasing) << r[2];
    EXPECT_EQ(r[3].find("W100/202403") != std::string::npos, wartung) << r[3];
    // the next run finishes the rest without asking, then every line stands once
    auto n = eval({kStd, ganz ? std::string("0") : lauf("A"), kJournalStd, kPosten, kVorlagen});
    EXPECT_EQ(n.size(), 5u) << output_;
    if (n.size() != 5) return false;
    EXPECT_EQ(n[2], ganzJournal) << output_;
    EXPECT_EQ(n[3], "\"DR10000 W100 238.00 38.00;KR70001 L-17 595.00 95.00;\"");
    EXPECT_EQ(n[4], "\"M-1/202403;W100/202403;L-17/202403;\"");
    return ganz;
  });
}

}  // namespace
}  // namespace qx::fibu::test
