// The branch exchange as the clerks of both sites run it in qxfwin:
// Zusatzpakete / Filialaustausch (menu Z/4).  The head office is the demo
// company (given the branch number "Z" for the test, as an installation
// with branches has it), the branch is the demo's site FILIALE1 with its own
// data folder; both share the transfer folder \QX5\FILTRANS.  Headless and,
// where the Qt backend is built, under Qt (offscreen here, on an X server
// through ctest's xvfb entry); the pictures of the choice mask and of the
// closing messages are kept under screenshots/filiale/.  The tables are
// read back by python3-dbfread.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "monitor/email/testserver/mail_testutil.h"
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
  // A script step that writes the windows' dump into R:\<datei>.
  static std::string notiz(const char* datei) {
    return std::string("{\"EVAL\", \"QxStrfile(GuiTestDump(), 'R:\\") + datei + "', .F.)\"}";
  }
  // The screen checks of the pictures found nothing wrong (headless: none ran).
  void ohneBefund(std::initializer_list<const char*> bilder) {
    for (const char* b : bilder) {
      const std::string pruefung = read(std::string("SHOT/") + b + ".TXT");
      EXPECT_TRUE(pruefung.empty() || pruefung == "{}") << b << ": " << pruefung;
    }
  }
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
    ohneBefund({"FIL_MASKE", "FIL_ENDE_ZENTRALE", "FIL_MASKE_FILIALE", "FIL_ENDE_FILIALE"});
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

// The exchange log as the head office's clerk reads it after a run: the
// counterpart list (the batch without switches), F2 there opens the log list
// "FIL" with the run's line, F1 on it the journal lines the set carried
// ("FIL LOG KENN"); Esc leaves each list and the main window is back.
TEST_F(FilialMenue, TheLogListShowsTheRunAndTheJournalLinesItCarried) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    beideStellen();
    const int code = sitzung(zentraleMitAenderung() + ", " + kFilialaustausch +
                                 ", \"J\", {\"CLICK\", \"Starten\"}, 13, {\"EVAL\", \"QxfilStartListe('')\"}, " +
                                 bildSchritt("FIL_ALLE_ZENT") + ", " + notiz("ALLE.TXT") + ", -1, " +
                                 bildSchritt("FIL_PROTOKOLL") + ", " + notiz("PROTOKOLL.TXT") + ", 28, " +
                                 bildSchritt("FIL_LOG_KENN") + ", " + notiz("ZEILEN.TXT") + ", 27, " +
                                 notiz("ZURUECK.TXT") + ", -2, " + bildSchritt("FIL_PARAMETER") + ", " +
                                 notiz("PARAMETER.TXT") + ", 27, " + notiz("NACH_PARAMETER.TXT") + ", 27, 27, " +
                                 notiz("HAUPT.TXT"),
                             "LOG_P.TXT");
    EXPECT_EQ(code, 0) << output_;
    const std::string alle = read("ALLE.TXT"), protokoll = read("PROTOKOLL.TXT"), zeilen = read("ZEILEN.TXT");
    EXPECT_NE(alle.find("Filialen der Zentrale"), std::string::npos) << alle;
    EXPECT_NE(alle.find("FILIALE1"), std::string::npos) << alle;
    // the run's line: an export to FILIALE1 of one table and one record, complete
    EXPECT_NE(protokoll.find("Austauschprotokoll"), std::string::npos) << protokoll;
    EXPECT_TRUE(std::regex_search(protokoll, std::regex("E\\s*\\|\\s*FILIALE1[^\\n]*\\|\\s*1\\s*\\|\\s*1\\s*\\|"
                                                        "\\s*0\\s*\\|\\s*J")))
        << protokoll;
    // the journal line the set carried: the cash account of QXKTO
    EXPECT_NE(zeilen.find("Zeilen des Austauschsatzes"), std::string::npos) << zeilen;
    EXPECT_TRUE(std::regex_search(zeilen, std::regex("QXKTO\\.DBF\\s*\\|\\s*1\\s*\\|\\s*A\\s*\\|\\s*S1000")))
        << zeilen;
    // Esc in the journal lines is back in the log list, then in the
    // counterparts, then in the main window
    EXPECT_NE(read("ZURUECK.TXT").find("Austauschprotokoll"), std::string::npos) << read("ZURUECK.TXT");
    // F3: the counterpart's parameters in their mask, its folders shown;
    // Esc is back in the log list
    const std::string parameter = read("PARAMETER.TXT");
    EXPECT_NE(parameter.find("Parameter der Gegenstelle"), std::string::npos) << parameter;
    EXPECT_NE(parameter.find("\\QX5\\FILTRANS\\ZENTRALE\\EXP\\"), std::string::npos) << parameter;
    EXPECT_NE(read("NACH_PARAMETER.TXT").find("Austauschprotokoll"), std::string::npos) << read("NACH_PARAMETER.TXT");
    EXPECT_EQ(read("NACH_PARAMETER.TXT").find("Parameter der Gegenstelle"), std::string::npos);
    const std::string haupt = read("HAUPT.TXT");
    EXPECT_NE(haupt.find("title=\"~Zusatzpakete\""), std::string::npos) << haupt;
    EXPECT_EQ(haupt.find("Austauschprotokoll"), std::string::npos) << haupt;
    EXPECT_EQ(haupt.find("Filialen der Zentrale"), std::string::npos) << haupt;
    // reading the lists changed nothing of the log line
    EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP,OK"), "E|J\n");
    ohneBefund({"FIL_ALLE_ZENT", "FIL_PROTOKOLL", "FIL_LOG_KENN", "FIL_PARAMETER"});
  }
  bilderBehalten("filiale", {"FIL_ALLE_ZENT", "FIL_PROTOKOLL", "FIL_LOG_KENN", "FIL_PARAMETER"});
}

