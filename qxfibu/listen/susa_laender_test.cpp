// The totals-and-balances list's spreadsheet by country groups on the demo
// company: a domestic debtor, an Austrian one, a creditor of a country the
// EU table does not list and a general-ledger account without address
// fall into their groups, one record each with KONTOBEZ "EUR"; and the
// lookup of a country code in the EU table.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {
namespace {

std::string lkzSumme(const char* konto, double s, double h) {
  return std::string("cDirPeriode := 'R:\\QX5\\FIRMA1\\202501\\', opendbf('QXKTOSUM', 'T'), T->(DBAPPEND()), ") +
         "T->KONTONR := '" + konto + "', T->SOLL := " + std::to_string(s) + ", T->HABEN := " + std::to_string(h) +
         ", T->BEW_ANZ := 1, T->(DBCOMMIT()), closedbf('T')";
}

using SuSaLaender = fibu::test::OhneBuchungen<fibu::firma::test::FirmaDemo>;

TEST_F(SuSaLaender, EachCountryGroupIsOneRecordWithTheSumsOfItsAccounts) {
  const auto l = eval(
      {lkzSumme("1200", 500, 0), lkzSumme("10000", 0, 200), lkzSumme("10002", 0, 300), lkzSumme("70002", 100, 0),
       "opendbf('QXADR', 'AX'), AX->(DBSEEK('10002')), AX->(RLOCK()), AX->LKZ := 'A', AX->(DBCOMMIT()), "
       "AX->(DBUNLOCK()), closedbf('AX')",
       "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'SPALTE-PERIODE-VON = \"2025/01\"' + CHR(13) + CHR(10) + "
       "'SPALTE-PERIODE-BIS = \"2025/01\"' + CHR(13) + CHR(10) + 'SPALTE-JAHR-VON = \"2025/01\"' + CHR(13) + CHR(10) + "
       "'SPALTE-JAHR-BIS = \"2025/01\"' + CHR(13) + CHR(10)), 'QXLISTESUSA.DBI')",
       "nSuSaWahl := -3, cSuSaNr := '01', aSuSaINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTESUSA.INI'), "
       "GuiTestScript({13, 13, 13, 13, 13, 13, 13, 13, 'J', {'CLICK', 'Speichern'}, 13}), ListeSuSa_Druck()",
       "aR := {}, DBUSEAREA(.T., 'DBFNTX', cQXTemp + 'SUSAXLS\\SUSAEXC', 'XL', .T.), "
       "XL->(DBEVAL({|| AADD(aR, TRIM(KONTONR) + '/' + TRIM(KONTOBEZ) + '/' + LTRIM(STR(SALDO, 12, 2)))})), "
       "XL->(DBCLOSEAREA()), aR",
       "GuiTestLog()"});
  ASSERT_GE(l.size(), 2u) << output_;
  // "D" and no address (1200 and the collective accounts 1400 and 1600) are
  // DE, "A" is AT, the unlisted US "?US"; a blank record before GESAMT and
  // no subtotals.
  EXPECT_EQ(l[l.size() - 2], "{\"//0.00\",\"?US/EUR/-100.00\",\"AT/EUR/300.00\",\"DE/EUR/100.00\",\"//0.00\"}")
      << output_;
  const std::string script = lies("QX5/TEMP/SUSAXLS/SUSA.QXS");
  EXPECT_EQ(script.find("Summe Zeilen"), std::string::npos) << script;
  EXPECT_NE(script.find("SAVEAS "), std::string::npos) << script;
}

TEST(SuSaLaenderTabelle, TheGroupOfACountryCode) {
  const lang::Value paar = lang::Value::array({lang::Value::array({lang::Value("d"), lang::Value("de")})});
  EXPECT_EQ(ListeZM_EUTabelle(paar, "D  "), "DE");
  EXPECT_EQ(ListeZM_EUTabelle(lang::Value::newArray(), "nl"), "NL");
  EXPECT_EQ(ListeZM_EUTabelle(lang::Value(), "nl"), "NL");
  EXPECT_EQ(ListeZM_EUTabelle(paar, "US ", lang::Value("?us")), "?US");
}

}  // namespace
}  // namespace qx::fibu::listen
