/*
 * Runs the registry class against a configuration folder that is empty at the start of each test,
 * so no test sees keys left by another. The tests write through one object and often read back
 * through a second one opened with a different spelling, which shows that the data lies in the
 * store and not in the object. Status tells whether the object stands on an existing key. The last
 * test repeats the main calls through the expression evaluator.
 */
#include "basics/function/ini/xbpreg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/path.h"

namespace qx {
namespace {

using lang::Value;

// Each test gets its own configuration folder.
class XbpRegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so the template must be a writable string and not a
    // literal.
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxregXXXXXX").string();
    dir_ = ::mkdtemp(tmpl.data());
    const char* old = std::getenv("XDG_CONFIG_HOME");
    hadOld_ = old != nullptr;
    // Copied before setenv runs, because the pointer from getenv may not survive a change of that
    // variable.
    if (old) old_ = old;
    ::setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    if (hadOld_)
      ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(dir_);
  }
  std::string dir_, old_;
  // Keeps a variable that was unset apart from one that was set but empty, so TearDown restores
  // the right state.
  bool hadOld_ = false;
};

// Root names must match in upper case: an unknown root gives the bare "\\" as key name. A missing
// key under a known root keeps its full path, although its status is false.
TEST_F(XbpRegTest, RootsAndPaths) {
  struct Case {
    const char* path;
    bool status;
    const char* keyName;
  } cases[] = {
      {"HKEY_CLASSES_ROOT", true, "\\HKEY_CLASSES_ROOT"},
      {"\\HKEY_CURRENT_USER", true, "\\HKEY_CURRENT_USER"},
      {"hkey_current_user", false, "\\"},
      {"HKEY_CURRENT_CONFIG\\System", false, "\\"},
      {"HKEY_LOCAL_MACHINE\\Software\\Fehlt", false, "\\HKEY_LOCAL_MACHINE\\Software\\Fehlt"},
  };
  for (const auto& c : cases) {
    XbpReg r(c.path);
    EXPECT_EQ(r.Status(), c.status) << c.path;
    EXPECT_EQ(r.KeyName(), c.keyName) << c.path;
  }
  XbpReg r("HKEY_LOCAL_MACHINE\\Software\\Fehlt");
  EXPECT_FALSE(r.SetValue("X", Value("y")));
  // Still empty, so neither the failed lookup nor the refused SetValue left a Software key behind.
  EXPECT_TRUE(XbpReg("HKEY_LOCAL_MACHINE").KeyList().empty());
}

TEST_F(XbpRegTest, CreateWriteAndReadBack) {
  // The create flag makes all three levels below the root in one call.
  XbpReg w("HKEY_LOCAL_MACHINE\\Software\\Vykotra\\Word", true);
  ASSERT_TRUE(w.Status());
  EXPECT_TRUE(w.SetValue("VarDatei", Value("C:\\QX5\\TEMP\\VAR.TXT  ")));
  EXPECT_TRUE(w.SetValue("Zahl", Value(-42)));
  Value list = Value::array({Value("a"), Value(1.5), Value(true), Value::array({Value::date(2460000)})});
  EXPECT_TRUE(w.SetValue("Liste", list));
  EXPECT_TRUE(w.SetValue("Nichts", Value()));

  // Keys below the root are found in any case, and the leading backslash is optional.
  XbpReg r("\\HKEY_LOCAL_MACHINE\\software\\VYKOTRA\\word");
  ASSERT_TRUE(r.Status());
  EXPECT_EQ(r.Values(), 4);
  // The path has 19 characters and two trailing blanks, 21 in all; reading it back drops the
  // blanks.
  EXPECT_EQ(r.MaxValueLen() >= 21, true);
  EXPECT_EQ(r.GetValue("vardatei").text(), "C:\\QX5\\TEMP\\VAR.TXT");
  EXPECT_EQ(r.GetValue("Zahl").asInt(), -42);
  Value back = r.GetValue("Liste");
  ASSERT_TRUE(back.isArray());
  ASSERT_EQ(back.arr().items.size(), 4u);
  EXPECT_EQ(back.arr().items[0].text(), "a");
  EXPECT_DOUBLE_EQ(back.arr().items[1].asDouble(), 1.5);
  EXPECT_TRUE(back.arr().items[2].logical());
  EXPECT_EQ(back.arr().items[3].arr().items[0].julian(), 2460000);
  EXPECT_TRUE(r.GetValue("Nichts").isNil());
  // A missing value leaves the last value read.
  EXPECT_EQ(r.GetValue("Fehlt").asInt(), 0);
  EXPECT_TRUE(r.DelValue("Zahl"));
  EXPECT_FALSE(r.DelValue("Zahl"));
  EXPECT_EQ(XbpReg("HKEY_LOCAL_MACHINE\\Software\\Vykotra\\Word").Values(), 3);
  // Without the create flag nothing is created.
  EXPECT_FALSE(XbpReg("HKEY_USERS\\Neu").Status());
  // Asked twice, since a first lookup that created the key would make the second one succeed.
  EXPECT_FALSE(XbpReg("HKEY_USERS\\Neu").Status());
}

