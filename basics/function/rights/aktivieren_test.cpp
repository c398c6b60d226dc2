/*
 * Runs the activation on four small tables and checks the rights files it leaves on disk, the rows
 * it changes in SPGR and the answers the rights lookup then gives. The fixture fills masks,
 * command rows, groups with users, and two companies; the tests script the answer to the question,
 * run Sperr_Aktivieren and read the files back, as text and through the rights reader. The
 * expectations depend on the record numbers of the fixture's rows, so new rows belong at the end.
 * The last test checks the level and entry helpers without looking at the tables.
 */
#include "basics/function/rights/aktivieren.h"

#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/rechte_testutil.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_services.h"
#include "basics/function/rights/sperren.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

class Activation : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    setPublic("cp_para", Value(""));
    table::WorkArea& k = makeTable("QXSP_K", test::spKopfFields(), {}, "SPKOPF");
    // The two S-M masks stand apart with E-P between them, so the files show whether the masks
    // were put in order: unsorted, S-M would open two sections.
    fill(k, {{Value("S"), Value("M"), Value("FI BUCH")},
             {Value("E"), Value("P"), Value("KUNDE")},
             {Value("S"), Value("M"), Value("FI KTO")},
             {Value("P"), Value("F"), Value("")}});  // a blank row
    table::WorkArea& p = makeTable("QXSP_P", test::spPosFields(),
                                   {}, "SPPOS");
    auto row = [](const char* f, const char* k1, const char* k2, const char* art, const char* name, const char* fart,
                  const char* cmd, const char* g, const char* n, const char* u) {
      return std::vector<Value>{Value(f), Value(k1),   Value(k2), Value(art), Value(name),
                                Value(fart), Value(cmd), Value(g), Value(n),  Value(u)};
    };
    // NEU stands before ALT on purpose, to show that the commands are sorted. The rows of company
    // 2 and of user 7 show that locks reach only the file they belong to.
    fill(p, {row(" 1", "G", "M", "S", "FI BUCH", "M", "NEU", "", "", "J"),
             row(" 1", "G", "M", "S", "FI BUCH", "M", "ALT", "J", "", "J"),  // both: level 1
             row(" 1", "G", "M", "S", "FI BUCH", "M", "AUS", "", "", ""),    // no lock: no entry
             row(" 1", "G", "M", "E", "KUNDE", "P", "SUM\"X", "", "J", ""),
             row(" 2", "G", "B", "S", "FI KTO", "M", "NEU", "J", "", ""),
             row(" 1", "U", "7", "S", "FI BUCH", "M", "NEU", "", "J", "")});
    table::WorkArea& g = makeTable("QXSP_GR", test::spGrFields(), {}, "SPGR");
    // Record 2 is a deleted group, whose files and row must go; record 3 is the only remaining one
    // with a change mark. The tests refer to both by number.
    fill(g, {{Value("G"), Value("M"), Value("Mitarbeiter"), Value("")},
             {Value("1"), Value("X"), Value("Weg"), Value("J")},
             {Value("G"), Value("B"), Value("Besucher"), Value("J")},
             {Value("U"), Value("7"), Value("Anna"), Value("")}});
    table::WorkArea& f = makeTable("QXFIRMA", {{"NAME", 'C', 10, 0}}, {}, "FIRMA");
    // The record numbers 1 and 2 become the company numbers; the names play no part.
    fill(f, {{Value("Eins")}, {Value("Zwei")}});
  }
  void TearDown() override {
    for (const char* a : {"SPKOPF", "SPPOS", "SPGR", "FIRMA"})
      if (table::selectArea(a)) table::closeArea();
    RecordTables::TearDown();
  }
  Value file(const std::string& name) { return rights::readRightsText(read("k/QX5/FIRMA1/" + name)); }
  // Gives change mark and kind of an SPGR record: "J/G" is a marked group, " /G" the same group
  // with the mark cleared, " / " a blanked row. It moves the record pointer of SPGR.
  std::string flag(int rec) {
    table::WorkArea* g = table::areaByAlias("SPGR");
    g->goTo(static_cast<std::uint32_t>(rec));
    return g->get("GEAENDERT").text() + "/" + g->get("KEY1").text();
  }
};

