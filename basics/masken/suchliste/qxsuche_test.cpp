// The search list run headless through the scripted driver.
#include "basics/masken/suchliste/qxsuche.h"

#include <algorithm>
#include <filesystem>

#include "basics/masken/classic/emaske.h"
#include "basics/masken/suchliste/mvsuche.h"
#include "basics/masken/suchliste/regeln.h"
#include "basics/masken/suchliste/suchliste_testutil.h"
#include "platform/gui/event.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::suchliste::test {
namespace {

using gui::key::kDown;
using gui::key::kUp;

// Index order (GRP+NAME) of group B: BERTA 1, DORA 4, EMIL 5, GUSTAV 7,
// IDA 9, JULIUS 10, KARL 11.
const std::vector<PwSatz> kSaetze = {
    {"BERTA", "B", "Zell"}, {"ANTON", "A", "Ulm"},  {"CESAR", "C", "Hof"},    {"DORA", "B", "Mainz"},
    {"EMIL", "B", "Aue"},   {"FRITZ", "A", "Ulm"},  {"GUSTAV", "B", "Celle"}, {"HEINZ", "C", "Hof"},
    {"IDA", "B", "Bonn"},   {"JULIUS", "B", ""},    {"KARL", "B", "Dorf"},    {"LUDWIG", "A", "Ulm"},
};

// What a button's function did: its result comes from nQxTestErgebnis.
long long& funktionsAufrufe() {
  static long long n = 0;
  return n;
}
// Stands in for a button's function. It first runs the text in nQxTestErgebnis, which usually
// moves the record pointer, and only then reads nQxTestErgebnis2 as its result, so the action may
// still change the result. A numeric first argument is kept in nQxTestSpalte.
Value testFunktion(lang::Args& a) {
  ++funktionsAufrufe();
  Value r = lang::getVariable("nQxTestErgebnis");
  if (a.size() > 0 && a[0].isNumber()) lang::setVariable("nQxTestSpalte", a[0]);
  if (r.isText()) lang::eval(r.text());
  Value e = lang::getVariable("nQxTestErgebnis2");
  return e;
}
Value testFehler(lang::Args&) {
  lang::raiseError(lang::kGenArg, "Testfehler", "QXTEST_FEHLER");
}

// The vector is static and outlives a test, so a test that counts its entries must clear it first.
std::vector<Value>& beobachtet() {
  static std::vector<Value> c;
  return c;
}
// Keeps the first argument alone, the event code; the test can then pick out the keyboard events
// among the others.
Value beobachter(lang::Args& args) {
  beobachtet().push_back(args[0]);
  return Value();
}
struct TestBeobachter : lang::Object {};

// The fixture: the table PW with kSaetze, the private variables that scripts and test functions
// share, and helpers that write the mask PWSUCHE and run it. The order within a test matters: mask
// first, then the record to stand on, then the script, then suche().
class QxSucheTest : public SuchlisteTest {
 protected:
  void SetUp() override {
    SuchlisteTest::SetUp();
    // The static initializer registers the functions once per process, however many tests run
    // SetUp.
    static bool done = [] {
      lang::registerFunction("QXTEST_SUCHFN", &testFunktion, "QXTEST");
      lang::registerFunction("QXTEST_FEHLER", &testFehler, "QXTEST");
      return true;
    }();
    (void)done;
    pw(kSaetze);
    // The scope must be open before the variables are declared, since they live in it. nMarken
    // starts as a number because one test adds 1 to it; others overwrite it with arrays or
    // objects.
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("nQxTestErgebnis", Value());
    lang::declarePrivate("nQxTestErgebnis2", Value(0));
    lang::declarePrivate("nQxTestSpalte", Value(0));
    lang::declarePrivate("nMarken", Value(0));
    // The counter is a function's static variable, so calls made by an earlier test would
    // otherwise still be in it.
    funktionsAufrufe() = 0;
    gui::driver::useVirtualClock(36000);
  }
  // Takes things down in the reverse order of SetUp: the private variables, which may still hold
  // lists or windows, go before the base fixture does.
  void TearDown() override {
    scope_.reset();
    SuchlisteTest::TearDown();
  }
  // The mask PWSUCHE over group B: two caption rows, columns NAME and ORT,
  // an Enter button, a function button on "N".
  static void maske(const std::string& kopf) {
    // Writes the header and the common records first; the button is then added to the same mask.
    // Captions are expressions, so a fixed text carries its own quotes.
    pwSuche(kopf);
    rec("M", "PWSUCHE", 9, 12, 8, "N", "QXTEST_SUCHFN()", 0, "\"Neu\"");
  }
  static void script(std::vector<Value> steps) { gui::driver::script(Value::array(std::move(steps))); }
  static Value step(const char* cmd, Value arg) { return Value::array({Value(cmd), std::move(arg)}); }
  static long long lkey() { return lang::getVariable("n_lkey").asInt(); }
  // A plain window of the program, created (and so the active one).
  static std::shared_ptr<gui::Dialog> fenster() {
    auto f = gui::newOf<gui::Dialog>("GuiDialog");
    lang::ArgList init{};
    f->init(init.args());
    f->create();
    return f;
  }
  // Runs the list from the record PW stands on. That record is both where the list opens and the
  // one that some results return to, so tests place it with goTo beforehand.
  static Value suche(const char* para = "") {
    lang::eval("DBSELECTAREA('PW')");
    return QXSUCHE("PWSUCHE", Value("PW"), Value(para));
  }

