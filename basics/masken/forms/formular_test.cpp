// The running form: element dispatch, the creation walk, the event loop and
// its ending, driven headless through the scripted driver.
#include "basics/masken/forms/formular.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/vars.h"

namespace qx::forms {
namespace {

using lang::Value;
using test::builderCalls;
using test::crlf;

// Takes the vector by value and moves it on, so nested script steps and search lists can be
// written as braces in place.
Value arr(std::vector<Value> v) { return Value::array(std::move(v)); }
// Makes one driver step as an array. Without b the array has one element, so step("CLOSE") gives
// {"CLOSE"} and carries no empty second argument; step("CLICK", "OK") gives {"CLICK","OK"}.
Value step(const char* a, const char* b = nullptr) {
  return b ? arr({Value(a), Value(b)}) : arr({Value(a)});
}

// Near-identical kinds are listed on purpose, because the first matching row decides: "STATIC#"
// still reaches the static builder, while MLE and MLEDIT must end at different ones. The form
// number tells STATIC (0), BITMAP (1) and ICON (2) apart, which share one builder function.
TEST(BuilderTable, KindsReachTheirBuilders) {
  struct Case {
    const char* kind;
    BuilderCall call;
    const char* function;
    int form;
  } cases[] = {
      {"", BuilderCall::Standard, "Projekt_QxDialog", 0},
      {"   ", BuilderCall::Standard, "Projekt_QxDialog", 0},
      {"DIALOG", BuilderCall::Standard, "Projekt_QxDialog", 0},
      {"STATIC#", BuilderCall::StaticForm, "Projekt_QxStatic", 0},
      {"BITMAP", BuilderCall::StaticForm, "Projekt_QxStatic", 1},
      {"ICON", BuilderCall::StaticForm, "Projekt_QxStatic", 2},
      {"GRASTATIC", BuilderCall::KindAfter, "Projekt_QxGraStatic", 0},
      {"MLE", BuilderCall::KindFirst, "Projekt_QxSonstige", 0},
      {"JPGALT", BuilderCall::KindFirst, "Projekt_QxSonstige", 0},
      {"JPG2", BuilderCall::None, "", 0},  // the picture list is an exact match
      {"CHECKBOX", BuilderCall::Standard, "Projekt_QxOkCheckBox", 0},
      {"SCROLLBAR TOUCH", BuilderCall::TouchAfter, "Projekt_QxScrollbar", 0},
      {"RADIOBUTTON", BuilderCall::Standard, "Projekt_QxRadioButton", 0},
      {"PUSHBUTTON /SRR-X", BuilderCall::Standard, "Projekt_QxPushButton", 0},
      {"EM_GET", BuilderCall::Emask, "", 0},
      {"SLE", BuilderCall::Emask, "", 0},
      {"MLEDIT", BuilderCall::Emask, "", 0},
      {"DEAKTIV", BuilderCall::Deaktiv, "", 0},
      {"ADD", BuilderCall::Add, "", 0},
      {"CHANGE-MSK", BuilderCall::ChangeMsk, "", 0},
      {"SET", BuilderCall::Set, "", 0},
      {"UNBEKANNT", BuilderCall::None, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    BuilderChoice b = builderFor(c.kind);
    EXPECT_EQ(b.call, c.call);
    EXPECT_EQ(b.function, c.function);
    EXPECT_EQ(b.staticForm, c.form);
  }
}

// Gives the element and walk tests a suite name of their own. form() hands out an object whose
// main window already exists but whose elements are not built yet, so a test chooses between
// createObjekte for one section and createForm for the whole walk.
class Dispatch : public test::FormObjectTest {};

TEST_F(Dispatch, SubSectionsBecomeATreeUnderTheirElement) {
  auto f = form(
      "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[A]\nPOSSIZE={{0,0},{200,200}}\n[A-1]\nPOSSIZE={{1,1},{90,90}}\n"
      "[A-1-X]\nOBJEKT=\"STATIC\"\n[A-2]\nOBJEKT=\"STATIC\"\n[B]\nOBJEKT=\"STATIC\"\n");
  // Positions count from 1 and section 1 is HAUPTMASKE, so 2 is A. The call moves start past A and
  // its sub-sections A-1 (3), A-1-X (4) and A-2 (5), which leaves it on B (6).
  long long start = 2;
  Value tree = createObjekte(*f, f->aProjINI, start, f->HauptDialog, Value());
  EXPECT_EQ(start, 6);  // B
  // Each note reads element, parent, previous element, with "-" for Nil. The previous element is
  // tracked per level: A-2 follows A-1, its sibling, and not A-1-X, although that one was built
  // last.
  EXPECT_EQ(builderCalls(), (std::vector<std::string>{"A<HAUPTMASKE<-", "A-1<A<-", "A-1-X<A-1<-", "A-2<A<A-1"}));
  // A node is an array whose first item is the element and whose further items are the nodes of
  // its children, so A has length 3: itself, A-1 and A-2. aAlleObjekte holds the same elements
  // flat, in the order they were built.
  ASSERT_EQ(obj::len(tree), 3u);
  EXPECT_EQ(test::doubles::rubricOf(obj::at(tree, 1)), "A");
  Value first = obj::at(tree, 2), second = obj::at(tree, 3);
  EXPECT_EQ(test::doubles::rubricOf(obj::at(first, 1)), "A-1");
  EXPECT_EQ(test::doubles::rubricOf(obj::at(obj::at(first, 2), 1)), "A-1-X");
  EXPECT_EQ(test::doubles::rubricOf(obj::at(second, 1)), "A-2");
  EXPECT_EQ(rubrics(f->aAlleObjekte), (std::vector<std::string>{"A", "A-1", "A-1-X", "A-2"}));
}

// The sub-sections belong to the deactivated element, so start must pass them too: from A (2) over
// A-1 (3) and A-1-X (4) to B (5). Were it left at 3, the caller would meet A-1 as a section of its
// own.
TEST_F(Dispatch, DeactivatedElementSkipsItsSubSectionsButLoadsNoElement) {
  auto f = form(
      "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[A]\nOBJEKT=\"DEAKTIV\"\n[A-1]\nOBJEKT=\"STATIC\"\n[A-1-X]\nOBJEKT=\"STATIC\"\n"
      "[B]\nOBJEKT=\"STATIC\"\n");
  long long start = 2;
  EXPECT_EQ(obj::len(createObjekte(*f, f->aProjINI, start, f->HauptDialog, Value())), 0u);
  EXPECT_EQ(start, 5);
  EXPECT_TRUE(builderCalls().empty());
}

// The static double places each repeat STEP pixels below the one before, and the repetition ends
// by comparing positions. With STEP 0 the second row lands on y 100 again, so two rows exist when
// the standstill is noticed.
TEST_F(Dispatch, RepeatedSectionFillsDownwardsAndStopsWhenNothingMoves) {
  struct Case {
    const char* step;
    std::size_t built;
    bool logged;
  } cases[] = {{"30", 5u, false},   // y 100, 70, 40, 10, -20: the last one stands at or below 0
               {"0", 2u, true}};    // stands still: stopped, mask error
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    auto f = form(std::string("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[ZEILE]\nOBJEKT=\"STATIC#\"\n"
                              "POSSIZE={{0,100},{80,20}}\nSTEP=") + c.step + "\n[ZEILE-X]\nOBJEKT=\"STATIC\"\n");
    long long start = 2;
    Value tree = createObjekte(*f, f->aProjINI, start, f->HauptDialog, Value());
    EXPECT_EQ(start, 4);
    EXPECT_EQ(obj::len(f->aAlleObjekte), c.built + 1);  // the sub-section once, under the last row
    // The last call shows that the sub-section is built after the repetition has finished, with a
    // row as parent and no previous element.
    EXPECT_EQ(builderCalls().back(), "ZEILE-X<ZEILE<-");
    EXPECT_EQ(errorLog().find("Wiederholung") != std::string::npos, c.logged) << errorLog();
    // Empties the log between cases, so that an entry counts only for the case that wrote it.
    // Removing a file that does not exist returns false and does not throw, which covers the case
    // that logs nothing.
    std::filesystem::remove(native("k/QX5/FIRMA1/QXERROR.LOG"));
  }
}

// start still moves on to 3, so a field that cannot be built costs one log entry and does not hold
// up the walk.
TEST_F(Dispatch, EntryKindWithoutControllerCreatesNothingAndSaysSo) {
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[FELD]\nOBJEKT=\"SLE\"\n");
  long long start = 2;
  EXPECT_EQ(obj::len(createObjekte(*f, f->aProjINI, start, f->HauptDialog, Value())), 0u);
  EXPECT_EQ(start, 3);
  EXPECT_NE(errorLog().find("Maskenfehler: Eingabefeld FELD (SLE)"), std::string::npos) << errorLog();
}

// ADD builds nothing itself; it lengthens aProjINI from three sections to five while start moves
// on to B (3). The START put in front matters because a walk that is skipping after an ENDE
// resumes only at a START.
TEST_F(Dispatch, AddAppendsTheOtherMaskBehindAStartSection) {
  writeMask("ZUSATZ.MSK", "[Z1]\nOBJEKT=\"STATIC\"\n");
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[MEHR]\nOBJEKT=\"ADD\"\nMSK=\"ZUSATZ.MSK\"\n[B]\nOBJEKT=\"STATIC\"\n");
  long long start = 2;
  createObjekte(*f, f->aProjINI, start, f->HauptDialog, Value());
  EXPECT_EQ(start, 3);
  ASSERT_EQ(obj::len(f->aProjINI), 5u);
  EXPECT_EQ(obj::at(obj::at(f->aProjINI, 4), 1).text(), "START");
  EXPECT_EQ(obj::at(obj::at(f->aProjINI, 5), 1).text(), "Z1");
}

