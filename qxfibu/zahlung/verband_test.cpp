// The association payment of the booking mask (booking kind DSG), booked
// through Buch_Save with the allocation form run by the scripted driver, on
// the demo company without bookings with its association of the settlement
// account 1590 (members 10001 and 10002), its factoring company of 1594 and
// its rebate group A1; each test makes its own items:
//   - the selection (members, factored items) and the refusals of the run;
//   - the allocation of invoices and credit notes, the rest, the discount;
//   - the charge table and its checks;
//   - the posting: lines, items, archive, history (python3-dbfread) and the
//     totals hledger rebuilds; an item settled meanwhile refuses it;
//   - the posting killed at its writes: whole or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/storno/storno_testutil.h"
#include "qxfibu/zahlung/stapel_testutil.h"

namespace qx::fibu::test {
namespace {

// The booking mask's context for a DSG payment from the bank 1200 to the
// association account 1590 in 2024/03, with the helpers:
//   bItem(konto, fart, nr, betrag, skonto, info): an item (tax key 3) with
//            its split line; its record number
//   bBuchung(betrag, beleg): the booking in the mask's variables
//   bJ(): the journal: "kind debit/credit amount item text tax;"
//   bP(konto, nr, fart): "O" open or "A" archived with paid/discount/other
//   bH(): the history lines "item amount discount;"
//   bW(): the candidate rows "account item;" of ZWIRECH
const std::string kVerband =
    "cp_sbnr := '001', cSperre := '', cStArt := ' ', cStSH := ' ', c2BuchText := SPACE(30), cKST2 := SPACE(8), "
    "cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), cUStID := '', cSplitNr := '', cRechArt := ' ', "
    "cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), cRechNr := SPACE(15), "
    "nOPDiff := 0, nFWOpAusb := 0, cKTO_disp := SPACE(7), nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, "
    "cBankAktKontoNr := '1200', cVSoll := SPACE(7), n_lkey := 0, c_hwahl := '', cSteuerAen := 'V', "
    "tfKTraeger := .F., CP_FWR := 1, cp_datum := '15.03.2024', cPeriode := '202403', OPENPERIODE(0, 0, '202403'), "
    "opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cp_para := '', cZ := ''"
    ", bItem := {|k, fart, nr, b, sk, info| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := fart, "
    "RECH->NUMMER := nr, RECH->KONTONR := k, RECH->DATUM := '20240301', RECH->BETRAG := b, "
    "RECH->SK_BETRAG := sk, RECH->ST_SCHL := '3', RECH->INFOTEXT := info, RECH->(DBUNLOCK()), SPLIT->(DBAPPEND()), "
    "SPLIT->ART := 'D', SPLIT->FART := fart, SPLIT->NUMMER := nr, SPLIT->ST_SCHL := '3', SPLIT->BETRAG := b, "
    "SPLIT->(DBUNLOCK()), RECH->(RECNO())}"
    ", bBuchung := {|b, bel| cBuchArt := 'DSG', cSoll := PADR('1200', 7), cHaben := PADR('1590', 7), nBetrag := b, "
    "nFBetrag := 0, cFKode := SPACE(3), cSteuer := SPACE(3), cBelNr := PADR(bel, 15), cBelDat := '20240315', "
    "cBuchText := SPACE(30), c2BuchText := SPACE(30), cKST := SPACE(8), cSplitNr := '', QXSEEK('S_KTO', 1, cSoll), "
    "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), nStBetrag := 0, .T.}"
    ", bJ := {|| cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + ART + ' ' + TRIM(SOLL) + '/' + "
    "TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 10, 2)) + ' ' + TRIM(RECH_NR) + ' ' + TRIM(BUCH_TEXT) + "
    "IF(EMPTY(ST_SCHL), '', ' ' + TRIM(ST_SCHL) + ST_SH + LTRIM(STR(ST_BETRAG, 10, 2))) + "
    "IF(EMPTY(KST), '', ' K' + TRIM(KST)) + IF(EMPTY(SPLITNR), '', ' G') + ';'})), STRTRAN(cJ, CHR(154), 'Ue')}"
    ", bF := {|a, f| nSel := SELECT(), DBSELECTAREA(a), xF := FIELDGET(FIELDPOS(f)), DBSELECTAREA(nSel), "
    "LTRIM(STR(xF, 10, 2))}"
    ", bP := {|k, nr, fart| cKey := 'D' + PADR(nr, 15) + fart + PADR(k, 7), IF(QXSEEK('RECH', 1, cKey) <> 'EOF()', "
    "'O' + EVAL(bF, 'RECH', 'BIS_ZAHL') + '/' + EVAL(bF, 'RECH', 'BIS_SKONTO') + '/' + EVAL(bF, 'RECH', 'BIS_SONS'), "
    "IF(QXSEEK('ALTR', 1, cKey) <> 'EOF()', 'A' + EVAL(bF, 'ALTR', 'BIS_ZAHL') + '/' + EVAL(bF, 'ALTR', 'BIS_SKONTO') + "
    "'/' + EVAL(bF, 'ALTR', 'BIS_SONS'), '-'))}"
    ", bH := {|| cH := '', BZAHL->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cH := cH + TRIM(NUMMER) + ' ' + "
    "EVAL(bF, 'BZAHL', 'BETRAG') + ' ' + EVAL(bF, 'BZAHL', 'SKONTO') + ';'}, {|| !DELETED()})), cH}"
    ", bW := {|| cW := '', ZWIRECH->(DBGOTOP(), DBEVAL({|| cW := cW + TRIM(KONTONR) + ' ' + TRIM(RECH_NR) + ';'})), cW}";

class VerbandZahlung : public OhneBuchungen<StornoDemo> {
 protected:
  static std::string text(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
};

// The items of a member, a member's credit note, a debtor outside the
// association and its factored item; then the association's and the
// factoring company's lists.
TEST_F(VerbandZahlung, MembersOrFactoredItemsAreListed) {
  const std::string posten =
      "EVAL(bItem, '10001', 'R', 'VA-1', 100, 0, ''), EVAL(bItem, '10002', 'G', 'VG-1', 30, 0, ''), "
      "EVAL(bItem, '10000', 'R', 'NM-1', 50, 0, ''), EVAL(bItem, '10000', 'R', 'FA-1', 70, 0, 'FACT 2024'), "
      "EVAL(bItem, '10001', 'R', 'FA-2', 80, 0, 'FACTORING'), .T.";
  auto r = eval({kVerband, posten,
                 "EVAL(bBuchung, 100, 'VZ-1'), GuiTestScript({{'EVAL', 'cZ := EVAL(bW)'}, 27}), QxBuchVerbandZahlung()",
                 "cZ",
                 "EVAL(bBuchung, 100, 'VZ-2'), cHaben := PADR('1594', 7), GuiTestScript({{'EVAL', 'cZ := EVAL(bW) + "
                 "\"|\" + cVerGruppe + IF(okFactoring, \"/F\", \"/-\")'}, 27}), QxBuchVerbandZahlung()",
                 "cZ", "LTRIM(STR(BUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_EQ(text(r[3]), "10001 FA-2;10001 VA-1;10002 VG-1;") << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_EQ(text(r[5]), "10000 FA-1;10001 FA-2;|FACT/F") << output_;
  EXPECT_EQ(text(r[6]), "0") << output_;
}

// What the run refuses before its form: the message names the account,
// nBetrag is 0 and nothing is written; an allocation that does not add up
// is refused after the form ("FALSCHE") and the clerk may abandon.
TEST_F(VerbandZahlung, RefusalsWriteNothing) {
  const Abweisung faelle[] = {
      {"the credit account no association", "cHaben := PADR('1400', 7)", "27", "1/0.00",
       "Verbandzahlung: Haben 1400    ist nicht als Verband definiert !"},
      {"no amount", "nBetrag := 0", "27", "1/0.00", "Betrag ist nicht definiert !"},
      {"the debit account no general-ledger account", "cSoll := PADR('10000', 7)", "27", "1/0.00",
       "Bankkonto/Geldkonto 10000   ist nicht definiert !"},
      {"no debit account", "cSoll := SPACE(7)", "27", "1/0.00", "Bankkonto/Geldkonto         ist nicht definiert !"},
      {"the payment not fully allocated", "", "{'EVAL', 'ZWIRECH->(DBGOTOP()), DSGZAHLUNG(1)'}, 65657, 13, 27", "0/100.00",
       "QXMENU: FALSCHE"},
      {"the charges not allocated", "",
       "{'EVAL', 'ZWIRECH->(DBGOTOP()), DSGZAHLUNG(1), ZWIRECH->(DBSKIP()), DSGZAHLUNG(1), "
       "aBelast := {{PADR(\"4200\", 7), PADR(\"100\", 8), \"9  \", 10, SPACE(15), SPACE(15)}}, nGesBelast := 10'}, "
       "65657, 13, 27",
       "0/100.00", "QXMENU: FALSCHE"},
  };
  for (const Abweisung& f : faelle) {
    SCOPED_TRACE(f.name);
    const auto r = eval(abweisungLauf(kVerband,
                                      "EVAL(bItem, '10001', 'R', 'VA-1', 60, 0, ''), EVAL(bItem, '10002', 'R', 'VB-1', "
                                      "40, 0, ''), EVAL(bBuchung, 100, 'VZ-3'), ",
                                      f, "nR := QxBuchVerbandZahlung(), LTRIM(STR(nR)) + '/' + LTRIM(STR(nBetrag, 10, 2))",
                                      "EVAL(bJ) + '|' + EVAL(bP, '10001', 'VA-1', 'R') + '|' + EVAL(bH)"));
    abweisungPruefen(r, f, "|O0.00/0.00/0.00|", output_);
  }
}

// The row action on its own: the rest limits an invoice, a credit note
// takes its whole amount negative, allocating twice gives back, a rest of
// 0 keeps only a row with a discount, an item without any tax key keeps
// no discount, an item in a payment run is refused.
TEST_F(VerbandZahlung, RowActionsProposeReleaseAndRefuse) {
  const std::string schritte =
      "bTeil := {|| cZ := cZ + LTRIM(STR(nGesZahl, 10, 2)) + \"/\" + LTRIM(STR(ZWI->ZAHLUNG, 10, 2)) + \"/\" + "
      "LTRIM(STR(ZWI->SKONTO, 10, 2)) + \"/\" + IF(EMPTY(ZWI->SATZNR), \"-\", \"Z\") + \" \"}, "
      "bZu := {|n, a| ZWIRECH->(DBGOTO(n)), DSGZAHLUNG(a), RECH->(DBGOTO(VAL(ZWIRECH->RSATZNR))), go_zwi(), EVAL(bTeil)}";
  auto r = eval({kVerband,
                 // ZWIRECH by account and number: 1 VA-1, 2 VA-2, 3 VA-3 (10001), 4 VG-1 (10002), 5 VR-1
                 "EVAL(bItem, '10001', 'R', 'VA-1', 150, 3, ''), EVAL(bItem, '10001', 'R', 'VA-2', 80, 0, ''), "
                 "EVAL(bItem, '10001', 'R', 'VA-3', 60, 1.2, ''), EVAL(bItem, '10002', 'G', 'VG-1', 50, 0, ''), "
                 "n := EVAL(bItem, '10002', 'R', 'VR-1', 40, 0.8, ''), RECH->(DBGOTO(n), RLOCK()), RECH->RSACHBE := '002', "
                 "RECH->(DBUNLOCK()), "
                 "n := EVAL(bItem, '10002', 'R', 'VS-1', 30, 0.6, ''), RECH->(DBGOTO(n), RLOCK()), RECH->ST_SCHL := '', "
                 "RECH->(DBUNLOCK()), SPLIT->(DBGOTO(LASTREC()), RLOCK()), SPLIT->ST_SCHL := '', SPLIT->(DBUNLOCK()), .T.",
                 "EVAL(bBuchung, 100, 'VZ-4'), GuiTestLog(), GuiTestScript({{'EVAL', '" + schritte +
                     ", EVAL(bZu, 1, 1), EVAL(bZu, 2, 1), EVAL(bZu, 3, 2), EVAL(bZu, 4, 1), EVAL(bZu, 2, 1), EVAL(bZu, 2, 1), "
                     "EVAL(bZu, 4, 1), cZ := cZ + \"| \", EVAL(bZu, 6, 2), EVAL(bZu, 5, 1)'}, 13, 13, 27}), QxBuchVerbandZahlung()",
                 "cZ", "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL"});
  ASSERT_EQ(r.size(), 5u) << output_;
  // 1: the rest 100.00 of 150.00; 2: rest 0, no discount: no row; 3: rest
  // 0 with discount: a row of the discount only; 4: the credit note -50.00;
  // 2 again: 50.00 now free; 2 once more: given back; 4 again: given back
  EXPECT_EQ(text(r[3]),
            "100.00/100.00/0.00/Z 100.00/0.00/0.00/- 100.00/0.00/1.20/Z 50.00/-50.00/0.00/Z 100.00/50.00/0.00/Z "
            "50.00/0.00/0.00/- 100.00/0.00/0.00/- | 100.00/0.00/0.00/- 100.00/0.00/0.00/- ")
      << output_;
  EXPECT_NE(r[4].find("QXMENU: FI FALSCHE SKON"), std::string::npos) << r[4];
  EXPECT_NE(r[4].find("QXMENU: FI RG IN ZAHLUN"), std::string::npos) << r[4];
}

// The Part's postings in one payment: an invoice of 119.00 paid with
// 116.62 and its 2.38 discount, a credit note of 50.00 set against it, a
// charge of 10.00 with tax on member 10001 (a "DR" line and a new invoice),
// a charge of 20.00 on the expense account 4200 with its cost centre, an
// over-payment of 5.00 to 8400 with tax on the credit side, last the money
// received: 41.62 + 30.00 charges = 116.62 - 50.00 + 5.00 allocated.  Run
// twice on the same data, the same lines, items and history.
TEST_F(VerbandZahlung, PostingOfInvoiceCreditNoteChargesAndOverPayment) {
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  std::string erst;
  for (int lauf = 0; lauf < 2; ++lauf) {
    SCOPED_TRACE("run " + std::to_string(lauf + 1));
    if (lauf) {
      std::filesystem::remove_all(path("QX5"));
      std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    }
    auto r = eval({kVerband,
                   "EVAL(bItem, '10001', 'R', 'VA-1', 119, 2.38, ''), EVAL(bItem, '10002', 'G', 'VG-1', 50, 0, ''), .T.",
                   "EVAL(bBuchung, 41.62, 'VZ-5'), GuiTestLog(), GuiTestScript({{'EVAL', 'aBelast := {{PADR(\"10001\", 7), "
                   "SPACE(8), \"3  \", 10, PADR(\"BEL-1\", 15), PADR(\"F-1\", 15)}, {PADR(\"4200\", 7), PADR(\"100\", 8), "
                   "\"9  \", 20, SPACE(15), SPACE(15)}}, nGesBelast := 30, ZWIRECH->(DBGOBOTTOM()), DSGZAHLUNG(1), "
                   "ZWIRECH->(DBGOTOP()), DSGZAHLUNG(2), nUZahl := 5, cUzahlKTO := PADR(\"8400\", 7), nGesZahl := nGesZahl + 5, "
                   "cZ := LTRIM(STR(nGesZahl, 10, 2))'}, 65657, 27, 27, 27, 27, 27, 27}), Buch_Save('')",
                   "cZ", "EVAL(bJ)",
                   "EVAL(bP, '10001', 'VA-1', 'R') + ' ' + EVAL(bP, '10002', 'VG-1', 'G') + ' ' + "
                   "IF(QXSEEK('RECH', 1, 'D' + PADR('BEL-1', 15) + 'R' + PADR('10001', 7)) <> 'EOF()', "
                   "LTRIM(STR(RECH->BETRAG, 10, 2)) + '/' + LTRIM(STR(RECH->ST_BETRAG, 10, 2)) + '/' + TRIM(RECH->FREMDNR) + "
                   "'/' + TRIM(RECH->GKONTONR) + '/' + RECH->DATUM + '/' + TRIM(RECH->ZKODE), '-') + '|' + EVAL(bH)"});
    ASSERT_EQ(r.size(), 6u) << output_;
    EXPECT_EQ(text(r[2]), "cBuchArt") << output_;
    EXPECT_EQ(text(r[3]), "71.62") << output_;
    EXPECT_EQ(text(r[4]),
              "DS 8736/10001 2.38 VA-1 Skonto 3S0.38;DZ 1590/10001 116.62 VA-1 Verbandzahlung;"
              "DZ 1590/10002 -50.00 VG-1 Verbandzahlung;   1590/8400 5.00 VG-1 Ueberzahl Verband 3H0.80;"
              "DR 10001/1590 10.00 BEL-1 Belastung 3H1.60;   4200/1590 20.00  Belastung 9S3.19 K100;"
              "   1200/1590 41.62  Verbandzahlung;")
        << output_;
    EXPECT_EQ(text(r[5]), "A116.62/2.38/0.00 A50.00/0.00/0.00 10.00/1.60/F-1/1590/20240315/Z10|VA-1 116.62 2.38;VG-1 50.00 0.00;")
        << output_;
    if (lauf == 0) erst = r[4] + r[5];
    else EXPECT_EQ(r[4] + r[5], erst);
    hledgerPruefen();
    EXPECT_EQ(historieAbweichung(path("QX5/FIRMA1")), "OK\n");
  }
}

// Rebates on a member's invoice from the demo's rebate group A1 (2.5 % on
// 8736, 1 % on 8400): the dialog proposes both lines, F7 computes them from
// the invoice of 1,000.00, the row takes the 965.00 left, and the posting
// books each rebate to its account over the invoice's tax key, settles the
// item with the rebates as its other part and writes them into its history.
TEST_F(VerbandZahlung, RebatesOfAGroupArePostedToTheirAccounts) {
  auto r = eval({kVerband, "nA := EVAL(bItem, '10001', 'R', 'VR-1', 1000, 0, ''), .T.",
                 "EVAL(bBuchung, 965, 'VZ-R'), GuiTestLog(), GuiTestScript({{'EVAL', 'RECH->(DBGOTO(nA)), "
                 "ds_rabatt(\"A1\"), " + kRabatteGelesen +
                     ", ZWIRECH->(DBGOTOP()), DSGZAHLUNG(1), cZ := cZ + \"|\" + LTRIM(STR(ZWI->ZAHLUNG, 10, 2)) + \"/\" + "
                     "LTRIM(STR(nGesZahl, 10, 2))'}, 65654, 27, 65657, 27, 27, 27, 27}), Buch_Save('')",
                 "cZ", "EVAL(bJ)", "EVAL(bP, '10001', 'VR-1', 'R') + '|' + EVAL(bH)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(text(r[2]), "cBuchArt") << output_;
  EXPECT_EQ(text(r[3]), "35.00|8400:10.00|8736:25.00|965.00/965.00") << output_;
  EXPECT_EQ(text(r[4]),
            "D% 8400/10001 10.00 VR-1 Verbandzahlung 3S1.60;D% 8736/10001 25.00 VR-1 Verbandzahlung 3S3.99;"
            "DZ 1590/10001 965.00 VR-1 Verbandzahlung;   1200/1590 965.00  Verbandzahlung;")
      << output_;
  EXPECT_EQ(text(r[5]), "A965.00/0.00/35.00|VR-1 965.00 0.00;") << output_;
  hledgerPruefen();
  EXPECT_EQ(historieAbweichung(path("QX5/FIRMA1")), "OK\n");
}

// A payment whose rows are all given back again books the money received,
// the charges and the over-payment only.
TEST_F(VerbandZahlung, WithoutRowsOnlyTheMoneyChargesAndOverPaymentAreBooked) {
  auto r = eval({kVerband, "EVAL(bItem, '10001', 'R', 'VA-1', 100, 0, ''), .T.",
                 "EVAL(bBuchung, 90, 'VZ-6'), GuiTestLog(), GuiTestScript({{'EVAL', 'ZWIRECH->(DBGOTOP()), DSGZAHLUNG(1), DSGZAHLUNG(1), "
                 "aBelast := {{PADR(\"1200\", 7), SPACE(8), SPACE(3), 10, SPACE(15), SPACE(15)}, {SPACE(7), SPACE(8), "
                 "SPACE(3), 7, SPACE(15), SPACE(15)}}, nGesBelast := 10, DSG_Uzahl()'}, {'EVAL', 'cUzahlKTO := "
                 "PADR(\"1000\", 7)'}, 65657, 65657, 27, 27, 27}), Buch_Save('')",
                 "EVAL(bJ)", "EVAL(bP, '10001', 'VA-1', 'R')", "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(text(r[2]), "cBuchArt") << output_;
  EXPECT_EQ(text(r[3]),
            "   1590/1000 100.00  Ueberzahl Verband;   1200/1590 10.00  Belastung;   1200/1590 90.00  Verbandzahlung;")
      << output_;
  EXPECT_EQ(text(r[4]), "O0.00/0.00/0.00") << output_;
  hledgerPruefen();
}

// Another clerk settles an item after it was allocated: the posting reads
// it again under its lock and refuses before anything is written; the form
// shows again and the clerk abandons.
TEST_F(VerbandZahlung, AnItemSettledMeanwhileRefusesThePosting) {
  auto r = eval({kVerband,
                 "nA := EVAL(bItem, '10001', 'R', 'VA-1', 60, 0, ''), nB := EVAL(bItem, '10002', 'R', 'VB-1', 40, 0, ''), .T.",
                 "EVAL(bBuchung, 100, 'VZ-7'), GuiTestLog(), GuiTestScript({{'EVAL', 'ZWIRECH->(DBGOTOP()), DSGZAHLUNG(1), "
                 "ZWIRECH->(DBSKIP()), DSGZAHLUNG(1), RECH->(DBGOTO(nB), RLOCK()), RECH->BIS_ZAHL := 30, "
                 "RECH->(DBUNLOCK())'}, 65657, 13, 27}), QxBuchVerbandZahlung()",
                 "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
                 "EVAL(bJ) + '|' + EVAL(bP, '10001', 'VA-1', 'R') + ' ' + EVAL(bP, '10002', 'VB-1', 'R') + '|' + EVAL(bH)"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(r[2], "0") << output_;
  EXPECT_NE(r[3].find("VB-1 ist inzwischen nicht mehr so weit offen"), std::string::npos) << r[3];
  EXPECT_EQ(text(r[4]), "|O0.00/0.00/0.00 O30.00/0.00/0.00|") << output_;
}

// The charge table's checks on their rows: the cost centre only on an
// account with the duty (kept empty there: refused), voucher numbers only
// on a debtor (proposed from the booking's), and the total of the rows
// that count (an account and an amount).
TEST_F(VerbandZahlung, ChargeRowsAreCheckedAndCounted) {
  auto r = eval({kVerband, "EVAL(bItem, '10001', 'R', 'VA-1', 100, 0, ''), EVAL(bBuchung, 100, 'VZ-8'), .T.",
                 "aBelast := {{PADR('4200', 7), SPACE(8), '9  ', 20, SPACE(15), SPACE(15)}, "
                 "{PADR('1200', 7), PADR('100', 8), SPACE(3), 5, SPACE(15), SPACE(15)}, "
                 "{PADR('10001', 7), SPACE(8), '3  ', 10, SPACE(15), PADR('FR-1', 15)}, "
                 "{SPACE(7), SPACE(8), SPACE(3), 7, SPACE(15), SPACE(15)}, {PADR('4200', 7), SPACE(8), SPACE(3), 0, "
                 "SPACE(15), SPACE(15)}}, nGesBelast := 0, "
                 "nTabNr := 1, c := STR(Check_BelastKST(), 1) + STR(NR_BelastKST(), 1) + STR(Check_BelastBelNr(), 1), "
                 "aBelast[1, 2] := PADR('100', 8), c := c + STR(NR_BelastKST(), 1) + ' ', "
                 "nTabNr := 2, c := c + STR(Check_BelastKST(), 1) + STR(NR_BelastKST(), 1) + '[' + aBelast[2, 2] + '] ', "
                 "nTabNr := 3, c := c + STR(Check_BelastBelNr(), 1) + TRIM(aBelast[3, 5]) + '/' + TRIM(aBelast[3, 6]), c",
                 // the list over the rows, closed at once: the total
                 "GuiTestScript({27}), DSG_Belast(), LTRIM(STR(nGesBelast, 10, 2))",
                 // a new row from the list (the item's account proposed), a row
                 // deleted (blanked, kept), a change beyond the last row ignored
                 "RECH->(DBGOTOP()), GuiTestScript({{'CLICK', 'Neu'}, {'EVAL', 'cZ := TRIM(cBelKto), cBelStSchl := \"3  \", "
                 "nBelBetrag := 12'}, 65657, {'EVAL', 'ZWIPOS->(DBGOTO(2))'}, {'CLICK', 'L' + CHR(148) + 'schen'}, "
                 "{'CLICK', 'Ja'}, 27}), "
                 "DSG_Belast(), nTabNr := 0, ZWIPOS->(DBGOTO(9)), x := DSG_DefBelast(-1), "
                 "cZ + '|' + LTRIM(STR(LEN(aBelast))) + '|' + TRIM(aBelast[6, 1]) + '/' + LTRIM(STR(aBelast[6, 4], 10, 2)) + "
                 "'|[' + aBelast[2, 1] + ']/' + LTRIM(STR(aBelast[2, 4])) + '|' + LTRIM(STR(nGesBelast, 10, 2)) + '|' + "
                 "LTRIM(STR(x))"});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_EQ(text(r[2]), "0110 20[        ] 0VZ-8/FR-1") << output_;
  EXPECT_EQ(text(r[3]), "35.00") << output_;
  EXPECT_EQ(text(r[4]), "10001|6|10001/12.00|[       ]/0.00|42.00|0") << output_;
}

// A payment over more items than one booking unit holds is refused before
// anything is written, naming about how many items fit; a payment over
// that many items of the kind then books.
TEST_F(VerbandZahlung, TooManyItemsForOneBookingAreRefusedNamingHowManyFit) {
  const std::string posten =
      "AEVAL(ARRAY(1500), {|x, i| EVAL(bItem, IF(i % 2 == 0, '10001', '10002'), 'R', 'VM-' + STRZERO(i, 4), 1, 0, '')}), .T.";
  // every row allocated, F10; the hint; the form again, abandoned
  const std::string zuordnen =
      "aS := {{'EVAL', 'AEVAL(ARRAY(MIN(nZeilen, ZWIRECH->(LASTREC()))), {|x, i| ZWIRECH->(DBGOTO(i)), DSGZAHLUNG(1)})'}, "
      "65657}, AEVAL(ARRAY(nZeilen + 5), {|| AADD(aS, 27)}), GuiTestLog(), GuiTestScript(aS), QxBuchVerbandZahlung()";
  auto r = eval({kVerband, posten, "EVAL(bBuchung, 1500, 'VZ-G'), nZeilen := 1500, " + zuordnen,
                 "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
                 "LTRIM(STR(BUCH->(LASTREC()))) + '/' + LTRIM(STR(BZAHL->(LASTREC()))) + '/' + EVAL(bP, '10001', 'VM-0002', 'R')"});
  ASSERT_EQ(r.size(), 5u) << output_;
  const std::string meldung = "Verbandzahlung VZ-G: 1500 Posten sind zu viele f\xC3\xBCr eine Buchung; h\xC3\xB6" "chstens etwa ";
  const std::size_t p = r[3].find(meldung);
  ASSERT_NE(p, std::string::npos) << r[3];
  const int hoechstens = std::atoi(r[3].c_str() + p + meldung.size());
  EXPECT_GT(hoechstens, 100) << r[3];
  EXPECT_LT(hoechstens, 1500) << r[3];
  EXPECT_NE(r[3].find(" Posten je Zahlung. Es wurde nichts gebucht: bitte die Zahlung aufteilen."), std::string::npos) << r[3];
  EXPECT_EQ(text(r[4]), "0/0/O0.00/0.00/0.00") << output_;
  // a payment over as many items as named books them all
  const std::string n = std::to_string(hoechstens);
  r = eval({kVerband, "EVAL(bBuchung, " + n + ", 'VZ-H'), nZeilen := " + n + ", " + zuordnen,
            "LTRIM(STR(BUCH->(LASTREC()))) + '/' + LTRIM(STR(BZAHL->(LASTREC())))"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(text(r[2]), std::to_string(hoechstens + 1) + "/" + n) << output_;
  hledgerPruefen();
  EXPECT_EQ(historieAbweichung(path("QX5/FIRMA1")), "OK\n");
}

// The charge mask typed as a clerk does, from the charge list's Neu: on
// the expense account 4200 the cost centre is asked for and the voucher
// fields are passed over; on the member 10001 the cost centre is passed
// over, so the next keys land in the tax key, and the voucher fields come
// with the booking's voucher number, the foreign one typed over.
TEST_F(VerbandZahlung, TheChargeMaskAsksOnlyForTheFieldsItsAccountNeeds) {
  auto r = eval({kVerband, "EVAL(bBuchung, 100, 'VZ-T'), aBelast := {}, nGesBelast := 0, RECH->(DBGOBOTTOM(), DBSKIP()), .T.",
                 "GuiTestScript({{'CLICK', 'Neu'}, '4200', 13, '100', 13, '9', 13, '20', 13, 65657, "
                 "{'CLICK', 'Neu'}, '10001', 13, '3', 13, '10', 13, 13, 'FR-T', 13, 65657, 27}), DSG_Belast(), "
                 "cZ := '', AEVAL(aBelast, {|z| cZ := cZ + TRIM(z[1]) + '/' + TRIM(z[2]) + '/' + TRIM(z[3]) + '/' + "
                 "LTRIM(STR(z[4], 10, 2)) + '/' + TRIM(z[5]) + '/' + TRIM(z[6]) + ';'}), cZ + LTRIM(STR(nGesBelast, 10, 2))"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(text(r[2]), "4200/100/9/20.00//;10001//3/10.00/VZ-T/FR-T;30.00") << output_;
}

// A factoring payment of 61.62: a factored invoice of 119.00 paid with its
// 2.38 discount, a factored credit note of 50.00, a charge of 10.00 with tax
// on the debtor (a new invoice) and an over-payment of 5.00 to 8400.
const std::string kFactoring =
    "EVAL(bBuchung, 61.62, 'VZ-9'), cHaben := PADR('1594', 7), QXSEEK('H_KTO', 1, cHaben), "
    "GuiTestScript({{'EVAL', 'aBelast := {{PADR(\"10000\", 7), SPACE(8), \"3  \", 10, PADR(\"BEL-9\", 15), SPACE(15)}}, "
    "nGesBelast := 10, ZWIRECH->(DBGOTOP()), DSGZAHLUNG(1), ZWIRECH->(DBGOBOTTOM()), DSGZAHLUNG(2), nUZahl := 5, "
    "cUzahlKTO := PADR(\"8400\", 7), nGesZahl := nGesZahl + 5'}, 65657}), Buch_Save('')";
const std::string kFactoringZustand =
    "EVAL(bJ) + '|' + EVAL(bP, '10000', 'FA-R', 'R') + ' ' + EVAL(bP, '10000', 'FA-G', 'G') + ' ' + "
    "EVAL(bP, '10000', 'BEL-9', 'R') + '|' + EVAL(bH)";

// The factoring payment killed before its n-th write
// (QX_TEST_KILL_AT_WRITE), then the next booking's start (buchAddNachholen)
// and, when nothing of it was booked, the clerk's booking again.  Every
// kill point ends as the uninterrupted posting: the same lines, items,
// archive and history, nothing twice, the totals equal to the journal.
struct KillFall {
  const char* name;
  int von, bis;
};

class VerbandEinheit : public VerbandZahlung, public ::testing::WithParamInterface<KillFall> {};

TEST_P(VerbandEinheit, KilledAtAnyWriteThePaymentIsWholeOrNotThere) {
  const KillFall& f = GetParam();
  auto r = eval({kVerband,
                 "EVAL(bItem, '10000', 'R', 'FA-R', 119, 2.38, 'FACT 1'), EVAL(bItem, '10000', 'G', 'FA-G', 50, 0, 'FACT 2'), "
                 ".T."});
  ASSERT_EQ(r.size(), 2u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> buchen = {kVerband, kFactoring};
  const std::vector<std::string> danach = {
      kVerband, "buchAddNachholen(), .T.", "IF(BUCH->(LASTREC()) == 0, (" + kFactoring + "), nil), .T.", kFactoringZustand};
  auto ganz = eval(buchen);
  ASSERT_EQ(ganz.size(), 2u) << output_;
  ASSERT_EQ(text(ganz[1]), "cBuchArt") << output_;
  ganz = eval({kVerband, kFactoringZustand});
  ASSERT_EQ(ganz.size(), 2u) << output_;
  EXPECT_EQ(text(ganz[1]),
            "DS 8736/10000 2.38 FA-R Skonto 3S0.38;DZ 1594/10000 116.62 FA-R Verbandzahlung;"
            "DZ 1594/10000 -50.00 FA-G Verbandzahlung;   1594/8400 5.00 FA-G Ueberzahl Verband 3H0.80;"
            "DR 10000/1594 10.00 BEL-9 Belastung 3H1.60;   1200/1594 61.62  Verbandzahlung;"
            "|A116.62/2.38/0.00 A50.00/0.00/0.00 O0.00/0.00/0.00|FA-R 116.62 2.38;FA-G 50.00 0.00;")
      << output_;
  const int getoetet = anJederSchreibstelle(path("QX5"), path("VORLAGE"), buchen, f.von, f.bis, 1, [&] {
    r = eval(danach);
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[3], ganz[1]) << output_;
    hledgerPruefen();
    EXPECT_EQ(historieAbweichung(path("QX5/FIRMA1")), "OK\n");
  });
  EXPECT_GT(getoetet, 0);
}

INSTANTIATE_TEST_SUITE_P(Schreibstellen, VerbandEinheit,
                         ::testing::Values(KillFall{"ab1", 1, 50}, KillFall{"ab50", 50, 100}, KillFall{"ab100", 100, 170},
                                           KillFall{"ab170", 170, 1000}),
                         [](const ::testing::TestParamInfo<KillFall>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace qx::fibu::test
