/*
 * Runs the entry-mask runner QXEMASK and the field-definition editor QXDefMaske with scripted keys
 * and clicks, and checks what ends up in variables, table records and window geometry. Mask
 * records come from an in-memory source that the fixture puts in place of the installed one. A
 * test adjusts these records, queues its steps and then makes one blocking call. Results are read
 * back by variable name, above all n_lkey, which holds the key that ended the mask. A second
 * fixture builds on the first and adds a MENU table whose record numbers tie screen elements to
 * their stored texts. The demo-mask tests read their mask from table records instead.
 */
#include "basics/masken/classic/emaske.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "basics/masken/classic/defmaske.h"
#include "basics/masken/classic/emaske_testutil.h"
#include "basics/masken/classic/bereich_testutil.h"
#include "platform/gui/driver.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace qx::classic {
namespace {

using lang::Value;

// The records of one demo mask held in memory, as the reader would give them.
class Saetze : public MaskenQuelle {
 public:
  // Optional, so that a test can reset it and let the runner find no header for the mask.
  std::optional<KopfSatz> kopfSatz = KopfSatz{2, 5, " 10", " 60", ""};
  std::string log;
  std::vector<MenueSatz> texteListe, knoepfeListe;
  std::vector<FeldSatz> felderListe;
  // The mask names in the order they were asked for, exactly as the runner passed them, padding
  // included.
  std::vector<std::string> gefragt;

  // The name is noted but does not choose anything: whichever mask is asked for gets the same
  // header.
  std::optional<KopfSatz> kopf(std::string_view maske) override {
    gefragt.emplace_back(maske);
    return kopfSatz;
  }
  std::string logSchalter(std::string_view) override { return log; }
  // The lists go out as copies, so nothing a run does to its own list reaches the next run of the
  // same test.
  std::vector<MenueSatz> texte(std::string_view, std::string_view) override { return texteListe; }
  std::vector<FeldSatz> felder(std::string_view, std::string_view) override { return felderListe; }
  std::vector<MenueSatz> knoepfe(std::string_view, std::string_view) override { return knoepfeListe; }
};

// Gives the runner a small mask of two fields and two buttons, with the variables behind them.
// Tests change saetze_ before they call lauf(), since the records are read when the mask is built.
class MaskRunner : public test::LaufUmgebung {
 protected:
  void SetUp() override {
    LaufUmgebung::SetUp();
    // The pixel expectations below rest on this cell size of 8 by 16, for example 15 * 8 for the
    // window's left edge.
    write("k/QX5/FIRMA1/QXMENU.INI",
          "[PARAMETER]\r\nSCHRIFT = '10.Courier'\r\nBREITSCHRIFT = '12.Courier'\r\nZEICHENHOEHE = 16\r\n"
          "ZEICHENBREITE = 8\r\n");
    // The source is handed over as a raw pointer to a member of this fixture. The old one is kept
    // so that TearDown can put it back before saetze_ is destroyed.
    alteQuelle_ = maskenQuelle();
    MaskenQuelleSetzen(&saetze_);
    // Ten characters with blanks, like a table field. The width stays when a shorter text is
    // entered: Schulz is stored as "Schulz    ".
    lang::declarePrivate("cName", Value("Meier     "));
    lang::declarePrivate("cDatum", Value("20240315"));
    lang::declarePrivate("cNach", Value(""));
    saetze_.texteListe = {MenueSatz{"'Name'", "", "", 5, 1, 1, 0, 1}};
    FeldSatz name;
    name.name = "cName";
    name.flg = 10;
    name.x = 1;
    name.y = 10;
    // Serves as a trace: on leaving the field the trimmed name and a semicolon are added to cNach.
    // The last value of the list is the result, so the check answers 0 and lets the entry go on.
    name.upr_nach = "(cNach := cNach + TRIM(cName) + ';', 0)";
    FeldSatz datum = name;
    datum.name = "cDatum";
    // Shows the stored 20240315 as 15.03.2024 and takes the typed 01022025 back as 20250201. The
    // tests compare the variable with the stored form and the edit buffer with the shown one.
    datum.pict = "D()";
    datum.x = 2;
    // The record was copied from the name field. Without this reset, leaving the date would write
    // to cNach too and the trace would no longer count the name field alone.
    datum.upr_nach = "";
    saetze_.felderListe = {name, datum};
    // The second string is the key text that presses the button, the third is what pressing it
    // returns. F10 or a click on Speichern therefore leaves -9 in n_lkey, Abbruch leaves 27.
    saetze_.knoepfeListe = {MenueSatz{"'Speichern'", "=-9", "=-9", 9, 8, 2, 0, 11},
                            MenueSatz{"'Abbruch'", "=27", "=27", 9, 8, 20, 0, 12}};
  }
  void TearDown() override {
    MaskenQuelleSetzen(alteQuelle_);
    LaufUmgebung::TearDown();
  }
  // Runs the mask with the scripted steps.
  Value lauf(std::vector<Value> schritte, const std::string& parameter = "") {
    // The script has to be queued first, because the call comes back when the mask has ended. It
    // also needs a step that ends the mask: once the steps run out, the wait for input throws a
    // lang::RuntimeError.
    gui::driver::script(Value::array(std::move(schritte)));
    return QXEMASK("KUNDE", parameter);
  }
  static Value klick(const char* name) { return Value::array({Value("CLICK"), Value(name)}); }
  // A number in the script is a key press, whereas a string is typed as text.
  static Value taste(int k) { return Value(static_cast<double>(k)); }
  static std::string text(const char* name) { return lang::getVariable(name).text(); }
  // The mask's one field: the memo cNotiz (text "alt") with the clerk's
  // text blocks of file 3.
  void memoFeld() {
    lang::declarePrivate("cNotiz", Value("alt"));
    FeldSatz memo;
    memo.name = "cNotiz";
    memo.flg = 30;
    memo.pict = "MEMO(03";
    memo.x = 4;
    memo.y = 10;
    // Replaces both standard fields, so the memo has the focus from the start and F2, F3 or F10
    // reach it without an Enter before them.
    saetze_.felderListe = {memo};
  }

