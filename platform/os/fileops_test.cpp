#include "platform/os/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx::os {
namespace {

using namespace std::chrono;
using test::EnvGuard;
using test::TempDir;

class FileOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.clearMappings();
    env.set("QX_DRIVE_K", dir.path());
    test::writeFile(dir / "QX5/FIRMA1/QXBUCH.DBF", "buchungen");
    test::writeFile(dir / "QX5/FIRMA1/QxKto.Dbf", "konten");
    test::writeFile(dir / "QX5/FIRMA1/QXBUCH.NTX", "index");
    test::writeFile(dir / "QX5/FIRMA1/LIESMICH", "text");
    test::writeFile(dir / "QX5/FIRMA1/.versteckt", "");
    test::writeFile(dir / "QX5/FIRMA1/Schreibgesch\xC3\xBCtzt.txt", "r");
    std::filesystem::permissions(dir / "QX5/FIRMA1/Schreibgesch\xC3\xBCtzt.txt", std::filesystem::perms::owner_read);
    std::filesystem::create_directories(dir / "QX5/FIRMA1/Archiv");
  }
  TempDir dir;
  EnvGuard env;
  std::error_code ec;
};

TEST_F(FileOpsTest, ExistsAndSize) {
  EXPECT_TRUE(exists("K:\\qx5\\firma1\\qxbuch.dbf"));
  EXPECT_TRUE(exists("K:\\QX5\\FIRMA1\\ARCHIV"));
  EXPECT_FALSE(exists("K:\\QX5\\FIRMA1\\FEHLT.DBF"));
  EXPECT_FALSE(exists("K:\\..\\QX5"));
  EXPECT_TRUE(isDirectory("K:\\QX5\\FIRMA1\\ARCHIV"));
  EXPECT_FALSE(isDirectory("K:\\QX5\\FIRMA1\\QXBUCH.DBF"));
  EXPECT_TRUE(isFile("K:\\qx5\\firma1\\qxbuch.dbf"));
  EXPECT_FALSE(isFile("K:\\QX5\\FIRMA1\\ARCHIV"));
  EXPECT_FALSE(isFile("K:\\QX5\\FIRMA1\\FEHLT.DBF"));
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\QXKTO.DBF"), 6);
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\FEHLT.DBF"), -1);
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\ARCHIV"), -1);
}

// The status a path's mapping found is the file's own unless it found a
// symbolic link: a link is followed (to a file, to a folder), a dangling
// one names nothing, and a name found only without regard to case has its
// own status too.
TEST_F(FileOpsTest, StatusFollowsLinksTheMappingFound) {
  std::filesystem::create_symlink(dir / "QX5/FIRMA1/QXBUCH.DBF", dir / "QX5/FIRMA1/LINK.DBF");
  std::filesystem::create_symlink(dir / "QX5/FIRMA1/Archiv", dir / "QX5/FIRMA1/ALTLINK");
  std::filesystem::create_symlink(dir / "QX5/FIRMA1/WEG.DBF", dir / "QX5/FIRMA1/TOT.DBF");
  EXPECT_TRUE(isFile("K:\\QX5\\FIRMA1\\LINK.DBF"));
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\LINK.DBF"), 9);  // "buchungen", not the link's own size
  EXPECT_TRUE(isDirectory("K:\\QX5\\FIRMA1\\ALTLINK"));
  EXPECT_FALSE(isFile("K:\\QX5\\FIRMA1\\ALTLINK"));
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\ALTLINK"), -1);
  EXPECT_FALSE(exists("K:\\QX5\\FIRMA1\\TOT.DBF"));
  EXPECT_FALSE(isFile("K:\\QX5\\FIRMA1\\TOT.DBF"));
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\QXBUCH.DBF"), 9);
  EXPECT_EQ(fileSize("K:\\QX5\\FIRMA1\\qxkto.dbf"), 6);
  EXPECT_TRUE(isDirectory("K:\\qx5\\firma1\\archiv"));
}

