// The article pre-run over the categories of the pass, and the stock of the
// prepared rows: pictures and drawings, paths numbered within a category,
// rows without category, descriptions from the definition settings, the
// condition, and the first writer of a shop key winning the stock row.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "connect/shop/shop.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

// Sets up a tree of two categories, Herren with Jacken below it, and an open ART table. The
// helpers add article and stock rows, from which each test builds its case before calling the
// runs.
class ShopArtikel : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    katalogTabellen();
    tabelle("ART");
    definition("QXI_KAT.DBF");
    kategorie(1, "H00000001", "", "Herren", 1, "Men");
    // No English name is given here, so the English path falls back to the German one:
    // "en/men/jacken".
    kategorie(2, "H00000002", "H00000001", "Jacken", 1);
  }
  // ikat is the category's level followed by its key: "2H00000002" points to the category made
  // with level 2 and key "H00000002". The English name is derived as "EN " plus the German one, so
  // the tests can tell the two apart.
  static void artikel(const std::string& artnr, const std::string& kenn, const std::string& ikat,
                      const std::string& bez, const std::string& bild = "", const std::string& zeichnung = "") {
    satz("IART", {{"ARTNR", Value(artnr)}, {"KENNUNG", Value(kenn)}, {"IKAT_KENN", Value(ikat)},
                  {"ARTBEZ", Value(bez)}, {"E_ARTBEZ", Value("EN " + bez)}, {"BILDNAME", Value(bild)},
                  {"ZEICHNAME", Value(zeichnung)}});
  }
  static void bestand(const std::string& artnr, double menge, const std::string& ean = "") {
    satz("ART", {{"ARTNR", Value(artnr)}, {"BESTAND", Value(menge)}, {"EAN", Value(ean)}});
  }
  // The descriptions are expressions evaluated for each article. The German one adds a paragraph
  // tag and the English one does not, which shows that each language uses its own entry.
  void einstellungen() {
    write("t/CO/01/DATEN/QXDEFINITION.INI",
          "[ARTIKEL]\r\nBESCHREIBUNG-DE=\"'<p>' + TRIM(IART->ARTBEZ) + '</p>'\"\r\n"
          "BESCHREIBUNG-EN=\"TRIM(IART->E_ARTBEZ)\"\r\n");
  }
};

TEST_F(ShopArtikel, ArticlesGetPathsPicturesDescriptionsAndStock) {
  einstellungen();
  // Has both a picture and a drawing, so the drawing gets a row of its own in ZWIBLD.
  artikel("4711", "A1", "2H00000002", "Jacke Rot", "jacke.jpg", "jacke_z.gif");
  // The exclamation mark drops out of the path, so this name collides with the one before and gets
  // the number 1. It has a drawing but no picture.
  artikel("4712", "A2", "2H00000002", "Jacke Rot!", "", "nur_z.gif");
  // Its category does not exist: the row is still written, with empty paths and an empty KATKENN.
  artikel("4713", "A3", "1X00000009", "Hose", "hose.jpg");
  artikel("4799", "A4", "2H00000002", "Versteckt");
  // 4712 gets no row in ART, so it must be missing from the stock table later.
  bestand("4711", 5);
  bestand("4713", -2);
  // The categories come first, because the article run builds its paths on theirs.
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
  // The condition keeps out 4799, which is why the expected lists below have three entries.
  definition("QXI_ART.DBF", "!(TRIM(ARTNR) == '4799')");
  ASSERT_EQ(QxCo_VorlaufArtikelVorbereiten(), 0) << fehlerLog();
  EXPECT_EQ(table::areaByAlias("ZWIIKAT"), nullptr);
  EXPECT_EQ(spalte("ZWIIART", "ARTNR"), (V{"4711", "4712", "4713"}));
  // Category path plus article name: "de/herren/jacken" and "jacke-rot". The second article would
  // get the same path and becomes "jacke-rot1".
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXT"), (V{"de/herren/jacken/jacke-rot", "de/herren/jacken/jacke-rot1", ""}));
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXE"), (V{"en/men/jacken/jacke-rot", "en/men/jacken/jacke-rot1", ""}));
  // The digest is taken over the finished path, number included; a row without a path gets none.
  EXPECT_EQ(spalte("ZWIIART", "MD5TEXT"),
            (V{seoMd5("de/herren/jacken/jacke-rot"), seoMd5("de/herren/jacken/jacke-rot1"), ""}));
  EXPECT_EQ(spalte("ZWIIART", "MD5TEXE")[1], seoMd5("en/men/jacken/jacke-rot1"));
  // The shop key is "ART" plus KENNUNG, with "en" in front for the English one.
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENN"), (V{"ARTA1", "ARTA2", "ARTA3"}));
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENG"), (V{"enARTA1", "enARTA2", "enARTA3"}));
  EXPECT_EQ(spalte("ZWIIART", "KATKENN"), (V{"KAT2H00000002", "KAT2H00000002", ""}));
  // Where the picture is missing the drawing takes its place: 4712 shows nur_z.gif as BILDNAME and
  // has no ZEICHNAME left, hence no row in ZWIBLD either.
  EXPECT_EQ(spalte("ZWIIART", "BILDNAME"), (V{"jacke.jpg", "nur_z.gif", "hose.jpg"}));
  EXPECT_EQ(spalte("ZWIIART", "ZEICHNAME"), (V{"jacke_z.gif", "", ""}));
  EXPECT_EQ(spalte("ZWIIART", "LANGTEXT"), (V{"<p>Jacke Rot</p>", "<p>Jacke Rot!</p>", "<p>Hose</p>"}));
  EXPECT_EQ(spalte("ZWIIART", "LANGTENG"), (V{"EN Jacke Rot", "EN Jacke Rot!", "EN Hose"}));
  EXPECT_EQ(spalte("ZWIBLD", "SHOPKENN"), (V{"ARTA1"}));
  EXPECT_EQ(spalte("ZWIBLD", "KENNUNG"), (V{"ARTA1"}));
  EXPECT_EQ(spalte("ZWIBLD", "DATEI"), (V{"jacke_z.gif"}));
  // The stock: the articles found in ART, the one without category too.
  EXPECT_EQ(table::areaByAlias("ZWIILAG"), nullptr);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ARTA1", "ARTA3"}));
  EXPECT_EQ(spalte("L", "KENNUNG"), (V{"ARTA1", "ARTA3"}));
  // A negative stock is passed on unchanged. std::to_string gives "5.000000", the form in which
  // spalte returns numbers.
  EXPECT_EQ(spalte("L", "BESTAND"), (V{std::to_string(5.0), std::to_string(-2.0)}));
  const std::string prot = protokollLog();
  for (const char* z : {"Vorbereitung Artikel gestartet", "Vorbereitung Artikel beendet",
                        "Vorbereitung Lagerbestand gestartet", "Vorbereitung Lagerbest\x84nde beendet"})
    EXPECT_NE(prot.find(z), std::string::npos) << z;
  // A second call in the pass numbers the second rows' paths.
  table::closeArea();
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufArtikelVorbereiten()").asInt(), 0);
  // Index 3 is 4711 again, after the three rows of the first call. "jacke-rot" and "jacke-rot1"
  // are taken, so the path ends in 2.
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXT")[3], "de/herren/jacken/jacke-rot2");
}

