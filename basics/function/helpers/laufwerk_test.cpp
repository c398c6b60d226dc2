/*
 * Runs the directory derivation, the company INI lookup and a few small helpers against a
 * throw-away installation and compares their results with fixed texts. The inputs are the publics
 * set with setPublic, above all CP_START, together with files written below the folders that stand
 * for the drives; native() turns such a short path into one the file system takes. Effects are
 * read from the returned strings, from the files made and from the collected message boxes.
 * Publics and files outlast a loop round, so the table-driven tests reset what a former row could
 * have left.
 */
#include "basics/function/helpers/laufwerk.h"

#include <algorithm>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/versionen.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

// Adds a drive D: to the installation, because some rows send the temp folder there and the
// derivation creates that folder on the spot.
class LaufwerkDefTest : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    env_.set("QX_DRIVE_D", tmp_ / "d");
    std::filesystem::create_directories(tmp_ / "d");
  }
};

// One row: the program path and start text go in, the remaining texts are expected back. Drive and
// directory are kept apart, so "K:" and "\QX5\FIRMA1\" together name the data directory.
struct Case {
  const char* what;
  const char* program;
  const char* start;
  bool sysdat;  // QXSYSDAT.DBF in C:\QX5\PROG\ (and K:\QX5\PROG\)
  const char* drive;
  const char* exeDir;
  const char* firma;
  const char* dataDir;
  const char* temp;  // "" = not checked
  // nullptr means that the derivation must leave cQXHauptVerzeichnis alone, as in both local
  // layout rows.
  const char* mainDir;
};

const Case kCases[] = {
    {"plain", "C:\\QX5\\PROG\\QXFWIN.EXE", "", false, "C:", "\\QX5\\PROG\\", "FIRMA1", "\\QX5\\FIRMA1\\",
     "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"data drive", "C:\\QX5\\PROG\\QXFWIN.EXE", "/D=K:/P=001", false, "K:", "\\QX5\\PROG\\", "FIRMA1",
     "\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"small drive letter kept", "C:\\QX5\\PROG\\QXFWIN.EXE", "/d=k:", false, "k:", "\\QX5\\PROG\\", "FIRMA1",
     "\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"tables in the installation", "C:\\QX5\\PROG\\QXFWIN.EXE", "", true, "C:", "\\QX5\\PROG\\", "",
     "\\QX5\\", "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"company switch upper-cased", "C:\\QX5\\PROG\\QXFWIN.EXE", "/D=K:/F=firma2", false, "K:", "\\QX5\\PROG\\",
     "FIRMA2", "\\QX5\\FIRMA2\\", "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"local layout in small letters ignored", "C:\\QX5\\PROG\\QXFWIN.EXE", "/l=X:", false, "C:",
     "\\QX5\\PROG\\", "FIRMA1", "\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"local layout", "C:\\QX5\\PROG\\QXFWIN.EXE", "/L=X:", false, "X:", "\\QX5\\", "FIRMA1", "\\QX5\\FIRMA1\\",
     "X:\\QX5\\TEMP\\", nullptr},
    {"local layout without program path", "", "/L=X:", false, "C:", "\\QX5\\", "FIRMA1", "\\QX5\\FIRMA1\\",
     "C:\\QX5\\TEMP\\", nullptr},
    {"program directory by switch kept as given", "C:\\QX5\\PROG\\QXFWIN.EXE", "/EXE=\\QX5\\PROG", false, "C:",
     "\\QX5\\PROG", "FIRMA1", "\\QX5\\FIRMA1\\", "C:\\QX5\\TEMP\\", "\\QX5\\"},
    {"new program folder", "C:\\QX5__NEU\\QXFWIN.EXE", "", false, "C:", "\\QX5__NEU\\", "FIRMA1",
     "\\QX5\\FIRMA1\\", "C:\\QX5__NEU\\TEMP\\", "\\QX5\\"},
    {"program folder without PROG", "C:\\QXW\\QXFWIN.EXE", "", false, "C:", "\\QXW\\", "FIRMA1",
     "\\QXW\\FIRMA1\\", "C:\\QXW\\TEMP\\", "\\QXW\\"},
    {"client temp wins over temp switch", "C:\\QX5\\PROG\\QXFWIN.EXE", "/TCLIENT=12/TEMP=D:\\ARBEIT", false, "C:",
     "\\QX5\\PROG\\", "FIRMA1", "\\QX5\\FIRMA1\\", "C:\\QX5\\PROG\\TEMP12\\", "\\QX5\\"},
    {"complete temp path", "C:\\QX5\\PROG\\QXFWIN.EXE", "/TEMP=D:\\ARBEIT\\", false, "C:", "\\QX5\\PROG\\",
     "FIRMA1", "\\QX5\\FIRMA1\\", "D:\\ARBEIT\\", "\\QX5\\"},
    {"complete temp path gets its backslash", "C:\\QX5\\PROG\\QXFWIN.EXE", "/TEMP=D:\\ARBEIT", false, "C:",
     "\\QX5\\PROG\\", "FIRMA1", "\\QX5\\FIRMA1\\", "D:\\ARBEIT\\", "\\QX5\\"},
    {"temp drive", "C:\\QX5\\PROG\\QXFWIN.EXE", "/TEMP=D:", false, "C:", "\\QX5\\PROG\\", "FIRMA1",
     "\\QX5\\FIRMA1\\", "D:\\QX5\\PROG\\TEMP\\", "\\QX5\\"},
    {"temp folder below the program", "C:\\QX5\\PROG\\QXFWIN.EXE", "/TEMP=TMP7", false, "C:", "\\QX5\\PROG\\",
     "FIRMA1", "\\QX5\\FIRMA1\\", "C:\\QX5\\PROG\\TMP7\\", "\\QX5\\"},
    {"UNC program path", "\\\\SRV\\QX\\QX5\\PROG\\QXFWIN.EXE", "/TEMP=C:\\T", false, "\\\\",
     "SRV\\QX\\QX5\\PROG\\", "FIRMA1", "SRV\\QX\\QX5\\FIRMA1\\", "C:\\T\\", "SRV\\QX\\QX5\\"},
};