  std::unique_ptr<lang::PrivateScope> scope_;
};

// The list opens on BERTA. Down twice gives DORA, then EMIL; one Up leads back to DORA, and Esc by
// Q=27 keeps that row instead of returning to BERTA. Page Down reaches KARL, the last of the seven
// rows, and a click on Ok counts as Enter.
TEST_F(QxSucheTest, KeysMoveAndEnterChooses) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  struct Case {
    std::vector<Value> steps;
    long long key;
    const char* name;
  } cases[] = {
      {{Value(kDown), Value(kDown), Value(13)}, 13, "EMIL"},
      {{Value(kDown), Value(kDown), Value(kUp), Value(27)}, 27, "DORA"},
      {{Value(gui::key::kPgDn), Value(13)}, 13, "KARL"},
      {{Value(kDown), step("CLICK", Value("Ok"))}, 13, "DORA"},
  };
  for (const Case& c : cases) {
    // The previous round left the area on its chosen record, and the list would open there.
    area().goTo(1);
    script(c.steps);
    EXPECT_EQ(suche().asInt(), 0);
    EXPECT_EQ(lkey(), c.key) << c.name;
    EXPECT_EQ(name(), c.name);
    EXPECT_EQ(table::currentArea()->alias(), "PW") << "the list's area is selected at the end";
    // No step may be left over: the list must have taken them all, and in the headless run
    // remaining steps are also what makes QXSUCHE treat a list as shown.
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
  }
  EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil()) << "oQXHaupt comes back";
  EXPECT_TRUE(gui::desktop()->childList().empty()) << "the window is gone";
}

TEST_F(QxSucheTest, TypeAheadFindsAndAMissStaysOnTheRowShown) {
  maske("/T<Personen/T> /K2 /MSP TPOS=on Q=13 Q=27 ");
  area().goTo(1);
  script({Value("gu"), Value(13)});
  suche();
  EXPECT_EQ(name(), "GUSTAV");
  area().goTo(1);
  // "i" finds IDA; "ix" matches nobody, so Enter must still take IDA.
  script({Value("i"), Value("x"), Value(13)});
  suche();
  EXPECT_EQ(lkey(), 13);
  EXPECT_EQ(name(), "IDA") << "a miss must not leave the area at end of file";
  area().goTo(1);
  // "k" stands on KARL. If the pause did not end the typed text, "kd" would be a miss and the list
  // would stay on KARL; as a new text, "d" finds DORA.
  script({Value("k"), step("WAIT", Value(60)), Value("d"), Value(13)});
  suche();
  EXPECT_EQ(name(), "DORA") << "after a pause the typed text starts again";
}

TEST_F(QxSucheTest, DoubleClickKeyFromTheParameterString) {
  maske("/T<Personen/T> /K2 /MSP /DCLICKL=-4 Q=13 Q=27 ");
  area().goTo(1);
  // Row 3 is EMIL, after BERTA and DORA. The loop looks up /DCLICKL= in the joined parameter
  // string and passes the key found to PushButton; with the mask's -4 the list would not end with
  // key 13.
  script({step("DBLCLICK", Value("#C1R3"))});
  suche("/DCLICKL=13 ");
  EXPECT_EQ(lkey(), 13) << "the caller's switch comes first and wins";
  EXPECT_EQ(name(), "EMIL");
}

// The function moves PW and its result decides where the list goes on or ends. Take the action
// DBGOTO(10), which puts the area on JULIUS: result 4 ends there, 3 ends on BERTA, and 0 stays
// open on DORA.
TEST_F(QxSucheTest, ButtonFunctionResults) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  struct Case {
    const char* action;
    long long result;
    std::vector<Value> after;
    long long key;
    const char* name;
  } cases[] = {
      // 4 ends where the function left the list; 3 goes back to the entry record.
      {"PW->(DBGOTO(10))", 4, {}, 'n', "JULIUS"},
      {"PW->(DBGOTO(10))", 3, {}, 'n', "BERTA"},
      // 0 goes back to the record of before the call.
      {"PW->(DBGOTO(10))", 0, {Value(13)}, 13, "DORA"},
      // 7 rebuilds the range around the record the function chose.
      {"PW->(DBGOTO(9))", 7, {Value(13)}, 13, "IDA"},
      // A record outside the condition: back to the row the list stood on.
      {"PW->(DBGOTO(3))", 1, {Value(13)}, 13, "DORA"},
      // A negative result counts as its absolute value.
      {"PW->(DBGOTO(10))", -4, {}, 'n', "JULIUS"},
      // 9 reloads the range: the list stands on its first row again.
      {"PW->(DBGOTO(10))", 9, {Value(13)}, 13, "BERTA"},
      // 11 puts the cursor back on the screen row it had (row 2).
      {"PW->(DBGOTO(10))", 11, {Value(13)}, 13, "DORA"},
      // A function that closes the list's table and opens it again (a run
      // into another period does): 0 still goes back to that record.
      {"PW->(DBGOTO(10)), PW->(DBCLOSEAREA()), DBUSEAREA(.F., , 'K:\\QX5\\FIRMA1\\PW', 'PW'), "
       "PW->(ORDLISTADD('K:\\QX5\\FIRMA1\\PW'))",
       0, {Value(13)}, 13, "DORA"},
  };
  for (const Case& c : cases) {
    area().goTo(1);
    // The variables are set for each case because testFunktion reads them at the moment of the
    // call, within the running list.
    lang::setVariable("nQxTestErgebnis", Value(c.action));
    lang::setVariable("nQxTestErgebnis2", Value(c.result));
    // Down comes first so that the entry record (BERTA) and the record before the call (DORA)
    // differ; without it results 0 and 3 would lead to the same name.
    std::vector<Value> steps = {Value(kDown), Value("n")};
    // Only cases whose result keeps the list open bring an Enter. In the others the button itself
    // must end the list, which is why their ending key is 'n'.
    for (const Value& v : c.after) steps.push_back(v);
    script(steps);
    suche();
    EXPECT_EQ(lkey(), c.key) << c.result;
    EXPECT_EQ(name(), c.name) << c.result;
  }
}

