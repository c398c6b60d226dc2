// The change journal: the KENNUNG layouts, the switches, the kinds and the
// journal table that is not open.
#include "basics/function/records/journal.h"

#include <gtest/gtest.h>

#include <regex>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Each test starts with branch 1 and an empty KENN that has the optional field DBT_ART.
class JournalTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    sysdat("1");
    kenn(true);
  }
  // Can be called again within a test: the open table is closed first so that the alias SYSDAT is
  // free for the new one. The field is three wide, so branch 1 reads back as "1  ".
  void sysdat(const std::string& branch) {
    if (table::areaByAlias("SYSDAT")) {
      table::selectArea("SYSDAT");
      table::closeArea();
    }
    WorkArea& s = makeTable("QXSYSDAT", {{"FIL_NR", 'C', 3, 0}}, {}, "SYSDAT");
    fill(s, {{Value(branch)}});
  }
  void kenn(bool withDbtArt) {
    table::Structure st = {{"KENNUNG", 'C', 20, 0}, {"DATUM", 'C', 8, 0},   {"SB", 'C', 5, 0},
                           {"ART", 'C', 1, 0},      {"DATEI", 'C', 12, 0},  {"INFO", 'C', 40, 0},
                           {"REF_MACRO", 'C', 20, 0}};
    if (withDbtArt) st.push_back({"DBT_ART", 'C', 5, 0});
    makeTable("QXKENN", st, {}, "KENN");
  }
  // A table with the fields and three records, the third current and locked.
  WorkArea& changed(const std::string& name, const table::Structure& s, const std::vector<Value>& values) {
    // Three equal records with the third current make the record number visible in the
    // identifiers, as 3 at the end of its digits. The lock is taken because upd may write KENNUNG.
    WorkArea& a = makeTable(name, s);
    fill(a, {values, values, values});
    a.goTo(3);
    EXPECT_TRUE(a.rlock(3));
    return a;
  }
  WorkArea& kennArea() { return *table::areaByAlias("KENN"); }
  std::uint32_t journalCount() { return kennArea().lastRec(); }
  std::string last(const std::string& f) {
    // KENN has no index here, so the bottom record is the one appended last.
    WorkArea& k = kennArea();
    k.goBottom();
    return field(k, f);
  }
};

