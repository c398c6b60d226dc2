#include "platform/os/path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/os/os_testutil.h"

namespace qx::os {
namespace {

using test::EnvGuard;
using test::TempDir;
using test::writeFile;

class PathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.clearMappings();
    writeFile(dir / "QX5/Firma1/QxBuch.DBF", "x");
    writeFile(dir / "QX5/Firma1/qxkto.dbf", "x");
    writeFile(dir / "B\xC3\xBCro/Notiz.txt", "x");  // "Büro" in UTF-8
    std::filesystem::create_directories(dir / "share/QX5");
    env.set("QX_DRIVE_K", dir.path());
  }
  TempDir dir;
  EnvGuard env;
};

TEST_F(PathTest, WindowsToLinux) {
  const std::string r = dir.path();
  struct Case {
    const char* windows;
    std::string native;
  } cases[] = {
      {"K:\\QX5\\FIRMA1\\QXBUCH.DBF", r + "/QX5/Firma1/QxBuch.DBF"},
      {"k:/qx5/firma1/QxKto.DBF", r + "/QX5/Firma1/qxkto.dbf"},
      {"K:\\QX5\\\\FIRMA1\\", r + "/QX5/Firma1"},
      {"K:\\", r},
      {"K:", r},
      {"K:\\QX5\\FIRMA1\\NEU\\Datei.Txt", r + "/QX5/Firma1/NEU/Datei.Txt"},
      {"K:\\qx5\\Neu\\QXBUCH.DBF", r + "/QX5/Neu/QXBUCH.DBF"},  // below a new folder nothing is searched
      {"K:\\QX5\\..\\qx5\\.\\firma1\\qxbuch.dbf", r + "/QX5/Firma1/QxBuch.DBF"},
      {"K:\\B\xDCRO\\NOTIZ.TXT", r + "/B\xC3\xBCro/Notiz.txt"},  // code page 1252 "BÜRO"
      {"K:\\Gr\xFC\xDF" "e.txt", r + "/Gr\xC3\xBC\xC3\x9F" "e.txt"},  // new name, converted to UTF-8
      // code page names taken back by ".." and a plain name after them
      {"K:\\Gr\xFC\xDF\\..\\B\xDCRO\\.\\NOTIZ.TXT", r + "/B\xC3\xBCro/Notiz.txt"},
      {"K:\\B\xDCRO\\Gr\xFC\xDF\\..\\..\\QX5\\FIRMA1\\", r + "/QX5/Firma1"},
      {"C:\\usr\\bin", "/usr/bin"},
      {"c:\\", "/"},
  };
  for (auto& c : cases) {
    MappedPath m = toNativePath(c.windows);
    ASSERT_TRUE(m.ok()) << c.windows << ": " << m.error;
    EXPECT_EQ(m.path, c.native) << c.windows;
  }
}

// A case variant found once is remembered, but never past a rename or a
// removal of the entry it names.
TEST_F(PathTest, RememberedCaseVariantFollowsRenames) {
  const std::string r = dir.path();
  auto native = [](const char* w) {
    MappedPath m = toNativePath(w);
    return m.ok() ? m.path : "error: " + m.error;
  };
  EXPECT_EQ(native("K:\\QX5\\FIRMA1\\QXKTO.DBF"), r + "/QX5/Firma1/qxkto.dbf");
  std::filesystem::rename(dir / "QX5/Firma1/qxkto.dbf", dir / "QX5/Firma1/QxKto.dbf");
  EXPECT_EQ(native("K:\\QX5\\FIRMA1\\QXKTO.DBF"), r + "/QX5/Firma1/QxKto.dbf");
  std::filesystem::rename(dir / "QX5/Firma1", dir / "QX5/fIRMA1");
  EXPECT_EQ(native("K:\\QX5\\FIRMA1\\QXKTO.DBF"), r + "/QX5/fIRMA1/QxKto.dbf");
  std::filesystem::remove(dir / "QX5/fIRMA1/QxKto.dbf");
  EXPECT_EQ(native("K:\\QX5\\FIRMA1\\QXKTO.DBF"), r + "/QX5/fIRMA1/QXKTO.DBF");  // a new name
}

