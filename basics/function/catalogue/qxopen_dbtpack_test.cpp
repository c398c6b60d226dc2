// The memo side-table pack: texts rewritten as gapless chains, both files
// replaced as a pair, the originals kept when anything fails.
#include "basics/function/catalogue/qxopen_testutil.h"

namespace qx::test {
namespace {

using lang::Value;

class DbtPack : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    katalog("[PARAMETER]\n"
            "[QXINFO]\nDATEI=\"INFO.DBF\"\nALIAS=\"INFO\"\n"
            "[QXINFODBT]\nDATEI=\"INFO_.DBF\"\nALIAS=\"INFODBT\"\n");
    session();
    table::createTable("K:\\QX5\\FIRMA1\\INFO.DBF", {{"NR", 'N', 5, 0}, {"SNRTEXT", 'N', 8, 0}});
    table::createTable("K:\\QX5\\FIRMA1\\INFO_.DBF",
                       {{"DATSVOR", 'N', 7, 0}, {"DATSZUR", 'N', 7, 0}, {"INHALT", 'C', 40, 0}});
    ASSERT_NE(opendbf("QXINFO"), "");
    ASSERT_NE(opendbf("QXINFODBT"), "");
  }
  long long schreibe(long long kopf, const std::string& text) {
    return lang::callFunction("dbtwrite", {Value(kopf), Value("INFODBT"), Value("LABEL"), Value(text)}).asInt();
  }
  void besitzer(int nr, long long kopf) {
    table::WorkArea* a = table::areaByAlias("INFO");
    table::selectArea(a->number());
    a->append();
    a->put("NR", Value(nr));
    a->put("SNRTEXT", Value(kopf));
    a->unlock();
  }
  std::string lies(long long kopf) {
    return lang::callFunction("DBTRead", {Value(kopf), Value("INFODBT")}).text();
  }
  // The owner records {NR, SNRTEXT} and the side table's record count.
  std::vector<std::pair<long long, long long>> besitzerListe() {
    std::vector<std::pair<long long, long long>> out;
    table::WorkArea* a = table::areaByAlias("INFO");
    for (std::uint32_t r = 1; r <= a->lastRec(); ++r) {
      a->goTo(r);
      out.emplace_back(a->get("NR").asInt(), a->get("SNRTEXT").asInt());
    }
    return out;
  }
};

TEST_F(DbtPack, RewritesEveryTextAsAGaplessChain) {
  const std::string lang(150, 'x');
  const long long k1 = schreibe(0, "erster Text");
  const long long frei = schreibe(0, lang);
  schreibe(frei, "kurz");  // leaves freed records behind
  const long long waise = schreibe(0, "ohne Besitzer");  // the orphan
  const long long k3 = schreibe(0, lang + "y");
  (void)waise;
  besitzer(1, k1);
  besitzer(2, frei);
  besitzer(3, 0);
  besitzer(4, -3);
  besitzer(5, k3);
  besitzer(6, k3);
  besitzer(7, k1 + 1 == frei ? 999 : k1 + 1);  // no head there
  const std::uint32_t vorher = table::areaByAlias("INFODBT")->lastRec();

  EXPECT_EQ(QxDbtPack("INFO", "QXINFO", "INFODBT", "QXINFODBT", "SNRTEXT", false), 0);
  // Both tables open again under their catalogue aliases.
  ASSERT_NE(table::areaByAlias("INFO"), nullptr);
  ASSERT_NE(table::areaByAlias("INFODBT"), nullptr);
  auto liste = besitzerListe();
  ASSERT_EQ(liste.size(), 7u);
  EXPECT_EQ(lies(liste[0].second), "erster Text");
  EXPECT_EQ(lies(liste[1].second), "kurz");
  EXPECT_EQ(liste[2].second, 0);
  EXPECT_EQ(liste[3].second, -3);
  EXPECT_EQ(lies(liste[4].second), lang + "y");
  EXPECT_EQ(lies(liste[5].second), lang + "y");
  EXPECT_NE(liste[4].second, liste[5].second);
  EXPECT_EQ(liste[6].second, 0);
  table::WorkArea* t = table::areaByAlias("INFODBT");
  // One record each for the two short texts and five for each of the two
  // chains of the long one; the freed records and the orphan are gone.
  EXPECT_EQ(vorher, 12u);
  EXPECT_EQ(t->lastRec(), 12u);
  // Only heads and continuation records; every head's label blank.
  for (std::uint32_t r = 1; r <= t->lastRec(); ++r) {
    t->goTo(r);
    EXPECT_FALSE(t->get("DATSVOR").asInt() == 0 && t->get("DATSZUR").asInt() == 0) << r;
    if (t->get("DATSZUR").asInt() == -1) {
      EXPECT_EQ(t->get("INHALT").text().substr(0, 10), std::string(10, ' '));
    }
  }
  // No scratch files are left.
  EXPECT_FALSE(has("c/QX5/TEMP/FIRMA1BT.DBF"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/INFO$NEU.DBF"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/INFO$ALT.DBF"));
}

TEST_F(DbtPack, TableInUseIsLeftAlone) {
  const long long k1 = schreibe(0, "Text");
  besitzer(1, k1);
  table::closeAll();
  auto andere = table::Table::open("K:\\QX5\\FIRMA1\\INFO_.DBF", {});
  EXPECT_EQ(QxDbtPack("INFO", "QXINFO", "INFODBT", "QXINFODBT", "SNRTEXT"), 1);
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"FEHLER: Datei K:\\QX5\\FIRMA1\\INFO_ ist nicht zu \xF6" "ffnen !",
                                                  "Datei in Benutzung"}));
  EXPECT_FALSE(lang::threadSettings().exclusive);
  // The owner was not open on entry: nothing is reopened (PackDBF stays).
  EXPECT_EQ(table::areaByAlias("INFO"), nullptr);
}

TEST_F(DbtPack, AFailureKeepsBothOriginals) {
  const long long k1 = schreibe(0, "erster Text");
  besitzer(1, k1);
  table::closeAll();
  const std::string owner = read("k/QX5/FIRMA1/INFO.DBF");
  const std::string side = read("k/QX5/FIRMA1/INFO_.DBF");
  // The owner's staging name is taken by a folder: the owner cannot be
  // written, after the side table already was.
  std::filesystem::create_directories(native("k/QX5/FIRMA1/INFO$NEU.DBF"));
  EXPECT_EQ(QxDbtPack("INFO", "QXINFO", "INFODBT", "QXINFODBT", "SNRTEXT"), 2);
  EXPECT_EQ(read("k/QX5/FIRMA1/INFO.DBF"), owner);
  EXPECT_EQ(read("k/QX5/FIRMA1/INFO_.DBF"), side);
  EXPECT_FALSE(has("k/QX5/FIRMA1/INFO_$NEU.DBF"));
  EXPECT_FALSE(lang::threadSettings().exclusive);
}

}  // namespace
}  // namespace qx::test