// A name found under no case in a folder that exists is not there for
// every question, as often as it is asked; a file made under it
// afterwards, in any case, is there at the next question; an open that
// may create makes it under the name as given.
TEST_F(FileOpsTest, ANameMissingUnderEveryCaseIsNotThereUntilItIsMade) {
  const std::string w = "K:\\QX5\\FIRMA1\\NEU.DBF";
  for (int again = 0; again < 2; ++again) {
    EXPECT_FALSE(exists(w));
    EXPECT_FALSE(isFile(w));
    EXPECT_EQ(fileSize(w), -1);
    File f = File::open(w, Access::Read, Share::Shared, Disposition::OpenExisting, ec);
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  }
  test::writeFile(dir / "QX5/FIRMA1/neu.dbf", "neu");
  EXPECT_TRUE(isFile(w));
  EXPECT_EQ(fileSize(w), 3);
  File f = File::open(w, Access::Read, Share::Shared, Disposition::OpenExisting, ec);
  EXPECT_TRUE(f.isOpen()) << ec.message();
  f.close();
  std::filesystem::remove(dir / "QX5/FIRMA1/neu.dbf");
  EXPECT_FALSE(exists(w));
  const Disposition makes[] = {Disposition::OpenAlways, Disposition::CreateAlways, Disposition::CreateNew};
  for (const Disposition d : makes) {
    File m = File::open(w, Access::ReadWrite, Share::Shared, d, ec);
    ASSERT_TRUE(m.isOpen()) << ec.message();
    m.close();
    EXPECT_TRUE(std::filesystem::exists(dir / "QX5/FIRMA1/NEU.DBF"));
    std::filesystem::remove(dir / "QX5/FIRMA1/NEU.DBF");
  }
}

TEST_F(FileOpsTest, LastWriteAndCreationTime) {
  const char* p = "K:\\QX5\\FIRMA1\\QXBUCH.DBF";
  auto t = system_clock::time_point(seconds(1700000000) + milliseconds(250));
  ASSERT_TRUE(setLastWriteTime(p, t, ec)) << ec.message();
  EXPECT_EQ(lastWriteTime(p), t);
  EXPECT_FALSE(lastWriteTime("K:\\QX5\\FEHLT"));
  // Time and size from one look.
  ASSERT_TRUE(writeStamp(p));
  EXPECT_EQ(writeStamp(p)->lastWrite, t);
  EXPECT_EQ(writeStamp(p)->size, fileSize(p));
  EXPECT_FALSE(writeStamp("K:\\QX5\\FEHLT"));
  EXPECT_FALSE(writeStamp("K:\\QX5\\FIRMA1\\ARCHIV"));
  EXPECT_FALSE(setLastWriteTime("K:\\QX5\\FEHLT", t, ec));
  EXPECT_TRUE(ec);
  // Not every file system keeps a creation time; where it does, it is the
  // moment the file was made, not the write time just set.
  if (auto c = creationTime(p)) {
    EXPECT_GT(*c, system_clock::now() - hours(1));
    EXPECT_LE(*c, system_clock::now() + minutes(1));
  }
}

