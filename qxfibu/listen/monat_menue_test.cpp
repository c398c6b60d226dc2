// The demo's booked month, March 2024, worked from the menu of qxfwin as a
// clerk works it (headless, under Qt offscreen and, in the test
// qxfwin_monat_xvfb, on an X server of 1280x1024): a booking to a revenue
// account without its cost centre is refused with a word in the status
// line that can be read; then Listen / Summen und Salden, Journal,
// Kontenblatt and UVA each print the month from their variant list and
// selection mask into a PDF, which is read back: the company, the print
// date, the page, German amounts and the month's figures.  Under Qt
// nothing of a window may lie outside its client area or its parent (the
// screen checks are empty); the pictures of every window passed through
// are kept in <screenshots>/monat.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

using MonatMenue = MenueProgramm<FibuProgramm>;

std::string bild(const char* name) { return bildSchritt(name) + ", "; }
// The screen check of a form's window whether or not it is the active one.
std::string formBild(const char* name, const char* maske) {
  return std::string("{\"EVAL\", \"aF := GuiTestScreen(Projekt_getEvent('") + maske + "', 0), 'R:\\SHOT\\" + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}

// A list of the Listen menu printed as the clerk picks it: the variant
// list (its picture), Drucken on the first variant, the selection mask (its
// picture) confirmed with Speichern, the further steps, Esc closes the list.
std::string liste(const char* eintrag, const char* name, const std::string& danach = "") {
  const std::string n(name);
  return std::string("{\"MENUBAR\", \"Listen\", \"") + eintrag + "\"}, " + bild((n + "_LISTE").c_str()) +
         "{\"CLICK\", \"Drucken\"}, " + bild((n + "_AUSWAHL").c_str()) + "{\"CLICK\", \"Speichern\"}, " + danach +
         "27, ";
}

const char* const kBilder[] = {"BUCHUNG",        "SUSA_LISTE",   "SUSA_AUSWAHL",   "JOURNAL_LISTE",
                               "JOURNAL_AUSWAHL", "KBLATT_LISTE", "KBLATT_AUSWAHL", "UVA_LISTE",
                               "UVA_AUSWAHL"};

TEST_F(MonatMenue, ARefusalIsReadAndTheMonthsListsPrintFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    // the selection memories of the lists on the month (the account sheet
    // on the bank account)
    const std::string monat = "SPALTE-PERIODE-VON = \"2024/03\"\r\nSPALTE-PERIODE-BIS = \"2024/03\"\r\n";
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTESUSA.DBI", "[WERTE]\r\n" + monat);
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEJOURNAL.DBI",
                        "[WERTE]\r\nPERIODE-VON = \"2024/03\"\r\nPERIODE-BIS = \"2024/03\"\r\n");
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEKBLATT.DBI",
                        "[WERTE]\r\n" + monat + "S-KTO-VON = \"1200\"\r\nS-KTO-BIS = \"1200\"\r\n");
    for (const char* p : {"TEMP/SUSA.PDF", "TEMP/JOURNAL.PDF", "TEMP/KBLATT_1200.PDF", "TEMP/UVA.PDF"})
      fs::remove(dir_ / p);
    const std::string status = "oProjekt:aStatusZeile[2]:caption + '|' + "
                               "IF(oProjekt:aStatusZeile[2]:currentSize()[2] >= oProjekt:aRaster[2], 'hoch', 'flach')";
    const std::string script =
        std::string("GuiTestClock(36000, '20240415')\nGuiTestScript({\"demo\", 13, ") +
        "{\"EVAL\", \"cSuSaAusgabe := 'DATEI', cJournAusgabe := 'DATEI', cKBlattAusgabe := 'DATEI', "
        "cUVAAusgabe := 'DATEI', ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', "
        "'SPALTE-PERIODE-VON', '2024/03'), 'WERTE', 'SPALTE-PERIODE-BIS', '2024/03'), 'QXLISTEUVA.DBI')\"}, " +
        // 1200 to the revenue account 8400 without its cost centre
        buchungserfassung("13032024") +
        ", \"1200\", 13, \"8400\", 13, \"50\", 13, \"K-1\", 13, \"\", 13, \"Bar\", 13, {\"CLICK\", \"Speichern\"}, "
        "{\"EVAL\", \"QxStrfile(" + status + ", 'R:\\SHOT\\STATUS.TXT', .F.)\"}, " + bild("BUCHUNG") + "27, " +
        liste("Summen und Salden", "SUSA") + liste("Journal", "JOURNAL") + liste("Kontenblatt", "KBLATT") +
        liste("UVA", "UVA") +
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\SHOT\\LOG.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string log = read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/STATUS.TXT"), "Kostenstellen fehlt !|hoch") << log;
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;

    struct Druck {
      const char* pdf;
      std::vector<std::string> texte;
    };
    const Druck drucke[] = {
        {"TEMP/SUSA.PDF", {"Summen & Saldenliste", "Perioden 2024/03-2024/03", "Summe Sachkonten",
                           "Ende der Summen & Saldenliste"}},
        {"TEMP/JOURNAL.PDF", {"Journal Demo GmbH", "Perioden 2024/03-2024/03", "AR-2024-003"}},
        // the bank's March: opening 25,000.00 debit, 4,822.40 in, 2,606.30
        // out (the cost reports' 119.00 and 500.00 among them)
        {"TEMP/KBLATT_1200.PDF",
         {"Kontoblatt 1200 Bank", "Perioden 2024/03-2024/03", "Summe Periode 03/24", "4.822,40", "2.606,30",
          "Endsaldo Konto 1200 Bank", "27.216,10 S", "Ende des Kontoblatts"}},
        {"TEMP/UVA.PDF",
         {"Umsatzsteuer-Voranmeldung Jahr 2024 Monat 03", "Kz 81    4.064,00      772,16", "UVA-Positionen",
          "Konten ohne UVA-Position"}},
    };
    for (const Druck& d : drucke) {
      SCOPED_TRACE(d.pdf);
      ASSERT_TRUE(fs::exists(dir_ / d.pdf)) << log << output_;
      const std::string text =
          os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / d.pdf) + "' - 2>&1");
      for (const std::string z : {"Demo GmbH", "15.04.2024", "Seite 1"})
        EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
      for (const std::string& z : d.texte) EXPECT_NE(text.find(z), std::string::npos) << z << "\n" << text;
      // no amount in English notation ("1464.30", "1,234.56")
      std::smatch m;
      EXPECT_FALSE(std::regex_search(text, m, std::regex(R"((^|[\s(])-?\d+(,\d\d\d)*\.\d\d($|[\s)]))")))
          << m.str() << "\n" << text;
    }
    if (unterQt) bilderBehalten("monat", kBilder);
  }
}

