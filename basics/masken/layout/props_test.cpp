#include "basics/masken/layout/props.h"

#include "basics/masken/layout/layout_testutil.h"
#include "platform/gui/event.h"
#include "platform/gui/queue.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::layout::test {
namespace {

int& clicks() {
  static int n = 0;
  return n;
}

// Test functions reached from click expressions: one counts and clicks its
// element again while it runs, one raises an error.
void registerDoubles() {
  lang::registerFunction(
      "LayoutTestZaehle",
      [](lang::Args& a) {
        ++clicks();
        if (a[0].isObject()) gui::partOf(a[0])->fire(gui::Slot::LbClick, pair(1, 1));
        return a[1];
      },
      "QXTEST");
  lang::registerFunction(
      "LayoutTestFehler", [](lang::Args&) -> Value { lang::raiseError(lang::kGenArg, "Argument error", "TEST"); },
      "QXTEST");
}

class PropsTest : public LayoutTest {
 protected:
  void SetUp() override {
    LayoutTest::SetUp();
    registerDoubles();
    clicks() = 0;
    scope = std::make_unique<lang::PrivateScope>();
    form = element(window(), 0, 0, 1, 1);
    putMember(form, "aBrowser", Value::newArray());
    putMember(form, "cProjINIDateiName", Value("KUNDE.MSK"));
    lang::declarePrivate("oProjekt", form);
    el = element(lang::objectGet(window(), "drawingArea"), 0, 0, 50, 20);
    lang::declarePrivate("oEl", el);
  }
  void TearDown() override {
    scope.reset();
    LayoutTest::TearDown();
  }
  void click(const Value& e, gui::Slot s = gui::Slot::LbClick) { gui::partOf(e)->fire(s, pair(3, 4)); }
  Value browser() {
    Value b = element(window(), 0, 0, 1, 1);
    putMember(b, "DeAktiv", Value(false));
    putMember(form, "aBrowser", Value::array({b}));
    return b;
  }
  std::vector<Value> posted() {
    std::vector<Value> out;
    auto& t = gui::GuiThread::current();
    while (t.pending() > 0) {
      gui::Event e = t.fetch(1);
      if (e.code == gui::ev::kUser) out.push_back(e.mp1);
    }
    return out;
  }
  std::unique_ptr<lang::PrivateScope> scope;
  Value form, el;
};

TEST_F(PropsTest, MembersTakeTheEvaluatedValue) {
  Projekt_PropertiesCheck(el, Value(), "caption", "'Hallo'", "KUNDE-NAME", 3);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(el, "caption")), R"("Hallo")");
  Projekt_Properties(el, Value(), "CAPTION", "'Welt'", "KUNDE-NAME", 3);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(el, "caption")), R"("Welt")");
  // The placeholders: the section number in ten places, the rubric quoted.
  Projekt_PropertiesCheck(el, Value(), "nWert", "nTabNr*2", "KUNDE", 5);
  EXPECT_EQ(lang::objectGet(el, "nWert").asInt(), 10);
  Projekt_PropertiesCheck(el, Value(), "cWert", "upper(cRubrik) + '|' + str(nTabNr)", "kunde", 5);
  EXPECT_EQ(lang::objectGet(el, "cWert").text(), "KUNDE|         5");
  // Blank values apply nothing.
  Projekt_PropertiesCheck(el, Value(), "caption", "   ", "KUNDE", 5);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(el, "caption")), R"("Welt")");
}

TEST_F(PropsTest, MaskLockMarkersAreCutOff) {
  // Mask locks honoured, user locks off: nothing is locked, and the value
  // is applied without its marker.
  putMember(form, "okSRR_MaskenSperren", Value(true));
  Projekt_PropertiesCheck(el, Value(), "caption", "'Hallo' /SRR-KUNDE", "KUNDE", 5);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(el, "caption")), R"("Hallo")");
  // Not honoured: the marker stays part of the text (and is then an error).
  putMember(form, "okSRR_MaskenSperren", Value(false));
  EXPECT_THROW(Projekt_PropertiesCheck(el, Value(), "caption", "'Welt' /SRR-KUNDE", "KUNDE", 5), lang::RuntimeError);
}

TEST_F(PropsTest, CargoEntries) {
  Value inner = element(window(), 0, 0, 1, 1);
  lang::objectSet(el, "cargo", Value::array({inner, Value(), Value(), Value(), Value()}));
  Projekt_Properties(el, Value(), "CARGO[5]", "{3, 4}", "X", 1);
  EXPECT_EQ(gui::dumpValue(lang::objectGet(el, "cargo").arr().items[4]), "{3, 4}");
  Projekt_Properties(el, Value(), "cargo[1]:nZiel", "7", "X", 1);
  EXPECT_EQ(lang::objectGet(inner, "nZiel").asInt(), 7);
  lang::objectSet(el, "cargo", Value::array({inner}));
  EXPECT_THROW(Projekt_Properties(el, Value(), "CARGO[5]", "1", "X", 1), lang::RuntimeError);
}

TEST_F(PropsTest, DrawingAreaCallbacksSeeTheirArguments) {
  Value dlg = part("GuiDialog", lang::objectGet(window(), "drawingArea"), 0, 0, 100, 100);
  Projekt_Properties(dlg, Value(), ":cargo", "{cPara1, cPara3, nTabNr}", "X", 4);
  const Value block = lang::objectGet(lang::objectGet(dlg, "drawingArea"), "cargo");
  ASSERT_TRUE(block.isBlock());
  lang::ArgList args{Value(1), Value(2), Value(3), Value(4)};
  EXPECT_EQ(gui::dumpValue(lang::evalBlock(block, args.args())), "{1, 3, 4}");
}

