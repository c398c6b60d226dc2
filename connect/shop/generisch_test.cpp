// The generic pre-run over a small catalogue: categories depth first with
// their paths, keys and digests, the condition of level 1, DISPLAY "E",
// the clean-up and its pack, the articles with pictures, descriptions and
// paths, and the stock of the prepared rows.
#include "connect/shop/shop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

class ShopGenerisch : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    katalogTabellen();
    definition("QXI_KAT.DBF");
  }
  // Herren with a branch of four levels and two siblings of one cleaned
  // name, Damen, Kinder shown without sub-categories, Geheim.
  void baum() {
    kategorie(1, "H00000001", "", "Herren", 1, "Men");
    kategorie(1, "D00000001", "", "Damen", 2);
    kategorie(1, "K00000001", "", "Kinder", 3, "", "E");
    kategorie(1, "G00000001", "", "Geheim", 4);
    kategorie(2, "H00000002", "H00000001", "Jacken", 1);
    kategorie(2, "H00000003", "H00000001", "Jacken!", 2, "Jackets");
    kategorie(2, "K00000002", "K00000001", "Spiele", 1);
    kategorie(2, "G00000002", "G00000001", "Verborgen", 1);
    kategorie(3, "H00000004", "H00000002", "R\x94" "cke / Winter", 1);
    kategorie(4, "H00000005", "H00000004", "Lang", 1);
  }
};

TEST_F(ShopGenerisch, CategoriesAreWrittenDepthFirstWithPathsKeysAndDigests) {
  baum();
  definition("QXI_KAT.DBF", "!(TRIM(BEZ) == 'Geheim')");
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0) << fehlerLog();
  EXPECT_EQ(table::areaByAlias("ZWIIKAT"), nullptr);
  EXPECT_NE(table::areaByAlias("ZWIIART"), nullptr);
  EXPECT_NE(table::areaByAlias("ZWIBLD"), nullptr);
  vorlauf("QXI_KAT.DBF", "K");
  EXPECT_EQ(spalte("K", "BEZ"), (V{"Herren", "Jacken", "R\x94" "cke / Winter", "Lang", "Jacken!", "Damen", "Kinder"}));
  EXPECT_EQ(spalte("K", "SEOTEXT"),
            (V{"de/herren", "de/herren/jacken", "de/herren/jacken/roecke-winter", "de/herren/jacken/roecke-winter/lang",
               "de/herren/jacken1", "de/damen", "de/kinder"}));
  EXPECT_EQ(spalte("K", "SEOTEXE"),
            (V{"en/men", "en/men/jacken", "en/men/jacken/roecke-winter", "en/men/jacken/roecke-winter/lang",
               "en/men/jackets", "en/damen", "en/kinder"}));
  EXPECT_EQ(spalte("K", "QXKENN"), (V{"1H00000001", "2H00000002", "3H00000004", "4H00000005", "2H00000003",
                                      "1D00000001", "1K00000001"}));
  EXPECT_EQ(spalte("K", "QXOKENN"), (V{"", "1H00000001", "2H00000002", "3H00000004", "1H00000001", "", ""}));
  EXPECT_EQ(spalte("K", "SHOPKENN")[2], "KAT3H00000004");
  EXPECT_EQ(spalte("K", "SHOPKENG")[2], "enKAT3H00000004");
  EXPECT_EQ(spalte("K", "MD5TEXT")[2], seoMd5("de/herren/jacken/roecke-winter"));
  EXPECT_EQ(spalte("K", "MD5TEXE")[0], seoMd5("en/men"));
  EXPECT_EQ(spalte("K", "POSNR")[1], "0001");
  const std::string prot = protokollLog();
  EXPECT_NE(prot.find("Vorbereitung Kategorien gestartet"), std::string::npos) << prot;
  EXPECT_NE(prot.find("Vorbereitung Kategorien beendet"), std::string::npos) << prot;
}

