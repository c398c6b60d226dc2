// A form with a list browser run headless through the form runner and the
// real element builders, driven by the scripted driver: the browser's
// sections are generated from its BROWSER- keys, rows load and scroll, a
// header click sorts, Esc ends the form, and the caller's table is as it was.
#include <gtest/gtest.h>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/masken/browser/browser_testutil.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::browser::test {
namespace {

using lang::Value;

class BrowserForm : public forms::test::RealBuildersFormTest {
 protected:
  void makeTable(int n) {
    table::WorkArea* a = kundeTable(n, [](int i) {
      return std::string(1, static_cast<char>('Z' - (i - 1) % 26)) + std::to_string(i);
    });
    a->orderCreate("C:\\QX5\\TEMP\\KNAME", "NAME", Value(), false);
    a->setOrder(1);
    a->goTo(7);
  }
  // The position table of the dialogs (alias ZWIPOS), 30 records.
  static void openPositions() {
    lang::eval("DBCREATE('C:\\QX5\\TEMP\\QXZWIPOS', {{'NR','N',3,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\QXZWIPOS', 'ZWIPOS')");
    for (int i = 0; i < 30; ++i) lang::eval("ZWIPOS->(DBAPPEND())");
  }
  // Runs the form; a runtime error (such as a script that ran out while a
  // form still waits) fails the test with what was noted so far.
  void run(const char* mask) {
    try {
      forms::QXPROJEKT(Value(mask));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
    }
  }
};

const char* kMask =
    "[HAUPTMASKE]\n"
    "POSSIZE = {{0,0},{80,30}}\n"
    "[LISTE]\n"
    "POSSIZE = {{0,0},{70,20}}\n"
    "BROWSER-NR = 1\n"
    "ALIAS = 'KUNDE'\n"
    "GOTO = -2\n"
    "KOPF-SORTIERUNG = {0, 1}\n"
    "BROWSER-KOPF = {{'\"Nr\"',8},{'\"Name\"',14}}\n"
    "BROWSER-POS = {{'KUNDE->NR',8},{'KUNDE->NAME',14}}\n";

// What the browser shows, noted while the form runs.
const char* kNote =
    "cSeen := cSeen + ALLTRIM(STR(oProjekt:aBrowser[1]:aDaten[1][1])) + '/' + "
    "ALLTRIM(STR(oProjekt:aBrowser[1]:aAktCursorPosition[1])) + ' '";

TEST_F(BrowserForm, RowsLoadScrollSortAndTheFormEnds) {
  os::test::inFreshProcess([&] {
    makeTable(60);
    writeMask("LISTE.MSK", kMask);
    const Value note = Value::array({Value("EVAL"), Value(kNote)});
    gui::driver::script(Value::array({note, Value(gui::key::kDown), Value(gui::key::kDown), note,
                                      Value(gui::key::kPgDn), note, Value(gui::key::kEnd), note,
                                      Value::array({Value("EVAL"), Value("oProjekt:aBrowser[1]:sort(2)")}), note,
                                      Value::array({Value("EVAL"), Value("cSeen := cSeen + ALLTRIM(KUNDE->NAME)")}),
                                      Value(27)}));
    forms::QXPROJEKT(Value("LISTE.MSK"));
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27) << errorLog();
    const std::string seen = lang::getVariable("cSeen").text();
    // 19 rows, the last cut off (18 reachable): the first page from record
    // 1, two rows down, a page on (record 19 first), the end (the last
    // 19 - 3 records), then in name order with the cursor record S60 kept on
    // its row.
    EXPECT_EQ(seen, "1/1 1/3 19/3 45/16 15/16 S60") << seen;
    table::WorkArea* a = table::areaByAlias("KUNDE");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->order(), 1);  // the order the caller had
    EXPECT_EQ(a->orderCount(), 1);
  });
}

const char* kTypeAheadMask =
    "[HAUPTMASKE]\n"
    "POSSIZE = {{0,0},{80,30}}\n"
    "[LISTE]\n"
    "POSSIZE = {{0,0},{70,20}}\n"
    "BROWSER-NR = 1\n"
    "ALIAS = 'KUNDE'\n"
    "INDEXORDER = 1\n"
    "GOTO = -2\n"
    "KOPF-SORTIERUNG = {{1, '', 10, 'Name', '@!', nil, '/AUTOSEEK=1'}}\n"
    "BROWSER-KOPF = {{'\"Name\"',14}}\n"
    "BROWSER-POS = {{'KUNDE->NAME',14}}\n";

const char* kHeaderMask =
    "[HAUPTMASKE]\n"
    "POSSIZE = {{0,0},{80,30}}\n"
    "[LISTE]\n"
    "POSSIZE = {{0,0},{70,20}}\n"
    "BROWSER-NR = 1\n"
    "ALIAS = 'KUNDE'\n"
    "GOTO = -2\n"
    "KOPF-SORTIERUNG = {0, {1, '', 10, 'Name', '@!', 'cSuche'}}\n"
    "BROWSER-KOPF = {{'\"Nr\"',8},{'\"Name\"',14}}\n"
    "BROWSER-POS = {{'KUNDE->NR',8},{'KUNDE->NAME',14}}\n";

TEST_F(BrowserForm, HeaderClicksSortAndThenSearch) {
  os::test::inFreshProcess([&] {
    makeTable(60);
    writeMask("LISTE.MSK", kHeaderMask);
    qx::test::PublicsKept kept({"cSuche"});
    setPublic("cSuche", Value("S3"));  // the column's text expression
    const Value note = Value::array({Value("EVAL"), Value("cSeen := cSeen + ALLTRIM(KUNDE->NAME) + ' '")});
    gui::driver::script(Value::array({Value::array({Value("CLICK"), Value("Name")}), Value(gui::key::kHome), note,
                                      Value::array({Value("CLICK"), Value("Name")}), note, Value(27)}));
    run("LISTE.MSK");
    // The first click sorts by name (the first name in that order: A26);
    // the second, on the active column, seeks the text of the column's
    // expression: the first name beginning with it.
    EXPECT_EQ(lang::getVariable("cSeen").text(), "A26 S34 ") << errorLog();
  });
}

