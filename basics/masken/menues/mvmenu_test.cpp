// Push-button menus and message boxes run through the scripted driver.
#include "basics/masken/menues/mvmenu.h"

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/menues/anschluss.h"
#include "basics/masken/menues/fortschrittsbalken.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx::menues::test {
namespace {

namespace key = gui::key;

// A step list is what the driver plays into the open menu: a number is a key code, a one-character
// text is a typed character, and an array is a command such as CLICK, EVAL or CLOSE.
Value schritte(std::initializer_list<Value> s) { return Value::array(s); }
// The button is named by its plain text, so "Nein" finds the button whose caption carries a
// shortcut mark, as in "~Nein".
Value klick(const char* name) { return Value::array({Value("CLICK"), Value(name)}); }
// Runs an expression while the menu is still on the screen. This is how the tests look into a
// window that is gone once QXMENU returns.
Value eval(const std::string& text) { return Value::array({Value("EVAL"), Value(text)}); }

// Each test starts with the mask FRAGE JN stored and adds the further masks it needs. lauf() plays
// a step list against one mask and hands back the answer.
class MenuTest : public MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    frageJN();
  }

  // The yes/no question: two text lines and the buttons "Ja" (key J) and
  // "Nein" (key N), each with its shortcut on the first character.
  static void frageJN() {
    // In these records x is a row and y a column. The "I" record spans the window: top row 5, left
    // column 10, bottom row 12 (eingabe) and right column 70 (ausgabe).
    menu({.fart = "I", .menu = "FRAGE JN", .eingabe = " 12", .ausgabe = " 70", .x = 5, .y = 10});
    // The text is an expression evaluated when the menu opens, so cMenuTxt must exist by then.
    // Button captions are literals and therefore carry their own quotes.
    menu({.fart = "T", .menu = "FRAGE JN", .pos = "  1", .text = "cMenuTxt", .flg = 56, .x = 1, .y = 1});
    menu({.fart = "T", .menu = "FRAGE JN", .pos = "  2", .text = "cMenu2Txt", .flg = 56, .x = 2, .y = 1});
    // For a button, eingabe is the key that presses it, ausgabe the answer it gives and flg its
    // width in characters.
    menu({.fart = "P", .menu = "FRAGE JN", .pos = "  1", .text = "'Ja'", .eingabe = "J", .ausgabe = "J", .flg = 8,
          .x = 4, .y = 10, .invY = 1, .invLg = 1});
    menu({.fart = "P", .menu = "FRAGE JN", .pos = "  2", .text = "'Nein'", .eingabe = "N", .ausgabe = "N", .flg = 8,
          .x = 4, .y = 20, .invY = 1, .invLg = 1});
  }
  // Returns when the menu has been answered, or at once with an object when there is nothing to
  // run. Both text variables are declared for every mask, even for those that do not read them.
  Value lauf(const Value& steps, const char* maske = "FRAGE JN", const char* para = "") {
    // The script has to be in place before QXMENU starts, because the menu's own loop draws its
    // input from it. A list that runs out while the menu still waits raises a runtime error.
    gui::driver::script(steps);
    lang::declarePrivate("cMenuTxt", Value("Wirklich?"));
    lang::declarePrivate("cMenu2Txt", Value(""));
    return QXMENU(maske, para);
  }
  static long long lkey() { return lang::getVariable("n_lkey").asInt(); }
};