TEST_F(LaufwerkDefTest, DerivesDirectoriesFromProgramPathAndSwitches) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The marker file of the former row must go first, else the later rows would be taken for an
    // installation with its tables and come back without a company.
    std::filesystem::remove(native("c/QX5/PROG/QXSYSDAT.DBF"));
    if (c.sysdat) write("c/QX5/PROG/QXSYSDAT.DBF", "x");
    // A value the derivation would not produce, so that a row without a main directory can tell
    // "not written" from "written".
    setPublic("cQXHauptVerzeichnis", Value("unset"));
    // No start text is passed below, so the call has to take it from this public.
    setPublic("CP_START", Value(c.start));
    std::string drive, exeDir, firma, dataDir, dirMenu, temp;
    EXPECT_TRUE(LaufwerkDefFuer(c.program, drive, exeDir, firma, dataDir, dirMenu, temp));
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(exeDir, c.exeDir);
    EXPECT_EQ(firma, c.firma);
    EXPECT_EQ(dataDir, c.dataDir);
    // The menu directory has no column of its own since it is drive plus data directory, for
    // example "K:" + "\QX5\FIRMA1\".
    EXPECT_EQ(dirMenu, std::string(c.drive) + c.dataDir);
    if (*c.temp) {
      EXPECT_EQ(temp, c.temp);
    }
    EXPECT_EQ(publicText("cQXHauptVerzeichnis"), c.mainDir ? c.mainDir : "unset");
  }
  // Checked once after the loop: no row may have raised a message, which also means that each temp
  // folder could be made.
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

// Two start texts compete: the passed one decides drive and company (D: beats K:), while /TCLIENT
// counts only in CP_START. If it were taken from the passed text, temp would be
// C:\QX5\PROG\TEMP4\.
TEST_F(LaufwerkDefTest, PassedStartTextWinsButClientTempFollowsOwnStart) {
  setPublic("CP_START", Value("/D=K:"));
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDefFuer("C:\\QX5\\PROG\\QXFWIN.EXE", drive, exeDir, firma, dataDir, dirMenu, temp,
                  std::string("/D=D:/F=FIRMA3/TCLIENT=4"));
  EXPECT_EQ(drive, "D:");
  EXPECT_EQ(firma, "FIRMA3");
  // The instance's own start text has no /TCLIENT, so the passed value is not used.
  EXPECT_EQ(temp, "C:\\QX5\\TEMP\\");
}

// The strings are not looked at here; what counts is the side effect, two folders with one marker
// file each and its exact content.
TEST_F(LaufwerkDefTest, CreatesTempFolderWithMarkers) {
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDefFuer("C:\\QX5\\PROG\\QXFWIN.EXE", drive, exeDir, firma, dataDir, dirMenu, temp);
  EXPECT_EQ(read("c/QX5/TEMP/QXTEMP.OK"), "Ordner QX-Temp");
  EXPECT_EQ(read("c/QX5/TEMP/DBI/QXDBI.OK"), "Ordner DBI");
}