TEST_F(QxSucheTest, MissingFunctionIsReportedAndTheListStays) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  rec("M", "PWSUCHE", 9, 22, 8, "X", "GIBTSNICHT()", 0, "\"Weg\"");
  area().goTo(1);
  // The first Enter answers the message box, the second one ends the list, which still stands on
  // DORA.
  script({Value(kDown), Value("x"), Value(13), Value(13)});
  suche();
  auto boxes = dialogs::messageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "Funktion GIBTSNICHT() nicht vorhanden");
  EXPECT_EQ(name(), "DORA");
}

TEST_F(QxSucheTest, ColumnSortByHeadingRightClick) {
  maske("/T<Personen/T> /K2 /MSP SORT=on Q=13 Q=27 ");
  setPublic("aINIFirma", Value::newArray());
  area().goTo(1);
  // Ascending by Ort: Aue EMIL, Bonn IDA, Celle GUSTAV, Dorf KARL, Mainz
  // DORA, Zell BERTA, blank JULIUS last.
  script({step("RCLICK", Value("#H2")), Value(kDown), Value(13)});
  // After the sort the cursor is on the first row, EMIL, not on BERTA where the list opened; so
  // one Down gives IDA.
  suche();
  EXPECT_EQ(name(), "IDA");
  area().goTo(1);
  script({step("RCLICK", Value("#H2")), step("RCLICK", Value("#H2")), Value(13)});
  suche();
  EXPECT_EQ(name(), "BERTA") << "descending: Zell first";
  area().goTo(1);
  script({step("RCLICK", Value("#H2")), step("RCLICK", Value("#H2")), step("RCLICK", Value("#H2")), Value(kDown),
          Value(13)});
  // The clicks go through ascending, descending and unsorted, and each run starts counting anew.
  // In index order BERTA is first again, so Down gives DORA.
  suche();
  EXPECT_EQ(name(), "DORA") << "the third click gives the index order back";
  // A public variable does not end with the fixture's private scope, so the test resets it itself.
  setPublic("aINIFirma", Value());
}

TEST_F(QxSucheTest, HeadingRightClickPressesTheButtonOf89) {
  maske("/T<Personen/T> /K2 /MSP SORT=on Q=13 Q=27 ");
  rec("M", "PWSUCHE", 9, 22, 8, "Y", "QXTEST_SUCHFN(7)", 89, "\"Kopf\"");
  setPublic("aINIFirma", Value::newArray());
  // Result 4 ends the list, so the script needs no closing key.
  lang::setVariable("nQxTestErgebnis2", Value(4));
  area().goTo(1);
  script({step("RCLICK", Value("#H2"))});
  suche();
  EXPECT_EQ(funktionsAufrufe(), 1);
  // The function stores its first argument. The click was on heading 2, so a 7 here shows that the
  // mask's own argument keeps its place and the column number is appended behind it.
  EXPECT_EQ(lang::getVariable("nQxTestSpalte").asInt(), 7) << "the column number comes last";
  setPublic("aINIFirma", Value());
}

TEST_F(QxSucheTest, ContextMenuMarksTheRowsShown) {
  maske("/T<Personen/T> /K2 /MSP /CELL /TKAL Q=13 Q=27 ");
  area().goTo(1);
  // The cursor starts in column 2 ("/TKAL"); the block reaches row 3.
  script({step("RCLICK", Value("#C2R3")), Value::array({Value("MENU"), Value(1)}),
          step("EVAL", Value("nMarken := oQXHaupt:aMarkierung")), Value(27)});
  // The marks are read by a script step inside the run, while oQXHaupt is still the list; after
  // the run it is restored to what it was before.
  suche();
  Value marken = lang::getVariable("nMarken");
  ASSERT_TRUE(marken.isArray());
  std::vector<std::string> keys;
  for (const Value& m : marken.arr().items) keys.push_back(m.arr().items[0].text());
  // A mark's key is the record number in six digits followed by the column in three: "000004002"
  // is record 4 (DORA), column 2. The block covers the rows shown, so records 2 and 3, of other
  // groups, are not in it.
  EXPECT_EQ(keys, (std::vector<std::string>{"000001002", "000004002", "000005002"}));
}

