// Web paths: the cleaning of names as a table of cases, the uniqueness
// over category and article rows in both languages and for the Shopware
// tables, the caller's rows and orders left as they were, and the test of
// an article's category.
#include "connect/shop/shop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

TEST(ShopSeo, NamesAreCleanedIntoPathSegments) {
  struct Fall {
    const char* name;
    const char* segment;
  };
  const Fall faelle[] = {
      {"", ""},
      {"   ", ""},
      {"Herren Mode", "herren-mode"},
      {"a  b", "a-b"},
      {"a   b", "a--b"},
      {"a    b", "a--b"},
      {"a / b", "a-b"},
      {"a\r\nb", "a--b"},
      {"a \r\nb", "a---b"},
      {"Ende\r\n", "ende--"},
      {"Tab\there", "tab-here"},
      {"Rot/Blau (2 St\x81" "ck)", "rotblau-2-stueck"},
      {"a.b,c", "abc"},
      {"Tom's", "toms"},
      {"x\\'y", "xy"},
      {"x\\y", "x\\y"},
      {"Gr\x94\xe1" "e: K\x84se?", "groesse-kaese"},
      {"\x8e" "pfel \x99l \x9a" "ber", "aepfel-oel-ueber"},
      {"+#*$!\"'`:()", ""},
      {"50% & mehr_x=1;", "50%-&-mehr_x=1;"},
      {"  Jacke-Rot  ", "jacke-rot"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(QxCo_VorlaufSeoTextSonderzeichen(f.name), f.segment) << f.name;
  // The Shopware name is the same cleaning.
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufShopwareSeoTextSonderzeichen('Rot/Blau (2 St' + CHR(129) + 'ck)')").text(),
            "rotblau-2-stueck");
}

class ShopSeoTabellen : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    ASSERT_TRUE(zwischendatei("T:\\CO\\01\\VORLAUF\\QXI_KAT.DBF", "ZWIIKAT",
                              {{"EBENE", 'C', 1, 0}, {"KENNUNG", 'C', 10, 0}, {"OBER_KENN", 'C', 10, 0},
                               {"SEOTEXT", 'C', 254, 0}, {"SEOTEXE", 'C', 254, 0}},
                              Value::array({Value("ebene+kennung"), Value("left(seotext,250)"), Value("ober_kenn"),
                                            Value("left(seotexe,250)")})));
    ASSERT_TRUE(zwischendatei("T:\\CO\\01\\VORLAUF\\QXI_ART.DBF", "ZWIIART",
                              {{"IKAT_KENN", 'C', 10, 0}, {"SEOTEXT", 'C', 254, 0}, {"SEOTEXE", 'C', 254, 0}},
                              Value::array({Value("IKAT_KENN"), Value(kSeoSchluessel), Value(kSeoSchluesselE)})));
  }
};

TEST_F(ShopSeoTabellen, ATakenPathIsNumberedOverCategoriesAndArticles) {
  const std::string p = "de/kategorie/artikel";
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden(p), p);
  satz("ZWIIKAT", {{"SEOTEXT", Value(p)}});
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden(p), p + "1");
  satz("ZWIIART", {{"SEOTEXT", Value(p + "1")}});
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden(p), p + "2");
  // Taken only in the article rows.
  satz("ZWIIART", {{"SEOTEXT", Value("de/nur-artikel")}});
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("de/nur-artikel", "D"), "de/nur-artikel1");
  // A stored path that merely begins with the candidate takes it.
  satz("ZWIIKAT", {{"SEOTEXT", Value("de/jacke-rot")}});
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("de/jacke"), "de/jacke1");
  // German and English paths are separate.
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden(p, "E"), p);
  satz("ZWIIART", {{"SEOTEXE", Value("en/coat")}});
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("en/coat", "E"), "en/coat1");
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("en/coat", "D"), "en/coat");
  satz("ZWIIKAT", {{"SEOTEXE", Value("en/shoes")}});
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufSeoTextVorhanden('en/shoes', 'E')").text(), "en/shoes1");
  // The Shopware form looks at the German orders of both tables.
  EXPECT_EQ(QxCo_VorlaufShopwareSeoTextVorhanden(p), p + "2");
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufShopwareSeoTextVorhanden('de/nur-artikel')").text(), "de/nur-artikel1");
}

