// The other part classes through their member tables, as application code
// and a user drive them: lists, combo box, tree, menus and the menu bar,
// toolbar, status bar, tab pages, browse, content parts, the text window.
#include "platform/gui/browse.h"
#include "platform/gui/content.h"
#include "platform/gui/crt.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/input.h"
#include "platform/gui/lists.h"
#include "platform/gui/menus.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::gui {
namespace {

using lang::Value;
using test::GuiTest;
using test::make;
using test::xy;

// Tests run application code as text through run() against the privates below, then reach the same
// object in C++ with partOf(run("o")). User input is made with the input and driver helpers, and
// test::drain() empties the queue before the slots' log is compared.
class Parts : public GuiTest {
 protected:
  // The dialog has to exist before oDlg can be declared with its self(). Each test then assigns
  // its part to o and lets its code blocks append to aLog.
  void SetUp() override {
    GuiTest::SetUp();
    dlg = make<Dialog>("GuiDialog", {}, xy(0, 0), xy(400, 300));
    dlg->create();
    lang::declarePrivate("oDlg", dlg->self());
    lang::declarePrivate("o", Value());
    lang::declarePrivate("aLog", Value::newArray());
  }
  // Evaluates command texts in the test's privates.
  Value run(const char* text) { return lang::evalCommand(text); }
  // Reading also empties aLog, so a second call shows just what was logged since the first. Text
  // entries come back as they are, others through dumpValue, so the number 1 reads "1".
  std::vector<std::string> logged() {
    std::vector<std::string> out;
    for (const Value& v : lang::eval("aLog").arr().items) out.push_back(v.isText() ? v.text() : dumpValue(v));
    run("aLog := {}");
    return out;
  }
  // A member, so it is constructed before SetUp declares the privates and destroyed after dlg,
  // which is declared below it.
  lang::PrivateScope scope;
  std::shared_ptr<Dialog> dlg;
};

// Every part class answers the protocol and its class name.
TEST_F(Parts, EveryClassHasTheProtocolAndItsName) {
  const char* classes[] = {"GuiStatic",   "GuiPushButton", "GuiCheckBox", "GuiRadioButton", "GuiSle",
                           "GuiMle",      "GuiListBox",    "GuiComboBox", "GuiScrollBar",   "GuiTreeView",
                           "GuiMenu",     "GuiMenuBar",    "GuiTabPage",  "GuiBrowse",      "GuiToolBar",
                           "GuiStatusBar", "GuiHtmlView",  "GuiRichText", "GuiCrtWindow",   "GuiDialog"};
  for (const char* cls : classes) {
    SCOPED_TRACE(cls);
    // The function named like the class yields the class object; the next line replaces o by an
    // instance made from it.
    lang::setVariable("o", lang::callFunction(cls, {}));
    // The fraction is deliberate: 1.9 has to be read back as 1, so positions are cut, not rounded
    // to 2.
    run("o := o:new(oDlg:drawingArea, , {1.9, 2}, {50, 40})");
    EXPECT_EQ(run("o:status()").asInt(), 0);
    run("o:create()");
    // Status is 0 after new, 1 after create and 0 again after destroy; new alone makes no created
    // part.
    EXPECT_EQ(run("o:status()").asInt(), 1);
    EXPECT_EQ(run("o:className()").text(), cls);
    EXPECT_EQ(run("o:currentPos()[1]").asInt(), 1);
    EXPECT_TRUE(run("o:isDerivedFrom('GuiPart')").logical());
    std::string name(cls);
    // rfind with start 0 can match at index 0 alone, so this is a prefix test.
    EXPECT_NE(name.rfind("Qx", 0), 0u);
    run("o:destroy()");
    EXPECT_EQ(run("o:status()").asInt(), 0);
  }
}

TEST_F(Parts, ListBoxMarksByProgramAndByUser) {
  run("o := GuiListBox():new(oDlg:drawingArea, , {0, 0}, {100, 80}):create()");
  // insItem(2, ...) pushes 'Haben' down, giving Soll, Saldo, Haben.
  run("o:addItem('Soll'), o:addItem('Haben'), o:insItem(2, 'Saldo')");
  // Marking logs n and selecting logs -n, so a single log shows which slot ran and in which order.
  run("o:itemMarked := {|n| AAdd(aLog, n)}, o:itemSelected := {|n| AAdd(aLog, -n)}");
  EXPECT_EQ(run("o:numItems()").asInt(), 3);
  EXPECT_EQ(run("o:getItem(2)").text(), "Saldo");
  run("o:setData(3)");
  EXPECT_EQ(run("o:getData()[1]").asInt(), 3);
  EXPECT_TRUE(logged().empty());  // the program's marks are silent
  PartRef lb = partOf(run("o"));
  // With true as third argument the pick both marks and selects, hence "1" and then "-1" in the
  // log.
  EXPECT_TRUE(input::selectItem(lb, 1, true));
  test::drain();
  EXPECT_EQ(logged(), (std::vector<std::string>{"1", "-1"}));
  // The user's pick of item 1 has replaced the program's mark on item 3 rather than joined it.
  EXPECT_EQ(run("Len(o:getData())").asInt(), 1);
  // Several marks in mode 2; deleting an item renumbers the marks.
  run("o:markMode := 2, o:setData({1, 3})");
  // Items 1 and 3 are marked. Without Saldo, Haben moves from 3 to 2 and its mark moves along, so
  // the dump shows marked=1,2.
  run("o:delItem(2)");
  EXPECT_EQ(lb->dumpLine().substr(lb->dumpLine().find("items")), "items={\"Soll\", \"Haben\"} marked=1,2");
  // Two items are left, so picking number 9 is refused with false.
  EXPECT_FALSE(input::selectItem(lb, 9));
}

TEST_F(Parts, OwnerDrawnListBoxMeasuresAndDrawsEachItem) {
  run("o := GuiListBox():new(oDlg:drawingArea, , {0, 0}, {100, 50}), o:ownerDraw := .T., o:create()");
  run("o:addItem('a'), o:addItem('b'), o:addItem('c'), o:setData(2)");
  run("o:measureItem := {|n| IIF(n == 1, 20, NIL)}");
  // The block gets {item, 1, marked, {x1, y1, x2, y2}} with y counted from the bottom. In a box 50
  // high the first item spans 30 to 50 (20 high), the second 17 to 30 and the third 4 to 17 (13
  // each). Item 2 has 1 as third element because setData(2) marked it.
  run("o:drawItem := {|ps, a| AAdd(aLog, a), GraStringAt(ps, {a[4][1], a[4][2]}, o:getItem(a[1]))}");
  PartRef lb = partOf(run("o"));
  lb->invalidate();
  test::drain();
  std::vector<std::string> got = logged();
  // 20 for the first, the font's 13 for the others, from the top down.
  EXPECT_EQ(got, (std::vector<std::string>{"{1, 1, 0, {0, 30, 100, 50}}", "{2, 1, 1, {0, 17, 100, 30}}",
                                           "{3, 1, 0, {0, 4, 100, 17}}"}));
  // One string operation per item, in drawing order, so index 1 is item 2, drawn at its
  // rectangle's lower left corner (0, 17).
  ASSERT_EQ(lb->drawOps().size(), 3u);
  EXPECT_EQ(lb->drawOps()[1].toString(), "string 0 17 colour=7 \"b\"");
}

TEST_F(Parts, ComboBoxPickFillsItsEntryAndItsHeightHoldsTheList) {
  run("o := GuiComboBox():new(oDlg:drawingArea, , {10, 10}, {120, 100}):create()");
  run("o:addItem('EUR'), o:addItem('USD')");
  run("o:itemSelected := {|n| AAdd(aLog, n)}");
  // With y counted from the bottom, bottom edge plus height is the top edge: the entry sits at the
  // very top of the 100 high combo box, and the list takes the height that remains.
  EXPECT_EQ(run("o:sle:currentPos()[2] + o:sle:currentSize()[2]").asInt(), 100);
  EXPECT_EQ(run("o:listBox:currentSize()[2] + o:sle:currentSize()[2]").asInt(), 100);
  input::selectItem(partOf(run("o")), 2);
  test::drain();
  EXPECT_EQ(run("o:getData()").text(), "USD");
  EXPECT_EQ(logged(), std::vector<std::string>{"2"});
  // A call that sets the state answers the state before it: false here, and true when asked again
  // without an argument.
  EXPECT_FALSE(run("o:listBoxFocus(.T.)").logical());
  EXPECT_TRUE(run("o:listBoxFocus()").logical());
}

TEST_F(Parts, TreeItemsAndMarkingFireItemMarked) {
  run("o := GuiTreeView():new(oDlg:drawingArea, , {0, 0}, {200, 200}):create()");
  run("oK := o:rootItem:addItem('Konten'), oK:addItem('1000'), oK:addItem('1200'), o:rootItem:addItem('Kunden')");
  run("oK:expand(.T.), o:itemMarked := {|x| AAdd(aLog, x:caption)}");
  EXPECT_EQ(run("Len(oK:getChildItems())").asInt(), 2);
  EXPECT_EQ(run("oK:getChildItems()[2]:getParentItem():caption").text(), "Konten");
  EXPECT_TRUE(run("oK:isExpanded()").logical());
  EXPECT_TRUE(input::selectTreePath(partOf(run("o")), "Konten/1200"));
  // Unlike the list box, whose marks by program are silent, setData on a tree does fire
  // itemMarked, so "Kunden" follows "1200" in the log.
  run("o:setData(o:rootItem:getChildItems()[2])");
  test::drain();
  EXPECT_EQ(logged(), (std::vector<std::string>{"1200", "Kunden"}));
  EXPECT_EQ(run("o:getData():caption").text(), "Kunden");
  // Child 1 is '1000', so '1200' stays under Konten. The star in the dump stands at the marked
  // item, Kunden, which the deletion leaves marked.
  run("oK:delItem(oK:getChildItems()[1])");
  PartRef tree = partOf(run("o"));
  std::string line = tree->dumpLine();
  EXPECT_EQ(line.substr(line.find("tree=")), "tree={\"Konten\"{\"1200\"}, \"Kunden\"*}");
}

TEST_F(Parts, MenuBarItemsAreScriptedByCaptionAndPopUpsByNumber) {
  run("o := GuiMenuBar():new(oDlg):create()");
  run("oSub := GuiMenu():new(o):create(), oSub:title := '~Datei'");
  // The {NIL} entry takes number 2, so 'Ende' is item 3, the number isItemChecked is asked for
  // below.
  run("oSub:addItem({'~Neu', {|n, x, m| AAdd(aLog, 'neu ' + Str(n, 1))}}), oSub:addItem({NIL}),"
      "oSub:addItem({'&Ende', {|| AAdd(aLog, 'ende')}, 0, 8192})");
  run("o:addItem({oSub, NIL})");
  EXPECT_TRUE(run("oSub:isItemChecked(3)").logical());
  // The menu bar takes its height from the dialog's client area, in addition to the title bar.
  EXPECT_EQ(run("oDlg:clientSize()[2]").asInt(), 300 - 8 - kTitleBarHeight - kMenuBarHeight);
  run("oSub:disableItem(1)");
  // The script names menu and item by their captions without the mnemonic sign, whether that was
  // written '~' or '&'.
  driver::script(Value::array({Value::array({Value("MENUBAR"), Value("Datei"), Value("Ende")})}));
  dispatch(GuiThread::current().fetch(0));  // the step posts the pick
  test::drain();
  EXPECT_EQ(logged(), std::vector<std::string>{"ende"});

  // A pop-up runs until its pick; a disabled item is no pick.
  run("oPop := GuiMenu():new(oDlg:drawingArea), oPop:addItem({'Kopieren', {|| AAdd(aLog, 'kopie')}})");
  // The step has to be in place before popUp is called, because popUp does not return until a step
  // ends it. It answers the number picked, or 0 after Esc.
  driver::script(Value::array({Value::array({Value("MENU"), Value(1)})}));
  EXPECT_EQ(run("oPop:popUp()").asInt(), 1);
  EXPECT_EQ(logged(), std::vector<std::string>{"kopie"});
  driver::script(Value::array({Value(key::kEsc)}));
  EXPECT_EQ(run("oPop:popUp()").asInt(), 0);
  // A pop-up without a parent is no window: the dialog stays the active one.
  run("oPop2 := GuiMenu():new(), oPop2:addItem({'Einfuegen', NIL})");
  driver::script(Value::array({Value(key::kEsc)}));
  EXPECT_EQ(run("oPop2:popUp()").asInt(), 0);
  EXPECT_EQ(activeWindow(), dlg);
  EXPECT_FALSE(std::dynamic_pointer_cast<Menu>(partOf(run("oSub")))->pick(1));  // disabled
}

TEST_F(Parts, ToolbarGroupsStatusPanelsAndTabPages) {
  run("o := GuiToolBar():new(oDlg:drawingArea):create()");
  // The second item is a separator: it has no key and appears as "-" in the dump.
  run("o:addItem('Neu', -8, 1, 'NEU'), o:addItem(, , 3), o:addItem('Soll', 601, 2, 'S'), o:addItem('Haben', 602, 2, 'H')");
  run("o:itemSelected := {|k| AAdd(aLog, k)}");
  PartRef tb = partOf(run("o"));
  EXPECT_TRUE(input::toolButton(tb, "S"));
  EXPECT_TRUE(input::toolButton(tb, "H"));
  EXPECT_FALSE(input::toolButton(tb, ""));  // the separator
  test::drain();
  EXPECT_EQ(logged(), (std::vector<std::string>{"S", "H"}));
  std::string line = tb->dumpLine();
  // S was pressed first and H after it, yet H alone is down: the neighbouring buttons of type 2
  // form a group in which a press releases the other.
  EXPECT_EQ(line.substr(line.find("buttons=")), "buttons={NEU, -, S, H[down]}");

  run("o := GuiStatusBar():new(oDlg:drawingArea):create(), o:addItem('Bereit'), o:addItem('', 2, 40)");
  run("o:setItemCaption(1, 'Buchen')");
  EXPECT_EQ(run("o:getItemCaption(1)").text(), "Buchen");
  // A number beyond the panels gives false instead of an error.
  EXPECT_FALSE(run("o:setItemCaption(5, 'x')").logical());

  run("t1 := GuiTabPage():new(oDlg:drawingArea):create(), t2 := GuiTabPage():new(oDlg:drawingArea):create()");
  run("t2:preOffset := 20, t2:postOffset := 60, t1:toFront()");
  EXPECT_FALSE(run("t1:minimized").logical());
  EXPECT_TRUE(run("t2:minimized").logical());
  // Clicking the tab of the page behind brings it forward and minimizes the other one, as toFront
  // does by program.
  input::click(partOf(run("t2")));
  test::drain();
  EXPECT_TRUE(run("t1:minimized").logical());
  EXPECT_FALSE(run("t2:minimized").logical());
  std::string tab = partOf(run("t2"))->dumpLine();
  // Both offsets are percentages, the second counted from the right edge: 20 from the left, and
  // 100 - 60 = 40 for the tab's end.
  EXPECT_NE(tab.find("tab=20-40%"), std::string::npos);
}

// A browse over 1..nRows in a private, moved by its keys.
TEST_F(Parts, BrowseMovesThroughRowsByItsHooksAndKeys) {
  run("nRec := 1, nRows := 25");
  run("o := GuiBrowse():new(oDlg:drawingArea, , {0, 0}, {300, 200})");
  run("o:visibleRows := 5, o:create()");
  // Returns the rows really moved, which is how the browse finds the ends of the data: at record
  // 24 a skip of 5 stops at 25 and returns 1, and at record 1 a skip of -1 returns 0.
  run("o:skipBlock := {|n| nOld := nRec, nRec := Max(1, Min(nRows, nRec + n)), nRec - nOld}");
  run("o:goTopBlock := {|| nRec := 1}, o:goBottomBlock := {|| nRec := nRows}");
  run("c := GuiBrowseColumn():new(), c:heading := 'Nr', c:dataLink := {|| nRec}, c:picture := '999'");
  // Even numbers get a colour pair and odd ones NIL, which leaves the cell without colours of its
  // own.
  run("c:colorBlock := {|v| IIF(v % 2 == 0, {2, 0}, NIL)}, o:addColumn(c)");
  run("c2 := GuiBrowseColumn():new(), c2:dataLink := {|| 'R' + LTrim(Str(nRec))}, o:addColumn(c2)");
  run("o:stable := {|b| AAdd(aLog, b:rowPos())}, o:refreshAll()");
  auto br = std::dynamic_pointer_cast<Browse>(partOf(run("o")));
  ASSERT_TRUE(br);
  EXPECT_EQ(br->rowCount(), 5);
  EXPECT_EQ(run("o:cell(2, 1)").text(), "  2");
  EXPECT_EQ(run("o:cell(2, 2)").text(), "R2");
  // cells() counts rows and columns from 0, while o:cell() counts from 1, so this is the cell of
  // o:cell(2, 1).
  EXPECT_TRUE(br->cells()[1][0].colours.isArray());
  EXPECT_TRUE(br->cells()[0][0].colours.isNil());

  struct Case {
    int key;
    int rec, rowPos;
    const char* firstRow;
  };
  // Each case starts where the one before ended, so their order matters. A page moves 4 of the 5
  // visible rows: from record 3 to 7, with the first row going from R1 to R5 and the cursor
  // staying in row 3. At the end the first row is 25 - 4 = R21, and a further Down changes
  // nothing.
  const Case cases[] = {
      {key::kDown, 2, 2, "R1"},  {key::kDown, 3, 3, "R1"},     {key::kPgDn, 7, 3, "R5"},
      {key::kCtrl + key::kPgDn, 25, 5, "R21"}, {key::kDown, 25, 5, "R21"}, {key::kUp, 24, 4, "R21"},
      {key::kCtrl + key::kPgUp, 1, 1, "R1"},   {key::kUp, 1, 1, "R1"},
  };
  for (const Case& c : cases) {
    input::keyTo(br, c.key);
    test::drain();
    EXPECT_EQ(run("nRec").asInt(), c.rec) << "key " << c.key;
    EXPECT_EQ(br->rowPos(), c.rowPos) << "key " << c.key;
    EXPECT_EQ(run("o:cell(1, 2)").text(), c.firstRow) << "key " << c.key;
  }
  // The last key was Up on the first record, where the skip block could not move.
  EXPECT_TRUE(br->hitTop());
  EXPECT_FALSE(logged().empty());
  // The key filter swallows Tab; other keys reach the slot.
  run("o:keyFilter := {|k| k == 9}, o:keyboard := {|k| AAdd(aLog, k)}");
  input::keyTo(br, key::kTab);
  input::keyTo(br, key::kF1);
  input::keyTo(br, key::kRight);
  test::drain();
  EXPECT_EQ(br->colPos(), 2);
  std::vector<std::string> keys;
  // The stable slot still logs row positions, single digits with 5 rows, so entries of up to two
  // characters are passed over.
  for (const std::string& s : logged())
    if (s.size() > 2) keys.push_back(s);
  EXPECT_EQ(keys, std::vector<std::string>{std::to_string(key::kF1)});

  // Scripted clicks address cells of the focused browse.
  run("o:lbDblClick := {|a| AAdd(aLog, 'dbl ' + LTrim(Str(a[1])) + ',' + LTrim(Str(a[2])) + ' ' + LTrim(Str(nRec)))}");
  run("o:headerRbClick := {|n| AAdd(aLog, 'head ' + LTrim(Str(n)))}");
  GuiThread::current().setFocus(br);
  test::drain();
  // Called to empty the log, so that the clicks below start from nothing.
  logged();
  // "#C1R4" means column 1 in visible row 4, "#H2" the heading of column 2. The slot receives the
  // row first, hence "4,1", and the final 4 is nRec: the browse has moved to the clicked row
  // before the block runs.
  driver::script(Value::array({Value::array({Value("DBLCLICK"), Value("#C1R4")}),
                               Value::array({Value("RCLICK"), Value("#H2")})}));
  dispatch(GuiThread::current().fetch(0));
  dispatch(GuiThread::current().fetch(0));
  test::drain();
  std::vector<std::string> clicks;
  for (const std::string& s : logged())
    if (s.size() > 2) clicks.push_back(s);
  EXPECT_EQ(clicks, (std::vector<std::string>{"dbl 4,1 4", "head 2"}));
  EXPECT_EQ(br->rowPos(), 4);
  // There are two columns, so column 7 cannot be found. The error comes out of fetch, where the
  // step is carried out, before there is an event to dispatch.
  driver::script(Value::array({Value::array({Value("DBLCLICK"), Value("#C7")})}));
  EXPECT_THROW(GuiThread::current().fetch(0), lang::RuntimeError);
}

TEST_F(Parts, HtmlViewAndRichTextKeepTheirModelAndRecordCalls) {
  run("o := GuiHtmlView():new(oDlg:drawingArea):create(), o:navigateComplete := {|c| AAdd(aLog, c)}");
  run("o:navigate('file:///hilfe.htm'), o:setHTML('<b>x</b>')");
  // setHTML also reports a completed navigation, under the address about:blank. No drain is
  // needed, as the slot has already run when the call returns.
  EXPECT_EQ(logged(), (std::vector<std::string>{"file:///hilfe.htm", "about:blank"}));
  std::vector<std::string> calls = headlessBackend().calls(partOf(run("o"))->id);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "navigate file:///hilfe.htm"), calls.end());

  run("r := GuiRichText():new(oDlg:drawingArea):create(), r:text := 'Zeile eins' + Chr(10) + 'Zeile zwei'");
  // SelStart counts from 0, so this makes the five letters of "Zeile" bold. Widened to 8, the
  // selection "Zeile ei" holds bold and plain text, and SelBold has no single answer.
  run("r:SelStart := 0, r:SelLength := 5, r:SelBold := .T.");
  EXPECT_TRUE(run("r:SelBold").logical());
  run("r:SelLength := 8");
  EXPECT_TRUE(run("r:SelBold").isNil());  // mixed
  EXPECT_EQ(run("r:SelText").text(), "Zeile ei");
  // "Zeile eins" takes characters 0 to 9 and the line feed is 10, so the second line, number 1,
  // starts at 11 and holds character 12.
  EXPECT_EQ(run("r:GetLineFromChar(12)").asInt(), 1);
  EXPECT_EQ(run("r:GetLineStart(1)").asInt(), 11);
  // Assigning SelText replaces the selection, even by a text of another length: five letters give
  // way to four.
  run("r:SelStart := 0, r:SelLength := 5, r:SelText := 'Satz'");
  EXPECT_EQ(run("r:text").text(), "Satz eins\nZeile zwei");
  EXPECT_FALSE(run("r:Print()").logical());  // no printer: not done, not claimed
}

