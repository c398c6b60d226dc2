// The clerk's whole walk of a creditor-payment order through the scripted
// driver, as from the S menu: the order window makes a new order of the
// own bank 1200, the selection's proposal fills it, the SEPA file is
// written (the file writer's path form confirmed), then the order is
// checked and posted.  The file passes xmllint against the bank's schema,
// its sums agree with its transactions, and the transit account 1360 moves
// by the file's CtrlSum (its totals row and hledger over the journal).
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/zahlung/sepa_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

std::string beleg(const char* fart, const char* nr, const char* konto, double betrag) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := '") + fart + "', RECH->NUMMER := '" + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->BETRAG := " + betragText(betrag) +
         ", RECH->FRIST := '20240315', RECH->ZKODE := 'Z10', RECH->ST_SCHL := '9', RECH->DATUM := '20240301', "
         "RECH->GKONTONR := '3400', RECH->PERIODE := '202403', RECH->(DBUNLOCK())";
}

class SepaRundgang : public SepaDemo {};

TEST_F(SepaRundgang, NewOrderProposalFileCheckAndPosting) {
  std::filesystem::create_directories(path("QX5/TEMP/SEPA"));
  // a period without demo bookings, so the totals show the posting alone
  os::test::writeFile(path("QX5/FIRMA1/QXSB_FIRMA1_001.INFO").string(), "[BUCHEN]\r\nAKT-PERIODE=\"202405\"\r\n");
  const std::vector<std::string> t = {
      // the demo's own creditor items are set aside: the order sees these alone
      "RECH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| IF(ART == 'K', (RLOCK(), FIELDPUT(FIELDPOS('ART'), 'X'), DBUNLOCK()), nil)}), "
      "DBSETORDER(1))",
      "cp_sbnr := '001', cp_sbname := 'Test', cp_datum := '15.03.2024'",
      // the files go to the test's folder
      "INIWriteDBF(INISet(INIReadDBF('QxSepa_' + cQXFirma + '.DBI'), 'PARAMETER-KZ', 'VERZ', 'R:\\QX5\\TEMP\\SEPA\\'), "
      "'QxSepa_' + cQXFirma + '.DBI')",
      beleg("R", "RG-1", "70000", 250), beleg("R", "RG-2", "70001", 400.10), beleg("G", "GS-1", "70001", 30),
      "GuiTestScript({{'CLICK', 'Neu'}, "
      "{'EVAL', \"cEMBankKontoNr := '1200   ', cEMUmlKonto := '1360   ', cEMABDatum := '20240517'\"}, "
      "{'CLICK', 'Speichern'}, {'CLICK', 'Offene Posten'}, {'CLICK', 'Vorschlag'}, {'EVAL', \"cEMFrist := '20240331'\"}, "
      "{'CLICK', 'Vorschlag'}, 27, {'CLICK', 'Ende'}, {'CLICK', 'Ende'}}), QxSepa('KZ')",
      // the order window again, on the new order
      "GuiTestScript({{'CLICK', 'Datei'}, {'CLICK', 'OK'}, 13, "
      "{'CLICK', 'Pr\xC3\xBC" "fen'}, "
      "{'CLICK', 'Verbuchen'}, {'CLICK', 'Speichern'}, 13, "
      "{'CLICK', 'Ende'}}), QxSepa('KZ')",
      "opendbf('QXALTSE_K', 'SEPAALTK'), SEPAALTK->(DBGOTOP(), TRIM(NUMMER) + ' ' + LTRIM(STR(ABBETRAG, 14, 2)) + '/' + "
      "LTRIM(STR(ABANZAHL)) + ' ' + ERSTDAT + ' ' + BPERIODE)",
      "OPENPERIODE(2024, 5), KTOSUM->(DBSEEK('202405' + '1360   ')), LTRIM(STR(KTOSUM->SOLL, 14, 2)) + '/' + LTRIM(STR(KTOSUM->HABEN, 14, 2))",
      "GuiTestLog()"};
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  const std::size_t n = r.size();
  std::string datei;
  for (const auto& e : std::filesystem::directory_iterator(path("QX5/TEMP/SEPA")))
    if (e.path().extension() == ".XML" || e.path().extension() == ".xml") datei = e.path().string();
  ASSERT_FALSE(datei.empty()) << r[n - 1];
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  // RG-1 250.00 to 70000; RG-2 400.10 less the credit note 30.00 to 70001
  EXPECT_EQ(sepaSummen(datei), "n=2 sum=620.10 blocks=TRF");
  EXPECT_EQ(r[n - 3], "\"24010001 620.10/2 20240315 202405\"") << r[n - 1];
  EXPECT_EQ(r[n - 2], "\"0.00/620.10\"") << r[n - 1];
  const std::string out = sepaHledger(path("QX5/FIRMA1").string(), "202405", "1360,70000,70001");
  EXPECT_EQ(out.substr(0, 2), "OK") << out;
}

}  // namespace
}  // namespace qx::fibu::test
