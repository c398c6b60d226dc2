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

}  // namespace
}  // namespace qx::fibu::bwa
