// The open-item reference of a payment on the demo company: the write-off
// proposed for a small rest (and none for a partial payment), the refusals
// of a blocked item, one in a payment run, one of another currency and an
// amount beyond the open rest, the write-off dialog accepted and left with
// Esc, and the exchange difference of a foreign-currency item, which is
// never folded into the payment, not even a cent of it.
#include "qxfibu/buchen/buchen_testutil.h"

namespace qx::fibu::test {
namespace {

class OpFeld : public OhneBuchungen<FibuDemo> {};

// The booking context as the booking mask declares it (period 2024/03),
// with the debtor invoice RE-1 of 100.00 (tax key 3, discount account 8736)
// and the dollar invoice US-1 of the creditor 70002: 1000.00 USD, 900.00
// open in euro; a rate of 0.95 from 1 March 2024.
const char* kKontext =
    "cp_sbnr := '001', cPeriode := '202403', cSperre := '', OPENPERIODE(2024, 3), opendbf('QXKTO', 'S_KTO'), "
    "opendbf('QXKTO', 'H_KTO'), cBuchArt := 'B  ', cSoll := SPACE(7), cHaben := SPACE(7), nBetrag := 0, nFBetrag := 0, "
    "cFKode := SPACE(3), cSteuer := SPACE(3), nStBetrag := 0, cStArt := ' ', cStSH := ' ', cBelNr := PADR('Z-1', 15), "
    "cBelDat := '20240315', cBuchText := SPACE(30), c2BuchText := SPACE(30), cKST := SPACE(8), cSplitNr := '', "
    "cRechArt := ' ', cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), cGKontonr := SPACE(7), "
    "cOPBelNr := SPACE(15), cRechNr := SPACE(15), nOPAusb := 0, nOPDiff := 0, nFWOpAusb := 0, cOpAusb := SPACE(7), "
    "nOPFehler := 0, CP_FWR := 0, ms_button := 0, cLetztesEingabeFeld := '', n_lkey := 0, "
    "RECH->(DBAPPEND()), RECH->ART := 'D', RECH->FART := 'R', RECH->NUMMER := 'RE-1', RECH->KONTONR := '10000', "
    "RECH->BETRAG := 100, RECH->ST_SCHL := '3', RECH->(DBUNLOCK()), "
    "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := 'US-1', RECH->KONTONR := '70002', "
    "RECH->BETRAG := 900, RECH->FW_KODE := 'USD', RECH->FW_BETRAG := 1000, RECH->ST_SCHL := '9', RECH->(DBUNLOCK()), "
    "KURS->(DBAPPEND()), KURS->FW_KODE := 'USD', KURS->DATUM := '20240301', KURS->FW_KURS := 0.95, "
    "KURS->FW_FAKTOR := ROUND(1 / 0.95, 6), KURS->(DBUNLOCK())";

// A payment of the debtor invoice from the bank: the accounts as the fields
// leave them, then the open-item field's input with the key.
std::string zahlung(const std::string& betrag, const std::string& nummer, const std::string& taste = "13",
                    const std::string& vorher = "nil") {
  return vorher + ", cSoll := PADR('1200', 7), cHaben := PADR('10000', 7), nBetrag := " + betrag +
         ", cOPBelNr := PADR('" + nummer + "', 15), cOpAusb := SPACE(7), nOPAusb := 0, nOPDiff := 0, "
         "QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), n_lkey := " + taste + ", x := BUCH_NR_OP()";
}
// What the field leaves: write-off, account, difference, code, check message, open rest.
const char* kStand =
    "LTRIM(STR(nOPAusb, 10, 2)) + '|' + TRIM(cOpAusb) + '|' + LTRIM(STR(nOPDiff, 10, 2)) + '|' + "
    "IF(VALTYPE(nOPFehler) == 'A', nOPFehler[1], LTRIM(STR(nOPFehler))) + '|' + "
    "IF(VALTYPE(y := BUCH_CHECK_OP()) == 'A', y[1], 'ok') + '|' + LTRIM(STR(OpGesDif(), 10, 2))";

TEST_F(OpFeld, WriteOffProposalsPartialPaymentsAndRefusals) {
  struct Fall {
    std::string text, stand;
  };
  const std::string ok = "GuiTestScript({{'CLICK', 'Speichern'}})";
  const Fall faelle[] = {
      // a rest of up to ten percent is proposed on the discount account of the item's tax key
      {zahlung("95", "RE-1", "13", ok), "5.00|8736|0.00|0|ok|0.00"},
      {zahlung("108", "RE-1", "13", ok), "-8.00|8736|0.00|0|ok|0.00"},
      // cursor up skips the dialog only when there is an exchange difference
      {zahlung("95", "RE-1", "5", ok), "5.00|8736|0.00|0|ok|0.00"},
      // a partial payment, an exact one: no write-off, no dialog
      {zahlung("80", "RE-1"), "0.00||0.00|0|ok|20.00"},
      {zahlung("100", "RE-1"), "0.00||0.00|0|ok|0.00"},
      // more than the rest
      {zahlung("120", "RE-1"), "0.00||0.00|6|Rechnung OP-Differnz/Betrag falsch !|-20.00"},
      // Esc in the dialog clears the proposal
      {zahlung("95", "RE-1", "13", "GuiTestScript({27})"), "0.00||0.00|0|ok|5.00"},
      // the item's marks
      {zahlung("95", "RE-1", "13", "RECH->(DBGOTO(1), RLOCK()), RECH->GESPERRT := 'J', RECH->(DBUNLOCK())"),
       "0.00||0.00|3|Rechnung ist gesperrt !|5.00"},
      {zahlung("95", "RE-1", "13",
               "RECH->(DBGOTO(1), RLOCK()), RECH->GESPERRT := ' ', RECH->RSACHBE := '007', RECH->(DBUNLOCK())"),
       "0.00||0.00|4|Rechnung ist in Zahlung !|5.00"},
      {zahlung("95", "RE-1", "13",
               "RECH->(DBGOTO(1), RLOCK()), RECH->RSACHBE := '', RECH->(DBUNLOCK()), cFKode := 'USD', "
               "RECH->(RLOCK()), RECH->FW_KODE := 'CHF', RECH->(DBUNLOCK())"),
       "0.00||0.00|5|Rechnung ist Falsch !|5.00"},
      // an unknown number: the open-item kind's message, kept for the check
      {zahlung("95", "RE-9", "13", "cFKode := SPACE(3)"), "0.00||0.00|Falsche Rechnungsnr.|Falsche Rechnungsnr.|-95.00"},
  };
  std::vector<std::string> texte = {kKontext};
  for (const Fall& f : faelle) texte.push_back(f.text + ", " + kStand);
  auto r = eval(texte);
  ASSERT_EQ(r.size(), texte.size()) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_EQ(r[i + 1], "\"" + faelle[i].stand + "\"") << faelle[i].text << "\n" << output_;
}

TEST_F(OpFeld, TheFieldIsOfferedForPaymentsOnly) {
  auto r = eval({kKontext,
                 // two general-ledger accounts
                 "cSoll := PADR('1200', 7), cHaben := PADR('1000', 7), nBetrag := 10, QXSEEK('S_KTO', 1, cSoll), "
                 "QXSEEK('H_KTO', 1, cHaben), OK_OP()",
                 // a payment of a debtor invoice
                 "cHaben := PADR('10000', 7), QXSEEK('H_KTO', 1, cHaben), OK_OP()",
                 // a batch payment between the bank and a debtor: offered only from a money account
                 "cBuchArt := 'DS ', cSoll := SPACE(7), QXSEEK('S_KTO', 1, cSoll), OK_OP()",
                 "cSoll := PADR('1200', 7), QXSEEK('S_KTO', 1, cSoll), S_KTO->(RLOCK()), S_KTO->GELDKONTO := 'A', "
                 "S_KTO->(DBUNLOCK()), cHaben := SPACE(7), cAusbuchungOP := ' ', OK_OP()",
                 // a new invoice against revenue
                 "cBuchArt := 'B  ', cSoll := PADR('10000', 7), cHaben := PADR('8400', 7), QXSEEK('S_KTO', 1, cSoll), "
                 "QXSEEK('H_KTO', 1, cHaben), OK_OP()"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], "2");
  EXPECT_EQ(r[2], "0");
  EXPECT_EQ(r[3], "2");
  EXPECT_EQ(r[5], "2");
  // a general-ledger money account alone, without a debtor or creditor: hidden
  EXPECT_EQ(r[4], "2");
}

// A creditor's dollar invoice paid from the bank in the foreign-currency mode.
std::string dollar(const std::string& betrag, const std::string& fw, const std::string& taste,
                   const std::string& vorher = "nil") {
  return vorher + ", CP_FWR := 1, cFKode := 'USD', cSoll := PADR('70002', 7), cHaben := PADR('1200', 7), nBetrag := " +
         betrag + ", nFBetrag := " + fw + ", cOPBelNr := PADR('US-1', 15), cOpAusb := SPACE(7), nOPAusb := 0, "
         "nOPDiff := 0, nFWOpAusb := 0, QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), n_lkey := " + taste +
         ", x := BUCH_NR_OP(), LTRIM(STR(nFWOpAusb, 10, 2)) + '|' + LTRIM(STR(nBetrag, 10, 2)) + '|' + "
         "LTRIM(STR(nFBetrag, 10, 2)) + '|' + " + kStand;
}

TEST_F(OpFeld, ForeignItemsExchangeDifferenceAndTheirWriteOff) {
  const std::string ok = "GuiTestScript({{'CLICK', 'Speichern'}})";
  auto r = eval({kKontext,
                 // 1000 USD paid, worth 950.00 at the voucher date: 50.00 difference, nothing left open
                 dollar("950", "1000", "13", ok),
                 // the foreign amount computed from the home payment when it was not given
                 dollar("950", "0", "13", ok),
                 // a discount percent of 2: 20 USD proposed although everything is paid (cursor up:
                 // no dialog, as there is an exchange difference)
                 dollar("950", "1000", "5",
                        "RECH->(DBSETORDER(1), DBSEEK('KUS-1'), RLOCK()), RECH->SK_PROZ := 2, RECH->(DBUNLOCK())"),
                 // a difference of one cent stays a difference; the payment keeps the bank's amount
                 dollar("950", "1000", "5",
                        "RECH->(DBSETORDER(1), DBSEEK('KUS-1'), RLOCK()), RECH->SK_PROZ := 0, RECH->BETRAG := 950.01, RECH->(DBUNLOCK())"),
                 // the dialog's foreign write-off: more than the foreign rest is refused, the home values follow
                 "nFBetrag := 980, nFWOpAusb := 30, NR_FwOPBetr()", "nFWOpAusb := 20, STR(NR_FwOPBetr()) + STR(nOPAusb, 8, 2)",
                 // the whole foreign rest written off
                 "RECH->(DBSETORDER(1), DBSEEK('KUS-1'), RLOCK()), RECH->FW_BIS_ZAH := 500, RECH->(DBUNLOCK()), nFBetrag := 480, "
                 "STR(OpGesSkonto()) + STR(nFWOpAusb, 8, 2)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"0.00|950.00|1000.00|0.00|3736|-50.00|0|ok|0.00\"") << output_;
  EXPECT_EQ(r[2], "\"0.00|950.00|1000.00|0.00|3736|-50.00|0|ok|0.00\"") << output_;
  EXPECT_EQ(r[3], "\"20.00|950.00|1000.00|19.00||-50.00|6|Rechnung OP-Differnz/Betrag falsch !|-19.00\"") << output_;
  EXPECT_EQ(r[4], "\"0.00|950.00|1000.00|0.00||0.01|0|ok|0.00\"") << output_;
  EXPECT_EQ(r[5], "1");
  EXPECT_EQ(r[6], "\"         3   19.00\"");
  EXPECT_EQ(r[7], "\"         3   20.00\"");
}

TEST_F(OpFeld, TheWriteOffAmountAndAccountInTheDialog) {
  auto r = eval({kKontext, zahlung("80", "RE-1"),
                 // a write-off beyond the rest is wrong input, one within it is taken
                 "nOPAusb := 25, NR_OPBetrag()", "nOPAusb := 20, NR_OPBetrag()", "nOPAusb := 0, NR_OPBetrag()",
                 // the account from the chart's list on F7; without F7 nothing happens
                 "n_lkey := 0, NR_OPKTO(), cOpAusb",
                 "GuiTestScript({13}), n_lkey := -6, NR_OPKTO(), cOpAusb + '|' + LTRIM(STR(n_lkey)) + '|' + "
                 "LTRIM(STR(KTO->(INDEXORD())))"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], "1");
  EXPECT_EQ(r[3], "0");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], "\"       \"");
  EXPECT_EQ(r[6], "\"0320   |0|1\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
