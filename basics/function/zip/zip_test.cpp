// Both zip families against independent tools: `unzip -t` and `zipinfo`
// read what we write, `zip` and Python's zipfile make what we read
// (including hostile and damaged archives), sha256sum compares contents.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/helpers/codepage.h"
#include "basics/function/zip/archive.h"
#include "basics/function/zip/filezip.h"
#include "basics/function/zip/zipfile.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using lang::Value;
using os::test::readFile;
using os::test::shellOutput;
using os::test::writeFile;

// Each test gets a temp folder of its own, which the code under test sees as drive K: and the
// shell tools see under its native path. The tests write K:\OUT or K:\MADE.ZIP for "out" and
// "made.zip", so they also rely on the drive mapping finding names without regard to case.
class Zip : public ::testing::Test {
 protected:
  // The variable must be set before the first K: path is used. googletest builds a new fixture for
  // each test, so src and out start empty.
  void SetUp() override {
    env_.set("QX_DRIVE_K", tmp_.path());
    fs::create_directories(tmp_ / "src");
    fs::create_directories(tmp_ / "out");
  }
  std::string k(const std::string& rel) const { return tmp_ / rel; }
  // Runs a shell command in the test folder; its output.
  std::string sh(const std::string& cmd) const { return shellOutput("cd '" + tmp_.path() + "' && " + cmd + " 2>&1"); }
  // Reads through stdin so that sha256sum prints "-" in place of a file name. The output for two
  // files is then equal as a whole exactly when their contents hash alike, also against the piped
  // form "unzip -p ... | sha256sum".
  std::string sha(const std::string& rel) const { return sh("sha256sum < '" + rel + "'"); }
  // Makes an archive with Python's zipfile: `body` uses z (a ZipFile).
  void py(const std::string& archive, const std::string& body) const {
    // The archive name is relative because sh() runs the script inside the test folder. z.close()
    // is what writes the central directory; without it the file would be no complete archive.
    const std::string script = "import zipfile, stat\nz = zipfile.ZipFile('" + archive +
                               "', 'w', zipfile.ZIP_DEFLATED)\n" + body + "\nz.close()\n";
    // The script lies beside src and out, not in them, so neither a K:\SRC\*.* pattern nor
    // tree("out") picks it up.
    writeFile(k("make.py"), script);
    // sh() folds stderr into its output, so a Python traceback shows up in the failure text. The
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(sh("/usr/bin/python3 make.py && echo done"), "done\n");
  }
  // Paths below `rel`, folders included as entries of their own. Sorted, since a directory
  // iterator promises no order and the tests compare whole lists.
  std::vector<std::string> tree(const std::string& rel) const {
    std::vector<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(k(rel))) out.push_back(fs::relative(e.path(), k(rel)).string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared before env_: members are destroyed in reverse, so the guard goes first and the folder
  // its variable points to goes last.
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

TEST_F(Zip, FileZipWritesAnArchiveUnzipAccepts) {
  // C.TXT is there to be left out by the *.DBF mask. The long run of one letter with a different
  // tail gives a check by content that a cut-off entry would fail.
  writeFile(k("src/A.DBF"), std::string(5000, 'a') + "tail");
  writeFile(k("src/B.DBF"), "bbb");
  writeFile(k("src/C.TXT"), "not packed");
  std::vector<std::string> names;
  EXPECT_EQ(FileZip("K:\\SRC\\*.DBF", "K:\\OUT\\PACK", &names), "OK");
  EXPECT_EQ(names, (std::vector<std::string>{"A.DBF", "B.DBF"}));
  const std::string test = sh("unzip -t out/PACK.ZIP");
  EXPECT_NE(test.find("No errors detected"), std::string::npos) << test;
  // unzip -z prints the archive comment. The text matters beyond show: an archive carrying it has
  // its unflagged names read as code page 850, as the ALT.ZIP case further down checks.
  EXPECT_NE(sh("unzip -z out/PACK.ZIP").find("Qx-FileZip Version 2008.1a"), std::string::npos);
  EXPECT_EQ(sh("unzip -p out/PACK.ZIP A.DBF | sha256sum"), sha("src/A.DBF"));
  EXPECT_EQ(sh("zipinfo -1 out/PACK.ZIP"), "A.DBF\nB.DBF\n");
}

TEST_F(Zip, FileZipArchiveNames) {
  writeFile(k("src/A.DBF"), "a");
  // ".ZIP" is added unless the name already has it, in either case and also in the middle:
  // SICH.ZIP.ALT stays, DATEN.DAT becomes DATEN.DAT.ZIP. ZipFile differs here, since it replaces
  // what follows the first point.
  struct Case {
    const char* given;
    const char* written;
  } cases[] = {{"K:\\OUT\\BACKUP", "out/BACKUP.ZIP"},
               {"K:\\OUT\\low.zip", "out/low.zip"},
               {"K:\\OUT\\SICH.ZIP.ALT", "out/SICH.ZIP.ALT"},
               {"K:\\OUT\\DATEN.DAT", "out/DATEN.DAT.ZIP"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FileZip("K:\\SRC\\*.*", c.given), "OK") << c.given;
    EXPECT_TRUE(fs::exists(k(c.written))) << c.given;
  }
}

TEST_F(Zip, FileZipWithoutBackslashPacksTheCurrentFolderButNotItself) {
  writeFile(k("src/ONE.TXT"), "1");
  // Neither the pattern nor the archive name has a folder, so both are taken from the current
  // folder, which is src while the guard lives.
  os::test::CwdGuard cwd(k("src"));
  std::vector<std::string> names;
  EXPECT_EQ(FileZip("*.*", "SELF", &names), "OK");
  EXPECT_EQ(names, std::vector<std::string>{"ONE.TXT"});
  // Again over the folder that now holds the archive: it is not packed into itself.
  EXPECT_EQ(FileZip("*.*", "SELF", &names), "OK");
  // Still one name: SELF.ZIP now matches *.* but is left out, and the list was replaced, not added
  // to.
  EXPECT_EQ(names, std::vector<std::string>{"ONE.TXT"});
}

TEST_F(Zip, FileZipOfAFileNobodyMayReadSaysSo) {
  writeFile(k("src/LOCKED.DBF"), "x");
  std::error_code ec;
  // The holder has to stay open until the test ends. Once it is closed, the exclusive share is
  // gone and the "nicht lesbar" answer can no longer be expected.
  os::File holder = os::File::open("K:\\SRC\\LOCKED.DBF", os::Access::ReadWrite, os::Share::Exclusive,
                                   os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(holder.isOpen());
  // Starts with an entry so that the check below proves the list is emptied on failure, not merely
  // left alone.
  std::vector<std::string> names{"stale"};
  EXPECT_EQ(FileZip("K:\\SRC\\LOCKED.DBF", "K:\\OUT\\L", &names), "Datei nicht lesbar !");
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(fs::exists(k("out/L.ZIP")));
}

TEST_F(Zip, FileUnZipRestoresAnArchiveOfZipByteForByte) {
  std::string binary;
  // 7919 is odd, so the products run through all 256 byte values before repeating: 0, 239, 222 and
  // so on, with NUL, CR and LF among them. 70000 bytes also go past 64 KB, so a text-mode copy or
  // a single buffer of that size would show in the hash.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) % 256);
  writeFile(k("src/BIN.DAT"), binary);
  writeFile(k("src/sub/INNER.TXT"), "inner\r\n");
  writeFile(k("src/EMPTY.TXT"), "");
  sh("cd src && zip -q -r ../made.zip BIN.DAT EMPTY.TXT sub");
  std::vector<std::string> names;
  EXPECT_EQ(FileUnZip("K:\\MADE.ZIP", "K:\\OUT\\", names), "OK");
  // zip -r writes an entry for the folder itself, so the list holds "sub/" with its slash, while
  // the tree on disk shows it as "sub".
  EXPECT_EQ(names, (std::vector<std::string>{"BIN.DAT", "EMPTY.TXT", "sub/", "sub/INNER.TXT"}));
  for (const char* f : {"BIN.DAT", "EMPTY.TXT", "sub/INNER.TXT"})
    EXPECT_EQ(sha(std::string("out/") + f), sha(std::string("src/") + f)) << f;
  EXPECT_EQ(tree("out"), (std::vector<std::string>{"BIN.DAT", "EMPTY.TXT", "sub", "sub/INNER.TXT"}));
}

TEST_F(Zip, FileUnZipMaskTakesSomeEntriesAndNamesAll) {
  writeFile(k("src/KUNDE.DBF"), "d");
  writeFile(k("src/KUNDE.NTX"), "n");
  writeFile(k("src/OTHER.DBF"), "o");
  ASSERT_EQ(FileZip("K:\\SRC\\*.*", "K:\\T.ZIP"), "OK");
  std::vector<std::string> names;
  // The target folder is given without a closing backslash here and with one in the test before;
  // both forms must work.
  EXPECT_EQ(FileUnZip("K:\\T.ZIP", "K:\\OUT", names, "KUNDE.*"), "OK");
  // The list names what the archive holds, not what was unpacked: three names, though the mask
  // lets only the two KUNDE files reach the disk.
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(tree("out"), (std::vector<std::string>{"KUNDE.DBF", "KUNDE.NTX"}));
  EXPECT_EQ(FileZipDir("K:\\T.ZIP"), (std::vector<std::string>{"KUNDE.DBF", "KUNDE.NTX", "OTHER.DBF"}));
}

// Entries that would be written outside the target folder are refused, and
// the sound entries beside them are not written either.
TEST_F(Zip, FileUnZipRefusesEntriesLeavingTheFolder) {
  // ok.txt comes first in each archive, so code that writes entries as it meets them would leave
  // it behind. The four backslashes become two in the Python source and one in the entry name. The
  // symlink case puts S_IFLNK into the upper half of external_attr, where a Unix mode sits, and
  // the entry's data, /etc, is the link's target.
  struct Case {
    const char* what;
    const char* body;
  } cases[] = {
      {"parent", "z.writestr('ok.txt', 'fine')\nz.writestr('../evil.txt', 'x')"},
      {"deep parent", "z.writestr('ok.txt', 'fine')\nz.writestr('a/../../evil.txt', 'x')"},
      {"absolute", "z.writestr('ok.txt', 'fine')\nz.writestr('/tmp/evil.txt', 'x')"},
      {"backslash parent", "z.writestr('ok.txt', 'fine')\nz.writestr('..\\\\evil.txt', 'x')"},
      {"drive", "z.writestr('ok.txt', 'fine')\nz.writestr('C:evil.txt', 'x')"},
      {"symlink",
       "z.writestr('ok.txt', 'fine')\ni = zipfile.ZipInfo('link')\ni.create_system = 3\n"
       "i.external_attr = (stat.S_IFLNK | 0o777) << 16\nz.writestr(i, '/etc')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh target for each case; otherwise a file left by one case would fail the emptiness
    // check of the next.
    fs::remove_all(k("out"));
    fs::create_directories(k("out"));
    py("bad.zip", c.body);
    std::vector<std::string> names;
    const std::string r = FileUnZip("K:\\BAD.ZIP", "K:\\OUT", names);
    // rfind with start 0 can only match at the beginning, so this means "starts with". The rest of
    // the message is left open and printed on failure.
    EXPECT_EQ(r.rfind("FEHLER: Eintrag ", 0), 0u) << r;
    EXPECT_TRUE(tree("out").empty());
    // Both parent cases would land here: out/../evil.txt and out/a/../../evil.txt are each
    // evil.txt beside the out folder.
    EXPECT_FALSE(fs::exists(k("evil.txt")));
    // The name list is filled even when unpacking is refused.
    EXPECT_EQ(names.size(), 2u);
  }
}

TEST_F(Zip, FileUnZipDoesNotFollowALinkInTheTargetFolder) {
  fs::create_directories(k("elsewhere"));
  // The entry name sub/x.txt is harmless by itself. The way out of the folder is a link that
  // already stands in the target, so a check of the name alone would not catch it.
  fs::create_symlink(k("elsewhere"), k("out/sub"));
  py("bad.zip", "z.writestr('sub/x.txt', 'x')");
  std::vector<std::string> names;
  EXPECT_EQ(FileUnZip("K:\\BAD.ZIP", "K:\\OUT", names).rfind("FEHLER: Eintrag sub/x.txt", 0), 0u);
  EXPECT_TRUE(fs::is_empty(k("elsewhere")));
}

TEST_F(Zip, DamagedArchiveGivesAnErrorAndWritesNothing) {
  writeFile(k("src/A.TXT"), "first entry, sound");
  writeFile(k("src/B.TXT"), std::string(300, 'B'));
  // -0 stores the data without compression, so the 300 letters stand in the archive as they are
  // and can be found by a plain search.
  sh("cd src && zip -q -0 ../dmg.zip A.TXT B.TXT");
  // Flip bytes inside B.TXT's stored data: its CRC no longer fits.
  std::string bytes = readFile(k("dmg.zip"));
  const std::size_t at = bytes.find(std::string(300, 'B'));
  ASSERT_NE(at, std::string::npos);
  // One byte is exchanged and none added, so sizes and offsets in the headers still fit and the
  // damage shows only when the contents are checked.
  bytes[at + 100] = 'X';
  writeFile(k("dmg.zip"), bytes);
  // The sound entry A.TXT comes before the damaged one. Keeping this old content therefore needs
  // the whole archive to be checked before the target folder is touched.
  writeFile(k("out/A.TXT"), "old content");

  std::vector<std::string> names;
  const std::string r = FileUnZip("K:\\DMG.ZIP", "K:\\OUT", names);
  EXPECT_EQ(r.rfind("FEHLER: Archiv K:\\DMG.ZIP ist defekt: B.TXT", 0), 0u) << r;
  EXPECT_EQ(readFile(k("out/A.TXT")), "old content");
  EXPECT_EQ(tree("out"), std::vector<std::string>{"A.TXT"});
  EXPECT_FALSE(TestUnZip("K:\\DMG.ZIP"));

  // A second kind of failure: the archive cannot be opened at all. The name list comes back empty
  // then, and FileZipDir, which returns only names, gives an empty list.
  writeFile(k("junk.zip"), "this is no archive at all");
  EXPECT_EQ(FileUnZip("K:\\JUNK.ZIP", "K:\\OUT", names).rfind("FEHLER: Archiv K:\\JUNK.ZIP nicht lesbar", 0), 0u);
  EXPECT_TRUE(names.empty());
  EXPECT_TRUE(FileZipDir("K:\\JUNK.ZIP").empty());
}

// An archive that unpacks to more than the limits allow is refused before a
// byte beyond them is written, whatever its entries declare; within the
// limits it unpacks.
TEST_F(Zip, AnArchiveUnpackingBeyondTheLimitsIsRefused) {
  // The limits are set through a free function and are not passed to FileUnZip, so they would
  // outlive this test. The destructor puts the earlier ones back however the test ends.
  struct Zurueck {
    zip::UnpackLimits vorher = zip::unpackLimits();
    ~Zurueck() { zip::setUnpackLimits(vorher); }
  } zurueck;
  // 2 MB of zeros pack to about 2 KB: a thousand times the archive.
  py("bombe.zip", "z.writestr('klein.txt', 'x')\nz.writestr('null.dat', bytes(2000000))");
  py("zwei.zip", "z.writestr('a.dat', bytes(600000))\nz.writestr('b.dat', bytes(600000))");
  // The limits are factor, floor and total. The first case allows about 100 x 2 KB = 200 KB and
  // refuses 2 MB; a floor of 4000000 lets the same archive through. In ZWEI.ZIP each entry of
  // 600000 is below 1000000, but the sum of 1200000 is not; a total of exactly 1200000 is still
  // allowed.
  struct Fall {
    const char* archiv;
    zip::UnpackLimits grenzen;
    bool geht;
  } faelle[] = {
      {"K:\\BOMBE.ZIP", {100, 0, std::int64_t{1} << 40}, false},   // beyond 100 times its size
      {"K:\\BOMBE.ZIP", {100, 4000000, std::int64_t{1} << 40}, true},  // a small archive's floor
      {"K:\\BOMBE.ZIP", {1000000, 0, 1000000}, false},            // beyond the total
      {"K:\\ZWEI.ZIP", {1000000, 0, 1000000}, false},             // both entries together beyond it
      {"K:\\ZWEI.ZIP", {1000000, 0, 1200000}, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.archiv) + " " + std::to_string(f.grenzen.factor) + " " +
                 std::to_string(f.grenzen.floor) + " " + std::to_string(f.grenzen.total));
    fs::remove_all(k("out"));
    fs::create_directories(k("out"));
    zip::setUnpackLimits(f.grenzen);
    std::vector<std::string> names;
    const std::string r = FileUnZip(f.archiv, "K:\\OUT", names);
    if (f.geht) {
      EXPECT_EQ(r, "OK");
      EXPECT_EQ(tree("out").size(), 2u);
    } else {
      EXPECT_EQ(r.rfind(std::string("FEHLER: Archiv ") + f.archiv + " abgelehnt (entpackt zu gross)", 0), 0u) << r;
      // klein.txt comes first and fits by itself, yet it must not remain either.
      EXPECT_TRUE(tree("out").empty()) << ::testing::PrintToString(tree("out"));
    }
  }
  // The defaults let a company's packed tables through.
  zip::setUnpackLimits(zip::UnpackLimits{});
  std::vector<std::string> names;
  // No step here creates OUT2 beforehand, so the call also has to cope with a target folder that
  // is missing.
  EXPECT_EQ(FileUnZip("K:\\BOMBE.ZIP", "K:\\OUT2", names), "OK");
}

// Names beyond ASCII: written in UTF-8 with the UTF-8 flag (Info-ZIP and
// Python read "Müll.txt"); read back with the flag as UTF-8, without it as
// code page 437, and in the archives FileZip wrote before as code page 850;
// an empty folder entry is made.
TEST_F(Zip, NamesWithUmlautsTravelInUtf8AndEmptyFoldersAreMade) {
  writeFile(k("src/M\xc3\xbcll.txt"), "m");
  ASSERT_EQ(FileZip("K:\\SRC\\*.*", "K:\\U.ZIP"), "OK");
  // 0x800 is the flag bit by which a zip entry declares its name to be UTF-8, hence the 2048 in
  // the expected text.
  EXPECT_EQ(sh("/usr/bin/python3 -c \"import zipfile; i = zipfile.ZipFile('U.ZIP').infolist()[0]; "
               "print(i.filename, i.flag_bits & 0x800)\""),
            "M\xc3\xbcll.txt 2048\n");
  EXPECT_NE(sh("LANG=C.UTF-8 unzip -l U.ZIP").find("M\xc3\xbcll.txt"), std::string::npos) << sh("unzip -l U.ZIP");
  // One name in two forms: the bytes C3 BC on disk and in the archive, the single Windows code
  // page byte FC in the list handed to the program.
  EXPECT_EQ(FileZipDir("K:\\U.ZIP"), std::vector<std::string>{"M\xfcll.txt"});

  // Python writes "ümlaut" with the flag; the other two names are patched
  // in as bytes without it: 0x81 "ü" (code page 437 and 850) and 0x9B,
  // "¢" in 437 but "ø" in 850.
  py("n.zip",
     "z.writestr('\\u00fcmlaut.txt', 'a')\nz.writestr('MXll.txt', 'b')\nz.writestr('OXe.txt', 'c')\n"
     "z.writestr('leer/', '')");
  std::string roh = readFile(k("n.zip"));
  // Each replacement has the length of what it replaces, so the offsets in the archive stay valid.
  // The inner loop runs until no match is left, because a name stands both in the local header and
  // in the central directory. "O\x9b" and "e" are separate literals, as a hex escape would swallow
  // the "e" as another digit.
  for (auto [von, zu] : {std::pair<std::string, std::string>{"MXll", "M\x81ll"}, {"OXe", "O\x9b" "e"}})
    for (std::size_t at; (at = roh.find(von)) != std::string::npos;) roh.replace(at, von.size(), zu);
  writeFile(k("n.zip"), roh);
  std::vector<std::string> names;
  ASSERT_EQ(FileUnZip("K:\\N.ZIP", "K:\\OUT", names), "OK");
  EXPECT_EQ(names, (std::vector<std::string>{"\xfcmlaut.txt", "M\xfcll.txt", "O\xa2" "e.txt", "leer/"}));
  // Here the order is by byte value, not the archive's order: the name starting with C3 sorts
  // behind "leer", because std::string compares characters as unsigned.
  EXPECT_EQ(tree("out"), (std::vector<std::string>{"M\xc3\xbcll.txt", "O\xc2\xa2" "e.txt", "leer",
                                                   "\xc3\xbcmlaut.txt"}));
  // The same bytes in an archive of the system's own FileZip: code page 850.
  py("alt.zip", "z.comment = b'Qx-FileZip Version 2008.1a'\nz.writestr('OXe.txt', 'c')");
  // Byte 9B as before, but this archive carries FileZip's comment, so the name now reads as F8 and
  // not as A2.
  roh = readFile(k("alt.zip"));
  for (std::size_t at; (at = roh.find("OXe")) != std::string::npos;) roh.replace(at, 3, "O\x9b" "e");
  writeFile(k("alt.zip"), roh);
  EXPECT_EQ(FileZipDir("K:\\ALT.ZIP"), std::vector<std::string>{"O\xf8" "e.txt"});
}

// A file the program names from its own texts (a table's code page 850,
// converted where texts meet Windows) goes to the disk in UTF-8: ls and
// python see "Müll.txt".  The name list reads it back in the Windows code
// page, the name a clerk types finds it in either case, and packed and
// unpacked it keeps its name, in the unpack list and on the disk.
TEST_F(Zip, AFileNamedFromTheProgramsTextsKeepsItsNameBothWays) {
  // The way of the one letter: byte 81 in the program's text, FC after DOS2OEM, C3 BC on the disk,
  // and FC again in every list read back below.
  const std::string name = DOS2OEM("M\x81ll.txt");
  const Value h = lang::callFunction("FCREATE", {Value("K:\\SRC\\" + name)});
  ASSERT_GE(h.asDouble(), 0);
  lang::callFunction("FWRITE", {h, Value("m")});
  lang::callFunction("FCLOSE", {h});
  EXPECT_EQ(sh("/usr/bin/python3 -c 'import os; print(os.listdir(\"src\"))'"), "['M\xc3\xbcll.txt']\n");
  EXPECT_EQ(sh("LC_ALL=C ls src"), "M\xc3\xbcll.txt\n");
  const Value liste = lang::callFunction("DIRECTORY", {Value("K:\\SRC\\*.txt")});
  ASSERT_TRUE(liste.isArray());
  ASSERT_EQ(liste.arr().items.size(), 1u);
  // DIRECTORY gives an array of rows; the first column of a row is the file name.
  EXPECT_EQ(liste.arr().items[0].arr().items[0].text(), "M\xfcll.txt");
  // The last spelling has DC, the capital of FC, so the lookup must fold case beyond ASCII.
  for (const char* getippt : {"K:\\SRC\\M\xfcll.txt", "K:\\SRC\\m\xfcll.TXT", "K:\\SRC\\M\xdcLL.TXT"})
    EXPECT_TRUE(lang::callFunction("FILE", {Value(getippt)}).isTrue()) << getippt;
  ASSERT_EQ(FileZip("K:\\SRC\\*.*", "K:\\R.ZIP"), "OK");
  std::vector<std::string> names;
  ASSERT_EQ(FileUnZip("K:\\R.ZIP", "K:\\OUT", names), "OK");
  EXPECT_EQ(names, std::vector<std::string>{"M\xfcll.txt"});
  EXPECT_EQ(tree("out"), std::vector<std::string>{"M\xc3\xbcll.txt"});
  EXPECT_TRUE(lang::callFunction("FILE", {Value("K:\\OUT\\M\xdcLL.TXT")}).isTrue());
  EXPECT_EQ(readFile(k("out/M\xc3\xbcll.txt")), "m");
}

TEST_F(Zip, CalledByNameWithTheListByReference) {
  writeFile(k("src/A.DBF"), "a");
  // The evaluated text finds the variable by name, so it must be declared before the first call;
  // the @ then lets FileZip put its list into it.
  lang::declarePublic("aZipNamen", Value());
  EXPECT_EQ(lang::eval("FileZip('K:\\SRC\\*.*', 'K:\\N', @aZipNamen)").text(), "OK");
  // Arrays of the language count from 1.
  EXPECT_EQ(lang::eval("aZipNamen[1]").text(), "A.DBF");
  EXPECT_EQ(lang::eval("FileUnZip('K:\\N.ZIP', 'K:\\OUT', @aZipNamen, '*.DBF')").text(), "OK");
  EXPECT_EQ(lang::eval("len(aZipNamen)").asInt(), 1);
  EXPECT_EQ(lang::eval("FileZipDir('K:\\N.ZIP')[1]").text(), "A.DBF");
  EXPECT_EQ(readFile(k("out/A.DBF")), "a");
}

// ---- the older family ------------------------------------------------------

TEST_F(Zip, ZipFileNamesAndPackLists) {
  writeFile(k("src/A.TXT"), "a");
  writeFile(k("src/B.TXT"), "b");
  // For a single name or pattern the ending is replaced, so BACKUP.DAT becomes BACKUP.ZIP. An
  // empty text means success.
  EXPECT_EQ(ZipFile(Value("K:\\SRC\\A.TXT"), "K:\\OUT\\BACKUP.DAT"), "");
  EXPECT_TRUE(fs::exists(k("out/BACKUP.ZIP")));
  EXPECT_EQ(ZipFile(Value("K:\\SRC\\*.*"), "K:\\OUT\\ALL"), "");
  EXPECT_EQ(sh("zipinfo -1 out/ALL.ZIP"), "A.TXT\nB.TXT\n");
  // A list: the archive name stays as given.
  EXPECT_EQ(ZipFile(Value::array({Value(" K:\\SRC\\A.TXT "), Value("K:\\SRC\\B.TXT")}), "K:\\OUT\\LIST.DAT"), "");
  // The last line of unzip -t is its verdict. Comparing it whole also shows that LIST.DAT kept its
  // ending.
  EXPECT_EQ(sh("unzip -t out/LIST.DAT | tail -1"), "No errors detected in compressed data of out/LIST.DAT.\n");
  EXPECT_EQ(ZipFile(Value::array({Value("K:\\SRC\\A.TXT"), Value("K:\\SRC\\MISSING.TXT")}), "K:\\OUT\\NO.ZIP"),
            "Zipfile konnte nicht erstellt werden");
  // One missing file fails the whole list before writing starts, so A.TXT alone does not make an
  // archive.
  EXPECT_FALSE(fs::exists(k("out/NO.ZIP")));
  EXPECT_EQ(ZipFile(Value("K:\\SRC\\*.DBF"), "K:\\OUT\\NONE"), "Zipfile konnte nicht erstellt werden");
}

TEST_F(Zip, UnZipFileViewZipAndTestUnZip) {
  writeFile(k("src/A.TXT"), "a");
  writeFile(k("src/sub/B.TXT"), "bb");
  sh("cd src && zip -q -r ../m.zip A.TXT sub");
  // The result has files only, cut to their last part, although B.TXT is unpacked into sub.
  EXPECT_EQ(UnZipFile("K:\\M.ZIP", "K:\\OUT"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
  EXPECT_EQ(readFile(k("out/sub/B.TXT")), "bb");
  // The folder is given with its closing backslash here, and the full lines must not show it
  // doubled.
  EXPECT_EQ(UnZipFile("K:\\M.ZIP", "K:\\OUT\\", true),
            (std::vector<std::string>{"K:\\OUT\\A.TXT", "K:\\OUT\\sub\\B.TXT"}));
  const Value view = ViewZip("K:\\M.ZIP");
  ASSERT_EQ(view.arr().items.size(), 3u);
  EXPECT_EQ(view.arr().items[0].text(), "A.TXT");
  EXPECT_EQ(view.arr().items[1].text(), "");  // the folder entry "sub\"
  EXPECT_EQ(view.arr().items[2].text(), "B.TXT");
  EXPECT_TRUE(TestUnZip("K:\\M.ZIP"));
  writeFile(k("junk.zip"), "junk");
  EXPECT_FALSE(TestUnZip("K:\\JUNK.ZIP"));
  // Asks for full lines, because the short form cuts after the last backslash and would drop the
  // start of the error text, which itself contains the path K:\JUNK.ZIP.
  const std::vector<std::string> failed = UnZipFile("K:\\JUNK.ZIP", "K:\\OUT", true);
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].rfind("FEHLER: Archiv K:\\JUNK.ZIP nicht lesbar", 0), 0u);
  // No message file is left behind in the current folder.
  EXPECT_TRUE(shellOutput("ls Z*.TMP 2>/dev/null").empty());
}

TEST_F(Zip, SplitZipMessageKeepsOnlyEndedFields) {
  // A field counts only when a bar ends it: "a|b|c" loses the c, and "abc" gives nothing.
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  } cases[] = {{"a|b|c", {"a", "b"}}, {"abc", {}}, {"|x|", {"", "x"}}, {"", {}}};
  for (const Case& c : cases) EXPECT_EQ(SplitZipMessage(c.text), c.fields) << c.text;
}

TEST_F(Zip, UnZipCallBackWritesKindsAndReadFlatRecordWalksTheLines) {
  // MSG.TMP, TWO.TXT and REST.TXT are named without a folder; the guard makes them land in out,
  // where readFile and writeFile expect them.
  os::test::CwdGuard cwd(k("out"));
  lang::eval("UnZipCallBack(nil, 0, '', 'MSG.TMP')");
  lang::eval("UnZipCallBack(nil, 22, 'K:\\X\\ONE.TXT')");
  lang::eval("UnZipCallBack(nil, 15, 'f1|TWO|f3|')");
  lang::eval("UnZipCallBack(nil, 15, 'only one|')");  // fewer than two fields: nothing
  // A kind the callback does not know writes nothing, not even an empty line.
  lang::eval("UnZipCallBack(nil, 7, 'ignored')");
  lang::eval("UnZipCallBack(nil, 21, 'three')");
  lang::eval("UnZipCallBack(nil, 0, '', nil, .T.)");
  EXPECT_EQ(readFile(k("out/MSG.TMP")), "K:\\X\\ONE.TXT\r\nTWO\r\nthree\r\n");

  // Two lines of 7 and 8 bytes, so reading moves the position from 0 to 7 to 15. With a line
  // number the search starts again at the top, whatever was read before.
  writeFile(k("out/TWO.TXT"), "first\r\nsecond\r\n");
  lang::declarePublic("nZipH", lang::eval("FOPEN('TWO.TXT', 0)"));
  lang::declarePublic("cZipRest", Value("unchanged"));
  EXPECT_EQ(lang::eval("ReadFlatRecord(nZipH)").text(), "first");
  EXPECT_EQ(lang::eval("ReadFlatRecord(nZipH)").text(), "second");
  EXPECT_EQ(lang::eval("ReadFlatRecord(nZipH, 2)").text(), "second");
  EXPECT_EQ(lang::eval("ReadFlatRecord(nZipH, 3, @cZipRest)").text(), "");
  // The variable passed with @ is overwritten even when there is no rest, so "unchanged" gives way
  // to an empty text.
  EXPECT_EQ(lang::eval("cZipRest").text(), "");
  lang::eval("FCLOSE(nZipH)");

  // The rest is longer than one read of 1000 bytes: it arrives as 1000, 1000 and 500, and the
  // short last piece marks the end of the file.
  writeFile(k("out/REST.TXT"), "line\r\n" + std::string(2500, 'r'));
  lang::eval("nZipH := FOPEN('REST.TXT', 0)");
  EXPECT_EQ(lang::eval("ReadFlatRecord(nZipH, 1)").text(), "line");
  EXPECT_EQ(lang::eval("ReadFlatRecord(nZipH, nil, @cZipRest)").text(), "");
  EXPECT_EQ(lang::eval("len(cZipRest)").asInt(), 2500);
  lang::eval("FCLOSE(nZipH)");
}

TEST_F(Zip, UnpackRunsOfSeveralThreadsKeepTheirOwnMessages) {
  for (int i = 0; i < 4; ++i) {
    writeFile(k("src" + std::to_string(i) + "/F" + std::to_string(i) + ".TXT"), "x");
    ASSERT_EQ(FileZip("K:\\SRC" + std::to_string(i) + "\\*.*", "K:\\A" + std::to_string(i)), "OK");
  }
  // Sized before the threads start, so each one writes only its own element and the vector never
  // moves.
  std::vector<std::vector<std::string>> got(4);
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      got[i] = UnZipFile("K:\\A" + std::to_string(i) + ".ZIP", "K:\\OUT" + std::to_string(i));
    });
  // All threads must be done before `got` is read, and before the locals they refer to go out of
  // scope.
  for (auto& t : threads) t.join();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], std::vector<std::string>{"F" + std::to_string(i) + ".TXT"});
}

}  // namespace
}  // namespace qx
