// The push-button menu in running forms: built by the entry-mask controller
// from its section, its buttons painted by the real builders, driven by the
// scripted driver.
#include "basics/masken/knopfmenue/knopfmenue.h"

#include <gtest/gtest.h>

#include "basics/masken/fields/fields_testutil.h"
#include "basics/masken/forms/formular.h"
#include "platform/gui/driver.h"

namespace qx::knopfmenue {
namespace {

using fields::test::arr;
using fields::test::step;

class MenuForm : public fields::test::EntryFormTest {
 protected:
  void SetUp() override {
    EntryFormTest::SetUp();
    forms::setBuilderModule(QX_MODULE);  // the real builders of the painted parts
  }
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

const char* kMenu = "oProjekt:oEmask:aSichtObjekte[1]";

std::string of(const std::string& member) { return std::string(kMenu) + ":" + member; }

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
    lang::getVariable("aSeen").arr().items.clear();
    run(mask(c.keys), {see("{" + of("nDispMaxAnzahl") + "," + of("nAnzHorizontal") + ",LEN(" + of("aNav") + "),LEN(" +
                           of("aPunkte") + ")}"),
                       Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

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

TEST_F(MenuForm, KeysTurnPagesSelectAndPress) {
  bind("nWahl", Value(0));
  const std::string state = "{" + of("nDispSeite") + "," + of("nAktTaste") + ",nWahl}";
  run(mask(std::string("POSSIZE={{1,1},{30,8}}\nEINGABEFELD=nWahl\n") + kTwelve),
      {step("EVAL", ("GuiSetFocus(" + std::string(kMenu) + ")").c_str()), Value(65575), see(state), Value(32), see(state),
       Value(65575), Value(65575), see(state), Value(65573), see(state), Value('H'), see(state), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{1,6,0}", "{1,6,6}", "{2,11,6}", "{1,6,6}", "{1,8,8}"}));
}

TEST_F(MenuForm, SelectionInColumnsPressesEveryButtonReached) {
  bind("nWahl", Value(0));
  std::string many = "MENU={";
  for (int i = 1; i <= 14; ++i) many += (i > 1 ? "," : "") + std::string("{'x',0,'") + std::to_string(i) + "'}";
  many += "}\n";
  const std::string state = "{" + of("nDispSeite") + "," + of("nAktTaste") + ",nWahl}";
  run(mask("POSSIZE={{1,1},{30,8}}\n:aPBSize={12,1.3}\nEINGABEFELD=nWahl\n" + many),
      {step("EVAL", ("GuiSetFocus(" + std::string(kMenu) + ")").c_str()), Value(65575), see(state),
       step("EVAL", of("SetPB({12}, 2)").c_str()), Value(65575), see(state), Value(65575), see(state),
       see(of("KeyBoardSteuerung(65575)")), see(state), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{0,2,2}", "{1,13,13}", "{1,14,14}", "0", "{1,14,14}"}));
}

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
    lang::PrivateScope scope;
    lang::getVariable("aSeen").arr().items.clear();
    bind("nWahl", c.before);
    run(mask(std::string("POSSIZE={{1,1},{30,8}}\n:nModus=1\nEINGABEFELD=nWahl\nMENU=") + c.menu + "\n"),
        {step("CLICK", c.click), see("nWahl"), Value(27)});
    EXPECT_EQ(seen(), std::vector<std::string>{c.seen});
  }
}

TEST_F(MenuForm, ToggleVariableSwitchesAndShowsItsCheckMark) {
  bind("lFlag", Value(true));
  const std::string state = "{lFlag, " + of("MenuText(1, 3)[1]") + "}";
  run(mask("POSSIZE={{1,1},{30,8}}\n:nModus=1\nMENU={{'Schalter',5,'5','lFlag',.t.,.f.},{'Fest',6,'6','lFlag',.t.}}\n"),
      {see(state), step("CLICK", "MMENUPB001"), see(state), step("CLICK", "MMENUPB001"), see(state),
       step("CLICK", "MMENUPB002"), see(state), Value(27)});
  EXPECT_EQ(seen(), (std::vector<std::string>{"{.t.,10}", "{.f.,-1}", "{.t.,10}", "{.t.,10}"}));
}

TEST_F(MenuForm, LockedMenuNeitherSelectsNorPresses) {
  bind("nWahl", Value(0));
  run(mask(std::string("POSSIZE={{1,1},{30,8}}\n:nModus=1\n:EingabeGesperrt=.t.\nEINGABEFELD=nWahl\n") + kTwelve),
      {step("CLICK", "MMENUPB002"), step("EVAL", ("GuiSetFocus(" + std::string(kMenu) + ")").c_str()), Value(32),
       Value('H'), see("{nWahl," + of("nAktTaste") + "," + of("EingabeGesperrt") + "}"), Value(27)});
  EXPECT_EQ(seen(), std::vector<std::string>{"{0,1,.t.}"});
}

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

}  // namespace
}  // namespace qx::knopfmenue
