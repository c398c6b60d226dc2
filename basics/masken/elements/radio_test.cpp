// Radio buttons built from RADIOBUTTON sections: caption, colour, font and
// state expressions at build time and refresh, and selection commands.
#include "basics/masken/elements/radio.h"

#include "basics/masken/elements/controls_testutil.h"

namespace qx::elements::test {
namespace {

class RadioTest : public ControlsTest {};

TEST_F(RadioTest, KeysBeforeAndAfterPossizeAndTheRefreshSteps) {
  // Both variables must exist before the mask is built, since ZUSTAND is already evaluated during
  // the build.
  lang::declarePrivate("cCap", Value("-1"));
  lang::declarePrivate("lAn", Value(true));
  Value r = one(mask({{"R1", "OBJEKT = \"RADIOBUTTON\"", "SCHRIFT = 2", "ZUSTAND = lAn", "POSSIZE = {{1,1},{10,1}}",
                       "MACRO = cCap", "FARBE = 4", "VAR = x := 1"}}));
  gui::PartRef p = gui::partOf(r);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->className(), "QxRadioButton");
  gui::Rect rc = p->rect();
  // The cell of font 2 is 10 by 18, so {1,1} becomes {10, 18} and {10,1} becomes {100, 18}.
  EXPECT_EQ(std::vector<int>({rc.x, rc.y, rc.w, rc.h}), std::vector<int>({10, 18, 100, 18}));  // cell of font 2
  EXPECT_EQ(p->fontName(), "12.Arial");
  EXPECT_TRUE(call(r, "getData").isTrue());  // ZUSTAND before POSSIZE
  EXPECT_TRUE(p->visibleFlag());  // MACRO "-1" does not hide at build time
  EXPECT_EQ(gui::dumpValue(p->colorBG()), "3");
  EXPECT_TRUE(lang::objectGet(r, "ReFreshAttribute").isTrue());
  struct Case {
    Value caption;
    bool visible;
    const char* shown;
  };
  // Only the exact text "-1" hides. "-1 " is compared before it is trimmed, so it shows as "-1".
  // Since each case follows another on the same button, the second one also proves that a hidden
  // button comes back.
  const Case cases[] = {{Value("-1"), false, ""}, {Value("-1 "), true, "-1"}, {Value("-12"), true, "-12"},
                        {Value("Bar   "), true, "Bar"}, {Value(""), true, ""}};
  for (const Case& c : cases) {
    lang::setVariable("cCap", c.caption);
    call(r, "ReFresh");
    EXPECT_EQ(p->visibleFlag(), c.visible) << gui::dumpValue(c.caption);
    if (c.visible) {
      EXPECT_EQ(p->captionText(), c.shown);
    }
  }
  lang::setVariable("lAn", Value(false));
  call(r, "ReFresh");
  EXPECT_FALSE(call(r, "getData").isTrue());
  // An empty state expression leaves the selection as the user set it.
  lang::objectSet(r, "cZustand", Value(""));
  // The selection was cleared just above, so a true value after the refresh can only come from
  // this call.
  call(r, "setData", {Value(true)});
  call(r, "ReFresh");
  EXPECT_TRUE(call(r, "getData").isTrue());
}

TEST_F(RadioTest, SelectionRunsTheCommandsUnlessTheFormOrItsBrowserIsBusy) {
  lang::declarePrivate("aLog", Value::newArray());
  Value r = one(mask({{"R2", "OBJEKT = \"RADIOBUTTON\"", "POSSIZE = {{1,1},{10,1}}", "CAPTION = 'Wahl'",
                       ":cSet = {'', \"aadd(aLog, 'b')\", \"aadd(aLog, 'c')\"}"}}));
  // The empty first entry of cSet does nothing, and the other two run in their order.
  click("R2");
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLog")), "{\"b\", \"c\"}");
  EXPECT_TRUE(call(r, "getData").isTrue());
  // Any object with a DeAktiv member will do here, because the check reads nothing else from the
  // browser.
  Value browser = lang::eval("QxTestForm():new()");
  lang::objectSet(browser, "DeAktiv", Value(true));
  lang::objectSet(form, "aBrowser", Value::array({browser}));
  call(r, "Set", {r});
  // The browser is released before the form is blocked, so the second refusal can only come from
  // the form's own flag. The log is compared once for both.
  lang::objectSet(browser, "DeAktiv", Value(false));
  lang::objectSet(form, "DeAktiv", Value(true));
  call(r, "Set", {r});
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLog")), "{\"b\", \"c\"}");
  lang::objectSet(form, "DeAktiv", Value(false));
  // A plain text instead of an array must work as a single command.
  lang::objectSet(r, "cSet", Value("aadd(aLog, 'd')"));
  call(r, "Set", {r});
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLog")), "{\"b\", \"c\", \"d\"}");
}

}  // namespace
}  // namespace qx::elements::test
