// The cost accounting's evaluations in qxfwin as the clerk works them on
// the demo company (headless and under Qt offscreen): Kostenrechnung /
// Kostenstellenbericht offers its variants, Drucken asks for the
// selection and prints the March; Kostentraegerbericht and Konten ohne
// Kostenart open their choosers; BAB makes a definition with a column and
// a row and Auswerten (F9) puts it into a workbook.  Under Qt nothing of a
// window may lie outside its client area or its parent (the screen check
// is empty); the pictures are kept in <screenshots>/kosten_berichte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/excel_testutil.h"
#include "qxfibu/common/fibu_testutil.h"
#include "qxfibu/common/menue_testutil.h"
#include "qxfibu/kosten/kosten_testutil.h"

namespace qx::fibu::test {
namespace {

using KostenBerichtBild = MenueProgramm<FibuProgramm>;

std::string bild(const char* name) { return bildSchritt(name) + ", "; }

const char* const kBilder[] = {"KS_WAHL", "KS_MASKE", "KR_WAHL", "KR_MASKE", "UN_WAHL", "UN_MASKE", "BAB_EXC"};

TEST_F(KostenBerichtBild, TheReportsAndTheSheetAreRunFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const std::string periode = "[WERTE]\r\nSPALTE-PERIODE-VON = \"202403\"\r\nSPALTE-PERIODE-BIS = \"202403\"\r\n";
    for (const char* dbi : {"QXLISTE_KLR_KST.DBI", "QXKLRBAB.DBI"})
      os::test::writeFile(std::filesystem::path(dir_ / "QX5/FIRMA1") / dbi, periode);
    const std::string script =
        "GuiTestClock(36000, '20250115')\nGuiTestScript({\"demo\", 13, {\"EVAL\", \"cKLRAusgabe := 'DATEI'\"}, "
        "{\"MENUBAR\", \"Kostenrechnung\", \"Kostenstellenbericht\"}, " + bild("KS_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("KS_MASKE") + "{\"CLICK\", \"Speichern\"}, 27, "
        "{\"MENUBAR\", \"Kostenrechnung\", \"Kostentr\x84gerbericht\"}, " + bild("KR_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("KR_MASKE") + "27, 27, "
        "{\"MENUBAR\", \"Kostenrechnung\", \"Konten ohne Kostenart\"}, " + bild("UN_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("UN_MASKE") + "{\"CLICK\", \"Speichern\"}, 27, "
        // BAB: a new definition, cost centre 100 as its column, the first
        // cost type as its row, Auswerten.
        "{\"MENUBAR\", \"Kostenrechnung\", \"BAB\"}, 65648, \"Hauptbogen\", 65657, 65654, 65654, 27, 65655, 65654, 27, "
        "65656, " + bild("BAB_EXC") + "{\"CLICK\", \"Speichern\"}, 13, 27, " +
        notizSchritt("LOG", "Variable2Text(GuiTestLog())") + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    const std::string log = read("SHOT/LOG.TXT");
    const std::string pdf = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/KLR_KST.PDF") + "' - 2>&1");
    EXPECT_NE(pdf.find("KLR-Kostenstellenbericht Einzelbuchungen je Kostenstelle"), std::string::npos) << pdf << log;
    EXPECT_NE(pdf.find("Perioden 2024/03-2024/03"), std::string::npos) << pdf;
    const std::string un = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/KLR_UNDEF.PDF") + "' - 2>&1");
    EXPECT_NE(un.find("KLR-Liste Undefinierte Kostenarten"), std::string::npos) << un << log;
    EXPECT_NE(log.find("Excel-Ausgabe gespeichert"), std::string::npos) << log;
    EXPECT_EQ(mappeZellen(dir_ / "TEMP/BABXLS/BAB.XLSX", "A1,C2"), "KONTONR|100") << log;
    if (unterQt) bilderBehalten("kosten_berichte", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
