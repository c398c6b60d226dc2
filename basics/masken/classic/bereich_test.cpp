/*
 * Drives a mask area without a real mask: the fixture supplies an area, helpers add fields, boxes
 * and buttons bound to script variables, and the tests call the area's handlers directly and
 * compare variables, edit buffers, focus and flags. Expressions passed as text do much of the
 * observing, writing what they see at run time into private variables. Focus changes are queued,
 * so the tests drain the queue before asking where the focus is. Many tests are tables of cases
 * run on one area, and in some of them the state left by one row is the starting point of the
 * next.
 */
#include "basics/masken/classic/bereich.h"

#include <gtest/gtest.h>

#include "basics/masken/classic/bereich_testutil.h"

#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/masken/classic/tastatur_sle.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using gui::test::make;
using gui::test::xy;
using lang::Value;
using test::MaskArea;

// ---- linked display fields ------------------------------------------------------------

class LinkedDisplay : public MaskArea {
 protected:
  // The base set-up comes first because the tables and the variable are made on top of it. KUNDE
  // has an index on KNR and BUCH has none, which gives the lookups both ways of finding a record.
  // cSuch is the key variable that the lookups name in their key expression.
  void SetUp() override {
    MaskArea::SetUp();
    table::WorkArea& k = makeTable("KUNDE", {{"KNR", 'C', 5, 0}, {"NAME", 'C', 10, 0}}, {"KNR"});
    fill(k, {{Value("A0001"), Value("Meier")}, {Value("A0002"), Value("Schulz")}});
    table::WorkArea& b = makeTable("BUCH", {{"KONTO", 'C', 5, 0}, {"TEXT", 'C', 10, 0}});
    fill(b, {{Value("A0002"), Value("Miete")}});
    lang::declarePrivate("cSuch", Value(""));
  }
};

// With index 1 the key is sought in KNR. With index 0 it acts as a record number, given as text or
// as a number: "1" and 1.0 both find BUCH's single record, while "0" and 7.0 lie outside the table
// and give an empty display and "EOF()".
TEST_F(LinkedDisplay, LookupFollowsTheKeyAndKeepsTheCurrentArea) {
  struct Fall {
    const char* alias;
    int ntx;
    Value schluessel;
    const char* disp;
    const char* anzeige;
    // An empty text here means the record was found; a failed search leaves "EOF()", which
    // post-processing reads to refuse the input.
    const char* seek;
  } faelle[] = {
      {"KUNDE", 1, Value("A0002"), "TRIM(NAME)", "Schulz", ""},
      {"KUNDE", 1, Value("B9999"), "TRIM(NAME)", "", "EOF()"},
      {"kunde", 1, Value("A0001"), "TRIM(NAME)", "Meier", ""},
      {"BUCH", 0, Value("1"), "TRIM(TEXT)", "Miete", ""},
      {"BUCH", 0, Value(1.0), "TRIM(TEXT)", "Miete", ""},
      {"BUCH", 0, Value("0"), "TRIM(TEXT)", "", "EOF()"},
      {"BUCH", 0, Value(7.0), "TRIM(TEXT)", "", "EOF()"},
  };
  for (const auto& f : faelle) {
    // Selected again for every row, so that the BUCH rows really have to switch areas and come
    // back.
    ASSERT_TRUE(table::selectArea("KUNDE"));
    lang::setVariable("cSuch", f.schluessel);
    const Value v = bereich_->SayFelder(0, Value(), f.alias, f.ntx, "cSuch", f.disp);
    EXPECT_EQ(v.text(), f.anzeige) << f.alias << " " << gui::dumpValue(f.schluessel);
    EXPECT_EQ(bereich_->SayFeldSeek, f.seek) << f.alias << " " << gui::dumpValue(f.schluessel);
    EXPECT_EQ(table::currentArea()->alias(), "KUNDE");  // the area current before is current again
  }
}

