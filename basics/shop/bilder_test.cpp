// Image names and image folders of the shop.
#include "basics/shop/bilder.h"

#include "basics/function/ini/ini.h"
#include "basics/shop/shop_testutil.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

// Checks the base name rule, the folder search and the field status against real files and
// settings built in the test. The fixture turns INI lines into the private aIdaten, which
// is_scandir reads, so settings must run before a lookup. Files written below "k/" are found under
// drive K:.
class ShopBilder : public ShopTest {
 protected:
  void settings(const std::string& verzeichnis) {
    lang::declarePrivate("aIdaten", INIRead(crlf("[VERZEICHNIS]\n" + verzeichnis)));
  }
};

TEST(ShopBildname, OnlyTheBaseNameIsTakenAndDotsAreRefused) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"K:\\BILDER\\ART 1.JPG", "ART 1.JPG"},
      {"K:\\BILDER\\ART 1.JPG\r\n", "ART 1.JPG"},
      {"bilder/neu/c.png", "c.png"},
      {"..\\..\\WINDOWS\\win.ini", "win.ini"},
      {"plain.gif", "plain.gif"},
      {"..", std::nullopt},
      {"K:\\BILDER\\..", std::nullopt},
      {"K:\\BILDER\\.", std::nullopt},
      {"K:\\BILDER\\", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(safeBaseName(in), want) << in;
}

TEST_F(ShopBilder, AFileIsLookedForInEveryFolderOfItsKind) {
  write("k/QX5/FIRMA1/B/KLEIN.JPG", "x");
  // The small kind lists two folders and the file lies in the second, so a search that stopped at
  // the first would fail.
  settings("BILD KLEIN = {\"K:\\QX5\\FIRMA1\\A\", \"K:\\QX5\\FIRMA1\\B\"}\nBILD GROSS = \"K:\\QX5\\FIRMA1\\B\"\n");
  std::string dir;
  EXPECT_EQ(is_scandir("KLEIN.JPG", "BILD KLEIN", dir), "");
  EXPECT_EQ(dir, "K:\\QX5\\FIRMA1\\B");
  EXPECT_EQ(is_scandir("FEHLT.JPG", "BILD KLEIN", dir), std::string(kDateiFehlt));
  EXPECT_EQ(dir, "K:\\QX5\\FIRMA1\\B") << "the last folder tried";
  // A folder without its trailing backslash serves as well.
  EXPECT_EQ(is_scandir("KLEIN.JPG", "BILD GROSS", dir), "");
  // A marker value shows that an empty name leaves the folder argument alone.
  dir = "unverändert";
  EXPECT_EQ(is_scandir("", "BILD GROSS", dir), "");
  EXPECT_EQ(dir, "unverändert");
}

TEST_F(ShopBilder, TheStatusOfAnImageField) {
  openShop();
  settings("BILD KLEIN = \"K:\\QX5\\FIRMA1\\K\\\"\nTECHZEICH = \"K:\\QX5\\FIRMA1\\Z\\\"\n");
  write("k/QX5/FIRMA1/K/T.JPG", "x");
  table::WorkArea& a = at("IART");
  ASSERT_TRUE(a.append());
  // Small image present, large image field left blank, drawing named but never written: one case
  // each for numbers 1, 2 and 3.
  a.put("THUMBNAIL", Value("T.JPG"));
  a.put("ZEICHNAME", Value("Z.PDF"));
  a.unlock();
  EXPECT_EQ(is_pruefBild(1), "");
  EXPECT_EQ(is_pruefBild(2), "") << "an empty field";
  EXPECT_EQ(is_pruefBild(3), std::string(kDateiFehlt));
  EXPECT_EQ(is_pruefBild(7), "");
  // 5 is none of the handled key codes, so the call falls through to the default result 1.
  EXPECT_EQ(nr_iartbild(5), 1);
}

}  // namespace
}  // namespace qx::shop::test