TEST_F(FileOpsTest, ACopyOfAProgramCanRun) {
  namespace fs = std::filesystem;
  fs::permissions(dir / "QX5/FIRMA1/QXBUCH.DBF", fs::perms::owner_all | fs::perms::group_read);
  ASSERT_TRUE(copyFile("K:\\QX5\\FIRMA1\\QXBUCH.DBF", "K:\\QX5\\FIRMA1\\PROG", false, ec)) << ec.message();
  const fs::perms p = fs::status(dir / "QX5/FIRMA1/PROG").permissions();
  EXPECT_NE(p & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(p & fs::perms::others_all, fs::perms::none);
  // a file that is no program gets no run right
  ASSERT_TRUE(copyFile("K:\\QX5\\FIRMA1\\QXKTO.DBF", "K:\\QX5\\FIRMA1\\DATEN", false, ec)) << ec.message();
  EXPECT_EQ(fs::status(dir / "QX5/FIRMA1/DATEN").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(FileOpsTest, RenameCopyDelete) {
  ASSERT_TRUE(copyFile("K:\\qx5\\firma1\\qxbuch.dbf", "K:\\QX5\\FIRMA1\\Kopie.dbf", false, ec)) << ec.message();
  EXPECT_EQ(test::readFile(dir / "QX5/FIRMA1/Kopie.dbf"), "buchungen");
  EXPECT_EQ(lastWriteTime("K:\\QX5\\FIRMA1\\KOPIE.DBF"), lastWriteTime("K:\\QX5\\FIRMA1\\QXBUCH.DBF"));
  EXPECT_FALSE(copyFile("K:\\QX5\\FIRMA1\\QXKTO.DBF", "K:\\QX5\\FIRMA1\\KOPIE.DBF", false, ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::file_exists));
  ASSERT_TRUE(copyFile("K:\\QX5\\FIRMA1\\QXKTO.DBF", "K:\\QX5\\FIRMA1\\KOPIE.DBF", true, ec)) << ec.message();
  EXPECT_EQ(test::readFile(dir / "QX5/FIRMA1/Kopie.dbf"), "konten");

  EXPECT_FALSE(renameFile("K:\\QX5\\FIRMA1\\KOPIE.DBF", "K:\\QX5\\FIRMA1\\QXKTO.DBF", ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::file_exists));
  ASSERT_TRUE(renameFile("K:\\QX5\\FIRMA1\\KOPIE.DBF", "K:\\QX5\\FIRMA1\\ARCHIV\\Alt.DBF", ec)) << ec.message();
  EXPECT_TRUE(std::filesystem::exists(dir / "QX5/FIRMA1/Archiv/Alt.DBF"));
  EXPECT_FALSE(exists("K:\\QX5\\FIRMA1\\KOPIE.DBF"));
  ASSERT_TRUE(renameFile("K:\\QX5\\FIRMA1\\ARCHIV", "K:\\QX5\\ARCHIV2019", ec)) << ec.message();
  ASSERT_TRUE(renameFile("K:\\QX5\\FIRMA1\\qxkto.dbf", "K:\\QX5\\FIRMA1\\QXKTO.DBF", ec)) << ec.message();
  EXPECT_TRUE(std::filesystem::exists(dir / "QX5/FIRMA1/QXKTO.DBF"));  // only the case changed
  EXPECT_FALSE(std::filesystem::exists(dir / "QX5/FIRMA1/QxKto.Dbf"));
  EXPECT_TRUE(exists("K:\\QX5\\Archiv2019\\alt.dbf"));

  {
    File open = File::open("K:\\QX5\\ARCHIV2019\\ALT.DBF", Access::Read, Share::Shared, Disposition::OpenExisting, ec);
    ASSERT_TRUE(open.isOpen());
    EXPECT_FALSE(deleteFile("K:\\QX5\\ARCHIV2019\\ALT.DBF", ec));
    EXPECT_EQ(ec, std::make_error_code(std::errc::device_or_resource_busy));
  }
  EXPECT_TRUE(deleteFile("K:\\QX5\\ARCHIV2019\\ALT.DBF", ec)) << ec.message();
  EXPECT_FALSE(exists("K:\\QX5\\ARCHIV2019\\ALT.DBF"));
  EXPECT_FALSE(deleteFile("K:\\QX5\\ARCHIV2019\\ALT.DBF", ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::no_such_file_or_directory));
}

// Whether this process still holds a file of that name open (deleted or not).
bool heldOpen(const std::filesystem::path& p) {
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
    if (!ec && (target == p.string() || target == p.string() + " (deleted)")) return true;
  }
  return false;
}

// A large file (whose last close takes a while) is deleted as a small one:
// refused while open, its name gone at once and free for a new file that
// may be held exclusively, and the deleted file closed soon after.
TEST_F(FileOpsTest, ALargeFileDeletedIsGoneAndClosedSoonAfter) {
  const auto big = dir / "QX5/FIRMA1/KBlatt.DBF";
  for (const std::size_t size : {std::size_t{100}, std::size_t{3} << 20}) {
    test::writeFile(big, std::string(size, 'x'));
    {
      File open = File::open("K:\\QX5\\FIRMA1\\KBLATT.DBF", Access::Read, Share::Shared, Disposition::OpenExisting, ec);
      ASSERT_TRUE(open.isOpen());
      EXPECT_FALSE(deleteFile("K:\\QX5\\FIRMA1\\KBLATT.DBF", ec)) << size;
    }
    ASSERT_TRUE(deleteFile("K:\\QX5\\FIRMA1\\KBLATT.DBF", ec)) << size << ": " << ec.message();
    EXPECT_FALSE(std::filesystem::exists(big)) << size;
    File made = File::open("K:\\QX5\\FIRMA1\\KBLATT.DBF", Access::ReadWrite, Share::Exclusive, Disposition::CreateNew, ec);
    EXPECT_TRUE(made.isOpen()) << size << ": " << ec.message();
    made.close();
    ASSERT_TRUE(deleteFile("K:\\QX5\\FIRMA1\\KBLATT.DBF", ec)) << ec.message();
    bool held = true;
    for (int i = 0; i < 500 && (held = heldOpen(big)); ++i) std::this_thread::sleep_for(milliseconds(10));
    EXPECT_FALSE(held) << size << ": the deleted file is still open";
  }
}

TEST_F(FileOpsTest, ReplaceKeepsTheTargetsNameAndRefusesOpenFiles) {
  test::writeFile(dir / "QX5/FIRMA1/neu.tmp", "neuer inhalt");
  {
    File reader = File::open("K:\\QX5\\FIRMA1\\QXKTO.DBF", Access::Read, Share::Shared, Disposition::OpenExisting, ec);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_FALSE(replaceFile("K:\\QX5\\FIRMA1\\NEU.TMP", "K:\\QX5\\FIRMA1\\QXKTO.DBF", ec));
    EXPECT_EQ(ec, std::make_error_code(std::errc::device_or_resource_busy));
    EXPECT_EQ(test::readFile(dir / "QX5/FIRMA1/QxKto.Dbf"), "konten");  // untouched while refused
  }
  ASSERT_TRUE(replaceFile("K:\\QX5\\FIRMA1\\NEU.TMP", "K:\\QX5\\FIRMA1\\QXKTO.DBF", ec)) << ec.message();
  EXPECT_EQ(test::readFile(dir / "QX5/FIRMA1/QxKto.Dbf"), "neuer inhalt");  // the old name's case stays
  EXPECT_FALSE(std::filesystem::exists(dir / "QX5/FIRMA1/neu.tmp"));
  // A missing target is simply made.
  test::writeFile(dir / "QX5/FIRMA1/b.tmp", "b");
  ASSERT_TRUE(replaceFile("K:\\QX5\\FIRMA1\\B.TMP", "K:\\QX5\\FIRMA1\\Neu.ini", ec)) << ec.message();
  EXPECT_EQ(test::readFile(dir / "QX5/FIRMA1/Neu.ini"), "b");
  EXPECT_FALSE(replaceFile("K:\\QX5\\FIRMA1\\FEHLT.TMP", "K:\\QX5\\FIRMA1\\Neu.ini", ec));
}

TEST_F(FileOpsTest, MakeDirectoriesLevelByLevel) {
  ASSERT_TRUE(makeDirectories("K:\\qx5\\firma1\\Neu\\Tiefer\\", ec)) << ec.message();
  EXPECT_TRUE(std::filesystem::is_directory(dir / "QX5/FIRMA1/Neu/Tiefer"));
  EXPECT_FALSE(std::filesystem::exists(dir / "qx5"));  // the existing level was found, not made again
  EXPECT_TRUE(makeDirectories("K:\\QX5\\FIRMA1\\NEU", ec));  // exists already
  EXPECT_FALSE(makeDirectories("K:\\QX5\\FIRMA1\\QXBUCH.DBF\\X", ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::not_a_directory));
  EXPECT_FALSE(makeDirectories("K:\\..\\AUSSEN", ec));
}

TEST_F(FileOpsTest, ListWithMaskAndAttributes) {
  auto names = [&](std::string_view mask, bool dirs) {
    std::string out;
    for (auto& e : listDirectory("K:\\QX5\\FIRMA1\\", mask, dirs, ec)) out += e.name + "[" + e.attributes + "] ";
    return out;
  };
  EXPECT_EQ(names("*.DBF", false), "QXBUCH.DBF[] QxKto.Dbf[] ");
  EXPECT_EQ(names("q?buch.*", false), "QXBUCH.DBF[] QXBUCH.NTX[] ");
  EXPECT_EQ(names("*.*", true),
            ".versteckt[H] Archiv[D] LIESMICH[] QXBUCH.DBF[] QXBUCH.NTX[] QxKto.Dbf[] Schreibgesch\xFCtzt.txt[R] ");
  EXPECT_EQ(names("*", false), names("*.*", false));
  EXPECT_EQ(names("SCHREIBGESCH\xDCTZT.*", false), "Schreibgesch\xFCtzt.txt[R] ");
  EXPECT_EQ(names("*.TXT?", false), "");
  EXPECT_EQ(names("A*", true), "Archiv[D] ");
  auto list = listDirectory("k:\\qx5\\firma1", "QXKTO.DBF", false, ec);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].size, 6);
  EXPECT_TRUE(listDirectory("K:\\QX5\\FEHLT", "*.*", true, ec).empty());
  EXPECT_TRUE(ec);
}