  Saetze saetze_;
  MaskenQuelle* alteQuelle_ = nullptr;
};

// The function keys follow one another from kF1, as with kF1 + 1 for F2 and kF1 + 2 for F3. The
// mask reports this one as -9.
constexpr int kF10 = gui::key::kF1 + 9;

TEST_F(MaskRunner, TypedFieldsAreStoredAndTheButtonKeyEndsTheMask) {
  // Declared outside the run, so that what the EVAL step assigns is still there after the mask has
  // closed.
  lang::declarePrivate("oHaupt", Value());
  const Value r = lauf({Value("Schulz"), taste(gui::key::kEnter),
                        Value::array({Value("EVAL"), Value("oHaupt := oQXHaupt")}), Value("01022025"),
                        taste(gui::key::kEnter), taste(kF10)});
  EXPECT_EQ(r.asInt(), 0);
  EXPECT_EQ(text("cName"), "Schulz    ");
  EXPECT_EQ(text("cDatum"), "20250201");
  // The post-expression ran on each leaving: Enter, and F10 after the entry
  // wrapped from the last field back to the first.
  EXPECT_EQ(text("cNach"), "Schulz;Schulz;");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  EXPECT_EQ(lang::eval("STR(n_lkey)").text(), "        -9");  // a key code: no decimals
  // While the mask ran, oQXHaupt was its area; afterwards the old value.
  EXPECT_EQ(std::string(gui::partOf(lang::getVariable("oHaupt"))->className()), "MVEmask_AnzeigeBereich");
  EXPECT_TRUE(publicValue("oQXHaupt").isNil());
  EXPECT_EQ(saetze_.gefragt, std::vector<std::string>{"KUNDE          "});
  for (const gui::PartRef& w : gui::desktop()->childList()) EXPECT_NE(w->className(), "MVEmask");
}

// Enter has already stored both new values when Abbruch is pressed. The old ones have to be
// written back from copies taken when the mask was built, here because of "ESC=on".
TEST_F(MaskRunner, AbortWithEscWritesTheRawStartValuesBack) {
  const Value r = lauf({Value("Schulz"), taste(gui::key::kEnter), Value("01022025"), taste(gui::key::kEnter),
                        klick("Abbruch")},
                       "ESC=on");
  EXPECT_EQ(r.asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(lang::eval("STR(n_lkey)").text(), "        27");
  EXPECT_EQ(text("cName"), "Meier     ");
  EXPECT_EQ(text("cDatum"), "20240315");  // the stored form, never "15.03.2024"
}

TEST_F(MaskRunner, ClosingTheWindowEndsWithEsc) {
  // Closing counts as Esc, and the X was typed but not yet taken by an Enter.
  lauf({Value("X"), Value::array({Value("CLOSE")})}, "ESC=on");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(text("cName"), "Meier     ");
}

TEST_F(MaskRunner, ChangeLogCallRunsInsteadOfTheRestore) {
  // The log expression is a plain assignment. Running it hands the mask's area, which it sees as
  // oObj, to a variable the test can inspect once the run is over.
  saetze_.log = "logemask_Test := oObj";
  lang::declarePrivate("logemask_Test", Value());
  lauf({Value("Schulz"), taste(gui::key::kEnter), taste(kF10)});
  const auto b = std::dynamic_pointer_cast<MaskenBereich>(gui::partOf(lang::getVariable("logemask_Test")));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->cLogEmask, "logemask_Test := oObj");
  // Every editable field kept its value at build time for the log.
  ASSERT_EQ(b->aAbbruch.arr().items.size(), 2u);
  // Still the old name, although Enter has stored Schulz in cName by now.
  EXPECT_EQ(b->aAbbruch.arr().items[0].arr().items[1].text(), "Meier     ");
}

TEST_F(MaskRunner, SayBuildsAndReturnsWithoutLoop) {
  setPublic("oQXHaupt", fenster_->self());  // a main window: the mask is owned by it
  const Value r = QXEMASK("KUNDE", "/SAY");
  // Cleared before the first ASSERT, which leaves the test at once on failure and would otherwise
  // keep the fixture's window in the public variable.
  setPublic("oQXHaupt", Value());
  ASSERT_TRUE(r.isArray());
  auto fenster = gui::partOf(r.arr().items[0]);
  auto bereich = std::dynamic_pointer_cast<MaskenBereich>(gui::partOf(r.arr().items[1]));
  ASSERT_NE(bereich, nullptr);
  EXPECT_EQ(std::string(fenster->className()), "MVEmask");
  EXPECT_TRUE(bereich->aPushButton.arr().items.empty());  // no buttons with "/SAY"
  // Elements are counted from 1. The buffers hold the shown form: the name without its trailing
  // blanks, the date with dots.
  EXPECT_EQ(std::dynamic_pointer_cast<gui::Sle>(bereich->element(1))->editBuffer(), "Meier");
  EXPECT_EQ(std::dynamic_pointer_cast<gui::Sle>(bereich->element(2))->editBuffer(), "15.03.2024");
  // Window: 10 cells right of the header's column, 60 - 5 + 13.5 cells wide.
  EXPECT_EQ(fenster->rect().x, 15 * 8);
  // 68.5 cells of 8 pixels.
  EXPECT_EQ(fenster->rect().w, 548);
  EXPECT_EQ(fenster->captionText(), "QX5-Eingabemaske");
  EXPECT_EQ(fenster->owner(), fenster_);
  // The flag stays off for a mask with an owner. It is set when the mask stands in for a missing
  // main window.
  EXPECT_FALSE(std::dynamic_pointer_cast<gui::Dialog>(fenster)->taskList);
  // With "/SAY" the window outlives the call, so the caller has to destroy it.
  fenster->destroy();
}

TEST_F(MaskRunner, MemoFieldKeys) {
  write("k/QX5/FIRMA1/TEXT007.TXT", "..Kopfzeile\r\nMit freundlichen Gruessen");
  memoFeld();
  // F3 inserts the clerk's text block (without its ".." line); F10 stores
  // the memo and ends the mask.
  lauf({taste(gui::key::kF1 + 2), taste(kF10)});
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  EXPECT_NE(text("cNotiz").find("Mit freundlichen Gruessen"), std::string::npos);
  EXPECT_NE(text("cNotiz").find("alt"), std::string::npos);
  EXPECT_EQ(text("cNotiz").find("Kopfzeile"), std::string::npos);
  // Esc ends at once without storing.
  lauf({Value("x"), taste(gui::key::kEsc)});
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  // Neither "alt" nor the inserted block contains an x, so one found here would be the typed
  // letter.
  EXPECT_EQ(text("cNotiz").find("x"), std::string::npos);
}

TEST_F(MaskRunner, F2InAMemoInsertsThePickedShortText) {
  // The short texts and their search list "KURZT 03" in the mask table,
  // closed again however the test ends.
  struct Schliessen {
    // selectArea answers false for an alias that is not open, so a test that stopped halfway
    // closes just the areas it had reached.
    ~Schliessen() {
      for (const char* a : {"MENU", "KURZT", "DBTKURZT"})
        if (table::selectArea(std::string_view(a))) table::closeArea();
    }
  } schliessen;
  // Drive C: of the program lies under tmp_ as c/, and DBCREATE needs the folder to be there.
  std::filesystem::create_directories(tmp_ / "c/QX5/PROG");
  lang::eval("DBCREATE('C:\\QX5\\PROG\\QXMENU', {{'ART','C',1,0},{'FART','C',1,0},{'MENU','C',15,0},"
             "{'SEITE','C',2,0},{'X','N',3,0},{'Y','N',3,0},{'FLG','N',3,0},{'EINGABE','C',10,0},"
             "{'AUSGABE','C',40,0},{'FARBE','N',3,0},{'TEXT','C',120,0}})");
  lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXMENU', 'MENU')");
  // A key is built from four parts, for example "S", "I", "KURZT 03" padded to 15 characters and
  // "1 ". With the order open before the records are appended, they enter the index as they are
  // written.
  lang::eval("MENU->(ORDCREATE('C:\\QX5\\PROG\\QXMENU', , 'ART+FART+MENU+SEITE'))");
  lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\QXKURZT', {{'ART','C',1,0},{'ARTKENN','C',15,0},{'POS','C',10,0},"
             "{'BEZEICH','C',30,0},{'SNRTEXT','N',10,0},{'KENNUNG','C',10,0}})");
  // Holds the text bodies. dbtwrite below puts a body here and returns the number that KURZT keeps
  // in SNRTEXT, so this table has to be open under its alias before the first short text is
  // appended.
  lang::eval("DBCREATE('K:\\QX5\\FIRMA1\\QXKURZT_', {{'DATSVOR','N',10,0},{'DATSZUR','N',10,0},"
             "{'INHALT','C',40,0}})");
  lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXKURZT_', 'DBTKURZT')");
  lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXKURZT', 'KURZT')");
  lang::eval("KURZT->(ORDCREATE('K:\\QX5\\FIRMA1\\QXKURZT', , 'ART+ARTKENN+POS'))");
  int pos = 0;
  for (const char* inhalt : {"Gruss", "Bis bald"}) {
    // The command string reaches the C++ values by name through xP and xI, which last for one turn
    // of the loop.
    lang::PrivateScope scope;
    // Nine blanks and one digit fill the ten characters of POS. The index therefore sorts the
    // texts by number, with Gruss first and Bis bald second, which is why a single Down reaches
    // Bis bald.
    lang::declarePrivate("xP", Value(std::string(9, ' ') + std::to_string(++pos)));
    lang::declarePrivate("xI", Value(inhalt));
    lang::evalCommand("KURZT->(DBAPPEND()), KURZT->ART := 'T', KURZT->ARTKENN := SPACE(15), KURZT->POS := xP, "
                      "KURZT->BEZEICH := xI, KURZT->SNRTEXT := dbtwrite(0, 'DBTKURZT', 'KENNUNG ' + xP, xI), "
                      "KURZT->(DBUNLOCK())");
  }
  // One record of the search list. "I" carries the title, "B" the condition the rows have to meet,
  // "P" the expression shown in the column and "M" the button.
  struct Listensatz {
    const char* fart;
    int x, y, flg;
    const char* eingabe;
    const char* text;
  } liste[] = {{"I", 3, 10, 0, "15", "/T<Kurztexte/T> /K1 /MSP Q=13 Q=27 "},
               {"B", 0, 0, 0, "", "KURZT->ART+KURZT->ARTKENN = cKurzTArt+cKurzTUser"},
               {"P", 0, 0, 30, "", "KURZT->BEZEICH"},
               {"M", 9, 1, 8, "=13", "\"Ok\""}};
  for (const Listensatz& r : liste) {
    lang::PrivateScope scope;
    lang::declarePrivate("xF", Value(r.fart));
    lang::declarePrivate("xE", Value(r.eingabe));
    // The "I" record alone has different values in the two columns, 15 and 50. The others repeat
    // EINGABE, so the Ok button gets "=13" as key text and as return.
    lang::declarePrivate("xA", Value(std::string(r.fart) == "I" ? "50" : r.eingabe));
    lang::declarePrivate("xT", Value(r.text));
    // The strings travel through privates because the button text brings quotes of its own, which
    // would end a literal in the command. The numbers can be written into it directly.
    lang::evalCommand("MENU->(DBAPPEND()), MENU->ART := 'S', MENU->FART := xF, MENU->MENU := 'KURZT 03', "
                      "MENU->SEITE := '1 ', MENU->X := " + std::to_string(r.x) + ", MENU->Y := " +
                      std::to_string(r.y) + ", MENU->FLG := " + std::to_string(r.flg) +
                      ", MENU->EINGABE := xE, MENU->AUSGABE := xA, MENU->TEXT := xT, MENU->(DBUNLOCK())");
  }
  memoFeld();
  // F2 opens the list; Down and Enter pick "Bis bald"; F10 stores.
  lauf({taste(gui::key::kF1 + 1), taste(gui::key::kDown), Value(13), taste(kF10)});
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  EXPECT_NE(text("cNotiz").find("Bis bald"), std::string::npos) << text("cNotiz");
  EXPECT_NE(text("cNotiz").find("alt"), std::string::npos);
  EXPECT_EQ(text("cNotiz").find("Gruss"), std::string::npos);
}

