// The filing of the VAT advance return: the text helpers on their own; the
// whole course from the print run through the filing dialog (the stand-in
// checks the document, a send stores it for a manual upload and is reported
// as failed), read back with xmllint against the shipped schema; a wrong
// PIN; the input checks and box 83 without UVA.VBT.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"
#include "qxfibu/ust/elster.h"
#include "qxfibu/ust/elster_testutil.h"

namespace qx::fibu::listen {
namespace {

TEST(ElsterText, TaxOfficeAnswersAndTheXmlCleaner) {
  const std::string laender =
      "<EricHoleFinanzamtLandNummern>\r\n\t<Name>vor der Nummer</Name>\r\n\t<FinanzamtLandNummer> 9x1 "
      "</FinanzamtLandNummer>\r\n\t<Name>Bayern</Name>\r\n<Name>ohne Zeilenende</Name>";
  lang::Value l = ElsterTabFill(laender);
  ASSERT_EQ(l.arr().items.size(), 2u);
  EXPECT_EQ(l.arr().items[0].arr().items[0].text(), "");
  EXPECT_EQ(l.arr().items[1].arr().items[0].text(), "91");
  EXPECT_EQ(l.arr().items[1].arr().items[1].text(), "Bayern");
  // An office number is only trimmed; names go to the DOS code page.
  l = ElsterTabFill("<EricHoleFinanzaemter>\r\n<BuFaNummer> 91-98 </BuFaNummer>\r\n<Name>M\xFCnchen</Name>\r\n");
  ASSERT_EQ(l.arr().items.size(), 1u);
  EXPECT_EQ(l.arr().items[0].arr().items[0].text(), "91-98");
  EXPECT_EQ(l.arr().items[0].arr().items[1].text(), "M\x81nchen");
  EXPECT_EQ(ElsterTabFill("<Andere>\r\n<Name>x</Name>\r\n").arr().items.size(), 0u);
  EXPECT_EQ(Text2XML("M\x81ller & S\x94hne 'GmbH' <\"Nord\">"), "M\x81ller + S\x94hne GmbH Nord");
}

using test::mit;

constexpr const char* kVariablen = test::kListenBuchVariablen;

std::string buche(const char* beleg, const char* stSH, const char* soll, const char* haben, double betrag,
                  const char* schl, double steuer) {
  return test::listenBuchung(beleg, "20240515", stSH, soll, haben, betrag, schl, steuer, beleg);
}

// 2024/05: revenue 1234.56 + 234.57 at 19 %, input tax 234.57, an EU
// delivery of 800 and an EU acquisition of 1000.
const std::vector<std::string> kBuchungen = {
    kVariablen,
    "cPeriode := '202405', OPENPERIODE(2024, 5)",
    buche("U-1", "H", "1200", "8400", 1469.13, "3", 234.57),
    buche("V-1", "S", "4200", "1200", 1469.13, "9", 234.57),
    buche("E-1", "H", "1200", "8400", 800, "EG", 0),
    buche("E-2", "S", "3400", "1600", 1000, "E19", 0),
    "CLOSEPERIODE()"};

class Elster : public test::ElsterDemo {
 protected:
  // The clerk's filing settings: sender, tax number, the demo certificate.
  std::string einstellungen(bool zertifikat = true) {
    return "INIWrite(INIRead('[ABSENDER]' + CHR(13) + CHR(10) + 'NAME = \"Demo GmbH\"' + CHR(13) + CHR(10) + "
           "'STR = \"Hauptstraße 1\"' + CHR(13) + CHR(10) + 'PLZ = \"80331\"' + CHR(13) + CHR(10) + "
           "'ORT = \"München\"' + CHR(13) + CHR(10) + '[FINANZAMT]' + CHR(13) + CHR(10) + 'NR = \"9198\"' + "
           "CHR(13) + CHR(10) + 'BEZIRK = \"0113\"' + CHR(13) + CHR(10) + 'UNTERSCHNR = \"1001\"' + CHR(13) + "
           "CHR(10) + 'PRUEFFZIFFER = \"0\"' + CHR(13) + CHR(10) + '[ELSTER]' + CHR(13) + CHR(10) + "
           "'ZERTIFIKAT = \"" +
           std::string(zertifikat ? "R:\\\\QX5\\\\ELSTER\\\\ZERTIFIKAT\\\\QXTEST.PFX" : "") +
           "\"' + CHR(13) + CHR(10)), 'QXELSTER.DBI')";
  }
  // The March-like print run with only the filing mark, the dialog driven
  // by the steps given (after the selection mask).
  std::string lauf(const std::string& schritte) {
    return "ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON', '2024/05'), "
           "'WERTE', 'SPALTE-PERIODE-BIS', '2024/05'), 'QXLISTEUVA.DBI'), aDruckListe := {'NEIN', 'NEIN', 'NEIN', "
           "'JA'}, aUVAINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEUVA.INI'), "
           "GuiTestScript({{'CLICK', 'Speichern'}, " +
           schritte + "}), ListeUVA(-5)";
  }
  std::string upload() {
    for (const auto& e : std::filesystem::directory_iterator(path("QX5/FIRMA1/ELSTERUPLOAD")))
      return e.path().string();
    return {};
  }
};

TEST_F(Elster, ACheckedReturnIsStoredForUploadAndTheSendReportedAsFailed) {
  const auto l = eval(mit(kBuchungen, {einstellungen(),
                                       lauf("{'EVAL', \"cPinEingabe := '123456'\"}, {'CLICK', 'Pruefen'}, "
                                            "{'CLICK', 'Senden'}, {'CLICK', 'Speichern'}"),
                                       "STRTRAN(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXELSTERREPORT.DAT'), CHR(13) + CHR(10), '|')",
                                       "QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXELSTER.DBI')"}));
  ASSERT_GE(l.size(), 2u) << output_;
  const std::string bericht = l[l.size() - 2];
  // Newest entry first: the failed send naming the stored file, then the
  // passed check in test mode.
  EXPECT_NE(bericht.find("****Fehler****"), std::string::npos) << bericht << output_;
  EXPECT_NE(bericht.find("Code 610101210"), std::string::npos) << bericht;
  EXPECT_NE(bericht.find("\xC3\x9C" "bertragung an die Finanzverwaltung ist in dieser Installation nicht m\xC3\xB6glich. "
                         "Datei f\xC3\xBCr den manuellen Upload: " +
                         path("QX5/FIRMA1/ELSTERUPLOAD/UStVA_2024_05_9198011310010.xml").string()),
            std::string::npos)
      << bericht;
  EXPECT_NE(bericht.find("Testmodus: Daten f\xC3\xBCr den Transfer bereit gestellt."), std::string::npos) << bericht;
  EXPECT_EQ(bericht.find("erfolgreich"), std::string::npos) << bericht;
  EXPECT_EQ(bericht.find("123456"), std::string::npos) << bericht;
  EXPECT_EQ(l.back().find("123456"), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("9198"), std::string::npos) << l.back();

  const std::string datei = upload();
  ASSERT_FALSE(datei.empty());
  const std::string xsd = path("QX5/ELSTER/XSD/UStVA.xsd").string();
  EXPECT_EQ(os::test::shellOutput("xmllint --noout --schema '" + xsd + "' '" + datei + "' 2>&1"),
            datei + " validates\n");
  const std::string inhalt = lies("QX5/FIRMA1/ELSTERUPLOAD/UStVA_2024_05_9198011310010.xml");
  // 81 files its whole-euro base, 41 and 89 their bases, 61 and 66 their
  // tax with the sign turned, 83 the advance payment: 234.46 + 190 - 190 -
  // 234.57 (the input tax keeps its cents, the output tax is cut once).
  for (const char* z : {"<Kz41>800</Kz41>", "<Kz61>190.00</Kz61>", "<Kz66>234.57</Kz66>", "<Kz81>1234</Kz81>",
                        "<Kz83>-0.11</Kz83>", "<Kz89>1000</Kz89>", "<Testmerker>700000004</Testmerker>",
                        "<Vorgang>send-Auth</Vorgang>", "<Zeitraum>05</Zeitraum>",
                        // the sender's street and town with their letters, in the document's ISO-8859-15
                        "<Strasse>Hauptstra\xDF" "e 1</Strasse>", "<Ort>M\xFCnchen</Ort>"})
    EXPECT_NE(inhalt.find(z), std::string::npos) << z << "\n" << inhalt;
  EXPECT_EQ(inhalt.find("123456"), std::string::npos);
}

TEST_F(Elster, AWrongPinIsReportedAndTheSendRefused) {
  const auto l = eval(mit(kBuchungen, {einstellungen(),
                                       lauf("{'EVAL', \"cPinEingabe := '999999'\"}, {'CLICK', 'Pruefen'}, "
                                            "{'CLICK', 'Senden'}, 13, {'CLICK', 'Abbruch'}"),
                                       "GuiTestLog()",
                                       "STRTRAN(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXELSTERREPORT.DAT'), CHR(13) + CHR(10), '|')",
                                       "FILE(cQXLaufwerk + cQXVerzeichniss + 'QXELSTER.DBI')"}));
  ASSERT_GE(l.size(), 3u) << output_;
  EXPECT_NE(l[l.size() - 3].find("Zuerst Elster-Check aufrufen oder Fehler vorhanden !"), std::string::npos)
      << l[l.size() - 3];
  EXPECT_NE(l[l.size() - 2].find("****Fehler****|Pin-Eingabe fehlerhaft."), std::string::npos) << l[l.size() - 2];
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/ELSTERUPLOAD")));
  // Esc keeps the clerk's settings file as it was (written by the test).
  EXPECT_EQ(l.back(), ".t.");
}

// The demo company's own settings (sender and certificate in QXELSTER.DBI,
// tax office and tax number in QXLISTEUVA.DBI): the clerk types the PIN only.
TEST_F(Elster, TheDemoSettingsNeedOnlyThePin) {
  const auto l = eval(mit(kBuchungen, {lauf("{'EVAL', \"cPinEingabe := '123456'\"}, {'CLICK', 'Pruefen'}, "
                                            "{'CLICK', 'Abbruch'}"),
                                       "STRTRAN(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXELSTERREPORT.DAT'), "
                                       "CHR(13) + CHR(10), '|')",
                                       "QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXELSTERKOMPLETT.XML')"}));
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_NE(l[l.size() - 2].find("Testmodus: Daten f\xC3\xBCr den Transfer bereit gestellt."), std::string::npos)
      << l[l.size() - 2] << output_;
  EXPECT_NE(l.back().find("<Steuernummer>9198011310010</Steuernummer>"), std::string::npos) << l.back();
  EXPECT_NE(l.back().find("<Name>Demo GmbH</Name>"), std::string::npos) << l.back();
}

TEST_F(Elster, InputChecksAndBox83WithoutUvaVbt) {
  struct Fall {
    const char* setzen;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"cAbsenderOrt := ''", "Absender-Adesse nicht Vollst\xC3\xA4ndig !"},
      {"cFaBezirksnummer := '113'", "Finanzamt Ordnungsnr. falsch ! Mit F4 Vervollst\xC3\xA4ndigen"},
      {"cPinEingabe := SPACE(20)", "PIN-Eingabe unvollst\xC3\xA4ndig!"},
      {"aUVAINI := {}", "Kz 83 nicht ermittelbar"},
      {"cFaPrueffziffer := '0'", ""},
  };
  std::vector<std::string> t = {
      "aElsterINI := INIRead(cQXLaufwerk + '\\QX5\\ELSTER\\INI\\QXELSTER.INI'), aUVA := {}, "
      "AEVAL(ARRAY(100), {|x, i| AADD(aUVA, {0, 0})}), cJahr := '2025', cMonat := '01', cQuartal := '40', "
      "TFTransferUVA := .T., TFTransferDauerfrist := .F., tfTransferTestdaten := .F., cBemessung := '81', "
      "cZertifikatPfad := 'X.PFX', cPinEingabe := '1', cFaNr := '9198', cFaBezirksnummer := '0113', "
      "cFaUnterschNr := '1001', cFaPrueffziffer := '0', cAbsenderName := 'A', cAbsenderStr := 'B', "
      "cAbsenderPLZ := '80331', cAbsenderOrt := 'C', cAbsenderTel := '', cAbsenderEMAIL := '', "
      "aUVAINI := INIRead(cQXLaufwerk + cQXVerzeichniss + 'QXLISTEUVA.INI'), aSic := ACLONE(aUVAINI)"};
  for (const Fall& f : faelle)
    t.push_back(std::string("cF := '', ") + f.setzen +
                ", lOk := ElsterDatenErmitteln(@cF), cPinEingabe := '1', cAbsenderOrt := 'C', "
                "cFaBezirksnummer := '0113', aUVAINI := aSic, STRTRAN(IIF(lOk, 'OK ' + cElsterPositionen, cF), CHR(13) + CHR(10), '|')");
  const auto l = eval(t);
  ASSERT_GE(l.size(), std::size(faelle)) << output_;
  for (std::size_t i = 0; i < std::size(faelle); ++i) {
    const std::string& z = l[l.size() - std::size(faelle) + i];
    if (*faelle[i].meldung) {
      EXPECT_NE(z.find(faelle[i].meldung), std::string::npos) << z;
    }
  }
  // All boxes 0: box 83 still goes out with 0.00.
  EXPECT_EQ(l.back(), "\"OK <Kz83>0.00</Kz83>|\"") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen

namespace qx::fibu::listen {
namespace {

// The demo company's March 2024 (every tax key of the return, the discounts
// of two payments) filed with the demo's settings: the boxes derived by
// hand from the demo bookings.  81: 2000 + 500 + 1200 - 100 + 504.20 (cash
// sales) - 40 (discount) = 4064.20, cut to 4064, tax 772.16; 86: 373.83 ->
// 373, tax 26.11; 66: 285 - 5.70 (discount) + 7 - 19 (a supplier's credit
// note) = 267.30; 46/47/67: 800, 152; 89/61: 2000, 380; 83 = 772.16 +
// 26.11 + 380 + 152 - 267.30 - 380 - 152 = 530.97.
TEST_F(Elster, TheDemoMarchIsFiledForUpload) {
  const auto l = eval({"ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', 'SPALTE-PERIODE-VON', "
                       "'2024/03'), 'WERTE', 'SPALTE-PERIODE-BIS', '2024/03'), 'QXLISTEUVA.DBI'), "
                       "aDruckListe := {'NEIN', 'NEIN', 'NEIN', 'JA'}, aUVAINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
                       "'QXLISTEUVA.INI'), GuiTestScript({{'CLICK', 'Speichern'}, {'EVAL', \"cPinEingabe := '123456'\"}, "
                       "{'CLICK', 'Pruefen'}, {'CLICK', 'Senden'}, {'CLICK', 'Speichern'}}), ListeUVA(-5)",
                       "STRTRAN(QxMemoRead(cQXLaufwerk + cQXVerzeichniss + 'QXELSTERREPORT.DAT'), CHR(13) + CHR(10), '|')"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_NE(l.back().find("Code 610101210"), std::string::npos) << l.back() << output_;
  const std::string datei = path("QX5/FIRMA1/ELSTERUPLOAD/UStVA_2024_03_9198011310010.xml").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << output_;
  EXPECT_EQ(os::test::shellOutput("xmllint --noout --schema '" + path("QX5/ELSTER/XSD/UStVA.xsd").string() + "' '" +
                                  datei + "' 2>&1"),
            datei + " validates\n");
  std::string kz;
  const std::string t = lies("QX5/FIRMA1/ELSTERUPLOAD/UStVA_2024_03_9198011310010.xml");
  for (std::size_t p = 0; (p = t.find("<Kz", p)) != std::string::npos; p = t.find('>', p)) {
    const std::size_t e = t.find("</Kz", p);
    kz += t.substr(p + 3, e - p - 3) + " ";
  }
  // Kz 66 with the 19.00 input tax of the cost reports' March booking
  EXPECT_EQ(kz, "21>1500 41>4200 46>800 47>152.00 61>380.00 66>286.30 67>152.00 81>4064 83>511.97 86>373 89>2000 ") << t;
}

}  // namespace
}  // namespace qx::fibu::listen
