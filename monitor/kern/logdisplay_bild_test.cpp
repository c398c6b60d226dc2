// The monitor's log display (menu O/2) on the screen: qxfwin on the demo
// runs QxMonitorLogDisplay, a line written to the monitor's log shows in
// the window's lines, the category changes with ">" and back with "<".
// Headless and under Qt (offscreen, or on the X server of a ctest entry);
// the pictures are kept in <screenshots>/logdisplay.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "monitor/kern/programm_testutil.h"

namespace {

class LogDisplayBild : public qx::monitor::test::DemoProgramm {};

using qx::monitor::test::bildSchritt;

TEST_F(LogDisplayBild, TheWindowShowsTheLastLinesOfTheChosenLog) {
  const std::filesystem::path r = this->r();
  for (const std::string& gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    for (const char* f : {"DUMP1.TXT", "DUMP2.TXT", "DUMP3.TXT"}) std::filesystem::remove(r / f);
    // The login, a line into the monitor's protocol log, the window's lines
    // read afresh, looked at; ">" to the next category, "<" back; Esc.
    qx::os::test::writeFile(
        r / "SKRIPT.TXT",
        "GuiTestScript({'demo', 13, {'EVAL', \"oQxMonitor:Aufzeichnung('Probezeile der Anzeige', 1)\"}, "
        "{'EVAL', 'QxMo_LogRefresh()'}, " +
            bildSchritt("LOGDISPLAY") + ", {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\DUMP1.TXT', .F.)\"}, " +
            "{'CLICK', '>'}, {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\DUMP2.TXT', .F.)\"}, " +
            "{'CLICK', '<'}, {'EVAL', \"QxStrfile(GuiTestDump(), 'R:\\DUMP3.TXT', .F.)\"}, 27})\n");
    env_.set("QX_GUI", gui);
    std::string ausgabe;
    const int code = qxfwin(r / "SKRIPT.TXT", ausgabe, " /X=QxMonitorLogDisplay()");
    EXPECT_EQ(code, 0) << ausgabe;
    EXPECT_EQ(ausgabe.find("nicht vorhanden"), std::string::npos) << ausgabe;
    EXPECT_EQ(ausgabe.find("GUI waits for input"), std::string::npos) << ausgabe;
    const std::string erst = lies("DUMP1.TXT");
    EXPECT_NE(erst.find("caption=\"Monitor-Protokoll\""), std::string::npos) << erst;
    EXPECT_NE(erst.find("caption=\"Kategorie 1 Protokoll  (lokal)\""), std::string::npos) << erst;
    // The newest line first: element 1 is the empty rest after the last
    // line end, element 2 the line just written.
    EXPECT_TRUE(std::regex_search(erst, std::regex("#LOGZEILE2 [^\\n]*caption=\"[A-Z][a-z] \\d\\d\\.\\d\\d\\.\\d{4}  "
                                                   "\\d\\d:\\d\\d:\\d\\d   Probezeile der Anzeige")))
        << erst;
    const std::string weiter = lies("DUMP2.TXT");
    EXPECT_NE(weiter.find("caption=\"Kategorie 2 "), std::string::npos) << weiter;
    EXPECT_EQ(weiter.find("Probezeile der Anzeige"), std::string::npos) << weiter;
    EXPECT_NE(lies("DUMP3.TXT").find("Probezeile der Anzeige"), std::string::npos) << lies("DUMP3.TXT");
    const std::string pruefung = lies("SHOT/LOGDISPLAY.TXT");
    EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << pruefung;
    if (gui == "qt") {
      EXPECT_TRUE(std::filesystem::exists(r / "SHOT/LOGDISPLAY.PNG"));
      bildBehalten("logdisplay", "LOGDISPLAY");
    }
  }
}

}  // namespace
