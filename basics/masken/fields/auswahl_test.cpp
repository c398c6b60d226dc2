// Check boxes and radio buttons in a running form: keys mark, the mark is
// stored by the value's type and the SET expressions, groups stay exclusive.
#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"

namespace qx::fields {
namespace {

// Each test binds variables, builds a mask as text and gives run() a list of steps: a plain number
// or text is a key, and a seeStep() expression is evaluated at that point. The results come back
// from seen() as texts in step order, so a changed step list needs its expected list changed too.
// Esc (27) ends each run.
class Choice : public test::EntryFormTest {};

// The text in extra follows the caption directly, so it must end with its own newline or the next
// section header would join its last line. An empty binding leaves out the EINGABEFELD line; a
// null one is not allowed, since its first character is read.
std::string section(const char* rubric, const char* kind, const char* binding, const char* extra = "") {
  return std::string("[") + rubric + "]\nOBJEKT=\"EM_" + kind + "\"\n" +
         (binding[0] ? std::string("EINGABEFELD=") + binding + "\n" : std::string()) + "CAPTION=\"" + rubric + "\"\n" +
         extra;
}

TEST_F(Choice, KeysMarkAndStoreByTypeAndSet) {
  bind("cJN", Value("N"));
  bind("nZahl", Value(1));
  bind("cListe", Value("B"));
  bind("nWahl", Value(1));
  // The fields count in mask order without the DIALOG line of the group: the three check boxes are
  // 1 to 3, R1 is 4 and R2 is 5. The expressions below rely on these positions.
  const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n" + section("JN", "CHECKBOX", "cJN") +
                        section("ZAHL", "CHECKBOX", "nZahl") + section("LISTE", "CHECKBOX", "cListe", "SET = \"=$A\"\n") +
                        "[GRUPPE]\nOBJEKT=\"DIALOG\"\n" + section("R1", "RADIOBUTTON", "nWahl", "SET = 1\n") +
                        section("R2", "RADIOBUTTON", "", "SET = 2\n");
  // Space turns cJN from "N" to "J", "n" clears nZahl from 1 to 0, and "j" adds the "A" of "=$A"
  // to the "B" in cListe, giving "BA". A Tab follows each of them before the first look. On R2
  // Space alone is enough: nWahl is already 2 without leaving the field.
  run(m, {Value(32), Value(9), Value("n"), Value(9), Value("j"), Value(9),
          seeStep("{cJN, nZahl, cListe, oProjekt:oEmask:aEingabeFelder[4]:getData()}"), Value(9), Value(32),
          seeStep("{nWahl, oProjekt:oEmask:aEingabeFelder[4]:getData(), oProjekt:oEmask:aEingabeFelder[5]:getData()}"),
          Value(27)});
  // R2 has no binding of its own, yet marking it writes its SET value 2 to the nWahl bound at R1
  // and takes the mark from R1.
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"J\",0,\"BA\",.t.}", "{2,.f.,.t.}"}));
}

