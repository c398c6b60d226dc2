// The journal on its way into a set: the merge of a pending journal and the
// distribution of the central journal to the counterparts.
#include "basics/filial/filkenn.h"

#include <gtest/gtest.h>

#include "basics/filial/filial_testutil.h"

namespace qx::filial {
namespace {

using lang::Value;

class Zusammen : public test::FilialTables {
 protected:
  // A pending journal open as ZWIKENN with the entries {kennung, art[, dbt_art]}.
  void zwikenn(const std::vector<std::vector<std::string>>& entries, bool withDbtArt = true) {
    table::Structure s = kennStruktur();
    if (!withDbtArt)
      s.erase(std::remove_if(s.begin(), s.end(), [](const table::FieldDef& f) { return f.name == "DBT_ART"; }),
              s.end());
    makeTable("ZWIK", s, {}, "ZWIKENN");
    closedbfAlias("ZWIKENN");
    // The pending journal is opened exclusively.
    table::WorkArea& z = *table::useArea(true, "DBFNTX", dataPath("ZWIK"), "ZWIKENN", false);
    for (const auto& e : entries) {
      ASSERT_TRUE(z.append());
      z.put("DATEI", Value(e.size() > 3 ? e[3] : "QXKTO.DBF"));
      z.put("KENNUNG", Value(e[0]));
      z.put("ART", Value(e[1]));
      if (withDbtArt && e.size() > 2) z.put("DBT_ART", Value(e[2]));
      z.put("INFO", Value(std::to_string(z.recno())));
    }
    z.unlock();
  }
  // The surviving entries as "kennung:art:info" in record order.
  std::vector<std::string> rest() {
    std::vector<std::string> out;
    table::WorkArea& z = *table::areaByAlias("ZWIKENN");
    for (std::uint32_t r = 1; r <= z.lastRec(); ++r) {
      z.goTo(r);
      out.push_back(trimmed(field(z, "KENNUNG")) + ":" + trimmed(field(z, "ART")) + ":" + trimmed(field(z, "INFO")));
    }
    return out;
  }
};

TEST_F(Zusammen, OutcomesOfTheKindsInOrderOfWriting) {
  struct Fall {
    std::vector<std::string> kinds;
    std::vector<std::string> expected;  // art:info of the survivors
  } faelle[] = {
      {{"N"}, {"N:1"}},
      {{"A", "A", "A"}, {"A:3"}},
      {{"N", "A"}, {"?:2"}},
      {{"A", "L"}, {"L:2"}},
      {{"N", "L"}, {}},
      {{"N", "L", "A", "L"}, {}},
      {{"N", "A", "L"}, {}},
      {{"L", "N"}, {"?:2"}},
      {{"A", "N"}, {"?:2"}},
      {{"L"}, {"L:1"}},
      {{"T", "T"}, {"T:2"}},
      {{"N", "A", "A", "T", "T"}, {"?:3", "T:5"}},
      {{"N", "T", "L"}, {}},
      {{"?", "L"}, {"L:2"}},  // a merged entry of an earlier run, then a deletion
  };
  for (const Fall& f : faelle) {
    std::vector<std::vector<std::string>> e;
    for (const auto& k : f.kinds) e.push_back({"1000", k});
    zwikenn(e, false);
    EXPECT_EQ(FIL_KennZusammen(), 0);
    std::vector<std::string> got;
    for (const auto& r : rest()) got.push_back(r.substr(5));
    std::string name;
    for (const auto& k : f.kinds) name += k;
    EXPECT_EQ(got, f.expected) << name;
    closedbfAlias("ZWIKENN");
  }
}

TEST_F(Zusammen, GroupsAreKeptApartAndBlankTableNamesVanish) {
  zwikenn({{"1000", "A"}, {"1200", "N"}, {"1000", "A"}, {"", "A", "", ""}, {"1200", "A"}, {"1000", "A", "", "QXART.DBF"}});
  FIL_KennZusammen();
  EXPECT_EQ(rest(), (std::vector<std::string>{"1000:A:3", "1200:?:5", "1000:A:6"}));
}

TEST_F(Zusammen, TextKindsFormGroupsOfTheirOwn) {
  // With DBT_ART the T entries of each text kind are groups of their own:
  // they survive a later deletion of the record and each other.
  zwikenn({{"1000", "A"}, {"1000", "T", "NOTIZ"}, {"1000", "T", "BRIEF"}, {"1000", "T", "NOTIZ"}, {"1000", "L"}});
  FIL_KennZusammen();
  EXPECT_EQ(rest(), (std::vector<std::string>{"1000:T:3", "1000:T:4", "1000:L:5"}));
}

TEST_F(Zusammen, MergingAgainAddsOnlyTheNewerEntries) {
  zwikenn({{"1000", "N"}, {"1000", "A"}, {"1200", "A"}});
  FIL_KennZusammen();
  const std::vector<std::string> first = rest();
  table::WorkArea& z = *table::areaByAlias("ZWIKENN");
  ASSERT_TRUE(z.append());
  z.put("DATEI", Value("QXKTO.DBF"));
  z.put("KENNUNG", Value("8400"));
  z.put("ART", Value("N"));
  z.put("INFO", Value("neu"));
  z.unlock();
  FIL_KennZusammen();
  std::vector<std::string> expected = first;
  expected.push_back("8400:N:neu");
  EXPECT_EQ(rest(), expected);
}

class Verteilen : public test::FilialTables {
 protected:
  std::vector<std::vector<std::string>> pending(const std::string& code) {
    return rows("K:\\FIL\\EXP\\" + code + ".TMP\\QXKENN.DBF", {"KENNUNG", "ART"});
  }
  std::vector<std::vector<std::string>> central() { return rows(dataPath("QXKENN.DBF"), {"KENNUNG", "ART"}); }
};

TEST_F(Verteilen, TakesTheEntriesUpToTheDateLimitIntoTheRunningCounterpartOnly) {
  eintrag("1000", "A", "20261201");
  eintrag("", "A", "20261201");
  eintrag("1200", "N", "20261231");
  eintrag("8400", "L", "20261215");
  ASSERT_EQ(FIL_KennVerteilen("20261215", 1), 0);
  EXPECT_EQ(pending("B1"), (std::vector<std::vector<std::string>>{{"1000", "A"}, {"8400", "L"}}));
  EXPECT_FALSE(has("k/FIL/EXP/B2.TMP/QXKENN.DBF")) << "the other counterpart gets nothing";
  // Taken entries are blanked; the empty key and the later date stay.
  EXPECT_EQ(central(), (std::vector<std::vector<std::string>>{{"", ""}, {"", "A"}, {"1200", "N"}, {"", ""}}));
  // A later export with a later limit takes the rest.
  ASSERT_EQ(FIL_KennVerteilen("20261231", 1), 0);
  EXPECT_EQ(pending("B1").size(), 3u);
  EXPECT_EQ(pending("B1")[2], (std::vector<std::string>{"1200", "N"}));
}

TEST_F(Verteilen, SeveralExportsGiveEveryNumberedCounterpartACopy) {
  for (const char* mode : {"JA", "DEF"}) {
    definitionen(std::string("MEHRERE-EXPORT=\"") + mode + "\"\n");
    eintrag("1000", "A");
    ASSERT_EQ(FIL_KennVerteilen("20261231", 1), 0);
  }
  EXPECT_EQ(pending("B1").size(), 2u);
  EXPECT_EQ(pending("B2").size(), 2u);
  // A counterpart without number receives nothing.
  table::WorkArea& fs = *table::areaByAlias("FILSYS");
  fs.goTo(2);
  ASSERT_TRUE(fs.rlock());
  fs.put("GSTELLE_NR", Value(""));
  fs.unlock();
  eintrag("1200", "A");
  ASSERT_EQ(FIL_KennVerteilen("20261231", 1), 0);
  EXPECT_EQ(pending("B1").size(), 3u);
  EXPECT_EQ(pending("B2").size(), 2u);
}

TEST_F(Verteilen, ModeJaLeavesTheCentralJournalAlone) {
  definitionen("QXKENN-NICHT-BENUTZEN=\"ja\"\n");
  eintrag("1000", "A");
  lang::declarePrivate("cFilTMP", Value(setDir()));
  ASSERT_TRUE(pendingJournalMake(setDir() + "QXKENN.DBF"));
  EXPECT_EQ(FIL_KennQuelle(), 0) << "the pending journal is empty";
  // KENN is the pending journal now: a journal write lands there.
  EXPECT_NE(table::areaByAlias("KENN")->path().find("B1.TMP"), std::string::npos);
  eintrag("1200", "N");
  ASSERT_EQ(FIL_KennVerteilen("20261231", 1), 0);
  EXPECT_NE(table::areaByAlias("KENN")->path().find("FIRMA1"), std::string::npos) << "the central journal is back";
  EXPECT_EQ(central(), (std::vector<std::vector<std::string>>{{"1000", "A"}}));
  EXPECT_EQ(pending("B1"), (std::vector<std::vector<std::string>>{{"1200", "N"}}));
}

TEST_F(Verteilen, ModeQuenWritesComparisonsIntoThePendingJournalAndDistributes) {
  definitionen("QXKENN-NICHT-BENUTZEN=\"QUEN\"\n");
  eintrag("1000", "A");
  ASSERT_EQ(FIL_KennQuelle(), 1);
  eintrag("1200", "N");  // as a comparison step would
  ASSERT_EQ(FIL_KennVerteilen("20261231", 1), 0);
  EXPECT_EQ(pending("B1"), (std::vector<std::vector<std::string>>{{"1200", "N"}, {"1000", "A"}}));
  EXPECT_EQ(central(), (std::vector<std::vector<std::string>>{{"", ""}}));
}

TEST_F(Verteilen, APendingJournalThatCannotBeMadeStopsBeforeAnythingIsBlanked) {
  eintrag("1000", "A");
  // A file where the set folder should be: the journal cannot be created.
  write("k/FIL/EXP/B1.TMP", "x");
  EXPECT_EQ(FIL_KennVerteilen("20261231", 1), 1);
  EXPECT_EQ(central(), (std::vector<std::vector<std::string>>{{"1000", "A"}}));
  EXPECT_NE(read("k/QX5/FIRMA1/QXFILERR.LOG").find("QXKENN.DBF kann nicht angelegt werden !"), std::string::npos);
}

}  // namespace
}  // namespace qx::filial
