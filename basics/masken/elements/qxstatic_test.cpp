/*
 * Drives a QxStatic through script expressions and reads the outcome back as text. The fixture
 * creates the static oS on the window oWin; a test then fills its expression members, calls
 * ReFresh and compares place, caption, colours, or the entries the refresh left in the test log.
 * Calling makeStatic again binds oS to a new static, which gives a table case a base of its own.
 * Values reach the expressions through private variables, so a test can change what an expression
 * yields between two refreshes without touching the static.
 */
#include "basics/masken/elements/qxstatic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "basics/masken/elements/elements_testutil.h"
#include "basics/masken/forms/farben.h"
#include "platform/gui/graphics.h"
#include "platform/lang/classes.h"

namespace qx::elements {
namespace {

using lang::Value;
using test::xy;

class Static : public test::ElementsTest {
 protected:
  // A static on the window at {10, 20} size {100, 16}, created.
  void makeStatic(const std::string& rubric = "S") {
    // The rubric is assigned after create and shows up again in log entries such as "QxStatic S".
    // Emptying the log afterwards leaves only entries of the refresh under test for the next
    // takeLog.
    run("oS := QxStatic():new(oWin, , {10, 20}, {100, 16}):create(), oS:cRubrik := '" + rubric + "'");
    takeLog();
  }
  std::string geometry() { return gui::dumpValue(run("{oS:currentPos(), oS:currentSize()}")); }
  std::string caption() { return gui::dumpValue(run("oS:caption")); }
};

TEST_F(Static, ClassMembersAndDefaults) {
  EXPECT_TRUE(lang::findClass("QxStatic")->isDerivedFrom("GuiStatic"));
  const char* order[] = {"nNr", "cMacro", "cMacroFarbe", "cMacroFarbeSchrift", "cMacroSchrift", "cRubrik",
                         "currdata", "nFocusRand", "ReFreshAttribute", "nPosObjektOben", "nPosObjektUnten",
                         "aPaint", "cSetPosSize", "aSetPosSizeAlt", "nInverse", "aClick"};
  // The sixteen names must follow one another from nNr on, whatever stands before them. If nNr is
  // missing, first equals end, the distance is 0 and the ASSERT stops the test before a range past
  // the end is read.
  std::vector<std::string> names = qxStaticClass().memberNames();
  auto first = std::find(names.begin(), names.end(), "nNr");
  ASSERT_GE(names.end() - first, static_cast<long>(std::size(order)));
  EXPECT_EQ(std::vector<std::string>(first, first + std::size(order)),
            std::vector<std::string>(std::begin(order), std::end(order)));
  run("o1 := QxStatic():new(oWin, , {0, 0}, {1, 1}), o2 := QxStatic():new(oWin, , {0, 0}, {1, 1})");
  EXPECT_EQ(gui::dumpValue(run("{o1:nNr, o1:cMacro, o1:cSetPosSize, o1:ReFreshAttribute, o1:nInverse, o1:aClick}")),
            "{0, \"\", \"\", .F., 0, NIL}");
  // Arrays are the members two instances could share by mistake: an entry appended to those of o1
  // must leave those of o2 empty.
  run("AAdd(o1:aPaint, 1), AAdd(o1:aSetPosSizeAlt, 1)");
  EXPECT_EQ(gui::dumpValue(run("{Len(o2:aPaint), Len(o2:aSetPosSizeAlt)}")), "{0, 0}");
  EXPECT_EQ(run("o1:className()").text(), "QxStatic");
}

// The position rule: the value of cSetPosSize on successive refreshes and
// the place after each, for a static first at {10, 20} size {100, 16}.
TEST_F(Static, PositionRuleComputesFromTheBaseEveryTime) {
  // The offsets apply to the base {10, 20}, {100, 16}, not to the place last reached. So "12"
  // twice gives height 16 + 12 = 28 and not 40, and "0" after "12" returns to 16. With '-' the
  // rule {2, 4}, {10, 6} gives {8, 16}, {90, 10}; '+-' adds, and an empty or absent flag takes the
  // numbers as the place itself. NIL, a text or a malformed array brings the base back, while an
  // expression that fails keeps the place reached before, here height 28.
  struct Case {
    std::vector<std::string> rules;  // successive values of cSetPosSize
    std::string want;                // {pos, size} after the last refresh
  } cases[] = {
      {{"12"}, "{{10, 20}, {100, 28}}"},
      {{"12", "12"}, "{{10, 20}, {100, 28}}"},
      {{"12", "0"}, "{{10, 20}, {100, 16}}"},
      {{"{{5, 0}, {0, 0}, '+'}", "{{5, 0}, {0, 0}, '+'}"}, "{{15, 20}, {100, 16}}"},
      {{"{{0, 0}, {10, 0}, '+'}", "{{0, 0}, {10, 0}, '+'}"}, "{{10, 20}, {110, 16}}"},
      {{"{{2, 4}, {10, 6}, '-'}"}, "{{8, 16}, {90, 10}}"},
      {{"{{2, 4}, {10, 6}, '+-'}"}, "{{12, 24}, {110, 22}}"},
      {{"{{2, 4}, {10, 6}, ''}"}, "{{2, 4}, {10, 6}}"},
      {{"{{3, 4}, {50, 6}}"}, "{{3, 4}, {50, 6}}"},
      {{"12", "NIL"}, "{{10, 20}, {100, 16}}"},
      {{"12", "'Text'"}, "{{10, 20}, {100, 16}}"},
      {{"12", "Undefiniert()"}, "{{10, 20}, {100, 28}}"},
      {{"{1}"}, "{{10, 20}, {100, 16}}"},
      {{"{{1, 2}, 'x', '+'}"}, "{{10, 20}, {100, 16}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules.back());
    makeStatic();
    for (const std::string& r : c.rules) {
      // The rule travels in a variable because its own quotes would otherwise end the literal
      // inside the script text.
      lang::declarePrivate("cRule", Value(r));
      run("oS:cSetPosSize := cRule, oS:ReFresh()");
    }
    EXPECT_EQ(geometry(), c.want);
  }
}

TEST_F(Static, FailingRuleLeavesThePlaceAndTheRefreshGoesOn) {
  makeStatic();
  // The failing rule is evaluated before colour and caption, so the checks below prove that the
  // later steps still ran. An empty aSetPosSizeAlt means that no base was fixed; a later rule that
  // works can still take the current place as its base.
  run("oS:cSetPosSize := 'Undefiniert()', oS:cMacroFarbe := '3', oS:cMacro := '\"Soll  \"'");
  run("oS:ReFresh()");
  EXPECT_EQ(geometry(), "{{10, 20}, {100, 16}}");
  EXPECT_EQ(run("Len(oS:aSetPosSizeAlt)").asInt(), 0);
  EXPECT_EQ(run("oS:setColorBG()").asInt(), forms::maskColourTable()[2]);
  EXPECT_EQ(caption(), "\"Soll\"");
}

TEST_F(Static, VerticalLineAndPlacementRequests) {
  // The window's height is 300 (outer size): the parent of oS is the window.
  makeStatic();
  // Only y and height change: y goes to 0 and the height to the 300 of the window, while x and
  // width stay. The refresh also empties cSetPosSize, which is why the static moved back by hand
  // below is not stretched a second time.
  run("oS:cSetPosSize := '/V-LINIE', oS:ReFresh()");
  EXPECT_EQ(geometry(), "{{10, 0}, {100, 300}}");
  EXPECT_EQ(run("oS:cSetPosSize").text(), "");
  run("oS:setPosAndSize({10, 20}, {100, 16}), oS:ReFresh()");
  EXPECT_EQ(geometry(), "{{10, 20}, {100, 16}}");

  // A request counted from the top: base y = 300 - 40.
  makeStatic();
  // The stored request is replaced by the computed base without its flags, so a further refresh
  // would not convert 40 into 260 again.
  run("oS:aSetPosSizeAlt := {{0, 40}, {0, 1}, 'NEW OBEN'}, oS:cSetPosSize := '0', oS:ReFresh()");
  EXPECT_EQ(geometry(), "{{0, 260}, {0, 1}}");
  EXPECT_EQ(gui::dumpValue(run("oS:aSetPosSizeAlt")), "{{0, 260}, {0, 1}}");

  // A request spanning from the left edge of one sibling to the right edge
  // of another (numbers in the window's child list; 1 is its drawing area).
  run("oL := QxStatic():new(oWin, , {30, 5}, {20, 10}):create()");
  run("oR := QxStatic():new(oWin, , {120, 5}, {40, 10}):create()");
  // Entry 1 is the drawing area, and entries 2 and 3 are the two statics made by makeStatic: the
  // first one stays a child of the window although oS no longer names it. This check guards the
  // numbers 4 and 5 used in the request below.
  EXPECT_TRUE(run("oWin:childList()[4] == oL .AND. oWin:childList()[5] == oR").isTrue());
  // The left edge of oL is 30 and the right edge of oR is 120 + 40 = 160, so the width becomes
  // 130. The rule then adds 1 to the height of the new base, giving 2, and y stays 8.
  run("oS:aSetPosSizeAlt := {{0, 8}, {0, 1}, 'NEW', 4, 5}, oS:cSetPosSize := '{{0, 0}, {0, 1}, \"+\"}'");
  run("oS:ReFresh()");
  EXPECT_EQ(geometry(), "{{30, 8}, {130, 2}}");

  // A request whose sibling numbers lie outside the child list keeps its x
  // and width.
  makeStatic();
  // Number 2 does name a sibling, whose left edge is at 10, yet x stays 7: one number outside the
  // list is enough to keep both x and width from the request.
  run("oS:aSetPosSizeAlt := {{7, 8}, {9, 1}, 'NEW', 2, 99}, oS:cSetPosSize := '0', oS:ReFresh()");
  EXPECT_EQ(geometry(), "{{7, 8}, {9, 1}}");
}

TEST_F(Static, CaptionTextsAndPictureNumbers) {
  // What counts is the type of the value, not the look of the macro: Date() - Date() is the number
  // 0 and hides the static even under a plain text rubric. A logical value is neither text nor
  // number and leaves the caption NIL with the static still visible.
  struct Case {
    const char* rubric;
    const char* macro;
    const char* caption;
    bool visible;
  } cases[] = {
      {"S", "", "\"\"", true},
      {"S", "'Haben   '", "\"Haben\"", true},
      {"BILD", "0", "0", false},
      {"BILD", "3", "3", true},
      {"KTO_F7", "0", "0", true},
      {"KTO_F8", "0", "0", true},
      {"S", "Date() - Date()", "0", false},
      {"S", ".T.", "NIL", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.rubric) + " " + c.macro);
    makeStatic(c.rubric);
    lang::declarePrivate("cM", Value(c.macro));
    run("oS:cMacro := cM, oS:ReFresh()");
    EXPECT_EQ(caption(), c.caption);
    EXPECT_EQ(run("oS:isVisible()").isTrue(), c.visible);
  }
  // Hidden by 0, shown again by the next number that is not 0.
  makeStatic("BILD");
  // The macro names a variable, so changing n alone is enough for the next refresh to show the
  // static again.
  run("n := 0, oS:cMacro := 'n', oS:ReFresh()");
  EXPECT_FALSE(run("oS:isVisible()").isTrue());
  run("n := 5, oS:ReFresh()");
  EXPECT_TRUE(run("oS:isVisible()").isTrue());
  EXPECT_EQ(caption(), "5");
}

// Every refresh pass sets caption and colours; the part (and its peer) is
// told only when one of them changes.  A number shown with other decimals
// is a change.
TEST_F(Static, ARefreshTellsThePartOnlyWhatChanged) {
  makeStatic();
  lang::declarePrivate("xWert", Value("Soll"));
  lang::declarePrivate("nF", Value(6));
  run("oS:cMacro := 'xWert', oS:cMacroFarbe := 'nF', oS:cMacroFarbeSchrift := '1'");
  const int id = gui::partOf(run("oS"))->id;
  // Counts the notifications recorded for this part since it was made, so the numbers in the steps
  // below are running totals and not counts per refresh.
  auto told = [&](const char* what) {
    const std::vector<std::string> calls = gui::headlessBackend().calls(id);
    return std::count(calls.begin(), calls.end(), what);
  };
  struct Step {
    Value value;
    int colour;
    const char* caption;
    long captions, colours;  // notifications so far
  };
  // The first refresh reports the caption once and the colour twice, for background and
  // foreground. Changing 6 to 7 affects only the background and adds one. The number 3 differs
  // from 3 with two decimals because the text shown changes, although the values are equal.
  const Step steps[] = {
      {Value("Soll"), 6, "\"Soll\"", 1, 2},
      {Value("Soll"), 6, "\"Soll\"", 1, 2},
      {Value("Haben"), 6, "\"Haben\"", 2, 2},
      {Value("Haben"), 7, "\"Haben\"", 2, 3},
      {Value(3), 7, "3", 3, 3},
      {Value::number(3, 10, 2), 7, "3", 4, 3},  // shown as 3.00
      {Value::number(3, 10, 2), 7, "3", 4, 3},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(&s - steps);
    lang::setVariable("xWert", s.value);
    lang::setVariable("nF", Value(s.colour));
    run("oS:ReFresh()");
    EXPECT_EQ(caption(), s.caption);
    EXPECT_EQ(gui::partOf(run("oS"))->colorBG().asInt(), forms::maskColourTable()[s.colour - 1]);
    EXPECT_EQ(told("caption"), s.captions);
    EXPECT_EQ(told("colour"), s.colours);
  }
}

TEST_F(Static, ColoursFromFormNumbersAndRgbArrays) {
  const long rgb = gui::makeRgbCode(0, 128, 0);
  // The background is preset to 7, so a wanted 7 means that the refresh left it alone, as for NIL
  // and for the numbers 70 and -5 outside the table. The foreground has no preset, which is why
  // the rejected number 0 leaves NIL there. Form numbers count from 1: 3 selects entry [2].
  struct Case {
    const char* bg;
    const char* fg;
    std::string wantBg, wantFg;
  } cases[] = {
      {"3", "", std::to_string(forms::maskColourTable()[2]), "NIL"},
      {"{0, 128, 0}", "", std::to_string(rgb), "NIL"},
      {"NIL", "", "7", "NIL"},
      {"70", "0", "7", "NIL"},
      {"-5", "1", "7", std::to_string(forms::maskColourTable()[0])},
      {"", "17", "7", std::to_string(forms::maskColourTable()[16])},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bg) + " / " + c.fg);
    makeStatic();
    run("oS:setColorBG(7)");
    lang::declarePrivate("cBg", Value(c.bg));
    lang::declarePrivate("cFg", Value(c.fg));
    run("oS:cMacroFarbe := cBg, oS:cMacroFarbeSchrift := cFg, oS:ReFresh()");
    auto code = [](const Value& v) { return v.isNumber() ? std::to_string(v.asInt()) : gui::dumpValue(v); };
    EXPECT_EQ(code(run("oS:setColorBG()")), c.wantBg);
    EXPECT_EQ(code(run("oS:setColorFG()")), c.wantFg);
  }
  // The log is read once after the whole table, so it proves at least one entry for each kind of
  // colour. Only the foreground "0" can cause the second one.
  std::string log = errorLog();
  EXPECT_NE(log.find("FARBE in S"), std::string::npos) << log;
  EXPECT_NE(log.find("FARBE-SCHRIFT in S"), std::string::npos) << log;
}