TEST_F(Parts, ActiveXHostUsesRegisteredStandInsAndFailsForOthers) {
  registerComponent("Test.Counter", "{11111111-2222-3333-4444-555555555555}", [] {
    auto c = std::make_shared<Component>();
    c->properties["Count"] = Value(0);
    // Adds its argument, or 1 without one. The sum is stored before Overflow is raised, so a
    // handler that reads Count finds the new value.
    c->methods["Bump"] = [](Component& self, lang::Args& a) {
      long long n = self.get("Count").asInt() + (a[0].isNumber() ? a[0].asInt() : 1);
      self.set("Count", Value(n));
      if (n > 5) self.raise("Overflow", {Value(n)});
      return Value(n);
    };
    return c;
  });
  // Names are matched without regard to case: the component is registered as Test.Counter, and
  // 'BUMP', 'overflow' and 'count' below also differ from their registered spelling.
  run("o := GuiActiveXHost():new(oDlg:drawingArea), o:CLSID := 'test.counter', o:create()");
  EXPECT_TRUE(run("o:isInstalled()").logical());
  EXPECT_GT(run("o:hWnd").asInt(), 0);
  run("o:MapEvent('overflow', {|n| AAdd(aLog, n)})");
  EXPECT_EQ(run("o:CallMethod('BUMP', 4)").asInt(), 4);
  EXPECT_TRUE(run("o:SetProperty('count', 0, 5)").logical());
  // 0 + 4 = 4 raised no event. With Count set to 5, a Bump without argument gives 6, the first
  // value above 5, and the mapped block logs it.
  EXPECT_EQ(run("o:CallMethod('Bump')").asInt(), 6);
  EXPECT_EQ(logged(), std::vector<std::string>{"6"});
  EXPECT_FALSE(run("o:SetProperty('Nothing', 0, 1)").logical());

  run("o := GuiActiveXHost():new(oDlg:drawingArea), o:CLSID := '{7C7DAA4A-0000}'");
  try {
    run("o:create()");
    FAIL() << "an absent component was created";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->subCode, ActiveXHost::kNotInstalled);
  }
  // The failed create leaves the host in the state before creation.
  EXPECT_EQ(run("o:status()").asInt(), 0);
  EXPECT_FALSE(run("o:isInstalled('{7C7DAA4A-0000}')").logical());
}