TEST(Mask, DosWildcards) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  } cases[] = {
      {"QXBUCH.DBF", "*.DBF", true},   {"qxbuch.dbf", "QX*.DBF", true},  {"QXBUCH.DBF", "QX????.DBF", true},
      {"QXBUC.DBF", "QX????.DBF", false}, {"ABC", "*.*", true},          {"A.B.C", "*.C", true},
      {"A.B.C", "*.B", false},         {"\xE4rger", "\xC4*", true},      {"x", "", true},
      {"abab", "*ab", true},           {"aba", "*ab", false},           {"a", "?", true},
      {"", "?", false},
  };
  for (auto& c : cases) EXPECT_EQ(matchesMask(c.name, c.mask), c.match) << c.name << " / " << c.mask;
}

TEST_F(FileOpsTest, CurrentAndTempFolder) {
  {
    test::CwdGuard cwd(dir / "QX5");
    EXPECT_EQ(currentDirectory(), "K:\\QX5\\");
    ASSERT_TRUE(setCurrentDirectory("firma1", ec)) << ec.message();
    EXPECT_EQ(currentDirectory(), "K:\\QX5\\FIRMA1\\");
    EXPECT_FALSE(setCurrentDirectory("fehlt", ec));
  }
  env.set("TMPDIR", dir / "QX5/FIRMA1/Archiv");
  EXPECT_EQ(tempDirectory(), "K:\\QX5\\FIRMA1\\Archiv\\");
}

