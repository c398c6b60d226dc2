// The field functions QXDATEV.INI calls and the DATEV code settings, on
// the demo company through qxeval.  The demo's tax keys carry their DATEV
// codes in TEXT8 (E19 "19E", EG "10L", R19 "94 190", 3 "3", 8 "8"); its
// addresses 70003 (NL) and 10003 (FR) their VAT ids; QxDatevDemo marked
// the automatic accounts of QXDATEV.INI (8400, 3400, ...).
#include <string>
#include <vector>

#include "qxfibu/stamm/definition/definition_testutil.h"

namespace qx::fibu::test {
namespace {

struct Fall {
  const char* ausdruck;
  const char* ergebnis;
};

class DatevFelder : public DefinitionDemo {
 protected:
  // Each expression with its value as qxeval writes it, in one run; the
  // cases build on the state the earlier ones left.
  void pruefe(const std::vector<Fall>& faelle) {
    std::vector<std::string> texte;
    for (const Fall& f : faelle) texte.push_back(f.ausdruck);
    const std::vector<std::string> aus = evalM(texte);
    ASSERT_EQ(aus.size(), faelle.size()) << output_;
    for (std::size_t i = 0; i < faelle.size(); ++i) EXPECT_EQ(aus[i], faelle[i].ergebnis) << faelle[i].ausdruck;
  }
};

TEST_F(DatevFelder, TheLookupsGiveDATEVsValues) {
  const std::vector<Fall> faelle = {
      // the account itself when it has no DATEV number or does not exist
      {"DATEV_GetDatevKtoNr('9999999')", "\"9999999\""},
      {"DATEV_GetDatevKtoNr('1200   ')", "\"1200   \""},
      {"QXSEEK('KTO', 1, '1200'), KTO->(RLOCK()), KTO->DATEVKTO := '1210', KTO->(DBUNLOCK()), "
       "DATEV_GetDatevKtoNr('1200   ')",
       "\"1210    \""},
      // no tax code as soon as one side is an automatic account
      {"DATEV_GetDatevSteuerSchl('8400   ', '10000  ', '3')", "\"\""},
      {"DATEV_GetDatevSteuerSchl('10000  ', '8400   ', '3')", "\"\""},
      {"DATEV_GetDatevSteuerSchl('70000  ', '4930   ', '8')", "\"8 \""},
      {"DATEV_GetDatevSteuerSchl('70000  ', '4930   ', 'XXX')", "\"  \""},
      // the L+L situation and function only for the codes 91, 92, 94, 95
      {"DATEV_GetLLSachV('R19')", "190"},
      {"DATEV_GetLLSachV('E19')", "0"},
      {"QXSEEK('INFO', 1, 'ST' + PADR('R19', 15)), INFO->(RLOCK()), INFO->TEXT7 := '1787   1,234  ', "
       "INFO->(DBUNLOCK()), DATEV_GetLLFunct('R19')",
       "1234"},
      {"DATEV_GetLLFunct('E19')", "0"},
      // VAT id and EU rate for every code beginning with 1 (19, 10)
      {"DATEV_GetUstIDNr('70003  ', 'E19')", "\"NL004495445B01\""},
      {"DATEV_GetUstIDNr('10003  ', 'EG')", "\"FR40303265045 \""},
      {"DATEV_GetUstIDNr('10003  ', '3')", "\"\""},
      {"DATEV_GetUstIDNr('9999999', 'E19')", "\"              \""},
      {"DATEV_GetEUSteuer('E19')", "19.00"},
      {"DATEV_GetEUSteuer('3')", "0"},
      // the month's last day; December and the closing period 13 the 31st
      {"DATEV_GetLetzterTagImMonat('2012', '02')", "\"20120229\""},
      {"DATEV_GetLetzterTagImMonat('2023', '02')", "\"20230228\""},
      {"DATEV_GetLetzterTagImMonat('1900', '02')", "\"19000228\""},
      {"DATEV_GetLetzterTagImMonat('2024', '04')", "\"20240430\""},
      {"DATEV_GetLetzterTagImMonat('2024', '12')", "\"20241231\""},
      {"DATEV_GetLetzterTagImMonat('2024', '13')", "\"20241231\""},
      // the ISO country: Germany directly, others through the EU table
      {"aEUIsoCodes := {{'F', 'FR'}, {'NL', 'NL'}, {'de', 'XX'}}, DATEV_GetLKZISO(' D ')", "\"DE\""},
      {"DATEV_GetLKZISO('')", "\"DE\""},
      {"DATEV_GetLKZISO('DE')", "\"DE\""},
      {"DATEV_GetLKZISO('F')", "\"FR\""},
      {"DATEV_GetLKZISO('de')", "\"XX\""},
      // outside the EU: the vehicle code's ISO code, a code of two
      // capitals as it is, anything else none
      {"DATEV_GetLKZISO('US')", "\"US\""},
      {"DATEV_GetLKZISO('CH')", "\"CH\""},
      {"DATEV_GetLKZISO('USA')", "\"US\""},
      {"DATEV_GetLKZISO('N')", "\"NO\""},
      {"DATEV_GetLKZISO('FL')", "\"LI\""},
      {"DATEV_GetLKZISO('XYZ')", "\"\""},
      {"DATEV_GetLKZISO('ch')", "\"\""},
      // the payment terms' number: KEY2, else the code's first digits
      {"INFO->(DBAPPEND()), INFO->ART := 'ZK', INFO->KEY1 := '030', INFO->(DBAPPEND()), INFO->ART := 'ZK', "
       "INFO->KEY1 := '045', INFO->KEY2 := '060', INFO->(DBUNLOCK()), DATEV_GetZKode('030')",
       "30"},
      {"DATEV_GetZKode('045')", "60"},
      {"cOhneBuchText := 'J', DATEV_BuchTextcheck()", ".t."},
      {"cOhneBuchText := 'J ', DATEV_BuchTextcheck()", ".f."},
  };
  pruefe(faelle);
}

// DATEV_SetKtoAuto over a list of its own: the DATEV number counts by its
// value (leading zeros aside), an account without one only through a
// four-character number, a DATEV number outside the list keeps its account
// unmarked even when the account number is listed, and a second run
// changes nothing; debtors are never touched.
TEST_F(DatevFelder, TheAutomaticAccountsAreMarkedByTheirDATEVNumber) {
  const std::string vorher =
      "INIWrite(INISetOhne(INIRead('QxDATEV.INI'), 'KONTEN-PARAMETER', 'KONTEN-AUTO', '{8300, 84000, 1200, 10000}'), "
      "'QxDATEV.INI'), KTO->(DBEVAL({|| RLOCK(), KTO->DATEVAUTO := ' ', DBUNLOCK()})), "
      "KTO->(DBAPPEND(), KTO->ART := 'S', KTO->KONTONR := '84000', DBUNLOCK()), "
      "QXSEEK('KTO', 1, '4930'), KTO->(RLOCK(), KTO->DATEVKTO := '0008300', DBUNLOCK()), "
      "QXSEEK('KTO', 1, '8300'), KTO->(RLOCK(), KTO->DATEVKTO := '8301', DBUNLOCK()), "
      "bAuto := {|| cX := '', KTO->(DBEVAL({|| cX += TRIM(KONTONR) + ' '}, {|| DATEVAUTO == 'J'})), cX}, .T.";
  const std::vector<Fall> faelle = {
      {vorher.c_str(), ".t."},
      {"DATEV_SetKtoAuto(), EVAL(bAuto)", "\"1200 4930 \""},
      {"DATEV_SetKtoAuto(), EVAL(bAuto)", "\"1200 4930 \""},
  };
  pruefe(faelle);
}

// Every account a tax key of the demo names (its discount account TEXT4,
// its tax account TEXT5, its EU tax account in TEXT7) is one of DATEV's
// automatic accounts, so no booking on it goes out with a tax code: the
// 7 % discount accounts as their 19 % twins.
TEST_F(DatevFelder, EveryTaxAndDiscountAccountOfTheDemosKeysIsAnAutomaticAccount) {
  const std::vector<Fall> faelle = {
      {"cOhne := '', nKonten := 0, INFO->(DBEVAL({|| AEVAL({INFO->TEXT4, INFO->TEXT5, LEFT(INFO->TEXT7, 7)}, "
       "{|k| IF(EMPTY(k), nil, (nKonten++, QXSEEK('KTO', 1, PADR(k, 7)), "
       "IF(KTO->(EOF()) .OR. KTO->DATEVAUTO <> 'J', cOhne += TRIM(k) + ' ', nil)))})}, {|| INFO->ART == 'ST'})), "
       "cOhne + STR(nKonten, 3)",
       "\" 14\""},
      {"DATEV_GetDatevSteuerSchl('8731   ', '10000  ', '2')", "\"\""},
      {"DATEV_GetDatevSteuerSchl('70000  ', '3731   ', '8')", "\"\""},
  };
  pruefe(faelle);
}

// The pickers: Enter takes the code of the cursor's row from QXDATEV.INI's
// list into the form's variable, Esc leaves it as it was.
TEST_F(DatevFelder, ThePickersTakeTheChosenRowAndEscapeKeepsTheValue) {
  const std::vector<Fall> faelle = {
      {"c_hwahl := '', cDatevKZ := 'XX', GuiTestScript({65576, 65576, 13}), DATEV_SetSteuerCode(), cDatevKZ", "\"3 \""},
      {"GuiTestScript({65576, 27}), DATEV_SetSteuerCode(), cDatevKZ", "\"3 \""},
      {"cDatevLLSachV := '', GuiTestScript({65576, 13}), DATEV_SetLLSachV(), cDatevLLSachV", "\"191\""},
      {"GuiTestScript({27}), DATEV_SetLLSachV(), cDatevLLSachV", "\"191\""},
  };
  pruefe(faelle);
}

}  // namespace
}  // namespace qx::fibu::test
