/*
 * Checks the file toolkit against real files in a test installation, where names on drive K: stand
 * for files under the folder k of the test's own tree. The fixture supplies write, read, has and
 * native for the host side, while the functions under test get DOS-style names. Messages, status
 * lines and pauses are recorded by the dialogs helpers, so the tests compare what a user would
 * have seen and how long a call would have waited. Several cases rely on Linux features such as
 * /dev/full, sparse files and sysfs.
 */
#include "basics/function/helpers/datei.h"

#include <regex>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/file.h"

namespace qx::test {
namespace {

using lang::Value;

TEST_F(Installation, StrfileAppendsOrReplaces) {
  EXPECT_EQ(strfile("eins", "PROT.TXT", true), 0);  // append to a missing file creates it
  EXPECT_EQ(strfile("zwei", "PROT.TXT", true), 0);
  EXPECT_EQ(read("k/QX5/FIRMA1/PROT.TXT"), "einszwei");
  EXPECT_EQ(strfile("neu", "PROT.TXT", false), 0);
  EXPECT_EQ(read("k/QX5/FIRMA1/PROT.TXT"), "neu");
  // strfile creates a missing file but no missing folder.
  EXPECT_EQ(strfile("x", "K:\\FEHLT\\ORDNER\\P.TXT", false), 1);
}

TEST_F(Installation, StrfileReportsAShortWrite) {
  // Opening /dev/full works but writing to it fails for lack of space, so this reaches the check
  // of the written byte count and not the one after the open.
  std::filesystem::create_symlink("/dev/full", native("k/QX5/FIRMA1/VOLL.LOG"));
  EXPECT_EQ(strfile("Zeile\r\n", "VOLL.LOG", true), 1);
  EXPECT_EQ(strfile("Zeile\r\n", "VOLL.LOG", false), 1);
  EXPECT_EQ(QxStrfile("Zeile\r\n", "VOLL.LOG", true, 1), 1);
  auto boxes = dialogs::messageBoxes();
  // Only the QxStrfile call in report mode 1 shows a box; the strfile calls just return 1.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Zugriffrechte fehlen oder Fehler beim Schreiben der Datei " + native("k/QX5/FIRMA1/VOLL.LOG"));
}

TEST_F(Installation, AppendersOfSeveralThreadsKeepEveryLine) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i) strfile(std::string("T").append(std::to_string(t)).append(40, 'x') + "\r\n", "VIEL.LOG", true);
    });
  }
  for (auto& th : threads) th.join();
  std::string log = read("k/QX5/FIRMA1/VIEL.LOG");
  // 4 threads of 50 lines give 200; a line is T, one digit, 40 x and the line end: 1 + 1 + 40 + 2
  // = 44 bytes.
  EXPECT_EQ(log.size(), 200u * 44u);
}

TEST_F(Installation, QxStrfileReportModes) {
  // The first write fails on the missing folders; QxStrfile then creates them and writes again.
  EXPECT_EQ(QxStrfile("a", "K:\\NEU\\TIEF\\A.TXT", true, 1), 0);
  EXPECT_EQ(read("k/NEU/TIEF/A.TXT"), "a");

  // A drive whose folder lies below a file cannot be written.
  write("w", "a file");
  env_.set("QX_DRIVE_W", tmp_ / "w/sub");
  EXPECT_EQ(QxStrfile("a", "W:\\X\\A.TXT", true, 2), 1);
  // Mode 2 returns the failure silently, mode 1 shows the box as well.
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_EQ(QxStrfile("a", "W:\\X\\A.TXT", true, 1), 1);
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(lang::callFunction("QxStrfile", {Value("a"), Value("W:\\X\\A.TXT"), Value(true), Value("1")}).asInt(),
            1);
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u);  // a text counts as report mode 0

  // A bare name whose write fails creates no folders.
  setPublic("cQXVerzeichniss", Value("\\FEHLT\\"));
  EXPECT_EQ(QxStrfile("a", "B.TXT", true, 2), 1);
  EXPECT_FALSE(has("k/FEHLT"));
}