TEST_F(Parts, TextWindowCellsColoursConsoleAndInputField) {
  // rows and cols are set after create, so the client size checked next has to follow a change
  // made on the existing window.
  run("o := GuiCrtWindow():new(, , {0, 0}), o:title := 'Anzeige', o:create(), o:rows := 4, o:cols := 12");
  auto w = std::dynamic_pointer_cast<CrtWindow>(partOf(run("o")));
  ASSERT_TRUE(w);
  int cw, ch;
  w->clientSize(cw, ch);
  EXPECT_EQ(cw, 12 * 8);
  EXPECT_EQ(ch, 4 * 15);
  run("o:setColor('W+/B'), o:say(0, 1, 'Saldo', 'R*/N'), o:box(1, 0, 3, 4, 2)");
  EXPECT_EQ(w->rowText(0), " Saldo      ");
  // Two characters stand for one cell, so six cover columns 0 to 2.
  EXPECT_EQ(w->rowColours(0).substr(0, 6), "704848");  // the blank of the grid, then R* on bright black
  run("o:clear(0, 0, 0, 0)");
  EXPECT_EQ(w->rowColours(0).substr(0, 2), "F1");  // cleared in the colour set: W+/B
  // The box spans columns 0 to 4: a corner, three edge characters and the other corner.
  EXPECT_EQ(w->rowText(1).substr(0, 5), "\xC9\xCD\xCD\xCD\xBB");
  // The bounds are inclusive, so 0, 0, 3, 11 is the whole grid of 4 rows and 12 columns.
  std::string saved = w->saveScreen(0, 0, 3, 11);
  run("o:clear(0, 0, 3, 11)");
  EXPECT_EQ(w->rowText(0), std::string(12, ' '));
  w->restoreScreen(0, 0, 3, 11, saved);
  EXPECT_EQ(w->rowText(0), " Saldo      ");
  // Console lines scroll at the bottom.
  for (const char* t : {"a", "b", "c", "d", "e"}) w->out(t);
  // Five lines in four rows push "a" out at the top, leaving "b" to "e".
  EXPECT_EQ(w->rowText(3).substr(0, 1), "e");
  EXPECT_EQ(w->rowText(0).substr(0, 1), "b");
  int r, c;
  // Pixel y counts from the bottom but rows from the top, so the highest pixel, ch - 1, is in row
  // 0. Column: 17 / 8 = 2.
  w->cellAt(17, ch - 1, r, c);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(c, 2);
  // An input field reads keys until Enter, Esc gives NIL.
  driver::script(Value::array({Value("12"), Value(key::kBackspace), Value("5"), Value(key::kEnter)}));
  // Typing goes on behind the initial "7": "712", then "71" after the backspace, then "715". The
  // result has no padding, while the field on the screen keeps its width of 4.
  EXPECT_EQ(w->readField(2, 1, "@S4", "7").text(), "715");
  EXPECT_EQ(w->rowText(2).substr(1, 4), "715 ");
  driver::script(Value::array({Value("x"), Value(key::kEsc)}));
  EXPECT_TRUE(w->readField(2, 1, "@S4", "").isNil());
  // With gridMove on, a position is cut down to whole cells of 8 by 15: 21 becomes 16 and 47
  // becomes 45.
  run("o:gridMove := .T., o:setPos({21, 47})");
  EXPECT_EQ(w->rect().x, 16);
  EXPECT_EQ(w->rect().y, 45);
  bool ok;
  // Q is no colour letter, which is reported through ok rather than by an error.
  parseCrtColour("Q/N", &ok);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace qx::gui