// The demo's May 2024 from the menu, as far as it can be worked today:
// Verwaltung / Kontoauszüge/Banksalden steps the overview to May (F3 twice
// from the bank account's March) and imports May's statement there (F4),
// then Listen / BWA prints May.  The payment run (Buchen /
// Kreditorenzahlung, F5 Vorschlag, posting), the SEPA order (SEPA /
// Überweisung Kreditoren) and the DATEV export to a Linux folder are not
// steps of this test yet: their windows and folder settings are being
// mended at the same time, and they join this month's test when that work
// has landed.
const char* const kMaiBilder[] = {"MAI_BANK", "MAI_IMPORT", "MAI_BWA"};

TEST_F(MonatMenue, MayIsImportedIntoMayAndItsBwaPrintsFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    fs::remove(dir_ / "TEMP/BWA.PDF");
    const std::string n = "CHR(13) + CHR(10)";
    const std::string mt940 =
        "QxMemoWrite(':20:MAI' + " + n + " + ':25:37040044/0532013000' + " + n + " + ':28C:00020/001' + " + n +
        " + ':60F:C240502EUR2177,50' + " + n + " + ':61:2405060506C300,00NTRFNONREF' + " + n +
        " + ':86:166?20RE 2024-050?32Weber' + " + n + " + ':62F:C240506EUR2477,50' + " + n + " + '-' + " + n +
        ", cQXLaufwerk + cQXVerzeichniss + 'BANK\\KA0020.STA')";
    const std::string leeren = "65572, 65582, 65582, 65582, 65582, 65582, 65582, 65582, ";
    const std::string script =
        std::string("GuiTestClock(36000, '20240603')\nGuiTestScript({\"demo\", 13, ") + "{\"EVAL\", \"" + mt940 +
        ", cBWADruckAusgabe := 'DATEI'\"}, " +
        "{\"MENUBAR\", \"Verwaltung\", \"Kontoausz\x81" "ge/Banksalden\"}, 65650, 65650, " + bild("MAI_BANK") +
        "65651, 13, " + formBild("MAI_IMPORT", "QxFib_BV_Alle.MSK") + "27, " +
        "{\"MENUBAR\", \"Listen\", \"BWA\"}, 13, {\"CLICK\", \"Drucken\"}, " + bild("MAI_BWA") + "13, " + leeren +
        "\"2024/05\", 13, " + leeren + "\"05/2024\", {\"CLICK\", \"Drucken\"}, 13, 27, 27, "
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\SHOT\\LOG.TXT', .F.)\"}, "
        "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string log = read("SHOT/LOG.TXT");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kMaiBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    // May's turnover (its line and the line's text) lies in 2024/05, the
    // booked March got nothing.
    std::string zeilen;
    os::test::runProgram({"/usr/bin/python3", "-c",
                          "import sys\nfrom dbfread import DBF\n"
                          "for p in ('202403', '202405'):\n"
                          "  n = sum(1 for r in DBF(sys.argv[1] + '/' + p + '/QXBVK.DBF', encoding='cp850')"
                          " if r['UMSATZ'] and abs(r['UMSATZ'] - 300) < 0.005)\n"
                          "  print(p, n, sep=':', end=';')\n",
                          std::string(dir_ / "QX5/FIRMA1")},
                         zeilen);
    EXPECT_EQ(zeilen, "202403:0;202405:1;") << log << output_;
    ASSERT_TRUE(fs::exists(dir_ / "TEMP/BWA.PDF")) << log << output_;
    const std::string bwa = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/BWA.PDF") + "' - 2>&1");
    EXPECT_NE(bwa.find("Betriebsergebnis"), std::string::npos) << bwa;
    // the head names the month and the year the columns hold
    EXPECT_NE(bwa.find("Monat 2024/05"), std::string::npos) << bwa;
    EXPECT_NE(bwa.find("Jahr 2024/01-2024/12"), std::string::npos) << bwa;
    if (unterQt) bilderBehalten("monat", kMaiBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
