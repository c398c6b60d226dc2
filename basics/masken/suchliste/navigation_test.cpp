// The record source of a search list, without a window.
#include "basics/masken/suchliste/navigation.h"

#include "basics/masken/suchliste/suchliste_testutil.h"

namespace qx::suchliste::test {
namespace {

// Index order (GRP+NAME): A Anton 2, Fritz 6, Ludwig 12; B Berta 1, Dora 4,
// Emil 5, Gustav 7, Ida 9, Julius 10, Karl 11; C Cesar 3, Heinz 8.
const std::vector<PwSatz> kSaetze = {
    {"BERTA", "B", "Zell"},  {"ANTON", "A", "Ulm"},    {"CESAR", "C", "Hof"},   {"DORA", "B", ""},
    {"EMIL", "B", "Aue"},    {"FRITZ", "A", "Ulm"},    {"GUSTAV", "B", "Mainz"}, {"HEINZ", "C", "Hof"},
    {"IDA", "B", " "},       {"JULIUS", "B", "Bonn"},  {"KARL", "B", "Celle"},   {"LUDWIG", "A", "Ulm"},
};

// Works on the twelve records above; the record number is the place in the list, counted from 1.
class NavigationTest : public SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    pw(kSaetze);
  }
  // The list over group B, as set-up makes it from the condition record.
  Navigation gruppeB(bool keyNumbers) {
    // One text serves twice: as the condition tested on landing and as the source of the seek
    // value "B".
    const std::string c = "GRP = \"B\"";
    Navigation nav("PW", BedingungBauen("PW", c));
    nav.OrdKeyNo = keyNumbers;
    nav.aSeek = Schluesselbereich::aus(Value::array({Value("PW"), Value(1), Value(nav.SeekWertErmitteln(c))}));
    return nav;
  }
  // Puts the list on a record by name. QxGoRecno reads the bounds on the way, which the skips
  // need; an unknown name leaves the list untouched.
  void auf(Navigation& nav, const char* n) {
    for (std::uint32_t r = 1; r <= kSaetze.size(); ++r)
      if (std::string(kSaetze[r - 1].name) == n) nav.QxGoRecno(r);
  }
};

TEST_F(NavigationTest, ConditionIsBoundToTheAlias) {
  EXPECT_EQ(BedingungBauen("PW", "GRP = 'B'  "), "PW-> ( ! EOF() .and. ! BOF() .and.GRP = 'B')");
  // A condition of blanks leaves just the two tests for the ends of the table.
  EXPECT_EQ(BedingungBauen("PW", "   "), "PW-> ( ! EOF() .and. ! BOF() )");
}

TEST_F(NavigationTest, BoundsComeFromTheSeekValue) {
  Navigation nav = gruppeB(true);
  EXPECT_EQ(nav.aSeek.wert.text(), "B");
  // Another area is selected on purpose: the moves must reach PW through the alias and leave this
  // selection alone.
  lang::eval("DBSELECTAREA('MENU')");
  nav.QxGoRecno(0);
  EXPECT_EQ(nav.nRecnoTop, 1) << "BERTA";
  EXPECT_EQ(nav.nRecnoBottom, 11) << "Karl: the record before the soft seek of C";
  // Three A records come first, so group B has the keys 4 to 10, and its scroll range is 10 - 4 +
  // 1 = 7.
  EXPECT_EQ(nav.nIndexTop, 4);
  EXPECT_EQ(nav.nIndexBottom, 10);
  EXPECT_EQ(recno(), 11) << "0 stands on the bottom record when it fits";
  EXPECT_EQ(table::currentArea()->alias(), "MENU") << "the selected area stays selected";
  EXPECT_EQ(nav.scrollLetzte(), 7);
  // Record 3 is CESAR of group C.
  nav.QxGoRecno(3);
  EXPECT_EQ(recno(), 1) << "a record outside the condition puts the list on its top";
  EXPECT_EQ(nav.scrollAktuell(), 1);
}

// Both modes must report the same distances. The key-number mode takes them from the keys, GUSTAV
// 7 to KARL 10 being 3, while the walking mode counts steps. EMIL with -2 lands on BERTA at once
// and needs no walk; KARL with 1 walks and comes back to its start.
TEST_F(NavigationTest, SkipsStopAtTheBounds) {
  struct Case {
    bool keyNumbers;
    const char* von;
    long long skip, moved;
    const char* landet;
  } cases[] = {
      {true, "GUSTAV", 5, 3, "KARL"},    {true, "GUSTAV", -10, -3, "BERTA"}, {true, "GUSTAV", 2, 2, "JULIUS"},
      {true, "BERTA", -1, 0, "BERTA"},   {false, "GUSTAV", 5, 3, "KARL"},    {false, "GUSTAV", -10, -3, "BERTA"},
      {false, "BERTA", -1, 0, "BERTA"},  {false, "EMIL", -2, -2, "BERTA"},   {false, "KARL", 1, 0, "KARL"},
  };
  for (const Case& c : cases) {
    Navigation nav = gruppeB(c.keyNumbers);
    auf(nav, c.von);
    EXPECT_EQ(nav.skip(c.skip), c.moved) << c.von << " " << c.skip << " keys " << c.keyNumbers;
    EXPECT_EQ(name(), c.landet) << c.von << " " << c.skip << " keys " << c.keyNumbers;
    // The area and the list's own record must agree after a stopped skip as well.
    EXPECT_EQ(static_cast<long long>(recno()), nav.nRecno) << c.von << " " << c.skip;
  }
}

