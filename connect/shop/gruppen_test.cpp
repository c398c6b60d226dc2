// The article-group pre-run: variants and the group's own row with their
// article numbers, paths, descriptions and pictures, the groups passed
// over, both conditions, the own-pictures setting, and the stock and
// clean-up at its end.
#include <gtest/gtest.h>

#include "connect/shop/shop.h"
#include "connect/shop/shop_intern.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

using V = std::vector<std::string>;

class ShopGruppen : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    katalogTabellen();
    tabelle("ART");
    definition("QXI_KAT.DBF");
    kategorie(1, "H00000001", "", "Herren", 1, "Men");
    kategorie(2, "H00000002", "H00000001", "Jacken", 1);
    kategorie(1, "L00000001", "", "Leer", 2);
  }
  static void gruppe(const std::string& agr, const std::string& kenn, const std::string& ikat, const std::string& bez,
                     const std::string& bild = "", const std::string& zeichnung = "", const std::string& text = "") {
    satz("IAGR", {{"AGR", Value(agr)}, {"KENNUNG", Value(kenn)}, {"IKAT_KENN", Value(ikat)},
                  {"ARTGRBEZ", Value(bez)}, {"BILDNAME", Value(bild)}, {"ZEICHNAME", Value(zeichnung)},
                  {"ARTGRTEXT", Value(text)}});
  }
  static void variante(const std::string& agr, const std::string& artnr, const std::string& kenn,
                       const std::string& bez5, int pos, const std::string& bild = "") {
    char p[8];
    std::snprintf(p, sizeof p, "%04d ", pos);
    satz("IART", {{"AGR", Value(agr)}, {"ARTNR", Value(artnr)}, {"KENNUNG", Value(kenn)}, {"ARTBEZ", Value(artnr)},
                  {"ARTBEZ5", Value(bez5)}, {"BILDNAME", Value(bild)}, {"POSNR", Value(p)}});
  }
  void laufen(const std::string& gruppenBedingung, const std::string& artikelBedingung) {
    ASSERT_EQ(QxCo_VorlaufKategorienVorbereiten(), 0);
    definition("QXI_AGR.DBF", gruppenBedingung);
    at("COKOPF").rlock();
    at("COKOPF").put("BEDINGUNG2", Value(artikelBedingung));
    at("COKOPF").unlock();
  }
  void gruppen() {
    gruppe("100", "G100", "2H00000002", "Parka", "parka.jpg", "parka_z.gif", "Parka\r\nWarm & dicht");
    satz("IGRU", {{"AGR", Value("100")}, {"ARTNR", Value("P-100")}});
    variante("100", "A-1", "A1", "Rot", 1, "eigen.jpg");
    variante("100", "A-2", "A2", "Rot", 2);
    variante("100", "9", "A9", "Blau", 3);
    gruppe("200", "G200", "2H00000002", "Dummy");
    satz("IGRU", {{"AGR", Value("200")}, {"ARTNR", Value("KATDUMMY")}});
    variante("200", "D-1", "D1", "", 1);
    gruppe("300", "G300", "2H00000002", "Mantel", "", "mantel_z.gif");
    variante("300", "M-1", "M1", "", 1);
    gruppe("400", "G400", "2X00000009", "Fremd");
    variante("400", "F-1", "F1", "", 1);
    gruppe("", "G500", "2H00000002", "Ohne Nummer");
    gruppe("600", "G600", "2H00000002", "Ohne Artikel");
    satz("ART", {{"ARTNR", Value("P-100")}, {"BESTAND", Value(4.0)}});
    satz("ART", {{"ARTNR", Value("A-1")}, {"BESTAND", Value(1.0)}});
  }
};

