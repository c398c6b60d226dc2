// Column order and font dialogs, font objects of forms.
#include "basics/masken/service/spalten.h"

#include <functional>

#include "basics/masken/forms/schrift.h"
#include "basics/masken/service/service_testutil.h"
#include "basics/masken/service/util.h"
#include "platform/gui/presspace.h"
#include "platform/os/os_testutil.h"

namespace qx::service::test {
namespace {

// A form with what the dialogs touch: its font number and Schrift, the
// layout flag, create (counted), the inactive flag and the browsers.
struct FontForm : lang::Object {};
// A browser: DeAktiv, its header element, and its reloads recorded as text.
struct SortBrowser : lang::Object {};

void registerClasses() {
  // The static initialiser runs once per process, so a later SetUp does not register the classes a
  // second time.
  static bool done = [] {
    lang::ClassBuilder<FontForm>("QXTEST_SCHRIFTFORM", "QXTEST")
        .openMembers()
        .var("aFont")
        .var("nAktSchriftNr", Value(1))
        .var("DBIWrite", Value(false))
        .var("DeAktiv", Value(false))
        .var("aBrowser", Value::newArray())
        .var("aProjINI", Value::newArray())
        .var("HauptDialog", Value("MAIN"))
        .var("nCreate", Value(0))
        .method("init",
                [](FontForm& f, lang::Args&) {
                  // Each object gets its own arrays here. Otherwise objects could share the class
                  // default, and a browser added in one test would show up in another.
                  f.setVar("aBrowser", Value::newArray());
                  f.setVar("aProjINI", Value::newArray());
                  return Value();
                })
        .method("Schrift",
                [](FontForm& f, lang::Args& a) {
                  // The real font table logic does the work. It receives the number as a variable
                  // that it may change, so the number is written back afterwards. A nil argument
                  // asks for the current font.
                  int current = static_cast<int>(f.var("nAktSchriftNr").asInt());
                  Value entry = forms::Schrift(current, a[0].isNil() ? Value(current) : a[0]);
                  f.setVar("nAktSchriftNr", Value(current));
                  return entry;
                })
        .method("create",
                [](FontForm& f, lang::Args&) {
                  // The count lets the tests tell a rebuild from none, and one rebuild from
                  // several.
                  f.setVar("nCreate", Value(f.var("nCreate").asInt() + 1));
                  return Value();
                })
        .build();
    lang::ClassBuilder<SortBrowser>("QXTEST_SORTBROWSER", "QXTEST")
        .openMembers()
        .var("DeAktiv", Value(false))
        .var("oKopfDaten")
        .var("aLaden", Value::newArray())
        .method("init",
                [](SortBrowser& b, lang::Args&) {
                  b.setVar("aLaden", Value::newArray());
                  return Value();
                })
        .method("Datenladen",
                [](SortBrowser& b, lang::Args& a) {
                  std::string line;
                  // Arguments are joined in dump form: the numbers 0 and -2 become 0,-2, while a
                  // text keeps its quotes.
                  for (std::size_t i = 0; i < a.size(); ++i) line += (i ? "," : "") + gui::dumpValue(a[i]);
                  b.var("aLaden").arr().items.push_back(Value(line));
                  return Value();
                })
        .build();
    return true;
  }();
  (void)done;
}

// What the clerk does in a dialog: run with the mask and the owner the
// dialog was given.  The double stands in for QXPROJEKT while a test runs.
std::function<void(const std::string& mask, const Value& owner)>& clerk() {
  static std::function<void(const std::string&, const Value&)> f;
  return f;
}

class SpaltenTest : public ServiceTest {
 protected:
  void SetUp() override {
    // The base fixture comes first: it provides the temporary folder and the private scope in
    // which oProjekt is declared.
    ServiceTest::SetUp();
    registerClasses();
    // This folder is drive C: of the test installation, so the command texts below reach it as
    // C:\QX5\TEMP.
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    lang::eval("DBCREATE('C:\\QX5\\TEMP\\ZWIPOS', {{'NR','N',5,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\ZWIPOS', 'ZWIPOS')");
    // Eight records cover the rows the tests step on. Row 9 is then past the end.
    for (int i = 0; i < 8; ++i) lang::eval("DBAPPEND()");
    // The table has four fonts, and the first and the last carry the mark. The last two entries
    // are shorter than the others, so the row function also meets entries of different lengths.
    setPublic("AP_Projekt", INIRead("[PARAMETER]\r\nFONT-TABELLE= {{'10.Fixedsys',,.T.,1,2},{'12.Arial',,.F.,1,3},"
                                    "{'8.Arial',,.F.},{'14.Courier New',,.T.}}\r\n"));
    form = newObject("QXTEST_SCHRIFTFORM");
    // The base fixture has already declared oProjekt with its own form. Both the member and the
    // private must change, or the service functions would work on a different form than the tests
    // inspect.
    lang::setVariable("oProjekt", form);
  }
  void TearDown() override {
    // The table is closed while its folder still exists, before the base class takes the
    // installation down.
    lang::eval("ZWIPOS->(DBCLOSEAREA())");
    setPublic("AP_Projekt", Value());
    ServiceTest::TearDown();
  }
  // The alias in the text moves ZWIPOS whatever work area is selected.
  static void row(int n) { lang::eval("ZWIPOS->(DBGOTO(" + std::to_string(n) + "))"); }
  static long long recno() { return lang::eval("ZWIPOS->(RECNO())").asInt(); }
  // The form's first browser, with its header element on section LISTE.
  Value addBrowser() {
    // This builds the chain Projekt_SpaltenSort follows: first browser, oKopfDaten, cRubrik, and
    // from there the CAPTION key of section LISTE.
    Value browser = newObject("QXTEST_SORTBROWSER");
    Value header = newObject("QXTEST_SRVPLAIN");
    lang::objectSet(header, "cRubrik", Value("LISTE"));
    lang::objectSet(browser, "oKopfDaten", header);
    // The push goes into the form's own array, so the member need not be set again.
    lang::objectGet(form, "aBrowser").arr().items.push_back(browser);
    return browser;
  }
  static std::vector<std::string> reloads(const Value& browser) {
    std::vector<std::string> out;
    for (const Value& v : lang::objectGet(browser, "aLaden").arr().items) out.push_back(v.text());
    return out;
  }
  Value get(const char* member) { return lang::objectGet(form, member); }
  // The dialogs run through QXPROJEKT, which a stand-in replaces that plays
  // the clerk; it stays registered, so the body runs in a child process.
  void withDialog(const std::function<void()>& body) {
    os::test::inFreshProcess(
        [&] {
          lang::registerFunction(
              "QXPROJEKT",
              [](lang::Args& a) {
                // The positions match the call in runDialog: the mask first, nothing second, the
                // owner third. With no clerk set, the dialog ends at once.
                if (clerk()) clerk()(a[0].text(), a[2]);
                return Value();
              },
              "QXVYKBASICS");
          body();
        },
        [&] {
          // The second function cleans up by hand: first TearDown, which closes the table, then
          // the folder. With the error code, a failed removal is not thrown.
          TearDown();
          std::error_code ec;
          std::filesystem::remove_all(tmp_.path(), ec);
        });
  }
};

// ---- column order -----------------------------------------------------------

TEST_F(SpaltenTest, CaptionOfEachRowFollowsTheOrder) {
  // Row 1 leads to entry 3 with width -1, row 2 to an expression, and row 3 to a plain text. Rows
  // 4 and 5 hold the column numbers 9 and 0, both outside the four header entries. Row 6 leads to
  // the number 7, which is neither text nor array, and row 7 lies beyond the order.
  lang::declarePrivate("aKopfDaten", lang::eval("{'Nummer', {'\"Na\"+\"me\"', 20}, {'RECNO()', -1}, 7}"));
  lang::declarePrivate("aReihenFolge", lang::eval("{3, 2, 1, 9, 0, 4}"));
  struct Case {
    int row;
    const char* caption;
  } cases[] = {{1, "<System>"}, {2, "Name"}, {3, "Nummer"}, {4, ""}, {5, ""}, {6, ""}, {7, ""}};
  for (const Case& c : cases) {
    row(c.row);
    EXPECT_EQ(Projekt_SpaltenSortDef(0).text(), c.caption) << "row " << c.row;
  }
  // Through the name, as the dialog's list calls it.
  row(2);
  EXPECT_EQ(lang::eval("Projekt_SpaltenSortDef(0)").text(), "Name");
}

TEST_F(SpaltenTest, MovesExchangeEntriesAndReloadAtTheNewPlace) {
  Value browser = addBrowser();
  lang::declarePrivate("aKopfDaten", lang::eval("{'A', 'B', 'C', 'D'}"));
  lang::declarePrivate("aReihenFolge", lang::eval("{1, 2, 3, 4}"));
  lang::declarePrivate("okAenderung", Value(false));
  // The cases build on each other, since the order carries over. Moving row 3 up turns {1, 2, 3,
  // 4} into {1, 3, 2, 4}. Moving row 1 down then gives {3, 1, 2, 4}, and both moves end on row 2.
  // The last case goes back to the defined order.
  struct Case {
    int row, para;
    const char* order;
    const char* reload;  // "" when nothing moves
  } cases[] = {
      {3, 1, "{1, 3, 2, 4}", "0,-2"}, {1, 1, "{1, 3, 2, 4}", ""},  {4, 2, "{1, 3, 2, 4}", ""},
      {1, 2, "{3, 1, 2, 4}", "0,-2"}, {9, 1, "{3, 1, 2, 4}", ""},  {3, 3, "{1, 2, 3, 4}", "\"HOME\""},
  };
  for (const Case& c : cases) {
    // Only the flag and the recorded reloads start afresh for each case, so each check sees the
    // effect of a single call.
    lang::setVariable("okAenderung", Value(false));
    lang::objectSet(browser, "aLaden", Value::newArray());
    row(c.row);  // 9: past the last record
    EXPECT_EQ(Projekt_SpaltenSortDef(c.para).text(), "");
    EXPECT_EQ(gui::dumpValue(variableOrNil("aReihenFolge")), c.order) << "row " << c.row << " para " << c.para;
    const bool moved = std::string(c.reload) != "";
    EXPECT_EQ(reloads(browser), moved ? std::vector<std::string>{c.reload} : std::vector<std::string>{});
    EXPECT_EQ(privateTrue("okAenderung"), moved);
  }
}

TEST_F(SpaltenTest, DialogStoresAChangedOrderAndRebuildsTheForm) {
  withDialog([&] {
    addBrowser();
    mask("[LISTE]\nCAPTION= {'Konto', 'Name', {'\"Saldo\"', 12}}\n");
    lang::declarePrivate("aSpalten", lang::eval("{1, 2, 3}"));
    // Any record other than 1 serves here: it shows both that the dialog goes to the top and that
    // the old record comes back.
    row(5);
    std::string seenMask;
    Value seenOwner;
    // The clerk holds references to locals of this body, so the dialog has to run before the body
    // ends.
    clerk() = [&](const std::string& m, const Value& owner) {
      seenMask = m;
      seenOwner = owner;
      EXPECT_EQ(recno(), 1) << "the dialog starts on the first row";
      row(3);
      // Moving row 3 up swaps the last two entries, so {1, 2, 3} becomes {1, 3, 2}.
      Projekt_SpaltenSortDef(1);
    };
    EXPECT_EQ(lang::eval("Projekt_SpaltenSort('aSpalten')").asInt(), 0);
    EXPECT_EQ(seenMask, "QXPROJEKT_BROWSER_SORT.MSK");
    EXPECT_EQ(seenOwner.text(), "MAIN");
    EXPECT_EQ(gui::dumpValue(variableOrNil("aSpalten")), "{1, 3, 2}");
    EXPECT_TRUE(get("DBIWrite").isTrue());
    EXPECT_EQ(get("nCreate").asInt(), 1);
    EXPECT_EQ(recno(), 5) << "the position table is back on its record";
  });
}

TEST_F(SpaltenTest, DialogWithoutAChangeLeavesEverythingAlone) {
  withDialog([&] {
    addBrowser();
    mask("[LISTE]\nCAPTION= {'Konto', 'Name'}\n");
    lang::declarePrivate("aSpalten", lang::eval("{2, 1}"));
    // With the order {2, 1}, row 1 shows header entry 2. Reading a caption leaves okAenderung
    // false, so nothing is stored or rebuilt.
    clerk() = [](const std::string&, const Value&) { EXPECT_EQ(Projekt_SpaltenSortDef(0).text(), "Name"); };
    Projekt_SpaltenSort("aSpalten");
    EXPECT_EQ(gui::dumpValue(variableOrNil("aSpalten")), "{2, 1}");
    EXPECT_FALSE(get("DBIWrite").isTrue());
    EXPECT_EQ(get("nCreate").asInt(), 0);
  });
}

TEST_F(SpaltenTest, OrderOfAnotherLengthIsReplacedAndSaved) {
  withDialog([&] {
    addBrowser();
    mask("[LISTE]\nCAPTION= {'Konto', 'Name', 'Ort'}\n");
    // One stored order is too short and the other is nil. Both differ in length from the three
    // captions.
    for (const char* stored : {"{2, 1}", "NIL"}) {
      lang::objectSet(form, "nCreate", Value(0));
      lang::declarePrivate("aSpalten", lang::eval(stored));
      // The clerk does nothing, so the new order and the rebuild can only come from the length
      // check.
      clerk() = [](const std::string&, const Value&) {};
      Projekt_SpaltenSort("aSpalten");
      EXPECT_EQ(gui::dumpValue(variableOrNil("aSpalten")), "{1, 2, 3}") << stored;
      EXPECT_EQ(get("nCreate").asInt(), 1) << stored;
    }
  });
}

// ---- fonts ------------------------------------------------------------------

TEST_F(SpaltenTest, FontRowsShowNameAndMark) {
  // No dialog is open, so the names and marks come from AP_Projekt. Row 5 is an existing record
  // past the four fonts and gives no name and no mark.
  struct Case {
    int row;
    const char* name;
    int mark;
  } cases[] = {{1, "10.Fixedsys", 510}, {2, "12.Arial", 0}, {4, "14.Courier New", 510}, {5, "", 0}};
  for (const Case& c : cases) {
    row(c.row);
    EXPECT_EQ(Projekt_SchriftenDef(0).text(), c.name) << c.row;
    EXPECT_EQ(Projekt_SchriftenDef(1).asInt(), c.mark) << c.row;
  }
  EXPECT_EQ(Projekt_SchriftenDef(9).asInt(), -9) << "no dialog caller";
  // A number without a case of its own gives 0.
  EXPECT_EQ(Projekt_SchriftenDef(5).asInt(), 0);
}

TEST_F(SpaltenTest, FontChosenForTheCallerKeepsTheFormsOwnFont) {
  withDialog([&] {
    Value browser = addBrowser();
    lang::objectSet(form, "nAktSchriftNr", Value(1));
    bool inactive = false;
    // The number goes 1, 2, 4, 1: the form's own, the starting number, the chosen row, and the
    // form's own again. The clerk looks at the inactive flags during the dialog, because they are
    // reset when it ends.
    clerk() = [&](const std::string& m, const Value&) {
      EXPECT_EQ(m, "QXPROJEKT_SCHRIFTEN.MSK");
      inactive = lang::objectGet(form, "DeAktiv").isTrue() && lang::objectGet(browser, "DeAktiv").isTrue();
      EXPECT_EQ(lang::objectGet(form, "nAktSchriftNr").asInt(), 2) << "the dialog starts at the given number";
      row(4);
      EXPECT_EQ(lang::eval("Projekt_SchriftenDef(9)").asInt(), 27);
    };
    EXPECT_EQ(lang::eval("Projekt_SchriftenVar(2)").asInt(), 4);
    EXPECT_TRUE(inactive);
    EXPECT_EQ(get("nAktSchriftNr").asInt(), 1);
    // The choice leaves the layout flag set, even though the form's font number is back to 1.
    EXPECT_TRUE(get("DBIWrite").isTrue());
    EXPECT_FALSE(get("DeAktiv").isTrue());
    EXPECT_FALSE(lang::objectGet(browser, "DeAktiv").isTrue());
    EXPECT_FALSE(lang::variableExists("o2Projekt")) << "the dialog's privates end with it";

    // Ended without a choice: the number comes back unchanged.
    clerk() = [](const std::string&, const Value&) {};
    EXPECT_EQ(Projekt_SchriftenVar(Value(3)).asInt(), 3);
  });
}

TEST_F(SpaltenTest, FontOfTheFormRebuildsOnlyAfterAChoice) {
  withDialog([&] {
    // DBIWrite is false on a new form and this clerk chooses nothing, so create must not run.
    clerk() = [](const std::string&, const Value&) {};
    EXPECT_EQ(Projekt_Schriften(), 0);
    EXPECT_EQ(get("nCreate").asInt(), 0);
    clerk() = [](const std::string&, const Value&) {
      // Choosing row 2 stores font number 2 and sets the flag. Unlike the case with a caller's
      // number, the new number stays in the form.
      row(2);
      Projekt_SchriftenDef(9);
    };
    Projekt_Schriften();
    EXPECT_EQ(get("nAktSchriftNr").asInt(), 2);
    EXPECT_EQ(get("nCreate").asInt(), 1);
  });
}

TEST_F(SpaltenTest, ElementsOfOneFormShareTheirFontObject) {
  auto make = [](const char* rubric) {
    auto p = gui::test::make("GuiStatic", gui::desktop()->self(), gui::test::xy(0, 0), gui::test::xy(10, 10));
    p->setRubric(rubric);
    return p;
  };
  auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
  // This call adds an entry to aFont too, because the font object is made before the element is
  // examined. It is the first of the three entries counted below.
  lang::eval("Projekt_Font(oProjekt, '')");  // an object without setFont: nothing happens to it
  Projekt_Font(a->self(), Value("12.Arial"));
  // The second request for this name finds the entry made for the first element, so the list does
  // not grow.
  Projekt_Font(b->self(), Value("12.Arial"));
  Projekt_Font(c->self(), Value("10.Fixedsys"));
  EXPECT_EQ(a->fontName(), "12.Arial");
  EXPECT_EQ(c->fontName(), "10.Fixedsys");
  Value fonts = get("aFont");
  ASSERT_EQ(fonts.arr().items.size(), 3u);
  EXPECT_EQ(item(item(fonts, 2), 1).text(), "12.Arial");
  // Equal heights show that the kept object was really configured with the name.
  EXPECT_EQ(lang::objectGet(item(item(fonts, 2), 2), "height").asInt(),
            lang::eval("GuiFont():new():create('12.Arial'):height").asInt());

  // The same name on another form makes another object.
  Value other = newObject("QXTEST_SCHRIFTFORM");
  // With another running form the search starts in that form's own list, which is still empty.
  lang::setVariable("oProjekt", other);
  Projekt_Font(d->self(), Value("12.Arial"));
  EXPECT_EQ(d->fontName(), "12.Arial");
  Value otherFont = item(item(lang::objectGet(other, "aFont"), 1), 2);
  // The pointers are compared because two objects for one font would look alike by their values.
  EXPECT_NE(otherFont.object().get(), item(item(fonts, 2), 2).object().get());
  EXPECT_EQ(fonts.arr().items.size(), 3u);
}

TEST_F(SpaltenTest, PaintingFontComesFromTheFormsTable) {
  // The presentation space is made directly from its class. The typed pointer and the value refer
  // to the same object, so ps shows what the call did to space.
  auto ps = std::static_pointer_cast<gui::PresSpace>(lang::findClass("GuiPresSpace")->instantiate());
  Value space(ps);
  // Without a form argument the running form is used, and font number 2 is the second entry of the
  // table.
  Projekt_GraSetFont(space, Value(2), Value());
  EXPECT_EQ(ps->font(), "12.Arial");
  // Another form given: its current font, kept in its own list.
  Value other = newObject("QXTEST_SCHRIFTFORM");
  // The nil font number makes Schrift take the form's current number, here 4, which is the last
  // table entry.
  lang::objectSet(other, "nAktSchriftNr", Value(4));
  // The command text can reach these values only through variables, so both are declared as
  // privates.
  lang::declarePrivate("oPS", space);
  lang::declarePrivate("oAnders", other);
  lang::eval("Projekt_GraSetFont(oPS, NIL, oAnders)");
  EXPECT_EQ(ps->font(), "14.Courier New");
  EXPECT_EQ(gui::dumpValue(item(item(lang::objectGet(other, "aFont"), 1), 1)), "\"14.Courier New\"");
  // Without a form the space keeps its font.
  lang::setVariable("oProjekt", Value());
  Projekt_GraSetFont(space, Value(1), Value());
  EXPECT_EQ(ps->font(), "14.Courier New");
}

}  // namespace
}  // namespace qx::service::test
