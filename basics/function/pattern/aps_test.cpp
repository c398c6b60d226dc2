// The pattern search and its text tables over a small company: the library
// on hand-made tables (case, record borders, deleted records, batches), the
// word split, the search through the catalogue's definitions, the rebuild,
// the incremental pass and the single-record update, read back with
// python3-dbfread; and a rebuild killed at every write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/pattern/aps.h"
#include "platform/lang/eval.h"
#include "platform/os/os_testutil.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

constexpr const char* kDaten = "K:\\QX5\\FIRMA1\\";

struct Adresse {
  const char* kennung;
  const char* name;
  const char* ort;
  const char* jahr;
};

const std::vector<Adresse> kAdressen = {
    {"K001", "M\xFCller GmbH", "Hamburg", "2024"},  // windows-1252 ü
    {"K002", "Schulze", "Berlin", "2025"},
    {"K003", "MUELLER und Sohn", "Hamburg Altona", "2025"},
    {"", "Ohnekennung", "Hamburg", "2025"},          // no identifier: no text record
    {"K005", "", "", "2024"},                        // no text: no text record
    {"K006", "Meier", "Bremen", "2024"},
};

class Aps : public test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    adressen(kAdressen);
    katalog(
        "[PARAMETER]\n[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
        "APS-01={{\"/NEW\",\"KUNDAPS.DBF\",60,\"KUNDE->NAME,KUNDE->ORT\"},"
        "{\"/ADDFELD\",\"HNR\",\"N\",8,0,\"KUNDE->(RECNO())\"},"
        "{\"/1\",\"KUNDAPS.DBF\",0,\"APSDBF->HNR\"}}\n"
        "[QXJAHR]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
        "APS-01={{\"/UPD /ALL\",\"KJ*.DBF\",40,\"KUNDE->NAME\",\"\",\"KUNDE->JAHR\"},"
        "{\"/ADDFELD\",\"HNR\",\"N\",8,0,\"KUNDE->(RECNO())\"}}\n");
  }
  static void adressen(const std::vector<Adresse>& list) {
    table::createTable(std::string(kDaten) + "KUNDE.DBF",
                       {{"KENNUNG", 'C', 10, 0}, {"NAME", 'C', 20, 0}, {"ORT", 'C', 20, 0}, {"JAHR", 'C', 4, 0}});
    table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "MKADR", false);
    for (const Adresse& r : list) {
      a->append();
      a->put("KENNUNG", Value(r.kennung));
      a->put("NAME", Value(r.name));
      a->put("ORT", Value(r.ort));
      a->put("JAHR", Value(r.jahr));
    }
    a->unlock();
    table::closeArea();
  }
  // The records of a table as dbfread sees them: "APSKENN|MEMOTEXT|HNR" lines.
  std::string dbfread(const std::string& rel) const {
    return os::test::shellOutput(
        "/usr/bin/python3 -c \"import dbfread,sys\n"
        "for r in dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='replace'):\n"
        "  print(r['APSKENN'] + '|' + r['MEMOTEXT'] + '|' + str(r['HNR']))\" '" +
        native(rel) + "' 2>&1");
  }
  // The main records a search finds (opening the main table as the search's
  // callers do).
  std::vector<long long> suche(const std::string& text, const std::string& eintrag = "QXKUNDE") {
    table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", true);
    const Value r = qxXseekAPS(eintrag, text, 10000, Value(), Value(), false);
    table::closeAll();
    std::vector<long long> out;
    for (const Value& v : r.arr().items) out.push_back(v.asInt());
    return out;
  }
};

// ---- the library -----------------------------------------------------------

