// The branch exchange as the clerks of both sites run it in qxfwin:
// Zusatzpakete / Filialaustausch (menu Z/4).  The head office is the demo
// company (given the branch number "Z" for the test, as an installation
// with branches has it), the branch is the demo's site FILIALE1 with its own
// data folder; both share the transfer folder \QX5\FILTRANS.  Headless and,
// where the Qt backend is built, under Qt (offscreen here, on an X server
// through ctest's xvfb entry); the pictures of the choice mask and of the
// closing messages are kept under screenshots/filiale/.  The tables are
// read back by python3-dbfread.
#include <filesystem>
#include <regex>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/menue_testutil.h"

namespace qx::fibu::test {
namespace {

class FilialMenue : public MenueProgramm<> {
 protected:
  // Both sites afresh: the demo company, the branch and the transfer
  // folders as the demo ships them.
  void beideStellen() {
    demoFirma();
    for (const char* d : {"FILIALE1", "LAPTOP0", "FILTRANS"}) {
      std::filesystem::remove_all(dir_ / (std::string("QX5/") + d));
      std::filesystem::copy(std::string(QX_BINARY_DIR) + "/demo/QX5/" + d, dir_ / (std::string("QX5/") + d),
                            std::filesystem::copy_options::recursive);
    }
  }
  std::filesystem::path path(const std::string& rel) const { return std::filesystem::path(dir_.path()) / rel; }
  // The script of one clerk: the login, the steps, the texts shown into
  // R:\<log>, then System / Ende.
  int sitzung(const std::string& schritte, const std::string& log, const std::string& schalter = {}) {
    return qxfwin("GuiTestClock(36000, '20261230')\nGuiTestScript({\"demo\", 13, " + schritte +
                      ", {\"EVAL\", \"QxStrfile(Variable2Text(GuiTestLog()), 'R:\\" + log +
                      "', .F.)\"}, {\"MENUBAR\", \"System\", \"Ende\"}})\n",
                  schalter);
  }
  // A table of a site read by python3-dbfread: one line per record, the
  // fields given joined by "|".
  std::string dbf(const std::string& rel, const std::string& felder) {
    return os::test::shellOutput(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF\n"
        "for r in DBF(sys.argv[1], encoding='cp850'): print('|'.join(str(r[f]).strip() for f in sys.argv[2].split(',')))\" '" +
        path(rel).string() + "' '" + felder + "' 2>&1");
  }
  std::string kasse(const char* stelle) {
    const std::string alle = dbf(std::string("QX5/") + stelle + "/QXKTO.DBF", "ART,KONTONR,KONTOBEZ");
    const std::size_t p = alle.find("S|1000|");
    return p == std::string::npos ? std::string("<keine Kasse>") : alle.substr(p + 7, alle.find('\n', p) - p - 7);
  }
  // The head office's own branch number and a change of its cash account
  // in the change journal, as a booking clerk's change leaves it.
  static std::string zentraleMitAenderung() {
    return "{\"EVAL\", \"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK())\"}, "
           "{\"EVAL\", \"KENN->(DBAPPEND()), KENN->KENNUNG := 'S1000', KENN->DATUM := DTOS(DATE()), "
           "KENN->ART := 'A', KENN->DATEI := 'QXKTO.DBF', KENN->SB := '001', KENN->(DBUNLOCK())\"}";
  }
  static constexpr const char* kFilialaustausch = "{\"MENUBAR\", \"Zusatzpakete\", \"Filialaustausch\"}";
};

TEST_F(FilialMenue, TheHeadOfficeExportsAndTheBranchImportsTheChangedAccount) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    beideStellen();
    ASSERT_EQ(kasse("FILIALE1"), "Kasse der Filiale");
    // The head office: export chosen in the mask ("J" in its first field),
    // started; the closing message confirmed with Enter.
    int code = sitzung(zentraleMitAenderung() + ", " + kFilialaustausch + ", \"J\", " + bildSchritt("FIL_MASKE") +
                           ", {\"CLICK\", \"Starten\"}, " + bildSchritt("FIL_ENDE_ZENTRALE") + ", 13",
                       "LOG_Z.TXT");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_NE(read("LOG_Z.TXT").find("\"Datenaustausch\",\"EXPORT/IMPORT\",\"QxMsgBox: EXPORT-Daten \x81" "berspielt ! \"}"),
              std::string::npos)
        << read("LOG_Z.TXT");
    for (const char* f : {"QXFILANZ.DBF", "QXKENN.DBF", "XX001.DBF"})
      EXPECT_TRUE(std::filesystem::exists(path(std::string("QX5/FILTRANS/FILIALE1/") + f))) << f;
    EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DATEI,ANZ_DSATZ,OK"), "E|FILIALE1|1|1|J\n");
    EXPECT_EQ(dbf("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF", "DATEI,ANZ_DSATZ,GSTELLE"), "QXKTO.DBF|1|Z\n");
    EXPECT_EQ(kasse("FILIALE1"), "Kasse der Filiale") << "the branch has not imported yet";

