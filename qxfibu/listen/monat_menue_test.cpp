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

}  // namespace
}  // namespace qx::fibu::test
