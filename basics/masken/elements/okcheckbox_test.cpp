// Row check boxes: state-expression mode, browser marking over a real table,
// refusal while the form is busy, the space bar over a cursor row, and the
// browser's DeAktiv put back when a command raises.
#include "basics/masken/elements/okcheckbox.h"

#include "basics/masken/elements/controls_testutil.h"
#include "platform/gui/input.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::elements::test {
namespace {

class OkCheckBoxTest : public ControlsTest {
 protected:
  // A table of 20 records in W:\, its alias KUNDE, and a browser stand-in
  // showing rows of records 15..18 (row 3 = record 17).
  Value browserOverTable() {
    env_.set("QX_DRIVE_W", tmp_.path());
    lang::eval("DBCREATE('W:\\KUNDE', {{'NAME','C',10,0}})");
    lang::eval("DBUSEAREA(.T., , 'W:\\KUNDE', 'KUNDE')");
    for (int i = 0; i < 20; ++i) lang::eval("DBAPPEND()");
    lang::eval("DBGOTO(2)");
    Value b = lang::eval("QxTestForm():new()");
    lang::objectSet(b, "cAlias", Value("KUNDE"));
    lang::objectSet(b, "xfinder", Value(false));
    lang::objectSet(b, "aMarkierung", lang::eval("{4, 9}"));
    lang::objectSet(b, "aDaten", lang::eval("{{15}, {16}, {17}, {18}}"));
    lang::objectSet(form, "aBrowser", Value::array({b}));
    lang::objectSet(form, "nNrAktBrowser", Value(1));
    return b;
  }
  void TearDown() override {
    table::closeAll();
    ControlsTest::TearDown();
  }
  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
};

TEST_F(OkCheckBoxTest, StateModeRunsTheCommandAndTheRefreshShowsTheData) {
  lang::declarePrivate("lBezahlt", Value(false));
  Value c = one(mask({{"CB", "OBJEKT = \"CHECKBOX\"", "POSSIZE = {{1,1},{10,1}}", "CAPTION = 'bezahlt  '",
                       "ZUSTAND = lBezahlt", ":cOn = 'lBezahlt := .T.'", ":cOff = {'lBezahlt := .F.', ''}",
                       "VAR1 = lBezahlt := 99"}}));
  gui::PartRef p = gui::partOf(c);
  EXPECT_EQ(p->className(), "QxOkCheckBox");
  EXPECT_EQ(p->captionText(), "bezahlt");
  EXPECT_TRUE(lang::getVariable("lBezahlt").isLogical());  // VAR1 is no VAR key
  click("CB");
  EXPECT_TRUE(lang::getVariable("lBezahlt").isTrue());
  lang::setVariable("lBezahlt", Value(false));
  call(c, "ReFresh");
  EXPECT_FALSE(call(c, "getData").isTrue());
  lang::setVariable("lBezahlt", Value(true));
  call(c, "ReFresh");
  EXPECT_TRUE(call(c, "getData").isTrue());
  // A key on the focused box switches nothing.
  gui::input::keyTo(p, ' ');
  gui::test::drain();
  EXPECT_TRUE(call(c, "getData").isTrue());
  // While the form runs a command the click is undone and nothing runs.
  lang::objectSet(form, "DeAktiv", Value(true));
  click("CB");
  EXPECT_TRUE(call(c, "getData").isTrue());
  EXPECT_TRUE(lang::getVariable("lBezahlt").isTrue());
  // A box of another form refuses too, and its refresh does nothing.
  lang::objectSet(form, "DeAktiv", Value(false));
  lang::objectSet(c, "oProjekt", lang::eval("QxTestForm():new()"));
  lang::setVariable("lBezahlt", Value(false));
  call(c, "ReFresh");
  EXPECT_TRUE(call(c, "getData").isTrue());
  click("CB");
  EXPECT_TRUE(call(c, "getData").isTrue());
}

TEST_F(OkCheckBoxTest, CaptionMinusOneHidesAndMacroHidesAtOnce) {
  lang::declarePrivate("cCap", Value("-1"));
  Value a = one(mask({{"A", "OBJEKT = \"CHECKBOX\"", "POSSIZE = {{1,1},{10,1}}", "MACRO = cCap"}}));
  Value b = one(mask({{"B", "OBJEKT = \"CHECKBOX\"", "POSSIZE = {{1,3},{10,1}}", "CAPTION = cCap"}}));
  EXPECT_FALSE(gui::partOf(a)->visibleFlag());
  EXPECT_TRUE(gui::partOf(b)->visibleFlag());
  EXPECT_EQ(gui::partOf(b)->captionText(), "-1");
  call(b, "ReFresh");
  EXPECT_FALSE(gui::partOf(b)->visibleFlag());
  lang::setVariable("cCap", Value("Ja "));
  call(b, "ReFresh");
  EXPECT_TRUE(gui::partOf(b)->visibleFlag());
  EXPECT_EQ(gui::partOf(b)->captionText(), "Ja");
}

TEST_F(OkCheckBoxTest, BrowserMarkingFollowsTheRowsRecord) {
  Value browser = browserOverTable();
  Value c = one(mask({{"MARK", "OBJEKT = \"CHECKBOX\"", "POSSIZE = {{1,1},{2,1}}", "ZUSTAND = 'BROWSER'"}}));
  EXPECT_EQ(textMember(*c.object(), "cOn"), "\"BROWSER\"");
  EXPECT_TRUE(lang::objectGet(c, "oBrowser").sameReference(browser));
  lang::objectSet(c, "aBrowserPos", lang::eval("{3, 1}"));
  click("MARK");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(browser, "aMarkierung")), "{4, 9, 17}");
  EXPECT_EQ(lang::eval("KUNDE->(RECNO())").asInt(), 2);  // the table stands where it stood
  lang::objectSet(browser, "aMarkierung", lang::eval("{17, 4, 9}"));
  click("MARK");
  EXPECT_EQ(gui::dumpValue(lang::objectGet(browser, "aMarkierung")), "{4, 9}");
  // The refresh reads the marking at the table's record; at the end it hides.
  lang::eval("KUNDE->(DBGOTO(9))");
  call(c, "ReFresh");
  EXPECT_TRUE(call(c, "getData").isTrue());
  lang::eval("KUNDE->(DBGOTO(10))");
  call(c, "ReFresh");
  EXPECT_FALSE(call(c, "getData").isTrue());
  EXPECT_TRUE(gui::partOf(c)->visibleFlag());
  lang::eval("KUNDE->(DBGOTO(21))");
  call(c, "ReFresh");
  EXPECT_FALSE(gui::partOf(c)->visibleFlag());
}