    // The branch: Enter passes the export field, "J" for the import.
    code = sitzung(std::string(kFilialaustausch) + ", 13, \"J\", " + bildSchritt("FIL_MASKE_FILIALE") +
                       ", {\"CLICK\", \"Starten\"}, " + bildSchritt("FIL_ENDE_FILIALE") + ", 13",
                   "LOG_F.TXT", "/F=FILIALE1");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_NE(read("LOG_F.TXT").find("\"QxMsgBox: <CR>IMPORT-Daten eingespielt !\"}"), std::string::npos)
        << read("LOG_F.TXT");
    EXPECT_EQ(kasse("FILIALE1"), "Kasse");
    EXPECT_EQ(dbf("QX5/FILIALE1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK,ANTW_LOGNR"), "I|Z|1|J|1\n");
    EXPECT_EQ(read("QX5/FIRMA1/QXFILERR.LOG") + read("QX5/FILIALE1/QXFILERR.LOG"), "");
    // the screen checks found nothing wrong (headless: none ran)
    for (const char* b : {"FIL_MASKE", "FIL_ENDE_ZENTRALE", "FIL_MASKE_FILIALE", "FIL_ENDE_FILIALE"}) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
  bilderBehalten("filiale", {"FIL_MASKE", "FIL_ENDE_ZENTRALE", "FIL_MASKE_FILIALE", "FIL_ENDE_FILIALE"});
}

TEST_F(FilialMenue, EscInTheChoiceMaskRunsNothingAndTheMenuGoesOn) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    beideStellen();
    // Export chosen, then Esc: no set, no log record, no message; the
    // main window is back (its picture) and its menu still ends the program.
    const int code = sitzung(zentraleMitAenderung() + ", " + kFilialaustausch + ", \"J\", 27, " +
                                 bildSchritt("FIL_NACH_ESC") +
                                 ", {\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\NACH_ESC.TXT', .F.)\"}",
                             "LOG_ESC.TXT");
    EXPECT_EQ(code, 0) << output_;
    const std::string log = read("LOG_ESC.TXT");
    EXPECT_NE(log.find("\"Datenaustausch\""), std::string::npos) << log;
    EXPECT_EQ(log.find("EXPORT/IMPORT"), std::string::npos) << log;
    EXPECT_EQ(log.find("QxMsgBox: EXPORT"), std::string::npos) << log;
    EXPECT_FALSE(std::filesystem::exists(path("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF")));
    EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP"), "");
    // the change waits in the journal for the next export
    EXPECT_EQ(dbf("QX5/FIRMA1/QXKENN.DBF", "KENNUNG,ART"), "S1000|A\n");
    // the mask is gone, the main window with its menu is in front
    const std::string fenster = read("NACH_ESC.TXT");
    EXPECT_NE(fenster.find("title=\"~Zusatzpakete\""), std::string::npos) << fenster;
    EXPECT_EQ(fenster.find("caption=\"Datenaustausch\""), std::string::npos) << fenster;
  }
  bilderBehalten("filiale", {"FIL_NACH_ESC"});
}

