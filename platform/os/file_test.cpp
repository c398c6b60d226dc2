#include "platform/os/file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::os {
namespace {

using test::EnvGuard;
using test::TempDir;

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.clearMappings();
    env.set("QX_DRIVE_K", dir.path());
    test::writeFile(dir / "DATEN/QXBUCH.DBF", "0123456789");
  }
  File open(const char* path, Access a, Share s, Disposition d = Disposition::OpenExisting) {
    std::error_code ec;
    return File::open(path, a, s, d, ec);
  }
  std::error_code openError(const char* path, Access a, Share s, Disposition d = Disposition::OpenExisting) {
    std::error_code ec;
    File f = File::open(path, a, s, d, ec);
    EXPECT_EQ(f.isOpen(), !ec) << path;
    return ec;
  }
  TempDir dir;
  EnvGuard env;
};

const std::error_code kBusy = std::make_error_code(std::errc::device_or_resource_busy);

TEST_F(FileTest, ReadWriteSizeTruncate) {
  File f = open("k:\\daten\\qxbuch.dbf", Access::ReadWrite, Share::Shared);
  ASSERT_TRUE(f.isOpen());
  EXPECT_EQ(f.nativePath(), dir / "DATEN/QXBUCH.DBF");
  EXPECT_EQ(f.size(), 10);
  char buf[16] = {};
  EXPECT_EQ(f.readAt(buf, 4, 3), 4);
  EXPECT_EQ(std::string(buf, 4), "3456");
  EXPECT_EQ(f.readAt(buf, 16, 8), 2);  // short only at the end
  EXPECT_EQ(f.readAt(buf, 16, 100), 0);
  EXPECT_EQ(f.writeAt("AB", 2, 12), 2);  // beyond the end: a gap of zero bytes
  EXPECT_EQ(f.size(), 14);
  EXPECT_EQ(f.readAt(buf, 4, 10), 4);
  EXPECT_EQ(std::string(buf, 4), std::string("\0\0AB", 4));
  EXPECT_TRUE(f.flush());
  EXPECT_TRUE(f.truncate(5));
  EXPECT_EQ(f.size(), 5);
  f.close();
  EXPECT_FALSE(f.isOpen());
  EXPECT_EQ(f.readAt(buf, 1, 0), -1);
}

