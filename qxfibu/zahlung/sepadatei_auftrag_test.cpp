// The SEPA file run of an order on the demo company (own bank 1200, the
// demo's settings with their creditor identifier and folders): an SZ order
// of other payments becomes a pain.001 file, a direct-debit order a
// pain.008 file with its first debits before its recurring ones; each file
// passes xmllint against the bank's schema and the Python reader's sums.
// Only a complete file sets ERSTDAT and the mandates' last-debit dates; a
// second run asks; a head whose totals differ from its positions, a past
// collection date and a failed rename write nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

// The settings the order window hands on: the creditor identifier and the
// folder of the files, R:\QX5\TEMP\SEPA\ (made by the fixture).
#define SEPA_INI                                                                                              \
  "aSepaDBI := INISet(INISet(INISet(INISet({}, 'PARAMETER', 'CI', 'DE98ZZZ09999999999'), 'PARAMETER-SZ', " \
  "'VERZ', 'R:\\QX5\\TEMP\\SEPA'), 'PARAMETER-LD', 'VERZ', 'R:\\QX5\\TEMP\\SEPA'), 'PARAMETER', "     \
  "'EINZELBUCH', 'N'), "

// The order tables and the window's context of an SZ order 24010001 of the
// own bank 1200 with two other payments, its positions and totals built as
// the selection window leaves them.
#define SZ_KONTEXT                                                                                                  \
  SEPA_INI "cp_sbnr := '007', cp_datum := '15.03.2024', tfErstellt := .F., cAuftragsnummer := '24010001', "       \
           "nVerband := 0, nURV := 0, cBuchArt := 'SZ', cOPArt := 'D', cRechFArt := 'R', "                          \
           "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), opendbf('QXSEPA_S', 'SEPASPLIT'), "     \
           "opendbf('QXSEPA_SZ', 'SEPASONSZ'), "
// The window's context again in a later run of the program, on the order written before.
const char* kSZWieder = SZ_KONTEXT "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001')), SEPAKOPF->NUMMER";
const char* kSZ =
    SZ_KONTEXT "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24010001', SEPAKOPF->ART := 'SZ', SEPAKOPF->KONTONR := '1200', "
    "SEPAKOPF->UMLKONTO := '1360', SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->(DBUNLOCK()), "
    "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '0001', SEPASONSZ->SOLL := '4930', "
    "SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', SEPASONSZ->BETRAG := 100.50, SEPASONSZ->SUCHKODE := 'MUELLER', "
    "SEPASONSZ->IBAN := 'DE02120300000000202051', SEPASONSZ->BIC := 'BYLADEM1001', "
    "SEPASONSZ->INHABER := 'M\xc3\xbcller & S\xc3\xb6hne', SEPASONSZ->VZWECK1 := 'Miete M\xc3\xa4rz', "
    "SEPASONSZ->VZWECK2 := 'Objekt #7; Caf\xc3\xa9', SEPASONSZ->BEL_NR := 'SZ-1', SEPASONSZ->(DBUNLOCK()), "
    "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '0002', SEPASONSZ->SOLL := '4200', "
    "SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', SEPASONSZ->BETRAG := 19.99, SEPASONSZ->SUCHKODE := 'OBRIEN', "
    "SEPASONSZ->IBAN := 'DE12500105170648489890', SEPASONSZ->BIC := 'GENODEF1S04', "
    "SEPASONSZ->INHABER := 'Sean O' + CHR(39) + 'Brien', SEPASONSZ->VZWECK1 := 'Auslage 03/2024', "
    "SEPASONSZ->BEL_NR := 'SZ-2', SEPASONSZ->(DBUNLOCK()), "
    "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24010001', SEPASPLIT->KONTONR := '4930', SEPASPLIT->BETRAG := 100.50, "
    "SEPASPLIT->SONSZNR := '0001', SEPASPLIT->FART := 'G', SEPASPLIT->(DBUNLOCK()), "
    "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24010001', SEPASPLIT->KONTONR := '4200', SEPASPLIT->BETRAG := 19.99, "
    "SEPASPLIT->SONSZNR := '0002', SEPASPLIT->FART := 'G', SEPASPLIT->(DBUNLOCK()), "
    "SEPASONSZ->(DBCOMMIT()), SEPASPLIT->(DBCOMMIT()), SEPAKOPF->(DBCOMMIT()), QxSepa_PosLaufSonsZ(), QxSepa_KopfUpdate(), "
    "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001')), STR(SEPAKOPF->ABANZAHL) + STR(SEPAKOPF->ABBETRAG, 14, 2)";

const char* kKopf = "SEPAKOPF->ERSTDAT + '|' + SEPAKOPF->ERSTSB";

class SepaAuftrag : public FibuDemoDatei {
 protected:
  void SetUp() override {
    FibuDemoDatei::SetUp();
    std::filesystem::create_directories(path("QX5/TEMP/SEPA"));
  }
  // The folder of the files (VERZ of the settings).
  std::string ordner() { return "QX5/TEMP/SEPA/"; }
};

