// The Shopware pre-run: its nine tables, categories with pictures, the
// clean-up, the stock of articles and options (with a store), and the
// category assignments, written once per row even when the pass runs
// twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "connect/shop/shop.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

// Runs the Shopware pre-run on real tables in a temporary folder and compares whole columns in
// record order. The fixture opens empty catalogue, article master and store tables; each test adds
// its records, calls the functions directly or by script name, and reads the rows back. The
// category run has to come before the steps that need categories, because it makes the pass tables
// and QXI_KAT.DBF and closes the latter, which tests then open under another alias.
class ShopShopware : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    katalogTabellen();
    tabelle("ART");
    tabelle("LAGER");
    // No condition is given, and an empty one counts as true, so no article is filtered out.
    definition("QXI_KAT.DBF");
  }
  std::filesystem::path vorlaufPfad() const { return std::filesystem::path(dir_) / "CO/01/VORLAUF"; }
};

TEST_F(ShopShopware, TheNineTablesAreMadeWithTheirLayoutsAndIndexFiles) {
  ASSERT_EQ(QxCo_VorlaufShopwareZwischendateienErzeugen(), 0);
  table::WorkArea& art = at("ZWIIART");
  table::WorkArea& opt = at("ZWIIOPT");
  // The option table is the article table plus one field at the end, with names in the same order.
  ASSERT_EQ(opt.fieldCount(), art.fieldCount() + 1);
  for (int i = 1; i <= art.fieldCount(); ++i) EXPECT_EQ(opt.fieldName(i), art.fieldName(i));
  EXPECT_EQ(opt.fieldName(opt.fieldCount()), "ARTKENN");
  // The shop article table has a brand field of its own: it is kept once.
  EXPECT_EQ(art.fieldName(art.fieldCount()), "KATKENN");
  EXPECT_EQ(art.fieldPos("MARKE"), at("IART").fieldPos("MARKE"));
  // The added fields start directly behind those of IART.
  EXPECT_EQ(art.fieldName(at("IART").fieldCount() + 1), "HARTNR");
  for (const char* a : {"ZWIIOPT2", "ZWIICRO", "ZWIBLD", "ZWIKBZ", "ZWIPBZ", "ZWIHST", "ZWIHSZ"})
    EXPECT_NE(table::areaByAlias(a), nullptr) << a;
  // The digit at the end is the key's position: QXI_OPT3 is the third order of QXI_OPT, QXI_OPT21
  // the first of QXI_OPT2. QXI_HST has a single plain key and so no digit.
  for (const char* f : {"QXI_ART2.NTX", "QXI_OPT3.NTX", "QXI_OPT21.NTX", "QXI_CRO1.NTX", "QXI_BLD1.NTX", "QXI_HST.NTX"})
    EXPECT_TRUE(gibt(std::string("CO/01/VORLAUF/") + f)) << f;
  // Tables with an empty key have no index file, neither plain nor numbered.
  for (const char* f : {"QXI_KBZ.NTX", "QXI_KBZ1.NTX", "QXI_PBZ1.NTX", "QXI_HSZ1.NTX", "QXI_HST1.NTX"})
    EXPECT_FALSE(gibt(std::string("CO/01/VORLAUF/") + f)) << f;
  EXPECT_EQ(at("ZWIBLD").orderKey(1), "lower(datei)");
  // A table without orders must accept records too.
  satz("ZWIHSZ", {{"SHOPKENN", Value("AGR1")}});
  // A fourth table that cannot take its name: the three before stay open,
  // the later ones keep their files.
  table::closeAll();
  std::filesystem::remove(vorlaufPfad() / "QXI_CRO.DBF");
  // A folder with something in it stands where the file should go, so the table can be neither
  // replaced nor created.
  std::filesystem::create_directories(vorlaufPfad() / "QXI_CRO.DBF" / "x");
  std::filesystem::remove(vorlaufPfad() / "QXI_BLD.DBF");
  // The text is a marker: if it is still there afterwards, the run did not reach this table.
  std::ofstream(vorlaufPfad() / "QXI_BLD.DBF") << "alt";
  // closeAll also closed IART, whose structure the function reads first.
  tabelle("QXI_ART");
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufShopwareZwischendateienErzeugen()").asInt(), 1);
  for (const char* a : {"ZWIIART", "ZWIIOPT", "ZWIIOPT2"}) EXPECT_NE(table::areaByAlias(a), nullptr) << a;
  EXPECT_EQ(table::areaByAlias("ZWIICRO"), nullptr);
  EXPECT_EQ(datei("CO/01/VORLAUF/QXI_BLD.DBF"), "alt");
  // The failure must not lead to a table under a substitute name.
  EXPECT_FALSE(gibt("CO/01/VORLAUF/QXI_CRO_1.DBF"));
}