TEST_F(MenuTest, KeysAndClicksAnswerTheMenu) {
  // antwort comes from the button, n_lkey from the key as it was pressed: typing "j" answers "J"
  // but leaves the code of the small letter. Enter leaves 13 whichever button it pressed, and a
  // click or a close leaves 0.
  struct Case {
    const char* was;
    Value steps;
    const char* antwort;
    long long n_lkey;
  } cases[] = {
      {"typed j", schritte({Value("j")}), "J", 'j'},
      {"typed N", schritte({Value("N")}), "N", 'N'},
      {"Enter on the first", schritte({Value(13)}), "J", 13},
      {"Esc", schritte({Value(27)}), "", 27},
      {"Right, Enter", schritte({Value(key::kRight), Value(13)}), "N", 13},
      {"Left wraps to the last", schritte({Value(key::kLeft), Value(13)}), "N", 13},
      {"Right twice wraps to the first", schritte({Value(key::kRight), Value(key::kRight), Value(13)}), "J", 13},
      {"End, Space", schritte({Value(key::kEnd), Value(' ')}), "N", ' '},
      {"Down, Home, Enter", schritte({Value(key::kDown), Value(key::kHome), Value(13)}), "J", 13},
      {"Tab, Enter", schritte({Value(key::kTab), Value(13)}), "N", 13},
      {"click", schritte({klick("Nein")}), "N", 0},
      {"close", schritte({Value::array({Value("CLOSE")})}), "", 0},
  };
  for (Case& c : cases) {
    // Without the reset, the 13 left by "Tab, Enter" could still stand when the click case after
    // it expects 0.
    setPublic("n_lkey", Value(0));
    EXPECT_EQ(lauf(c.steps).text(), c.antwort) << c.was;
    EXPECT_EQ(lkey(), c.n_lkey) << c.was;
    // Shows that the last step ended the menu and not an earlier one; a menu that closed on the
    // first Right would leave steps over.
    EXPECT_EQ(gui::driver::stepsLeft(), 0) << c.was;
    EXPECT_TRUE(gui::desktop()->childList().empty()) << c.was << ": the window is gone";
  }
}

// The third argument of lauf() carries the caller's switches. A Q= list replaces the default quit
// keys, and a quit key answers "" where a button would answer its own value.
TEST_F(MenuTest, QuitKeysOfTheCaller) {
  // Own "Q=" switches: no default quit keys, so Esc does nothing here.
  EXPECT_EQ(lauf(schritte({Value(27), Value("n")}), "FRAGE JN", "Q=13").text(), "N");
  // "/RETURN=off": Enter is no press but the quit key it names.
  EXPECT_EQ(lauf(schritte({Value(13)}), "FRAGE JN", "Q=13 /RETURN=off").text(), "");
  // The Q= list and n_lkey share the old key numbers, so the same -9 that names F10 in the switch
  // is read back below.
  EXPECT_EQ(lauf(schritte({Value(key::kF1 + 9)}), "FRAGE JN", "Q=-9").text(), "") << "F10 is old key -9";
  EXPECT_EQ(lkey(), -9);
}

TEST_F(MenuTest, ButtonValuesAndKeyTexts) {
  menu({.fart = "I", .menu = "WERTE", .eingabe = " 10", .ausgabe = " 60", .x = 5, .y = 10});
  // An ausgabe of "=" and a number answers the character with that code, so "=13" gives "\r" and
  // not the three characters.
  menu({.fart = "P", .menu = "WERTE", .pos = "  1", .text = "'Ok'", .eingabe = "O", .ausgabe = "=13", .flg = 6});
  menu({.fart = "P", .menu = "WERTE", .pos = "  2", .text = "'Weg'", .eingabe = "W", .ausgabe = "=27", .flg = 6});
  // Without an ausgabe the button answers "", which a caller cannot tell from Esc by the answer
  // alone; n_lkey still differs.
  menu({.fart = "P", .menu = "WERTE", .pos = "  3", .text = "'Leer'", .eingabe = "L", .flg = 6});
  // The number after the lead byte is an old key number, here the -9 of F10, so the button is
  // pressed by a function key instead of a letter.
  menu({.fart = "P", .menu = "WERTE", .pos = "  4", .text = "'Ende'", .eingabe = "\xF2-9", .ausgabe = "E", .flg = 6});
  // Two edge cases in one record: of the key text "JA" the first letter is enough to press the
  // button, and "=" without a number answers one character of code 0, not an empty text.
  menu({.fart = "P", .menu = "WERTE", .pos = "  5", .text = "'Ja'", .eingabe = "JA", .ausgabe = "=", .flg = 6});
  menu({.fart = "P", .menu = "WERTE", .pos = "  6", .text = "'Schmal'", .eingabe = "S", .ausgabe = "S", .flg = 1});
  struct Case {
    Value steps;
    // A std::string, because the answer of code 0 has length 1 and would compare as empty through
    // a C string.
    std::string antwort;
  } cases[] = {
      {schritte({Value("o")}), "\r"},
      {schritte({Value("w")}), "\x1b"},
      {schritte({Value("l")}), ""},
      {schritte({Value(key::kF1 + 9)}), "E"},
      {schritte({Value("j")}), std::string(1, '\0')},
      {schritte({Value("s"), Value(27)}), ""},  // the button of width 1 is not there
  };
  // The size is printed on failure since several of the expected answers are control characters
  // that would not show.
  for (Case& c : cases) EXPECT_EQ(lauf(c.steps, "WERTE").text(), c.antwort) << c.antwort.size();
}

