// The header sort: switching to an index order, the temporary sort index
// over the browser's range, the table given back intact at the form's end,
// the file-name choice and the search in the active column.
#include "basics/masken/browser/browser_testutil.h"
#include "platform/os/path.h"

namespace qx::browser::test {
namespace {

namespace key = gui::key;

class SortTest : public BrowserTest {
 protected:
  // A header row with one element per column, bound as oKopfDaten.
  void addHeader(int columns) {
    header_ = gui::test::make<gui::Static>("GuiStatic", data_->self(), gui::test::xy(0, 400), gui::test::xy(600, 20));
    header_->create();
    for (int c = 1; c <= columns; ++c) {
      auto h = gui::test::make<gui::Static>("GuiStatic", header_->self(), gui::test::xy(100 * (c - 1), 0),
                                            gui::test::xy(100, 20));
      h->create();
      h->setCaption(Value("Spalte" + std::to_string(c)));
    }
    Browser_SetMemberVar(Value("oKopfDaten"), header_->self(), form_, Value());
  }
  Value start(const std::string& keys, int rows, int columns) {
    startBrowser(keys, rows, false);
    addHeader(columns);
    Browser_Start(form_, Value());
    return browser_;
  }
  int sortBy(int column) {
    lang::ArgList a({Value(column)});
    return b().sort(a);
  }
  int active() { return inum(at(b().aSortSchalter, 1)); }
  std::string tempNtx(const char* name) { return (std::filesystem::path(tmp_.path()) / "c/QX5/TEMP" / name).string(); }
  std::shared_ptr<gui::Static> header_;
};

// Names so that name order and record order differ: record i gets the
// name of letter 'A' + (i * 7 % 26).
std::vector<std::string> scrambled(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(std::string(1, static_cast<char>('A' + (i * 7) % 26)) + std::to_string(i));
  return v;
}

TEST_F(SortTest, ColumnWithAnIndexOrderSwitchesToItAndMarksTheHeader) {
  makeTable(26, scrambled(26));
  start("ALIAS = 'KUNDE'\nGOTO = -2\nKOPF-SORTIERUNG = {0, 1}", 5, 2);
  EXPECT_EQ(active(), 1);  // the start order 0 is column 1's
  EXPECT_EQ(sortBy(2), 0);
  EXPECT_EQ(active(), 2);
  EXPECT_EQ(num(b().nIndexOrder), 1);
  EXPECT_EQ(kunde().order(), 1);
  // The cursor record (record 1, "H1") keeps its row; the rows below
  // follow in name order.  From the top: record 26 "A26", then 15 "B15".
  EXPECT_EQ(caption(1, 2), "H1");
  EXPECT_EQ(caption(2, 2), "I16");
  b().load(Value(key::kHome));
  EXPECT_EQ(caption(1, 2), "A26");
  EXPECT_EQ(caption(2, 2), "B15");
  EXPECT_EQ(gui::partOf(at(b().aSortSchalter, 2))->captionText(), "Spalte2");
  EXPECT_FALSE(std::filesystem::exists(tempNtx("Z10072.NTX")));  // no file for an index order
  EXPECT_EQ(sortBy(7), 1);  // no such column
}

TEST_F(SortTest, ExpressionColumnBuildsATemporaryIndexAndTheEndGivesTheTableBackIntact) {
  makeTable(40, scrambled(40));
  table::WorkArea& a = kunde();
  a.setOrder(1);
  a.goTo(12);
  ASSERT_TRUE(a.rlock(12));  // the caller holds locks
  const std::vector<std::uint32_t> locks = a.lockList();
  start("ALIAS = 'KUNDE'\nBEDINGUNG = KUNDE->NR <= 30\nGOTO = -2\n"
        "KOPF-SORTIERUNG = {1, 'STR(100 - KUNDE->NR, 3)'}",
        5, 2);
  EXPECT_EQ(sortBy(2), 0);
  EXPECT_TRUE(std::filesystem::exists(tempNtx("Z10072.NTX")));
  EXPECT_EQ(a.orderCount(), 2);  // the caller's index plus the temporary one
  EXPECT_EQ(b().cSeek.text(), "\"\"");
  // Descending record numbers; the index holds only the browser's range
  // (the rows of the condition, from the first record of the range on).
  // The cursor record 1 is now the last: the last page shows.
  EXPECT_EQ(shown(), (std::vector<int>{2, 1, 0, 0, 0}));
  b().load(Value(key::kHome));
  EXPECT_EQ(shown(), (std::vector<int>{30, 29, 28, 27, 26}));
  EXPECT_EQ(a.keyCount(), 30u);

  Browser_Ende(form_);
  EXPECT_EQ(table::areaByAlias("KUNDE"), &a);  // the same work area, never reopened
  EXPECT_EQ(a.orderCount(), 1);
  EXPECT_NE(upper(a.orderBag(1)).find("KNAME"), std::string::npos);
  EXPECT_EQ(a.order(), 1);  // the order it had
  EXPECT_EQ(active(), 0);
  EXPECT_EQ(a.lockList(), locks);
  // The caller's own index is kept up to date by later writes.
  a.goTo(3);
  ASSERT_TRUE(a.rlock(3));
  a.put("NAME", Value("AAAA"));
  a.commit();
  EXPECT_TRUE(a.seek(Value("AAAA")));
  EXPECT_EQ(a.recno(), 3u);
}

TEST_F(SortTest, AnotherSwitchRemovesExactlyTheEarlierTemporaryIndex) {
  makeTable(10, scrambled(10));
  start("ALIAS = 'KUNDE'\nGOTO = -2\nKOPF-SORTIERUNG = {1, 'STR(KUNDE->NR * 2, 3)', 'STR(100 - KUNDE->NR, 3)'}", 4,
        3);
  sortBy(2);
  sortBy(3);
  EXPECT_EQ(kunde().orderCount(), 2);
  EXPECT_NE(upper(kunde().orderBag(2)).find("Z10073"), std::string::npos);
  b().load(Value(key::kHome));
  EXPECT_EQ(shown(), (std::vector<int>{10, 9, 8, 7}));
  sortBy(1);
  EXPECT_EQ(kunde().orderCount(), 1);
  EXPECT_EQ(kunde().order(), 1);
}

TEST_F(SortTest, FileNameTakesANumberedVariantWhenTheNameIsHeld) {
  const std::string base = "C:\\QX5\\TEMP\\Z1009.NTX";
  std::string name = base;
  EXPECT_EQ(QxOkDateiname(name), 0);  // missing: usable as given
  EXPECT_EQ(name, base);
  lang::eval("FCLOSE(FCREATE('" + base + "'))");
  Value held = lang::eval("FOPEN('" + base + "', 18)");
  ASSERT_GE(held.asInt(), 0);
  EXPECT_EQ(QxOkDateiname(name), 1);
  EXPECT_EQ(name, "C:\\QX5\\TEMP\\Z1009001.NTX");
  lang::callFunction("FCLOSE", {held});
  name = base;
  EXPECT_EQ(QxOkDateiname(name), 0);
}

TEST_F(SortTest, WithoutAUsableFileTheBrowserKeepsItsOrderAndMarking) {
  makeTable(10, scrambled(10));
  start("ALIAS = 'KUNDE'\nGOTO = -2\nKOPF-SORTIERUNG = {0, 'STR(100 - KUNDE->NR, 3)'}", 4, 2);
  std::vector<Value> handles;
  for (int i = 0; i <= 200; ++i) {
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "%03d", i);
    const std::string f = std::string("C:\\QX5\\TEMP\\Z10072") + (i ? suffix : "") + ".NTX";
    lang::eval("FCLOSE(FCREATE('" + f + "'))");
    handles.push_back(lang::eval("FOPEN('" + f + "', 18)"));
  }
  const std::vector<int> before = shown();
  EXPECT_EQ(sortBy(2), 1);
  EXPECT_EQ(active(), 1);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(kunde().orderCount(), 1);
  for (const Value& h : handles) lang::callFunction("FCLOSE", {h});
}

TEST_F(SortTest, SearchInTheActiveColumn) {
  makeTable(26, scrambled(26));
  start("ALIAS = 'KUNDE'\nGOTO = -2\nINDEXORDER = 1\nKOPF-SORTIERUNG = {{1, '', 10, 'Name', '@!'}}", 5, 1);
  EXPECT_EQ(active(), 1);
  setPublic("n_lkey", Value(27));  // an Esc of some earlier input box counts for nothing
  EXPECT_TRUE(b().RowSeek(Value(0), Value("K")));
  EXPECT_EQ(caption(1, 2), "K20");
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(txt(at(b().aSortSchalter, 3)), "K");
  EXPECT_TRUE(b().RowSeek(Value(0), Value("Q6")));
  EXPECT_EQ(caption(1, 2), "Q6");
  EXPECT_EQ(kunde().recno(), 6u);
  // Without a text the search asks with the input box of the standard
  // dialogs; a program without it moves nothing and logs why.
  if (!lang::isFunction("QxEingabe")) {
    EXPECT_TRUE(b().RowSeek(Value(0), Value("")));
    EXPECT_EQ(caption(1, 2), "Q6");
    ASSERT_TRUE(has("k/QX5/FIRMA1/QXERROR.LOG"));
    EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("QxEingabe fehlt"), std::string::npos);
  }
}

TEST_F(SortTest, TypeAheadTakesUmlautsFromTheWindowsKey) {
  makeTable(5, {"BAUM", "\x8E"
                        "PFEL",
                "ZAUN", "EICHE", "ALT"});  // record 2: "ÄPFEL" in code page 850
  start("ALIAS = 'KUNDE'\nGOTO = -2\nINDEXORDER = 1\nKOPF-SORTIERUNG = {{1, '', 10, 'Name', '@!', nil, '/AUTOSEEK=2'}}",
        5, 1);
  ASSERT_TRUE(b().aAutoSeek.isArray());
  EXPECT_EQ(txt(at(b().aAutoSeek, 5)), "2");
  lang::ArgList a({Value(0xE4)});  // "ä" as typed (Windows code page)
  EXPECT_EQ(b().Befehle(a), 0);
  EXPECT_EQ(b().rowRecno(1), 2u);
  lang::ArgList z({Value('z')});
  EXPECT_EQ(b().Befehle(z), 0);
  EXPECT_EQ(b().rowRecno(1), 3u);
  lang::ArgList other({Value(key::kF1)});  // beyond the type-ahead range
  EXPECT_EQ(b().Befehle(other), 1);
}

}  // namespace
}  // namespace qx::browser::test