TEST_F(Activation, WritesOneFilePerCompanyGroupAndUser) {
  // Files of the deleted group X for both companies, so that their removal can be seen.
  write("k/QX5/FIRMA1/QXSPERREN_FIRMA1_GRUPPE_X.SRR", "[SACHBEARBEITER]\r\n");
  write("k/QX5/FIRMA1/QXSPERREN_FIRMA2_GRUPPE_X.SRR", "[SACHBEARBEITER]\r\n");
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_TRUE(Sperr_Aktivieren("Export").isNil());
  for (const char* c : {"1", "2"})
    for (const char* f : {"GRUPPE_A", "GRUPPE_M", "GRUPPE_B", "USER_7"}) {
      std::string name = std::string("QXSPERREN_FIRMA") + c + "_" + f + ".SRR";
      Value groups = rights::rightsValue(file(name), "SACHBEARBEITER", "GRUPPEN");
      ASSERT_TRUE(groups.isArray()) << name;
      // Administrator comes from the code, M and B from the table; the deleted group X and user 7
      // are not in the list.
      EXPECT_EQ(groups.arr().items.size(), 3u) << name;  // A, M, B once each
    }
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXSPERREN_FIRMA1_GRUPPE_X.SRR"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXSPERREN_FIRMA2_GRUPPE_X.SRR"));
  // The group list is the only section: no mask section is written for A.
  EXPECT_EQ(file("QXSPERREN_FIRMA1_GRUPPE_A.SRR").arr().items.size(), 1u);

  Value m1 = file("QXSPERREN_FIRMA1_GRUPPE_M.SRR");
  std::string text = read("k/QX5/FIRMA1/QXSPERREN_FIRMA1_GRUPPE_M.SRR");
  // ALT has J in gesperrt and unsicht, and the stronger lock gives 1. AUS has no lock and is
  // missing from the line.
  EXPECT_NE(text.find("FI BUCH={{\"ALT\",\"1\"},{\"NEU\",\"3\"}}"), std::string::npos) << text;
  EXPECT_NE(text.find("KUNDE={{'SUM\"X','2'}}"), std::string::npos) << text;
  EXPECT_NE(text.find("[MASKE-E-P]"), std::string::npos);
  EXPECT_EQ(text.find("FI KTO="), std::string::npos);  // no lock: no line
  // The sections the login reads: kinds in order, each once.
  ASSERT_EQ(m1.arr().items.size(), 3u);
  // Item 0 is the section with the group list, so the mask sections start at 1.
  EXPECT_EQ(m1.arr().items[1].arr().items[0].text(), "MASKE-E-P");
  EXPECT_EQ(m1.arr().items[2].arr().items[0].text(), "MASKE-S-M");
  EXPECT_NE(read("k/QX5/FIRMA1/QXSPERREN_FIRMA2_GRUPPE_B.SRR").find("FI KTO={{\"NEU\",\"1\"}}"), std::string::npos);
  EXPECT_NE(read("k/QX5/FIRMA1/QXSPERREN_FIRMA1_USER_7.SRR").find("FI BUCH={{\"NEU\",\"2\"}}"), std::string::npos);
  EXPECT_EQ(flag(2), " / ");  // deleted row blanked
  EXPECT_EQ(flag(3), " /G");  // change mark cleared

  // What the activation wrote is what the lookup answers.
  setPublic("aINIQxDateien", INIRead("[QXSP_P]\r\nALIAS= \"SPPOS\"\r\n"));
  setPublic("CP_SBGruppe", Value("M"));
  // Clerk 9 has no rights file here, only clerk 7 has, so the locks expected below are those of
  // group M.
  setPublic("cp_sbnr", Value("9"));
  // Emptied so that a rights table loaded earlier cannot supply the answers.
  setPublic("CP_TAB_SPERREN", Value());
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("ALT"), 5), "1");
  // A blank is the lookup's answer for a command without a lock.
  EXPECT_EQ(Passw_Sperre("S", "M", "FI BUCH", Value("1"), Value("AUS"), 5), " ");
  for (const char* n : {"aINIQxDateien", "CP_SBGruppe", "CP_TAB_SPERREN"}) setPublic(n, Value());
}

TEST_F(Activation, DeclinedOrChangesOnly) {
  dialogs::scriptMenuAnswer(Value("N"));
  EXPECT_EQ(Sperr_Aktivieren("Export").asInt(), 0);
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXSPERREN_FIRMA1_GRUPPE_A.SRR"));
  // Declining also leaves the change mark, so the following run still finds group B marked.
  EXPECT_EQ(flag(3), "J/G");

  // No answer is scripted for this run, since this action asks no question.
  EXPECT_TRUE(Sperr_Aktivieren("ExportAenderungen").isNil());
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXSPERREN_FIRMA1_GRUPPE_A.SRR"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/QXSPERREN_FIRMA2_GRUPPE_B.SRR"));   // marked
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXSPERREN_FIRMA1_GRUPPE_M.SRR"));  // not marked
  EXPECT_EQ(flag(3), " /G");
}

TEST_F(Activation, LevelsAndEntries) {
  // Columns are gesperrt, nursicht, unsicht and the level expected; the cases with several J show
  // which one wins.
  struct {
    const char *g, *n, *u, *level;
  } cases[] = {{"J", "", "", "1"}, {"J", "J", "J", "1"}, {"", "J", "J", "2"}, {"", "", "J", "3"}, {"", "", "", ""}};
  for (const auto& c : cases) EXPECT_EQ(rights::lockLevel(c.g, c.n, c.u), c.level);
  EXPECT_EQ(rights::lockEntry("0000012", "1"), "{\"0000012\",\"1\"}");
  EXPECT_EQ(rights::lockEntry("A\"B", "3"), "{'A\"B','3'}");
}

}  // namespace
}  // namespace qx