TEST_F(MenuTest, WindowAndElementsStandInCharacterCells) {
  // Declared before the run so that the assignment made inside the menu lands in a variable that
  // can still be read after the window is gone.
  lang::declarePrivate("aTeile");
  // While the menu runs, oQXHaupt is the menu window itself. In a button's record the first
  // element is the part; the second and third both read "N" for the second button, whose eingabe
  // and ausgabe are equal.
  lauf(schritte({eval("aTeile := {oQXHaupt:currentPos(), oQXHaupt:currentSize(), oQXHaupt:aPushButton[2][1]:currentPos(),"
                      " oQXHaupt:aPushButton[2][1]:currentSize(), oQXHaupt:aHinterGrundText[1]:currentPos(),"
                      " oQXHaupt:aHinterGrundText[1]:caption, oQXHaupt:aPushButton[1][1]:caption,"
                      " oQXHaupt:FensterStatus, oQXHaupt:aPushButton[2][2], oQXHaupt:aPushButton[2][3]}"),
                 Value(27)}));
  const auto& t = lang::getVariable("aTeile").arr().items;
  auto paar = [](const Value& v) {
    return std::to_string(v.arr().items[0].asInt()) + "," + std::to_string(v.arr().items[1].asInt());
  };
  // A cell is 8 wide and 16 high: 20 * 8 = 160 and 14 * 16 = 224. Vertical positions count upwards
  // from the bottom, which is why the bottom row 12 is taken from 26.
  EXPECT_EQ(paar(t[0]), "160,224") << "column 10 + 10, row 26 - 12";
  // 66 columns * 8 = 528 and 11 rows * 16 = 176.
  EXPECT_EQ(paar(t[1]), "528,176") << "70 - 10 + 6 columns, 12 - 5 + 4 rows";
  // 5 + 20 * 8 = 165 and 3.5 * 16 = 56. The 5 is a margin in pixels, the 20 and the 4 are the
  // button's y and x.
  EXPECT_EQ(paar(t[2]), "165,56") << "5 + 20 cells, (9 - 4 - 1.5) rows";
  EXPECT_EQ(paar(t[3]), "72,16");
  // 5 + 1 * 8 = 13, and 6.6 * 16 = 105.6 loses its fraction instead of being rounded up to 106.
  EXPECT_EQ(paar(t[4]), "13,105") << "(9 - 1 - 1.4) rows, cut";
  EXPECT_EQ(t[5].text(), "Wirklich?");
  EXPECT_EQ(t[6].text(), "~Ja");
  // The other values of FensterStatus appear in the tests below: 1 for a popup over a main window,
  // 3 for "/OBJ" and 0 for "/SAY".
  EXPECT_EQ(t[7].asInt(), 2) << "no main window: a window of its own";
  EXPECT_EQ(t[8].text(), "N");
  EXPECT_EQ(t[9].text(), "N");
}

