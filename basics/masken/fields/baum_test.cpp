// The tree element's explorer folder and list callbacks.
#include "basics/masken/fields/baum.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::fields {
namespace {

// A tree Root > Konten (> 1000) with folders in the cargo; a folder name
// with an apostrophe must come through whole.
TEST(TreeExplorer, OpensTheFolderOfTheSelection) {
  lang::PrivateScope scope;
  lang::declarePrivate("oTree", lang::eval("GuiTreeView():new()"));
  lang::evalCommand("oTree:rootItem:cargo := {\"Root\", \"C:\\QX5\"}");
  lang::declarePrivate("oKonten", lang::eval("oTree:rootItem:addItem(\"Konten\")"));
  lang::evalCommand("oKonten:cargo := {\"Konten\", \"C:\\QX5\\O'Brien\\\"}");
  lang::declarePrivate("oLeaf", lang::eval("oKonten:addItem(\"1000\")"));
  lang::evalCommand("oLeaf:cargo := {\"1000\", \"C:\\QX5\\O'Brien\\1000\"}");
  const Value tree = lang::getVariable("oTree");
  struct Case {
    const char* select;
    const char* folder;
  } cases[] = {
      {"", "C:\\QX5\\"},                      // nothing selected: the root
      {"oKonten", "C:\\QX5\\O'Brien\\"},      // a folder with children: itself
      {"oLeaf", "C:\\QX5\\O'Brien\\"},        // a leaf: its parent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.select);
    if (c.select[0]) lang::evalCommand(std::string("oTree:setData(") + c.select + ")");
    EXPECT_EQ(treeExplorerFolder(tree), c.folder);
  }
}

TEST(TreeCallbacks, ListsAreMarkedWrappedAndSearched) {
  Value noFolder = lang::eval("{\"a.txt\", 1, \"\", \"\", \"A\"}");
  Value noLetters = lang::eval("{\"b.txt\", 1, \"\", \"\", \"\"}");
  Value folder = lang::eval("{\"Sub\", 0, \"\", \"\", \"DA\"}");
  markNonFolder(noFolder);
  markNonFolder(noLetters);
  markNonFolder(folder);
  EXPECT_EQ(Variable2Text(noFolder), "{\".\",1,\"\",\"\",\"A\"}");
  EXPECT_EQ(Variable2Text(noLetters), "{\".\",1,\"\",\"\",\"\"}");
  EXPECT_EQ(Variable2Text(folder), "{\"Sub\",0,\"\",\"\",\"DA\"}");

  Value rows = lang::eval("{\"Satz\"}");
  wrapSubRow(rows, Value("Unter"));
  wrapSubRow(rows, lang::eval("{\"Ast\", {\"Blatt\"}}"));
  EXPECT_EQ(Variable2Text(rows), "{\"Satz\",{\"Unter\"},{\"Ast\",{\"Blatt\"}}}");

  const std::pair<const char*, bool> names[] = {
      {"NEUER_EINTRAG", true}, {"neuer_Eintrag", true}, {"NEUER_EINTRAG ", false}, {"NEUER_EINTRAG2", false}, {"NEUER", false}};
  for (auto& [name, expected] : names)
    EXPECT_EQ(isPlaceholderSection(Value::array({Value(name), Value::newArray()})), expected) << name;
}

}  // namespace
}  // namespace qx::fields

// ---- the tree element in a running form ----------------------------------------------------

#include "basics/masken/fields/fields_testutil.h"