TEST_F(LaufwerkDefTest, UnwritableTempFolderIsReportedAndProgramTempTaken) {
  // A file where the folder should be: the folder cannot be made.
  write("c/QX5/TEMP", "in the way");
  // Without a company folder (no installation) nothing is said of the temp
  // folder: the start's next step says that there is no installation.
  std::filesystem::remove_all(native("c/QX5/FIRMA1"));
  {
    // First pass, without a company folder: the fallback to the program's TEMP folder already
    // applies, only the message is held back.
    std::string drive, exeDir, firma, dataDir, dirMenu, temp;
    LaufwerkDefFuer("C:\\QX5\\PROG\\QXFWIN.EXE", drive, exeDir, firma, dataDir, dirMenu, temp);
    EXPECT_EQ(temp, "C:\\QX5\\PROG\\TEMP\\");
    EXPECT_TRUE(dialogs::messageBoxes().empty());
  }
  // Second pass, with the company folder back in place. The blocking file C:\QX5\TEMP is still
  // there, so the same fallback is taken, now with a message.
  std::filesystem::create_directories(native("c/QX5/FIRMA1"));
  // Clears what the first pass may have left, so that the folder check below proves that this call
  // made it.
  std::filesystem::remove_all(native("c/QX5/PROG/TEMP"));
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDefFuer("C:\\QX5\\PROG\\QXFWIN.EXE", drive, exeDir, firma, dataDir, dirMenu, temp);
  EXPECT_EQ(temp, "C:\\QX5\\PROG\\TEMP\\");
  EXPECT_TRUE(std::filesystem::is_directory(native("c/QX5/PROG/TEMP")));
  auto boxes = dialogs::messageBoxes();
  // Must stop the test when there is no box, because the next line reads the first one. Further
  // boxes are allowed.
  ASSERT_FALSE(boxes.empty());
  // The hex escapes end by themselves since r and t are no hex digits; a letter from a to f right
  // after one would be drawn into it.
  EXPECT_EQ(boxes[0].text, "F\x81r Datei " + native("c/QX5/TEMP") + " wird Schreibrechte ben\x94tigt !");
  // The rights log lies in the data directory.
  EXPECT_NE(read("k/QX5/FIRMA1/QXERRORKEINERECHTE.LOG").find("  C:\\QX5\\TEMP\\"), std::string::npos);
}

// /TEST in the start text brings up exactly one box with drive, program directory, data directory
// and company as derived.
TEST_F(LaufwerkDefTest, TestSwitchShowsTheDirectories) {
  std::string drive, exeDir, firma, dataDir, dirMenu, temp;
  LaufwerkDefFuer("C:\\QX5\\PROG\\QXFWIN.EXE", drive, exeDir, firma, dataDir, dirMenu, temp,
                  std::string("/D=K:/TEST"));
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Laufwerk K:  Exe \\QX5\\PROG\\ Verz \\QX5\\FIRMA1\\  Firma FIRMA1");
}

// True needs both parts: drive K: in either case and a main directory as data directory. A company
// folder below it, or drive C:, makes it false.
TEST_F(Installation, WirIsTheDevelopersSetup) {
  struct {
    const char* drive;
    const char* dir;
    bool expected;
  } cases[] = {{"K:", "\\QX5\\", true}, {"k:", "\\QXW\\", true}, {"K:", "\\QX5\\FIRMA1\\", false},
               {"C:", "\\QX5\\", false}};
  for (auto& c : cases) {
    setPublic("cQXLaufwerk", Value(c.drive));
    setPublic("cQXVerzeichniss", Value(c.dir));
    EXPECT_EQ(wir(), c.expected) << c.drive << c.dir;
  }
}

// The language passed makes no difference to the result, which is drive plus data directory.
TEST_F(Installation, SpracheDirIsTheDataDirectory) {
  EXPECT_EQ(SpracheDir("EN"), "K:\\QX5\\FIRMA1\\");
}

