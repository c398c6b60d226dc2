// Shop articles taken over from the article master.
#include "basics/shop/artikel.h"

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/shop/shop_testutil.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

// Gives each test an open shop, a master of four articles and a settings file. Tests put a number
// into cArtNr, run the check or the takeover on a locked shop article, and then read that record's
// fields.
class ShopArtikel : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    openShop();
    ASSERT_FALSE(opendbf("ART").empty());
    table::WorkArea& art = at("ART");
    // The numbers cover a plain one, one with a slash and one with a blank, which matter for link
    // file names, and a short one.
    for (const char* nr : {"1001", "12/34", "AB 12", "77"}) {
      ASSERT_TRUE(art.append());
      art.put("ARTNR", Value(nr));
      // The EAN differs from the number, so a test can tell which order found the article.
      art.put("EAN", Value(std::string("EAN") + nr));
      art.put("ARTBEZ1", Value(std::string("Artikel ") + nr));
      art.put("VK", Value(12.5));
      art.put("BILD", Value("GROSS.JPG"));
      art.put("INHALT", Value(0.5));
    }
    art.unlock();
    ini("");
    lang::declarePrivate("cArtNr", Value(""));
    lang::declarePrivate("cIKatAlias", Value("IKAT1"));
    lang::declarePrivate("n_lkey", Value(13));
  }
  void ini(const std::string& parameter) {
    // EH = 7 is a number for a text field on purpose, and ARTBEZ 2 is a constant instead of a
    // master field.
    const std::string text = "[PARAMETER]\n" + parameter +
                             "[REPLACE]\nARTIKELNR = ART->ARTNR\nVK-PREIS = ART->VK\nARTBEZ 1 = ART->ARTBEZ1\n"
                             "ARTBEZ 2 = 'zweite'\nBILD GROSS = ART->BILD\nINHALT = ART->INHALT\nEH = 7\n"
                             "[VERZEICHNIS]\nBILD GROSS = \"K:\\QX5\\FIRMA1\\SHOP\\\"\n";
    // The file is for IS_AKTART, which reads the settings itself; aIdaten below serves the
    // functions called directly. Both must hold the same text.
    write("k/QX5/FIRMA1/QXI_SHOP.INI", crlf(text));
    // SetUp makes the first call and declares the private; a later call from a test just gives it
    // a new value.
    if (lang::isPrivate("aIdaten"))
      lang::setVariable("aIdaten", INIRead(crlf(text)));
    else
      lang::declarePrivate("aIdaten", INIRead(crlf(text)));
  }
  // A locked shop article, current.
  table::WorkArea& shopArticle(const std::string& artnr = "") {
    table::WorkArea& a = at("IART");
    EXPECT_TRUE(a.append(false));
    a.put("ARTNR", Value(artnr));
    a.put("IKAT_KENN", Value("1000010000"));
    return a;
  }
  // Runs the field check as if nr had been typed into the mask. The result comes back as text, to
  // be compared with the table of cases.
  std::string check(const std::string& nr) {
    lang::setVariable("cArtNr", Value(nr));
    return std::to_string(is_nr_art());
  }
};

TEST_F(ShopArtikel, TheMasterIsTakenOverByTheReplaceExpressions) {
  table::WorkArea& a = shopArticle();
  lang::setVariable("cArtNr", Value("1001"));
  // ART stood on the last appended record when the settings were read, so the values of 1001 show
  // that the expressions are evaluated at the takeover.
  is_read_art();
  EXPECT_EQ(trimmed(a, "ARTNR"), "1001");
  EXPECT_EQ(number(a, "VK"), 12.5);
  EXPECT_EQ(trimmed(a, "ARTBEZ"), "Artikel 1001");
  EXPECT_EQ(trimmed(a, "ARTBEZ2"), "zweite");
  EXPECT_EQ(trimmed(a, "BILDNAME"), "GROSS.JPG") << "no image copy: the expression's value";
  EXPECT_EQ(number(a, "INHALT"), 0.5);
  EXPECT_EQ(trimmed(a, "EH"), "") << "a number for a text field is not converted";
}

// {ARTIKEL-INDEX setting, number typed, check result}
TEST_F(ShopArtikel, TheNumberIsFoundWholeByTheConfiguredOrderThenOrderOne) {
  struct Case {
    std::string setting, nummer, result;
  };
  const std::vector<Case> cases = {
      {"", "1001", "3"},           {"", "10", "1"},  // a number is no prefix of another
      {"ARTIKEL-INDEX = 3\n", "1001", "3"},          // no order 3: order 1
      {"ARTIKEL-INDEX = 2\n", "EAN77", "3"},         {"ARTIKEL-INDEX = 2\n", "EAN7", "1"},
      {"ARTIKEL-INDEX = \"2\"\n", "EAN77", "1"},     // a text is no order number
      {"", "", "9"},
  };
  for (const Case& c : cases) {
    ini(c.setting);
    // A new blank article for each case makes every number that is found differ from the stored
    // one, so the takeover runs too.
    shopArticle();
    EXPECT_EQ(check(c.nummer), c.result) << c.setting << c.nummer;
    at("IART").unlock();
  }
}

