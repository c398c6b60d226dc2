// The folder archives: changed files zipped into numbered archives with
// their list file, the whole-folder mode, the copy mode, a run that stops
// and is taken up again from the backup of its log table, and the restore
// on the receiving side with its target root, its "/D" rule and the list
// files and archives it refuses.  The archives are checked by Python's
// zipfile as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "basics/function/zip/filezip.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/befehle/ordner.h"

namespace qx::fibu::befehle::test {
namespace {

using monitor::test::MonitorInstallation;
namespace fs = std::filesystem;

class Ordner : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    env_.set("QX_DRIVE_E", tmp_ / "e");
    fs::create_directories(tmp_ / "e");
    befehle("", "LOG-EREIGNIS-AKTIV=\"J\"\r\n");
    geladen();
    datei("A.TXT", "alpha", 2024, 3, 1);
    datei("B.TMP", "temp", 2024, 3, 1);
    datei("C.TMPA", "tmpa", 2024, 3, 1);
    datei("OHNE", "ohne", 2024, 3, 1);
    datei("ALT.TXT", "alt", 2023, 12, 31);
  }
  // A file of the source folder K:\DATEN\FIRMA1\ written on the given day (12:00).
  void datei(const std::string& name, const std::string& inhalt, int y, int m, int d) {
    write("k/DATEN/FIRMA1/" + name, inhalt);
    stempel("k/DATEN/FIRMA1/" + name, y, m, d);
  }
  void stempel(const std::string& rel, int y, int m, int d) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = m - 1;
    tm.tm_mday = d;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    const auto t = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    fs::last_write_time(native(rel), fs::file_time_type::clock::from_sys(t));
  }
  void zip(const std::string& optionen = "") {
    lang::eval("QxMo_ZipDir('K:\\DATEN\\FIRMA1', '*.*', 'K:\\ZIEL', 'K:\\LOG\\TESTZIP.DBF', '" + optionen + "')");
  }
  // The entries of an archive, sorted, as Python's zipfile reads them.
  std::string eintraege(const std::string& rel) {
    return os::test::shellOutput("/usr/bin/python3 -c \"import zipfile,sys; z=zipfile.ZipFile(sys.argv[1]); "
                                 "assert z.testzip() is None; print(' '.join(sorted(z.namelist())))\" '" +
                                 native(rel) + "' 2>&1");
  }
  std::vector<std::string> archive() {
    std::vector<std::string> out;
    if (!has("k/ZIEL")) return out;
    for (auto& e : fs::directory_iterator(native("k/ZIEL")))
      if (e.is_regular_file()) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string ereignisse() { return log("QxMonitor_Ereignis16.LOG"); }
  std::string fehler() { return log("QxMonitor_Fehler16.LOG"); }
};

TEST_F(Ordner, AFirstRunRecordsTheSecondZipsWhatChanged) {
  zip("/E.TMP /ABDATUM-01.01.2024");
  EXPECT_TRUE(archive().empty());
  EXPECT_NE(ereignisse().find("Alle Dateien werden ohne Kopiervorgang vermerkt ! "), std::string::npos);
  EXPECT_FALSE(has("k/LOG/TESTZIP_SICHKOPIE.DBF"));
  // Nothing changed: nothing written.
  zip("/E.TMP /ABDATUM-01.01.2024");
  EXPECT_TRUE(archive().empty());
  datei("A.TXT", "alpha 2", 2024, 3, 2);
  zip("/E.TMP /ABDATUM-01.01.2024");
  ASSERT_EQ(archive(), std::vector<std::string>{"TR_00001.ZIP"});
  EXPECT_EQ(eintraege("k/ZIEL/TR_00001.ZIP"), "A.TXT QXDIRZIP.ZIN\n");
  // Each of the excluded kinds, changed, stays out; the others go in.
  for (const char* n : {"B.TMP", "C.TMPA", "OHNE", "ALT.TXT"})
    datei(n, std::string("neu ") + n, std::string(n) == "ALT.TXT" ? 2023 : 2024, std::string(n) == "ALT.TXT" ? 12 : 3,
          std::string(n) == "ALT.TXT" ? 31 : 5);
  zip("/E.TMP /ABDATUM-01.01.2024");
  ASSERT_EQ(archive().size(), 2u);
  EXPECT_EQ(eintraege("k/ZIEL/TR_00002.ZIP"), "C.TMPA OHNE QXDIRZIP.ZIN\n");
  std::vector<std::string> namen;
  ASSERT_EQ(FileUnZip("K:\\ZIEL\\TR_00002.ZIP", "K:\\PRUEF", namen), "OK");
  EXPECT_EQ(read("k/PRUEF/QXDIRZIP.ZIN"), "K:\\DATEN\\FIRMA1\\");
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_ZipDir: K:\\DATEN\\FIRMA1\\ erstellt "), std::string::npos);
  // The working folder is left empty.
  EXPECT_TRUE(fs::is_empty(native("k/ZIEL/TEMP")));
}

