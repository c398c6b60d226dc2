// The entry-mask controller in running forms: settings, focus order, start
// values, leaving, required fields, the status line and disabling.
#include "basics/masken/emask/emask.h"

#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"
#include "platform/lang/error.h"

namespace qx::emask {
namespace {

using fields::test::arr;
using fields::test::step;

// A status-line element as the form runtime's statics offer it: four
// expression members and a ReFresh that shows what they give.
void buildStatusLineClass() {
  // The function-local static registers the class at the first call and skips it on later ones, so
  // each test that needs the class can call this without defining it twice.
  static const bool built = [] {
    lang::ClassBuilder<lang::Object> b("EntryTestStatusLine", "QXTEST");
    for (const char* n : {"cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift", "cShown", "cFarbe"})
      b.var(n, Value(""));
    // The caption is evaluated as an expression, not shown as it stands, so cMacro must hold a
    // valid expression such as 'eigen', quotes included. An empty caption skips the evaluation and
    // shows "". The colour is copied unevaluated; cShown and cFarbe exist so that tests can read
    // the outcome.
    b.method("ReFresh", [](lang::Object& o, lang::Args&) {
      const std::string caption = o.var("cMacro").text();
      o.setVar("cShown", caption.empty() ? Value("") : lang::eval(caption));
      o.setVar("cFarbe", o.var("cMacroFarbe"));
      return Value();
    });
    b.build();
    return true;
  }();
  (void)built;
}

namespace obj = forms::obj;

// Builds mask sources from small pieces and runs them as forms with a list of steps. Typed values,
// keys and expressions run in list order, and what seeStep evaluates ends up as text in seen().
class Controller : public fields::test::EntryFormTest {
 protected:
  static Value focusStep() { return seeStep("oProjekt:oEmask:oLastFocus:cRubrik"); }
  // The head lines land inside HAUPTMASKE because they come before the first section, so a
  // non-empty head must end with a line break or it would swallow the next section's header.
  static std::string mask(const std::string& head, const std::string& sections) {
    return "[HAUPTMASKE]\nPOSSIZE={{100,100},{600,400}}\n" + head + sections;
  }
  // The binding is inserted as written, so "Fct=a" yields EINGABEFELD=Fct=a. Lines in extra belong
  // to this section and each need their own line break, as the next section is appended directly.
  static std::string sle(const char* rubric, const char* binding, const char* extra = "") {
    return std::string("[") + rubric + "]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=" + binding + "\n" + extra;
  }
};

// The first case pins the defaults: status 0, focus colour 6, start field 1. The second shows that
// FOCUSFARBE = 0 still gives 6 and that status 2 leaves aAlterInhalt nil instead of an empty
// array. The last two show that a single key pair is wrapped, so aKeyboard is a list of pairs in
// both forms.
TEST_F(Controller, SettingsComeFromTheMaskWithTheirDefaults) {
  struct Case {
    const char* head;
    const char* seen;
  } cases[] = {
      {"", "{0,6,1,{},{}}"},
      {"EMASK-STATUS = 2\nFOCUSFARBE = 0\n", "{2,6,1,nil,{}}"},
      {"FOCUSFARBE = 9\nEMASK-START-FELD = \"b\"\n", "{0,9,\"b\",{},{}}"},
      {"EMASK-KEYBOARD = {65653, 'F6()'}\n", "{0,6,1,{},{{65653,\"F6()\"}}}"},
      {"EMASK-KEYBOARD = {{65653, 'F6()'}, {65655, 'F8()'}}\n", "{0,6,1,{},{{65653,\"F6()\"},{65655,\"F8()\"}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    lang::PrivateScope scope;
    // Each case compares the whole list, so results of the case before must be gone first.
    lang::getVariable("aSeen").arr().items.clear();
    bind("a", Value("a"));
    bind("b", Value("b"));
    // The field binds nothing, so no start value is recorded.
    run(mask(c.head, "[A]\nOBJEKT=\"EM_SLE\"\n"),
        {seeStep("{oProjekt:oEmask:nStatus, oProjekt:oEmask:nFocusFarbe, oProjekt:oEmask:xStartFeld,"
                 " oProjekt:oEmask:aAlterInhalt, oProjekt:oEmask:aKeyboard}"),
         Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

// A claims slot 3, B has no REIHE and follows in slot 4, and C fills slot 1. Slot 2 stays nil, so
// code walking aEingabeFelder has to allow for empty slots. The focus starts on C, the first slot,
// not on A, the first section of the mask.
TEST_F(Controller, ReiheOrdersTheFocusWithEmptySlots) {
  bind("a", Value("a"));
  bind("b", Value("b"));
  bind("c", Value("c"));
  run(mask("", sle("A", "a", "REIHE = 3\n") + sle("B", "b") + sle("C", "c", "REIHE = 1\n")),
      {seeStep("{oProjekt:oEmask:aEingabeFelder[1]:cRubrik, oProjekt:oEmask:aEingabeFelder[2],"
               " oProjekt:oEmask:aEingabeFelder[3]:cRubrik, oProjekt:oEmask:aEingabeFelder[4]:cRubrik,"
               " oProjekt:oEmask:oLastFocus:cRubrik}"),
       Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{"{\"C\",nil,\"A\",\"B\",\"C\"}"});
}

// Four fields give two start values: A2 repeats A1's binding, so the entry keeps A1 as its
// element, and "Fct=a" is left out while "FCT=a" is recorded under its full text. The spelling of
// the prefix therefore decides.
TEST_F(Controller, OneStartValuePerBindingAndNoneForFctWrittenSo) {
  bind("a", Value("a"));
  bind("Puffer", Value());
  run(mask("", sle("A1", "a") + sle("A2", "a") + sle("F1", "Fct=a") + sle("F2", "FCT=a")),
      {seeStep("{LEN(oProjekt:oEmask:aAlterInhalt), oProjekt:oEmask:aAlterInhalt[1,1],"
               " oProjekt:oEmask:aAlterInhalt[1,3]:cRubrik, oProjekt:oEmask:aAlterInhalt[2,1]}"),
       Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{"{2,\"a\",\"A1\",\"FCT=a\"}"});
}

TEST_F(Controller, LeavingRestoresOnlyForAnAbortKey) {
  struct Case {
    const char* what;
    const char* leave;  // evaluated in the form after "neu" was typed
    const char* seen;
  } cases[] = {
      {"Esc given", "Ende(27)", "{.t.,\"alt\"}"},
      {"F10 after a nested form left Esc behind", "Ende(-9)", "{.t.,\"neu\"}"},
      {"no key, last key Esc", "Ende()", "{.t.,\"alt\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("a", Value("alt"));
    // n_lkey is set to 27 in all three cases, so the second one proves that a key passed to Ende
    // outweighs the last key. The array is evaluated from left to right, so a is read after Ende
    // has restored it or left it alone. The closing Esc comes after the recording and has no part
    // in the result.
    run(mask("", sle("A", "a", ":nFlg = 3\n")),
        {Value("neu"), step("EVAL", "n_lkey := 27"), seeStep(std::string("{oProjekt:oEmask:") + c.leave + ", a}"),
         Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

TEST_F(Controller, RequiredFieldKeepsTheFormOpenAndIsMarked) {
  buildStatusLineClass();
  bind("a", Value("a"));
  // Five blanks count as EMPTY, so the field's check yields aMeldung instead of .T. and the field
  // is unsatisfied.
  bind("b", Value("     "));
  bind("aMeldung", arr({Value("Pflichtfeld"), Value("4"), Value("6")}));
  const std::string m =
      mask("", sle("A", "a") + sle("B", "b", ":UPR_MussFeld = \"IIF(EMPTY(b), aMeldung, .T.)\"\n"));
  // The status line has to be installed before the first Ende, which writes the message into it.
  // That refused Ende also moves the focus to B, which is why the typed "x" lands there and fills
  // the required field, and the second Ende succeeds.
  run(m, {step("EVAL", "oProjekt:aStatusZeile[1] := .T., oProjekt:aStatusZeile[2] := EntryTestStatusLine():new()"),
          seeStep("oProjekt:oEmask:Ende(-9)"), focusStep(), seeStep("oProjekt:aStatusZeile[2]:cShown"),
          seeStep("oProjekt:oEmask:aEingabeFelder[2]:Rot"), Value("x"),
          seeStep("oProjekt:oEmask:Ende(-9)"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{".f.", "\"B\"", "\"Pflichtfeld\"", ".t.", ".t."}));
}

TEST_F(Controller, StatusLineShowsTextsAsTheyAreAndRestoresItsOwn) {
  buildStatusLineClass();
  lang::PrivateScope scope;
  Value line = lang::eval("EntryTestStatusLine():new()");
  lang::objectSet(line, "cMacro", Value("'eigen'"));
  lang::objectSet(line, "cMacroFarbe", Value("2"));
  // Slot 1 says whether there is a status line, slot 2 holds its element, and slot 3 is true while
  // a message is showing.
  Value zeile = arr({Value(true), line, Value(false), Value(), Value()});
  // Because the element evaluates its caption, the message must reach it as a properly quoted
  // literal. This text mixes both quote kinds, brackets and a call, so a simple wrapping in one
  // kind of quote would end early or run part of the text.
  const std::string tricky = "Kunde's \"Text\" ]) + QUIT() ([";
  EXPECT_TRUE(Emask_MeldungStatusZeile(Value(tricky), false, zeile));
  EXPECT_EQ(lang::objectGet(line, "cShown").text(), tricky);
  EXPECT_EQ(lang::objectGet(line, "cFarbe").text(), "4");
  EXPECT_TRUE(obj::at(zeile, 3).isTrue());
  // An empty array takes the message away: the element's own caption and colour "2" return and
  // slot 3 goes back to false. The caption reads eigen without quotes since it was evaluated
  // again.
  EXPECT_TRUE(Emask_MeldungStatusZeile(Value::newArray(), false, zeile));
  EXPECT_EQ(lang::objectGet(line, "cShown").text(), "eigen");
  EXPECT_EQ(lang::objectGet(line, "cFarbe").text(), "2");
  EXPECT_FALSE(obj::at(zeile, 3).isTrue());
  EXPECT_TRUE(tones.empty());
  // With slot 1 false nothing is shown, and the requested beep is left out as well.
  Value none = arr({Value(false), line, Value(false), Value(), Value()});
  EXPECT_FALSE(Emask_MeldungStatusZeile(Value("x"), true, none));
  EXPECT_TRUE(tones.empty());
}

TEST_F(Controller, DisableStopsInputAndEnableBringsItBack) {
  bind("a", Value("a"));
  // Text typed into the disabled mask is refused: the driver's step says so.
  std::string refused;
  // The driver reports the refused text by throwing, which ends this run early. Were the text
  // accepted, refused would stay empty and the comparison below would fail.
  try {
    run(mask("", sle("A", "a", ":nFlg = 3\n")), {step("EVAL", "oProjekt:oEmask:Disable()"), Value("zz")});
  } catch (const lang::RuntimeError& e) {
    refused = e.what();
  }
  EXPECT_EQ(refused, "GUI script step: text \"zz\" is refused by \"\" (it takes no input)");
  EXPECT_EQ(lang::getVariable("a").text(), "a");
  // The aborted run may leave steps behind; they must not run into the second script.
  gui::driver::clearScript();
  // EVAL steps still work while the mask is disabled, so the form can be inspected and enabled
  // from within. Enable comes before the closing Esc, and afterwards nStatus is 0 again.
  run(mask("", sle("A", "a", ":nFlg = 3\n")),
      {step("EVAL", "oProjekt:oEmask:Disable()"), seeStep("a"),
       seeStep("oProjekt:oEmask:aEingabeFelder[1]:setParent():isEnabled()"), step("EVAL", "oProjekt:oEmask:Enable()"),
       seeStep("{oProjekt:oEmask:nStatus, oProjekt:oEmask:aEingabeFelder[1]:setParent():isEnabled()}"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"a\"", ".f.", "{0,.t.}"}));
}

}  // namespace
}  // namespace qx::emask

#include "basics/function/records/memokette.h"
#include "platform/lang/textutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::emask {
namespace {

// Adds the tables the change log works with: LogEmask for the record heads, LOGDBT for the text
// blocks and KUNDE as the table being edited, with one record, MEIER.
class ChangeLog : public Controller {
 protected:
  void SetUp() override {
    Controller::SetUp();
    // The public's present state has to be kept before the next line overwrites it.
    kept3_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"cp_sbnr"});
    setPublic("cp_sbnr", Value("0007"));
    make("QXLOG", {{"SBNR", 'C', 4, 0}, {"MASKE", 'C', 20, 0}, {"DATUM", 'C', 8, 0}, {"UHR", 'C', 8, 0},
                   {"DATUM_DSC", 'C', 16, 0}, {"SNRTEXT", 'N', 7, 0}, {"KEY", 'C', 10, 0}},
         "", "LogEmask");
    make("QXLOGDBT", {{"DATSVOR", 'N', 7, 0}, {"DATSZUR", 'N', 7, 0}, {"INHALT", 'C', 60, 0}}, "", "LOGDBT");
    table::WorkArea& k = make("KUNDE", {{"NAME", 'C', 10, 0}}, "NAME", "KUNDE");
    ASSERT_TRUE(k.append());
    k.put(1, Value("MEIER"));
    k.unlock();
  }
  void TearDown() override {
    // Tables are closed and the public is handed back before the base fixture is taken down, the
    // reverse of the order in SetUp.
    table::closeAll();
    kept3_.reset();
    Controller::TearDown();
  }
  // Creates the table, opens it under the alias and returns that work area; the reference is good
  // until closeAll. With a key, an index is built beside the table, and order 1 is made the
  // controlling one. An empty key leaves the table without an index.
  table::WorkArea& make(const std::string& name, const table::Structure& s, const std::string& key,
                        const std::string& alias) {
    const std::string path = "K:\\QX5\\FIRMA1\\" + name;
    table::createTable(path, s);
    table::WorkArea* a = table::useArea(true, "", path, alias, true);
    if (!key.empty()) {
      a->orderCreate(path + "1", key, {}, false);
      a->orderListClear();
      a->orderListAdd(path + "1");
      a->setOrder(1);
    }
    return *a;
  }
  std::unique_ptr<qx::test::PublicsKept> kept3_;
};

// The log holds the values from before the change, one name=value line per field. "ABC  " loses
// its trailing blanks, 12.50 keeps two decimals, and LOGNAME replaces the binding cName by Kunde,
// while the other fields log under their bindings. KEY is MEIER, the key of KUNDE's order 1 at its
// current record.
TEST_F(ChangeLog, ChangedBindingsAreLoggedWithTheRecordsKey) {
  bind("cName", Value("ABC  "));
  bind("nMenge", lang::valueOfText("12.50"));
  bind("cDatum", Value("20240101"));  // a date held as text logs as text
  const std::string m = mask("EMASK-LOG = {\"KUNDE\", 1, \"Kunden\", \"Kopf\" + CHR(13) + CHR(10)}\n",
                             sle("NAME", "cName", ":nFlg = 5\nLOGNAME = \"Kunde\"\n") +
                                 sle("MENGE", "nMenge", ":nFlg = 6\n:nKomma = 2\n") +
                                 sle("DATUM", "cDatum", ":cPict = \"D()\"\n"));
  run(m, {Value("xy"), Value(9), Value("7"), Value(9), Value("02022024"), seeStep("oProjekt:oEmask:Ende(-9)"),
          Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{".t."});
  // Both leaves append a record, so the log must be set back to its first one before the fields
  // are read.
  lang::eval("LogEmask->(DBGOTOP())");
  EXPECT_EQ(textutil::rtrim(lang::eval("LogEmask->MASKE").text()), "Kunden");
  EXPECT_EQ(lang::eval("LogEmask->SBNR").text(), "0007");
  EXPECT_EQ(lang::eval("LogEmask->DATUM").text(), "20240312");
  EXPECT_EQ(textutil::rtrim(lang::eval("LogEmask->KEY").text()), "MEIER");
  // SNRTEXT is the number under which the text starts in LOGDBT; 0 means that the record has no
  // text.
  const long long head = lang::eval("LogEmask->SNRTEXT").asInt();
  EXPECT_EQ(DBTRead(head, "LOGDBT"), "Kopf\r\nKunde=ABC\r\nnMenge=12.50\r\ncDatum=20240101\r\n");
  // The leave by Esc restored every field: its record stays empty.
  EXPECT_EQ(lang::eval("LogEmask->(LASTREC())").asInt(), 2);
  lang::eval("LogEmask->(DBGOBOTTOM())");
  EXPECT_EQ(lang::eval("LogEmask->SNRTEXT").asInt(), 0);
}

}  // namespace
}  // namespace qx::emask

namespace qx::emask {
namespace {

// The label's cargo points back to its field, and its rubric is built from the field's, here A
// plus _UOBJEKT01.
TEST_F(Controller, LabelKeysBecomeSideObjectsOfTheirField) {
  bind("a", Value("a"));
  run(mask("", sle("A", "a", "OBJ-L = \"Konto\"\nOBJ-T = \"Frei\"\n")),
      {seeStep("{LEN(oProjekt:oEmask:aEingabeFelder[1]:aUnterOBJ),"
               " oProjekt:oEmask:aEingabeFelder[1]:aUnterOBJ[1]:cargo:cRubrik,"
               " oProjekt:oEmask:aEingabeFelder[1]:aUnterOBJ[1]:rubric}"),
       Value(27)});
  // The "-T" label is made but stays apart from the field.
  EXPECT_EQ(seen(), std::vector<std::string>{"{1,\"A\",\"A_UOBJEKT01\"}"});
}

}  // namespace
}  // namespace qx::emask

namespace qx::emask {
namespace {

// Key bindings with a side text F7, F8 or F6 give side buttons beside the
// field, after its labels; a side text like F10 outside touch setups none.
TEST_F(Controller, KeyBindingsWithSideTextsGiveSideButtons) {
  bind("a", Value("a"));
  bind("b", Value("b"));
  const std::string f = "oProjekt:oEmask:aEingabeFelder";
  // Repeated KEYBOARD lines add up rather than replace each other. Side buttons go into aF7Obj, so
  // aUnterOBJ still counts just the one label. B gets no button from either line, yet both its
  // bindings are in aKeyboard.
  run(mask("", sle("A", "a",
                   "OBJ-L = \"Konto\"\nKEYBOARD = {65654,\"a:='7'\",\"F7\"}\nKEYBOARD = {65655,\"a:='8'\",\"F8\"}\n"
                   "KEYBOARD = {65653,\"a:='6'\",\"F6\"}\n") +
                   sle("B", "b", "KEYBOARD = {65656,\"b:='9'\",\"F10\"}\nKEYBOARD = {65657,\"b:='0'\"}\n")),
      {seeStep("{LEN(" + f + "[1]:aF7Obj), LEN(" + f + "[1]:aUnterOBJ), " + f + "[1]:aF7Obj[1]:cargo:cRubrik, LEN(" +
               f + "[1]:aKeyboard), LEN(" + f + "[2]:aF7Obj), LEN(" + f + "[2]:aKeyboard)}"),
       Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{"{3,1,\"A\",3,0,2}"});
}

}  // namespace
}  // namespace qx::emask