// Runs each layout through upd and compares the key in the journal. KUNDE and ART are open because
// tables without KENNUNG take their key from there.
TEST_F(JournalTest, KennungLayoutsAsATable) {
  WorkArea& kunde = makeTable("QXKUNDE", {{"EXKNR", 'C', 8, 0}}, {}, "KUNDE");
  fill(kunde, {{Value("K0042")}});
  WorkArea& art = makeTable("QXART", {{"ARTNR", 'C', 8, 0}}, {}, "ART");
  fill(art, {{Value("A-17")}});
  struct Case {
    std::string file;
    table::Structure s;
    std::vector<Value> values;
    // KENN stores 20 characters, so each pattern includes the padding. In the first case 3 + 2 + 6
    // + 3 + 4 = 18 characters meet a field of 16, and "0003" shrinks to "00".
    std::string pattern;  // of the journal's KENNUNG (20 wide)
  } cases[] = {
      {"QXPOS.DBF",
       {{"FART", 'C', 2, 0}, {"NUMMER", 'C', 6, 0}, {"POSNR", 'C', 3, 0}, {"KENNUNG", 'C', 16, 0}},
       {Value("RE"), Value("000123"), Value("  7"), Value("")},
       R"(1  RE000123  700    )"},  // 16 wide: the record number is cut
      {"QXPOS.DBF",
       {{"FART", 'C', 2, 0}, {"NUMMER", 'C', 4, 0}, {"POSNR", 'C', 3, 0}, {"KENNUNG", 'C', 16, 0}},
       {Value("RE"), Value("0012"), Value("  7"), Value("")},
       R"(1  RE0012  70003    )"},
      {"QXRECH.DBF",
       {{"FART", 'C', 2, 0}, {"NUMMER", 'C', 4, 0}, {"KENNUNG", 'C', 15, 0}},
       {Value("RE"), Value("0012"), Value("")},
       R"(1  RE0012000003     )"},
      {"QXWTEXT.DBF", {{"KENNUNG", 'C', 10, 0}}, {Value("")}, R"(100003\d{4}          )"},
      {"QXLOG.DBF", {{"KENNUNG", 'C', 20, 0}}, {Value("")}, R"(1\d{8}0000000003 )"},
      {"QXLOG.DBF", {{"KENNUNG", 'C', 14, 0}}, {Value("")}, R"(1\d{8}00003      )"},
      {"QXWTEXT.DBF", {{"KENNUNG", 'C', 10, 0}}, {Value("FEST")}, R"(FEST {16})"},
      {"QXKUNDE.DBF", {{"NAME", 'C', 5, 0}}, {Value("x")}, R"(K0042 {15})"},
      {"QXART.DBF", {{"NAME", 'C', 5, 0}}, {Value("x")}, R"(A-17 {16})"},
      {"QXFOO.DBF", {{"NAME", 'C', 5, 0}}, {Value("x")}, R"( {9}3 {10})"},
  };
  int i = 0;
  for (const Case& c : cases) {
    const std::string n = std::to_string(++i);
    // The tables are named T1, T2 and so on; the layout follows from the file name given to upd.
    WorkArea& a = changed("T" + n, c.s, c.values);
    const std::uint32_t before = journalCount();
    EXPECT_TRUE(upd(c.file, "N", "Info " + std::to_string(i))) << c.file;
    EXPECT_EQ(journalCount(), before + 1);
    const std::string k = last("KENNUNG");
    EXPECT_TRUE(std::regex_match(k, std::regex(c.pattern))) << c.file << " [" << k << "]";
    // Cases without KENNUNG are keyed by EXKNR, ARTNR or the record number, and there is no field
    // to compare.
    if (a.fieldPos("KENNUNG")) {
      // The record keeps the identifier the journal got.
      EXPECT_EQ(trimmed(field(a, "KENNUNG")), trimmed(k).substr(0, trimmed(field(a, "KENNUNG")).size()));
    }
    // Writing to KENN must not leave it selected.
    EXPECT_EQ(table::currentArea(), &a);
    EXPECT_EQ(last("ART"), "N");
    EXPECT_EQ(trimmed(last("DATEI")), c.file);
    EXPECT_EQ(trimmed(last("INFO")), "Info " + std::to_string(i));
    EXPECT_EQ(last("DATUM"), "20261217");
    EXPECT_EQ(trimmed(last("SB")), "007");
    // The append has to release its own lock on the journal record.
    EXPECT_TRUE(kennArea().lockList().empty());
    a.unlock();
  }
}

// journalDate keeps the last converted date. The list goes forward, to a blank date, back to an
// earlier one and repeats it, so a stale value would show in DATUM.
TEST_F(JournalTest, DatumFollowsEveryChangeOfTheSessionDate) {
  WorkArea& a = changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("K1")});
  const struct {
    const char* shown;
    const char* stored;
  } cases[] = {{"17.12.2026", "20261217"}, {"01.02.2027", "20270201"}, {"  .  .    ", "        "},
               {"17.12.2026", "20261217"}, {"17.12.2026", "20261217"}, {"31.12.2027", "20271231"}};
  for (const auto& c : cases) {
    // The public is changed between calls, without anything telling the journal about it.
    setPublic("cp_datum", Value(c.shown));
    EXPECT_TRUE(upd("QXWTEXT.DBF", "A", "x"));
    EXPECT_EQ(last("DATUM"), c.stored) << c.shown;
  }
  // One record per case, the blank date included.
  EXPECT_EQ(journalCount(), 6u);
  a.unlock();
}