// The key search after a run at the head office, started with F3 in the
// counterpart list: the number of the cash account, its table and the field
// that holds it typed into the mask, the old result given up ("Ja" in the
// demo's LOESCHEN, whose value is "JA"); the result list shows the saved set
// that carried it (the counts table names its sender "Z"), and Esc is back
// in the counterpart list.
TEST_F(FilialMenue, TheKeySearchListsTheSetThatCarriedTheKey) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    beideStellen();
    const int code = sitzung(zentraleMitAenderung() + ", " + kFilialaustausch +
                                 ", \"J\", {\"CLICK\", \"Starten\"}, 13, {\"EVAL\", \"QxfilStartListe('')\"}, -2, 13, "
                                 "\"1000\", 13, \"QXKTO\", 13, \"KONTONR\", 13, {\"CLICK\", \"Starten\"}, "
                                 "{\"CLICK\", \"Ja\"}, " +
                                 bildSchritt("FIL_KENN_TREFFER") + ", " + notiz("TREFFER.TXT") + ", 27, " +
                                 notiz("NACH_TREFFER.TXT") + ", 27",
                             "LOG_K.TXT");
    EXPECT_EQ(code, 0) << output_;
    const std::string treffer = read("TREFFER.TXT");
    EXPECT_NE(treffer.find("Fundstellen des Schluessels"), std::string::npos) << treffer << read("LOG_K.TXT");
    EXPECT_TRUE(std::regex_search(
        treffer, std::regex("Z\\|20261230\\|\\s*1\\|QXKTO\\.DBF\\|R:\\\\QX5\\\\FILTRANS\\\\ZENTRALE\\\\EXP\\\\")))
        << treffer;
    EXPECT_EQ(read("NACH_TREFFER.TXT").find("Fundstellen des Schluessels"), std::string::npos);
    EXPECT_NE(read("NACH_TREFFER.TXT").find("Filialen der Zentrale"), std::string::npos) << read("NACH_TREFFER.TXT");
    ohneBefund({"FIL_KENN_TREFFER"});
  }
  bilderBehalten("filiale", {"FIL_KENN_TREFFER"});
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

// A file of the test's drive found by its name anywhere below it, its text
// ("<fehlt>" when there is none).
std::string irgendwo(const std::filesystem::path& wurzel, const std::string& name) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(wurzel))
    if (e.is_regular_file() && e.path().filename() == name) return os::test::readFile(e.path().string());
  return "<fehlt>";
}

// The scheduled batches as the start commands run them, through qxeval at
// both sites: the head office's export batch over the counterpart 001 with
// its total log QXFIL_EXPORT.LOG, the branch's import batch with
// QXFIL_IMPORT.LOG; the branch then has the head office's account name.
TEST_F(FilialMenue, TheBatchesExportAndImportWithTheirTotalLogs) {
  beideStellen();
  std::filesystem::create_directories(path("QX5/TEMP"));
  std::string out;
  EXPECT_EQ(qxeval({"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK())",
                    "KENN->(DBAPPEND()), KENN->KENNUNG := 'S1000', KENN->DATUM := DTOS(DATE()), KENN->ART := 'A', "
                    "KENN->DATEI := 'QXKTO.DBF', KENN->SB := '001', KENN->(DBUNLOCK())",
                    "QxfilStartListe('/FILEXP/NR=001')"},
                   out),
            0)
      << out;
  const std::regex gesamt("START \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\r\\n"
                          "ENDE  \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d  Dauer [0-9:]+");
  const std::string exportLog = irgendwo(dir_.path(), "QXFIL_EXPORT.LOG");
  EXPECT_TRUE(std::regex_match(exportLog, gesamt)) << exportLog << "\n" << out;
  EXPECT_EQ(dbf("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF", "DATEI,ANZ_DSATZ,GSTELLE"), "QXKTO.DBF|1|Z\n");
  EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK"), "E|FILIALE1|1|J\n");
  // the run of the counterpart wrote its own log beside the total one
  EXPECT_NE(irgendwo(dir_.path(), "QXFIL_EXP_FILIALE1.LOG"), "<fehlt>");

  out.clear();
  EXPECT_EQ(qxeval({"QxfilStartListe('/FILIMP/NR=Z')"}, out, {.daten = "/D=R:/F=FILIALE1"}), 0) << out;
  const std::string importLog = irgendwo(path("QX5/FILIALE1"), "QXFIL_IMPORT.LOG");
  EXPECT_TRUE(std::regex_match(importLog, gesamt)) << importLog << "\n" << out;
  EXPECT_EQ(kasse("FILIALE1"), "Kasse");
  EXPECT_EQ(dbf("QX5/FILIALE1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK"), "I|Z|1|J\n");
  EXPECT_EQ(read("QX5/FIRMA1/QXFILERR.LOG") + read("QX5/FILIALE1/QXFILERR.LOG"), "");
}