TEST_F(Ordner, TheWholeFolderModeZipsEveryRun) {
  for (int lauf = 0; lauf < 2; ++lauf) {
    zip("/ALL /E.TMP");
    ASSERT_EQ(archive(), std::vector<std::string>{"K_DATEN_FIRMA1.ZIP"});
    EXPECT_EQ(eintraege("k/ZIEL/K_DATEN_FIRMA1.ZIP"), "A.TXT ALT.TXT C.TMPA OHNE QXDIRZIP.ZIN\n");
  }
  EXPECT_FALSE(has("k/LOG/TESTZIP.DBF"));  // no log table in this mode
  zip("/ALL /NUR.TXT ");
  EXPECT_EQ(eintraege("k/ZIEL/K_DATEN_FIRMA1.ZIP"), "A.TXT ALT.TXT QXDIRZIP.ZIN\n");
  std::vector<std::string> namen;
  ASSERT_EQ(FileUnZip("K:\\ZIEL\\K_DATEN_FIRMA1.ZIP", "K:\\PRUEF", namen), "OK");
  EXPECT_EQ(read("k/PRUEF/QXDIRZIP.ZIN"), "K_DATEN_FIRMA1_");
}

TEST_F(Ordner, AStoppedRunIsTakenUpAgainFromTheBackup) {
  zip();
  fs::copy_file(native("k/LOG/TESTZIP.DBF"), native("k/VORHER.DBF"));
  datei("A.TXT", "alpha 2", 2024, 3, 2);
  // The archive cannot be written (a folder holds its name): the stamps are
  // not trusted, the backup copy stays.
  fs::create_directories(native("k/ZIEL/TR_00001.ZIP"));
  zip();
  EXPECT_NE(fehler().find("QxMo_ZipDir: K:\\ZIEL\\TR_00001.ZIP nicht erstellt: "), std::string::npos) << fehler();
  EXPECT_TRUE(has("k/LOG/TESTZIP_SICHKOPIE.DBF"));
  fs::remove(native("k/ZIEL/TR_00001.ZIP"));
  zip();
  ASSERT_EQ(archive(), std::vector<std::string>{"TR_00001.ZIP"});
  EXPECT_EQ(eintraege("k/ZIEL/TR_00001.ZIP"), "A.TXT QXDIRZIP.ZIN\n");
  EXPECT_FALSE(has("k/LOG/TESTZIP_SICHKOPIE.DBF"));
  // A killed run: its stamps are in the table, the backup from before it
  // beside it.  The next run starts from the backup and zips the file again.
  fs::copy_file(native("k/VORHER.DBF"), native("k/LOG/TESTZIP_SICHKOPIE.DBF"));
  zip();
  ASSERT_EQ(archive().size(), 2u);
  EXPECT_EQ(eintraege("k/ZIEL/TR_00002.ZIP"), "A.TXT QXDIRZIP.ZIN\n");
  zip();
  EXPECT_EQ(archive().size(), 2u);
}