TEST_F(QxSucheTest, MarkedArrayCellsTakeTheMarkColour) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  lang::evalCommand("MENU->(DBGOBOTTOM())");
  // A cell expression may return an array instead of a text: the text to show, then a colour code.
  rec("P", "PWSUCHE", 0, 24, 6, "", "", 0, "{'gruen', '4'}");
  area().goTo(1);
  // The key names record 1, column 3, the new array column. Marks set from outside show after the
  // rows are loaded again, hence DatenLaden(0) in the same step.
  script({step("EVAL", Value("oQXHaupt:aMarkierung := {{'000001003', 'X', ''}}, oQXHaupt:DatenLaden(0)")),
          step("EVAL", Value("nMarken := oQXHaupt:oBrowse")), Value(27)});
  suche();
  // nMarken still holds a reference to the browse, so its cells can be read although the list's
  // window has been destroyed.
  auto b = std::dynamic_pointer_cast<gui::Browse>(gui::partOf(lang::getVariable("nMarken")));
  ASSERT_TRUE(b);
  auto cells = b->cells();
  ASSERT_GE(cells.size(), 2u);
  ASSERT_EQ(cells[0].size(), 3u);
  EXPECT_EQ(cells[0][2].text, "gruen");
  EXPECT_EQ(gui::dumpValue(cells[0][2].colours), "{3, 0}") << "BERTA carries the mark";
  EXPECT_EQ(gui::dumpValue(cells[1][2].colours), "{0, 3}") << "DORA keeps its own code";
}

TEST_F(QxSucheTest, WithoutDisplayOrScriptItRecordsAndEndsAsEsc) {
  maske("/T<Personen/T> /K2 /MSP Q=13 ");
  area().goTo(4);
  // Empties the log, so that what is found below comes from this run.
  gui::takeShownLog();
  EXPECT_EQ(suche().asInt(), 0);
  // The mask names only Q=13; the 27 is set by QXSUCHE itself on the path for a list nobody sees.
  EXPECT_EQ(lkey(), 27);
  EXPECT_EQ(name(), "DORA");
  auto log = gui::takeShownLog();
  auto at = std::find(log.begin(), log.end(), "QXSUCHE: Personen");
  ASSERT_TRUE(at != log.end());
  // Title and two rows must be there before at[1] and at[2] are read.
  ASSERT_GE(log.end() - at, 3);
  EXPECT_EQ(at[1], "  DORA|Mainz") << "the list opens on the record the caller stands on";
  EXPECT_EQ(at[2], "  EMIL|Aue");
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(QxSucheTest, AnErrorEscapingTheLoopRestoresTheProgram) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  rec("M", "PWSUCHE", 9, 22, 8, "F", "QXTEST_FEHLER()", 0, "\"Boom\"");
  auto haupt = fenster();
  lang::setVariable("oQXHaupt", haupt->self());
  area().goTo(1);
  script({Value("f")});
  // The error leaves through the event loop. On the way the guard of the loop gives back the modal
  // state and oQXHaupt, then the Abbau object destroys the list's window; the checks below look
  // for each of these.
  EXPECT_THROW(suche(), lang::RuntimeError);
  EXPECT_TRUE(lang::getVariable("oQXHaupt").sameReference(haupt->self()));
  ASSERT_EQ(gui::desktop()->childList().size(), 1u) << "only the main window is left";
  EXPECT_EQ(gui::topModal(), nullptr);
}

TEST_F(QxSucheTest, ObjectModeKeepsTheEntryRecord) {
  maske("/T<Personen/T> /K2 /MSP ");
  area().goTo(4);
  Value o = suche("/SAY /DIAL E=27 ");
  auto s = alsMVSuche(o);
  ASSERT_TRUE(s);
  EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil()) << "no loop: oQXHaupt untouched";
  s->browse()->down();
  EXPECT_EQ(name(), "EMIL");
  lang::ArgList args{Value(false), Value(27)};
  // Key 27 is bound by E=, not Q=: PushButton reports the end of the list, and the area goes back
  // from EMIL to record 4, remembered when the list was made.
  EXPECT_TRUE(lang::objectCall(o, "PushButton", args.args()).isTrue());
  EXPECT_EQ(name(), "DORA") << "E= returns to the record of the call";
  // In object mode QXSUCHE returns before it sets up its own clean-up, so whoever receives the
  // list has to destroy it.
  s->zerstoeren();
}