// With no "P" record there is nothing to answer, so QXMENU returns the open window as an object
// and the caller takes over refreshing and destroying it.
TEST_F(MenuTest, AMaskWithoutButtonsIsKeptOpenAndRefreshed) {
  menu({.fart = "I", .menu = "WARTE", .eingabe = "  8", .ausgabe = " 50", .x = 5, .y = 10});
  // flg cuts the shown value: "Satz 1 von 9" at width 5 becomes "Satz ", with the blank kept.
  menu({.fart = "F", .menu = "WARTE", .pos = "  1", .text = "cStand", .flg = 5, .x = 1, .y = 1});
  // The eingabe "PRO" turns this field into a progress bar, which is found in aProgress and not
  // among the texts of aMacro.
  menu({.fart = "F", .menu = "WARTE", .pos = "  2", .eingabe = "PRO", .flg = 20, .x = 2, .y = 1});
  menu({.fart = "T", .menu = "WARTE", .pos = "  1", .text = "'Bitte warten'", .flg = 5, .x = 0, .y = 1});
  lang::declarePrivate("cStand", Value("Satz 1 von 9"));
  const Value m = QXMENU("WARTE");
  ASSERT_TRUE(m.isObject());
  EXPECT_TRUE(lang::isDerivedFrom(m, Value("MVMenu")));
  auto fenster = gui::partOf(m);
  ASSERT_TRUE(fenster);
  EXPECT_EQ(fenster->status(), 1) << "the window stays for its caller";
  // Gives the window a name that the evaluated expressions below can reach.
  lang::declarePrivate("oM", m);
  EXPECT_EQ(lang::eval("oM:aMacro[1][1]:caption").text(), "Satz ");
  EXPECT_EQ(lang::eval("oM:aHinterGrundText[1]:caption").text(), "Bitte");
  lang::setVariable("cStand", Value("Ende"));
  EXPECT_EQ(lang::eval("oM:aMacro[1][1]:caption").text(), "Satz ") << "no refresh of itself";
  // configure() evaluates the field expressions again. A caller that changes cStand has to call
  // it, or the old text stays on the screen.
  lang::eval("oM:configure()");
  EXPECT_EQ(lang::eval("oM:aMacro[1][1]:caption").text(), "Ende");
  ASSERT_EQ(lang::eval("LEN(oM:aProgress)").asInt(), 1);
  auto bar = std::dynamic_pointer_cast<ProgressBar>(gui::partOf(lang::eval("oM:aProgress[1]")));
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->rect().w, 176) << "(20 + 2) cells";
  lang::eval("oM:aProgress[1]:maximum := 10");
  lang::eval("oM:aProgress[1]:increment(5)");
  EXPECT_EQ(bar->drawnPosition(), 5);
  // The menu left the window open, so the test must destroy it; otherwise it would stay on the
  // desktop.
  fenster->destroy();
}

// Neither switch waits for input, so no script is set. "/OBJ" returns the finished window with its
// buttons, "/SAY" puts just the texts onto the parent passed as third argument.
TEST_F(MenuTest, ObjAndSayAreNotRun) {
  lang::declarePrivate("cMenuTxt", Value("Gesagt"));
  lang::declarePrivate("cMenu2Txt", Value(""));
  const Value o = QXMENU("FRAGE JN", "/OBJ");
  ASSERT_TRUE(o.isObject());
  EXPECT_EQ(lang::objectGet(o, "FensterStatus").asInt(), 3);
  EXPECT_EQ(lang::objectGet(o, "aPushButton").arr().items.size(), 2u);
  gui::partOf(o)->destroy();

  auto eltern = gui::test::make("GuiDialog", Value(), gui::test::xy(0, 0), gui::test::xy(800, 600));
  eltern->create();
  const Value s = QXMENU("FRAGE JN", "/SAY", eltern->self());
  ASSERT_TRUE(s.isObject());
  EXPECT_EQ(lang::objectGet(s, "FensterStatus").asInt(), 0);
  EXPECT_EQ(gui::partOf(s)->status(), 0) << "no window of its own";
  EXPECT_TRUE(lang::objectGet(s, "aPushButton").arr().items.empty());
  // The second text is empty and still gets its element, hence three children. The drawing area
  // comes first, so index 1 is the first text line.
  EXPECT_EQ(eltern->childList().size(), 3u) << "its drawing area and the two texts";
  EXPECT_EQ(eltern->childList()[1]->captionText(), "Gesagt");
}

