// The other exports' masks and forms as a clerk opens them in qxfwin from
// the menu: Verarbeitung / IDEA (W/4), Zusatzpakete / Datenexport (Z/D),
// Konzern (Z/K) and Factoring (Z/C), each checked on the screen and left
// with Esc; headless and, where the Qt backend is built, under Qt
// (offscreen here, on an X server through ctest's xvfb entry).  The
// pictures are kept under screenshots/export/.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using ExportMenue = MenueProgramm<>;

TEST_F(ExportMenue, TheMasksOpenFromTheMenuAndEscapeLeavesThemWithoutAFile) {
  const char* const bilder[] = {"IDEA", "DATENEXPORT", "KONZERN", "FACTORING"};
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const int code = qxfwin(
        "GuiTestClock(36000, '20240415')\nGuiTestScript({\"demo\", 13, {\"MENUBAR\", \"Verarbeitung\", \"IDEA\"}, " +
        bildSchritt("IDEA") +
        ", 27, {\"MENUBAR\", \"Zusatzpakete\", \"Datenexport\"}, " + bildSchritt("DATENEXPORT") +
        ", 27, {\"MENUBAR\", \"Zusatzpakete\", \"Konzern\"}, " + bildSchritt("KONZERN") +
        ", 27, {\"MENUBAR\", \"Zusatzpakete\", \"Factoring\"}, " + bildSchritt("FACTORING") + ", 27, {\"MENUBAR\", \"System\", \"Ende\"}})\n");
    EXPECT_EQ(code, 0) << output_;
    // Esc saves nothing, but the consolidation's form keeps its choices
    for (const char* d : {"QxVerarbeitungIDEA.DBI", "QxZusatzpaketeDatenExport.DBI", "QXFACTORING.DBI"})
      EXPECT_FALSE(std::filesystem::exists(dir_ / (std::string("QX5/FIRMA1/") + d))) << d;
    EXPECT_NE(read("QX5/FIRMA1/QxZusatzpaketeKonzern.DBI").find("SELEKTION           = \"DH\""), std::string::npos)
        << output_;
    for (const char* b : bilder) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
  bilderBehalten("export", bilder);
}

}  // namespace
}  // namespace qx::fibu::test