TEST_F(Ordner, TheCopyModeMirrorsChangedFilesWithTheirStamps) {
  const char* kopie =
      "QxMo_ZipDir('K:\\DATEN', '*.TXT', '', 'K:\\LOG\\KOPIE.DBF', '/COPYDIR /S', 'K:\\SPIEGEL', '/Y')";
  lang::eval(kopie);
  EXPECT_FALSE(has("k/SPIEGEL"));
  datei("A.TXT", "alpha 2", 2024, 3, 2);
  write("k/DATEN/NEU.TXT", "neu");
  lang::eval(kopie);
  EXPECT_EQ(read("k/SPIEGEL/FIRMA1/A.TXT"), "alpha 2");
  EXPECT_EQ(read("k/SPIEGEL/NEU.TXT"), "neu");
  EXPECT_FALSE(has("k/SPIEGEL/FIRMA1/ALT.TXT"));
  EXPECT_EQ(fs::last_write_time(native("k/SPIEGEL/FIRMA1/A.TXT")), fs::last_write_time(native("k/DATEN/FIRMA1/A.TXT")));
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("Datei kopiert K:\\DATEN\\FIRMA1\\A.TXT"), std::string::npos);
}

TEST(OrdnerZiel, TheListFileIsPlacedBelowTheRootAndRefusedWhenItLeavesIt) {
  struct Fall {
    const char *liste, *wurzel, *von, *nach, *ziel;
  } faelle[] = {
      {"C:\\DATEN\\FIRMA1\\", "E:\\EMPFANG\\", "", "", "E:\\EMPFANG\\DATEN\\FIRMA1\\"},
      {"C:\\DATEN\\FIRMA1", "", "", "", "C:\\DATEN\\FIRMA1\\"},
      {"\\\\SRV\\DATEN\\", "", "", "", "\\\\SRV\\DATEN\\"},
      {"C:\\DATEN\\FIRMA1\\", "E:\\EMPFANG\\", "firma1", "firma2", "E:\\EMPFANG\\DATEN\\FIRMA2\\"},
      {"C:\\DATEN\\..\\WINDOWS\\", "E:\\EMPFANG\\", "", "", ""},
      {"..\\..\\ETC", "E:\\EMPFANG\\", "", "", ""},
      {"DATEN\\FIRMA1\\", "", "", "", ""},
      {"", "E:\\EMPFANG\\", "", "", ""},
      {"C:\\DATEN\\", "E:\\EMPFANG\\", "E:\\EMPFANG\\", "C:\\", ""},
  };
  for (const Fall& f : faelle) EXPECT_EQ(entpackZiel(f.liste, f.wurzel, f.von, f.nach), f.ziel) << f.liste;
}

TEST_F(Ordner, TheReceivingSideRestoresBelowItsRootAndRefusesBadArchives) {
  zip();
  for (const char* n : {"A.TXT", "OHNE"}) datei(n, std::string("neu ") + n, 2024, 4, 1);
  zip();
  ASSERT_EQ(archive(), std::vector<std::string>{"TR_00001.ZIP"});
  fs::create_directories(native("e/EINGANG"));
  fs::copy_file(native("k/ZIEL/TR_00001.ZIP"), native("e/EINGANG/TR_00001.ZIP"));
  // A newer file already in the target stays with "/D".
  write("e/EMPFANG/DATEN/FIRMA1/OHNE", "schon neuer");
  stempel("e/EMPFANG/DATEN/FIRMA1/OHNE", 2025, 1, 1);
  // An archive whose list file leads out, one damaged, one without list file.
  write("k/BOES/QXDIRZIP.ZIN", "C:\\..\\..\\ETC\\");
  write("k/BOES/X.TXT", "x");
  ASSERT_EQ(FileZip("K:\\BOES\\*.*", "E:\\EINGANG\\TR_00002.ZIP"), "OK");
  std::string kaputt = read("e/EINGANG/TR_00001.ZIP");
  kaputt[kaputt.size() / 3] ^= 0x55;
  write("e/EINGANG/TR_00003.ZIP", kaputt);
  write("k/OHNE/Y.TXT", "y");
  ASSERT_EQ(FileZip("K:\\OHNE\\*.*", "E:\\EINGANG\\TR_00004.ZIP"), "OK");

  EXPECT_EQ(lang::eval("QxMo_UnZipDir('E:\\EINGANG', '*.ZIP', 'E:\\EMPFANG', '/D')").asInt(), 0);
  EXPECT_EQ(read("e/EMPFANG/DATEN/FIRMA1/A.TXT"), "neu A.TXT");
  EXPECT_EQ(read("e/EMPFANG/DATEN/FIRMA1/OHNE"), "schon neuer");
  EXPECT_FALSE(has("e/EINGANG/TR_00001.ZIP"));  // restored: deleted
  for (const char* n : {"TR_00002.ZIP", "TR_00003.ZIP", "TR_00004.ZIP"}) EXPECT_TRUE(has(std::string("e/EINGANG/") + n)) << n;
  EXPECT_FALSE(has("e/ETC"));
  EXPECT_FALSE(has("e/EMPFANG/ETC"));
  const std::string f = fehler();
  EXPECT_NE(f.find("TR_00002.ZIP Zielverzeichnis unzulässig: C:\\..\\..\\ETC\\"), std::string::npos) << f;
  EXPECT_NE(f.find("TR_00003.ZIP FEHLER:"), std::string::npos) << f;
  EXPECT_NE(f.find("TR_00004.ZIP ohne QXDIRZIP.ZIN"), std::string::npos) << f;
  EXPECT_NE(ereignisse().find("QxMo_UnZipDir: E:\\EMPFANG\\DATEN\\FIRMA1\\"), std::string::npos);
  // No archive fits the mask: 1.
  EXPECT_EQ(lang::eval("QxMo_UnZipDir('E:\\EINGANG', '*.ARC')").asInt(), 1);
}

