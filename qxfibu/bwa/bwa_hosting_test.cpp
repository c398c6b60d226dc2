// Unattended production of the demo evaluation 01: the host's run prints
// into the file the job asks for and reports it, the clerk's instance
// copies it to its place and takes the job; request lines that name no
// result (a batch, a name ending in "S.PD") are refused and never started,
// and a failed copy leaves the request file for the next run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/os/os_testutil.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::bwa {
namespace {

class BWAHosting : public fibu::test::FibuDemo {
 protected:
  std::string p(const std::string& datei) { return std::filesystem::path(path(datei)).string(); }
  void schreibe(const std::string& datei, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(p(datei)).parent_path());
    std::ofstream(p(datei), std::ios::binary) << text;
  }
  bool da(const std::string& datei) { return std::filesystem::exists(p(datei)); }
};

TEST_F(BWAHosting, TheHostPrintsTheWantedFileAndTheClerksInstanceTakesIt) {
  schreibe("QX5/FIRMA1/QXZ2801_001.DBI", "[START]\r\nGO = 1\r\nDATEI = \"R:\\AUS\\BWA.PDF\"\r\n");
  std::filesystem::create_directories(path("AUS"));
  const auto l = eval({"nQXExitCode := 0, CP_START := '/S=L/9/BWASTART=01', CP_SBNR := '001', QxListeBWA(), nQXExitCode",
                       "QxMemoRead(cQXLaufwerk + '\\QX5\\HOSTING\\BWA_001.RUN') + IF(FILE(cQXLaufwerk + '\\QX5\\FIRMA1\\QXZ2801.PDF'), 'DA', 'WEG')", "BWA_Hosting(), FILE('R:\\AUS\\BWA.PDF')"});
  ASSERT_GE(l.size(), 2u) << output_;
  EXPECT_EQ(l[l.size() - 3], "0") << output_;
  // The host's request: the printed file to the wanted place.
  EXPECT_EQ(l[l.size() - 2], "\"R:\\QX5\\FIRMA1\\QXZ2801.PDF = R:\\AUS\\BWA.PDF<CR>DA\"") << output_;
  EXPECT_EQ(l.back(), ".t.") << output_;
  EXPECT_TRUE(da("QX5/FIRMA1/QXZ2801.PDF")) << output_;
  ASSERT_TRUE(da("AUS/BWA.PDF")) << output_;
  std::string text;
  ASSERT_EQ(os::test::runProgram({"pdftotext", "-layout", path("AUS/BWA.PDF"), "-"}, text), 0) << text;
  EXPECT_NE(text.find("Betriebsergebnis"), std::string::npos) << text;
  // The job is taken: its request and status files are gone.
  EXPECT_FALSE(da("QX5/HOSTING/BWA_001.RUN"));
  EXPECT_FALSE(da("QX5/HOSTING/BWA_001.CRT"));
}

