// The Shopware article-group pre-run: Shopware article numbers from the
// client's counter table, kept across passes, upload dates, variants and
// main rows, manufacturers, pictures, and the refusal of numbers that
// would be cut.
#include <gtest/gtest.h>

#include <filesystem>

#include "connect/shop/shop.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

// Fixture of two groups and three variants: 4711 is in both groups, so its number must be counted
// on across groups, while 4712 has a number but no date.
class ShopSwGruppen : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    katalogTabellen();
    tabelle("ART");
    definition("QXI_KAT.DBF");
    kategorie(1, "H00000001", "", "Herren", 1);
    satz("IAGR", {{"AGR", Value("100")}, {"KENNUNG", Value("G100")}, {"IKAT_KENN", Value("1H00000001")},
                  {"ARTGRBEZ", Value("Parka")}, {"BILDNAME", Value("P.jpg")}, {"ZEICHNAME", Value("p.gif")}});
    // The picture differs from group 100's only in case; both are expected to share one ZWIBLD
    // row.
    satz("IAGR", {{"AGR", Value("200")}, {"KENNUNG", Value("G200")}, {"IKAT_KENN", Value("1H00000001")},
                  {"ARTGRBEZ", Value("Mantel")}, {"BILDNAME", Value("p.JPG")}});
    // Group 200 gets no IGRU row, which is why its HARTNR is expected as GG200.
    satz("IGRU", {{"AGR", Value("100")}, {"ARTNR", Value("P-100")}});
    variante("100", "4711", "A1", "Rot", 1, "ACME", "", "");
    variante("100", "4712", "A2", "Blau", 2, "ACME", "4712.XYZ.0007", "");
    variante("200", "4711", "A3", "Lang", 1, "ACME", "", "");
  }
  static void variante(const char* agr, const char* artnr, const char* kenn, const char* bez5, int pos,
                       const char* marke, const char* sw, const char* upload) {
    // Four digits, a blank and the terminator fit: 1 becomes "0001 ".
    char p[8];
    std::snprintf(p, sizeof p, "%04d ", pos);
    satz("IART", {{"AGR", Value(agr)}, {"ARTNR", Value(artnr)}, {"KENNUNG", Value(kenn)}, {"ARTBEZ5", Value(bez5)},
                  {"POSNR", Value(p)}, {"MARKE", Value(marke)}, {"LIEF_INET", Value("www.acme.example")},
                  {"SW_ARTNR", Value(sw)}, {"UPLOADDAT", Value(upload)}});
  }
  // Categories come first because the group run looks up each group's path in ZWIIKAT, and each
  // step needs its own definition selected beforehand. A failed ASSERT leaves only this helper;
  // the calling test goes on.
  void pass() {
    definition("QXI_KAT.DBF");
    ASSERT_EQ(QxCo_VorlaufShopwareKategorienVorbereiten(), 0);
    definition("QXI_AGR.DBF");
    // Called by name, so the registered function is covered along with the C++ one.
    ASSERT_EQ(lang::evalCommand("QxCo_VorlaufShopwareArtikelgruppenVorbereiten()").asInt(), 0) << fehlerLog();
    for (const char* a : {"ZWIIART", "ZWIIOPT", "ZWIHST"}) EXPECT_EQ(table::areaByAlias(a), nullptr) << a;
  }
};