// The head office sets the branch up anew after the demo's QXFILNEU.INI:
// the branch's installation is the drive N: (here a scratch folder).  The
// copy gets the accounts; the comparison step makes the head office's
// comparison copy of the bank codes afresh (its folder VERGL\ beside the
// tables) and hands it to the branch as its table and its own comparison
// copy; the comparison's markers go into a throw-away journal, and the log
// line of the re-setup is marked finished.
TEST_F(FilialMenue, AReSetupFillsTheMappedDriveAndTheComparisonFolder) {
  beideStellen();
  std::filesystem::create_directories(path("QX5/TEMP"));
  std::filesystem::create_directories(path("NEU"));
  std::string out;
  EXPECT_EQ(qxeval({"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK())", "CP_START2 := '/NOCHECK'",
                    "QxfilStartListe('/FILNEU/NR=001')", "IF(SELECT('KENN') > 0, 'KENN offen', 'KENN zu')"},
                   out, {.mitFehlern = true, .umgebung = {"QX_DRIVE_N=" + path("NEU").string()}}),
            0)
      << out;
  EXPECT_NE(dbf("NEU/QX5/FILIALE1/QXKTO.DBF", "ART,KONTONR").find("S|1000\n"), std::string::npos)
      << dbf("NEU/QX5/FILIALE1/QXKTO.DBF", "ART,KONTONR") << out;
  const std::string blz = dbf("QX5/FIRMA1/QXBLZ.DBF", "BLZ");
  ASSERT_NE(blz.find('\n'), std::string::npos) << blz;
  EXPECT_EQ(dbf("QX5/FIRMA1/VERGL/QXBLZ.DBF", "BLZ"), blz) << out;
  EXPECT_EQ(dbf("NEU/QX5/FILIALE1/QXBLZ.DBF", "BLZ"), blz);
  EXPECT_EQ(dbf("NEU/QX5/FILIALE1/VERGL/QXBLZ.DBF", "BLZ"), blz);
  EXPECT_EQ(dbf("QX5/FIRMA1/QXKENN.DBF", "KENNUNG"), "") << "the comparison wrote into the real journal";
  EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,OK"), "N|FILIALE1|J\n") << out;
  EXPECT_EQ(read("QX5/FIRMA1/QXFILERR.LOG"), "");
  // the real journal is open again afterwards, so the next change is noted
  // (the demo's catalogue names it by its alias), and no box said otherwise
  EXPECT_NE(out.find("\"KENN offen\""), std::string::npos) << out;
  EXPECT_EQ(out.find("nicht definiert"), std::string::npos) << out;
}