// A print file's name is taken by making the file at once, with the
// system's mode: the next call takes the next number, a link laid under a
// free number is passed over (nothing made where it leads), many threads
// at once never get one name twice, and a folder that is not there gives
// no name.
TEST_F(FileOpsTest, APrintFileIsMadeWhenItsNameIsTaken) {
  std::filesystem::create_directories(dir / "DRUCK");
  env.set("QX_PRINT_DIR", dir / "DRUCK");
  const mode_t before = ::umask(022);
  const std::string erste = newPrintFile("K:\\QX5\\", "JOURNAL");
  ::umask(before);
  EXPECT_EQ(erste, "K:\\DRUCK\\JOURNAL-1.pdf");
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "DRUCK/JOURNAL-1.pdf").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(newPrintFile("K:\\QX5\\", "JOURNAL"), "K:\\DRUCK\\JOURNAL-2.pdf");
  std::filesystem::create_symlink(dir / "ANDERSWO.pdf", dir / "DRUCK/JOURNAL-3.pdf");
  EXPECT_EQ(newPrintFile("K:\\QX5\\", "JOURNAL"), "K:\\DRUCK\\JOURNAL-4.pdf");
  EXPECT_FALSE(std::filesystem::exists(dir / "ANDERSWO.pdf"));

  std::vector<std::vector<std::string>> genommen(6);
  std::vector<std::thread> threads;
  for (auto& g : genommen)
    threads.emplace_back([&g] {
      for (int i = 0; i < 15; ++i) g.push_back(newPrintFile("K:\\QX5\\", "STAPEL"));
    });
  for (auto& t : threads) t.join();
  std::set<std::string> namen;
  for (const auto& g : genommen)
    for (const std::string& n : g) {
      EXPECT_FALSE(n.empty());
      EXPECT_TRUE(namen.insert(n).second) << n << " twice";
    }
  EXPECT_EQ(namen.size(), 90u);

  env.set("QX_PRINT_DIR", dir / "FEHLT");
  EXPECT_EQ(newPrintFile("K:\\QX5\\", "JOURNAL"), "");
  env.unset("QX_PRINT_DIR");
  std::filesystem::create_directories(dir / "QX5/TEMP");
  EXPECT_EQ(newPrintFile("K:\\QX5\\TEMP\\", "JOURNAL"), "K:\\QX5\\TEMP\\JOURNAL-1.pdf");
}