TEST_F(ShopSwGruppen, VariantsGetShopwareNumbersThatStayAcrossPasses) {
  pass();
  // A1 creates the counter row at 1000; A3 finds that row and raises it to 1001. A2 already has a
  // number and never reaches neueNummer.
  EXPECT_EQ(spalte("IART", "SW_ARTNR"), (V{"4711.XYZ.1000", "4712.XYZ.0007", "4711.XYZ.1001"}));
  EXPECT_EQ(spalte("IART", "UPLOADDAT"), (V{"20240516", "20180801", "20240516"}));
  vorlauf("QXI_OPT.DBF", "O");
  EXPECT_EQ(spalte("O", "ARTNR"), (V{"4711.XYZ.1000", "4712.XYZ.0007", "4711.XYZ.1001"}));
  EXPECT_EQ(spalte("O", "HARTNR"), (V{"P-100", "P-100", "GG200"}));
  EXPECT_EQ(spalte("O", "HAUPTART"), (V{"1", "2", "1"}));
  EXPECT_EQ(spalte("O", "ARTKENN"), (V{"AGRG100", "AGRG100", "AGRG200"}));
  EXPECT_EQ(spalte("O", "SEOTEXT"), (V{"de/herren/parka-rot", "de/herren/parka-blau", "de/herren/mantel-lang"}));
  EXPECT_EQ(spalte("O", "BILDNAME"), (V{"P.jpg", "P.jpg", "p.JPG"}));
  vorlauf("QXI_ART.DBF", "A");
  EXPECT_EQ(spalte("A", "SHOPKENN"), (V{"AGRG100", "AGRG200"}));
  // Dates compare as text: of 20240516 and 20180801, group 100 keeps the smaller.
  EXPECT_EQ(spalte("A", "UPLOADDAT"), (V{"20180801", "20240516"}));
  EXPECT_EQ(spalte("A", "SEOTEXT"), (V{"de/herren/parka", "de/herren/mantel"}));
  vorlauf("QXI_OPT2.DBF", "O2");
  // Only the first variant written for a group finds no ZWIIOPT2 row, so A2 adds none.
  EXPECT_EQ(spalte("O2", "OPTKENN"), (V{"ARTA1", "ARTA3"}));
  vorlauf("QXI_HST.DBF", "H");
  EXPECT_EQ(spalte("H", "NAME"), (V{"ACME"}));
  EXPECT_EQ(spalte("H", "INTERNET"), (V{"www.acme.example"}));
  vorlauf("QXI_HSZ.DBF", "HZ");
  EXPECT_EQ(spalte("HZ", "SHOPKENN"), (V{"AGRG100", "AGRG200"}));
  EXPECT_EQ(spalte("HZ", "HSTKENN"), (V{"ACME", "ACME"}));
  vorlauf("QXI_BLD.DBF", "B");
  EXPECT_EQ(spalte("B", "DATEI"), (V{"p.jpg", "p.gif"}));
  vorlauf("QXI_PBZ.DBF", "PB");
  EXPECT_EQ(spalte("PB", "HAUPT"), (V{"1", "2", "1"}));
  EXPECT_EQ(spalte("PB", "DATEI"), (V{"p.jpg", "p.gif", "p.jpg"}));
  table::closeAll();
  // The client's counter table keeps the count; a second pass keeps every
  // number and date.
  table::WorkArea& c = vorlauf("..\\DATEN\\QXI_CNT.DBF", "C");
  // One row only, since 4712 never drew a count; the number is compared in to_string's form for
  // doubles.
  EXPECT_EQ(spalte("C", "ZAEHLER"), (V{std::to_string(1001.0)}));
  table::selectArea(c.number());
  table::closeArea();
  // closeAll closed the catalogue tables too, and the pass looks them up by alias.
  katalogTabellenOffen();
  pass();
  EXPECT_EQ(spalte("IART", "SW_ARTNR"), (V{"4711.XYZ.1000", "4712.XYZ.0007", "4711.XYZ.1001"}));
  EXPECT_EQ(spalte("IART", "UPLOADDAT"), (V{"20240516", "20180801", "20240516"}));
}

TEST_F(ShopSwGruppen, NumbersThatWouldBeCutOrRepeatedAreRefused) {
  // Without a counter table: two-digit counts unique within the pass.
  std::filesystem::create_directories(std::filesystem::path(dir_) / "CO/01/DATEN/QXI_CNT.DBF/x");
  // With two digits this number has 19 characters and fits into 20; with four it has 21.
  variante("200", "ABCDEFGHIJKL", "A4", "Zu lang", 2, "", "", "");
  pass();
  // A3 finds 4711.XYZ.01 already in ZWIIOPT and moves on to 02.
  EXPECT_EQ(spalte("IART", "SW_ARTNR"), (V{"4711.XYZ.01", "4712.XYZ.0007", "4711.XYZ.02", "ABCDEFGHIJKL.XYZ.01"}));
  std::filesystem::remove_all(std::filesystem::path(dir_) / "CO/01/DATEN/QXI_CNT.DBF");
  // With a count at its end: refused, logged, no row.
  table::createTable("T:\\CO\\01\\DATEN\\QXI_CNT.DBF", {{"ARTNR", 'C', 15, 0}, {"ZAEHLER", 'N', 4, 0}}, "DBFNTX");
  table::WorkArea& c = vorlauf("..\\DATEN\\QXI_CNT.DBF", "C");
  // The next count would be 10000, which is neither stored nor handed out.
  satz("C", {{"ARTNR", Value("4711")}, {"ZAEHLER", Value(9999LL)}});
  table::selectArea(c.number());
  table::closeArea();
  // Numbers left from the first pass would be kept and the counter never asked, so all are
  // blanked.
  for (const char* a : {"IART"}) {
    table::WorkArea& t = at(a);
    table::selectArea(t.number());
    for (t.goTop(); !t.eof(); t.skip(1)) {
      t.rlock();
      t.put("SW_ARTNR", Value(""));
      t.unlock();
    }
  }
  // A refused article is skipped without failing the run, so pass() still expects 0.
  pass();
  EXPECT_EQ(spalte("IART", "SW_ARTNR")[0], "");
  EXPECT_NE(fehlerLog().find("4711"), std::string::npos) << fehlerLog();
  // "ABCDEFGHIJKL.XYZ.1000" does not fit into 20 characters.
  EXPECT_EQ(spalte("IART", "SW_ARTNR")[3], "");
  EXPECT_NE(fehlerLog().find("ABCDEFGHIJKL.XYZ.1000"), std::string::npos) << fehlerLog();
}

}  // namespace
}  // namespace qx::connect::shop::test
