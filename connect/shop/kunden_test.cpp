// The customer pre-run: the condition, the names without quotes, and the
// country codes through the shop's table.
#include <gtest/gtest.h>

#include "connect/shop/shop.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

class ShopKunden : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    definition("QXI_KU.DBF");
    // The customer fields the pre-run rewrites, in a layout of its own.
    table::createTable("T:\\DATEN\\QXKUNDE.DBF",
                       {{"KNR", 'C', 5, 0}, {"FIRMA", 'C', 40, 0}, {"NAME1", 'C', 40, 0}, {"NAME2", 'C', 40, 0},
                        {"LKZ", 'C', 3, 0}, {"UMSATZ", 'N', 12, 2}},
                       "DBFNTX");
    table::useArea(true, "DBFNTX", "T:\\DATEN\\QXKUNDE.DBF", "KUNDE", true);
  }
  static void kunde(const char* knr, const char* firma, const char* lkz) {
    satz("KUNDE", {{"KNR", Value(knr)}, {"FIRMA", Value(firma)}, {"NAME1", Value("Hans \"Hansi\" O'Neil")},
                   {"LKZ", Value(lkz)}, {"UMSATZ", Value(12.5)}});
  }
};

TEST_F(ShopKunden, CustomersGetTheShopsCountryCodesAndNamesWithoutQuotes) {
  write("k/QX5/FIRMA1/QXLKZ.DBI", "[LKZ]\r\nTABELLE={{'a ','AT','\x85sterreich'},{'CH','CH'},{'NL','XX'}}\r\n");
  kunde("1", "M\x81ller's \"Laden\"  GmbH", "");
  kunde("2", "B", "D");
  kunde("3", "C", "DE");
  kunde("4", "D", "A");
  kunde("5", "E", "ch");
  kunde("6", "F", "F");
  kunde("7", "G", "E");
  kunde("8", "Ohne", "NL");
  definition("QXI_KU.DBF", "!(TRIM(FIRMA) == 'Ohne')");
  ASSERT_EQ(QxCo_VorlaufKundenVorbereiten(), 0) << fehlerLog();
  EXPECT_EQ(table::areaByAlias("ZWIIKU"), nullptr);
  vorlauf("QXI_KU.DBF", "K");
  EXPECT_EQ(at("K").fieldCount(), 6);
  EXPECT_EQ(spalte("K", "KNR"), (V{"1", "2", "3", "4", "5", "6", "7"}));
  EXPECT_EQ(spalte("K", "LKZ"), (V{"DE", "DE", "DE", "AT", "CH", "F", "E"}));
  EXPECT_EQ(spalte("K", "FIRMA")[0], "M\x81llers Laden  GmbH");
  EXPECT_EQ(spalte("K", "NAME1")[0], "Hans Hansi ONeil");
  EXPECT_EQ(spalte("K", "UMSATZ")[0], std::to_string(12.5));
  EXPECT_NE(protokollLog().find("Vorbereitung Kunden beendet"), std::string::npos);
}

TEST_F(ShopKunden, TheCountryLookUpAnswersTheCodeWhenTheTableHasNoRow) {
  EXPECT_EQ(lang::evalCommand("GetLkzWert({{'at ', 'AT', 'Wien'}}, 'AT', 3)").text(), "Wien");
  EXPECT_EQ(lang::evalCommand("GetLkzWert({{'at ', 'AT', 'Wien'}}, 'CH', 2)").text(), "CH");
  EXPECT_EQ(lang::evalCommand("GetLkzWert({{'at ', 'AT', 'Wien'}}, 'CH', 1)").text(), "CH");
  EXPECT_EQ(lang::evalCommand("GetLkzWert({{'at ', 'AT', 'Wien'}}, 'CH', 3)").text(), "");
  EXPECT_EQ(lang::evalCommand("GetLkzWert({}, 'CH', 2)").text(), "CH");
}

TEST_F(ShopKunden, WithoutTheCustomerTableOrWithABrokenConditionTheRunFails) {
  kunde("1", "A", "");
  definition("QXI_KU.DBF", "KEINE_SOLCHE_FUNKTION_XY()");
  EXPECT_EQ(QxCo_VorlaufKundenVorbereiten(), 1);
  EXPECT_NE(fehlerLog().find("Bedingung"), std::string::npos) << fehlerLog();
  table::selectArea(at("KUNDE").number());
  table::closeArea();
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufKundenVorbereiten()").asInt(), 1);
  EXPECT_NE(fehlerLog().find("KUNDE"), std::string::npos) << fehlerLog();
}

}  // namespace
}  // namespace qx::connect::shop::test
