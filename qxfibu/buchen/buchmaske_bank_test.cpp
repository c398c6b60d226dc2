// The bank tabs of the booking form, worked as a clerk does in qxfwin: log
// in, Buchen / Buchungserfassung, the tab of bank account 1200 shows its
// March statement.  A line taken over (F6) and left without a save stays
// unbooked; F6 takes the first line into the booking fields, Speichern posts
// it and the list stands on the next unbooked line (the text line between is
// passed over); F6 again takes that line (the second time after a save
// too), Speichern books it (Esc closes the open-item ledger display the
// posting on 1590 opens) and the list moves on.  Enter on a booked line is
// refused with a message and takes nothing over.  The tabs switch between
// the journal and the statement.  Headless and under Qt offscreen, where
// nothing may be drawn outside its element; an independent dBase reader
// reads the journal and the statement lines: each booked line carries its
// journal line's record number, the others 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BuchMaskeBank : public OhneBuchungen<FibuProgramm> {
 protected:
  void SetUp() override {
    FibuProgramm::SetUp();
    env_.unset("QX_GUI");
    fs::create_directories(dir_ / "SHOT");
    env_.set("QT_QPA_PLATFORM", "offscreen");
  }
  std::string lies(const char* skript) {
    std::string out;
    os::test::runProgram({"/usr/bin/python3", "-c", skript, dir_ / "QX5/FIRMA1"}, out, false);
    return out;
  }
};

