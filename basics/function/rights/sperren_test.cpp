#include "basics/function/rights/sperren.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/ini/ini.h"
#include "basics/function/rights/rechte_datei.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/os/os_testutil.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

const char* kRights =
    "[SACHBEARBEITER]\r\n"
    "Check= \"J\"\r\n"
    "Gruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"},{\"B\",\"Besucher\"}}\r\n"
    "[MASKE-S-M]\r\n"
    "Sperren = {\"Gesperrt\",\"Gesperrt mit Sicht\",\"Unsichtbar\"}\r\n"
    "FI BUCH M= {{\"**\",\"1\"}}\r\n"
    "FI BUCH B= {{\"**\",\"1\"},{\"NEU\",\"3\"}}\r\n"
    "FI KTO B= {{\"NEU\",\"3\"},{\"**\",\"1\"}}\r\n"
    "[MASKE-M-M]\r\n"
    "FUSS M= {{\"NEU \",\"2\"}}\r\n"
    "[MASKE-P-F]\r\n"
    "KUNDE.MSK M= {{\"0000012\",\"3\"},{\"SUMME(X)\",\"1\"}}\r\n"
    "[MASKE-X-P]\r\n"
    "QXSONDER.INI M= {{\"NO EK\",\"1\"}}\r\n";

class RightsLookup : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien"}) setPublic(n, Value());
    setPublic("CP_SBGruppe", Value("M"));
  }
  void TearDown() override {
    for (const char* n : {"CP_TAB_SPERREN", "CP_SBZuletz", "aINIQxDateien", "CP_SBGruppe"}) setPublic(n, Value());
    Installation::TearDown();
  }
  static constexpr const char* kFile = "k/QX5/FIRMA1/QXUSER.SRR";
};

struct Case {
  const char* group;
  const char* kind;
  const char* sub;
  const char* thing;
  const char* item;
  int args;
  const char* answer;
};

TEST_F(RightsLookup, AnswersFromTheClassicFile) {
  write(kFile, kRights);
  const Case cases[] = {
      {"M", "S", "M", "FI BUCH", "NEU", 5, "1"},         // "**" locks every item
      {"M", "S", "M", "FI BUCH", "27", 5, " "},          // Esc stays free
      {"M", "S", "M", "FI BUCH", "-9", 5, " "},          // F10 stays free
      {"M", "S", "M", "FI BUCH   ", "NEU  ", 5, "1"},    // thing and item trimmed
      {"B", "S", "M", "FI BUCH", "NEU", 5, " "},         // own entry after "**" exempts it
      {"B", "S", "M", "FI BUCH", "ALT", 5, "1"},
      {"B", "S", "M", "FI KTO", "NEU", 5, "1"},          // own entry first: "**" wins
      {"M", "S", "M", "FI KTO", "NEU", 5, " "},          // no list for the group
      {"M", "M", "M", "FUSS", "NEU", 5, " "},            // kind M keeps trailing blanks
      {"M", "M", "M", "FUSS", "NEU ", 5, "2"},
      {"M", "P", "F", "KUNDE.MSK", "0000012", 5, "3"},
      {"M", "P", "F", "KUNDE.MSK", "summe(x)", 5, "1"},  // a call as item in upper case
      {"M", "P", "F", "KUNDE.MSK", "0000013", 5, " "},
      {"M", "X", "P", "QXSONDER.INI", "NO EK", 5, "1"},
      {"M", "X", "P", "QXSONDER.INI", "NO EK", 4, " "},  // fewer than five arguments
      {"A", "S", "M", "FI BUCH", "NEU", 5, " "},         // administrators are never locked
      {"", "S", "M", "FI BUCH", "NEU", 5, "1"},         // a blank group has no rights
      {" ", "S", "M", "FI KTO", "ALT", 5, "1"},
      {"", "S", "M", "FI BUCH", "27", 5, " "},          // but Esc stays free
  };
  for (const Case& c : cases) {
    setPublic("CP_SBGruppe", Value(c.group));
    EXPECT_EQ(Passw_Sperre(c.kind, c.sub, c.thing, Value("1"), Value(c.item), c.args), c.answer)
        << c.group << " " << c.kind << c.sub << " " << c.thing << " / " << c.item;
  }
  setPublic("CP_SBGruppe", Value("M"));
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value(12), 5), " ");  // item not a text
  EXPECT_EQ(lang::callFunction("Passw_Sperre", {Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("X")}).text(),
            "1");
}