TEST_F(QxSucheTest, LookSwitchesAndPictureColumnsReachTheBrowse) {
  struct Case {
    const char* maske;
    const char* kopf;
    long long datenBG;
    std::vector<const char*> imDump;
    const char* nichtImDump;
  } cases[] = {
      {"DUNKEL", "/K2 /MSP /P=WHITE /K=DARK /L=OFF ", 0,
       {"heading=-17/8 rowheight=16 headingheight=16 grid=off"}, "cursor="},
      {"WEISS", "/K2 /MSP /K=WHITE ", 15, {"heading=-17/0 rowheight=16 headingheight=16 scroll=1/1-7 row=1"}, "grid=off"},
      {"BILD", "/K2 /BMP ", -20, {"col2=bitmap/centre", "heading=-17/-34 cursor=-33/-32 scroll=1/1-7 row=1", "510] [DORA"},
       "rowheight="},
  };
  for (const Case& c : cases) {
    bildMaske(c.maske, c.kopf);
    area().goTo(1);
    lang::eval("DBSELECTAREA('PW')");
    // Object mode gives a finished browse without running the loop, so no script is needed.
    auto s = alsMVSuche(QXSUCHE(c.maske, Value("PW"), Value("/SAY /DIAL ")));
    ASSERT_TRUE(s) << c.kopf;
    const std::string dump = gui::driver::dump(s->browse());
    for (const char* teil : c.imDump) EXPECT_NE(dump.find(teil), std::string::npos) << teil << " in " << dump;
    EXPECT_EQ(dump.find(c.nichtImDump), std::string::npos) << c.nichtImDump << " in " << dump;
    EXPECT_EQ(s->browse()->colorBG().asInt(), c.datenBG) << c.kopf;
    s->zerstoeren();
  }
}

TEST_F(QxSucheTest, TheCallersWindowIsActiveAgainOnEveryWayOut) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  rec("M", "PWSUCHE", 9, 22, 8, "F", "QXTEST_FEHLER()", 0, "\"Boom\"");
  auto aufrufer = fenster();
  struct Case {
    std::vector<Value> steps;
    bool fehler;
    const char* wie;
  } cases[] = {
      {{Value(kDown), Value(13)}, false, "Enter"},
      {{Value(27)}, false, "Esc"},
      {{Value::array({Value("CLOSE")})}, false, "close button"},
      {{Value("f")}, true, "an error of a button's function"},
      {{}, false, "nobody sees the list"},
  };
  for (const Case& c : cases) {
    // Set anew in each round, so that a case does not pass or fail because of the window the
    // previous one left active.
    gui::setActiveWindow(aufrufer);
    area().goTo(1);
    // The last case loads no script on purpose: with steps left the list would count as shown and
    // take the loop instead.
    if (!c.steps.empty()) script(c.steps);
    if (c.fehler) EXPECT_THROW(suche(), lang::RuntimeError) << c.wie;
    else EXPECT_EQ(suche().asInt(), 0) << c.wie;
    EXPECT_EQ(gui::activeWindow(), gui::PartRef(aufrufer)) << c.wie;
    EXPECT_EQ(gui::desktop()->childList().size(), 1u) << c.wie;
  }
  // A list the caller runs itself: its window goes back on destroy, but not
  // over a window the user went on to.
  gui::setActiveWindow(aufrufer);
  auto s = alsMVSuche(suche("/SAY /DIAL "));
  ASSERT_TRUE(s && s->fenster());
  // The list's own window is active when it is destroyed, so the activity passes back to the
  // caller's window. Below, another window is active at that moment and must stay so.
  gui::setActiveWindow(s->fenster());
  s->zerstoeren();
  EXPECT_EQ(gui::activeWindow(), gui::PartRef(aufrufer));
  auto anderes = fenster();
  s = alsMVSuche(suche("/SAY /DIAL "));
  gui::setActiveWindow(anderes);
  s->zerstoeren();
  EXPECT_EQ(gui::activeWindow(), gui::PartRef(anderes));
}

TEST_F(QxSucheTest, TheMainWindowRepaintsAfterTheList) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  auto haupt = fenster();
  lang::setVariable("oQXHaupt", haupt->self());
  lang::declarePrivate("nGemalt", Value(0));
  // The paint slot of the drawing area does the counting, since that is the part QXSUCHE
  // invalidates when the main window is a dialog.
  haupt->drawingArea()->setSlot(gui::Slot::Paint, lang::eval("{|| nGemalt := nGemalt + 1}"));
  area().goTo(1);
  // Paints from before the list are done when the count starts.
  script({step("EVAL", Value("nGemalt := 0")), Value(13)});
  suche();
  // Invalidating only asks for a repaint; the queued events have to be worked off before the count
  // is read. The check is for at least one, not an exact number.
  gui::test::drain();
  EXPECT_GE(lang::getVariable("nGemalt").asInt(), 1);
}