TEST_F(JournalTest, BlankBranchWritesNothingButStillFillsTheKennung) {
  sysdat("");
  WorkArea& a = changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("")});
  EXPECT_FALSE(upd("QXWTEXT.DBF", "N", "x"));
  // A blank branch trims to nothing, so five record digits leave 10 - 5 - 0 = 5 places for the
  // clock.
  EXPECT_TRUE(std::regex_match(field(a, "KENNUNG"), std::regex(R"(00003\d{5})"))) << field(a, "KENNUNG");
  // updT refuses as well, and neither call may reach KENN.
  EXPECT_FALSE(updT("QXWTEXT.DBF", ""));
  EXPECT_EQ(journalCount(), 0u);
}

TEST_F(JournalTest, SwitchesOfTheCompanyIni) {
  // The value is in lower case and still counts as OFF.
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nUPD=\"off\"\r\n"));
  WorkArea& a = changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("K1")});
  (void)a;
  EXPECT_FALSE(upd("QXWTEXT.DBF", "A", "x"));
  EXPECT_EQ(journalCount(), 0u);
  // The switch UPD does not reach a direct updT, which has its own switch.
  EXPECT_TRUE(updT("QXWTEXT.DBF", ""));
  EXPECT_EQ(journalCount(), 1u);
  // Now the other way round: UPDT is off and stops updT, while upd of kind A goes through.
  setPublic("aINIFirma", INIRead("[PARAMETER]\r\nUPD=\"ON\"\r\nUPDT=\"OFF\"\r\n"));
  EXPECT_FALSE(updT("QXWTEXT.DBF", ""));
  EXPECT_TRUE(upd("QXWTEXT.DBF", "A", "x"));
  EXPECT_EQ(journalCount(), 2u);
}

TEST_F(JournalTest, NoJournalTableMeansNothingWrittenAndFalse) {
  // Closing KENN leaves branch and switches in order, so the closed table alone causes the false
  // results.
  table::selectArea("KENN");
  table::closeArea();
  WorkArea& a = changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("")});
  EXPECT_FALSE(upd("QXWTEXT.DBF", "N", "x"));
  EXPECT_FALSE(updT("QXWTEXT.DBF", "K9"));
  EXPECT_FALSE(lang::eval("upd('QXWTEXT.DBF', 'L', 'x')").logical());
  EXPECT_FALSE(satz::blankText(field(a, "KENNUNG")));  // the identifier is still made
}

TEST_F(JournalTest, MemoTextKind) {
  WorkArea& a = changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("")});
  // Kind T with an empty info journals the record's own KENNUNG (hour form).
  EXPECT_TRUE(lang::eval("upd('QXWTEXT.DBF', 'T', '')").logical());
  // "1  " + "00003" + hour and minute are 12 characters; the field of ten keeps the hour and drops
  // the minute.
  EXPECT_TRUE(std::regex_match(field(a, "KENNUNG"), std::regex(R"(1  00003\d{2})"))) << field(a, "KENNUNG");
  EXPECT_EQ(trimmed(last("KENNUNG")), trimmed(field(a, "KENNUNG")));
  EXPECT_EQ(last("ART"), "T");
  // No fourth argument was passed, so the memo field name falls back to SNRTEXT.
  EXPECT_EQ(trimmed(last("REF_MACRO")), "SNRTEXT");
  EXPECT_EQ(trimmed(last("INFO")), "");
  // A non-empty info is the key; the memo field name is upper-cased; the
  // memo table kind goes to DBT_ART.
  EXPECT_TRUE(lang::eval("upd('QXWTEXT.DBF', 'T', 'K123', 'snrhtml', 'DBT')").logical());
  // The passed key wins over the identifier the record has had since the first call.
  EXPECT_EQ(trimmed(last("KENNUNG")), "K123");
  EXPECT_EQ(trimmed(last("REF_MACRO")), "SNRHTML");
  EXPECT_EQ(trimmed(last("DBT_ART")), "DBT");
  // A reference of kind A goes to REF_MACRO.
  EXPECT_TRUE(upd("QXWTEXT.DBF", "A", "i", std::string("KUNDE->KNR")));
  EXPECT_EQ(trimmed(last("REF_MACRO")), "KUNDE->KNR");
}

