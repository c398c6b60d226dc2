// The EC sales list: period names and codes and the country lookup on their
// own; the computation of a third quarter through the list's form (an
// invoice and its credit note in two months, a service kept apart by its
// kind, a key outside the list's positions), the transfer that stores the
// checked file for a manual upload (xmllint, python3-stdnum on every VAT
// id); and the refusals (a domestic customer, month 13).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/ust/elster_testutil.h"
#include "qxfibu/listen/susa_druck.h"

namespace qx::fibu::listen {

std::string ListeZM_Zeitraum(const std::string& von, const std::string& bis);
std::string zmIdFehler(const std::string& land, const std::string& id);

namespace {

TEST(ZmZeitraum, NamesOfMonthsAndQuartersAndTheCountryLookup) {
  EXPECT_EQ(ListeZM_Zeitraum("04", "06"), "2. Quartal");
  EXPECT_EQ(ListeZM_Zeitraum("05", "05"), "Mai");
  EXPECT_EQ(ListeZM_Zeitraum("03", "03"), "M\x84rz");
  EXPECT_EQ(ListeZM_Zeitraum("04", "05"), "");
  EXPECT_EQ(ListeZM_Zeitraum("13", "13"), "");
  const lang::Value paar = lang::Value::array({lang::Value::array({lang::Value("d"), lang::Value("de")})});
  EXPECT_EQ(ListeZM_EUTabelle(paar, "D  "), "DE");
  EXPECT_EQ(ListeZM_EUTabelle(lang::Value::newArray(), "nl"), "NL");
  // Domestic, non-EU and malformed ids are not filed.
  EXPECT_EQ(zmIdFehler("AT", "U13585627"), "");
  EXPECT_EQ(zmIdFehler("NL", "004495445B01"), "");
  EXPECT_NE(zmIdFehler("DE", "123456788"), "");
  EXPECT_NE(zmIdFehler("CH", "123"), "");
  EXPECT_NE(zmIdFehler("AT", "12345678"), "");
}

// Customers with their addresses and booking lines written straight into
// the period journals: an Austrian invoice of 1000 in August and its
// credit note of 200 in September, a Dutch delivery of 500 in July, a French
// service of 300 in September, and a domestic sale under key 3 (not listed).
const std::vector<std::string> kZmDaten = {
    "bK := {|k, n, l, i| KTO->(DBAPPEND()), KTO->KONTONR := k, KTO->ART := 'D', KTO->KONTOBEZ := n, "
    "KTO->(DBUNLOCK()), ADR->(DBAPPEND()), ADR->KONTONR := k, ADR->ART := 'D', ADR->FIRMA := n, ADR->LKZ := l, "
    "ADR->ID_NR := i, ADR->(DBUNLOCK())}, EVAL(bK, '10100', 'Alpen Handel', 'A', 'ATU13585627'), "
    "EVAL(bK, '10101', 'Delft BV', 'NL', 'NL004495445B01'), EVAL(bK, '10102', 'Dupont SARL', 'F', 'FR40303265045'), "
    "EVAL(bK, '10103', 'Inland GmbH', 'D', 'DE123456788')",
    "bB := {|p, s, h, b, k, sh| cDirPeriode := 'R:\\QX5\\FIRMA1\\' + p + '\\', OPENPERIODE(VAL(LEFT(p, 4)), "
    "VAL(RIGHT(p, 2))), BUCH->(DBAPPEND()), BUCH->ART := 'SA', BUCH->PERIODE := p, BUCH->SOLL := s, "
    "BUCH->HABEN := h, BUCH->BETRAG := b, BUCH->ST_SCHL := k, BUCH->ST_SH := sh, BUCH->(DBCOMMIT()), "
    "CLOSEPERIODE()}",
    "EVAL(bB, '202408', '10100', '8125', 1000, 'EG', 'H'), EVAL(bB, '202409', '8125', '10100', 200, 'EG', 'S'), "
    "EVAL(bB, '202407', '10101', '8125', 500, 'EG', 'H'), EVAL(bB, '202409', '10102', '8338', 300, 'ES', 'H'), "
    "EVAL(bB, '202409', '10103', '8400', 119, '3', 'H'), "
    "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/07\"' + CHR(13) + CHR(10) + "
    "'PERIODE-BIS = \"2024/09\"' + CHR(13) + CHR(10)), cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI')"};

// The EU service key of the list (position 21, kind S).
constexpr const char* kDienstleistung =
    "INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'ES', INFO->KEY2 := 'M', INFO->TEXT1 := '  0.00', "
    "INFO->TEXT6 := '21', INFO->TEXT8 := '  S       ', INFO->(DBUNLOCK())";

constexpr const char* kKopf =
    "DBUSEAREA(.T., , cQXLaufwerk + cQXVerzeichniss + 'QXZMKOPF.DBF', 'KOPFTEST', .T.), aR := {}, "
    "KOPFTEST->(DBEVAL({|| AADD(aR, TRIM(LKZ) + '|' + TRIM(ID_NR) + '|' + HINWEIS + '|' + LTRIM(STR(BETRAG, 15, 2)) + "
    "'|' + JAHR + '|' + TRIM(ZEITRAUM))})), KOPFTEST->(DBCLOSEAREA()), ASORT(aR)";

class Zm : public test::ElsterDemo {
 protected:
  std::vector<std::string> mit(const std::vector<std::string>& b) {
    std::vector<std::string> a = kZmDaten;
    a.insert(a.begin(), kDienstleistung);
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

TEST_F(Zm, TheQuarterIsComputedAndItsFileStoredForUpload) {
  const auto l = eval(mit(
      {"GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, {'CLICK', 'Uebertragen'}, "
       "{'EVAL', \"cPinEingabe := '123456'\"}, {'CLICK', 'Speichern'}, 13, 27}), "
       "aM := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI'), AEVAL({{'Uname', 'Demo GmbH'}, "
       "{'Ustrasse', 'Hauptstraße'}, {'Uhausnr', '1'}, {'Uplz', '80331'}, {'Uort', 'München'}}, "
       "{|a| aM := INISet(aM, 'XML', a[1], a[2])}), aM := INISet(aM, 'ELSTER', 'ZERTIFIKAT', "
       "'R:\\QX5\\ELSTER\\ZERTIFIKAT\\QXTEST.PFX'), INIWrite(aM, cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI'), "
       "QxListeZM()",
       "GuiTestLog()", kKopf,
       "STRTRAN(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI'), CHR(13) + CHR(10), '|')"}));
  ASSERT_GE(l.size(), 3u) << output_;
  // The credit note nets the Austrian row; the service keeps its kind; the
  // domestic sale under key 3 is not in the list.
  EXPECT_EQ(l[l.size() - 2],
            "{\"AT|U13585627| |800.00|2024|3. Quartal\",\"FR|40303265045|S|300.00|2024|3. Quartal\","
            "\"NL|004495445B01| |500.00|2024|3. Quartal\"}")
      << output_;
  const std::string log = l[l.size() - 3];
  EXPECT_NE(log.find("(3) ****Fehler****"), std::string::npos) << log;
  // the file named as the system has it, its real path
  EXPECT_NE(log.find("Datei f\xC3\xBCr den manuellen Upload: " +
                     path("QX5/FIRMA1/ELSTERUPLOAD/ZM_2024_3_DE123456788.xml").string()),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("erfolgreich"), std::string::npos) << log;
  EXPECT_EQ(l.back().find("123456\""), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("= \"Demo GmbH"), std::string::npos) << l.back();

  const std::string datei = path("QX5/FIRMA1/ELSTERUPLOAD/ZM_2024_3_DE123456788.xml").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << output_;
  const std::string xsd = path("QX5/ELSTER/XSD/ZMDO.xsd").string();
  EXPECT_EQ(os::test::shellOutput("xmllint --noout --schema '" + xsd + "' '" + datei + "' 2>&1"),
            datei + " validates\n");
  // The company's street and town keep their letters, in the document's
  // ISO-8859-15.
  const std::string inhalt = os::test::readFile(datei);
  for (const char* z : {"<Strasse>Hauptstra\xDF" "e</Strasse>", "<Ort>M\xFCnchen</Ort>"})
    EXPECT_NE(inhalt.find(z), std::string::npos) << z << "\n" << inhalt;
  // Every VAT id of the file, and the own one, checked by python3-stdnum.
  const std::string ids = os::test::shellOutput(
      "/usr/bin/python3 -c \"import re,sys; from stdnum.eu import vat; t=open(sys.argv[1],encoding='latin-1').read(); "
      "z=re.findall(r'<Land>(..)</Land><UStIdNr>([^<]*)</UStIdNr><Betrag>([^<]*)</Betrag><Art>(.)</Art>', t); "
      "e=re.search(r'<Unternehmer><UStIdNr>([^<]*)<', t).group(1); "
      "print(e, vat.is_valid(e), [(a+b, vat.is_valid(a+b), c, d) for a,b,c,d in z])\" '" +
      datei + "' 2>&1");
  EXPECT_EQ(ids,
            "DE123456788 True [('ATU13585627', True, '800', 'L'), ('FR40303265045', True, '300', 'S'), "
            "('NL004495445B01', True, '500', 'L')]\n")
      << ids;
}

// The cover sheet printed from the list (F6 "Drucken", then "Drucken" in
// the menu) sums up the list: its number of rows and their total, not an
// empty row.
TEST_F(Zm, TheCoverSheetNamesTheRowsAndTheirTotal) {
  const auto l = eval(mit(
      {"cZMAusgabe := 'DATEI', GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, {'CLICK', 'Drucken'}, "
       "13, 27}), QxListeZM()",
       "GuiTestLog()"}));
  ASSERT_GE(l.size(), 1u) << output_;
  std::string pdf;
  for (const char* datei : {"QX5/TEMP/ZM_DECKBLATT.PDF", "QX5/TEMP/ZM_LISTE.PDF"})
    if (std::filesystem::exists(path(datei)))
      pdf += os::test::shellOutput("pdftotext -layout '" + path(datei).string() + "' - 2>&1");
  ASSERT_NE(pdf.find("Zusammenfassende Meldung - Deckblatt"), std::string::npos) << output_ << pdf;
  const std::string deckblatt = pdf.substr(pdf.find("Zusammenfassende Meldung - Deckblatt"));
  for (const char* z : {"Zeilen 3", "3 Zeilen der Meldung, Summe", "1.600,00"})
    EXPECT_NE(deckblatt.find(z), std::string::npos) << z << "\n" << pdf;
}

// The quarter's periods typed as a clerk types them, "2024/07", "07/2024"
// or "202407", are the same quarter: its rows are computed alike.
TEST_F(Zm, PeriodsTypedAnyOfTheThreeWaysAreTheQuarter) {
  const std::string leeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
  std::vector<std::string> laeufe;
  for (const auto& [von, bis] : {std::pair{"2024/07", "2024/09"}, std::pair{"07/2024", "09/2024"},
                                 std::pair{"202407", "202409"}}) {
    laeufe.push_back("GuiTestScript({{'CLICK', 'Ermitteln'}, " + leeren + "'" + von + "', 13, " + leeren + "'" + bis +
                     "', {'CLICK', 'Speichern'}, 13, 27}), QxListeZM()");
    laeufe.push_back(kKopf);
  }
  const auto l = eval(mit(laeufe));
  ASSERT_GE(l.size(), 6u) << output_;
  for (std::size_t i = l.size() - 5; i < l.size(); i += 2)
    EXPECT_EQ(l[i],
              "{\"AT|U13585627| |800.00|2024|3. Quartal\",\"FR|40303265045|S|300.00|2024|3. Quartal\","
              "\"NL|004495445B01| |500.00|2024|3. Quartal\"}")
        << i << output_;
}

TEST_F(Zm, ADomesticCustomerAndMonth13AreRefused) {
  const auto l = eval(mit(
      {"INFO->(DBSEEK('ST' + PADR('3', 15))), INFO->(RLOCK()), INFO->TEXT6 := '41', INFO->(DBUNLOCK())",
       "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, {'CLICK', 'Uebertragen'}, 13, 27}), "
       "QxListeZM()",
       "GuiTestLog()",
       "INIWrite(INISet(INIRead(cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI'), 'WERTE', 'PERIODE-BIS', "
       "'2024/13'), cQXLaufwerk + cQXVerzeichniss + 'QxListeZM.DBI'), "
       "GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, 13, 27}), QxListeZM()",
       "GuiTestLog()", kKopf}));
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_NE(l[l.size() - 4].find("Inlandskunde (DE) in der ZM"), std::string::npos) << l[l.size() - 4];
  EXPECT_NE(l[l.size() - 4].find("Inland GmbH"), std::string::npos) << l[l.size() - 3];
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/ELSTERUPLOAD"))) << output_;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXLISTEZMDATEN.XML")));
  EXPECT_NE(l[l.size() - 2].find("Monat 13"), std::string::npos) << l[l.size() - 2];
  // The refused range leaves the last computation as it was.
  EXPECT_NE(l.back().find("DE|123456788| |119.00"), std::string::npos) << l.back();
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

// The demo company's first quarter of 2024: the EU service to Austria and
// the EU delivery to France.
TEST_F(Zm, TheDemoFirstQuarterIsStoredForUpload) {
  const auto l = eval(
      {"INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + "
       "'PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10) + '[XML]' + CHR(13) + CHR(10) + 'Uname = \"Demo GmbH\"' + "
       "CHR(13) + CHR(10) + 'Ustrasse = \"Hauptstraße\"' + CHR(13) + CHR(10) + 'Uplz = \"80331\"' + CHR(13) + "
       "CHR(10) + 'Uort = \"München\"' + CHR(13) + CHR(10) + '[ELSTER]' + CHR(13) + CHR(10) + "
       "'ZERTIFIKAT = \"Q:\\\\QX5\\\\ELSTER\\\\ZERTIFIKAT\\\\QXTEST.PFX\"'), cQXLaufwerk + cQXVerzeichniss + "
       "'QxListeZM.DBI'), GuiTestScript({{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, {'CLICK', 'Uebertragen'}, "
       "{'EVAL', \"cPinEingabe := '123456'\"}, {'CLICK', 'Speichern'}, 13, 27}), QxListeZM()",
       kKopf});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "{\"AT|U13585627|S|1500.00|2024|1. Quartal\",\"FR|40303265045| |4200.00|2024|1. Quartal\"}")
      << output_;
  const std::string datei = path("QX5/FIRMA1/ELSTERUPLOAD/ZM_2024_1_DE123456788.xml").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << output_;
  EXPECT_EQ(os::test::shellOutput("xmllint --noout --schema '" + path("QX5/ELSTER/XSD/ZMDO.xsd").string() + "' '" +
                                  datei + "' 2>&1"),
            datei + " validates\n");
}

}  // namespace
}  // namespace qx::fibu::listen
