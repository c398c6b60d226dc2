// The DTAZV file of a foreign run through qxeval on the demo company: the
// Q, T, V, W and Z records of the demo's templates read back by a checker
// of the record layout (qxfibu/zahlung/dtazv_pruef.py), the amount split
// of the T record and the sums of the Z record.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    "SYSDAT->(RLOCK()), SYSDAT->FW_AKTFW := 'EUR', SYSDAT->(DBUNLOCK()), .T.";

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

// Three payees: kind 13 at its limit without report; the demo's Swiss
// payee 70004 paid in dollars with the transit-trade report of its
// reporting data shipped with the demo; two items of one payee with a
// service report.
std::vector<std::string> dreiZahlungen() {
  return {
      kAzvLauf,
      // kind 13 at its limit, no report
      azvZeile("70003", "NL-1", "EUR", 12500, 0),
      meldeDaten("70003", {{"PARAMETER", "ZAHLART", "13"}, {"PARAMETER", "ENTGELD", "00"},
                           {"PARAMETER", "MELDE-ART", "K"}, {"PARAMETER", "VZWECK1", "RG NL-1 BTR 12500.00"},
                           {"PARAMETER", "AUSFUERDATUM", "20250117"}, {"PARAMETER", "WR", "EUR"}}),
      // a payment in dollars with a transit-trade report (the demo's file)
      azvZeile("70004", "CH-2025-01", "USD", 900, 1000),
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
}

TEST_F(ZahlmedienDtazv, AForeignRunWritesQTAndItsReportRecordsAndZ) {
  const std::vector<std::string> t = dreiZahlungen();
  const auto r = eval(t);
  ASSERT_EQ(r.size(), t.size()) << output_;
  EXPECT_EQ(r[7], "0") << output_;
  // the last position's amount split: 1234.50 gives 1234 and "500"
  EXPECT_EQ(r[9], "\"R:\\AZV.DTA| 3  14734|          1234|500\"") << r[8] << output_;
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

namespace qx::fibu::test {
namespace {

// The checker reads the report records by byte position: a file of the run
// passes, and each record changed in one field is refused with that field.
TEST_F(ZahlmedienDtazv, TheCheckerRefusesAReportRecordWithAFieldOutOfPlace) {
  const auto r = eval(dreiZahlungen());
  ASSERT_EQ(r.size(), 10u) << output_;
  std::ifstream in(path("AZV.DTA"), std::ios::binary);
  const std::string gut(std::istreambuf_iterator<char>(in), {});
  // Q, T, T, V, T, W, Z
  ASSERT_EQ(gut.size(), 256u * 4 + 768u * 3) << output_;
  const std::size_t v = 256 + 768 * 2, w = v + 256 + 768;
  ASSERT_EQ(gut.substr(v, 5), "0256V");
  ASSERT_EQ(gut.substr(w, 5), "0256W");
  EXPECT_EQ(pruefen("AZV.DTA").substr(pruefen("AZV.DTA").size() - 3), "OK\n");
  const std::string leer(140, ' ');
  struct Fall {
    const char* name;
    std::size_t at;        // 0-based position in the file
    const char* bytes;     // written over the record there
    const char* meldung;   // the checker's fault
  } faelle[] = {
      {"V amount not the order's", v + 102, "1", "V-Satz: Betrag"},
      {"V goods number shifted right", v + 32, " 7408  ", "V-Satz Kennnummer"},
      {"V sold neither J nor N", v + 39, "X", "V-Satz Verkauf"},
      {"V due month 13", v + 42, "2513", "V-Satz Faelligkeit"},
      {"V due month without a sale", v + 39, "N", "V-Satz Faelligkeit ohne Verkauf"},
      {"V lower-case text", v + 5, "k", "V-Satz Warenbezeichnung: Zeichen"},
      {"V reserve not blank", v + 200, "X", "V-Satz: Reserve"},
      {"W country not the payee's", w + 9, "NL", "W-Satz Land"},
      {"W amount shifted", w + 15, " 00000001234", "W-Satz: Betrag"},
      {"W code number not numeric", w + 6, "5A0", "W-Satz Kennzahl"},
      {"W text empty", w + 27, leer.c_str(), "W-Satz Leistung: leer"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    std::string d = gut;
    d.replace(f.at, std::strlen(f.bytes), f.bytes);
    std::ofstream(path("AZV_FALSCH.DTA"), std::ios::binary) << d;
    const std::string p = pruefen("AZV_FALSCH.DTA");
    EXPECT_EQ(p.find("OK\n"), std::string::npos) << p;
    EXPECT_NE(p.find(f.meldung), std::string::npos) << p;
  }
}

}  // namespace
}  // namespace qx::fibu::test
