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
  static Value focus() { return test::step("EVAL", "GuiSetFocus(oProjekt:oEmask:aEingabeFelder[1])"); }
  static constexpr const char* kState =
      "{cWahl, oProjekt:oEmask:aEingabeFelder[1]:getData():caption,"
      " LEN(oProjekt:oEmask:aEingabeFelder[1]:rootItem:getChildItems()),"
      " oProjekt:oEmask:aEingabeFelder[1]:rootItem:getChildItems()[3]:isExpanded()}";
};

TEST_F(TreeForm, RowsBecomeItemsAndTheMarkedItemsValueIsStored) {
  bind("cWahl", Value(""));
  bind("aTree", lang::eval("{{'A->\"eins\"','b'},{'*Aufgeklappt*C',{'*D->\"vier\"','e'}}}"));
  run(mask("EINGABEFELD=cWahl\nSET=\"TAB=aTree\"\n"),
      {test::EntryFormTest::seeStep(kState), test::step("EVAL", "GuiSetFocus(oProjekt:oEmask:aEingabeFelder[1])"),
       Value(65574), test::EntryFormTest::seeStep(kState), Value(32), test::EntryFormTest::seeStep(kState),
       Value(65574), Value(65574), test::EntryFormTest::seeStep(kState), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"vier\",\"D\",3,.t.}", "{\"C\",\"C\",3,.t.}", "{\"C\",\"C\",3,.f.}",
                                              "{\"eins\",\"A\",3,.f.}"}));
}

