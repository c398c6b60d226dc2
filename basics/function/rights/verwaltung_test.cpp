// User and group administration, with the user list and masks as doubles
// that do what a clerk would.
#include "basics/function/rights/verwaltung.h"

#include <gtest/gtest.h>

#include "basics/function/catalogue/qxads.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/passwort.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_screens_testutil.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

const char* kRights =
    "[SACHBEARBEITER]\r\n"
    "Check= \"J\"\r\n"
    "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}\r\n"
    "[MASKE-S-M]\r\n"
    "FI BUCH M= {{\"**\",\"1\"}}\r\n"
    "FI BUCHM= {{\"NEU\",\"1\"}}\r\n"
    "FI KTO B= {{\"NEU\",\"3\"}}\r\n";

class Administration : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    kept_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{
        "CP_TAB_SPERREN", "CP_SBGruppe", "CP_SBZuletz", "n_lkey", "cpFilKode", "XP_ADS"});
    setPublic("CP_SBZuletz", Value("007"));
    setPublic("n_lkey", Value(0));
    setPublic("XP_ADS", NewQxADS());
    setPublic("aINIQxDateien", INIRead("[QXPW]\r\nDATEI=\"QXPW.DBF\"\r\nALIAS=\"PW\"\r\n"));
    table::WorkArea& z = makeTable("ZWIPOS", {{"X", 'C', 1, 0}});
    fill(z, std::vector<std::vector<Value>>(10, std::vector<Value>{Value("")}));
    write(kFile, kRights);
    setPublic("CP_TAB_SPERREN", rights::readRightsFile(Passw_GetDateiName("", true)));
    screens_ = std::make_unique<test::ScreenDoubles>();
  }
  void TearDown() override {
    screens_.reset();
    kept_.reset();
    RecordTables::TearDown();
  }
  // QXPW with sbnr, name, passwort, gruppe, pers_nr, usicht_jn, eintritt, austritt.
  table::WorkArea& users(const std::vector<std::vector<Value>>& rows) {
    table::WorkArea& a = makeTable("QXPW",
                                   {{"SBNR", 'C', 3, 0},
                                    {"NAME", 'C', 20, 0},
                                    {"PASSWORT", 'C', 100, 0},
                                    {"GRUPPE", 'C', 1, 0},
                                    {"PERS_NR", 'C', 3, 0},
                                    {"USICHT_JN", 'C', 1, 0},
                                    {"EINTRITT", 'C', 8, 0},
                                    {"AUSTRITT", 'C', 8, 0}},
                                   {}, "PW");
    fill(a, rows);
    return a;
  }
  static std::string text(table::WorkArea& a, const char* f) { return a.get(f).text(); }
  static std::vector<std::string> messages() { return test::ScreenDoubles::messages(); }
  std::string fileValue(const char* section, const char* key) const {
    return Variable2Text(rights::rightsValue(rights::readRightsText(read(kFile)), section, key));
  }

  static constexpr const char* kFile = "k/QX5/FIRMA1/QXUSER.SRR";
  std::unique_ptr<test::PublicsKept> kept_;
  std::unique_ptr<test::ScreenDoubles> screens_;
};

