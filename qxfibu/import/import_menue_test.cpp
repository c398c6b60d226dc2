// The booking import as a clerk runs it in qxfwin: Verarbeitung /
// Excel-Import (menu W/5), Import, the demo's sample CSV typed into the
// file field, Import; the main form then lists the rows with their states.
// The payroll import (W/3) and the master-data forms of the open-item
// schema the same way.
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

// The payroll import from Verarbeitung / Lohn (W/3): the mask "FI LOHN"
// with the demo's parameters (the sample LOHN_S_P.TXT), the period and
// the booking date typed, Import; both lines are booked, the run recorded
// and the file kept.  hledger agrees with the totals.
TEST_F(ImportMenue, TheClerkPostsThePayrollFileFromTheMenu) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    std::filesystem::remove(dir_ / "QX5/FIRMA1/QXZ24.1");
    const int code = alsSachbearbeiter(
        "{\"MENUBAR\", \"Verarbeitung\", \"Lohn\"}, " + bildSchritt("LOHN_LEER") +
        ", 13, 13, \"2024/03\", 13, \"20240331\", 13, " + bildSchritt("LOHN_MASKE") + ", {\"CLICK\", \"Import\"}, 13");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_EQ(read("QX5/FIRMA1/QXZ24.1"), read("QX5/FIRMA1/LOHN_S_P.TXT")) << output_;
    const std::string py = os::test::shellOutput(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF; p = list(DBF(sys.argv[1] + '/QXZ24.DBF'))[0]; "
        "print(p['L_PERIODE'], p['L_ANZ'], repr(p['L_LAUF'].strip()))\" '" + (dir_ / "QX5/FIRMA1") + "' 2>&1");
    EXPECT_EQ(py, "202403 2 ''\n") << output_;
    if (hledgerDa()) {
      const std::string out = hledgerVergleich(dir_ / "QX5/FIRMA1", "202403", Eroeffnung::ausDenSummen);
      EXPECT_EQ(out.substr(0, 3), "OK ") << out;
    }
    for (const char* b : {"LOHN_LEER", "LOHN_MASKE"}) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
  bilderBehalten("import", {"LOHN_LEER", "LOHN_MASKE"});
}

// The open items with master data from Verarbeitung / Excel-Import: the
// demo's DEBITOREN_OP.CSV with the schema QXIMP_OP.INI creates the debtor
// of its companion file, its invoice is bookable, and the master-data
// forms open (the file, the list of its lines checked) and are left.
TEST_F(ImportMenue, TheClerkImportsOpenItemsWithTheirMasterData) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    demoFirma();
    gemeinsameTabellen();
    std::filesystem::remove(dir_ / "SHOT/ZWI.TXT");
    const int code = alsSachbearbeiter(
        "{\"MENUBAR\", \"Verarbeitung\", \"Excel-Import\"}, {\"CLICK\", \"IMPORT\"}, "
        "\"R:\\QX5\\FIRMA1\\DEBITOREN_OP.CSV\", {\"EVAL\", \"cSchema := 'QXIMP_OP.INI'\"}, {\"CLICK\", \"IMPORTIEREN\"}, " +
        bildSchritt("STAMM_DATEI") +
        ", \"R:\\QX5\\FIRMA1\\STAMMDATEN.TXT\", 13, \"D\", {\"CLICK\", \"IMPORTIEREN\"}, {\"CLICK\", \"PRUEFEN\"}, " +
        bildSchritt("STAMM_LISTE") +
        ", {\"CLICK\", \"Beenden\"}, {\"EVAL\", \"ZWIEXC->(DBGOTOP(), DBEVAL({|| QxStrfile(ZWIEXC->FALSCH + '|' + "
        "TRIM(ZWIEXC->BELEGNR) + '|' + TRIM(ZWIEXC->FEHLTEXT) + CHR(13) + CHR(10), 'R:\\\\SHOT\\\\ZWI.TXT', .T.)}))\"}, "
        "{\"CLICK\", \"Beenden\"}");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_EQ(read("SHOT/ZWI.TXT"), "B|AR-2024-101|\r\n") << output_;
    const std::string py = os::test::shellOutput(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF; "
        "print(sorted(r['ART'] + r['KONTONR'].strip() for r in DBF(sys.argv[1] + '/QXKTO.DBF', encoding='cp850') "
        "if r['KONTONR'].strip() in ('10010', '70010', '01234', '10011')))\" '" + (dir_ / "QX5/FIRMA1") + "' 2>&1");
    EXPECT_EQ(py, "['D10010', 'K70010']\n") << output_;
    for (const char* b : {"STAMM_DATEI", "STAMM_LISTE"}) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
  bilderBehalten("import", {"STAMM_DATEI", "STAMM_LISTE"});
}

}  // namespace
}  // namespace qx::fibu::test