TEST_F(OkCheckBoxTest, SpaceBarSwitchesEveryBoxOfTheCursorRowAndRestoresDeAktiv) {
  lang::declarePrivate("aLog", Value::newArray());
  Value browser = lang::eval("QxTestForm():new()");
  lang::objectSet(form, "aBrowser", Value::array({browser}));
  lang::objectSet(form, "nNrAktBrowser", Value(1));
  lang::objectSet(browser, "DeAktiv", Value(true));
  lang::objectSet(browser, "aAktCursorPosition", lang::eval("{0, 1}"));
  std::vector<Value> cells;
  Value boxes = Value::newArray();
  for (int i = 0; i < 2; ++i) {
    auto cell = gui::test::make<gui::Static>("GuiStatic", dlg->drawingArea()->self(), gui::test::xy(10 + 50 * i, 10),
                                              gui::test::xy(40, 20));
    cell->create();
    cells.push_back(cell->self());
    Value box = item(call(form, "createObjekte",
                          {mask({{"K" + std::to_string(i), "OBJEKT = \"CHECKBOX\"", "POSSIZE = {{0,0},{2,1}}",
                                  ":cOn = \"aadd(aLog, 'an" + std::to_string(i) + "')\""}}),
                           Value(1), cell->self(), Value()}),
                     1);
    boxes.arr().items.push_back(box);
  }
  lang::objectSet(browser, "aObjZeilenSpalten", Value::array({Value::array(cells)}));
  EXPECT_EQ(Projekt_LeerTasteCheckBox().asInt(), 0);  // no cursor row: nothing
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLog")), "{}");
  lang::objectSet(browser, "aAktCursorPosition", lang::eval("{1, 1}"));
  EXPECT_EQ(lang::eval("Projekt_LeerTasteCheckBox()").asInt(), 0);
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLog")), "{\"an0\", \"an1\"}");
  EXPECT_TRUE(lang::objectGet(browser, "DeAktiv").isTrue());
  // A command that raises leaves the browser deactivated as it found it.
  lang::objectSet(item(boxes, 1), "cOn", Value("1 / 'x'"));
  EXPECT_THROW(Projekt_LeerTasteCheckBox(), std::exception);
  EXPECT_TRUE(lang::objectGet(browser, "DeAktiv").isTrue());
}

}  // namespace
}  // namespace qx::elements::test