// With an empty key expression the display is evaluated in whatever area is current: TEXT exists
// only in BUCH, so "Miete" proves that the alias KUNDE was not selected.
TEST_F(LinkedDisplay, NoKeyMeansNoLookupAndWritingChangesNothing) {
  ASSERT_TRUE(table::selectArea("BUCH"));
  // A leftover from an earlier failed search, set on purpose to show that a call without a key
  // clears it.
  bereich_->SayFeldSeek = "EOF()";
  EXPECT_EQ(bereich_->SayFelder(0, Value(), "KUNDE", 1, "", "TRIM(TEXT)").text(), "Miete");
  EXPECT_EQ(bereich_->SayFeldSeek, "");
  // Mode 1 is the storing direction of a data link. It hands the given value back and leaves the
  // record pointer of KUNDE on record 1.
  EXPECT_EQ(bereich_->SayFelder(1, Value("xyz"), "KUNDE", 1, "cSuch", "NAME").text(), "xyz");
  EXPECT_EQ(table::areaByAlias("KUNDE")->recno(), 1);
}

TEST_F(LinkedDisplay, CustomerAliasUsesTheCustomerNumberCode) {
  // "Kundex" begins with KUNDE: the key is a customer number code that
  // positions the customer table; the display is read in Kundex.
  table::WorkArea& kx = makeTable("KUNDEX", {{"NAME", 'C', 10, 0}});
  // Two records, so that a search moving the wrong table would be noticed: KUNDEX must stay on
  // "Erster" while KUNDE moves to its second record.
  fill(kx, {{Value("Erster")}, {Value("Zweiter")}});
  // This equals no KNR value as text ("A0002" is the nearest), yet it leads to Schulz, so the code
  // is converted and not simply sought.
  lang::setVariable("cSuch", Value("00002"));
  ASSERT_TRUE(table::selectArea(250));  // no work area current
  ASSERT_EQ(table::currentArea(), nullptr);
  // The expression joins a field of the display's area with one of KUNDE, so a single text shows
  // the position of both tables.
  const Value v = bereich_->SayFelder(0, Value(), "Kundex", 0, "cSuch", "TRIM(NAME) + '/' + TRIM(KUNDE->NAME)");
  EXPECT_EQ(bereich_->SayFeldSeek, "");
  EXPECT_EQ(v.text(), "Erster/Schulz");
  EXPECT_EQ(table::areaByAlias("KUNDEX")->recno(), 1);
  ASSERT_NE(table::currentArea(), nullptr);  // with none current before, the display's area stays selected
  EXPECT_EQ(table::currentArea()->alias(), "KUNDEX");
}

// The key is read from the variable cKonto at every refresh, so changing the variable and showing
// all elements again is enough to renew the display. The names arrive padded to the ten characters
// of the NAME field because this expression has no TRIM.
TEST_F(LinkedDisplay, DisplayElementRefreshesThroughItsDataLink) {
  auto eingabe = feld("cKonto", Value("A0001"));
  auto anzeige = make<XbpGet>("xbpGET", bereich_->self(), xy(200, 300), xy(100, 20));
  anzeige->dataLink = bereich_->_SayFelder("KUNDE", 1, "cKonto", "NAME");
  anzeige->editable = false;
  anzeige->create();
  // allesAnzeigen reaches the display only as an element of the area, so it has to be attached as
  // well as created.
  bereich_->elementAnhaengen(anzeige);
  bereich_->allesAnzeigen();
  EXPECT_EQ(eingabe->editBuffer(), "A0001");
  EXPECT_EQ(anzeige->editBuffer(), "Meier     ");
  lang::setVariable("cKonto", Value("A0002"));
  bereich_->allesAnzeigen();
  EXPECT_EQ(anzeige->editBuffer(), "Schulz    ");
}

// ---- mask buttons ----------------------------------------------------------------------------

TEST(MaskButtonKey, ReturnTextGivesTheKeyCode) {
  // A text after "=" is read as a key number, a single letter gives its character code ("J" is
  // 74), and a call such as "Speichern()" gives 0, no key. "=-10" yields -1. The literal "\xF2"
  // "13" is split because a hex escape takes in all hex digits that follow, so "\xF213" would be
  // one oversized character.
  struct Fall {
    const char* text;
    int taste;
  } faelle[] = {{"=27", 27}, {"=-9", -9}, {"=-10", -1}, {"J", 74}, {"\xF2" "13", 13}, {"Speichern()", 0}, {"", 0}};
  for (const auto& f : faelle) EXPECT_EQ(KnopfTaste(f.text), f.taste) << f.text;
}

