// The push-button menu in running forms: built by the entry-mask controller
// from its section, its buttons painted by the real builders, driven by the
// scripted driver.
#include "basics/masken/knopfmenue/knopfmenue.h"

#include <memory>

#include <gtest/gtest.h>

#include "basics/function/ini/ini.h"
#include "basics/masken/fields/fields_testutil.h"
#include "basics/masken/knopfmenue/knopfmenue_intern.h"
#include "basics/masken/knopfmenue/tastatur.h"
#include "basics/masken/forms/formular.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/queue.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/gui/runtime.h"

namespace qx::knopfmenue {
namespace {

using fields::test::arr;
using fields::test::step;

// Runs complete entry forms from a script and compares what the script saw with expected texts. A
// test writes mask text and hands it to run() with key codes, clicks and evaluated expressions;
// the see() steps add their results to aSeen in script order, so an expected list reads as a
// timeline of the menu's state. Pages count from 0, buttons and entries from 1. A variable named
// by EINGABEFELD is bound before the form runs, since presses store their value there. The tests
// at the end post keys directly to a small text control class defined here.
class MenuForm : public fields::test::EntryFormTest {
 protected:
  // The builder module is set after the base setup, so that this choice is the last one made
  // before a test body runs.
  void SetUp() override {
    EntryFormTest::SetUp();
    forms::setBuilderModule(QX_MODULE);  // the real builders of the painted parts
  }
  // The text in more lands in [HAUPTMASKE], because it comes before the [M] line, while menuKeys
  // lands in [M]. Both must end their lines with a newline themselves. The section name also
  // starts the button names: button 2 of [M] is clicked as MMENUPB002.
  static std::string mask(const std::string& menuKeys, const std::string& more = "") {
    std::string m = "[HAUPTMASKE]\nPOSSIZE={{0,0},{60,20}}\n";
    return m + more + "[M]\nOBJEKT=\"EM_MENU\"\n" + menuKeys;
  }
  static Value see(const std::string& expr) { return seeStep(expr); }
};

// Twelve entries whose commands give their numbers; entry 8 is also
// chosen by the letters h and H.  (No entry has a numeric key: a number
// would also claim the key whose classic code it is, 4 the Right key.)
const char* kTwelve =
    "MENU={{'a',0,'1'},{'b',0,'2'},{'c',0,'3'},{'d',0,'4'},{'e',0,'5'},{'f',0,'6'},{'g',0,'7'},"
    "{'h','hH','8'},{'i',0,'9'},{'j',0,'10'},{'k',0,'11'},{'l',0,'12'}}\n";

// Index 1 fits the masks made by mask(), whose menu is the sole visible element. Tests with two
// elements spell out the path themselves.
const char* kMenu = "oProjekt:oEmask:aSichtObjekte[1]";

std::string of(const std::string& member) { return std::string(kMenu) + ":" + member; }

// The cases tie the size of the area to the paging. Twelve entries at five per page need three
// pages, hence three dots. With buttons of 12 by 1.3, an area of 30 by 8 holds two columns of six
// rows, so all twelve fit and neither arrows nor dots are made. In the last case 40 / 8 gives five
// buttons in the row, and one gives way to the arrows, which leaves four.
TEST_F(MenuForm, CreationLaysOutButtonsArrowsAndDots) {
  struct Case {
    const char* what;
    std::string keys;
    const char* seen;  // {buttons per page, per row, arrows, dots}
  } cases[] = {
      {"all fit", "POSSIZE={{1,1},{30,8}}\nMENU={{'a',1,'1'},{'b',2,'2'}}\n", "{2,1,0,0}"},
      {"pages with dots", std::string("POSSIZE={{1,1},{30,8}}\n:cBefehlPara='/FORM=P'\n") + kTwelve, "{5,1,2,3}"},
      {"two columns", std::string("POSSIZE={{1,1},{30,8}}\n:aPBSize={12,1.3}\n") + kTwelve, "{12,2,0,0}"},
      {"one row drops one button for the arrows",
       std::string("POSSIZE={{1,1},{40,3}}\n:aPBSize={8,1.3}\n:cBefehlPara='/FORM=H'\n") + kTwelve, "{4,4,2,0}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Several forms run within one test, and without this the results of the earlier cases would
    // still stand in the list.
    lang::getVariable("aSeen").arr().items.clear();
    run(mask(c.keys), {see("{" + of("nDispMaxAnzahl") + "," + of("nAnzHorizontal") + ",LEN(" + of("aNav") + "),LEN(" +
                           of("aPunkte") + ")}"),
                       Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

// With five buttons per page, each -102 step turns one page on: the first button shows entry 1
// ("a"), then 6 ("f"), then 11 ("k"). On the last page the third button would be entry 13 of 12
// and is therefore hidden. An arrow answers 7 when there is no page in its direction and 1
// otherwise, so the two swap their values between the first and the last page.
TEST_F(MenuForm, ButtonsPaintTheirCaptionsAndTheArrowsTheirState) {
  run(mask(std::string("POSSIZE={{1,1},{30,8}}\n") + kTwelve),
      {see(of("aDispFelder[1]:aGraPaint[4,3]")), see(of("aDispFelder[5]:aGraPaint[4,3]")),
       see(of("MenuGet('NAV', nil, '<')[1]")), see(of("MenuGet('NAV', nil, '>')[1]")),
       step("EVAL", of("KeyBoardSteuerung(-102)").c_str()), see(of("aDispFelder[1]:aGraPaint[4,3]")),
       step("EVAL", of("KeyBoardSteuerung(-102)").c_str()), see(of("aDispFelder[1]:aGraPaint[4,3]")),
       see(of("aDispFelder[3]:visible")), see(of("MenuGet('NAV', nil, '<')[1]")),
       see(of("MenuGet('NAV', nil, '>')[1]")), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"a\"", "\"e\"", "7", "1", "\"f\"", "\"k\"", ".f.", "1", "7"}));
}

// Each state is {page, selected entry, stored value}. In a single column 65575 turns the page and
// selects its first button without pressing it, so nWahl stays 0 until the 32 step stores 6. The
// second of the two 65575 steps changes nothing: page 2 is the last one, since 3 * 5 is not below
// 12, and without dots there is no wrap to the first page. 'H' reaches entry 8 through its key
// text 'hH', selecting and pressing it in one step.
TEST_F(MenuForm, KeysTurnPagesSelectAndPress) {
  bind("nWahl", Value(0));
  const std::string state = "{" + of("nDispSeite") + "," + of("nAktTaste") + ",nWahl}";
  run(mask(std::string("POSSIZE={{1,1},{30,8}}\nEINGABEFELD=nWahl\n") + kTwelve),
      {step("EVAL", ("GuiSetFocus(" + std::string(kMenu) + ")").c_str()), Value(65575), see(state), Value(32), see(state),
       Value(65575), Value(65575), see(state), Value(65573), see(state), Value('H'), see(state), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{1,6,0}", "{1,6,6}", "{2,11,6}", "{1,6,6}", "{1,8,8}"}));
}

// With more than one column the same key moves the selection instead of the page, and every button
// it reaches is pressed at once, so nWahl follows the selection.
TEST_F(MenuForm, SelectionInColumnsPressesEveryButtonReached) {
  bind("nWahl", Value(0));
  std::string many = "MENU={";
  // Fourteen entries are two more than the twelve that fit on a page, so the step from 12 to 13
  // has to turn the page. The equal captions do no harm, as the commands alone tell the entries
  // apart.
  for (int i = 1; i <= 14; ++i) many += (i > 1 ? "," : "") + std::string("{'x',0,'") + std::to_string(i) + "'}";
  many += "}\n";
  const std::string state = "{" + of("nDispSeite") + "," + of("nAktTaste") + ",nWahl}";
  run(mask("POSSIZE={{1,1},{30,8}}\n:aPBSize={12,1.3}\nEINGABEFELD=nWahl\n" + many),
      {step("EVAL", ("GuiSetFocus(" + std::string(kMenu) + ")").c_str()), Value(65575), see(state),
       step("EVAL", of("SetPB({12}, 2)").c_str()), Value(65575), see(state), Value(65575), see(state),
       see(of("KeyBoardSteuerung(65575)")), see(state), Value(27)});
  // From entry 12, the last slot of page 0, the key goes to slot 1 of page 1, which is entry 13.
  // At entry 14 the call answers 0 and leaves the state alone, because the selection does not wrap
  // round.
  EXPECT_EQ(seen(), (std::vector<std::string>{"{0,2,2}", "{1,13,13}", "{1,14,14}", "0", "{1,14,14}"}));
}

// An entry holds caption, key, command, variable, its value, the alternative value and an active
// condition. A number without a command is stored itself, as 27 is for 'Ende', while 0 stores
// nothing. The type nWahl had before the click decides the type of the result: the text '27' stays
// text in a text variable and becomes a number in a numeric one. An entry whose seventh element
// gives .f. is not pressed, and a date does not overwrite a numeric variable.
TEST_F(MenuForm, ClickPressesAndStoresTheValue) {
  struct Case {
    const char* menu;
    const char* click;
    Value before;
    const char* seen;
  } cases[] = {
      {"{{'Eins',1,'11'},{'Ende',27}}", "MMENUPB001", Value(0), "11"},
      {"{{'Eins',1,'11'},{'Ende',27}}", "MMENUPB002", Value(0), "27"},
      {"{{'Eins',1,'11'},{'Text','27','PostAppEvent'}}", "MMENUPB002", Value(""), "\"27\""},
      {"{{'Eins',1,'11'},{'Text','27','PostAppEvent'}}", "MMENUPB002", Value(0), "27"},
      {"{{'Eins',1,'11'},{'Leer',0}}", "MMENUPB002", Value(0), "0"},
      {"{{'Eins',1,'11'},{'Aus',2,'22',nil,nil,nil,'.f.'}}", "MMENUPB002", Value(0), "0"},
      {"{{'Eins',1,'11'},{'Datum',2,'Date()'}}", "MMENUPB002", Value(0), "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + c.click);
    // nWahl is bound anew for each case, once as text and otherwise as a number, so each case gets
    // a scope of its own.
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("nWahl", c.before);
    run(mask(std::string("POSSIZE={{1,1},{30,8}}\n:nModus=1\nEINGABEFELD=nWahl\nMENU=") + c.menu + "\n"),
        {step("CLICK", c.click), see("nWahl"), Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

// 'Schalter' names two values, so its click flips lFlag between them. 'Fest' names just .t., so
// clicking it while the flag is already .t. keeps it there. The check mark is read from the
// painter's answer: 10 is its colour when nothing else is given, and -1 draws nothing.
TEST_F(MenuForm, ToggleVariableSwitchesAndShowsItsCheckMark) {
  bind("lFlag", Value(true));
  const std::string state = "{lFlag, " + of("MenuText(1, 3)[1]") + "}";
  run(mask("POSSIZE={{1,1},{30,8}}\n:nModus=1\nMENU={{'Schalter',5,'5','lFlag',.t.,.f.},{'Fest',6,'6','lFlag',.t.}}\n"),
      {see(state), step("CLICK", "MMENUPB001"), see(state), step("CLICK", "MMENUPB001"), see(state),
       step("CLICK", "MMENUPB002"), see(state), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{.t.,10}", "{.f.,-1}", "{.t.,10}", "{.t.,10}"}));
}

// A call of KeyBoardSteuerung without a key is a swipe and takes its direction from aGesture[6].
// Explicit codes such as -102 are not held back, so two in a row reach page 2. Of the two 'O'
// swipes made directly after each other just the first counts, giving page 1. Of 'LR' the first
// letter decides, and L moves on to page 2. The waits must outlast the 500 ms, or the swipe that
// follows would be dropped.
TEST_F(MenuForm, SwipesTurnPagesAtMostOnceInHalfASecond) {
  const std::string page = of("nDispSeite");
  run(mask(std::string("POSSIZE={{1,1},{30,8}}\n") + kTwelve),
      {arr({Value("WAIT"), Value(60)}),
       step("EVAL", (of("KeyBoardSteuerung(-102)") + "," + of("KeyBoardSteuerung(-102)")).c_str()), see(page),
       step("EVAL", (of("aGesture[6] := 'O'") + "," + of("KeyBoardSteuerung()") + "," + of("KeyBoardSteuerung()")).c_str()),
       see(page), arr({Value("WAIT"), Value(60)}), see(page), step("EVAL", of("aGesture[6] := 'LR'").c_str()),
       step("EVAL", of("KeyBoardSteuerung()").c_str()), see(page), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"2", "1", "1", "2"}));
}

// The entry names an element of aMSKAdminVariablen as its variable, and that is what brings in the
// write to the file named by cDBIDateiAdmin. Both VAR lines stand before MENU.
TEST_F(MenuForm, AdministratorVariableIsToggledAndWrittenToTheAdministratorFile) {
  // The form's administrator settings, given before the menu is built.
  run(mask("VAR=aMSKAdminVariablen := {.t.}\nVAR=cDBIDateiAdmin := 'C:\\QX5\\TEMP\\ADMIN.DBI'\n"
           "POSSIZE={{1,1},{30,8}}\n:nModus=1\nMENU={{'Admin',1,'1','aMSKAdminVariablen[1]',.t.,.f.}}\n"),
      {step("CLICK", "MMENUPB001"), see("aMSKAdminVariablen[1]"), Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{".f."});
  // Drive C: of the mask's path is read back as the folder c. The checks ask for the section and
  // the key name, not for the stored value.
  const std::string file = read("c/QX5/TEMP/ADMIN.DBI");
  EXPECT_NE(file.find("[ADMIN]"), std::string::npos) << file;
  EXPECT_NE(file.find("VARIABLEN"), std::string::npos) << file;
}

// The click, the 32 and the 'H' must all leave nWahl at 0 and entry 1 selected. In the key
// handling a locked menu skips the search for entry keys, and its press step returns before
// anything is stored.
TEST_F(MenuForm, LockedMenuNeitherSelectsNorPresses) {
  bind("nWahl", Value(0));
  run(mask(std::string("POSSIZE={{1,1},{30,8}}\n:nModus=1\n:EingabeGesperrt=.t.\nEINGABEFELD=nWahl\n") + kTwelve),
      {step("CLICK", "MMENUPB002"), step("EVAL", ("GuiSetFocus(" + std::string(kMenu) + ")").c_str()), Value(32),
       Value('H'), see("{nWahl," + of("nAktTaste") + "," + of("EingabeGesperrt") + "}"), Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{"{0,1,.t.}"});
}

// The first number is the hide state: 1 collapsed by the condition, 0 open by it, 3 collapsed on
// request, 4 opened on request. Collapsing shrinks the element to 1 by 1 and opening restores 248
// by 128. A request outranks the condition: after HideModus(3) a refresh keeps the menu shut
// although lZu is .f. by then.
TEST_F(MenuForm, HideModeCollapsesByConditionAndOnRequest) {
  bind("lZu", Value(true));
  const std::string state = "{" + of("aHideModus[1]") + "," + of("currentSize()") + "}";
  run(mask("POSSIZE={{1,1},{30,8}}\nHIDE=lZu\nMENU={{'a',1,'1'}}\n"),
      {see(state), step("EVAL", "lZu := .f."), step("EVAL", of("ReFresh()").c_str()), see(state),
       step("EVAL", of("HideModus(3)").c_str()), see(state), step("EVAL", of("HideModus(3)").c_str()),
       step("EVAL", of("ReFresh()").c_str()), see(state), step("EVAL", of("HideModus(4)").c_str()), see(state),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{1,{1,1}}", "{0,{248,128}}", "{3,{1,1}}", "{3,{1,1}}",
                                              "{4,{248,128}}"}));
}

// A mask without HIDE leaves aHideModus as something other than an array, so the state expression
// tests the type before it indexes. The array is then set by hand with the condition '.t.' and
// takes effect at the next ReFresh. The position {8,16} stays the same throughout, and
// HideModus(4) opens the menu although the condition still holds.
TEST_F(MenuForm, HideModeWithoutReferenceCollapsesInPlaceAndOpensWithoutPartner) {
  const std::string state = "{IIF(VALTYPE(" + of("aHideModus") + ") == 'A', " + of("aHideModus[1]") + ", nil)," +
                            of("currentPos()") + "," + of("currentSize()") + "}";
  run(mask("POSSIZE={{1,1},{30,8}}\nMENU={{'a',1,'1'}}\n"),
      {see(state), step("EVAL", of("aHideModus := {-1, '.t.', nil, nil, nil, nil}").c_str()),
       step("EVAL", of("ReFresh()").c_str()), see(state), step("EVAL", of("HideModus(4)").c_str()), see(state),
       Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{nil,{8,16},{248,128}}", "{1,{8,16},{1,1}}", "{4,{8,16},{248,128}}"}));
}

// Both sections carry the same groups; /MENUXBP=1 makes the main menu and /MENUXBP=2 the one that
// shows a group. 'Listen' has a single entry, so the main menu offers that entry, "l1", directly.
// The second menu keeps three entries, as many as the largest group has: opening 'Ende' fills it
// with e1 and e2 and pads the third place with "/HIDE".
TEST_F(MenuForm, LinkedPairOpensTheGroupOfTheMainMenusButton) {
  const char* groups =
      "MENU={{'Stamm',{'s1',0,'1'},{'s2',0,'2'},{'s3',0,'3'}},{'Listen',{'l1',0,'4'}},{'Ende',{'e1',0,'5'},{'e2',0,'6'}}}\n";
  const std::string menus = std::string("[H]\nOBJEKT=\"EM_MENU\"\nPOSSIZE={{1,1},{20,8}}\n:cBefehlPara='/MENUXBP=1'\n") +
                            groups + "[S]\nOBJEKT=\"EM_MENU\"\nPOSSIZE={{30,1},{20,8}}\n:cBefehlPara='/MENUXBP=2'\n" + groups;
  auto captions = [](const char* m) {
    const std::string o = std::string("oProjekt:oEmask:aSichtObjekte[") + m + "]";
    return "{" + o + ":nModus," + o + ":aPBMenu[1,1]," + o + ":aPBMenu[2,1]," + o + ":aPBMenu[3,1],LEN(" + o +
           ":aPBMenu)}";
  };
  run("[HAUPTMASKE]\nPOSSIZE={{0,0},{60,20}}\n" + menus,
      {see(captions("1")), see(captions("2")), see("oProjekt:oEmask:aSichtObjekte[2]:oMenuXbp:cRubrik"),
       step("CLICK", "HMENUPB003"), see(captions("2")), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{3,\"Stamm\",\"l1\",\"Ende\",3}", "{1,\"s1\",\"s2\",\"s3\",3}", "\"H\"",
                                              "{1,\"e1\",\"e2\",\"/HIDE\",3}"}));
}

// The error strikes in the middle of a press, when the menu may be locked and the button down.
// Afterwards lPush and EingabeGesperrt must be .f. and lEvent .t., since the key handling returns
// at once while lEvent is not true. The click on the second button proves that the menu still
// works by storing 7.
TEST_F(MenuForm, AFailingCommandLeavesNoButtonPressedAndTheMenuAwake) {
  lang::registerFunction(
      "MenuTestFails", [](lang::Args&) -> Value { lang::raiseError(lang::kGenArg, "kaputt", "MenuTestFails"); },
      "QXTEST");
  // Evaluates a text and turns a runtime error into the answer "Fehler", so that the script goes
  // on and can look at the state the error left. The text is passed in single quotes and so must
  // not contain any itself.
  lang::registerFunction(
      "MenuTestGuarded",
      [](lang::Args& a) -> Value {
        try {
          lang::eval(a[0].text());
        } catch (const lang::RuntimeError&) {
          return Value("Fehler");
        }
        return Value("ok");
      },
      "QXTEST");
  bind("nWahl", Value(0));
  const std::string state = "{" + of("aDispFelder[1]:lPush") + "," + of("EingabeGesperrt") + "," + of("lEvent") + ",nWahl}";
  run(mask("POSSIZE={{1,1},{30,8}}\n:nModus=1\nEINGABEFELD=nWahl\nMENU={{'Fehler',0,'MenuTestFails()'},{'Gut',0,'7'}}\n"),
      {see("MenuTestGuarded('" + of("SetPB({1}, 2)") + "," + of("LesenSpeichern(.t., 1)") + "')"), see(state),
       step("CLICK", "MMENUPB002"), see(state), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"\"Fehler\"", "{.f.,.f.,.t.,0}", "{.f.,.f.,.t.,7}"}));
}

// The keyboard sections of QXPROJEKT.MSK the controller copies into forms.
const char* kKeyboards =
    "[TASTATUR]\n"
    "OBJEKT=\"EM_MENU\"\n"
    ":nModus=1\n"
    ":aPBSize={4,1.3}\n"
    "MENU='a|b|Strg|c|[Zahlen*]|ESC'\n"
    "MENU-Zahlen*='1|2'\n";

// The field [A] and the keyboard [T] share a form, so clicks on TMENUPB buttons can type into A.
// The keys themselves do not come from here but from the [TASTATUR] section of QXPROJEKT.MSK.
std::string keyboardForm() {
  return "[HAUPTMASKE]\nPOSSIZE={{0,0},{60,20}}\n"
         "[A]\nOBJEKT=\"EM_SLE\"\nEINGABEFELD=cText\n:nFlg=10\n"
         "[T]\nOBJEKT=\"EM_TASTATUR\"\nPOSSIZE={{1,1},{30,8}}\n";
}

// Buttons 1 to 5 are a, b, Strg, c and the switch to the digits. Strg and the digit layer each
// hold for one key: c under Strg types nothing and clears the layer, and button 2 types "2" before
// its page returns to letters. The focus has to stay on A throughout, or the keys would have no
// field to type into.
TEST_F(MenuForm, OnScreenKeyboardTypesIntoTheFocusedFieldWithLayers) {
  writeMask("QXPROJEKT.MSK", kKeyboards);
  bind("cText", Value("          "));
  const std::string kb = "oProjekt:oEmask:aSichtObjekte[1]";
  const std::string state = "{oProjekt:oEmask:aEingabeFelder[1]:editBuffer(), ACLONE(" + kb + ":aQxTastatur), " + kb +
                            ":aPBMenu[1,1], GuiFocus():cRubrik}";
  writeMask("E.MSK", keyboardForm());
  gui::driver::script(arr({step("CLICK", "TMENUPB001"), step("CLICK", "TMENUPB002"), see(state),
                           step("CLICK", "TMENUPB003"), see(state), step("CLICK", "TMENUPB004"), see(state),
                           step("CLICK", "TMENUPB005"), see(state), step("CLICK", "TMENUPB002"), see(state),
                           Value(27)}));
  forms::QXPROJEKT(Value("E.MSK"));
  // A form that ended early would leave steps behind, so this check separates a broken run from a
  // wrong result.
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(seen(), (std::vector<std::string>{
                        "{\"ab\",{{.f.,3},{.f.,0},{.f.,0}},\"a\",\"A\"}",
                        "{\"ab\",{{.t.,3},{.f.,0},{.f.,0}},\"a\",\"A\"}",
                        "{\"ab\",{{.f.,3},{.f.,0},{.f.,0}},\"a\",\"A\"}",
                        "{\"ab\",{{.f.,3},{.f.,0},{.t.,0}},\"1\",\"A\"}",
                        "{\"ab2\",{{.f.,3},{.f.,0},{.f.,0}},\"a\",\"A\"}"}));
}

TEST_F(MenuForm, CharacterKeyboardIsKeptByTheOutermostFormAndLentToNestedForms) {
  writeMask("QXPROJEKT.MSK", std::string("[PARAMETER]\nLOADTASTATUR=.t.\n[TASTATURCHAR]\nOBJEKT=\"EM_MENU\"\n:nModus=1\n"
                                         ":aPBSize={4,1.3}\nMENU='x|y'\n"));
  writeMask("F.MSK", "[HAUPTMASKE]\nPOSSIZE={{0,0},{60,20}}\n[K]\nOBJEKT=\"EM_TASTATURCHAR\"\nPOSSIZE={{1,1},{30,8}}\n");
  // The outermost form has no keyboard; the first nested form makes it and
  // the outermost form keeps it; a form nested in that one borrows it into
  // its window and gives it back when it ends.
  const std::string kept = "oQXProjekt:aTouch[4][1]";
  const std::string here = "(" + kept + ":setParent() == oProjekt:HauptDialog:drawingArea)";
  // The QXPROJEKT steps start a form inside a step, and the steps after them belong to that inner
  // form until a 27 ends it. The three 27 steps thus close the forms from the innermost outwards.
  // setParent() without an argument is used to ask where the keyboard sits at each stage; at the
  // end it belongs to the desktop and no form's window holds it.
  run("[HAUPTMASKE]\nPOSSIZE={{0,0},{60,20}}\n",
      {step("EVAL", "QXPROJEKT('F.MSK')"), see("{VALTYPE(" + kept + "), " + kept + ":aPBMenu[1,1], " + here + "}"),
       step("EVAL", "QXPROJEKT('F.MSK')"),
       see("{(" + kept + ":setParent() == oProjekt:HauptDialog), oProjekt:aTouch[4][1] == " + kept + "}"), Value(27),
       see(here), Value(27), see("{" + here + ", " + kept + ":setParent() == GuiDesktop()}"), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{\"O\",\"x\",.t.}", "{.t.,.t.}", ".t.", "{.f.,.t.}"}));
}

// No QXPROJEKT.MSK is written here. The keyboard element must drop out, leaving 0 visible objects,
// while the text field beside it is still built.
TEST_F(MenuForm, MissingKeyboardSectionIsReportedAndSkipped) {
  bind("cText", Value("          "));
  writeMask("E.MSK", keyboardForm());
  // Empties the log first, so that a message found later stems from this form.
  gui::takeShownLog();
  gui::driver::script(arr({Value(13), see("{LEN(oProjekt:oEmask:aSichtObjekte), LEN(oProjekt:oEmask:aEingabeFelder)}"),
                           Value(27)}));
  forms::QXPROJEKT(Value("E.MSK"));
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  EXPECT_EQ(seen(), std::vector<std::string>{"{0,1}"});
  bool shown = false;
  for (const std::string& t : gui::takeShownLog()) shown = shown || t.find("FEHLER QXPROJEKT.MSK [TASTATUR] fehlt") != std::string::npos;
  EXPECT_TRUE(shown);
}

// The text control of a rich-text element as the key posting sees it.
void buildTextControlClasses() {
  // The static initialiser builds the two classes once per process, although SetUp calls this
  // function before every test that uses them.
  static const bool built = [] {
    lang::ClassBuilder<lang::Object> c("MenuTestTextControl", "QXTEST");
    c.var("ScrollPosX", Value(0)).var("ZoomFactor", Value(100)).var("SelText", Value(""));
    c.build();
    lang::ClassBuilder<lang::Object> e("MenuTestRichText", "QXTEST");
    e.var("oTxControl");
    e.build();
    return true;
  }();
  (void)built;
}

// Sets up a focus target of class GuiActiveXHost, a rich-text object in the private oText with its
// control, and a key table in AP_Projekt. A posted key can then end as key strokes or as a changed
// property of the control, and the tests check both.
class PostingKeys : public MenuForm {
 protected:
  void SetUp() override {
    MenuForm::SetUp();
    buildTextControlClasses();
    // Must come before setPublic, so that the value remembered is the one from before the test.
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"AP_Projekt"});
    // A row holds the key, two codes as text and an optional shift mark. The three rows cover a
    // missing mark, a mark of 0 and a missing second code.
    setPublic("AP_Projekt", INIRead(forms::test::crlf("[KEYBELEGUNG]\nTAB={{65,'65','30'},{66,'66','48',0},{67,'67'}}\n")));
    window_ = gui::test::make<gui::Dialog>("GuiDialog", Value(), gui::test::xy(0, 0), gui::test::xy(200, 100));
    window_->create();
    host_ = gui::test::make<gui::Part>("GuiActiveXHost", window_->self(), gui::test::xy(0, 0), gui::test::xy(100, 50));
    // (not created: no component is installed headless; its class is what counts)
    control_ = lang::findClass("MenuTestTextControl")->newObject(none_);
    Value rich = lang::findClass("MenuTestRichText")->newObject(none_);
    lang::objectSet(rich, "oTxControl", control_);
    lang::declarePrivate("oText", rich);
    // Discards strokes recorded earlier, since type() returns whatever has gathered since the last
    // take.
    takeKeyStrokes();
  }
  void TearDown() override {
    // Restores the public variable before the base class takes its surroundings down.
    kept_.reset();
    MenuForm::TearDown();
  }
  // Posts the key with the focus on the text control; the strokes typed.
  std::vector<KeyStroke> type(long long key, bool textCodes = true) {
    postAppEvent(Value(gui::ev::kKeyboard), Value(key), host_->self(), Value(), textCodes);
    return takeKeyStrokes();
  }
  lang::ArgList none_{};
  std::unique_ptr<qx::test::PublicsKept> kept_;
  std::shared_ptr<gui::Dialog> window_;
  gui::PartRef host_;
  Value control_;
};

TEST_F(PostingKeys, OrdinaryFocusPostsTheKeyToTheTarget) {
  auto sle = gui::test::make<gui::Sle>("GuiSle", window_->self(), gui::test::xy(0, 60), gui::test::xy(80, 20));
  sle->create();
  // Creating the window and the field may leave events waiting. The queue is drained so that the
  // next fetch returns the posted key and nothing older.
  gui::GuiThread& t = gui::GuiThread::current();
  while (t.pending() > 0) t.fetch(1);
  lang::callFunction("QxProjekt_PostAppEvent", {Value(gui::ev::kKeyboard), Value(65), sle->self(), sle->self()});
  const gui::Event e = t.fetch(1);
  EXPECT_EQ(e.code, gui::ev::kKeyboard);
  EXPECT_EQ(e.mp1.asInt(), 65);
  EXPECT_EQ(e.target, gui::PartRef(sle));
  EXPECT_TRUE(takeKeyStrokes().empty());
}

// Without a shift mark the stroke is enclosed by the pair sd and su; the mark 0 leaves the pair
// out. Each key appears twice, with 0 and then with 2 as its last number. SelText stays empty, so
// a key that has a row does not reach the control as text, not even 67, which types nothing.
TEST_F(PostingKeys, TheKeyTableTypesKeysWithShiftAsItSays) {
  const KeyStroke sd{160, 170, 0}, su{160, 170, 2};
  EXPECT_EQ(type(65), (std::vector<KeyStroke>{sd, {65, 30, 0}, {65, 30, 2}, su}));
  EXPECT_EQ(type(66), (std::vector<KeyStroke>{{66, 48, 0}, {66, 48, 2}}));
  EXPECT_TRUE(type(67).empty());  // a row without its scan code types nothing
  EXPECT_EQ(lang::objectGet(control_, "SelText").text(), "");
}

// Zoom moves by 30 and stops at 400 and 10: 380 + 30 gives 400, 35 - 30 gives 10. Scrolling moves
// by 1500. With textCodes off, a negative key is no longer a command but a character: -3 becomes
// the byte 0xfd, which is 256 - 3.
TEST_F(PostingKeys, KeysWithoutARowScrollZoomOrTypeIntoTheControl) {
  struct Case {
    const char* property;
    long long before, key;
    bool textCodes;
    Value after;
  } cases[] = {
      {"ZoomFactor", 380, -3, true, Value(400)}, {"ZoomFactor", 200, -3, true, Value(230)},
      {"ZoomFactor", 35, -4, true, Value(10)},   {"ZoomFactor", 100, -4, true, Value(70)},
      {"ScrollPosX", 3000, -2, true, Value(1500)}, {"ScrollPosX", 3000, -1, true, Value(4500)},
      {"SelText", 0, 97, true, Value("a")},     {"SelText", 0, -3, false, Value(std::string(1, '\xfd'))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.property) + " " + std::to_string(c.key));
    lang::objectSet(control_, c.property, Value(c.before));
    EXPECT_TRUE(type(c.key, c.textCodes).empty());
    EXPECT_TRUE(lang::valueExactEquals(lang::objectGet(control_, c.property), c.after));
  }
}

}  // namespace
}  // namespace qx::knopfmenue
