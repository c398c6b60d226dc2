/*
 * Checks the lock markers and the right-mouse menus against a fixed set of rights. The fixture
 * loads these rights and registers a recording function; menu actions that call it show through a
 * shared list what really ran. A menu test scripts the choice first and opens the menu afterwards,
 * because the pop-up takes its answer from that script. The form's aRechteMausMenu member is then
 * read to see which section, element and menu object were used.
 */
#include "basics/masken/service/sperren.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"

namespace qx::service {
namespace {

using test::ServiceTest;

// DRUCK has no entry here, so it serves as the unlocked identifier; the three others carry
// different codes that all count as locked for a marker.
const char* kLocks = "KUNDE.MSK M= {{\"EXPORT\",\"2\"},{\"LOESCHEN\",\"1\"},{\"GEHEIM\",\"3\"}}\r\n";

// What the menu actions of the tests did.
std::vector<std::string>& actions() {
  // Being static, the list outlasts a test; SetUp clears it, and the loop over the menu choices
  // does so again per case.
  static std::vector<std::string> a;
  return a;
}
Value recordAction(lang::Args& args) {
  actions().push_back(args[0].isText() ? args[0].text() : "?");
  return Value();
}

class LockMarkers : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    rights(kLocks);
    lang::registerFunction("QXTEST_RM", &recordAction, "QXTEST");
    actions().clear();
  }
};

// The last row shows the two steps apart: without user locks nothing is locked, yet the marker is
// cut. "/SRR-EXPORT" leaves an empty text, since nothing stands before the marker.
TEST_F(LockMarkers, TextsAreCutAndTestedAgainstTheClerksRights) {
  struct Case {
    bool userLocks;
    const char* text;
    bool locked;
    const char* after;
  } cases[] = {
      {true, "Drucken /SRR-DRUCK", false, "Drucken"},
      {true, "Export   /SRR-EXPORT", true, "Export"},  // "2" counts as locked here
      {true, "Loeschen/SRR-LOESCHEN", true, "Loeschen"},
      {true, "Geheim /SRR-GEHEIM", true, "Geheim"},
      {true, "Ohne Marke", false, "Ohne Marke"},
      {true, "/SRR-EXPORT", true, ""},
      {false, "Loeschen /SRR-LOESCHEN", false, "Loeschen"},  // the clerk has no locks for the mask
  };
  for (const auto& c : cases) {
    markers(true, c.userLocks);
    Value text(c.text);
    EXPECT_EQ(Projekt_Gesperrt(text), c.locked) << c.text;
    EXPECT_EQ(text.text(), c.after) << c.text;
  }
}

TEST_F(LockMarkers, ListsDropLockedItemsThroughTheRegisteredFunction) {
  markers(true, true);
  lang::declarePrivate("aListe", lang::eval(R"({{"Drucken /SRR-DRUCK", 1}, {"Export /SRR-EXPORT", 2}, nil, 5,)"
                                            R"( {"Loeschen  /SRR-LOESCHEN"}, {1, "x /SRR-GEHEIM"}, "Text /SRR-GEHEIM"})"));
  // The @ passes the variable by reference: the call answers .f. for a list, and the filtered list
  // is found in the variable itself.
  EXPECT_EQ(Variable2Text(lang::eval("Projekt_Gesperrt(@aListe)")), ".f.");
  // Only items with a text in first place are tested, so {1, "x /SRR-GEHEIM"} and the bare last
  // text keep their markers, while EXPORT and LOESCHEN drop out and DRUCK loses its marker.
  EXPECT_EQ(Variable2Text(lang::getVariable("aListe")),
            R"({{"Drucken",1},nil,5,{1,"x /SRR-GEHEIM"},"Text /SRR-GEHEIM"})");
  struct Case {
    const char* command;
    const char* result;
  } cases[] = {
      {R"(QxGesperrt("EXPORT"))", ".t."},
      {R"(QxGesperrt("DRUCK"))", ".f."},
      {R"(QxGesperrt("DRUCK", 1, 2))", "2"},
      {R"(QxGesperrt("GEHEIM", "rot", "gruen"))", "\"rot\""},
      {R"(Projekt_Gesperrt(17))", ".f."},
  };
  for (const auto& c : cases) EXPECT_EQ(Variable2Text(lang::eval(c.command)), c.result) << c.command;
}

// FELD holds five entries, of which the fourth carries the marker of a locked identifier. In the
// third the place of the check expression is empty, so LOESCHEN stands as fourth element and
// guards the action.
const char* kMenuMask =
    "[HAUPTMASKE]\n"
    "RECHTEMAUSMENU = {{\"Haupt\",'QXTEST_RM(\"haupt\")'}}\n"
    "[FELD]\n"
    "RECHTEMAUSMENU = {{\"Taste F10\", xbeK_F+10},{\"Aktion\",'QXTEST_RM(\"aktion\")', \"lHaken\"},"
    "{\"Gesperrt\",'QXTEST_RM(\"nie\")',, \"LOESCHEN\"},{\"Weg /SRR-GEHEIM\",'QXTEST_RM(\"weg\")'},"
    "{\"Frei\",'QXTEST_RM(\"frei\")', \".f.\", \"DRUCK\"}}\n"
    "[LEER]\n"
    "X = 1\n";

Value element(const char* cls, const char* rubrik) {
  Value e = test::newObject(cls);
  if (rubrik) lang::objectSet(e, "cRubrik", Value(rubrik));
  return e;
}

Value openMenu(const Value& form) { return lang::objectGet(form, "aRechteMausMenu").arr().items[2]; }

Value step(const char* kind, int n) { return Value::array({Value(kind), Value(n)}); }

