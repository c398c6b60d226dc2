#include "basics/function/dialogs/dialogs.h"

#include <sys/stat.h>

#include <chrono>
#include <regex>
#include <thread>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/startini.h"
#include "basics/function/helpers/tabellentest_util.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

TEST_F(Installation, DisplayBoxOpensOnceAndClosesWithoutArguments) {
  lang::callFunction("CRTBOX", {Value("erste Zeile")});
  auto box = dialogs::crtBox();
  EXPECT_TRUE(box.open);
  EXPECT_EQ(box.rows, 40);
  EXPECT_EQ(box.columns, 110);
  EXPECT_TRUE(std::regex_match(box.title, std::regex("Display-Box \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d")))
      << box.title;
  EXPECT_TRUE(publicValue("oCRTBox").isObject());
  // An open box is reused unchanged.
  lang::callFunction("CRTBOX", {Value(5), Value(10), Value(20), Value("Anderer Titel ")});
  box = dialogs::crtBox();
  EXPECT_EQ(box.rows, 40);
  EXPECT_EQ(box.lines, (std::vector<std::string>{"erste Zeile", "         5"}));
  lang::callFunction("CRTBOX", {});
  EXPECT_FALSE(dialogs::crtBox().open);
  EXPECT_TRUE(publicValue("oCRTBox").isNil());
  EXPECT_EQ(dialogs::crtTitles().size(), 1u);
}

TEST_F(Installation, RecordsKeepOnlyTheirNewestEntries) {
  for (int i = 1; i <= 10005; ++i) QxMsgBox("Meldung " + std::to_string(i));
  auto shown = dialogs::messageBoxes();
  ASSERT_EQ(shown.size(), 10000u);
  EXPECT_EQ(shown.front().text, "Meldung 6");
  EXPECT_EQ(shown.back().text, "Meldung 10005");
}

TEST_F(Installation, MessageBoxAnswersComeFromTheScript) {
  dialogs::scriptMsgBoxAnswer(Value(2));
  EXPECT_EQ(lang::callFunction("QxMsgBox", {Value("Frage?"), Value::array({Value("Ja"), Value("Nein")})}).asInt(), 2);
  EXPECT_EQ(QxMsgBox("ok?").asInt(), 1);
  auto shown = dialogs::messageBoxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, "Frage?");
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(QXMENU("LOESCHEN").text(), "J");
  EXPECT_EQ(QXMENU("LOESCHEN").text(), "");
}

TEST_F(Installation, SecondLanguageNeedsTheSwitchAndTheMenuField) {
  openTestTable("K:\\QX5\\FIRMA1\\QXMENU.DBF", "MENU", {{"TEXT", 10}, {"TEXT2", 10}}, {{"a", "b"}});
  setPublic("cp_para", Value("/X SPRACHE=2"));
  EXPECT_TRUE(QXSprache2());
  setPublic("cp_para", Value("SPRACHE=1"));
  EXPECT_FALSE(QXSprache2());
  closeTestTable("MENU");
  setPublic("cp_para", Value(""));
}

// A program that writes its arguments, one per line, and their count.
std::string argumentWriter(Installation& t, const std::string& out) {
  (void)t;
  return "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '" + out + ".tmp' && mv '" + out +
         ".tmp' '" + out + "'\n";
}

class TaskStarts : public Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    dialogs::setTaskAction(nullptr);  // real processes
  }
  bool waitFor(const std::string& rel) {
    for (int i = 0; i < 500 && !has(rel); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return has(rel);
  }
};

TEST_F(TaskStarts, StartLineIsOneArgumentNeverAShellLine) {
  write("c/QX5/PROG/TASK.SH", argumentWriter(*this, native("k/args.txt")));
  ::chmod(native("c/QX5/PROG/TASK.SH").c_str(), 0755);
  const std::string line = "/D=K:/S=B/1/T=Offene_Posten; touch '" + native("k/boese") + "' $(id)";
  EXPECT_TRUE(QxTaskCreate(line, "C:\\QX5\\PROG\\TASK.SH", false));
  ASSERT_TRUE(waitFor("k/args.txt"));
  EXPECT_EQ(read("k/args.txt"), "1\n" + line + "\n");
  EXPECT_FALSE(has("k/boese"));
}

TEST_F(TaskStarts, RunningTaskOfTheSameStartLineIsNotStartedAgain) {
  write("c/QX5/PROG/LANG.SH", "#!/bin/sh\necho x >> '" + native("k/starts.txt") + "'\nsleep 2\n");
  ::chmod(native("c/QX5/PROG/LANG.SH").c_str(), 0755);
  EXPECT_TRUE(QxTaskCreate("/S=X/1", "C:\\QX5\\PROG\\LANG.SH", true));
  EXPECT_TRUE(QxTaskCreate("/S=X/1", "C:\\QX5\\PROG\\LANG.SH", true));
  ASSERT_TRUE(waitFor("k/starts.txt"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(read("k/starts.txt"), "x\n");
  EXPECT_FALSE(QxTaskCreate("/S=X/2", "C:\\QX5\\PROG\\FEHLT.SH", true));
}

}  // namespace
}  // namespace qx::test