TEST_F(NavigationTest, KeyNumbersFollowTheRows) {
  Navigation nav = gruppeB(true);
  nav.QxGoRecno(1);
  // BERTA has key 4 and three rows on GUSTAV has 7, which is scroll position 7 - 4 + 1 = 4.
  nav.skip(3);
  EXPECT_EQ(name(), "GUSTAV");
  EXPECT_EQ(nav.scrollAktuell(), 4);
  EXPECT_EQ(nav.goPos(6), 6);
  EXPECT_EQ(name(), "JULIUS");
  EXPECT_EQ(nav.scrollAktuell(), 6);
  nav.goBottom();
  EXPECT_EQ(name(), "KARL");
  nav.goTop();
  EXPECT_EQ(name(), "BERTA");
  EXPECT_EQ(nav.zeilenSaetze(2), (std::vector<std::uint32_t>{1, 4, 5}));
  EXPECT_EQ(name(), "BERTA") << "the rows are read without moving the list";
}

// No key begins with "X", so the top becomes 0 and the moves return 0. Going to the top or bottom
// means going to record 0, which is end of file.
TEST_F(NavigationTest, NothingFits) {
  const std::string c = "GRP = \"X\"";
  Navigation nav("PW", BedingungBauen("PW", c));
  nav.aSeek = Schluesselbereich::aus(Value::array({Value("PW"), Value(1), Value(nav.SeekWertErmitteln(c))}));
  nav.QxGoRecno(2);
  EXPECT_EQ(nav.nRecnoTop, 0);
  EXPECT_EQ(nav.nRecnoBottom, 0);
  EXPECT_EQ(nav.skip(1), 0);
  EXPECT_EQ(nav.skip(-1), 0);
  EXPECT_EQ(nav.goPos(3), 0);
  nav.goTop();
  EXPECT_TRUE(area().eof());
  nav.goBottom();
  EXPECT_TRUE(area().eof());
}

// With aSeek left empty the bounds are the two ends of the index order, keys 1 and 12, so a skip
// of 100 from the top moves 11.
TEST_F(NavigationTest, WithoutKeyRangeTheWholeOrder) {
  Navigation nav("PW", BedingungBauen("PW", ""));
  nav.QxGoRecno(0);
  EXPECT_EQ(nav.nRecnoTop, 2) << "ANTON";
  EXPECT_EQ(nav.nRecnoBottom, 8) << "HEINZ";
  nav.goTop();
  EXPECT_EQ(nav.skip(100), 11);
  EXPECT_EQ(recno(), 8u);
}

TEST_F(NavigationTest, SeekValueOfTheConditionText) {
  lang::PrivateScope scope;
  lang::declarePrivate("cX", Value("C"));
  // The fallback for a rejected condition is taken from the current record's key: BERTA in group B
  // has a key starting "BB".
  area().goTo(1);
  struct Case {
    const char* text;
    const char* seek;
    const char* message;
  } cases[] = {
      {"GRP == \"B\"", "B", nullptr},
      {"GRP = cX", "C", nullptr},
      {"GRP > \"B\"", "BB", "Bedingung falsch ! GRP > \"B\""},
      {"GRP >= \"B\"", "BB", "Bedingung falsch ! GRP >= \"B\""},
      {"GRP = \"B\" .and. NAME = \"X\"", "BB", "Bedingung falsch ! GRP = \"B\" .and. NAME = \"X\""},
      {"GRP == gibtsnicht", "xxxxxx", "Bedingung falsch ! gibtsnicht"},
  };
  Navigation nav("PW", BedingungBauen("PW", ""));
  // GRP and the index key carry no alias here, so they can be read only if the method selects PW
  // itself, and MENU must be selected again at the end.
  lang::eval("DBSELECTAREA('MENU')");
  for (const Case& c : cases) {
    // Clears the boxes of the case before, so that the count of one below belongs to this text.
    dialogs::reset();
    EXPECT_EQ(nav.SeekWertErmitteln(c.text), c.seek) << c.text;
    auto boxes = dialogs::messageBoxes();
    if (c.message) {
      ASSERT_EQ(boxes.size(), 1u) << c.text;
      EXPECT_EQ(boxes[0].text, c.message);
    } else {
      EXPECT_TRUE(boxes.empty()) << c.text;
    }
  }
  EXPECT_EQ(table::currentArea()->alias(), "MENU");
  area().setOrder(0);
  EXPECT_EQ(nav.SeekWertErmitteln("GRP == \"B\""), "") << "no active order, no seek value";
}

