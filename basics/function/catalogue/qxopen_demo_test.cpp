// The demo installation's catalogue: every table it lists is made from its
// structure and opens, the permanently open ones at the start of table
// access.
#include <fstream>
#include <sstream>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen_testutil.h"

namespace qx::test {
namespace {

using lang::Value;

class Demo : public KatalogTest {
 protected:
  // The demo's text sources below K:\QX5\, with the line ends the
  // installation gets.
  void kopiereDemo() {
    const std::filesystem::path src = std::filesystem::path(QX_SOURCE_DIR) / "demo" / "QX5";
    for (const auto& e : std::filesystem::recursive_directory_iterator(src)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      write("k/QX5/" + std::filesystem::relative(e.path(), src).string(), crlf(ss.str()));
    }
  }
};

TEST_F(Demo, EveryCatalogueTableOpens) {
  kopiereDemo();
  setPublic("aINIQxDateien", INIRead("QXOPEN.INI"));
  const auto namen = katalog::sektionen(publicValue("aINIQxDateien"));
  ASSERT_FALSE(namen.empty());
  for (const std::string& s : namen) {
    const Value felder = katalog::wert(s, "FELD-CHECK");
    ASSERT_TRUE(felder.isArray()) << s << " has no structure";
    ASSERT_TRUE(CreateDbf("QXOPEN=" + s, felder)) << s;
    int status = -1;
    const std::string dir = opendbfOhneIndex(s, std::string_view("MK"), {}, false, false, &status);
    ASSERT_EQ(status, 0) << dir;
    for (int n = 1; n <= 99; ++n) {
      const Value v = katalog::wert(s, "INDEX-" + katalog::twoDigits(n));
      if (!v.isArray()) break;
      table::areaByAlias("MK")->orderCreate(dir + v.arr().items[0].text(), v.arr().items[1].text(), Value(), false);
    }
    katalog::schliesse("MK");
  }
  EXPECT_EQ(qxopen("QXOPEN.INI", ""), "");
  EXPECT_TRUE(boxTexts().empty());
  for (const std::string& s : namen) {
    const bool permanent = katalog::upperText(s, "PERMANENT-OFFEN") != "OFF";
    EXPECT_EQ(table::areaByAlias(katalog::text(s, "ALIAS")) != nullptr, permanent) << s;
  }
  table::closeAll();
  // A table with a folder of its own (the monitor's texts, shared by all
  // companies) opens there, every other one in the company's folder.
  for (const std::string& s : namen) {
    const std::string eigen = katalog::text(s, "DIR");
    EXPECT_EQ(opendbf(s), eigen.empty() ? std::string("K:\\QX5\\FIRMA1\\") : "K:" + eigen) << s;
  }
  EXPECT_TRUE(boxTexts().empty());
}

}  // namespace
}  // namespace qx::test
