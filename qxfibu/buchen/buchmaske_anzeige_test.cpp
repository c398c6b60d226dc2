// What the booking form shows a clerk before and after saving, from the
// menu of qxfwin: headless, and under Qt offscreen at 96 and 120 pixels per
// inch on a screen of 1280 x 1024 (the screen check of the form clean, its
// picture kept).  A refused booking says why in the form's status line, at
// least one of the form's lines high; beside the accounts stand their
// names, at the top the period and its lock state; the journal tab shows
// dates as DD.MM.YYYY and amounts as 1.190,00.  The account dialog of
// Buchen / Kontoblatt takes its account on Enter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class BuchMaskeAnzeige : public MenueProgramm<> {};

// The caption of the form's element of that rubric name.
std::string anzeige(const char* rubrik) {
  return std::string("Projekt_SucheObjekt(oProjekt, {'") + rubrik + "'})[1]:caption";
}

// The booking form opens on the 1280 x 1024 screen with its lower edge two
// rows of the form (32 pixels) clear of the screen's bottom, where a task
// bar or a window frame would cover its buttons, and its top inside it.
TEST_F(BuchMaskeAnzeige, TheFormStandsOnTheScreenClearOfItsBottomEdge) {
  for (const auto& [gui, ppi] : oberflaechenMitPpi()) {
    SCOPED_TRACE(gui + " " + ppi);
    env_.set("QX_GUI", gui);
    env_.set("QX_GUI_PPI", ppi);
    demoFirma();
    fs::remove(dir_ / "D.TXT");
    const std::string schritte =
        buchungserfassung("13032024") +
        ", {\"EVAL\", \"QxStrfile(STRTRAN(GuiTestDump(), CHR(10), '~'), 'R:\\D.TXT', .F.)\"}, 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_;
    const std::string d = read("D.TXT");
    const std::size_t k = d.find("QxDialog #HAUPTMASKE pos=");
    ASSERT_NE(k, std::string::npos) << d.substr(0, 2000);
    ASSERT_NE(d.find("caption=\"Buchungserfassung\"", k), std::string::npos);
    int x = 0, y = 0, w = 0, h = 0;
    ASSERT_EQ(std::sscanf(d.c_str() + k, "QxDialog #HAUPTMASKE pos=%d,%d size=%dx%d", &x, &y, &w, &h), 4);
    EXPECT_GE(y, 32) << d.substr(k, 120);
    EXPECT_LE(y + h, 1024) << d.substr(k, 120);
    EXPECT_GE(x, 0);
    EXPECT_LE(x + w, 1280);
  }
}

TEST_F(BuchMaskeAnzeige, ARefusalIsReadInTheStatusLineBesideTheNamesAndThePeriod) {
  for (const auto& [gui, ppi] : oberflaechenMitPpi()) {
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
    const std::string schritte = buchungserfassung("13032024") +
                                 ", \"1200\", 13, \"8400\", 13, \"50\", 13, \"K-1\", 13, \"\", 13, \"Bar\", 13, "
                                 "{\"CLICK\", \"Speichern\"}, {\"EVAL\", \"QxStrfile(" + zeile +
                                 ", 'R:\\S.TXT', .F.)\"}, " + bildSchritt("ABGEWIESEN") + ", 27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string s = read("S.TXT");
    EXPECT_EQ(s.substr(0, s.rfind('|')), "Kostenstellen fehlt !|hoch|Bank|Erl\x94se 19 % USt") << s;
    EXPECT_EQ(s.substr(s.rfind('|') + 1, 13), "Periode 2024/") << s;
    EXPECT_NE(s.find("  offen"), std::string::npos) << s;
    EXPECT_EQ(read("SHOT/ABGEWIESEN.TXT"), gui == "qt" ? "{}" : "");
    if (gui == "qt") bilderBehalten(ppi == "96" ? "buchen" : "buchen/120", {"ABGEWIESEN"});
  }
}

// The voucher date and the amount as the clerk types and reads them: the
// date typed as digits shows as 14.03.2024 and is held as 20240314, the
// amount typed 1.190,00 (or 1190,00 or 1190) shows as 1.190,00 and is held
// as 1190; an amount typed with a decimal point is refused with a message
// that says how to type it, and the field keeps the focus.  Headless and
// under Qt offscreen at 96 and 120 pixels per inch, the form's picture
// checked.
TEST_F(BuchMaskeAnzeige, DatesAndAmountsAreTypedAndShownTheGermanWay) {
  for (const auto& [gui, ppi] : oberflaechenMitPpi()) {
    SCOPED_TRACE(gui + " " + ppi);
    env_.set("QX_GUI", gui);
    env_.set("QX_GUI_PPI", ppi);
    demoFirma();
    fs::remove(dir_ / "F.TXT");
    fs::remove(dir_ / "SHOT/DEUTSCH.TXT");
    const std::string felder = std::string("Projekt_SucheObjekt(oProjekt, {'EMASK-BELDAT'})[1]:editBuffer + '|' + ") +
                               "ALLTRIM(Projekt_SucheObjekt(oProjekt, {'EMASK-BETRAG'})[1]:editBuffer) + '|' + cBelDat + "
                               "'|' + STR(nBetrag, 10, 2) + '|' + oProjekt:oEmask:oLastFocus:cRubrik";
    // Evaluated by the booking form's thread (a step without a target runs
    // in whichever thread of the program finds all idle, the monitor's too).
    const std::string notiz = "{\"EVAL\", \"QxStrfile(" + felder + " + ';', 'R:\\F.TXT', .T.)\", \"EMASK-BETRAG\"}, ";
    std::string schritte = buchungserfassung("14032024") + ", \"4930\", 13, \"1200\", 13, \"1.190,00\", 13, " +
                           notiz + bildSchritt("DEUTSCH") + ", ";
    for (const char* betrag : {"1190,00", "1190"})
      schritte += std::string("{\"CLICK\", \"EMASK-BETRAG\"}, \"") + betrag + "\", 13, " + notiz;
    schritte += "{\"EVAL\", \"GuiTestLog()\"}, {\"CLICK\", \"EMASK-BETRAG\"}, \"1190.00\", 13, "
                "{\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()) + ';', 'R:\\F.TXT', .T.)\"}, 13, " + notiz + "27";
    ASSERT_EQ(alsSachbearbeiter(schritte), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string angenommen = "14.03.2024|1.190,00|20240314|   1190.00|EMASK-STEUER;";
    EXPECT_EQ(read("F.TXT"), angenommen + angenommen + angenommen +
                                 "{'QxMsgBox: \"1190.00\" ist kein Betrag: bitte mit Komma eingeben, z. B. 1.190,00 "
                                 "oder 1190,00'};14.03.2024|1190.00|20240314|      0.00|EMASK-BETRAG;");
    EXPECT_EQ(read("SHOT/DEUTSCH.TXT"), gui == "qt" ? "{}" : "");
    if (gui == "qt") bilderBehalten(ppi == "96" ? "buchen" : "buchen/120", {"DEUTSCH"});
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