TEST_F(Installation, QxFileReadLimitsAndStatus) {
  write("k/QX5/FIRMA1/LEER.TXT", "");
  // Starts at 7 so that a 0 afterwards proves the call set it.
  int status = 7;
  EXPECT_EQ(QxFileRead("LEER.TXT", &status), "");
  EXPECT_EQ(status, 0);
  write("k/QX5/FIRMA1/KLEIN.TXT", "Inhalt");
  EXPECT_EQ(QxFileRead("KLEIN.TXT", &status), "Inhalt");
  EXPECT_EQ(status, 0);

  write("k/QX5/FIRMA1/GROSS.DAT", "");
  std::filesystem::resize_file(native("k/QX5/FIRMA1/GROSS.DAT"), kQxFileReadLimit + 1);  // sparse
  EXPECT_EQ(QxFileRead("GROSS.DAT", &status), "");
  EXPECT_EQ(status, -1);
  auto lines = dialogs::crtHistory();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "K:\\QX5\\FIRMA1\\GROSS.DAT zu gro\xDF! Gr\xF6\xDF" "e: 500000001 (Max 500 mb)");
}

TEST_F(Installation, QxIsReadFileLimit) {
  write("k/QX5/FIRMA1/KLEIN.TXT", "Inhalt");
  std::string content;
  std::int64_t size = 0;
  EXPECT_TRUE(QxIsReadFile("K:\\QX5\\FIRMA1\\KLEIN.TXT", content, size));
  EXPECT_EQ(content, "Inhalt");
  EXPECT_EQ(size, 6);
  EXPECT_FALSE(QxIsReadFile("KLEIN.TXT", content, size));  // the name is used as given

  write("k/QX5/FIRMA1/GROSS.DAT", "");
  std::filesystem::resize_file(native("k/QX5/FIRMA1/GROSS.DAT"), kQxIsReadFileLimit + 1);
  EXPECT_FALSE(QxIsReadFile("K:\\QX5\\FIRMA1\\GROSS.DAT", content, size));
  auto lines = dialogs::crtHistory();
  // One line only: the bare name above failed at the open, which reports nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Fehler beim lesen der Datei  Gr\xF6\xDF" "er als 200 MbK:\\QX5\\FIRMA1\\GROSS.DAT");
  EXPECT_EQ(dialogs::pauses(), std::vector<double>{5});
}

TEST_F(Installation, QxReadFileReturnsOnlyTheBytesRead) {
  // Files of the kernel's information folders report a size larger than
  // what they give: a short read.
  const char* sysFile = "/sys/devices/system/cpu/online";
  if (!std::filesystem::exists(sysFile)) GTEST_SKIP() << "no sysfs";
  env_.set("QX_DRIVE_S", "/sys/devices/system/cpu");
  std::string wanted = os::test::readFile(sysFile);
  std::string got = QxReadFile("S:\\online");
  EXPECT_EQ(got, wanted);
  // sysfs usually reports one page of 4096 bytes for such a file; the text must shrink to what was
  // delivered.
  EXPECT_LT(got.size(), 4096u);
  auto lines = dialogs::crtHistory();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::string("Fehler beim lesen der Datei ") + sysFile);

  write("k/QX5/FIRMA1/KLEIN.TXT", "Inhalt");
  EXPECT_EQ(QxReadFile("KLEIN.TXT"), "Inhalt");
  EXPECT_EQ(QxReadFile("FEHLT.TXT"), "");
}