// The demo's laptop copy takes its identity: SetLapTop("7") in the copy
// gives it the branch number 7 and renames the folder word LAPTOP0 of its
// counterpart's folders; the user who stands for it comes from the
// laptops' settings QxFilSys.DBI.  Its sets travel by diskette (A:, here a
// folder): Z/4 asks for the diskette, writes the set onto it and says so.
TEST_F(FilialMenue, TheLaptopCopyTakesItsNumberAndSendsItsSetByDiskette) {
  beideStellen();
  std::filesystem::create_directories(path("QX5/TEMP"));
  std::string out;
  EXPECT_EQ(qxeval({"SetLapTop(\"7\")", "\"fertig\""}, out, {.daten = "/D=R:/F=LAPTOP0"}), 0) << out;
  EXPECT_NE(out.find("fertig"), std::string::npos) << out;
  EXPECT_EQ(dbf("QX5/LAPTOP0/QXSYSDAT.DBF", "FIL_NR"), "7\n");
  EXPECT_EQ(dbf("QX5/LAPTOP0/QXFILSYS.DBF", "GSTELLE,HIER,EXP_LW,IMP_LW,EXP_WRITE,SBNR,ABEXPNEUJN"),
            "Z|LAPTOP7|\\QX5\\FILTRANS\\LAPTOP7\\EXP\\|\\QX5\\FILTRANS\\LAPTOP7\\IMP\\|A:\\|007|N\n");
  // the head office's own copy is left as it was
  EXPECT_EQ(dbf("QX5/FIRMA1/QXSYSDAT.DBF", "FIL_NR"), "\n");

  std::filesystem::create_directories(path("DISKETTE"));
  env_.set("QX_DRIVE_A", path("DISKETTE").string());
  const int code = sitzung(
      "{\"EVAL\", \"KENN->(DBAPPEND()), KENN->KENNUNG := 'S1000', KENN->DATUM := DTOS(DATE()), KENN->ART := 'A', "
      "KENN->DATEI := 'QXKTO.DBF', KENN->SB := '001', KENN->(DBUNLOCK())\"}, " +
          std::string(kFilialaustausch) + ", \"J\", {\"CLICK\", \"Starten\"}, 13, 13, 13",
      "LOG_L.TXT", "/F=LAPTOP0");
  EXPECT_EQ(code, 0) << output_;
  EXPECT_NE(read("LOG_L.TXT").find("\"QxMsgBox: DISKETTE EINLEGEN\",\"QxMsgBox: DISKETTE ERSTELLT\","
                                   "\"QxMsgBox: EXPORT-Daten \x81" "berspielt ! \"}"),
            std::string::npos)
      << read("LOG_L.TXT");
  EXPECT_EQ(dbf("DISKETTE/Z/QXFILANZ.DBF", "DATEI,ANZ_DSATZ,GSTELLE"), "QXKTO.DBF|1|LAPTOP7\n");
  EXPECT_EQ(dbf("QX5/LAPTOP0/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK"), "E|Z|1|J\n");
}

// The masks the branch's server call and the key search show, as the demo
// defines them: their fields are there and lie inside their windows.
TEST_F(FilialMenue, TheServerCallAndTheKeySearchShowTheirMasksWhole) {
  beideStellen();
  const auto dump = [](const char* datei) {
    return std::string("{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\") + datei + "', .F.)\"}";
  };
  const int code = sitzung("{\"EVAL\", \"opendbf('FILSYS'), FILSYS->(DBGOTOP()), FIL_Ex_Import()\"}, " +
                               dump("AUFRUF.TXT") + ", 27, {\"EVAL\", \"FilKennSuch()\"}, " + dump("WAHL.TXT") +
                               ", 13, " + dump("SUCHE.TXT") + ", 27",
                           "LOG_S.TXT", "/F=FILIALE1");
  EXPECT_EQ(code, 0) << output_;
  // The fields of the mask in front and whether each lies inside the
  // mask's area: "<count> <all inside>".
  const auto felder = [](const std::string& d) {
    std::smatch m;
    const std::regex bereich("MVEmask_AnzeigeBereich pos=\\d+,\\d+ size=(\\d+)x(\\d+)");
    if (!std::regex_search(d, m, bereich)) return std::string("<keine Maske>");
    const int breite = std::stoi(m[1]), hoehe = std::stoi(m[2]);
    const std::regex feld("xbpGET #\\d+ pos=(-?\\d+),(-?\\d+) size=(\\d+)x(\\d+)");
    int n = 0;
    bool drin = true;
    for (auto i = std::sregex_iterator(d.begin(), d.end(), feld); i != std::sregex_iterator(); ++i, ++n) {
      const int x = std::stoi((*i)[1]), y = std::stoi((*i)[2]), w = std::stoi((*i)[3]), h = std::stoi((*i)[4]);
      drin = drin && x >= 0 && y >= 0 && x + w <= breite && y + h <= hoehe;
    }
    return std::to_string(n) + (drin ? " inside" : " outside");
  };
  const std::string aufruf = read("AUFRUF.TXT"), wahl = read("WAHL.TXT"), suche = read("SUCHE.TXT");
  EXPECT_NE(aufruf.find("caption=\"Datenaustausch mit der Zentrale\""), std::string::npos) << aufruf;
  EXPECT_EQ(felder(aufruf), "4 inside") << aufruf;
  EXPECT_NE(wahl.find("caption=\"~Neue Suche\""), std::string::npos) << wahl;
  EXPECT_NE(wahl.find("caption=\"~Letztes Ergebnis\""), std::string::npos) << wahl;
  EXPECT_NE(suche.find("caption=\"Schluessel in Austauschsaetzen suchen\""), std::string::npos) << suche;
  EXPECT_EQ(felder(suche), "7 inside") << suche;
  // Esc in both: no run, no set
  EXPECT_EQ(read("LOG_S.TXT").find("EXPORT/IMPORT"), std::string::npos) << read("LOG_S.TXT");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/FILTRANS/Z/QXFILANZ.DBF")));
}

}  // namespace
}  // namespace qx::fibu::test
