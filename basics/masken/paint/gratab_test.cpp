// The painted push-button bar: the generated button sections, the commands
// and key bindings, rights, browser bars and the bar built through a form.
#include <gtest/gtest.h>

#include "basics/function/ini/ini.h"
#include "basics/masken/paint/gratab.h"
#include "basics/masken/paint/gra_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/registry.h"

namespace qx::gra::test {
namespace {

// The match is by prefix, so a key given with the start of its value also finds its line. A
// missing key yields "", which makes the later comparisons fail instead of reading a neighbouring
// line. The length e - p - 3 drops the three blanks of indentation and the line end.
std::string line(const std::string& text, const std::string& key) {
  std::size_t p = text.find("   " + key);
  if (p == std::string::npos) return "";
  std::size_t e = text.find("\r\n", p);
  return text.substr(p + 3, e - p - 3);
}

// A form object as the bar sees it: its key list, command lists, mask name
// and page; createObjekte makes one static per generated section and keeps
// the sections it was given.
struct BarForm : lang::Object {
  // Kept in the order of the calls. The vector counts from 0, whereas at() counts from 1.
  std::vector<Value> sections;
};

// SetUp calls this before each test. The local static lets the registration run once per process,
// so the class name is not declared a second time.
void declareForm() {
  static const bool done = [] {
    lang::ClassBuilder<BarForm>("GraTestBarForm")
        .var("aKeyboard", Value::newArray())
        .var("aBefehle", Value::newArray())
        .var("cProjINIDateiName", Value("TEST.MSK"))
        .var("cSeite", Value(""))
        .var("HauptDialog")
        .method("createObjekte",
                [](BarForm& f, lang::Args& a) {
                  f.sections.push_back(a[0]);
                  auto p = gui::partOf(a[2]);
                  // The part needs the parent taken from a[2], because the form test counts the
                  // finished buttons in the element's child list.
                  auto s = gui::test::make<gui::Static>("GuiStatic", p ? p->self() : Value(), gui::test::xy(0, 0),
                                                        gui::test::xy(100, 30));
                  // A section set is an array of sections, and the first element of a section is
                  // its name. The static therefore carries a name such as
                  // BEFEHLE-GRATABPUSHBUTTON001 as its rubric.
                  s->setRubric(at(at(a[0], 1), 1).text());
                  s->create();
                  return Value::array({s->self()});
                })
        .build();
    return true;
  }();
  (void)done;
}

class BarTest : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    declareForm();
    form = Value(lang::findClass("GraTestBarForm")->instantiate());
    // New arrays for each test make the counts of bound keys start at 0, whatever the class
    // defaults hold.
    lang::objectSet(form, "aKeyboard", Value::newArray());
    lang::objectSet(form, "aBefehle", Value::newArray());
    // The generated commands and the caption rights work with variables by name, so the form and
    // the key codes have to exist as privates before a section is generated.
    lang::declarePrivate("oProjekt", form);
    lang::declarePrivate("okSRR_MaskenSperren", Value(false));
    lang::declarePrivate("xbeK_ESC", Value(27));
    lang::declarePrivate("xbeK_F10", Value(65657));
    lang::declarePrivate("xbeK_DEL", Value(65582));
  }
  // The unchecked cast holds because SetUp creates the form from GraTestBarForm and the tests do
  // not replace it.
  BarForm& bar() { return static_cast<BarForm&>(*form.object()); }
  Value keyboard() { return lang::objectGet(form, "aKeyboard"); }
  // Generates the section of one button, with button number 1 and an empty font expression fixed.
  // K is new for each call and shows what that call alone handed over, while the key list of the
  // form goes on growing within a test.
  std::string msk(Value entry, const std::string& options = "", int browser = 0, const std::string& level = " ",
                  const std::string& templ = "") {
    K = Value::newArray();
    return Projekt_GraTabPushButton_MSK(templ, options, entry, "BEFEHLE", 1, "\"\"", browser, K, level);
  }
  Value form, K;
};

// Positions as the tests use them: 1 caption expression with its own quotes, 2 width or {width,
// height}, 3 key label, 4 width added for the label, 5 key code or key name, 6 command, 7 extra
// value for a browser, 8 tooltip, 9 status expression, 10 and 11 colours.
Value entry(std::initializer_list<Value> v) { return Value::array(v); }