// One blank keeps a missing mask apart from a menu left with Esc, which answers "".
TEST_F(MenuTest, AMissingMaskAnswersOneBlank) {
  EXPECT_EQ(QXMENU("GIBTESNICHT").text(), " ");
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(MenuTest, ButtonsFollowTheLanguage) {
  menu({.fart = "I", .menu = "SPRACHE", .eingabe = " 10", .ausgabe = " 60", .x = 5, .y = 10});
  // With language 1 the caption comes from text1 and the answer is the "YES" of eingabe1, not the
  // "J" of ausgabe.
  menu({.fart = "P", .menu = "SPRACHE", .pos = "  1", .text = "'Ja'", .text1 = "'Yes'", .eingabe = "Y",
        .eingabe1 = "YES", .ausgabe = "J", .flg = 6});
  // The language is read from the clerk's temp folder when the menu
  // settings load.
  write("c/QX5/TEMP/QXSPRACHE.TXT", "1");
  lang::declarePrivate("cGezeigt");
  EXPECT_EQ(lauf(schritte({eval("cGezeigt := oQXHaupt:aPushButton[1][1]:caption"), Value("y")}), "SPRACHE").text(),
            "YES");
  EXPECT_EQ(lang::getVariable("cGezeigt").text(), "Yes");
}

TEST_F(MenuTest, LockedButtonsShowTheLockMessageOrAreHidden) {
  // Each lock names a mask, then pairs of button key and mode. Mode "1" leaves the button visible
  // and answers a press with the lock message; mode "3" hides the button.
  write("k/QX5/FIRMA1/QXUSER.SRR",
        "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-V-P]\r\nFRAGE JN M= {{\"J\",\"1\"}}\r\n"
        "WERTE M= {{\"W\",\"3\"}}\r\n");
  // The lock message is itself a menu, run from inside the first one, so its mask must be stored
  // as well. Both take their steps from the same script.
  menu({.fart = "I", .menu = "GESPERRT", .eingabe = " 10", .ausgabe = " 60", .x = 5, .y = 10});
  menu({.fart = "P", .menu = "GESPERRT", .pos = "  1", .text = "'Ok'", .eingabe = "O", .ausgabe = "O", .flg = 6});
  // "J" is locked: the lock message comes (answered by "o") and the menu
  // stays until "n".
  EXPECT_EQ(lauf(schritte({Value("j"), Value("o"), Value("n")})).text(), "N");
  const std::vector<std::string> log = gui::takeShownLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "QXMENU: GESPERRT"), log.end());
  menu({.fart = "I", .menu = "WERTE", .eingabe = " 10", .ausgabe = " 60", .x = 5, .y = 10});
  menu({.fart = "P", .menu = "WERTE", .pos = "  1", .text = "'Weg'", .eingabe = "W", .ausgabe = "W", .flg = 6});
  // Hiding the one button leaves a mask without buttons, so the call returns the open window as in
  // the WARTE test and needs no script.
  const Value o = QXMENU("WERTE");
  ASSERT_TRUE(o.isObject()) << "its one button is invisible: nothing to run";
  gui::partOf(o)->destroy();
}

// An error thrown out of the menu loop has to undo the same things as a normal end: the modal
// state, the role of oQXHaupt and the window itself.
TEST_F(MenuTest, AnErrorLeavingTheLoopRestoresEverything) {
  auto haupt = gui::test::make("GuiDialog", Value(), gui::test::xy(0, 0), gui::test::xy(800, 600));
  haupt->create();
  setPublic("oQXHaupt", haupt->self());
  try {
    // Right moves the focus without answering; with the list used up, the driver throws while the
    // menu waits for its next step.
    lauf(schritte({Value(key::kRight)}));  // then nothing answers
    FAIL() << "no error";
  } catch (const lang::RuntimeError& e) {
    EXPECT_NE(std::string(e.what()).find("waits for input"), std::string::npos) << e.what();
  }
  EXPECT_EQ(gui::topModal(), nullptr) << "nothing stays application-modal";
  EXPECT_EQ(lang::getVariable("oQXHaupt").object().get(), haupt.get());
  EXPECT_EQ(gui::desktop()->childList().size(), 1u) << "the menu window is gone";
}

// For the length of the run the menu takes over oQXHaupt from the main window. Afterwards the
// variable and the input focus must both be back with that window.
TEST_F(MenuTest, TheMainWindowOwnsAPopupAndGetsItsRoleBack) {
  auto haupt = gui::test::make("GuiDialog", Value(), gui::test::xy(0, 0), gui::test::xy(800, 600));
  haupt->create();
  setPublic("oQXHaupt", haupt->self());
  lang::declarePrivate("aGesehen");
  EXPECT_EQ(lauf(schritte({eval("aGesehen := {oQXHaupt:FensterStatus, oQXHaupt:titleBar}"), Value("j")})).text(),
            "J");
  EXPECT_EQ(lang::getVariable("oQXHaupt").object().get(), haupt.get());
  EXPECT_EQ(lang::eval("aGesehen[1]").asInt(), 1);
  EXPECT_FALSE(lang::eval("aGesehen[2]").isTrue());
  EXPECT_EQ(gui::GuiThread::current().focus().get(), haupt.get()) << "the main window has the focus again";
}