TEST_F(RightsLookup, NeverRunsWhatTheFileHolds) {
  write("k/QX5/FIRMA1/OPFER.TXT", "x");
  write(kFile, std::string(kRights) +
                   "[MASKE-E-P]\r\n"
                   "BUCHUNG M= {{\"BETRAG\",FERASE(\"K:\\QX5\\FIRMA1\\OPFER.TXT\")}}\r\n"
                   "#MACRO FERASE(\"K:\\QX5\\FIRMA1\\OPFER.TXT\")\r\n");
  // A value that is no literal makes the file damaged: nothing runs, and
  // everything is locked until the file is repaired.
  EXPECT_EQ(Passw_Sperre("E", "P", "BUCHUNG", Value("1"), Value("BETRAG"), 5), "1");
  EXPECT_TRUE(has("k/QX5/FIRMA1/OPFER.TXT"));
  EXPECT_EQ(Passw_Sperre("S", "M", "FI KTO", Value("1"), Value("NEU"), 5), "1");
}

TEST_F(RightsLookup, WritesTheDefaultOnlyWhenTheFileIsAbsent) {
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), " ");
  EXPECT_EQ(read(kFile), rights::defaultRightsText());
  EXPECT_EQ(rights::rightsValue(publicValue("CP_TAB_SPERREN"), "SACHBEARBEITER", "CHECK").text(), "J");

  // A damaged (here: cut to nothing) file is kept as it is: no lock-free
  // default replaces what may still be repaired from its copies, and it
  // locks meanwhile.
  setPublic("CP_TAB_SPERREN", Value());
  write(kFile, "");
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  EXPECT_EQ(read(kFile), "");
  EXPECT_FALSE(rights::createDefaultRightsFile("QXUSER.SRR"));
}

TEST_F(RightsLookup, KeepsTheFirstOfDuplicateSectionsOnce) {
  write(kFile,
        "[SACHBEARBEITER]\r\nGruppen= {{\"A\",\"Administrator\"}}\r\n"
        "[MASKE-S-M]\r\nFI BUCH M= {{\"NEU\",\"1\"}}\r\n"
        "[ MASKE-S-M ]\r\nFI BUCH M= {{\"NEU\",\"3\"}}\r\n");
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  Value again = rights::readRightsFile("QXUSER.SRR");
  EXPECT_EQ(again.arr().items.size(), 2u);
  EXPECT_EQ(rights::rightsValue(again, "SACHBEARBEITER", "CHECK").text(), "J");
}

TEST_F(RightsLookup, FollowsTheTableAndTheClerk) {
  write(kFile, kRights);
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  // An editor changes the table in memory: the next question sees it.
  Value t = publicValue("CP_TAB_SPERREN");
  INISet(t, Value("MASKE-S-M"), "FI BUCH M", Value::array({Value::array({Value("NEU"), Value("2")})}));
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "2");
  INISet(t, Value("MASKE-S-M"), "NEU M", Value::array({Value::array({Value("X"), Value("3")})}));
  EXPECT_EQ(Passw_Sperre("S", "M", "NEU", Value("1"), Value("X"), 5), "3");
  // Another clerk logs in within the instance: his table is read anew.
  write(kFile, "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-S-M]\r\nFI BUCH M= {{\"NEU\",\"3\"}}\r\n");
  setPublic("cp_sbnr", Value("008"));
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "3");
}