TEST_F(JournalTest, MemoKindWithoutTheDbtArtField) {
  table::selectArea("KENN");
  table::closeArea();
  // Rebuilds KENN without DBT_ART. The memo kind is then dropped, and the record must still be
  // written.
  kenn(false);
  changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("K1")});
  EXPECT_TRUE(updT("QXWTEXT.DBF", "", "snrtext", "DBT"));
  // The empty key falls back to the record's existing K1.
  EXPECT_EQ(trimmed(last("KENNUNG")), "K1");
}

TEST_F(JournalTest, FilUpdUsesTheRegisteredTables) {
  WorkArea& a = makeTable("QXWTEXT", {{"NR", 'C', 4, 0}, {"KENNUNG", 'C', 10, 0}}, {"NR"}, "WTEXT");
  fill(a, {{Value("0007"), Value("")}});
  a.goTo(1);
  ASSERT_TRUE(a.rlock(1));
  // Empty arrays hold no alias, so the first call returns 1 and writes nothing.
  setPublic("aDbfAlias", Value::newArray());
  setPublic("dbftab", Value::newArray());
  EXPECT_EQ(FIL_UPD("A").asInt(), 1);
  EXPECT_EQ(journalCount(), 0u);
  // The alias matches at the second place, so the file name must come from the second entry of
  // dbftab.
  setPublic("aDbfAlias", Value::array({Value("KUNDE   "), Value("WTEXT   ")}));
  setPublic("dbftab", Value::array({Value("0001qxkunde "), Value("0002qxwtext ")}));
  EXPECT_TRUE(lang::eval("FIL_UPD('A')").isTrue());
  EXPECT_EQ(trimmed(last("DATEI")), "QXWTEXT.DBF");
  // The info is the current index key, here the field NR of record 1.
  EXPECT_EQ(trimmed(last("INFO")), "0007");
  EXPECT_EQ(last("ART"), "A");
  // The journal field is wide enough, but the key was read back from the ten-character KENNUNG, so
  // again just the hour remains.
  EXPECT_TRUE(std::regex_match(trimmed(last("KENNUNG")), std::regex(R"(1  00001\d{2})")));
  // Emptied so that the tables registered here do not outlast the test.
  setPublic("aDbfAlias", Value());
  setPublic("dbftab", Value());
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The demo installation's catalogue entry of the journal: its structure
// makes a table the writers fill.
TEST_F(JournalTest, DemoCatalogueEntryOfTheJournal) {
  // Reads the entry from the source tree, so a change to the demo catalogue that breaks the
  // journal fails here.
  std::string text = test::RecordTables::readSource("demo/QX5/FIRMA1/QXOPEN.INI");
  ASSERT_FALSE(text.empty());
  Value cat = INIRead(text);
  EXPECT_EQ(INIFind(cat, Value("KENN"), "ALIAS").text(), "KENN");
  EXPECT_EQ(INIFind(cat, Value("KENN"), "DATEI").text(), "QXKENN.DBF");
  Value st = INIFind(cat, Value("KENN"), "FELD-CHECK");
  ASSERT_TRUE(st.isArray());
  // The fixture's KENN gives way to a table built from the catalogue's own field list, under the
  // same alias.
  table::selectArea("KENN");
  table::closeArea();
  table::createTable(dataPath("QXKENN"), table::structureFromArray(st));
  table::useArea(true, "", dataPath("QXKENN"), "KENN", true);
  changed("WT", {{"KENNUNG", 'C', 10, 0}}, {Value("K7")});
  EXPECT_TRUE(updT("QXWTEXT.DBF", "", "snrtext", "DBT"));
  EXPECT_EQ(trimmed(last("KENNUNG")), "K7");
  // Shows that the catalogue's structure includes the optional DBT_ART.
  EXPECT_EQ(trimmed(last("DBT_ART")), "DBT");
}

}  // namespace
}  // namespace qx