TEST_F(ShopSeoTabellen, WhenEveryNumberIsTakenTheLastOneIsUsed) {
  table::WorkArea& art = at("ZWIIART");
  for (int n = 0; n <= 999; ++n) satz("ZWIIART", {{"SEOTEXT", Value("de/x" + (n ? std::to_string(n) : ""))}});
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("de/x"), "de/x999");
  EXPECT_EQ(art.lastRec(), 1000u);
}

// The caller may be filling a new article row: it stays current and
// locked, both tables keep their orders and the caller's area stays
// selected.
TEST_F(ShopSeoTabellen, TheCallersRowsAndOrdersStayAsTheyWere) {
  satz("ZWIIKAT", {{"SEOTEXT", Value("de/a")}, {"EBENE", Value("1")}, {"KENNUNG", Value("K1")}});
  satz("ZWIIKAT", {{"SEOTEXT", Value("de/b")}, {"EBENE", Value("1")}, {"KENNUNG", Value("K2")}});
  table::WorkArea& kat = at("ZWIIKAT");
  kat.setOrder(3);
  kat.goTo(1);
  table::WorkArea& art = at("ZWIIART");
  satz("ZWIIART", {{"SEOTEXT", Value("de/a1")}});
  table::selectArea(art.number());
  ASSERT_TRUE(art.append());
  const std::uint32_t neu = art.recno();
  art.put("IKAT_KENN", Value("1K1"));
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("de/a"), "de/a2");
  EXPECT_EQ(table::currentAreaNumber(), art.number());
  EXPECT_EQ(art.recno(), neu);
  EXPECT_EQ(art.order(), 1);
  EXPECT_TRUE(art.isLocked(neu));
  art.put("SEOTEXT", Value("de/a2"));
  art.unlock();
  EXPECT_EQ(kat.order(), 3);
  EXPECT_EQ(kat.recno(), 1u);
  art.goTo(neu);
  EXPECT_EQ(text("ZWIIART", "IKAT_KENN"), "1K1       ");
  EXPECT_EQ(QxCo_VorlaufSeoTextVorhanden("de/a"), "de/a3");
}

TEST_F(ShopSeoTabellen, AnArticleWhoseCategoryIsMissingIsTold) {
  tabelle("QXI_ART");
  satz("ZWIIKAT", {{"EBENE", Value("2")}, {"KENNUNG", Value("000000001")}});
  satz("IART", {{"IKAT_KENN", Value("2000000001")}});
  EXPECT_EQ(QxCo_VorlaufArtikelKategorieVorhanden(), 0);
  satz("IART", {{"IKAT_KENN", Value("2000000002")}});
  EXPECT_EQ(lang::evalCommand("QxCo_VorlaufArtikelKategorieVorhanden()").asInt(), 1);
}

// The digest of a path against the test suite of RFC 1321 and against
// python3's hashlib over byte strings of every padding case (one or two
// final blocks) and over DOS code-page bytes.
TEST(ShopSeoMd5, TheSuiteOfTheRfcGivesItsDigests) {
  struct Fall {
    const char* text;
    const char* digest;
  };
  const Fall faelle[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(seoMd5(f.text), f.digest) << f.text;
}

// python3 reads the bytes as hexadecimal from its argument.
std::string hashlibMd5(const std::string& bytes) {
  std::string hex;
  char b[3];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02x", c);
    hex += b;
  }
  const std::string cmd =
      "/usr/bin/python3 -c 'import hashlib,sys; print(hashlib.md5(bytes.fromhex(sys.argv[1])).hexdigest())' " + hex;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "<kein python3>";
  char out[64] = {};
  const std::size_t n = std::fread(out, 1, sizeof out - 1, p);
  pclose(p);
  std::string s(out, n);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

TEST(ShopSeoMd5, EveryPaddingCaseAndDosBytesMatchHashlib) {
  std::vector<std::string> faelle;
  for (std::size_t len : {1u, 55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
    std::string s;
    for (std::size_t i = 0; i < len; ++i) s += static_cast<char>((i * 37 + len) & 0xff);
    faelle.push_back(s);
  }
  // A web path with the DOS code page's umlauts (ü 0x81, ä 0x84, ß 0xE1).
  faelle.push_back("de/herren/r\x81" "cken-tr\x84ger-gro\xe1");
  for (const std::string& f : faelle) EXPECT_EQ(seoMd5(f), hashlibMd5(f)) << f.size();
}

}  // namespace
}  // namespace qx::connect::shop::test