TEST_F(PathTest, RefusedPaths) {
  const char* cases[] = {
      "K:\\..\\etc\\passwd",  "K:\\QX5\\..\\..\\x", "K:..",  "K:\\QX5\\FIRMA1\\..\\..\\..\\QX5",
      "Z:\\QX5\\X.DBF",      "\\\\server\\share\\x", "",     "\\\\srv\\daten\\..\\..\\x",
      // a full path behind a folder: no name holds a colon
      "K:\\QX5\\PUBLIC_MSK\\K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\Firma1\\x:y",
  };
  env.set("QX_UNC_srv_daten", dir / "share");
  for (const char* c : cases) {
    MappedPath m = toNativePath(c);
    EXPECT_FALSE(m.ok()) << c << " -> " << m.path;
    EXPECT_TRUE(m.path.empty()) << c;
  }
  EXPECT_NE(toNativePath("Z:\\X").error.find("QX_DRIVE_Z"), std::string::npos);
  EXPECT_NE(toNativePath("\\\\server\\share\\x").error.find("QX_UNC_SERVER_SHARE"), std::string::npos);
}

TEST_F(PathTest, UncShares) {
  env.set("QX_UNC_srv_daten", dir / "share");
  env.set("QX_UNC_FILE_SRV_QX", dir.path());
  MappedPath m = toNativePath("\\\\srv\\daten\\qx5\\Neu.txt");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, dir / "share/QX5/Neu.txt");
  // Names that cannot stand in a variable name are looked up upper-cased with '_'.
  m = toNativePath("\\\\file-srv\\qx\\qx5\\firma1");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, dir / "QX5/Firma1");
  m = toNativePath("//srv/daten");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, dir / "share");
}

TEST_F(PathTest, RelativePathsStartAtTheCurrentFolder) {
  test::CwdGuard cwd(dir / "QX5");
  MappedPath m = toNativePath("firma1\\qxbuch.dbf");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, dir / "QX5/Firma1/QxBuch.DBF");
  m = toNativePath("\\b\xFCro");  // root of the current drive K:
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, dir / "B\xC3\xBCro");
  m = toNativePath("K:Firma1");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, dir / "QX5/Firma1");
  EXPECT_FALSE(toNativePath("..\\..\\etc").ok());
  EXPECT_TRUE(toNativePath("..\\QX5").ok());
  // the shared-mask try of a name that has its drive already
  EXPECT_FALSE(toNativePath("..\\PUBLIC_MSK\\K:\\QX5\\Firma1\\qxbuch.dbf").ok());
}

TEST_F(PathTest, LinuxToWindows) {
  env.set("QX_DRIVE_L", dir / "QX5");
  env.set("QX_DRIVE_M", dir / "QX5/Firma1/");  // trailing slash does not matter
  const std::string r = dir.path();
  struct Case {
    std::string native;
    const char* windows;
  } cases[] = {
      {r + "/QX5/Firma1/QxBuch.DBF", "M:\\QxBuch.DBF"},  // the longest mapped folder wins
      {r + "/QX5/Firma1", "M:\\"},
      {r + "/QX5/other/x.dbf", "L:\\other\\x.dbf"},
      {r + "/QX5", "L:\\"},
      {r + "/B\xC3\xBCro/Notiz.txt", "K:\\B\xFCro\\Notiz.txt"},
      {r + "/QX5/./Firma1/../x", "L:\\x"},
      {"/usr/bin", "C:\\usr\\bin"},
      {"/", "C:\\"},
  };
  for (auto& c : cases) {
    MappedPath m = toWindowsPath(c.native);
    ASSERT_TRUE(m.ok()) << c.native << ": " << m.error;
    EXPECT_EQ(m.path, c.windows) << c.native;
  }
}

TEST_F(PathTest, BothDirectionsAgree) {
  for (const char* w : {"K:\\QX5\\Firma1\\QxBuch.DBF", "K:\\B\xFCro\\Notiz.txt", "K:\\QX5\\Firma1\\NEU.TXT"}) {
    MappedPath n = toNativePath(w);
    ASSERT_TRUE(n.ok()) << n.error;
    MappedPath back = toWindowsPath(n.path);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.path, w);
  }
}