TEST_F(BarTest, APlainButtonBindsItsKeyToTheDefaultCommand) {
  Value e = entry({Value("\"OK\""), Value(8), Value(), Value(), Value(13)});
  const std::string text = msk(e);
  // The entry ends after the key code, and the generator writes the default command into the
  // caller's array as element 6. That is why the entry is held in a variable here.
  EXPECT_EQ(at(e, 6).text(), "{n_lkey:=13,oProjekt:ende:=.t.}");
  EXPECT_EQ(text.substr(0, 34), "   [BEFEHLE-GRATABPUSHBUTTON001]\r\n");
  // A missing label width counts as 0, which gives 8+0, and the height is 2 without a /HOEHE
  // option.
  EXPECT_EQ(line(text, "PosSize"), "PosSize     = {{1,0.2},{8+0,2},\"<~\"}");
  // Without a status expression the constant 0 takes its place, so the condition reads 0=0 and the
  // command can run.
  EXPECT_EQ(line(text, "GRACLICK"), "GRACLICK    = if(0=0,{n_lkey:=13,oProjekt:ende:=.t.},-1)");
  EXPECT_EQ(line(text, "GRASTRINGAT"),
            "GRASTRINGAT = {if(\"/PUSH=on\"$oGra:caption,6,if(0=1,7,1)),\"OK\",{{0,0},{0,0},\"/graV/graH\"}}");
  EXPECT_EQ(line(text, "Schrift"), "Schrift     = \"\"");
  // Counting the line ends catches an added or dropped line that the checks of single keys would
  // miss.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 11);
  ASSERT_EQ(lengthOf(keyboard()), 1u);
  EXPECT_EQ(at(at(keyboard(), 1), 1).asInt(), 13);
  EXPECT_EQ(at(at(keyboard(), 1), 2).text(), "{n_lkey:=13,oProjekt:ende:=.t.}");
  // the same key again, in another bar: bound once
  msk(entry({Value("\"Nochmal\""), Value(8), Value(), Value(), Value(13), Value("1")}));
  EXPECT_EQ(lengthOf(keyboard()), 1u);
}

TEST_F(BarTest, CommandsWithBothQuotesAreBoundAsValues) {
  // The command holds double and single quotes, so neither kind could simply be put around it as a
  // literal. The binding has to return the text unchanged.
  const std::string command = "QxMsgBox(\"Er sagt 'Ja'\")";
  msk(entry({Value("\"Frage\""), Value(8), Value(), Value(), Value(27), Value(command)}));
  ASSERT_EQ(lengthOf(keyboard()), 1u);
  EXPECT_EQ(at(at(keyboard(), 1), 2).text(), command);
  // key names become codes; /KEYBOARD=OFF binds nothing
  msk(entry({Value("\"Ende\""), Value(8), Value(), Value(), Value("xbeK_DEL"), Value("1")}));
  // The private xbeK_DEL from SetUp holds 65582. Key 27 was bound first, so this binding is the
  // second.
  EXPECT_EQ(at(at(keyboard(), 2), 1).asInt(), 65582);
  msk(entry({Value("\"Aus\""), Value(8), Value(), Value(), Value(99), Value("1")}), "/KEYBOARD=OFF");
  EXPECT_EQ(lengthOf(keyboard()), 2u);
  // an empty caption shows nothing but binds its key
  EXPECT_EQ(msk(entry({Value("\"\""), Value(8), Value(), Value(), Value(98), Value("2")})), "");
  EXPECT_EQ(lengthOf(keyboard()), 3u);
  // no command: the button says so
  std::string text = msk(entry({Value("\"Leer\""), Value(8), Value(), Value(), Value(97), Value()}));
  // Here element 6 exists and is nil, which gives the message. In the first test the element was
  // absent, and that gave the default command.
  EXPECT_EQ(line(text, "GRACLICK"), "GRACLICK    = if(0=0,QxMsgBox(\"Befehl Fehlt !\"),-1)");
}

