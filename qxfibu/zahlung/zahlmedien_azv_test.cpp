// The reporting data of a foreign run through qxeval on the demo company:
// the payee's file name, the defaults and purpose text from its lines, the
// currency checks, the rules of the kinds 13 and 11, the store over a
// fresh read of the file, Ok and delete.
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

class ZahlmedienAzv : public FibuDemo {};

const char* kLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "ORDCREATE('R:\\QX5\\FIRMA1\\QXSZAHL.NTX', , 'SATZNR'), cp_sbnr := '001', cp_datum := '15.01.2025', "
    "cp_para := '', cBankWr := 'EUR', cAZVZahlung := 'AZV', SYSDAT->(RLOCK()), SYSDAT->FW_AKTFW := 'EUR', "
    "SYSDAT->(DBUNLOCK()), .T.";

// An item of the account and its line: number, kind, currency, payment, discount, foreign payment.
std::string zeile(const char* konto, const char* nr, const char* fw, double zahlung, double skonto, double fwZahlung) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->FW_KODE := '" + fw + "', RECH->BETRAG := " +
         std::to_string(zahlung + skonto) + ", RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), "
         "SZAHL->SATZNR := STR(RECH->(RECNO()), 6), SZAHL->KONTONR := '" + konto + "', SZAHL->RECHART := 'K', "
         "SZAHL->ZAHLUNG := " + std::to_string(zahlung) + ", SZAHL->SKONTO := " + std::to_string(skonto) +
         ", SZAHL->FW_ZAHLUNG := " + std::to_string(fwZahlung) + ", SZAHL->(DBUNLOCK()), .T.";
}

// The stored keys of the payee's file.
const char* kDatei =
    "aI := INIRead(KZahl_AZV_DBIName()), INIFind(aI, 'PARAMETER', 'ZAHLART') + '|' + INIFind(aI, 'PARAMETER', "
    "'ENTGELD') + '|' + INIFind(aI, 'PARAMETER', 'MELDE-ART') + '|' + INIFind(aI, 'PARAMETER', 'VZWECK1') + '|' + "
    "INIFind(aI, 'PARAMETER', 'VZWECK2') + '|' + INIFind(aI, 'PARAMETER', 'AUSFUERDATUM') + '|' + "
    "INIFind(aI, 'PARAMETER', 'WR') + '|' + INIFind(aI, 'EXTRA', 'X')";

TEST_F(ZahlmedienAzv, DefaultsPurposeTextAndTheStoreOverAFreshRead) {
  const std::vector<std::string> t = {
      kLauf,
      zeile("70000", "4711", "   ", 1250, 25, 0),
      zeile("70000", "4712", "EUR", 80, 0, 0),
      "SZAHL->(DBGOTO(1)), go_krech(), KZahl_AZV_DBIName()",
      // Esc stores nothing
      "GuiTestScript({27}), KZahl_AZV_MeldeInfo()",
      "KZahl_AZV_Ok()",
      // another clerk adds a key while the mask is open: it stays
      "SZAHL->(DBGOTO(1)), GuiTestScript({{'EVAL', \"INIWrite(INISet(INIRead('R:\\\\QX5\\\\FIRMA1\\\\QXBANK_AZV_70000.DBI'), "
      "'EXTRA', 'X', '1'), 'R:\\\\QX5\\\\FIRMA1\\\\QXBANK_AZV_70000.DBI')\"}, {'CLICK', 'Speichern'}}), "
      "KZahl_AZV_MeldeInfo()",
      kDatei,
      "SZAHL->(DBGOTO(2)), KZahl_AZV_Ok()",
      "KZahl_AZV_Loesch()",
      "KZahl_AZV_Ok()",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[3], "\"R:\\QX5\\FIRMA1\\QXBANK_AZV_70000.DBI\"") << output_;
  EXPECT_EQ(r[4], "0") << output_;
  EXPECT_EQ(r[5], "515") << output_;
  EXPECT_EQ(r[6], "6") << output_;
  EXPECT_EQ(r[7], "\"13|00|K|RG 4711 BTR 1250.00SKO25.00 RG 4712| BTR 80.00|20250115|EUR|1\"") << output_;
  EXPECT_EQ(r[8], "\"J\"") << output_;
  EXPECT_EQ(r[9], ".t.") << output_;
  EXPECT_EQ(r[10], "515") << output_;
}

TEST_F(ZahlmedienAzv, CurrenciesAndTheRulesOfTheKinds) {
  const std::vector<std::string> t = {
      kLauf,
      zeile("70001", "U1", "USD", 100, 0, 110),
      zeile("70001", "C1", "CHF", 50, 0, 48),
      zeile("70002", "G1", "   ", 12500.01, 0, 0),
      zeile("70000", "D1", "USD", 900, 0, 1000),
      // two currencies: the message, nothing stored
      "GuiTestLog(), SZAHL->(DBGOTO(1)), GuiTestScript({13}), KZahl_AZV_MeldeInfo()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      // above 12,500: kind 00 proposed; 13 typed is refused and the entry made again (Esc there)
      "GuiTestLog(), SZAHL->(DBGOTO(3)), GuiTestScript({'13', {'CLICK', 'Speichern'}, 13, 27}), KZahl_AZV_MeldeInfo()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + STR(KZahl_AZV_Ok())",
      // one foreign currency: 00 proposed, the purpose text in USD; 11 typed is refused for USD
      "SZAHL->(DBGOTO(4)), GuiTestScript({{'CLICK', 'Speichern'}}), KZahl_AZV_MeldeInfo()",
      kDatei,
      "GuiTestLog(), SZAHL->(DBGOTO(4)), GuiTestScript({'11', {'CLICK', 'Speichern'}, 13, 27}), KZahl_AZV_MeldeInfo()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL + (" + std::string(kDatei) + ")",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[5], "1") << output_;
  EXPECT_NE(r[6].find("Mehrere Fremdw\xC3\xA4hrungen definiert ! USD,CHF"), std::string::npos) << r[6];
  EXPECT_EQ(r[7], "6") << output_;
  EXPECT_NE(r[8].find("Zahlungsart 13 ist nur bis 12500,-- EUR zugelassen !"), std::string::npos) << r[8];
  EXPECT_NE(r[8].find("515"), std::string::npos) << r[8];
  EXPECT_EQ(r[9], "6") << output_;
  EXPECT_EQ(r[10], "\"00|00|K|RG D1 BTR USD 1000.00||20250115|USD|\"") << output_;
  EXPECT_EQ(r[11], "6") << output_;
  EXPECT_NE(r[12].find("Bei Zahlart 13 und 11, darf nur EUR verwendet werden !"), std::string::npos) << r[12];
  EXPECT_NE(r[12].find("00|00|K|RG D1"), std::string::npos) << r[12];
}

}  // namespace
}  // namespace qx::fibu::test