// The branch's import batch killed at random points of its run: the next
// batch completes what the killed one left, and the branch ends as after
// one uninterrupted import (every account once, one finished log line),
// whichever step the kill hit: the fetch, the import or its log.
TEST_F(FilialMenue, AnImportKilledAtRandomPointsIsCompletedByTheNextRun) {
  beideStellen();
  std::filesystem::create_directories(path("QX5/TEMP"));
  std::string out;
  // 1500 new accounts and a changed one at the head office, exported to the branch
  ASSERT_EQ(qxeval({"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK())",
                    "AEVAL(ARRAY(1500), {|x, i| KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := STR(69999 + i, 5), "
                    "KTO->KONTOBEZ := 'Konto ' + LTRIM(STR(i)), KTO->(DBUNLOCK()), KENN->(DBAPPEND()), "
                    "KENN->KENNUNG := 'S' + STR(69999 + i, 5), KENN->DATUM := DTOS(DATE()), KENN->ART := 'N', "
                    "KENN->DATEI := 'QXKTO.DBF', KENN->SB := '001', KENN->(DBUNLOCK())})",
                    "KENN->(DBAPPEND()), KENN->KENNUNG := 'S1000', KENN->DATUM := DTOS(DATE()), KENN->ART := 'A', "
                    "KENN->DATEI := 'QXKTO.DBF', KENN->SB := '001', KENN->(DBUNLOCK())",
                    "QxfilStartListe('/FILEXP/NR=001')"},
                   out),
            0)
      << out;
  ASSERT_EQ(dbf("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF", "DATEI,ANZ_DSATZ"), "QXKTO.DBF|1501\n");
  // the branch and the transfer folder as they are before the import
  const std::filesystem::path vorher = path("VORHER");
  std::filesystem::create_directories(vorher);
  for (const char* d : {"FILIALE1", "FILTRANS"})
    std::filesystem::copy(path(std::string("QX5/") + d), vorher / d, std::filesystem::copy_options::recursive);
  const auto zuruecksetzen = [&] {
    for (const char* d : {"FILIALE1", "FILTRANS"}) {
      std::filesystem::remove_all(path(std::string("QX5/") + d));
      std::filesystem::copy(vorher / d, path(std::string("QX5/") + d), std::filesystem::copy_options::recursive);
    }
  };
  const std::vector<std::string> argumente = {std::string(QX_BINARY_DIR) + "/demo/QX5/qxeval", "/D=R:/F=FILIALE1",
                                              "/TEMP=R:\\QX5\\TEMP\\", "qxopen(\"QXOPEN.INI\", \"\")",
                                              "QxfilStartListe('/FILIMP/NR=Z')"};
  // One import batch of the branch, killed after `ms` milliseconds unless it
  // ended before (ms < 0: never killed); whether the kill came first.
  const auto importLauf = [&](int ms) {
    std::vector<std::string> a = argumente;
    std::vector<char*> argv;
    for (std::string& t : a) argv.push_back(t.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    ::posix_spawn_file_actions_init(&fa);
    ::posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&fa);
    EXPECT_EQ(rc, 0);
    if (rc != 0) return false;
    const auto ende = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms < 0 ? 60000 : ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < ende) {
      if (::waitpid(pid, &status, WNOHANG) == pid) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return true;
  };
  const auto konten = [&] {
    std::string k = dbf("QX5/FILIALE1/QXKTO.DBF", "ART,KONTONR,KONTOBEZ");
    std::vector<std::string> zeilen;
    for (std::size_t p = 0, q; (q = k.find('\n', p)) != std::string::npos; p = q + 1) zeilen.push_back(k.substr(p, q - p));
    std::sort(zeilen.begin(), zeilen.end());
    return zeilen;
  };
  // What a sorted list of accounts has too many and too few against another
  // (empty when they are the same).
  const auto unterschied = [](const std::vector<std::string>& ist, const std::vector<std::string>& soll) {
    std::vector<std::string> zuviel, fehlt;
    std::set_difference(ist.begin(), ist.end(), soll.begin(), soll.end(), std::back_inserter(zuviel));
    std::set_difference(soll.begin(), soll.end(), ist.begin(), ist.end(), std::back_inserter(fehlt));
    if (zuviel.empty() && fehlt.empty()) return std::string();
    std::string t = std::to_string(zuviel.size()) + " too many, " + std::to_string(fehlt.size()) + " missing:";
    for (std::size_t i = 0; i < zuviel.size() && i < 3; ++i) t += " +" + zuviel[i];
    for (std::size_t i = 0; i < fehlt.size() && i < 3; ++i) t += " -" + fehlt[i];
    return t;
  };
  // The uninterrupted import: the branch as it must end, and how long it takes.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_FALSE(importLauf(-1));
  const int dauer = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  const std::vector<std::string> soll = konten();
  ASSERT_EQ(soll.size(), 1553u);
  ASSERT_EQ(kasse("FILIALE1"), "Kasse");
  ASSERT_EQ(dbf("QX5/FILIALE1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK"), "I|Z|1501|J\n");

  std::mt19937 zufall(4711);
  std::uniform_int_distribution<int> zeitpunkt(dauer / 10, dauer);
  int getroffen = 0;
  for (int versuch = 0; versuch < 8; ++versuch) {
    zuruecksetzen();
    const int ms = zeitpunkt(zufall);
    SCOPED_TRACE("killed after " + std::to_string(ms) + " of " + std::to_string(dauer) + " ms");
    if (importLauf(ms)) ++getroffen;
    // what the kill left in the set folder, for the report of a failure
    std::string stand;
    std::error_code fehlt;
    for (const auto& e : std::filesystem::directory_iterator(path("QX5/FILTRANS/FILIALE1/IMP/Z.TMP"), fehlt))
      stand += e.path().filename().string() + " ";
    stand += "| " + read("QX5/FILTRANS/FILIALE1/IMP/Z.TMP/QXFILIMP.LFD");
    // the next batch completes it; the one after it finds nothing more
    out.clear();
    EXPECT_EQ(qxeval({"QxfilStartListe('/FILIMP/NR=Z')"}, out, {.mitFehlern = true, .daten = "/D=R:/F=FILIALE1"}), 0);
    EXPECT_EQ(qxeval({"QxfilStartListe('/FILIMP/NR=Z')"}, out, {.mitFehlern = true, .daten = "/D=R:/F=FILIALE1"}), 0);
    EXPECT_EQ(unterschied(konten(), soll), "") << stand << "\n" << out << read("QX5/FILIALE1/QXFILERR.LOG");
    EXPECT_EQ(dbf("QX5/FILIALE1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK"), "I|Z|1501|J\n")
        << stand << "\n" << out << read("QX5/FILIALE1/QXFILERR.LOG");
    EXPECT_FALSE(std::filesystem::exists(path("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF"))) << "the set was left behind";
  }
  // the trial is only worth its name when most runs were really cut off
  EXPECT_GE(getroffen, 5);
}