// Left and Right move through a radio group as Up and Down do, and the last
// key is the one they became: Up (5) and Down (24), not Left and Right.
TEST_F(Choice, LeftAndRightAreRecordedAsUpAndDown) {
  bind("nWahl", Value(1));
  const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[GRUPPE]\nOBJEKT=\"DIALOG\"\n" +
                        section("R1", "RADIOBUTTON", "nWahl", "SET = 1\n") +
                        section("R2", "RADIOBUTTON", "", "SET = 2\n") + section("R3", "RADIOBUTTON", "", "SET = 3\n");
  // Right (65575) must be recorded as 24 and Left (65573) as 5. The real Down (65576) comes last
  // for comparison and gives the same 24 as Right.
  run(m, {Value(65575), seeStep("n_lkey"), Value(65573), seeStep("n_lkey"), Value(65576), seeStep("n_lkey"),
          Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"24", "5", "24"}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

class MultiLine : public test::EntryFormTest {};

TEST_F(MultiLine, DownLeavesOnlyFromTheLastLineAndStoresTheText) {
  bind("cText", Value("Text"));
  bind("b", Value("b"));
  // The second field S gives Down somewhere to go, so the focus rubric tells staying from leaving.
  const std::string m = "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[M]\nOBJEKT=\"EM_MLE\"\nEINGABEFELD=cText\n"
                        "POSSIZE={{1,1},{30,3}}\n[S]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=b\n";
  // The typed "ab" lands in front of "Text", so the first Down has not moved the insertion point
  // to the end. cText is read only after the second Down has left the field.
  run(m, {Value(65576), seeStep("{oProjekt:oEmask:oLastFocus:cRubrik, cText}"), Value("ab"), Value(65576),
          seeStep("{oProjekt:oEmask:oLastFocus:cRubrik, cText}"), Value(27)});
  // The first Down after entering stays (and stores the unchanged text: no
  // write); after typing, Down on the last line leaves with the text stored.
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"M\",\"Text\"}", "{\"S\",\"abText\"}"}));
}

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// List boxes: the bound value marks the entries, Space (or a click) stores
// the marks, the leave keys move on, an uneditable list never stores.
struct ListCase {
  const char* name;
  // The type counts as well as the value: 3 and "3" mark the same entry, but x keeps the type it
  // was bound with.
  Value bound;
  // Further key lines for the section [L], each ending with a newline.
  std::string extra;
  std::vector<Value> steps;  // after the start, before Esc
  // One text for each seeStep among the steps, in the same order.
  std::vector<std::string> expected;
};

class ListBoxField : public test::EntryFormTest, public ::testing::WithParamInterface<int> {};

const char* kList = "oProjekt:oEmask:aEingabeFelder[1]";
// Puts the marks and the stored x side by side, so a mark that was not stored shows up. Callers
// with nothing more to look at pass "0" as a filler.
std::string see(const std::string& what) { return std::string("{") + kList + ":getData(), x, " + what + "}"; }

std::vector<ListCase> listCases() {
  const char* texts = "SET = {\"Eins\",\"Zwei\",\"Drei\",\"Vier\",\"Fuenf\"}\n:markMode = 1\n";
  // Here the value is made of the entries' letters. "XB" marks entry 2 through "B"; "X" fits no
  // entry and is kept, so marking entries 1 and 3 stores "XAC".
  const char* letters = "SET = {{\"Apfel\",\"A\"},{\"Birne\",\"B\"},{\"Citrone\",\"C\"}}\n";
  using test::EntryFormTest;
  // The locked case sets the marks {1,3} and then asks for a store by name; both the marks and x
  // must still be those of "XB" afterwards.
  return {
      {"text entries by number", Value(3), texts,
       {EntryFormTest::seeStep(see("0")), test::arr({Value("EVAL"), Value(std::string(kList) + ":setData(5)")}), Value(32),
        EntryFormTest::seeStep(see("0"))},
       {"{{3},3,0}", "{{5},5,0}"}},
      {"text entries, number held as text", Value("3"), texts, {EntryFormTest::seeStep(see("0"))}, {"{{3},\"3\",0}"}},
      {"several marks keep foreign characters in front", Value("XB"), letters,
       {EntryFormTest::seeStep(see("0")), test::arr({Value("EVAL"), Value(std::string(kList) + ":setData({1,3})")}),
        Value(32), EntryFormTest::seeStep(see("0"))},
       {"{{2},\"XB\",0}", "{{1,3},\"XAC\",0}"}},
      {"locked list never stores", Value("XB"), std::string(letters) + ":UPR_Bedingung = \"1\"\n",
       {test::arr({Value("EVAL"), Value(std::string(kList) + ":setData({1,3})")}),
        test::arr({Value("EVAL"), Value(std::string(kList) + ":LesenSpeichern(.t.)")}),
        EntryFormTest::seeStep(see("0"))},
       {"{{2},\"XB\",0}"}},
      {"array item shows text, tab and the number", Value(2),
       "SET = {{\"Soll\",1},{\"Haben\",2}}\n:markMode = 1\n",
       {EntryFormTest::seeStep(see(std::string(kList) + ":getItem(1)"))}, {"{{2},2,\"Soll\t1\"}"}},
      {"Up and Down stay, Tab leaves", Value(1), texts,
       {Value(65576), Value(65574), EntryFormTest::seeStep("oProjekt:oEmask:oLastFocus:cRubrik"), Value(9),
        EntryFormTest::seeStep("oProjekt:oEmask:oLastFocus:cRubrik")},
       {"\"L\"", "\"S\""}},
  };
}

