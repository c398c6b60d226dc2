// Result views: a list of record numbers, a saved result table, a computed
// order, one result table per browser, columns with quotes, and the way
// back to the source view.
#include "basics/masken/browser/browser_testutil.h"

namespace qx::browser::test {
namespace {

namespace key = gui::key;

Value entries(std::initializer_list<int> recnos) {
  std::vector<Value> v;
  for (int r : recnos) v.push_back(Value::array({Value(r)}));
  return Value::array(v);
}

class ResultTest : public BrowserTest {
 protected:
  void table(std::initializer_list<int> recnos) {
    Value list = entries(recnos), none;
    b().Datenladen(Value("TABELLE"), list, none, false);
  }
};

TEST_F(ResultTest, ListOfRecordsShowsEachOnceWithTheSourceColumns) {
  makeTable(20);
  startBrowser("ALIAS = 'KUNDE'", 5);
  b().load(Value(key::kPgDn));
  b().Steuerung(Value(key::kDown));  // first row 6, cursor row 2
  table({12, 3, 12, 0, 17});
  EXPECT_TRUE(b().xfinder.isTrue());
  EXPECT_EQ(b().cAlias.text(), "ZWBXF1");
  // The rows are the result records in the order they were listed; the
  // cells show the source.
  EXPECT_EQ(caption(1, 1), "12");
  EXPECT_EQ(caption(2, 2), "N1003");
  EXPECT_EQ(caption(3, 2), "N1017");
  EXPECT_EQ(b().stopRow(), 3);
  EXPECT_EQ(cursor(), 1);
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(kunde().recno(), 3u);  // the source follows the cursor row
  // RESET brings back the source view as it was.
  b().load(Value("RESET"));
  EXPECT_FALSE(b().xfinder.isTrue());
  EXPECT_EQ(b().cAlias.text(), "KUNDE");
  EXPECT_EQ(shown(), range(6, 10));
  EXPECT_EQ(cursor(), 2);
  EXPECT_EQ(table::areaByAlias("ZWBXF1"), nullptr);
}

TEST_F(ResultTest, ColumnTextsWithQuotesShowInTheResult) {
  makeTable(10);
  startBrowser("ALIAS = 'KUNDE'", 3);
  b().cSpaltenInfo = Value("{{NR},{'<' + TRIM(NAME) + \"'\" + '>'}}");
  table({4});
  EXPECT_EQ(caption(1, 2), "<N1004'>");
}

TEST_F(ResultTest, EveryBrowserHasItsOwnResultTable) {
  makeTable(10);
  startBrowser("ALIAS = 'KUNDE'", 3);
  table({2, 4});
  Value first = browser_;
  // A second browser of the same form over the same table.
  Value second = Browser_Create(Value(2), form_, Value("BR"), area_->self());
  MVBrowser& b2 = *browserOf(at(getF("aBrowser"), 2));
  for (const auto& row : rows_) Browser_SetMemberVar(Value("aObjZeilen"), row->self(), form_, Value());
  Browser_SetMemberVar(Value("nMaxDisplayZeilen"), Value(3), form_, Value());
  b2.load(Value(0), 1);
  Value list = entries({7}), none;
  b2.Datenladen(Value("TABELLE"), list, none, false);
  EXPECT_EQ(b2.cAlias.text(), "ZWBXF2");
  // The first browser's result is still open and still holds its hits.
  ASSERT_NE(table::areaByAlias("ZWBXF1"), nullptr);
  EXPECT_EQ(table::areaByAlias("ZWBXF1")->lastRec(), 2u);
  EXPECT_EQ(browserOf(first)->rowRecno(2), 2u);
}

TEST_F(ResultTest, TheEndRecordsTheFileItCreatedAndTheNextStartShowsItAgain) {
  makeTable(10);
  startBrowser("ALIAS = 'KUNDE'", 3);
  table({5, 9});
  const std::string file = b().resultFile;
  EXPECT_NE(file.find("ZWBXF1"), std::string::npos);
  Browser_Ende(form_);
  const Value vordef = lang::getVariable("aVordefXFinderDatei");
  ASSERT_EQ(len(vordef), 1u);
  EXPECT_EQ(txt(at(at(vordef, 1), 3)), file);
  EXPECT_EQ(table::areaByAlias("ZWBXF1"), nullptr);
  // The next build of the form: the saved result comes back.  Its file is
  // taken over into a table of a new name, which is what is recorded next.
  startBrowser("ALIAS = 'KUNDE'", 3);
  EXPECT_TRUE(b().xfinder.isTrue());
  EXPECT_EQ(caption(1, 2), "N1005");
  EXPECT_EQ(caption(2, 2), "N1009");
  EXPECT_NE(b().resultFile, file);
  Browser_Ende(form_);
  EXPECT_EQ(txt(at(at(lang::getVariable("aVordefXFinderDatei"), 1), 3)), b().resultFile);
}

TEST_F(ResultTest, ComputedOrderAndANumericSortKey) {
  makeTable(12);
  startBrowser("ALIAS = 'KUNDE'\nFILTER = 'KUNDE->NR > 2'\nKOPF-SORTIERUNG = {0, '100 - KUNDE->NR'}", 4);
  b().cQxIndex_Feld = Value("STR(100 - NR, 3)");
  b().load(Value("QXINDEX"));
  EXPECT_TRUE(b().QxIndex.isTrue());
  EXPECT_EQ(shown().size(), 4u);
  EXPECT_EQ(caption(1, 1), "12");  // descending by the computed key
  EXPECT_EQ(caption(4, 1), "9");
  b().load(Value("RESET"));
  // A numeric key of a header column sorts a result: the key goes into
  // SUCHE as index keys turn numbers into text.
  table({3, 7, 5});
  lang::ArgList a({Value(2)});
  EXPECT_EQ(b().sort(a), 0);
  b().load(Value(key::kHome));
  EXPECT_EQ(caption(1, 1), "7");
  EXPECT_EQ(caption(3, 1), "3");
}

TEST_F(ResultTest, FullTextSearchWithoutItsEngineFindsNothingAndSaysSo) {
  makeTable(5);
  startBrowser("ALIAS = 'KUNDE'", 3);
  Value text("Meier"), tables("KUNDE");
  b().Datenladen(Value("XFIND"), text, tables, false);
  EXPECT_TRUE(b().xfinder.isTrue());
  EXPECT_EQ(b().cAlias.text(), "ZWBRXF1");
  EXPECT_EQ(b().stopRow(), 0);
  // An empty text ends the search.
  Value empty("");
  b().Datenladen(Value("XFIND"), empty, tables, false);
  EXPECT_FALSE(b().xfinder.isTrue());
  EXPECT_EQ(shown(), range(1, 3));
}

TEST_F(ResultTest, KeySearchOverSearchDefinitions) {
  makeTable(30);
  startBrowser("ALIAS = 'KUNDE'\nFILTER = 'KUNDE->GRUPPE = \"A\"'", 8);
  // In the name index: names beginning with "N101" (N1010 to N1019), of
  // group A (odd numbers), with a condition of the definition's own.
  Value definitions = lang::eval("{{'KUNDE', 1, 'N101', 'KUNDE->NR <> 13', 'KUNDE->NAME'}}"), none;
  b().Datenladen(Value("SUCHE"), definitions, none, false);
  EXPECT_TRUE(b().xfinder.isTrue());
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0}));  // result records
  std::vector<std::string> names;
  for (int r = 1; r <= 4; ++r) names.push_back(caption(r, 2));
  EXPECT_EQ(names, (std::vector<std::string>{"N1011", "N1015", "N1017", "N1019"}));
  table::WorkArea* result = table::areaByAlias("ZWBXF1");
  ASSERT_NE(result, nullptr);
  result->goTo(2);
  EXPECT_EQ(rtrim(txt(result->get("SUCHE"))), "N1015");
}

