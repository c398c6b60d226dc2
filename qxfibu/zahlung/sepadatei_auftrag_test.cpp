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
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/zahlung/sepa_testutil.h"
#include "qxfibu/zahlung/sepadatei_testutil.h"

namespace qx::fibu::test {
namespace {

// The company's SEPA settings (the file cSepaDBI, which the run reads) and
// the order window's copy of them: the creditor identifier and the folder
// of the files, R:\QX5\TEMP\SEPA\ (made by the fixture).
#define SEPA_INI                                                                                              \
  "aSepaDBI := INISet(INISet(INISet(INISet(INIReadDBF(cSepaDBI := 'QxSepa_' + TRIM(cQXFirma) + '.DBI'), "   \
  "'PARAMETER', 'CI', 'DE98ZZZ09999999999'), 'PARAMETER-SZ', "                                              \
  "'VERZ', 'R:\\QX5\\TEMP\\SEPA'), 'PARAMETER-LD', 'VERZ', 'R:\\QX5\\TEMP\\SEPA'), 'PARAMETER', "     \
  "'EINZELBUCH', 'N'), INIWriteDBF(aSepaDBI, cSepaDBI), "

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
const char* kSZDaten =
    SZ_KONTEXT "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24010001', SEPAKOPF->ART := 'SZ', SEPAKOPF->KONTONR := '1200', "
    "SEPAKOPF->UMLKONTO := '1360', SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->(DBUNLOCK()), "
    "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '0001', SEPASONSZ->SOLL := '4930', "
    "SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', SEPASONSZ->BETRAG := 100.50, SEPASONSZ->SUCHKODE := 'MUELLER', "
    "SEPASONSZ->IBAN := 'DE02120300000000202051', SEPASONSZ->BIC := 'BYLADEM1001', "
    "SEPASONSZ->INHABER := 'M\xc3\xbcller & S\xc3\xb6hne', SEPASONSZ->VZWECK1 := 'Miete M\xc3\xa4rz', "
    "SEPASONSZ->VZWECK2 := 'Objekt #7; Caf\xc3\xa9', SEPASONSZ->BEL_NR := 'SZ-1', SEPASONSZ->KST := '100', SEPASONSZ->(DBUNLOCK()), "
    "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '0002', SEPASONSZ->SOLL := '4200', "
    "SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', SEPASONSZ->BETRAG := 19.99, SEPASONSZ->SUCHKODE := 'OBRIEN', "
    "SEPASONSZ->IBAN := 'DE12500105170648489890', SEPASONSZ->BIC := 'GENODEF1S04', "
    "SEPASONSZ->INHABER := 'Sean O' + CHR(39) + 'Brien', SEPASONSZ->VZWECK1 := 'Auslage 03/2024', "
    "SEPASONSZ->BEL_NR := 'SZ-2', SEPASONSZ->KST := '100', SEPASONSZ->(DBUNLOCK()), "
    "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24010001', SEPASPLIT->KONTONR := '4930', SEPASPLIT->BETRAG := 100.50, "
    "SEPASPLIT->SONSZNR := '0001', SEPASPLIT->FART := 'G', SEPASPLIT->(DBUNLOCK()), "
    "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24010001', SEPASPLIT->KONTONR := '4200', SEPASPLIT->BETRAG := 19.99, "
    "SEPASPLIT->SONSZNR := '0002', SEPASPLIT->FART := 'G', SEPASPLIT->(DBUNLOCK()), "
    "SEPASONSZ->(DBCOMMIT()), SEPASPLIT->(DBCOMMIT()), SEPAKOPF->(DBCOMMIT()), ";
// The positions and totals built as the selection window leaves them.
const char* kSZLauf =
    "QxSepa_PosLaufSonsZ(), QxSepa_KopfUpdate(), "
    "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010001')), STR(SEPAKOPF->ABANZAHL) + STR(SEPAKOPF->ABBETRAG, 14, 2)";
const std::string kSZ = std::string(kSZDaten) + kSZLauf;

const char* kKopf = "SEPAKOPF->ERSTDAT + '|' + SEPAKOPF->ERSTSB";

class SepaAuftrag : public FibuDemoDatei {
 protected:
  void SetUp() override {
    FibuDemoDatei::SetUp();
    std::filesystem::create_directories(path("QX5/TEMP/SEPA"));
  }
  // The demo company afresh, the folder of the files empty.
  void demoFirma() {
    std::filesystem::remove_all(path("QX5/FIRMA1"));
    std::filesystem::remove_all(path("QX5/TEMP/SEPA"));
    std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1", path("QX5/FIRMA1"),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(path("QX5/TEMP/SEPA"));
  }
  // The folder of the files (VERZ of the settings).
  std::string ordner() { return "QX5/TEMP/SEPA/"; }
};

// The path dialog confirmed with Enter, as the clerk does.
TEST_F(SepaAuftrag, AnSZOrderBecomesAValidCreditTransferFile) {
  auto r = eval({kSZ, "GuiTestScript({13, 13}), QxSepa_DatErst()", "GuiTestLog()", kKopf});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "\"     2        120.49\"") << output_;
  const std::string datei = path(ordner() + "SonstigeZahlung_24010001.XML").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << r[2] << "\n" << output_;
  // the notice names the file as this system has it, not as "C:\..."
  EXPECT_NE(r[2].find("SEPA-Datei " + datei + " wurde erstellt"), std::string::npos) << r[2];
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=2 sum=120.49 blocks=TRF");
  const std::string x = os::test::readFile(datei);
  EXPECT_NE(x.find("<Nm>M\xc3\xbcller &amp; S\xc3\xb6hne</Nm>"), std::string::npos) << x;
  EXPECT_NE(x.find("<Nm>Sean O&apos;Brien</Nm>"), std::string::npos) << x;
  EXPECT_NE(x.find("<Ustrd>Miete M\xc3\xa4rz"), std::string::npos) << x;
  EXPECT_NE(x.find("Objekt  7  Cafe"), std::string::npos) << x;
  EXPECT_NE(x.find("<ReqdExctnDt>2024-03-20</ReqdExctnDt>"), std::string::npos);
  EXPECT_NE(x.find("<CreDtTm>2024-03-15T"), std::string::npos);
  EXPECT_EQ(r[3], "\"20240315|007  \"");
  EXPECT_FALSE(std::filesystem::exists(datei + ".TMP"));
}

// The file run right after the selection's position run keeps the
// positions that run built; the file is the one written from positions the
// file run builds itself (in a later run of the program), byte for byte
// apart from the creation time.
TEST_F(SepaAuftrag, TheFileIsTheSameWhenTheFileRunKeepsTheSelectionsPositions) {
  const std::string datei = path(ordner() + "SonstigeZahlung_24010001.XML").string();
  auto ohneZeit = [](std::string x) {
    const std::size_t a = x.find("<CreDtTm>"), e = x.find("</CreDtTm>");
    return a == std::string::npos || e == std::string::npos ? x : x.erase(a, e - a);
  };
  auto r = eval({kSZ, "GuiTestScript({13, 13}), QxSepa_DatErst()", kPositionen});
  ASSERT_EQ(r.size(), 3u) << output_;
  ASSERT_TRUE(std::filesystem::exists(datei)) << output_;
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  const std::string behalten = os::test::readFile(datei), positionen = r[2];
  demoFirma();
  r = eval({kSZ});
  ASSERT_EQ(r.size(), 1u) << output_;
  r = eval({kSZWieder, "GuiTestScript({13, 13}), QxSepa_DatErst()", kPositionen});
  ASSERT_EQ(r.size(), 3u) << output_;
  ASSERT_TRUE(std::filesystem::exists(datei)) << output_;
  EXPECT_EQ(r[2], positionen);
  EXPECT_EQ(ohneZeit(os::test::readFile(datei)), ohneZeit(behalten));
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
}

// The message that the file is written stands alone: the progress window of
// the run is closed before it, so it covers no button of the box; the same
// for the message of a file that could not be written.
TEST_F(SepaAuftrag, TheProgressWindowIsClosedBeforeTheLastMessage) {
  // what the screen shows while the box waits: the box, and the progress
  // window or not
  const char* lauf =
      "cVorn := '', GuiTestScript({{'CLICK', 'OK'}, {'EVAL', 'cVorn := GuiTestDump()', 'QxMsgBox2'}, 13}), "
      "QxSepa_DatErst()";
  const char* gesehen =
      "IF('nicht erstellt' $ cVorn, 'nicht erstellt', IF('erstellt' $ cVorn, 'erstellt', '')) + "
      "IF('SEPA-Datei erstellen' $ cVorn, ' unter dem Fortschritt', '')";
  auto r = eval({kSZ, lauf, gesehen});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "\"erstellt\"") << output_;
  // the name taken by a folder: the file cannot be renamed into place
  std::filesystem::remove_all(path(ordner()));
  std::filesystem::create_directories(path(ordner() + "SonstigeZahlung_24010001.XML"));
  r = eval({kSZWieder, "SEPAKOPF->(RLOCK()), SEPAKOPF->ERSTDAT := '', SEPAKOPF->(DBUNLOCK())", lauf, gesehen});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[3], "\"nicht erstellt\"") << output_;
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

