// The payment history of open items and the split booking of an amount
// over an item's tax keys, on the demo company.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

using Zahlung = OhneBuchungen<FibuDemo>;

// An open item: side, kind, number, account, amount, tax key, counter account.
std::string posten(const char* art, const char* nummer, const char* konto, const char* betrag, const char* schluessel = "",
                   const char* gegen = "") {
  return std::string("RECH->(DBAPPEND()), RECH->ART := \"") + art + "\", RECH->FART := \"R\", RECH->NUMMER := \"" + nummer +
         "\", RECH->KONTONR := \"" + konto + "\", RECH->BETRAG := " + betrag + ", RECH->ST_SCHL := \"" + schluessel +
         "\", RECH->GKONTONR := \"" + gegen + "\", RECH->(DBUNLOCK())";
}
// Split lines {key, cost centre, amount} of the item.
std::string zeilen(const char* art, const char* nummer, const std::string& liste) {
  return std::string("AEVAL(") + liste + ", {|a| SPLIT->(DBAPPEND()), SPLIT->ART := \"" + art +
         "\", SPLIT->FART := \"R\", SPLIT->NUMMER := \"" + nummer +
         "\", SPLIT->ST_SCHL := a[1], SPLIT->KST := a[2], SPLIT->BETRAG := a[3], SPLIT->(DBUNLOCK())})";
}
std::string auf(const char* art, const char* nummer) {
  return std::string("QXSEEK(\"RECH\", 1, \"") + art + nummer + "\")";
}
// The journal lines with their cost centres.
const char* kZeilen =
    "cJ := \"\", BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + TRIM(SOLL) + \">\" + TRIM(HABEN) + \" \" + LTRIM(STR(BETRAG, 14, "
    "2)) + \" \" + TRIM(ST_SCHL) + \" \" + ST_SH + \" \" + LTRIM(STR(ST_BETRAG, 14, 2)) + \" \" + TRIM(KST) + \";\"})), cJ";
const char* kHistorie =
    "cZ := \"\", BZAHL->(DBGOTOP(), DBEVAL({|| cZ := cZ + PERIODE + IF(DELETED(), \"*\", \" \") + \"[\" + BUCHSNR + \"]\" + "
    "LTRIM(STR(BETRAG, 14, 2)) + \"/\" + LTRIM(STR(SKONTO, 14, 2)) + \" \" + TRIM(GKONTONR) + \" \" + TRIM(BEL_NR) + "
    "\";\"})), cZ";