TEST_F(ResultTest, AKeySearchWithoutItsCancelMaskFindsEveryHit) {
  // The installation has no TEST_SUCHE_ABBRUCH.MSK: the search runs without
  // a cancel window and is not cut short, however long it takes.
  makeTable(3000);
  startBrowser("ALIAS = 'KUNDE'\nFILTER = 'KUNDE->GRUPPE = \"A\"'", 8);
  Value definitions = lang::eval("{{'KUNDE', 1, 'N', '', 'KUNDE->NAME'}}"), none;
  b().Datenladen(Value("SUCHE"), definitions, none, false);
  table::WorkArea* result = table::areaByAlias("ZWBXF1");
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->lastRec(), 1500u);
}

TEST_F(BrowserTest, SwipesPageOnceWithinHalfASecond) {
  makeTable(40);
  startBrowser("ALIAS = 'KUNDE'", 5, false);
  area_->addMember("aGesture", Value::array({Value(), Value(), Value(), Value(), Value(), Value("O")}));
  Browser_Start(form_, Value());
  b().Gesture();
  b().Gesture();  // at once again: ignored
  EXPECT_EQ(b().rowRecno(1), 6u);
  Value g = lang::objectGet(area_->self(), "aGesture");
  g.arr().items[10] = Value(static_cast<long long>(milliseconds() - 600));
  g.arr().items[5] = Value("U");
  b().Gesture();
  EXPECT_EQ(b().rowRecno(1), 2u);  // page up keeps the old first row in view
}

TEST_F(BrowserTest, NoStripeSettingMeansNoStripes) {
  makeTable(6);
  startBrowser("ALIAS = 'KUNDE'", 4);
  EXPECT_EQ(len(b().aInvert), 0u);
  gui::PartRef c = rows_[1]->childList()[0];
  EXPECT_TRUE(c->colorBG().isNil());  // row 2: no background set at all
}

}  // namespace
}  // namespace qx::browser::test