TEST_F(MenuTest, FrageCentresItsLinesAndAnswersZeroForYes) {
  lang::declarePrivate("aZeilen");
  // frage() turns the answer into a number: 0 for yes, 1 for "n" and for Esc alike, so leaving the
  // question counts as no.
  struct Case {
    Value steps;
    int antwort;
  } cases[] = {
      {schritte({eval("aZeilen := {oQXHaupt:aHinterGrundText[1]:caption, oQXHaupt:aHinterGrundText[2]:caption}"),
                 Value("j")}),
       0},
      {schritte({Value(27)}), 1},
      {schritte({Value("n")}), 1},
  };
  for (Case& c : cases) {
    gui::driver::script(c.steps);
    EXPECT_EQ(frage("Loeschen"), c.antwort);
  }
  // Lines are centred in 56 characters by leading blanks: (56 - 8) / 2 = 24 for "Loeschen". The
  // empty second line below gets 56 / 2 = 28.
  EXPECT_EQ(lang::eval("aZeilen[1]").text(), std::string(24, ' ') + "Loeschen");
  EXPECT_EQ(lang::eval("aZeilen[2]").text(), std::string(28, ' '));
  gui::driver::script(schritte({Value("j")}));
  // 60 characters are wider than the 56 of the line, so no room is left for padding; the question
  // must still run and answer.
  EXPECT_EQ(lang::eval("frage('" + std::string(60, 'x') + "', 'zwei')").asInt(), 0) << "by name, two lines";
  lang::eval("MENU->(DBCLOSEAREA())");
  EXPECT_EQ(frage("Ohne Tabelle"), 1) << "the recording stand-in answers \"\"";
  EXPECT_EQ(dialogs::menuMasks().back(), "FRAGE JN");
}

TEST_F(MenuTest, ByNameWithoutTheTableTheStandInAnswers) {
  lang::declarePrivate("cMenuTxt", Value("Frage"));
  lang::declarePrivate("cMenu2Txt", Value(""));
  gui::driver::script(schritte({Value("j")}));
  EXPECT_EQ(lang::eval("QXMENU('FRAGE JN', '')").text(), "J") << "by name: the real menu";
  const Value o = lang::eval("QXMENU('FRAGE JN', '/OBJ')");
  ASSERT_TRUE(o.isObject()) << "by name the menu takes its parameters";
  gui::partOf(o)->destroy();
  gui::driver::clearScript();
  lang::eval("MENU->(DBCLOSEAREA())");
  // An area MENU that holds no mask records is no mask table either.
  lang::eval("DBCREATE('C:\\QX5\\PROG\\ANDERS', {{'KEY','C',10,0}})");
  // The alias is MENU although the table has other fields, so the alias alone must not decide
  // whether the real menu runs.
  lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\ANDERS', 'MENU')");
  dialogs::scriptMenuAnswer(Value("Y"));
  EXPECT_EQ(qx::QXMENU("ANDERS").text(), "Y");
  lang::eval("MENU->(DBCLOSEAREA())");
  dialogs::scriptMenuAnswer(Value("X"));
  EXPECT_EQ(lang::eval("QXMENU('NACHT')").text(), "X");
  // Nobody answers and no mask table is open: one blank, as for a mask
  // that is not stored (a caller asking for "J" reads No).
  EXPECT_EQ(qx::QXMENU("NACHT2").text(), " ");
  EXPECT_EQ(lang::eval("QXMENU('FRAGE JN')").text(), " ");
  EXPECT_EQ(dialogs::menuMasks(), (std::vector<std::string>{"ANDERS", "NACHT", "NACHT2", "FRAGE JN"}));
}

TEST(MenuAnschluss, InFrontOfTheDialogsFromTheStart) {
  // In a fresh process: the library as it loaded, before any test changed it.
  os::test::inFreshProcess([] { EXPECT_TRUE(menuHooksInstalliert()); });
}