TEST_F(PathTest, MappedSymlinkedFolderIsRecognised) {
  std::filesystem::create_directory_symlink(dir / "QX5", dir / "link");
  env.set("QX_DRIVE_Q", dir / "link");
  MappedPath m = toWindowsPath(dir / "QX5/Firma1");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, "Q:\\Firma1");
}

// The current folder entered through a link counts as the folder it
// leads to: relative names map below the drive of that real folder (the
// deepest one holding it), as a full path to it does.
TEST_F(PathTest, ACurrentFolderEnteredThroughALinkMapsAsItsRealFolder) {
  std::filesystem::create_directory_symlink(dir / "QX5", dir / "link");
  env.set("QX_DRIVE_L", dir / "link");
  test::CwdGuard cwd(dir / "link/Firma1");
  MappedPath m = toNativePath("qxkto.dbf");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, std::filesystem::canonical(dir / "QX5/Firma1").string() + "/qxkto.dbf");
  m = toNativePath("..\\Firma1\\QXBUCH.DBF");
  ASSERT_TRUE(m.ok()) << m.error;
  EXPECT_EQ(m.path, std::filesystem::canonical(dir / "QX5/Firma1/QxBuch.DBF").string());
  EXPECT_EQ(toWindowsPath(".").path, "L:\\Firma1");
  EXPECT_EQ(toWindowsPath("qxkto.dbf").path, "L:\\Firma1\\qxkto.dbf");
}

// A drive's directory is remembered only once it exists: a drive mapped
// to a folder made later as a link to another folder maps through the
// link, and one mapped relative to the current directory follows it.
TEST_F(PathTest, DriveFoldersMadeLaterOrRelativeMapAsTheyAreNow) {
  env.set("QX_DRIVE_N", dir / "later");
  EXPECT_EQ(toNativePath("N:\\Firma1").path, dir / "later/Firma1");
  std::filesystem::create_directory_symlink(dir / "QX5", dir / "later");
  EXPECT_EQ(toNativePath("N:\\FIRMA1\\QXBUCH.DBF").path, dir / "QX5/Firma1/QxBuch.DBF");
  const std::filesystem::path before = std::filesystem::current_path();
  env.set("QX_DRIVE_N", "Firma1");
  std::filesystem::current_path(dir / "QX5");
  const std::string inQx5 = toNativePath("N:\\QXKTO.DBF").path;
  std::filesystem::current_path(dir.path());
  const std::string inDir = toNativePath("N:\\QXKTO.DBF").path;
  std::filesystem::current_path(before);
  EXPECT_EQ(inQx5, dir / "QX5/Firma1/qxkto.dbf");
  EXPECT_EQ(inDir, dir / "Firma1/QXKTO.DBF");
}

