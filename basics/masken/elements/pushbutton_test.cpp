// Push buttons built from mask sections and pressed through the scripted
// driver: captions, visibility, colours, key bindings and the press results.
#include "basics/masken/elements/pushbutton.h"

#include "basics/masken/builders/pushbutton_builder.h"
#include "basics/masken/elements/controls_testutil.h"

namespace qx::elements::test {
namespace {

class PushButtonTest : public ControlsTest {};

TEST_F(PushButtonTest, SectionKeysPlaceCaptionAndColourTheButton) {
  lang::declarePrivate("cText", Value("Buchen   "));
  Value b = one(mask({{"OK", "OBJEKT = \"PUSHBUTTON\"", "POSSIZE = {{1,1},{10,2}}", "CAPTION = cText",
                       "FARBE = 3", "FARBE-SCHRIFT = 70", "BORDER = 0", "GEDRUECKT = 13"}}));
  ASSERT_TRUE(b.isObject());
  gui::PartRef p = gui::partOf(b);
  EXPECT_EQ(p->className(), "QxPushButton");
  EXPECT_EQ(p->rubric(), "OK");
  EXPECT_EQ(p->captionText(), "Buchen");
  gui::Rect r = p->rect();
  EXPECT_EQ(std::vector<int>({r.x, r.y, r.w, r.h}), std::vector<int>({8, 15, 80, 30}));
  EXPECT_EQ(gui::dumpValue(p->colorBG()), "4");  // colour number 3
  EXPECT_TRUE(p->colorFG().isNil());  // 70 lies outside the colour table
  EXPECT_EQ(p->fontName(), "10.Fixedsys");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(b, "options")), "1");
  EXPECT_EQ(textMember(*b.object(), "cMacroGedrueckt"), "13");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(b, "nNr")), "1");
}

TEST_F(PushButtonTest, PressResultsSetTheLastKeyAndEndTheForm) {
  struct Case {
    const char* command;  // GEDRUECKT ("" none)
    const char* lastKey;
    bool ends;
  };
  const Case cases[] = {
      {"", "-9", true}, {"27", "27", true}, {"-9", "-9", true}, {"13", "13", false}, {"'anders'", "5", false},
      {".T.", "5", false},
  };
  for (const Case& c : cases) {
    lang::declarePublic("n_lkey", Value(5));
    lang::objectSet(form, "Ende", Value(false));
    std::vector<std::string> lines = {"OBJEKT = \"PUSHBUTTON\"", "POSSIZE = {{1,1},{10,2}}", "CAPTION = 'Los'"};
    if (*c.command) lines.push_back(std::string("GEDRUECKT = ") + c.command);
    Value b = one(mask({[&] {
      std::vector<std::string> s = {std::string("B") + c.command};
      s.insert(s.end(), lines.begin(), lines.end());
      return s;
    }()}));
    click(std::string("B") + c.command);
    EXPECT_EQ(gui::dumpValue(lang::getVariable("n_lkey")), c.lastKey) << c.command;
    EXPECT_EQ(lang::objectGet(form, "Ende").isTrue(), c.ends) << c.command;
    gui::partOf(b)->destroy();
  }
  lang::releasePublic("n_lkey");
}

TEST_F(PushButtonTest, EmaskRefreshReachesTheEntryMask) {
  Value emask = lang::eval("QxTestForm():new()");
  lang::objectSet(form, "oEmask", emask);
  Value b = one(mask({{"R", "OBJEKT = \"PUSHBUTTON\"", "POSSIZE = {{1,1},{10,2}}",
                       "GEDRUECKT = 'EMASK REFRESH'"}}));
  lang::declarePublic("n_lkey", Value(5));
  click("R");
  EXPECT_EQ(gui::dumpValue(lang::getVariable("n_lkey")), "5");
  lang::releasePublic("n_lkey");
  EXPECT_EQ(gui::dumpValue(emask.object()->var("nRefresh")), "1");
  EXPECT_TRUE(b.isObject());
}

