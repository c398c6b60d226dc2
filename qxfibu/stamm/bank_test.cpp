// Bank details: IBAN, bank name and BIC filled from bank code and account
// number, the log of changes, and the edit without its form.
#include <fstream>
#include <sstream>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Bank = FibuDemo;

TEST_F(Bank, FillsFromBankCodeAndLogsChanges) {
  auto r = eval({"opendbf(\"QXBANK\", \"DBANK\"), opendbf(\"QXBLZ\"), DBSELECTAREA(\"DBANK\"), DBAPPEND(), "
                 "DBANK->KONTONR := \"10009\", DBANK->BLZ := \"37040044\", DBANK->BANKKONTO := \"532013000\", "
                 "Verw_Bank_BLZNachr(), TRIM(DBANK->IBAN) + \"|\" + TRIM(DBANK->BANKNAME) + \"|\" + DBANK->BIC",
                 // a typed IBAN stays; foreign bank details are left alone
                 "DBANK->IBAN := \"DE00123\", DBANK->BIC := \"\", Verw_Bank_BankkontoNR(), TRIM(DBANK->IBAN)",
                 "DBANK->IBAN := \"\", DBANK->LAND_ISO := \"GB\", Verw_Bank_BLZNachr(), \"[\" + TRIM(DBANK->IBAN) + \"]\"",
                 "cp_sbnr := \"001\", cSicKontoNr := \"10009\", cSicIban := DBANK->IBAN, cSicBic := DBANK->BIC, "
                 "cSicInhaber := DBANK->INHABER, DBANK->IBAN := \"DE89370400440532013000\", DBANK->INHABER := \"Neu\", "
                 "Verw_Bank_LogEintrag(\"D\")",
                 "DBANK->KONTONR := \"\", cSicInhaber := DBANK->INHABER, Verw_Bank_LogEintrag(\"D\")",
                 // the edit of the list's account; left with Esc before anything was entered
                 "opendbf(\"QXKTO\", \"DKTO\"), opendbf(\"QXADR\", \"DADR\"), QXSEEK(\"DKTO\", 1, \"10009\"), "
                 "GuiTestScript({27}), Verw_Bank(\"D\")"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[0], "\"DE89370400440532013000|Commerzbank K\xC3\xB6ln|COBADEFFXXX\"") << output_;
  EXPECT_EQ(r[1], "\"DE00123\"");
  EXPECT_EQ(r[2], "\"[]\"");
  std::ifstream in(path("QX5/FIRMA1/IBANEDIT.LOG"), std::ios::binary);
  std::stringstream log;
  log << in.rdbuf();
  const std::string l = log.str();
  ASSERT_NE(l.find(" 001 | 10009  : IBAN: "), std::string::npos) << l;
  EXPECT_NE(l.find(" -> DE89370400440532013000"), std::string::npos) << l;
  EXPECT_NE(l.find("INH: "), std::string::npos) << l;
  EXPECT_NE(l.find("| 10009 GEL\x99SCHT: IBAN: "), std::string::npos) << l;
  EXPECT_EQ(l.find(", \r\n"), std::string::npos) << l;
  EXPECT_EQ(r[5], "0");
}

}  // namespace
}  // namespace qx::fibu::test