TEST_F(Aps, LibraryFindsWordsCaseInsensitiveInsideLiveRecordsOnly) {
  const std::string t = std::string(kDaten) + "LIB.DBF";
  table::createTable(t, {{"A", 'C', 8, 0}, {"B", 'C', 8, 0}});
  table::WorkArea* a = table::useArea(true, "DBFNTX", t, "LIB", false);
  // record 1 ends with "ABC", record 2 begins with "DEF": "CDEF" lies
  // across the border; record 4 is deleted
  const std::vector<std::pair<const char*, const char*>> rows = {
      {"xx", "     ABC"}, {"DEF", "m\xFCller"}, {"M\xDCLLER", "z"}, {"m\xFCller", ""}, {"abcdef", ""}};
  for (auto [x, y] : rows) {
    a->append();
    a->put("A", Value(x));
    a->put("B", Value(y));
  }
  a->goTo(4);
  a->deleteRecord();
  a->unlock();
  table::closeArea();
  struct Fall {
    const char* wort;
    std::vector<std::uint32_t> treffer;
  } faelle[] = {
      {"M\xFCLLER", {2, 3}},  // Ü and ü fold together, the deleted 4 is left out
      {"cdef", {5}},          // not across records 1 and 2
      {"abc", {1, 5}},
      {"a", {1, 5}},
      {"xyz", {}},
      {"", {}},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wort);
    const std::string h = aps::APSOPENDBF(t);
    ASSERT_GT(std::atol(h.c_str()), 0);
    aps::APSSETPATTERN(h, f.wort);
    std::vector<std::uint32_t> batch;
    const long n = aps::APSMATCHDBF(h, true, batch);
    ASSERT_EQ(batch.size(), aps::kBatch);
    EXPECT_EQ(std::vector<std::uint32_t>(batch.begin(), batch.begin() + n), f.treffer);
    EXPECT_EQ(batch[static_cast<std::size_t>(n)], 0u);
    aps::APSCLOSEDBF(h);
  }
  EXPECT_EQ(aps::APSOPENDBF(std::string(kDaten) + "FEHLT.DBF"), "0");
  std::vector<std::uint32_t> batch;
  EXPECT_EQ(aps::APSMATCHDBF("77", true, batch), -1);
}

TEST_F(Aps, MoreHitsThanOneBatchComeInFurtherCalls) {
  const std::string t = std::string(kDaten) + "VIEL.DBF";
  table::createTable(t, {{"T", 'C', 6, 0}});
  {
    auto tab = table::Table::open(t, {.shared = false});
    std::string rec = tab->blankRecord();
    for (std::uint32_t i = 1; i <= 60003; ++i) {
      tab->putField(rec.data(), 0, Value(i % 2 == 0 || i <= 50000 || i == 60003 ? "treff" : "leer"));
      tab->appendRecord(rec.data());
    }
    tab->commit();
  }
  const std::string h = aps::APSOPENDBF(t);
  aps::APSSETPATTERN(h, "TREFF");
  std::vector<std::uint32_t> batch;
  EXPECT_EQ(aps::APSMATCHDBF(h, true, batch), static_cast<long>(aps::kBatch));
  EXPECT_EQ(batch.front(), 1u);
  EXPECT_EQ(batch.back(), 50000u);
  const long n = aps::APSMATCHDBF(h, false, batch);
  EXPECT_EQ(n, 5002);  // 50002, 50004 ... 60002 and 60003
  EXPECT_EQ(batch[0], 50002u);
  EXPECT_EQ(batch[5001], 60003u);
  EXPECT_EQ(batch[5002], 0u);
  // the whole word search joins the batches
  EXPECT_EQ(QxVolltextSucheAPS("treff", h).size(), 55002u);
  aps::APSCLOSEDBF(h);
}

// ---- words -----------------------------------------------------------------

TEST(ApsWorte, SplitIntoWordsAndQuotedPhrases) {
  struct Fall {
    const char* text;
    std::vector<std::string> worte;
  } faelle[] = {
      {"", {}},
      {"   ", {}},
      {"Müller", {"Müller"}},
      {"  Müller   Hamburg ", {"Müller", "Hamburg"}},
      {"\"Hamburg Altona\" Müller", {"Hamburg Altona", "Müller"}},
      {"a \"\" b", {"a", "b"}},                          // an empty phrase is dropped
      {"a \"offen bis  zum Ende", {"a", "offen bis  zum Ende"}},  // no closing quote
      {"x\"y z", {"x\"y", "z"}},                         // a quote inside a word is kept
      {"\"  innen  \"", {"  innen  "}},
  };
  for (const Fall& f : faelle) EXPECT_EQ(Wort2Array(f.text), f.worte) << f.text;
  EXPECT_EQ(lang::eval("Wort2Array('\"a b\" c')").arr().items.size(), 2u);
}

// ---- building and searching ---------------------------------------------------

