// The transfer to Quarn as a clerk runs it in qxfwin: Verarbeitung /
// Fremdsystem (menu W/7), the form confirmed with Exportieren; headless
// and, where the Qt backend is built, under Qt (offscreen here, on an X
// server through ctest's xvfb entry).  The form's screen check and picture
// are kept under screenshots/quarn/; the booking table is read back by
// python3-dbfread.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using QuarnMenue = MenueProgramm<>;

TEST_F(QuarnMenue, TheClerkSendsMarchsBookingsFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    os::test::writeFile(dir_ / "QX5/FIRMA1/QxVerarbeitungQuarn.DBI",
                        "[WERTE]\r\nPERIODE-VON = \"2024/03\"\r\nPERIODE-BIS = \"2024/03\"\r\nBUCHUNGEN = \"J\"\r\n");
    const int code = qxfwin("GuiTestClock(36000, '20240415')\nGuiTestScript({\"demo\", 13, "
                            "{\"MENUBAR\", \"Verarbeitung\", \"Fremdsystem\"}, " +
                            bildSchritt("QUARN") + ", {\"CLICK\", \"Exportieren\"}, "
                            "{\"MENUBAR\", \"System\", \"Ende\"}})\n");
    EXPECT_EQ(code, 0) << output_;
    const std::string tabelle = dir_ / "QX5/FIRMA1/QUARN/QBUCHUNG.DBF";
    const std::string n = os::test::shellOutput(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF; print(len(list(DBF(sys.argv[1], "
        "encoding='cp850'))))\" '" + tabelle + "' 2>&1");
    EXPECT_EQ(n, "43\n") << output_;
    EXPECT_EQ(read("QX5/FIRMA1/QuarnTransfer.log").rfind("15.04.2024 10:00:00 Start Quarn-Export 15.04.2024 ", 0), 0u)
        << read("QX5/FIRMA1/QuarnTransfer.log");
    EXPECT_NE(read("QX5/FIRMA1/QxVerarbeitungQuarn.DBI").find("DATZEITLETZT-BUCHUNGEN-202403= \"20240415"),
              std::string::npos);
    // the screen check found nothing wrong with the form (headless: none ran)
    const std::string pruefung = read("SHOT/QUARN.TXT");
    EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << pruefung;
  }
  bilderBehalten("quarn", {"QUARN"});
}

}  // namespace
}  // namespace qx::fibu::test