TEST_F(ShopGruppen, VariantsAndGroupRowsCarryTheGroupsNumbersPathsAndPictures) {
  gruppen();
  laufen("cDatensatzIARTVorhandenJN == 'J'", "!(TRIM(ARTNR) == '9')");
  ASSERT_EQ(QxCo_VorlaufArtikelgruppenVorbereiten(), 0) << fehlerLog();
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENN"), (V{"ARTA1", "ARTA2", "AGRG100", "ARTM1", "AGRG300"}));
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENG"), (V{"enARTA1", "enARTA2", "enAGRG100", "enARTM1", "enAGRG300"}));
  EXPECT_EQ(spalte("ZWIIART", "ARTNR"), (V{"A-1", "A-2", "P-100", "M-1", "GG300"}));
  EXPECT_EQ(spalte("ZWIIART", "HARTNR"), (V{"P-100", "P-100", "", "GG300", ""}));
  EXPECT_EQ(spalte("ZWIIART", "HAUPTART"), (V{"", "", "1", "", "1"}));
  EXPECT_EQ(spalte("ZWIIART", "LINKTYPE"), (V{"1", "1", "1", "1", "1"}));
  EXPECT_EQ(spalte("ZWIIART", "SPRACHE"), (V{"de", "de", "de", "de", "de"}));
  EXPECT_EQ(spalte("ZWIIART", "ARTGRBEZ"), (V{"Parka", "Parka", "Parka", "Mantel", "Mantel"}));
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXT"),
            (V{"de/herren/jacken/parka-rot", "de/herren/jacken/parka-rot1", "de/herren/jacken/parka1",
               "de/herren/jacken/mantel", "de/herren/jacken/mantel1"}));
  // The group's own path "parka" is the beginning of its variants' paths,
  // so it is taken and numbered.
  EXPECT_EQ(spalte("ZWIIART", "SEOTEXE")[2], "en/men/jacken/parka1");
  EXPECT_EQ(spalte("ZWIIART", "MD5TEXT")[1], seoMd5("de/herren/jacken/parka-rot1"));
  EXPECT_EQ(spalte("ZWIIART", "KATKENN"), (V(5, "KAT2H00000002")));
  EXPECT_EQ(spalte("ZWIIART", "IKAT_KENN"), (V(5, "2H00000002")));
  EXPECT_EQ(spalte("ZWIIART", "BILDNAME"), (V{"parka.jpg", "parka.jpg", "parka.jpg", "mantel_z.gif", "mantel_z.gif"}));
  const std::string parka = "<table><tr><td valign=\"top\">Parka<br>Warm &amp; dicht</td></tr></table>";
  EXPECT_EQ(spalte("ZWIIART", "LANGTEXT")[0], parka);
  EXPECT_EQ(spalte("ZWIIART", "LANGTEXT")[2], parka);
  EXPECT_EQ(spalte("ZWIBLD", "SHOPKENN"), (V{"ARTA1", "ARTA2", "AGRG100"}));
  EXPECT_EQ(spalte("ZWIBLD", "DATEI"), (V(3, "parka_z.gif")));
  // The stock is added to, the empty category cleaned up.
  EXPECT_EQ(table::areaByAlias("ZWIIKAT"), nullptr);
  vorlauf("QXI_LAG.DBF", "L");
  EXPECT_EQ(spalte("L", "SHOPKENN"), (V{"ARTA1", "AGRG100"}));
  vorlauf("QXI_KAT.DBF", "K");
  EXPECT_EQ(spalte("K", "BEZ"), (V{"Herren", "Jacken"}));
  for (const char* z : {"Vorbereitung Artikel-Gruppen gestartet", "Vorbereitung Artikel-Gruppen beendet"})
    EXPECT_NE(protokollLog().find(z), std::string::npos) << z;
}

// A false group condition keeps the variants; own pictures stay with the
// variants when the settings say so, in any letter case.
TEST_F(ShopGruppen, AFalseGroupConditionKeepsTheVariantsAndOwnPicturesStay) {
  gruppen();
  write("k/QX5/FIRMA1/QXCONNECT_EINSTELLUNG.INI", "[ARTIKELGRUPPEN]\r\nEIGENE-BILDER=\"on\"\r\n");
  laufen("IAGR->AGR = '300'", "");
  ASSERT_EQ(QxCo_VorlaufArtikelgruppenVorbereiten(), 0) << fehlerLog();
  EXPECT_EQ(spalte("ZWIIART", "SHOPKENN"), (V{"ARTA1", "ARTA2", "ARTA9", "ARTM1", "AGRG300"}));
  EXPECT_EQ(spalte("ZWIIART", "BILDNAME"), (V{"eigen.jpg", "", "", "", "mantel_z.gif"}));
}

TEST_F(ShopGruppen, ConditionsThatBreakOffAndAMissingCategoryTableFailTheGroups) {
  gruppen();
  laufen("", "KEINE_SOLCHE_FUNKTION_XY()");
  EXPECT_EQ(QxCo_VorlaufArtikelgruppenVorbereiten(), 1);
  EXPECT_NE(fehlerLog().find("Artikel-Bedingung"), std::string::npos) << fehlerLog();
  laufen("KEINE_SOLCHE_FUNKTION_XY()", "");
  EXPECT_EQ(QxCo_VorlaufArtikelgruppenVorbereiten(), 1);
  EXPECT_NE(fehlerLog().find("Gruppen-Bedingung"), std::string::npos) << fehlerLog();
  ASSERT_EQ(QxCo_LaufVorlaufZwischendateienErzeugen(), 0);
  std::filesystem::remove(std::filesystem::path(dir_) / "CO/01/VORLAUF/QXI_KAT.DBF");
  definition("QXI_AGR.DBF", "");
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufArtikelgruppenVorbereiten()").asInt(), 1);
  EXPECT_EQ(at("ZWIIART").lastRec(), 0u);
}

TEST_F(ShopGruppen, TheDescriptionDropsOnlyARepeatedTitleLine) {
  struct Fall {
    const char* bez;
    const char* bez2;
    const char* text;
    const char* html;
  };
  const Fall faelle[] = {
      {"Parka", "", "Parka\r\nWarm", "Parka<br>Warm"},
      {"Parka", "", "Parka warm", "Parka<br>Parka warm"},
      {"Parka", "", "Jacke\r\nWarm", "Parka<br>Jacke<br>Warm"},
      {"Parka", "Rot", "", "Parka<br>Rot"},
      {"", "", "Parka\r\nWarm", "<br>Parka<br>Warm"},
  };
  for (const Fall& f : faelle) {
    satz("IAGR", {{"ARTGRBEZ", Value(f.bez)}, {"ARTGRBEZ2", Value(f.bez2)}, {"ARTGRTEXT", Value(f.text)}});
    EXPECT_EQ(intern::gruppenBeschreibung(at("IAGR")),
              std::string("<table><tr><td valign=\"top\">") + f.html + "</td></tr></table>")
        << f.text;
  }
}

}  // namespace
}  // namespace qx::connect::shop::test