TEST_F(BarTest, LabelsHeightsColoursAndTooltips) {
  Value e = entry({Value("\"Abbruch\""), Value(12), Value("\"ESC\""), Value(3), Value("xbeK_ESC"),
                   Value("(n_lKey:=27,oProjekt:ende:=.t.)"), Value(), Value("Abbrechen"), Value("nStatus"), Value(4),
                   Value(9)});
  std::string text = msk(e, "/FIX /HOEHE=2");
  EXPECT_EQ(line(text, "PosSize"), "PosSize     = {{1,0.2},{12+3,2},\"<~\"}");
  // The key label is joined to the caption with "~" in front of it, so caption and label form one
  // expression.
  EXPECT_NE(line(text, "GRASTRINGAT").find(",\"Abbruch\"+\"~ESC\","), std::string::npos) << text;
  // Status 1 selects colour 7, otherwise element 10 of the entry applies, here 4. In the box
  // below, element 11 supplies the 9 for status 2.
  EXPECT_NE(line(text, "GRASTRINGAT").find("if(nStatus=1,7,4)"), std::string::npos);
  EXPECT_EQ(line(text, "GRABOX      = {if(nStatus=2"), "GRABOX      = {if(nStatus=2,9,-1),0}");
  EXPECT_NE(text.find(":TooltipText= if(nStatus=0,\"Abbrechen\",\"\")\r\n"), std::string::npos);
  // a width pair sets the height whatever the options say
  text = msk(entry({Value("\"Gross\""), Value::array({Value(10), Value(3)}), Value(), Value(), Value(1)}), "/HOEHE=2");
  EXPECT_EQ(line(text, "PosSize"), "PosSize     = {{1,0.2},{10+0,3},\"<~\"}");
}

TEST_F(BarTest, ArrowButtonsAndCustomTemplates) {
  Value e = entry({Value::array({Value(14), Value::array({Value::array({Value(0), Value(0)}), Value::array({Value(2), Value(1)})})}), Value(3), Value("\"F5\""),
                   Value(2), Value(65652), Value("1")});
  // Called directly because msk fixes the font expression as empty, and this case needs "-2".
  std::string text = Projekt_GraTabPushButton_MSK("", "", e, "BEFEHLE", 1, "\"-2\"", 0, K);
  // The generator replaces the number by its text in the caller's entry: 14 becomes ten
  // characters, eight of them blanks. The same padded text appears in GRAPFEIL.
  EXPECT_EQ(at(e, 1).text(), "        14");
  EXPECT_EQ(line(text, "GRAPFEIL"),
            "GRAPFEIL    = {if(\"/PUSH=on\"$oGra:caption,6,if(0=1,7,1)),        14,{{0,0},{2,1}}}");
  EXPECT_EQ(line(text, "GRASTRINGAT"),
            "GRASTRINGAT = {if(\"/PUSH=on\"$oGra:caption,6,10),\"F5\",{{0,0},{0,0},\"/graO/graR\"},,\"-1\"}");
  EXPECT_EQ(line(text, "PosSize"), "PosSize     = {{1,0.2},{3,2},\"<~\"}  //2");
  // a custom template: "cr" breaks lines, the placeholders are filled
  text = msk(entry({Value("\"Eigen\""), Value(5), Value(), Value(), Value(3), Value("1")}), "", 0, " ",
             "[%Rubrik]crOBJEKT = \"STATIC\"crCaption = %1Caption");
  // The template has no indentation, so line() would find nothing and the whole text is compared.
  EXPECT_EQ(text, "[BEFEHLE-GRATABPUSHBUTTON001]\r\nOBJEKT = \"STATIC\"\r\nCaption = \"Eigen\"");
}

TEST_F(BarTest, BrowserBarsCallTheirBrowser) {
  Value e = entry({Value("\"Neu\""), Value(6), Value(), Value(), Value(13), Value("BEFEHL"), Value("X")});
  std::string text = msk(e, "BROWSER", 2);
  // The entry's own command "BEFEHL" does not appear in the click. The click calls browser 2 with
  // key code 13 instead, and the number is padded to two places.
  EXPECT_EQ(line(text, "GRACLICK"), "GRACLICK    = if(0=0,oProjekt:aBrowser[ 2]:Befehle(13,,,,,.f.),-1)");
  ASSERT_EQ(lengthOf(K), 4u);
  EXPECT_EQ(at(K, 1).asInt(), 13);
  EXPECT_EQ(at(K, 3).text(), "X");
  EXPECT_EQ(lengthOf(keyboard()), 0u) << "a browser's keys stay with the browser";
}

TEST_F(BarTest, ButtonsLockedAtLevelTwoDoNothing) {
  // the level the bar found for the key code reaches the generator
  std::string text = msk(entry({Value("\"Loeschen\""), Value(8), Value(), Value(), Value(65582), Value("Loesche()")}),
                         "", 0, "2");
  EXPECT_EQ(line(text, "GRACLICK"), "GRACLICK    = if(0=0,,-1)");
  // Both branches give 7, so a locked button keeps one text colour, where a free one without
  // colours has if(0=1,7,1).
  EXPECT_NE(line(text, "GRASTRINGAT").find("if(0=1,7,7)"), std::string::npos);
  EXPECT_EQ(lengthOf(keyboard()), 0u);
  EXPECT_EQ(lengthOf(K), 0u);
  EXPECT_TRUE(lang::eval("if(0=0,,-1)").isNil()) << "the click runs nothing";
}