TEST_F(PushButtonTest, KeyboardBindingGivesThePressCommandUnlessOneIsSet) {
  Value a = one(mask({{"A", "OBJEKT = \"PUSHBUTTON\"", "KEYBOARD = {65648, 'x := 1'}"}}));
  Value b = one(mask({{"B", "OBJEKT = \"PUSHBUTTON\"", "GEDRUECKT = 'y'", "KEYBOARD = {65649, 'x := 2'}"}}));
  Value c = one(mask({{"C", "OBJEKT = \"PUSHBUTTON\"", "KEYBOARD = 'kein Paar'"}}));
  EXPECT_EQ(textMember(*a.object(), "cMacroGedrueckt"), "x := 1");
  EXPECT_EQ(textMember(*b.object(), "cMacroGedrueckt"), "'y'");
  EXPECT_EQ(textMember(*c.object(), "cMacroGedrueckt"), "");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(form, "aKeyboard")), "{{65648, \"x := 1\"}, {65649, \"x := 2\"}}");
  // No POSSIZE: a button object without a window.
  EXPECT_EQ(gui::partOf(a)->status(), 0);
}

TEST_F(PushButtonTest, RefreshFollowsVisibilityAndCaptionOrPaintsItsList) {
  lang::declarePrivate("lZeigen", Value(false));
  lang::declarePrivate("cCap", Value("Eins"));
  Value b = one(mask({{"V", "OBJEKT = \"PUSHBUTTON\"", "POSSIZE = {{1,1},{10,2}}", "MACRO = cCap",
                       "VISIBLE = lZeigen"}}));
  gui::PartRef p = gui::partOf(b);
  EXPECT_FALSE(p->visibleFlag());  // VISIBLE after POSSIZE hides at once
  EXPECT_EQ(p->captionText(), "");  // MACRO sets no caption at build time
  lang::setVariable("lZeigen", Value(true));
  call(b, "ReFresh");
  EXPECT_TRUE(p->visibleFlag());
  EXPECT_EQ(p->captionText(), "Eins");
  // An empty visibility expression leaves the visibility alone.
  lang::objectSet(b, "cMacroVisible", Value(""));
  p->hide();
  call(b, "ReFresh");
  EXPECT_FALSE(p->visibleFlag());
  // With a paint list the caption is never shown again; the list is painted.
  lang::objectSet(b, "aPaint", lang::eval("{{'LINIE'}}"));
  lang::setVariable("cCap", Value("Zwei"));
  call(b, "ReFresh");
  EXPECT_EQ(p->captionText(), "Eins");
  EXPECT_EQ(calls(), std::vector<std::string>({"Obj_paint V 1"}));
}

TEST_F(PushButtonTest, APaintedButtonRepaintsOnMouseAndPaint) {
  Value m = mask({{"P", "OBJEKT = \"PUSHBUTTON\"", "POSSIZE = {{1,1},{10,2}}", ":aPaint = {{'BOX'}}"}});
  Value b = one(m);
  EXPECT_EQ(calls(), std::vector<std::string>({"Obj_paint P 1"}));  // once at build time
  calls().clear();
  click("P");  // button down, up (and the paint the press asks for)
  EXPECT_GE(calls().size(), 2u);
  for (const std::string& c : calls()) EXPECT_EQ(c, "Obj_paint P 1");
  Value plain = one(mask({{"Q", "OBJEKT = \"PUSHBUTTON\"", "POSSIZE = {{1,4},{10,2}}"}}));
  EXPECT_TRUE(gui::partOf(plain)->slot(gui::Slot::Paint).isNil());
  EXPECT_TRUE(gui::partOf(plain)->slot(gui::Slot::Activate).isBlock());
  EXPECT_TRUE(b.isObject());
}

}  // namespace
}  // namespace qx::elements::test