TEST_F(SepaAuftrag, AnSZOrderBecomesAValidCreditTransferFile) {
  auto r = eval({kSZ, "GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst()", "GuiTestLog()", kKopf});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "\"     2        120.49\"") << output_;
  const std::string datei = path(ordner() + "SonstigeZahlung_24010001.XML").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << r[2] << "\n" << output_;
  EXPECT_NE(r[2].find("SEPA-Datei"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("wurde erstellt"), std::string::npos) << r[2];
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=2 sum=120.49 blocks=TRF");
  const std::string x = os::test::readFile(datei);
  EXPECT_NE(x.find("<Nm>M\xc3\xbcller &amp; S\xc3\xb6hne</Nm>"), std::string::npos) << x;
  EXPECT_NE(x.find("<Nm>Sean O&apos;Brien</Nm>"), std::string::npos) << x;
  EXPECT_NE(x.find("<Ustrd>Miete M\xc3\xa4rz"), std::string::npos) << x;
  EXPECT_NE(x.find("Objekt  7  Caf "), std::string::npos) << x;
  EXPECT_NE(x.find("<ReqdExctnDt>2024-03-20</ReqdExctnDt>"), std::string::npos);
  EXPECT_NE(x.find("<CreDtTm>2024-03-15T"), std::string::npos);
  EXPECT_EQ(r[3], "\"20240315|007  \"");
  EXPECT_FALSE(std::filesystem::exists(datei + ".TMP"));
}

TEST_F(SepaAuftrag, ASecondRunAsksAndAFailedRenameSetsNothing) {
  // the file's name is taken by a folder: the rename fails, ERSTDAT stays empty
  std::filesystem::create_directories(path(ordner() + "SonstigeZahlung_24010001.XML"));
  auto r = eval({kSZ, "GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst()", "GuiTestLog()", kKopf});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("nicht erstellt"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "\"        |     \"");
  std::filesystem::remove(path(ordner() + "SonstigeZahlung_24010001.XML"));

  // written once; a second run answered No writes nothing and keeps the head
  r = eval({kSZWieder, "GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst()", kKopf,
            "FERASE('R:\\QX5\\TEMP\\SEPA\\SonstigeZahlung_24010001.XML'), "
            "SEPAKOPF->(RLOCK()), SEPAKOPF->ERSTDAT := '20240301', SEPAKOPF->(DBUNLOCK()), "
            "GuiTestScript({{'CLICK', 'Nein'}}), QxSepa_DatErst()",
            "GuiTestLog()", kKopf});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[2], "\"20240315|007  \"");
  EXPECT_NE(r[4].find("bereits erstellt. Noch einmal erstellen?"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], "\"20240301|007  \"");
  EXPECT_FALSE(std::filesystem::exists(path(ordner() + "SonstigeZahlung_24010001.XML")));
}

TEST_F(SepaAuftrag, HeadTotalsThatDifferFromThePositionsAreRefused) {
  auto r = eval({kSZ,
                 "SEPAKOPF->(RLOCK()), SEPAKOPF->ABBETRAG := 120.50, SEPAKOPF->(DBUNLOCK()), "
                 "GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst()",
                 "GuiTestLog()", kKopf});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("Auftragssumme 120.50 (2 Zahlungen) weicht von den Positionen 120.49 (2 Zahlungen) ab!"),
            std::string::npos)
      << r[2];
  EXPECT_EQ(r[3], "\"        |     \"");
  EXPECT_FALSE(std::filesystem::exists(path(ordner() + "SonstigeZahlung_24010001.XML")));
}

