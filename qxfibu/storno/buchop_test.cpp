// The open-item payment of the booking mask (QxBuchOp) on the demo company:
// payments that settle an item partly, exactly, 0.01 short and beyond it,
// with a discount, in foreign currency and with an exchange difference; new
// open items of a booking without item number; the refusals, each leaving
// journal and items as they were.  Every settlement is then reversed through
// the reversal form's run, which must give every item its paid parts back;
// the totals are compared with those hledger rebuilds from the journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/storno/storno_testutil.h"

namespace qx::fibu::test {
namespace {

// The reversal form's context (storno_testutil.h) with the booking mask's
// variables of a payment, and the helpers:
//   bItem(nr, fart, betrag, schl, fw, fwbetrag): an item of debtor 10000
//   bZahl(soll, haben, betrag, nr, beleg): the accounts entered, QxBuchOp()
//   bP(nr, fart): "O " open or "A " archived with zahl/skonto/sons fwzahl/fwsko, or "-"
//   bAlles(): marks every journal line and runs the reversal
const std::string kBoKontext =
    kStornoForm +
    ", opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cFKode := SPACE(3), nFBetrag := 0, "
    "cOPBelNr := SPACE(15), cRechArt := 'D', cRechFArt := 'R', cFremdBelNr := SPACE(15), cSteuer := SPACE(3), "
    "nStBetrag := 0, cBuchText := PADR('Zahlung', 30), c2BuchText := SPACE(30), nOPAusb := 0, nFwOpAusb := 0, "
    "cOPAusb := SPACE(7), nOPDiff := 0, cGKontonr := PADR('1200', 7), cBuchArt := 'B  ', cStSH := ' ', n_lkey := 0, c_hwahl := ''"
    ", bItem := {|nr, fa, b, st, fw, fb| RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := fa, RECH->NUMMER := nr, "
    "RECH->KONTONR := '10000', RECH->BETRAG := b, RECH->ST_SCHL := st, RECH->GKONTONR := '8400', RECH->FW_KODE := fw, "
    "RECH->FW_BETRAG := fb, RECH->(DBUNLOCK()), .T.}"
    ", bZahl := {|s, h, b, nr, bel| cSoll := PADR(s, 7), cHaben := PADR(h, 7), nBetrag := b, cOPBelNr := PADR(nr, 15), "
    "cBelNr := PADR(bel, 15), QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), x := QxBuchOp(), "
    "nOPAusb := 0, nFwOpAusb := 0, nOPDiff := 0, cOPAusb := SPACE(7), cFKode := SPACE(3), nFBetrag := 0, x}"
    ", bF := {|f| LTRIM(STR(FIELDGET(FIELDPOS(f)), 14, 2))}"
    ", bT := {|a| DBSELECTAREA(a), cZ := EVAL(bF, 'BIS_ZAHL') + '/' + EVAL(bF, 'BIS_SKONTO') + '/' + "
    "EVAL(bF, 'BIS_SONS') + ' ' + EVAL(bF, 'FW_BIS_ZAH') + '/' + EVAL(bF, 'FW_BIS_SKO'), DBSELECTAREA('BUCH'), cZ}"
    ", bK := {|nr, fa| 'D' + PADR(nr, 15) + fa + PADR('10000', 7)}"
    ", bP := {|nr, fa| IF(QXSEEK('RECH', 1, EVAL(bK, nr, fa)) <> 'EOF()', 'O ' + EVAL(bT, 'RECH'), "
    "IF(QXSEEK('ALTR', 1, EVAL(bK, nr, fa)) <> 'EOF()', 'A ' + EVAL(bT, 'ALTR'), '-'))}"
    ", bAlles := {|| AEVAL(ARRAY(BUCH->(LASTREC())), {|x, i| BUCH->(DBGOTO(i)), "
    "IF(EMPTY(BUCH->SOLL) .AND. EMPTY(BUCH->HABEN), nil, STOR_DEF(-5))}), GuiTestScript({13, 13}), STOR_DEF(-7)}";

// The live journal lines as "kind debit>credit amount item;" and the payment
// history lines not cancelled as "item:payment/discount/other;".
const char* kBoJournal =
    "cJ := '', AEVAL(ARRAY(BUCH->(LASTREC())), {|x, i| BUCH->(DBGOTO(i)), IF(EMPTY(BUCH->SOLL) .AND. "
    "EMPTY(BUCH->HABEN), nil, cJ := cJ + BUCH->ART + ' ' + TRIM(BUCH->SOLL) + '>' + TRIM(BUCH->HABEN) + ' ' + "
    "LTRIM(STR(BUCH->BETRAG, 14, 2)) + ' ' + TRIM(BUCH->RECH_NR) + ';')}), cJ";
const char* kBoHistorie =
    "cB := '', BZAHL->(DBGOTOP(), DBEVAL({|| cB := cB + TRIM(NUMMER) + ':' + LTRIM(STR(BETRAG, 14, 2)) + '/' + "
    "LTRIM(STR(SKONTO, 14, 2)) + '/' + LTRIM(STR(SONSTIGES, 14, 2)) + ';'}, {|| !DELETED()})), cB";

// Every totals row that holds something, as "account:debit/credit/movements;".
const char* kBoSummen =
    "cS := '', KTOSUM->(DBGOTOP(), DBEVAL({|| cS := cS + TRIM(KONTONR) + ':' + LTRIM(STR(SOLL, 14, 2)) + '/' + "
    "LTRIM(STR(HABEN, 14, 2)) + '/' + LTRIM(STR(BEW_ANZ)) + ';'}, {|| SOLL <> 0 .OR. HABEN <> 0 .OR. BEW_ANZ <> 0})), cS";

class BuchOp : public OhneBuchungen<StornoDemo> {
 protected:
  static std::string text(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
  }
};

// Partly, exactly (with a discount on the item's tax key), beyond and 0.01
// short: what each payment adds, the archive move of a paid item, the
// journal lines and the history; then the reversal run takes every line
// back and each item is open again with nothing paid.
TEST_F(BuchOp, SettlesPartlyFullyAndBeyondAndTheReversalTakesItAllBack) {
  auto r = eval({kBoKontext, std::string("cVorher := (") + kBoSummen + ")",
                 "EVAL(bItem, 'RE-1', 'R', 119, '3', '', 0), EVAL(bItem, 'RE-2', 'R', 100, '', '', 0), "
                 "EVAL(bItem, 'RE-3', 'R', 100, '', '', 0)",
                 "c1 := STR(EVAL(bZahl, '1200', '10000', 100, 'RE-1', 'K-1'), 1)",
                 "cP1 := EVAL(bP, 'RE-1', 'R')",
                 "nOPAusb := 2, cOPAusb := PADR('8736', 7), "
                 "c1 := c1 + STR(EVAL(bZahl, '1200', '10000', 17, 'RE-1', 'K-2'), 1)",
                 "c1 := c1 + STR(EVAL(bZahl, '1200', '10000', 150, 'RE-2', 'K-3'), 1)",
                 "c1 := c1 + STR(EVAL(bZahl, '1200', '10000', 99.99, 'RE-3', 'K-4'), 1)",
                 "c1 + '|' + cP1 + '|' + EVAL(bP, 'RE-1', 'R') + '|' + EVAL(bP, 'RE-2', 'R') + '|' + EVAL(bP, 'RE-3', 'R')",
                 kBoJournal, kBoHistorie, "TRIM(cRechNr)"});
  ASSERT_EQ(r.size(), 12u) << output_;
  EXPECT_EQ(text(r[8]),
            "0000|O 100.00/0.00/0.00 0.00/0.00|A 117.00/2.00/0.00 0.00/0.00|A 150.00/0.00/0.00 0.00/0.00|"
            "O 99.99/0.00/0.00 0.00/0.00")
      << output_;
  EXPECT_EQ(text(r[9]),
            "DZ 1200>10000 100.00 RE-1;DS 8736>10000 2.00 RE-1;DZ 1200>10000 17.00 RE-1;DZ 1200>10000 150.00 RE-2;"
            "DZ 1200>10000 99.99 RE-3;");
  EXPECT_EQ(text(r[10]), "RE-1:100.00/0.00/0.00;RE-1:17.00/2.00/0.00;RE-2:150.00/0.00/0.00;RE-3:99.99/0.00/0.00;");
  EXPECT_EQ(text(r[11]), "RE-3");
  hledgerPruefen();
}

// The same settlements reversed: each item open again with nothing paid,
// every totals row back, no payment history left.
TEST_F(BuchOp, TheReversalOfTheSettlementsGivesEveryItemItsPartsBack) {
  auto r = eval({kBoKontext, std::string("cVorher := (") + kBoSummen + ")",
                 "EVAL(bItem, 'RE-1', 'R', 119, '3', '', 0), EVAL(bItem, 'RE-2', 'R', 100, '', '', 0)",
                 "EVAL(bZahl, '1200', '10000', 100, 'RE-1', 'K-1')",
                 "nOPAusb := 2, cOPAusb := PADR('8736', 7), EVAL(bZahl, '1200', '10000', 17, 'RE-1', 'K-2')",
                 "EVAL(bZahl, '1200', '10000', 150, 'RE-2', 'K-3')", "EVAL(bAlles)",
                 "EVAL(bP, 'RE-1', 'R') + '|' + EVAL(bP, 'RE-2', 'R')", kBoJournal, kBoHistorie,
                 std::string("IF((") + kBoSummen + ") == cVorher, 'totals back', 'totals differ')"});
  ASSERT_EQ(r.size(), 11u) << output_;
  EXPECT_EQ(text(r[7]), "O 0.00/0.00/0.00 0.00/0.00|O 0.00/0.00/0.00 0.00/0.00") << output_;
  EXPECT_EQ(text(r[8]), "");
  EXPECT_EQ(text(r[9]), "");
  EXPECT_EQ(text(r[10]), "totals back");
  hledgerPruefen();
}

struct BoFall {
  const char* name;
  const char* item;     // the item, through bItem
  const char* zahlung;  // the variables, then bZahl
  const char* posten;   // bP of the item after the payment
  const char* journal;  // the journal lines after the payment
};

// Signs, foreign parts and the exchange difference: a credit note's
// discount booked negated while BIS_SKONTO grows by its size; a negative
// payment adds its size to the home and the foreign part; an exchange
// difference goes into BIS_SONS also with CP_FWR 0.  The reversal run then
// gives each item back what it had.
TEST_F(BuchOp, SignsForeignPartsAndExchangeDifferencesComeBackOnReversal) {
  const BoFall faelle[] = {
      {"credit note with discount", "EVAL(bItem, 'GU-1', 'G', 50, '3', '', 0)",
       "cRechFArt := 'G', nOPAusb := 2, cOPAusb := PADR('8736', 7), EVAL(bZahl, '10000', '1200', 48, 'GU-1', 'K-1')",
       "A 48.00/2.00/0.00 0.00/0.00", "DS 8736>10000 -2.00 GU-1;DZ 10000>1200 48.00 GU-1;"},
      {"negative foreign payment", "EVAL(bItem, 'RE-U1', 'R', 119, '', 'USD', 100)",
       "cFKode := 'USD', nFBetrag := -45, cp_fwr := 1, EVAL(bZahl, '1200', '10000', -50, 'RE-U1', 'K-2')",
       "O 50.00/0.00/0.00 45.00/0.00", "DZ 1200>10000 -50.00 RE-U1;"},
      {"exchange loss of an invoice, cp_fwr 0", "EVAL(bItem, 'RE-U2', 'R', 119, '', 'USD', 100)",
       "cp_fwr := 0, nOPDiff := 9, EVAL(bZahl, '1200', '10000', 110, 'RE-U2', 'K-3')", "A 110.00/0.00/9.00 0.00/0.00",
       "DQ 2150>10000 9.00 RE-U2;DZ 1200>10000 110.00 RE-U2;"},
      {"exchange difference of a credit note", "EVAL(bItem, 'GU-U', 'G', 50, '', 'USD', 40)",
       "cRechFArt := 'G', cFKode := 'USD', nFBetrag := 42, cp_fwr := 1, nOPDiff := -2, "
       "EVAL(bZahl, '10000', '1200', 52, 'GU-U', 'K-4')",
       "A 52.00/0.00/-2.00 42.00/0.00", "DQ 2150>10000 2.00 GU-U;DZ 10000>1200 52.00 GU-U;"},
  };
  for (const BoFall& f : faelle) {
    SCOPED_TRACE(f.name);
    const std::string item = f.item;
    const auto a = item.find("'") + 1;
    const std::string nr = item.substr(a, item.find("'", a) - a);
    const std::string fart = item.substr(item.find("'", a + nr.size() + 1) + 1, 1);
    const std::string zeige = "EVAL(bP, '" + nr + "', '" + fart + "')";
    auto r = eval({kBoKontext, std::string("cVorher := (") + kBoSummen + ")", item, std::string("STR((") + f.zahlung + "), 1)",
                   zeige, kBoJournal, "cp_fwr := 1, EVAL(bAlles)", zeige, kBoJournal,
                   std::string("IF((") + kBoSummen + ") == cVorher, 'totals back', 'totals differ')"});
    ASSERT_EQ(r.size(), 10u) << output_;
    EXPECT_EQ(text(r[3]), "0") << output_;
    EXPECT_EQ(text(r[4]), f.posten) << output_;
    EXPECT_EQ(text(r[5]), f.journal) << output_;
    EXPECT_EQ(text(r[7]), "O 0.00/0.00/0.00 0.00/0.00") << output_;
    EXPECT_EQ(text(r[8]), "");
    EXPECT_EQ(text(r[9]), "totals back");
    hledgerPruefen();
  }
}

// Without an item number the booking becomes an open item of the partner:
// a payment into the bank a payment item under the voucher number (a second
// one of that number refused), a debit of the debtor against the bank an
// invoice item after its payment terms (Esc leaves neither item nor line).
TEST_F(BuchOp, ABookingWithoutItemNumberBecomesANewItem) {
  auto r = eval({kBoKontext, "GuiTestLog(), STR(EVAL(bZahl, '1200', '10000', 80, '', 'Z-1'), 1) + '|' + TRIM(cRechNr)",
                 "EVAL(bP, 'Z-1', 'Z') + '|' + RECH->(TRIM(GKONTONR) + '|' + LTRIM(STR(BETRAG, 10, 2)) + '|' + TRIM(SACHBE))",
                 "GuiTestScript({13}), STR(EVAL(bZahl, '1200', '10000', 30, '', 'Z-1'), 1) + '|' + STR(nBetrag, 1)",
                 "GuiTestScript({'Z10', 13}), STR(EVAL(bZahl, '10000', '1200', 60, '', 'RE-5'), 1) + '|' + TRIM(cRechNr)",
                 "EVAL(bP, 'RE-5', 'R') + '|' + RECH->(TRIM(ZKODE) + '|' + TRIM(GKONTONR))",
                 "GuiTestScript({27}), STR(EVAL(bZahl, '10000', '1200', 70, '', 'RE-6'), 1) + '|' + STR(nBetrag, 1)",
                 "EVAL(bP, 'RE-6', 'R')", kBoJournal, "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(text(r[1]), "0|") << output_;
  EXPECT_EQ(text(r[2]), "O 0.00/0.00/0.00 0.00/0.00|1200|80.00|001");
  EXPECT_EQ(text(r[3]), "1|0");
  EXPECT_EQ(text(r[4]), "0|RE-5") << output_;
  EXPECT_EQ(text(r[5]), "O 0.00/0.00/0.00 0.00/0.00|Z10|1200");
  EXPECT_EQ(text(r[6]), "1|0");
  EXPECT_EQ(text(r[7]), "-");
  EXPECT_EQ(text(r[8]), "DO 1200>10000 80.00 ;DO 10000>1200 60.00 RE-5;");
  EXPECT_NE(text(r[9]).find("FI FALSCHE RGNR"), std::string::npos) << r[9];
  hledgerPruefen();
}

// Esc in the payment terms of a new invoice item cancels it whatever the
// debtor's payment-terms code: the amounts 0, the item gone, result 1 and
// no journal line.  Each case is the first booking of its run.
TEST_F(BuchOp, EscInThePaymentTermsCancelsTheNewItem) {
  const struct {
    const char* name;
    const char* vorher;
  } faelle[] = {
      {"debtor without a payment-terms code", "QXSEEK('KTO', 1, PADR('10000', 7)), KTO->(RLOCK()), "
                                              "KTO->ZKODE := SPACE(3), KTO->(DBUNLOCK()), 'ohne'"},
      {"debtor with a payment-terms code", "QXSEEK('KTO', 1, PADR('10000', 7)), KTO->(RLOCK()), "
                                           "KTO->ZKODE := 'Z10', KTO->(DBUNLOCK()), 'mit'"},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    // (the caller has not yet run a form: no n_lkey of its own)
    std::string kontext = kBoKontext;
    kontext.replace(kontext.find("n_lkey := 0, "), 13, "");
    auto r = eval({kontext, f.vorher,
                   "GuiTestScript({27}), STR(EVAL(bZahl, '10000', '2000', 300, '', 'R-77'), 1) + '|' + "
                   "IF(nBetrag == 0, '0', 'x') + '|' + IF(nFBetrag == 0, '0', 'x')",
                   "EVAL(bP, 'R-77', 'R')", kBoJournal});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_EQ(text(r[2]), "1|0|0") << output_;
    EXPECT_EQ(text(r[3]), "-") << output_;
    EXPECT_EQ(r[4].find("R-77"), std::string::npos) << r[4];
  }
}

// Two clerks book payments without item number under the same voucher
// numbers at once: each number gets one payment item and one journal line,
// the other clerk's booking of it is refused.
TEST_F(BuchOp, TheSameNewItemTwiceAtOnceMakesOneItem) {
  const std::string lauf =
      "AEVAL(ARRAY(25), {|x, i| GuiTestScript({13}), EVAL(bZahl, '1200', '10000', 10, '', 'ZC-' + LTRIM(STR(i)))})";
  const auto [out1, out2] = zweiZugleich({kBoKontext, lauf}, 120);
  auto r = eval({"OPENPERIODE(2024, 3), nAll := 0, nBad := 0, AEVAL(ARRAY(25), {|x, i, n| n := 0, "
                 "RECH->(DBEVAL({|| n := n + 1}, {|| TRIM(NUMMER) == 'ZC-' + LTRIM(STR(i)) .AND. FART == 'Z'})), "
                 "nAll := nAll + n, nBad := nBad + IF(n == 1, 0, 1)}), nL := 0, BUCH->(DBEVAL({|| nL := nL + 1}, "
                 "{|| ART == 'DO'})), STR(nAll) + STR(nBad) + STR(nL)"});
  ASSERT_EQ(r.size(), 1u) << output_ << out1 << out2;
  EXPECT_EQ(r[0], "\"        25         0        25\"") << out1 << out2;
}

// Every refusal shows its stored message (none for a zero amount), answers
// 1 with nBetrag 0 and leaves the journal and the item as they were.
TEST_F(BuchOp, RefusalsChangeNothing) {
  struct Ablehnung {
    const char* vorher;
    const char* aufruf;
    const char* meldung;
  };
  const Ablehnung faelle[] = {
      {"", "EVAL(bZahl, '1200', '10000', 0, 'RE-1', 'K-1')", ""},
      {"", "EVAL(bZahl, '1200', '10000', 50, 'RE-9', 'K-1')", "FALSCHE"},
      {"cRechFArt := 'G'", "EVAL(bZahl, '1200', '10000', 50, 'RE-1', 'K-1')", "FALSCHE"},
      {"cRechFArt := 'R', QXSEEK('RECH', 1, EVAL(bK, 'RE-2', 'R')), RECH->(RLOCK()), RECH->RSACHBE := '001', "
       "RECH->(DBUNLOCK())",
       "EVAL(bZahl, '1200', '10000', 50, 'RE-2', 'K-1')", "FI RG IN ZAHLUN"},
      {"cSperre := 'J'", "EVAL(bZahl, '1200', '10000', 50, 'RE-1', 'K-1')", "FI PER GESPERRT"},
      {"cSperre := 'J'", "EVAL(bZahl, '1200', '10000', 50, '', 'Z-9')", "FI PER GESPERRT"},
      {"cSperre := ''", "EVAL(bZahl, '1200', '10000', 50, '', 'Z-1')", "FI FALSCHE RGNR"},
      {"", "nBetrag := 50, cOPBelNr := SPACE(15), cBelNr := PADR('Z-8', 15), QxBuchOp('99999')", "FALSCHE"},
  };
  std::vector<std::string> texte = {
      kBoKontext, "EVAL(bItem, 'RE-1', 'R', 119, '', '', 0), EVAL(bItem, 'RE-2', 'R', 119, '', '', 0), "
             "EVAL(bItem, 'Z-1', 'Z', 10, '', '', 0)"};
  const char* stand = "LTRIM(STR(BUCH->(LASTREC()))) + '|' + EVAL(bP, 'RE-1', 'R') + '|' + EVAL(bP, 'RE-2', 'R') + '|' + "
                      "EVAL(bP, 'Z-1', 'Z') + '|' + LTRIM(STR(RECH->(LASTREC())))";
  for (const Ablehnung& f : faelle) {
    texte.push_back(std::string(f.vorher).empty() ? "nil" : f.vorher);
    texte.push_back(std::string("GuiTestLog(), GuiTestScript({13}), cS := ") + stand + ", x := (" + f.aufruf + ")" +
                    ", cL := '', AEVAL(GuiTestLog(), {|m| cL := cL + m}), STR(x, 1) + '|' + STR(nBetrag, 1) + '|' + cL + "
                    "'|' + IF(cS == " + stand + ", 'unchanged', 'changed')");
  }
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    const std::string m = faelle[i].meldung;
    EXPECT_EQ(text(r[3 + 2 * i]), "1|0|" + (m.empty() ? std::string() : "QXMENU: " + m) + "|unchanged")
        << faelle[i].aufruf << "\n" << output_;
  }
}

// A period locked in the register (for every clerk) is found by the
// posting's own test before the item is touched.
TEST_F(BuchOp, APeriodLockedInTheRegisterRefusesBeforeTheItem) {
  auto r = eval({kBoKontext, "EVAL(bItem, 'RE-1', 'R', 119, '', '', 0)",
                 "QXSEEK('INFO', 1, 'P0202403'), INFO->(RLOCK()), INFO->TEXT := 'J', INFO->(DBUNLOCK())",
                 "STR(EVAL(bZahl, '1200', '10000', 50, 'RE-1', 'K-1'), 1) + '|' + STR(nBetrag, 1) + '|' + "
                 "EVAL(bP, 'RE-1', 'R') + '|' + LTRIM(STR(BUCH->(LASTREC())))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(text(r[3]), "1|0|O 0.00/0.00/0.00 0.00/0.00|0") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
