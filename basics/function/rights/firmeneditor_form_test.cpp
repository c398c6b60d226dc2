// The company rights editor run through the demo installation's form
// QXPROJEKT_SPERREN.MSK and its classic "SPERR ..." masks, headless with the
// form runner, the real element builders, the form list browser and the
// scripted driver, over company rights tables of the test's own
// installation (the demo names no QXSP_* table, since a catalogue entry for
// QXSP_P switches the login to the company rights model).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/rights/firmeneditor.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_testutil.h"
#include "basics/masken/classic/emaske.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

class CompanyEditorForm : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    dialogs::installHeadless();
    kept_ = std::make_unique<test::PublicsKept>(
        std::vector<std::string>{"CP_SBGruppe", "CP_TAB_SPERREN", "CP_SBZuletz", "nCPx", "nCPy"});
    setPublic("CP_SBGruppe", Value("A"));
    setPublic("nCPx", Value(0));
    setPublic("nCPy", Value(0));
  }
  void TearDown() override {
    kept_.reset();
    RealBuildersFormTest::TearDown();
  }

  // Creates the table in the company folder with one index file per key
  // and opens it shared under the alias.
  static table::WorkArea& makeTable(const std::string& name, const table::Structure& s,
                                    const std::vector<std::string>& keys, const std::string& alias) {
    const std::string path = "K:\\QX5\\FIRMA1\\" + name;
    table::createTable(path, s);
    table::WorkArea* a = table::useArea(true, "", path, alias, true);
    for (std::size_t i = 0; i < keys.size(); ++i) a->orderCreate(path + std::to_string(i + 1), keys[i], {}, false);
    a->orderListClear();
    for (std::size_t i = 0; i < keys.size(); ++i) a->orderListAdd(path + std::to_string(i + 1));
    if (!keys.empty()) a->setOrder(1);
    return *a;
  }
  static void fill(table::WorkArea& a, const std::vector<std::vector<Value>>& rows) {
    for (const auto& r : rows) {
      ASSERT_TRUE(a.append());
      for (std::size_t i = 0; i < r.size(); ++i) a.put(static_cast<int>(i + 1), r[i]);
    }
    a.unlock();
    a.goTop();
  }

  // The installation: the demo's classic masks, the editor's form and the
  // company rights tables of two groups and one user, one mask of three
  // commands, in two companies.
  void install() {
    test::openDemoMaskTables([this](const std::string& f, const std::string& c) { write(f, c); });
    classic::MaskenFensterRegistrieren();
    writeMask("QXPROJEKT_SPERREN.MSK",
              os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/QXPROJEKT_SPERREN.MSK"));
    table::WorkArea& f = makeTable("QXFIRMA", {{"NAME", 'C', 10, 0}}, {}, "FIRMA");
    fill(f, {{Value("Eins")}, {Value("Zwei")}});
    table::WorkArea& k = makeTable("QXSP_K", test::spKopfFields(), {"ART+NAME+FART", "ART+FART+NAME"}, "SPKOPF");
    fill(k, {{Value("S"), Value("M"), Value("FI BUCH"), Value("Buchungsliste")}});
    // Commands as wide as the installation's (the spreadsheet list's 40).
    table::Structure pos = test::spPosFields();
    for (table::FieldDef& d : pos)
      if (d.name == "BEFEHL") d.len = 40;
    table::WorkArea& p = makeTable("QXSP_P", pos,
                                   {"FIRMA+KEY1+KEY2+ART+NAME+FART+BEFEHL", "FIRMA+KEY1+KEY2+ART+SORT"}, "SPPOS");
    const char* commands[][3] = {{"NEU", "Neu", "001"}, {"SUCH", "Suchen", "002"}, {"DRUCK", "Drucken", "003"}};
    for (const char* firma : {" 1", " 2"})
      for (const char* who : {"GM", "GV", "U002"})
        for (const auto& c : commands)
          fill(p, {{Value(firma), Value(std::string(1, who[0])), Value(std::string(who + 1)), Value("S"),
                    Value("FI BUCH"), Value("M"), Value(c[0]), Value("N"), Value("N"), Value("N"), Value(c[1]),
                    Value(""), Value(c[2]), Value("N")}});
    table::WorkArea& g = makeTable("QXSP_GR", test::spGrFields(), {"KEY1+KEY2"}, "SPGR");
    fill(g, {{Value("G"), Value("M"), Value("Mitarbeiter"), Value(" ")},
             {Value("G"), Value("V"), Value("Vertreter"), Value(" ")},
             {Value("U"), Value("002"), Value("Bert"), Value(" ")}});
  }

  // Runs the editor on the mask with the steps; a runtime error fails the
  // test with the error log.
  void run(std::vector<Value> steps) {
    gui::driver::script(Value::array(std::move(steps)));
    try {
      Sperr_Definition(Value("S"), Value("M"), Value("FI BUCH"));
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << errorLog();
    }
    EXPECT_EQ(gui::driver::stepsLeft(), 0) << gui::driver::dump();
    gui::driver::clearScript();
  }

  // The key2 of the SPGR rows marked changed, in table order.
  static std::string marked() {
    std::string out;
    table::WorkArea* g = table::areaByAlias("SPGR");
    g->setOrder(0);
    for (g->goTop(); !g->eof(); g->skip(1))
      if (g->get("GEAENDERT").text() == "J") out += (out.empty() ? "" : ",") + rights::trimmed(g->get("KEY2").text());
    return out;
  }

  static Value key(int k) { return Value(static_cast<double>(k)); }
  static Value click(const char* name) { return Value::array({Value("CLICK"), Value(name)}); }

  std::unique_ptr<test::PublicsKept> kept_;
};