TEST_F(Administration, AnotherGroupNeedsTheFirstMatchingPasswordToBeAnAdministrators) {
  struct Case {
    const char* what;
    const char* typed;
    bool listShown;
  } cases[] = {
      {"an administrator's password", "chef", true},
      {"the first match is of group M", "gleich", false},
      {"a wrong password", "nichts", false},
      {"no password", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table::closeAll();
    users({{Value("001"), Value("Mara"), Value(Passw_Speicherform("gleich")), Value("M")},
           {Value("002"), Value("Chef"), Value(Passw_Speicherform("chef")), Value("A")},
           {Value("003"), Value("Adam"), Value(Passw_Speicherform("gleich")), Value(" ")}});
    table::closeArea();
    dialogs::reset();
    setPublic("CP_SBGruppe", Value("M"));
    std::string groupInList;
    screens_->on("PASSWORT1", [&] { lang::setVariable("c_pw", Value(c.typed)); });
    screens_->on("S-UP PW MITARB", [&] { groupInList = publicText("CP_SBGruppe"); });
    screens_->shown.clear();
    EXPECT_TRUE(Passw_Verwaltung());
    EXPECT_EQ(groupInList, c.listShown ? "A" : "");
    EXPECT_EQ(dialogs::menuMasks(), c.listShown ? std::vector<std::string>{} : std::vector<std::string>{"GESPERRT"});
    EXPECT_EQ(publicText("CP_SBGruppe"), "M");
    EXPECT_EQ(table::areaByAlias("PW"), nullptr);
  }
}

TEST_F(Administration, NewAndChangedUsersStoreOnlyTheHashOfATypedPassword) {
  table::WorkArea& pw = users({{Value("001"), Value("Anna"), Value(Passw_Speicherform("alt")), Value("A")}});
  // A new user with a password: its stored form, and the personnel number.
  screens_->on("S-UP PW MITA", [&] {
    pw.put("SBNR", Value("002"));
    pw.put("NAME", Value("Bert"));
    lang::setVariable("cPasswortNeu", Value("geheim"));
    test::ScreenDoubles::key(-9);
  });
  EXPECT_EQ(Passw_MitA(28), 9);
  pw.goTo(2);
  EXPECT_TRUE(Passw_IstHash(text(pw, "PASSWORT")));
  EXPECT_TRUE(Passw_PasswortOk("GEHEIM", text(pw, "PASSWORT")));
  EXPECT_EQ(text(pw, "PERS_NR"), "002");
  // A change without a typed password keeps the stored one.
  const std::string before = text(pw, "PASSWORT");
  screens_->on("S-UP PW MITA", [&] { pw.put("NAME", Value("Berta")); });
  Passw_MitA(-1);
  pw.goTo(2);
  EXPECT_EQ(text(pw, "PASSWORT"), before);
  EXPECT_EQ(text(pw, "NAME").substr(0, 5), "Berta");
  // Esc in the new-user mask keeps the appended record, blank but for pers_nr.
  screens_->on("S-UP PW MITA", [] {});
  Passw_MitA(28);
  pw.goTo(3);
  EXPECT_EQ(text(pw, "SBNR"), "   ");
  EXPECT_EQ(text(pw, "PERS_NR"), "003");
}

// A personnel number that does not fit its field and a password field too
// narrow for the stored form are refused with a message.
TEST_F(Administration, ValuesThatDoNotFitAreRefused) {
  table::WorkArea& pw = makeTable("QXPW", {{"SBNR", 'C', 3, 0}, {"PASSWORT", 'C', 20, 0}, {"PERS_NR", 'C', 3, 0}}, {}, "PW");
  std::vector<std::vector<Value>> rows(999, std::vector<Value>{Value("x"), Value("ALT"), Value("1")});
  fill(pw, rows);
  screens_->on("S-UP PW MITA", [] { lang::setVariable("cPasswortNeu", Value("neu")); });
  Passw_MitA(28);
  pw.goTo(1000);
  EXPECT_EQ(text(pw, "PERS_NR"), "   ");
  EXPECT_EQ(text(pw, "PASSWORT"), std::string(20, ' '));
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Passwort nicht gespeichert: das Feld PASSWORT ist zu kurz (Strukturanpassung n\x94tig)",
                            "Personalnummer 1000 passt nicht in das Feld PERS_NR"}));
}

