// The picture-name runs: a row's name as the source folder spells it (a
// table of names), refused folder parts, and the developer run over the
// article-group rows of a picture table, which puts the pass's IART back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "connect/shop/shop.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

// Lays out a JPG and a GIF source folder, the INI that names them and an empty picture table. The
// tests fill that table and compare its names after a run.
class ShopBildnamen : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    // bild1 and bild2 make a wildcard ambiguous, while Rotes_Shirt.JPG and Logo2.GIF differ from
    // the sought names in letter case.
    for (const char* f : {"JPG/Rotes_Shirt.JPG", "JPG/bild1.jpg", "JPG/bild2.jpg", "JPG/Sub/x.jpg", "GIF/doppel.jpg.gif",
                          "GIF/Logo2.GIF"}) {
      std::filesystem::create_directories((std::filesystem::path(dir_) / f).parent_path());
      std::ofstream(std::filesystem::path(dir_) / f) << "x";
    }
    // One source folder is given without a closing backslash and one with it, so both spellings
    // are covered.
    write("k/QX5/FIRMA1/QXI_FIL.INI",
          "[VELKA_JPG]\r\nDIR-QUELLE=\"T:\\JPG\"\r\n[VELKA_GIF]\r\nDIR-QUELLE=\"T:\\GIF\\\"\r\n"
          "[VELKA_BLD]\r\nDATEI=\"T:\\CO\\01\\VORLAUF\\QXI_BLD.DBF\"\r\n");
    table::createTable("T:\\CO\\01\\VORLAUF\\QXI_BLD.DBF",
                       {{"SHOPKENN", 'C', 20, 0}, {"KENNUNG", 'C', 20, 0}, {"DATEI", 'C', 100, 0}}, "DBFNTX");
  }
};

TEST_F(ShopBildnamen, ARowTakesTheNameAsTheFolderSpellsIt) {
  struct Fall {
    const char* datei;
    const char* danach;
  };
  // "bild?.jpg" matches two files and stays, "bil?1.jpg" matches bild1.jpg alone and is replaced.
  // "doppel.jpg.gif" is sought in the JPG folder, because .JPG is tested first, and has no match
  // there. Names without a file, with another extension or with a folder part stay as they are.
  const Fall faelle[] = {
      {"rotes_shirt.jpg", "Rotes_Shirt.JPG"}, {"logo.gif", "logo.gif"},        {"logo2.gif", "Logo2.GIF"},
      {"bild.png", "bild.png"},               {"bild?.jpg", "bild?.jpg"},      {"bil?1.jpg", "bild1.jpg"},
      {"doppel.jpg.gif", "doppel.jpg.gif"},   {"Sub\\x.jpg", "Sub\\x.jpg"},    {"..\\GIF\\logo2.gif", "..\\GIF\\logo2.gif"},
      {"", ""},
  };
  table::useArea(true, "DBFNTX", "T:\\CO\\01\\VORLAUF\\QXI_BLD.DBF", "IART", true);
  for (const Fall& f : faelle) satz("IART", {{"SHOPKENN", Value("AGR1")}, {"DATEI", Value(f.datei)}});
  table::WorkArea& t = at("IART");
  // The function corrects the row on which IART stands, so the loop does the moving.
  for (t.goTop(); !t.eof(); t.skip(1)) EXPECT_EQ(lang::evalCommand("IS_UpdArtBildnamen()").asInt(), 0);
  V erwartet;
  for (const Fall& f : faelle) erwartet.push_back(f.danach);
  EXPECT_EQ(spalte("IART", "DATEI"), erwartet);
  EXPECT_NE(fehlerLog().find("Sub\\x.jpg"), std::string::npos) << fehlerLog();
}

TEST_F(ShopBildnamen, TheDeveloperRunCorrectsGroupRowsAndPutsThePassTableBack) {
  table::WorkArea& bld = *table::useArea(true, "DBFNTX", "T:\\CO\\01\\VORLAUF\\QXI_BLD.DBF", "B", true);
  satz("B", {{"SHOPKENN", Value("AGRG1")}, {"DATEI", Value("rotes_shirt.jpg")}});
  // The same file name as in the group row, but with an article key: it must keep its spelling.
  satz("B", {{"SHOPKENN", Value("ARTA1")}, {"DATEI", Value("rotes_shirt.jpg")}});
  satz("B", {{"SHOPKENN", Value("KATK1")}, {"DATEI", Value("logo2.gif")}});
  table::selectArea(bld.number());
  table::closeArea();
  tabelle("QXI_ART");
  satz("IART", {{"ARTNR", Value("1")}});
  satz("IART", {{"ARTNR", Value("2")}});
  // Order 3 and record 2 differ from the state after a plain opening, so a missing restore would
  // be noticed.
  at("IART").setOrder(3);
  at("IART").goTo(2);
  EXPECT_EQ(VelkaBilderNamen(), 0);
  table::WorkArea& iart = at("IART");
  // The article table has no DATEI field, which proves that IART is no longer the picture table.
  EXPECT_EQ(iart.fieldPos("DATEI"), 0);
  EXPECT_EQ(iart.order(), 3);
  EXPECT_EQ(iart.recno(), 2u);
  // Each order bag has to be added again after reopening, not just the active one.
  EXPECT_EQ(iart.orderCount(), 6);
  vorlauf("QXI_BLD.DBF", "B");
  EXPECT_EQ(spalte("B", "DATEI"), (V{"Rotes_Shirt.JPG", "rotes_shirt.jpg", "logo2.gif"}));
}

}  // namespace
}  // namespace qx::connect::shop::test
