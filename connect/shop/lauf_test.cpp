// A whole pass through the pre-run dispatcher: the catalogue's tables
// opened by the dispatcher from the table catalogue (the demo's entries),
// the shop definitions run by number, and the pass marker telling the
// compare whether the tables are whole.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "basics/function/records/dbfclose.h"
#include "connect/connect.h"
#include "connect/shop/shop.h"
#include "platform/lang/settings.h"
#include "platform/lang/vars.h"
#include "platform/table/bulk.h"
#include "platform/table/workarea.h"

namespace qx::connect::shop::test {
namespace {

using lang::Value;

class ShopLauf : public qx::test::KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    lang::threadSettings().softSeek = false;
    env_.set("QX_DRIVE_T", tmp_ / "t");
    std::filesystem::create_directories(tmp_ / "t");
    setPublic("cp_datum", Value("16.05.2024"));
    std::ifstream in(std::string(QX_SOURCE_DIR) + "/demo/QX5/FIRMA1/QXOPEN_SHOP.INI", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    katalog("[PARAMETER]\n" + ss.str());
    for (const std::string& s : katalog::sektionen(publicValue("aINIQxDateien"))) {
      if (s == "PARAMETER") continue;
      ASSERT_TRUE(CreateDbf("QXOPEN=" + s, katalog::wert(s, "FELD-CHECK"))) << s;
      int status = -1;
      const std::string d = opendbfOhneIndex(s, std::string_view("MK"), {}, false, false, &status);
      ASSERT_EQ(status, 0) << d;
      for (int n = 1; n <= 9; ++n) {
        const Value v = katalog::wert(s, "INDEX-" + katalog::twoDigits(n));
        if (!v.isArray()) break;
        table::areaByAlias("MK")->orderCreate(d + v.arr().items[0].text(), v.arr().items[1].text(), Value(), false);
      }
      katalog::schliesse("MK");
    }
    table::createTable("T:\\QXCO_SYS.DBF", {{"MANDANTNR", 'C', 10, 0}, {"NAME", 'C', 40, 0}, {"HAUPTVERZ", 'C', 100, 0},
                                             {"INI", 'M', 10, 0}}, "DBFNTX");
    table::WorkArea* sys = table::useArea(true, "DBFNTX", "T:\\QXCO_SYS.DBF", "CONNECTSYS", true);
    sys->appendFilled({{1, Value("02")}, {2, Value("Shop")}, {3, Value("T:\\CO")}});
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("aMandantINI", Value(""));
    lang::declarePrivate("cLogVerz", Value(""));
    ASSERT_TRUE(QxCo_OpenMandant("02"));
  }
  void TearDown() override {
    QxCo_CloseMandant();
    table::closeAll();
    scope_.reset();
    KatalogTest::TearDown();
  }
  static void definition(const char* nummer, const char* datei, const char* funktion) {
    table::WorkArea* k = table::areaByAlias("COKOPF");
    k->append();
    for (auto [f, v] : {std::pair{"NUMMER", nummer}, {"NAME", datei}, {"DATEINAME", datei}, {"EXPIMP", "E"},
                        {"ART", "DBF "}, {"FUNKTION", funktion}})
      k->put(f, Value(v));
    k->unlock();
  }
  // Appends to a catalogue table the dispatcher will open by its alias.
  static void satz(const char* eintrag, const std::vector<std::pair<const char*, Value>>& felder) {
    opendbf(eintrag);
    table::WorkArea& a = *table::areaByAlias(katalog::text(eintrag, "ALIAS"));
    a.append();
    for (const auto& [f, v] : felder) a.put(std::string_view(f), v);
    a.unlock();
  }
  std::string marke() const { return read("t/CO/02/VORLAUF/QXCO_VORLAUF.LAUF"); }
  std::unique_ptr<lang::PrivateScope> scope_;
};

TEST_F(ShopLauf, AShopwarePassRunsItsDefinitionsByNumberAndEndsWhole) {
  satz("QXI_KA1", {{"KENNUNG", Value("H00000001")}, {"EBENE", Value("1")}, {"BEZ", Value("Herren")}, {"POSNR", Value("0001 ")}});
  satz("QXI_KA2", {{"KENNUNG", Value("H00000002")}, {"OBER_KENN", Value("H00000001")}, {"EBENE", Value("2")},
                   {"BEZ", Value("Jacken")}, {"POSNR", Value("0001 ")}});
  satz("QXI_KA1", {{"KENNUNG", Value("L00000001")}, {"EBENE", Value("1")}, {"BEZ", Value("Leer")}, {"POSNR", Value("0002 ")}});
  satz("QXI_ART", {{"ARTNR", Value("4711")}, {"KENNUNG", Value("A1")}, {"IKAT_KENN", Value("2H00000002")},
                   {"ARTBEZ", Value("Jacke")}});
  satz("QXI_AGR", {{"AGR", Value("100")}, {"KENNUNG", Value("G100")}, {"IKAT_KENN", Value("2H00000002")},
                   {"ARTGRBEZ", Value("Parka")}});
  satz("QXI_ART", {{"ARTNR", Value("4712")}, {"KENNUNG", Value("A2")}, {"AGR", Value("100")}, {"ARTBEZ5", Value("Rot")}});
  for (const char* t : {"QXI_KA1", "QXI_KA2", "QXI_ART", "QXI_AGR"}) closedbf(katalog::text(t, "ALIAS"));
  opendbf("ART");  // the merchandise side's tables stay open in the program
  satz("ART", {{"ARTNR", Value("4711")}, {"BESTAND", Value(3.0)}});
  // Numbered so the categories come first and the groups last.
  definition("03", "QXI_OPT.DBF", "QxCo_VorlaufShopwareArtikelgruppenVorbereiten()");
  definition("01", "QXI_KAT.DBF", "QxCo_VorlaufShopwareKategorienVorbereiten()");
  definition("02", "QXI_ART.DBF", "QxCo_VorlaufShopwareArtikelVorbereiten()");
  ASSERT_EQ(QxCo_LaufVorlauf(true, "0"), 0) << read("t/CO/02/LOG/QXCO_FEHLER16.LOG");
  EXPECT_EQ(marke(), "FERTIG");
  for (const char* a : {"IART", "ZWIIART", "ZWIIOPT", "ZWIIKAT", "ZWIICRO"}) EXPECT_EQ(table::areaByAlias(a), nullptr) << a;
  EXPECT_NE(table::areaByAlias("ART"), nullptr);
  table::WorkArea& k = *table::useArea(true, "DBFNTX", "T:\\CO\\02\\VORLAUF\\QXI_KAT.DBF", "K", true);
  EXPECT_EQ(k.lastRec(), 2u);  // "Leer" cleaned up
  table::WorkArea& o = *table::useArea(true, "DBFNTX", "T:\\CO\\02\\VORLAUF\\QXI_OPT.DBF", "O", true);
  o.goTop();
  EXPECT_EQ(o.get(std::string_view("ARTNR")).text().substr(0, 13), "4712.XYZ.1000");
  table::WorkArea& c = *table::useArea(true, "DBFNTX", "T:\\CO\\02\\VORLAUF\\QXI_CRO.DBF", "C", true);
  EXPECT_EQ(c.lastRec(), 6u);  // the article and the group: own, level 1, main
  const std::string prot = read("t/CO/02/LOG/QXCO_PROTOKOLL16.LOG");
  EXPECT_LT(prot.find("Vorbereitung Kategorien gestartet"), prot.find("Vorbereitung Artikel gestartet"));
  EXPECT_LT(prot.find("Vorbereitung Artikel beendet"), prot.find("Vorbereitung Artikel-Gruppen gestartet"));
}

// A shop function that fails (here: the customer table is not open) marks
// the pass, so no compare runs on its tables.
TEST_F(ShopLauf, AFailedShopFunctionMarksThePass) {
  definition("01", "QXI_KAT.DBF", "QxCo_VorlaufKategorienVorbereiten()");
  definition("02", "QXI_KU.DBF", "QxCo_VorlaufKundenVorbereiten()");
  EXPECT_EQ(QxCo_LaufVorlauf(true, "0"), 1);
  EXPECT_EQ(marke(), "FEHLER");
  EXPECT_NE(read("t/CO/02/LOG/QXCO_FEHLER16.LOG").find("KUNDE"), std::string::npos);
  EXPECT_FALSE(vorlaufFertig());
}

}  // namespace
}  // namespace qx::connect::shop::test