TEST_F(TreeForm, PlainRefreshReloadsOnlyAChangedSetAndAnEmptyLoadStoresNothingButEmpty) {
  bind("cWahl", Value("alt"));
  bind("aRows", lang::eval("{'x','y'}"));
  bind("cSet", Value("TAB=aRows"));
  const std::string n = "LEN(oProjekt:oEmask:aEingabeFelder[1]:rootItem:getChildItems())";
  run(mask("EINGABEFELD=cWahl\nSET=cSet\n"),
      {test::EntryFormTest::seeStep("{" + n + ", cWahl}"), test::step("EVAL", "AADD(aRows, 'z')"),
       test::step("EVAL", "oProjekt:oEmask:aEingabeFelder[1]:ReFresh()"), test::EntryFormTest::seeStep(n),
       test::step("EVAL", "cSet := 'TAB=aRows  '"), test::step("EVAL", "oProjekt:oEmask:aEingabeFelder[1]:ReFresh()"),
       test::EntryFormTest::seeStep(n), test::step("EVAL", "oProjekt:oEmask:aEingabeFelder[1]:ReFresh(.f.)"),
       test::EntryFormTest::seeStep(n), test::step("EVAL", "cSet := 'TAB={}'"),
       test::step("EVAL", "oProjekt:oEmask:aEingabeFelder[1]:ReFresh()"),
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
       "{3,\"b.pdf\",\"a.txt\",\"Unter\",\"c.txt\",\"C:\\QX5\\TEMP\\BAUM\\b.pdf\",\"C:\\QX5\\TEMP\\BAUM\"}"},
      {"{'C:\\QX5\\TEMP\\BAUM', {'.TXT'}, '/S DISP=SIZE'}",
       // a mask in force: folders first, then the files that fit (b.pdf does not)
       "{2,\"a.txt (           3)\",\"Unter (           7)\",nil,\"c.txt (           7)\","
       "\"C:\\QX5\\TEMP\\BAUM\\a.txt\",\"C:\\QX5\\TEMP\\BAUM\"}"},
      {"{'C:\\QX5\\TEMP\\BAUM', '*.*', '/S /EX<UNTER> RET=1'}", "{2,\"b.pdf\",\"a.txt\",nil,nil,\"b.pdf\",\"C:\\QX5\\TEMP\\BAUM\"}"},
  };
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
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

// ---- folder edits through the keys -----------------------------------------------------------

#include "basics/function/dialogs/dialogs.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"

namespace qx::fields {
namespace {

class FolderTreeForm : public TreeForm {
 protected:
  void SetUp() override {
    TreeForm::SetUp();
    dialogs::reset();
    write("c/QX5/TEMP/BAUM2/a.txt", "abc");
    write("c/QX5/TEMP/BAUM2/O'Brien/x.txt", "x");
    write("c/QX5/TEMP/BAUM2/QXVYK_DIR_INFO.INI", "[DIR]\r\nSORTIERUNG = {\"O'Brien\",\"a.txt\"}\r\n");
    bind("cWahl", Value(""));
    bind("xDir", lang::eval("{'C:\\QX5\\TEMP\\BAUM2', '*.*', '/S'}"));
    bind("oData", Value());
  }
  static std::string folderMask(const std::string& keys) { return mask("EINGABEFELD=cWahl\nSET=\"DIR=xDir\"\n" + keys); }
  static constexpr const char* kTree = "oProjekt:oEmask:aEingabeFelder[1]";
  // {captions of the root's items, the marked item's caption, cWahl, oAktFocus's caption}
  static Value state() {
    const std::string t = kTree;
    return test::EntryFormTest::seeStep("{TreeCaptions(" + t + ":rootItem:getChildItems()), " + t + ":getData():caption, cWahl, " +
                                        t + ":oAktFocus:caption, n_lkey}");
  }
  static std::string sortList() {
    const Value ini = INIRead("C:\\QX5\\TEMP\\BAUM2\\QXVYK_DIR_INFO.INI");
    return Variable2Text(INIFindArray(ini, Value("DIR"), "SORTIERUNG"));
  }
};

Value captions(lang::Args& a) {
  Value out = Value::newArray();
  for (const Value& i : a[0].arr().items) out.arr().items.push_back(forms::obj::member(i, "caption"));
  return out;
}
const bool kCaptionsRegistered = (lang::registerFunction("TreeCaptions", captions, "QXTEST"), true);

// A folder whose name has an apostrophe is renamed (the name asked with the
// input box), a new folder is made and moved up, a file is deleted; the
// paths, the files on disk and the sort list follow each step.
TEST_F(FolderTreeForm, KeysMakeRenameMoveAndDeleteEntries) {
  constexpr int kF2 = 65649, kCtrlIns = 524288 + 65581, kCtrlUp = 524288 + 65574, kDel = 65582;
  dialogs::scriptInputAnswer(Value("Ordner"));
  run(folderMask("KEYBOARD = {" + std::to_string(kCtrlIns) + ", \"'Neu'\"}\n:UPR_Delete = \"0\"\n"),
      {focus(), state(), Value(kF2), state(),
       test::EntryFormTest::seeStep(std::string(kTree) + ":getData():getChildItems()[1]:cargo[2]"), Value(kCtrlIns),
       state(), Value(kCtrlUp), state(), Value(65576), Value(kDel), state(), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        "{{\"O'Brien\",\"a.txt\"},\"O'Brien\",\"C:\\QX5\\TEMP\\BAUM2\\O'Brien\",\"O'Brien\",0}",
                        "{{\"Ordner\",\"a.txt\"},\"Ordner\",\"C:\\QX5\\TEMP\\BAUM2\\Ordner\",\"Ordner\",-1}",
                        "\"C:\\QX5\\TEMP\\BAUM2\\Ordner\\x.txt\"",
                        "{{\"Ordner\",\"a.txt\",\"Neu\"},\"Neu\",\"C:\\QX5\\TEMP\\BAUM2\\Neu\",\"Neu\",589869}",
                        "{{\"Ordner\",\"Neu\",\"a.txt\"},\"Neu\",\"C:\\QX5\\TEMP\\BAUM2\\Neu\",\"Neu\",589862}",
                        "{{\"Ordner\",\"Neu\"},\"Neu\",\"C:\\QX5\\TEMP\\BAUM2\\Neu\",\"Neu\",65582}"}));
  ASSERT_EQ(dialogs::inputBoxes().size(), 1U);
  EXPECT_EQ(dialogs::inputBoxes()[0].label, "Neue Bezeichnung");
  EXPECT_TRUE(os::exists("C:\\QX5\\TEMP\\BAUM2\\Ordner\\x.txt"));
  EXPECT_FALSE(os::exists("C:\\QX5\\TEMP\\BAUM2\\O'Brien"));
  EXPECT_TRUE(os::isDirectory("C:\\QX5\\TEMP\\BAUM2\\Neu"));
  EXPECT_FALSE(os::exists("C:\\QX5\\TEMP\\BAUM2\\a.txt"));
  EXPECT_EQ(sortList(), "{\"Ordner\",\"Neu\"}");
}

// Delete goes on only when confirmed, and a folder with contents stays.
TEST_F(FolderTreeForm, DeleteIsConfirmedAndRefusesAFolderWithContents) {
  struct Case {
    const char* keys;
    int downs;
    bool folderLeft, fileLeft;
    const char* message;
  } cases[] = {
      {"", 1, true, true, nullptr},                        // no hook, no question to ask
      {":UPR_Delete = \"1\"\n", 1, true, true, nullptr},   // the hook says no
      {":UPR_Delete = \"0\"\n", 0, true, true,
       "L\x94schen nicht M\x94glich ! Zugriffsrechte oder Verzeichnis ist nicht Leer"},
      {":UPR_Delete = \"0\"\n", 1, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    dialogs::reset();
    if (c.message) dialogs::scriptMsgBoxAnswer(Value(1));
    write("c/QX5/TEMP/BAUM2/a.txt", "abc");
    std::vector<Value> steps{focus()};
    for (int i = 0; i < c.downs; ++i) steps.push_back(Value(65576));
    steps.push_back(Value(65582));
    steps.push_back(Value(27));
    run(folderMask(c.keys), steps);
    EXPECT_EQ(os::exists("C:\\QX5\\TEMP\\BAUM2\\O'Brien"), c.folderLeft);
    EXPECT_EQ(os::exists("C:\\QX5\\TEMP\\BAUM2\\a.txt"), c.fileLeft);
    const auto boxes = dialogs::messageBoxes();
    ASSERT_EQ(boxes.size(), c.message ? 1U : 0U);
    if (c.message) {
      EXPECT_EQ(boxes[0].text, c.message);
    }
  }
}

// A folder entry with an empty caption cannot be renamed.
TEST_F(FolderTreeForm, RenameOfTheBlankChildIsRefused) {
  std::error_code ec;
  ASSERT_TRUE(os::makeDirectories("C:\\QX5\\TEMP\\BAUM2\\Leer", ec));
  dialogs::scriptMsgBoxAnswer(Value(1));
  run(folderMask(""), {focus(), Value(65576), Value(65576), Value(32), Value(65576), Value(65649), Value(27)});
  const auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 1U);
  EXPECT_EQ(boxes[0].text, "Umbenennen nicht M\x94glich ! Neuanlage w\x84hlen !");
}

}  // namespace
}  // namespace qx::fields