TEST_F(LockMarkers, RightMouseMenuRunsTheChosenItem) {
  mask(kMenuMask);
  markers(true, true);
  lang::declarePrivate("lHaken", Value(true));
  Value feld = element("QXTEST_SRVELEMENT", "FELD");
  const Value pos = Value::array({Value(10), Value(20)});
  struct Case {
    int item;
    const char* action;  // nullptr: none
    const char* shown;   // a message mask shown, or nullptr
  } cases[] = {
      {1, nullptr, nullptr},       // a key: reaches KeyboardSteuerung
      {2, "aktion", nullptr},
      {3, nullptr, "GESPERRT"},    // its identifier is locked: not run
      {4, "frei", nullptr},        // the locked "Weg" is gone, so item 4 is "Frei"
  };
  Value first;
  for (const auto& c : cases) {
    actions().clear();
    dialogs::reset();
    dialogs::installHeadless();
    gui::driver::script(Value::array({step("MENU", c.item)}));
    Projekt_RechteMausMenuGesamt(feld, pos);
    Value menu = openMenu(form);
    ASSERT_TRUE(menu.isObject());
    EXPECT_EQ(test::callMethodInt(menu, "numItems"), 4);
    EXPECT_TRUE(lang::objectGet(form, "aRechteMausMenu").arr().items[0].sameReference(feld));
    EXPECT_EQ(Variable2Text(lang::objectGet(form, "aRechteMausMenu").arr().items[3]), "{10,20}");
    EXPECT_EQ(actions(), c.action ? std::vector<std::string>{c.action} : std::vector<std::string>{}) << c.item;
    auto shown = dialogs::menuMasks();
    EXPECT_EQ(shown.empty() ? "" : shown.back(), c.shown ? c.shown : "") << c.item;
    if (!first.isObject()) first = menu;
  }
  // The element gathers its keys over all four rounds, and only item 1 has a key as action, so
  // exactly one entry is expected.
  EXPECT_EQ(Variable2Text(lang::objectGet(feld, "aKeys")), "{65657}");
  // Each new menu replaced the one before: the first is emptied and gone.
  EXPECT_FALSE(openMenu(form).sameReference(first));
  EXPECT_EQ(test::callMethodInt(first, "numItems"), 0);
}

TEST_F(LockMarkers, CheckMarksFollowTheirExpressionsAtPopUp) {
  mask(kMenuMask);
  Value feld = element("QXTEST_SRVELEMENT", "FELD");
  // The variable changes between the two rounds while the mask stays the same, so a check mark
  // kept from the first pop-up would make the second round fail.
  for (bool haken : {true, false}) {
    lang::declarePrivate("lHaken", Value(haken));
    gui::driver::script(Value::array({step("MENU", 0)}));  // closed without a choice
    Projekt_RechteMausMenuGesamt(feld, Value());
    Value menu = openMenu(form);
    // Without markers the locked "Weg" stays: five items.
    EXPECT_EQ(test::callMethodInt(menu, "numItems"), 5);
    EXPECT_EQ(test::callMethod(menu, "isItemChecked", {Value(2)}).isTrue(), haken);
    EXPECT_FALSE(test::callMethod(menu, "isItemChecked", {Value(1)}).isTrue());  // two elements: never
    EXPECT_FALSE(test::callMethod(menu, "isItemChecked", {Value(5)}).isTrue());  // ".f."
  }
  EXPECT_TRUE(actions().empty());
}

TEST_F(LockMarkers, TheSectionIsChosenByTheElement) {
  mask(kMenuMask);
  lang::declarePrivate("lHaken", Value(false));
  struct Case {
    const char* what;
    Value element;
    const char* section;  // nullptr: no menu
  } cases[] = {
      {"own menu and a block", element("QXTEST_SRVELEMENT", "FELD"), "FELD"},
      {"only a block", element("QXTEST_SRVPLAIN", "LEER"), nullptr},
      {"section without menu", element("QXTEST_SRVPLAIN", "LEER"), "HAUPTMASKE"},
      {"no section member", element("QXTEST_SRVPLAIN", nullptr), "HAUPTMASKE"},
  };
  // The first element has both a menu section and a block and must still open FELD; for the second
  // the block must suppress the HAUPTMASKE menu.
  lang::objectSet(cases[0].element, "rbclick", test::block());
  lang::objectSet(cases[1].element, "rbclick", test::block());
  for (auto& c : cases) {
    // A fresh state keeps the menu of the row before from passing as this row's result.
    lang::objectSet(form, "aRechteMausMenu", Value::array({Value(), Value(), Value(), Value()}));
    gui::driver::script(Value::array({step("MENU", 0)}));
    Projekt_RechteMausMenuGesamt(c.element, Value());
    Value state = lang::objectGet(form, "aRechteMausMenu");
    if (c.section) {
      EXPECT_EQ(Variable2Text(state.arr().items[1]), "\"" + std::string(c.section) + "\"") << c.what;
      EXPECT_TRUE(state.arr().items[2].isObject()) << c.what;
    } else {
      EXPECT_TRUE(state.arr().items[2].isNil()) << c.what;
    }
    // The row that opens no menu leaves its scripted step behind; clearing it keeps the rows
    // apart.
    gui::driver::clearScript();
  }
  // Without any menu in the mask nothing opens.
  mask("[HAUPTMASKE]\nX = 1\n");
  lang::objectSet(form, "aRechteMausMenu", Value::array({Value(), Value(), Value(), Value()}));
  Projekt_RechteMausMenuGesamt(element("QXTEST_SRVPLAIN", nullptr), Value());
  EXPECT_TRUE(lang::objectGet(form, "aRechteMausMenu").arr().items[2].isNil());
}

}  // namespace
}  // namespace qx::service
