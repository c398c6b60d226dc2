// Bank details: IBAN, bank name and BIC filled from bank code and account
// number, the log of changes, and the edit without its form.
#include <cstdlib>
#include <filesystem>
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

// The debtor's bank dialog as the clerk works it: it shows the IBAN and
// BIC kept; after a German IBAN the empty bank code and account number are
// taken from it; the direct-debit mandate is typed into the dialog and
// saved with the bank details.  Headless and under Qt offscreen, where the
// screen check finds nothing of the form cut, covered or outside it.
TEST_F(Bank, TheDialogShowsTheIbanDerivesBankCodeAndTakesAMandate) {
  const bool qt = std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so");
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qt) continue;
    SCOPED_TRACE(gui);
    std::filesystem::remove_all(path("QX5"));
    SetUp();
    env_.set("QX_GUI", gui);
    env_.set("QT_QPA_PLATFORM", "offscreen");
  auto r = eval(
      {"opendbf(\"QXBANK\", \"DBANK\"), opendbf(\"QXKTO\", \"DKTO\"), opendbf(\"QXADR\", \"DADR\"), "
       "QXSEEK(\"DBANK\", 1, \"10002\"), DBANK->(RLOCK()), DBANK->BLZ := \"\", DBANK->BANKKONTO := \"\", "
       "DBANK->IBAN := \"DE02120300000000202051\", DBANK->BIC := \"BYLADEM1001\", DBANK->SP_MANNR2 := \"\", "
       "DBANK->SP_UDAT2 := \"\", DBANK->(DBUNLOCK()), DBANK->KONTONR",
       // Enter from the country over bank code, account, bank name and IBAN
       // (which derives the two) to BIC, holder and the business mandate,
       // then the core mandate typed
       "QXSEEK(\"DKTO\", 1, \"10002\"), GuiTestScript({{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\\\DUMP.TXT', .F.), "
       "aF := GuiTestScreen(NIL, 'R:\\\\BANK.PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), '{}'), "
       "'R:\\\\SCHIRM.TXT', .F.)\"}, "
       "13, 13, 13, 13, 13, {\"EVAL\", \"QxStrfile(DBANK->BLZ + '|' + DBANK->BANKKONTO, 'R:\\\\NACH.TXT', .F.)\"}, "
       "13, 13, 13, 13, 'MANDAT-10002', 13, '20240601', 13, {\"CLICK\", \"Speichern\"}}), Verw_Bank(\"D\")",
       "cD := QxMemoRead('R:\\DUMP.TXT'), IF('#IBAN ' $ cD .AND. 'buffer=\"DE02120300000000202051' $ cD .AND. "
       "'buffer=\"BYLADEM1001' $ cD, 'sichtbar', cD)",
       "QxMemoRead('R:\\NACH.TXT')",
       "QXSEEK(\"DBANK\", 1, \"10002\"), TRIM(DBANK->SP_MANNR2) + '|' + DBANK->SP_UDAT2 + '|' + DBANK->BLZ + '|' + "
       "DBANK->BANKKONTO", "QxMemoRead('R:\\SCHIRM.TXT')"});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"sichtbar\"") << output_;
  EXPECT_EQ(r[3], "\"12030000|0000202051\"") << output_;
  EXPECT_EQ(r[4], "\"MANDAT-10002|20240601|12030000|0000202051\"") << output_;
  // on the screen nothing of the form is cut, covered or outside its window
  EXPECT_EQ(r[5], "\"{}\"") << output_;
    if (const char* png = std::getenv("QX_GUI_PNG_DIR"); png && *png && std::filesystem::exists(path("BANK.PNG")))
      std::filesystem::copy_file(path("BANK.PNG"), std::filesystem::path(png) / "verw_debitor_bank.png",
                                 std::filesystem::copy_options::overwrite_existing);
  }
}

// The IBAN typed into the dialog as a clerk does it: its country fills an
// empty "Land (ISO)"; a German one also the empty bank code (characters 5 to
// 12) and account number (13 to 22, with its leading zeros); what the clerk
// has typed already stays.
TEST_F(Bank, ATypedIbanGivesTheCountryAndForAGermanOneBankCodeAndAccount) {
  struct Fall {
    const char* land;
    const char* blz;
    const char* iban;
    const char* ergebnis;  // LAND_ISO|BLZ|BANKKONTO
  };
  for (const Fall& f : {Fall{"", "", "DE02120300000000202051", "DE|12030000|0000202051"},
                        Fall{"", "", "de02 1203 0000 0000 2020 51", "DE|12030000|0000202051"},
                        Fall{"", "", "AT611904300234573201", "AT||"},
                        Fall{"DE", "37040044", "DE02120300000000202051", "DE|37040044|0000202051"}}) {
    SCOPED_TRACE(f.iban);
    const auto r = eval(
        {"opendbf(\"QXBANK\", \"DBANK\"), opendbf(\"QXKTO\", \"DKTO\"), opendbf(\"QXADR\", \"DADR\"), "
         "QXSEEK(\"DBANK\", 1, \"10002\"), DBANK->(RLOCK()), DBANK->LAND_ISO := \"" + std::string(f.land) +
             "\", DBANK->BLZ := \"" + f.blz + "\", DBANK->BANKKONTO := \"\", DBANK->IBAN := \"\", "
             "DBANK->BIC := \"\", DBANK->BANKNAME := \"\", DBANK->(DBUNLOCK()), DBANK->KONTONR",
         // Enter from the country over bank code, account and bank name to
         // the IBAN, typed and left with Enter
         "QXSEEK(\"DKTO\", 1, \"10002\"), GuiTestScript({13, 13, 13, 13, '" + std::string(f.iban) +
             "', 13, {\"EVAL\", \"QxStrfile(TRIM(DBANK->LAND_ISO) + '|' + TRIM(DBANK->BLZ) + '|' + "
             "TRIM(DBANK->BANKKONTO), 'R:\\\\NACH.TXT', .F.)\"}, {\"CLICK\", \"Speichern\"}}), Verw_Bank(\"D\")",
         "QxMemoRead('R:\\NACH.TXT')",
         "QXSEEK(\"DBANK\", 1, \"10002\"), TRIM(DBANK->LAND_ISO) + '|' + TRIM(DBANK->BLZ) + '|' + TRIM(DBANK->BANKKONTO)"});
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[2], std::string("\"") + f.ergebnis + "\"") << output_;
    EXPECT_EQ(r[3], std::string("\"") + f.ergebnis + "\"") << output_;
  }
}

}  // namespace
}  // namespace qx::fibu::test