// A level whose table has no English names: its rows get no English path,
// and the level below builds on the empty one.
TEST_F(ShopGenerisch, ALevelWithoutEnglishNamesLeavesTheEnglishPathEmpty) {
  table::WorkArea& k2 = at("IKAT2");
  k2.orderListClear();
  table::selectArea(k2.number());
  table::closeArea();
  tabelle("QXI_KA2", {}, "E_BEZ");
  kategorie(1, "H00000001", "", "Herren", 1, "Men");
  kategorie(2, "H00000002", "H00000001", "Jacken", 1);
  kategorie(3, "H00000004", "H00000002", "Winter", 1);
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
  vorlauf("QXI_KAT.DBF", "K");
  EXPECT_EQ(spalte("K", "SEOTEXE"), (V{"en/men", "", "/winter"}));
  EXPECT_EQ(spalte("K", "MD5TEXE")[1], seoMd5(""));
}

TEST_F(ShopGenerisch, AConditionThatCannotBeEvaluatedFailsThePreRun) {
  baum();
  definition("QXI_KAT.DBF", "KEINE_SOLCHE_FUNKTION_XY()");
  EXPECT_EQ(QxCo_VorlaufKategorienVorbereiten(), 1);
  EXPECT_NE(fehlerLog().find("KEINE_SOLCHE_FUNKTION_XY()"), std::string::npos) << fehlerLog();
  definition("QXI_KAT.DBF", "BEZ");
  EXPECT_EQ(QxCo_VorlaufKategorienVorbereiten(), 1);
  // An empty condition takes every category.
  definition("QXI_KAT.DBF", "  ");
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufKategorienVorbereiten()").asInt(), 0);
  vorlauf("QXI_KAT.DBF", "K");
  EXPECT_EQ(at("K").lastRec(), 9u);
}

TEST_F(ShopGenerisch, TheCleanUpRemovesCategoriesWithoutArticlesFromTheBottomUp) {
  // A: a branch without any article; E: F holds an article, G has one
  // level-4 child with an article and one without.
  kategorie(1, "A00000001", "", "A", 1);
  kategorie(2, "A00000002", "A00000001", "B", 1);
  kategorie(3, "A00000003", "A00000002", "C", 1);
  kategorie(4, "A00000004", "A00000003", "D1", 1);
  kategorie(4, "A00000005", "A00000003", "D2", 2);
  kategorie(1, "E00000001", "", "E", 2);
  kategorie(2, "E00000002", "E00000001", "F", 1);
  kategorie(3, "E00000003", "E00000002", "G", 1);
  kategorie(4, "E00000004", "E00000003", "H", 1);
  kategorie(4, "E00000005", "E00000003", "I", 2);
  kategorie(2, "E00000006", "E00000001", "Leer", 2);
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
  satz("ZWIIART", {{"IKAT_KENN", Value("2E00000002")}});
  satz("ZWIIART", {{"IKAT_KENN", Value("4E00000004")}});
  ASSERT_TRUE(katOeffnenFuerTest());
  EXPECT_EQ(QxCo_VorlaufKategorienBereinigen(), 0) << fehlerLog();
  EXPECT_EQ(table::areaByAlias("ZWIIKAT"), nullptr);
  vorlauf("QXI_KAT.DBF", "K");
  EXPECT_EQ(spalte("K", "BEZ"), (V{"E", "F", "G", "H"}));
}

TEST_F(ShopGenerisch, ACleanUpWhosePackFailsIsReported) {
  kategorie(1, "A00000001", "", "A", 1);
  kategorie(1, "E00000001", "", "E", 2);
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
  satz("ZWIIART", {{"IKAT_KENN", Value("1E00000001")}});
  ASSERT_TRUE(katOeffnenFuerTest());
  // The index files cannot be made again: the table stays unpacked.
  const std::filesystem::path v = std::filesystem::path(dir_) / "CO/01/VORLAUF";
  std::filesystem::remove(v / "QXI_KAT1.NTX");
  std::filesystem::create_directories(v / "QXI_KAT1.NTX" / "x");
  EXPECT_EQ(QxCo_VorlaufKategorienBereinigen(), 1);
  EXPECT_NE(fehlerLog().find("QXI_KAT.DBF"), std::string::npos) << fehlerLog();
}

}  // namespace
}  // namespace qx::connect::shop::test
