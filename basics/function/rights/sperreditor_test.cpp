// The classic lock editor and its list function, with the list and masks
// as doubles that press the keys a clerk would.
#include "basics/function/rights/sperreditor.h"

#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_screens_testutil.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

using lang::Value;

// The first line is a comment that shows whether the file was rewritten. "XM" ends in the letter
// of group M without a blank before it, and the keys are in mixed case, so that both the choice by
// group and the lookup regardless of case are put to the test.
const char* kRights =
    "// unchanged\r\n"
    "[SACHBEARBEITER]\r\n"
    "Check= \"J\"\r\n"
    "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}\r\n"
    "[MASKE-P-F]\r\n"
    "Sperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n"
    "KUNDE.MSK M= {{\"0000013\",\"1\"}}\r\n"
    "KUNDE.MSK B= {{\"0000065\",\"3\"}}\r\n"
    "XM= {{\"x\",\"1\"}}\r\n";

// Sets up an administrator, a rights file and a scratch area, and replaces the screens by
// callbacks. A test registers what the clerk does under the screen's name and then calls edit,
// which runs the callback where the list would be shown.
class LockEditor : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    // The public variables are saved before the lines below change them, so that other tests find
    // them as they were.
    kept_ = std::make_unique<test::PublicsKept>(
        std::vector<std::string>{"CP_TAB_SPERREN", "CP_SBGruppe", "CP_SBZuletz", "n_lkey", "CP_FREMDSPRACHE"});
    setPublic("CP_SBGruppe", Value("A"));
    setPublic("CP_SBZuletz", Value("007"));  // the clerk whose table is loaded
    setPublic("n_lkey", Value(0));
    // Twenty records are more than the items of any test here, so a test can also stand on a row
    // that has no item.
    table::WorkArea& z = makeTable("ZWIPOS", {{"X", 'C', 1, 0}});
    fill(z, std::vector<std::vector<Value>>(20, std::vector<Value>{Value("")}));
    screens_ = std::make_unique<test::ScreenDoubles>();
  }
  // Undone in the reverse order of SetUp, with the tables last.
  void TearDown() override {
    screens_.reset();
    kept_.reset();
    RecordTables::TearDown();
  }
  // The text goes through the real reader, so the table in memory and the file on disk begin with
  // the same content.
  void rights(const std::string& text) {
    write(kFile, text);
    setPublic("CP_TAB_SPERREN", rights::readRightsFile(Passw_GetDateiName("", true)));
  }
  std::string file() const { return read(kFile); }
  // Looks into the table in memory, which changes with each key; what is on disk has to be read
  // through file.
  static Value entry(const std::string& key) {
    return rights::rightsValue(publicValue("CP_TAB_SPERREN"), "MASKE-P-F", key);
  }
  // Values are compared as their literal text, which shows nested pairs, their order and their
  // types at once.
  static std::string literal(const Value& v) { return Variable2Text(v); }
  // Of these five rows two become items: 'Neu' as row 1 with key "0000013" and 'Drucken' as row 2
  // with key "0000065". The rows with the keys -9 and 27 and the one with an empty caption do not
  // appear.
  static Value commands() {
    // caption, -, -, -, key number
    return Value::array({Value::array({Value("'Neu'"), Value(), Value(), Value(), Value(13)}),
                         Value::array({Value("'Ende'"), Value(), Value(), Value(), Value(-9)}),
                         Value::array({Value("'Drucken'"), Value(), Value(), Value(), Value(65)}),
                         Value::array({Value("''"), Value(), Value(), Value(), Value(66)}),
                         Value::array({Value("'Abbruch'"), Value(), Value(), Value(), Value(27)})});
  }
  // The menu name and kind match the section and entries of kRights, so the keys pressed in a test
  // act on "KUNDE.MSK M" first.
  Value edit(const Value& table = commands()) { return Passw_Definition("P", "F", "KUNDE.MSK", "1", table); }
  static std::vector<std::string> messages() { return test::ScreenDoubles::messages(); }

  static constexpr const char* kFile = "k/QX5/FIRMA1/QXUSER.SRR";
  std::unique_ptr<test::PublicsKept> kept_;
  std::unique_ptr<test::ScreenDoubles> screens_;
};