TEST_F(ShopArtikel, AnUnchangedNumberTakesNothingOverAgain) {
  table::WorkArea& a = shopArticle("1001");
  a.put("ARTBEZ", Value("von Hand"));
  // The stored number equals the typed one, so the check accepts it without reading the master; 77
  // below differs and replaces the text.
  EXPECT_EQ(check("1001"), "3");
  EXPECT_EQ(trimmed(a, "ARTBEZ"), "von Hand");
  EXPECT_EQ(check("77"), "3");
  EXPECT_EQ(trimmed(a, "ARTBEZ"), "Artikel 77");
}

// The link file of 12/34 is 1234.BLD, that of AB 12 AB_12.BLD; only the
// image's base name is used, an existing target stays.
TEST_F(ShopArtikel, TheImageIsCopiedByItsLinkFilesBaseName) {
  ini("BILDER-KOPIEREN = \"J\"\n");
  write("k/QX5/FIRMA1/1234.BLD", "K:\\BILDER\\ART 1.JPG");
  write("k/BILDER/ART 1.JPG", "bild");
  // The line break at the end must not become part of the name or of the source path.
  write("k/QX5/FIRMA1/AB_12.BLD", "K:\\BILDER\\B.JPG\r\n");
  write("k/BILDER/B.JPG", "neu");
  // Source and target differ in content, so an overwritten target would show as "neu".
  write("k/QX5/FIRMA1/SHOP/B.JPG", "alt");
  table::WorkArea& a = shopArticle();
  lang::setVariable("cArtNr", Value("12/34"));
  is_read_art();
  EXPECT_EQ(trimmed(a, "BILDNAME"), "ART 1.JPG");
  EXPECT_EQ(read("k/QX5/FIRMA1/SHOP/ART 1.JPG"), "bild");
  lang::setVariable("cArtNr", Value("AB 12"));
  is_read_art();
  EXPECT_EQ(trimmed(a, "BILDNAME"), "B.JPG");
  EXPECT_EQ(read("k/QX5/FIRMA1/SHOP/B.JPG"), "alt");
  // An image already in place counts as copied, so it brings no message either.
  EXPECT_TRUE(boxTexts().empty());
}

TEST_F(ShopArtikel, ALinkFileLeadingOutOfTheFolderIsRefused) {
  ini("BILDER-KOPIEREN = \"J\"\n");
  // The last part of this path is "..", which is no usable base name. The function leaves before
  // its first write, and the value from [REPLACE] remains.
  write("k/QX5/FIRMA1/1001.BLD", "K:\\BILDER\\..");
  table::WorkArea& a = shopArticle();
  lang::setVariable("cArtNr", Value("1001"));
  is_read_art();
  EXPECT_EQ(trimmed(a, "BILDNAME"), "GROSS.JPG");
  // A missing image: the message, the name is kept.
  write("k/QX5/FIRMA1/77.BLD", "K:\\BILDER\\FEHLT.JPG");
  lang::setVariable("cArtNr", Value("77"));
  is_read_art();
  EXPECT_EQ(trimmed(a, "BILDNAME"), "FEHLT.JPG");
  // Up to ten attempts are made, but the message appears once, after the last.
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{kBildNichtKopiert}));
}

TEST_F(ShopArtikel, TheRefreshDeletesUnknownNumbersAndRefusesWithoutAMaster) {
  // One number for each outcome: 1001 is in order 1, EAN77 in order 2 alone, 999 in neither.
  for (const char* nr : {"1001", "EAN77", "999"}) {
    shopArticle(nr);
    at("IART").unlock();
  }
  IS_AKTART();
  EXPECT_EQ(where("IART", "ARTNR", "1001").size(), 1u);
  EXPECT_EQ(where("IART", "ARTNR", "EAN77").size(), 1u) << "found by order 2 only: kept, not taken over";
  EXPECT_TRUE(where("IART", "ARTNR", "999").empty());
  ASSERT_NE(table::areaByAlias("IART"), nullptr) << "the article list's area comes back";
  // Three articles give counts of one and one: EAN77 is in neither, because without ARTIKEL-INDEX
  // the takeover searches order 1 alone.
  EXPECT_EQ(boxTexts().back(), "Shop-Artikel abgeglichen: 1 \x81" "bernommen, 1 gel\x94scht.");
  // Without the master nothing is deleted.
  katalog::schliesse("ART");
  // With ART closed the function returns before it opens the article list, so 1001 must still be
  // there.
  IS_AKTART();
  EXPECT_EQ(where("IART", "ARTNR", "1001").size(), 1u);
  EXPECT_EQ(boxTexts().back(), kStammFehlt);
}

TEST_F(ShopArtikel, ADescriptionLine) {
  table::WorkArea& a = shopArticle("1001");
  a.put("ARTTEXT", Value::memo("erste Zeile\r\nzweite Zeile"));
  EXPECT_EQ(textutil::rtrim(is_dispbes(2)), "zweite Zeile");
  // A line past the end of the text comes back blank rather than failing.
  EXPECT_EQ(textutil::rtrim(is_dispbes(3)), "");
}

}  // namespace
}  // namespace qx::shop::test