// F4 in the head office's counterpart list runs the server call's exchange
// for the counterpart in hand; it closes and reopens the counterpart table
// and the log while the list runs over the counterparts.  With nothing
// chosen in its mask and Starten, the list is back in front afterwards, over
// the counterparts still, standing on the second one where the clerk left it.
TEST_F(FilialMenue, TheExchangeButtonOfTheCounterpartListLeavesTheListOnItsRecord) {
  for (const char* gui : oberflaechen()) {
    SCOPED_TRACE(gui);
    env_.set("QX_GUI", gui);
    beideStellen();
    const std::string stand = "{\"EVAL\", \"QxStrfile(LTRIM(STR(SELECT('FILSYS'))) + '|' + "
                              "LTRIM(STR(FILSYS->(RECNO()))) + '|' + TRIM(FILSYS->GSTELLE), 'R:\\";
    const int code = sitzung(
        "{\"EVAL\", \"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK()), opendbf('FILSYS'), "
        "FILSYS->(DBAPPEND()), FILSYS->GSTELLE := 'FILIALE2', FILSYS->GSTELLE_NR := '002', FILSYS->AKTIV := 'N', "
        "FILSYS->(DBUNLOCK()), closedbf('FILSYS')\"}, {\"EVAL\", \"QxfilStartListe('')\"}, 65576, " +
            stand + "VORHER.TXT', .F.)\"}, -3, " + notiz("AUSTAUSCH.TXT") + ", {\"CLICK\", \"Starten\"}, " + stand +
            "NACHHER.TXT', .F.)\"}, " + bildSchritt("FIL_NACH_AUSTAUSCH") + ", " + notiz("LISTE.TXT") + ", 27",
        "LOG_A.TXT");
    EXPECT_EQ(code, 0) << output_;
    EXPECT_NE(read("AUSTAUSCH.TXT").find("caption=\"Datenaustausch mit der Filiale\""), std::string::npos)
        << read("AUSTAUSCH.TXT") << read("LOG_A.TXT");
    EXPECT_TRUE(std::regex_match(read("VORHER.TXT"), std::regex("\\d+\\|2\\|FILIALE2"))) << read("VORHER.TXT");
    EXPECT_EQ(read("NACHHER.TXT"), read("VORHER.TXT"));
    const std::string liste = read("LISTE.TXT");
    EXPECT_NE(liste.find("Filialen der Zentrale"), std::string::npos) << liste;
    EXPECT_NE(liste.find("FILIALE2"), std::string::npos) << liste;
    EXPECT_EQ(liste.find("Datenaustausch mit der Filiale"), std::string::npos) << liste;
    // nothing chosen: no set, no log line
    EXPECT_FALSE(std::filesystem::exists(path("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF")));
    EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP"), "");
    ohneBefund({"FIL_NACH_AUSTAUSCH"});
  }
  bilderBehalten("filiale", {"FIL_NACH_AUSTAUSCH"});
}

