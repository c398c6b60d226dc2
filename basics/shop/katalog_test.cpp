// The catalogue entry's settings and tables.
#include "basics/shop/katalog.h"

#include <filesystem>

#include "basics/shop/shop_testutil.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

// Runs the opening, closing and settings functions against the table files of the shop fixture,
// removing files to provoke the missing cases. Aliases looked up through areaByAlias show what is
// open, and boxTexts what was reported.
class ShopKatalog : public ShopTest {};

TEST_F(ShopKatalog, AnEmptyCounterTableGetsOneRecordOnceAndTheFirstGroupIsTen) {
  EXPECT_TRUE(openShopTables());
  EXPECT_EQ(at("ISYS").lastRec(), 1u);
  closeShopTables();
  EXPECT_TRUE(openShopTables());
  // The second opening finds the record made by the first, so the count stays at 1.
  EXPECT_EQ(at("ISYS").lastRec(), 1u);
  EXPECT_EQ(nextGroupNumber(), "0000000010");
  closeShopTables();
  for (const char* a : {"IKAT1", "IKAT2", "IKAT3", "IKAT4", "ISYS", "IART", "IAGR", "KALAY", "IBILD", "IDBT"})
    EXPECT_EQ(table::areaByAlias(a), nullptr) << a;
}

TEST_F(ShopKatalog, OptionalTablesOpenOnlyWhenTheirFilesExist) {
  std::filesystem::remove(native("k/QX5/FIRMA1/QXKALAY.DBF"));
  // QXI_BLD stays in place, so one open optional table shows that each is decided by its own file.
  std::filesystem::remove(native("k/QX5/FIRMA1/QXI_DBT_.DBF"));
  EXPECT_TRUE(openShopTables());
  EXPECT_EQ(table::areaByAlias("KALAY"), nullptr);
  EXPECT_EQ(table::areaByAlias("IDBT"), nullptr);
  EXPECT_NE(table::areaByAlias("IBILD"), nullptr);
  closeShopTables();
  EXPECT_TRUE(boxTexts().empty());
}

// A missing required table is said by opendbf; nothing stays open.
TEST_F(ShopKatalog, AMissingRequiredTableOpensNothing) {
  // QXI_KA3 comes sixth in the opening order, so the five tables before it are already open when
  // it fails and have to be closed again.
  std::filesystem::remove(native("k/QX5/FIRMA1/QXI_KA3.DBF"));
  EXPECT_FALSE(openShopTables());
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"FEHLER: Datei K:\\QX5\\FIRMA1\\QXI_KA3.DBF existiert nicht !"}));
  for (const char* a : {"IKAT1", "IKAT2", "ISYS", "IART", "IAGR", "KALAY"}) EXPECT_EQ(table::areaByAlias(a), nullptr) << a;
  // Without the tables the entry returns before the search list is called.
  EXPECT_EQ(QXI_SHOP(), 0);
}

TEST_F(ShopKatalog, TheLabelsFollowTheSettingsFile) {
  write("k/QX5/FIRMA1/QXI_SHOP.INI",
        crlf("[PARAMETER]\nBEZEICHNUNG HAUPTGRUPPE = \"Katalog\"\nBEZEICHNUNG ELEMENT = \"Regal\"\n"));
  declareShopSettings();
  EXPECT_EQ(textVariable("cTextHgr"), "Katalog");
  EXPECT_EQ(textVariable("cTextZgr"), "Regal");
  EXPECT_EQ(textVariable("cTextOgr"), "") << "a missing key gives an empty value";
  std::filesystem::remove(native("k/QX5/FIRMA1/QXI_SHOP.INI"));
  declareShopSettings();
  EXPECT_EQ(textVariable("cTextHgr"), "");
  EXPECT_EQ(QXI_SHOP_VERSION(), "2005.04");
}

}  // namespace
}  // namespace qx::shop::test