TEST_F(Installation, ExclusiveTestWaitsAboutOneSecond) {
  write("k/QX5/FIRMA1/A.DBF", "x");
  EXPECT_TRUE(QxIfFileExclusive("A.DBF"));
  std::error_code ec;
  os::File held = os::File::open("K:\\QX5\\FIRMA1\\A.DBF", os::Access::Read, os::Share::Shared,
                                 os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(held.isOpen());
  // Drops the pauses recorded so far; the empty action below keeps the ten waits from taking real
  // time.
  dialogs::reset();
  dialogs::setPauseAction([](double) {});
  EXPECT_FALSE(QxIfFileExclusive("A.DBF"));
  EXPECT_EQ(dialogs::pauses(), std::vector<double>(10, 0.1));
  EXPECT_FALSE(QxIfFileExclusive("FEHLT.DBF"));
}

TEST_F(Installation, CopiesAndMoves) {
  write("k/QX5/FIRMA1/A.TXT", "abc");
  write("k/QX5/FIRMA1/LEER.TXT", "");
  EXPECT_EQ(SichCopy("K:\\QX5\\FIRMA1\\A.TXT", "K:\\QX5\\FIRMA1\\B.TXT"), 1);
  EXPECT_EQ(read("k/QX5/FIRMA1/B.TXT"), "abc");
  EXPECT_EQ(SichCopy("K:\\QX5\\FIRMA1\\LEER.TXT", "K:\\QX5\\FIRMA1\\L2.TXT"), 1);
  EXPECT_EQ(SichCopy("K:\\QX5\\FIRMA1\\FEHLT.TXT", "K:\\QX5\\FIRMA1\\F2.TXT"), 1);

  EXPECT_TRUE(QxCopy("K:\\QX5\\FIRMA1\\A.TXT", "K:\\QX5\\FIRMA1\\C.TXT"));
  EXPECT_FALSE(QxCopy("K:\\QX5\\FIRMA1\\FEHLT.TXT", "K:\\QX5\\FIRMA1\\D.TXT"));

  EXPECT_TRUE(QxFileRemove("K:\\QX5\\FIRMA1\\C.TXT", "K:\\QX5\\E.TXT"));
  EXPECT_EQ(read("k/QX5/E.TXT"), "abc");
  // C.TXT was moved away by the first call, so there is nothing left to rename.
  EXPECT_FALSE(QxFileRemove("K:\\QX5\\FIRMA1\\C.TXT", "K:\\QX5\\G.TXT"));
}

TEST_F(Installation, ListsAndStamps) {
  write("k/QX5/FIRMA1/B.LOG", "1");
  write("k/QX5/FIRMA1/A.LOG", "1");
  write("k/QX5/FIRMA1/A.TXT", "1");
  // Expected in name order, although B.LOG was written first.
  EXPECT_EQ(QxADir("K:\\QX5\\FIRMA1\\*.LOG"), (std::vector<std::string>{"A.LOG", "B.LOG"}));
  EXPECT_TRUE(QxADir("K:\\QX5\\FIRMA1\\*.XYZ").empty());
  Value arr = lang::callFunction("QxADir", {Value("K:\\QX5\\FIRMA1\\*.TXT")});
  ASSERT_TRUE(arr.isArray());
  EXPECT_EQ(arr.arr().items.size(), 1u);

  write("c/QX5/PROG/QXFWIN.EXE", "prog");
  // A missing file would give an empty time after the slash and so not match.
  std::regex stamp("\\d\\d\\.\\d\\d\\.\\d{4}/\\d\\d:\\d\\d:\\d\\d");
  EXPECT_TRUE(std::regex_match(QXDBFDAT("A.LOG"), stamp)) << QXDBFDAT("A.LOG");
  // QXEXEDAT takes its drive from cQXLaufwerk as QXDBFDAT does, so it is set to C:, where the
  // program file was written.
  setPublic("cQXLaufwerk", Value("C:"));
  EXPECT_TRUE(std::regex_match(QXEXEDAT("QXFWIN.EXE"), stamp)) << QXEXEDAT("QXFWIN.EXE");
}

}  // namespace
}  // namespace qx::test
