// The transfer from the merchandise program as a clerk runs it in qxfwin:
// Verarbeitung / Warenwirtschaft (menu W/2) on the demo company standing in
// for the merchandise program with the demo's merchandise data, kind "D"
// for March 2024; the log form then prints the transfer list (F6) and the
// error list (F7) to PDF.  Headless and, where the Qt backend is built,
// under Qt (offscreen here, on an X server when QT_QPA_PLATFORM=xcb); the
// window's and the log form's screen checks and pictures are kept under
// screenshots/wawi/.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using WawiMenue = MenueProgramm<>;

TEST_F(WawiMenue, TheClerkTransfersTheInvoicesAndPrintsTheLists) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", "headless");
    demoFirma();
    gemeinsameTabellen();
    // the demo company with the merchandise data its generator gives it
    env_.set("QX_GUI", gui);
    const int code = qxfwin(
        "GuiTestClock(36000, '20240315')\nGuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verarbeitung\", \"Warenwirtschaft\"}, "
        "13, \"20240331\", 13, \"D\", " + bildSchritt("WAWI") + ", {\"CLICK\", \"Starten\"}, " + bildSchritt("WAWI_LOG") +
        ", {\"EVAL\", \"cLogAusgabe := 'DATEI'\"}, 65653, {\"EVAL\", \"FRENAME(cQXTemp + 'PROTOKOLL.PDF', cQXTemp + "
        "'UEBERGABE.PDF')\"}, 65654, 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
    EXPECT_EQ(code, 0) << output_;
    const std::string liste = os::test::shellOutput("pdftotext -layout '" + (std::filesystem::path(dir_.path()) / "TEMP/UEBERGABE.PDF").string() + "' - 2>&1");
    const std::string fehler = os::test::shellOutput("pdftotext -layout '" + (std::filesystem::path(dir_.path()) / "TEMP/PROTOKOLL.PDF").string() + "' - 2>&1");
    for (const char* nr : {"24001", "24002", "24005", "24006"}) EXPECT_NE(liste.find(nr), std::string::npos) << nr << liste;
    EXPECT_NE(liste.find("Rechnungen       4"), std::string::npos) << liste;
    EXPECT_NE(fehler.find("Fehlerliste"), std::string::npos) << fehler;
    EXPECT_NE(fehler.find("Anzahl Fehlermeldungen   0"), std::string::npos) << fehler;
    for (const char* bild : {"WAWI", "WAWI_LOG"}) {
      const std::string pruefung = read(std::string("SHOT/") + bild + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << bild << ": " << pruefung;
    }
  }
  bilderBehalten("wawi", {"WAWI", "WAWI_LOG"});
}

}  // namespace
}  // namespace qx::fibu::test