TEST_F(Zahlung, HistoryLinesReferToTheJournalLine) {
  auto r = eval({kBuchen, posten("D", "RE-1", "10000", "119"), auf("D", "RE-1"),
                 "buchAdd(\"DZ\", \"1200\", \"10000\", 116.62, \"\", 0, \"x\", \"\", 0)",
                 "bzahlAdd(0, 0, 0, 0, \"Z-0\")", "bzahlAdd(100, -100, 0, 0, \"Z-0\")",
                 "DBSELECTAREA(\"KTO\"), bzahlAdd(116.62, 2.38, 0, 0, \"Z-1\"), ALIAS()",
                 "bzahlAdd(10, 0, 0, 0, \"Z-2\", \"1000\")",
                 "SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"7\", SYSDAT->(DBUNLOCK()), bzahlAdd(0, 0, 5, 0, \"Z-3\")",
                 kHistorie, "BZAHL->(DBGOTOP(), TRIM(ART + FART + NUMMER + KONTONR) + DATUM)", "KENN->(LASTREC())"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[3], ".t.") << output_;
  EXPECT_EQ(r[4], ".f.");
  EXPECT_EQ(r[5], ".f.");
  EXPECT_EQ(r[6], "\"KTO\"");
  EXPECT_EQ(r[7], ".t.");
  EXPECT_EQ(r[8], ".t.");
  EXPECT_EQ(r[9], "\"202403 [     1  ]116.62/2.38 1200 Z-1;202403 [     1  ]10.00/0.00 1000 Z-2;"
                  "202403 [7      1]0.00/0.00 1200 Z-3;\"");
  EXPECT_EQ(r[10], "\"DRRE-1" + std::string(11, ' ') + "1000020240315\"");
  EXPECT_EQ(r[11], "1");
}

// The cancellation takes the open period's line of the journal line that is
// not cancelled yet, never the line of the same record number in another
// period; it leaves the line and its negative copy, both deleted.
TEST_F(Zahlung, CancellationTakesTheOpenPeriodsLiveLine) {
  auto r = eval({kBuchen, posten("D", "RE-1", "10000", "119"), auf("D", "RE-1"),
                 // a history line of record 1 of February, written first
                 "BZAHL->(DBAPPEND()), BZAHL->ART := \"D\", BZAHL->FART := \"R\", BZAHL->NUMMER := \"RE-1\", "
                 "BZAHL->PERIODE := \"202402\", BZAHL->BUCHSNR := \"     1\", BZAHL->BETRAG := 50, BZAHL->(DBUNLOCK())",
                 "buchAdd(\"DZ\", \"1200\", \"10000\", 60, \"\", 0, \"x\", \"\", 0), bzahlAdd(60, 0, 0, 0, \"Z-1\")",
                 "bzahlLoesch(), ALIAS()", kHistorie, "bzahlLoesch()", "BUCH->(DBAPPEND()), bzahlLoesch()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[4], ".t.") << output_;
  EXPECT_EQ(r[5], "\"BZAHL\"");
  EXPECT_EQ(r[6], "\"202402 [     1  ]50.00/0.00  ;202403*[     1  ]60.00/0.00 1200 Z-1;"
                  "202403*[     1  ]-60.00/0.00 1200 Z-1;\"");
  EXPECT_EQ(r[7], ".f.");
  EXPECT_EQ(r[8], ".f.");
}

// With a branch number the reference is FIL_NR as stored (three wide, its
// trailing blanks kept) followed by the journal line's SNR; the
// cancellation finds a history line written that way.
TEST_F(Zahlung, BranchReferenceKeepsTheBranchNumbersBlanks) {
  // one company for all cases: the journal lines 1, 2 and 3 of March
  struct Fall {
    const char *fil, *posten, *ref;
  } faelle[] = {{"01", "RE-1", "01     1"}, {"7", "RE-2", "7      2"}, {"123", "RE-3", "123    3"}};
  for (const Fall& f : faelle) {
    const std::string setze = std::string("SYSDAT->(RLOCK()), SYSDAT->FIL_NR := \"") + f.fil + "\", SYSDAT->(DBUNLOCK())";
    const std::string hand = std::string("BZAHL->(DBAPPEND()), BZAHL->ART := \"D\", BZAHL->FART := \"R\", "
                                         "BZAHL->NUMMER := \"") +
                             f.posten + "\", BZAHL->KONTONR := \"10000\", BZAHL->PERIODE := \"202403\", BZAHL->BUCHSNR := \"" +
                             f.ref + "\", BZAHL->BETRAG := 60, BZAHL->(DBUNLOCK()), nH := BZAHL->(LASTREC())";
    auto r = eval({kBuchen, posten("D", f.posten, "10000", "119"), auf("D", f.posten), setze,
                   "buchAdd(\"DZ\", \"1200\", \"10000\", 60, \"\", 0, \"x\", \"\", 0)", "bzahlAdd(60, 0, 0, 0, \"Z-1\")",
                   "nZ := BZAHL->(LASTREC()), BZAHL->(DBGOTO(nZ), BUCHSNR)", "bzahlLoesch()", "BZAHL->(DBGOTO(nZ), DELETED())",
                   // a line the history has only in the written form: still found
                   hand, "bzahlLoesch()", "BZAHL->(DBGOTO(nH), DELETED())"});
    ASSERT_EQ(r.size(), 12u) << output_;
    EXPECT_EQ(r[6], std::string("\"") + f.ref + "\"") << f.fil;
    EXPECT_EQ(r[7], ".t.") << f.fil;
    EXPECT_EQ(r[8], ".t.") << f.fil;
    EXPECT_EQ(r[10], ".t.") << f.fil << " " << output_;
    EXPECT_EQ(r[11], ".t.") << f.fil;
  }
}

TEST_F(Zahlung, SplitBookingDividesOverTheItemsKeys) {
  auto r = eval({kBuchen + std::string(", ") + weitereKonten(),
                 // 226.00 = 119.00 at 19 % + 107.00 at 7 %: the discount of 6.78 over both keys
                 posten("D", "RE-2", "10000", "226"), zeilen("D", "RE-2", "{{\"3\", \"100\", 119}, {\"2\", \"200\", 107}}"),
                 auf("D", "RE-2"), "BuchSplit(6.78, 0, \"\", \"SK\", \"Skonto RE-2\")", "cKST", kZeilen,
                 // the sides turned round; booking kind GD turns them as well
                 "BUCH->(DBCLOSEAREA()), KTO_X->(DBCLOSEAREA()), KTOSUM->(DBCLOSEAREA()), OPENPERIODE(2024, 4), "
                 "cPeriode := \"202404\", " +
                     auf("D", "RE-2") + ", BuchSplit(6.78, 0, \"\", \"SK\", \"x\", .F., .T.)",
                 "cBuchArt := \"GD \", BuchSplit(1, 0, \"2400\", \"SK\", \"x\")", kZeilen,
                 // three lines whose rounded shares exceed the amount: the last takes the rest
                 "CLOSEPERIODE(), OPENPERIODE(2024, 5), cPeriode := \"202405\", cBuchArt := \"SA \", " +
                     posten("K", "ER-3", "70000", "100") + ", " +
                     zeilen("K", "ER-3", "{{\"9\", \"100\", 33.33}, {\"9\", \"200\", 33.33}, {\"8\", \"100\", 33.34}}") + ", " +
                     auf("K", "ER-3") + ", BuchSplit(0.05, 0, \"\", \"SK\", \"x\")",
                 kZeilen});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(r[4], ".t.") << output_;
  EXPECT_EQ(r[5], "\"100     \"");
  EXPECT_EQ(r[6], "\"8731>10000 3.21 2 S 0.21 200;8736>10000 3.57 3 S 0.57 100;\"");
  EXPECT_EQ(r[7], ".t.");
  EXPECT_EQ(r[8], ".t.");
  EXPECT_EQ(r[9], "\"10000>8731 3.21 2 H 0.21 200;10000>8736 3.57 3 H 0.57 100;10000>2400 0.47 2 H 0.03 200;"
                  "10000>2400 0.53 3 H 0.08 100;\"");
  EXPECT_EQ(r[10], ".t.");
  EXPECT_EQ(r[11], "\"70000>3731 0.02 8 H 0.00 100;70000>3736 0.02 9 H 0.00 100;70000>3736 0.01 9 H 0.00 200;\"");
}

// All or nothing: a key without discount account refuses the whole split;
// missing split lines need the manual tax-key entry, here left with Esc;
// an item with its own key books one line with it; an item without key but
// with a counter account books one line with the account's key.
TEST_F(Zahlung, SplitBookingIsWholeOrNothing) {
  auto r = eval({kBuchen, posten("D", "RE-4", "10000", "200"),
                 zeilen("D", "RE-4", "{{\"3\", \"\", 100}, {\"EG\", \"\", 100}}"), auf("D", "RE-4"),
                 "BuchSplit(10, 0, \"\", \"SK\", \"x\")", "BUCH->(LASTREC())", posten("D", "RE-5", "10000", "50"),
                 auf("D", "RE-5"), "GuiTestScript({27}), BuchSplit(5, 0, \"\", \"SK\", \"x\")", "BUCH->(LASTREC())",
                 posten("D", "RE-6", "10001", "119", "3"), zeilen("D", "RE-6", "{{\"2\", \"\", 119}}"), auf("D", "RE-6"),
                 "BuchSplit(11.9, 0, \"\", \"SK\", \"x\")", posten("D", "RE-7", "10002", "119", "", "8400"),
                 "QXSEEK(\"KTO\", 1, \"8736   \"), " + auf("D", "RE-7") + ", BuchSplit(11.9, 0, \"8736\", \"SK\", \"x\")",
                 "BuchSplit(0, 0, \"8736\", \"SK\", \"x\")", kZeilen});
  ASSERT_EQ(r.size(), 18u) << output_;
  EXPECT_EQ(r[4], ".f.");
  EXPECT_EQ(r[5], "0");
  EXPECT_EQ(r[8], ".f.");
  EXPECT_EQ(r[9], "0");
  EXPECT_EQ(r[13], ".t.");
  EXPECT_EQ(r[15], ".t.");
  EXPECT_EQ(r[16], ".f.");
  EXPECT_EQ(r[17], "\"8736>10001 11.90 3 S 1.90 ;8736>10002 11.90 3 S 1.90 ;\"");
}

}  // namespace
}  // namespace qx::fibu::test