namespace qx::fields {
namespace {

class TreeForm : public test::EntryFormTest {
 protected:
  static std::string mask(const std::string& keys) {
    std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[T]\nOBJEKT=\"EM_TREE\"\nPOSSIZE={{1,1},{30,10}}\n";
    return m + keys;
  }
  static constexpr const char* kState =
      "{cWahl, oProjekt:oEmask:aSichtObjekte[1]:getData():caption,"
      " LEN(oProjekt:oEmask:aSichtObjekte[1]:rootItem:getChildItems()),"
      " oProjekt:oEmask:aSichtObjekte[1]:rootItem:getChildItems()[3]:isExpanded()}";
};

TEST_F(TreeForm, RowsBecomeItemsAndTheMarkedItemsValueIsStored) {
  bind("cWahl", Value(""));
  bind("aTree", lang::eval("{{'A->\"eins\"','b'},{'*Aufgeklappt*C',{'*D->\"vier\"','e'}}}"));
  run(mask("EINGABEFELD=cWahl\nSET=\"TAB=aTree\"\n"),
      {test::EntryFormTest::seeStep(kState), test::step("EVAL", "GuiSetFocus(oProjekt:oEmask:aSichtObjekte[1])"),
       Value(65574), test::EntryFormTest::seeStep(kState), Value(32), test::EntryFormTest::seeStep(kState),
       Value(65574), Value(65574), test::EntryFormTest::seeStep(kState), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"vier\",\"D\",3,.t.}", "{\"C\",\"C\",3,.t.}", "{\"C\",\"C\",3,.f.}",
                                              "{\"eins\",\"A\",3,.f.}"}));
}

TEST_F(TreeForm, PlainRefreshReloadsOnlyAChangedSetAndAnEmptyLoadStoresNothingButEmpty) {
  bind("cWahl", Value("alt"));
  bind("aRows", lang::eval("{'x','y'}"));
  bind("cSet", Value("TAB=aRows"));
  const std::string n = "LEN(oProjekt:oEmask:aSichtObjekte[1]:rootItem:getChildItems())";
  run(mask("EINGABEFELD=cWahl\nSET=cSet\n"),
      {test::EntryFormTest::seeStep("{" + n + ", cWahl}"), test::step("EVAL", "AADD(aRows, 'z')"),
       test::step("EVAL", "oProjekt:oEmask:aSichtObjekte[1]:ReFresh()"), test::EntryFormTest::seeStep(n),
       test::step("EVAL", "cSet := 'TAB=aRows  '"), test::step("EVAL", "oProjekt:oEmask:aSichtObjekte[1]:ReFresh()"),
       test::EntryFormTest::seeStep(n), test::step("EVAL", "oProjekt:oEmask:aSichtObjekte[1]:ReFresh(.f.)"),
       test::EntryFormTest::seeStep(n), test::step("EVAL", "cSet := 'TAB={}'"),
       test::step("EVAL", "oProjekt:oEmask:aSichtObjekte[1]:ReFresh()"),
       test::EntryFormTest::seeStep("{" + n + ", cWahl}"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{2,\"x\"}", "2", "2", "3", "{0,\"\"}"}));
}

TEST_F(TreeForm, FolderSourceListsEntriesInTheStoredOrderWithSwitches) {
  write("c/QX5/TEMP/BAUM/a.txt", "abc");
  write("c/QX5/TEMP/BAUM/b.pdf", "12345");
  write("c/QX5/TEMP/BAUM/Unter/c.txt", "1234567");
  write("c/QX5/TEMP/BAUM/QXVYK_DIR_INFO.INI", "[DIR]\r\nSORTIERUNG = {\"b.pdf\",\"a.txt\"}\r\n");
  struct Case {
    const char* dir;
    const char* seen;
  } cases[] = {
      {"{'C:\\QX5\\TEMP\\BAUM', '*.*', '/S'}",
       "{3,\"b.pdf\",\"a.txt\",\"Unter\",\"c.txt\",\"C:\\QX5\\TEMP\\BAUM\\b.pdf\",\"'C:\\QX5\\TEMP\\BAUM'\"}"},
      {"{'C:\\QX5\\TEMP\\BAUM', {'.TXT'}, '/S DISP=SIZE'}",
       // a mask in force: folders first, then the files that fit (b.pdf does not)
       "{2,\"a.txt (           3)\",\"Unter (           7)\",nil,\"c.txt (           7)\","
       "\"C:\\QX5\\TEMP\\BAUM\\a.txt\",\"'C:\\QX5\\TEMP\\BAUM'\"}"},
      {"{'C:\\QX5\\TEMP\\BAUM', '*.*', '/S /EX<UNTER> RET=1'}", "{2,\"b.pdf\",\"a.txt\",nil,nil,\"b.pdf\",\"'C:\\QX5\\TEMP\\BAUM'\"}"},
  };
  const std::string t = "oProjekt:oEmask:aSichtObjekte[1]";
  const std::string kids = t + ":rootItem:getChildItems()";
  auto caption = [&](int i) { return "IIF(LEN(" + kids + ") >= " + std::to_string(i) + ", " + kids + "[" + std::to_string(i) + "]:caption, nil)"; };
  // The caption of the first child of the first root item that has children.
  std::string grandchild = "nil";
  for (int i = 3; i >= 1; --i) {
    const std::string k = kids + "[" + std::to_string(i) + "]";
    grandchild = "IIF(LEN(" + kids + ") >= " + std::to_string(i) + " .AND. LEN(" + k + ":getChildItems()) > 0, " + k +
                 ":getChildItems()[1]:caption, " + grandchild + ")";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("cWahl", Value(""));
    bind("xDir", lang::eval(c.dir));
    run(mask("EINGABEFELD=cWahl\nSET=\"DIR=xDir\"\n"),
        {test::EntryFormTest::seeStep("{LEN(" + kids + ")," + caption(1) + "," + caption(2) + "," + caption(3) + "," +
                                      grandchild + ", cWahl, " + t + ":rootItem:cargo[2]}"),
         Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

}  // namespace
}  // namespace qx::fields