// Each case starts with its own rights file and notes the heading that the list would show. An
// administrator sees the second group first, or group A when there is no other. A clerk of another
// group is refused with 1, and without groups the result is 0 with a message but no list.
TEST_F(LockEditor, WhoMayEditAndWhichGroupComesFirst) {
  struct Case {
    const char* what;
    const char* clerkGroup;
    const char* groups;  // the Gruppen line, "" for none
    long long result;
    const char* heading;  // "" when the list is not shown
    std::vector<std::string> messages;
  } cases[] = {
      {"administrator", "A", "{{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}", 0,
       "Mitarbeiter", {}},
      {"only the administrators", "A", "{{\"A\",\"Administrator\"}}", 0, "Administrator", {}},
      {"another group", "M", "{{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"}}", 1, "", {}},
      {"no group list", "A", "", 0, "", {"Keine Gruppe definiert"}},
      {"an empty group list", "A", "{}", 0, "", {"Keine Gruppe definiert"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Messages of the case before would otherwise be counted again.
    dialogs::reset();
    std::string text = "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n";
    // An empty string leaves the line out altogether, which is a different case from a group list
    // that is there but empty.
    if (*c.groups) text += std::string("Gruppen= ") + c.groups + "\r\n";
    rights(text + "[MASKE-P-F]\r\nKUNDE.MSK M= {}\r\n");
    setPublic("CP_SBGruppe", Value(c.clerkGroup));
    std::string heading;
    // The heading stays "" when the list is never run, so it also shows that a refused call ended
    // early.
    screens_->on("S-UP PW MVSUCHE", [&] { heading = Passw_Ein("NAME AKTGRUPPE").text(); });
    screens_->shown.clear();
    EXPECT_EQ(edit().asInt(), c.result);
    EXPECT_EQ(heading, c.heading);
    // A heading is expected exactly where the list is shown once.
    EXPECT_EQ(screens_->shown.size(), *c.heading ? 1u : 0u);
    EXPECT_EQ(messages(), c.messages);
  }
}

// Goes through the keys in one run of the list and collects what it shows after each step. Group M
// starts with {"0000013","1"}, so row 1 is locked with kind 1 and row 2 is free.
TEST_F(LockEditor, KeysSetAndClearLocksAndTheFileIsWrittenOnceAtTheEnd) {
  rights(kRights);
  std::vector<std::string> seen;
  screens_->on("S-UP PW MVSUCHE", [&] {
    using S = test::ScreenDoubles;
    // Asked first because the heading makes M the current group, for which "SPERRE" answers
    // afterwards.
    seen.push_back(Passw_Ein("NAME AKTGRUPPE").text());
    S::row(1);
    const std::string first = Passw_Ein("BEFEHLE").text();
    seen.push_back(first + "|" + Passw_Ein("SPERRE").text());
    S::row(2);
    const std::string second = Passw_Ein("BEFEHLE").text();
    seen.push_back(second + "|" + Passw_Ein("SPERRE").text());
    EXPECT_EQ(Passw_Ein("-2").asInt(), 1);  // kind 2 for new locks
    seen.push_back(Passw_Ein("NAME AKTSPERRE").text());
    EXPECT_EQ(Passw_Ein("-6").asInt(), 0);  // lock "Drucken" with kind 2
    // The new pair stands behind the old one, and the old one keeps its kind 1, since the step to
    // kind 2 was made on a row without a lock.
    seen.push_back(literal(entry("KUNDE.MSK M")));
    S::row(1);
    Passw_Ein("-6");
    Passw_Ein("-6");  // twice: as it was
    // The item is locked again, but its pair now stands last and has the current kind 2.
    seen.push_back(literal(entry("KUNDE.MSK M")));
    S::row(3);  // past the items: nothing
    const std::string none = Passw_Ein("BEFEHLE").text();
    // On a row without an item both F7 and F3 give 0 and leave the entry alone.
    const std::string f7 = literal(Passw_Ein("-6"));
    seen.push_back(none + "|" + f7 + "|" + literal(Passw_Ein("-2")));
    EXPECT_EQ(Passw_Ein("-7").asInt(), 1);  // the whole thing
    // The two single locks are gone; the entry holds only the pair for the whole thing.
    seen.push_back(literal(entry("KUNDE.MSK M")));
    Passw_Ein("-7");
    // Pressing again leaves an empty entry, without the single locks from before.
    seen.push_back(literal(entry("KUNDE.MSK M")));
    const std::string word = literal(Passw_Ein("WAS"));
    // An unknown word gives a blank text and an unknown key number gives 0.
    seen.push_back(word + literal(Passw_Ein("99")));
    // the file is not written while the list runs
    EXPECT_NE(file().find("// unchanged"), std::string::npos);
  });
  EXPECT_EQ(edit().asInt(), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "Mitarbeiter", "Neu|Gesperrt", "Drucken| ", "Gesperrt mit Sicht",
                      "{{\"0000013\",\"1\"},{\"0000065\",\"2\"}}", "{{\"0000065\",\"2\"},{\"0000013\",\"2\"}}",
                      " |0|0", "{{\"**\",\"2\"}}", "{}", "\" \"0"}));
  // The heading had put "M" there while the list ran.
  EXPECT_EQ(publicText("CP_SBGruppe"), "A");
  // Read from the disk, not from memory: M's entry was written as {}, while B's, which nobody
  // changed, is still there.
  Value written = rights::readRightsText(file());
  EXPECT_EQ(literal(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK M")), "{}");
  EXPECT_EQ(literal(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK B")), "{{\"0000065\",\"3\"}}");

  // Without a change the file stays as it is.
  rights(kRights);
  screens_->on("S-UP PW MVSUCHE", [] { test::ScreenDoubles::row(1); });
  edit();
  // The comparison is for the exact text, so even a rewrite with the same rights would fail here.
  EXPECT_EQ(file(), kRights);
}

// F3 finds a stored pair only by its upper-case key and gives it the new
// kind; F1 chooses the group, Esc there the first one.
TEST_F(LockEditor, StepKindAndChooseGroup) {
  rights(std::string(kRights) + "KUNDE.MSK V= {}\r\n");
  INISet(publicValue("CP_TAB_SPERREN"), Value("SACHBEARBEITER"), "Gruppen",
         Value::array({Value::array({Value("A"), Value("Administrator")}), Value::array({Value("M"), Value("Mitarbeiter")}),
                       Value::array({Value("B"), Value("Besucher")})}));
  std::vector<std::string> seen;
  int choose = 0;
  screens_->on("S-UP PW WAHL GR", [&] {
    // Group A is not in the list, so row 2 is B. The first visit ends with Enter and the second
    // with Esc on the same row.
    test::ScreenDoubles::row(2);
    test::ScreenDoubles::key(choose++ == 0 ? 13 : 27);
  });
  screens_->on("S-UP PW MVSUCHE", [&] {
    test::ScreenDoubles::row(2);
    EXPECT_EQ(Passw_Ein("28").asInt(), 1);  // Enter on row 2: "B"
    const std::string heading = Passw_Ein("NAME AKTGRUPPE").text();  // also makes B the current group
    // B's pair for row 2 has kind "3", which is shown by the third name.
    seen.push_back(heading + "|" + Passw_Ein("SPERRE").text());
    // The current kind goes from 1 to 2 and then to 3, and the pair follows it: its "3" becomes
    // "2" and then "3" again.
    Passw_Ein("-2");  // kind 2 to B's pair of row 2
    Passw_Ein("-2");  // kind 3
    seen.push_back(literal(entry("KUNDE.MSK B")));
    Passw_Ein("28");  // Esc: the first group again
    seen.push_back(Passw_Ein("NAME AKTGRUPPE").text());
    // The current kind is still 3 from before; with three names the next step begins again at 1.
    // Group M has no pair for row 2, so none is changed.
    Passw_Ein("-2");
    seen.push_back(Passw_Ein("NAME AKTSPERRE").text());  // past the last kind: 1
  });
  edit();
  EXPECT_EQ(seen, (std::vector<std::string>{"Besucher|Unsichtbar", "{{\"0000065\",\"3\"}}", "Mitarbeiter", "Gesperrt"}));
}

// Another administrator changed the file while the list ran: the editor
// writes only its own changed entry into the file as it is then.
TEST_F(LockEditor, ChangesOfAnotherAdministratorStay) {
  // Both administrators begin with the same file. This one locks row 2 for group M while the other
  // replaces B's entry on disk, and at the end the file must hold both changes.
  rights(kRights);
  screens_->on("S-UP PW MVSUCHE", [&] {
    test::ScreenDoubles::row(2);
    Passw_Ein("-6");
    std::string other = kRights;
    other.replace(other.find("KUNDE.MSK B= {{\"0000065\",\"3\"}}"), 31, "KUNDE.MSK B= {{\"0000013\",\"2\"}}");
    // Written while the list is open, so the table in memory still has B's old entry when the
    // editor writes.
    write(kFile, other);
  });
  edit();
  Value written = rights::readRightsText(file());
  // The own change: the new pair with kind 1 behind the one that was there.
  EXPECT_EQ(literal(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK M")),
            "{{\"0000013\",\"1\"},{\"0000065\",\"1\"}}");
  // Had the whole table from memory been written, B would have its old pair with "0000065" again.
  EXPECT_EQ(literal(rights::rightsValue(written, "MASKE-P-F", "KUNDE.MSK B")), "{{\"0000013\",\"2\"}}");
}

// Adds a user table and the F9 mask to the lock editor. Clerk 001 belongs to the administrators
// and 002 to group B. The row "../" is there so that this number is found and reaches the check of
// the number itself.
class LockEditorUsers : public LockEditor {
 protected:
  void SetUp() override {
    LockEditor::SetUp();
    table::WorkArea& pw = makeTable("QXPW", {{"SBNR", 'C', 3, 0}, {"NAME", 'C', 20, 0}, {"GRUPPE", 'C', 1, 0}}, {"SBNR"},
                                    "PW");
    fill(pw, {{Value("001"), Value("Anna"), Value("A")}, {Value("002"), Value("Bert"), Value("B")},
              {Value("../"), Value("Pfad"), Value("B")}});
    // Closed again, because the editor opens the user table itself under the alias PW.
    table::closeArea();
    // These lines tell the editor's open call which file and alias belong to QXPW.
    setPublic("aINIQxDateien", INIRead("[QXPW]\r\nDATEI=\"QXPW.DBF\"\r\nALIAS=\"PW\"\r\n"));
  }
  // Switches the setting that F9 asks first; with OFF it is refused before the mask is shown.
  void individual(bool on) {
    setPublic("aINIFirma", INIRead(std::string("[PARAMETER]\r\nPASSWORT-INDIVIDUAL=\"") + (on ? "ON" : "OFF") + "\"\r\n"));
  }
  // F9 with the mask's answers.
  Value f9(const char* user, const char* copyUser, const char* copyGroup, const char* remove = " ") {
    // The callback keeps only the pointers, so the texts must live until edit has run; the
    // literals given by the tests do.
    screens_->on("S-UP PW SETUSER", [=] {
      lang::setVariable("cUser", Value(user));
      lang::setVariable("cKopieUser", Value(copyUser));
      lang::setVariable("cKopieGruppe", Value(copyGroup));
      lang::setVariable("cLoeschen", Value(remove));
      // Any key but Esc counts as an accepted mask.
      test::ScreenDoubles::key(-9);
    });
    Value r;
    // The result is taken inside the list's callback, which runs during edit, so r is set before
    // it is returned.
    screens_->on("S-UP PW MVSUCHE", [&] { r = Passw_Ein("-8"); });
    edit();
    return r;
  }
  // Opens the table once more under an alias of its own and reads the group from there, after the
  // editor has closed its area. An unknown number gives "".
  std::string userGroup(const char* nr) {
    table::WorkArea* a = table::useArea(true, "", dataPath("QXPW"), "PWCHECK", true);
    std::string g;
    for (a->goTop(); !a->eof(); a->skip(1))
      if (a->get("SBNR").text() == nr) g = a->get("GRUPPE").text();
    table::closeArea();
    return g;
  }
};

// Clerk 002 of group B gets a definition copied from group M. The new file must hold M's locks
// only, and both the file and the user table must name M as the clerk's group.
TEST_F(LockEditorUsers, IndividualDefinitionCopiedFromAGroup) {
  individual(true);
  rights(kRights);
  EXPECT_EQ(f9("002", "   ", "M").asInt(), 8);
  ASSERT_TRUE(has("k/QX5/FIRMA1/QXUSER_002.SRR"));
  Value own = rights::readRightsText(read("k/QX5/FIRMA1/QXUSER_002.SRR"));
  EXPECT_EQ(literal(rights::rightsValue(own, "MASKE-P-F", "KUNDE.MSK M")), "{{\"0000013\",\"1\"}}");
  // Entries of other groups do not come along.
  EXPECT_TRUE(rights::rightsValue(own, "MASKE-P-F", "KUNDE.MSK B").isNil());
  // "XM" ends in M but lacks the blank before the group, so it is not an entry of group M.
  EXPECT_TRUE(rights::rightsValue(own, "MASKE-P-F", "XM").isNil());
  // The names of the lock kinds belong to no group and are copied all the same.
  EXPECT_FALSE(rights::rightsValue(own, "MASKE-P-F", "SPERREN").isNil());
  EXPECT_EQ(literal(rights::rightsValue(own, "SACHBEARBEITER", "GRUPPEN")), "{{\"M\",\"(M) 002 Bert\"}}");
  EXPECT_EQ(literal(rights::rightsValue(own, "SACHBEARBEITER", "AKT-SBNR")), "\"002\"");
  // The group B from the user table was replaced by the group of the copied rights.
  EXPECT_EQ(userGroup("002"), "M");
  EXPECT_EQ(file(), kRights);  // the common file is untouched
}

// Each case must end with 0 and exactly one message, and must leave the common file, the folder
// and the group of clerk 002 as they were.
TEST_F(LockEditorUsers, IndividualDefinitionRefusals) {
  struct Case {
    const char* what;
    bool individualOn;
    const char* user;
    const char* copyGroup;
    long long result;
    const char* message;
  } cases[] = {
      // Without individual files the common file must never get one clerk's table.
      {"individual rights off", false, "002", "M", 0,
       "Individuelle Definitionen sind nicht eingeschaltet ([PARAMETER] PASSWORT-INDIVIDUAL=ON)"},
      {"an administrator", true, "001", "M", 0, "Falsche eingabe ! Sachbearbeiter 001 ist als Admin definiert !"},
      {"an unknown clerk", true, "009", "M", 0, "Sachbearbeiter 009 nicht vorhanden"},
      {"a clerk number that leads into another folder", true, "../", "M", 0,
       "Sachbearbeiter ../: ung\x81ltige Nummer f\x81r eine Rechtedatei"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs::reset();
    individual(c.individualOn);
    rights(kRights);
    EXPECT_EQ(f9(c.user, "   ", c.copyGroup).asInt(), c.result);
    EXPECT_EQ(messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(file(), kRights);
    // No rights file may appear under the number given in the mask, not even for "../".
    EXPECT_FALSE(has("k/QX5/FIRMA1/QXUSER_" + std::string(c.user) + ".SRR"));
    EXPECT_EQ(userGroup("002"), "B");
  }
}

// The items of each kind of thing, as the list shows them.
TEST_F(LockEditor, ItemsOfEachKind) {
  rights(kRights);
  // The index joins the fields at full width, so the menu names in the cases below are padded to
  // 15 characters.
  table::WorkArea& m = makeTable("QXMENU",
                                 {{"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"MENU", 'C', 15, 0}, {"SEITE", 'C', 1, 0},
                                  {"TEXT", 'C', 30, 0}, {"AUSGABE", 'C', 10, 0}, {"EINGABE", 'C', 10, 0},
                                  {"FLG", 'N', 3, 0}},
                                 {"ART+FART+MENU+SEITE"}, "menu");
  const Value none("");
  // In the first menu the row Chr(27) is not an item. In the second, 'Ja' with flag 2 is one and
  // 'Text' with flag 1 is not. The key is the command in upper case, "neu" as "NEU".
  fill(m, {{Value("S"), Value("M"), Value("FI BUCH        "), Value("1"), Value("'Neu'"), Value("neu"), none, Value(0)},
           {Value("S"), Value("M"), Value("FI BUCH        "), Value("1"), Value("Chr(27)"), Value("esc"), none, Value(0)},
           {Value("M"), Value("P"), Value("FRAGE          "), Value("1"), Value("'Ja'"), none, Value("ja"), Value(2)},
           {Value("M"), Value("P"), Value("FRAGE          "), Value("1"), Value("'Text'"), none, Value("t"), Value(1)}});
  table::WorkArea& e = makeTable("QXEMASK", {{"ART", 'C', 1, 0}, {"EMASK", 'C', 15, 0}, {"SEITE", 'C', 1, 0}, {"NAME", 'C', 20, 0}},
                                 {"ART+EMASK+SEITE"}, "emask");
  // The row without a name is passed over. "KUNDEN" begins like "KUNDE" but is another mask,
  // because the padded names differ.
  fill(e, {{Value("P"), Value("KUNDE          "), Value("1"), Value("Kd->Name")},
           {Value("P"), Value("KUNDE          "), Value("1"), Value("")},
           {Value("P"), Value("KUNDEN         "), Value("1"), Value("fremd")}});
  // The titles become items with the number of their section as key, and the entries follow with
  // two blanks in front; the "~" is dropped. "Info" and "Nur" have no second text and keep the
  // first one in the other language too.
  write("k/QX5/FIRMA1/QXWAHL.INI",
        "[MENU-001]\r\nTITEL=\"~Datei\"\r\nITEM-002={\"~Neu\",\"D/1\",\"~New\"}\r\n"
        "[MENU-005]\r\nTITEL={\"Hilfe\",\"Help\"}\r\nITEM-001={\"Info\",\"H/1\"}\r\n"
        "[MENU-006]\r\nTITEL={\"Nur\"}\r\n");
  write("k/QX5/FIRMA1/QXSONDER.INI", "[SPERRE-002]\r\nBEZEICHNUNG=\"Kein EK\"\r\nKURZKODE=\"NO EK\"\r\n");
  // Away from the first record, so that the check at the end of each case can tell a restored
  // position from a table that was merely rewound.
  m.goTo(2);
  struct Case {
    const char* art;
    const char* fart;
    const char* thing;
    int language;
    const char* items;
  } cases[] = {
      {"S", "M", "FI BUCH        ", 0, "{{\"Neu\",\"NEU\"}}"},
      {"V", "P", "FRAGE          ", 0, "{{\"Ja\",\"JA\"}}"},
      {"E", "P", "KUNDE          ", 0, "{{\"Kd->Name\",\"KD->NAME\"}}"},
      {"H", "P", "QXWAHL.INI", 0,
       "{{\"Datei\",\"001\"},{\"  Neu\",\"D/1\"},{\"Hilfe\",\"005\"},{\"  Info\",\"H/1\"},{\"Nur\",\"006\"}}"},
      {"H", "P", "QXWAHL.INI", 1,
       "{{\"Datei\",\"001\"},{\"  New\",\"D/1\"},{\"Help\",\"005\"},{\"  Info\",\"H/1\"},{\"Nur\",\"006\"}}"},
      {"X", "P", "QXSONDER.INI", 0, "{{\"Kein EK\",\"NO EK\"}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.art) + " " + c.thing);
    setPublic("CP_FREMDSPRACHE", Value(c.language));
    std::string items;
    // aBefehle is a private of the editor and exists only while it runs, so it is read from inside
    // the list.
    screens_->on("S-UP PW MVSUCHE", [&] { items = literal(lang::getVariable("aBefehle")); });
    // No command list is given, since none of these kinds reads one.
    EXPECT_EQ(Passw_Definition(c.art, c.fart, c.thing, "1").asInt(), 0);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(table::areaByAlias("menu")->recno(), 2u);  // "menu" back on its record
  }
}

// "J" removes a clerk's individual definition (its file emptied, the old
// content kept as the safety copy) unless a copy source is given.
TEST_F(LockEditorUsers, IndividualDefinitionRemoved) {
  // Makes a definition for clerk 002, makes it anew with "J" and a source, and then removes it
  // with "J" alone.
  individual(true);
  rights(kRights);
  ASSERT_EQ(f9("002", "   ", "M").asInt(), 8);
  ASSERT_TRUE(has("k/QX5/FIRMA1/QXUSER_002.SRR"));
  // With a source as well: made anew from the source, nothing removed.
  rights(kRights);
  // The common table is loaded again before each F9, because the last one left the clerk's own
  // table as the current one. With group V as source the "J" has no effect, and the new caption
  // names V.
  EXPECT_EQ(f9("002", "   ", "V", "J").asInt(), 8);
  EXPECT_NE(read("k/QX5/FIRMA1/QXUSER_002.SRR").find("(V) 002 Bert"), std::string::npos);
  // Alone: removed; the list goes on with the common table.
  rights(kRights);
  EXPECT_EQ(f9("002", "   ", " ", "J").asInt(), 8);
  // The file is still there but holds no section any more.
  EXPECT_TRUE(rights::readRightsFile("QXUSER_002.SRR").arr().items.empty());
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXUSER_002.SRR_SIC"));
  // After the removal the table in memory is the common one with all three groups.
  EXPECT_EQ(literal(rights::rightsValue(publicValue("CP_TAB_SPERREN"), "SACHBEARBEITER", "GRUPPEN")),
            "{{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}");
  EXPECT_EQ(file(), kRights);
}

}  // namespace
}  // namespace qx