TEST_F(Aps, RebuildWritesOneTextRecordPerMainRecordAndSearchFindsThem) {
  lang::eval("APS_Update('QXKUNDE', .T.)");
  // from the last main record to the first; no identifier or no text: none
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KUNDAPS.DBF"),
            "K006| Meier Bremen|6\n"
            "K003| MUELLER und Sohn Hamburg Altona|3\n"
            "K002| Schulze Berlin|2\n"
            "K001| M\xC3\xBCller GmbH Hamburg|1\n");
  struct Fall {
    const char* text;
    std::vector<long long> treffer;
  } faelle[] = {
      {"hamburg", {3, 1}},                 // in the text table's order
      {"HAMBURG m\xFC" "ller", {1}},       // every word (AND), any case
      {"\"hamburg altona\"", {3}},
      {"Hamburg Bremen", {}},
      {"Ohnekennung", {}},
      {"", {}},
  };
  for (const Fall& f : faelle) EXPECT_EQ(suche(f.text), f.treffer) << f.text;
  // through the prompt's way of calling
  table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", true);
  EXPECT_EQ(lang::eval("LEN(qxXseekAPS('QXKUNDE', 'berlin',,,{9},,.F.))").asInt(), 2);
  table::closeAll();
}

// The condition of a "/0" definition filters that definition's hits only:
// a later text-table definition of the same search keeps all of its own.
TEST_F(Aps, AScanConditionHoldsForItsOwnDefinitionOnly) {
  lang::eval("APS_Update('QXKUNDE', .T.)");
  katalog(
      "[PARAMETER]\n[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
      "APS-01={{\"/0\",\"KUNDE->ORT='Bremen'\"},{\"/1\",\"KUNDAPS.DBF\",0,\"APSDBF->HNR\"}}\n"
      "[QXNUR0]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nAPS-01={{\"/0\",\"KUNDE->ORT='Bremen'\"}}\n");
  EXPECT_TRUE(suche("hamburg", "QXNUR0").empty());  // the condition lets no Hamburg record through
  EXPECT_EQ(suche("hamburg"), (std::vector<long long>{3, 1}));
  EXPECT_EQ(suche("bremen"), (std::vector<long long>{6}));
}

// A "/0" definition with a condition scans the main table itself; a
// narrowing "/1 AND" definition with an expression mapping then zeroes the
// hits its text table does not hold.
TEST_F(Aps, MainTableScanWithConditionNarrowedByATextTable) {
  katalog(
      "[PARAMETER]\n[QXKUNDE]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
      "APS-01={{\"/NEW\",\"KUNDAPS.DBF\",60,\"KUNDE->NAME\"},"
      "{\"/ADDFELD\",\"HNR\",\"N\",8,0,\"KUNDE->(RECNO())\"}}\n"
      "[QXUND]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\n"
      "APS-01={{\"/0\",\"JAHR='2025'\"}}\n"
      "APS-02={{\"/0\",\"JAHR='2025'\"},{\"/1 AND\",\"KUNDAPS.DBF\",\"APSDBF->(DBGOTO(dwRecno), HNR)\"}}\n"
      "APS-AKTUELL=\"01\"\n");
  lang::eval("APS_Update('QXKUNDE', .T.)");
  // the whole main record is scanned: the town counts, the year filters
  EXPECT_EQ(suche("hamburg", "QXUND"), (std::vector<long long>{3, 4}));
  // the text table holds names only: the towns' hits are zeroed in place
  katalog(
      "[PARAMETER]\n[QXUND]\nDATEI=\"KUNDE.DBF\"\nALIAS=\"KUNDE\"\nAPS-AKTUELL=\"02\"\n"
      "APS-02={{\"/0\",\"JAHR='2025'\"},{\"/1 AND\",\"KUNDAPS.DBF\",\"APSDBF->(DBGOTO(dwRecno), HNR)\"}}\n");
  EXPECT_EQ(suche("hamburg", "QXUND"), (std::vector<long long>{0, 0}));
  EXPECT_EQ(suche("mueller", "QXUND"), (std::vector<long long>{3}));
}

TEST_F(Aps, RebuildReplacesTheTableInsteadOfAddingToIt) {
  lang::eval("APS_Update('QXKUNDE', .T.)");
  adressen({{"K010", "Neu", "Kiel", "2025"}});
  lang::eval("APS_Update('QXKUNDE', .T.)");
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KUNDAPS.DBF"), "K010| Neu Kiel|1\n");
  EXPECT_FALSE(has("k/QX5/FIRMA1/KUNDAPS.DBF.NEU"));
  EXPECT_EQ(suche("hamburg"), std::vector<long long>{});
}

TEST_F(Aps, IncrementalPassSplitsByYearAndAddsOnlyWhatIsMissing) {
  lang::eval("APS_Update('QXJAHR', .T.)");
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KJ2024.DBF"), "K006| Meier|6\nK001| M\xC3\xBCller GmbH|1\n");
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KJ2025.DBF"), "K003| MUELLER und Sohn|3\nK002| Schulze|2\n");
  // one more main record: only it is added, existing text records stay
  table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "MKADR", false);
  a->append();
  a->put("KENNUNG", Value("K007"));
  a->put("NAME", Value("Krause"));
  a->put("JAHR", Value("2025"));
  a->unlock();
  table::closeArea();
  lang::eval("APS_Update('QXJAHR', .T.)");
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KJ2025.DBF"), "K003| MUELLER und Sohn|3\nK002| Schulze|2\nK007| Krause|7\n");
}

