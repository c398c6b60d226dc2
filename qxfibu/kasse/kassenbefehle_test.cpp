// The commands and entry callbacks of the cash-book window on the demo
// company's March: booking kinds and short codes, the tax key of the
// counter account, net entry, the date check, split groups, the
// reconciliation with the journal, the sort, and a posting run after one
// that ended between the journal line and the mark.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

class KassenBefehle : public FibuDemo {};

// (the demo's March lines replaced by an empty cash book)
const char* kBuchOffen =
    "opendbf('QXKASSYS', 'KASSYS'), KASSYS->(DBGOTOP()), QXSEEK('INFO', 1, 'P0202403'), "
    "cDirPeriode := cQXLaufwerk + TRIM(INFO->TEXT1), QxFibuTabelle('QXKASBU', cDirPeriode, .T.), "
    "opendbf('QXKASBU', 'KASBU'), cEditNr := '', nEditRec := 0, cSPNr := '   ', nSPGes := 0, nSPSum := 0, "
    "nLfdNr := 1, cLfdChar := ' ', cVBelNr := '', cEMEigBelNr := '', tfEigBelNr := .F., tfKTraeger := .F., "
    "nBestand := 0, nEinnahmen := 0, nAusgaben := 0, cVBuchArt := '', cVGegenKTO := '', cBuchDatumCheck := '', "
    "Kasse_ResetEmask()";

// A line of account 1000 in March: number, date, amount, posted as.
std::string kb(const std::string& bel, const std::string& dat, const std::string& betrag, int snr = 0) {
  return "KASBU->(DBAPPEND()), KASBU->PERIODE := '202403', KASBU->KONTONR := '1000', KASBU->BEL_NR := '" + bel +
         "', KASBU->BEL_DAT := '" + dat + "', KASBU->VZ := '-', KASBU->GKONTONR := '4930', KASBU->BETRAG := " + betrag +
         ", KASBU->BUCH_SNR := " + std::to_string(snr) + ", KASBU->(DBUNLOCK()), KASBU->(RECNO())";
}
// The lines in record order as "number date;".
const char* kNummern =
    "cK := '', KASBU->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cK := cK + BEL_NR + RIGHT(BEL_DAT, 2) + VZ + "
    "LTRIM(STR(BETRAG)) + ';'}, {|| !EMPTY(PERIODE)}), DBSETORDER(1)), cK";