TEST_F(XbpRegTest, LongerValueAfterShorterReadsBack) {
  XbpReg r("HKEY_CURRENT_USER\\Test", true);
  ASSERT_TRUE(r.SetValue("Pfad", Value("kurz")));
  // This read lies between the writes on purpose: a length kept from the 4 characters of "kurz"
  // would cut the 38 of the next value.
  EXPECT_EQ(r.GetValue("Pfad").text(), "kurz");
  ASSERT_TRUE(r.SetValue("Pfad", Value("ein deutlich laengerer Wert als vorher")));
  EXPECT_EQ(r.GetValue("Pfad").text(), "ein deutlich laengerer Wert als vorher");
  r.Standard(Value("Vorgabe"));
  EXPECT_EQ(r.Standard().text(), "Vorgabe");
  EXPECT_EQ(r.Standard(Value("anders und laenger")).text(), "anders und laenger");
}

TEST_F(XbpRegTest, TreeMovesAndKeyList) {
  XbpReg r("HKEY_CURRENT_USER\\Software", true);
  ASSERT_TRUE(r.Status());
  // NewKey stays on the current key unless its second argument is false; then it moves into the
  // new key.
  for (const char* k : {"b", "A", "c"}) EXPECT_TRUE(r.NewKey(k));
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER\\Software");
  EXPECT_EQ(r.KeyList(), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_TRUE(r.NewKey("b\\tief", false));
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER\\Software\\b\\tief");
  EXPECT_TRUE(r.KeyList().empty());
  EXPECT_TRUE(r.MoveUp());
  EXPECT_TRUE(r.MoveUp());
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER\\Software");
  EXPECT_FALSE(r.MoveDown("fehlt"));
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER\\Software");
  EXPECT_FALSE(r.MoveDown(""));
  EXPECT_TRUE(r.MoveDown("B"));
  // The move finds "b", but the key name keeps the caller's spelling.
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER\\Software\\B");
  // A key with subkeys is not deleted; an empty one is.
  EXPECT_TRUE(r.MoveUp());
  EXPECT_FALSE(r.DelKey("b"));
  EXPECT_TRUE(r.DelKey("c"));
  EXPECT_FALSE(r.DelKey("c"));
  EXPECT_EQ(r.KeyList(), (std::vector<std::string>{"A", "b"}));
  EXPECT_TRUE(r.MoveUp());
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER");
  // A root is the top: moving up fails and leaves the position unchanged.
  EXPECT_FALSE(r.MoveUp());
  EXPECT_EQ(r.KeyName(), "\\HKEY_CURRENT_USER");
}

TEST_F(XbpRegTest, CreateOnAnObjectThatDidNotFindItsKey) {
  XbpReg r("HKEY_CLASSES_ROOT\\RICHTEXT.RichtextCtrl.1");
  EXPECT_FALSE(r.Status());
  // Create uses the path the object kept from its failed lookup.
  r.Create();
  EXPECT_TRUE(r.Status());
  EXPECT_TRUE(XbpReg("HKEY_CLASSES_ROOT\\richtext.richtextctrl.1").Status());
}

TEST_F(XbpRegTest, ExpressionsUseTheClass) {
  lang::PrivateScope scope;
  lang::declarePrivate("oReg", lang::eval("XbpReg():new('HKEY_LOCAL_MACHINE\\Software\\Vykotra\\Word', .T.)"));
  EXPECT_TRUE(lang::eval("oReg:status").logical());
  EXPECT_TRUE(lang::eval("oReg:setValue('VarDatei', 'C:\\TEMP\\X.TXT')").logical());
  EXPECT_EQ(lang::eval("oReg:getValue('VarDatei')").text(), "C:\\TEMP\\X.TXT");
  EXPECT_EQ(lang::eval("oReg:keyName").text(), "\\HKEY_LOCAL_MACHINE\\Software\\Vykotra\\Word");
  lang::evalCommand("oReg:standard = 'Vorgabe'");
  EXPECT_EQ(lang::eval("oReg:standard").text(), "Vorgabe");
  EXPECT_FALSE(lang::eval("XbpReg():new('HKEY_USERS\\Fehlt'):status").logical());
}

}  // namespace
}  // namespace qx
