// Archive-year and wildcard entries, archive tables and the copy without
// duplicates.
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/indexrun/indexlauf_testutil.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/vars.h"

namespace qx::test {
namespace {

using lang::Value;

// Fixture for entries kept in one directory per year: the DIR text of QXJAHR contains CP_ALTJJ, so
// the same entry leads to a different table for each year the run sets. FUNCTION VOR INDEXLAUF
// appends that year to aSeq, which makes seq() the list of years in the order they were run.
// QXOHNE is marked ARCHIV too but has no DIR.
class ArchivJahrTest : public IndexLaufTest {
 protected:
  void SetUp() override {
    IndexLaufTest::SetUp();
    // The expected years hang on this date: 2015 gives 2016, 2015 and 2014 as the default, the
    // following year first.
    setPublic("cp_datum", Value("05.03.2015"));
    katalogMit(
        "[QXJAHR]\nDATEI=\"QXJAHR.DBF\"\nALIAS=\"JAHR\"\nDIR=cQXLaufwerk+cQXVerzeichniss+\"ALT\"+CP_ALTJJ+\"\\\"\n"
        "INDEX-ERSTELLEN=\"ARCHIV\"\nINDEX-01={\"QXJAHR.NTX\",\"NAME\"}\nFUNCTION VOR INDEXLAUF=AADD(aSeq, CP_ALTJJ)\n"
        "[QXOHNE]\nDATEI=\"QXOHNE.DBF\"\nINDEX-ERSTELLEN=\"ARCHIV\"\nINDEX-01={\"QXOHNE.NTX\",\"NAME\"}\n");
    // Only these two years get a directory and a table; ALT2016 is left out so that the run has to
    // create it.
    for (const char* j : {"2015", "2014"}) {
      std::filesystem::create_directories(native(std::string("k/QX5/FIRMA1/ALT") + j));
      tabelle(std::string(kDaten) + "ALT" + j + "\\QXJAHR.DBF", {"a", "b"});
    }
  }
};

TEST_F(ArchivJahrTest, TheDefaultYearsAndTheNewYearsTable) {
  EXPECT_TRUE(QxIndex("QXJAHR", false));
  EXPECT_EQ(seq(), (std::vector<std::string>{"2016", "2015", "2014"}));
  ASSERT_TRUE(has("k/QX5/FIRMA1/ALT2016/QXJAHR.DBF"));
  // The new year's table has the structure of an existing year.
  table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "ALT2016\\QXJAHR.DBF", "P", true, true);
  EXPECT_EQ(a->fieldCount(), 2);
  EXPECT_EQ(a->lastRec(), 0u);
  table::closeArea();
  for (const char* j : {"2016", "2015", "2014"})
    EXPECT_TRUE(has(std::string("k/QX5/FIRMA1/ALT") + j + "/QXJAHR.NTX")) << j;
}

// Runs the same entry with each year switch. /ARCHIV-ALL goes from 2016 down to 1995, both
// included, hence 2016 - 1995 + 1 = 22 runs.
TEST_F(ArchivJahrTest, YearSwitches) {
  struct Fall {
    std::string parameter;
    std::size_t anzahl;
    std::string erstes, letztes;
  } faelle[] = {{"/ARCHIV=2012", 1, "2012", "2012"}, {"/ARCHIV-ALL", 22, "2016", "1995"}, {"", 3, "2016", "2014"}};
  for (const Fall& f : faelle) {
    // The catalogue function only appends, so without a fresh array the counts of one case would
    // include the years of the case before.
    setPublic("aSeq", Value::newArray());
    EXPECT_EQ(QxIndexArchiv("QXJAHR", 0, 2, "", f.parameter), 0);
    const auto s = seq();
    ASSERT_EQ(s.size(), f.anzahl) << f.parameter;
    EXPECT_EQ(s.front(), f.erstes);
    EXPECT_EQ(s.back(), f.letztes);
  }
  // 2012 was run, as the first case shows, yet a past year without a directory gets none, unlike
  // the new year 2016.
  EXPECT_FALSE(has("k/QX5/FIRMA1/ALT2012"));
  EXPECT_EQ(QxIndexArchiv("QXOHNE", 0, 2, "", ""), 2);
}

TEST_F(IndexLaufTest, WildcardEntriesSkipSideTablesAndBackupsAndRestoreTheCatalogue) {
  std::filesystem::create_directories(native("k/QX5/FIRMA1/WILD"));
  for (const char* n : {"W1.DBF", "W1_.DBF", "LLW1.DBF", "W2.DBF"}) tabelle(std::string(kDaten) + "WILD\\" + n, {"x"});
  katalogMit("[QXWILD]\nDATEI=\"QX\"+\"W.DBF\"\nALIAS=\"WILD\"\nDIR=\"K:\\QX5\\FIRMA1\\WILD\\\"\n"
             "INDEX-ERSTELLEN=\"WILDCARD\"\nINDEX-WILDCARD=\"*.DBF\"\nINDEX-01={\"*.NTX\",\"NAME\"}\n"
             "DBTPACK-01={\"WMEMO\",\"QXWMEMO\",\"NR\"}\n"
             "FUNCTION VOR INDEXLAUF=AADD(aSeq, INIFind(aINIQxDateien, \"QXWMEMO\", \"DATEI\"))\n"
             "[QXWMEMO]\nDATEI=\"QXWMEMO.DBF\"\nALIAS=\"WMEMO\"\n");
  EXPECT_TRUE(QxIndex("QXWILD", false));
  // While W1.DBF is run, the DATEI of the DBTPACK entry QXWMEMO names its side table W1_.DBF, and
  // for W2.DBF it names W2_.DBF, although no such file was made. W1_.DBF and LLW1.DBF match the
  // pattern but add no element of their own.
  EXPECT_EQ(seq(), (std::vector<std::string>{"K:\\QX5\\FIRMA1\\WILD\\W1_.DBF", "K:\\QX5\\FIRMA1\\WILD\\W2_.DBF"}));
  EXPECT_TRUE(has("k/QX5/FIRMA1/WILD/W1.NTX"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/WILD/W2.NTX"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/WILD/LLW1.NTX"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/WILD/W1_.NTX"));
  // INIFindOhne shows the catalogue text unevaluated, so the expression itself must be back, not
  // the file name it yields.
  EXPECT_EQ(INIFindOhne(publicValue("aINIQxDateien"), Value("QXWILD"), "DATEI"), "\"QX\"+\"W.DBF\"");
  EXPECT_EQ(INIFindOhne(publicValue("aINIQxDateien"), Value("QXWMEMO"), "DATEI"), "\"QXWMEMO.DBF\"");
}

// Fixture for a head table with positions. The position definition comes first in aOpen, so its
// archive opens as ZWIP01 and the head's as ZWI02; the position action reads ZWI02's LASTREC and
// thereby records whether the head's copy already exists.
class ArchivTest : public IndexLaufTest {
 protected:
  void SetUp() override {
    IndexLaufTest::SetUp();
    write("c/QX5/PROG/QXARCHIV_CREATE.MSK", "[MASKE]\r\n");
    katalogMit(
        "[QXTPLAN]\nDATEI=\"QXTPLAN.DBF\"\nALIAS=\"TPLAN\"\n"
        "ARCHIV-CREATE={\"NR <= 2\", \"'ARCHIV\\TPLAN.DBF'\", \"AADD(aSeq, 'H' + STR(NR,1))\", "
        "{\"QXTPOS\", \"TPOS\", 1, \"STR(TPLAN->NR,5)\", \"TPOS->NR = TPLAN->NR\", \"'ARCHIV\\TPOS.DBF'\", "
        "\"AADD(aSeq, 'P' + TRIM(TPOS->NAME) + STR(ZWI02->(LASTREC()),1))\"}}\n"
        "[QXTPOS]\nDATEI=\"QXTPOS.DBF\"\nALIAS=\"TPOS\"\nINDEX-01={\"QXTPOS.NTX\",\"STR(NR,5)\"}\n");
    tab("QXTPLAN.DBF", {"eins", "zwei", "drei"});
    table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "QXTPLAN.DBF", "MK", false);
    // Record 2 meets NR <= 2, so only its deletion mark keeps it and its position "z" out of the
    // archive.
    a->goTo(2);
    a->deleteRecord();
    a->unlock();
    table::closeArea();
    table::createTable(std::string(kDaten) + "QXTPOS.DBF", {{"NR", 'N', 5, 0}, {"NAME", 'C', 10, 0}});
    a = table::useArea(true, "DBFNTX", std::string(kDaten) + "QXTPOS.DBF", "MK", false);
    // The two positions of number 1 are stored apart; only the index on STR(NR,5) brings them
    // together, so the copy loop, which stops at the first other number, finds both.
    for (auto [nr, name] : std::vector<std::pair<int, const char*>>{{1, "a"}, {3, "c"}, {1, "b"}, {2, "z"}}) {
      a->append();
      a->put("NR", Value(nr));
      a->put("NAME", Value(name));
    }
    a->unlock();
    table::closeArea();
    index(std::string(kDaten) + "QXTPOS.DBF", std::string(kDaten) + "QXTPOS.NTX", "STR(NR,5)");
  }
};

TEST_F(ArchivTest, HeadsAndPositionsAreCopiedBeforeAnyActionRuns) {
  QxCreateArchivLauf();
  // The position actions already see the head's copy.
  EXPECT_EQ(seq(), (std::vector<std::string>{"Pa1", "Pb1", "H1"}));
  // The run leaves its tables open, so they are closed before the files are counted.
  table::closeAll();
  EXPECT_EQ(anzahl("ARCHIV\\TPLAN.DBF"), 1u);  // record 2 is deleted, 3 fails the condition
  EXPECT_EQ(anzahl("ARCHIV\\TPOS.DBF"), 2u);
  EXPECT_EQ(anzahl("QXTPLAN.DBF"), 3u);
}

TEST_F(ArchivTest, WithoutTheFormsMaskNothingIsArchived) {
  std::filesystem::remove(native("c/QX5/PROG/QXARCHIV_CREATE.MSK"));
  QxCreateArchivLauf();
  EXPECT_TRUE(seq().empty());
  EXPECT_FALSE(gibt("ARCHIV"));
}

// No field is passed, so the key is KENNUNG. The third record repeats "A" and is found in the new
// table's index, which leaves "A" with NR 1 and "B" with NR 2.
TEST_F(IndexLaufTest, CopyWithoutDuplicatesKeepsTheFirstOfEachKey) {
  table::createTable(std::string(kDaten) + "DOPP.DBF", {{"KENNUNG", 'C', 4, 0}, {"NR", 'N', 3, 0}});
  table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "DOPP.DBF", "MK", false);
  int nr = 0;
  for (const char* k : {"A", "B", "A"}) {
    a->append();
    a->put("KENNUNG", Value(k));
    a->put("NR", Value(++nr));
  }
  a->unlock();
  table::closeArea();
  QxDeleteDoppelte(std::string(kDaten) + "DOPP.DBF", std::string(kDaten) + "NEU.DBF");
  table::closeAll();
  EXPECT_EQ(anzahl("NEU.DBF"), 2u);  // the index went beside it, not over it
  EXPECT_TRUE(gibt("NEU.NTX"));
  EXPECT_EQ(anzahl("DOPP.DBF"), 3u);
  table::WorkArea* n = table::useArea(true, "DBFNTX", std::string(kDaten) + "NEU.DBF", "P", true, true);
  n->goTo(1);
  EXPECT_EQ(n->get("NR").asInt(), 1);
  n->goTo(2);
  // Character fields come back padded to their width, here 4.
  EXPECT_EQ(n->get("KENNUNG").text(), "B   ");
  table::closeArea();
}

}  // namespace
}  // namespace qx::test