TEST_F(PropsTest, GuardedClickRunsOnceAtATime) {
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "LayoutTestZaehle(oEl)", "X", 1);
  const Value guard = lang::objectGet(el, "aClick");
  ASSERT_TRUE(guard.isArray());
  EXPECT_TRUE(guard.arr().items[0].object() == form.object());
  click(el);
  EXPECT_EQ(clicks(), 1);  // the click inside the expression was refused
  EXPECT_TRUE(guard.arr().items[1].isTrue());

  // The plain variant wires the double click and sets no guard.
  Value other = element(lang::objectGet(window(), "drawingArea"), 0, 0, 50, 20);
  Projekt_Properties(other, Value(), "LBDBLCLICK", "LayoutTestZaehle()", "X", 1);
  clicks() = 0;
  click(other, gui::Slot::LbDblClick);
  EXPECT_EQ(clicks(), 1);
  EXPECT_TRUE(layout::memberOr(other, "aClick").isNil());
}

TEST_F(PropsTest, ACodeBlockValueBecomesTheCallbackItself) {
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "{|| LayoutTestZaehle()}", "X", 1);
  EXPECT_TRUE(memberOr(el, "aClick").isNil());
  click(el);
  click(el);
  EXPECT_EQ(clicks(), 2);
}

TEST_F(PropsTest, ClickFlagsComeBackAfterAnError) {
  Value b = browser();
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "LayoutTestFehler()", "X", 1);
  EXPECT_THROW(click(el), lang::RuntimeError);
  EXPECT_TRUE(lang::objectGet(el, "aClick").arr().items[1].isTrue());
  EXPECT_FALSE(lang::objectGet(b, "DeAktiv").isTrue());
  // So the next click runs.
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "LayoutTestZaehle()", "X", 1);
  click(el);
  EXPECT_EQ(clicks(), 1);
}

TEST_F(PropsTest, BrowserFormsPostNegativeNumbersAnd28) {
  Value haupt = window();
  lang::declarePrivate("oQXHaupt", haupt);
  posted();
  Value b = browser();
  struct Case {
    const char* expr;
    const char* posted;
  } cases[] = {{"-1", "{-1}"}, {"28", "{28}"}, {"5", "{}"}, {"'x'", "{}"}, {"NIL", "{}"}};
  for (const Case& c : cases) {
    Projekt_PropertiesCheck(el, Value(), "LBCLICK", c.expr, "X", 1);
    click(el);
    Value got = Value::newArray();
    for (const Value& v : posted()) got.arr().items.push_back(v);
    EXPECT_EQ(gui::dumpValue(got), c.posted) << c.expr;
    EXPECT_FALSE(lang::objectGet(b, "DeAktiv").isTrue());
  }
  // A deactivated browser: neither applier's click runs.
  lang::objectSet(b, "DeAktiv", Value(true));
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "LayoutTestZaehle()", "X", 1);
  click(el);
  Projekt_Properties(el, Value(), "LBCLICK", "LayoutTestZaehle()", "X", 1);
  click(el);
  EXPECT_EQ(clicks(), 0);
  // Without a browser nothing is posted.
  putMember(form, "aBrowser", Value::newArray());
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "-1", "X", 1);
  click(el);
  EXPECT_TRUE(posted().empty());
}

TEST_F(PropsTest, AClickOfAnotherFormIsIgnored) {
  Projekt_PropertiesCheck(el, Value(), "LBCLICK", "LayoutTestZaehle()", "X", 1);
  Value nested = element(window(), 0, 0, 1, 1);
  lang::PrivateScope inner;
  lang::declarePrivate("oProjekt", nested);
  click(el);
  EXPECT_EQ(clicks(), 0);
}

TEST_F(PropsTest, PaintedStaticClicks) {
  Value gra = element(lang::objectGet(window(), "drawingArea"), 0, 0, 50, 20);
  putMember(gra, "lPush", Value(false));
  putMember(gra, "oProjekt", form);
  lang::declarePrivate("aSeen", Value::newArray());
  Projekt_GraProperties(gra, "AAdd(aSeen, oGra:lPush), AAdd(aSeen, oO == oGra)", false, false);
  click(gra);
  EXPECT_EQ(gui::dumpValue(lang::eval("aSeen")), "{.T., .T.}");
  EXPECT_FALSE(lang::objectGet(gra, "lPush").isTrue());

  // An error leaves the element clickable; a double click wiring.
  Projekt_GraProperties(gra, "LayoutTestFehler()", true, false);
  EXPECT_THROW(click(gra, gui::Slot::LbDblClick), lang::RuntimeError);
  EXPECT_FALSE(lang::objectGet(gra, "lPush").isTrue());

  // Pressed, or of another mask file: refused.
  Projekt_GraProperties(gra, "LayoutTestZaehle()", false, false);
  lang::objectSet(gra, "lPush", Value(true));
  click(gra);
  lang::objectSet(gra, "lPush", Value(false));
  putMember(form, "cProjINIDateiName", Value("ANDERE.MSK"));
  Value own = element(window(), 0, 0, 1, 1);
  putMember(own, "cProjINIDateiName", Value("KUNDE.MSK"));
  lang::objectSet(gra, "oProjekt", own);
  click(gra);
  EXPECT_EQ(clicks(), 0);
}

}  // namespace
}  // namespace qx::layout::test