TEST_F(ShopShopware, CategoriesGetOnePathShopKeysWithoutLevelAndTheirPictures) {
  std::filesystem::create_directories(std::filesystem::path(dir_) / "QUELLE");
  std::filesystem::create_directories(std::filesystem::path(dir_) / "ZIEL");
  std::ofstream(std::filesystem::path(dir_) / "QUELLE/bild.jpg") << "jpg";
  // One folder is given without a closing backslash and one with it; both must work.
  write("t/CO/01/DATEN/QXDEFINITION.INI", "[KATEGORIEN]\r\nQUELLE=\"T:\\QUELLE\"\r\nZIEL=\"T:\\ZIEL\\\"\r\n");
  kategorie(1, "H00000001", "", "Herren", 1);
  // The same kennung as its parent on purpose: level and kennung together tell the two apart, the
  // shop key does not.
  kategorie(2, "H00000001", "H00000001", "Jacken", 1);
  // The exclamation mark drops out of the path, so this category collides with "Jacken" and must
  // get a number.
  kategorie(2, "H00000003", "H00000001", "Jacken!", 2);
  // With DISPLAY "E" the category itself is expected in the table, but "Spiele" below it is not.
  kategorie(1, "K00000001", "", "Kinder", 2, "", "E");
  kategorie(2, "K00000002", "K00000001", "Spiele", 1);
  at("IKAT1").goTo(1);
  at("IKAT1").rlock();
  // Upper and lower case differ from the file on disk and from the second category's name, yet all
  // mean one picture.
  at("IKAT1").put("BILDNAME", Value("Bild.JPG"));
  at("IKAT1").unlock();
  at("IKAT2").goTo(2);
  at("IKAT2").rlock();
  at("IKAT2").put("BILDNAME", Value("bild.jpg"));
  at("IKAT2").unlock();
  at("IKAT1").goTo(2);
  at("IKAT1").rlock();
  // A name leading out of the folder; it must end up in the error log, while the run still answers
  // 0.
  at("IKAT1").put("BILDNAME", Value("..\\geheim.jpg"));
  at("IKAT1").unlock();
  ASSERT_EQ(QxCo_VorlaufShopwareKategorienVorbereiten(), 0) << fehlerLog();
  EXPECT_EQ(table::areaByAlias("ZWIIKAT"), nullptr);
  // Two categories use the file, but the picture is stored once, under its first owner.
  EXPECT_EQ(spalte("ZWIBLD", "SHOPKENN"), (V{"KATH00000001"}));
  EXPECT_EQ(spalte("ZWIBLD", "DATEI"), (V{"bild.jpg"}));
  // Each use has an assignment; the two keys are equal because the kennungen are.
  EXPECT_EQ(spalte("ZWIKBZ", "KENNUNG"), (V{"KATH00000001", "KATH00000001"}));
  EXPECT_EQ(os::test::readFile(std::filesystem::path(dir_) / "ZIEL/bild.jpg"), "jpg");
  EXPECT_NE(fehlerLog().find("geheim.jpg"), std::string::npos) << fehlerLog();
  vorlauf("QXI_KAT.DBF", "K");
  EXPECT_EQ(at("K").fieldCount(), 11);
  EXPECT_EQ(spalte("K", "SEOTEXT"), (V{"de/herren", "de/herren/jacken", "de/herren/jacken1", "de/kinder"}));
  // The hash is that of the numbered path, not of the path before the number was added.
  EXPECT_EQ(spalte("K", "MD5TEXT")[2], seoMd5("de/herren/jacken1"));
  // Equal kennungen on two levels: equal shop keys, different QXKENN.
  EXPECT_EQ(spalte("K", "SHOPKENN"), (V{"KATH00000001", "KATH00000001", "KATH00000003", "KATK00000001"}));
  EXPECT_EQ(spalte("K", "QXKENN"), (V{"1H00000001", "2H00000001", "2H00000003", "1K00000001"}));
}

