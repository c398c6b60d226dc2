// Copy of the articles and groups of a catalogue element.
#include "basics/shop/kopie.h"

#include "basics/function/records/memokette.h"
#include "basics/shop/shop_testutil.h"

namespace qx::shop::test {
namespace {

// Runs the copy between two elements of the first level and then looks through the article and
// group tables for the new records. The fixture leaves IKAT1 on the source and IKAT1COPY on the
// target, which the copy requires, and keeps the kennung of the source and the full key of the
// target for the tests. Since source and copy records lie in the same tables, the tests tell them
// apart by the key or group number.
class ShopKopie : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    // The file names are expressions over fields of the current record. Articles are named by
    // ARTNR at the source and by KENNUNG at the copy; for groups both expressions are alike, and
    // the names differ because the copy has a new AGR.
    firmaIni(
        "[PARAMETER]\nADS=\"OFF\"\n"
        "VELKA-ART-RTF-TEXT=\"K:\\QX5\\FIRMA1\\A\" + TRIM(ARTNR) + \".RTF\"\n"
        "VELKA-ART-RTF-COPYTEXT=\"K:\\QX5\\FIRMA1\\N\" + TRIM(KENNUNG) + \".RTF\"\n"
        "VELKA-AGR-RTF-TEXT=\"K:\\QX5\\FIRMA1\\G\" + TRIM(AGR) + \".RTF\"\n"
        "VELKA-AGR-RTF-COPYTEXT=\"K:\\QX5\\FIRMA1\\G\" + TRIM(AGR) + \".RTF\"\n");
    openShop();
    // Each entry is table and alias, split at the colon: a second area on a table, so that a new
    // record can be written while the source record stays current.
    for (const char* t : {"QXI_KA1:IKAT1COPY", "QXI_ART:IARTCOPY", "QXI_AGR:IAGRCOPY"}) {
      const std::string s(t);
      ASSERT_FALSE(opendbf(s.substr(0, s.find(':')), s.substr(s.find(':') + 1)).empty());
    }
    src_ = element(1, "Quelle", "", 1, "E");
    srcRec_ = at("IKAT1").recno();
    element(1, "Kopie", "", 2, "E");
    at("IKAT1COPY").goTo(at("IKAT1").recno());
    // The level "1" stands before the kennung, as in the ikat_kenn of articles and groups.
    neu_ = "1" + trimmed(at("IKAT1COPY"), "KENNUNG");
    // Creating the second element moved IKAT1 away from the source.
    at("IKAT1").goTo(srcRec_);
  }
  // Gives a record a memo chain with the text and links it through SNRHTML, the field from which
  // the copy reads the chain.
  void html(std::uint32_t recno, const std::string& alias, const std::string& textIn) {
    table::WorkArea& a = at(alias);
    a.goTo(recno);
    const long long link = dbtwrite(0, "IDBT", "X", textIn);
    a.rlock(recno);
    a.put("SNRHTML", Value(link));
    a.unlock();
  }
  std::string src_, neu_;
  std::uint32_t srcRec_ = 0;
};

TEST_F(ShopKopie, AnElementOfKindUCopiesNothing) {
  article("A", "1" + src_, "", 1);
  // An area the copy has no part in is selected, to show that the call leaves the selection alone.
  select("IKAT4");
  EXPECT_EQ(ArtikelAgrCopy("IKAT1", "IKAT1COPY", "U"), 0);
  EXPECT_EQ(at("IART").lastRec(), 1u);
  EXPECT_EQ(table::currentArea()->alias(), "IKAT4");
}