// The merchandise tables at level 9 between the head office and its branch
// 001, in two export batches, each imported at the branch.  The first hands
// over what the comparison copies lack (everything, and the customers'
// sales reps); the second, after changes at the head office, only
//   - the statistics of the working year and the next of the customers of
//     the branch's rep 001 (kind K) and of the articles (kind A): not those
//     of the customer of rep 002 nor the month of the year before;
//   - the offers of customers who bought since the last export (00001 on
//     the export's day): not those of 00002 (February) nor 00003 (never).
TEST_F(FilialMenue, TheMerchandiseTablesCarryOnlyTheBranchsRepsYearsAndRecentBuyers) {
  beideStellen();
  std::filesystem::create_directories(path("QX5/TEMP"));
  const std::string lauf = "QxfilStartListe('/FILEXP/NR=001')";
  const std::vector<std::string> zentrale = {"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK())",
                                             "cp_datum := '15.03.2024'", "cExpStufe := '9'"};
  const auto mit = [](std::vector<std::string> v, std::initializer_list<std::string> dazu) {
    v.insert(v.end(), dazu);
    return v;
  };
  const auto filiale = [&] {
    std::string out;
    EXPECT_EQ(qxeval({"QxfilStartListe('/FILIMP/NR=Z')"}, out, {.mitFehlern = true, .daten = "/D=R:/F=FILIALE1"}), 0)
        << out;
    EXPECT_EQ(read("QX5/FILIALE1/QXFILERR.LOG"), "") << out;
    return out;
  };
  std::string out;
  // the branch has not received these tables yet
  ASSERT_EQ(qxeval({"AEVAL({'QXBLZ', 'QXKUNDE', 'QXANGK', 'QXXSTAT'}, {|t| opendbf(t, 'LEER', 'LEER', .T., '', .F.), LEER->(__DBZAP()), "
                    "closedbf('LEER')})"},
                   out, {.mitFehlern = true, .daten = "/D=R:/F=FILIALE1"}),
            0)
      << out;
  EXPECT_EQ(dbf("QX5/FILIALE1/QXXSTAT.DBF", "KENNUNG"), "") << out;
  ASSERT_EQ(qxeval(mit(zentrale, {"opendbf('QXKUNDE'), KUNDE->(DBEVAL({|| RLOCK(), KUNDE->VERNR := "
                                  "IF(KUNDE->KNR == '00002', '002', '001'), DBUNLOCK()})), closedbf('KUNDE')",
                                  "aFilDaten := INIRead('QXFIL.INI'), opendbf('FILSYS'), FILSYS->(DBGOTOP()), "
                                  "cSel := Fil_VNRSelektion(), closedbf('FILSYS'), cSel",
                                  lauf}),
                   out, {.mitFehlern = true}),
            0)
      << out;
  // the head office's rep of the branch
  EXPECT_NE(out.find("\".x.001,\""), std::string::npos) << out;
  EXPECT_EQ(read("QX5/FIRMA1/QXFILERR.LOG"), "") << out;
  EXPECT_EQ(dbf("QX5/FIRMA1/QXFILSYS.DBF", "GSTELLE,EXP_DATUM"), "FILIALE1|20240315\n");
  filiale();
  // the customers compared whole: the three of the books and the shop's five
  EXPECT_EQ(dbf("QX5/FILIALE1/QXKUNDE.DBF", "KNR,VERNR"),
            "00001|001\n00002|002\n00003|001\n00004|001\n00005|001\n00006|001\n00007|001\n00008|001\n");

  out.clear();
  ASSERT_EQ(qxeval(mit(zentrale,
                       {"bS := {|n, f, w| XSTAT->(DBGOTO(n), RLOCK(), FIELDPUT(FIELDPOS(f), w), DBUNLOCK())}, "
                        "opendbf('QXXSTAT'), EVAL(bS, 1, 'SUM1', 120), EVAL(bS, 2, 'SUM1', 300), "
                        "EVAL(bS, 5, 'SUM1', 999), EVAL(bS, 6, 'SUM1', 11), XSTAT->(DBAPPEND()), "
                        "XSTAT->KENNUNG := 'ST00000007', XSTAT->ART := 'A', XSTAT->KEY := '4712', "
                        "XSTAT->JJJJMM := '202404', XSTAT->SUM1 := 77, XSTAT->(DBUNLOCK()), closedbf('XSTAT')",
                        "bA := {|n, w| ANGK->(DBGOTO(n), RLOCK(), FIELDPUT(FIELDPOS('BETRAG'), w), DBUNLOCK())}, "
                        "opendbf('QXANGK'), EVAL(bA, 1, 1300), EVAL(bA, 2, 999), EVAL(bA, 3, 777), closedbf('ANGK')",
                        lauf}),
                   out, {.mitFehlern = true}),
            0)
      << out;
  EXPECT_EQ(read("QX5/FIRMA1/QXFILERR.LOG"), "") << out;
  // the set's counts: one offer, three statistics records
  EXPECT_EQ(dbf("QX5/FILTRANS/FILIALE1/QXFILANZ.DBF", "DATEI,ANZ_DSATZ"), "QXANGK.DBF|1\nQXXSTAT.DBF|3\n") << out;
  filiale();
  EXPECT_EQ(dbf("QX5/FILIALE1/QXXSTAT.DBF", "KENNUNG,SUM1"),
            "ST00000001|120.0\nST00000002|226.0\nST00000003|53.5\nST00000004|500.0\nST00000005|400.0\n"
            "ST00000006|11.0\nST00000007|77.0\n");
  EXPECT_EQ(dbf("QX5/FILIALE1/QXANGK.DBF", "NUMMER,BETRAG"), "0000100|1300.0\n0000101|238.0\n0000102|595.0\n");
  EXPECT_EQ(dbf("QX5/FILIALE1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,OK"), "I|Z|J\nI|Z|J\n");
}