constexpr int kF = gui::key::kF1 - 1;
constexpr int kDown = gui::key::kDown, kRight = gui::key::kRight, kLeft = gui::key::kLeft;

// F5, F6 and F7 in the commands list switch the lock flags of the command
// under the cursor, for the group or user and the company under the other
// lists' cursors; the row notes the change and its group or user is marked
// for the next export of changes.  The lists start with the groups list;
// Right and Left step to the next and previous list.
TEST_F(CompanyEditorForm, FunctionKeysSwitchTheFlagsOfTheCommandUnderTheCursors) {
  struct Case {
    const char* what;
    std::vector<Value> steps;
    std::vector<std::string> changed;  // rows with a flag set or a change noted
    const char* marked;                // SPGR rows marked changed
  } cases[] = {
      {"first command, first group", {key(kRight), key(kRight), key(kF + 5), key(27)},
       {" 1GM NEU:JNN:geaendert"}, "M"},
      {"second command", {key(kRight), key(kRight), key(kDown), key(kF + 6), key(27)},
       {" 1GM SUCH:NJN:geaendert"}, "M"},
      {"switched on and off again", {key(kRight), key(kRight), key(kDown), key(kDown), key(kF + 7), key(kF + 7), key(27)},
       {" 1GM DRUCK:NNN:geaendert"}, "M"},
      {"second group", {key(kDown), key(kRight), key(kRight), key(kDown), key(kF + 7), key(27)},
       {" 1GV SUCH:NNJ:geaendert"}, "V"},
      {"single user", {key(kDown), key(kDown), key(kRight), key(kRight), key(kF + 5), key(27)},
       {" 1U002 NEU:JNN:geaendert"}, "002"},
      {"second company", {key(kRight), key(kRight), key(kRight), key(kDown), key(kLeft), key(kF + 5), key(27)},
       {" 2GM NEU:JNN:geaendert"}, "M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os::test::inFreshProcess([&] {
      install();
      run(c.steps);
      std::vector<std::string> changed;
      for (const std::string& r : test::commandRows(true))
        if (r.find('J') != std::string::npos || r.back() != ':') changed.push_back(r);
      EXPECT_EQ(changed, c.changed) << errorLog();
      EXPECT_EQ(marked(), c.marked);
    });
  }
}

// "Neue Gruppe" runs the dispatcher with the classic mask "SPERR NEU GR":
// the group typed there gets its row and a copy of the source group's
// commands in every company, flags included and the change note emptied;
// an identifier of the administrator's letter is refused.
TEST_F(CompanyEditorForm, NewGroupThroughItsMaskCopiesTheSourceGroup) {
  struct Case {
    const char* what;
    const char* id;
    std::vector<std::string> groupRows;  // key1 key2 name geaendert
    std::size_t commandRows;
    const char* message;  // its box is closed with Enter
  } cases[] = {
      {"copied from M", "B",
       {"GM Mitarbeiter J", "GV Vertreter ", "U002 Bert ", "GB Buchhaltung J"}, 24, ""},
      {"administrator's letter", "A1", {"GM Mitarbeiter J", "GV Vertreter ", "U002 Bert "}, 18,
       "A ist f\x81r Administrator reserviert, bitte andere Buchstaben verwenden !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os::test::inFreshProcess([&] {
      install();
      // The first command of group M locked first, then back to the groups list.
      std::vector<Value> steps{key(kRight), key(kRight), key(kF + 5), key(kLeft), key(kLeft), click("NEUGRUPPE"), Value(c.id),
           key(gui::key::kEnter), Value("Buchhaltung"), key(gui::key::kEnter), click("Ok")};
      if (*c.message) steps.push_back(key(gui::key::kEnter));
      steps.push_back(key(27));
      run(steps);
      std::vector<std::string> groups;
      table::WorkArea* g = table::areaByAlias("SPGR");
      g->setOrder(0);
      for (g->goTop(); !g->eof(); g->skip(1))
        groups.push_back(g->get("KEY1").text() + rights::trimmed(g->get("KEY2").text()) + " " +
                         rights::trimmed(g->get("NAME").text()) + " " + rights::trimmed(g->get("GEAENDERT").text()));
      EXPECT_EQ(groups, c.groupRows);
      const std::vector<std::string> all = test::commandRows(true);
      EXPECT_EQ(all.size(), c.commandRows);
      const std::vector<std::string> messages = [] {
        std::vector<std::string> m;
        for (const auto& b : dialogs::messageBoxes()) m.push_back(b.text);
        return m;
      }();
      EXPECT_EQ(messages.empty() ? std::string() : messages.back(), c.message);
      if (c.commandRows == 24) {
        EXPECT_EQ(all[18], " 1GB NEU:JNN:");
        EXPECT_EQ(all[21], " 2GB NEU:NNN:");
      }
    });
  }
}

