// The company settings: the night-run tasks and their summary OK, the
// status display's defaults, the older common settings file, the switch
// active/inactive, the group lock for administrators only, the name and
// title of the listed company (not the running one), no lock while the
// clerk types, and a settings file that cannot be written.
#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"

namespace qx::fibu::firma::test {
namespace {

using Einstellungen = FirmaDemo;

const char* kF10 = "65657";
const char* kDatei1 = "R:\\QX5\\FIRMA1\\QXSYSDAT_FIRMA1.DBI";

std::string finde(const char* rubrik, const char* key) {
  return std::string("INIFind(INIRead(\"") + kDatei1 + "\"), \"" + rubrik + "\", \"" + key + "\")";
}

// Keys typed into the night-run mask (fields INDEX, INDEXB, OP, TAUSCH,
// REORG, RUECKOP-JAHR, QXPRUEF, LOG-DATEI, ...) and the summary stored.
TEST_F(Einstellungen, TheNightRunSummaryAndTheDisplayDefaults) {
  struct Fall {
    const char *tasten, *ok;
  } faelle[] = {
      {"", "\"N\""},
      {"\"J\",", "\"J\""},
      {"13, 13, 13, 13, 13, 13, \"D\",", "\"J\""},
      {"13, 13, 13, 13, 13, \"2024\",", "\"J\""},
      {"13, 13, 13, 13, 13, 13, 13, \"NACHT.LOG\",", "\"N\""},
  };
  for (const auto& f : faelle) {
    std::filesystem::remove(path("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"));
    auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", "VerwMan_Eingabe(0)",
                   std::string("GuiTestScript({") + f.tasten + kF10 + "})", "VerwMan_Eingabe(-5)", "VerwMan_Eingabe(0)",
                   finde("DISPLAY", "TEXT"), finde("DISPLAY", "SCHRIFT"), finde("DISPLAY", "FARBE-WAHL"),
                   finde("DISPLAY", "HOEHE")});
    ASSERT_EQ(l.size(), 9u) << f.tasten << output_;
    EXPECT_EQ(l[1], "\"\"") << f.tasten;
    EXPECT_EQ(l[3], "1") << f.tasten << output_;
    EXPECT_EQ(l[4], f.ok) << f.tasten << output_;
    EXPECT_EQ(l[5], "\"\"");
    EXPECT_EQ(l[6], "\"07.Arial\"");
    EXPECT_EQ(l[7], "{1,4}");
    EXPECT_EQ(l[8], "185");
  }
}

TEST_F(Einstellungen, EscStoresNothing) {
  const std::string vorher = lies("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI");
  auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", "GuiTestScript({\"J\", 27})", "VerwMan_Eingabe(-5)"});
  ASSERT_FALSE(l.empty()) << output_;
  EXPECT_EQ(l.back(), "0");
  EXPECT_EQ(lies("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"), vorher);
}

// A stored font keeps the other display keys as they are, even missing; the
// older common file is read and the save goes to the numbered file only.
TEST_F(Einstellungen, AStoredFontKeepsTheDisplayAndTheCommonFileStaysUnchanged) {
  const std::string alt = "[NACHTLAUF]\r\nINDEX = \"J\"\r\nOK = \"J\"\r\n[DISPLAY]\r\nSCHRIFT = \"10.Courier\"\r\n";
  // A company without its numbered file (the demo has one).
  std::filesystem::remove(path("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"));
  os::test::writeFile(path("QX5/FIRMA1/QXSYSDAT.DBI").string(), alt);
  auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", "VerwMan_Eingabe(0)",
                 std::string("GuiTestScript({") + kF10 + "})", "VerwMan_Eingabe(-5)", finde("NACHTLAUF", "INDEX"),
                 finde("DISPLAY", "SCHRIFT"), finde("DISPLAY", "FARBE-WAHL"), finde("DISPLAY", "HOEHE")});
  ASSERT_EQ(l.size(), 8u) << output_;
  EXPECT_EQ(l[1], "\"J\"");
  EXPECT_EQ(l[4], "\"J\"") << output_;
  EXPECT_EQ(l[5], "\"10.Courier\"");
  EXPECT_EQ(l[6], "\"\"");
  EXPECT_EQ(l[7], "\"\"");
  EXPECT_EQ(lies("QX5/FIRMA1/QXSYSDAT.DBI"), alt);
}

