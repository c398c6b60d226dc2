// Row display and the cursor bar: cell contents, stripes, the bar's colours
// on forms with one and with several browsers, clicks on cells, the cut-off
// last row, switching browsers, Tab, and the generated browser sections.
#include "basics/masken/browser/browser_testutil.h"

namespace qx::browser::test {
namespace {

namespace key = gui::key;

long long colour(int number) { return colourOfNumber(Value(number)).asInt(); }

class RowTest : public BrowserTest {
 protected:
  gui::PartRef cell(int r, int c) { return rows_[static_cast<std::size_t>(r - 1)]->childList()[static_cast<std::size_t>(c - 1)]; }
  long long bg(int r, int c) { return cell(r, c)->colorBG().asInt(); }
  long long fg(int r, int c) { return cell(r, c)->colorFG().asInt(); }
  std::vector<int> postedToForm() {
    std::vector<int> codes;
    gui::GuiThread& t = gui::GuiThread::current();
    while (t.pending() > 0) {
      gui::Event e = t.fetch(1);
      if (e.target == main_ && e.code == gui::ev::kKeyboard) codes.push_back(static_cast<int>(e.mp1.asInt()));
    }
    return codes;
  }
};

TEST_F(RowTest, CellContents) {
  makeTable(3, {"A&B", "C&&D&E", "  X  "});
  startBrowser("ALIAS = 'KUNDE'", 4);
  // (row, text shown in column 2)
  EXPECT_EQ(caption(1, 2), "A&&B");     // a single ampersand is doubled
  EXPECT_EQ(caption(2, 2), "C&&D&E");   // a text holding "&&" stays as written
  EXPECT_EQ(caption(3, 2), "  X");      // trailing blanks go
  EXPECT_EQ(caption(4, 2), "");         // an empty row shows nothing
  // A numeric 0 hides the cell, another number shows it again.
  b().cSpaltenInfo = Value("{{NR - 2},{NAME}}");
  b().load(Value(0));
  EXPECT_TRUE(cell(1, 1)->isVisible());
  EXPECT_FALSE(cell(2, 1)->isVisible());
  EXPECT_EQ(caption(3, 1), "1");
}

TEST_F(RowTest, StripesAndTheBarOnAFormWithOneBrowser) {
  makeTable(6);
  startBrowser("ALIAS = 'KUNDE'\nINVERT = {.T., 7, 5}", 4, false);
  lang::objectSet(cell(2, 2)->self(), "cMacroFarbe", Value("(3)"));
  lang::objectSet(cell(3, 2)->self(), "cMacroFarbe", Value("(3)"));
  Browser_Start(form_, Value());
  // Row 1 is the bar: red with white text; the others take the stripes of
  // their row (odd 5, even 7), a fixed colour "(3)" keeps its own.
  EXPECT_EQ(bg(1, 1), colour(1));
  EXPECT_EQ(fg(1, 1), colour(6));
  EXPECT_EQ(bg(2, 1), colour(7));
  EXPECT_EQ(bg(3, 1), colour(5));
  EXPECT_NE(bg(3, 2), colour(5));
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(bg(1, 1), colour(5));  // the old bar row takes its stripe again
  EXPECT_EQ(fg(1, 1), colour(10));
  EXPECT_EQ(bg(2, 1), colour(1));
  EXPECT_NE(bg(2, 2), colour(1));  // an own background colour (not 6) stays inside the bar
}

TEST_F(RowTest, BarColoursFollowTheCurrentBrowser) {
  makeTable(6);
  startBrowser("ALIAS = 'KUNDE'", 3);
  setF("MultipleBrowser", Value(true));
  b().ZeileInverse(Value(true), Value(), Value(2));
  EXPECT_EQ(bg(1, 1), colour(1));
  EXPECT_EQ(num(at(b().aBalkenFarbe, 3)), 1);
  setF("nNrAktBrowser", Value(2));  // another browser has the focus
  b().ZeileInverse(Value(true), Value(), Value());
  EXPECT_EQ(bg(1, 1), colour(17));
  EXPECT_EQ(num(at(b().aBalkenFarbe, 3)), 17);
  // Rows outside the display change nothing.
  EXPECT_EQ(b().ZeileInverse(Value(true), Value(9), Value()), 0);
}

TEST_F(RowTest, FontColourExpressionsTellTheBarFromNormalRows) {
  makeTable(4);
  startBrowser("ALIAS = 'KUNDE'", 3, false);
  for (int r = 1; r <= 3; ++r)
    lang::objectSet(cell(r, 2)->self(), "cMacroFarbeSchrift", Value("IIF(QxBrowserInvers(), 4, 12)"));
  for (int r = 1; r <= 3; ++r) lang::objectSet(cell(r, 1)->self(), "cMacroFarbeSchrift", Value("14"));
  Browser_Start(form_, Value());
  b().ZeileInverse(Value(false), Value(2), Value());  // row 2 drawn as a normal row first
  EXPECT_EQ(fg(2, 1), colour(14));
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(fg(2, 2), colour(4));   // the bar evaluates QxBrowserInvers(.t.)
  EXPECT_EQ(fg(1, 2), colour(12));  // a normal row evaluates it false
  EXPECT_EQ(fg(2, 1), colour(14));  // an own text colour other than 10 stays in the bar
  EXPECT_EQ(fg(1, 1), colour(14));
}

TEST_F(RowTest, ClicksOnNestedElementsAndOnTheCutOffLastRow) {
  makeTable(20);
  startBrowser("ALIAS = 'KUNDE'", 5, false);
  auto inner = gui::test::make<gui::Static>("GuiStatic", cell(3, 2)->self(), gui::test::xy(0, 0), gui::test::xy(5, 5));
  inner->create();
  Browser_Start(form_, Value());
  inner->fire(gui::Slot::LbClick, gui::test::xy(1, 1));
  EXPECT_EQ(cursor(), 3);
  EXPECT_EQ(num(at(b().aAktCursorPosition, 2)), 2);
  // The last row lies partly outside: it cannot carry the cursor; a click
  // on it puts the cursor on the last full row and posts Down to the form.
  rows_[4]->setPos(0, -10);
  b().load(Value("RESET"));
  EXPECT_EQ(inum(b().nMaxCursorZeilen), 4);
  postedToForm();
  cell(5, 1)->fire(gui::Slot::LbClick, gui::test::xy(1, 1));
  EXPECT_EQ(cursor(), 4);
  EXPECT_EQ(postedToForm(), (std::vector<int>{key::kDown}));
}

TEST_F(RowTest, StatusThreeIgnoresKeysAndTabGoesToTheEntryMask) {
  makeTable(5);
  startBrowser("ALIAS = 'KUNDE'\nSTATUS = 3", 3);
  b().Steuerung(Value(key::kDown));
  EXPECT_EQ(cursor(), 1);
  b().nStatus = Value(0);
  static const bool declared = [] {
    lang::ClassBuilder<lang::Object> c("QxBrTestEmask", "QXTEST");
    c.var("nStatus", Value(0)).var("oLastFocus").var("cGoEdit", Value(""));
    c.method("GoEdit", [](lang::Object& o, lang::Args& a) {
      o.setVar("cGoEdit", Value(std::string(a[0].isNil() ? "NIL" : "?") + "," + std::to_string(a[1].asInt()) + "," +
                                std::to_string(a[2].asInt())));
      return Value();
    });
    c.build();
    return true;
  }();
  (void)declared;
  Value emask = lang::eval("QxBrTestEmask():new()");
  setF("oEmask", emask);
  b().Steuerung(Value(key::kTab));  // no entry element had the focus: the mask is entered
  EXPECT_EQ(lang::objectGet(emask, "cGoEdit").text(), "NIL,0,1");
  EXPECT_EQ(cursor(), 1);
  lang::objectSet(emask, "nStatus", Value(1));  // a mask that takes no focus from the browser
  lang::objectSet(emask, "cGoEdit", Value(""));
  b().Steuerung(Value(key::kTab));
  EXPECT_EQ(lang::objectGet(emask, "cGoEdit").text(), "");
}

TEST_F(BrowserTest, GeneratedSectionsFollowTheBrowserKeys) {
  // (command bar text, its switch, header, header height) -> kinds and lines
  struct Case {
    const char* befehle;
    Value aktiv;
    const char* kopf;
    double posHoehe, kopfHoehe;
    const char* bar;
    const char* header;
    const char* sonstiges;
    const char* headerHeight;
  };
  const std::vector<Case> cases = {
      {"{1}", Value(true), "{{'\"A\"',5}}", 1, 0, "STATIC", "STATIC",
       "Sonstiges = {{\"|yRECHTS /D\",19},{\"|xFUSS /VONUNTEN \",2.7}}", "{{0,0},{0,1*if(.f.,1,1.3)},\"/O\"}"},
      {"{1}", Value(false), "", 3, 0, "DEAKTIV", "DEAKTIV",
       "Sonstiges = {{\"|yRECHTS /D\",19},{\"|xFUSS /VONUNTEN /D\",1}}", "{{0,0},{0,2*if(.f.,1,1.3)},\"/O\"}"},
      {"", Value(), "{{'\"A\"',5}}", 1, 4, "DEAKTIV", "STATIC",
       "Sonstiges = {{\"|yRECHTS /D\",19},{\"|xFUSS /VONUNTEN /D\",1}}", "{{0,0},{0,4*if(.f.,1,1.3)},\"/O\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar + std::string(" ") + c.headerHeight);
    Value ini = INIRead("[HAUPTMASKE]\r\nX=1\r\n[LISTE]\r\nBROWSER-NR=1\r\n[DANACH]\r\nY=1\r\n");
    Browser_CreateMSK(Value("LISTE"), c.aktiv, Value(c.befehle), Value(c.kopf), Value("{{'NR',5}}"),
                      Value(""), ini, Value(2), Value(c.posHoehe), Value(1), Value(c.kopfHoehe));
    std::vector<std::string> names;
    for (const Value& s : ini.arr().items) names.push_back(txt(at(s, 1)));
    EXPECT_EQ(names, (std::vector<std::string>{"HAUPTMASKE", "LISTE", "LISTE-BEFEHLE", "LISTE-SCROLL",
                                               "LISTE-SCROLLUNTEN", "LISTE-DISPLAY", "LISTE-DISPLAY-DATEN",
                                               "LISTE-DISPLAY-DATEN-KOPF", "LISTE-DISPLAY-DATEN-POS", "DANACH"}));
    EXPECT_EQ(txt(INIFind(ini, Value("LISTE-BEFEHLE"), "OBJEKT")), c.bar);
    EXPECT_EQ(txt(INIFind(ini, Value("LISTE-DISPLAY-DATEN-KOPF"), "OBJEKT")), c.header);
    EXPECT_EQ(INIFindOhne(ini, Value("LISTE-DISPLAY-DATEN-KOPF"), "PosSize"), c.headerHeight);
    EXPECT_EQ(INIFindOhne(ini, Value("LISTE-DISPLAY-DATEN-POS"), "Caption"), "{{'NR',5}}");
    EXPECT_EQ(txt(INIFind(ini, Value("LISTE-SCROLL"), "OBJEKT")), "SCROLLBAR");
    const Value section = at(ini, 2);
    EXPECT_EQ(txt(at(section, len(section))), c.sonstiges);
  }
}

}  // namespace
}  // namespace qx::browser::test