// ---- the mask source ---------------------------------------------------------------------------

namespace qx::fields {
namespace {

// The items below an item as "caption[children]" texts, captions trimmed.
std::string dump(const Value& item) {
  std::string out;
  const Value kids = forms::obj::call(item, "getChildItems");
  for (std::size_t i = 1; i <= forms::obj::len(kids); ++i) {
    const Value k = forms::obj::at(kids, i);
    if (!out.empty()) out += ",";
    out += textutil::trim(forms::obj::member(k, "caption").text());
    if (forms::obj::len(forms::obj::call(k, "getChildItems")) > 0) out += "[" + dump(k) + "]";
  }
  return out;
}
Value treeDump(lang::Args& a) { return Value(dump(a[0])); }
const bool kDumpRegistered = (lang::registerFunction("TreeDump", treeDump, "QXTEST"), true);

class MaskTreeForm : public TreeForm {
 protected:
  static constexpr const char* kState =
      "{TreeDump(oProjekt:oEmask:aEingabeFelder[1]:rootItem), oProjekt:oEmask:aEingabeFelder[1]:getData():caption, cWahl}";
  static std::vector<std::string> sections(const char* file) {
    std::vector<std::string> out;
    const Value ini = INIRead(file);
    for (const Value& s : ini.arr().items) {
      std::string line = s.arr().items[0].text();
      for (std::size_t i = 1; i < s.arr().items.size(); ++i) line += "|" + s.arr().items[i].text();
      out.push_back(line);
    }
    return out;
  }
};

// Sections nest by their names; a section before its parent or without one
// is not shown; captions, expansion and the start item come from the keys.
TEST_F(MaskTreeForm, SectionsBecomeNestedItems) {
  write("c/QX5/TEMP/BAUM.MSK",
        "[Z-1]\r\nTREE-CAPTION=\"vor\"\r\n[A]\r\nTREE-CAPTION=\"Alpha\"\r\nTREE-AUFGEKLAPPT=\"j\"\r\n[A-1]\r\n"
        "[A-1-X]\r\nTREE-STARTPOS=\"J\"\r\n[A-2]\r\nTREE-CAPTION=\"Zwei\"\r\nTREE-CAPTION-ADD=\" (2)\"\r\n"
        "[KUNDEN-ADRESSEN]\r\n[B]\r\n[TREE_PARAMETER]\r\nX=\"y\"\r\n");
  bind("cWahl", Value(""));
  run(mask("EINGABEFELD=cWahl\nSET=\"MSK=C:\\QX5\\TEMP\\BAUM.MSK\"\n"),
      {test::EntryFormTest::seeStep(kState),
       test::EntryFormTest::seeStep("oProjekt:oEmask:aEingabeFelder[1]:rootItem:getChildItems()[1]:isExpanded()"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"Alpha[1[X],Zwei (2)],B\",\"X \",\"A-1-X\"}", ".t."}));
}

// New items get sections named after their parent and caption (a second of
// the same caption a number), renaming writes TREE-CAPTION, deleting drops
// the section; the file is written after each step.
TEST_F(MaskTreeForm, KeysAddRenameAndDeleteSections) {
  write("c/QX5/TEMP/BAUM.MSK",
        "[A]\r\nTREE-CAPTION=\"Alpha\"\r\n[ALT-WAISE]\r\n[B]\r\nTREE-CAPTION=\"Beta\"\r\n"
        "[TREE_PARAMETER]\r\nALLE-AUFKLAPPEN=\"N\"\r\n");
  bind("cWahl", Value(""));
  bind("cNeu", Value("Kunde \"2\""));
  constexpr int kF2 = 65649, kCtrlIns = 524288 + 65581, kIns = 65581, kDel = 65582;
  run(mask("EINGABEFELD=cWahl\nSET=\"MSK=C:\\QX5\\TEMP\\BAUM.MSK\"\n:UPR_Insert=\"'Kunden'\"\n"
           ":UPR_Delete=\"0\"\nKEYBOARD = {" + std::to_string(kF2) + ", \"cNeu\"}\n"),
      {focus(), Value(kCtrlIns), test::EntryFormTest::seeStep(kState), Value(kIns),
       test::EntryFormTest::seeStep(kState), Value(kF2), test::EntryFormTest::seeStep(kState),
       test::EntryFormTest::seeStep("INIFind(INIRead('C:\\QX5\\TEMP\\BAUM.MSK'), 'A-KUNDEN_1', 'TREE-CAPTION')"),
       Value(kDel),
       test::EntryFormTest::seeStep(kState), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        "{\"Alpha[Kunden],Beta\",\"Kunden\",\"A-KUNDEN\"}",
                        "{\"Alpha[Kunden,Kunden_1],Beta\",\"Kunden_1\",\"A-KUNDEN_1\"}",
                        "{'Alpha[Kunden,Kunde \"2\"],Beta','Kunde \"2\"',\"A-KUNDEN_1\"}",
                        "'Kunde \"2\"'",
                        "{\"Alpha[Kunden],Beta\",\"Kunden\",\"A-KUNDEN\"}"}));
  // The orphan section drops out; the deleted item's section is gone.
  EXPECT_EQ(sections("C:\\QX5\\TEMP\\BAUM.MSK"),
            (std::vector<std::string>{"A|TREE-CAPTION=\"Alpha\"", "A-KUNDEN|TREE-CAPTION=\"Kunden\"",
                                      "B|TREE-CAPTION=\"Beta\"", "TREE_PARAMETER|ALLE-AUFKLAPPEN=\"N\""}));
}

}  // namespace
}  // namespace qx::fields