TEST_F(QxSucheTest, TheScrollBarShowsAndMovesThePosition) {
  maske("/T<Personen/T> /K2 /MSP ");
  area().goTo(1);
  auto s = alsMVSuche(suche("/SAY /DIAL "));
  ASSERT_TRUE(s);
  // Position and record number are different things: current counts within the seven keys of group
  // B, physical is the number of the record in the table.
  gui::Browse::Scroll sc = s->browse()->scroll();
  EXPECT_EQ(sc.first, 1);
  EXPECT_EQ(sc.last, 7) << "the key numbers of group B";
  EXPECT_EQ(sc.current, 1);
  EXPECT_EQ(sc.physical, 1) << "BERTA's record";
  struct Case {
    int pos, cmd;
    long long current;
    const char* name;
  } cases[] = {
      {5, 6, 5, "IDA"},    // the thumb let go at 5
      {0, 2, 6, "JULIUS"}, {0, 1, 5, "IDA"},  // arrows
      {0, 4, 7, "KARL"},   {0, 3, 1, "BERTA"},  // pages
  };
  // The cases form a chain, each starting where the last one ended: 5 (IDA), 6, back to 5, then a
  // page down to 7 and a page up to 1.
  for (const Case& c : cases) {
    s->browse()->post(gui::ev::kScroll, Value::array({Value(c.pos), Value(c.cmd)}));
    gui::test::drain();
    EXPECT_EQ(s->browse()->scroll().current, c.current) << c.name;
    EXPECT_EQ(name(), c.name);
  }
  EXPECT_EQ(s->browse()->scroll().physical, 1);
  // The wheel: a notch toward the user is a row down, two notches away two rows up.
  for (auto [delta, erwartet] : {std::pair{-120, "DORA"}, std::pair{-120, "EMIL"}, std::pair{240, "BERTA"}}) {
    // One notch is 120. Starting from BERTA, -120 gives DORA, another -120 EMIL, and 240 goes two
    // rows up to BERTA.
    s->browse()->post(gui::ev::kWheel, Value::array({Value(10), Value(10)}), Value::array({Value(0), Value(delta)}));
    gui::test::drain();
    EXPECT_EQ(name(), erwartet) << delta;
  }
  s->zerstoeren();
  // Walking mode: three positions, always the middle one.
  s = alsMVSuche(suche("/SAY /DIAL SCROLL=off "));
  ASSERT_TRUE(s);
  sc = s->browse()->scroll();
  EXPECT_EQ(sc.first, 0);
  EXPECT_EQ(sc.last, 2);
  EXPECT_EQ(sc.current, 1);
  s->zerstoeren();
}

// The entry mask "SETUP DCLICK S" as an empty page: the test sets the keys
// while it waits.
struct LeereMaske : classic::MaskenQuelle {
  // Answers with a header for whatever name is asked, so the set-up mask can open; with no texts,
  // fields or buttons it just waits for the script.
  std::optional<classic::KopfSatz> kopf(std::string_view) override {
    classic::KopfSatz k;
    k.eingabe = "10";
    k.ausgabe = "40";
    return k;
  }
  std::string logSchalter(std::string_view) override { return {}; }
  std::vector<classic::MenueSatz> texte(std::string_view, std::string_view) override { return {}; }
  std::vector<classic::FeldSatz> felder(std::string_view, std::string_view) override { return {}; }
  std::vector<classic::MenueSatz> knoepfe(std::string_view, std::string_view) override { return {}; }
};

TEST_F(QxSucheTest, DoubleClickSetupRewritesTheHeader) {
  maske("/T<Personen/T> /DCLICKL= 5 /K2 /MSP /DCLICKL=-4 Q=13 Q=27 ");
  LeereMaske leer;
  // The record source goes back whatever way the test ends.
  struct Zurueck {
    classic::MaskenQuelle* vorher = classic::maskenQuelle();
    // The guard is declared after leer and so is destroyed before it: the global source never
    // points to a mask that is already gone, even if an assertion leaves the test early.
    ~Zurueck() { classic::MaskenQuelleSetzen(vorher); }
  } zurueck;
  classic::MaskenQuelleSetzen(&leer);
  area().goTo(1);
  // A text that reveals the selected table: it yields 'MENU' if the set-up leaves the mask table
  // selected, and PW's name otherwise.
  rec("T", "PWSUCHE", 0, 0, 10, "P", "", 0, "IIF(ALIAS() == 'PW', PW->NAME, 'MENU')");
  // 327801 is Alt+F10, which opens the set-up mask. While that mask waits, the left key is set to
  // 7; closing it writes the header. Down, the look at aKopf and Enter then act on the list again.
  script({Value(327801), step("EVAL", Value("nLMTaste := 7")), Value::array({Value("CLOSE")}), Value(kDown),
          step("EVAL", Value("nMarken := oQXHaupt:aKopf")), Value(13)});
  suche("/DCLICKR=-4 ");
  Value kopf = lang::getVariable("nMarken");
  ASSERT_TRUE(kopf.isArray());
  EXPECT_EQ(textutil::rtrim(gui::partOf(kopf.arr().items[0].arr().items[0])->captionText()), "DORA")
      << "texts are evaluated with the list's table selected, not the mask table";
  EXPECT_EQ(name(), "DORA") << "the cells and keys work on the list's area after the set-up";
  lang::evalCommand("MENU->(DBGOTO(1))");
  std::string text = lang::eval("MENU->TEXT").text();
  text.erase(text.find_last_not_of(' ') + 1);
  // Both old /DCLICKL= switches are gone and the new pair stands at the end, each value in two
  // places (" 7"). The right key was not edited: its -4 came from the caller's parameter and is
  // now kept in the mask.
  EXPECT_EQ(text, "/T<Personen/T> /K2 /MSP Q=13 Q=27 /DCLICKL= 7 /DCLICKR=-4");
}

TEST_F(QxSucheTest, EmptyListEscAndEnterReturnNoRecord) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  // Replaces the range condition of the mask by one that no record meets.
  lang::evalCommand("MENU->(DBGOTO(2)), MENU->(RLOCK()), MENU->TEXT := 'GRP = \"X\"', MENU->(DBUNLOCK())");
  area().goTo(1);
  script({Value(13)});
  suche();
  EXPECT_EQ(lkey(), 13);
  EXPECT_TRUE(area().eof());
}