TEST_F(ShopShopware, TheStockComesFromTheArticleMasterOrTheStore) {
  ASSERT_EQ(QxCo_VorlaufShopwareZwischendateienErzeugen(), 0);
  // A negative stock is expected to arrive unchanged.
  satz("ART", {{"ARTNR", Value("4711")}, {"BESTAND", Value(-5.0)}});
  satz("ART", {{"ARTNR", Value("4712")}, {"BESTAND", Value(3.0)}});
  satz("LAGER", {{"ARTNR", Value("4711")}, {"LAGERNR", Value("01")}, {"BESTAND", Value(10.0)}});
  satz("ZWIIART", {{"ARTNR", Value("4711")}, {"SHOPKENN", Value("ARTA1")}});
  // The same article a second time, as when it stands in two categories; one stock row is
  // expected.
  satz("ZWIIART", {{"ARTNR", Value("4711")}, {"SHOPKENN", Value("ARTA1")}});
  satz("ZWIIOPT", {{"ARTNR", Value("4712")}, {"SHOPKENN", Value("ARTO1")}});
  // This number has no ART record, so it gets no stock row.
  satz("ZWIIOPT", {{"ARTNR", Value("9999")}, {"SHOPKENN", Value("ARTO2")}});
  ASSERT_EQ(lang::evalCommand("QxCo_VorlaufShopwareLagerbestandVorbereiten()").asInt(), 0);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ARTA1", "ARTO1"}));
  EXPECT_EQ(spalte("L", "BESTAND"), (V{std::to_string(-5.0), std::to_string(3.0)}));
  // The stock table is closed so that the next run can make it again.
  table::closeArea();
  // With store "01" article 4711 takes the store's 10 instead of the master's -5. Article 4712 has
  // no record in that store and gets 0, not its 3 from the master.
  ASSERT_EQ(QxCo_VorlaufShopwareLagerbestandVorbereiten(true, "01"), 0);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "BESTAND"), (V{std::to_string(10.0), std::to_string(0.0)}));
  table::closeArea();
  // Closes the option table to show that the run answers 1 and names the missing alias in the log.
  table::selectArea(at("ZWIIOPT").number());
  table::closeArea();
  EXPECT_EQ(QxCo_VorlaufShopwareLagerbestandVorbereiten(false, ""), 1);
  EXPECT_NE(fehlerLog().find("ZWIIOPT"), std::string::npos) << fehlerLog();
}