// In the nesting case *B opens inside *A without closing it, and after *ENDEB the element Z stands
// in the main window, not in *A. The previous element is carried along, over skipped sections (C
// follows A) as well as out of areas (Z follows Y).
TEST_F(Dispatch, WalkSkipsBetweenEndeAndStartAndFollowsAreas) {
  struct Case {
    const char* what;
    const char* sections;
    std::vector<std::string> calls;
  } cases[] = {
      {"ENDE ... START", "[A]\nOBJEKT=\"STATIC\"\n[ENDE]\n[B]\nOBJEKT=\"STATIC\"\n[START]\n[C]\nOBJEKT=\"STATIC\"\n",
       {"A<HAUPTMASKE<-", "C<HAUPTMASKE<A"}},
      {"ENDE without START", "[A]\nOBJEKT=\"STATIC\"\n[ENDE]\n[B]\nOBJEKT=\"STATIC\"\n", {"A<HAUPTMASKE<-"}},
      {"ENDE2 is no end marker", "[ENDE2]\nOBJEKT=\"STATIC\"\n", {"ENDE2<HAUPTMASKE<-"}},
      {"areas nest by order, *ENDE closes", 
       "[*A]\nPOSSIZE={{0,0},{100,100}}\n[X]\nOBJEKT=\"STATIC\"\n[*B]\nPOSSIZE={{0,0},{50,50}}\n[Y]\nOBJEKT=\"STATIC\"\n"
       "[*ENDEB]\n[Z]\nOBJEKT=\"STATIC\"\n",
       {"*A<HAUPTMASKE<-", "X<*A<-", "*B<*A<X", "Y<*B<-", "Z<HAUPTMASKE<Y"}},
      {"area with its window section", "[*R]\nPOSSIZE={{0,0},{100,100}}\n[*R-DIALOG]\nPOSSIZE={{1,1},{90,90}}\n"
       "[X]\nOBJEKT=\"STATIC\"\n",
       {"*R<HAUPTMASKE<-", "*R-DIALOG<*R<-", "X<*R-DIALOG<-"}},
      {"sub-section at the top level", "[A-1]\nOBJEKT=\"STATIC\"\n[USER-HAUPTMASKE]\nX=1\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = form(std::string("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n") + c.sections);
    createForm(*f);
    // The doubles note a call before they decide whether to build, so an empty list proves that no
    // builder was called, not merely that nothing came of it. The main window is missing from the
    // lists because form() clears the notes after making it.
    EXPECT_EQ(builderCalls(), c.calls);
  }
}

// The first binding that fits the key sets the rule. If it names the key exactly, the -99 rows are
// left out, hence "AC". If it is a -99 row, the rows run in order until one yields true: "B" stops
// there, while .F. lets the exact row run too, giving "BA".
TEST_F(Dispatch, KeyBindingsRunByTheirRules) {
  struct Case {
    const char* what;
    const char* bindings;
    long long key;
    bool taken;
    const char* ran;
  } cases[] = {
      {"exact first: all exact ones run, any-key ones do not",
       "{{65648,'AADD(aRan,\"A\")'},{-99,'AADD(aRan,\"B\")'},{65648,'AADD(aRan,\"C\")'}}", 65648, true, "AC"},
      {"any-key first that yields true stops", "{{-99,'AADD(aRan,\"B\"),%KeyWert%==65648'},{65648,'AADD(aRan,\"A\")'}}",
       65648, true, "B"},
      {"any-key first that yields false goes on", "{{-99,'AADD(aRan,\"B\"),.F.'},{65648,'AADD(aRan,\"A\"),.T.'}}", 65648,
       true, "BA"},
      {"none yields true", "{{-99,'AADD(aRan,\"B\"),.F.'}}", 13, false, "B"},
      {"no binding of the key", "{{65648,'AADD(aRan,\"A\")'}}", 13, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n");
    // Must come after form(), which ends the previous private scope and opens a new one. Declared
    // here, the list belongs to this case's scope and starts empty.
    lang::declarePrivate("aRan", Value::newArray());
    // Evaluating the literal yields the array of bindings only. The actions are quoted texts
    // inside it and run when CheckKeyboard reaches them.
    f->aKeyboard = lang::eval(c.bindings);
    EXPECT_EQ(CheckKeyboard(*f, c.key), c.taken);
    std::string ran;
    for (const Value& v : lang::getVariable("aRan").arr().items) ran += v.text();
    EXPECT_EQ(ran, c.ran);
  }
}

// Text before a "*" is a prefix and text after it is ignored, so "*egal" finds everything and
// XTABPAGEKOPF is not found by "TABPAGEKOPF*". Without a star the name must match exactly,
// including case, and only the first of two equal rubrics is returned.
TEST_F(Dispatch, RubricSearch) {
  auto f = form(
      "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[TABPAGEKOPF]\nOBJEKT=\"STATIC\"\n[TABPAGEKOPF2]\nOBJEKT=\"STATIC\"\n"
      "[XTABPAGEKOPF]\nOBJEKT=\"STATIC\"\n[AB]\nOBJEKT=\"STATIC\"\n[AB]\nOBJEKT=\"STATIC\"\n");
  createForm(*f);
  struct Case {
    Value search;
    std::vector<std::string> found;
  } cases[] = {
      {Value(""), {}},
      {Value::newArray(), {}},
      {Value("TABPAGEKOPF*"), {"TABPAGEKOPF", "TABPAGEKOPF2"}},
      {Value("TABPAGEKOPF*X"), {"TABPAGEKOPF", "TABPAGEKOPF2"}},
      {Value("*egal"), {"TABPAGEKOPF", "TABPAGEKOPF2", "XTABPAGEKOPF", "AB", "AB"}},
      {Value("tabpagekopf"), {}},
      {Value("AB"), {"AB"}},
      {arr({Value("A*"), Value("AB")}), {"AB", "AB", "AB"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Variable2Text(c.search));
    // Several search texts are worked off one after the other and their finds joined without
    // removing duplicates: "A*" gives both AB elements and "AB" the first one again, three in all.
    Value found = Projekt_SucheObjekt(object_, c.search);
    std::vector<std::string> names;
    for (const Value& v : found.arr().items) names.push_back(test::doubles::rubricOf(v));
    EXPECT_EQ(names, c.found);
  }
}

// Number 7 ends up as colour 15, so FARBE is translated and not used directly. 0 leaves the colour
// unset without a word, while 70 leaves it unset and writes a mask error.
TEST_F(Dispatch, SetColoursTheAreaOfThePreviousElement) {
  struct Case {
    const char* farbe;
    Value colour;
    bool logged;
  } cases[] = {{"7", Value(15), false}, {"70", Value(), true}, {"0", Value(), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.farbe);
    auto f = form(std::string("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[*R]\nPOSSIZE={{0,0},{100,100}}\n"
                              "[X]\nOBJEKT=\"STATIC\"\n[F]\nOBJEKT=\"SET\"\nFARBE=") + c.farbe + "\n");
    // Removed before createForm, so a message about number 70 can only come from this case's SET
    // section.
    std::filesystem::remove(native("k/QX5/FIRMA1/QXERROR.LOG"));
    createForm(*f);
    // X stands in the area *R; a parent whose class is no form class ("Qx")
    // is a plain window part, so its own parent is the area SET colours:
    // with the doubles' plain dialogs, the main window.
    gui::PartRef area = gui::partOf(f->HauptDialog);
    EXPECT_TRUE(lang::valueExactEquals(area->colorBG(), c.colour)) << Variable2Text(area->colorBG());
    EXPECT_EQ(errorLog().find("Farbnummer 70") != std::string::npos, c.logged) << errorLog();
  }
}

// The text given to form() has only A while the file has A and B, so finding B after the second
// createForm proves that re-creation reads the file again and does not reuse the sections in
// memory.
TEST_F(Dispatch, RecreationRebuildsFromTheMaskFile) {
  writeMask("T.MSK", "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[A]\nOBJEKT=\"STATIC\"\n[B]\nOBJEKT=\"STATIC\"\n");
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[A]\nOBJEKT=\"STATIC\"\n");
  f->cProjINIDateiName = Value("T.MSK");
  createForm(*f);
  // Keeps a reference to the first A across the re-creation, so that its state can still be asked
  // after aAlleObjekte has been filled with new elements.
  gui::PartRef first = gui::partOf(obj::at(obj::at(f->aAlleObjekte, 1), 2));
  ASSERT_TRUE(first);
  createForm(*f);  // the mask file now has B too
  EXPECT_EQ(rubrics(f->aAlleObjekte), (std::vector<std::string>{"A", "B"}));
  EXPECT_NE(first->status(), 1);  // the old element is gone
  // An old A left standing beside the new one would make this four.
  EXPECT_EQ(gui::partOf(f->HauptDialog)->childList().size(), 3u);  // drawing area, A, B
}

TEST_F(Dispatch, RubricFunctionsActOnTheFoundElements) {
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[A1]\nOBJEKT=\"PUSHBUTTON\"\n"
                "[A2]\nOBJEKT=\"PUSHBUTTON\"\n[B]\nOBJEKT=\"PUSHBUTTON\"\n");
  createForm(*f);
  // Looks the element up anew at each call. Positions count from 1, and each entry of aAlleObjekte
  // is {rubric, element}, hence the inner 2.
  auto part = [&](std::size_t i) { return gui::partOf(obj::at(obj::at(f->aAlleObjekte, i), 2)); };
  EXPECT_EQ(lang::eval("Projekt_HideObjekt('A*')").asInt(), 0);
  EXPECT_FALSE(part(1)->visibleFlag());
  EXPECT_FALSE(part(2)->visibleFlag());
  EXPECT_TRUE(part(3)->visibleFlag());
  // Focusing also shows the finds: A1, hidden just before, becomes visible although the focus goes
  // to the second find, A2.
  lang::eval("Projekt_FocusObjekt({'A*'}, 2)");
  EXPECT_TRUE(part(1)->visibleFlag());
  EXPECT_EQ(gui::GuiThread::current().focus(), part(2));
  lang::eval("Projekt_FocusObjekt('B', 5)");  // beyond the finds: the focus stays
  EXPECT_EQ(gui::GuiThread::current().focus(), part(2));
}

// The conditions are kept as texts and evaluated at each call, so changing nSeite alone does
// nothing until VerdeckteObjekte runs again. With nSeite 2 the second call hides TAB1 and shows
// TAB2; the filter TAB leaves X out, which stays hidden from the first call.
TEST_F(Dispatch, HiddenElementsFollowTheirConditions) {
  auto f = form("[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n[TAB1]\nOBJEKT=\"STATIC\"\n[TAB2]\nOBJEKT=\"STATIC\"\n"
                "[X]\nOBJEKT=\"STATIC\"\n");
  createForm(*f);
  lang::declarePrivate("nSeite", Value(1));
  auto part = [&](std::size_t i) { return gui::partOf(obj::at(obj::at(f->aAlleObjekte, i), 2)); };
  f->aVerdeckteObjekte = lang::eval("{}");
  f->aVerdeckteObjekte.arr().items = {
      Value::array({part(1)->self(), Value("nSeite = 1"), Value(), Value(0)}),
      Value::array({part(2)->self(), Value("nSeite = 2"), Value(), Value(0)}),
      Value::array({part(3)->self(), Value(".F."), Value(), Value(0)}),
  };
  VerdeckteObjekte(*f);
  EXPECT_TRUE(part(1)->visibleFlag());
  EXPECT_FALSE(part(2)->visibleFlag());
  lang::setVariable("nSeite", Value(2));
  VerdeckteObjekte(*f, Value("/FILTER=TAB"));
  EXPECT_FALSE(part(1)->visibleFlag());
  EXPECT_TRUE(part(2)->visibleFlag());
  EXPECT_FALSE(part(3)->visibleFlag());
}

// ---- whole runs --------------------------------------------------------------

class Run : public test::FormRunTest {};

// Shared by most of the run tests, some of which check its positions. The button's ACTION sets the
// result and the last key itself before it sets Ende, which is why a click gives 7 and 13 where
// Esc gives 0 and 27.
const char* kForm =
    "[HAUPTMASKE]\nPOSSIZE={{100,100},{400,300}}\n"
    "[TEXT]\nOBJEKT=\"STATIC\"\nPOSSIZE={{10,250},{200,20}}\nTEXT=\"Kunde\"\n"
    "[OK]\nOBJEKT=\"PUSHBUTTON\"\nPOSSIZE={{10,10},{80,24}}\nACTION=oProjekt:xReturn := 7, n_lkey := 13, oProjekt:Ende := .T.\n";

// The EXIT command is recognised in lower case and with text behind it. In the last case the
// posted expression sets the result to 5 and the Esc that follows ends the form without resetting
// it.
TEST_F(Run, InputEndsTheFormWithItsResultAndLastKey) {
  writeMask("T.MSK", kForm);
  struct Case {
    const char* what;
    Value steps;
    long long result;
    long long lastKey;
  } cases[] = {
      {"Esc", arr({Value(27)}), 0, 27},
      {"F10", arr({Value(65657)}), 0, -9},
      {"close request", arr({step("CLOSE")}), 0, 27},
      {"button clicked", arr({step("CLICK", "OK")}), 7, 13},
      {"EXIT command", arr({step("EVAL", "GuiPostEvent(134217728, 'FUNCTION=exit now', NIL, oQXHaupt)")}), 0, 27},
      {"expression command", arr({step("EVAL", "GuiPostEvent(134217728, 'FUNCTION=oProjekt:xReturn:=5', NIL, oQXHaupt)"),
                                  Value(27)}),
       5, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, since several expect 27 and a value left by the case before would
    // satisfy them.
    setPublic("n_lkey", Value(0));
    // The steps must be loaded before QXPROJEKT, because that call returns only when the form has
    // ended. The later check for zero steps left shows that the form did not end before its input
    // was used up.
    gui::driver::script(c.steps);
    Value r = QXPROJEKT(Value("T.MSK"));
    EXPECT_EQ(r.asInt(), c.result);
    EXPECT_EQ(lastKey(), c.lastKey);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_TRUE(gui::desktop()->childList().empty());  // the window is gone
    EXPECT_EQ(gui::topModal(), nullptr);
    EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil());
  }
}

TEST_F(Run, ElementsStandWhereTheirSectionsPutThem) {
  writeMask("T.MSK", kForm);
  // The dump is taken by a step while the form runs, because the window no longer exists once
  // QXPROJEKT returns.
  gui::driver::script(arr({step("EVAL", "aDump := GuiTestDump()"), Value(27)}));
  lang::PrivateScope scope;
  // A private is visible to code called further down, so the assignment in the EVAL step reaches
  // this variable, and its value outlives the form until the scope ends.
  lang::declarePrivate("aDump");
  QXPROJEKT(Value("T.MSK"));
  const std::string dump = lang::getVariable("aDump").text();
  EXPECT_NE(dump.find("GuiDialog #HAUPTMASKE pos=100,100 size=400x300"), std::string::npos) << dump;
  EXPECT_NE(dump.find("#TEXT pos=10,250 size=200x20"), std::string::npos) << dump;
  EXPECT_NE(dump.find("#OK pos=10,10 size=80x24"), std::string::npos) << dump;
}

// Posts commands from a thread of its own to the window it is given.
Value postFromThread(lang::Args& a) {
  // Resolved on the form's own thread before the other one starts; the lambda holds its own copy
  // of the reference.
  gui::PartRef w = gui::partOf(a[0]);
  // The join keeps the form's thread waiting until both commands are posted, so post must not wait
  // for them to be handled, or neither thread would go on. The order counts: the result has to be
  // set before EXIT ends the form.
  std::thread([w] {
    w->post(gui::ev::kUser, Value("FUNCTION=oProjekt:xReturn := 'fremd'"));
    w->post(gui::ev::kUser, Value("FUNCTION=EXIT"));
  }).join();
  return Value();
}

// The script holds no key step, so the form can end only through the posted EXIT, which leaves 27
// as the last key just as Esc does.
TEST_F(Run, CommandEventsFromAnotherThreadReachTheForm) {
  lang::registerFunction("FORMTEST_POSTER", postFromThread, "QXTEST");
  writeMask("T.MSK", kForm);
  gui::driver::script(arr({step("EVAL", "FORMTEST_POSTER(oQXHaupt)")}));
  EXPECT_EQ(QXPROJEKT(Value("T.MSK")).text(), "fremd");
  EXPECT_EQ(lastKey(), 27);
}

TEST_F(Run, LayoutIsWrittenAtTheEnd) {
  writeMask("T.MSK", kForm);
  gui::driver::script(arr({Value(27)}));
  QXPROJEKT(Value("T.MSK"));
  ASSERT_TRUE(has("c/QX5/TEMP/DBI/T.DBI"));
  EXPECT_NE(read("c/QX5/TEMP/DBI/T.DBI").find("USER-HAUPTMASKE"), std::string::npos);
}

TEST_F(Run, LayoutIsReadBackAtTheNextStart) {
  writeMask("T.MSK", kForm);
  // Moves the window from 100,100 to 150,120; Esc then ends the form, which writes the layout. The
  // second run finds the new position together with the unchanged size of 400 by 300.
  gui::driver::script(arr({arr({Value("MOVE"), Value("HAUPTMASKE"), arr({Value(150), Value(120)})}), Value(27)}));
  QXPROJEKT(Value("T.MSK"));
  // The next start appends the clerk's layout to the mask.
  gui::driver::script(arr({step("EVAL", "cPos := Variable2Text(INIFind(oProjekt:aProjINI, 'USER-HAUPTMASKE', 'POSSIZE'))"),
                           Value(27)}));
  lang::PrivateScope scope;
  lang::declarePrivate("cPos");
  QXPROJEKT(Value("T.MSK"));
  EXPECT_EQ(lang::getVariable("cPos").text(), "{{150,120},{400,300},\"/D\"}");
}

// The error leaves through QXPROJEKT to the caller, so the window, the modal state and oQXHaupt
// have to be taken back on the way out. A leftover modal window would stop the next form from
// taking input.
TEST_F(Run, AnErrorInsideTheFormLeavesNothingBlocked) {
  writeMask("T.MSK", kForm);
  gui::driver::script(arr({step("EVAL", "GuiPostEvent(134217728, 'FUNCTION=UNDEFINIERT_XYZ()', NIL, oQXHaupt)")}));
  EXPECT_THROW(QXPROJEKT(Value("T.MSK")), lang::RuntimeError);
  EXPECT_TRUE(gui::desktop()->childList().empty());
  EXPECT_EQ(gui::topModal(), nullptr);
  EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil());
  // A second form runs normally afterwards.
  gui::driver::script(arr({Value(27)}));
  EXPECT_EQ(QXPROJEKT(Value("T.MSK")).asInt(), 0);
  EXPECT_EQ(lastKey(), 27);
}

