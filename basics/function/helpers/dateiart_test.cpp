#include "basics/function/helpers/dateiart.h"

#include <regex>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/classes.h"
#include "platform/lang/dates.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"

namespace qx::test {
namespace {

using lang::Value;

struct GetDirCase {
  const char* name;
  const char* kind;
  const char* expected;
};

TEST_F(Installation, QxGetDirWithoutSetDirList) {
  // A path with a directory keeps it: drive and directory turn to upper case, the file name keeps
  // its case. Without a drive K: is put in front, and the relative DBI\X.DBI gets no extra
  // backslash. A UNC path stays as it is. With no list, the kind argument msk in lower case leads
  // to the data directory, while the extension .msk leads to the program directory.
  const GetDirCase cases[] = {
      {"QXFIRMA.INI", "", "K:\\QX5\\FIRMA1\\QXFIRMA.INI"},
      {"", "DBF", "K:\\QX5\\FIRMA1\\"},
      {"c:\\temp\\a.txt", "", "C:\\TEMP\\a.txt"},
      {"\\QX5\\FIRMA1\\X.DBF", "", "K:\\QX5\\FIRMA1\\X.DBF"},
      {"DBI\\X.DBI", "", "K:DBI\\X.DBI"},
      {"MASKE.msk", "", "C:\\QX5\\PROG\\MASKE.msk"},
      {"MASKE", "MSK", "C:\\QX5\\PROG\\MASKE"},
      {"MASKE", "msk", "K:\\QX5\\FIRMA1\\MASKE"},
      {"\\\\SRV\\QX\\a.txt", "", "\\\\SRV\\QX\\a.txt"},
      {"k:\\qx5\\firma1\\", "", "K:\\QX5\\FIRMA1\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(QxGetDir(c.name, c.kind), c.expected) << c.name << " / " << c.kind;
}

TEST_F(Installation, QxGetDirFollowsTheCompanySetDirList) {
  // The directory text is joined to the name as it stands, so an entry brings its own trailing
  // backslash: D:\LOGS and QXERROR.LOG become D:\LOGSQXERROR.LOG. An entry without a drive gets
  // K:.
  setPublic("aINIFirma",
            INIRead("[PARAMETER]\r\nSET-DIR = {{'\\QX5\\DBF\\','DBF,NTX,DBT'},{'D:\\LOGS','LOG'},"
                    "{'\\QX5\\OHNE\\',''}}\r\n"));
  // A full path below the company directory is redirected too, and loses its subdirectory:
  // FIRMA1\SUB\QXBUCH.DBF ends in \QX5\DBF\. A path elsewhere, such as C:\ANDERS, is kept. Kinds
  // match as whole words, so XDBF does not count as DBF.
  const GetDirCase cases[] = {
      {"QXBUCH.DBF", "", "K:\\QX5\\DBF\\QXBUCH.DBF"},
      {"QXBUCH.ntx", "", "K:\\QX5\\DBF\\QXBUCH.ntx"},
      {"K:\\QX5\\FIRMA1\\QXBUCH.DBF", "", "K:\\QX5\\DBF\\QXBUCH.DBF"},
      {"K:\\QX5\\FIRMA1\\SUB\\QXBUCH.DBF", "", "K:\\QX5\\DBF\\QXBUCH.DBF"},
      {"C:\\ANDERS\\QXBUCH.DBF", "", "C:\\ANDERS\\QXBUCH.DBF"},
      {"X.XDBF", "", "K:\\QX5\\FIRMA1\\X.XDBF"},
      {"", "DBF", "K:\\QX5\\DBF\\"},
      {"QXERROR.LOG", "", "D:\\LOGSQXERROR.LOG"},
      {"README", "", "K:\\QX5\\OHNE\\README"},
      {"X.", "", "K:\\QX5\\OHNE\\X."},
      {"MASKE", "msk", "C:\\QX5\\PROG\\MASKE"},
      {"QXFIRMA.INI", "", "K:\\QX5\\FIRMA1\\QXFIRMA.INI"},
  };
  for (const auto& c : cases) EXPECT_EQ(QxGetDir(c.name, c.kind), c.expected) << c.name << " / " << c.kind;

  // Without a data directory no SET-DIR entry is used.
  setPublic("cQXVerzeichniss", Value(""));
  // The list still names DBF, yet only the drive text remains, without a backslash.
  EXPECT_EQ(QxGetDir("", "DBF"), "K:");
}

TEST_F(Installation, QxGetDirByName) {
  // A NIL name must act like an omitted one and give the directory alone.
  EXPECT_EQ(lang::callFunction("QxGetDir", {Value(), Value("DBF")}).text(), "K:\\QX5\\FIRMA1\\");
  EXPECT_FALSE(lang::callFunction("QxIfGetDir", {Value("DBF")}).logical());
}

TEST_F(Installation, QxfileFindsSharedMasksBesideTheCurrentFolder) {
  write("c/QX5/PUBLIC_MSK/GEMEINSAM.MSK", "x");
  // Makes PROG both the current folder and the program directory, so PUBLIC_MSK lies beside
  // either.
  os::test::CwdGuard cwd(native("c/QX5/PROG"));
  // Nothing lies at the resolved path, so the success below can only come from the shared folder.
  EXPECT_FALSE(os::exists("C:\\QX5\\PROG\\GEMEINSAM.MSK"));
  EXPECT_TRUE(Qxfile("GEMEINSAM.MSK"));
  EXPECT_FALSE(Qxfile("FEHLT.MSK"));
  // strfile asks the resolved file itself: the line goes into a new file in
  // the program directory instead of being lost.
  EXPECT_EQ(strfile("Zeile", "GEMEINSAM.MSK", true), 0);
  EXPECT_EQ(read("c/QX5/PROG/GEMEINSAM.MSK"), "Zeile");
  // Appending must leave the shared mask alone, although Qxfile reports the name as present.
  EXPECT_EQ(read("c/QX5/PUBLIC_MSK/GEMEINSAM.MSK"), "x");
}

TEST_F(Installation, MemoNamesAreCleaned) {
  EXPECT_EQ(MemoDateiName("  MY FILE?.TXT "), "MY_FILE\xF4.TXT");
  // The literal is split because a hex escape takes every hex digit that follows; "\xD1B" would be
  // read as one number.
  EXPECT_EQ(MemoDateiName("A*B"), "A\xD1" "B");
  // Character 244 of the cleaned name appears on the Linux side as the UTF-8 bytes C3 B4.
  write("k/QX5/FIRMA1/MY_FILE\xC3\xB4.TXT", "Inhalt");
  EXPECT_EQ(QxMemoRead("MY FILE?.TXT"), "Inhalt");
  EXPECT_EQ(QxMemoRead("FEHLT.TXT"), "");
}

TEST_F(Installation, MemoWriteReplacesAndEmptyTextRemoves) {
  write("k/QX5/FIRMA1/NOTIZ.TXT", "alt und lang");
  // The new text is shorter than the old, so a file that was not truncated would show leftover
  // bytes.
  EXPECT_TRUE(QxMemoWrite("neu", "NOTIZ.TXT"));
  EXPECT_EQ(read("k/QX5/FIRMA1/NOTIZ.TXT"), "neu");
  // Removal also answers false, so false alone does not tell a caller that writing failed.
  EXPECT_FALSE(QxMemoWrite("", "NOTIZ.TXT"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/NOTIZ.TXT"));
}

TEST_F(Installation, MemoWriteOnAFullDiskIsNoSuccess) {
  // /dev/full opens normally and fails on writing, so the error cannot be noticed at the open.
  std::filesystem::create_symlink("/dev/full", native("k/QX5/FIRMA1/VOLL.TXT"));
  EXPECT_FALSE(QxMemoWrite("Text", "VOLL.TXT"));
}

TEST_F(Installation, FileFunctionsResolveTheirNames) {
  write("k/QX5/FIRMA1/A.TXT", "12345");
  EXPECT_EQ(QxfileSize("A.TXT"), 5);
  EXPECT_EQ(QxfileSize("FEHLT.TXT"), -1);
  EXPECT_EQ(Qxfiledate("A.TXT"), lang::today());
  EXPECT_TRUE(std::regex_match(Qxfiletime("A.TXT"), std::regex("\\d\\d:\\d\\d:\\d\\d")));
  EXPECT_TRUE(FileOhneGetdir("K:\\QX5\\FIRMA1\\A.TXT"));
  // The file exists in the data directory, but this function takes the name unresolved.
  EXPECT_FALSE(FileOhneGetdir("A.TXT"));
  EXPECT_EQ(QxMemoRead2("A.TXT"), "12345");
  EXPECT_EQ(QxfRename("A.TXT", "B.TXT"), 0);
  EXPECT_EQ(QxfRename("A.TXT", "C.TXT"), -1);
  EXPECT_EQ(QxFErase("B.TXT"), 0);
  EXPECT_FALSE(has("k/QX5/FIRMA1/B.TXT"));
  EXPECT_EQ(QxFErase("B.TXT"), -1);
}

TEST_F(Installation, EraseRetriesWhileTheFileIsHeld) {
  write("k/QX5/FIRMA1/OFFEN.TXT", "x");
  std::error_code ec;
  os::File held = os::File::open("K:\\QX5\\FIRMA1\\OFFEN.TXT", os::Access::Read, os::Share::Shared,
                                 os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(held.isOpen());
  EXPECT_EQ(QxFErase("OFFEN.TXT"), -1);
  // The pauses are recorded, not waited for, and show that the deletion was tried repeatedly
  // before giving up.
  EXPECT_EQ(dialogs::pauses().size(), 9u);
  EXPECT_TRUE(has("k/QX5/FIRMA1/OFFEN.TXT"));
}

TEST_F(Installation, FileCopyVerifiesAndLogsOnlyTheFallback) {
  write("k/QX5/FIRMA1/QUELLE.TXT", "abc");
  EXPECT_TRUE(QXFILECOPY("QUELLE.TXT", "ZIEL.TXT"));
  EXPECT_EQ(read("k/QX5/FIRMA1/ZIEL.TXT"), "abc");
  EXPECT_FALSE(QXFILECOPY("FEHLT.TXT", "ZIEL2.TXT"));
  // Neither the successful copy nor the missing source may leave a log entry.
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXCOPY_ERROR.LOG"));
}

TEST_F(Installation, FileCopyThatCannotWriteTheTargetLogsAFailure) {
  write("k/QX5/FIRMA1/QUELLE.TXT", "abc");
  // Four bytes against the source's three let the log line show which size belongs to which file.
  write("k/QX5/FIRMA1/ZIEL.TXT", "alt!");
  std::error_code ec;
  os::File held = os::File::open("K:\\QX5\\FIRMA1\\ZIEL.TXT", os::Access::ReadWrite, os::Share::Exclusive,
                                 os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(held.isOpen());
  EXPECT_FALSE(QXFILECOPY("QUELLE.TXT", "ZIEL.TXT"));
  held.close();
  std::string log = read("k/QX5/FIRMA1/QXCOPY_ERROR.LOG");
  // Source and target each appear with a time stamp and size; the target's 4 is its untouched old
  // content. regex_match covers the whole log, so a second line would fail.
  std::regex line(
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d Fehler K:\\\\QX5\\\\FIRMA1\\\\QUELLE\\.TXT "
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d          3 copy to K:\\\\QX5\\\\FIRMA1\\\\ZIEL\\.TXT "
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d          4\r\n");
  EXPECT_TRUE(std::regex_match(log, line)) << log;
}

TEST_F(Installation, DirectoryFunctions) {
  write("k/QX5/FIRMA1/ALT/A.TMP", "1");
  write("k/QX5/FIRMA1/ALT/B.TMP", "2");
  write("k/QX5/FIRMA1/ALT/C.DAT", "3");
  EXPECT_EQ(QxDirDelete("K:\\QX5\\FIRMA1\\ALT", "*.TMP"), 0);
  EXPECT_TRUE(has("k/QX5/FIRMA1/ALT/C.DAT"));
  // The directory is accepted with or without a trailing backslash, and even *.* leaves the
  // directory itself in place.
  EXPECT_EQ(QxDirDelete("K:\\QX5\\FIRMA1\\ALT\\", "*.*"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(native("k/QX5/FIRMA1/ALT")));

  EXPECT_TRUE(QxIsDir("\\QX5\\FIRMA1"));
  EXPECT_FALSE(QxIsDir("\\QX5\\NEU\\X"));
  // NEU is missing as well, so both levels have to be created by one call.
  EXPECT_TRUE(QxIsDirCreate("\\QX5\\NEU\\X"));
  EXPECT_TRUE(std::filesystem::is_directory(native("k/QX5/NEU/X")));
  EXPECT_TRUE(QxIsDir("C:\\QX5\\PROG"));
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

// The server session object as far as the resolution reads it.
struct SessionStub : lang::Object {};

Value makeSession(Value setDir) {
  static bool declared = false;
  // The class is declared once per process, since several sessions are made from it.
  if (!declared) {
    declared = true;
    lang::ClassBuilder<SessionStub>("QxADSTestSession").var("aktiv", Value(false)).var("aSetDir").build();
  }
  Value s = lang::callFunction("QxADSTestSession", {});
  lang::ArgList none{};
  Value obj = lang::objectCall(s, "new", none);
  lang::objectSet(obj, "aSetDir", std::move(setDir));
  return obj;
}

TEST_F(Installation, SessionSetDirListWinsOverTheCompanyIni) {
  // Both lists claim DBF with different directories, so the resulting path shows which one was
  // used.
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nSET-DIR = {{'\\QX5\\INI\\','DBF'}}\r\n"));
  setPublic("XP_ADS", makeSession(lang::eval("{{'\\QX5\\ADS\\','DBF,NTX'}}")));
  EXPECT_EQ(QxGetDir("A.DBF"), "K:\\QX5\\ADS\\A.DBF");
  EXPECT_TRUE(QxIfGetDir("ntx"));
  EXPECT_FALSE(QxIfGetDir("LOG"));
  EXPECT_FALSE(Qxfile("A.DBF", true));  // no active session: the file system answers

  // A session whose list is no array uses no list at all.
  setPublic("XP_ADS", makeSession(Value("")));
  // The company INI still sends DBF to \QX5\INI\, but a session object shuts that list out even
  // when its own is unusable.
  EXPECT_EQ(QxGetDir("A.DBF"), "K:\\QX5\\FIRMA1\\A.DBF");
  EXPECT_FALSE(QxIfGetDir("DBF"));
}

}  // namespace
}  // namespace qx::test

namespace qx::test {
namespace {

TEST_F(Installation, MemoTableFallsBackToTheFileWhenNotOpen) {
  // False means the text did not reach the table; the next line shows that the file was written
  // all the same.
  EXPECT_FALSE(QxMemoWriteDBF("[A]\r\nX = 1\r\n", "K:\\QX5\\FIRMA1\\MEIN.INI"));
  EXPECT_EQ(read("k/QX5/FIRMA1/MEIN.INI"), "[A]\r\nX = 1\r\n");
  EXPECT_EQ(QxMemoReadDBF("MEIN.INI"), "[A]\r\nX = 1\r\n");
  EXPECT_EQ(lang::callFunction("QxMemoReadDBF", {Value("FEHLT.INI")}).text(), "");
}

}  // namespace
}  // namespace qx::test
