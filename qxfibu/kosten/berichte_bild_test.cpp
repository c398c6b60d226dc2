// The cost accounting's evaluations in qxfwin as the clerk works them on
// the demo company (headless, under Qt offscreen and, in the test
// qxfwin_kosten_xvfb, on an X server): Listen / Kostenstellen prints
// variant 01 of the March; Kostenrechnung /
// Kostenstellenbericht offers its variants, Drucken asks for the
// selection and prints the March; Kostentraegerbericht and Konten ohne
// Kostenart open their choosers; BAB evaluates the demo's sheet (Auswerten,
// F9) into a workbook, then makes a definition with a column and a row and
// evaluates it.  Under Qt nothing of a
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

const char* const kBilder[] = {"LA_WAHL", "LA_MASKE", "KS_WAHL", "KS_MASKE", "KR_WAHL", "KR_MASKE", "UN_WAHL", "UN_MASKE", "BAB_DEMO", "BAB_EXC"};

TEST_F(KostenBerichtBild, TheReportsAndTheSheetAreRunFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    const std::string periode = "[WERTE]\r\nSPALTE-PERIODE-VON = \"202403\"\r\nSPALTE-PERIODE-BIS = \"202403\"\r\n";
    for (const char* dbi : {"QXLISTE_KLR_KST.DBI", "QXKLRBAB.DBI"})
      os::test::writeFile(std::filesystem::path(dir_ / "QX5/FIRMA1") / dbi, periode);
    os::test::writeFile(dir_ / "QX5/FIRMA1/QXLISTEKST.DBI",
                        "[WERTE]\r\nSPALTE-PERIODE-VON = \"2024/03\"\r\nSPALTE-PERIODE-BIS = \"2024/03\"\r\n");
    const std::string script =
        "GuiTestClock(36000, '20250115')\nGuiTestScript({\"demo\", 13, "
        "{\"EVAL\", \"cKLRAusgabe := 'DATEI', cKSTAusgabe := 'DATEI'\"}, "
        // Listen / Kostenstellen, variant 01 printed over March
        "{\"MENUBAR\", \"Listen\", \"Kostenstellen\"}, " + bild("LA_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("LA_MASKE") + "{\"CLICK\", \"Speichern\"}, 27, "
        "{\"MENUBAR\", \"Kostenrechnung\", \"Kostenstellenbericht\"}, " + bild("KS_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("KS_MASKE") + "{\"CLICK\", \"Speichern\"}, 27, "
        "{\"MENUBAR\", \"Kostenrechnung\", \"Kostentr\x84gerbericht\"}, " + bild("KR_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("KR_MASKE") + "27, 27, "
        "{\"MENUBAR\", \"Kostenrechnung\", \"Konten ohne Kostenart\"}, " + bild("UN_WAHL") + "{\"CLICK\", \"Drucken\"}, " +
        bild("UN_MASKE") + "{\"CLICK\", \"Speichern\"}, 27, "
        // BAB: the demo's sheet, on which the list stands, evaluated
        // (Auswerten, F9) and its workbook put aside; then a new
        // definition, cost centre 100 as its column, the first cost type
        // as its row, Auswerten.
        "{\"MENUBAR\", \"Kostenrechnung\", \"BAB\"}, 65656, " + bild("BAB_DEMO") + "{\"CLICK\", \"Speichern\"}, 13, "
        "{\"EVAL\", \"FRENAME('R:\\TEMP\\BABXLS\\BAB.XLSX', 'R:\\TEMP\\BABXLS\\DEMO.XLSX')\"}, 65648, \"Hauptbogen\", 65657, 65654, 65654, 27, 65655, 65654, 27, "
        "65656, " + bild("BAB_EXC") + "{\"CLICK\", \"Speichern\"}, 13, 27, " +
        notizSchritt("LOG", "Variable2Text(GuiTestLog())") + "{\"MENUBAR\", \"System\", \"Ende\"}})\n";
    ASSERT_EQ(qxfwin(script), 0) << output_ << read("TEMP/QXFIBU_ERROR.LOG");
    const bool unterQt = std::string(gui) == "qt";
    for (const char* b : kBilder) EXPECT_EQ(read(std::string("SHOT/") + b + ".TXT"), unterQt ? "{}" : "") << b;
    const std::string log = read("SHOT/LOG.TXT");
    const std::string pdf = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/KLR_KST.PDF") + "' - 2>&1");
    EXPECT_NE(pdf.find("KLR-Kostenstellenbericht Einzelbuchungen je Kostenstelle"), std::string::npos) << pdf << log;
    EXPECT_NE(pdf.find("Perioden 2024/03-2024/03"), std::string::npos) << pdf;
    // the demo's March per cost centre: the cost journal's rent K000001 and
    // the allocation K000003 on 100, the ledger's 119.00 with 19 % input
    // tax net on 100, the split 900's 100.00 as 60.00 on 100 and 40.00 on
    // 200, the cost unit's rent on 200, the 80.00 on 450
    for (const char* z : {"K000001                  750,00", "K000003                  600,00", "KA-2024-09               100,00",
                          "KB-2024-10                60,00", "KB-2024-10                40,00", "KA-2024-10               500,00",
                          "KB-2024-11                80,00"})
      EXPECT_NE(pdf.find(z), std::string::npos) << z << "\n" << pdf;
    // L/A variant 01: the ledger's lines per cost centre, net and signed,
    // the split 900 to 100 and 200, the locked 450 (the administrator is not
    // locked out)
    const std::string la = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/KST.PDF") + "' - 2>&1");
    EXPECT_NE(la.find("Kostenstellen Kostenstellen je Buchung"), std::string::npos) << la << log;
    for (const char* z : {"KA-2024-09              -100,00", "KB-2024-10               -60,00", "KB-2024-10               -40,00",
                          "KA-2024-10              -500,00", "KB-2024-11               -80,00", "Ende der Kostenstellenliste"})
      EXPECT_NE(la.find(z), std::string::npos) << z << "\n" << la;
    const std::string un = os::test::shellOutput("pdftotext -layout '" + std::string(dir_ / "TEMP/KLR_UNDEF.PDF") + "' - 2>&1");
    EXPECT_NE(un.find("KLR-Liste Undefinierte Kostenarten"), std::string::npos) << un << log;
    EXPECT_NE(log.find("Excel-Ausgabe gespeichert"), std::string::npos) << log;
    // the demo's sheet: 4210 and 4930 of March in the columns 100 and 200
    EXPECT_EQ(mappeZellen(dir_ / "TEMP/BABXLS/DEMO.XLSX", "C2,D2,A4,C4,D4,A5,C5,D5"),
              "100|200|4210|750.00|500.00|4930|260.00|160.00")
        << log;
    EXPECT_EQ(mappeZellen(dir_ / "TEMP/BABXLS/BAB.XLSX", "A1,C2"), "KONTONR|100") << log;
    if (unterQt) bilderBehalten("kosten_berichte", kBilder);
  }
}

}  // namespace
}  // namespace qx::fibu::test