TEST_F(SepaAuftrag, AnOrderWithoutPaymentsAndAMissingFolder) {
  auto r = eval({kSZ,
                 "SEPAKOPF->(RLOCK()), SEPAKOPF->ABANZAHL := 0, SEPAKOPF->(DBUNLOCK()), GuiTestScript({13}), "
                 "QxSepa_DatErst()",
                 "GuiTestLog()", "SELECT('SEPASONSZ')"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[2].find("Keine Zahlungen vorhanden!"), std::string::npos) << r[2];
  EXPECT_EQ(r[3], "0");  // the other payments' table is closed again
}

// A debit order with the positions of its file (kept: the file was written
// once, and the clerk writes it again): debtor 10001's unused core mandate
// is a first debit, debtor 10000's used one recurring.
const char* kLD =
    SEPA_INI "cp_sbnr := '007', cp_datum := '15.03.2024', cAuftragsnummer := '24010002', nVerband := 0, nURV := 0, "
    "cBuchArt := 'LD', cOPArt := 'D', cRechFArt := 'R', opendbf('QXSEPA_K', 'SEPAKOPF'), "
    "opendbf('QXSEPA_P', 'SEPAPOS'), opendbf('QXSEPA_S', 'SEPASPLIT'), "
    "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24010002', SEPAKOPF->ART := 'LD', SEPAKOPF->ZART := 2, "
    "SEPAKOPF->KONTONR := '1200', SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->ABANZAHL := 3, "
    "SEPAKOPF->ABBETRAG := 60.75, SEPAKOPF->ERSTDAT := '20240301', SEPAKOPF->(DBUNLOCK()), "
    "bPos := {|nr, kto, betrag, art| QXSEEK('BANK', 1, kto), SEPAPOS->(DBAPPEND()), SEPAPOS->NUMMER := '24010002', "
    "SEPAPOS->POSNR := nr, SEPAPOS->KONTONR := kto, SEPAPOS->BETRAG := betrag, SEPAPOS->IBAN := BANK->IBAN, "
    "SEPAPOS->BIC := BANK->BIC, SEPAPOS->INHABER := IF(EMPTY(BANK->INHABER), 'Kunde ' + kto, BANK->INHABER), "
    "SEPAPOS->SP_MANNR := IF(art == '0', 'SCHMIDT-CORE-01', 'MUELLER-CORE-01'), "
    "SEPAPOS->SP_UDAT := '20240105', SEPAPOS->SP_MANART := art, SEPAPOS->(DBUNLOCK())}, "
    "EVAL(bPos, '0001', '10000', 30.25, '1'), EVAL(bPos, '0002', '10001', 10, '0'), "
    "EVAL(bPos, '0003', '10001', 20.50, '0'), SEPAPOS->(DBCOMMIT()), SEPAKOPF->(DBSETORDER(1), DBSEEK('LD24010002')), "
    "SEPAKOPF->NUMMER";

const char* kMandatDaten =
    "QXSEEK('BANK', 1, '10000'), c := BANK->SP_LDAT2, QXSEEK('BANK', 1, '10001'), c + '|' + BANK->SP_LDAT2";

TEST_F(SepaAuftrag, ADebitOrderWritesFirstBeforeRecurringAndThenItsMandates) {
  auto r = eval({kLD, kMandatDaten, "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}), QxSepa_DatErst()", "GuiTestLog()",
                 kMandatDaten, kKopf});
  ASSERT_EQ(r.size(), 6u) << output_;
  const std::string datei = path(ordner() + "Basislastschrift_24010002.XML").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << r[3];
  EXPECT_EQ(sepaSchemaPruefung(datei, true), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=3 sum=60.75 blocks=FRST,RCUR");
  const std::string x = os::test::readFile(datei);
  EXPECT_NE(x.find("<Id>DE98ZZZ09999999999</Id>"), std::string::npos);
  EXPECT_NE(x.find("<Cd>CORE</Cd>"), std::string::npos);
  EXPECT_LT(x.find("<EndToEndId>24010002   0002</EndToEndId>"), x.find("<EndToEndId>24010002   0001</EndToEndId>"));
  EXPECT_EQ(r[4], "\"20240320|20240320\"") << r[1];
  EXPECT_NE(r[1], r[4]);
  EXPECT_EQ(r[5], "\"20240315|007  \"");
}

TEST_F(SepaAuftrag, APastCollectionDateIsRefusedAndTheMandatesStay) {
  auto r = eval({kLD, "SEPAKOPF->(RLOCK()), SEPAKOPF->ABDATUM := '20240314', SEPAKOPF->(DBUNLOCK())", kMandatDaten,
                 "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}), QxSepa_DatErst()", "GuiTestLog()", kMandatDaten, kKopf});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_NE(r[4].find("Einzugsdatum liegt in der Vergangenheit!"), std::string::npos) << r[4];
  EXPECT_EQ(r[5], r[2]);
  EXPECT_EQ(r[6], "\"20240301|     \"");
  EXPECT_FALSE(std::filesystem::exists(path(ordner() + "Basislastschrift_24010002.XML")));
}


// The mandates' dates are written only once the whole file is in place: a
// file that cannot be put under its name leaves them, and the head, as
// they were.
TEST_F(SepaAuftrag, AFailedDebitFileRecordsNoMandate) {
  std::filesystem::create_directories(path(ordner() + "Basislastschrift_24010002.XML"));
  auto r = eval({kLD, kMandatDaten, "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}), QxSepa_DatErst()",
                 "GuiTestLog()", kMandatDaten, kKopf});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_NE(r[3].find("kann nicht ersetzt werden"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], r[1]);
  EXPECT_EQ(r[5], "\"20240301|     \"");
  EXPECT_TRUE(std::filesystem::is_empty(path(ordner() + "Basislastschrift_24010002.XML")));
  for (const auto& e : std::filesystem::directory_iterator(path(ordner())))
    EXPECT_EQ(e.path().extension(), ".XML") << e.path();
}

}  // namespace
}  // namespace qx::fibu::test