// A button ends the mask only if its key stands as a whole number in the Q= list: "J" is 74, so "
// Q=74 " ends it and " Q=7 " does not, although 74 begins with 7. Only a listed key is put into
// n_lkey.
TEST_F(MaskArea, PushButtonEndsTheMaskOnlyForAListedKey) {
  struct Fall {
    const char* parameter;
    const char* ausgabe;
    bool endet;
    double nLKey;
  } faelle[] = {
      {" Q=74 ", "J", true, 74}, {" Q=7 ", "J", false, 0}, {"", "J", false, 0},
      {" Q=-9 /SICHT ", "=-9", true, -9}, {" Q=27 ", "=27", true, 27},
  };
  for (const auto& f : faelle) {
    bereich_->aPushButton = Value::newArray();
    bereich_->cParameter = f.parameter;
    bereich_->BeendeEingabemaske = false;
    // Reset so that the 0 expected in the rows without a match cannot be a value left by the row
    // before.
    setPublic("n_lkey", Value(0.0));
    const int n = knopf(f.ausgabe);
    bereich_->_PushButton(n).block()->call(lang::ArgList{}.args());
    EXPECT_EQ(bereich_->BeendeEingabemaske, f.endet) << f.parameter << f.ausgabe;
    EXPECT_EQ(zahl("n_lkey"), f.nLKey) << f.parameter << f.ausgabe;
    EXPECT_EQ(bereich_->FunktionsTaste, 0);
    EXPECT_TRUE(teil(n)->isEnabled());
  }
}

// The expression's result decides what follows: 9 ends the mask unless the field is locked, and 10
// + n goes to element n, so 13 focuses the third. 16 would mean element 6 of five, so it acts like
// 0 and the focus returns to the last field, element 2.
TEST_F(MaskArea, PushButtonExpressionSteersTheMask) {
  for (int i = 0; i < 5; ++i) feld(("cF" + std::to_string(i)).c_str());
  lang::declarePrivate("nCode", Value(0.0));
  lang::declarePrivate("lAktiv", Value(true));
  // The list notes whether the button is enabled at that moment and then yields nCode as its
  // result. oKnopf can be declared afterwards because the text is evaluated only when the button
  // runs.
  const int n = knopf("(lAktiv := oKnopf:isEnabled(), nCode)");
  lang::declarePrivate("oKnopf", bereich_->aPushButton.arr().items[0].arr().items[0]);
  bereich_->oLetztesFeld = bereich_->element(2)->self();
  struct Fall {
    double code;
    bool gesperrt;
    bool endet;
    int fokus;
  } faelle[] = {{9, false, true, 2}, {9, true, false, 2}, {13, false, false, 3}, {16, false, false, 2}, {0, false, false, 2}};
  for (const auto& f : faelle) {
    // Starts away from elements 2 and 3, so that every expected focus is a real move.
    fokusAuf(bereich_->element(5));
    lang::setVariable("nCode", Value(f.code));
    bereich_->BeendeEingabemaske = false;
    bereich_->FeldGesperrt = f.gesperrt;
    // PushButton takes no argument; a negative value here names the button to run, -1 being the
    // first.
    bereich_->FunktionsTaste = -n;  // a key mapped to the button
    bereich_->PushButton();
    gui::test::drain();
    EXPECT_EQ(bereich_->BeendeEingabemaske, f.endet) << f.code;
    EXPECT_EQ(fokus(), bereich_->element(f.fokus)) << f.code;
    EXPECT_FALSE(lang::getVariable("lAktiv").isTrue()) << "disabled while its expression runs";
    EXPECT_TRUE(teil(n)->isEnabled());
  }
}

// A check button answers true for 0 and 3 and false for 4 and 9. Unlike with a push button, 9 does
// not end the mask, and in every case the focus stays with the field.
TEST_F(MaskArea, RadioAndCheckButtonsAnswerByTheirResult) {
  auto f = feld("cName");
  lang::declarePrivate("nCode", Value(0.0));
  const int radio = knopf("nCode", "GuiRadioButton");  // no "(": nothing runs
  const int check = knopf("IIF(.T., nCode, 0)", "GuiCheckBox");
  fokusAuf(f);
  struct Fall {
    double code;
    bool radioErgebnis, checkErgebnis;
  } faelle[] = {{0, true, true}, {3, true, true}, {4, true, false}, {9, true, false}};
  for (const auto& c : faelle) {
    lang::setVariable("nCode", Value(c.code));
    EXPECT_EQ(bereich_->_RadioButton(radio).block()->call(lang::ArgList{}.args()).isTrue(), c.radioErgebnis);
    EXPECT_EQ(bereich_->_CheckButton(check).block()->call(lang::ArgList{}.args()).isTrue(), c.checkErgebnis);
    EXPECT_EQ(bereich_->FunktionsTaste, 0);
    EXPECT_FALSE(bereich_->BeendeEingabemaske);
    gui::test::drain();
    EXPECT_EQ(fokus(), f);
  }
}