TEST_F(Static, ForegroundKeepsTheCursorRowColourOfTheBrowser) {
  const long cursor = forms::maskColourTable()[5];
  const long red = forms::maskColourTable()[3];
  // The cursor colour survives only when both conditions hold. With nInverse 0, or with another
  // current colour such as 15, the expression '4' wins and gives table entry [3].
  struct Case {
    int inverse;
    long current;
    long want;
  } cases[] = {{1, cursor, cursor}, {0, cursor, red}, {1, 15, red}};
  for (const Case& c : cases) {
    makeStatic();
    lang::declarePrivate("nCur", Value(static_cast<long long>(c.current)));
    lang::declarePrivate("nInv", Value(c.inverse));
    run("oS:setColorFG(nCur), oS:nInverse := nInv, oS:cMacroFarbeSchrift := '4', oS:ReFresh()");
    EXPECT_EQ(run("oS:setColorFG()").asInt(), c.want) << c.inverse << " " << c.current;
  }
}

TEST_F(Static, ColourExpressionsSeeTheStaticAsOQxStatic) {
  makeStatic("ROT");
  run("oS:cMacroFarbe := 'IIf(oQxStatic:cRubrik == \"ROT\", 4, 1)'");
  run("oS:cMacroFarbeSchrift := 'IIf(oQxStatic:cRubrik == \"ROT\", 2, 1)'");
  run("oS:ReFresh()");
  EXPECT_EQ(run("oS:setColorBG()").asInt(), forms::maskColourTable()[3]);
  EXPECT_EQ(run("oS:setColorFG()").asInt(), forms::maskColourTable()[1]);
  // The name is bound only while ReFresh runs; type "U" shows that it is undefined again
  // afterwards.
  EXPECT_EQ(lang::typeOf("oQxStatic"), "U");
}