// A path that exists as written, or a file not (yet) there in a folder
// that does, maps as the element-wise search maps it: a file made later is
// found in the case it was made in, and a later exact match wins over it.
TEST_F(PathTest, FilesMadeLaterInAnExistingFolderAreFoundAsTheyAreNow) {
  const std::string r = dir.path();
  struct Step {
    const char* make;  // made before the mapping (nullptr: nothing)
    const char* windows;
    std::string native;
  } steps[] = {
      {nullptr, "K:\\QX5\\Firma1\\NEU.TXT", r + "/QX5/Firma1/NEU.TXT"},
      {"QX5/Firma1/neu.txt", "K:\\QX5\\Firma1\\NEU.TXT", r + "/QX5/Firma1/neu.txt"},
      {"QX5/Firma1/NEU.TXT", "K:\\QX5\\Firma1\\NEU.TXT", r + "/QX5/Firma1/NEU.TXT"},
      {nullptr, "K:\\QX5\\Firma1\\QxBuch.DBF", r + "/QX5/Firma1/QxBuch.DBF"},
      {nullptr, "K:\\qx5\\FIRMA1\\QxBuch.DBF", r + "/QX5/Firma1/QxBuch.DBF"},
      {nullptr, "K:\\QX5\\Firma1\\QxBuch.DBF\\x", r + "/QX5/Firma1/QxBuch.DBF/x"},  // a file is no folder
      {"QX5/firma1/QxBuch.DBF", "K:\\QX5\\FIRMA1\\qxbuch.dbf", r + "/QX5/Firma1/QxBuch.DBF"},  // smallest variant
      {"QX5/FIRMA1/x", "K:\\QX5\\FIRMA1\\QXBUCH.DBF", r + "/QX5/FIRMA1/QXBUCH.DBF"},  // exact folder, new file
      // signs are no letters: "{a}~" is no case variant of "[A]^"
      {"QX5/Firma1/{a}~.txt", "K:\\QX5\\Firma1\\[A]^.TXT", r + "/QX5/Firma1/[A]^.TXT"},
      {nullptr, "K:\\QX5\\Firma1\\{A}~.TXT", r + "/QX5/Firma1/{a}~.txt"},
  };
  for (const Step& s : steps) {
    if (s.make) writeFile(dir / s.make, "x");
    MappedPath m = toNativePath(s.windows);
    ASSERT_TRUE(m.ok()) << s.windows << ": " << m.error;
    EXPECT_EQ(m.path, s.native) << s.windows << " after " << (s.make ? s.make : "-");
  }
}

// The steps of ARememberedFolderListingNeverHidesAChange on the folder as
// it stands.
void checkRememberedListing(const std::string& r, const std::string& folderPath) {
  const std::filesystem::path folder(folderPath);
  auto native = [](const char* w) {
    MappedPath m = toNativePath(w);
    return m.ok() ? m.path : "error: " + m.error;
  };
  struct Step {
    const char* windows;
    std::string before;                                   // the look-up before the change
    std::function<void(const std::filesystem::path&)> change;
    std::string after;                                    // and after it
  } steps[] = {
      {"K:\\QX5\\FIRMA1\\NEU.TXT", r + "/QX5/Firma1/NEU.TXT",
       [](const auto& f) { writeFile(f / "neu.txt", "x"); }, r + "/QX5/Firma1/neu.txt"},
      {"K:\\QX5\\FIRMA1\\ALT.TXT", r + "/QX5/Firma1/ALT.TXT",
       [](const auto& f) { std::filesystem::rename(f / "neu.txt", f / "alt.txt"); }, r + "/QX5/Firma1/alt.txt"},
      {"K:\\QX5\\FIRMA1\\QXKTO.DBF", r + "/QX5/Firma1/qxkto.dbf",
       [](const auto& f) { std::filesystem::remove(f / "qxkto.dbf"); }, r + "/QX5/Firma1/QXKTO.DBF"},
  };
  for (const Step& s : steps) {
    // A folder last changed long ago: its listing is kept.
    std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    EXPECT_EQ(native(s.windows), s.before) << s.windows;
    EXPECT_EQ(native("K:\\QX5\\FIRMA1\\OTHER.TXT"), r + "/QX5/Firma1/OTHER.TXT");  // served from the listing
    s.change(folder);
    EXPECT_EQ(native(s.windows), s.after) << s.windows << " after the change";
  }
}

// A folder's listing is remembered while the folder stays unchanged; a
// change to it (a new name, a rename, a removal) is seen at the next
// look-up.  The same for a folder of more names than are kept whole, of
// which only the answers for the names searched are remembered.
TEST_F(PathTest, ARememberedFolderListingNeverHidesAChange) {
  const std::string r = dir.path();
  const auto folder = dir / "QX5/Firma1";
  const std::filesystem::path f(folder);
  for (const int filler : {0, 5000}) {
    SCOPED_TRACE(std::to_string(filler) + " more names in the folder");
    for (int i = 0; i < filler; ++i) writeFile(f / ("f" + std::to_string(i) + ".tmp"), "");
    if (filler) {
      std::filesystem::remove(f / "alt.txt");
      writeFile(f / "qxkto.dbf", "x");
    }
    checkRememberedListing(r, folder);
  }
}