// ---- side buttons --------------------------------------------------------------------------------

TEST_F(MaskArea, SideButtonRunsThePostExpressionWithItsKey) {
  // Element 1 is the field the side button belongs to; the focus is put on the second field to
  // show that it returns there and not to the button's own field.
  auto f = feld("cKonto", Value("alt"));
  auto g = feld("cAnderes");
  lang::declarePrivate("cGesehen", Value(""));
  fokusAuf(g);
  // The expression records its surroundings before it changes them: n_lkey -6 in three places,
  // ms_button 3 in two and "N" for an unedited field give " -6 3N". Setting n_lkey to 99 at the
  // end shows that the area clears it after the expression and not only before.
  bereich_->F7PushButton("(cGesehen := STR(n_lkey, 3) + STR(ms_button, 2) + IIF(FeldUpdate, 'J', 'N'), "
                         "cKonto := 'neu', n_lkey := 99, 0)",
                         "", 1, false, -6);
  gui::test::drain();
  EXPECT_EQ(lang::getVariable("cGesehen").text(), " -6 3N");
  EXPECT_EQ(zahl("n_lkey"), 0);
  EXPECT_EQ(zahl("ms_button"), 0);
  EXPECT_FALSE(bereich_->NachFolgendeFelderGesperrt);
  EXPECT_EQ(f->editBuffer(), "neu");  // the field shows the chosen value
  EXPECT_EQ(fokus(), g);              // the focus goes back where it was
  EXPECT_TRUE(menues_.masken.empty());
  // FeldUpdate exists only while the post-processing runs; a later expression must not find an old
  // one.
  EXPECT_FALSE(lang::variableExists("FeldUpdate"));
}

// Three things block the run, one at a time: another field's post-processing, a condition result
// other than 0, and a pre-expression that names F7on() and yields 1. Only the last call, with none
// of them, raises the counter.
TEST_F(MaskArea, SideButtonDoesNothingWhenTheFieldIsNotSelectable) {
  auto f = feld("cKonto", Value("alt"));
  lang::declarePrivate("nLaeufe", Value(0.0));
  const std::string nach = "(nLaeufe := nLaeufe + 1, 0)";
  bereich_->NachFolgendeFelderGesperrt = true;  // another field's processing runs
  bereich_->F7PushButton(nach, "", 1, false, -6);
  bereich_->NachFolgendeFelderGesperrt = false;
  f->setVar("aUPRBedingung", Value::array({Value(3.0), Value(2.0), Value("nBed")}));
  bereich_->F7PushButton(nach, "", 1, false, -6);
  // The condition goes back to 0 so that the next call is stopped by its pre-expression alone.
  f->setVar("aUPRBedingung", Value::array({Value(0.0), Value(0.0), Value("")}));
  bereich_->F7PushButton(nach, "IIF(.T., 1, F7on())", 1, false, -6);
  EXPECT_EQ(zahl("nLaeufe"), 0);
  bereich_->F7PushButton(nach, "0", 1, false, -6);
  EXPECT_EQ(zahl("nLaeufe"), 1);
}

TEST_F(MaskArea, SideButtonResultsShowTheMessageOrRefreshAll) {
  auto f = feld("cKonto", Value("alt"));
  auto say = make<XbpGet>("xbpGET", bereich_->self(), xy(200, 300), xy(100, 20));
  lang::declarePrivate("cSay", Value("vorher"));
  // Without a key the link just evaluates cSay. The display is attached directly behind its field,
  // the place where the area looks for a field's linked display.
  say->dataLink = bereich_->_SayFelder("", 0, "", "cSay");
  say->create();
  bereich_->elementAnhaengen(say);
  auto h = feld("cHinten", Value("h1"));
  bereich_->allesAnzeigen();
  // Both variables change without a refresh, so the buffers afterwards tell which elements were
  // shown again.
  lang::setVariable("cHinten", Value("h2"));
  lang::setVariable("cSay", Value("nachher"));
  bereich_->F7PushButton("1", "", 1, true, -7);
  EXPECT_EQ(menues_.masken, std::vector<std::string>{"FALSCHE"});
  EXPECT_EQ(say->editBuffer(), "nachher");  // the linked display is shown again
  EXPECT_EQ(h->editBuffer(), "h1");         // result 1 refreshes nothing else
  // Result 3 refreshes the whole area, so the last field now takes "h2", which result 1 had left
  // alone.
  bereich_->F7PushButton("3", "", 1, false, -5);
  EXPECT_EQ(h->editBuffer(), "h2");
  EXPECT_EQ(f->editBuffer(), "alt");
}

