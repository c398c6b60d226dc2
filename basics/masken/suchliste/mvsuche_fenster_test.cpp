// The list object as its window and by name: the dialog's methods answer on
// it, the members and methods of the class are there for the functions the
// buttons call, and the cell marks run from the cursor, which a right click
// leaves where it is.
#include <gtest/gtest.h>

#include <filesystem>

#include "basics/masken/suchliste/qxsuche.h"
#include "basics/masken/suchliste/suchliste_testutil.h"
#include "platform/gui/event.h"

namespace qx::suchliste::test {
namespace {

using gui::key::kDown;

// Group B in index order: BERTA 1, DORA 4, EMIL 5, GUSTAV 7, IDA 9,
// JULIUS 10, KARL 11.
const std::vector<PwSatz> kSaetze = {
    {"BERTA", "B", "Zell"}, {"ANTON", "A", "Ulm"},  {"CESAR", "C", "Hof"},    {"DORA", "B", "Mainz"},
    {"EMIL", "B", "Aue"},   {"FRITZ", "A", "Ulm"},  {"GUSTAV", "B", "Celle"}, {"HEINZ", "C", "Hof"},
    {"IDA", "B", "Bonn"},   {"JULIUS", "B", ""},    {"KARL", "B", "Dorf"},    {"LUDWIG", "A", "Ulm"},
};

class ListWindow : public SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    pw(kSaetze);
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aGesehen", Value());
    gui::driver::useVirtualClock(36000);
  }
  void TearDown() override {
    scope_.reset();
    SuchlisteTest::TearDown();
  }
  static void script(std::vector<Value> steps) { gui::driver::script(Value::array(std::move(steps))); }
  static Value step(const char* cmd, Value arg) { return Value::array({Value(cmd), std::move(arg)}); }
  static Value seen(const char* expr) {
    return step("EVAL", Value(std::string("aGesehen := ") + expr));
  }
  static void suche() {
    lang::eval("DBSELECTAREA('PW')");
    QXSUCHE("PWSUCHE", Value("PW"), Value(""));
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(ListWindow, TheListObjectIsItsWindow) {
  pwSuche("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  area().goTo(1);
  // The moved list keeps its place in the temp folder's mask settings.
  std::filesystem::create_directories(native("c/QX5/TEMP"));
  setPublic("aMenuInfoLocal", Value());
  script({seen("{oQXHaupt:className(), oQXHaupt:isDerivedFrom('GuiDialog'), oQXHaupt:setPos({120, 80}), "
               "oQXHaupt:currentPos(), oQXHaupt:oBrowse:setParent():setParent() == oQXHaupt:drawingArea}"),
          Value(27)});
  suche();
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aGesehen")), "{\"MVSuche\", .T., {120, 80}, {120, 80}, .T.}");
}

TEST_F(ListWindow, MembersAndMethodsByName) {
  pwSuche("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  area().goTo(1);
  // The types of the members, then the moves over the range of group B.
  script({seen("{oQXHaupt:nBrowseBreite, oQXHaupt:nBrowseHoehe, oQXHaupt:nDisplaySeite, "
               "ValType(oQXHaupt:nIndexTop) + ValType(oQXHaupt:nIndexBottom) + ValType(oQXHaupt:nIndexRecno), "
               "ValType(oQXHaupt:asort), oQXHaupt:cSortProgress, oQXHaupt:tfBMP_ICO, oQXHaupt:TPOSSecunden, "
               "oQXHaupt:TPOSWerte}"),
          step("EVAL", Value("AAdd(aGesehen, {oQXHaupt:QxGoBottom():className(), PW->(RecNo()), oQXHaupt:QxSkip(1), "
                             "oQXHaupt:QxGoTop():className(), PW->(RecNo()), oQXHaupt:QxSkip(2), PW->(RecNo()), "
                             "oQXHaupt:QxSkipO(-1), PW->(RecNo()), oQXHaupt:QxGoPos(1), "
                             "ValType(oQXHaupt:_PushButton(1)), oQXHaupt:RechteMausMenu():className(), "
                             "oQXHaupt:Sortierung():className(), oQXHaupt:QxSortGoTop():className(), "
                             "oQXHaupt:QxSortSkip(0)})")),
          Value(27)});
  suche();
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aGesehen")),
            "{8, 11, 0, \"NNN\", \"A\", \"\", .F., 0, \"\", "
            "{\"MVSuche\", 11, 0, \"MVSuche\", 1, 2, 5, -1, 4, 1, \"B\", \"GuiMenu\", \"MVSuche\", \"MVSuche\", 0}}");
}

// The block _PushButton gives is a button's action: bound to the button, a
// click presses it.
TEST_F(ListWindow, PushButtonBlockPressesTheButton) {
  pwSuche("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  area().goTo(1);
  script({Value(kDown), step("EVAL", Value("oQXHaupt:aPushButton[1][1]:activate := oQXHaupt:_PushButton(1)")),
          step("CLICK", Value("Ok"))});
  suche();
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 13);
  EXPECT_EQ(name(), "DORA");
}

// The block runs from the cursor to the right-clicked cell; the click does
// not move the cursor, so Enter afterwards chooses the cursor's record.
TEST_F(ListWindow, MarksRunFromTheCursorWhichARightClickLeavesAlone) {
  pwSuche("/T<Personen/T> /K2 /MSP /CELL /TKAL Q=13 Q=27 ");
  area().goTo(1);
  script({Value(kDown), step("RCLICK", Value("#C2R4")), Value::array({Value("MENU"), Value(1)}),
          seen("{oQXHaupt:oBrowse:rowPos(), oQXHaupt:aMarkierung}"), Value(13)});
  suche();
  const Value s = lang::getVariable("aGesehen");
  ASSERT_TRUE(s.isArray());
  EXPECT_EQ(s.arr().items[0].asInt(), 2) << "the cursor stays on its row";
  std::vector<std::string> keys;
  for (const Value& m : s.arr().items[1].arr().items) keys.push_back(m.arr().items[0].text());
  EXPECT_EQ(keys, (std::vector<std::string>{"000004002", "000005002", "000007002"}));
  EXPECT_EQ(name(), "DORA") << "Enter chooses the cursor's record";
}

}  // namespace
}  // namespace qx::suchliste::test
