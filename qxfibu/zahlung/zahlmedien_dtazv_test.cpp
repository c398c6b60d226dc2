// The DTAZV file of a foreign run through qxeval on the demo company: the
// Q, T, V, W and Z records of the demo's templates read back by a checker
// of the record layout (qxfibu/zahlung/dtazv_pruef.py), the amount split
// of the T record and the sums of the Z record.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

// A foreign run of the demo company's bank with its reporting variables.
const char* kAzvLauf =
    "QxFibuTabelle('QXSZAHL', 'R:\\QX5\\FIRMA1\\', .T.), "
    "DBUSEAREA(.T., 'DBFNTX', 'R:\\QX5\\FIRMA1\\QXSZAHL.DBF', 'SZAHL', .F.), "
    "cp_datum := '15.01.2025', cp_para := '', cBuchArt := 'K', cZahlArt := 'KZ', cVerband := '   ', "
    "cAZVZahlung := 'AZV', cBLZ := '37040044', cBKTO := '532013000', cInhaber := 'Demo M' + CHR(129) + 'ller GmbH', "
    "cInhaber2 := '', cInhaberStr := 'Domstra' + CHR(225) + 'e 1', cInhaberPLZOrt := '50667 K' + CHR(148) + 'ln', "
    "cMeldeBehoerde := 'J', cMeldeFirmenNr := '12345678', cBundesLandISOCode := '05', "
    "cMacroVZweck := \"''\", cMacroListeKZ := \"''\", cMacroListeZ := \"''\", cMacroListeSZ := \"''\", "
    "nAnzPos := 0, nSumKTO := 0, nSumBLZ := 0, nSumZahl := 0, nSumAnZahl := 0, tfDeckBlatt := .F., "
    "cVerKontoNr := '', aDTAINI := INIRead('R:\\QX5\\FIRMA1\\QXLISTEDTA.INI'), "
    "SYSDAT->(RLOCK()), SYSDAT->FW_AKTFW := 'EUR', SYSDAT->(DBUNLOCK()), "
    // a payee in Switzerland with his bank
    "ADR->(DBAPPEND()), ADR->KONTONR := '70009', ADR->ART := 'K', ADR->FIRMA := 'Kupfer Z' + CHR(129) + 'rich AG', "
    "ADR->STR := 'Bahnhofstrasse 1', ADR->LKZ := 'CH', ADR->PLZ := '8001', ADR->ORT := 'Z' + CHR(129) + 'rich', "
    "ADR->(DBUNLOCK()), BANK->(DBAPPEND()), BANK->KONTONR := '70009', BANK->IBAN := 'CH9300762011623852957', "
    "BANK->BIC := 'UBSWCHZH80A', BANK->LAND_ISO := 'CH', BANK->BANKNAME := 'UBS Z' + CHR(129) + 'rich', "
    "BANK->(DBUNLOCK()), .T.";

// An item of the account and its line: number, payment, foreign payment.
std::string azvZeile(const char* konto, const char* nr, const char* fw, double zahlung, double fwZahlung) {
  return std::string("RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := '") + nr +
         "', RECH->KONTONR := '" + konto + "', RECH->FW_KODE := '" + fw + "', RECH->BETRAG := " +
         std::to_string(zahlung) + ", RECH->(DBUNLOCK()), SZAHL->(DBAPPEND()), SZAHL->SATZNR := STR(RECH->(RECNO()), 6), "
         "SZAHL->KONTONR := '" + konto + "', SZAHL->RECHART := 'K', SZAHL->ZAHLUNG := " + std::to_string(zahlung) +
         ", SZAHL->FW_ZAHLUNG := " + std::to_string(fwZahlung) + ", SZAHL->(DBUNLOCK()), .T.";
}

// The payee's reporting-data file with the given keys.
std::string meldeDaten(const char* konto, const std::vector<std::vector<std::string>>& keys) {
  std::string e = "{}";
  for (const auto& k : keys) e = "INISet(" + e + ", '" + k[0] + "', '" + k[1] + "', '" + k[2] + "')";
  return "INIWrite(" + e + ", 'R:\\QX5\\FIRMA1\\QXBANK_AZV_" + konto + ".DBI'), .T.";
}