// ---- the table source ----------------------------------------------------------------------------

#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::fields {
namespace {

// A table whose records carry their level: Konten (Bank, Post) and Kasse.
class TableTreeForm : public TreeForm {
 protected:
  void SetUp() override {
    TreeForm::SetUp();
    dialogs::reset();
    env_.set("QX_DRIVE_W", tmp_.path());
    lang::eval("DBCREATE('W:\\BAUMT', {{'KENN','C',10,0},{'POS','C',4,0},{'OBER','C',10,0},{'BEZ','C',12,0},"
               "{'EBENE','C',2,0}})");
    lang::eval("DBUSEAREA(.T., , 'W:\\BAUMT', 'BAUMT')");
    for (const char* r : {"{'K1','0001','','Konten','01'}", "{'K2','0002','','Kasse','01'}",
                          "{'K11','0001','K1','Bank','02'}", "{'K12','0002','K1','Post','02'}"}) {
      lang::PrivateScope scope;
      lang::declarePrivate("aR", lang::eval(r));
      lang::eval("BAUMT->(DBAPPEND()), AEVAL(aR, {|x, i| BAUMT->(FIELDPUT(i, x))}), BAUMT->(DBUNLOCK())");
    }
    lang::eval("BAUMT->(ORDCREATE('W:\\BAUMT', , 'EBENE+OBER+POS'))");
    bind("cWahl", Value::newArray());  // the value is the record array
    bind("aDef", lang::eval("{nil, 'BAUMT', 'KENN', 'POS', 'OBER', 1, 'BEZ', 'BEZ', 'EBENE'}"));
  }
  void TearDown() override {
    table::closeAll();
    TreeForm::TearDown();
  }
  // Every record as BEZ|POS|OBER|EBENE, trimmed.
  static std::vector<std::string> records() {
    std::vector<std::string> out;
    const long long n = lang::eval("BAUMT->(LASTREC())").asInt();
    for (long long i = 1; i <= n; ++i) {
      lang::eval("BAUMT->(DBGOTO(" + std::to_string(i) + "))");
      out.push_back(lang::eval("TRIM(BAUMT->BEZ)+'|'+BAUMT->POS+'|'+TRIM(BAUMT->OBER)+'|'+BAUMT->EBENE").text());
    }
    return out;
  }
  static constexpr const char* kState =
      "{TreeDump(oProjekt:oEmask:aEingabeFelder[1]:rootItem), TRIM(oProjekt:oEmask:aEingabeFelder[1]:getData():caption),"
      " IIF(VALTYPE(cWahl) == 'A', cWahl[2], cWahl)}";
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

// Records nest by level and parent key; a new child record gets its key,
// level, place and parent key, moving renumbers the places, deleting blanks
// the record, renaming writes the designation.
TEST_F(TableTreeForm, RecordsBecomeLevelsAndKeysEditThem) {
  constexpr int kF2 = 65649, kCtrlIns = 524288 + 65581, kCtrlDown = 524288 + 65576, kDel = 65582;
  dialogs::scriptInputAnswer(Value("Bank AG"));
  dialogs::scriptInputAnswer(Value("2"));
  run(mask("EINGABEFELD=cWahl\nSET=\"DBF=aDef\"\n:UPR_Insert=\"FIELDPUT(FIELDPOS('BEZ'), 'Giro')\"\n"
           ":UPR_Delete=\"0\"\nKEYBOARD = {65654, \"AADD(aSeen, TRIM(BAUMT->BEZ))\"}\n"),
      {focus(), test::EntryFormTest::seeStep(kState), Value(65654), Value(kCtrlIns), test::EntryFormTest::seeStep(kState),
       Value(kCtrlDown), test::EntryFormTest::seeStep(kState), Value(kDel), test::EntryFormTest::seeStep(kState),
       Value(kF2), test::EntryFormTest::seeStep(kState), Value(7), test::EntryFormTest::seeStep(kState), Value(27)});
  // The key's action ran with the marked item's record current.
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"Konten[Bank,Post],Kasse\",\"Konten\",1}", "\"Konten\"",
                                              "{\"Konten[Giro,Bank,Post],Kasse\",\"Giro\",5}",
                                              "{\"Konten[Bank,Giro,Post],Kasse\",\"Giro\",5}",
                                              "{\"Konten[Bank,Post],Kasse\",\"Bank\",3}",
                                              "{\"Konten[Bank AG,Post],Kasse\",\"Bank AG\",3}",
                                              "{\"Konten[Post,Bank AG],Kasse\",\"Bank AG\",3}"}));
  EXPECT_EQ(records(), (std::vector<std::string>{"Konten|0001||01", "Kasse|0002||01", "Bank AG|0002|K1|02",
                                                 "Post|0001|K1|02", "|    ||  "}));
  const auto asked = dialogs::inputBoxes();
  ASSERT_EQ(asked.size(), 2U);
  EXPECT_EQ(asked[0].label, "Neue Bezeichnung");
  EXPECT_EQ(asked[1].label, "Neue Positionsnr. ");
}

}  // namespace
}  // namespace qx::fields

