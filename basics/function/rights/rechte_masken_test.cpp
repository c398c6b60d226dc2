// The rights editors driven through the demo installation's own mask
// records, run headless by the scripted driver: the user administration
// (user list "S-UP PW MITARB", user mask "S-UP PW MITA", password mask
// "PASSWORT1") and the classic lock editor (list "S-UP PW MVSUCHE", group
// choice "S-UP PW WAHL GR").
#include <gtest/gtest.h>


#include "basics/function/catalogue/qxads.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/passwort.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_testutil.h"
#include "basics/function/rights/sperreditor.h"
#include "basics/function/rights/verwaltung.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/classic/emaske_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/gui/runtime.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

class RightsScreens : public classic::test::LaufUmgebung {
 protected:
  void SetUp() override {
    LaufUmgebung::SetUp();
    dialogs::installHeadless();
    keptRights_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{
        "CP_TAB_SPERREN", "CP_SBGruppe", "CP_SBZuletz", "cpFilKode", "XP_ADS", "aINIQxDateien", "nCPx", "nCPy"});
    setPublic("nCPx", Value(0));
    setPublic("nCPy", Value(0));
    setPublic("CP_SBZuletz", Value("007"));
    setPublic("XP_ADS", NewQxADS());
    test::openDemoMaskTables([this](const std::string& f, const std::string& c) { write(f, c); });
    setPublic("aINIQxDateien", INIRead("[QXPW]\r\nDATEI=\"QXPW.DBF\"\r\nALIAS=\"PW\"\r\n"));
    write(kFile,
          "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n"
          "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}\r\n"
          "[MASKE-P-F]\r\nKUNDE.MSK B= {{\"0000065\",\"3\"}}\r\n");
    setPublic("CP_TAB_SPERREN", rights::readRightsFile(Passw_GetDateiName("", true)));
    pw_ = &makeTable("QXPW",
                     {{"SBNR", 'C', 5, 0},
                      {"NAME", 'C', 30, 0},
                      {"PASSWORT", 'C', 100, 0},
                      {"GRUPPE", 'C', 1, 0},
                      {"PERS_NR", 'C', 10, 0},
                      {"USICHT_JN", 'C', 1, 0}},
                     {}, "PW");
    table::WorkArea& z = makeTable("ZWIPOS", {{"X", 'C', 1, 0}});
    fill(z, std::vector<std::vector<Value>>(10, std::vector<Value>{Value("")}));
    fill(*pw_, {{Value("1"), Value("Chefin"), Value(Passw_Speicherform("ADMIN")), Value("A")},
                {Value("2"), Value("Bert"), Value(Passw_Speicherform("BERT")), Value("M")}});
  }
  void TearDown() override {
    lang::eval("DBCLOSEALL()");
    keptRights_.reset();
    LaufUmgebung::TearDown();
  }
  static Value key(int k) { return Value(static_cast<double>(k)); }
  static Value click(const char* caption) { return Value::array({Value("CLICK"), Value(caption)}); }
  std::string field(std::uint32_t rec, const char* name) {
    pw_->goTo(rec);
    Value v = pw_->get(name);
    return v.isText() ? v.text() : std::string();
  }

  static constexpr const char* kFile = "k/QX5/FIRMA1/QXUSER.SRR";
  table::WorkArea* pw_ = nullptr;
  std::unique_ptr<test::PublicsKept> keptRights_;
};

// An administrator adds a clerk in the list's mask: the record holds the
// typed number, name and group, and the password only as its hash.
TEST_F(RightsScreens, NewUserThroughTheListAndMaskStoresTheHash) {
  setPublic("CP_SBGruppe", Value("A"));
  const int enter = gui::key::kEnter;
  gui::driver::script(Value::array({click("Neu"), Value("42"), key(enter), Value("Zander"), key(enter), Value("m"),
                                    key(enter), Value("Kennwort9"), key(enter), click("Speichern"), click("Ende")}));
  EXPECT_TRUE(Passw_Verwaltung());
  ASSERT_EQ(pw_->lastRec(), 3u);
  EXPECT_EQ(field(3, "SBNR"), "42   ");
  EXPECT_EQ(field(3, "NAME").substr(0, 7), "Zander ");
  EXPECT_EQ(field(3, "GRUPPE"), "M");  // the mask's "@!" stores the code upper case
  EXPECT_EQ(textutil::trim(field(3, "PERS_NR")), "003");
  const std::string stored = field(3, "PASSWORT");
  EXPECT_TRUE(Passw_IstHash(stored));
  EXPECT_EQ(stored.find("Kennwort9"), std::string::npos);
  EXPECT_EQ(stored.find("KENNWORT9"), std::string::npos);
  EXPECT_TRUE(Passw_PasswortOk("Kennwort9", stored));
  EXPECT_FALSE(Passw_PasswortOk("Kennwort8", stored));
  EXPECT_EQ(publicText("CP_SBGruppe"), "A");
}