TEST_F(Aps, SingleRecordUpdateAddsReplacesAndRemoves) {
  lang::eval("APS_Update('QXJAHR', .T.)");
  table::WorkArea* a = table::useArea(true, "DBFNTX", std::string(kDaten) + "KUNDE.DBF", "KUNDE", true);
  a->goTo(2);
  ASSERT_TRUE(a->rlock());
  a->put("NAME", Value("Schulze-Neu"));
  a->unlock();
  lang::eval("APS_Update('QXJAHR', .F.)");
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KJ2025.DBF"), "K003| MUELLER und Sohn|3\nK002| Schulze-Neu|2\n");
  // an empty text removes the text record (blanked)
  table::selectArea("KUNDE");
  a->goTo(2);
  ASSERT_TRUE(a->rlock());
  a->put("NAME", Value(""));
  a->unlock();
  lang::eval("APS_Update('QXJAHR', .F.)");
  EXPECT_EQ(dbfread("k/QX5/FIRMA1/KJ2025.DBF"), "K003| MUELLER und Sohn|3\n||0\n");
  // the main table stays open and current for the caller
  ASSERT_NE(table::currentArea(), nullptr);
  EXPECT_EQ(table::currentArea()->alias(), "KUNDE");
  table::closeAll();
}

// ---- a rebuild killed at every write -------------------------------------------

// The rebuild in a process of its own (this program, this test alone), for
// the kill trial below.
TEST_F(Aps, KillChild) {
  const char* k = std::getenv("QX_APS_KILL_CHILD");
  if (!k) GTEST_SKIP() << "the kill trial's child only";
  // the parent's company folder
  env_.set("QX_DRIVE_K", k);
  lang::eval("APS_Update('QXKUNDE', .T.)");
}

TEST_F(Aps, RebuildKilledAtAnyWriteLeavesTheOldTableWhole) {
  adressen({{"K100", "Alt", "Altstadt", "2020"}});
  lang::eval("APS_Update('QXKUNDE', .T.)");
  const std::string alt = dbfread("k/QX5/FIRMA1/KUNDAPS.DBF");
  ASSERT_EQ(alt, "K100| Alt Altstadt|1\n");
  adressen(kAdressen);
  const std::string ganz =
      "K006| Meier Bremen|6\nK003| MUELLER und Sohn Hamburg Altona|3\nK002| Schulze Berlin|2\n"
      "K001| M\xC3\xBCller GmbH Hamburg|1\n";
  std::filesystem::copy(native("k"), native("vorlage"), std::filesystem::copy_options::recursive);
  int getoetet = 0, halb = 0;
  bool durch = false;
  for (int n = 1; n < 200 && !durch; ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n));
    std::filesystem::remove_all(native("k"));
    std::filesystem::copy(native("vorlage"), native("k"), std::filesystem::copy_options::recursive);
    // the child runs the one test, whatever shard this run is
    const std::string cmd = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE "
                            "QX_APS_KILL_CHILD='" + native("k") + "' QX_TEST_KILL_AT_WRITE=" + std::to_string(n) +
                            " /proc/" + std::to_string(::getpid()) +
                            "/exe --gtest_filter=Aps.KillChild >/dev/null 2>&1; echo $?";
    const std::string rc = os::test::shellOutput(cmd);
    if (rc == "137\n") {
      ++getoetet;
      if (has("k/QX5/FIRMA1/KUNDAPS.DBF.NEU")) ++halb;
      EXPECT_EQ(dbfread("k/QX5/FIRMA1/KUNDAPS.DBF"), alt);
    } else {
      ASSERT_EQ(rc, "0\n");
      durch = true;
    }
    // the next rebuild (here) makes the new table, whatever was left
    lang::eval("APS_Update('QXKUNDE', .T.)");
    EXPECT_EQ(dbfread("k/QX5/FIRMA1/KUNDAPS.DBF"), ganz);
    if (HasFailure()) break;
  }
  EXPECT_TRUE(durch);
  EXPECT_GT(getoetet, 0);
  // some kills fell while the new table was half written
  EXPECT_GT(halb, 0);
}

}  // namespace
}  // namespace qx
