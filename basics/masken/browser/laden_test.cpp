// Row loading over a real table: the first page, the moves of the keys, the
// condition and the filter, the page grid of the scroll bar and the record
// range after an order switch.
#include "basics/masken/browser/browser_testutil.h"

namespace qx::browser::test {
namespace {

namespace key = gui::key;

TEST_F(BrowserTest, FirstLoadFillsTheRowsAndPutsTheCursorOnRowOne) {
  makeTable(30);
  startBrowser("ALIAS = 'KUNDE'", 10);
  EXPECT_EQ(shown(), range(1, 10));
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(b().stopRow(), 10);
  EXPECT_EQ(caption(3, 1), "3");
  EXPECT_EQ(caption(3, 2), "N1003");
  EXPECT_EQ(b().cSpaltenInfo.text(), "{{NR},{NAME}}");
  EXPECT_EQ(b().cBedingung.text(), "!KUNDE->(EOF())");
  EXPECT_EQ(kunde().recno(), 1u);  // the table stands on the cursor record
}

TEST_F(BrowserTest, FewerRecordsThanRowsLeaveEmptyRowsTheCursorCannotReach) {
  makeTable(4);
  startBrowser("ALIAS = 'KUNDE'", 10);
  EXPECT_EQ(shown(), (std::vector<int>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(b().stopRow(), 4);
  EXPECT_EQ(caption(6, 2), "");  // an empty row shows nothing
  for (int i = 0; i < 6; ++i) b().Steuerung(Value(key::kDown));
  EXPECT_EQ(cursor(), 4);
  EXPECT_EQ(shown()[4], 0);
}

// The last row of the data area, as the repeated row section leaves it,
// hangs past the area's lower edge: by more than two pixels it is neither
// a cursor row nor shown (it would be drawn outside its frame), though it
// stays a loaded row; by up to two it is both.
TEST_F(BrowserTest, ALastRowHangingPastTheFrameIsHiddenAndNoCursorRow) {
  makeTable(30);
  struct Case {
    int y;
    bool shown;
    int cursorRows;
  } cases[] = {{-7, false, 19}, {-15, false, 19}, {-2, true, 20}, {0, true, 20}};
  for (const Case& c : cases) {
    startBrowser("ALIAS = 'KUNDE'", 20, false);
    rows_.back()->setPos(0, c.y);
    Browser_Start(form_, Value());
    EXPECT_EQ(rows_.back()->visibleFlag(), c.shown) << c.y;
    EXPECT_TRUE(rows_[18]->visibleFlag()) << c.y;
    EXPECT_EQ(b().nMaxCursorZeilen.asInt(), c.cursorRows) << c.y;
    EXPECT_EQ(shown(), range(1, 20)) << c.y;
  }
}

// Each case: keys pressed from the first page, then the rows and the cursor.
struct MoveCase {
  const char* name;
  std::vector<int> keys;
  int firstRecord;  // record of row 1 afterwards
  int cursorRow;
};

TEST_F(BrowserTest, KeysMoveTheCursorAndThePage) {
  const std::vector<MoveCase> cases = {
      {"down within the page", {key::kDown, key::kDown}, 1, 3},
      {"down past the last row scrolls by one", std::vector<int>(10, key::kDown), 2, 10},
      {"page down starts after the last row", {key::kPgDn}, 11, 1},
      {"page up keeps the old first row in view", {key::kPgDn, key::kPgUp}, 2, 1},
      {"up on the first row at the top does nothing", {key::kUp}, 1, 1},
      {"end shows the last records and three empty rows", {key::kEnd}, 24, 7},
      {"end then home", {key::kEnd, key::kHome}, 1, 1},
      {"end then up from the last filled row moves the cursor", {key::kEnd, key::kUp}, 24, 6},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    makeTable(30);
    startBrowser("ALIAS = 'KUNDE'", 10);
    for (int k : c.keys) b().Steuerung(Value(k));
    EXPECT_EQ(static_cast<int>(b().rowRecno(1)), c.firstRecord);
    EXPECT_EQ(cursor(), c.cursorRow);
    EXPECT_EQ(kunde().recno(), b().rowRecno(cursor()));
    table::closeAll();
  }
}

TEST_F(BrowserTest, DownOnTheLastRecordScrollsOncePastTheEndThenGivesTheKeyBack) {
  makeTable(12);
  startBrowser("ALIAS = 'KUNDE'", 10);
  b().load(Value(key::kPgDn));  // rows 11, 12 and empty ones
  b().load(Value(key::kHome));
  for (int i = 0; i < 9; ++i) b().Steuerung(Value(key::kDown));  // cursor on row 10 = record 10
  EXPECT_EQ(b().CursorNavigation(Value(key::kDown), Value(), Value()), 0);
  EXPECT_EQ(shown(), range(2, 11));
  EXPECT_EQ(b().CursorNavigation(Value(key::kDown), Value(), Value()), 0);
  EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(b().CursorNavigation(Value(key::kDown), Value(), Value()), 0);
  EXPECT_EQ(shown().back(), 0);  // once past the end
  Value same = b().load(Value(key::kDown));
  EXPECT_EQ(same.asInt(), key::kDown);
}

TEST_F(BrowserTest, ConditionAndFilterDecideWhichRecordsAreRows) {
  makeTable(30);
  startBrowser("ALIAS = 'KUNDE'\nBEDINGUNG = KUNDE->NR <= 20\nFILTER = '.and.KUNDE->GRUPPE = \"A\"'", 5);
  EXPECT_EQ(b().cFilter.text(), "KUNDE->GRUPPE = \"A\"");  // the leading ".and." is dropped
  EXPECT_EQ(shown(), (std::vector<int>{1, 3, 5, 7, 9}));
  b().load(Value(key::kEnd));
  EXPECT_EQ(shown(), (std::vector<int>{17, 19, 0, 0, 0}));
  EXPECT_EQ(num(b().nEndeRecno), 19);
  // A new filter through the text command: the page starts at the first
  // shown row that still qualifies, the cursor stays on its record.
  b().load(Value(key::kHome));
  b().Steuerung(Value(key::kDown));  // record 3
  INISet(b().aProjINI, b().nRubrikNr, "FILTER", Value("KUNDE->NR <> 1"));
  b().load(Value("FILTER"));
  EXPECT_EQ(shown(), (std::vector<int>{3, 4, 5, 6, 7}));
  EXPECT_EQ(cursor(), 1);
  EXPECT_EQ(kunde().recno(), 3u);
}

TEST_F(BrowserTest, ThumbReleasedOnAPageMultipleStaysOnItsRecord) {
  makeTable(60);
  startBrowser("ALIAS = 'KUNDE'", 10);
  // (position, first record shown, cursor row)
  const std::vector<std::array<int, 3>> cases = {{25, 21, 5}, {30, 21, 10}, {31, 31, 1}, {1, 1, 1}, {3, 1, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    b().oVScroll_Go(c[0]);
    EXPECT_EQ(static_cast<int>(b().rowRecno(1)), c[1]);
    EXPECT_EQ(cursor(), c[2]);
    EXPECT_EQ(static_cast<int>(kunde().recno()), c[0]);
  }
}

TEST_F(BrowserTest, RangeEndIsFoundInTheBrowsersOrderWhateverTheTableHad) {
  // Names descending with the record number: in name order the last record
  // of the range is record 1, in record order record 20.
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back(std::string(1, static_cast<char>('Z' - i)));
  makeTable(20, names);
  kunde().setOrder(0);
  startBrowser("ALIAS = 'KUNDE'\nINDEXORDER = 1\nGOTO = -2", 5);
  EXPECT_EQ(num(b().nEndeRecno), 1);
  EXPECT_EQ(num(b().nStartRecno), 20);
  EXPECT_EQ(shown(), (std::vector<int>{20, 19, 18, 17, 16}));
  kunde().setOrder(0);
  b().nIndexOrder = Value(1);
  EXPECT_EQ(b().SeekEnde(), 1);
}

TEST_F(BrowserTest, GotoRecordAndViewValuesRoundTrip) {
  makeTable(100);
  startBrowser("ALIAS = 'KUNDE'", 10);
  b().load(Value("GOTO"), 57);
  EXPECT_EQ(kunde().recno(), 57u);
  EXPECT_EQ(b().rowRecno(cursor()), 57u);
  Value row, first;
  Value r = b().Datenladen(Value("WERTE"), row, first, false);
  EXPECT_EQ(r.asInt(), 0);
  const std::vector<int> before = shown();
  b().load(Value(key::kHome));
  b().load(Value("GOWERTE"), num(row), first);
  EXPECT_EQ(shown(), before);
  EXPECT_EQ(cursor(), row.asInt());
}

// GOTO to a record on the page moves the cursor only, up to the page's
// last row: the rows stay where the mouse found them.  A record off the
// page loads a page with it about in the middle.
TEST_F(BrowserTest, GotoARecordOnThePageKeepsThePage) {
  makeTable(30);
  startBrowser("ALIAS = 'KUNDE'", 10);
  for (int rec : {4, 10, 1}) {
    b().load(Value("GOTO"), rec);
    EXPECT_EQ(shown(), range(1, 10)) << rec;
    EXPECT_EQ(cursor(), rec);
    EXPECT_EQ(kunde().recno(), static_cast<std::uint32_t>(rec));
  }
  b().load(Value("GOTO"), 20);
  EXPECT_EQ(b().rowRecno(cursor()), 20u);
  EXPECT_GT(cursor(), 1);
  EXPECT_LT(cursor(), 10);
}

TEST_F(BrowserTest, BusyBrowserRefusesMovesButRunsTheGateWords) {
  makeTable(30);
  startBrowser("ALIAS = 'KUNDE'", 10);
  b().DeAktiv = Value(true);
  EXPECT_EQ(b().load(Value(key::kPgDn)).asInt(), 1);
  EXPECT_EQ(b().load(Value("PGDN")).asInt(), 1);
  EXPECT_EQ(shown(), range(1, 10));
  b().load(Value("GOTO"), 25);
  EXPECT_EQ(b().rowRecno(cursor()), 25u);
  EXPECT_FALSE(b().DeAktiv.isTrue());  // going to a record lowers the flag for good
}

TEST_F(BrowserTest, EmptyAliasLoadsNothing) {
  makeTable(3);
  startBrowser("ALIAS = ''", 4);
  EXPECT_EQ(len(b().aDaten), 0u);
  EXPECT_EQ(b().load(Value(key::kDown)).asInt(), 0);
}

TEST_F(BrowserTest, PositioningWords) {
  makeTable(40);
  startBrowser("ALIAS = 'KUNDE'\nKOPF-SORTIERUNG = {0, 1}", 5);
  // SETCURSOR: the cursor goes to the row of the table's record, or the
  // page starts there.
  kunde().goTo(4);
  b().load(Value("SETCURSOR"));
  EXPECT_EQ(cursor(), 4);
  EXPECT_EQ(shown(), range(1, 5));
  kunde().goTo(17);
  b().load(Value("SETCURSOR"));
  EXPECT_EQ(shown(), range(17, 21));
  EXPECT_EQ(cursor(), 1);
  // SETINDEX: another order (name order: N1001 ... in record order too, so
  // the rows stay numbered alike) with the header column that denotes it.
  b().load(Value("SETINDEX"), 1, Value(30));
  EXPECT_EQ(kunde().order(), 1);
  EXPECT_EQ(inum(at(b().aSortSchalter, 1)), 2);
  EXPECT_EQ(shown(), range(30, 34));
  // SORTSEEK: sort by order 1 and seek a key; a key only filtered records
  // have ends on the first page.
  b().load(Value("SORTSEEK"), 1, Value("N1012"));
  EXPECT_EQ(shown(), range(12, 16));
  EXPECT_EQ(cursor(), 1);
  b().cFilter = Value("KUNDE->NR <> 20");
  b().load(Value("SORTSEEK"), 1, Value("N1020"));
  EXPECT_EQ(shown(), range(1, 5));
  // ENDE begins with END: the last page.
  b().load(Value("ENDE"));
  EXPECT_EQ(shown(), (std::vector<int>{39, 40, 0, 0, 0}));
}

// A record sought near the end of the range starts a short page; the
// cursor goes to the record, not to the last row the page still has
// below the row the cursor stood on before.
TEST_F(BrowserTest, SetIndexNearTheEndPutsTheCursorOnTheRecord) {
  makeTable(40);
  startBrowser("ALIAS = 'KUNDE'\nKOPF-SORTIERUNG = {0, 1}", 5);
  for (int i = 0; i < 4; ++i) b().Steuerung(Value(key::kDown));
  ASSERT_EQ(cursor(), 5);
  b().load(Value("SETINDEX"), 1, Value(38));
  EXPECT_EQ(b().rowRecno(cursor()), 38u);
  EXPECT_EQ(kunde().recno(), 38u);
}

TEST_F(BrowserTest, MarkingWords) {
  makeTable(12);
  startBrowser("ALIAS = 'KUNDE'\nFILTER = 'KUNDE->NR <> 2'", 5);
  auto marks = [this] {
    std::vector<int> v;
    for (const Value& m : b().aMarkierung.arr().items) v.push_back(static_cast<int>(m.asInt()));
    return v;
  };
  b().load(Value("AKTUELLESEITE_MARKIEREN"));
  EXPECT_EQ(marks(), (std::vector<int>{1, 3, 4, 5, 6}));
  b().load(Value("AKTUELLESEITE_MARKIEREN"));  // nothing twice
  EXPECT_EQ(marks().size(), 5u);
  b().load(Value(key::kPgDn));
  b().load(Value("AKTUELLESEITE_MARKIEREN"));
  b().load(Value(key::kHome));
  b().load(Value("AKTUELLESEITE_DE_MARKIEREN"));  // marks of other pages stay
  EXPECT_EQ(marks(), (std::vector<int>{7, 8, 9, 10, 11}));
  b().load(Value("ALLESMARKIEREN"));  // something was marked: all go
  EXPECT_TRUE(marks().empty());
  b().load(Value("ALLESMARKIEREN"));
  EXPECT_EQ(marks(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  lang::declarePrivate("nSumme", Value(0));
  Value action("nSumme := nSumme + KUNDE->NR"), final("nSumme := -nSumme");
  b().Datenladen(Value("MARKIERLAUF"), action, final, false);
  EXPECT_EQ(lang::getVariable("nSumme").asInt(), -76);
  EXPECT_TRUE(marks().empty());
  EXPECT_EQ(shown()[0], 1);
}

}  // namespace
}  // namespace qx::browser::test