// A table's work in progress beside it (its intent file and slot files, a
// pack's side file, a new copy, an exchange journal) is never saved by the
// zip and copy runs, and never placed by the restore: the next open of a
// table there would apply it to files it was not made for.
TEST_F(Ordner, ATablesWorkInProgressIsNeitherSavedNorRestored) {
  const char* arbeit[] = {"QXKTO.TIN", "QXKTO.TI1", "QXBUCH.TPK", "QXKTO.NTX.NEU", "QXKTO.TAU"};
  for (const char* n : arbeit) datei(n, "slot", 2024, 3, 1);
  datei("QXKTO.DBF", "tabelle", 2024, 3, 1);
  zip("/ALL /E.TMP");
  EXPECT_EQ(eintraege("k/ZIEL/K_DATEN_FIRMA1.ZIP"), "A.TXT ALT.TXT C.TMPA OHNE QXDIRZIP.ZIN QXKTO.DBF\n");
  lang::eval("QxMo_ZipDir('K:\\DATEN', '*.*', '', 'K:\\LOG\\KOPIE.DBF', '/COPYDIR /S', 'K:\\SPIEGEL', '/Y')");
  for (const char* n : arbeit) datei(n, "slot 2", 2024, 3, 2);
  datei("QXKTO.DBF", "tabelle 2", 2024, 3, 2);
  lang::eval("QxMo_ZipDir('K:\\DATEN', '*.*', '', 'K:\\LOG\\KOPIE.DBF', '/COPYDIR /S', 'K:\\SPIEGEL', '/Y')");
  EXPECT_EQ(read("k/SPIEGEL/FIRMA1/QXKTO.DBF"), "tabelle 2");
  for (const char* n : arbeit) EXPECT_FALSE(has(std::string("k/SPIEGEL/FIRMA1/") + n)) << n;
  // An archive from elsewhere that holds them: the rest is restored.
  write("k/FREMD/QXDIRZIP.ZIN", "C:\\DATEN\\FIRMA1\\");
  write("k/FREMD/QXKTO.TI1", "slot");
  write("k/FREMD/QXBUCH.TIN", "slot");
  write("k/FREMD/NOTIZ.TXT", "notiz");
  fs::create_directories(native("e/EINGANG"));
  ASSERT_EQ(FileZip("K:\\FREMD\\*.*", "E:\\EINGANG\\TR_00001.ZIP"), "OK");
  EXPECT_EQ(lang::eval("QxMo_UnZipDir('E:\\EINGANG', '*.ZIP', 'E:\\EMPFANG')").asInt(), 0);
  EXPECT_EQ(read("e/EMPFANG/DATEN/FIRMA1/NOTIZ.TXT"), "notiz");
  EXPECT_FALSE(has("e/EMPFANG/DATEN/FIRMA1/QXKTO.TI1"));
  EXPECT_FALSE(has("e/EMPFANG/DATEN/FIRMA1/QXBUCH.TIN"));
  EXPECT_NE(fehler().find("Datei QXKTO.TI1 nicht zurückgespielt (Arbeitsdatei einer Tabelle)"), std::string::npos) << fehler();
}

}  // namespace
}  // namespace qx::fibu::befehle::test