TEST_F(BarTest, ButtonsLockedByTheirKeyCodeAreLeftOutOrDoNothing) {
  // The clerk's group M: Del (65582) locked but visible, "." (46) locked.
  for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
  setPublic("CP_SBGruppe", Value("M"));
  // Key codes are listed as seven digits with leading zeros: 65582 becomes "0065582" and 46
  // becomes "0000046". The second value is the level: "2" keeps the button without a command, "1"
  // leaves it out.
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-P-F]\r\n"
        "TEST.MSK M= {{\"0065582\",\"2\"},{\"0000046\",\"1\"}}\r\n");
  Value D = Value::array({entry({Value("\"Loeschen\""), Value(8), Value(), Value(), Value(65582), Value("Loesche()")}),
                          entry({Value("\"Punkt\""), Value(8), Value(), Value(), Value(46), Value("Punkt()")}),
                          entry({Value("\"OK\""), Value(8), Value(), Value(), Value(13), Value("Ok()")})});
  Projekt_GraTabPushButton("BEFEHLE", form, el(), Value::newArray(), Value(1), D);
  ASSERT_EQ(bar().sections.size(), 2u);
  Value locked = bar().sections[0];
  EXPECT_EQ(at(at(locked, 1), 1).text(), "BEFEHLE-GRATABPUSHBUTTON001");
  EXPECT_EQ(INIFindOhne(locked, Value(1), "GRACLICK"), "if(0=0,,-1)");
  // The number comes from the place in D, so the omitted second entry leaves a gap and "OK" stays
  // 003.
  EXPECT_EQ(at(at(bar().sections[1], 1), 1).text(), "BEFEHLE-GRATABPUSHBUTTON003");
  ASSERT_EQ(lengthOf(keyboard()), 1u);
  EXPECT_EQ(at(at(keyboard(), 1), 1).asInt(), 13);
  // Cleared again so that group M and its locks do not carry over into later tests.
  for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "CP_SBGruppe"}) setPublic(n, Value());
}

TEST_F(BarTest, RightsSwitchesInTheCaption) {
  // With the mask locks in force, "/SRR-17" is locked but visible for the
  // clerk's group, "/SRR-18" locked, "/SRR-19" free.
  for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
  setPublic("CP_SBGruppe", Value("M"));
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-P-F]\r\nTEST.MSK M= {{\"17\",\"2\"},{\"18\",\"1\"}}\r\n");
  // SetUp declared this switch as false, so its value is changed here. The user switch is declared
  // only in this test.
  lang::setVariable("okSRR_MaskenSperren", Value(true));
  lang::declarePrivate("okSRR_UserSperren", Value(true));
  Value shown = entry({Value("\"Abbruch\"/SRR-17"), Value(8), Value(), Value(), Value(27), Value("Ende()")});
  std::string text = msk(shown);
  // The switch stands behind the closing quote of the caption and is cut off in the caller's
  // entry, so it is never painted.
  EXPECT_EQ(at(shown, 1).text(), "\"Abbruch\"");
  EXPECT_EQ(line(text, "GRACLICK"), "GRACLICK    = if(0=0,,-1)");
  EXPECT_NE(line(text, "GRASTRINGAT").find("if(0=1,7,7)),\"Abbruch\","), std::string::npos) << text;
  EXPECT_EQ(lengthOf(keyboard()), 0u);
  // A lock of level "1" yields no section and no binding. An empty caption also yields no section
  // but still binds its key.
  EXPECT_EQ(msk(entry({Value("\"Weg\"/SRR-18"), Value(8), Value(), Value(), Value(28), Value("Ende()")})), "");
  EXPECT_EQ(lengthOf(keyboard()), 0u);
  EXPECT_NE(msk(entry({Value("\"Frei\"/SRR-19"), Value(8), Value(), Value(), Value(29), Value("Ende()")})), "");
  EXPECT_EQ(lengthOf(keyboard()), 1u);
  for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "CP_SBGruppe"}) setPublic(n, Value());
}