TEST_F(Static, FontGoesThroughTheFormsTableToProjektFont) {
  static std::once_flag once;
  // The class is registered for the whole process, so a repeated run of this test must not build
  // it a second time.
  std::call_once(once, [] {
    lang::ClassBuilder<lang::Object> f("QxTestFormFonts");
    f.method("Schrift", [](lang::Object&, lang::Args& a) {
      std::string name = a[0].isNumber() ? "12.Arial" : "8.Helv";
      return Value::array({Value(name), xy(8, 16)});
    });
    f.build();
  });
  makeStatic();
  run("oS:cMacroSchrift := '2', oS:ReFresh()");
  EXPECT_TRUE(takeLog().empty());  // no running form: no font step
  // Declaring oProjekt is what makes a form count as running. Its Schrift method turns the number
  // 2 into "12.Arial", and the same static now gets its font step.
  lang::declarePrivate("oProjekt", run("QxTestFormFonts():new()"));
  run("oS:ReFresh()");
  EXPECT_EQ(takeLog(), std::vector<std::string>{"Projekt_Font(QxStatic S, \"12.Arial\")"});
}

TEST_F(Static, PaintListLeavesCaptionAndColoursToThePainter) {
  makeStatic();
  run("oS:setColorBG(7), AAdd(oS:aPaint, {NIL, NIL, {1}}), oS:cMacro := '\"Text\"', oS:cMacroFarbe := '3'");
  run("oS:ReFresh()");
  // The colour value of '3' goes to the painter as an argument, while the background of the part
  // keeps its preset 7.
  EXPECT_EQ(takeLog(), std::vector<std::string>{"Obj_paint(QxStatic S, 1, " +
                                                std::to_string(forms::maskColourTable()[2]) + ")"});
  EXPECT_EQ(caption(), "\"Text\"");
  EXPECT_EQ(run("oS:setColorBG()").asInt(), 7);
  run("oS:ReFresh(NIL, .T.)");
  EXPECT_EQ(takeLog(), std::vector<std::string>{"Obj_paint(QxStatic S, 9, " +
                                                std::to_string(forms::maskColourTable()[2]) + ")"});
  // A hidden static does not reach the painter at all, so the log stays empty.
  run("oS:hide(), oS:ReFresh()");
  EXPECT_TRUE(takeLog().empty());

  // Not created yet: nothing is painted, but the caption holds the value.
  run("oN := QxStatic():new(oWin, , {0, 0}, {10, 10}), AAdd(oN:aPaint, 1), oN:cMacro := '\"neu\"', oN:ReFresh()");
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(run("oN:caption").text(), "neu");
}

}  // namespace
}  // namespace qx::elements