TEST_F(BrowserForm, ATypedLetterOpensTheSearchWindowWhichSeeksAndReturns) {
  os::test::inFreshProcess([&] {
    makeTable(60);
    writeMask("TIPP.MSK", kTypeAheadMask);
    const char* noteFirst = "cSeen := cSeen + ALLTRIM(KUNDE->NAME) + ' ' + oProjekt:cProjINIDateiName + ' '";
    gui::driver::script(Value::array({Value("s"), Value::array({Value("WAIT"), Value(60)}),
                                      Value::array({Value("EVAL"), Value(noteFirst)}), Value(13),
                                      Value::array({Value("EVAL"), Value(noteFirst)}), Value(27)}));
    forms::QXPROJEKT(Value("TIPP.MSK"));
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27) << errorLog();
    // In the search window after the pause: the browser stands on the first
    // name beginning with S (in name order S34, S60, S8); after Return the
    // list form goes on with it.
    EXPECT_EQ(lang::getVariable("cSeen").text(), "S34 QxEingabe S34 TIPP.MSK ") << errorLog();
  });
}

TEST_F(BrowserForm, EscInTheSearchWindowPutsTheBrowserBack) {
  os::test::inFreshProcess([&] {
    makeTable(60);
    writeMask("TIPP.MSK", kTypeAheadMask);
    const char* note = "cSeen := cSeen + ALLTRIM(KUNDE->NAME) + ' '";
    gui::driver::script(Value::array({Value::array({Value("EVAL"), Value(note)}), Value("s"),
                                      Value::array({Value("WAIT"), Value(60)}),
                                      Value::array({Value("EVAL"), Value(note)}), Value(27),
                                      Value::array({Value("EVAL"), Value(note)}), Value(27)}));
    forms::QXPROJEKT(Value("TIPP.MSK"));
    EXPECT_EQ(lang::getVariable("cSeen").text(), "A26 S34 A26 ") << errorLog();
  });
}

TEST_F(BrowserForm, ColumnOrderDialogMovesTheColumnOfTheCursorRow) {
  os::test::inFreshProcess([&] {
    makeTable(10);
    openPositions();
    writeMask("LISTE.MSK", kMask);
    writeMask("QXPROJEKT_BROWSER_SORT.MSK",
              os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPROJEKT_BROWSER_SORT.MSK"));
    qx::test::PublicsKept kept({"aReihe"});
    setPublic("aReihe", lang::eval("{1, 2}"));
    const char* inDialog =
        "cSeen := cSeen + Array2Text(aReihenFolge) + ALLTRIM(STR(oProjekt:aBrowser[1]:aAktCursorPosition[1])) + "
        "ALLTRIM(oProjekt:aBrowser[1]:aDaten[1][2][1][1]) + ' '";
    gui::driver::script(Value::array({Value::array({Value("EVAL"), Value("Projekt_SpaltenSort('aReihe')")}),
                                      Value(gui::key::kDown), Value(gui::key::kF1 + 4),
                                      Value::array({Value("EVAL"), Value(inDialog)}), Value(13),
                                      Value::array({Value("EVAL"), Value("cSeen := cSeen + Array2Text(aReihe)")}),
                                      Value(27)}));
    run("LISTE.MSK");
    // In the dialog: the column "Name" moved up, the cursor with it; after
    // Return the caller's order variable holds the new order.
    EXPECT_EQ(lang::getVariable("cSeen").text(), "{2,1}1Name {2,1}") << errorLog();
  });
}

TEST_F(BrowserForm, FontDialogHandsTheChosenRowBack) {
  os::test::inFreshProcess([&] {
    makeTable(10);
    openPositions();
    writeMask("LISTE.MSK", kMask);
    qx::test::PublicsKept kept({"nGewaehlt"});
    setPublic("nGewaehlt", Value(0));
    writeMask("QXPROJEKT_SCHRIFTEN.MSK",
              os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPROJEKT_SCHRIFTEN.MSK"));
    const char* inDialog =
        "cSeen := cSeen + ALLTRIM(STR(oProjekt:aBrowser[1]:nStopZeile)) + '=' + "
        "ALLTRIM(STR(LEN(ARR_PROJEKT_SCHRIFTEN))) + ' '";
    gui::driver::script(
        Value::array({Value::array({Value("EVAL"), Value("INISet(AP_Projekt, 'PARAMETER', 'FONT-TABELLE', "
                                                         "{{'8.Arial',,.F.,1,1},{'9.Arial',,.T.,1,1},"
                                                         "{'10.Arial',,.F.,1,1},{'12.Arial',,.F.,1,1}})")}),
                      Value::array({Value("EVAL"), Value("nGewaehlt := Projekt_SchriftenVar(1)")}),
                      Value::array({Value("EVAL"), Value(inDialog)}), Value(gui::key::kDown),
                      Value(gui::key::kDown), Value(13), Value(27)}));
    run("LISTE.MSK");
    // One row per font of the table; the third row chosen: font number 3.
    const std::string seen = lang::getVariable("cSeen").text();
    EXPECT_EQ(lang::getVariable("nGewaehlt").asInt(), 3) << seen << errorLog();
    EXPECT_EQ(seen, "4=4 ");
  });
}

}  // namespace
}  // namespace qx::browser::test