// Without the pass's category table every article is written without
// category; the function tells it and answers 1.
TEST_F(ShopArtikel, WithoutTheCategoryTableArticlesHaveNoCategory) {
  artikel("4711", "A1", "2H00000002", "Jacke");
  // Creates the pass's tables without running the categories, so the article run finds no
  // QXI_KAT.DBF.
  ASSERT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 0);
  EXPECT_EQ(QxCo_VorlaufArtikelVorbereiten(), 1);
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENN"), (V{"ARTA1"}));
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXT"), (V{""}));
  EXPECT_NE(fehlerLog().find("QXI_KAT.DBF"), std::string::npos) << fehlerLog();
}

TEST_F(ShopArtikel, AConditionOrDescriptionThatBreaksOffFailsTheArticles) {
  artikel("4711", "A1", "2H00000002", "Jacke");
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
  // The field does not exist, so evaluating the condition breaks off; the run must answer 1
  // instead of treating the article as filtered out.
  definition("QXI_ART.DBF", "IART->KEINFELD == 1");
  EXPECT_EQ(QxCo_VorlaufArtikelVorbereiten(), 1);
  EXPECT_NE(fehlerLog().find("Bedingung"), std::string::npos) << fehlerLog();
  // The condition is cleared, so the next failure can come from the description alone.
  definition("QXI_ART.DBF", "");
  write("t/CO/01/DATEN/QXDEFINITION.INI", "[ARTIKEL]\r\nBESCHREIBUNG-DE=\"KEINE_SOLCHE_FUNKTION_XY()\"\r\n");
  EXPECT_EQ(QxCo_VorlaufArtikelVorbereiten(), 1);
  EXPECT_NE(fehlerLog().find("Beschreibung"), std::string::npos) << fehlerLog();
}

