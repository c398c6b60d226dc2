// The e-mail template chooser's file operations.
#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/lang/vars.h"

namespace qx::forms {
namespace {

using lang::Value;

// A tree item: its cargo's element 2 is the expression of its path.
void registerItem() {
  // The class name is registered once for the whole process, while SetUp runs before each test;
  // the static flag makes later calls do nothing.
  static const bool done = [] {
    lang::ClassBuilder<lang::Object>("FormTestItem")
        .var("cargo")
        .var("oParent")
        .method("getParentItem", [](lang::Object& o, lang::Args&) { return o.var("oParent"); })
        .build();
    return true;
  }();
  (void)done;
}

// The path is wrapped in single quotes because element 2 is an expression to evaluate: the path
// K:\A is stored as 'K:\A', quotes included. A path holding a single quote would end the literal
// early.
Value item(const std::string& path, const Value& parent = {}) {
  lang::ArgList none{};
  Value i = lang::findClass("FormTestItem")->newObject(none);
  lang::objectSet(i, "cargo", Value::array({Value(), Value("'" + path + "'")}));
  lang::objectSet(i, "oParent", parent);
  return i;
}

class Chooser : public test::FormRunTest {
 protected:
  // The base fixture comes first, and the private scope must be open before the declarations so
  // that TearDown can drop the variables with it.
  void SetUp() override {
    FormRunTest::SetUp();
    registerItem();
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("cAktDatei", Value(""));
    lang::declarePrivate("oItem");
    lang::declarePrivate("cTestName", Value(""));
    lang::declarePrivate("cTestExt", Value(""));
    // The input form takes the name and kind the test set and ends at once.
    writeMask("QXEMAIL_VORLAGE_ZEILE.MSK",
              "[HAUPTMASKE]\nPOSSIZE={{0,0},{200,100}}\nINIT=(cZeile := cTestName, cExtDatei := cTestExt, "
              "oSelf:Ende := .T.)\n");
    // Creating a template copies one of these patterns, chosen by kind; the texts differ so that a
    // test can tell which one arrived.
    write("c/QX5/PROG/MUSTER.TXT", "Sehr geehrte Damen und Herren");
    write("c/QX5/PROG/MUSTER.JPG", "jpg");
    write("c/QX5/PROG/MUSTER.PPT", "ppt");
    std::filesystem::create_directories(native("k/QX5/EMAIL/VORLAGE/ANGEBOTE"));
  }
  // Undoes SetUp in reverse: the private variables go before the base fixture's environment does.
  void TearDown() override {
    scope_.reset();
    FormRunTest::TearDown();
  }
  static std::vector<std::string> messages() {
    std::vector<std::string> out;
    for (const auto& b : dialogs::messageBoxes()) out.push_back(b.text);
    return out;
  }
  // Runs the create command for a tree item whose parent is the VORLAGE root. Name and kind travel
  // through cTestName and cTestExt, which the input mask's INIT copies into the variables of the
  // form; an empty kind asks for a folder. The result is nil when nothing was created. The item's
  // file need not exist: ALT.TXT is never written.
  Value create(const std::string& itemPath, const std::string& name, const std::string& ext) {
    lang::setVariable("oItem", item(itemPath, item("K:\\QX5\\EMAIL\\VORLAGE")));
    lang::setVariable("cTestName", Value(name));
    lang::setVariable("cTestExt", Value(ext));
    return VorlageWahl(65581);
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(Chooser, AFolderStandsForItsGeneralTemplate) {
  write("k/QX5/EMAIL/VORLAGE/ANGEBOTE/ALLGEMEIN.JPG", "x");
  lang::setVariable("cAktDatei", Value("K:\\QX5\\EMAIL\\VORLAGE\\ANGEBOTE"));
  EXPECT_EQ(chosenTemplate(), "K:\\QX5\\EMAIL\\VORLAGE\\ANGEBOTE\\ALLGEMEIN.JPG");
  // Once both files exist the text template wins over the picture.
  write("k/QX5/EMAIL/VORLAGE/ANGEBOTE/ALLGEMEIN.TXT", "x");
  EXPECT_EQ(chosenTemplate(), "K:\\QX5\\EMAIL\\VORLAGE\\ANGEBOTE\\ALLGEMEIN.TXT");
  lang::setVariable("cAktDatei", Value("K:\\QX5\\EMAIL\\VORLAGE\\FEHLT"));
  EXPECT_EQ(chosenTemplate(), "");
  // Other command codes must leave the result empty.
  for (long long idle : {327725LL, 589869LL, 65649LL}) EXPECT_EQ(VorlageWahl(idle).text(), "");
}

TEST_F(Chooser, CreateMakesFilesAndFoldersWithTheirCodes) {
  const std::string dir = "K:\\QX5\\EMAIL\\VORLAGE\\ANGEBOTE\\";
  Value r = create(dir + "ALT.TXT", "BRIEF", ".TXT");
  EXPECT_EQ(obj::at(r, 1).asInt(), 65581);
  // Element 2 is the new tree entry: the file name, an arrow and the full path in quotes.
  EXPECT_EQ(obj::at(r, 2).text(), "BRIEF.TXT->\"" + dir + "BRIEF.TXT\"");
  EXPECT_EQ(read("k/QX5/EMAIL/VORLAGE/ANGEBOTE/BRIEF.TXT"), "Sehr geehrte Damen und Herren");
  // The kind .PPT makes two files, the presentation and a picture of the same name.
  r = create(dir + "ALT.TXT", "ANGEBOT", ".PPT");
  EXPECT_EQ(obj::at(r, 1).asInt(), 65581);
  EXPECT_TRUE(has("k/QX5/EMAIL/VORLAGE/ANGEBOTE/ANGEBOT.JPG"));
  EXPECT_TRUE(has("k/QX5/EMAIL/VORLAGE/ANGEBOTE/ANGEBOT.PPT"));
  // A folder below an item answers 655450, a folder made from an item without a path 589869.
  EXPECT_EQ(obj::at(create(dir + "ALT.TXT", "NEU", ""), 1).asInt(), 655450);
  EXPECT_TRUE(std::filesystem::is_directory(native("k/QX5/EMAIL/VORLAGE/ANGEBOTE/NEU")));
  EXPECT_EQ(obj::at(create("", "OBEN", ""), 1).asInt(), 589869);  // from the parent's path
  EXPECT_TRUE(std::filesystem::is_directory(native("k/QX5/EMAIL/VORLAGE/OBEN")));
  // Boxes pile up during a test, so this must be checked before the refused creation below adds
  // one.
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(create(dir + "ALT.TXT", "BRIEF", ".TXT").isNil());  // exists
  EXPECT_EQ(messages().back(), "Fehler " + dir + "BRIEF.TXT");
}

TEST_F(Chooser, NamesThatLeaveTheFolderAreRefused) {
  const std::string dir = "K:\\QX5\\EMAIL\\VORLAGE\\ANGEBOTE\\";
  // The names cover a climb with either slash, a drive prefix and a bare double dot.
  for (const char* name : {"..\\..\\PROG\\X", "../X", "C:X", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(create(dir + "ALT.TXT", name, ".TXT").isNil());
    EXPECT_NE(messages().back().find("Name nicht erlaubt"), std::string::npos);
  }
  // The kind is appended to the name, so a path hidden in the kind must be refused as well, even
  // with a good name.
  EXPECT_TRUE(create(dir + "ALT.TXT", "GUT", ".TXT\\..\\X").isNil());
  EXPECT_FALSE(has("c/QX5/PROG/X.TXT"));
}

TEST_F(Chooser, DeleteReportsSuccessOnlyWhenTheItemIsGone) {
  const std::string dir = "K:\\QX5\\EMAIL\\VORLAGE\\ANGEBOTE\\";
  write("k/QX5/EMAIL/VORLAGE/ANGEBOTE/WEG.TXT", "x");
  std::filesystem::create_directories(native("k/QX5/EMAIL/VORLAGE/ANGEBOTE/LEER"));
  std::filesystem::create_directories(native("k/QX5/EMAIL/VORLAGE/ANGEBOTE/VOLL"));
  write("k/QX5/EMAIL/VORLAGE/ANGEBOTE/VOLL/.versteckt", "x");
  struct Case {
    std::string path;
    bool removed;
  } cases[] = {
      {dir + "WEG.TXT", true},
      {dir + "LEER", true},
      {dir + "VOLL", false},    // a hidden file keeps it
      {dir + "FEHLT", false},   // a missing path is no success
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts without boxes, so the count of one below belongs to this deletion alone.
    dialogs::reset();
    lang::setVariable("cAktDatei", Value(c.path));
    Value r = VorlageWahl(65582);
    if (c.removed) {
      // The success value is the command code with an empty text, and no box appears.
      EXPECT_EQ(Variable2Text(r), "{65582,\"\"}");
      EXPECT_TRUE(messages().empty());
    } else {
      EXPECT_TRUE(r.isNil());
      // An assertion that stops the test, as the next line reads the first box and would run past
      // an empty list.
      ASSERT_EQ(messages().size(), 1u);
      EXPECT_NE(messages()[0].find("Verzeichnis ist nicht Leer"), std::string::npos);
    }
  }
  // A refused deletion must not have emptied the folder on the way.
  EXPECT_TRUE(has("k/QX5/EMAIL/VORLAGE/ANGEBOTE/VOLL/.versteckt"));
}

}  // namespace
}  // namespace qx::forms