// A print file is opened again by its name, by the writer that fills it.
// Whatever is laid at the name in between (a link to another file, another
// file renamed or hard-linked there) is refused by every writer of this
// layer and stays as it was; the file made opens and is written; a made
// file deleted meanwhile is made anew, and a link laid after that is
// refused again.
TEST_F(FileOpsTest, APrintFileOpensAgainOnlyAsTheFileMade) {
  std::filesystem::create_directories(dir / "DRUCK");
  env.set("QX_PRINT_DIR", dir / "DRUCK");
  const std::string fremd = dir / "QX5/FIRMA1/QXBUCH.DBF";  // a file the link would turn the print to
  struct Fall {
    const char* gelegt;
    std::function<void(const std::string&)> legen;
    bool geoeffnet;
  };
  const std::vector<Fall> faelle{
      {"nothing", [](const std::string&) {}, true},
      {"a link to another file",
       [&](const std::string& n) {
         std::filesystem::remove(n);
         std::filesystem::create_symlink(fremd, n);
       },
       false},
      {"another file renamed there",
       [&](const std::string& n) {
         test::writeFile(dir / "GELEGT", "gelegt");
         std::filesystem::rename(dir / "GELEGT", n);
       },
       false},
      {"a hard link to another file",
       [&](const std::string& n) {
         std::filesystem::remove(n);
         std::filesystem::create_hard_link(fremd, n);
       },
       false},
  };
  using Schreiber = std::function<bool(const std::string& windows, const std::string& native)>;
  const std::vector<std::pair<const char*, Schreiber>> schreiber{
      {"File::open",
       [](const std::string& w, const std::string&) {
         std::error_code e;
         File f = File::open(w, Access::ReadWrite, Share::Exclusive, Disposition::CreateAlways, e);
         return f.isOpen() && f.writeAt("PDF", 3, 0) == 3;
       }},
      {"writeFileNative",
       [](const std::string&, const std::string& n) {
         std::error_code e;
         return writeFileNative(n, "PDF", e);
       }},
      {"copyFile", [&](const std::string& w, const std::string&) {
         test::writeFile(dir / "QUELLE", "PDF");
         std::error_code e;
         return copyFile("K:\\QUELLE", w, true, e);
       }}};
  for (const auto& [wer, schreiben] : schreiber)
    for (const Fall& fall : faelle) {
      SCOPED_TRACE(std::string(wer) + ", laid: " + fall.gelegt);
      test::writeFile(fremd, "buchungen");
      const std::string w = newPrintFile("K:\\QX5\\", "JOURNAL");
      ASSERT_FALSE(w.empty());
      const std::string n = toNativePath(w).path;
      fall.legen(n);
      const std::string vorher = test::readFile(n);
      EXPECT_EQ(schreiben(w, n), fall.geoeffnet);
      EXPECT_EQ(test::readFile(fremd), "buchungen");
      if (fall.geoeffnet) EXPECT_EQ(test::readFile(n), "PDF");
      else EXPECT_EQ(test::readFile(n), vorher);
    }

  const std::string w = newPrintFile("K:\\QX5\\", "JOURNAL");
  const std::string n = toNativePath(w).path;
  std::filesystem::remove(n);
  EXPECT_TRUE(writeFileNative(n, "neu", ec)) << ec.message();
  EXPECT_EQ(test::readFile(n), "neu");
  std::filesystem::remove(n);
  std::filesystem::create_symlink(fremd, n);
  File f = File::open(w, Access::ReadWrite, Share::Shared, Disposition::OpenAlways, ec);
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(ec, std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(test::readFile(fremd), "buchungen");
}

}  // namespace
}  // namespace qx::os