// Shows the order of choice: an INI of the company's own in the VYK folder beside the company
// folders comes before QXFIRMA.INI in the data directory, and with the tables in the installation
// the INI of the program directory is taken.
TEST_F(Installation, CompanyIniChoice) {
  struct {
    const char* what;
    const char* start;
    const char* dataDir;
    const char* ownIni;  // file made first ("" none)
    bool sysdat;
    const char* expected;
  } cases[] = {
      {"default company", "", "\\QX5\\FIRMA1\\", "", false, "K:\\QX5\\FIRMA1\\QXFIRMA.INI"},
      {"own INI of the company", "/F=FIRMA2", "\\QX5\\FIRMA2\\", "k/QX5/VYK/QXFIRMA2.INI", false,
       "K:\\QX5\\VYK\\QXFIRMA2.INI"},
      {"small company name removes nothing", "/F=firma2", "\\QX5\\FIRMA2\\", "", false,
       "K:\\QX5\\FIRMA2\\QXFIRMA.INI"},
      {"tables in the installation", "", "\\QX5\\", "", true, "K:\\QX5\\PROG\\QXFIRMA.INI"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(native("k/QX5/PROG/QXSYSDAT.DBF"));
    if (c.sysdat) write("k/QX5/PROG/QXSYSDAT.DBF", "x");
    if (*c.ownIni) write(c.ownIni, "[PARAMETER]\r\n");
    setPublic("CP_START", Value(c.start));
    setPublic("cQXVerzeichniss", Value(c.dataDir));
    EXPECT_EQ(FirmaIniDatei(), c.expected);
  }
}

// The counterpart to the small-letter row above: nothing is cut from the data directory, and the
// file name carries the company as typed.
TEST_F(Installation, CompanyIniOfSmallCompanyNameLooksForItsOwnSpelling) {
  setPublic("CP_START", Value("/F=firma2"));
  setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA2\\"));
  write("k/QX5/FIRMA2/VYK/QXfirma2.INI", "[PARAMETER]\r\n");
  EXPECT_EQ(FirmaIniDatei(), "K:\\QX5\\FIRMA2\\VYK\\QXfirma2.INI");
}

TEST_F(Installation, INIReadFirmaReadsAndNamesTheFile) {
  write("k/QX5/FIRMA1/QXFIRMA.INI", "[PARAMETER]\r\nICON = 3\r\n");
  Value ini = INIReadFirma();
  ASSERT_TRUE(ini.isArray());
  EXPECT_EQ(INIFindNum(ini, Value("PARAMETER"), "ICON").asInt(), 3);
  // The file has no such entry; reading adds the path it was read from to section PARAMETER.
  EXPECT_EQ(INIFind(ini, Value("PARAMETER"), "AKTUELLE-DATEI-FIRMA").text(), "K:\\QX5\\FIRMA1\\QXFIRMA.INI");
}

TEST_F(Installation, MissingCompanyIniEndsTheProgramExceptInTheUpdateRun) {
  // The file exists but is empty, which gives a different message from the one for a file that is
  // not there.
  write("k/QX5/FIRMA1/QXFIRMA.INI", "");
  // The end of the program instance reaches the test as the exception QuitCalled.
  EXPECT_THROW(INIReadFirma(), QuitCalled);
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Fehler: Datei " + native("k/QX5/FIRMA1/QXFIRMA.INI") + " nicht vorhanden/lesbar !");

  // Same empty file, but in the update run the caller gets an empty array and goes on.
  setPublic("CP_START", Value("/x=qxupdate(2)"));
  Value ini = INIReadFirma();
  ASSERT_TRUE(ini.isArray());
  EXPECT_TRUE(ini.arr().items.empty());
}

// No company INI at all: the start has no installation to work on; the
// message says where it looked and how to make one.
TEST_F(Installation, AStartWithoutAnInstallationSaysWhereItLookedAndHowToMakeOne) {
  // No INI is written beforehand, so this call meets a missing file.
  EXPECT_THROW(INIReadFirma(), QuitCalled);
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  // Refers into boxes, which therefore has to stay alive and unchanged until the last check.
  const std::string& t = boxes[0].text;
  // rfind with position 0 can match only at the start, so this tests the beginning of the message.
  EXPECT_EQ(t.rfind("Keine Installation gefunden: Datei K:\\QX5\\FIRMA1\\QXFIRMA.INI (", 0), 0u) << t;
  EXPECT_NE(t.find(native("k/QX5/FIRMA1/QXFIRMA.INI")), std::string::npos) << t;
  EXPECT_NE(t.find("Programmverzeichnis " + native("c/QX5/PROG") + ", Firma in " + native("k/QX5/FIRMA1")),
            std::string::npos)
      << t;
  EXPECT_NE(t.find("\"qxdemo\" kopiert sie in den Ordner ~/qx"), std::string::npos) << t;
  EXPECT_NE(t.find("scripts/run.sh"), std::string::npos) << t;
}

TEST_F(Installation, VersionTextsOfTheBaseLibrary) {
  EXPECT_EQ(Version2txt(), "20");
  std::string version;
  for (auto& m : lang::loadedModules())
    if (m.name == "QXVYKBASICS") version = m.version;
  // Guards the comparison below: with the module not found, two empty texts would count as equal.
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(Basics_Version(), version);
}

// The start text asks for Test(), yet the call has to come back with nil instead of failing.
TEST_F(Installation, DllStartWithoutTheInternalLibraryCallsNothing) {
  setPublic("cp_start", Value("/DLLFUNKTION=Test()"));
  EXPECT_TRUE(DLLSTART().isNil());
}

}  // namespace
}  // namespace qx::test