// ---- dropping files on a folder tree -------------------------------------------------------------

namespace qx::fields {
namespace {

// Dragged data offering a file list (format 15).
const bool kDragDataRegistered = [] {
  lang::ClassBuilder<lang::Object> b("QxTreeDragData");
  b.var("aFiles");
  b.method("QueryGetFormat", [](lang::Object&, lang::Args& a) { return Value(a[0].isNumber() && a[0].asInt() == 15); });
  b.method("GetData", [](lang::Object& o, lang::Args&) { return o.var("aFiles"); });
  b.build();
  return true;
}();

// Dropped files are copied in when the drop command says yes; a name that
// is there already is refused with a message.
TEST_F(FolderTreeForm, DroppedFilesAreCopiedInWhenTheCommandAgrees) {
  write("c/QX5/TEMP/QUELLE/neu.txt", "neu");
  write("c/QX5/TEMP/QUELLE/a.txt", "anders");
  struct Case {
    const char* command;
    const char* tree;
    bool copied;
  } cases[] = {{".T.", "O'Brien[x.txt],a.txt,neu.txt", true}, {".F.", "O'Brien[x.txt],a.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    lang::getVariable("aSeen").arr().items.clear();
    dialogs::reset();
    dialogs::scriptMsgBoxAnswer(Value(1));
    std::error_code ec;
    os::deleteFile("C:\\QX5\\TEMP\\BAUM2\\neu.txt", ec);
    const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
    run(folderMask(std::string("DRAGDROP=") + c.command + "\n"),
        {test::step("EVAL", "oData := QxTreeDragData():new(), oData:aFiles := {'C:\\QX5\\TEMP\\QUELLE\\neu.txt',"
                            " 'C:\\QX5\\TEMP\\QUELLE\\a.txt'}"),
         test::step("EVAL", (t + ":dragEnter(nil, oData), " + t + ":dragDrop(nil, oData)").c_str()),
         test::EntryFormTest::seeStep("TreeDump(" + t + ":rootItem)"), Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{std::string("\"") + c.tree + "\""});
    EXPECT_EQ(os::exists("C:\\QX5\\TEMP\\BAUM2\\neu.txt"), c.copied);
    EXPECT_EQ(read("c/QX5/TEMP/BAUM2/a.txt"), "abc");
    const auto boxes = dialogs::messageBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, "Datei existiert bereits ! " + native("c/QX5/TEMP/BAUM2/a.txt"));
  }
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

Value explorerFolder(lang::Args& a) { return Value(treeExplorerFolder(a[0])); }
const bool kExplorerRegistered = (lang::registerFunction("TreeExplorerFolder", explorerFolder, "QXTEST"), true);

// The explorer command's folder in a loaded folder tree: a folder with
// entries opens itself (apostrophe and all), a file its folder.
TEST_F(FolderTreeForm, ExplorerFolderOfTheLoadedTree) {
  const std::string see = "TreeExplorerFolder(oProjekt:oEmask:aEingabeFelder[1])";
  run(folderMask(""), {focus(), test::EntryFormTest::seeStep(see), Value(65576), test::EntryFormTest::seeStep(see),
                       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"C:\\QX5\\TEMP\\BAUM2\\O'Brien\\\"", "\"C:\\QX5\\TEMP\\BAUM2\\\""}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// Renaming needs a TREE-CAPTION that the section allows to change; an item
// with children is not deleted.  Nothing is written in any of these cases.
TEST_F(MaskTreeForm, RefusedRenamesAndDeletesChangeNothing) {
  const char* text = "[A]\r\n[A-1]\r\n[B]\r\nTREE-CAPTION=\"Beta\"\r\nTREE-BEARBEITEN=\"OFF\"\r\n";
  struct Case {
    int downs, key;
    const char* message;
  } cases[] = {
      {0, 65649, "Eintrag TREE-CAPTION Fehlt !"},
      {1, 65649, "Eintrag Beta nicht ver\x84nderbar !"},
      {0, 65582, "L\x94schen nicht M\x94glich ! Zuerst Unterpunke l\x94schen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    write("c/QX5/TEMP/BAUM.MSK", text);
    dialogs::reset();
    dialogs::scriptMsgBoxAnswer(Value(1));
    bind("cWahl", Value(""));
    std::vector<Value> steps{focus()};
    for (int i = 0; i < c.downs; ++i) steps.push_back(Value(65576));
    steps.push_back(Value(c.key));
    steps.push_back(Value(27));
    run(mask("EINGABEFELD=cWahl\nSET=\"MSK=C:\\QX5\\TEMP\\BAUM.MSK\"\n:UPR_Delete=\"0\"\n"), steps);
    const auto boxes = dialogs::messageBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(read("c/QX5/TEMP/BAUM.MSK"), text);
  }
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// Insert makes a file through the insert hook, in the folder of the marked
// entry; in an empty folder the new file takes the blank child's place.
TEST_F(FolderTreeForm, InsertMakesAFileThroughTheHook) {
  std::error_code ec;
  ASSERT_TRUE(os::makeDirectories("C:\\QX5\\TEMP\\BAUM2\\Leer", ec));
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
  run(folderMask(":UPR_Insert=\"strfile('neu', cTreeDir + 'neu.txt'), 'neu.txt'\"\n"),
      {focus(), Value(65581), test::EntryFormTest::seeStep("{TreeDump(" + t + ":rootItem), cWahl}"), Value(65574),
       Value(32), Value(65576), Value(65581), test::EntryFormTest::seeStep("{TreeDump(" + t + ":rootItem), cWahl}"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        "{\"O'Brien[x.txt],a.txt,Leer[],neu.txt\",\"C:\\QX5\\TEMP\\BAUM2\\neu.txt\"}",
                        "{\"O'Brien[x.txt],a.txt,Leer[neu.txt],neu.txt\",\"C:\\QX5\\TEMP\\BAUM2\\Leer\\neu.txt\"}"}));
  EXPECT_EQ(read("c/QX5/TEMP/BAUM2/Leer/neu.txt"), "neu");
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// Ctrl+Down and Move take the same item object to its new place with its
// subtree (captions and cargo unchanged); the order is written, also for a
// move to the place the item already has.
TEST_F(MaskTreeForm, MoveKeepsTheSameItemWithItsSubtreeAndWritesTheOrder) {
  write("c/QX5/TEMP/BAUM.MSK",
        "[A]\r\nTREE-CAPTION=\"Alpha\"\r\n[A-1]\r\n[A-2]\r\n[B]\r\nTREE-CAPTION=\"Beta\"\r\n");
  bind("cWahl", Value(""));
  bind("oVorher", Value());
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
  run(mask("EINGABEFELD=cWahl\nSET=\"MSK=C:\\QX5\\TEMP\\BAUM.MSK\"\n"),
      {test::EntryFormTest::seeStep("LEN(oVorher := " + t + ":rootItem:getChildItems()[1]:getChildItems())"),
       test::EntryFormTest::seeStep("LEN(" + t + ":GetItemsDBF(" + t + ":rootItem))"),
       test::EntryFormTest::seeStep(t + ":Move('MSK', " + t + ":rootItem:getChildItems()[1], '+1') == " + t +
                                    ":rootItem:getChildItems()[2]"),
       test::EntryFormTest::seeStep("TreeDump(" + t + ":rootItem)"),
       test::EntryFormTest::seeStep(t + ":rootItem:getChildItems()[2]:getChildItems()[1] == oVorher[1]"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"2", "2", ".t.", "\"Beta,Alpha[1,2]\"", ".t."}));
  // The file holds B before A, A's children after A.
  const std::vector<std::string> s = sections("C:\\QX5\\TEMP\\BAUM.MSK");
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[0].substr(0, 1), "B");
  EXPECT_EQ(s[1].substr(0, 1), "A");
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// The view's cursor keys beyond Up and Down: End and Home to the last and
// first shown item, Right opens a closed item and then goes to its first
// child, Left goes to the parent and then closes it, PgDn and PgUp go a
// page (the whole short list here); every move stores the item's value.
TEST_F(TreeForm, CursorKeysMoveTheMarkOpenAndClose) {
  bind("cWahl", Value(""));
  bind("aTree", lang::eval("{{'A', {'B', 'c'}}, 'D', 'E'}"));
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
  const Value see = test::EntryFormTest::seeStep("{" + t + ":getData():caption, " + t +
                                                 ":rootItem:getChildItems()[1]:isExpanded(), cWahl}");
  run(mask("EINGABEFELD=cWahl\nSET=\"TAB=aTree\"\n"),
      {focus(), Value(65571), see, Value(65572), see, Value(65575), see, Value(65575), see, Value(65573), see,
       Value(65573), see, Value(65573), see, Value(65570), see, Value(65569), see, Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        "{\"E\",.f.,\"E\"}",  // End
                        "{\"A\",.f.,\"A\"}",  // Home
                        "{\"A\",.t.,\"A\"}",  // Right opens A
                        "{\"B\",.t.,\"B\"}",  // Right again: its first child
                        "{\"A\",.t.,\"A\"}",  // Left on the closed B: the parent
                        "{\"A\",.f.,\"A\"}",  // Left on the open A closes it
                        "{\"A\",.f.,\"A\"}",  // Left on a closed top item: nothing
                        "{\"E\",.f.,\"E\"}",  // PgDn: a page on, at most the last
                        "{\"A\",.f.,\"A\"}",  // PgUp: back to the first
                    }));
}

// LoadPosMSK by name reads a section with its children and leaves the
// index (by reference) after them; RefreshMSKCaption sets the captions anew
// from the sections' keys, without the name fall-back of the load.
TEST_F(MaskTreeForm, LoadPosAndRefreshCaptionByName) {
  write("c/QX5/TEMP/BAUM.MSK",
        "[A]\r\nTREE-CAPTION=\"Alpha\"\r\n[A-1]\r\n[A-1-X]\r\nTREE-CAPTION=\"Ix\"\r\nTREE-CAPTION-ADD=\"+\"\r\n"
        "[A-2]\r\n[B]\r\n");
  bind("cWahl", Value(""));
  bind("nPos", Value(1));
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
  const std::string a = t + ":rootItem:getChildItems()[1]";
  run(mask("EINGABEFELD=cWahl\nSET=\"MSK=C:\\QX5\\TEMP\\BAUM.MSK\"\n"),
      {test::EntryFormTest::seeStep(t + ":LoadPosMSK(@nPos, 'A-1', .f.)"), test::EntryFormTest::seeStep("nPos"),
       test::EntryFormTest::seeStep("LEN(" + t + ":LoadPosMSK(nPos, nil, .f.))"),
       test::step("EVAL", (a + ":SetCaption('zz'), " + a + ":getChildItems()[1]:getChildItems()[1]:SetCaption('yy')").c_str()),
       test::step("EVAL", (t + ":RefreshMSKCaption(" + a + ")").c_str()), test::EntryFormTest::seeStep("TreeDump(" + t + ":rootItem)"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        "{'Alpha ->\"A\"',{'*Aufgeklappt*1 ->\"A-1\"',{'*Aufgeklappt*Ix+ ->\"A-1-X\"'}},"
                        "{'2 ->\"A-2\"'}}",
                        "5", "1", "\"Alpha[[Ix+],],B\""}));
}

// LoadDir by name gives the rows and the size summed over the subtree;
// LoadDirDisplay builds the row text of one listed entry.
TEST_F(FolderTreeForm, LoadDirAndLoadDirDisplayByName) {
  const std::string t = kTree;
  bind("xR", Value());
  run(folderMask(""),
      {test::EntryFormTest::seeStep("{LEN(xR := " + t + ":LoadDir('C:\\QX5\\TEMP\\BAUM2', 0)), LEN(xR[1]), xR[2]}"),
       test::EntryFormTest::seeStep(t + ":LoadDirDisplay({'a.txt', 3, DATE(), '', 'A'}, {'', 1234}, 'DISP=SIZE /AUF<a.txt>', 'C:\\X')"),
       test::EntryFormTest::seeStep(t + ":LoadDirDisplay({'a.txt', 3, DATE(), '', 'A'}, {'', 1234}, 'RET=1 DISP=SIZEKB', 'C:\\X')"),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{2,2,4}", "'*Aufgeklappt*a.txt (        1234)->\"C:\\X\\a.txt\"'",
                                              "\"a.txt (         1.2 Kb)\""}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// A new record's key is new in the table: when the time of day and the
// record number's last digit give a key another record holds (here a
// record of another level), the time part counts on.
TEST_F(TableTreeForm, ANewRecordsKeyIsNewInTheTable) {
  lang::eval("BAUMT->(DBAPPEND()), BAUMT->KENN := '360000006', BAUMT->BEZ := 'Alt', BAUMT->EBENE := '09', BAUMT->(DBUNLOCK())");
  run(mask("EINGABEFELD=cWahl\nSET=\"DBF=aDef\"\n:UPR_Insert=\"FIELDPUT(FIELDPOS('BEZ'), 'Giro')\"\n"),
      {focus(), Value(65581), Value(27)});
  lang::eval("BAUMT->(DBGOTO(6))");
  EXPECT_EQ(lang::eval("TRIM(BAUMT->BEZ) + '|' + TRIM(BAUMT->KENN)").text(), "Giro|360000016");
  lang::eval("BAUMT->(DBGOTO(5))");
  EXPECT_EQ(lang::eval("TRIM(BAUMT->KENN)").text(), "360000006");
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// A tree that is the form's first entry field takes the focus when the form
// starts, its marked row ("*c") is the field's value from the start, and
// the keys reach it without a focus set by hand: Up marks "b", End and Home
// the last and first row, each stored in the field.
TEST_F(TreeForm, AsFirstFieldItHasTheFocusAndStoresTheMarkedRow) {
  bind("cWahl", Value(""));
  bind("cZwei", Value(""));
  bind("aRows", lang::eval("{'a','b','*c'}"));
  const std::string t = "oProjekt:oEmask:aEingabeFelder[1]";
  const Value see = test::EntryFormTest::seeStep("{cWahl, " + t + ":getData():caption, UPPER(GuiFocus():className())}");
  run(mask("EINGABEFELD=cWahl\nSET=\"TAB=aRows\"\n") + "[F2]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=cZwei\nPOSSIZE={{1,12},{10,1}}\n",
      {see, Value(65574), see, Value(65571), see, Value(65572), see, Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"c\",\"c\",\"EMASK_TREE\"}", "{\"b\",\"b\",\"EMASK_TREE\"}",
                                              "{\"c\",\"c\",\"EMASK_TREE\"}", "{\"a\",\"a\",\"EMASK_TREE\"}"}));
}

}  // namespace
}  // namespace qx::fields