TEST_F(RightsLookup, CompanyFilesByClerkGroupAndClassic) {
  setPublic("aINIQxDateien", INIRead("[QXSP_P]\r\nALIAS= \"SPPOS\"\r\n"));
  const std::string dir = "k/QX5/FIRMA1/";
  write(dir + "QXSPERREN_FIRMA1_USER_007.SRR", "[SACHBEARBEITER]\r\n[MASKE-S-M]\r\nFI BUCH= {{\"NEU\",\"1\"}}\r\n");
  write(dir + "QXSPERREN_FIRMA1_GRUPPE_M.SRR", "[SACHBEARBEITER]\r\n[MASKE-S-M]\r\nFI BUCH= {{\"NEU\",\"2\"}}\r\n");
  write(dir + "QXSPERREN_FIRMA2_GRUPPE_M.SRR", "[SACHBEARBEITER]\r\n[MASKE-S-M]\r\nFI BUCH= {{\"NEU\",\"3\"}}\r\n");
  write(dir + "QXUSER.SRR", kRights);
  struct {
    const char* clerk;
    const char* group;
    const char* firma;
    const char* shared;
    const char* answer;
  } cases[] = {
      {"007", "M", "FIRMA1", "", "1"},        // the clerk's own file
      {"008", "M", "FIRMA1", "", "2"},        // else the group's
      {"008", "M", "FIRMA3", "FIRMA2", "3"},  // rights shared with company 2
      {"008", "M", "", "", "2"},              // no folder name: company 1
      {"008", "B", "FIRMA1", "", " "},        // classic file: keys carry the group
  };
  for (const auto& c : cases) {
    setPublic("cp_sbnr", Value(c.clerk));
    setPublic("CP_SBGruppe", Value(c.group));
    setPublic("cQXFirma", Value(c.firma));
    setPublic("aINIFirma", *c.shared ? INIRead(std::string("[PARAMETER]\r\nFIRMA-QXUSER.SRR= \"") + c.shared + "\"\r\n")
                                     : Value());
    setPublic("CP_TAB_SPERREN", Value());
    EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), c.answer) << c.clerk << c.firma;
  }
  EXPECT_EQ(Sperr_GetTab("").arr().items.size(), 0u);
  // Switched off by the caller: the classic file answers.
  setPublic("CP_SBGruppe", Value("M"));
  setPublic("CP_TAB_SPERREN", Value());
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5, false), "1");
}

TEST_F(RightsLookup, WholeThingQuestions) {
  write(kFile, std::string(kRights) +
                   "[MASKE-E-P]\r\n"
                   "KUNDEN [S] M= {\"KUNDEN->ART\"}\r\n"
                   "KUNDEN [S1] M= {{\"NAME\",\"1\",\"P\"}}\r\n"
                   "KUNDEN [S2] M= {{\"NAME\",\"3\",\"F\"}}\r\n"
                   "BOESE [S] M= {\"FERASE('X')\"}\r\n"
                   "BOESE [S1] M= {{\"NAME\",\"1\",.F.}}\r\n");
  setPublic("aINIQxDateien", INIRead("[QXFIBU]\r\nALIAS= \"FI\"\r\n"));
  EXPECT_TRUE(Passw_UserSperren("S", "M", "FI BUCH"));
  EXPECT_FALSE(Passw_UserSperren("S", "M", "FI KTO"));
  EXPECT_TRUE(Passw_PruefSonderSperre("E", "P", "KUNDEN").isArray());
  EXPECT_EQ(Passw_PruefSonderSperre("E", "P", "FI BUCH").text(), "");
  EXPECT_EQ(Passw_NrSonderSperre("E", "P", "KUNDEN"), 0);  // no work area KUNDEN open
  EXPECT_EQ(Passw_NrSonderSperre("E", "P", "BOESE"), 0);   // not a field: never run
  EXPECT_EQ(Passw_Sperre("E", "P", "KUNDEN [S2]", Value("1"), Value("NAME"), 5), "3");
}