// ---- check-box fields ------------------------------------------------------------------------------

TEST_F(MaskArea, CheckBoxReadsAndStoresZeroAsYes) {
  // A number is checked at 0 and unchecked otherwise, and storing writes 0 or 1. A text is checked
  // if its first character is J or j, without trimming, so " J" is not; it is stored as "J" or
  // "N". Logicals keep their plain sense, and a date is never overwritten.
  struct Fall {
    Value start;
    bool angezeigt;
    Value gespeichertAn, gespeichertAus;
  } faelle[] = {
      {Value(0.0), true, Value(0.0), Value(1.0)},
      {Value(5.0), false, Value(0.0), Value(1.0)},
      {Value("ja"), true, Value("J"), Value("N")},
      {Value(" J"), false, Value("J"), Value("N")},
      {Value(true), true, Value(true), Value(false)},
      {Value::date(2460000), false, Value::date(2460000), Value::date(2460000)},
  };
  int i = 0;
  for (const auto& f : faelle) {
    const std::string name = "xBox" + std::to_string(++i);
    auto b = box(name.c_str(), f.start);
    bereich_->allesAnzeigen();
    EXPECT_EQ(b->selection(), f.angezeigt) << name;
    b->setSelection(true);
    bereich_->CheckBoxGet(*b);
    // Compared as dumps, so that numbers, texts, logicals and dates can share one table.
    EXPECT_EQ(gui::dumpValue(lang::getVariable(name)), gui::dumpValue(f.gespeichertAn)) << name;
    b->setSelection(false);
    bereich_->CheckBoxGet(*b);
    EXPECT_EQ(gui::dumpValue(lang::getVariable(name)), gui::dumpValue(f.gespeichertAus)) << name;
  }
}

TEST_F(MaskArea, CheckBoxKeysStoreMoveAndEnd) {
  auto vorne = feld("cVorne");
  auto b = box("nJa", Value(1.0));
  auto hinten = feld("cHinten");
  namespace k = gui::key;
  // nJa is not reset between rows: '1' leaves it at 1, and the rows after it expect that value to
  // survive the moving keys. Left goes on to the next element and Right back to the one before; an
  // unknown key such as 'x' keeps the focus on the box.
  struct Fall {
    int taste;
    double wert;
    gui::PartRef ziel;
  } faelle[] = {
      {'J', 0, hinten}, {'n', 1, hinten}, {'0', 0, hinten}, {'1', 1, hinten}, {' ', 1, hinten},
      {k::kEnter, 1, hinten}, {k::kLeft, 1, hinten}, {k::kRight, 1, vorne}, {k::kUp, 1, vorne},
      {k::kShiftTab, 1, vorne}, {'x', 1, b},
  };
  for (const auto& f : faelle) {
    fokusAuf(b);
    bereich_->CheckBoxTastatur(f.taste, *b);
    gui::test::drain();
    EXPECT_EQ(zahl("nJa"), f.wert) << f.taste;
    EXPECT_EQ(fokus(), f.ziel) << f.taste;
  }
  EXPECT_FALSE(bereich_->BeendeEingabemaske);
  // The ninth key after F1 is F10, reported in n_lkey as -9.
  bereich_->CheckBoxTastatur(k::kF1 + 9, *b);
  EXPECT_TRUE(bereich_->BeendeEingabemaske);
  EXPECT_EQ(zahl("n_lkey"), -9);
}

