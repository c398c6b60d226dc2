// The entry of an other payment on the demo company, through the selection
// window and the entry form as the clerk works them: a new payment is
// numbered within its order (whatever other orders hold), saved with its
// item line and recipient; the order that holds number 9999 takes no more;
// a change keeps number and line; the check's rules in their order; the
// field routines of account, tax key and search code.
#include <gtest/gtest.h>

#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/zahlung/sonsz_testutil.h"

namespace qx::fibu::test {
namespace {

class SonsZEingabe : public FibuDemoDatei {};

// The entry of one payment as the clerk fills the form.
std::string eingabe(const std::string& felder) {
  return "{'CLICK', 'NEU'}, {'EVAL', \"" + felder + "\"}, {'CLICK', 'Speichern'}, ";
}
const char* kFelder =
    "cEMFibuKonto := '4930', nEMBetrag := 50, cEMEmpfSuchkode := 'NEUEMPF', cEMEmpfName1 := 'Neu', "
    "cEMEmpfName2 := 'Empfaenger', cEMEmpfIBAN := 'de02 1203 0000 0000 2020 51', cEMEmpfBIC := 'byladem1001', "
    "cEMBelNr := 'B-1', cEMVZweck1 := 'Test', cEMSteuer := '9'";

TEST_F(SonsZEingabe, NewPaymentsAreNumberedWithinTheirOrder) {
  // another order, sorting before this one, holds 0001 to 0004: the first
  // payment of this order is still its 0001, the next its 0002
  std::string andere;
  for (const char* nr : {"0001", "0002", "0003", "0004"}) andere += zahlungMitZeile(nr, "4200", "10", "23990001");
  auto r = eval({auftrag(andere),
                 "GuiTestScript({" + eingabe(kFelder) + eingabe("cEMFibuKonto := '4200', nEMBetrag := 7.5, "
                 "cEMEmpfSuchkode := 'NEUEMPF', cEMEmpfName1 := 'Zweiter', cEMEmpfIBAN := 'DE02120300000000202051', "
                 "cEMEmpfBIC := 'BYLADEM1001', cEMBelNr := 'B-2', cEMEmpfInhaber := 'Konto Inhaber'") +
                     "{'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kSonsZZahlungen, kSonsZZeilen,
                 "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(DBSETORDER(1), DBSEEK('24010001   0001')), "
                 "SEPASONSZ->IBAN + '|' + SEPASONSZ->BIC + '|' + SEPASONSZ->HABEN + '|' + SEPASONSZ->FART + '|' + "
                 "SEPASONSZ->DATUM + '|' + STR(SEPASONSZ->ST_BETRAG, 8, 2)",
                 "opendbf('QXSONSE', 'EMPF'), EMPF->(DBSETORDER(1), DBSEEK('NEUEMPF')), TRIM(EMPF->NAME1) + '|' + "
                 "TRIM(EMPF->INHABER) + '|' + TRIM(EMPF->SOLL)",
                 "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001')), STR(SEPAKOPF->ABANZAHL, 3) + STR(SEPAKOPF->ABBETRAG, 10, 2)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[3], "\"0001 4930 50.00 Neu Empfaenger;0002 4200 7.50 Konto Inhaber;\"") << r[2] << output_;
  EXPECT_EQ(r[4], "\"0001 4930 50.00 G;0002 4200 7.50 G;\"") << output_;
  // the bank account compact and upper case, the transit account as the
  // counter account, the working date, 19 % input tax contained (key 9)
  EXPECT_EQ(r[5], "\"DE02120300000000202051            |BYLADEM1001|1360   |G|20240315|    7.98\"") << output_;
  // the register holds the latest data of the search code
  EXPECT_EQ(r[6], "\"Zweiter|Konto Inhaber|4200\"") << output_;
  EXPECT_EQ(r[7], "\"  2     57.50\"") << output_;
}

TEST_F(SonsZEingabe, AnOrderHoldingNumber9999TakesNoFurtherPayment) {
  auto r = eval({auftrag(zahlungMitZeile("9999", "4930", "1")),
                 "GuiTestScript({" + eingabe(kFelder) + "13, {'CLICK', 'Abbruch'}, {'CLICK', 'Fertig'}}), "
                 "QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kSonsZZahlungen, kSonsZZeilen});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[2].find("9999 Zahlungen"), std::string::npos) << r[2] << output_;
  EXPECT_EQ(r[3], "\"9999 4930 1.00 Empf 9999;\"") << output_;
  EXPECT_EQ(r[4], "\"9999 4930 1.00 G;\"") << output_;
}

TEST_F(SonsZEingabe, AChangeKeepsNumberAndLineAndAMissingPaymentIsRefused) {
  auto r = eval({auftrag(zahlungMitZeile("0001", "4930", "100.50") + zahlungMitZeile("0002", "4200", "19.99")),
                 // the list stands on the first line: its payment becomes 4200 / 80.00
                 "GuiTestScript({{'CLICK', 'AENDERN'}, {'EVAL', \"cEMFibuKonto := '4200', nEMBetrag := 80, "
                 "cEMEmpfSuchkode := 'X', cEMEmpfName1 := 'Geaendert', cEMEmpfInhaber := '', cEMEmpfBIC := 'BYLADEM1001', cEMBelNr := 'B'\"}, "
                 "{'CLICK', 'Speichern'}, {'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kSonsZZahlungen, kSonsZZeilen,
                 // the payment of the second line is gone: the change is refused
                 "opendbf('QXSEPA_SZ', 'SEPASONSZ'), SEPASONSZ->(DBSETORDER(1), DBSEEK('24010001   0002'), RLOCK(), "
                 "FIELDPUT(FIELDPOS('NUMMER'), ''), DBUNLOCK(), DBCOMMIT()), closedbf('SEPASONSZ')",
                 "GuiTestScript({{'EVAL', 'oProjekt:aBrowser[1]:DatenLaden(\"END\")'}, {'CLICK', 'AENDERN'}, "
                 "{'CLICK', 'Fertig'}}), QxSepa_ZahlungDefSonsZ()",
                 "GuiTestLog()", kSonsZZeilen});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_EQ(r[3], "\"0001 4200 80.00 Geaendert;0002 4200 19.99 Empf 0002;\"") << r[2] << output_;
  EXPECT_EQ(r[4], "\"0001 4200 80.00 G;0002 4200 19.99 G;\"") << output_;
  EXPECT_NE(r[7].find("Die Zahlung 0002 ist nicht mehr vorhanden!"), std::string::npos) << r[7] << output_;
  EXPECT_EQ(r[8], "\"0001 4200 80.00 G;0002 4200 19.99 G;\"") << output_;
}

// The check's rules, each failing alone, with the message it gives; the
// variables stand as the form leaves them.
TEST_F(SonsZEingabe, TheCheckRefusesInTheRulesOrder) {
  const std::string gut =
      "cEMFibuKonto := '4930', cEMSteuer := '', cEMEmpfSuchkode := 'S', cEMEmpfName1 := 'N', "
      "cEMEmpfIBAN := 'DE02120300000000202051', cEMEmpfBIC := 'BYLADEM1001', cEMBelNr := 'B', cEMLohn := ' ', "
      "cEMRechNr := '', tfVorschlag := .F., tfNeu := .T.";
  struct Fall {
    const char* aenderung;
    const char* meldung;
  } faelle[] = {
      {"cEMFibuKonto := ''", "Ungültige Kontonummer!"},
      {"cEMFibuKonto := '4931'", "Ungültige Kontonummer!"},
      {"cEMSteuer := '2'", "Ungültiger Steuerschlüssel!"},  // output tax on an input-tax account
      {"cEMEmpfSuchkode := ''", "Suchkode nicht angegeben!"},
      {"cEMEmpfName1 := ''", "Name nicht angegeben!"},
      {"cEMEmpfIBAN := 'DE03120300000000202051'", "Ungültige IBAN!"},
      {"cEMEmpfBIC := ''", "Ungültige BIC!"},
      {"cEMBelNr := ''", "Belegnummer nicht angegeben!"},
      {"cEMLohn := 'X'", "Sonstiges ungültig!"},
      // an invoice of the creditor is looked up as an invoice, on a
      // general-ledger account there is none
      {"cEMFibuKonto := '70003', cEMRechNr := 'ER-2024-999'", "Ungültige Rechnungsnummer!"},
      {"cEMRechNr := 'ER-2024-103'", "Ungültige Rechnungsnummer!"},
  };
  std::vector<std::string> t;
  for (const Fall& f : faelle)
    t.push_back("GuiTestScript({13}), " + gut + ", " + f.aenderung + ", QxSepa_SonsZNeu_Pruef(), GuiTestLog()");
  // what passes: the creditor's open invoice, a fitting tax key, kind L
  t.push_back("GuiTestScript({}), opendbf('QXSEPA_SV', 'SEPASONSV'), " + gut +
              ", cEMFibuKonto := '70003', cEMRechNr := 'ER-2024-103', tfVorschlag := .T., " +
              "QxSepa_SonsZNeu_Pruef(), SEPASONSV->FART");
  t.push_back("GuiTestScript({}), opendbf('QXSEPA_SV', 'SEPASONSV'), " + gut +
              ", cEMSteuer := '9', cEMLohn := 'L', tfVorschlag := .T., QxSepa_SonsZNeu_Pruef(), "
              "STR(SEPASONSV->(LASTREC()), 2) + SEPASONSV->SOLL + SEPASONSV->LOHN + SEPASONSV->FART + TRIM(SEPASONSV->INHABER) + '|'");
  auto r = eval(t);
  ASSERT_EQ(r.size(), std::size(faelle) + 2) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i)
    EXPECT_NE(r[i].find(faelle[i].meldung), std::string::npos) << faelle[i].aenderung << ": " << r[i];
  EXPECT_EQ(r[std::size(faelle)], "\"R\"") << output_;
  // every rule held: the proposal is saved (the holder from the name lines)
  EXPECT_EQ(r[std::size(faelle) + 1], "\" 24930   LGN|\"") << output_;
}

// The field routines: an unknown account is refused, a known one with input
// tax fills an empty tax key, one without tax kind clears it; a tax key of
// the other kind is refused; Enter in the search code takes a known
// recipient (the account only when none is entered); the recipient of an
// advance payment comes from its account's address and bank.
TEST_F(SonsZEingabe, TheFieldRoutinesCheckAndFill) {
  auto r = eval({"opendbf('QXSONSE', 'EMPF'), EMPF->(DBAPPEND()), EMPF->SUCHKODE := 'REG', EMPF->NAME1 := 'Register', "
                 "EMPF->IBAN := 'DE02120300000000202051', EMPF->BIC := 'BYLADEM1001', EMPF->SOLL := '4200', "
                 "EMPF->INHABER := 'Reg Inhaber', EMPF->(DBUNLOCK(), DBCOMMIT())",
                 "cEMFibuKonto := '4931', cEMSteuer := '', x := QxSepa_SonsZNeu_NRFiBuKonto(), x[1] + '|' + x[2] + x[3]",
                 "cEMFibuKonto := '4930', QxSepa_SonsZNeu_NRFiBuKonto(), cEMSteuer",
                 "cEMFibuKonto := '1200', QxSepa_SonsZNeu_NRFiBuKonto(), cEMSteuer + '|'",
                 "cEMFibuKonto := '4930', cEMSteuer := '2', n_lkey := 13, x := QxSepa_SonsZNeu_NRSteuer(), x[1]",
                 "cEMFibuKonto := '', cEMEmpfSuchkode := 'REG', n_lkey := 13, ms_button := 0, "
                 "STR(QxSepa_SonsZNeu_NRSuchkode(), 1) + cEMEmpfName1 + cEMEmpfInhaber + cEMFibuKonto",
                 "cEMFibuKonto := '4930', STR(QxSepa_SonsZNeu_NRSuchkode(), 1) + cEMFibuKonto",
                 "cEMEmpfSuchkode := 'NEU', cEMEmpfName1 := '', STR(QxSepa_SonsZNeu_NRSuchkode(), 1) + cEMEmpfName1",
                 // an advance payment's recipient follows its account
                 "cEMFibuKonto := '70000', cEMEmpfSuchkode := '', cEMEmpfIBAN := '', cEMEmpfPLZOrt := '', "
                 "STR(QxSepa_SonsZVorausZ_NrFiBuKonto(), 1) + cEMEmpfSuchkode + '|' + cEMEmpfIBAN + '|' + cEMEmpfPLZOrt",
                 "cEMFibuKonto := '4931', x := QxSepa_SonsZVorausZ_NrFiBuKonto(), x[1]"});
  ASSERT_EQ(r.size(), 10u) << output_;
  EXPECT_EQ(r[8], "\"0SCHNEIDER|DE43100700000123456700|10117 Berlin\"") << output_;
  EXPECT_EQ(r[9], "\"*FALSCHE EINGABE*  Ungültige Kontonummer\"") << output_;
  EXPECT_EQ(r[1], "\"*FALSCHE EINGABE*  Ungültige Kontonummer|46\"") << output_;
  EXPECT_EQ(r[2], "\"9\"") << output_;
  EXPECT_EQ(r[3], "\"|\"") << output_;
  EXPECT_EQ(r[4], "\"*FALSCHE EINGABE*  Ungültiger Steuerschlüssel\"") << output_;
  EXPECT_EQ(r[5], "\"3RegisterReg Inhaber4200\"") << output_;
  EXPECT_EQ(r[6], "\"34930\"") << output_;
  EXPECT_EQ(r[7], "\"0\"") << output_;
}

// The lookups of the field routines: Enter in the list takes the record of
// the row, Esc takes nothing.  F7 on the invoice number of a debtor lists
// its credit notes; F7 on the cost centre the code table's cost centres;
// F8 on the search code the creditor accounts with their address and bank;
// F7 on the search code the recipient register.
TEST_F(SonsZEingabe, TheLookupsTakeTheChosenRowAndEscTakesNothing) {
  const std::string leer =
      "cEMFibuKonto := '', cEMRechNr := '', cEMKST := '', cEMEmpfSuchkode := '', cEMEmpfName1 := '', "
      "cEMEmpfName2 := '', cEMEmpfStrasse := '', cEMEmpfPLZOrt := '', cEMEmpfIBAN := '', cEMEmpfBIC := '', "
      "cEMEmpfInhaber := '', cEMSteuer := '', ms_button := 0";
  auto r = eval({leer + ", opendbf('QXSONSE', 'EMPF'), EMPF->(DBAPPEND()), EMPF->SUCHKODE := 'AREG', "
                 "EMPF->NAME1 := 'Register', EMPF->SOLL := '4200', EMPF->(DBUNLOCK(), DBCOMMIT())",
                 "cEMFibuKonto := '10000', n_lkey := -6, GuiTestScript({13}), x := QxSepa_SonsZ_NRRechNr(), "
                 "STR(x, 1) + cEMRechNr",
                 "cEMRechNr := '', n_lkey := -6, GuiTestScript({27}), x := QxSepa_SonsZ_NRRechNr(), "
                 "STR(x, 1) + '|' + cEMRechNr + '|'",
                 "n_lkey := -6, GuiTestScript({27}), QxSepa_SonsZ_F7KST(), '|' + cEMKST + '|'",
                 "n_lkey := -6, GuiTestScript({13}), QxSepa_SonsZ_F7KST(), cEMKST",
                 "cEMFibuKonto := '', n_lkey := -7, GuiTestScript({27}), STR(QxSepa_SonsZNeu_NRSuchkode(), 1) + '|' + "
                 "cEMEmpfSuchkode + '|'",
                 "n_lkey := -7, GuiTestScript({13}), STR(QxSepa_SonsZNeu_NRSuchkode(), 1) + cEMEmpfSuchkode + '|' + "
                 "cEMEmpfName1 + '|' + cEMEmpfIBAN + '|' + cEMFibuKonto",
                 "cEMFibuKonto := '', n_lkey := -6, GuiTestScript({13}), STR(QxSepa_SonsZNeu_NRSuchkode(), 1) + "
                 "cEMEmpfSuchkode + '|' + cEMEmpfName1 + '|' + cEMFibuKonto"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "\"0GS-2024-001\"") << output_;
  EXPECT_EQ(r[2], "\"0||\"") << output_;
  EXPECT_EQ(r[3], "\"||\"") << output_;
  EXPECT_NE(r[4], "\"\"") << output_;
  EXPECT_EQ(r[5], "\"3||\"") << output_;
  EXPECT_EQ(r[7], "\"3AREG|Register|4200\"") << output_;
  EXPECT_EQ(r[6].substr(0, 2), "\"3") << output_;
  EXPECT_NE(r[6].find("|7000"), std::string::npos) << r[6] << output_;
}

}  // namespace
}  // namespace qx::fibu::test