TEST_F(ShopShopware, EveryArticleIsAssignedUpToItsMainCategoryOnce) {
  // A chain of four levels, each the parent of the next, and an orphan whose parent does not
  // exist.
  kategorie(1, "A00000001", "", "A", 1);
  kategorie(2, "A00000002", "A00000001", "B", 1);
  kategorie(3, "A00000003", "A00000002", "C", 1);
  kategorie(4, "A00000004", "A00000003", "D", 1);
  kategorie(2, "X00000002", "X00000001", "Waise", 2);
  ASSERT_EQ(QxCo_VorlaufShopwareKategorienVorbereiten(), 0);
  // The orphan's parent is missing: it is not reached from level 1, so it
  // is added by hand as the category pre-run of another catalogue would.
  table::WorkArea& kat = vorlauf("QXI_KAT.DBF", "KATNEU");
  // Appended without the index files open; the assignment run finds the record because it rebuilds
  // the orders.
  satz("KATNEU", {{"EBENE", Value("2")}, {"KENNUNG", Value("X00000002")}, {"OBER_KENN", Value("X00000001")},
                  {"SHOPKENN", Value("KATX00000002")}});
  table::selectArea(kat.number());
  table::closeArea();
  satz("ZWIIART", {{"ARTNR", Value("1")}, {"SHOPKENN", Value("ART1")}, {"IKAT_KENN", Value("1A00000001")},
                   {"KATKENN", Value("KATA00000001")}});
  satz("ZWIIART", {{"ARTNR", Value("4")}, {"SHOPKENN", Value("ART4")}, {"IKAT_KENN", Value("4A00000004")},
                   {"KATKENN", Value("KATA00000004")}});
  // Has a valid category but no article number, so no assignment is expected.
  satz("ZWIIART", {{"ARTNR", Value("")}, {"SHOPKENN", Value("ART0")}, {"IKAT_KENN", Value("1A00000001")}});
  // The orphan's article gets the row of its own category; the walk then finds no parent and
  // writes no "HAUPT".
  satz("ZWIIART", {{"ARTNR", Value("W")}, {"SHOPKENN", Value("ARTW")}, {"IKAT_KENN", Value("2X00000002")},
                   {"KATKENN", Value("KATX00000002")}});
  ASSERT_EQ(QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten(), 0);
  EXPECT_EQ(table::areaByAlias("ZWIIKAT"), nullptr);
  // KENNUNG: the article's shop key in its field's width, then the
  // category's.
  auto k = [](std::string art, const char* kat) {
    // The shop key field is 20 wide and is joined untrimmed, so the expected text is padded alike.
    art.resize(20, ' ');
    return art + kat;
  };
  // Two rows for the level 1 article, five for level 4 and one for the orphan.
  const V kennungen = {k("ART1", "KATA00000001"), k("ART1", "HAUPT"),        k("ART4", "KATA00000004"),
                       k("ART4", "KATA00000003"), k("ART4", "KATA00000002"), k("ART4", "KATA00000001"),
                       k("ART4", "HAUPT"),        k("ARTW", "KATX00000002")};
  EXPECT_EQ(spalte("ZWIICRO", "KENNUNG"), kennungen);
  EXPECT_EQ(spalte("ZWIICRO", "KATKENN"), (V{"KATA00000001", "", "KATA00000004", "KATA00000003", "KATA00000002",
                                             "KATA00000001", "", "KATX00000002"}));
  // The main category stays the article's own on each row, also on those of the higher levels and
  // on "HAUPT".
  EXPECT_EQ(spalte("ZWIICRO", "HAUPTKAT"), (V{"KATA00000001", "KATA00000001", "KATA00000004", "KATA00000004",
                                              "KATA00000004", "KATA00000004", "KATA00000004", "KATX00000002"}));
  // A second pass (the article-group pre-run's) adds only the new row's.
  satz("ZWIIART", {{"ARTNR", Value("3")}, {"SHOPKENN", Value("AGR3")}, {"IKAT_KENN", Value("3A00000003")},
                   {"KATKENN", Value("KATA00000003")}});
  // The rows of the first pass must neither double nor move; the new level 3 article adds four
  // behind them.
  ASSERT_EQ(lang::evalCommand("QxCo_VorlaufShopwareKategorieZuordnungenVorbereiten()").asInt(), 0);
  V mehr = kennungen;
  for (const char* c : {"KATA00000003", "KATA00000002", "KATA00000001", "HAUPT"}) mehr.push_back(k("AGR3", c));
  EXPECT_EQ(spalte("ZWIICRO", "KENNUNG"), mehr);
}

TEST_F(ShopShopware, TheCleanUpKeepsTheBranchesThatLeadToArticles) {
  kategorie(1, "A00000001", "", "A", 1);
  kategorie(2, "A00000002", "A00000001", "B", 1);
  kategorie(2, "A00000003", "A00000001", "Leer", 2);
  ASSERT_EQ(QxCo_VorlaufShopwareKategorienVorbereiten(), 0);
  // One article on the second level is enough to keep its category and the parent above it.
  satz("ZWIIART", {{"IKAT_KENN", Value("2A00000002")}});
  // The category run closed the table, so it is opened again before the clean-up.
  ASSERT_TRUE(intern::katOeffnen(true));
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufShopwareKategorienBereinigen()").asInt(), 0);
  vorlauf("QXI_KAT.DBF", "K");
  // "A" has no article of its own but stays because of "B"; "Leer" leads to none and is gone.
  EXPECT_EQ(spalte("K", "BEZ"), (V{"A", "B"}));
}