// "/SICHT" anywhere in the parameters turns on view mode. Neither the selection, the J key nor the
// result 9, which otherwise ends the mask, has an effect then.
TEST_F(MaskArea, ViewModeStoresNothing) {
  bereich_->cParameter = " /SICHT+ ";
  auto b = box("cJN", Value("N"));
  b->setSelection(true);
  bereich_->CheckBoxGet(*b);
  bereich_->CheckBoxTastatur('J', *b);
  EXPECT_EQ(lang::getVariable("cJN").text(), "N");
  // Coloured by hand as if the box had the focus, since no pre-processing has run here.
  b->setColorBG(Value(1.0));
  bereich_->NachCheckBox("9", *b);
  EXPECT_EQ(b->colorBG().asInt(), -2);  // the focus colour goes also in view mode
  EXPECT_FALSE(bereich_->BeendeEingabemaske);
}

TEST_F(MaskArea, CheckBoxFocusExpressions) {
  auto vorne = feld("cVorne");
  auto b = box("nJa", Value(1.0));
  auto hinten = feld("cHinten");
  fokusAuf(b);
  // Result 1 before entry skips the box: the focus moves on to the next element.
  bereich_->VorCheckBox("1", *b);
  gui::test::drain();
  EXPECT_EQ(b->colorBG().asInt(), 1);
  EXPECT_EQ(fokus(), hinten);

  // Leaving: the state is stored before the expression, which sees FeldUpdate.
  lang::declarePrivate("cGesehen", Value(""));
  // Checked means 0, so leaving changes nJa from 1 to 0. The expression therefore sees the stored
  // 0 and a set FeldUpdate, noted as "0J".
  b->setSelection(true);
  fokusAuf(hinten);
  bereich_->NachCheckBox("(cGesehen := STR(nJa, 1) + IIF(FeldUpdate, 'J', 'N'), 1)", *b);
  gui::test::drain();
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "0J");
  EXPECT_EQ(fokus(), b);  // result 1: back to the box, without a message
  EXPECT_TRUE(menues_.masken.empty());
  EXPECT_EQ(b->colorBG().asInt(), -2);
  // 11 is 10 + 1 and leads to element 1, the same rule as for push buttons.
  bereich_->NachCheckBox("11", *b);
  gui::test::drain();
  EXPECT_EQ(fokus(), vorne);
  bereich_->NachCheckBox("9", *b);
  EXPECT_TRUE(bereich_->BeendeEingabemaske);

  bereich_->BeendeEingabemaske = false;
  // Result 2 before entry hides the box.
  bereich_->VorCheckBox("2", *b);
  EXPECT_FALSE(b->visibleFlag());
}

// ---- showing and storing ------------------------------------------------------------------------------

TEST_F(MaskArea, GetDataStoresOnlyChangedEditableFields) {
  // A field counts as changed when its buffer differs from what was last loaded, not from the
  // variable. That is why cB keeps "anders": writing back its untouched buffer would undo a change
  // made elsewhere. cA is stored padded to the field's ten characters, and cC stays because it is
  // no longer editable.
  auto a = feld("cA", Value("eins"));
  auto b = feld("cB", Value("zwei"));
  auto c = feld("cC", Value("drei"));
  bereich_->allesAnzeigen();
  a->setEditBuffer("EINS");
  c->setEditBuffer("DREI");
  c->editable = false;
  lang::setVariable("cB", Value("anders"));  // unchanged field: not written back
  bereich_->allesSpeichern();
  EXPECT_EQ(lang::getVariable("cA").text(), "EINS      ");
  EXPECT_EQ(lang::getVariable("cB").text(), "anders");
  EXPECT_EQ(lang::getVariable("cC").text(), "drei");
}

// The start value is what Esc can return to, so it is kept only on a first load that asks for it.
// Here the two flags are first load and keep.
TEST_F(MaskArea, FirstLoadKeepsTheStartValueOnlyWhenAsked) {
  auto a = feld("cA", Value("eins"));
  bereich_->SetDataEingabeFeld(*a, true, false);
  EXPECT_TRUE(a->var("StartWert").isNil());
  bereich_->SetDataEingabeFeld(*a, true, true);
  EXPECT_EQ(a->var("StartWert").text(), "eins");
  lang::setVariable("cA", Value("zwei"));
  bereich_->allesAnzeigen();
  EXPECT_EQ(a->var("StartWert").text(), "eins");  // a refresh never overwrites it
}