// A check that guards a write asks the rights as committed now: a right
// taken away (or given) in a rights file since the table was read counts
// there, whichever file the clerk's table comes from; the plain question
// (a menu being drawn) keeps what it read.
TEST_F(RightsLookup, AGuardAsksTheRightsAsCommittedNow) {
  const struct {
    const char* what;
    const char* file;
    const char* catalogue;  // the company rights tables in use
    const char* company;    // the company INI
    const char* before;
    const char* after;
    const char* kind;
    const char* sub;
    const char* thing;
    const char* item;
    const char* then;
    const char* now;
  } cases[] = {
      {"the common classic file", "QXUSER.SRR", "", "", "", "[MASKE-H-P]\r\nQXWAHL.INI M= {{\"B/1\",\"1\"}}\r\n", "H", "P",
       "QXWAHL.INI", "B/1", " ", "1"},
      {"the clerk's own classic file", "QXUSER_007.SRR", "", "[PARAMETER]\r\nPASSWORT-INDIVIDUAL= \"ON\"\r\n",
       "[MASKE-S-M]\r\nFI KTO M= {{\"ALT\",\"1\"}}\r\n", "[MASKE-M-M]\r\nFUSS M= {{\"NEU \",\"2\"}}\r\n", "M", "M", "FUSS",
       "NEU ", " ", "2"},
      {"the clerk's company file", "QXSPERREN_FIRMA1_USER_007.SRR", "[QXSP_P]\r\nALIAS= \"SPPOS\"\r\n", "",
       "[MASKE-S-M]\r\nFI KTO= {{\"ALT\",\"1\"}}\r\n", "[MASKE-X-P]\r\nQXSONDER.INI= {{\"NO-EXCELEXPORT\",\"1\"}}\r\n",
       "X", "P", "QXSONDER.INI", "NO-EXCELEXPORT", " ", "1"},
      {"the group's company file", "QXSPERREN_FIRMA1_GRUPPE_M.SRR", "[QXSP_P]\r\nALIAS= \"SPPOS\"\r\n", "", "",
       "[MASKE-P-F]\r\nKUNDE.MSK= {{\"0000012\",\"3\"}}\r\n", "P", "F", "KUNDE.MSK", "0000012", " ", "3"},
      {"a right given back", "QXUSER.SRR", "", "", "[MASKE-H-P]\r\nQXWAHL.INI M= {{\"**\",\"1\"}}\r\n",
       "[MASKE-H-P]\r\nQXWAHL.INI M= {{\"L/5\",\"1\"}}\r\n", "H", "P", "QXWAHL.INI", "W/6", "1", " "},
  };
  const std::string head = "[SACHBEARBEITER]\r\nCheck= \"J\"\r\nGruppen= {{\"A\",\"Administrator\"},{\"M\",\"Mitarbeiter\"}}\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"QXUSER.SRR", "QXUSER_007.SRR", "QXSPERREN_FIRMA1_USER_007.SRR", "QXSPERREN_FIRMA1_GRUPPE_M.SRR"})
      std::filesystem::remove(native(std::string("k/QX5/FIRMA1/") + f));
    setPublic("aINIQxDateien", *c.catalogue ? INIRead(c.catalogue) : Value());
    setPublic("aINIFirma", *c.company ? INIRead(c.company) : Value());
    setPublic("CP_TAB_SPERREN", Value());
    if (std::string(c.file) != "QXUSER.SRR") write("k/QX5/FIRMA1/QXUSER.SRR", head);
    write(std::string("k/QX5/FIRMA1/") + c.file, head + c.before);
    EXPECT_EQ(Passw_Sperre(c.kind, c.sub, c.thing, Value("1"), Value(c.item), 5), c.then);
    // the administrator's program replaces the file
    write(std::string("k/QX5/FIRMA1/") + c.file, head + c.after);
    EXPECT_EQ(Passw_Sperre(c.kind, c.sub, c.thing, Value("1"), Value(c.item), 5), c.then);
    EXPECT_EQ(Passw_SperreJetzt(c.kind, c.sub, c.thing, Value("1"), Value(c.item), 5), c.now);
    EXPECT_EQ(lang::callFunction("Passw_SperreJetzt", {Value(c.kind), Value(c.sub), Value(c.thing), Value("1"),
                                                      Value(c.item)}).text(),
              c.now);
    EXPECT_EQ(Passw_Sperre(c.kind, c.sub, c.thing, Value("1"), Value(c.item), 5), c.now);
  }
}