// The same for a folder changed a few tens of milliseconds before the
// look-ups, each change made at once after them (mostly within the same
// second as the change before): on a local file system keeping fine
// times the listing is kept, and the change must still be seen.
TEST_F(PathTest, AFolderChangedInTheSameSecondAsItsListingShowsTheChange) {
  const std::string r = dir.path();
  const auto folder = dir / "QX5/Firma1";
  auto native = [](const std::string& w) {
    MappedPath m = toNativePath(w);
    return m.ok() ? m.path : "error: " + m.error;
  };
  struct Step {
    const char* name;     // looked up as K:\QX5\FIRMA1\<name>
    const char* before;   // found before the change (in Firma1)
    std::function<void(const std::filesystem::path&)> change;
    const char* after;
  } steps[] = {
      {"JETZT.TXT", "JETZT.TXT", [](const auto& f) { writeFile(f / "jetzt.txt", "x"); }, "jetzt.txt"},
      {"JETZT.TXT", "jetzt.txt", [](const auto& f) { std::filesystem::rename(f / "jetzt.txt", f / "Jetzt.txt"); },
       "Jetzt.txt"},
      {"JETZT.TXT", "Jetzt.txt", [](const auto& f) { std::filesystem::remove(f / "Jetzt.txt"); }, "JETZT.TXT"},
      {"ZWEI.TXT", "ZWEI.TXT", [](const auto& f) { writeFile(f / "zwei.txt", "x"); writeFile(f / "Zwei.txt", "x"); },
       "Zwei.txt"},  // the smallest of the case variants
  };
  for (int round = 0; round < 3; ++round) {
    for (const Step& s : steps) {
      const std::string w = std::string("K:\\QX5\\FIRMA1\\") + s.name;
      std::this_thread::sleep_for(std::chrono::milliseconds(60));  // the last change 60 ms ago
      EXPECT_EQ(native(w), r + "/QX5/Firma1/" + s.before) << s.name << " round " << round;
      EXPECT_EQ(native("K:\\QX5\\FIRMA1\\OTHER.TXT"), r + "/QX5/Firma1/OTHER.TXT");
      EXPECT_EQ(native(w), r + "/QX5/Firma1/" + s.before) << s.name << " again, round " << round;
      s.change(folder);
      EXPECT_EQ(native(w), r + "/QX5/Firma1/" + s.after) << s.name << " after the change, round " << round;
    }
    std::filesystem::remove(std::filesystem::path(folder) / "zwei.txt");
    std::filesystem::remove(std::filesystem::path(folder) / "Zwei.txt");
  }
}

TEST_F(PathTest, MappedCDriveLeavesOtherPathsWithoutWindowsForm) {
  env.set("QX_DRIVE_C", dir / "QX5");
  EXPECT_FALSE(toWindowsPath("/usr/bin").ok());
  EXPECT_EQ(toWindowsPath(dir / "QX5/Firma1").path, "C:\\Firma1");
  EXPECT_EQ(toNativePath("C:\\firma1").path, dir / "QX5/Firma1");
}

TEST_F(PathTest, ProgramPathInWindowsForm) {
  std::string exe = programNativePath();
  ASSERT_FALSE(exe.empty());
  std::filesystem::path p(exe);
  env.set("QX_DRIVE_Q", p.parent_path().parent_path().string());
  MappedPath w = programPath();
  ASSERT_TRUE(w.ok()) << w.error;
  EXPECT_EQ(w.path, "Q:\\" + p.parent_path().filename().string() + "\\" + p.filename().string());
  EXPECT_EQ(toNativePath(w.path).path, exe);
}

TEST(FileNames, CompareWithoutCase) {
  EXPECT_TRUE(sameFileName("qxbuch.dbf", "QXBUCH.DBF"));
  EXPECT_TRUE(sameFileName("b\xFCro", "B\xDCRO"));  // büro / BÜRO
  EXPECT_FALSE(sameFileName("qxbuch.dbf", "qxbuch.db"));
  EXPECT_FALSE(sameFileName("stra\xDF" "e", "STRASSE"));
}

}  // namespace
}  // namespace qx::os