// A set by mail from the branch to the head office.  The branch's export
// with the mail switch packs TRANSFER.ZIP (the set and its job file
// TRANSFER.INI); the accounting's mail hand-over is an empty stub, so the
// request that the host program would queue is written here into the
// installation's mail OUT folder, the archive as its attachment.  The mail
// gateway's send run (its library loaded into qxeval) delivers it by SMTP to
// a loopback recorder; the recorded mail waits in the head office's mailbox
// on a loopback POP3 server, whose mail the gateway's fetch run takes and
// places where its job file says, with the sender beside it; the set is
// imported at the head office, which queues its reply to the sender in
// the folder QXEMAIL.INI names; a second send run delivers the reply.
TEST_F(FilialMenue, ASetByMailTravelsAsTransferZipThroughTheMailGateway) {
  beideStellen();
  for (const char* d : {"QX5/TEMP", "QX5/EMAIL/OUT", "QX5/EMAIL/MSG", "QX5/EMAIL/IN", "SMTP"})
    std::filesystem::create_directories(path(d));
  const std::string testserver =
      (std::filesystem::path(__FILE__).parent_path() / "../../monitor/email/testserver/").lexically_normal().string();
  // the recorder on a free port, stopped by its process id at the end
  const std::string gestartet = os::test::shellOutput(
      "/usr/bin/python3 " + testserver + "smtp_recorder.py '" + path("SMTP").string() + "' > '" +
      path("SMTP/PORT").string() + "' 2>/dev/null & echo $!");
  const int pid = std::atoi(gestartet.c_str());
  ASSERT_GT(pid, 0);
  struct Stopp {
    int pid;
    ~Stopp() {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  } stopp{pid};
  std::string port;
  for (int i = 0; i < 200 && port.find('\n') == std::string::npos; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port = read("SMTP/PORT");
  }
  ASSERT_GT(std::atoi(port.c_str()), 0) << port;
  port = std::to_string(std::atoi(port.c_str()));

  // the branch sends by mail
  std::string ini = read("QX5/FILIALE1/QXFIL.INI");
  const std::size_t p = ini.find("[PARAMETER]");
  ASSERT_NE(p, std::string::npos);
  ini.insert(ini.find('\n', p) + 1, "EMAIL-EXPORT={\"J\", \"zentrale@demo.invalid\", \"\", \"\", \"\", \"\", \"\"}\n");
  os::test::writeFile(path("QX5/FILIALE1/QXFIL.INI").string(), ini);
  std::string out;
  ASSERT_EQ(qxeval({"KENN->(DBAPPEND()), KENN->KENNUNG := 'S1000', KENN->DATUM := DTOS(DATE()), KENN->ART := 'A', "
                    "KENN->DATEI := 'QXKTO.DBF', KENN->SB := '002', KENN->(DBUNLOCK())",
                    "QxfilStartListe('/FILEXP/NR=Z')"},
                   out, {.mitFehlern = true, .daten = "/D=R:/F=FILIALE1"}),
            0)
      << out;
  const std::string zip = path("QX5/TEMP/TRANSFER.ZIP").string();
  const auto inhalt = [](const std::string& datei) {
    return os::test::shellOutput("/usr/bin/python3 -c \"import sys, zipfile\n"
                                 "print(' '.join(sorted(zipfile.ZipFile(sys.argv[1]).namelist())))\" '" +
                                 datei + "' 2>&1");
  };
  const std::string namen = inhalt(zip);
  EXPECT_EQ(namen, "QXFILANZ.DBF QXKENN.DBF TRANSFER.INI XX001.DBF\n") << out;
  EXPECT_NE(os::test::shellOutput("unzip -l '" + zip + "'").find("TRANSFER.INI"), std::string::npos);
  const std::string job = os::test::shellOutput(
      "/usr/bin/python3 -c \"import sys, zipfile\n"
      "job = zipfile.ZipFile(sys.argv[1]).read('TRANSFER.INI').decode('cp850')\n"
      "print([l.split('=', 1)[1].strip().strip(chr(34)) for l in job.splitlines() if l.startswith('VERZEICHNIS')][0])\" '" +
      zip + "' 2>&1");
  // the job file names the folder the head office reads the branch's sets from
  EXPECT_NE(job.find("\\QX5\\FILTRANS\\"), std::string::npos) << job;

  // the request the host program's hand-over queues: body, attachment list
  // and archive, the request last
  os::test::writeFile(path("QX5/EMAIL/MSG/ETRANSFER.001").string(), os::test::readFile(zip));
  os::test::writeFile(path("QX5/EMAIL/MSG/ETRANSFER.ATT").string(), "[ETRANSFER.001]\r\nName = \"TRANSFER.ZIP\"\r\n");
  os::test::writeFile(path("QX5/EMAIL/OUT/ETRANSFER.TXT").string(), "Datenaustausch FILIALE1\r\n");
  os::test::writeFile(path("QX5/EMAIL/OUT/ETRANSFER.INI").string(),
                      "[EMAIL]\r\nSENDER = \"filiale1@demo.invalid\"\r\nEMPFAENGER = {\"zentrale@demo.invalid\"}\r\n"
                      "BETREFF = \"TRANSFER LAPTOP001\"\r\n");
  // what the gateway left in the mail folders and its logs, for a failure's report
  const auto postfach = [&] {
    std::string t;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path()))
      if (e.is_regular_file() && (e.path().string().find("EMAIL") != std::string::npos ||
                                  e.path().filename().string().rfind("QxMonitor", 0) == 0)) {
        t += e.path().string() + "\n";
        if (e.path().extension() == ".LOG" || e.path().extension() == ".FFF") t += os::test::readFile(e.path().string());
      }
    return t;
  };
  const QxevalStart gateway = {.mitFehlern = true,
                               .umgebung = {"LD_PRELOAD=" + std::string(QX_BINARY_DIR) + "/bin/libqxvykmonitormail.so"}};
  const std::vector<std::string> sendelauf = {
      "cp_sbnr := '001', QxMonitorStart(0), INISet(oQxMonitor:aUserDBI, 'DEMO', 'SMTPPORT', " + port +
          "), INISet(oQxMonitor:aUserDBI, 'DEMO', 'SMTPSERVERNAME', '127.0.0.1'), "
          "INISet(oQxMonitor:aUserDBI, 'DEMO', 'SMTPUSER', ''), "
          "INISet(oQxMonitor:aUserDBI, 'DEMO', 'DEFAULT-SENDER', 'zentrale@demo.invalid'), VALTYPE(oQxMonitor)",
      "oMail := QxEmail():New('DEMO', '', 1), oMail:sendeEmails('*.INI', '', .F.)"};
  out.clear();
  ASSERT_EQ(qxeval(sendelauf, out, gateway), 0) << out;
  ASSERT_TRUE(std::filesystem::exists(path("SMTP/1.eml"))) << out << postfach();
  EXPECT_EQ(read("SMTP/1.env"), "filiale1@demo.invalid\nzentrale@demo.invalid\n");
  EXPECT_FALSE(std::filesystem::exists(path("QX5/EMAIL/OUT/ETRANSFER.INI"))) << "the request was sent";

  // the head office's intake: the recorded mail waits in the head office's
  // mailbox (a POP3 server on loopback); the gateway's fetch run takes it,
  // and its receiver places the archive's files in the folder its job file
  // names, the sender beside them
  std::filesystem::create_directories(path("POP"));
  std::filesystem::copy_file(path("SMTP/1.eml"), path("POP/1.eml"));
  monitor::email::test::LoopbackServer pop("pop3_server.py",
                                           std::vector<std::string>{path("POP").string(), "zentrale", "geheim"});
  ASSERT_GT(pop.port(), 0);
  out.clear();
  ASSERT_EQ(qxeval({"cp_sbnr := '001', QxMonitorStart(0), INISet(oQxMonitor:aUserDBI, 'DEMO', 'POP3SERVERNAME', '127.0.0.1'), "
                    "INISet(oQxMonitor:aUserDBI, 'DEMO', 'POPPORT', " + std::to_string(pop.port()) + "), "
                    "INISet(oQxMonitor:aUserDBI, 'DEMO', 'USER', 'zentrale'), "
                    "INISet(oQxMonitor:aUserDBI, 'DEMO', 'PASSWORD', 'geheim'), "
                    // the test's POP3 server speaks plain POP3; the head office takes
                    // transfers from the branch into the folder its job names
                    "INISet(oQxMonitor:aUserDBI, 'DEMO', 'POP3-TLS', 'AUS'), "
                    "INISet(oQxMonitor:aUserDBI, 'DEMO', 'TRANSFER-ABSENDER', 'filiale1@demo.invalid'), "
                    "INISet(oQxMonitor:aUserDBI, 'DEMO', 'TRANSFER-VERZEICHNIS', '" +
                        job.substr(0, job.find_last_not_of("\r\n") + 1) + "'), VALTYPE(oQxMonitor)",
                    "oMail := QxEmail():New('DEMO', '', 1), oMail:holeEmails(.F.)"},
                   out, gateway),
            0)
      << out << postfach();
  std::string ordner = job.substr(0, job.find_last_not_of("\r\n") + 1);
  if (ordner.size() > 1 && ordner[1] == ':') ordner = ordner.substr(2);
  std::replace(ordner.begin(), ordner.end(), '\\', '/');
  const std::filesystem::path ziel = dir_.path() / std::filesystem::path(ordner).relative_path();
  for (const char* f : {"QXFILANZ.DBF", "QXKENN.DBF", "TRANSFER.INI", "XX001.DBF"})
    EXPECT_TRUE(std::filesystem::exists(ziel / f)) << ziel << " " << f << "\n" << out << postfach();
  EXPECT_EQ(os::test::readFile((ziel / "TRANSFER.EMAIL").string()), "filiale1@demo.invalid") << postfach();
  ASSERT_EQ(kasse("FIRMA1"), "Kasse");
  out.clear();
  EXPECT_EQ(qxeval({"SYSDAT->(RLOCK()), SYSDAT->FIL_NR := 'Z', SYSDAT->(DBUNLOCK())", "CP_START := '/EMAIL'",
                    "QxfilStartListe('/FILIMP/NR=001')"},
                   out, {.mitFehlern = true}),
            0)
      << out;
  EXPECT_EQ(kasse("FIRMA1"), "Kasse der Filiale") << out << read("QX5/FIRMA1/QXFILERR.LOG");
  EXPECT_EQ(dbf("QX5/FIRMA1/QXFILLOG.DBF", "EXP_IMP,GSTELLE,ANZ_DSATZ,OK"), "I|FILIALE1|1|J\n");
  // the reply request for the sender, in the folder of QXEMAIL.INI, which
  // the gateway's next send run delivers
  std::string antwort;
  for (const auto& e : std::filesystem::directory_iterator(path("QX5/EMAIL/OUT")))
    if (e.path().extension() == ".INI") antwort = os::test::readFile(e.path().string());
  EXPECT_NE(antwort.find("Empfaenger     = {\"filiale1@demo.invalid\"}"), std::string::npos) << antwort;
  out.clear();
  ASSERT_EQ(qxeval(sendelauf, out, gateway), 0) << out;
  EXPECT_EQ(read("SMTP/2.env"), "zentrale@demo.invalid\nfiliale1@demo.invalid\n") << out << postfach();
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