// A form's project and its entry controller, as far as the runner's end
// looks at them.
void formKlassenBauen() {
  // The initialiser of a local static runs at the first call, so the two classes are registered
  // once per process however often a test asks for them.
  static const bool gebaut = [] {
    lang::ClassBuilder<lang::Object> p("EmaskTestProjekt", "QXTEST");
    p.var("oEmask");
    p.build();
    lang::ClassBuilder<lang::Object> e("EmaskTestSteuerung", "QXTEST");
    // A visible starting value shows that the runner appends its mark and keeps what was there:
    // "/X" becomes "/X/INVALIDATARECT".
    e.var("CargoParameter", Value("/X"));
    e.build();
    return true;
  }();
  (void)gebaut;
}

TEST_F(MaskRunner, TheFocusGoesBackToTheMainObjectOrInsideAFormToItsElement) {
  formKlassenBauen();
  // Inside a form: the main object is a QxDialog of the form.
  lang::declarePrivate("oWin", fenster_->self());
  const Value form = lang::eval("QxDialog():new(oWin, , {0, 0}, {300, 200}):create()");
  gui::PartRef formFenster = gui::partOf(form);
  ASSERT_TRUE(formFenster);
  lang::ArgList keine{};
  const Value projekt = lang::findClass("EmaskTestProjekt")->newObject(keine.args());
  const Value steuerung = lang::findClass("EmaskTestSteuerung")->newObject(keine.args());
  // The links form, oProjekt, oEmask are the path on which the end of a run finds the controller
  // whose CargoParameter it marks.
  lang::objectSet(projekt, "oEmask", steuerung);
  lang::objectSet(form, "oProjekt", projekt);
  using gui::test::make;
  using gui::test::xy;
  auto imForm = make<gui::Sle>("GuiSle", std::dynamic_pointer_cast<gui::Dialog>(formFenster)->drawingArea()->self(),
                               xy(10, 100), xy(120, 20));
  imForm->create();
  auto draussen = make<gui::Sle>("GuiSle", fenster_->drawingArea()->self(), xy(10, 300), xy(120, 20));
  draussen->create();
  // vorher has the focus before the run, nachher is expected to have it afterwards. Inside the
  // form the element gets it back; outside, the main window takes it although draussen had it. All
  // cases share one controller, so the last one shows that a run outside a form leaves the mark as
  // the form runs made it.
  struct Case {
    Value haupt;
    gui::PartRef vorher, nachher;
    const char* cargo;
  } cases[] = {
      {form, imForm, imForm, "/X/INVALIDATARECT"},
      {form, imForm, imForm, "/X/INVALIDATARECT"},  // marked once only
      {fenster_->self(), draussen, fenster_, "/X/INVALIDATARECT"},
  };
  for (const Case& c : cases) {
    setPublic("oQXHaupt", c.haupt);
    gui::GuiThread::current().setFocus(c.vorher);
    lauf({klick("Abbruch")});
    EXPECT_EQ(gui::GuiThread::current().focus(), c.nachher);
    EXPECT_EQ(lang::objectGet(steuerung, "CargoParameter").text(), c.cargo);
    EXPECT_EQ(lang::getVariable("oQXHaupt").object().get(), c.haupt.object().get()) << "oQXHaupt comes back";
  }
  setPublic("oQXHaupt", Value());
}

