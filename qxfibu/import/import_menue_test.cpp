// The booking import as a clerk runs it in qxfwin: Verarbeitung /
// Excel-Import (menu W/5), Import, the demo's sample CSV typed into the
// file field, Import; the main form then lists the rows with their states.
// Headless and, where the Qt backend is built, under Qt (offscreen here,
// on an X server through ctest's xvfb entry); the forms' screen checks and
// pictures are kept under screenshots/import/.
#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

using ImportMenue = MenueProgramm<>;

TEST_F(ImportMenue, TheClerkImportsTheSampleFileFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    std::filesystem::remove(dir_ / "SHOT/ZWI.TXT");
    const int code = alsSachbearbeiter(
        "{\"MENUBAR\", \"Verarbeitung\", \"Excel-Import\"}, " + bildSchritt("IMPORT_LEER") +
        ", {\"CLICK\", \"IMPORT\"}, \"R:\\QX5\\FIRMA1\\BUCHUNGEN.CSV\", " + bildSchritt("IMPORT_FORM") +
        ", {\"CLICK\", \"IMPORTIEREN\"}, " + bildSchritt("IMPORT_ZEILEN") +
        ", {\"CLICK\", \"BUCHEN\"}, \"2024/03\", " + bildSchritt("IMPORT_PERIODE") +
        ", {\"CLICK\", \"Verbuchen\"}, 13, {\"EVAL\", \"ZWIEXC->(DBGOTOP(), DBEVAL({|| QxStrfile(ZWIEXC->FALSCH + '|' + TRIM(ZWIEXC->BELEGNR) + '|' + "
        "TRIM(ZWIEXC->FEHLTEXT) + CHR(13) + CHR(10), 'R:\\\\SHOT\\\\ZWI.TXT', .T.)}))\"}, "
        "{\"CLICK\", \"Beenden\"}");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_EQ(read("SHOT/ZWI.TXT"),
              "A|IMP-0004|KTO 99999   falsch\r\nC|IMP-0001|\r\nC|IMP-0002|\r\nC|IMP-0003|\r\n")
        << output_;
    EXPECT_NE(read("QX5/FIRMA1/QXVERARBEITUNG.DBI").find("BUCHUNGEN.CSV"), std::string::npos);
    if (hledgerDa()) {
      const std::string out = hledgerVergleich(dir_ / "QX5/FIRMA1", "202403", Eroeffnung::ausDenSummen);
      EXPECT_EQ(out.substr(0, 3), "OK ") << out;
    }
    for (const char* b : {"IMPORT_LEER", "IMPORT_FORM", "IMPORT_ZEILEN", "IMPORT_PERIODE"}) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
  bilderBehalten("import", {"IMPORT_LEER", "IMPORT_FORM", "IMPORT_ZEILEN", "IMPORT_PERIODE"});
}

}  // namespace
}  // namespace qx::fibu::test
