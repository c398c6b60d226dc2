// The accounts, addresses and bank records that the transfer keeps in step
// with the merchandise program's customers, on the demo company through
// qxeval: one customer's account created and then changed (U1_UPDKTO), the
// accounts it must leave alone, and the address pass over new, changed and
// unchanged customers (SCHN_AdressDaten).
#include <string>
#include <vector>

#include "qxfibu/wawi/wawi_testutil.h"

namespace qx::fibu::test {
namespace {

// The run's variables (working date 15.04.2024), the customer table, and
//   bK(knr, konto, {{field, value} ...}): a customer appended, its record
//     number the result;
//   bA(konto): the account, address and bank record of an account as
//     "ART|KONTOBEZ|SUCHKODE|FIL_UPDSNR / STR|FAXNR|ZULETZT|QX_ZULETZT|
//     QX_LETZ_SB / BLZ|BANKKONTO|IBAN|BIC|SP_MANNR2|SP_UDAT2", "-" for a
//     record that is not there;
//   bF: every customer's FIB_DAT, "KNR=FIB_DAT;".
const std::string kLauf =
    "GuiTestClock(36000), cp_datum := '15.04.2024', cQxLw := cQXLaufwerk + cQXVerzeichniss, cBisDatum := '20240430', "
    "cPeriode := '202404', cOpPeriode := '202404', cQX_JN := 'D', nFehler := 0, nAnzRg := 0, nAnzGut := 0, "
    "nAnzZahl := 0, nAnzADR := 0, nGesRg := 0, nGesGut := 0, nGesZahl := 0, cp_sbnr := '001', cp_para := '', "
    "cSelektionDebitor := '', cSelektionKreditor := '', cDebiKomplett := 'N', cKrediKomplett := 'N', "
    "cDebiOPausFibu := 'N', aINIEigenschaften := {}, opendbf('QXLOG'), opendbf('QXKUNDE'), SCHN_LogEintrag(0, 'D'), "
    "bK := {|knr, konto, felder| KUNDE->(DBAPPEND()), KUNDE->KNR := knr, KUNDE->FIBU_KONTO := konto, "
    "AEVAL(felder, {|f| KUNDE->(FIELDPUT(FIELDPOS(f[1]), f[2]))}), KUNDE->(DBUNLOCK()), KUNDE->(RECNO())}, "
    "bA := {|k| IF(KTO->(DBSEEK(k)), KTO->(ART + '|' + TRIM(KONTOBEZ) + '|' + TRIM(SUCHKODE) + '|' + "
    "LTRIM(STR(FIL_UPDSNR))), '-') + ' / ' + IF(ADR->(DBSEEK(k)), ADR->(TRIM(STR) + '|' + TRIM(FAXNR) + '|' + "
    "ZULETZT + '|' + QX_ZULETZT + '|' + TRIM(QX_LETZ_SB)), '-') + ' / ' + IF(BANK->(DBSEEK(k)), BANK->(TRIM(BLZ) + "
    "'|' + TRIM(BANKKONTO) + '|' + TRIM(IBAN) + '|' + TRIM(BIC) + '|' + TRIM(SP_MANNR2) + '|' + SP_UDAT2), '-')}, "
    "bF := {|| cX := '', KUNDE->(DBGOTOP(), DBEVAL({|| cX += TRIM(KNR) + '=' + TRIM(FIB_DAT) + ';'})), cX}, "
    "bW := {|n| cX := '', closedbf('LOGWERTE'), DBUSEAREA(.T., , cQxLw + 'QXLOG' + STRZERO(n, 3) + '.DBF', 'LW', .T.), "
    "LW->(DBEVAL({|| cX += IF(LW->ART == 'RX', TRIM(LW->TEXT) + ';', '')})), LW->(DBCLOSEAREA()), cX}, .T.";

using WawiAdressen = MitWarenwirtschaft<OhneBuchungen<DefinitionDemo>>;

// A new customer: account, address and bank record under its account
// number, the bank numbers reduced to digits, the IBAN without blanks, the
// mandate with the working date; the customer stamped.  Then the customer
// changed: a new name, an empty IBAN and another mandate keep the stored
// IBAN and mandate; the list says NEU ANGELEGT, then GEÄNDERT.
TEST_F(WawiAdressen, ANewCustomerGetsItsAccountAddressAndBankAndKeepsStoredDetails) {
  auto r = evalM(
      {kLauf,
       "nK := EVAL(bK, '00010', '10500', {{'NAME1', 'Neu Handel GmbH'}, {'FIRMA', 'Neu'}, {'SUCHKODE', 'NEUHANDEL'}, "
       "{'STR', ' Hafenstr. '}, {'HAUSNR', '12a'}, {'PLZ', '20095'}, {'ORT', 'Hamburg'}, {'FAX', '040-99'}, "
       "{'BLZ', '200 400-00'}, {'KONTONR', '12-345 6'}, {'BANKNAME', 'Commerzbank'}, "
       "{'IBAN', 'DE89 3704 0044 0532 0130 00'}, {'BIC', 'COBADEFFXXX'}, {'MANDAT', 'M-0001'}, "
       "{'ZULETZT', '20240410'}, {'ZUGANG', '20240101'}, {'ZUG_SB', '007'}}), "
       "cRechArt := 'D', cKontonr := '10500', KUNDE->(DBGOTO(nK)), U1_UPDKTO()",
       "EVAL(bA, '10500')", "KUNDE->FIB_DAT + STR(nAnzADR, 2) + ALIAS()",
       "KUNDE->(DBGOTO(nK), RLOCK()), KUNDE->NAME1 := 'Neu Handel AG', KUNDE->IBAN := '', KUNDE->MANDAT := 'M-0002', "
       "KUNDE->BLZ := '10020030', KUNDE->KONTONR := '999', KUNDE->FIB_DAT := '', KUNDE->(DBUNLOCK()), U1_UPDKTO()",
       "EVAL(bA, '10500')", "STR(nAnzADR, 2)", "EVAL(bW, 1)"});
  ASSERT_EQ(r.size(), 8u) << output_;
  EXPECT_EQ(r[1], "0");
  EXPECT_EQ(r[2], "\"D|Neu Handel GmbH|NEUHANDEL|-1 / Hafenstr. 12a|040-99|20240415|20240410|007 / "
                  "20040000|123456|DE89370400440532013000|COBADEFFXXX|M-0001|20240415\"");
  EXPECT_EQ(r[3], "\"20240415 1KUNDE\"");
  EXPECT_EQ(r[4], "0");
  EXPECT_EQ(r[5], "\"D|Neu Handel AG|NEUHANDEL|-1 / Hafenstr. 12a|040-99|20240415|20240410|007 / "
                  "10020030|999|DE89370400440532013000|COBADEFFXXX|M-0001|20240415\"");
  EXPECT_EQ(r[6], "\" 2\"");
  EXPECT_NE(r[7].find("Konto 10500"), std::string::npos) << r[7];
  EXPECT_NE(r[7].find("NEU ANGELEGT;"), std::string::npos) << r[7];
  EXPECT_NE(r[7].find("GEÄNDERT;"), std::string::npos) << r[7];
}

// Accounts the transfer leaves alone: one in the filter list (not one that
// merely begins like an entry), an existing account of an association
// customer while "VERBAND-D" is OFF; neither gets a list line nor a
// transfer date.  A customer with neither bank numbers nor IBAN gets no
// bank record.
TEST_F(WawiAdressen, FilteredAndAssociationAccountsStayAsTheyAre) {
  auto r = evalM(
      {kLauf,
       "aINIFirma := INISetOhne(aINIFirma, 'PARAMETER', 'FILTER-KTO-QXUEBERNAHME', '1000,10600'), "
       "aINIFirma := INISetOhne(aINIFirma, 'PARAMETER', 'VERBAND-D', 'off'), cRechArt := 'D', "
       "n1 := EVAL(bK, '00011', '10600', {{'NAME1', 'Gefiltert'}}), n2 := EVAL(bK, '00012', '106', {{'NAME1', 'Kurz'}}), "
       "n3 := EVAL(bK, '00013', '10000', {{'NAME1', 'Verband'}, {'VB', 'V1'}}), "
       "AEVAL({{n1, '10600'}, {n2, '106'}, {n3, '10000'}}, {|z| cKontonr := z[2], KUNDE->(DBGOTO(z[1])), U1_UPDKTO()}), "
       "EVAL(bA, '10600') + ' # ' + EVAL(bA, '106') + ' # ' + KTO->(DBSEEK('10000'), TRIM(KONTOBEZ))",
       "EVAL(bF) + STR(nAnzADR, 2)"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[1].find("\"- / - / - # D|Kurz||-1 /"), 0u) << r[1];
  EXPECT_NE(r[1].find("/ - # "), std::string::npos) << r[1];
  EXPECT_EQ(r[1].find("Verband"), std::string::npos) << r[1];
  EXPECT_EQ(r[2], "\"00011=;00012=20240415;00013=; 1\"");
}

// The address pass visits a customer never transferred and one changed on
// the day of its last transfer; it passes over one without an account and
// one transferred after its last change.  A complete pass takes that one
// too, and its one-shot request is cleared in the settings file first.
TEST_F(WawiAdressen, TheAddressPassTakesNewAndChangedCustomersAndACompletePassOnce) {
  auto r = evalM(
      {kLauf,
       "EVAL(bK, '00021', '', {{'NAME1', 'Ohne Konto'}}), EVAL(bK, '00022', '10601', {{'NAME1', 'Neu'}}), "
       "EVAL(bK, '00023', '10602', {{'NAME1', 'Geaendert'}, {'FIB_DAT', '20240410'}, {'ZULETZT', '20240410'}}), "
       "EVAL(bK, '00024', '10603', {{'NAME1', 'Alt'}, {'FIB_DAT', '20240411'}, {'ZULETZT', '20240410'}}), "
       "SCHN_AdressDaten('D')",
       "EVAL(bF) + STR(nAnzADR, 2)",
       "cDebiKomplett := 'J', aINIEigenschaften := INISet({}, 'DEBITOR', 'KOMPLETT', 'J'), SCHN_AdressDaten('D')",
       "EVAL(bF) + STR(nAnzADR, 2) + '|' + cDebiKomplett + '|' + "
       "INIFindOhne(INIRead(cQxLw + 'QxVerarbeitungSchnittstelleQx.DBI'), 'DEBITOR', 'KOMPLETT') + '|'",
       "cSelektionDebitor := \"KUNDE->KNR <> '00023'\", KUNDE->(DBGOTO(3), RLOCK()), KUNDE->ZULETZT := '20240415', "
       "KUNDE->(DBUNLOCK()), KUNDE->(DBGOTO(2), RLOCK()), KUNDE->ZULETZT := '20240415', KUNDE->FIB_DAT := '20240415', "
       "KUNDE->(DBUNLOCK()), nAnzADR := 0, SCHN_AdressDaten('D'), STR(nAnzADR, 2)"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"00021=;00022=20240415;00023=20240415;00024=20240411; 2\"");
  EXPECT_EQ(r[4], "'00021=;00022=20240415;00023=20240415;00024=20240415; 5| |\" \"|'");
  // the selection passes over 00023; 00022 (changed today) is visited again
  EXPECT_EQ(r[5], "\" 1\"");
}

}  // namespace
}  // namespace qx::fibu::test