TEST_F(MaskRunner, WithoutAMainWindowTheMaskTakesItsPlace) {
  qx::test::PublicsKept start({"CP_START"});
  // The title stands between "/T<" and "/T>". A mask that takes the main window's place shows this
  // one as its caption.
  setPublic("CP_START", Value("QXFIBU.EXE /T<Buchen/T> /X"));
  auto vorher = gui::test::make<gui::Dialog>("GuiDialog", {}, gui::test::xy(0, 0), gui::test::xy(100, 100));
  vorher->create();
  // Made the application window first, so the test can tell whether a run replaces it and gives it
  // back.
  gui::GuiThread::current().setAppWindow(vorher);
  lang::declarePrivate("oApp", Value());
  struct Fall {
    Value haupt;
    bool maske;  // the mask window is the application window while it runs
  } faelle[] = {{Value(), true}, {fenster_->self(), false}};
  for (const Fall& f : faelle) {
    setPublic("oQXHaupt", f.haupt);
    lauf({Value::array({Value("EVAL"), Value("oApp := GuiAppWindow()")}), klick("Abbruch")});
    auto app = std::dynamic_pointer_cast<gui::Dialog>(gui::partOf(lang::getVariable("oApp")));
    ASSERT_NE(app, nullptr);
    if (f.maske) {
      EXPECT_EQ(std::string(app->className()), "MVEmask");
      // Searching backwards from position 0 compares the start of the caption alone, so the title
      // may be followed by more text.
      EXPECT_EQ(app->captionText().rfind("Buchen", 0), 0u) << "the program's title: " << app->captionText();
      EXPECT_TRUE(app->taskList);
    } else {
      EXPECT_EQ(app, vorher);
    }
    EXPECT_EQ(gui::GuiThread::current().appWindow(), vorher) << "given back at the end";
  }
  // A window made by name takes the place as well.
  setPublic("oQXHaupt", Value());
  lang::setVariable("oApp", lang::eval("MVEmask():new(, , {10, 10}, {200, 100}):create()"));
  EXPECT_EQ(gui::GuiThread::current().appWindow(), gui::partOf(lang::getVariable("oApp")));
  gui::partOf(lang::getVariable("oApp"))->destroy();
  // Cleared before the window is destroyed, so that the GUI thread is not left with a dead
  // application window for the next test.
  gui::GuiThread::current().setAppWindow(nullptr);
  vorher->destroy();
}