// The table a guard compares with stays while its file is unchanged (no
// read at every guard), a damaged file's until it is repaired, and a table
// an editor put in is not replaced.
TEST_F(RightsLookup, AGuardKeepsATableWhoseFileIsUnchanged) {
  write(kFile, kRights);
  // a file's version is trusted only a while after its last change
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  const Value loaded = publicValue("CP_TAB_SPERREN");
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  EXPECT_EQ(&publicValue("CP_TAB_SPERREN").arr(), &loaded.arr());
  write(kFile, "[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-S-M]\r\nFI BUCH M= {{\"NEU\",\"3\"}}\r\n");
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "3");
  EXPECT_NE(&publicValue("CP_TAB_SPERREN").arr(), &loaded.arr());

  // a damaged file locks everything until it is repaired, and a guard
  // sees the repair at once
  setPublic("CP_TAB_SPERREN", Value());
  write(kFile, "");
  EXPECT_EQ(Passw_Sperre("S", "M", "FI KTO", Value("1"), Value("NEU"), 5), "1");
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI KTO", Value("1"), Value("NEU"), 5), "1");
  write(kFile, kRights);
  EXPECT_EQ(Passw_Sperre("S", "M", "FI KTO", Value("1"), Value("NEU"), 5), "1");
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI KTO", Value("1"), Value("NEU"), 5), " ");

  setPublic("CP_TAB_SPERREN", INIRead("[SACHBEARBEITER]\r\nCheck= \"J\"\r\n[MASKE-S-M]\r\nFI BUCH M= {{\"NEU\",\"2\"}}\r\n"));
  write(kFile, kRights);
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "2");
}

// The INI tables (where rights texts may be kept under the files' names;
// here the memo table DBTINI) changed by a program that does not move the
// change mark (python3-dbf
// writes the record in place and nothing else, as older releases and
// other dBase tools do): a guard reads the rights again; unchanged, it
// keeps the table it has.
TEST_F(RightsLookup, AGuardSeesTheIniTableChangedByAProgramThatDoesNotMoveItsMark) {
  std::string out;
  if (os::test::runProgram({"/usr/bin/python3", "-c", "import dbf"}, out, false) != 0)
    GTEST_SKIP() << "python3-dbf is not installed";
  write(kFile, kRights);
  lang::threadSettings().exclusive = false;
  std::filesystem::create_directories(native("c"));
  table::createTable("C:\\QXINI", {{"SNRNAME", 'C', 20, 0}, {"SNRTEXT", 'C', 40, 0}});
  table::WorkArea* ini = table::useArea(true, "", "C:\\QXINI", "DBTINI", true);
  ASSERT_NE(ini, nullptr);
  ASSERT_TRUE(ini->append());
  ini->put("SNRNAME", Value("QXUSER.SRR"));
  ini->unlock();
  // a file's version is trusted only a while after its last change
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  const Value loaded = publicValue("CP_TAB_SPERREN");
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  EXPECT_EQ(&publicValue("CP_TAB_SPERREN").arr(), &loaded.arr());
  const std::uint64_t mark = ini->table().markNow();
  ASSERT_EQ(os::test::runProgram({"/usr/bin/python3", "-c",
                                  "import sys, dbf\n"
                                  "t = dbf.Table(sys.argv[1], codepage='cp850')\n"
                                  "t.open(dbf.READ_WRITE)\n"
                                  "with t[0] as r:\n"
                                  "    r.snrtext = 'FI BUCH'\n"
                                  "t.close()\n",
                                  native("c/QXINI.DBF")},
                                 out, false),
            0)
      << out;
  ASSERT_EQ(ini->table().markNow(), mark) << "the other program moved the mark: nothing to show";
  EXPECT_EQ(Passw_SperreJetzt("S", "M", "FI BUCH", Value("1"), Value("NEU"), 5), "1");
  EXPECT_NE(&publicValue("CP_TAB_SPERREN").arr(), &loaded.arr());
  table::closeAll();
}

TEST_F(RightsLookup, LiteralReader) {
  struct {
    const char* text;
    bool ok;
  } cases[] = {
      {"{{\"A\",'B'},{[C],1,-2.5,.T.,NIL}}", true}, {"{}", true},     {"\"x\"", true},
      {"{\"A\",}", false},                         {"{\"A\"", false}, {"QxMsgBox(\"x\")", false},
      {"&cMacro", false},                          {"{|| 1}", false}, {"1 + 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(rights::parseRightsLiteral(c.text).has_value(), c.ok) << c.text;
  Value v = *rights::parseRightsLiteral("{{\"A\",'B'},{[C],1,-2.5,.T.,NIL}}");
  EXPECT_EQ(v.arr().items[1].arr().items[0].text(), "C");
  EXPECT_EQ(v.arr().items[1].arr().items[2].asDouble(), -2.5);
  EXPECT_TRUE(v.arr().items[1].arr().items[3].logical());
  EXPECT_TRUE(v.arr().items[1].arr().items[4].isNil());
}

}  // namespace
}  // namespace qx