TEST_F(NavigationTest, NavigationModeChoice) {
  EXPECT_TRUE(SchluesselNummernModus(area(), "", ""));
  EXPECT_FALSE(SchluesselNummernModus(area(), "/X SCROLL=off", ""));
  EXPECT_TRUE(SchluesselNummernModus(area(), "/X SCROLL=OFF", "")) << "exact case";
  // The six characters after "=" are "5" and five blanks; 5 is below the twelve records, so the
  // list walks.
  EXPECT_FALSE(SchluesselNummernModus(area(), "", "/scroll-off=5     /Y"));
  // A limit equal to the record count is not exceeded.
  EXPECT_TRUE(SchluesselNummernModus(area(), "", "SCROLL-OFF=12"));
  EXPECT_TRUE(SchluesselNummernModus(area(), "", "SCROLL-OFF=0"));
  // A filter alone forces the walking mode, with no switch given.
  lang::eval("PW->(DBSETFILTER({|| GRP = 'B'}, \"GRP = 'B'\"))");
  EXPECT_FALSE(SchluesselNummernModus(area(), "", ""));
}

TEST_F(NavigationTest, SortedSetOrdersByValueBlanksLast) {
  Navigation nav = gruppeB(true);
  nav.QxGoRecno(0);
  // The towns come as Aue, Bonn, Celle, Mainz, Zell. DORA and IDA have blank ones, go last, and
  // keep their index order because the sort is stable.
  nav.cSort = "QXSORT_OHNE_LEER(PW->ORT)";
  nav.Sortierung();
  ASSERT_TRUE(nav.sortiert());
  std::vector<std::uint32_t> order;
  for (const auto& e : nav.asort) order.push_back(e.first);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{5, 10, 11, 7, 1, 4, 9}));
  EXPECT_EQ(name(), "EMIL");
  // Goes from row 1 to row 3; the skip of 10 then stops on row 7 and reports 4.
  nav.skip(2);
  EXPECT_EQ(nav.skip(10), 4) << "from row 3 of 7";
  EXPECT_EQ(name(), "IDA");
  nav.goPos(2);
  // From row 2 just one row is left above.
  EXPECT_EQ(nav.skip(-5), -1);
  // While sorted the physical position is the row, 1, and not EMIL's record number 5.
  EXPECT_EQ(nav.physPos(), 1);
  EXPECT_EQ(nav.goPos(8), 0);
  // Record 4 is DORA; with cSort set the call returns before it touches the area.
  nav.QxGoRecno(4);
  EXPECT_EQ(name(), "EMIL") << "standing on a record does nothing while sorted";
  nav.cSort.clear();
  nav.Sortierung();
  EXPECT_FALSE(nav.sortiert());
}

TEST_F(NavigationTest, EmptySortedSetStandsAtEndOfFile) {
  Navigation nav = gruppeB(true);
  nav.QxGoRecno(0);
  // No record has this town. The set counts as sorted but holds no rows, so the top becomes 0 and
  // the moves return 0.
  nav.cSortBeding = "PW->ORT == 'Nirgends'";
  nav.Sortierung();
  EXPECT_TRUE(nav.asort.empty());
  EXPECT_TRUE(area().eof()) << "Enter must not return a record the list does not show";
  EXPECT_EQ(nav.skip(1), 0);
  EXPECT_EQ(nav.goPos(1), 0);
  nav.goBottom();
  EXPECT_TRUE(area().eof());
}

TEST_F(NavigationTest, SortConditionKeepsIndexOrderAndProgressCanStop) {
  Navigation nav = gruppeB(false);
  nav.QxGoRecno(0);
  // Without cSort no sorting takes place and the condition alone picks the rows: BERTA, DORA, EMIL
  // and GUSTAV lie before 'H'. The walking mode makes no difference to the array.
  nav.cSortBeding = "PW->NAME < 'H'";
  nav.Sortierung();
  std::vector<std::uint32_t> order;
  for (const auto& e : nav.asort) order.push_back(e.first);
  EXPECT_EQ(order, (std::vector<std::uint32_t>{1, 4, 5, 7}));
  lang::PrivateScope scope;
  // Must exist before Sortierung runs, as the progress expression counts in it.
  lang::declarePrivate("nZaehl", Value(0));
  // Gives 1 on its third call, before the third record is added, so two rows remain.
  nav.cSortProgress = "(nZaehl := nZaehl + 1, IIF(nZaehl > 2, 1, 0))";
  nav.Sortierung();
  EXPECT_EQ(nav.asort.size(), 2u);
}

}  // namespace
}  // namespace qx::suchliste::test