TEST_F(Administration, DeleteAndMoveUsers) {
  table::WorkArea& pw = users({{Value("001"), Value("Anna"), Value(""), Value("M")},
                               {Value("002"), Value("Bert"), Value(""), Value("M")}});
  dialogs::scriptMenuAnswer(Value("NEIN"));
  Passw_MitA(-4);
  EXPECT_EQ(text(pw, "SBNR"), "001");
  dialogs::scriptMenuAnswer(Value("JA"));
  Passw_MitA(-4);
  EXPECT_EQ(text(pw, "SBNR"), "   ");

  lang::PrivateScope scope;
  lang::declarePrivate("aGrNamen", rights::groupList(publicValue("CP_TAB_SPERREN")));
  struct Case {
    const char* what;
    std::int64_t row;
    int key;
    const char* group;
  } cases[] = {
      {"Enter on group B", 3, 13, "B"},
      {"Esc", 1, 27, "B"},
      {"a row past the groups", 5, 13, "B"},
      {"Enter on the administrators", 1, 13, "A"},
  };
  pw.goTo(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screens_->on("S-UP PW GRUPPE", [&] {
      test::ScreenDoubles::row(c.row);
      test::ScreenDoubles::key(c.key);
    });
    Passw_MitA(-5);
    EXPECT_EQ(text(pw, "GRUPPE"), c.group);
  }
  // A clerk with an individual rights file keeps his group.
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nPASSWORT-INDIVIDUAL=\"ON\"\r\n"));
  write("k/QX5/FIRMA1/QXUSER_002.SRR", kRights);
  screens_->on("S-UP PW GRUPPE", [] {
    test::ScreenDoubles::row(2);
    test::ScreenDoubles::key(13);
  });
  dialogs::reset();
  Passw_MitA(-5);
  EXPECT_EQ(text(pw, "GRUPPE"), "A");
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_TRUE(messages()[0].starts_with("Gruppe \x84ndern nicht M\x94glich ! Datei ")) << messages()[0];
}