TEST_F(MaskRunner, AMovedWindowOpensWhereItWasLeft) {
  const std::string datei = "c/QX5/TEMP/QXMASKENINFO_FIRMA1.INI";
  // The title given here is also the name by which the MOVE step of the next run finds the window.
  lauf({taste(kF10)}, "/T<Kunde/T>");
  EXPECT_FALSE(has(datei)) << "a mask that was not moved writes nothing";
  lauf({Value::array({Value("MOVE"), Value("Kunde"), Value::array({Value(300), Value(400)})}), taste(kF10)},
       "/T<Kunde/T>");
  ASSERT_TRUE(has(datei));
  EXPECT_NE(read(datei).find("EMASK-KUNDE"), std::string::npos);
  // The creation hook gets the area and the window.
  gui::Rect lage;
  // The rectangle has to be read inside the hook, because the window is gone when QXEMASK returns.
  const Value merken(lang::makeBlock([&](lang::Args& a) {
    lage = gui::partOf(a[1])->rect();
    return Value();
  }));
  gui::driver::script(Value::array({taste(kF10)}));
  QXEMASK("KUNDE", "/T<Kunde/T>", true, Value(), merken);
  EXPECT_EQ(lage.x, 300);
  EXPECT_EQ(lage.y, 400);
}

TEST_F(MaskRunner, ViewModeStartsOnTheFirstButtonAndEndsWithEsc) {
  std::string fokus;
  // Lets the script call back into C++ while the mask is open, the moment at which the focus can
  // be seen.
  lang::declarePrivate("bFokus", Value(lang::makeBlock([&](lang::Args&) {
                         // Without a focused part fokus stays empty, and the comparison below
                         // fails instead of the block reading through a null reference.
                         if (gui::PartRef f = gui::GuiThread::current().focus()) fokus = f->captionText();
                         return Value();
                       })));
  lauf({Value::array({Value("EVAL"), Value("Eval(bFokus)")}), Value("X"), taste(gui::key::kEsc)}, "/SICHT");
  EXPECT_EQ(fokus, "Speichern");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  EXPECT_EQ(text("cName"), "Meier     ");  // nothing editable, nothing stored
  // With "Q=13" the keys press the buttons of their key texts.
  lauf({taste(kF10)}, "/SICHT Q=13 Q=-9 ");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
}

// A confirmation of text and buttons has no field to take the focus: its
// keys reach the window and press the button of their key text, so Esc
// ends it as "Abbruch" would and F10 as the "=-9" button; a key of no
// button changes nothing.
TEST_F(MaskRunner, AMaskWithoutFieldsTakesTheKeysOfItsButtons) {
  saetze_.felderListe.clear();
  const struct {
    const char* what;
    std::vector<int> keys;
    int lkey;
  } cases[] = {{"Esc", {gui::key::kEsc}, 27},
               {"F10", {kF10}, -9},
               {"Enter, then Esc", {gui::key::kEnter, gui::key::kEsc}, 27}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Value> steps;
    for (int k : c.keys) steps.push_back(taste(k));
    // Two of the cases expect 27. Without the reset, a value left by an earlier run could pass for
    // the result of this one.
    setPublic("n_lkey", Value(0));
    lauf(steps);
    // Shows that no key ended the mask too soon: had Enter closed it, the Esc after it would still
    // be waiting.
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), c.lkey);
    for (const gui::PartRef& w : gui::desktop()->childList()) EXPECT_NE(w->className(), "MVEmask");
  }
}