TEST_F(QxSucheTest, AMovedWindowKeepsItsPlace) {
  std::filesystem::create_directories(native("c/QX5/TEMP"));
  // Starts without remembered positions, so that the first list opens at its default place.
  setPublic("aMenuInfoLocal", Value());
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  const std::string datei = "c/QX5/TEMP/QXMASKENINFO_FIRMA1.INI";
  script({Value(27)});
  suche();
  // QXSUCHE compares the window's place at the end with the one at the start and stores it only
  // when they differ.
  EXPECT_FALSE(has(datei)) << "a list that was not moved writes nothing";
  script({Value::array({Value("MOVE"), Value("SUCHLISTE"), Value::array({Value(300), Value(400)})}), Value(27)});
  suche();
  ASSERT_TRUE(has(datei));
  // The mask name is padded to 15 characters before it becomes part of the entry's name, so the
  // test looks for the beginning only.
  EXPECT_NE(read(datei).find("SUCHE-PWSUCHE"), std::string::npos);
  script({step("EVAL", Value("nMarken := oQXHaupt:currentPos()")), Value(27)});
  suche();
  EXPECT_EQ(gui::dumpValue(lang::getVariable("nMarken")), "{300, 400}") << "the next list opens where it was left";
  setPublic("aMenuInfoLocal", Value());
}

TEST_F(QxSucheTest, TextsMemoCellsAndButtonsFromTheRecords) {
  maske("/T<Personen/T> /K2 /F3 /MSP ");
  rec("T", "PWSUCHE", 0, 0, 20, "P", "", 0, "'Zeile ' + LTRIM(STR(nCPx))");
  rec("T", "PWSUCHE", 10, 1, 20, "F", "", 98, "'Fuss ' + PW->NAME");
  rec("T", "PWSUCHE", 11, 1, 20, "M02", "", 0, "PW->ORT");
  rec("M", "PWSUCHE", 12, 1, 1, "Z", "QXTEST_SUCHFN()", 0, "\"Schmal\"");
  rec("M", "PWSUCHE", 12, 5, 8, "Y", "QXTEST_SUCHFN()", 0, "''");
  area().goTo(1);
  auto s = alsMVSuche(suche("/SAY /DIAL "));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->cKopfLeiste.substr(0, 16), "Name        Ort ");
  EXPECT_EQ(s->aHeader.arr().items.size(), 2u);
  ASSERT_EQ(s->aSpaltenInfo.arr().items.size(), 2u);
  EXPECT_EQ(s->aSpaltenInfo.arr().items[1].arr().items[2].text(), "Ort");
  ASSERT_EQ(s->aKopf.arr().items.size(), 2u);
  // The positions count from 1 in aKopf: the first text is the one marked P, the second the one
  // marked F.
  EXPECT_EQ(gui::dumpValue(s->aKopfPosition), "{1}");
  EXPECT_EQ(gui::dumpValue(s->aKopfFunktion), "{2}");
  EXPECT_EQ(s->aPushButton.arr().items.size(), 2u) << "width 1 and an empty caption give no button";
  ASSERT_EQ(s->aMLE.arr().items.size(), 1u);
  gui::PartRef memo = gui::partOf(s->aMLE.arr().items[0]);
  gui::PartRef kopf = gui::partOf(s->aKopf.arr().items[0].arr().items[0]);
  gui::PartRef fuss = gui::partOf(s->aKopf.arr().items[1].arr().items[0]);
  EXPECT_EQ(textutil::rtrim(memo->captionText()), "Zell");
  EXPECT_EQ(textutil::rtrim(fuss->captionText()), "Fuss BERTA");
  EXPECT_EQ(gui::dumpValue(fuss->colorFG()), "3");
  EXPECT_EQ(gui::dumpValue(fuss->colorBG()), "0");
  EXPECT_GT(kopf->rect().y, fuss->rect().y) << "a header text stands above a footer text";
  s->browse()->down();
  s->browse()->down();
  EXPECT_EQ(textutil::rtrim(memo->captionText()), "Aue") << "memo cells follow the cursor";
  EXPECT_EQ(kopf->captionText(), "Zeile 3") << "texts marked P follow the cursor";
  EXPECT_EQ(textutil::rtrim(fuss->captionText()), "Fuss BERTA") << "texts marked F wait for a function";
  s->zerstoeren();
}

TEST_F(QxSucheTest, StartKeyAndQueuedKeysRunInTheLoop) {
  maske("/T<Personen/T> /K2 /MSP /START=13 Q=13 Q=27 ");
  area().goTo(4);
  // The script has no key in it. The waiting step is there so that the list counts as shown and
  // enters its loop, where the start key does the rest.
  script({step("WAIT", Value(1))});
  suche();
  EXPECT_EQ(lkey(), 13) << "the start key ends the list at once";
  EXPECT_EQ(name(), "DORA");
  gui::driver::clearScript();
  // A function queues Down twice, then ends the list by Enter.
  lang::setVariable("nQxTestErgebnis", Value("AADD(aFuncTastaturfolge, 65576), AADD(aFuncTastaturfolge, 65576), "
                                             "AADD(aFuncTastaturfolge, 13)"));
  // Result 0 puts the list back on BERTA, and the queued keys run after that: Down to DORA, Down
  // to EMIL, then Enter.
  lang::setVariable("nQxTestErgebnis2", Value(0));
  // The header loses its /START=13; otherwise the second list would end before the "n" arrives.
  lang::evalCommand("MENU->(DBGOTO(1)), MENU->(RLOCK()), MENU->TEXT := '/T<Personen/T> /K2 /MSP Q=13 Q=27 ', "
                    "MENU->(DBUNLOCK())");
  area().goTo(1);
  script({Value("n")});
  suche();
  EXPECT_EQ(lkey(), 13);
  EXPECT_EQ(name(), "EMIL");
}