// The watch library's hook as a test records its calls.
std::vector<std::string>& watchCalls() {
  // A local static is made on first use and kept between tests, so a test must clear the list
  // before it counts on it.
  static std::vector<std::string> calls;
  return calls;
}
// Some events arrive with their number alone, so the second argument is read only when it is
// there; such a call is noted as the bare number.
Value watchDouble(lang::Args& a) {
  std::string line = Variable2Text(a[0]);
  if (a.size() > 1) line += " " + Variable2Text(a[1]);
  watchCalls().push_back(line);
  return Value();
}

TEST_F(Run, WatchHookGetsTheEventsAsValues) {
  lang::registerFunction("QxWatchEvent", watchDouble, "QXTEST");
  watchCalls().clear();
  setPublic("oWatch", Value("an"));
  writeMask("T.MSK", kForm);
  // The data mixes both kinds of quotes, so it arrives intact only if the hook is handed values
  // and not a piece of source text put together from them.
  const std::string data = "{'Er sagt \"Ja\"', \"it's\"}";
  gui::driver::script(
      arr({step("EVAL", ("GuiPostEvent(134217758, " + data + ", NIL, oQXHaupt)").c_str()), Value(27)}));
  QXPROJEKT(Value("T.MSK"));
  const std::string watched = "134217758 {'Er sagt \"Ja\"',\"it's\"}";
  // Searches the whole list because the hook receives other events of the run as well, before and
  // after this one.
  EXPECT_NE(std::find(watchCalls().begin(), watchCalls().end(), watched), watchCalls().end());
  EXPECT_NE(std::find(watchCalls().begin(), watchCalls().end(), "1048580"), watchCalls().end());
}