TEST_F(MenuTest, TheWatchLibrarySeesEveryEventWithItsValues) {
  // Registering the library function would otherwise stay in effect for the tests that run later
  // in this process.
  os::test::inFreshProcess([&] {
    // Static, so that the capture-free function registered below can reach it.
    static std::vector<std::string> gesehen;
    lang::registerFunction("QxWatchEvent",
                           [](lang::Args& a) {
                             std::string z = std::to_string(a[0].asInt());
                             if (a[1].isArray()) z += " " + a[1].arr().items[0].text();
                             gesehen.push_back(z);
                             return Value();
                           },
                           "QXTEST");
    setPublic("oWatch", Value::array({}));
    // A text with quotes and a line break reaches the library unchanged.
    const std::string teuflisch = "a\"b'c\r\nd";
    lang::declarePrivate("cTeuflisch", Value(teuflisch));
    EXPECT_EQ(lauf(schritte({eval("GuiPostEvent(134217758, {cTeuflisch}, , oQXHaupt)"), Value("j")})).text(), "J");
    bool watch = false, taste = false;
    // Other events may arrive in between, so the loop looks for the two expected entries anywhere
    // in the list and not at fixed places.
    for (const std::string& g : gesehen) {
      watch = watch || g == "134217758 " + teuflisch;
      taste = taste || g == "0";  // the key on the button counts as event 0
    }
    EXPECT_TRUE(watch);
    EXPECT_TRUE(taste);
    setPublic("oWatch", Value());
  }, [&] { TearDown(); });
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

// The message masks of the demo installation, as its build made them.
class DemoMenuTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The fixture's own mask table occupies the area MENU; it has to be closed before the demo
    // table is copied in and opened under the same alias.
    lang::eval("MENU->(DBCLOSEAREA())");
    for (const char* datei : {"QXMENU.DBF", "QXMENU.NTX", "QXMENU.INI"})
      write(std::string("k/QX5/FIRMA1/") + datei,
            os::test::readFile(std::string(QX_BINARY_DIR) + "/demo/QX5/FIRMA1/" + datei));
    // Drops the menu settings already loaded, so that the next menu reads the QXMENU.INI just
    // copied.
    setPublic("aMenuIni", Value());
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXMENU', 'MENU', .T.)");
    lang::eval("MENU->(ORDLISTADD('K:\\QX5\\FIRMA1\\QXMENU.NTX'))");
  }
};

TEST_F(DemoMenuTest, TheStoredQuestionsAndMessagesAnswer) {
  // The stored LOESCHEN mask answers whole words, "JA" and "NEIN", unlike FRAGE JN. The message
  // masks answer "" whether they are left by Enter, by their button or by Esc.
  struct Case {
    const char* maske;
    Value steps;
    const char* antwort;
  } cases[] = {
      {"LOESCHEN", schritte({Value("j")}), "JA"},
      {"LOESCHEN", schritte({klick("Nein")}), "NEIN"},
      {"GESPERRT", schritte({Value(13)}), ""},
      {"FALSCHE", schritte({klick("Ok")}), ""},
      {"DATEI IN BENUTZ", schritte({Value(27)}), ""},
  };
  for (Case& c : cases) EXPECT_EQ(lauf(c.steps, c.maske).text(), c.antwort) << c.maske;
  lang::declarePrivate("aZeilen");
  gui::driver::script(schritte(
      {eval("aZeilen := {oQXHaupt:aHinterGrundText[1]:caption, oQXHaupt:aPushButton[1][1]:caption}"), Value(13)}));
  EXPECT_EQ(frage("Buchung speichern?"), 0);
  // "Buchung speichern?" has 18 characters: (56 - 18) / 2 = 19 blanks.
  EXPECT_EQ(lang::eval("aZeilen[1]").text(), std::string(19, ' ') + "Buchung speichern?");
  EXPECT_EQ(lang::eval("aZeilen[2]").text(), "~Ja");
  gui::driver::script(schritte({klick("Nein")}));
  EXPECT_EQ(frage("Buchung speichern?"), 1);
}

}  // namespace
}  // namespace qx::menues::test