TEST_F(ShopArtikel, TheFirstWriterOfAShopKeyKeepsItsStockRow) {
  ASSERT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 0);
  bestand("4711", 5, "E4711");
  // 47110 begins with 4711, and 471 further down is the beginning of both: article numbers must
  // match in full.
  bestand("47110", 9);
  bestand("4712", 3, "E4712");
  satz("ZWIIART", {{"ARTNR", Value("4711")}, {"SHOPKENN", Value("ART1")}});
  // The same shop key as the row before but another article: its stock of 3 must not replace the 5
  // already written.
  satz("ZWIIART", {{"ARTNR", Value("4712")}, {"SHOPKENN", Value("ART1")}});
  satz("ZWIIART", {{"ARTNR", Value("")}, {"SHOPKENN", Value("ART3")}});
  satz("ZWIIART", {{"ARTNR", Value("9999")}, {"SHOPKENN", Value("ART4")}});
  satz("ZWIIART", {{"ARTNR", Value("471")}, {"SHOPKENN", Value("ART5")}});
  ASSERT_EQ(QxCo_VorlaufLagerbestandVorbereiten(true), 0);
  vorlauf("QXI_LAG.DBF", "L");
  // ART3 has no article number, ART4 is not in ART and ART5 matches only the beginning of a
  // number, so none of them gets a row.
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ART1"}));
  EXPECT_EQ(at("L").get(std::string_view("BESTAND")).asDouble(), 5);
  table::closeArea();
  // Adding: the row there keeps its stock, a new key is added.
  at("ART").goTop();
  at("ART").rlock();
  // A changed stock makes it visible whether the next call keeps the row or reads it again.
  at("ART").put("BESTAND", Value(7.0));
  at("ART").unlock();
  satz("ZWIIART", {{"ARTNR", Value("4712")}, {"SHOPKENN", Value("ART6")}});
  ASSERT_EQ(lang::evalCommand("QxCo_VorlaufLagerbestandVorbereiten(.F.)").asInt(), 0);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ART1", "ART6"}));
  // ART1 still shows 5 although ART now says 7; ART6 is new and takes the 3 of 4712.
  EXPECT_EQ(spalte("L", "BESTAND"), (V{std::to_string(5.0), std::to_string(3.0)}));
  table::closeArea();
  // Adding to a missing table builds it anew; without an argument, anew.
  std::filesystem::remove(std::filesystem::path(dir_) / "CO/01/VORLAUF/QXI_LAG.DBF");
  ASSERT_EQ(QxCo_VorlaufLagerbestandVorbereiten(false), 0);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ART1", "ART6"}));
  // Built anew, the table shows the current stock of 7.
  EXPECT_EQ(spalte("L", "BESTAND")[0], std::to_string(7.0));
  table::closeArea();
  // The article order of the shop settings: order 2 seeks by EAN.
  write("k/QX5/FIRMA1/QXI_SHOP.INI", "[PARAMETER]\r\nArtikel-Index=2\r\n");
  satz("ZWIIART", {{"ARTNR", Value("E4712")}, {"SHOPKENN", Value("ART7")}});
  // Under the EAN order "E4712" is found, while the plain article numbers of the other rows are
  // not. ART1 and ART6 are gone because a call without an argument starts a new table.
  ASSERT_EQ(lang::evalCommand("QxCo_VorlaufLagerbestandVorbereiten()").asInt(), 0);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ART7"}));
}

TEST_F(ShopArtikel, WithoutTheArticleMasterNoStockIsWritten) {
  ASSERT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 0);
  // closeArea closes the selected area, so ART is selected first.
  table::selectArea(at("ART").number());
  table::closeArea();
  satz("ZWIIART", {{"ARTNR", Value("4711")}, {"SHOPKENN", Value("ART1")}});
  EXPECT_EQ(QxCo_VorlaufLagerbestandVorbereiten(true), 1);
  EXPECT_NE(fehlerLog().find("ART "), std::string::npos) << fehlerLog();
}

// python3-dbfread reads the pass's tables; hashlib recomputes every digest
// over the path's DOS code-page bytes.
TEST_F(ShopArtikel, AnOutsideReaderFindsTheDigestsOfThePaths) {
  // \x94 and \xe1 are ö and ß in code page 850. In UTF-8 they would be other bytes, so a digest
  // over the wrong encoding fails the comparison.
  kategorie(2, "H00000003", "H00000001", "R\x94" "cke & Kleider", 2);
  artikel("4711", "A1", "2H00000003", "Gr\x94\xe1" "e XL");
  artikel("4712", "A2", "2H00000002", "Jacke");
  ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
  ASSERT_EQ(QxCo_VorlaufArtikelVorbereiten(), 0);
  // The tables are closed so that the outside program reads finished files.
  table::closeAll();
  const std::string v = dir_ + "/CO/01/VORLAUF/";
  // Rows without a path are skipped. A failed assertion reaches the output through 2>&1 and shows
  // up in the comparison below.
  const std::string cmd =
      "/usr/bin/python3 -c \"import dbfread,hashlib,sys\n"
      "n=0\n"
      "for f in ('QXI_KAT.DBF','QXI_ART.DBF'):\n"
      "  for r in dbfread.DBF(sys.argv[1]+f, encoding='cp850'):\n"
      "    for p,m in (('SEOTEXT','MD5TEXT'),('SEOTEXE','MD5TEXE')):\n"
      "      if r[p].strip():\n"
      "        assert hashlib.md5(r[p].strip().encode('cp850')).hexdigest()==r[m], (r[p], r[m])\n"
      "        n+=1\n"
      "print(n)\" " + v + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  char out[2048] = {};
  const std::size_t n = std::fread(out, 1, sizeof out - 1, p);
  pclose(p);
  // Three categories and two articles, each with a German and an English path: 5 * 2 = 10.
  EXPECT_EQ(std::string(out, n), "10\n");
}

}  // namespace
}  // namespace qx::connect::shop::test
