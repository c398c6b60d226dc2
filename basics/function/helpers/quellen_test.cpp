#include "basics/function/helpers/quellen.h"

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

TEST_F(Installation, FolderTreeDownToTheDepth) {
  std::filesystem::create_directories(native("k/SRC/A/A1/A11"));
  std::filesystem::create_directories(native("k/SRC/B"));
  EXPECT_EQ(QxGetSubDir("K:\\SRC", 0), std::vector<std::string>{"K:\\SRC\\"});
  EXPECT_EQ(QxGetSubDir("K:\\\\SRC\\\\", 1), (std::vector<std::string>{"K:\\SRC\\", "K:\\SRC\\A\\", "K:\\SRC\\B\\"}));
  EXPECT_EQ(QxGetSubDir("K:\\SRC"), (std::vector<std::string>{"K:\\SRC\\", "K:\\SRC\\A\\", "K:\\SRC\\A\\A1\\",
                                                             "K:\\SRC\\A\\A1\\A11\\", "K:\\SRC\\B\\"}));
  Value byName = lang::callFunction("QxGetSubDir", {Value("K:\\SRC"), Value(1)});
  EXPECT_EQ(byName.arr().items.size(), 3u);
}

TEST_F(Installation, GatherAndWriteBack) {
  write("k/SRC/qxa.cpp", "int a;\n");
  write("k/SRC/mvb.cpp", "int b;\n");
  write("k/SRC/other.cpp", "int c;\n");
  write("k/SRC/notes.txt", "no source");
  EXPECT_EQ(PrgReadGesamt("K:\\SRC"), "3");
  const std::string sep = "\r\n\r\n*1*2*3*CPP: ";
  EXPECT_EQ(read("k/SRC/GESAMT.CPP"), sep + "mvb.cpp\r\nint b;\n" + sep + "qxa.cpp\r\nint a;\n");
  EXPECT_EQ(read("k/SRC/GESAMT2.CPP"), sep + "other.cpp\r\nint c;\n");
  EXPECT_EQ(read("k/SRC/GESAMT.LOG"), "other.cpp\r\n\r\n\r\nmvb.cpp\r\nqxa.cpp\r\n");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Anzahl Alle CPP 3");

  EXPECT_EQ(PrgWriteGesamt("K:\\SRC"), "0");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Ge\x84ndert 0");

  // Edit the sections of qxa.cpp and mvb.cpp; mvb.cpp is gone meanwhile.
  write("k/SRC/GESAMT.CPP", sep + "mvb.cpp\r\nint bb;\n" + sep + "qxa.cpp\r\nint aa;\n");
  std::filesystem::remove(native("k/SRC/mvb.cpp"));
  EXPECT_EQ(PrgWriteGesamt("K:\\SRC\\"), "1");
  EXPECT_EQ(read("k/SRC/qxa.cpp"), "int aa;\n");
  EXPECT_FALSE(has("k/SRC/mvb.cpp"));
  EXPECT_EQ(read("k/SRC/GESAMT.BAT"), "CALL QXCOMPILE.BAT qxa.cpp\r\n");
}

TEST_F(Installation, GatherAnEmptyFolder) {
  std::filesystem::create_directories(native("k/LEER"));
  EXPECT_EQ(PrgReadGesamt("K:\\LEER"), "0");
  EXPECT_EQ(read("k/LEER/GESAMT.LOG"), "\r\n\r\n");
  EXPECT_EQ(PrgWriteGesamt("K:\\LEER"), "0");
}

TEST_F(Installation, CompileBatchNamesTheUsersOfFileTime) {
  write("k/SRC/a.cpp", "x = FileTime(y);\n");
  write("k/SRC/b.cpp", "nothing\n");
  write("k/SRC/SUB/c.cpp", "filetime( z )\n");
  write("c/TESTGESAMTCPP.BAT", "old line\r\n");
  EXPECT_EQ(PrgCompile("K:\\SRC"), "");
  EXPECT_EQ(read("c/TESTGESAMTCPP.BAT"),
            "CALL QXCOMPILE.BAT K:\\SRC\\ a.cpp\r\nCALL QXCOMPILE.BAT K:\\SRC\\SUB\\ c.cpp\r\n");
  EXPECT_EQ(dialogs::messageBoxes().back().text, "ok");
}

}  // namespace
}  // namespace qx::test