TEST_F(MaskRunner, AMaskWithoutHeaderIsNotShown) {
  // A missing header looks like an abort to the caller: the result is 0, n_lkey is 27 and no
  // window opens.
  saetze_.kopfSatz.reset();
  setPublic("n_lkey", Value(0.0));
  EXPECT_EQ(QXEMASK("FEHLT").asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  for (const gui::PartRef& w : gui::desktop()->childList()) EXPECT_NE(w->className(), "MVEmask");
}

TEST_F(MaskRunner, ParameterDefaults) {
  // A parameter without "Q=" gets the default list, joined on without a blank. One that has it,
  // even as "/Q=13", is left alone. In the last row "esc=On" is found in cp_para whatever its case
  // and added as " ESC=on", which together with the blank already given makes two.
  struct Fall {
    const char* para;
    const char* cpPara;
    const char* erwartet;
  } faelle[] = {
      {"", "", "Q=27 Q=-9 K_DOWN"},
      {"/SICHT", "", "/SICHTQ=27 Q=-9 K_DOWN"},
      {"/Q=13", "", "/Q=13"},
      {"Q=27 ", "x esc=On", "Q=27  ESC=on"},
  };
  for (const auto& f : faelle) {
    setPublic("cp_para", Value(f.cpPara));
    EXPECT_EQ(LaufParameter(f.para), f.erwartet) << f.para;
  }
}

TEST_F(MaskRunner, AnErrorInTheLoopLeavesNothingBehind) {
  lang::declarePrivate("oHaupt", Value());
  // No step left: the wait for input fails; the window goes and oQXHaupt
  // is the old value again.
  EXPECT_THROW(lauf({Value("Sch")}), lang::RuntimeError);
  EXPECT_TRUE(publicValue("oQXHaupt").isNil());
  for (const gui::PartRef& w : gui::desktop()->childList()) EXPECT_NE(w->className(), "MVEmask");
}


// ---- field definition inside a running mask ----------------------------------------------------

class FieldDefinition : public MaskRunner {
 protected:
  void SetUp() override {
    MaskRunner::SetUp();
    // Held by pointer, so that it starts after the base class has set up and TearDown can give
    // CP_SBGruppe back before the base class takes its environment down.
    gruppe_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"CP_SBGruppe"});
    // Group A gets the editing. With B the call answers 0 and changes nothing.
    setPublic("CP_SBGruppe", Value("A"));
    menu_ = &makeTable("QXMENU", {{"TEXT", 'C', 40, 0}, {"TEXT2", 'C', 40, 0}, {"FLG", 'N', 3, 0}}, {}, "MENU");
    // The order matters: records 1 to 3 belong to the texts, record 4 to the button, and each
    // element finds its record by that number.
    fill(*menu_, {{Value("'Alt'"), Value(""), Value(3.0)},
                  {Value("'Zweiter'"), Value(""), Value(7.0)},
                  {Value("'Dritter'"), Value(""), Value(7.0)},
                  {Value("'Knopf'"), Value(""), Value(5.0)}});
    texte_ = Value::newArray();
    for (int i = 1; i <= 3; ++i) texte_.arr().items.push_back(text(i));
    // A button entry is an array with the part in first place, while texte_ holds its parts
    // directly. Code that looks up the current element has to tell the two apart.
    knoepfe_ = Value::array({Value::array({text(4), Value("=-9"), Value("=-9")})});
    lang::declarePrivate("lSprache2", Value(false));
    lang::declarePrivate("aFelder", texte_);
    // The set-up mask edits cEinText.
    FeldSatz ein;
    ein.name = "cEinText";
    ein.flg = 30;
    ein.x = 1;
    ein.y = 1;
    // The set-up mask is read through the same source as any other, so from here on saetze_
    // describes that mask and its single field.
    saetze_.felderListe = {ein};
    saetze_.texteListe.clear();
    saetze_.knoepfeListe = {MenueSatz{"'OK'", "=-9", "=-9", 4, 3, 2, 0, 1}};
  }
  void TearDown() override {
    gruppe_.reset();
    MaskRunner::TearDown();
  }
  // A background text on record nr.
  Value text(int nr) {
    // In this class the name text means this helper; it hides the base's text(const char*), which
    // reads a variable. The same holds for lauf.
    auto h = gui::test::make<Hintergrund>("Hintergrund", bereich_->self(), gui::test::xy(10, 20.0 * nr), gui::test::xy(40, 16));
    // Ties the element to its MENU record. An edit is written to the record with this number, not
    // to one found by its text.
    h->setVar("nMenuSatzNr", Value(static_cast<double>(nr)));
    menu_->goTo(static_cast<std::uint32_t>(nr));
    h->setVar("Anzeige", Value(textutil::trim(menu_->get("TEXT").text())));
    h->create();
    return h->self();
  }
  std::string satzText(int nr) {
    // Moves the table's record pointer and leaves it there, so code that reads another column
    // afterwards has to place it again.
    menu_->goTo(static_cast<std::uint32_t>(nr));
    return textutil::trim(menu_->get("TEXT").text());
  }
  // Counted from 1, like the elements in the script language.
  gui::PartRef element(int i) { return gui::partOf(texte_.arr().items[static_cast<std::size_t>(i - 1)]); }
  // The variables the editing creates, for the step function on its own.
  void schrittVariablen(double nFeldNr, const char* cEinText) {
    // QxDefM_Get finds these by name and changes them as it steps. nFeldNr counts from 1 within
    // its kind; nFeldArt is 1 for texts and 2 for buttons.
    lang::declarePrivate("aHintergrundFelder", texte_);
    lang::declarePrivate("aPushButton", knoepfe_);
    lang::declarePrivate("nFeldNr", Value(nFeldNr));
    lang::declarePrivate("nFeldArt", Value(1.0));
    lang::declarePrivate("cEinText", Value(cEinText));
    lang::declarePrivate("cEinText2", Value(""));
    lang::declarePrivate("mvBefehlAufruf", Value(false));
    lang::declarePrivate("nZeichenBreite", Value(8.0));
  }
  Value lauf(std::vector<Value> schritte) {
    gui::driver::script(Value::array(std::move(schritte)));
    return Value(static_cast<double>(QXDefMaske(Value("E"), Value("KUNDE"), Value("1"), texte_, knoepfe_)));
  }

  std::unique_ptr<qx::test::PublicsKept> gruppe_;
  table::WorkArea* menu_ = nullptr;
  Value texte_, knoepfe_;
};

