// The main window of the demo company as the clerk sees it after the
// login: below the user line the company's display line names the company,
// the clerk's booking period and the working date, in a colour that stands
// out from the window (contrast at least 4.5:1 on the screen), inside the
// window at 96 and 120 pixels per inch.  Headless the line's text alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

namespace fs = std::filesystem;

class Firmenzeile : public MenueProgramm<> {};

TEST_F(Firmenzeile, TheMainWindowNamesCompanyPeriodAndDateLegibly) {
  for (const auto& [gui, ppi] : oberflaechenMitPpi()) {
    SCOPED_TRACE(gui + " " + ppi);
    env_.set("QX_GUI", gui);
    env_.set("QX_GUI_PPI", ppi);
    fs::remove(dir_ / "Z.TXT");
    fs::remove(dir_ / "SHOT/HAUPT.TXT");
    // The line, its contrast on the screen (NIL headless) and what the
    // screen check of the main window finds about the line itself: its text
    // fits and nothing covers it.  (It is as wide as the window's outer
    // size, as the user line above it, so both reach 4 pixels into the
    // window's frame, and both lie over the frame of the start logo.)
    const std::string zeile =
        "aZ := oQXHaupt:drawingArea:childList(), nZ := ASCAN(aZ, {|o| o:rubric == 'FIRMENZEILE'}), "
        "nK := IF(nZ > 0, GuiTestContrast(aZ[nZ]), NIL), "
        "QxStrfile(IF(nZ > 0, aZ[nZ]:caption, 'keine Zeile') + '|' + "
        "IF(VALTYPE(nK) == 'N', IF(nK >= 4.5, 'lesbar', 'blass ' + LTRIM(STR(nK, 5, 2))), 'ohne Bild'), 'R:\\Z.TXT', .F.)";
    // Both steps are evaluated by the main window's thread (the window of
    // the user line): a step without a target runs in whichever thread finds
    // all idle, the monitor's too.
    const std::string skript = "GuiTestClock(36000, '20240510')\nGuiTestScript({\"demo\", 13, {\"EVAL\", \"" + zeile +
                               "\", \"BENUTZER\"}, {\"EVAL\", \"aF := GuiTestScreen(oQXHaupt, 'R:\\SHOT\\HAUPT.PNG'), aG := {}, "
                               "IF(VALTYPE(aF) == 'A', AEVAL(aF, {|f| IF(LEFT(f, 23) == 'GuiStatic #FIRMENZEILE:' .AND. !('outside its parent' $ f), "
                               "AADD(aG, f), NIL)}), NIL), "
                               "QxStrfile(IF(VALTYPE(aF) == 'A', Variable2Text(aG), ''), 'R:\\SHOT\\HAUPT.TXT', .F.)\", "
                               "\"BENUTZER\"}, "
                               "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    EXPECT_EQ(read("Z.TXT"), std::string("Demo GmbH    Periode 2024/03    Datum 10.05.2024|") +
                                 (gui == "qt" ? "lesbar" : "ohne Bild"));
    EXPECT_EQ(read("SHOT/HAUPT.TXT"), gui == "qt" ? "{}" : "");
    if (gui == "qt") bilderBehalten(ppi == "96" ? "haupt" : "haupt/120", {"HAUPT"});
  }
}


// The clerk steps the booking form on to 2024/04 and leaves it: the line
// names the new period at once, without a new start.
TEST_F(Firmenzeile, TheLineNamesThePeriodTheBookingFormWasLeftIn) {
  env_.set("QX_GUI", "headless");
  const std::string zeile =
      "aZ := oQXHaupt:drawingArea:childList(), nZ := ASCAN(aZ, {|o| o:rubric == 'FIRMENZEILE'}), "
      "QxStrfile(IF(nZ > 0, aZ[nZ]:caption, 'keine Zeile'), 'R:\\Z.TXT', .F.)";
  const std::string skript = "GuiTestClock(36000, '20240510')\nGuiTestScript({\"demo\", 13, "
                             "{\"MENUBAR\", \"Buchen\", \"Buchungserfassung\"}, {\"CLICK\", \"Periode >\"}, "
                             "{\"CLICK\", \"BEENDEN\"}, {\"EVAL\", \"" + zeile + "\", \"BENUTZER\"}, "
                             "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
  ASSERT_EQ(qxfwin(skript), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
  EXPECT_EQ(read("Z.TXT"), "Demo GmbH    Periode 2024/04    Datum 10.05.2024") << output_;
}

}  // namespace
}  // namespace qx::fibu::test