TEST_F(Administration, GroupNamesByMode) {
  table::WorkArea& pw = users({{Value("001"), Value("Anna"), Value(""), Value("B")},
                               {Value("002"), Value("Bert"), Value(""), Value("X")},
                               {Value("003"), Value("Cleo"), Value(""), Value(" ")}});
  lang::PrivateScope scope;
  lang::declarePrivate("aGrNamen", rights::groupList(publicValue("CP_TAB_SPERREN")));
  struct Case {
    std::uint32_t user;
    int mode;
    std::int64_t row;
    const char* answer;
  } cases[] = {
      {1, 0, 1, "Besucher"}, {2, 0, 1, " "}, {3, 0, 1, " "},  {1, 3, 1, "Besucher"}, {2, 3, 1, " "},
      {1, 1, 2, "M"},        {1, 2, 2, "Mitarbeiter"},     {1, 1, 4, " "},  {1, 2, 4, " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.user) + " mode " + std::to_string(c.mode));
    pw.goTo(c.user);
    test::ScreenDoubles::row(c.row);
    EXPECT_EQ(Passw_Gr(c.mode).text(), c.answer);
  }
}

TEST_F(Administration, NewGroupCopiesTheLocksOfItsSource) {
  users({{Value("001"), Value("Anna"), Value(""), Value("A")}});
  lang::PrivateScope scope;
  lang::declarePrivate("aGrNamen", rights::groupList(publicValue("CP_TAB_SPERREN")));
  auto mask = [&](const char* code, const char* name, const char* copy, int key) {
    screens_->on("S-UP PW GRUPPE", [=] {
      lang::setVariable("cGrKode", Value(code));
      lang::setVariable("cGrName", Value(name));
      lang::setVariable("cGrKopie", Value(copy));
      test::ScreenDoubles::key(key);
    });
  };
  // Not confirmed, or a value missing: nothing changes, no file written.
  for (auto [code, name, key] : {std::tuple{"X", "Extra", 27}, std::tuple{" ", "Extra", -9}, std::tuple{"X", " ", -9}}) {
    mask(code, name, "M", key);
    EXPECT_EQ(Passw_Gr(28).asInt(), 0);
  }
  EXPECT_EQ(read(kFile), kRights);

  // Meanwhile another administrator added a lock in the file: it stays.
  std::string other = kRights;
  other += "FI KTO M= {{\"ALT\",\"2\"}}\r\n";
  write(kFile, other);
  mask("X", "Extra", "M", -9);
  EXPECT_EQ(Passw_Gr(28).asInt(), 1);
  EXPECT_EQ(fileValue("SACHBEARBEITER", "GRUPPEN"),
            "{{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"},{\"X\",\"Extra\"}}");
  EXPECT_EQ(fileValue("MASKE-S-M", "FI BUCH X"), "{{\"**\",\"1\"}}");
  EXPECT_EQ(fileValue("MASKE-S-M", "FI BUCHM"), "{{\"NEU\",\"1\"}}");  // no blank before M: not the group's
  EXPECT_EQ(fileValue("MASKE-S-M", "FI KTO M"), "{{\"ALT\",\"2\"}}");
  EXPECT_EQ(Variable2Text(lang::getVariable("aGrNamen")),
            "{{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"},{\"X\",\"Extra\"}}");

  // Deleting: never the first group, nothing past the list.
  for (std::int64_t row : {1, 5}) {
    test::ScreenDoubles::row(row);
    EXPECT_EQ(Passw_Gr(-4).asInt(), 1);
    EXPECT_EQ(lang::getVariable("aGrNamen").arr().items.size(), 4u);
  }
  test::ScreenDoubles::row(2);
  Passw_Gr(-4);
  EXPECT_EQ(fileValue("SACHBEARBEITER", "GRUPPEN"), "{{\"A\",\"Administrator\"},{\"B\",\"Besucher\"},{\"X\",\"Extra\"}}");
  EXPECT_EQ(fileValue("MASKE-S-M", "FI BUCH M"), "{{\"**\",\"1\"}}");  // the group's locks stay
}

TEST_F(Administration, VisibilityOfAClerk) {
  setPublic("cp_datum", Value("15.03.2026"));
  struct Case {
    const char* what;
    const char* name;
    const char* usicht;
    const char* eintritt;
    const char* austritt;
    Value filKode;
    bool visible;
  } cases[] = {
      {"plain", "Anna", " ", "", "", Value(), true},
      {"no name", " ", " ", "", "", Value(), false},
      {"entry on the working date", "Anna", " ", "20260315", "", Value(), true},
      {"entry later", "Anna", " ", "20260316", "", Value(), false},
      {"exit on the working date", "Anna", " ", "", "20260315", Value(), false},
      {"exit later", "Anna", " ", "", "20260316", Value(), true},
      {"branch code holds it", "Anna", "B", "", "20200101", Value("AB  "), true},
      {"branch code lacks it", "Anna", "C", "", "", Value("AB  "), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table::closeAll();
    users({{Value("001"), Value(c.name), Value(""), Value("A"), Value(""), Value(c.usicht), Value(c.eintritt),
            Value(c.austritt)}});
    if (c.filKode.isNil())
      lang::releasePublic("cpFilKode");
    else
      setPublic("cpFilKode", c.filKode);
    EXPECT_EQ(PW_Filter(), c.visible);
  }
}

TEST_F(Administration, UserPickerOnlyOnF7) {
  table::WorkArea& pw = users({{Value("001"), Value("Anna"), Value(""), Value("A")},
                               {Value("002"), Value(" "), Value(""), Value("A")},
                               {Value("003"), Value("Cleo"), Value(""), Value("A")}});
  lang::PrivateScope scope;
  lang::declarePrivate("cUser", Value("   "));
  setPublic("n_lkey", Value(13));
  EXPECT_EQ(Passw_NSb("cUser"), 0);
  EXPECT_TRUE(screens_->shown.empty());
  std::vector<std::string> rows;
  screens_->on("S-UP PW SB", [&] {
    for (pw.goTop(); !pw.eof(); pw.skip(1)) rows.push_back(text(pw, "SBNR"));
    pw.goTo(3);
    test::ScreenDoubles::key(13);
  });
  setPublic("n_lkey", Value(-6));
  EXPECT_EQ(Passw_NSb("cUser"), 0);
  EXPECT_EQ(rows, (std::vector<std::string>{"001", "003"}));  // a clerk without a name is not offered
  EXPECT_EQ(lang::getVariable("cUser").text(), "003");
}

}  // namespace
}  // namespace qx