TEST_F(FieldDefinition, F10StoresTheEditedTextAndResizes) {
  EXPECT_EQ(lauf({Value("'Neuer Text'"), taste(kF10)}).asInt(), 0);
  EXPECT_EQ(satzText(1), "'Neuer Text'");
  menu_->goTo(1);
  // FLG follows the length of the evaluated text: Neuer Text has 10 characters, its quotes are not
  // counted.
  EXPECT_EQ(menu_->get("FLG").asInt(), 10);
  EXPECT_EQ(element(1)->captionText(), "Neuer Text");
  EXPECT_EQ(element(1)->rect().w, 11 * 8);  // (flg + 1) cells
  // F10 ended the set-up mask, yet n_lkey is 0 afterwards, so the mask being defined does not take
  // that key for its own.
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 0);
  EXPECT_EQ(element(1)->colorFG().asInt(), 1);  // shown normal again
}

TEST_F(FieldDefinition, EscDiscardsTheEdit) {
  // The typed text was not taken by a key before the window closed, so the record is left alone.
  lauf({Value("'Anders'"), Value::array({Value("CLOSE")})});
  EXPECT_EQ(satzText(1), "'Alt'");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 0);
}

TEST_F(FieldDefinition, OtherGroupsAndMissingTextsDoNothing) {
  setPublic("CP_SBGruppe", Value("B"));
  // No steps are queued, so a set-up mask opened by either call would fail for want of input.
  EXPECT_EQ(QXDefMaske(Value("E"), Value("KUNDE"), Value("1"), texte_, knoepfe_), 0);
  setPublic("CP_SBGruppe", Value("A"));
  EXPECT_EQ(QXDefMaske(Value("E"), Value("KUNDE"), Value("1"), Value(), knoepfe_), 0);
  EXPECT_EQ(satzText(1), "'Alt'");
}

TEST_F(FieldDefinition, StepsMoveThroughTheElements) {
  schrittVariablen(1, "'Alt'");
  // The rows build on one another: each starts at the element the row before reached. Code 28 goes
  // forward and wraps from text 3 to 1, -1 goes back and wraps from 1 to 3, and -3 changes from
  // the texts to the buttons. With a single button -1 stays where it is, and 5 moves nothing.
  struct Schritt {
    int code;
    int nr, art;
    const char* einText;  // the record text of the new current element
  } schritte[] = {
      {28, 2, 1, "'Zweiter'"}, {28, 3, 1, "'Dritter'"}, {28, 1, 1, "'Alt'"}, {-1, 3, 1, "'Dritter'"},
      {-2, 1, 1, "'Alt'"},     {-3, 1, 2, "'Knopf'"},   {-1, 1, 2, "'Knopf'"}, {5, 1, 2, "'Knopf'"},
  };
  for (const auto& s : schritte) {
    // 3 means the editing goes on; 9, further down, means it is over.
    EXPECT_EQ(QxDefM_Get(s.code), 3) << s.code;
    EXPECT_EQ(lang::getVariable("nFeldNr").asInt(), s.nr) << s.code;
    EXPECT_EQ(lang::getVariable("nFeldArt").asInt(), s.art) << s.code;
    EXPECT_EQ(textutil::trim(lang::getVariable("cEinText").text()), s.einText) << s.code;
  }
  // Starts at 0, so the 1 checked below shows that the call filled in the number of the current
  // element.
  int n = 0;
  EXPECT_EQ(QxDefM_AktFeld(n), gui::partOf(knoepfe_.arr().items[0].arr().items[0]));
  EXPECT_EQ(n, 1);
  // Nothing was changed, so nothing was written: trailing blanks do not count.
  lang::setVariable("cEinText", Value("'Knopf'   "));
  QxDefM_Get(2);
  EXPECT_EQ(satzText(4), "'Knopf'");
  // Buttons given as an object: code -3 ends the editing.
  lang::setVariable("aPushButton", bereich_->self());
  lang::setVariable("nFeldArt", Value(1.0));
  EXPECT_EQ(QxDefM_Get(-3), 9);
  EXPECT_TRUE(lang::getVariable("mvBefehlAufruf").isTrue());
}

TEST_F(FieldDefinition, AnExpressionThatFailsIsNotStored) {
  schrittVariablen(2, "NichtDa_Variable");
  // The text names a variable that does not exist, so evaluating it fails. The FALSCHE message is
  // shown and the caption reports the expression, while the record keeps its old text.
  QxDefM_Get(2);
  EXPECT_EQ(satzText(2), "'Zweiter'");
  EXPECT_EQ(menues_.masken, std::vector<std::string>{"FALSCHE"});
  EXPECT_EQ(element(2)->captionText(), "Fehler > NichtDa_Variable");
}

