// The intermediate tables of a pass: made anew and empty, the article
// table's fields first, their orders, cut keys, and the refusal of a table
// that could only be made under another name.
#include "connect/shop/shop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "connect/shop/shop_testutil.h"

namespace qx::connect::shop::test {
namespace {

TEST_F(ShopVorlauf, ThePassTablesAreMadeAnewAfterTheArticleTablesFields) {
  tabelle("QXI_ART", {{"EXTRA", 'C', 7, 0}});
  ASSERT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 0);
  table::WorkArea& z = at("ZWIIART");
  table::WorkArea& iart = at("IART");
  ASSERT_EQ(z.fieldCount(), iart.fieldCount() + 14);
  for (int i = 1; i <= iart.fieldCount(); ++i) EXPECT_EQ(z.fieldName(i), iart.fieldName(i));
  EXPECT_EQ(z.fieldName(iart.fieldPos("EXTRA") + 1), "HARTNR");
  EXPECT_EQ(z.fieldName(z.fieldCount()), "LANGTENG");
  EXPECT_EQ(z.fields()[z.fieldPos("SEOTEXT") - 1].len, 254);
  EXPECT_EQ(z.order(), 1);
  EXPECT_EQ(z.orderKey(2), kSeoSchluessel);
  EXPECT_EQ(z.orderKey(3), kSeoSchluesselE);
  EXPECT_EQ(z.lastRec(), 0u);
  EXPECT_EQ(at("ZWIBLD").fieldCount(), 3);
  for (const char* f : {"QXI_ART.DBF", "QXI_ART.DBT", "QXI_ART1.NTX", "QXI_ART3.NTX", "QXI_BLD.DBF"})
    EXPECT_TRUE(gibt(std::string("CO/01/VORLAUF/") + f)) << f;
  // A key longer than its field is cut to it.
  satz("ZWIIART", {{"SHOPKENG", Value("enART12345678901234567890")}});
  EXPECT_EQ(text("ZWIIART", "SHOPKENG"), "enART123456789012345");
  satz("ZWIBLD", {{"DATEI", Value("a.jpg")}});
  // The next pass starts from empty tables.
  ASSERT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 0);
  EXPECT_EQ(at("ZWIIART").lastRec(), 0u);
  EXPECT_EQ(at("ZWIBLD").lastRec(), 0u);
}

// The old article table cannot be removed (here: a folder of its name):
// the maker would fall back to QXI_ART_1.DBF, which the compare never
// reads.  The pass refuses instead and leaves QXI_BLD as it was.
TEST_F(ShopVorlauf, ATableThatCannotTakeItsExactNameIsRefused) {
  tabelle("QXI_ART");
  const std::filesystem::path v = std::filesystem::path(dir_) / "CO/01/VORLAUF";
  std::filesystem::create_directories(v / "QXI_ART.DBF");
  std::ofstream(v / "QXI_ART.DBF" / "belegt") << "x";
  std::ofstream(v / "QXI_BLD.DBF") << "alt";
  EXPECT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 1);
  EXPECT_EQ(table::areaByAlias("ZWIIART"), nullptr);
  EXPECT_FALSE(gibt("CO/01/VORLAUF/QXI_ART_1.DBF"));
  EXPECT_FALSE(gibt("CO/01/VORLAUF/QXI_ART_11.NTX"));
  EXPECT_EQ(datei("CO/01/VORLAUF/QXI_BLD.DBF"), "alt");
  // The same for the picture table: the article table stays open.
  std::filesystem::remove_all(v / "QXI_ART.DBF");
  std::filesystem::remove(v / "QXI_BLD.DBF");
  std::filesystem::create_directories(v / "QXI_BLD.DBF" / "x");
  EXPECT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 1);
  EXPECT_NE(table::areaByAlias("ZWIIART"), nullptr);
  EXPECT_FALSE(gibt("CO/01/VORLAUF/QXI_BLD_1.DBF"));
}

TEST_F(ShopVorlauf, WithoutTheArticleTableNothingIsMade) {
  EXPECT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 1);
  EXPECT_FALSE(gibt("CO/01/VORLAUF/QXI_ART.DBF"));
  EXPECT_NE(fehlerLog().find("IART"), std::string::npos) << fehlerLog();
}

}  // namespace
}  // namespace qx::connect::shop::test
