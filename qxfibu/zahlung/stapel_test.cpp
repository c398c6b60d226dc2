// The batch payment of the booking mask, booked through Buch_Save with the
// allocation form run by the scripted driver, on the demo company without
// bookings (items of debtor 10000 made by each test):
//   - the open and settled amounts of an item;
//   - a payment spread over three invoices, a discount, credit-note
//     clearings and an over-payment, with their journal lines, items,
//     archive and payment history (python3-dbfread) and the totals hledger
//     rebuilds from the journal; the same run twice gives the same;
//   - the refusals that write nothing, an item settled by someone else
//     before the posting, the over-payment numbers;
//   - the posting killed at its writes and completed by the next start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/storno/storno_testutil.h"
#include "qxfibu/zahlung/stapel_testutil.h"

namespace qx::fibu::test {
namespace {

// The booking mask's context for a DS payment of 10000 to the bank in
// 2024/03, with the helpers:
//   bItem(fart, nr, betrag, skonto, skdat): an item of 10000 (tax key 3)
//            with its split line; its record number
//   bBuchung(betrag, beleg): the booking in the mask's variables
//   bJ(): the journal: "kind debit/credit amount item text split?;"
//   bP(nr, fart): "O" open or "A" archived with paid/discount/credit/other
//   bH(): the history lines "item amount discount credit;"
//   bDatei(): the allocation files left in the company folder
const std::string kStapel =
    "cp_sbnr := '001', cSperre := '', cStArt := ' ', cStSH := ' ', c2BuchText := SPACE(30), cKST2 := SPACE(8), "
    "cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', cSplitNr := '', cRechArt := ' ', "
    "cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), cRechNr := SPACE(15), "
    "nOPDiff := 0, nFWOpAusb := 0, cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, "
    "cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, c_hwahl := '', cSteuerAen := 'V', "
    "tfKTraeger := .F., CP_FWR := 1, cp_datum := '15.03.2024', cPeriode := '202403', OPENPERIODE(0, 0, '202403'), "
    "opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cp_para := '', cZ := ''"
    ", bItem := {|fart, nr, b, sk, skdat| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := fart, "
    "RECH->NUMMER := nr, RECH->KONTONR := '10000', RECH->DATUM := '20240301', RECH->BETRAG := b, "
    "RECH->SK_BETRAG := sk, RECH->SK_DAT := skdat, RECH->ST_SCHL := '3', RECH->(DBUNLOCK()), SPLIT->(DBAPPEND()), "
    "SPLIT->ART := 'D', SPLIT->FART := fart, SPLIT->NUMMER := nr, SPLIT->ST_SCHL := '3', SPLIT->BETRAG := b, "
    "SPLIT->(DBUNLOCK()), RECH->(RECNO())}"
    ", bBuchung := {|b, bel| cBuchArt := 'DS ', cSoll := PADR('1200', 7), cHaben := PADR('10000', 7), nBetrag := b, "
    "nFBetrag := 0, cFKode := SPACE(3), cSteuer := SPACE(3), cBelNr := PADR(bel, 15), cBelDat := '20240315', "
    "cBuchText := SPACE(30), c2BuchText := SPACE(30), cKST := SPACE(8), cSplitNr := '', QXSEEK('S_KTO', 1, cSoll), "
    "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), nStBetrag := ErmSteuer(cSteuer, nBetrag), .T.}"
    ", bJ := {|| cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + ' ' + TRIM(SOLL) + '/' + "
    "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 10, 2)) + ' ' + TRIM(RECH_NR) + ' ' + TRIM(BUCH_TEXT) + "
    "' ' + IF(EMPTY(SPLITNR), '-', 'G') + ';'})), STRTRAN(cJ, CHR(154), 'Ue')}"
    ", bF := {|a, f| nSel := SELECT(), DBSELECTAREA(a), xF := FIELDGET(FIELDPOS(f)), DBSELECTAREA(nSel), "
    "LTRIM(STR(xF, 10, 2))}"
    ", bP := {|nr, fart| cKey := 'D' + PADR(nr, 15) + fart + PADR('10000', 7), IF(QXSEEK('RECH', 1, cKey) <> 'EOF()', "
    "'O' + EVAL(bF, 'RECH', 'BIS_ZAHL') + '/' + EVAL(bF, 'RECH', 'BIS_SKONTO') + '/' + EVAL(bF, 'RECH', 'BIS_GUT') + '/' + "
    "EVAL(bF, 'RECH', 'BIS_SONS'), IF(QXSEEK('ALTR', 1, cKey) <> 'EOF()', 'A' + EVAL(bF, 'ALTR', 'BIS_ZAHL') + '/' + "
    "EVAL(bF, 'ALTR', 'BIS_SKONTO') + '/' + EVAL(bF, 'ALTR', 'BIS_GUT') + '/' + EVAL(bF, 'ALTR', 'BIS_SONS'), '-'))}"
    ", bH := {|| cH := '', BZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cH := cH + TRIM(NUMMER) + ' ' + "
    "EVAL(bF, 'BZAHL', 'BETRAG') + ' ' + EVAL(bF, 'BZAHL', 'SKONTO') + ' ' + EVAL(bF, 'BZAHL', 'GUTSCHRIFT') + ';'}, "
    "{|| !DELETED()})), cH}"
    ", bDatei := {|| LEN(DIRECTORY(cQXLaufwerk + cQXVerzeichniss + 'QXSTZ_*.DBF'))}";

// Three invoices of 60.00, a payment of 100.00 taken item by item.
const std::string kDreiPosten =
    "nA := EVAL(bItem, 'R', 'RE-A', 60, 0, ''), nB := EVAL(bItem, 'R', 'RE-B', 60, 0, ''), "
    "nC := EVAL(bItem, 'R', 'RE-C', 60, 0, ''), .T.";
const std::string kDreiBuchen =
    "EVAL(bBuchung, 100, 'ZE-1'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1), RECH->(DBGOTO(nB)), "
    "DZAHLUNG(1), RECH->(DBGOTO(nC)), DZAHLUNG(1), cZ := LTRIM(STR(nGesZahl, 10, 2)) + \"/\" + "
    "LTRIM(STR(ZWI->(LASTREC())))'}, 65657}), Buch_Save('')";
const std::string kZustand =
    "EVAL(bJ) + '|' + EVAL(bP, 'RE-A', 'R') + ' ' + EVAL(bP, 'RE-B', 'R') + ' ' + EVAL(bP, 'RE-C', 'R') + '|' + EVAL(bH) + "
    "'|' + LTRIM(STR(EVAL(bDatei)))";

class StapelZahlung : public OhneBuchungen<StornoDemo> {
 protected:
  static std::string text(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
  std::string historieAbweichung() { return test::historieAbweichung(path("QX5/FIRMA1")); }
};

TEST_F(StapelZahlung, OpenAndSettledAmountsOfAnItem) {
  auto r = eval({kStapel,
                 "n := EVAL(bItem, 'R', 'RE-O', 100, 0, ''), RECH->(DBGOTO(n), RLOCK()), RECH->BIS_ZAHL := 50, "
                 "RECH->BIS_SKONTO := 2, RECH->BIS_GUT := 10, RECH->FW_BETRAG := 80, RECH->FW_BIS_ZAH := 30, "
                 "RECH->FW_BIS_SKO := 1, RECH->FW_BIS_SON := 5, RECH->(DBUNLOCK()), DBSELECTAREA('BUCH'), .T.",
                 "STR(DZ_RDIF(), 8, 2) + STR(DZ_BEZ(), 8, 2) + STR(FwDZ_RDIF(), 8, 2) + STR(FwDZ_BEZ(), 8, 2) + ALIAS()",
                 // settled beyond its amount: negative, not clipped
                 "RECH->(RLOCK()), RECH->BIS_SONS := 40, RECH->(DBUNLOCK()), STR(DZ_RDIF(), 8, 2) + STR(DZ_BEZ(), 8, 2)"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(text(r[2]), "   38.00   62.00   44.00   36.00BUCH") << output_;
  EXPECT_EQ(text(r[3]), "   -2.00  102.00") << output_;
}

// Enter on each of three invoices of 60.00 with a payment of 100.00: the
// first is paid whole (and archived), the second with the 40.00 left, the
// third gets nothing and no line.  The payment line closes the split; run
// twice on the same data, the same lines, items and history.
TEST_F(StapelZahlung, APaymentIsSpreadOverTheItemsInTheOrderTaken) {
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  std::string erst;
  for (int lauf = 0; lauf < 2; ++lauf) {
    SCOPED_TRACE("run " + std::to_string(lauf + 1));
    if (lauf) {
      std::filesystem::remove_all(path("QX5"));
      std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    }
    auto r = eval({kStapel, kDreiPosten, kDreiBuchen, "cZ", kZustand});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(text(r[2]), "cBuchArt") << output_;
    EXPECT_EQ(text(r[3]), "100.00/3") << output_;
    EXPECT_EQ(text(r[4]),
              "DA / 60.00 RE-A Zahlung KTO 10000 G;DA / 40.00 RE-B Zahlung KTO 10000 G;"
              "DZ 1200/10000 100.00  Zahlungseingang Debitor G;|A60.00/0.00/0.00/0.00 O40.00/0.00/0.00/0.00 "
              "O0.00/0.00/0.00/0.00|RE-A 60.00 0.00 0.00;RE-B 40.00 0.00 0.00;|1")
        << output_;
    if (lauf == 0) erst = r[4];
    else EXPECT_EQ(r[4], erst);
    // the next start finds the payment line written: the allocation goes
    auto n = eval({kStapel, "QxStapelNachholen()", kZustand});
    ASSERT_EQ(n.size(), 3u) << output_;
    EXPECT_EQ(n[1], "1") << output_;
    EXPECT_EQ(text(n[2]), text(erst).substr(0, text(erst).size() - 1) + "0") << output_;
    hledgerPruefen();
    EXPECT_EQ(historieAbweichung(), "OK\n");
  }
}

// A discount taken with the payment (F2), a credit note cleared against an
// invoice (F4 on each, the masks saved with F10) and the rest of the
// payment kept as a new open payment item (F6).  The credit note's line is
// made first; the posting visits the lines in the order of the items.
TEST_F(StapelZahlung, DiscountClearingAndOverPaymentInOneBatch) {
  auto r = eval(
      {kStapel,
       "nS := EVAL(bItem, 'R', 'RE-S', 100, 2, '20240320'), nT := EVAL(bItem, 'R', 'RE-T', 50, 0, ''), "
       "nG := EVAL(bItem, 'G', 'GU-1', 20, 0, ''), .T.",
       "EVAL(bBuchung, 140, 'ZE-2'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nG)), DGAusgl(), RECH->(DBGOTO(nS)), "
       "DZAHLUNG(2), RECH->(DBGOTO(nT)), DGAusgl(), RECH->(DBGOTO(nT)), DZAHLUNG(1), DS_Uzahl(), cZ := "
       "LTRIM(STR(nGesZahl, 10, 2)) + \"/\" + LTRIM(STR(nGesGut, 10, 2)) + \"/\" + LTRIM(STR(nUZahl, 10, 2))'}, "
       "65657, 65657, 13, 'J', 65657, 65657}), Buch_Save('')",
       "cZ", "EVAL(bJ)",
       "EVAL(bP, 'RE-S', 'R') + ' ' + EVAL(bP, 'RE-T', 'R') + ' ' + EVAL(bP, 'GU-1', 'G') + ' ' + EVAL(bP, 'ZE-2', 'Z') + "
       "' ' + IF(QXSEEK('RECH', 1, 'D' + PADR('ZE-2', 15) + 'Z' + PADR('10000', 7)) <> 'EOF()', "
       "LTRIM(STR(RECH->BETRAG, 10, 2)) + RECH->DATUM, '-')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(text(r[3]), "140.00/0.00/12.00") << output_;
  EXPECT_EQ(text(r[4]),
            "DS 8736/10000 2.00 RE-S Skonto G;DA / 98.00 RE-S Zahlung KTO 10000 G;DA / 30.00 RE-T Zahlung KTO 10000 G;"
            "DC / 20.00 RE-T Rg.-Ausgleich KTO 10000 G;DB / 20.00 GU-1 Gut-Ausgleich KTO 10000 G;"
            "DUe / 12.00 ZE-2 Ueberzahlung KTO 10000 G;"
            "DZ 1200/10000 140.00  Zahlungseingang Debitor G;")
      << output_;
  EXPECT_EQ(text(r[5]), "A98.00/2.00/0.00/0.00 A30.00/0.00/20.00/0.00 A0.00/0.00/20.00/0.00 O0.00/0.00/0.00/0.00 "
                        "12.0020240315")
      << output_;
  hledgerPruefen();
  EXPECT_EQ(historieAbweichung(), "OK\n");
}

// The proposal (F5, answered Ja): the credit note first, then each invoice
// reduced by the credit left, its discount while due (the working date
// 15.03.2024), paid from the payment's rest.  An invoice whose discount
// date has passed gets none.
TEST_F(StapelZahlung, TheProposalClearsCreditsFirstThenPaysInOrder) {
  auto r = eval({kStapel,
                 "EVAL(bItem, 'G', 'GU-V', 30, 0, ''), EVAL(bItem, 'R', 'RE-VA', 100, 2, '20240320'), "
                 "EVAL(bItem, 'R', 'RE-VB', 100, 3, '20240310'), .T.",
                 "EVAL(bBuchung, 150, 'ZE-6'), GuiTestScript({{'EVAL', 'x := DZ_VORSCH(), cZ := LTRIM(STR(x)) + \"/\" + "
                 "LTRIM(STR(nGesZahl, 10, 2)) + \"/\" + LTRIM(STR(nGesGut, 10, 2)), ZWI->(DBGOTOP(), DBEVAL({|| cZ := cZ + "
                 "\"|\" + LTRIM(SATZNR) + \":\" + LTRIM(STR(AUSGL, 10, 2)) + \"/\" + LTRIM(STR(SKONTO, 10, 2)) + \"/\" + "
                 "LTRIM(STR(ZAHLUNG, 10, 2))}))'}, {'CLICK', 'Ja'}, 65657}), Buch_Save('')",
                 "cZ", "EVAL(bP, 'GU-V', 'G') + ' ' + EVAL(bP, 'RE-VA', 'R') + ' ' + EVAL(bP, 'RE-VB', 'R')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(text(r[3]), "1/150.00/0.00|1:30.00/0.00/0.00|2:30.00/2.00/68.00|3:0.00/0.00/82.00") << output_;
  EXPECT_EQ(text(r[4]), "A0.00/0.00/30.00/0.00 A68.00/2.00/30.00/0.00 O82.00/0.00/0.00/0.00") << output_;
  hledgerPruefen();
  EXPECT_EQ(historieAbweichung(), "OK\n");
}

// The displays and the house-currency checks of a line.
TEST_F(StapelZahlung, LineChecksAndDisplays) {
  auto r = eval({kStapel, "nA := EVAL(bItem, 'R', 'RE-P', 100, 0, ''), .T.",
                 "'[' + SayProz(0, 5) + '][' + SayProz(200, 5) + ']'",
                 "EVAL(bBuchung, 200, 'ZE-7'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1), go_zwi(), "
                 "ZWI->ZAHLUNG := 100.01, cZ := STR(DZahlPruef(5), 2) + STR(DZahlPruef(0), 2) + STR(DZ_OP(), 7, 2), "
                 "ZWI->ZAHLUNG := 100, cZ := cZ + STR(DZahlPruef(5), 2)'}, 27}), QxBuchStapelZahlung()", "cZ"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(text(r[2]), "[       ][   2,5 ]") << output_;
  EXPECT_EQ(text(r[4]), " 1 3  -0.01 3") << output_;
}

// Rebates from the account's group (the demo's address group A1 of 10000,
// two group records):
// the dialog proposes both lines, F7 computes them from the invoice's
// amount, the allocation line takes their total and the posting books each
// to its account over the invoice's tax key.
TEST_F(StapelZahlung, GroupRebatesProposedComputedAndPosted) {
  auto r = eval({kStapel,
                 "opendbf('QXRAB', 'RAB'), opendbf('QXADR', 'ADR'), nA := EVAL(bItem, 'R', 'RE-R', 1000, 0, ''), .T.",
                 "EVAL(bBuchung, 965, 'ZE-8'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), ds_rabatt(), " + kRabatteGelesen +
                     ", RECH->(DBGOTO(nA)), DZAHLUNG(1)'}, 65654, 27, 65657}), Buch_Save('')",
                 "cZ", "EVAL(bJ)", "EVAL(bP, 'RE-R', 'R')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(text(r[3]), "35.00|8400:10.00|8736:25.00") << output_;
  EXPECT_EQ(text(r[4]),
            "D% 8400/10000 10.00 RE-R Erlöse 19 % USt G;D% 8736/10000 25.00 RE-R Gewährte Skonti 19 % USt G;"
            "DA / 965.00 RE-R Zahlung KTO 10000 G;DZ 1200/10000 965.00  Zahlungseingang Debitor G;")
      << output_;
  EXPECT_EQ(text(r[5]), "A965.00/0.00/0.00/35.00") << output_;
  hledgerPruefen();
  EXPECT_EQ(historieAbweichung(), "OK\n");
}

// Rebate lines typed in the rebate mask: on 4200, which keeps cost centres,
// the cost-centre field is entered with the account's cost centre proposed
// (VR_RabKST, before the field); on 8736, which keeps none, it is passed
// over and stays empty.
TEST_F(StapelZahlung, TheRebateMaskProposesTheCostCentreOnlyWhereTheAccountKeepsOne) {
  auto r = eval({kStapel,
                 "AEVAL({{'4200', '200'}, {'8736', '300'}}, {|a| QXSEEK('KTO', 1, PADR(a[1], 7)), KTO->(RLOCK()), "
                 "KTO->KST := a[2], KTO->(DBUNLOCK())}), nA := EVAL(bItem, 'R', 'RE-K', 1000, 0, ''), .T.",
                 "EVAL(bBuchung, 970, 'ZE-K'), GuiTestLog(), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), ds_rabatt(\"X9\")'}, "
                 "{'CLICK', 'Neu'}, '4200', 13, '1', 13, 13, 65657, {'CLICK', 'Neu'}, '8736', 13, '2', 13, 13, 65657, 27, "
                 "{'EVAL', 'RGRT->(DBGOTOP(), DBEVAL({|| cZ := cZ + TRIM(RAB_KTONR) + \":\" + LTRIM(STR(RAB_BETRAG, 10, 2)) + "
                 "\"/\" + TRIM(KST) + \";\"}))'}, 27}), QxBuchStapelZahlung()",
                 "cZ", "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(text(r[3]), "4200:10.00/200;8736:20.00/;") << output_ << r[4];
}

// A USD invoice (1,000.00 USD booked as 1,000.00 EUR) paid with 500.00 USD
// at the voucher date's rate: the payment share in both currencies and the
// exchange-rate difference of the line, booked as a loss (DQ) on the
// currency's loss account and settling the house side of the item only.
TEST_F(StapelZahlung, AForeignInvoiceWithItsExchangeDifference) {
  auto r = eval({kStapel,
                 "nU := EVAL(bItem, 'R', 'RE-USD', 1000, 0, ''), RECH->(DBGOTO(nU), RLOCK()), RECH->FW_KODE := 'USD', "
                 "RECH->FW_BETRAG := 1000, RECH->(DBUNLOCK()), .T.",
                 "EVAL(bBuchung, FWR2Akt(500, 'USD', '20240315'), 'ZE-9'), cFKode := 'USD', nFBetrag := 500, "
                 "GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nU)), DZAHLUNG(1), go_zwi(), cZ := LTRIM(STR(ZWI->ZAHLUNG, 10, 2)) + "
                 "\"/\" + LTRIM(STR(ZWI->FW_ZAHLUNG, 10, 2)) + \"/\" + LTRIM(STR(ZWI->KURSDIF, 10, 2)) + \"/\" + "
                 "LTRIM(STR(FwDKursDif(), 10, 2))'}, 65657}), Buch_Save('')",
                 "cZ", "EVAL(bJ)",
                 "EVAL(bP, 'RE-USD', 'R') + ' ' + LTRIM(STR(RECH->FW_BIS_ZAH, 10, 2))"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(text(r[3]), "450.00/500.00/50.00/55.56") << output_;
  EXPECT_EQ(text(r[4]),
            "DA / 450.00 RE-USD Zahlung KTO 10000 G;DQ 2150/10000 50.00 RE-USD Kurs-Verlust G;"
            "DZ 1200/10000 450.00  Zahlungseingang Debitor G;")
      << output_;
  EXPECT_EQ(text(r[5]), "O450.00/0.00/0.00/50.00 500.00") << output_;
  // (the exchange-rate difference settles the item without a history
  // line of its own, so its paid parts are not compared with the history)
  hledgerPruefen();
}

// What the run refuses: nothing is written, the booking keeps its place
// (the answer: QxBuchStapelZahlung's / nBetrag / n_lkey).
TEST_F(StapelZahlung, RefusalsWriteNothing) {
  const Abweisung faelle[] = {
      {"an account without items", "cHaben := PADR('10001', 7), QXSEEK('H_KTO', 1, cHaben)", "13", "1/0.00",
       "QXMENU: FALSCHE"},
      {"the credit side not a debtor", "cHaben := PADR('8400', 7), QXSEEK('H_KTO', 1, cHaben)", "13", "1/0.00",
       "QXMENU: FALSCHE"},
      {"the payment not fully allocated", "", "{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1)'}, 65657, 13, 27",
       "0/100.00/27", "QXMENU: FALSCHE"},
      {"a credit note cleared against nothing", "", "{'EVAL', 'RECH->(DBGOTO(nG)), DGAusgl()'}, 65657, 65657, 13, 27",
       "0/100.00/27", "QXMENU: FALSCHE"},
      {"no voucher number", "cBelNr := SPACE(15)",
       "{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1), RECH->(DBGOTO(nB)), DZAHLUNG(1)'}, 65657, 27, 27", "0/100.00/27",
       "Beleg der Zahlung"},
  };
  for (const Abweisung& f : faelle) {
    SCOPED_TRACE(f.name);
    const auto r = eval(abweisungLauf(
        kStapel, kDreiPosten + ", nG := EVAL(bItem, 'G', 'GU-9', 20, 0, ''), EVAL(bBuchung, 100, 'ZE-3'), ", f,
        "nR := QxBuchStapelZahlung(), LTRIM(STR(nR)) + '/' + LTRIM(STR(nBetrag, 10, 2)) + "
        "IF(nR == 0, '/' + LTRIM(STR(n_lkey)), '')",
        "EVAL(bJ) + '|' + EVAL(bP, 'RE-A', 'R') + '|' + LTRIM(STR(EVAL(bDatei)))"));
    abweisungPruefen(r, f, "|O0.00/0.00/0.00/0.00|0", output_);
  }
}

// Another clerk settles an item after it was allocated: the posting reads
// it again under its lock and refuses before anything is written; the form
// shows again and the clerk abandons.
TEST_F(StapelZahlung, AnItemSettledMeanwhileRefusesThePosting) {
  auto r = eval({kStapel, kDreiPosten,
                 "EVAL(bBuchung, 100, 'ZE-4'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1), "
                 "RECH->(DBGOTO(nB)), DZAHLUNG(1), RECH->(DBGOTO(nB), RLOCK()), RECH->BIS_ZAHL := 30, "
                 "RECH->(DBUNLOCK())'}, 65657, 13, 27}), QxBuchStapelZahlung()",
                 "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
                 "EVAL(bJ) + '|' + EVAL(bP, 'RE-A', 'R') + ' ' + EVAL(bP, 'RE-B', 'R') + '|' + EVAL(bH) + '|' + "
                 "LTRIM(STR(EVAL(bDatei)))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_NE(r[3].find("RE-B ist inzwischen nicht mehr so weit offen"), std::string::npos) << r[3];
  EXPECT_EQ(text(r[4]), "|O0.00/0.00/0.00/0.00 O30.00/0.00/0.00/0.00||0") << output_;
}

// The number of an over-payment kept as an open item: the voucher number,
// else its first free suffix; with all hundred taken nothing is booked.
struct UeberNummer {
  const char* name;
  const char* beleg;
  std::vector<std::string> belegt;
  const char* erwartet;  // the new item, or "-" for a refusal
};

TEST_F(StapelZahlung, OverPaymentNumbers) {
  std::vector<std::string> alle = {"4711"};
  for (int i = 1; i <= 100; ++i) alle.push_back("4711/" + std::to_string(i));
  const UeberNummer faelle[] = {
      {"free", "4711", {}, "4711"},
      {"taken", "4711", {"4711"}, "4711/1"},
      {"taken with its first suffix", "4711", {"4711", "4711/1"}, "4711/2"},
      {"a voucher with a suffix taken", "4711/1", {"4711/1"}, "4711/2"},
      {"all hundred taken", "4711", alle, "-"},
  };
  for (const UeberNummer& f : faelle) {
    SCOPED_TRACE(f.name);
    std::string anlegen = "nA := EVAL(bItem, 'R', 'RE-U', 50, 0, '')";
    for (const std::string& b : f.belegt) anlegen += ", EVAL(bItem, 'Z', '" + b + "', 1, 0, '')";
    auto r = eval({kStapel, anlegen + ", .T.",
                   "EVAL(bBuchung, 80, '" + std::string(f.beleg) +
                       "'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1), nUZahl := 30, nGesZahl := 80'}, "
                       "65657, 13, 27}), Buch_Save('')",
                   "cN := '-', RECH->(DBGOTO(LASTREC())), IF(RECH->FART == 'Z' .AND. RECH->BETRAG == 30, "
                   "cN := TRIM(RECH->NUMMER), nil), cN + '|' + LTRIM(STR(BUCH->(LASTREC()))) + '|' + "
                   "LTRIM(STR(EVAL(bDatei)))"});
    ASSERT_EQ(r.size(), 4u) << output_;
    const bool gebucht = std::string(f.erwartet) != "-";
    EXPECT_EQ(text(r[3]), std::string(f.erwartet) + (gebucht ? "|3|1" : "|0|0")) << output_;
    if (gebucht) hledgerPruefen();
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::copy(demoDaten(true) + "/FIRMA1", path("QX5/FIRMA1"), std::filesystem::copy_options::recursive);
  }
}

// The over-payment booked to an account with a tax key: kind DV, debit the
// debtor, credit the account, the tax of its key on the credit side.
TEST_F(StapelZahlung, OverPaymentToAnAccountCarriesItsTax) {
  auto r = eval({kStapel, "nA := EVAL(bItem, 'R', 'RE-V', 50, 0, ''), .T.",
                 "EVAL(bBuchung, 169, 'ZE-5'), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), DZAHLUNG(1), "
                 "nUZahl := 119, cUzahlKTO := PADR(\"8400\", 7), nGesZahl := 169'}, 65657}), Buch_Save('')",
                 "EVAL(bJ)", "BUCH->(DBGOTO(2)), BUCH->ST_SH + BUCH->ST_SCHL + STR(BUCH->ST_BETRAG, 8, 2)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(text(r[3]),
            "DA / 50.00 RE-V Zahlung KTO 10000 G;DV 10000/8400 119.00  Ueberzahl ohne OP G;"
            "DZ 1200/10000 169.00  Zahlungseingang Debitor G;")
      << output_;
  EXPECT_EQ(text(r[4]), "H3     19.00") << output_;
  hledgerPruefen();
}

// The posting of kDreiBuchen killed before its n-th write
// (QX_TEST_KILL_AT_WRITE), then the next start of the booking mask
// (QxStapelNachholen) and, when nothing of it was booked, the clerk's
// booking again.  Every kill point ends as the uninterrupted posting: the
// same lines, items and history, no line twice, no allocation file left,
// the totals equal to the journal.
// The kill points in parts that each stay short; the last part ends with
// the run that gets through.
struct KillFall {
  const char* name;
  int von, bis, schritt;
};

class StapelEinheit : public StapelZahlung, public ::testing::WithParamInterface<KillFall> {};

TEST_P(StapelEinheit, KilledAtAnyWriteTheNextStartCompletesThePosting) {
  const KillFall& f = GetParam();
  auto r = eval({kStapel, kDreiPosten});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchen = {kStapel, "nA := 1, nB := 2, nC := 3, " + kDreiBuchen};
  const std::vector<std::string> danach = {
      kStapel, "QxStapelNachholen(), nA := 1, nB := 2, nC := 3, .T.",
      "IF(BUCH->(LASTREC()) == 0, (" + kDreiBuchen + ", QxStapelNachholen()), nil), .T.", kZustand};
  auto ganz = eval(buchen);
  ASSERT_EQ(ganz.size(), 2u) << output_;
  ganz = eval({kStapel, "QxStapelNachholen()", kZustand});
  ASSERT_EQ(ganz.size(), 3u) << output_;
  const int getoetet = anJederSchreibstelle(path("QX5"), path("VORLAGE"), buchen, f.von, f.bis, f.schritt, [&] {
    r = eval(danach);
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[3], ganz[2]) << output_;
    hledgerPruefen();
  });
  EXPECT_GT(getoetet, 0);
}

INSTANTIATE_TEST_SUITE_P(Schreibstellen, StapelEinheit,
                         ::testing::Values(KillFall{"ab1", 1, 60, 1}, KillFall{"ab60", 60, 120, 1},
                                           KillFall{"ab120", 120, 1000, 1}),
                         [](const ::testing::TestParamInfo<KillFall>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qx::fibu::test
