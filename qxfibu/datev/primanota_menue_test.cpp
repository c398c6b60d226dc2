// The prima nota as a clerk prints it in qxfwin: Zusatzpakete /
// DATEV-Datenträger (menu Z/8), the determination (button 2, confirmed),
// then button 3 with its order mask "FI DATEV DRUCK" answered by keys;
// headless and, where the Qt backend is built, under Qt (offscreen here, on
// an X server through ctest's xvfb entry).  The mask's screen check and
// picture are kept under screenshots/datev/.  The print is read back by
// pdftotext.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using DatevMenue = MenueProgramm<>;

TEST_F(DatevMenue, TheClerkPrintsThePrimaNotaFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const int code = qxfwin("GuiTestClock(36000, '20240415')\nGuiTestScript({\"demo\", 13, "
                            "{\"EVAL\", \"cTextDruckAusgabe := 'DATEI'\"}, "
                            "{\"MENUBAR\", \"Zusatzpakete\", \"DATEV-Datentr\x84ger\"}, \"2\", \"J\", 65657, \"3\", " +
                            bildSchritt("PRIMANOTA") + ", \"2\", 65657, \"E\", "
                            "{\"MENUBAR\", \"System\", \"Ende\"}})\n");
    EXPECT_EQ(code, 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const std::string pdf = os::test::shellOutput("pdftotext -layout '" + (dir_ / "TEMP/TEXTDRUCK1.PDF") +
                                                  "' - 2>&1");
    EXPECT_NE(pdf.find("DATEV-Primanota"), std::string::npos) << pdf << output_;
    // March's 24 bookings (with the four of the demo's cost reports)
    EXPECT_NE(pdf.find("Anzahl 24"), std::string::npos) << pdf;
    const std::string pruefung = read("SHOT/PRIMANOTA.TXT");
    EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << pruefung;
  }
  bilderBehalten("datev", {"PRIMANOTA"});
}

}  // namespace
}  // namespace qx::fibu::test