TEST_F(Einstellungen, ActiveSwitchesAndOnlyAnAdministratorLocksGroups) {
  auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(2)), FIRMA->(RLOCK()), FIRMA->AKTIV := \" \", FIRMA->(DBUNLOCK())",
                 "VerwMan_Eingabe(-6), FIRMA->AKTIV", "VerwMan_Eingabe(-6), FIRMA->AKTIV",
                 "CP_SBGruppe := \"M\", GuiTestScript({13}), VerwMan_Eingabe(-7)", "GuiTestLog()",
                 "\"[\" + FIRMA->GRP_SPERRE + \"]\""});
  ASSERT_EQ(l.size(), 6u) << output_;
  EXPECT_EQ(l[1], "\"N\"");
  EXPECT_EQ(l[2], "\"J\"");
  EXPECT_EQ(l[3], "0");
  EXPECT_NE(l[4].find("Sperren kann nur Admin setzen !"), std::string::npos) << output_;
  EXPECT_EQ(l[5], "\"[" + std::string(26, ' ') + "]\"");
}

// The list on the second company while the program works in the first: the
// second company's system record and settings are edited, the running
// company's name and mask title stay; the company record is not locked
// while the mask is open.
TEST_F(Einstellungen, NameAndTitleAreThoseOfTheListedCompany) {
  auto l = eval({"lFrei := .F.", "opendbf(\"QXFIRMA\"), opendbf(\"QXFIRMA\", \"FIRMA2X\"), FIRMA->(DBGOTO(2))",
                 "GuiTestScript({{\"EVAL\", \"lFrei := (FIRMA2X->(DBGOTO(2)), FIRMA2X->(RLOCK())), "
                 "FIRMA2X->(DBUNLOCK())\"}, 25, \"Nordlicht Nord GmbH\", 13, 25, \"NORD\", " +
                     std::string(kF10) + "})",
                 "VerwMan_Eingabe(-1)", "lFrei", "TRIM(SYSDAT->FIRMA_NAME)",
                 "INIFind(INIRead(\"R:\\QX5\\FIRMA2\\QXSYSDAT_FIRMA2.DBI\"), \"MSK\", \"TITLE\")",
                 "FILE(\"R:\\QX5\\FIRMA1\\QXSYSDAT_FIRMA2.DBI\")",
                 "opendbf(\"QXSYSDAT\", \"SYS2\", , , \"R:\\QX5\\FIRMA2\\\"), TRIM(SYS2->FIRMA_NAME)"});
  ASSERT_EQ(l.size(), 9u) << output_;
  EXPECT_EQ(l[3], "1") << output_;
  EXPECT_EQ(l[4], ".t.") << "the company record was locked while the clerk typed";
  EXPECT_EQ(l[5], "\"Demo GmbH\"");
  EXPECT_EQ(l[6], "\"NORD\"");
  EXPECT_EQ(l[7], ".f.");
  EXPECT_EQ(l[8], "\"Nordlicht Nord GmbH\"") << output_;
}

// A settings file that cannot be written: the clerk is told, the old file
// stays as it was, the result says nothing was saved.
TEST_F(Einstellungen, ASettingsFileThatCannotBeWrittenKeepsTheOldOne) {
  const std::string alt = "[NACHTLAUF]\r\nOK = \"N\"\r\n";
  os::test::writeFile(path("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI").string(), alt);
  std::filesystem::create_directories(path("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI.TMP"));
  auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", "GuiTestScript({\"J\", " + std::string(kF10) + ", 13})",
                 "VerwMan_Eingabe(-5)", "GuiTestLog()"});
  ASSERT_EQ(l.size(), 4u) << output_;
  EXPECT_EQ(l[2], "0") << output_;
  EXPECT_NE(l[3].find("konnten nicht gespeichert werden"), std::string::npos) << output_;
  EXPECT_EQ(lies("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"), alt);
}

// The data export's settings of the night run are edited for the company
// the dialog stands on and saved in its folder; nothing is exported, and
// the company's own settings stay as they were.
TEST_F(Einstellungen, TheNightRunsDataExportSettingsAreSavedWithoutAnExport) {
  const std::string vorher = lies("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI");
  auto l = eval({"opendbf(\"QXFIRMA\"), FIRMA->(DBGOTO(1))", "GuiTestScript({{\"CLICK\", \"Speichern\"}})",
                 "VerwMan_Eingabe(2)"});
  ASSERT_EQ(l.size(), 3u) << output_;
  EXPECT_EQ(l[2], "1");
  const std::string nacht = lies("QX5/FIRMA1/QxZusatzpaketeDatenExportNachtLauf.DBI");
  EXPECT_NE(nacht.find("BUCHUNGEN           = \"J\""), std::string::npos) << nacht;
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FIRMA1/QXERROR.LOG")) &&
               lies("QX5/FIRMA1/QXERROR.LOG").find("QxZusatzpaketeDatenExport") != std::string::npos);
  EXPECT_EQ(lies("QX5/FIRMA1/QXSYSDAT_FIRMA1.DBI"), vorher);
}

}  // namespace
}  // namespace qx::fibu::firma::test
