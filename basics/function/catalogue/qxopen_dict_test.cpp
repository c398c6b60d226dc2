// Server data dictionaries and the catalogue listing.
#include "basics/function/catalogue/qxopen_testutil.h"

namespace qx::test {
namespace {

using lang::Value;

class Dictionary : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    env_.set("QX_DRIVE_L", tmp_ / "l");
    std::filesystem::create_directories(native("l/QX5/FIRMA1"));
    firmaIni("[PARAMETER]\n[ADS]\nADS-ZIELSERVER-LW=\"L:\"\nADS-ZIELFREIGABE=\"\\\\ZIEL\\DATEN\"\n");
    katalog("[PARAMETER]\nDATEI=\"P.DBF\"\n"
            "[NUMMERN]\nDATEI=\"NUM.DBF\"\nREPL-FELD=\"NUMMER\"\n"
            "[KONTEN]\nDATEI=\"KONTO.DBF\"\nINDEX-01={\"KONTO.NTX\",\"KONTONR+DATUM\"}\n"
            "[FELDER]\nDATEI=\"FELDER.DBF\"\n"
            "[ARTIKEL]\nDATEI=\"ARTIKEL.DBF\"\nDIR=\"\\QX5\\FIRMA1\\ALT\\\"\n"
            "[FREMD]\nDATEI=\"K:\\ANDERS\\FREMD.DBF\"\n");
    std::filesystem::create_directories(native("k/QX5/FIRMA1/ALT"));
    table::createTable("K:\\QX5\\FIRMA1\\FELDER.DBF", {{"A", 'C', 1, 0}, {"B", 'C', 1, 0}, {"C", 'C', 1, 0}});
    table::createTable("K:\\QX5\\FIRMA1\\ALT\\ARTIKEL.DBF", {{"NR", 'C', 1, 0}});
    tabelle("K:\\QX5\\FIRMA1\\QXSYSDAT.DBF", {"x"});
    for (const char* f : {"QXWIN_ZIEL.ADD", "QXWIN_ZIEL.AI", "QXWIN_ZIEL.AM"}) write(std::string("k/QX5/FIRMA1/") + f, "dd");
    session();
    setDictionaryAdmin("verwalter", "geheim");
  }
  std::vector<std::string> calls(const TestAdsClient& c, std::string_view prefix) {
    std::vector<std::string> out;
    for (const auto& k : c.calls)
      if (k.rfind(prefix, 0) == 0) out.push_back(k);
    return out;
  }
};

TEST_F(Dictionary, CreationRegistersTheDataDirectorysTables) {
  auto c = serverClient();
  EXPECT_EQ(DataDictionaryErstellen(), 0);
  EXPECT_EQ(calls(*c, "ddCreate "),
            (std::vector<std::string>{"ddCreate K:\\QX5\\FIRMA1\\QXWIN_QUELLE.ADD QXWIN-QUELL-DATENBANKEN",
                                      "ddCreate K:\\QX5\\FIRMA1\\QXWIN_ZIEL.ADD QXWIN-ZIEL-DATENBANKEN"}));
  EXPECT_EQ(calls(*c, "connect60"), (std::vector<std::string>{"connect60 K:\\QX5\\FIRMA1\\QXWIN_QUELLE.ADD verwalter",
                                                              "connect60 K:\\QX5\\FIRMA1\\QXWIN_ZIEL.ADD verwalter"}));
  const auto added = calls(*c, "ddAddTable");
  ASSERT_EQ(added.size(), 8u);
  EXPECT_EQ(added[0], "ddAddTable NUM K:\\QX5\\FIRMA1\\NUM.DBF 1 2");
  EXPECT_EQ(added[6], "ddAddTable ARTIKEL K:\\QX5\\FIRMA1\\ALT\\ARTIKEL.DBF 1 2");
  EXPECT_EQ(calls(*c, "ddCreateArticle"),
            (std::vector<std::string>{"ddCreateArticle NUM NUMMER", "ddCreateArticle KONTO KONTONR;DATUM",
                                      "ddCreateArticle FELDER A;B", "ddCreateArticle ARTIKEL "}));
  EXPECT_EQ(calls(*c, "ddCreatePublication").size(), 1u);
  EXPECT_EQ(calls(*c, "ddCreateSubscription"),
            std::vector<std::string>{
                "ddCreateSubscription ABGLEICH \\\\ZIEL\\DATEN\\QX5\\FIRMA1\\QXWIN_ZIEL.ADD QXWIN_QUELLE_REP.ADT"});
  EXPECT_EQ(read("l/QX5/FIRMA1/QXWIN_ZIEL.AM"), "dd");
  EXPECT_FALSE(has("k/QX5/FIRMA1/SYSTEMP.DBF"));
  EXPECT_EQ(table::areaByAlias("sysdat"), nullptr);
}