// One run of the file into several buffers: each part filled in turn, the
// last ones short or empty at the end of the file, as readAt would fill them.
TEST_F(FileTest, ReadIntoPartsFillsEachInTurnAndStopsAtTheEnd) {
  File f = open("k:\\daten\\qxbuch.dbf", Access::Read, Share::Shared);
  ASSERT_TRUE(f.isOpen());
  struct Case {
    std::int64_t offset;
    std::vector<std::size_t> lengths;
    std::int64_t got;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {0, {3, 4, 3}, 10, {"012", "3456", "789"}},
      {2, {3, 4, 3}, 8, {"234", "5678", "9"}},
      {8, {1, 5, 5}, 2, {"8", "9", ""}},
      {10, {2, 2}, 0, {"", ""}},
      {1, {0, 2, 0, 2}, 4, {"", "12", "", "34"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> bufs;
    for (std::size_t n : c.lengths) bufs.emplace_back(n, '#');
    std::vector<File::ReadPart> parts;
    for (std::string& b : bufs) parts.push_back({b.data(), b.size()});
    EXPECT_EQ(f.readAtParts(parts.data(), parts.size(), c.offset), c.got) << c.offset;
    for (std::size_t i = 0; i < bufs.size(); ++i)
      EXPECT_EQ(bufs[i].substr(0, c.texts[i].size()), c.texts[i]) << c.offset << " part " << i;
  }
  // 40 parts (more than one system call takes) over a file of 10 bytes.
  std::vector<char> one(40, '#');
  std::vector<File::ReadPart> many;
  for (char& ch : one) many.push_back({&ch, 1});
  EXPECT_EQ(f.readAtParts(many.data(), many.size(), 0), 10);
  EXPECT_EQ(std::string(one.data(), 11), "0123456789#");
  f.close();
  File::ReadPart p{one.data(), 1};
  EXPECT_EQ(f.readAtParts(&p, 1, 0), -1);
}

// One run of the file written from several buffers, each in turn: the file
// holds them one after the other from the offset, past its end as well.
TEST_F(FileTest, WriteFromPartsWritesEachInTurn) {
  struct Case {
    std::int64_t offset;
    std::vector<std::string> texts;
    std::string file;
  };
  const Case cases[] = {
      {0, {"ab", "cde", "f"}, "abcdef6789"},
      {3, {"", "XY", "", "Z"}, "012XYZ6789"},
      {8, {"pq", "rs"}, "01234567pqrs"},
      {12, {"!"}, std::string("0123456789\0\0!", 13)},
      {4, {}, "0123456789"},
  };
  for (const Case& c : cases) {
    test::writeFile(dir / "DATEN/QXBUCH.DBF", "0123456789");
    File f = open("k:\\daten\\qxbuch.dbf", Access::ReadWrite, Share::Shared);
    ASSERT_TRUE(f.isOpen());
    std::vector<File::WritePart> parts;
    std::size_t all = 0;
    for (const std::string& t : c.texts) {
      parts.push_back({t.data(), t.size()});
      all += t.size();
    }
    EXPECT_EQ(f.writeAtParts(parts.data(), parts.size(), c.offset), static_cast<std::int64_t>(all)) << c.offset;
    std::string back(32, '#');
    back.resize(static_cast<std::size_t>(f.readAt(back.data(), back.size(), 0)));
    EXPECT_EQ(back, c.file) << c.offset;
  }
  // 3,000 parts of one byte each (more than one system call takes).
  File f = open("k:\\daten\\qxbuch.dbf", Access::ReadWrite, Share::Shared);
  std::string text(3000, ' ');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  std::vector<File::WritePart> many;
  for (const char& ch : text) many.push_back({&ch, 1});
  EXPECT_EQ(f.writeAtParts(many.data(), many.size(), 5), 3000);
  std::string back(3005, '#');
  EXPECT_EQ(f.readAt(back.data(), back.size(), 0), 3005);
  EXPECT_EQ(back, "01234" + text);
  // A handle for reading, and a closed one, write nothing.
  File r = open("k:\\daten\\qxbuch.dbf", Access::Read, Share::Shared);
  const File::WritePart p{"x", 1};
  EXPECT_EQ(r.writeAtParts(&p, 1, 0), -1);
  f.close();
  EXPECT_EQ(f.writeAtParts(&p, 1, 0), -1);
  EXPECT_EQ(r.readAt(back.data(), 1, 0), 1);
  EXPECT_EQ(back[0], '0');
}

TEST_F(FileTest, ReadHandleRefusesWrites) {
  File f = open("K:\\DATEN\\QXBUCH.DBF", Access::Read, Share::Shared);
  ASSERT_TRUE(f.isOpen());
  EXPECT_EQ(f.writeAt("x", 1, 0), -1);
  EXPECT_FALSE(f.truncate(0));
  EXPECT_EQ(f.size(), 10);
  // ... but it can take write locks, as record locks need.
  EXPECT_TRUE(f.lock(1000, 1, LockKind::Write));
}

TEST_F(FileTest, RunningProgramCanBeReadAndCopied) {
  // A running program file cannot be opened for writing; reading it must work.
  std::error_code ec;
  File self = File::openNative(programNativePath(), Access::Read, Share::Shared, Disposition::OpenExisting, ec);
  ASSERT_TRUE(self.isOpen()) << ec.message();
  char magic[4];
  EXPECT_EQ(self.readAt(magic, 4, 0), 4);
  EXPECT_EQ(std::string(magic + 1, 3), "ELF");
}

// An existing file opens under the name as written when it is there as
// written, else under the name found without regard to case (an exact
// name wins over a case variant); a folder on the way in other letters, a
// missing file and a folder named as a file give what the mapping gives.
TEST_F(FileTest, OpeningFindsTheFileAsWrittenOrByItsCaseVariant) {
  test::writeFile(dir / "DATEN/qxkto.dbf", "konten");
  test::writeFile(dir / "DATEN/QXOP.DBF", "exakt");
  test::writeFile(dir / "DATEN/qxop.dbf", "klein");
  std::filesystem::create_directories(dir / "Daten2");
  test::writeFile(dir / "Daten2/Liste.Txt", "liste");
  auto content = [&](const char* path) {
    File f = open(path, Access::Read, Share::Shared);
    if (!f.isOpen()) return std::string("(not open)");
    std::string s(static_cast<std::size_t>(f.size()), '\0');
    f.readAt(s.data(), s.size(), 0);
    return s;
  };
  EXPECT_EQ(content("K:\\DATEN\\QXBUCH.DBF"), "0123456789");
  EXPECT_EQ(content("K:\\DATEN\\QXKTO.DBF"), "konten");
  EXPECT_EQ(content("K:\\DATEN\\QXOP.DBF"), "exakt");
  EXPECT_EQ(content("K:\\DATEN\\qxop.dbf"), "klein");
  EXPECT_EQ(content("K:\\DATEN2\\LISTE.TXT"), "liste");
  {
    File f = open("K:\\daten\\qxkto.DBF", Access::Read, Share::Shared);
    ASSERT_TRUE(f.isOpen());
    EXPECT_EQ(f.nativePath(), dir / "DATEN/qxkto.dbf");
  }
  EXPECT_EQ(openError("K:\\DATEN\\FEHLT.DBF", Access::Read, Share::Shared),
            std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(openError("K:\\DATEN\\QXBUCH.DBF\\X", Access::Read, Share::Shared),
            std::make_error_code(std::errc::not_a_directory));
  EXPECT_EQ(openError("K:\\daten2", Access::Read, Share::Shared), std::make_error_code(std::errc::is_a_directory));
}

TEST_F(FileTest, Dispositions) {
  EXPECT_EQ(openError("K:\\DATEN\\NEU.DBF", Access::ReadWrite, Share::Shared),
            std::make_error_code(std::errc::no_such_file_or_directory));
  EXPECT_EQ(openError("K:\\DATEN\\QXBUCH.DBF", Access::ReadWrite, Share::Shared, Disposition::CreateNew),
            std::make_error_code(std::errc::file_exists));
  EXPECT_FALSE(openError("K:\\DATEN\\Neu.Dbf", Access::ReadWrite, Share::Shared, Disposition::CreateNew));
  EXPECT_TRUE(std::filesystem::exists(dir / "DATEN/Neu.Dbf"));  // created with the name as given
  EXPECT_FALSE(openError("K:\\DATEN\\NEU2.DBF", Access::ReadWrite, Share::Shared, Disposition::OpenAlways));
  EXPECT_FALSE(openError("K:\\DATEN\\qxbuch.dbf", Access::ReadWrite, Share::Shared, Disposition::OpenAlways));
  EXPECT_EQ(fileSize("K:\\DATEN\\QXBUCH.DBF"), 10);
  EXPECT_FALSE(openError("K:\\DATEN\\qxbuch.dbf", Access::ReadWrite, Share::Exclusive, Disposition::CreateAlways));
  EXPECT_EQ(fileSize("K:\\DATEN\\QXBUCH.DBF"), 0);
  EXPECT_TRUE(openError("K:\\..\\x", Access::Read, Share::Shared));
  EXPECT_TRUE(openError("K:\\DATEN", Access::Read, Share::Shared));  // a folder is no file
}

TEST_F(FileTest, CreatedFilesAreForOwnerAndGroupOnly) {
  // Whatever the umask, a created file grants others nothing; the umask
  // may narrow owner and group further.
  struct Case {
    mode_t umask;
    unsigned want;
  } cases[] = {{0, 0660}, {022, 0640}, {002, 0660}, {027, 0640}, {077, 0600}};
  int n = 0;
  for (const Case& c : cases) {
    const mode_t before = ::umask(c.umask);
    std::vector<std::string> made;
    for (Disposition d : {Disposition::CreateNew, Disposition::OpenAlways, Disposition::CreateAlways}) {
      std::string name = "K:\\DATEN\\M" + std::to_string(n++) + ".DBF";
      EXPECT_FALSE(openError(name.c_str(), Access::ReadWrite, Share::Shared, d)) << name;
      made.push_back(name);
    }
    std::error_code ec;
    made.push_back(writeBeside("K:\\DATEN\\QXPW.DBF", "hash", ec));
    EXPECT_FALSE(ec);
    const std::string beside = toNativePath("K:\\DATEN\\NATIV" + std::to_string(n++) + ".PDF").path;
    EXPECT_TRUE(writeFileNative(beside, "%PDF", ec)) << ec.message();
    made.push_back("K:\\DATEN\\" + beside.substr(beside.rfind('/') + 1));
    const std::string copy = "K:\\DATEN\\KOPIE" + std::to_string(n++) + ".XML";
    EXPECT_TRUE(copyFile("K:\\DATEN\\QXBUCH.DBF", copy, true, ec)) << ec.message();
    made.push_back(copy);
    ::umask(before);
    for (const std::string& name : made) {
      struct stat st {};
      ASSERT_EQ(::stat(toNativePath(name).path.c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_mode & 0777, c.want) << name << " under umask " << std::oct << c.umask;
      deleteFile(name, ec);
    }
  }
}

// What libraries make asks for 0666 and 0777: with the others' bits kept in
// the umask, as every program of the system has them from its start, they
// get the system's own modes, whatever umask the clerk's session has.
TEST_F(FileTest, FilesOthersMakeForTheSystemGetItsModesToo) {
  const mode_t atStart = ::umask(077);
  ::umask(atStart);
  EXPECT_EQ(atStart & 007, 007u) << std::oct << atStart;
  struct Case {
    mode_t umask;
    unsigned file, folder;
  } cases[] = {{0, 0660, 0770}, {022, 0640, 0750}, {002, 0660, 0770}, {077, 0600, 0700}};
  int n = 0;
  for (const Case& c : cases) {
    const mode_t before = ::umask(c.umask);
    EXPECT_EQ(keepOthersOutOfNewFiles(), c.umask | 007);
    const std::string datei = toNativePath("K:\\DATEN\\FREMD" + std::to_string(n) + ".PDF").path;
    const std::string ordner = toNativePath("K:\\DATEN\\FREMD" + std::to_string(n++)).path;
    const int fd = ::open(datei.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    ASSERT_GE(fd, 0) << datei;
    ::close(fd);
    ASSERT_EQ(::mkdir(ordner.c_str(), 0777), 0) << ordner;
    ::umask(before);
    struct stat st {};
    ASSERT_EQ(::stat(datei.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.file) << "under umask " << std::oct << c.umask;
    ASSERT_EQ(::stat(ordner.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.folder) << "under umask " << std::oct << c.umask;
  }
}

// With a shared group named, every folder made belongs to it and passes it
// on (the set-group bit), so files made inside belong to it too; a group
// that does not exist changes nothing.
TEST_F(FileTest, FoldersOfASharedGroupPassTheGroupOn) {
  const mode_t before = ::umask(022);
  // Root may give any group (nogroup, which no file has on its own); a clerk
  // only the groups he belongs to.
  const gid_t gruppe = ::geteuid() == 0 ? 65534 : ::getegid();
  env.set("QX_SHARED_GROUP", std::to_string(gruppe));
  std::error_code ec;
  ASSERT_TRUE(makeDirectories("K:\\GRUPPE\\UNTEN\\", ec)) << ec.message();
  ASSERT_FALSE(openError("K:\\GRUPPE\\UNTEN\\NEU.DBF", Access::ReadWrite, Share::Shared, Disposition::CreateNew));
  env.set("QX_SHARED_GROUP", "keine-solche-gruppe");
  ASSERT_TRUE(makeDirectories("K:\\OHNE\\", ec)) << ec.message();
  ::umask(before);
  for (const char* d : {"K:\\GRUPPE", "K:\\GRUPPE\\UNTEN", "K:\\GRUPPE\\UNTEN\\NEU.DBF"}) {
    struct stat st {};
    ASSERT_EQ(::stat(toNativePath(d).path.c_str(), &st), 0) << d;
    EXPECT_EQ(st.st_gid, gruppe) << d;
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(st.st_mode & 07777, 02750u) << d;
    }
  }
  struct stat ohne {};
  ASSERT_EQ(::stat(toNativePath("K:\\OHNE").path.c_str(), &ohne), 0);
  EXPECT_EQ(ohne.st_gid, ::getegid());
  EXPECT_EQ(ohne.st_mode & 07777, 0770u & ~022u);
}

// Folders the same way: owner and group may enter and add, others nothing,
// for the Windows-path and the Linux-path maker alike, every level made.
TEST_F(FileTest, CreatedFoldersAreForOwnerAndGroupOnly) {
  struct Case {
    mode_t umask;
    unsigned want;
  } cases[] = {{0, 0770}, {022, 0750}, {002, 0770}, {077, 0700}};
  int n = 0;
  for (const Case& c : cases) {
    const mode_t before = ::umask(c.umask);
    std::error_code ec;
    const std::string a = "K:\\DATEN\\O" + std::to_string(n) + "\\U\\";
    EXPECT_TRUE(makeDirectories(a, ec)) << ec.message();
    const std::string b = toNativePath("K:\\DATEN").path + "/N" + std::to_string(n) + "/V";
    EXPECT_TRUE(makeDirectoriesNative(b, ec)) << ec.message();
    ::umask(before);
    for (const std::string& d : {toNativePath("K:\\DATEN\\O" + std::to_string(n)).path,
                                 toNativePath(a).path, b.substr(0, b.rfind('/')), b}) {
      struct stat st {};
      ASSERT_EQ(::stat(d.c_str(), &st), 0) << d;
      EXPECT_EQ(st.st_mode & 0777, c.want) << d << " under umask " << std::oct << c.umask;
    }
    ++n;
  }
  // A file in the way is no folder.
  std::error_code ec;
  EXPECT_FALSE(makeDirectoriesNative(toNativePath("K:\\DATEN\\QXBUCH.DBF").path + "/X", ec));
  EXPECT_EQ(ec, std::make_error_code(std::errc::not_a_directory));
}

TEST_F(FileTest, ShareModesBetweenHandlesOfOneProcess) {
  const char* p = "K:\\DATEN\\QXBUCH.DBF";
  {
    File a = open(p, Access::Read, Share::Shared);
    ASSERT_TRUE(a.isOpen());
    EXPECT_FALSE(openError(p, Access::ReadWrite, Share::Shared));
    EXPECT_EQ(openError(p, Access::ReadWrite, Share::Exclusive), kBusy);
    // A truncating open must not destroy a file others hold.
    EXPECT_EQ(openError(p, Access::ReadWrite, Share::Exclusive, Disposition::CreateAlways), kBusy);
    EXPECT_EQ(fileSize(p), 10);
  }
  {
    File a = open(p, Access::Read, Share::Exclusive);
    ASSERT_TRUE(a.isOpen());
    EXPECT_EQ(openError(p, Access::Read, Share::Shared), kBusy);
    EXPECT_EQ(openError(p, Access::Read, Share::Exclusive), kBusy);
    File moved = std::move(a);  // the share goes with the handle
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(openError(p, Access::Read, Share::Shared), kBusy);
  }
  EXPECT_FALSE(openError(p, Access::Read, Share::Exclusive));
}

// A reader of its own reads the handle's file, also when the name went to
// another file before it was made and when the file was deleted before;
// it takes no share lock: it neither keeps a later exclusive open out nor
// counts as the file being open once its handle is closed.
TEST_F(FileTest, AnOwnReaderReadsTheHandlesFileWithoutAShare) {
  const char* p = "K:\\DATEN\\QXBUCH.DBF";
  File a = open(p, Access::ReadWrite, Share::Exclusive);
  ASSERT_TRUE(a.isOpen());
  std::filesystem::rename(dir / "DATEN/QXBUCH.DBF", dir / "DATEN/ALT.DBF");
  test::writeFile(dir / "DATEN/QXBUCH.DBF", "abcdefghij");
  File r = a.ownReader();
  ASSERT_TRUE(r.isOpen());
  char b[4] = {};
  EXPECT_EQ(r.readAt(b, 4, 3), 4);
  EXPECT_EQ(std::string(b, 4), "3456");
  std::filesystem::remove(dir / "DATEN/ALT.DBF");
  File gone = a.ownReader();
  ASSERT_TRUE(gone.isOpen());
  EXPECT_EQ(gone.readAt(b, 4, 0), 4);
  EXPECT_EQ(std::string(b, 4), "0123");
  std::filesystem::rename(dir / "DATEN/QXBUCH.DBF", dir / "DATEN/NEU.DBF");
  File held = open("K:\\DATEN\\NEU.DBF", Access::Read, Share::Shared);
  ASSERT_TRUE(held.isOpen());
  File other = held.ownReader();
  ASSERT_TRUE(other.isOpen());
  held.close();
  EXPECT_FALSE(openError("K:\\DATEN\\NEU.DBF", Access::ReadWrite, Share::Exclusive));  // no share held
  EXPECT_FALSE(File().ownReader().isOpen());
}

// A second process holds the file: the helper program opens it and keeps it
// open until it is ended.
class Holder {
 public:
  Holder(const std::string& native, const char* mode, const std::string& statusFile) : status_(statusFile) {
    ProcessResult r = startProgram(QX_OS_TESTHELPER, {"hold", native, mode, statusFile}, false);
    EXPECT_TRUE(r.started) << r.error;
    pid_ = r.pid;
  }
  ~Holder() { release(); }
  // "OK" when the helper got the file, "BUSY" when its open was refused.
  std::string result() {
    for (int i = 0; i < 2000 && !std::filesystem::exists(status_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return test::readFile(status_);
  }
  void release() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      waitProcess(pid_);
      pid_ = -1;
    }
  }

 private:
  std::string status_;
  pid_t pid_ = -1;
};

TEST_F(FileTest, ShareModesAcrossProcesses) {
  const char* p = "K:\\daten\\QxBuch.dbf";
  const std::string native = dir / "DATEN/QXBUCH.DBF";
  {
    Holder other(native, "exclusive", dir / "s1");
    ASSERT_EQ(other.result(), "OK");
    EXPECT_EQ(openError(p, Access::Read, Share::Shared), kBusy);
    EXPECT_EQ(openError(p, Access::ReadWrite, Share::Exclusive), kBusy);
    std::error_code ec;
    EXPECT_FALSE(deleteFile(p, ec));
    EXPECT_EQ(ec, kBusy);
    EXPECT_FALSE(renameFile(p, "K:\\DATEN\\ANDERS.DBF", ec));
    EXPECT_EQ(ec, kBusy);
    EXPECT_TRUE(std::filesystem::exists(native));
    other.release();
    EXPECT_FALSE(openError(p, Access::ReadWrite, Share::Exclusive));
  }
  {
    Holder other(native, "shared", dir / "s2");
    ASSERT_EQ(other.result(), "OK");
    EXPECT_FALSE(openError(p, Access::ReadWrite, Share::Shared));
    EXPECT_EQ(openError(p, Access::ReadWrite, Share::Exclusive), kBusy);
    std::error_code ec;
    EXPECT_FALSE(deleteFile(p, ec));
    EXPECT_EQ(ec, kBusy);
  }
  {
    File mine = open(p, Access::ReadWrite, Share::Exclusive);
    ASSERT_TRUE(mine.isOpen());
    Holder shared(native, "shared", dir / "s3");
    EXPECT_EQ(shared.result(), "BUSY");
  }
  {
    File mine = open(p, Access::Read, Share::Shared);
    ASSERT_TRUE(mine.isOpen());
    Holder exclusive(native, "exclusive", dir / "s4");
    EXPECT_EQ(exclusive.result(), "BUSY");
    Holder shared(native, "shared", dir / "s5");
    EXPECT_EQ(shared.result(), "OK");
  }
  std::error_code ec;
  EXPECT_TRUE(deleteFile(p, ec)) << ec.message();
  EXPECT_FALSE(std::filesystem::exists(native));
}

TEST_F(FileTest, ByteRangeLocksConflictBetweenHandlesOfOneProcess) {
  File a = open("K:\\DATEN\\QXBUCH.DBF", Access::ReadWrite, Share::Shared);
  File b = open("K:\\DATEN\\QXBUCH.DBF", Access::ReadWrite, Share::Shared);
  ASSERT_TRUE(a.isOpen() && b.isOpen());
  const std::int64_t rec = 1000000000;
  ASSERT_TRUE(a.lock(rec + 5, 1, LockKind::Write));
  EXPECT_FALSE(b.canLock(rec + 5, 1, LockKind::Read));
  EXPECT_FALSE(b.lock(rec + 5, 1, LockKind::Read));
  EXPECT_FALSE(b.lock(rec, 10, LockKind::Write));  // overlaps
  EXPECT_TRUE(b.canLock(rec + 6, 1, LockKind::Write));
  EXPECT_TRUE(b.lock(rec + 6, 1, LockKind::Write));
  EXPECT_TRUE(a.canLock(rec + 5, 1, LockKind::Write));  // its own lock does not conflict
  EXPECT_TRUE(a.unlock(rec + 5, 1));
  EXPECT_TRUE(b.lock(rec + 5, 1, LockKind::Write));

  // Read locks share; a write lock waits for them.
  ASSERT_TRUE(a.lock(rec + 100, 4, LockKind::Read));
  EXPECT_TRUE(b.lock(rec + 100, 4, LockKind::Read));
  EXPECT_TRUE(b.unlock(rec + 100, 4));
  bool granted = false;
  std::thread waiter([&] { granted = b.lock(rec + 100, 4, LockKind::Write, true); });
  EXPECT_TRUE(a.unlock(rec + 100, 4));
  waiter.join();
  EXPECT_TRUE(granted);
  EXPECT_FALSE(a.canLock(rec + 100, 1, LockKind::Read));

  // Closing a handle frees its locks.
  b.close();
  EXPECT_TRUE(a.lock(rec + 5, 2, LockKind::Write));
}

TEST_F(FileTest, DataLocksStayOutOfTheShareRegion) {
  File a = open("K:\\DATEN\\QXBUCH.DBF", Access::ReadWrite, Share::Shared);
  ASSERT_TRUE(a.isOpen());
  EXPECT_FALSE(a.lock(0, 0, LockKind::Write));  // "to the end of file" would cover it
  EXPECT_FALSE(a.lock(-1, 1, LockKind::Write));
  EXPECT_FALSE(a.lock(kShareLockOffset - 1, 2, LockKind::Write));
  EXPECT_FALSE(a.lock(kShareLockOffset, 1, LockKind::Write));
  EXPECT_TRUE(a.lock(kShareLockOffset - 1, 1, LockKind::Write));
  // A whole-file data lock does not disturb a second shared open.
  EXPECT_TRUE(a.lock(0, 1000000000, LockKind::Write));
  EXPECT_FALSE(openError("K:\\DATEN\\QXBUCH.DBF", Access::Read, Share::Shared));
}

}  // namespace
}  // namespace qx::os
