// The bank statements on the clerk's screen, in qxfwin as the clerk works
// them (headless, under Qt offscreen and, in the test qxfwin_bank_xvfb,
// on an X server): Verwaltung / Kontoauszüge/Banksalden shows the accounts of all
// companies; its Import reads the demo's statement files, the overview
// shows what came in, and the statement lines of 1200 follow; in the
// booking form the statement window sets the counter account of the
// customer's payment in the counter-account form, and the bank tab of the
// booking form takes the line over and books it.  Under Qt nothing of a
// window may lie outside its client area or its parent element (the screen
// check is empty); the pictures are kept in <screenshots>/bank.  An
// independent dBase reader reads the journal and the statement line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class BankBild : public MenueProgramm<OhneBuchungen<FibuProgramm>> {
 protected:
  void SetUp() override {
    // On an X server (QT_QPA_PLATFORM=xcb) the windows go there; the
    // fixture's offscreen screen otherwise.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    xcb_ = platform && std::string(platform) == "xcb";
    MenueProgramm<OhneBuchungen<FibuProgramm>>::SetUp();
    if (xcb_) env_.set("QT_QPA_PLATFORM", "xcb");
  }
  // The demo company afresh, and the tables shared by all companies (the
  // statement accounts among them) beside it.
  void demoDaten() {
    demoFirma();
    for (const auto& e : std::filesystem::directory_iterator(fibu::test::demoDaten(true)))
      if (e.is_regular_file() && e.path().extension() == ".DBF")
        std::filesystem::copy(e.path(), dir_ / "QX5" / e.path().filename(),
                              std::filesystem::copy_options::overwrite_existing);
  }
  std::string lies(const char* skript) {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    return out;
  }
  bool xcb_ = false;
};

std::string notiz(const char* name, const char* ausdruck, const char* element = nullptr) {
  std::string s = std::string("{\"EVAL\", \"QxStrfile(") + ausdruck + ", 'R:\\SHOT\\" + name + ".TXT', .F.)\"";
  if (element) s += std::string(", \"") + element + "\"";
  return s + "}, ";
}
// Under Qt the screen check of the window of the form running the mask
// file, its faults into R:\SHOT\<name>.TXT and its picture beside them;
// headless nothing.
std::string bildVon(const char* name, const char* maske) {
  return std::string("{\"EVAL\", \"aF := GuiTestScreen(Projekt_getEvent('") + maske + "', 0), 'R:\\SHOT\\" + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}

// Waits (in the booking form's thread) until the element is there (da) or
// gone (!da), and notes which it came to in R:\SHOT\<name>.TXT.
std::string warte(const std::string& element, bool da, const std::string& name) {
  const std::string test = std::string(da ? "" : "!") + "('#" + element + " ' $ GuiTestDump())";
  return "{\"EVAL\", \"lDa := .F., AEVAL(ARRAY(3000), {|| IF(lDa, nil, lDa := " + test +
         ")}), QxStrfile(IF(lDa, 'J', 'N'), 'R:\\SHOT\\" + name + ".TXT', .F.)\", \"EMASK-BUCHART\"}, ";
}

const char* const kBilder[] = {"BV_ALLE", "BV_IMPORT", "KTAUSZ", "BANKKONTO", "GSTELLE", "KAUSZUG"};

TEST_F(BankBild, ImportedFromTheOverviewAndOneLineBookedThroughTheBookingForm) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoDaten();
    const std::string script =
        std::string("GuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verwaltung\", \"Kontoausz\x81" "ge/Banksalden\"}, ") + bildVon("BV_ALLE", "QxFib_BV_Alle.MSK") +
        // Import (F4): the April turnover is kept for the next run, and
        // the message says so
        "65651, 13, " + notiz("LOG", "Variable2Text(GuiTestLog())") + bildVon("BV_IMPORT", "QxFib_BV_Alle.MSK") +
        // the statement lines of 1200 (F6), Esc back, Esc out
        "65653, " + bildVon("KTAUSZ", "QxFib_KtAusZ.MSK") + "27, 27, "
        // the statement window from the booking form: the customer's
        // payment of day 5 (third line) gets the counter account 1000
        "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"EVAL\", \"BV_Start()\", \"EMASK-BUCHART\"}, " +
        bildVon("BANKKONTO", "QxFib_BankKonto.MSK") + "65576, 65576, 13, " + bildVon("GSTELLE", "QxFib_BankGStelle.MSK") + "'1000', 13, 'N', 65657, " +
        // Buchen (F9) ends the window and opens the statement lines beside
        // the booking form; its list takes the keys, Esc closes it
        "65656, {\"WAIT\", 10}, " + warte("KOPF-BANK", true, "KAUSZUG_DA") + "{\"WAIT\", 10}, " +
        bildVon("KAUSZUG", "QXFIB_KAUSZUG.MSK") + "{\"CLICK\", \"LISTE\"}, 27, {\"WAIT\", 10}, " +
        warte("KOPF-BANK", false, "KAUSZUG_WEG") +
        // the bank tab takes the line over (F6) and Speichern books it
        "{\"CLICK\", \"BROWSER-2-DISPLAY-DATEN-POS-005\"}, {\"CLICK\", \"BROWSER-2\"}, 65576, 65576, 65653, " +
        notiz("ZEILE", "TRIM(cSoll) + '|' + TRIM(cHaben) + '|' + LTRIM(STR(nBetrag, 12, 2)) + '|' + TRIM(cBelNr)") +
        "{\"CLICK\", \"Speichern\"}, {\"CLICK\", \"BEENDEN\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    EXPECT_EQ(read("SHOT/KAUSZUG_DA.TXT"), "J") << output_;
    EXPECT_EQ(read("SHOT/KAUSZUG_WEG.TXT"), "J") << output_;
    EXPECT_NE(read("SHOT/LOG.TXT").find("Es sind noch Daten f"), std::string::npos) << read("SHOT/LOG.TXT");
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "r = list(DBF(sys.argv[1] + '/../QXBVALLE.DBF', encoding='cp850'))[0]\n"
                   "print(int(r['L_ANZBUCH']), r['L_PERIODE'], '%.2f' % r['L_SALDO'], sep='|')\n"),
              "4|202403|3407.50\n");
    EXPECT_EQ(read("SHOT/ZEILE.TXT"), "1200|1000|1190.00|00012/001") << output_;
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
                   "    print(r['BUCH_ART'].strip(), r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'],\n"
                   "          r['BEL_NR'].strip(), r['BEL_DAT'], sep='|')\n"),
              "B|1200|1000|1190.00|00012/001|20240305\n");
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBVK.DBF', encoding='cp850'):\n"
                   "    if r['TAG'] == '05' and r['UMSATZ']:\n"
                   "        print(r['GKONTONR'].strip(), int(r['BUCH_SNR'] or 0), sep='|')\n"),
              "1000|1\n");
    if (unterQt) bilderBehalten("bank", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
