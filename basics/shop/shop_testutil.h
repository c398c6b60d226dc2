// Test scaffolding of the shop catalogue: an installation whose table
// catalogue is the demo's shop catalogue (QXOPEN_SHOP.INI) plus the system
// record, every table made from its structure with its index files, the
// shop tables open as QXI_SHOP opens them, and helpers that build elements,
// groups and articles.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/records/satz.h"
#include "basics/shop/katalog.h"
#include "basics/shop/kern.h"
#include "platform/lang/textutil.h"

namespace qx::shop::test {

using lang::Value;

class ShopTest : public qx::test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    lang::threadSettings().softSeek = false;
    lang::threadSettings().deleted = false;
    setPublic("CP_SATZLOCK_ERRORSYSMELDUNGEN", Value(""));
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXOPEN_SHOP.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    katalog("[PARAMETER]\n" + ss.str() + "\n[QXSYSDAT]\nDATEI=\"QXSYSDAT.DBF\"\nALIAS=\"SYSDAT\"\n"
                       "FELD-CHECK={{\"FIL_NR\",\"C\",3,0},{\"FIRMA\",\"C\",30,0}}\n");
    for (const std::string& s : katalog::sektionen(publicValue("aINIQxDateien"))) {
      if (s == "PARAMETER") continue;
      ASSERT_TRUE(CreateDbf("QXOPEN=" + s, katalog::wert(s, "FELD-CHECK"))) << s;
      int status = -1;
      const std::string dir = opendbfOhneIndex(s, std::string_view("MK"), {}, false, false, &status);
      ASSERT_EQ(status, 0) << dir;
      for (int n = 1; n <= 9; ++n) {
        const Value v = katalog::wert(s, "INDEX-" + katalog::twoDigits(n));
        if (!v.isArray()) break;
        table::areaByAlias("MK")->orderCreate(dir + v.arr().items[0].text(), v.arr().items[1].text(), Value(), false);
      }
      katalog::schliesse("MK");
    }
    opendbf("QXSYSDAT");
    sysdat().append();
    sysdat().put("FIL_NR", Value("1"));
    sysdat().unlock();
    scope_ = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    scope_.reset();
    table::closeAll();
    KatalogTest::TearDown();
  }

  static std::string dataPath(const std::string& name) { return "K:\\QX5\\FIRMA1\\" + name; }
  table::WorkArea& sysdat() { return *table::areaByAlias("SYSDAT"); }
  static table::WorkArea& at(const std::string& alias) { return *table::areaByAlias(alias); }
  // Opens the tables as the catalogue entry does.
  void openShop() {
    ASSERT_TRUE(openShopTables()) << ::testing::PrintToString(boxTexts());
  }

  // Appends an element to level n (1..4) under the parent kennung, with a
  // position "0007 " and returns its kennung.  The area stays on it.
  std::string element(int n, const std::string& bez, const std::string& parent, int pos,
                      const std::string& kind = "E") {
    table::WorkArea& a = at("IKAT" + std::to_string(n));
    EXPECT_TRUE(a.append());
    const std::string kenn = elementKennung(a);
    a.put("KENNUNG", Value(kenn));
    a.put("OBER_KENN", Value(parent));
    a.put("EBENE", Value(std::to_string(n)));
    a.put("POSNR", Value(pos4(pos) + " "));
    a.put("BEZ", Value(bez));
    a.put("DISPLAY", Value(kind));
    a.unlock();
    return kenn;
  }
  // An article held by the element key or by the group number.
  std::uint32_t article(const std::string& artnr, const std::string& ikatKenn, const std::string& agr, int pos) {
    table::WorkArea& a = at("IART");
    EXPECT_TRUE(a.append());
    a.put("ARTNR", Value(artnr));
    a.put("IKAT_KENN", Value(ikatKenn));
    a.put("AGR", Value(agr));
    a.put("POSNR", Value(pos4(pos) + " "));
    a.put("KENNUNG", Value("K" + artnr));
    a.unlock();
    return a.recno();
  }
  std::uint32_t group(const std::string& agr, const std::string& ikatKenn, int pos, const std::string& bez = "") {
    table::WorkArea& a = at("IAGR");
    EXPECT_TRUE(a.append());
    a.put("AGR", Value(agr));
    a.put("IKAT_KENN", Value(ikatKenn));
    a.put("POSNR", Value(pos4(pos) + " "));
    a.put("KENNUNG", Value("G" + agr));
    a.put("ARTGRBEZ", Value(bez));
    a.unlock();
    return a.recno();
  }
  // What an editor does on saving record r of the alias at position k,
  // before its re-sort: the mark "Y".
  static void markSaved(const std::string& alias, std::uint32_t r, long long k) {
    table::WorkArea& a = at(alias);
    a.goTo(r);
    ASSERT_TRUE(a.rlock(r));
    a.put("POSNR", Value(pos4(k) + "Y"));
    a.unlock();
  }
  // A field of a record by number, trimmed.
  static std::string fieldAt(const std::string& alias, std::uint32_t recno, const std::string& f) {
    table::WorkArea& a = at(alias);
    const std::uint32_t keep = a.recno();
    a.goTo(recno);
    std::string v = trimmed(a, f);
    a.goTo(keep);
    return v;
  }
  // The records of a table whose field equals the value, as record numbers.
  static std::vector<std::uint32_t> where(const std::string& alias, const std::string& f, const std::string& v) {
    table::WorkArea& a = at(alias);
    std::vector<std::uint32_t> out;
    for (std::uint32_t r = 1; r <= a.lastRec(); ++r) {
      a.goTo(r);
      if (trimmed(a, f) == v) out.push_back(r);
    }
    return out;
  }

  std::unique_ptr<lang::PrivateScope> scope_;
};

}  // namespace qx::shop::test