TEST_F(ShopShopware, ArticlesGetHtmlDescriptionsPicturesAndAssignments) {
  std::filesystem::create_directories(std::filesystem::path(dir_) / "QUELLE");
  std::filesystem::create_directories(std::filesystem::path(dir_) / "ZIEL");
  std::ofstream(std::filesystem::path(dir_) / "QUELLE/a.jpg") << "a";
  std::ofstream(std::filesystem::path(dir_) / "QUELLE/z.gif") << "z";
  write("t/CO/01/DATEN/QXDEFINITION.INI", "[ARTIKEL]\r\nQUELLE=\"T:\\QUELLE\"\r\nZIEL=\"T:\\ZIEL\"\r\n");
  kategorie(1, "H00000001", "", "Herren", 1);
  // ARTBEZ2 is left empty between two filled names, to show that it leaves no empty line in the
  // description.
  satz("IART", {{"ARTNR", Value("4711")}, {"KENNUNG", Value("A1")}, {"IKAT_KENN", Value("1H00000001")},
                {"ARTBEZ", Value("Jacke & Hose")}, {"ARTBEZ3", Value("<rot>")}, {"ARTTEXT", Value("warm")},
                {"E_ARTBEZ", Value("Jacket")}, {"BILDNAME", Value("A.JPG")}, {"ZEICHNAME", Value("z.gif")}});
  // Its category does not exist, so path and category key stay empty, while the picture it shares
  // with the first article is still assigned.
  satz("IART", {{"ARTNR", Value("4712")}, {"KENNUNG", Value("A2")}, {"IKAT_KENN", Value("1X00000009")},
                {"ARTBEZ", Value("Jacke & Hose")}, {"BILDNAME", Value("a.jpg")}});
  // Same name and category as the first article, which forces a numbered path; its picture name
  // has a folder part.
  satz("IART", {{"ARTNR", Value("4713")}, {"KENNUNG", Value("A3")}, {"IKAT_KENN", Value("1H00000001")},
                {"ARTBEZ", Value("Jacke & Hose")}, {"BILDNAME", Value("../x.jpg")}});
  // The other two articles have no master record and hence no stock row.
  satz("ART", {{"ARTNR", Value("4711")}, {"BESTAND", Value(2.0)}});
  // Makes the pass tables and the category table, without which the article run cannot give
  // categories.
  ASSERT_EQ(QxCo_VorlaufShopwareKategorienVorbereiten(), 0);
  definition("QXI_ART.DBF");
  ASSERT_EQ(lang::evalCommand("QxCo_VorlaufShopwareArtikelVorbereiten()").asInt(), 0) << fehlerLog();
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXT"), (V{"de/herren/jacke-&-hose", "", "de/herren/jacke-&-hose1"}));
  EXPECT_EQ(spalte("ZWIIART", "MD5TEXT")[0], seoMd5("de/herren/jacke-&-hose"));
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENN"), (V{"ARTA1", "ARTA2", "ARTA3"}));
  EXPECT_EQ(spalte("ZWIIART", "KATKENN"), (V{"KATH00000001", "", "KATH00000001"}));
  const std::string kopf = "<table><tr><td valign=\"top\"><b>Beschreibung:</td><td valign=\"top\">";
  // Special characters appear as entities, and the break between name and text belongs to the
  // table.
  EXPECT_EQ(spalte("ZWIIART", "LANGTEXT")[0], kopf + "Jacke &amp; Hose<br>&lt;rot&gt;<br>warm</td></tr></table>");
  EXPECT_EQ(spalte("ZWIIART", "LANGTEXT")[1], kopf + "Jacke &amp; Hose</td></tr></table>");
  EXPECT_EQ(spalte("ZWIIART", "ELANGTXT")[0], kopf + "Jacket</td></tr></table>");
  // One picture row per file, a picture assignment per article picture;
  // the name with a folder part is refused.
  // The keys: "ART", the kennung in its field's width and the number, cut
  // to 20 characters (so a kennung of 20 loses the number).
  EXPECT_EQ(spalte("ZWIBLD", "DATEI"), (V{"a.jpg", "z.gif"}));
  EXPECT_EQ(spalte("ZWIBLD", "SHOPKENN"), (V{"ARTA1", "ARTA1"}));
  // The third row belongs to the second article: it takes the file name from the shared picture
  // row but carries its own key.
  EXPECT_EQ(spalte("ZWIPBZ", "DATEI"), (V{"a.jpg", "z.gif", "a.jpg"}));
  EXPECT_EQ(spalte("ZWIPBZ", "HAUPT"), (V{"1", "2", "1"}));
  EXPECT_EQ(spalte("ZWIPBZ", "SHOPKENN"), (V{"ARTA1", "ARTA1", "ARTA2"}));
  EXPECT_EQ(os::test::readFile(std::filesystem::path(dir_) / "ZIEL/z.gif"), "z");
  EXPECT_NE(fehlerLog().find("../x.jpg"), std::string::npos) << fehlerLog();
  // Stock and category assignments follow.
  EXPECT_EQ(spalte("ZWIICRO", "KATKENN"), (V{"KATH00000001", "", "KATH00000001", ""}));
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ARTA1"}));
}

}  // namespace
}  // namespace qx::connect::shop::test