TEST_F(ShopKopie, ArticlesOfAnElementGetTheNewKeyIdentifierMemoAndRtfFile) {
  const std::uint32_t a = article("A1", "1" + src_, "", 1);
  article("A2", "1" + src_, "", 2);
  // Belongs to an element that is not copied and must still exist exactly once at the end.
  article("FREMD", "1999990000", "", 1);
  html(a, "IART", "<p>Hallo</p>");
  // Only A1 gets an RTF file, and its name follows the source expression: "A" + "A1".
  write("k/QX5/FIRMA1/AA1.RTF", "{\\rtf1 A1}");
  ArtikelAgrCopy("IKAT1", "IKAT1COPY", "E");
  std::vector<std::uint32_t> copies = where("IART", "IKAT_KENN", neu_);
  ASSERT_EQ(copies.size(), 2u);
  const std::string kenn = fieldAt("IART", copies[0], "KENNUNG");
  EXPECT_EQ(kenn.size(), 20u);
  EXPECT_EQ(kenn.substr(0, 1), "1");
  EXPECT_NE(kenn, "KA1");
  EXPECT_EQ(fieldAt("IART", copies[0], "ARTNR"), "A1");
  table::WorkArea& art = at("IART");
  art.goTo(copies[0]);
  const long long link = static_cast<long long>(number(art, "SNRHTML"));
  EXPECT_GT(link, 0);
  // The link leads to a chain with the same text, read back through the copy's own SNRHTML.
  EXPECT_EQ(DBTRead(link, "IDBT"), "<p>Hallo</p>");
  art.goTo(copies[1]);
  EXPECT_EQ(number(art, "SNRHTML"), 0) << "no text, no chain";
  EXPECT_EQ(read("k/QX5/FIRMA1/N" + kenn + ".RTF"), "{\\rtf1 A1}");
  EXPECT_EQ(where("IART", "ARTNR", "FREMD").size(), 1u);
}

TEST_F(ShopKopie, GroupsGetTheNextNumbersAndTheirArticlesMoveWithThem) {
  table::WorkArea& sys = at("ISYS");
  sys.goTop();
  sys.rlock(sys.recno());
  // The groups are to get 130 and 140, the next two steps of ten after 120.
  sys.put("LFDNR_AGR", Value(120));
  sys.unlock();
  group("0000000100", "1" + src_, 1);
  group("0000000110", "1" + src_, 2);
  article("A", "1" + src_, "0000000100", 1);
  article("B", "1" + src_, "0000000110", 1);
  article("C", "1" + src_, "0000000110", 2);
  // The second group has no file, so the last check below expects none for its copy either.
  write("k/QX5/FIRMA1/G0000000100.RTF", "{\\rtf1 G}");
  ArtikelAgrCopy("IKAT1", "IKAT1COPY", "G");
  std::vector<std::uint32_t> g = where("IAGR", "IKAT_KENN", neu_);
  ASSERT_EQ(g.size(), 2u);
  EXPECT_EQ(fieldAt("IAGR", g[0], "AGR"), "0000000130");
  EXPECT_EQ(fieldAt("IAGR", g[1], "AGR"), "0000000140");
  sys.goTop();
  EXPECT_EQ(number(sys, "LFDNR_AGR"), 140);
  // Article A follows group 100 to 130, B and C follow 110 to 140; the sources keep their old
  // numbers.
  EXPECT_EQ(where("IART", "AGR", "0000000130").size(), 1u);
  std::vector<std::uint32_t> moved = where("IART", "AGR", "0000000140");
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(fieldAt("IART", moved[0], "IKAT_KENN"), "1" + src_) << "articles of a group keep their ikat_kenn";
  EXPECT_EQ(read("k/QX5/FIRMA1/G0000000130.RTF"), "{\\rtf1 G}");
  EXPECT_FALSE(has("k/QX5/FIRMA1/G0000000140.RTF"));
}

// The copy takes the source element's own records: a longer key that
// begins with the source key is another element.
TEST_F(ShopKopie, ALongerKeyIsAnotherElement) {
  table::WorkArea& l1 = at("IKAT1");
  l1.goTo(srcRec_);
  l1.rlock(srcRec_);
  // Shortens the source key to "12", with which the other key "123" begins.
  l1.put("KENNUNG", Value("2"));
  l1.unlock();
  article("A", "12", "", 1);
  article("B", "123", "", 1);
  group("0000000200", "123", 1);
  // Kind E may take article A but not B. The following call with G must find no group, as the only
  // one belongs to "123".
  ArtikelAgrCopy("IKAT1", "IKAT1COPY", "E");
  ArtikelAgrCopy("IKAT1", "IKAT1COPY", "G");
  EXPECT_EQ(where("IART", "IKAT_KENN", neu_).size(), 1u);
  EXPECT_TRUE(where("IAGR", "IKAT_KENN", neu_).empty());
}

}  // namespace
}  // namespace qx::shop::test
