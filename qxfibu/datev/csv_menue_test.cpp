// The CSV batch export as a clerk runs it in qxfwin: Verarbeitung / DATEV
// (menu W/6), the settings form confirmed with Exportieren, the closing
// message answered; headless and, where the Qt backend is built, under Qt
// (offscreen here, on an X server through ctest's xvfb entry).  The
// form's screen check and picture are kept under screenshots/datev/.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using DatevMenue = MenueProgramm<>;

TEST_F(DatevMenue, TheClerkWritesTheDemoMarchFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const int code = qxfwin("GuiTestClock(36000, '20240415')\nGuiTestScript({\"demo\", 13, "
                            "{\"MENUBAR\", \"Verarbeitung\", \"DATEV\"}, " +
                            bildSchritt("DATEV") + ", {\"CLICK\", \"Exportieren\"}, 13, "
                            "{\"MENUBAR\", \"System\", \"Ende\"}})\n");
    EXPECT_EQ(code, 0) << output_;
    const std::string buch = read("QX5/FIRMA1/DATEV/EXTF_DEMO_BUCH_001.CSV");
    // created on the working date at the test clock's time of the export
    EXPECT_EQ(buch.rfind("\"EXTF\";700;21;\"Buchungsstapel\";12;2024041510", 0), 0u) << buch.substr(0, 80) << output_;
    EXPECT_EQ(buch.find("000;;\"RE\";\"\";\"\";"), 48u) << buch.substr(0, 80);
    EXPECT_NE(read("QX5/FIRMA1/DATEV/EXTF_DEMO_KONTO_001.CSV").find("\"Stammdaten 20240415\""), std::string::npos);
    EXPECT_NE(read("QX5/FIRMA1/QxVerarbeitungDATEV.DBI").find("\"20240415\""), std::string::npos);
    // the screen check found nothing wrong with the form (headless: none ran)
    const std::string pruefung = read("SHOT/DATEV.TXT");
    EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << pruefung;
  }
  bilderBehalten("datev", {"DATEV"});
}

}  // namespace
}  // namespace qx::fibu::test