TEST_F(QxSucheTest, EmbeddedListHasNoWindowOfItsOwn) {
  maske("/T<Personen/T> /K2 /MSP /MAX-Y=on ");
  rec("T", "PWSUCHE", 10, 1, 20, "", "", 0, "'nie gezeigt'");
  rec("I", "BREIT", 2, 0, 0, "14", "95", 0, "/K2 ", "1 ");
  auto haupt = fenster();
  area().goTo(1);
  lang::eval("DBSELECTAREA('PW')");
  // "/SAY" without "/DIAL" draws the list into the parent given as the last argument, here the
  // drawing area of a window.
  auto s = alsMVSuche(QXSUCHE("PWSUCHE", Value("PW"), Value("/SAY "), Value(), haupt->drawingArea()->self()));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->FensterStatus, 0);
  EXPECT_EQ(s->fenster(), nullptr);
  EXPECT_TRUE(s->aPushButton.arr().items.empty()) << "no buttons";
  EXPECT_TRUE(s->aKopf.arr().items.empty()) << "only the captions count";
  EXPECT_EQ(s->aHeader.arr().items.size(), 2u);
  EXPECT_EQ(s->bereich()->parent(), gui::PartRef(haupt->drawingArea()));
  EXPECT_EQ(s->zeilenTexte().front(), "BERTA|Zell");
  s->zerstoeren();
  auto breit = alsMVSuche(QXSUCHE("BREIT", Value("PW"), Value("/SAY "), Value(), haupt->drawingArea()->self()));
  ASSERT_TRUE(breit);
  // 78 columns at most; create leaves what the (empty, 2 wide) column does not use.
  EXPECT_EQ(breit->nBrowseBreite, 78 - 2);
  breit->zerstoeren();
}

TEST_F(QxSucheTest, TheWatchSeesEveryEventAndRunsTheOneTimeExpression) {
  lang::registerFunction("QxWatchEvent", &beobachter, "QXTEST");
  // Like the functions in SetUp, the class is registered once per process.
  static const bool registriert = [] {
    lang::ClassBuilder<TestBeobachter>("QXTEST_SUCHWATCH", "QXTEST").openMembers().build();
    return true;
  }();
  (void)registriert;
  beobachtet().clear();
  Value watch = lang::eval("QXTEST_SUCHWATCH():new()");
  Value haupt = lang::eval("QXTEST_SUCHWATCH():new()");
  // The loop evaluates this text after an event and then sets the member to nil. The script causes
  // at least two events, so a counter of 1 shows that the second found nothing to run.
  lang::objectSet(haupt, "EinmalFunction", Value("nMarken := nMarken + 1"));
  lang::objectSet(watch, "oQXHaupt", haupt);
  lang::setVariable("oWatch", watch);
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  area().goTo(1);
  script({Value(kDown), Value(27)});
  suche();
  // Takes the watch away, so that later lists do not report to it.
  lang::setVariable("oWatch", Value());
  EXPECT_EQ(lang::getVariable("nMarken").asInt(), 1) << "once, then it is gone";
  EXPECT_TRUE(lang::objectGet(haupt, "EinmalFunction").isNil());
  const auto tasten = std::count_if(beobachtet().begin(), beobachtet().end(), [](const Value& v) {
    return v.isNumber() && v.asInt() == gui::ev::kKeyboard;
  });
  EXPECT_EQ(tasten, 2) << "both keys were reported";
}

TEST_F(QxSucheTest, ChangeButtonOnAnEmptyListCallsNothing) {
  maske("/T<Personen/T> /K2 /MSP Q=13 Q=27 ");
  // "=-1" binds the button to a key by number instead of a letter; F2 presses it.
  rec("M", "PWSUCHE", 9, 22, 8, "=-1", "QXTEST_SUCHFN()", 0, "'\x8Endern'");
  lang::evalCommand("MENU->(DBGOTO(2)), MENU->(RLOCK()), MENU->TEXT := 'GRP = \"X\"', MENU->(DBUNLOCK())");
  area().goTo(1);
  // Enter is taken by the message box. Had it reached the list, Q=13 would have ended it with 13,
  // but the ending key is 27.
  script({Value(gui::key::kF1 + 1), Value(13), Value(27)});
  suche();
  EXPECT_EQ(funktionsAufrufe(), 0);
  auto boxes = dialogs::messageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "KEIN DATENSATZ VORHANDEN !");
  EXPECT_EQ(lkey(), 27);
}

}  // namespace
}  // namespace qx::suchliste::test