// "Masken einlesen" imports the commands of every mask again: a mask of the
// demo's search lists without command rows gets one row per button for
// every group and user in every company, all flags free; the rows there
// stay as they were.
TEST_F(CompanyEditorForm, ReadingTheMasksAgainAddsTheRowsOfTheirCommands) {
  os::test::inFreshProcess([&] {
    install();
    table::WorkArea* k = table::areaByAlias("SPKOPF");
    ASSERT_TRUE(k->append());
    k->put("ART", Value("S"));
    k->put("FART", Value("M"));
    k->put("NAME", Value("S-UP PW MITARB"));
    k->unlock();
    run({click("NEUEINLESEN"), key(27)});
    const std::vector<std::string> all = test::commandRows(true);
    ASSERT_EQ(all.size(), 18u + 6u * 6u) << errorLog();
    std::vector<std::string> firstGroup(all.begin() + 18, all.begin() + 24);
    EXPECT_EQ(firstGroup, (std::vector<std::string>{" 1GM PASSW_MITA(28):NNN:", " 1GM PASSW_MITA(-1):NNN:",
                                                    " 1GM PASSW_MITA(-4):NNN:", " 1GM PASSW_MITA(-5):NNN:",
                                                    " 1GM PASSW_MITA(-6):NNN:", " 1GM =27:NNN:"}));
    EXPECT_EQ(all.back(), " 2U002 =27:NNN:");
  });
}

// F4 in the groups list removes the group under the cursor after the
// confirmation mask "SPERR LOESCH GR": its rows go in every company, its
// row stays marked "1" for the next activation; "Abbruch" or Esc keeps
// all, and the form goes on to take its own keys.
TEST_F(CompanyEditorForm, RemovingTheGroupUnderTheCursorAfterItsConfirmation) {
  struct Case {
    const char* what;
    Value answer;
    const char* groupRows;  // key1 key2 of SPGR
    std::size_t commandRows;
  } cases[] = {{"confirmed", click("Ok"), "GM 1V U002 ", 12},
               {"Abbruch in the mask", click("Abbruch"), "GM GV U002 ", 18},
               // Esc leaves the mask; the next Esc closes the form.
               {"Esc in the mask", key(27), "GM GV U002 ", 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    os::test::inFreshProcess([&] {
      install();
      run({key(kDown), key(kF + 4), c.answer, key(27)});
      std::string groups;
      table::WorkArea* g = table::areaByAlias("SPGR");
      g->setOrder(0);
      for (g->goTop(); !g->eof(); g->skip(1)) groups += g->get("KEY1").text() + rights::trimmed(g->get("KEY2").text()) + " ";
      EXPECT_EQ(groups, c.groupRows);
      const std::vector<std::string> all = test::commandRows(true);
      EXPECT_EQ(all.size(), c.commandRows);
      if (c.commandRows == 12) {
        for (const std::string& r : all) EXPECT_EQ(r.find("GV "), std::string::npos) << r;
      }
    });
  }
}

// The companies list shows a row per company and its cursor reaches each
// of them: with four companies all four stand in the list at once, and the
// groups list beside it still shows every group and user.
TEST_F(CompanyEditorForm, TheCompaniesListShowsEveryCompanyOfAFew) {
  os::test::inFreshProcess([&] {
    install();
    table::WorkArea* f = table::areaByAlias("FIRMA");
    fill(*f, {{Value("Drei")}, {Value("Vier")}});
    // The rows each list holds, then how many of them its cursor reaches.
    const char* note =
        "AEVAL({4, 1}, {|n| AEVAL(oProjekt:aBrowser[n]:aDaten, "
        "{|r| IF(r[1] > 0, cSeen := cSeen + TRIM(r[2][1][1]) + ';', nil)}), "
        "cSeen := cSeen + STR(oProjekt:aBrowser[n]:nMaxCursorZeilen, 1) + ' '})";
    run({Value::array({Value("EVAL"), Value(note)}), key(27)});
    EXPECT_EQ(lang::getVariable("cSeen").text(), "Firma  1;Firma  2;Firma  3;Firma  4;4 G M   Mitarbeiter;G V   Vertreter;U 002 Bert;6 ")
        << errorLog();
  });
}

}  // namespace
}  // namespace qx