// What the form holds, into R:\SHOT\<name>.TXT: the statement line the
// table stands on, the booking fields, the line being booked and the
// journal's size.
std::string stand(const char* name) {
  return std::string("{\"EVAL\", \"QxStrfile(LTRIM(STR(BVK->(RECNO()))) + '|' + TRIM(cSoll) + '|' + TRIM(cHaben) + "
                     "'|' + LTRIM(STR(nBetrag, 12, 2)) + '|' + TRIM(cBelNr) + '|' + cBelDat + '|' + "
                     "LTRIM(STR(nBank_F6_Buch)) + '|' + LTRIM(STR(BUCH->(LASTREC()))), 'R:\\SHOT\\") +
         name + ".TXT', .F.)\"}, ";
}
std::string notiz(const char* name, const char* ausdruck) {
  return std::string("{\"EVAL\", \"QxStrfile(") + ausdruck + ", 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}
// Under Qt the screen check of the window in front; headless nothing.
std::string bild(const char* name) {
  return std::string("{\"EVAL\", \"aF := GuiTestScreen(NIL, 'R:\\SHOT\\") + name +
         ".PNG'), QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aF), ''), 'R:\\SHOT\\" + name + ".TXT', .F.)\"}, ";
}
// The statement list gets the keys: a click on a line puts its cursor
// there, a click on the list gives it the focus.
const char* kErsteZeile = "{\"CLICK\", \"BROWSER-2-DISPLAY-DATEN-POS-005\"}, {\"CLICK\", \"BROWSER-2\"}, ";
const char* kListe = "{\"CLICK\", \"BROWSER-2\"}, ";
const char* kF6 = "65653, ";
const char* kMenue = "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, ";

TEST_F(BuchMaskeBank, StatementLinesTakenOverAndBookedOneAfterTheOther) {
  const bool qt = fs::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so");
  for (const char* gui : {"headless", "qt"}) {
    if (std::string(gui) == "qt" && !qt) continue;
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    const std::string script =
        std::string("GuiTestScript({\"demo\", 13, ") + kMenue + bild("BANK") +
        notiz("TABS", "Variable2Text({aMSKVariablen[1], cBankAktKontoNr, oProjekt:aBrowser[2]:oDialog:isVisible(), "
                      "oProjekt:aBrowser[1]:oDialog:isVisible(), oProjekt:nNrAktBrowser})") +
        // taken over and left without a save
        kErsteZeile + kF6 + stand("WEG") + "27, " + kMenue + notiz("WEG2", "LTRIM(STR(BVK->(DBGOTO(1), BUCH_SNR)))") +
        // the first line, saved: the list on line 3 (the text line 2 passed over)
        kErsteZeile + kF6 + stand("ZEILE1") + "{\"CLICK\", \"Speichern\"}, " + stand("NACH1") +
        // F6 again after the save: line 3
        kListe + kF6 + stand("ZEILE3") + "{\"CLICK\", \"Speichern\"}, 27, " + stand("NACH3") +
        // Enter on the booked first line: refused, nothing taken over
        kErsteZeile + "13, 13, " + stand("GEBUCHT") + notiz("LOG", "Variable2Text(GuiTestLog())") +
        // the journal's tab and back
        "{\"CLICK\", \"REGISTER-1\"}, " + bild("JOURNAL") +
        notiz("TAB1", "Variable2Text({aMSKVariablen[1], oProjekt:aBrowser[1]:oDialog:isVisible(), "
                      "oProjekt:aBrowser[2]:oDialog:isVisible(), oProjekt:nNrAktBrowser})") +
        "{\"CLICK\", \"REGISTER-2\"}, " + notiz("TAB2", "Variable2Text({aMSKVariablen[1], cBankAktKontoNr})") +
        "{\"CLICK\", \"BEENDEN\"}, {\"MENUBAR\", \"System\", \"Ende\"}})";
    ASSERT_EQ(qxfwin("GuiTestClock(36000)\n" + script + "\n"), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    EXPECT_EQ(read("SHOT/BANK.TXT"), unterQt ? "{}" : "");
    EXPECT_EQ(read("SHOT/TABS.TXT"), "{2,\"1200   \",.t.,.f.,2}");
    // the abandoned line: taken over, never marked
    EXPECT_EQ(read("SHOT/WEG.TXT"), "1|1200|1000|500.00|KA-3|20240304|1|0");
    EXPECT_EQ(read("SHOT/WEG2.TXT"), "0");
    // the first line: 500.00 from the cash box, voucher KA-3 of 4 March
    EXPECT_EQ(read("SHOT/ZEILE1.TXT"), "1|1200|1000|500.00|KA-3|20240304|1|0") << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("SHOT/NACH1.TXT"), "3|||0.00||20240304|0|1");
    EXPECT_EQ(read("SHOT/ZEILE3.TXT"), "3|1200|1590|40.00|KA-3|20240311|3|1") << output_;
    EXPECT_EQ(read("SHOT/NACH3.TXT"), "4|||0.00||20240311|0|2");
    // the booked line refused: the fields stay empty, nothing is marked
    EXPECT_EQ(read("SHOT/GEBUCHT.TXT"), "1|||0.00||20240311|0|2");
    EXPECT_NE(read("SHOT/LOG.TXT").find("Diese Zeile ist schon verbucht (Buchung 1) !"), std::string::npos)
        << read("SHOT/LOG.TXT");
    EXPECT_EQ(read("SHOT/JOURNAL.TXT"), unterQt ? "{}" : "");
    EXPECT_EQ(read("SHOT/TAB1.TXT"), "{1,.t.,.f.,1}");
    EXPECT_EQ(read("SHOT/TAB2.TXT"), "{2,\"1200   \"}");
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBUCH.DBF', encoding='cp850'):\n"
                   "    print(r['BUCH_ART'].strip(), r['SOLL'].strip(), r['HABEN'].strip(), '%.2f' % r['BETRAG'],\n"
                   "          r['BEL_NR'].strip(), r['BEL_DAT'], sep='|')\n"),
              "B|1200|1000|500.00|KA-3|20240304\nB|1200|1590|40.00|KA-3|20240311\n");
    EXPECT_EQ(lies("from dbfread import DBF\nimport sys\n"
                   "for r in DBF(sys.argv[1] + '/202403/QXBVK.DBF', encoding='cp850'):\n"
                   "    print(r['TAG'], '%.2f' % r['UMSATZ'], int(r['BUCH_SNR'] or 0), r['SACHBE'].strip(), sep='|')\n"),
              "04|500.00|1|001\n04|0.00|0|\n11|40.00|2|001\n18|1190.00|0|\n28|-12.50|0|\n");
    if (unterQt) {
      const char* png = std::getenv("QX_GUI_PNG_DIR");
      const fs::path keep = fs::path(png && *png ? png : std::string(QX_BINARY_DIR) + "/screenshots") / "buchen";
      fs::create_directories(keep);
      for (const char* b : {"BANK.PNG", "JOURNAL.PNG"})
        if (fs::exists(fs::path(dir_.path()) / "SHOT" / b))
          fs::copy_file(fs::path(dir_.path()) / "SHOT" / b, keep / b, fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace
}  // namespace qx::fibu::test