TEST_F(KassenBefehle, BookingKindsPresetTextAndAccountOnlyWhenTheKindChanges) {
  auto r = eval({kBuchen, kBuchOffen, "cEMBuchArt := 'BUE', KASSE_BuchArt()", "TRIM(cBuchText) + '|' + cEMGKontoNr",
                 "cBuchText := 'Papier', KASSE_BuchArt(), TRIM(cBuchText) + '|' + cEMGKontoNr",
                 "cEMBuchArt := 'BAR', KASSE_BuchArt(), TRIM(cBuchText) + '|' + TRIM(cEMGKontoNr)",
                 "cEMBuchArt := 'XYZ', KASSE_BuchArt()", "cEMBuchArt := '', cBuchText := 'bleibt', KASSE_BuchArt(), cBuchText"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[2], "3");
  EXPECT_EQ(r[3], "\"B\xC3\xBCrobedarf|4930   \"");
  EXPECT_EQ(r[4], "\"Papier|4930   \"");
  EXPECT_EQ(r[5], "\"Bareinnahme|8400\"");
  EXPECT_EQ(r[6], "1");
  EXPECT_EQ(r[7], "\"bleibt\"");
}

// A short code of up to 10 characters and Enter becomes the stored text; a
// text of 11 characters never is one; an unknown code stays.
TEST_F(KassenBefehle, ShortCodesOfTheBookingText) {
  auto r = eval({kBuchen, kBuchOffen, "n_lkey := 13, cBuchText := PADR('BUERO', 30), KASSE_NR_BTEXT(), TRIM(cBuchText)",
                 "n_lkey := 13, cBuchText := PADR('BUERO      x', 30), KASSE_NR_BTEXT(), TRIM(cBuchText)",
                 "n_lkey := 13, cBuchText := PADR('NIXDA', 30), KASSE_NR_BTEXT(), TRIM(cBuchText)",
                 "cBuchText := '', cVBuchText := 'Vorher', n_lkey := 13, STR(KASSE_VR_BTEXT()) + '|' + TRIM(cBuchText) + '|' + "
                 "STR(n_lkey)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"B\xC3\xBCrobedarf\"");
  EXPECT_EQ(r[3], "\"BUERO      x\"");
  EXPECT_EQ(r[4], "\"NIXDA\"");
  EXPECT_EQ(r[5], "\"       107|Vorher|         0\"");
}

// The counter account decides the tax key and cost-centre fields: 1200
// carries no tax (locked, emptied), 4930 presets its key; a key of another
// kind, an unknown key and an unknown account are rejected.
TEST_F(KassenBefehle, TheCounterAccountDecidesTaxKeyAndCostCentre) {
  auto r = eval({kBuchen, kBuchOffen,
                 "cEMGKontoNr := '1200', cEMStSchl := '9  ', cEMKST := '100', STR(KASSE_Beding_Steuer(), 2) + '[' + cEMStSchl + ']' + "
                 "STR(KASSE_Beding_KST(), 2) + '[' + cEMKST + ']'",
                 "cEMGKontoNr := '4930', STR(KASSE_Beding_Steuer(), 2) + '[' + cEMStSchl + ']'",
                 "cEMStSchl := '3  ', STR(KASSE_NR_Steuer(), 2)", "cEMStSchl := '77 ', STR(KASSE_NR_Steuer(), 2)",
                 "cEMStSchl := '9  ', STR(KASSE_NR_Steuer(), 2)", "cEMGKontoNr := '4711', n_lkey := 13, KASSE_NR_GKONTONR()",
                 "cEMGKontoNr := '4930', KASSE_NR_GKONTONR()"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[2], "\" 3[   ] 3[]\"");
  EXPECT_EQ(r[3], "\" 0[9  ]\"");
  EXPECT_EQ(r[4], "\" 1\"");
  EXPECT_EQ(r[5], "\" 1\"");
  EXPECT_EQ(r[6], "\" 0\"");
  EXPECT_EQ(r[7], "1");
  EXPECT_EQ(r[8], "3");
}

// A code defined for several kinds: the key of the counter account's kind
// (4930, input tax) is taken, whichever kind's record comes first.
TEST_F(KassenBefehle, TaxKeyIsSoughtByCodeAndKind) {
  auto schluessel = [](const char* code, const char* art) {
    return std::string("INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := '") + code + "', INFO->KEY2 := '" + art +
           "', INFO->TEXT1 := '19', INFO->(DBUNLOCK())";
  };
  struct Fall {
    const char *code, *ergebnis;
  } faelle[] = {{"5", " 0"}, {"6", " 1"}, {"55", " 0"}, {"56", " 1"}};
  std::vector<std::string> schritte = {kBuchen, kBuchOffen, schluessel("5", "M"), schluessel("5", "V"),
                                       schluessel("6", "M"), schluessel("55", "V"), schluessel("55", "M"),
                                       schluessel("56", "U"), "cEMGKontoNr := '4930', STR(KASSE_Beding_Steuer(), 2)"};
  for (const Fall& f : faelle)
    schritte.push_back(std::string("cEMStSchl := '") + f.code + "', STR(KASSE_NR_Steuer(), 2)");
  auto r = eval(schritte);
  ASSERT_EQ(r.size(), 9u + std::size(faelle)) << output_;
  EXPECT_EQ(r[8], "\" 0\"");
  for (std::size_t i = 0; i < std::size(faelle); ++i) EXPECT_EQ(r[9 + i], std::string("\"") + faelle[i].ergebnis + "\"") << faelle[i].code;
}

// The code 5 as output tax at 19 % and as input tax at 7 %: the net entry
// on the input-tax counter account 4930 takes the 7 % key (100.00 gives
// 107.00), on the revenue account 8400 the 19 % one.
TEST_F(KassenBefehle, NetEntryTakesTheKeyOfTheCounterAccountsKind) {
  auto r = eval({kBuchen, kBuchOffen, steuerSchluessel("5", "M", " 19.00", "1776"), steuerSchluessel("5", "V", "  7.00", "1571"),
                 "cEMGKontoNr := '4930', cEMStSchl := '5  ', nEMBetrag := 0, GuiTestScript({'100', 65657}), KASSE_Netto(), "
                 "STR(nEMBetrag, 10, 2)",
                 "cEMGKontoNr := '8400', cEMStSchl := '5  ', nEMBetrag := 0, GuiTestScript({'100', 65657}), KASSE_Netto(), "
                 "STR(nEMBetrag, 10, 2)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[4], "\"    107.00\"") << output_;
  EXPECT_EQ(r[5], "\"    119.00\"") << output_;
}

// Net entry: 100.00 under a 19 % key gives 119.00, 10.01 gives 11.91; an
// unchanged net amount keeps the gross; the switch twice restores "-".
TEST_F(KassenBefehle, NetEntryAndTheReceiptSwitch) {
  auto r = eval({kBuchen, kBuchOffen,
                 "cEMStSchl := '9  ', nEMBetrag := 0, GuiTestScript({'100', 65657}), KASSE_Netto(), "
                 "STR(nEMBetrag, 10, 2)",
                 "nEMBetrag := 0, GuiTestScript({'10.01', 65657}), KASSE_Netto(), STR(nEMBetrag, 10, 2)",
                 "GuiTestScript({27}), KASSE_Netto(), STR(nEMBetrag, 10, 2)",
                 "KASSE_EINNAHME(), c1 := cVZ, KASSE_EINNAHME(), c1 + cVZ",
                 "cSperre := 'J', GuiTestScript({13}), KASSE_EINNAHME(), cVZ"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"    119.00\"");
  EXPECT_EQ(r[3], "\"     11.91\"");
  EXPECT_EQ(r[4], "\"     11.91\"");
  EXPECT_EQ(r[5], "\"+-\"");
  EXPECT_EQ(r[6], "\"-\"");
}

TEST_F(KassenBefehle, TheVoucherDateCheckAroundThePeriod) {
  struct Fall {
    const char *periode, *regel, *datum;
    bool ok;
  } faelle[] = {
      {"202405", "0", "20240501", true},  {"202405", "0", "20240531", true},  {"202405", "0", "20240430", false},
      {"202405", "0", "20240601", false}, {"202405", "1", "20240401", true},  {"202405", "1", "20240630", true},
      {"202405", "1", "20240331", false}, {"202405", "1", "20240701", false}, {"202413", "0", "20230101", true},
      {"202405", "", "20230101", true},   {"202401", "1", "20231201", true},  {"202401", "1", "20231130", false},
  };
  std::vector<std::string> t = {kBuchen};
  for (const Fall& f : faelle)
    t.push_back(std::string("cPeriode := '") + f.periode + "', cBuchDatumCheck := '" + f.regel + "', cEMDatum := '" + f.datum +
                "', Kasse_CHECK_BelDatum()");
  auto r = eval(t);
  ASSERT_EQ(r.size(), std::size(faelle) + 1) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], faelle[i].ok ? ".t." : ".f.") << faelle[i].periode << " " << faelle[i].regel << " " << faelle[i].datum;
}

// Split: group 4 with 004 and 004a continues with 004b; 9 without lines
// starts 009; 0 ends the group with the next number after the highest.
TEST_F(KassenBefehle, SplitGroupsOpenContinueAndEnd) {
  auto r = eval({kBuchen, kBuchOffen, kb("004 ", "20240305", "10"), kb("004a", "20240305", "5"), kb("012b", "20240306", "1"),
                 "GuiTestScript({65582, 65582, 65582, '4', 13, '50', 65657}), KASSE_Split(), cSPNr + '|' + cEMBelNr",
                 "GuiTestScript({65582, 65582, 65582, '9', 65657}), KASSE_Split(), cSPNr + '|' + cEMBelNr",
                 "GuiTestScript({65582, 65582, 65582, '0', 65657}), KASSE_Split(), cSPNr + '|' + cEMBelNr",
                 "GuiTestScript({27}), KASSE_Split(), cSPNr + '|' + cEMBelNr"});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[5], "\"004|004b\"");
  EXPECT_EQ(r[6], "\"009|009 \"");
  EXPECT_EQ(r[7], "\"   |013 \"");
  EXPECT_EQ(r[8], "\"   |013 \"");
}

// The sort renumbers by voucher date, the lines of one day keeping their
// order and a split group its number; a posted line's "KAS" journal line
// follows; a journal line of another kind keeps its number.
TEST_F(KassenBefehle, SortingRenumbersByDateAndCarriesTheNumberIntoTheJournal) {
  auto r = eval({kBuchen, kBuchOffen,
                 "BUCH->(DBAPPEND()), BUCH->SOLL := '4930', BUCH->HABEN := '1000', BUCH->BETRAG := 7, BUCH->BUCH_ART := 'KAS', "
                 "BUCH->BEL_NR := '002', BUCH->(DBUNLOCK()), nJ1 := BUCH->(RECNO())",
                 "BUCH->(DBAPPEND()), BUCH->SOLL := '4930', BUCH->HABEN := '1000', BUCH->BETRAG := 8, BUCH->BUCH_ART := 'SA ', "
                 "BUCH->BEL_NR := 'R-77', BUCH->(DBUNLOCK()), nJ2 := BUCH->(RECNO())",
                 kb("001 ", "20240312", "1"), "nR := (" + kb("002 ", "20240303", "7") + ")", kb("003 ", "20240303", "8"),
                 "KASBU->(DBGOTO(nR), RLOCK()), KASBU->BUCH_SNR := nJ1, KASBU->(DBUNLOCK()), KASBU->(DBGOTO(3), RLOCK()), "
                 "KASBU->BUCH_SNR := nJ2, KASBU->(DBUNLOCK())",
                 kb("004 ", "20240304", "2"), kb("004a", "20240304", "3"),
                 "GuiTestScript({65653}), KASSE_SORT()", kNummern + std::string(" + cEMBelNr"),
                 "BUCH->(DBGOTO(nJ1), TRIM(BEL_NR)) + '|' + BUCH->(DBGOTO(nJ2), TRIM(BEL_NR))",
                 "GuiTestScript({27}), KASSE_SORT()"});
  ASSERT_EQ(r.size(), 14u) << output_;
  EXPECT_EQ(r[10], "1") << output_;
  EXPECT_EQ(r[11], "\"004  12-1.00;001  03-7.00;002  03-8.00;003  04-2.00;003a 04-3.00;005 \"");
  EXPECT_EQ(r[12], "\"001|R-77\"");
  EXPECT_EQ(r[13], "0");
}

// A posted line whose amount differs from its journal line stops the sort.
TEST_F(KassenBefehle, ASortWithAChangedJournalAmountRenumbersNothing) {
  auto r = eval({kBuchen, kBuchOffen,
                 "BUCH->(DBAPPEND()), BUCH->SOLL := '4930', BUCH->HABEN := '1000', BUCH->BETRAG := 99, BUCH->BUCH_ART := 'KAS', "
                 "BUCH->(DBUNLOCK()), nJ := BUCH->(RECNO())",
                 kb("001 ", "20240312", "1"), kb("002 ", "20240303", "7"),
                 "KASBU->(DBGOTO(2), RLOCK()), KASBU->BUCH_SNR := nJ, KASBU->(DBUNLOCK()), GuiTestLog(), "
                 "GuiTestScript({65653, 13}), KASSE_SORT()",
                 "GuiTestLog()", kNummern});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[5], "1");
  EXPECT_NE(r[6].find("FI KASSE SORTFE"), std::string::npos) << r[6];
  EXPECT_EQ(r[7], "\"001  12-1.00;002  03-7.00;\"");
}

// The reconciliation takes over journal lines of the cash account the book
// lacks (a debit of -50 becomes an expense of 50; a line without counter
// account is not taken), drops lines whose journal line was deleted and
// renumbers by date.
TEST_F(KassenBefehle, TheReconciliationTakesOverDropsAndRenumbers) {
  auto r = eval({kBuchen, kBuchOffen,
                 "bJ := {|s, h, b, d| BUCH->(DBAPPEND()), BUCH->PERIODE := '202403', BUCH->SOLL := s, BUCH->HABEN := h, "
                 "BUCH->BETRAG := b, BUCH->BEL_DAT := d, BUCH->BUCH_ART := 'SA ', BUCH->(DBUNLOCK()), BUCH->(RECNO())}, .T.",
                 "nJ1 := EVAL(bJ, '1000', '8400', -50, '20240301')", "nJ2 := EVAL(bJ, '1000', '', 30, '20240302')",
                 "nJ3 := EVAL(bJ, '4930', '1000', 4, '20240309')", kb("001 ", "20240305", "1"),
                 "nR := (" + kb("002 ", "20240308", "4") + ")",
                 "KASBU->(DBGOTO(nR), RLOCK()), KASBU->BUCH_SNR := nJ3, KASBU->(DBUNLOCK()), .T.",
                 "nJ4 := EVAL(bJ, '4200', '1000', 9, '20240307')",
                 "nR := (" + kb("003 ", "20240307", "9") + ")",
                 "KASBU->(DBGOTO(nR), RLOCK()), KASBU->BUCH_SNR := nJ4, KASBU->(DBUNLOCK()), "
                 "BUCH->(DBGOTO(nJ4), RLOCK()), BUCH->SOLL := '', BUCH->HABEN := '', BUCH->(DBUNLOCK()), .T.",
                 "GuiTestScript({13}), KASSE_ABGL()", kNummern + std::string(" + cEMBelNr"),
                 // the third line taken over (after the demo's two)
                 "KASBU->(DBSETORDER(0), DBGOTO(6)), KASBU->GKONTONR + STR(KASBU->BUCH_SNR - nJ1, 2)"});
  ASSERT_EQ(r.size(), 15u) << output_;
  EXPECT_EQ(r[12], "1") << output_;
  // beside the test's lines the demo's two cash payments of March posted in
  // the booking mask (100.00 on the 14th, 80.00 on the 26th) are taken over
  EXPECT_EQ(r[13], "\"002  05-1.00;003  08-4.00;004  14-100.00;005  26-80.00;001  01-50.00;006 \"") << output_;
  EXPECT_EQ(r[14], "\"8400    0\"");
}

// A run that wrote a journal line and ended before the mark: the next run
// marks the line with that journal line instead of posting it again.
TEST_F(KassenBefehle, APostingRerunMarksALineAlreadyInTheJournal) {
  auto r = eval({kBuchen, kBuchOffen, "nB := BUCH->(LASTREC())",
                 "cEMBelNr := '001', cEMDatum := '20240310', cVZ := '-', nEMBetrag := 11.9, cEMGKontoNr := '4930', Kasse_Save()",
                 "cEMBelNr := '002', cEMDatum := '20240311', cVZ := '+', nEMBetrag := 20, cEMGKontoNr := '8400', Kasse_Save()",
                 "GuiTestScript({13}), KASSE_BUCH()",
                 "KASBU->(DBSETORDER(0), DBGOTO(1), RLOCK()), KASBU->BUCH_SNR := 0, KASBU->(DBUNLOCK()), .T.",
                 "cEMBelNr := '003', cEMDatum := '20240312', cVZ := '-', nEMBetrag := 5, cEMGKontoNr := '4930', Kasse_Save()",
                 "GuiTestScript({13}), KASSE_BUCH()",
                 "cK := '', KASBU->(DBSETORDER(0), DBEVAL({|| cK := cK + TRIM(BEL_NR) + ':' + LTRIM(STR(BUCH_SNR - nB)) + ';'}), "
                 "DBSETORDER(1)), cK",
                 "BUCH->(LASTREC()) - nB"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(r[5], "1");
  EXPECT_EQ(r[8], "1");
  EXPECT_EQ(r[9], "\"001:1;002:2;003:3;\"") << output_;
  EXPECT_EQ(r[10], "3");
}

// The correction run fills an empty voucher number of a posted line's
// journal line and leaves filled ones and lines beyond the journal.
TEST_F(KassenBefehle, TheVoucherNumberCorrectionFillsOnlyEmptyNumbers) {
  auto r = eval({kBuchen, kBuchOffen,
                 "BUCH->(DBAPPEND()), BUCH->SOLL := '4930', BUCH->HABEN := '1000', BUCH->BETRAG := 1, BUCH->(DBUNLOCK()), "
                 "nJ1 := BUCH->(RECNO())",
                 "BUCH->(DBAPPEND()), BUCH->SOLL := '4930', BUCH->HABEN := '1000', BUCH->BETRAG := 2, BUCH->BEL_NR := 'X', "
                 "BUCH->(DBUNLOCK()), nJ2 := BUCH->(RECNO())",
                 "nR := (" + kb("001 ", "20240301", "1") + ")", "KASBU->(DBGOTO(nR), RLOCK()), KASBU->BUCH_SNR := nJ1, KASBU->(DBUNLOCK()), .T.",
                 "nR := (" + kb("002 ", "20240301", "2") + ")", "KASBU->(DBGOTO(nR), RLOCK()), KASBU->BUCH_SNR := nJ2, KASBU->(DBUNLOCK()), .T.",
                 kb("003 ", "20240301", "3", 999999),
                 "GuiTestLog(), GuiTestScript({13}), Kasse_EigBelNrKorrLauf()", "GuiTestLog()",
                 "BUCH->(DBGOTO(nJ1), TRIM(BEL_NR)) + '|' + BUCH->(DBGOTO(nJ2), TRIM(BEL_NR))"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_NE(r[10].find("1 Belegnummern korrigiert"), std::string::npos) << r[10];
  EXPECT_EQ(r[11], "\"001|X\"");
}


// The amount field: F7 takes a percentage of the open split voucher's total
// (40 % of 250.00), a percentage of 0 leaves the amount; Enter with an
// amount saves the line and offers the next number, without one it sends
// the focus back to the voucher number.
TEST_F(KassenBefehle, TheAmountFieldTakesAPercentageAndSavesOnEnter) {
  auto r = eval({kBuchen, kBuchOffen,
                 "nSPGes := 250, nEMBetrag := 7, n_lkey := -6, GuiTestScript({'40', 65657}), KASSE_NR_Betrag(), STR(nEMBetrag, 8, 2)",
                 "n_lkey := -6, GuiTestScript({65657}), KASSE_NR_Betrag(), STR(nEMBetrag, 8, 2)",
                 "cEMBelNr := '001', cEMDatum := '20240310', cEMGKontoNr := '4930', n_lkey := 13, KASSE_NR_Betrag()",
                 "cEMBelNr + '|' + STR(KASBU->(LASTREC()), 2)", "n_lkey := 13, KASSE_NR_Betrag()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "\"  100.00\"");
  EXPECT_EQ(r[3], "\"  100.00\"");
  EXPECT_EQ(r[4], "\"cEMBelNr\"");
  EXPECT_EQ(r[5], "\"002 | 1\"");
  EXPECT_EQ(r[6], "\"cEMBelNr\"");
}

// The print's positions: from the account's first line, the lines of the
// account and period only (another account and another period beside them).
TEST_F(KassenBefehle, ThePrintCoversTheAccountsLinesOfThePeriodOnly) {
  auto r = eval({kBuchen, kBuchOffen, kb("001 ", "20240301", "1"), kb("002 ", "20240302", "2"),
                 "KASBU->(DBAPPEND()), KASBU->PERIODE := '202403', KASBU->KONTONR := '1010', KASBU->BEL_NR := '001', "
                 "KASBU->(DBUNLOCK()), KASBU->(DBAPPEND()), KASBU->PERIODE := '202402', KASBU->KONTONR := '1000', "
                 "KASBU->BEL_NR := '009', KASBU->(DBUNLOCK()), .T.",
                 "QXSEEK('KASBU', 1, '2024031000   '), cP := KASBU->BEL_NR, DBEVAL({|| nil}, , {|| KASSE_DRUCK_NachPos() == 0 "
                 ".AND. (cP := cP + KASBU->BEL_NR, .T.)}), cP",
                 "cEditNr := '001', KASSE_DRUCK()"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[5], "\"001  002  \"") << output_;
  EXPECT_EQ(r[6], "0");
}

// Renaming the cash account through the input box; Esc writes nothing.
TEST_F(KassenBefehle, ACashAccountIsRenamed) {
  auto r = eval({kBuchen, kBuchOffen,
                 "DBSELECTAREA('KASSYS'), GuiTestScript({'Barkasse Laden', 13}), KASSE_NameAendern(), "
                 "TRIM(KASSYS->NAME)",
                 "DBSELECTAREA('KASSYS'), GuiTestScript({'Anders', 27}), KASSE_NameAendern(), TRIM(KASSYS->NAME)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"Barkasse Laden\"") << output_;
  EXPECT_EQ(r[3], "\"Barkasse Laden\"");
}

}  // namespace
}  // namespace qx::fibu::test