TEST_F(MaskArea, VariableFieldFollowsItsCondition) {
  auto a = feld("cA", Value("eins"));
  lang::declarePrivate("nBed", Value(0.0));
  // The second element holds the last condition result and the third the expression to evaluate; a
  // refresh compares the two to see whether the field's state changes.
  a->setVar("aUPRBedingung", Value::array({Value(3.0), Value(0.0), Value("nBed")}));
  bereich_->SetDataEingabeFeld(*a, true, false);
  struct Schritt {
    double n;
    int zustand;
    bool editierbar, rahmen, aktiv, sichtbar;
    const char* wert;  // the variable's value before the refresh
    const char* puffer;
  } schritte[] = {
      {1, 1, false, false, true, true, "zwei", "eins"},  // not reloaded
      {1, 1, false, false, true, true, "drei", "eins"},  // already 1: nothing
      {0, 0, true, true, true, true, "vier", "vier"},
      {3, 4, false, false, false, true, "fuenf", "vier"},
      {2, 2, false, true, true, true, "sechs", "sechs"},  // leaving 4: enabled again
      {4, 4, false, true, true, false, "sieben", "sechs"},
      {0, 0, true, true, true, true, "acht", "acht"},
  };
  // The rows are one sequence, each starting from the state the last one left. The variable gets a
  // new value every time, so the buffer shows whether the field was reloaded: results 0 and 2
  // reload, 1, 3 and 4 do not. 3 and 4 are both kept as state 4, but 3 disables the field and 4
  // hides it.
  for (const auto& s : schritte) {
    lang::setVariable("nBed", Value(s.n));
    lang::setVariable("cA", Value(s.wert));
    bereich_->allesAnzeigen();
    EXPECT_EQ(a->var("aUPRBedingung").arr().items[1].asInt(), s.zustand) << s.wert;
    EXPECT_EQ(a->editable, s.editierbar) << s.wert;
    EXPECT_EQ(a->var("border").isTrue(), s.rahmen) << s.wert;
    EXPECT_EQ(a->isEnabled(), s.aktiv) << s.wert;
    EXPECT_EQ(a->visibleFlag(), s.sichtbar) << s.wert;
    EXPECT_EQ(a->editBuffer(), s.puffer) << s.wert;
  }
}

// Scripts and C++ share the same members: a value assigned by name in an expression is read back
// from the object directly.
TEST_F(MaskArea, MembersAreReachableByName) {
  lang::declarePrivate("oB", bereich_->self());
  lang::eval("oB:FunktionsTaste := 4");
  lang::eval("oB:cParameter := 'Q=27 '");
  EXPECT_EQ(bereich_->FunktionsTaste, 4);
  EXPECT_EQ(bereich_->cParameter, "Q=27 ");
  EXPECT_EQ(lang::eval("oB:BeendeEingabemaske").isTrue(), false);
  EXPECT_EQ(lang::eval("LEN(oB:aEingabeFeld)").asInt(), 0);
  EXPECT_EQ(std::string(bereich_->className()), "MVEmask_AnzeigeBereich");
}

// ---- the field's own edit menu -------------------------------------------------------------------

TEST_F(MaskArea, RightMouseMenuActsLikeItsShortcuts) {
  // Here the field is built from a field record in the area's own order: begin the build, add the
  // field, then create everything. cName must exist before that, as the field shows its value.
  bereich_->aufbauBeginnen("KUNDE", "1", "", "", Zellen{});
  lang::declarePrivate("cName", Value("Meier"));
  FeldSatz s;
  s.name = "cName";
  s.flg = 10;
  bereich_->FeldAufbauen(s, " ");
  bereich_->erzeugen();
  auto f = std::dynamic_pointer_cast<XbpGet>(bereich_->element(1));
  // Emptied first, so that "Meier" can only come from the menu entry.
  gui::setClipboardText("");
  // The choice is scripted before the menu opens, because RechteMausMenu returns only once an
  // entry is chosen.
  gui::driver::script(Value::array({Value::array({Value("MENU"), Value(5.0)})}));
  EXPECT_EQ(f->RechteMausMenu(), 5);  // "Alles markieren und kopieren"
  gui::test::drain();
  EXPECT_EQ(gui::clipboardText(), "Meier");
  // With an undo history the menu has eight entries, "Abbrechen" the last.
  f->setVar("aCTRL_Z", Value::array({Value("alt")}));
  gui::driver::script(Value::array({Value::array({Value("MENU"), Value(8.0)})}));
  EXPECT_EQ(f->RechteMausMenu(), 8);
  gui::test::drain();
  EXPECT_EQ(f->editBuffer(), "Meier");
}

}  // namespace
}  // namespace qx::classic