TEST_F(BarTest, TheBarIsBuiltThroughTheForm) {
  Value mask = INIRead("[BEFEHLE]\r\nSCHRIFT = \"-2\"\r\n");
  // The options and the nil take places 1 and 2, so the two buttons get the numbers 003 and 004.
  Value D = Value::array(
      {Value("/FIX /HOEHE=2"), Value(),
       entry({Value("\"Abbruch\""), Value(12), Value("\"ESC\""), Value(3), Value("xbeK_ESC"),
              Value("(n_lKey:=27,oProjekt:ende:=.t.)")}),
       entry({Value("\"Ende\""), Value(12), Value("\"F10\""), Value(3), Value("xbeK_F10"),
              Value("(n_lKey:=-9,oProjekt:ende:=.t.)")})});
  Projekt_GraTabPushButton("BEFEHLE", form, el(), mask, Value(1), D);
  ASSERT_EQ(bar().sections.size(), 2u);
  EXPECT_EQ(at(at(bar().sections[0], 1), 1).text(), "BEFEHLE-GRATABPUSHBUTTON003");
  EXPECT_EQ(at(at(bar().sections[1], 1), 1).text(), "BEFEHLE-GRATABPUSHBUTTON004");
  // The font of the mask section BEFEHLE is passed on to the generated section.
  EXPECT_EQ(INIFindOhne(bar().sections[0], Value(1), "SCHRIFT"), "\"-2\"");
  EXPECT_EQ(lengthOf(keyboard()), 2u);
  EXPECT_EQ(at(at(keyboard(), 2), 2).text(), "(n_lKey:=-9,oProjekt:ende:=.t.)");
  // the parent paints none of its own commands any more
  Value own = lang::objectGet(el(), "aPaint");
  ASSERT_EQ(lengthOf(own), 1u);
  EXPECT_TRUE(at(own, 1).isNil());
  EXPECT_EQ(element->childList().size(), 2u);
}

TEST_F(BarTest, ABrowserBarHandsItsCommandList) {
  Value D = Value::array({Value("BROWSER"), Value(1),
                          entry({Value("\"Neu\""), Value(6), Value(), Value(), Value(13), Value("B1"), Value("X")}),
                          entry({Value(), Value(6), Value(), Value(), Value(27), Value("B2"), Value("Y")}),
                          entry({Value("\"Weg\""), Value(0), Value(), Value(), Value(46), Value("B3"), Value("Z")})});
  Projekt_GraTabPushButton("LISTE", form, el(), Value::newArray(), Value(1), D);
  Value commands = lang::objectGet(form, "aBefehle");
  ASSERT_EQ(lengthOf(commands), 1u);
  Value L = at(commands, 1);
  // The list follows D place by place: the word BROWSER, the browser number, then one element for
  // each of the three entries.
  ASSERT_EQ(lengthOf(L), 5u);
  EXPECT_EQ(at(L, 1).text(), "BROWSER");
  EXPECT_EQ(at(L, 2).asInt(), 1);
  EXPECT_TRUE(at(at(L, 3), 1).isObject());
  EXPECT_EQ(at(at(L, 3), 2).asInt(), 13);
  // An entry without a caption has an empty array where a built button has its object. Its key
  // code and command keep their places.
  EXPECT_EQ(lengthOf(at(at(L, 4), 1)), 0u);
  EXPECT_EQ(at(at(L, 4), 2).asInt(), 27);
  EXPECT_EQ(at(at(L, 5), 3).text(), "B3");
  // The nil caption and the width 0 build nothing, so only "Neu" reaches createObjekte.
  EXPECT_EQ(bar().sections.size(), 1u);
}

TEST_F(BarTest, ASetEntryAddsThePaintingKeysToTheElementsOwnSection) {
  Value mask = INIRead("[KNOPF]\r\nOBJEKT = \"STATIC\"\r\nPOSSIZE = {{1,1},{5,2}}\r\n");
  Projekt_GraTabPBSet("KNOPF", form, el(), mask, Value(1),
                      entry({Value("\"Los\""), Value(5), Value(), Value(), Value(13), Value("Los()")}));
  Value section = at(mask, 1);
  // The name and the two keys from the mask fill places 1 to 3, and the eight painting keys follow
  // in places 4 to 11.
  ASSERT_EQ(lengthOf(section), 11u);
  EXPECT_EQ(at(section, 4).text(), "Caption     = \"\"");
  EXPECT_EQ(at(section, 11).text(), "GRABOX      = {if(0=2,6,-1),0}");
  EXPECT_EQ(lengthOf(keyboard()), 1u);
  // -1 makes no button
  Projekt_GraTabPBSet("KNOPF", form, el(), mask, Value(1), entry({Value(-1), Value(5)}));
  EXPECT_EQ(lengthOf(at(mask, 1)), 11u);
}

}  // namespace
}  // namespace qx::gra::test
