// The stock of set articles in the three notations, as a table of product
// numbers and the stock each gets (or no row), with and without a store.
#include <gtest/gtest.h>

#include <map>

#include "connect/shop/shop.h"
#include "connect/shop/shop_testutil.h"
#include "platform/lang/eval.h"

namespace qx::connect::shop::test {
namespace {

// Every test starts with ART and LAGER freshly filled, so a test may close either table without
// disturbing the next one.
class ShopSetBestand : public ShopVorlauf {
 protected:
  void SetUp() override {
    ShopVorlauf::SetUp();
    tabelle("ART");
    tabelle("LAGER");
    // Available stock is BESTAND less ABMENGE: 4711 has 4, 4712 has 3, #100 has 7, 200 has 2,
    // 47110 has 9 and 4713 has -3. 47110 lies beside 4711 so that a search by mere beginning would
    // show up.
    for (auto [nr, b, a] : {std::tuple{"4711", 5.0, 1.0}, {"4712", 3.0, 0.0}, {"#100", 7.0, 0.0}, {"200", 2.0, 0.0},
                            {"47110", 9.0, 0.0}, {"4713", 1.0, 4.0}})
      satz("ART", {{"ARTNR", Value(nr)}, {"BESTAND", Value(b)}, {"ABMENGE", Value(a)}});
    // Store 01 holds 4711 alone, with 10 - 2 = 8 available. The other articles are in ART but not
    // in the store, which must give 0 and not a missing row.
    satz("LAGER", {{"ARTNR", Value("4711")}, {"LAGERNR", Value("01")}, {"BESTAND", Value(10.0)},
                   {"ABMENGE", Value(2.0)}});
  }
  // Runs the call over these product numbers; the stock of every row.
  std::map<std::string, double> lauf(const std::vector<std::string>& nummern, const std::string& aufruf) {
    // IZART is open before the call, so the call leaves it open and it has to be closed below.
    tabelle("QXI_ZART");
    for (const std::string& n : nummern) satz("IZART", {{"ARTNR", Value(n)}});
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a map.
    EXPECT_EQ(lang::evalCommand(aufruf).asInt(), 0) << aufruf << fehlerLog();
    std::map<std::string, double> out;
    table::WorkArea& l = vorlauf("QXI_LAGS.DBF", "L");
    for (l.goTop(); !l.eof(); l.skip(1)) {
      // The field is 100 characters wide; its padding must go before the key can equal the product
      // number.
      std::string k = l.get(std::string_view("SHOPKENN")).text();
      while (!k.empty() && k.back() == ' ') k.pop_back();
      // Checked before the assignment, since the map would silently merge two rows of one product
      // number.
      EXPECT_EQ(out.count(k), 0u) << k;
      out[k] = l.get(std::string_view("BESTAND")).asDouble();
    }
    // An output table still held here would keep the next call from making QXI_LAGS.DBF anew under
    // its exact name.
    table::selectArea(l.number());
    table::closeArea();
    table::selectArea(at("IZART").number());
    table::closeArea();
    return out;
  }
};

// Neither 0 nor a negative stock can mark a missing row, as both are real results; -999 lies below
// anything these articles yield.
constexpr double kKeine = -999;

TEST_F(ShopSetBestand, EachNotationGivesTheSmallerAvailableStock) {
  struct Fall {
    const char* aufruf;
    const char* nummer;
    double bestand;  // kKeine: no row
  };
  // The split comes at the first separator, before the parts are cut. "4711+4712+4713" therefore
  // seeks "4712+4713" and gets no row, while in "4711+4712*2+4713" the "*" cuts the second part to
  // 4712, giving 3. In SW, "4711_ME_KARTON" splits into "4711" and "ME_KARTON", which is no
  // article; the Shopware call turns "_ME_" into ".ME." first and finds 4711 alone.
  const Fall faelle[] = {
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711+4712", 3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711*2+4712*3", 3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4712+4711", 3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711+4713", -3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711", 4},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711*6", 4},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711+4712+4713", kKeine},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711+4712*2+4713", 3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "#100+200", 2},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711+9999", kKeine},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "471", kKeine},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereiten()", "4711_4712", kKeine},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW()", "4711_4712", 3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW()", "4711_ME_KARTON", kKeine},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW()", "4711_4712_ME_KARTON", 3},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW()", ".100_200", 2},
      {"QxCo_VorlaufLagerbestandSetArtikelVorbereitenSW()", "4711", 4},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", "4711_4712", 3},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", "4711_ME_KARTON", 4},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", "4711$ROT_4712.XYZ.A", 3},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", "4711.XYZ.A", 4},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", ".100_200", 2},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", "4711_4712_4713", kKeine},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten()", "4711_9999", kKeine},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten('01')", "4711", 8},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten('01')", "4711_4712", 0},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten('01')", "4711_4713", 0},
      {"QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten('01')", "9999", kKeine},
  };
  for (const Fall& f : faelle) {
    // The blank number must be skipped and the repeated one must add no second row, so each case
    // expects one row at most.
    const auto rows = lauf({"", f.nummer, f.nummer}, f.aufruf);
    if (f.bestand == kKeine) {
      EXPECT_TRUE(rows.empty()) << f.aufruf << " " << f.nummer;
    } else {
      // ASSERT, because begin() of an empty map must not be dereferenced below.
      ASSERT_EQ(rows.size(), 1u) << f.aufruf << " " << f.nummer;
      // The row carries the product number as written, with quantity and suffixes, not the reduced
      // article number.
      EXPECT_EQ(rows.begin()->first, f.nummer);
      EXPECT_EQ(rows.begin()->second, f.bestand) << f.aufruf << " " << f.nummer;
    }
  }
  EXPECT_NE(protokollLog().find("Vorbereitung Lagerbest\x84nde beendet"), std::string::npos);
}

TEST_F(ShopSetBestand, WithoutTheArticleMasterOrTheStoreTableNothingIsWritten) {
  tabelle("QXI_ZART");
  satz("IZART", {{"ARTNR", Value("4711")}});
  // LAGER goes first while ART is still open: ART is tested before it, and with both closed the
  // error would name ART.
  table::selectArea(at("LAGER").number());
  table::closeArea();
  EXPECT_EQ(QxCo_VorlaufShopwareLagerbestandSetArtikelVorbereiten("01"), 1);
  EXPECT_NE(fehlerLog().find("LAGER"), std::string::npos) << fehlerLog();
  table::selectArea(at("ART").number());
  table::closeArea();
  EXPECT_EQ(QxCo_VorlaufLagerbestandSetArtikelVorbereiten(), 1);
  // The blank after ART keeps a longer word such as ARTNR from satisfying the search.
  EXPECT_NE(fehlerLog().find("ART "), std::string::npos) << fehlerLog();
}

}  // namespace
}  // namespace qx::connect::shop::test
