// Temporary tables: names, numbered names when a name is held, append
// source, indexes and structures taken from an open table.
#include "basics/function/records/tempdbf.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"
#include "platform/table/bulk.h"
#include "platform/table/table.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Fixture with the folder C:\QX5\TEMP, which the plain names end up in. Tests look at it in two
// ways: by its table path, as CreateDBFTemp does, and by the native path c/QX5/TEMP, to see what
// is on disk.
class TempDbfTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    std::filesystem::create_directories(native("c/QX5/TEMP"));
  }
  // Rows of name, type, length and decimals. BETRAG is the second row, so it is field 2 wherever a
  // test addresses it by number through the work area.
  static Value structure() {
    return Value::array({Value::array({Value("KONTO"), Value("C"), Value(6), Value(0)}),
                         Value::array({Value("BETRAG"), Value("N"), Value(10), Value(2)})});
  }
};

TEST_F(TempDbfTest, PlainNameInTheTempFolder) {
  std::string name = "ZWIWERTE";
  EXPECT_EQ(CreateDBFTemp(name, std::nullopt, structure()), 0);
  EXPECT_EQ(name, "ZWIWERTE");
  EXPECT_TRUE(has("c/QX5/TEMP/ZWIWERTE.DBF"));
  WorkArea* a = table::currentArea();
  ASSERT_NE(a, nullptr);
  // No alias was given, so the table's name serves as the alias.
  EXPECT_EQ(a->alias(), "ZWIWERTE");
  EXPECT_FALSE(a->shared());
  EXPECT_EQ(a->fieldName(2), "BETRAG");
}

// A run's temporary table is committed without waiting for the disk, yet
// what it committed is in the file for the next reader (the command script
// of a spreadsheet output opens it after the run let it go).
TEST_F(TempDbfTest, ATemporaryTablesCommitsReachOtherReadersWithoutWaitingForTheDisk) {
  std::string name = "ZWIWERTE";
  ASSERT_EQ(CreateDBFTemp(name, std::string("ZW"), structure()), 0);
  WorkArea* a = table::currentArea();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->scratch());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(a->append());
    // Writes 1.25, 2.5 and 3.75 to BETRAG; the work area counts fields from 1.
    a->put(2, Value(1.25 * (i + 1)));
  }
  a->commit();
  // The area holds the file exclusively, so it has to be closed before the reader opens the same
  // file.
  table::closeArea();
  auto reader = table::Table::open("C:\\QX5\\TEMP\\ZWIWERTE.DBF");
  ASSERT_EQ(reader->recCount(), 3u);
  // The table counts fields from 0, unlike the work area, so 1 is BETRAG again; record 3 holds
  // 1.25 * 3 = 3.75.
  EXPECT_DOUBLE_EQ(reader->getField(reader->record(3), 1).asDouble(), 3.75);
  // A table opened as the books are is committed to the disk as before.
  table::createTable("C:\\QX5\\TEMP\\BUCH.DBF", {{"X", 'C', 1, 0}});
  WorkArea* b = table::useArea(true, "DBFNTX", "C:\\QX5\\TEMP\\BUCH.DBF", "BUCH", true);
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->scratch());
}

TEST_F(TempDbfTest, HeldNamesGetNumberedSuffixes) {
  // A full path ending in .dbf while that file is held open elsewhere.
  table::createTable("K:\\QX5\\FIRMA1\\LISTE.DBF", {{"X", 'C', 1, 0}});
  auto held = table::Table::open("K:\\QX5\\FIRMA1\\LISTE.DBF");
  std::string name = "K:\\QX5\\FIRMA1\\liste.dbf";
  EXPECT_EQ(CreateDBFTemp(name, std::string("LST"), structure()), 0);
  // The suffix goes between name and extension. The folder and the lower case of the name stay as
  // passed, while the extension comes back as .DBF.
  EXPECT_EQ(name, "K:\\QX5\\FIRMA1\\liste_1.DBF");
  EXPECT_TRUE(has("k/QX5/FIRMA1/liste_1.DBF"));
  EXPECT_EQ(table::currentArea()->alias(), "LST");
}