TEST_F(Run, PeriodicProgrammeRunsOnItsIntervalAndOnRefresh) {
  writeMask("P.MSK",
            "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\nSTART={500, 'nTick := nTick + 1'}\n");
  lang::PrivateScope scope;
  lang::declarePrivate("nTick", Value(0));
  lang::declarePrivate("aSeen", Value::newArray());
  // The first pass runs it (the start time is -1); 5 seconds later it runs
  // again; REFRESH makes it run at the next pass after 0.99 seconds.
  gui::driver::script(arr({step("EVAL", "AADD(aSeen, nTick)"), arr({Value("WAIT"), Value(510)}),
                           step("EVAL", "AADD(aSeen, nTick)"),
                           step("EVAL", "GuiPostEvent(134217728, 'FUNCTION=Refresh', NIL, oQXHaupt)"),
                           arr({Value("WAIT"), Value(100)}), step("EVAL", "AADD(aSeen, nTick)"), Value(27)}));
  QXPROJEKT(Value("P.MSK"));
  EXPECT_EQ(Variable2Text(lang::getVariable("aSeen")), "{1,2,3}");
}

// A mask without a MODAL line is modal; "off" in lower case switches that off. The state is asked
// by a step inside the run, while oQXHaupt still refers to the window.
TEST_F(Run, ModalityFollowsTheMask) {
  struct Case {
    const char* mask;
    bool modal;
  } cases[] = {{"[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\n", true},
               {"[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\nMODAL=\"off\"\n", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    writeMask("M.MSK", c.mask);
    lang::PrivateScope scope;
    lang::declarePrivate("lModal");
    gui::driver::script(arr({step("EVAL", "lModal := oQXHaupt:getModalState() == 2"), Value(27)}));
    QXPROJEKT(Value("M.MSK"));
    EXPECT_EQ(lang::getVariable("lModal").isTrue(), c.modal);
  }
}

// One script serves both forms in the order they ask for input. The first step starts the inner
// form and stays unfinished while that form takes the next step, the 27; only then does its second
// AADD run, which needs oQXHaupt to be the outer window again.
TEST_F(Run, FormsNestAndTheOuterOneGoesOn) {
  writeMask("AUSSEN.MSK", "[HAUPTMASKE]\nPOSSIZE={{0,0},{400,300}}\nINIT=oSelf:xReturn := 'aussen'\n");
  writeMask("INNEN.MSK", "[HAUPTMASKE]\nPOSSIZE={{10,10},{200,100}}\nINIT=oSelf:xReturn := 'innen'\n");
  lang::PrivateScope scope;
  lang::declarePrivate("aSeen", Value::newArray());
  gui::driver::script(arr({step("EVAL", "AADD(aSeen, QXPROJEKT('INNEN.MSK')), AADD(aSeen, oQXHaupt:title)"),
                           Value(27),  // ends the inner form
                           step("EVAL", "AADD(aSeen, oProjekt:cProjINIDateiName)"), Value(27)}));
  EXPECT_EQ(QXPROJEKT(Value("AUSSEN.MSK")).text(), "aussen");
  const Value seen = lang::getVariable("aSeen");
  ASSERT_EQ(obj::len(seen), 3u) << Variable2Text(seen);
  EXPECT_EQ(obj::at(seen, 1).text(), "innen");
  EXPECT_EQ(obj::at(seen, 3).text(), "AUSSEN.MSK");
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(Run, WithoutAMainWindowBuilderTheFormEndsAtOnce) {
  // Registered under the same name and module as the dialog double, it takes its place and returns
  // Nil, so no main window comes about and the result is 0. No script is needed, as the form never
  // waits for input.
  lang::registerFunction("Projekt_QxDialog", [](lang::Args&) { return Value(); }, "QXTEST");
  writeMask("T.MSK", kForm);
  EXPECT_EQ(QXPROJEKT(Value("T.MSK")).asInt(), 0);
  // Puts the double back for whatever runs next; the fixture's SetUp registers it again as well.
  lang::registerFunction("Projekt_QxDialog", test::doubles::dialog, "QXTEST");
}

}  // namespace
}  // namespace qx::forms
