// What the booking form shows a clerk before and after saving, from the
// menu of qxfwin: headless, and under Qt offscreen at 96 and 120 pixels per
// inch on a screen of 1280 x 1024 (the screen check of the form clean, its
// picture kept).  A refused booking says why in the form's status line, at
// least one of the form's lines high; beside the accounts stand their
// names, at the top the period and its lock state; the journal tab shows
// dates as DD.MM.YYYY and amounts as 1.190,00.  The account dialog of
// Buchen / Kontoblatt takes its account on Enter.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BuchMaskeAnzeige : public MenueProgramm<> {
 protected:
  // The interfaces and pixels per inch the tests run in.
  std::vector<std::pair<std::string, std::string>> laeufe() {
    std::vector<std::pair<std::string, std::string>> l = {{"headless", "96"}};
    if (mitQt()) l.insert(l.end(), {{"qt", "96"}, {"qt", "120"}});
    return l;
  }
};

// The caption of the form's element of that rubric name.
std::string anzeige(const char* rubrik) {
  return std::string("Projekt_SucheObjekt(oProjekt, {'") + rubrik + "'})[1]:caption";
}

TEST_F(BuchMaskeAnzeige, ARefusalIsReadInTheStatusLineBesideTheNamesAndThePeriod) {
  for (const auto& [gui, ppi] : laeufe()) {
    SCOPED_TRACE(gui + " " + ppi);
    env_.set("QX_GUI", gui);
    env_.set("QX_GUI_PPI", ppi);
    demoFirma();
    fs::remove(dir_ / "S.TXT");
    fs::remove(dir_ / "SHOT/ABGEWIESEN.TXT");
    // 1200 to the revenue account 8400 without its cost centre: refused
    const std::string zeile = "oProjekt:aStatusZeile[2]:caption + '|' + "
                              "IF(oProjekt:aStatusZeile[2]:currentSize()[2] >= oProjekt:aRaster[2], 'hoch', 'flach') + '|' + " +
                              anzeige("EMASK-SOLLNAME") + " + '|' + " + anzeige("EMASK-HABENNAME") + " + '|' + " +
                              anzeige("EMASK-PERIODE");
    const std::string schritte = buchungserfassung("20240313") +
                                 ", \"1200\", 13, \"8400\", 13, \"50\", 13, \"K-1\", 13, \"\", 13, \"Bar\", 13, "
                                 "{\"CLICK\", \"Speichern\"}, {\"EVAL\", \"QxStrfile(" + zeile +
                                 ", 'R:\\S.TXT', .F.)\"}, " + bildSchritt("ABGEWIESEN") + ", 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string s = read("S.TXT");
    EXPECT_EQ(s.substr(0, s.rfind('|')), "Kostenstellen fehlt !|hoch|Bank|Erloese 19 % USt") << s;
    EXPECT_EQ(s.substr(s.rfind('|') + 1, 13), "Periode 2024/") << s;
    EXPECT_NE(s.find("  offen"), std::string::npos) << s;
    EXPECT_EQ(read("SHOT/ABGEWIESEN.TXT"), gui == "qt" ? "{}" : "");
    if (gui == "qt") bilderBehalten(ppi == "96" ? "buchen" : "buchen/120", {"ABGEWIESEN"});
  }
}

// The journal tab of a period with bookings: the demo's March 2024.
TEST_F(BuchMaskeAnzeige, TheJournalTabShowsGermanDatesAndAmounts) {
  fs::remove(dir_ / "J.TXT");
  const std::string schritte = "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"CLICK\", \"REGISTER-1\"}, "
                               "{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\J.TXT', .F.)\"}, 27";
  ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  const std::string j = read("J.TXT");
  EXPECT_NE(j.find(".03.2024"), std::string::npos) << j;
  EXPECT_NE(j.find("1.190,00"), std::string::npos) << j;
}

// Enter in the account field of the dialog "Konto" opens the account
// sheet, as OK does.
TEST_F(BuchMaskeAnzeige, EnterInTheAccountDialogOpensTheSheet) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    fs::remove(dir_ / "K.TXT");
    const std::string schritte =
        "{\"MENUBAR\", \"Buchen\", \"Kontoblatt\"}, \"1200\", 13, "
        "{\"EVAL\", \"QxStrfile(Variable2Text(GuiActiveWindow():title), 'R:\\K.TXT', .F.)\"}, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string k = read("K.TXT");
    EXPECT_EQ(k, "\"Kontenblatt\"");
  }
}

}  // namespace
}  // namespace qx::fibu::test