// A job asking for a workbook, with no bridge program installed: the host's
// interpreter writes the XLSX format, the request names that file and the
// wanted name with its extension, and the clerk's instance copies it there;
// openpyxl reads the evaluation's lines from the copy.
TEST_F(BWAHosting, TheHostsWorkbookComesBackUnderTheKindItWasWritten) {
  schreibe("QX5/FIRMA1/QXZ2801_001.DBI", "[START]\r\nGO = 1\r\nDATEI = \"R:\\AUS\\BWA.XLS\"\r\n");
  std::filesystem::create_directories(path("AUS"));
  const auto l = eval({"nQXExitCode := 0, CP_START := '/S=L/9/BWASTART=01', CP_SBNR := '001', QxListeBWA(), nQXExitCode",
                       "QxMemoRead(cQXLaufwerk + '\\QX5\\HOSTING\\BWA_001.RUN')",
                       "QxMemoRead(cQXLaufwerk + '\\QX5\\HOSTING\\BWA_001.CRT')",
                       "BWA_Hosting(), FILE('R:\\AUS\\BWA.XLSX')"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[l.size() - 4], "0") << output_;
  EXPECT_EQ(l[l.size() - 3], "\"R:\\QX5\\FIRMA1\\QXZ2801.XLSX = R:\\AUS\\BWA.XLSX<CR>\"") << output_;
  EXPECT_NE(l[l.size() - 2].find("DATEI ERSTELLT"), std::string::npos) << l[l.size() - 2];
  EXPECT_EQ(l[l.size() - 2].find("FEHLER"), std::string::npos) << l[l.size() - 2];
  EXPECT_EQ(l.back(), ".t.") << output_;
  EXPECT_FALSE(da("AUS/BWA.XLS"));
  const std::string x = os::test::shellOutput(
      "/usr/bin/python3 -c \"import openpyxl,sys\n"
      "wb=openpyxl.load_workbook(sys.argv[1], data_only=True)\n"
      "print([str(c.value).strip() for c in wb.worksheets[0]['A'] if str(c.value).strip() == 'Betriebsergebnis'])\" '" +
      p("AUS/BWA.XLSX") + "' 2>&1");
  EXPECT_EQ(x, "['Betriebsergebnis']\n") << x;
  EXPECT_FALSE(da("QX5/HOSTING/BWA_001.RUN"));
  EXPECT_FALSE(da("QX5/HOSTING/BWA_001.CRT"));
}

// The host's print is reported only when this run made it: an RTF job gets
// its RTF; a print that does not come where the job looks for it (sent to
// the temp folder) leaves "FEHLER" and no request line, even where
// yesterday's result of the same name lay, which is removed before the
// print rather than taken for today's.
TEST_F(BWAHosting, TheHostsPrintIsReportedOnlyWhenThisRunMadeIt) {
  struct Fall {
    std::string datei, ergebnis;
    bool anderswo;
  };
  for (const Fall& f : {Fall{"R:\\AUS\\BWA.RTF", "QX5/FIRMA1/QXZ2801.RTF", false},
                        Fall{"R:\\AUS\\BWA.PDF", "QX5/FIRMA1/QXZ2801.PDF", true}}) {
    SCOPED_TRACE(f.datei);
    std::filesystem::remove_all(p("QX5/HOSTING"));
    schreibe("QX5/FIRMA1/QXZ2801_001.DBI", "[START]\r\nGO = 1\r\nDATEI = \"" + f.datei + "\"\r\n");
    schreibe(f.ergebnis, "von gestern");
    if (f.anderswo) {
      // The print definition sends this run's print to the temp folder.
      std::string ini = os::test::readFile(p("QX5/FIRMA1/QXListeBWA.INI"));
      const std::string alt = "!EMPTY(cHostingDatei), cQXLaufwerk + cQXVerzeichniss, cQXTemp)";
      ASSERT_NE(ini.find(alt), std::string::npos) << ini;
      ini.replace(ini.find(alt), alt.size(), "!EMPTY(cHostingDatei), cQXTemp, cQXTemp)");
      schreibe("QX5/FIRMA1/QXListeBWA.INI", ini);
    }
    const auto l = eval({"nQXExitCode := 0, CP_START := '/S=L/9/BWASTART=01', CP_SBNR := '001', QxListeBWA(), nQXExitCode",
                         "GuiTestLog()"});
    ASSERT_GE(l.size(), 2u) << output_;
    const std::string crt = os::test::readFile(p("QX5/HOSTING/BWA_001.CRT"));
    const std::string run = da("QX5/HOSTING/BWA_001.RUN") ? os::test::readFile(p("QX5/HOSTING/BWA_001.RUN")) : "";
    const std::string ergebnis = da(f.ergebnis) ? os::test::readFile(p(f.ergebnis)) : "";
    if (!f.anderswo) {
      EXPECT_NE(crt.find("DATEI ERSTELLT"), std::string::npos) << crt;
      EXPECT_EQ(run, "R:\\QX5\\FIRMA1\\QXZ2801.RTF = R:\\AUS\\BWA.RTF\r\n") << crt;
      EXPECT_EQ(ergebnis.rfind("{\\rtf", 0), 0u) << ergebnis.substr(0, 40);
    } else {
      EXPECT_EQ(crt.find("DATEI ERSTELLT"), std::string::npos) << crt;
      EXPECT_NE(crt.find("FEHLER: Datei R:\\QX5\\FIRMA1\\QXZ2801.PDF nicht erstellt"), std::string::npos) << crt;
      EXPECT_EQ(run, "") << run;
      EXPECT_EQ(ergebnis, "") << "yesterday's file is gone";
    }
    EXPECT_EQ(l.back().find("QxMsgBox"), std::string::npos) << l.back();
  }
}

TEST_F(BWAHosting, OnlyResultsAreOpenedAndAFailedLineKeepsTheRequest) {
  struct Fall {
    std::string zeilen, meldung;
    bool bleibt;
  };
  std::filesystem::create_directories(path("AUS"));
  schreibe("AUS/RUN.BAT", "#!/bin/sh\necho gestartet > '" + p("AUS/GESTARTET") + "'\n");
  std::filesystem::permissions(path("AUS/RUN.BAT"), std::filesystem::perms::owner_all);
  schreibe("AUS/XS.PD", "x");
  schreibe("AUS/DA.PDF", "x");
  const Fall faelle[] = {
      {"R:\\AUS\\RUN.BAT\r\n", "FEHLER: keine Ergebnisdatei R:\\AUS\\RUN.BAT", true},
      {"R:\\AUS\\XS.PD\r\n", "FEHLER: keine Ergebnisdatei R:\\AUS\\XS.PD", true},
      {"R:\\AUS\\DA.PDF = R:\\AUS\\RUN.BAT\r\n", "FEHLER: keine Ergebnisdatei R:\\AUS\\DA.PDF = R:\\AUS\\RUN.BAT", true},
      {"R:\\AUS\\FEHLT.PDF = R:\\AUS\\A.PDF\r\nR:\\AUS\\DA.PDF = R:\\AUS\\B.PDF\r\n", "FEHLER: Kopierfehler R:\\AUS\\A.PDF", true},
      {"R:\\AUS\\DA.PDF = R:\\AUS\\B.PDF\r\n", "", false},
  };
  for (const Fall& f : faelle) {
    schreibe("QX5/HOSTING/BWA_001.CRT", "");
    schreibe("QX5/HOSTING/BWA_001.RUN", f.zeilen);
    eval({"CP_SBNR := '001', BWA_Hosting(), .T."});
    EXPECT_EQ(da("QX5/HOSTING/BWA_001.RUN"), f.bleibt) << f.zeilen << output_;
    const std::string crt = da("QX5/HOSTING/BWA_001.CRT") ? os::test::readFile(path("QX5/HOSTING/BWA_001.CRT")) : "";
    if (!f.meldung.empty()) {
      EXPECT_NE(crt.find(f.meldung), std::string::npos) << f.zeilen << crt;
    }
    EXPECT_FALSE(da("AUS/GESTARTET")) << f.zeilen;
  }
  EXPECT_TRUE(da("AUS/B.PDF"));
}

// The clerk's set-up of a job, called by name as the output dialog's
// button calls it: each row answers the mask "FI BWA HOSTING" (the wanted
// file, the give-up choice) and gives the set-up's result, the job file,
// the start batch and the status file as they are then.
TEST_F(BWAHosting, TheSetUpWritesTheJobTheStartBatchAndTheStatusAndGivesUpOnRequest) {
  std::filesystem::create_directories(path("AUS"));
  const std::string knopf = "{'CLICK', '\xC3\x9c" "bergeben'}";
  struct Fall {
    std::string schritte, ergebnis, job, batch;
    bool status;
    std::string meldung = "";
  };
  const std::string teil = "# START OF AN UNATTENDED EVALUATION ON THE HOST (HOSTING) BY THE\r\n"
                           "# EVALUATOR: THE COMPANY, THE CLERK, THE BUSINESS EVALUATIONS AND THE\r\n# EVALUATION.\r\n"
                           "QXEVAL /D=R:/F=FIRMA1/P=7/S=L/9/BWASTART=01\r\n";
  const Fall faelle[] = {
      // the first job: the batch is the template with the placeholders
      {"'R:\\AUS\\BWA.PDF', 13, " + knopf, "3", "DATEI=\"R:\\AUS\\BWA.PDF\"", teil, true},
      // a second one without giving up appends a second start
      {"'R:\\AUS\\BWA.RTF', 13, " + knopf, "3", "DATEI=\"R:\\AUS\\BWA.RTF\"", teil + "\r\n" + teil, true},
      // a kind that is no result: the message, the mask again, left with Esc
      {"'R:\\AUS\\BWA.DOC', 13, " + knopf + ", 13, 27", "0", "DATEI=\"R:\\AUS\\BWA.RTF\"",
       teil + "\r\n" + teil, true, "QxMsgBox: FEHLER: Angabe .XLS.PDF.RTF sind erlaubt !"},
      // no job file, so no file, and "J": the job is switched off
      {"13, 'J', " + knopf, "0", "", "", false},
  };
  for (const Fall& f : faelle) {
    if (f.job.empty()) std::filesystem::remove(path("QX5/FIRMA1/QXZ2801_001.DBI"));
    const auto l = eval({"cAktBWANr := '01', CP_SBNR := '001', cp_sbsnr := '7', GuiTestScript({" + f.schritte +
                         "}), nR := BWA_Hosting_Write(), STR(nR, 1)", "GuiTestLog()"});
    ASSERT_GE(l.size(), 2u) << f.schritte << output_;
    EXPECT_EQ(l[l.size() - 2], "\"" + f.ergebnis + "\"") << f.schritte << output_;
    EXPECT_EQ(l.back().find("QxMsgBox") != std::string::npos, !f.meldung.empty()) << l.back();
    if (!f.meldung.empty()) {
      EXPECT_NE(l.back().find(f.meldung), std::string::npos) << l.back();
    }
    if (f.job.empty()) {
      EXPECT_FALSE(da("QX5/FIRMA1/QXZ2801_001.DBI")) << f.schritte;
    } else {
      std::string job = os::test::readFile(path("QX5/FIRMA1/QXZ2801_001.DBI"));
      std::erase(job, ' ');
      EXPECT_NE(job.find("GO=1.00"), std::string::npos) << job;
      EXPECT_NE(job.find(f.job), std::string::npos) << f.schritte << job;
    }
    EXPECT_EQ(da("QX5/HOSTING/BWA_001.BAT") ? os::test::readFile(path("QX5/HOSTING/BWA_001.BAT")) : "", f.batch)
        << f.schritte;
    EXPECT_EQ(da("QX5/HOSTING/BWA_001.CRT"), f.status) << f.schritte;
    if (f.status) {
      const std::string crt = os::test::readFile(path("QX5/HOSTING/BWA_001.CRT"));
      EXPECT_NE(crt.find("HOST-\x9a" "BERGABE"), std::string::npos) << crt;
    }
  }
}

// The watch of a job: the first BWA_Hosting of an instance sets up a timer
// and shows nothing, a second call shows the status and sets up no second
// timer; the timer's cycle takes the host's request once it is there, on
// the virtual clock.
TEST_F(BWAHosting, TheWatchTimerTakesTheRequestWhenItComes) {
  std::filesystem::create_directories(path("AUS"));
  schreibe("AUS/DA.PDF", "x");
  schreibe("QX5/HOSTING/BWA_001.CRT", "START\r\n");
  const std::string run = "cQXLaufwerk + '\\QX5\\HOSTING\\BWA_001.RUN'";
  const std::string gezeigt = "ASCAN(GuiTestLog(), {|x| 'BWA-Hosting' $ x})";
  const auto l = eval({"CP_SBNR := '001', GuiTestClock(36000), BWA_Hosting(), nUhr := nBWAHostingUhr, nUhr > 0 .AND. " +
                           gezeigt + " == 0",
                       "BWA_Hosting(), nBWAHostingUhr == nUhr .AND. " + gezeigt + " > 0",
                       "QxMemoWrite('R:\\AUS\\DA.PDF = R:\\AUS\\B.PDF' + CHR(13) + CHR(10), " + run + "), FILE(" + run + ")",
                       "GuiEvent(,,, 50), FILE(" + run + ")", "GuiEvent(,,, 300), FILE(" + run + ")",
                       "FILE('R:\\AUS\\B.PDF')"});
  ASSERT_GE(l.size(), 6u) << output_;
  EXPECT_EQ(l[l.size() - 6], ".t.") << output_;
  EXPECT_EQ(l[l.size() - 5], ".t.") << output_;
  EXPECT_EQ(l[l.size() - 4], ".t.") << output_;
  // Half a second: the cycle is not due yet; three seconds: it took it.
  EXPECT_EQ(l[l.size() - 3], ".t.") << output_;
  EXPECT_EQ(l[l.size() - 2], ".f.") << output_;
  EXPECT_EQ(l.back(), ".t.") << output_;
  EXPECT_FALSE(da("QX5/HOSTING/BWA_001.CRT"));
}

}  // namespace
}  // namespace qx::fibu::bwa