class ZahlmedienDtazv : public FibuDemo {
 protected:
  std::string pruefen(const std::string& rel) {
    const std::string cmd = "/usr/bin/python3 " + std::string(QX_SOURCE_DIR) + "/qxfibu/zahlung/dtazv_pruef.py '" +
                            path(rel).string() + "' 2>&1";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
      char buf[1024];
      while (std::fgets(buf, sizeof buf, p)) out += buf;
      pclose(p);
    }
    return out;
  }
};

TEST_F(ZahlmedienDtazv, AForeignRunWritesQTAndItsReportRecordsAndZ) {
  const std::vector<std::string> t = {
      kAzvLauf,
      // kind 13 at its limit, no report
      azvZeile("70003", "NL-1", "EUR", 12500, 0),
      meldeDaten("70003", {{"PARAMETER", "ZAHLART", "13"}, {"PARAMETER", "ENTGELD", "00"},
                           {"PARAMETER", "MELDE-ART", "K"}, {"PARAMETER", "VZWECK1", "RG NL-1 BTR 12500.00"},
                           {"PARAMETER", "AUSFUERDATUM", "20250117"}, {"PARAMETER", "WR", "EUR"}}),
      // a payment in dollars with a transit-trade report
      azvZeile("70009", "CH-1", "USD", 900, 1000),
      meldeDaten("70009", {{"PARAMETER", "ZAHLART", "00"}, {"PARAMETER", "ENTGELD", "02"},
                           {"PARAMETER", "MELDE-ART", "T"}, {"PARAMETER", "VZWECK1", "RG CH-1 BTR USD 1000.00"},
                           {"PARAMETER", "AUSFUERDATUM", "20250117"}, {"PARAMETER", "WR", "USD"},
                           {"DATENSATZ-V", "F03-WBEZEICH", "Kupferdraht"}, {"DATENSATZ-V", "F04A-KNUMMER", "7408"},
                           {"DATENSATZ-V", "F08-VERKAUF", "J"}, {"DATENSATZ-V", "F09-KENNZEICHNUNG", "N"},
                           {"DATENSATZ-V", "F11-KENNZEICHNUNG", "N"}, {"DATENSATZ-V", "F14-FAELLIG", "2503"},
                           {"DATENSATZ-V", "F15-KAUFLAND", "039"}, {"DATENSATZ-V", "F16-KAUFLAND-ISOCODE", "CH"}}),
      // two items of one payee, a service report
      azvZeile("70002", "GB-1", "EUR", 1000, 0),
      azvZeile("70002", "GB-2", "EUR", 234.5, 0),
      meldeDaten("70002", {{"PARAMETER", "ZAHLART", "00"}, {"PARAMETER", "ENTGELD", "00"},
                           {"PARAMETER", "MELDE-ART", "W"}, {"PARAMETER", "VZWECK1", "RG GB-1 BTR 1000.00 RG GB-2"},
                           {"PARAMETER", "VZWECK2", " BTR 234.50"}, {"PARAMETER", "WR", "EUR"},
                           {"DATENSATZ-W", "F03-BELEGART", "2"}, {"DATENSATZ-W", "F04-KENNZAHL", "500"},
                           {"DATENSATZ-W", "F10-TEXT-LEISTUNG", "Wartung der Anlage"}}),
      "GuiTestLog(), GuiTestScript({{'CLICK', 'Speichern'}}), DTA_Erstellen()",
      "cL := '', AEVAL(GuiTestLog(), {|x| cL := cL + x + '|'}), cL",
      "cDateiDTA + '|' + STR(nSumAnZahl, 2) + STR(nSumZahl, 7) + '|' + cVKSumme + '|' + cNKSumme",
  };
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[8], "0") << output_;
  // the last position's amount split: 1234.50 gives 1234 and "500"
  EXPECT_EQ(r[10], "\"R:\\AZV.DTA| 3  14734|          1234|500\"") << r[9] << output_;
  const std::string p = pruefen("AZV.DTA");
  EXPECT_EQ(p,
            "T 12500,000 EUR 13 00 NL91ABNA0417164300 ABNANL2AXXX 0\n"
            "T 1000,000 USD 00 02 CH9300762011623852957 UBSWCHZH80A 1\n"
            "V KUPFERDRAHT|7408|JNN|2503|039CH\n"
            "T 1234,500 EUR 00 00 GB29NWBK60161331926819 NWBKGB2LXXX 1\n"
            "W 2|500|GB|WARTUNG DER ANLAGE\n"
            "OK\n")
      << p << output_;
}

}  // namespace
}  // namespace qx::fibu::test