TEST_P(ListBoxField, MarksFollowTheBoundValue) {
  static const std::vector<ListCase> cases = listCases();
  // The parameter is used as an index without a range check, so the range given at the
  // instantiation must match the number of cases.
  const ListCase& c = cases[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  bind("x", c.bound);
  bind("y", Value("y"));
  const std::string m = std::string("[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[L]\nOBJEKT=\"EM_LISTBOX\"\nEINGABEFELD=x\n"
                                    "POSSIZE={{1,1},{30,5}}\n") +
                        c.extra + "[S]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=y\n";
  // The case list is shared and constant, so the steps are copied before the closing Esc is added.
  std::vector<Value> steps = c.steps;
  steps.push_back(Value(27));
  run(m, steps);
  EXPECT_EQ(seen(), c.expected);
}

// The upper bound is exclusive: 0 to 5 for six cases. A case added without raising it would never
// run.
INSTANTIATE_TEST_SUITE_P(Cases, ListBoxField, ::testing::Range(0, 6));

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// Combo boxes: the bound value chooses the shown entry, only an entry's own
// text is stored, an untouched field stores nothing, Space opens the list.
struct ComboCase {
  const char* name;
  Value bound;
  std::vector<Value> steps;  // after the start, before Esc
  std::vector<std::string> expected;
};

class ComboBoxField : public test::EntryFormTest, public ::testing::WithParamInterface<int> {};

const char* kCombo = "oProjekt:oEmask:aEingabeFelder[1]";
// Runs a method of the combo box by name. After setData("Citrone") the cases still need a Tab
// before they expect "C" in x.
Value comboEval(const std::string& call) { return test::arr({Value("EVAL"), Value(std::string(kCombo) + ":" + call)}); }
Value comboSee() {
  return test::EntryFormTest::seeStep(std::string("{") + kCombo + ":getData(), x, oProjekt:oEmask:oLastFocus:cRubrik}");
}

std::vector<ComboCase> comboCases() {
  // With the list closed, a typed letter stores at once: "b" goes to Birne, a second "b" to
  // Birne2, both with the value "B". With the list open, "c" only shows Citrone while x stays "A"
  // until Enter, which also moves the focus to S. Alt+Down, 327720, is Down (65576) plus 262144.
  return {
      {"the later of two equal values is shown", Value("B"), {comboSee()}, {"{\"Birne2\",\"B\",\"C\"}"}},
      {"no match shows the first entry; Tab stores nothing and moves", Value("X"), {comboSee(), Value(9), comboSee()},
       {"{\"Apfel\",\"X\",\"C\"}", "{\"Apfel\",\"X\",\"S\"}"}},
      {"an entry's text is stored as its value", Value("A"), {comboEval("setData(\"Citrone\")"), Value(9), comboSee()},
       {"{\"Citrone\",\"C\",\"S\"}"}},
      {"a text that is no entry is not stored", Value("A"), {comboEval("setData(\"Quitte\")"), Value(9), comboSee()},
       {"{\"Quitte\",\"A\",\"S\"}"}},
      {"Space opens the list and the focus stays; Down picks the next entry", Value("A"),
       {Value(32), test::EntryFormTest::seeStep(std::string(kCombo) + ":listBoxFocus()"), Value(65576), Value(13),
        comboSee()},
       {".t.", "{\"Birne\",\"B\",\"S\"}"}},
      {"a bound key runs its action, shows the new value's entry and keeps the focus", Value("A"),
       {Value(65655), comboSee()}, {"{\"Citrone\",\"C\",\"C\"}"}},
      // The keys a clerk knows from the window system's choice lists.
      {"Alt+Down opens the list; Down and Enter take the next entry", Value("A"),
       {Value(327720), test::EntryFormTest::seeStep(std::string(kCombo) + ":listBoxFocus()"), Value(65576), Value(13),
        comboSee()},
       {".t.", "{\"Birne\",\"B\",\"S\"}"}},
      {"F4 opens the list; Esc closes it, stores nothing and keeps the focus", Value("A"),
       {Value(65651), Value(65576), Value(27),
        test::EntryFormTest::seeStep(std::string("{") + kCombo + ":getData(), x, oProjekt:oEmask:oLastFocus:cRubrik, " +
                                     kCombo + ":listBoxFocus()}")},
       {"{\"Apfel\",\"A\",\"C\",.f.}"}},
      {"a typed letter takes the next entry beginning with it and keeps the focus", Value("A"),
       {Value("b"), comboSee(), Value("b"), comboSee(), Value("C"), comboSee()},
       {"{\"Birne\",\"B\",\"C\"}", "{\"Birne2\",\"B\",\"C\"}", "{\"Citrone\",\"C\",\"C\"}"}},
      {"a typed letter in the open list shows its entry; Enter takes it", Value("A"),
       {Value(32), Value("c"), comboSee(), Value(13), comboSee()},
       {"{\"Citrone\",\"A\",\"C\"}", "{\"Citrone\",\"C\",\"S\"}"}},
  };
}

TEST_P(ComboBoxField, ShowsAndStoresEntries) {
  static const std::vector<ComboCase> cases = comboCases();
  const ComboCase& c = cases[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  bind("x", c.bound);
  bind("y", Value("y"));
  // Birne and Birne2 share the value "B" on purpose of the first case and the repeated letter; key
  // 65655 sets x to "C" behind the field's back, so the box has to follow the variable.
  const std::string m =
      "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[C]\nOBJEKT=\"EM_COMBOBOX\"\nEINGABEFELD=x\n"
      "SET = {{\"Apfel\",\"A\"},{\"Birne\",\"B\"},{\"Birne2\",\"B\"},{\"Citrone\",\"C\"}}\n"
      "KEYBOARD = {65655,\"x:='C'\"}\n"
      "[S]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=y\n";
  std::vector<Value> steps = c.steps;
  steps.push_back(Value(27));
  run(m, steps);
  EXPECT_EQ(seen(), c.expected);
}

// Ten cases, 0 to 9; the bound has to grow with the list.
INSTANTIATE_TEST_SUITE_P(Cases, ComboBoxField, ::testing::Range(0, 10));

}  // namespace
}  // namespace qx::fields

namespace qx::fields {
namespace {

// A combo box whose condition gives 2 is locked and hidden; the shown text
// stays the bound value's entry and a store writes nothing.
TEST_F(ComboBoxField, HiddenByItsConditionAndNeverStores) {
  // This is a TEST_F on a fixture that also takes parameters, so GetParam() must not be called
  // here.
  bind("x", Value("B"));
  bind("y", Value("y"));
  const std::string m =
      "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n[C]\nOBJEKT=\"EM_COMBOBOX\"\nEINGABEFELD=x\n"
      "SET = {{\"Apfel\",\"A\"},{\"Birne\",\"B\"}}\n:UPR_Bedingung = \"2\"\n"
      "[S]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=y\n";
  // Tries to change the box by setData and by a forced store before looking. Both "Birne" and "B"
  // must survive, with isVisible and editable false.
  run(m, {comboEval("setData(\"Apfel\")"), comboEval("LesenSpeichern(.t.)"),
          seeStep(std::string("{") + kCombo + ":isVisible(), " + kCombo + ":editable, " + kCombo + ":getData(), x}"),
          Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{"{.f.,.f.,\"Birne\",\"B\"}"});
}

}  // namespace
}  // namespace qx::fields