TEST_F(TempDbfTest, NinetyNineNamesAndNoMore) {
  std::vector<std::unique_ptr<table::Table>> held;
  auto hold = [&](const std::string& base) {
    table::createTable("C:\\QX5\\TEMP\\" + base + ".DBF", {{"X", 'C', 1, 0}});
    held.push_back(table::Table::open("C:\\QX5\\TEMP\\" + base + ".DBF"));
  };
  hold("ZW");
  // ZW and ZW_1 to ZW_97 are 98 held names, which leaves ZW_98 as the last one to try.
  for (int i = 1; i <= 97; ++i) hold("ZW_" + std::to_string(i));
  std::string name = "ZW";
  EXPECT_EQ(CreateDBFTemp(name, std::string("Z1"), structure()), 0);
  EXPECT_EQ(name, "ZW_98");
  // Closes the area Z1, which has ZW_98 open. The tables in held are no work areas and go on
  // holding their 98 names, so holding ZW_98 too uses up all 99.
  table::closeAll();
  hold("ZW_98");
  name = "ZW";
  EXPECT_EQ(CreateDBFTemp(name, std::string("Z2"), structure()), 1);
  EXPECT_EQ(name, "ZW_98");  // the last name tried
  EXPECT_EQ(table::areaByAlias("Z2"), nullptr);
}

TEST_F(TempDbfTest, AppendSourceEqualToTheTarget) {
  table::createTable("C:\\QX5\\TEMP\\DATEN.DBF", {{"KONTO", 'C', 6, 0}, {"BETRAG", 'N', 10, 2}});
  {
    WorkArea* a = table::useArea(true, "", "C:\\QX5\\TEMP\\DATEN.DBF", "SRC", false);
    fill(*a, {{Value("1000"), Value(1.5)}, {Value("1200"), Value(2.5)}});
    table::closeArea();
  }
  std::string name = "DATEN";
  // The source is the first target in another spelling: the case differs, the file is the same.
  // Creating it would wipe the rows to be appended, so the name becomes DATEN1, without the
  // underscore of the names numbered because of a holder.
  EXPECT_EQ(CreateDBFTemp(name, std::string("NEU"), structure(), Value("KONTO"), "", "c:\\qx5\\temp\\daten.dbf"), 0);
  EXPECT_EQ(name, "DATEN1");
  WorkArea* a = table::currentArea();
  EXPECT_EQ(a->lastRec(), 2u);
  EXPECT_EQ(a->orderKey(), "KONTO");
  // The 1 belongs to the table's name; a single index adds no number of its own.
  EXPECT_TRUE(has("c/QX5/TEMP/DATEN1.NTX"));
  // Finding an appended row by its key shows that the index covers the rows taken over.
  EXPECT_TRUE(a->seek(Value("1200")));
}

TEST_F(TempDbfTest, IndexListsAndStaleIndexes) {
  std::string name = "IDX";
  ASSERT_EQ(CreateDBFTemp(name, std::nullopt, structure(), Value::array({Value("KONTO"), Value("STR(BETRAG)")})),
            0);
  WorkArea* a = table::currentArea();
  EXPECT_EQ(a->orderCount(), 2);
  // After several indexes are built, the first expression's order is the current one.
  EXPECT_EQ(a->order(), 1);
  EXPECT_TRUE(has("c/QX5/TEMP/IDX1.NTX"));
  EXPECT_TRUE(has("c/QX5/TEMP/IDX2.NTX"));
  table::closeAll();

  // An index file left under the table's name must go even when no index is asked for, since it
  // does not fit the new table.
  write("c/QX5/TEMP/OHNE.NTX", "stale");
  name = "OHNE";
  ASSERT_EQ(CreateDBFTemp(name, std::nullopt, structure()), 0);
  EXPECT_FALSE(has("c/QX5/TEMP/OHNE.NTX"));
  EXPECT_EQ(table::currentArea()->orderCount(), 0);
}

TEST_F(TempDbfTest, StructureOfAnOpenTableAndCallByName) {
  makeTable("VORLAGE", {{"A", 'C', 3, 0}, {"B", 'D', 8, 0}, {"C", 'N', 4, 1}}, {}, "VORL");
  lang::declarePublic("cTestTemp", Value("C:\\QX5\\TEMP\\KOPIE.dbf"));
  // The name goes in by reference, so the name used comes back in the variable: KOPIE.dbf returns
  // as KOPIE.DBF.
  EXPECT_EQ(lang::eval("CreateDBFTemp(@cTestTemp, 'KOP', 'VORL')").asInt(), 0);
  EXPECT_EQ(lang::getVariable("cTestTemp").text(), "C:\\QX5\\TEMP\\KOPIE.DBF");
  WorkArea* a = table::areaByAlias("KOP");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->structure().size(), 3u);
  EXPECT_EQ(a->fieldName(2), "B");
  // The alias in use is closed first.
  lang::setVariable("cTestTemp", Value("NOCHMAL"));
  EXPECT_EQ(lang::eval("CreateDBFTemp(@cTestTemp, 'KOP', 'VORL')").asInt(), 0);
  EXPECT_EQ(table::areaByAlias("KOP")->table().path().find("NOCHMAL") != std::string::npos, true);
  // Publics outlive the test body, so this one is released by hand.
  lang::releasePublic("cTestTemp");
}

}  // namespace
}  // namespace qx
