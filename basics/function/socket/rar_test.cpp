// RAR packing with a stand-in packer beside the program file: a shell
// script that answers "a" and "e -o+" with zip and unzip, so every check and
// text of the packing functions is seen and the argument vector is recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/socket/rar.h"
#include "basics/function/socket/socket_server_testutil.h"
#include "platform/lang/eval.h"

namespace qx::socket {
namespace {

namespace fs = std::filesystem;

class Rar : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // The stand-in records its arguments, one per line, then packs.
    write("c/QX5/PROG/rar", sockettest::kRarStandIn);
    fs::permissions(native("c/QX5/PROG/rar"), fs::perms::owner_all);
    fs::create_directories(native("k/QX5/FIRMA1/IN BOX"));
  }
};

TEST_F(Rar, PackAndExtractWithNamesHoldingBlanks) {
  write("k/QX5/FIRMA1/MY FILE.DBF", "content 1");
  EXPECT_EQ(QxRARPack("K:\\QX5\\FIRMA1\\MY FILE.DBF", "K:\\QX5\\FIRMA1\\PACK"), "OK");
  EXPECT_TRUE(has("k/QX5/FIRMA1/PACK.RAR"));
  EXPECT_EQ(read("c/QX5/PROG/rar.args"),
            "a\n" + native("k/QX5/FIRMA1/PACK.RAR") + "\n" + native("k/QX5/FIRMA1/MY FILE.DBF") + "\n");
  // Packing again to the same name is refused, the archive stays.
  const std::string first = read("k/QX5/FIRMA1/PACK.RAR");
  EXPECT_EQ(QxRARPack("K:\\QX5\\FIRMA1\\MY FILE.DBF", "K:\\QX5\\FIRMA1\\PACK.RAR"),
            "Fehler: RAR-Datei bereits vorhanden");
  EXPECT_EQ(read("k/QX5/FIRMA1/PACK.RAR"), first);

  write("k/QX5/FIRMA1/IN BOX/MY FILE.DBF", "older");
  EXPECT_EQ(QxRARExtract("K:\\QX5\\FIRMA1\\PACK.RAR", "K:\\QX5\\FIRMA1\\IN BOX\\"), "OK");
  EXPECT_EQ(read("k/QX5/FIRMA1/IN BOX/MY FILE.DBF"), "content 1");  // replaced without a question
  EXPECT_NE(read("c/QX5/PROG/rar.args").find("e\n-o+\n" + native("k/QX5/FIRMA1/PACK.RAR") + "\n"),
            std::string::npos);
}

TEST_F(Rar, ChecksBeforeThePackerStarts) {
  write("k/QX5/FIRMA1/A.DBF", "a");
  write("k/QX5/FIRMA1/low.rar", "x");
  struct Case {
    std::string result;
    const char* expected;
  } cases[] = {
      {QxRARPack("K:\\QX5\\FIRMA1\\A.DBF", "K:\\QX5\\NOWHERE\\P"), "Fehler: ung\x81ltige Verzeichnisangabe f\x81r RAR-Datei"},
      {QxRARPack("K:\\QX5\\FIRMA1\\A.DBF", "K:\\QX5\\FIRMA1\\low.rar"), "Fehler: RAR-Datei bereits vorhanden"},
      {QxRARPack("K:\\QX5\\FIRMA1\\NONE.DBF", "K:\\QX5\\FIRMA1\\P"), "Fehler: Zu zippende Datei nicht vorhanden"},
      {QxRARExtract("K:\\QX5\\FIRMA1\\NONE.RAR", "K:\\QX5\\FIRMA1"), "Fehler: Zu entpackende Datei nicht vorhanden"},
      {QxRARExtract("K:\\QX5\\FIRMA1\\low.rar", "K:\\QX5\\NEW"), "Fehler: Entpack-Verzeichnis ung\x81ltig"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected);
  EXPECT_FALSE(has("c/QX5/PROG/rar.args"));  // the packer never ran
  EXPECT_FALSE(fs::exists(native("k/QX5/NEW")));
  // A packer that makes nothing: the archive is missing afterwards.
  write("c/QX5/PROG/rar", "#!/bin/sh\nexit 0\n");
  EXPECT_EQ(lang::eval("QxRARPack('K:\\QX5\\FIRMA1\\A.DBF', 'K:\\QX5\\FIRMA1\\P')").text(),
            "Fehler: Erstellen fehlgeschlagen!");
}

// The packer's exit code counts: a run that failed is no success, even
// when it left a file behind.
TEST_F(Rar, APackerThatFailsIsAFailure) {
  write("k/QX5/FIRMA1/A.DBF", "a");
  write("k/QX5/FIRMA1/DA.RAR", "x");
  write("c/QX5/PROG/rar", "#!/bin/sh\n[ \"$1\" = a ] && echo partial > \"$2\"\nexit 3\n");
  EXPECT_EQ(QxRARPack("K:\\QX5\\FIRMA1\\A.DBF", "K:\\QX5\\FIRMA1\\P"), "Fehler: Erstellen fehlgeschlagen!");
  EXPECT_EQ(QxRARExtract("K:\\QX5\\FIRMA1\\DA.RAR", "K:\\QX5\\FIRMA1\\IN BOX\\"),
            "Fehler: Entpacken fehlgeschlagen!");
  // A packer that is not there at all.
  fs::remove(native("c/QX5/PROG/rar"));
  EXPECT_EQ(QxRARExtract("K:\\QX5\\FIRMA1\\DA.RAR", "K:\\QX5\\FIRMA1\\IN BOX\\"),
            "Fehler: Entpacken fehlgeschlagen!");
}

}  // namespace
}  // namespace qx::socket
