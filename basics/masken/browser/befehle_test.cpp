// Commands of a browser: the key finds its command, the function's result
// decides the reload, the form ends through its own window, and the busy
// flag and the pressed look come back after an error; plus the creation of
// browsers and the binding of their elements.
#include "basics/masken/browser/browser_testutil.h"

namespace qx::browser::test {
namespace {

namespace key = gui::key;
constexpr int kF2 = key::kF1 + 1, kF3 = key::kF1 + 2, kF4 = key::kF1 + 3, kF5 = key::kF1 + 4;

Value arr3(Value a, Value b, Value c) { return Value::array({std::move(a), std::move(b), std::move(c)}); }
Value command(int k, const char* fn, int mode = 0) {
  return Value::array({Value(), Value(k), Value(fn), Value(mode)});
}

class CommandTest : public BrowserTest {
 protected:
  // A browser whose commands are the given entries.
  void startWith(std::vector<Value> commands, int records = 30) {
    table::closeAll();
    makeTable(records);
    std::vector<Value> entry{Value("BROWSER"), Value()};
    for (Value& c : commands) entry.push_back(c);
    befehle_ = Value::array({Value::array(entry)});
    startBrowser("ALIAS = 'KUNDE'", 5);
  }
  int press(int k) {
    lang::ArgList a({Value(k)});
    return b().Befehle(a);
  }
  // Events waiting in the form thread's queue for the form's window.
  std::vector<int> postedToForm() {
    std::vector<int> codes;
    gui::GuiThread& t = gui::GuiThread::current();
    while (t.pending() > 0) {
      gui::Event e = t.fetch(1);
      if (e.target == main_) codes.push_back(e.code);
    }
    return codes;
  }
};

TEST_F(CommandTest, TheFunctionsResultDecidesTheReload) {
  // (function text, record of the first row afterwards, cursor row)
  struct Case {
    const char* fn;
    int first, cursorRow;
  };
  const std::vector<Case> cases = {
      {"{65571}", 29, 2},                  // an array: Datenladen(End): the last 5 - 3 records
      {"'HOME'", 1, 1},                    // a text: a command word
      {"65571", 29, 2},                    // the End key code
      {".T.", 6, 2},                       // a logical: nothing more
      {"KUNDE->(DBGOTO(14)), 0", 6, 2},    // 0: no index key, so the position counts unchanged
      {"KUNDE->(DBGOTO(14)), 99", 11, 4},  // another value: the page is placed so 14 is under the cursor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    startWith({command(kF2, c.fn)});
    b().load(Value(key::kPgDn));  // rows 6..10
    b().Steuerung(Value(key::kDown));
    EXPECT_EQ(press(kF2), 0);
    EXPECT_EQ(static_cast<int>(b().rowRecno(1)), c.first);
    EXPECT_EQ(cursor(), c.cursorRow);
    EXPECT_EQ(kunde().recno(), b().rowRecno(cursor()));
    table::closeAll();
  }
}

TEST_F(CommandTest, KeysWithoutCommandAndEscEndingTheForm) {
  makeTable(30);
  befehle_ = Value::newArray();  // the form has no commands for the browser
  startBrowser("ALIAS = 'KUNDE'", 5);
  EXPECT_EQ(press(kF5), 1);  // no command, no type-ahead
  setPublic("n_lkey", Value(0));
  EXPECT_EQ(press(key::kEsc), 0);  // no commands at all: Esc ends the form
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_TRUE(getF("Ende").isTrue());
  EXPECT_EQ(postedToForm(), (std::vector<int>{gui::ev::kQuit}));
}

TEST_F(CommandTest, CommandEndingTheFormPostsToItsOwnWindow) {
  startWith({command(kF3, "4"), command(kF4, "27")});
  kunde().goTo(3);
  b().nSicRecno = Value(3);
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(press(kF3), 0);
  EXPECT_TRUE(getF("Ende").isTrue());
  EXPECT_EQ(postedToForm(), (std::vector<int>{gui::ev::kQuit}));
  setF("Ende", Value(false));
  EXPECT_EQ(press(kF4), 0);  // cancelled: back on the record of the start
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(kunde().recno(), 3u);
}

TEST_F(CommandTest, AnErrorInTheCommandLeavesTheBrowserUsable) {
  startWith({command(kF2, "UNDEFINIERT_XYZ()")});
  auto button = gui::test::make<gui::Static>("GuiStatic", main_->self(), gui::test::xy(0, 0), gui::test::xy(50, 20));
  button->create();
  button->addMember("cMacroFarbe", Value(""));
  lang::ArgList a({Value(kF2), Value("UNDEFINIERT_XYZ()"), Value(0), Value(1), button->self()});
  EXPECT_ANY_THROW(b().Befehle(a));
  EXPECT_FALSE(b().DeAktiv.isTrue());
  EXPECT_EQ(button->colorBG().asInt(), colourOfNumber(Value(6)).asInt());  // the highlight is gone again
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(cursor(), 2);
}

TEST_F(CommandTest, RowModeRefusesAnEmptyList) {
  startWith({command(kF2, "nLauf := 1", 1)}, 0);
  lang::declarePrivate("nLauf", Value(0));
  EXPECT_EQ(press(kF2), 0);
  EXPECT_EQ(lang::getVariable("nLauf").asInt(), 0);
}

TEST_F(CommandTest, FunctionKeysQueuedByTheCommandReachTheBrowser) {
  startWith({command(kF2, "AADD(aFuncTastaturfolge, 65576), AADD(aFuncTastaturfolge, 65576), .F.")});
  EXPECT_EQ(press(kF2), 0);
  EXPECT_EQ(cursor(), 1);  // a logical result reloads nothing and hands no keys on
  startWith({command(kF2, "AADD(aFuncTastaturfolge, 65576), AADD(aFuncTastaturfolge, 65576), -1")});
  EXPECT_EQ(press(kF2), 0);
  EXPECT_EQ(cursor(), 3);
}

TEST_F(BrowserTest, CreationNumbersBrowsersWithoutOverwriting) {
  makeTable(3);
  startBrowser("ALIAS = 'KUNDE'\nINVERT = .T.", 2, false);
  EXPECT_EQ(b().nRubrikNr.asInt(), 2);
  // A second section with the same number, then a higher one with a gap.
  Value second = Browser_Create(Value(1), form_, Value(" br "), area_->self());
  EXPECT_EQ(second.asInt(), 2);
  EXPECT_EQ(getF("nNrAktBrowser").asInt(), 2);
  Value fifth = Browser_Create(Value(5), form_, Value("ANDERE"), area_->self());
  EXPECT_EQ(fifth.asInt(), 5);
  EXPECT_EQ(len(getF("aBrowser")), 5u);
  EXPECT_TRUE(at(getF("aBrowser"), 3).isNil());
  MVBrowser* b2 = browserOf(at(getF("aBrowser"), 2));
  ASSERT_NE(b2, nullptr);
  EXPECT_EQ(b2->nRubrikNr.asInt(), 2);  // " br " finds [BR]
  EXPECT_TRUE(at(b2->aInvert, 1).isTrue());  // INVERT = .T. sets the switch only
  // Binding goes to the browser created last; unknown members are ignored.
  Browser_SetMemberVar(Value("oVScroll"), Value(7), form_, Value());
  Browser_SetMemberVar(Value("aObjZeilen"), Value(8), form_, Value());
  Browser_SetMemberVar(Value("keinMember"), Value(9), form_, Value());
  MVBrowser* b5 = browserOf(at(getF("aBrowser"), 5));
  EXPECT_EQ(b5->oVScroll.asInt(), 7);
  EXPECT_EQ(len(b5->aObjZeilen), 1u);
  // The start passes over the gaps and makes the first browser current.
  Browser_Start(form_, Value());
  EXPECT_EQ(getF("nNrAktBrowser").asInt(), 1);
  EXPECT_TRUE(getF("MultipleBrowser").isTrue());
}

TEST_F(BrowserTest, StatusOneBrowsersNeverBecomeCurrentAtTheStart) {
  makeTable(3);
  startBrowser("ALIAS = 'KUNDE'\nSTATUS = 1", 2);
  EXPECT_EQ(getF("nNrAktBrowser").asInt(), 0);
  EXPECT_FALSE(getF("MultipleBrowser").isTrue());
}

TEST_F(BrowserTest, EndHandsMarkingsBackAndTheNextStartAppliesThem) {
  makeTable(10);
  marks_ = Value::array({arr3(Value("ANDERES"), Value::newArray(), Value())});
  startBrowser("ALIAS = 'KUNDE'", 4);
  b().load(Value("AKTUELLESEITE_MARKIEREN"));
  kunde().setOrder(0);
  Browser_Ende(form_);
  const Value marks = getF("aBrowserMarkierung");
  ASSERT_EQ(len(marks), 2u);
  EXPECT_EQ(txt(at(at(marks, 2), 1)), "BR");
  EXPECT_EQ(len(at(at(marks, 2), 2)), 4u);
  EXPECT_EQ(kunde().order(), 0);
  marks_ = marks;
  startBrowser("ALIAS = 'KUNDE'", 4);
  EXPECT_EQ(len(b().aMarkierung), 4u);
}

}  // namespace
}  // namespace qx::browser::test