// A position the position run refuses is named with its account details
// and the reason, as the file run names its own refusals.
TEST_F(SepaAuftrag, ThePositionRunsRefusalsNameEachPositionAndItsReason) {
  std::string daten = kSZ;
  for (const auto& [alt, neu] : {std::pair<std::string, std::string>{"'DE12500105170648489890'", "'DE12500105170648489891'"},
                                 {"'BYLADEM1001'", "'BYLADEM'"}})
    daten.replace(daten.find(alt), alt.size(), neu);
  auto r = eval({daten, "GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst()", "GuiTestLog()", kKopf});
  for (const char* zeile : {"QxMsgBox: Auftrag enth\xc3\xa4lt ung\xc3\xbcltige Zahlungen!",
                            "Position 0001: IBAN DE12500105170648489891 ung\xc3\xbcltig!",
                            "Position 0002: BIC BYLADEM ung\xc3\xbcltig (IBAN DE02120300000000202051)!"})
    EXPECT_NE(output_.find(zeile), std::string::npos) << zeile << "\n" << output_;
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

// An SZ order 24010003 of six other payments with purpose lines of their
// own, between the other payments and lines of the orders 24010002 and
// 24010004, and a second payment under the number 0003 added after the
// first (the first is the one a seek finds).
const char* kSZZwecke =
    SEPA_INI "cp_sbnr := '007', cp_datum := '15.03.2024', tfErstellt := .F., cAuftragsnummer := '24010003', "
    "nVerband := 0, nURV := 0, cBuchArt := 'SZ', cOPArt := 'D', cRechFArt := 'R', "
    "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), opendbf('QXSEPA_S', 'SEPASPLIT'), "
    "opendbf('QXSEPA_SZ', 'SEPASONSZ'), "
    "SEPAKOPF->(DBAPPEND()), SEPAKOPF->NUMMER := '24010003', SEPAKOPF->ART := 'SZ', SEPAKOPF->KONTONR := '1200', "
    "SEPAKOPF->ABDATUM := '20240320', SEPAKOPF->(DBUNLOCK()), "
    "bSZ := {|nr, sz, z1, z2, z3, z4| SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := nr, SEPASONSZ->SONSZNR := sz, "
    "SEPASONSZ->SOLL := '4930', SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'G', SEPASONSZ->BETRAG := 10, "
    "SEPASONSZ->IBAN := 'DE02120300000000202051', SEPASONSZ->BIC := 'BYLADEM1001', SEPASONSZ->INHABER := 'EMPFAENGER ' + sz, "
    "SEPASONSZ->VZWECK1 := z1, SEPASONSZ->VZWECK2 := z2, SEPASONSZ->VZWECK3 := z3, SEPASONSZ->VZWECK4 := z4, "
    "SEPASONSZ->(DBUNLOCK()), SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := nr, SEPASPLIT->KONTONR := '4930', "
    "SEPASPLIT->BETRAG := 10, SEPASPLIT->SONSZNR := sz, SEPASPLIT->FART := 'G', SEPASPLIT->(DBUNLOCK())}, "
    "EVAL(bSZ, '24010004', '0001', 'NACHBAR HINTEN', '', '', ''), EVAL(bSZ, '24010002', '0003', 'NACHBAR VORN', '', '', ''), "
    "AEVAL(ARRAY(6), {|x, i| EVAL(bSZ, '24010003', STRZERO(7 - i, 4), 'RECHNUNG ' + STR(7 - i, 2), "
    "IF(i % 2 == 0, 'ZWEITE ' + STR(i, 2), ''), IF(i % 3 == 0, 'DRITTE', ''), IF(i == 5, 'VIERTE ZEILE', ''))}), "
    "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010003', SEPASONSZ->SONSZNR := '0003', "
    "SEPASONSZ->VZWECK1 := 'DOPPELT', SEPASONSZ->(DBUNLOCK()), "
    "SEPASONSZ->(DBCOMMIT()), SEPASPLIT->(DBCOMMIT()), SEPAKOPF->(DBCOMMIT()), "
    "QxSepa_PosLaufSonsZ(), QxSepa_KopfUpdate(), SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24010003')), "
    "STR(SEPAKOPF->ABANZAHL)";

// The remittance texts of the file are, position by position, what
// QxSepa_VZweckErmitteln gives each position (asked by name after the run,
// the other payments opened again), and the run leaves the item lines on
// the last position's first line in their first order, as asking for each
// position's text does.
TEST_F(SepaAuftrag, TheFilesRemittanceTextsAreThoseOfEachPosition) {
  auto r = eval({kSZZwecke, "GuiTestScript({13, 13}), QxSepa_DatErst()",
                 "cNach := SEPASPLIT->(STR(INDEXORD()) + STR(RECNO())), opendbf('QXSEPA_SZ', 'SEPASONSZ'), "
                 "cTexte := '', cLetzte := '', SEPAPOS->(DBSETORDER(1)), "
                 "SEPAPOS->(DBEVAL({|| cTexte += QxSepa_VZweckErmitteln(2) + '|', cLetzte := SEPAPOS->POSNR}, "
                 "{|| TRIM(SEPAPOS->NUMMER) == '24010003'})), cTexte",
                 "SEPASPLIT->(DBSETORDER(1), DBSEEK('24010003   ' + cLetzte)), "
                 "cNach + '/' + SEPASPLIT->(STR(INDEXORD()) + STR(RECNO()))"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[0], "\"     6\"") << output_;
  const std::string datei = path(ordner() + "SonstigeZahlung_24010003.XML").string();
  ASSERT_TRUE(std::filesystem::exists(datei)) << output_;
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  const std::string x = os::test::readFile(datei);
  std::string imFile;
  for (std::size_t a = x.find("<Ustrd>"); a != std::string::npos; a = x.find("<Ustrd>", a + 1)) {
    const std::size_t e = x.find("</Ustrd>", a);
    imFile += x.substr(a + 7, e - a - 7) + "|";
  }
  // each position's own lines, the first 0003 (not the one added after it)
  EXPECT_NE(r[2].find("RECHNUNG  3"), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("DOPPELT"), std::string::npos) << r[2];
  EXPECT_EQ(r[2].find("NACHBAR"), std::string::npos) << r[2];
  EXPECT_NE(r[2].find("VIERTE ZEILE"), std::string::npos) << r[2];
  auto ohneBlanks = [](std::string t) {
    std::string o;
    for (char c : t)
      if (c != ' ') o += c;
    return o;
  };
  EXPECT_EQ(ohneBlanks(imFile), ohneBlanks(r[2].substr(1, r[2].size() - 2))) << imFile << "\n" << r[2];
  const std::string& stellen = r[3];
  const std::size_t strich = stellen.find('/');
  ASSERT_NE(strich, std::string::npos) << stellen;
  EXPECT_EQ(stellen.substr(0, strich) + "\"", "\"" + stellen.substr(strich + 1)) << stellen;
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
  EXPECT_LT(x.find("<EndToEndId>240100020002</EndToEndId>"), x.find("<EndToEndId>240100020001</EndToEndId>"));
  EXPECT_EQ(r[4], "\"20240320|20240320\"") << r[1];
  EXPECT_NE(r[1], r[4]);
  EXPECT_EQ(r[5], "\"20240315|007  \"");
}

// The run reads the settings file afresh: a creditor identifier removed
// from it after the window loaded the settings refuses the debit order and
// writes nothing; one the window's copy lacks but the file has is used.
TEST_F(SepaAuftrag, TheRunReadsTheSettingsFileAndADebitNeedsItsCreditorId) {
  struct Fall {
    const char *aenderung, *erwartet;
    bool geschrieben;
  } faelle[] = {
      {"INIWriteDBF(INISet(INIReadDBF(cSepaDBI), 'PARAMETER', 'CI', ''), cSepaDBI)", "Creditor Identifier nicht definiert!", false},
      {"INIWriteDBF(INIDelItem(INIReadDBF(cSepaDBI), 'PARAMETER', 'CI'), cSepaDBI)", "Creditor Identifier nicht definiert!", false},
      {"INISet(aSepaDBI, 'PARAMETER', 'CI', '')", "", true},
  };
  for (const Fall& f : faelle) {
    demoFirma();
    auto r = eval({kLD, f.aenderung, kMandatDaten, "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}), QxSepa_DatErst()",
                   "GuiTestLog()", kMandatDaten, kKopf});
    ASSERT_EQ(r.size(), 7u) << output_;
    const std::string datei = path(ordner() + "Basislastschrift_24010002.XML").string();
    EXPECT_EQ(std::filesystem::exists(datei), f.geschrieben) << f.aenderung << "\n" << r[4];
    if (f.geschrieben) {
      EXPECT_EQ(sepaSchemaPruefung(datei, true), "OK");
      EXPECT_NE(os::test::readFile(datei).find("<Id>DE98ZZZ09999999999</Id>"), std::string::npos);
    } else {
      EXPECT_NE(r[4].find(f.erwartet), std::string::npos) << r[4];
      EXPECT_EQ(r[5], r[2]);
      EXPECT_EQ(r[6], "\"20240301|     \"");
    }
  }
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


// A core collection due on the working day itself is asked for: "Nein"
// writes nothing, "Ja" the file (which the schema takes).
TEST_F(SepaAuftrag, ACoreCollectionDueTodayIsAskedFor) {
  const char* heute = "SEPAKOPF->(RLOCK()), SEPAKOPF->ABDATUM := '20240315', SEPAKOPF->(DBUNLOCK())";
  auto r = eval({kLD, heute, kMandatDaten, "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, {'CLICK', 'Nein'}}), QxSepa_DatErst()",
                 "GuiTestLog()", kMandatDaten});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_NE(r[4].find("Einzugsdatum 15.03.2024 ist heute: eine Basislastschrift muss der Bank vor dem F"), std::string::npos)
      << r[4];
  EXPECT_EQ(r[5], r[2]);
  const std::string datei = path(ordner() + "Basislastschrift_24010002.XML").string();
  EXPECT_FALSE(std::filesystem::exists(datei));
  demoFirma();
  r = eval({kLD, heute, "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, {'CLICK', 'Ja'}, 13}), QxSepa_DatErst()",
            "GuiTestLog()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[3].find("ist heute"), std::string::npos) << r[3];
  ASSERT_TRUE(std::filesystem::exists(datei)) << r[3];
  EXPECT_EQ(sepaSchemaPruefung(datei, true), "OK");
}

// A mandate signed after the collection date is refused with the reason,
// and no file is written.
TEST_F(SepaAuftrag, AMandateSignedAfterTheCollectionDateRefusesTheFile) {
  auto r = eval({kLD, "SEPAPOS->(DBGOTOP(), RLOCK()), SEPAPOS->SP_UDAT := '20240321', SEPAPOS->(DBUNLOCK())",
                 "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}), QxSepa_DatErst()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_NE(r[3].find("erst am 21.03.2024 unterschrieben, nach dem Einzugsdatum 20.03.2024!"), std::string::npos) << r[3];
  EXPECT_FALSE(std::filesystem::exists(path(ordner() + "Basislastschrift_24010002.XML")));
}

// A debit order is held to its positions as a transfer is: positions that
// are gone (nothing to collect) or head totals that differ from them
// refuse the file; a transfer dated back is asked for (a collection dated
// back is refused), and the clerk's "Nein" writes nothing.
TEST_F(SepaAuftrag, ADebitOrderWithoutItsPositionsAndAPastTransferAreRefused) {
  struct Fall {
    const char* auftrag;
    const char* aenderung;
    const char* meldung;
    const char* datei;
    const char* skript = "GuiTestScript({{'CLICK', 'Ja'}, {'CLICK', 'OK'}, 13}), QxSepa_DatErst()";
  } faelle[] = {
      {kLD, "SEPAPOS->(DBEVAL({|| RLOCK(), SEPAPOS->NUMMER := '', DBUNLOCK()}), DBCOMMIT())", "Keine Zahlungen vorhanden!",
       "Basislastschrift_24010002.XML"},
      {kLD, "SEPAKOPF->(RLOCK()), SEPAKOPF->ABBETRAG := 60.76, SEPAKOPF->(DBUNLOCK())",
       "Auftragssumme 60.76 (3 Zahlungen) weicht von den Positionen 60.75 (3 Zahlungen) ab!",
       "Basislastschrift_24010002.XML"},
      {nullptr, "SEPAKOPF->(RLOCK()), SEPAKOPF->ABDATUM := '20240314', SEPAKOPF->(DBUNLOCK())",
       "Ausf\xc3\xbchrungsdatum 14.03.2024 liegt in der Vergangenheit.", "SonstigeZahlung_24010001.XML",
       "GuiTestScript({13, {'CLICK', 'Nein'}}), QxSepa_DatErst()"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.meldung);
    demoFirma();
    auto r = eval({f.auftrag ? std::string(f.auftrag) : kSZ, f.aenderung, f.skript, "GuiTestLog()", kKopf});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_NE(r[3].find(f.meldung), std::string::npos) << r[3];
    EXPECT_EQ(r[3].find("wurde erstellt"), std::string::npos) << r[3];
    EXPECT_FALSE(std::filesystem::exists(path(ordner() + f.datei)));
  }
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


// ---- the posting of an SZ order ----------------------------------------------

// A third payment to creditor 70000 against its invoice RE-80 of 80.00.
const char* kSZKreditor =
    "SEPASONSZ->(DBAPPEND()), SEPASONSZ->NUMMER := '24010001', SEPASONSZ->SONSZNR := '0003', SEPASONSZ->SOLL := '70000', "
    "SEPASONSZ->HABEN := '1360', SEPASONSZ->FART := 'R', SEPASONSZ->BETRAG := 100, SEPASONSZ->SUCHKODE := 'SCHNEIDER', "
    "SEPASONSZ->IBAN := 'DE89370400440532013000', SEPASONSZ->BIC := 'COBADEFFXXX', "
    "SEPASONSZ->INHABER := 'Büro Schneider GmbH', SEPASONSZ->VZWECK1 := 'Rechnung RE-80', SEPASONSZ->RECH_NR := 'RE-80', "
    "SEPASONSZ->BEL_NR := 'SZ-3', SEPASONSZ->(DBUNLOCK()), "
    "SEPASPLIT->(DBAPPEND()), SEPASPLIT->NUMMER := '24010001', SEPASPLIT->KONTONR := '70000', SEPASPLIT->BETRAG := 100, "
    "SEPASPLIT->SONSZNR := '0003', SEPASPLIT->FART := 'R', SEPASPLIT->(DBUNLOCK()), "
    "RECH->(DBAPPEND()), RECH->ART := 'K', RECH->FART := 'R', RECH->NUMMER := 'RE-80', RECH->KONTONR := '70000', "
    "RECH->BETRAG := 80, RECH->DATUM := '20240301', RECH->PERIODE := '202403', RECH->(DBUNLOCK()), RECH->(DBCOMMIT()), "
    "SEPASONSZ->(DBCOMMIT()), SEPASPLIT->(DBCOMMIT()), ";
// The order with its three payments, its file written.
const std::string kSZGeschrieben =
    std::string(kSZDaten) + kSZKreditor + kSZLauf + ", GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst(), " + kKopf;
// The posting of the order with the mask's period and voucher date as they
// stand (or the period typed).
std::string buchen(const std::string& periode = "", const std::string& auftrag = "24010001") {
  return "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ" + auftrag + "')), cPeriode := '202403', GuiTestScript({" +
         (periode.empty() ? "" : "'" + periode + "', ") +
         "13, 13, {'CLICK', 'Speichern'}, 13}), QxSepa_SonsZVerbuchen()";
}
// The journal lines of the order's vouchers in a period: "ART debit>credit amount voucher invoice;".
std::string journal(const char* jahr, const char* monat) {
  return std::string("OPENPERIODE(") + jahr + ", " + monat +
         "), cJ := '', BUCH->(DBSETORDER(0), DBGOTOP(), DBEVAL({|| cJ := cJ + IF(LEFT(BEL_NR, 3) == 'SZ-', TRIM(ART) + ' ' + "
         "TRIM(SOLL) + '>' + TRIM(HABEN) + ' ' + LTRIM(STR(BETRAG, 14, 2)) + ' ' + TRIM(BEL_NR) + ' ' + TRIM(RECH_NR) + "
         "';', '')})), CLOSEPERIODE(), cJ";
}
const char* kArchiv =
    "opendbf('QXALTSE_K', 'SEPAALTK'), opendbf('QXALTSE_S', 'SEPAALTS'), opendbf('QXALTSE_P', 'SEPAALTP'), "
    "nS := 0, SEPAALTS->(DBEVAL({|| nS := nS + IF(NUMMER == PADR('24010001', 11) .AND. BUCHRECNO > 0, 1, 0)})), "
    "nP := 0, SEPAALTP->(DBEVAL({|| nP := nP + IF(NUMMER == PADR('24010001', 11), 1, 0)})), "
    "SEPAALTK->(DBGOBOTTOM()), LEFT(SEPAALTK->INFO, 16) + '|' + SEPAALTK->BPERIODE + '|' + LTRIM(STR(nS)) + '|' + "
    "LTRIM(STR(nP)) + '|' + IF(SEPAKOPF->(DBSEEK('SZ24010001')), 'offen', 'archiviert')";
const char* kPosten =
    "RECH->(DBSETORDER(1)), c := IF(RECH->(DBSEEK('K' + PADR('RE-80', 15) + 'R')), 'RE-80 offen', 'RE-80 ausgeglichen'), "
    "c + IF(RECH->(DBSEEK('K' + PADR('SZ-3', 15) + 'Z')), ' SZ-3 ' + "
    "LTRIM(STR(RECH->BETRAG, 14, 2)), ' ohne Anzahlung')";

TEST_F(SepaAuftrag, ThePostingBooksSettlesAndArchives) {
  auto r = eval({kSZGeschrieben, buchen(), "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"20240315|007  \"") << output_;
  r = eval({SZ_KONTEXT "1", journal("2024", "3"), kArchiv, kPosten});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[1], "\"SZ 4200>1360 19.99 SZ-2 ;SZ 4930>1360 100.50 SZ-1 ;KZ 70000>1360 100.00 SZ-3 ;\"") << output_;
  EXPECT_EQ(r[2], "\"BUCH 15.03.2024 |202403|3|3|archiviert\"");
  EXPECT_EQ(r[3], "\"RE-80 ausgeglichen SZ-3 20.00\"");
}

TEST_F(SepaAuftrag, ThePostingRefusesWhatItCannotPostWhole) {
  // not written yet
  auto r = eval({std::string(kSZDaten) + kSZLauf, "GuiTestScript({13}), QxSepa_SonsZVerbuchen()", "GuiTestLog()"});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_NE(r[2].find("SEPA-Datei noch nicht erstellt!"), std::string::npos) << r[2];
  // a net tax key; a payment missing; a locked period typed in the mask
  struct Fall {
    std::string vorher, periode;
    const char* meldung;
  };
  const Fall faelle[] = {
      {"INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'N9', INFO->TEXT1 := '19', INFO->TEXT3 := 'N', "
       "INFO->(DBUNLOCK()), QXSEEK('SEPASONSZ', 1, PADR('24010001', 11) + '0001'), SEPASONSZ->(RLOCK()), "
       "SEPASONSZ->ST_SCHL := 'N9', SEPASONSZ->(DBUNLOCK())",
       "", "Netto-Steuerschl\xc3\xbcssel N9"},
      {"QXSEEK('SEPASONSZ', 1, PADR('24010001', 11) + '0002'), SEPASONSZ->(RLOCK()), SEPASONSZ->(DBDELETE()), "
       "SEPASONSZ->(DBUNLOCK())",
       "", "Die sonstige Zahlung 0002 des Auftrags 24010001 fehlt; es wird nichts gebucht."},
      {"1", "202401", "FI PER GESPERRT"},
  };
  for (const Fall& f : faelle) {
    demoFirma();
    r = eval({kSZGeschrieben, SZ_KONTEXT + f.vorher, buchen(f.periode), "GuiTestLog()", journal("2024", "3"),
              journal("2024", "1"), "SEPAKOPF->(DBSEEK('SZ24010001'))"});
    ASSERT_EQ(r.size(), 7u) << output_;
    EXPECT_NE(r[3].find(f.meldung), std::string::npos) << f.meldung << "\n" << r[3];
    EXPECT_EQ(r[4], "\"\"") << f.meldung;
    EXPECT_EQ(r[5], "\"\"") << f.meldung;
    EXPECT_EQ(r[6], ".t.") << f.meldung;
  }
}

// A period typed in the mask is opened and posted into; a line a broken-off
// run marked is completed by its journal line, not posted twice, and one
// without a journal line stops the run.
TEST_F(SepaAuftrag, ThePostingReopensTheTypedPeriodAndKnowsItsMarks) {
  auto r = eval({kSZGeschrieben, buchen("202402"), journal("2024", "2"), journal("2024", "3")});
  ASSERT_EQ(r.size(), 4u) << output_;
  EXPECT_EQ(r[2], "\"SZ 4200>1360 19.99 SZ-2 ;SZ 4930>1360 100.50 SZ-1 ;KZ 70000>1360 100.00 SZ-3 ;\"") << output_;
  EXPECT_EQ(r[3], "\"\"");

  // a line whose journal line a broken-off run wrote and whose settlement it
  // may have done stops the run
  auto marke = [](int m) {
    return "SEPASPLIT->(DBSETORDER(1), DBSEEK(PADR('24010001', 11) + '0001'), RLOCK()), SEPASPLIT->BUCHRECNO := " +
           std::to_string(m) + ", SEPASPLIT->(DBUNLOCK(), DBCOMMIT())";
  };
  demoFirma();
  r = eval({kSZGeschrieben, SZ_KONTEXT + marke(-2), buchen(), "GuiTestLog()", journal("2024", "3")});
  ASSERT_EQ(r.size(), 5u) << output_;
  EXPECT_NE(r[3].find("abgebrochenen Lauf gebucht"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"\"");
  // one marked while its journal line was written: the line found completes
  // it, only the others are posted
  demoFirma();
  r = eval({kSZGeschrieben, SZ_KONTEXT + marke(-1),
            std::string(kBuchen) + ", cBuchArt := 'SZ ', cBelNr := 'SZ-2', cKST := '100', buchAdd('SZ', '4200', '1360', "
            "19.99, '', 0, 'Auslage 03/2024', '', 0), CLOSEPERIODE()",
            buchen(), journal("2024", "3"), kArchiv});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[4], "\"SZ 4200>1360 19.99 SZ-2 ;SZ 4930>1360 100.50 SZ-1 ;KZ 70000>1360 100.00 SZ-3 ;\"") << output_;
  EXPECT_EQ(r[5], "\"BUCH 15.03.2024 |202403|3|3|archiviert\"");
}


// The posting killed before its n-th write (QX_TEST_KILL_AT_WRITE), then
// the clerk's next run of the posting: every kill point ends as the
// uninterrupted posting, the same journal lines, the order archived with
// every line marked once, the creditor's invoice settled and the payment's
// rest an item of its own once; the totals equal to the journal (hledger).
class SonsZEinheit : public SepaAuftrag, public ::testing::WithParamInterface<std::pair<int, int>> {
 protected:
  void hledgerPruefen() {
    if (!hledgerDa()) return;
    const std::string out = hledgerVergleich(path("QX5/FIRMA1").string(), "202403", Eroeffnung::ausDenSummen);
    EXPECT_EQ(out.substr(0, 3), "OK ") << out;
  }
};

TEST_P(SonsZEinheit, KilledAtEveryWriteTheRerunEndsAsOnePosting) {
  auto r = eval({kSZGeschrieben});
  ASSERT_EQ(r.size(), 1u) << output_;
  std::filesystem::copy(path("QX5"), path("VORLAGE"), std::filesystem::copy_options::recursive);
  const std::vector<std::string> lauf = {SZ_KONTEXT "1", buchen(), "GuiTestLog()"};
  // the live records of a table (a killed append leaves a deleted blank one)
  const std::string lebend =
      "nLebend := {|a| n := 0, DBSELECTAREA(a), DBSETORDER(0), DBGOTOP(), DBEVAL({|| n := n + IF(DELETED(), 0, 1)}), "
      "DBSETORDER(1), n}, ";
  const std::vector<std::string> ergebnis = {
      SZ_KONTEXT "1", journal("2024", "3"), kArchiv,
      "OPENPERIODE(2024, 3), " + lebend + kPosten +
          " + '|' + LTRIM(STR(EVAL(nLebend, 'RECH'))) + '|' + LTRIM(STR(EVAL(nLebend, 'ALTR')))"};
  r = eval(lauf);
  ASSERT_EQ(r.size(), 3u) << output_;
  const auto ganz = eval(ergebnis);
  ASSERT_EQ(ganz.size(), 4u) << output_;
  EXPECT_EQ(ganz[2], "\"BUCH 15.03.2024 |202403|3|3|archiviert\"");
  int getoetet = 0;
  bool durch = false;
  for (int n = GetParam().first; n < GetParam().second && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(path("QX5"));
    std::filesystem::copy(path("VORLAGE"), path("QX5"), std::filesystem::copy_options::recursive);
    std::string out;
    const int rc = qxeval(lauf, out, {.umgebung = {"QX_TEST_KILL_AT_WRITE=" + std::to_string(n)}});
    if (rc != 137) {
      ASSERT_EQ(rc, 0) << out;
      durch = true;
    } else {
      ++getoetet;
    }
    r = eval(lauf);
    ASSERT_EQ(r.size(), 3u) << output_;
    const std::string wieder = output_;
    r = eval(ergebnis);
    ASSERT_EQ(r.size(), 4u) << output_;
    EXPECT_EQ(r[1], ganz[1]) << wieder;
    EXPECT_EQ(r[2], ganz[2]) << wieder;
    EXPECT_EQ(r[3], ganz[3]) << wieder;
    hledgerPruefen();
    if (HasFailure()) break;
  }
  // the range lay inside the posting's writes
  EXPECT_GT(getoetet, 0);
}

INSTANTIATE_TEST_SUITE_P(Schreibstellen, SonsZEinheit,
                         ::testing::Values(std::pair{1, 50}, std::pair{50, 100}, std::pair{100, 150},
                                           std::pair{150, 200}, std::pair{200, 270}, std::pair{270, 1000}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& i) {
                           return "ab" + std::to_string(i.param.first);
                         });

// The demo's SZ order is ready: its file is written and it posts.
TEST_F(SepaAuftrag, TheDemoOrderIsWrittenAndPosted) {
  const std::string kontext =
      SEPA_INI "cp_sbnr := '007', cp_datum := '15.03.2024', nVerband := 0, nURV := 0, cBuchArt := 'SZ', cOPArt := 'D', "
      "opendbf('QXSEPA_K', 'SEPAKOPF'), opendbf('QXSEPA_P', 'SEPAPOS'), opendbf('QXSEPA_S', 'SEPASPLIT'), "
      "SEPAKOPF->(DBSETORDER(1), DBSEEK('SZ24019001')), SEPAKOPF->NUMMER";
  auto r = eval({kontext, "GuiTestScript({{'CLICK', 'OK'}, 13}), QxSepa_DatErst()", kKopf});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[0], "\"24019001   \"");
  const std::string datei = path(ordner() + "SonstigeZahlung_24019001.XML").string();
  EXPECT_EQ(sepaSchemaPruefung(datei, false), "OK");
  EXPECT_EQ(sepaSummen(datei), "n=2 sum=1488.00 blocks=TRF");
  EXPECT_EQ(r[2], "\"20240315|007  \"");
  r = eval({kontext, buchen("", "24019001"), journal("2024", "3")});
  ASSERT_EQ(r.size(), 3u) << output_;
  EXPECT_EQ(r[2], "\"SZ 4200>1360 1250.00 SZ-DEMO-2 ;SZ 4930>1360 238.00 SZ-DEMO-1 ;\"") << output_;
}


// The head is locked before the positions are rebuilt: while another clerk
// holds it (a second opening of the order table), the run stops at once and
// leaves the positions as they are.
TEST_F(SepaAuftrag, AHeldOrderKeepsItsPositions) {
  auto r = eval({kSZ,
                 "SEPAPOS->(DBSETORDER(1), DBSEEK(PADR('24010001', 11) + '0001'), RLOCK()), SEPAPOS->BETRAG := 1, "
                 "SEPAPOS->(DBUNLOCK(), DBCOMMIT()), opendbf('QXSEPA_K', 'ANDERER'), "
                 "ANDERER->(DBSETORDER(1), DBSEEK('SZ24010001'), RLOCK())",
                 "GuiTestScript({13}), QxSepa_DatErst()", "GuiTestLog()",
                 "SEPAPOS->(DBSEEK(PADR('24010001', 11) + '0001')), LTRIM(STR(SEPAPOS->BETRAG, 14, 2))", kKopf});
  ASSERT_EQ(r.size(), 6u) << output_;
  EXPECT_EQ(r[1], ".t.") << output_;
  EXPECT_NE(r[3].find("Auftrag befindet sich in Bearbeitung!"), std::string::npos) << r[3];
  EXPECT_EQ(r[4], "\"1.00\"");
  EXPECT_EQ(r[5], "\"        |     \"");
}

}  // namespace
}  // namespace qx::fibu::test