// A clerk outside the administrator group gets the list only with an
// administrator's password typed into "PASSWORT1"; the group is restored.
TEST_F(RightsScreens, OtherGroupsNeedAnAdministratorsPasswordInTheMask) {
  struct Case {
    const char* typed;
    bool listShown;
  } cases[] = {{"ADMIN", true}, {"BERT", false}, {"falsch", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    setPublic("CP_SBGruppe", Value("M"));
    // In the list, F1's mask is left at once: a record appended proves the list ran.
    const std::uint32_t before = pw_->lastRec();
    std::vector<Value> steps;
    if (*c.typed) steps.push_back(Value(c.typed));
    steps.push_back(key(gui::key::kEnter));
        if (c.listShown) {
      steps.push_back(click("Neu"));
      steps.push_back(click("Abbruch"));
      steps.push_back(click("Ende"));
    }
    gui::driver::script(Value::array(std::move(steps)));
    EXPECT_TRUE(Passw_Verwaltung());
    EXPECT_EQ(pw_->lastRec(), before + (c.listShown ? 1u : 0u));
    EXPECT_EQ(publicText("CP_SBGruppe"), "M");
    gui::driver::clearScript();
  }
}

// The lock editor on a form's command table: the list's button locks the
// row's command for the edited group, a second press frees it, and the
// rights file gets the result when the list ends; other groups' locks stay.
TEST_F(RightsScreens, LockEditorLocksACommandForAGroup) {
  const Value commands = Value::array({Value::array({Value("'Neu'"), Value(), Value(), Value(), Value(13)}),
                                       Value::array({Value("'Ende'"), Value(), Value(), Value(), Value(-9)}),
                                       Value::array({Value("'Drucken'"), Value(), Value(), Value(), Value(65)})});
  struct Case {
    const char* what;
    std::vector<Value> steps;
    const char* lockM;
    const char* lockB;
  } cases[] = {
      {"first group, first row", {click("Sperren"), click("Ende")}, "{{\"0000013\",\"1\"}}", "{{\"0000065\",\"3\"}}"},
      {"row locked and freed again", {click("Sperren"), click("Sperren"), click("Ende")}, "{}", "{{\"0000065\",\"3\"}}"},
      // The button acts on the row under the list's cursor, not on the first.
      {"second row after Down", {key(gui::key::kDown), click("Sperren"), click("Ende")}, "{{\"0000065\",\"1\"}}",
       "{{\"0000065\",\"3\"}}"},
      {"second row, then Up to the first",
       {key(gui::key::kDown), click("Sperren"), key(gui::key::kUp), click("Sperren"), click("Ende")},
       "{{\"0000065\",\"1\"},{\"0000013\",\"1\"}}", "{{\"0000065\",\"3\"}}"},
  };
  const std::string original = read(kFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write(kFile, original);
    setPublic("CP_TAB_SPERREN", rights::readRightsFile(Passw_GetDateiName("", true)));
    setPublic("CP_SBGruppe", Value("A"));
    gui::driver::script(Value::array(c.steps));
    EXPECT_EQ(Passw_Definition("P", "F", "KUNDE.MSK", "1", commands).asInt(), 0);
    gui::driver::clearScript();
    Value written = rights::readRightsText(read(kFile));
    EXPECT_EQ(Variable2Text(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK M")), c.lockM);
    EXPECT_EQ(Variable2Text(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK B")), c.lockB);
    EXPECT_EQ(publicText("CP_SBGruppe"), "A");
  }
}

// The lock editor's list has a row for every item whatever the scratch
// table ZWIPOS holds: too few records are topped up, and without a ZWIPOS
// the editor opens one of its own in the temp folder for the list's run.
TEST_F(RightsScreens, LockEditorListReachesEveryItemWhateverZwiposHolds) {
  const Value commands = Value::array({Value::array({Value("'Neu'"), Value(), Value(), Value(), Value(13)}),
                                       Value::array({Value("'Drucken'"), Value(), Value(), Value(), Value(65)}),
                                       Value::array({Value("'Suchen'"), Value(), Value(), Value(), Value(66)})});
  struct Case {
    const char* what;
    int records;  // -1: no ZWIPOS open
  } cases[] = {{"one record", 1}, {"no ZWIPOS", -1}};
  const std::string original = read(kFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    lang::eval("IF(SELECT('ZWIPOS') > 0, ZWIPOS->(DBCLOSEAREA()), nil)");
    if (c.records >= 0) {
      table::WorkArea& z = makeTable(std::string("ZW") + std::to_string(c.records), {{"X", 'C', 1, 0}}, {}, "ZWIPOS");
      fill(z, std::vector<std::vector<Value>>(static_cast<std::size_t>(c.records), std::vector<Value>{Value("")}));
    }
    write(kFile, original);
    setPublic("CP_TAB_SPERREN", rights::readRightsFile(Passw_GetDateiName("", true)));
    setPublic("CP_SBGruppe", Value("A"));
    gui::driver::script(Value::array({key(gui::key::kDown), key(gui::key::kDown), click("Sperren"), click("Ende")}));
    EXPECT_EQ(Passw_Definition("P", "F", "KUNDE.MSK", "1", commands).asInt(), 0);
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    gui::driver::clearScript();
    Value written = rights::readRightsText(read(kFile));
    EXPECT_EQ(Variable2Text(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK M")), "{{\"0000066\",\"1\"}}");
    EXPECT_EQ(table::areaByAlias("ZWIPOS") != nullptr, c.records >= 0) << "the editor's own table is closed again";
  }
}

// The user administration's group list reaches every group too: with a
// ZWIPOS of one record, Down twice still moves the clerk into the third
// group (not the first, the administrators).
TEST_F(RightsScreens, GroupListOfTheAdministrationReachesEveryGroup) {
  lang::eval("ZWIPOS->(DBCLOSEAREA())");
  table::WorkArea& z = makeTable("ZW1", {{"X", 'C', 1, 0}}, {}, "ZWIPOS");
  fill(z, {{Value("")}});
  setPublic("CP_SBGruppe", Value("A"));
  // The list is in name order: Bert first.
  gui::driver::script(Value::array({click("Gruppe"), key(gui::key::kDown), key(gui::key::kDown), click("Uebernehmen"),
                                    click("Ende")}));
  EXPECT_TRUE(Passw_Verwaltung());
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  gui::driver::clearScript();
  EXPECT_EQ(field(2, "GRUPPE"), "B");
  EXPECT_EQ(field(1, "GRUPPE"), "A");
}

// The typed password is shown as stars, as in the login form, and one
// that another clerk already has is refused (the login finds the clerk by
// his password alone); a clerk may type his own again.
TEST_F(RightsScreens, TypedPasswordIsHiddenAndMustBeUnique) {
  setPublic("CP_SBGruppe", Value("A"));
  setPublic("cTestMaske", Value(""));
  const int enter = gui::key::kEnter;
  const Value dump = Value::array({Value("EVAL"), Value("cTestMaske := GuiTestDump()")});
  dialogs::scriptMsgBoxAnswer(Value(1));
  gui::driver::script(Value::array({click("Neu"), Value("43"), key(enter), Value("Zora"), key(enter), Value("m"),
                                    key(enter), Value("BERT"), dump, key(enter), click("Speichern"), click("Ende")}));
  EXPECT_TRUE(Passw_Verwaltung());
  EXPECT_EQ(gui::driver::stepsLeft(), 0);
  gui::driver::clearScript();
  const std::string shown = publicText("cTestMaske");
  EXPECT_NE(shown.find("buffer=\"****"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("BERT"), std::string::npos) << shown;
  ASSERT_EQ(pw_->lastRec(), 3u);
  EXPECT_EQ(textutil::trim(field(3, "PASSWORT")), "");
  bool told = false;
  for (const auto& b : dialogs::messageBoxes()) told = told || b.text.find("anderer Mitarbeiter") != std::string::npos;
  EXPECT_TRUE(told);

  // Bert (first in the list, by name) types his own password again.
  const std::string before = field(2, "PASSWORT");
  gui::driver::script(Value::array({click("Aendern"), key(enter), key(enter), key(enter), Value("BERT"), key(enter),
                                    click("Speichern"), click("Ende")}));
  EXPECT_TRUE(Passw_Verwaltung());
  gui::driver::clearScript();
  EXPECT_NE(field(2, "PASSWORT"), before);
  EXPECT_TRUE(Passw_PasswortOk("BERT", field(2, "PASSWORT")));
  setPublic("cTestMaske", Value());
}

// A blank group is no administrators' group: a clerk of such a group has
// no rights, not even in the administrator-password mask (only Esc leaves
// it), and his password opens the list for nobody.
TEST_F(RightsScreens, BlankGroupIsNoAdministrator) {
  fill(*pw_, {{Value("3"), Value("Leer"), Value(Passw_Speicherform("LEER")), Value(" ")}});
  struct Case {
    const char* group;
    std::vector<Value> steps;
  } cases[] = {{"", {key(27)}}, {"M", {Value("LEER"), key(gui::key::kEnter)}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    setPublic("CP_SBGruppe", Value(c.group));
    const std::uint32_t before = pw_->lastRec();
    gui::takeShownLog();
    gui::driver::script(Value::array(c.steps));
    EXPECT_TRUE(Passw_Verwaltung());
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    gui::driver::clearScript();
    const std::vector<std::string> shown = gui::takeShownLog();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Administrator-Passwort");  // not the list
    EXPECT_EQ(pw_->lastRec(), before);
    EXPECT_EQ(publicText("CP_SBGruppe"), c.group);
  }
}

}  // namespace
}  // namespace qx