// ---- the demo installation's entry mask ------------------------------------------------------------

using test::DemoMask;

TEST_F(DemoMask, RunsFromItsRecordsAndStoresTheEdits) {
  // While it runs: the places of the fields, the linked display and the
  // texts, and the linked display's value after the search was left.
  const char* lage =
      "aLage := {oQXHaupt:aEingabeFeld[1]:currentPos(), oQXHaupt:aEingabeFeld[1]:currentSize(), "
      "oQXHaupt:aEingabeFeld[5]:currentPos(), oQXHaupt:aEingabeFeld[5]:currentSize(), "
      "oQXHaupt:aHinterGrundText[4]:currentPos(), oQXHaupt:aEingabeFeld[5]:editBuffer, "
      "oQXHaupt:aHinterGrundText[1]:caption, oQXHaupt:aPushButton[1][1]:caption}";
  // The two Enters without text pass the second and third field. The 12 therefore goes into the
  // fourth, and leaving that one fills the linked display, field 5, with Maier, Marta.
  gui::driver::script(Value::array({Value("Zander"), Value(static_cast<double>(gui::key::kEnter)),
                                    Value(static_cast<double>(gui::key::kEnter)),
                                    Value(static_cast<double>(gui::key::kEnter)), Value("12"),
                                    Value(static_cast<double>(gui::key::kEnter)),
                                    Value::array({Value("EVAL"), Value(lage)}),
                                    Value::array({Value("CLICK"), Value("Speichern")})}));
  EXPECT_EQ(QXEMASK("EMASKDEMO").asInt(), 0);
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), -9);
  lang::eval("MVDEMO->(DBGOTO(1))");
  EXPECT_EQ(lang::eval("MVDEMO->NAME").text().substr(0, 7), "ZANDER ");  // "@!" stores upper case
  EXPECT_EQ(lang::eval("MVDEMO->ORT").text().substr(0, 5), "Bonn ");
  EXPECT_EQ(textutil::trim(lang::getVariable("cEmaskDemoNr").text()), "12");
  // Header rows 2 to 10: 11.2 rows of 16 pixels; row 1 of the name field
  // stands at (11.2 - 1 - 2) * 16, column 12 at 5 + 12 * 8; 31 cells wide.
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLage")),
            "{{101, 131}, {248, 16}, {212, 67}, {160, 16}, {13, 67}, \"Maier, Marta\", \"Name\", \"Speichern\"}");
}

// Enter has already taken Zander when Abbruch is clicked, so Adler is in the record again because
// the abort restores it.
TEST_F(DemoMask, AbortKeepsTheRecord) {
  gui::driver::script(Value::array({Value("Zander"), Value(static_cast<double>(gui::key::kEnter)),
                                    Value::array({Value("CLICK"), Value("Abbruch")})}));
  QXEMASK("EMASKDEMO", "ESC=on");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
  lang::eval("MVDEMO->(DBGOTO(1))");
  EXPECT_EQ(lang::eval("MVDEMO->NAME").text().substr(0, 6), "Adler ");
}

}  // namespace
}  // namespace qx::classic

namespace qx::classic {
namespace {

// F10 typed in a field: the text just typed is the field's before the mask
// ends or its save button runs, as Enter or leaving the field would take it;
// Esc keeps the old values.
TEST_F(MaskRunner, F10InAFieldTakesItsTypedTextBeforeTheSave) {
  // Records what the save expression saw at the moment it ran, which the final value of the field
  // could not tell.
  lang::declarePrivate("cGesehen", Value(""));
  // The save expressions answer 0 and "Q=27 " lists Esc alone, so the mask stays open after F10
  // and needs the scripted Esc. That Esc leaves the saved name in place because these rows do not
  // pass "ESC=on"; the last row does and gets Meier back.
  struct Fall {
    const char* was;
    const char* knopf;  // the "=-9" button's return
    const char* para;
    std::vector<Value> tasten;
    const char* name, *gesehen;
    int lkey;
  } faelle[] = {
      {"F10 ends the mask", "=-9", "", {Value("Schulz"), taste(kF10)}, "Schulz    ", "", -9},
      {"F10 runs the save", "(cGesehen := cName, 0)", "Q=27 ", {Value("Schulz"), taste(kF10), taste(gui::key::kEsc)},
       "Schulz    ", "Schulz    ", 27},
      {"in the second field", "(cGesehen := cDatum, 0)", "Q=27 ",
       {taste(gui::key::kEnter), Value("01022025"), taste(kF10), taste(gui::key::kEsc)}, "Meier     ", "20250201", 27},
      {"Esc keeps the old value", "=-9", "ESC=on", {Value("Schulz"), taste(gui::key::kEsc)}, "Meier     ", "", 27},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.was);
    // The variables outlive a run, so each case has to start again from the same values.
    lang::setVariable("cName", Value("Meier     "));
    lang::setVariable("cDatum", Value("20240315"));
    lang::setVariable("cGesehen", Value(""));
    // Exchanges the first button before the mask is built; its key text stays "=-9", so F10
    // presses it in each case.
    saetze_.knoepfeListe[0] = MenueSatz{"'Speichern'", "=-9", f.knopf, 9, 8, 2, 0, 11};
    lauf(f.tasten, f.para);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_EQ(text("cName"), f.name);
    EXPECT_EQ(text("cGesehen"), f.gesehen);
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), f.lkey);
  }
}

}  // namespace
}  // namespace qx::classic