TEST_F(Dictionary, SameDriveNoReplication) {
  firmaIni("[PARAMETER]\n[ADS]\nADS-ZIELSERVER-LW=\"K:\"\n");
  auto c = serverClient();
  EXPECT_EQ(DataDictionaryErstellen(), 0);
  EXPECT_EQ(calls(*c, "ddAddTable").size(), 8u);
  EXPECT_TRUE(calls(*c, "ddCreatePublication").empty());
  EXPECT_TRUE(calls(*c, "ddCreateArticle").empty());
  EXPECT_TRUE(calls(*c, "ddCreateSubscription").empty());
}

TEST_F(Dictionary, FailuresAreReported) {
  // No server here: the first connection fails and nothing is claimed.
  EXPECT_EQ(DataDictionaryErstellen(), ads::kAdsNoClient);
  EXPECT_FALSE(has("l/QX5/FIRMA1/QXWIN_ZIEL.ADD"));
  EXPECT_EQ(DictionaryErweitern("NUMMERN"), "FEHLER: AdsConnect60 -1");
  // Without a target drive: the message, and no server work.
  firmaIni("[PARAMETER]\n");
  auto c = serverClient();
  EXPECT_EQ(DataDictionaryErstellen(), 1);
  EXPECT_EQ(boxTexts(), std::vector<std::string>{"ADS-Zielserver-Laufwerk nicht eingetragen!"});
  EXPECT_TRUE(c->calls.empty());
  // Without an administrator: nothing either.
  firmaIni("[PARAMETER]\n[ADS]\nADS-ZIELSERVER-LW=\"L:\"\n");
  setDictionaryAdmin("", "");
  EXPECT_EQ(DataDictionaryErstellen(), 1);
  EXPECT_NE(DictionaryErweitern("NUMMERN").rfind("FEHLER:", 0), std::string::npos);
  EXPECT_TRUE(c->calls.empty());
}

TEST_F(Dictionary, ExtensionAddsOneTableOnce) {
  auto c = serverClient();
  setPublic("CP_START", Value("/ADSCHECK"));
  EXPECT_EQ(DictionaryErweitern("ARTIKEL"), "");
  EXPECT_EQ(calls(*c, "ddAddTable"),
            (std::vector<std::string>{
                "ddAddTable K_QX5_FIRMA1_ALT_ARTIKEL K:\\QX5\\FIRMA1\\ALT\\ARTIKEL.DBF 1 2",
                "ddAddTable K_QX5_FIRMA1_ALT_ARTIKEL K:\\QX5\\FIRMA1\\ALT\\ARTIKEL.DBF 1 2",
                "ddAddTable K_QX5_FIRMA1_ALT_ARTIKEL \\\\ZIEL\\DATEN\\QX5\\FIRMA1\\ALT\\ARTIKEL.DBF 1 2"}));
  EXPECT_EQ(calls(*c, "ddCreateArticle"), std::vector<std::string>{"ddCreateArticle K_QX5_FIRMA1_ALT_ARTIKEL "});
  EXPECT_EQ(dialogs::crtBox().lines.back(), "Eintrag K_QX5_FIRMA1_ALT_ARTIKEL");
  c->calls.clear();
  EXPECT_EQ(DictionaryErweitern("ARTIKEL"), "");
  EXPECT_TRUE(calls(*c, "ddAddTable").empty());
  // A table in the data directory gets no prefix.
  EXPECT_EQ(DictionaryErweitern("KONTEN"), "");
  EXPECT_EQ(calls(*c, "ddCreateArticle"), std::vector<std::string>{"ddCreateArticle KONTO KONTONR;DATUM"});
}

TEST_F(Dictionary, ListingOfAllEntries) {
  katalog("[PARAMETER]\n[EIN_SEHR_LANGER_NAME]\nDATEI=\"KURZ.DBF\"\n[ALT]\nDATEI=\"\\ARCHIV\\ALT.DBF\"\n"
          "[KAPUTT]\nDATEI=\"X.DBF\"\nDIR=GIBTSNICHT()\n");
  const std::string text = WriteAlleDir();
  const std::string kopf = "FIRMA1  Dateien " + todayText();
  EXPECT_EQ(text.substr(0, kopf.size()), kopf);
  EXPECT_NE(text.find(" 007\r\n\r\nEIN_SEHR_LANGER KURZ.DBF        K:\\QX5\\FIRMA1\\\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("ALT             \\ARCHIV\\ALT.DBF K:\\ARCHIV\\\r\n"), std::string::npos) << text;
  EXPECT_TRUE(has("k/QX5/FIRMA1/FIRMA1DIRDBF.LOG"));
}

}  // namespace
}  // namespace qx::test
