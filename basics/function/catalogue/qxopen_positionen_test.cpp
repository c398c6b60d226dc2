// The catalogue's walks by position: entries of one name count as the first
// of them (as a lookup by name finds it), borrowed lists and the alias
// lookup as before; and the catalogue vouches for the index keys it names.
#include <algorithm>

#include "basics/function/catalogue/katalog.h"
#include "basics/function/catalogue/qxopen_testutil.h"
#include "platform/lang/registry.h"

namespace qx::test {
namespace {

using lang::Value;

class Positionen : public KatalogTest {
 protected:
  void SetUp() override {
    KatalogTest::SetUp();
    setPublic("XP_ADS", Value());
    tabelle("K:\\QX5\\FIRMA1\\A.DBF", {"Meier", "Abel"});
  }
};

TEST_F(Positionen, EntriesOfOneNameCountAsTheFirst) {
  katalog(
      "[PARAMETER]\n"
      "[QUELLE]\nDATEI=\"A.DBF\"\nALIAS=\"Q1\"\nPERMANENT-OFFEN=\"OFF\"\nINDEX-01={\"A1.NTX\",\"NR\"}\n"
      "[QUELLE]\nDATEI=\"A.DBF\"\nALIAS=\"Q2\"\nPERMANENT-OFFEN=\"OFF\"\nINDEX-01={\"A2.NTX\",\"NAME\"}\n"
      "[LEIHER]\nDATEI=\"A.DBF\"\nALIAS=\"L\"\nPERMANENT-OFFEN=\"OFF\"\nINDEX-RUBRIK=\"quelle\"\n"
      "[LEIHER ]\nDATEI=\"A.DBF\"\nALIAS=\"L2\"\n"
      "[NIRGEND ]\nDATEI=\"A.DBF\"\nALIAS=\"N\"\n");
  const std::vector<katalog::Sektion> s = katalog::sektionenMitPosition(publicValue("aINIQxDateien"));
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[1].name, "QUELLE");
  EXPECT_EQ(s[1].pos, 2);  // the second QUELLE is found as the first
  EXPECT_EQ(s[3].pos, 4);  // a stored name with a blank behind it is found as the one without
  EXPECT_EQ(s[4].pos, 0);  // or not at all
  qxopen("QXOPEN.INI", "LOAD");
  const Value kat = publicValue("aINIQxDateien");
  EXPECT_EQ(INIFind(kat, Value("LEIHER"), "INDEX-01").arr().items[0].text(), "A1.NTX");
  EXPECT_EQ(KatalogEintrag("Q1"), "QUELLE");
  EXPECT_EQ(KatalogEintrag("q2"), "");  // its name finds the first QUELLE, whose alias is Q1
  EXPECT_EQ(KatalogEintrag("L"), "LEIHER");
  // Names stored in lower case (an INI array a program made) compare
  // upper-cased, letters beyond ASCII too.
  auto sektion = [](const char* name) { return Value::array({Value(name)}); };
  const Value ini = Value::array({sektion("PARAMETER"), sektion("kunde"), sektion("KUNDE"), sektion("Kunde "),
                                  sektion("b\xFC" "cher"), sektion("B\xDC" "CHER"), sektion("B\xFC" "CHER")});
  const std::vector<katalog::Sektion> k = katalog::sektionenMitPosition(ini);
  ASSERT_EQ(k.size(), 6u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(k[i].pos, 2) << k[i].name;
  for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(k[i].pos, 5) << k[i].name;
}

Value katalogSchluessel(lang::Args& a) { return Value("K" + std::to_string(a[0].asInt())); }

TEST_F(Positionen, AnIndexKeyThatIsNotPlainOpensOnlyAsTheCataloguesOrder) {
  lang::registerFunction("KATTEST_KEY", &katalogSchluessel, "KATTEST");
  {
    // Built elsewhere: the files' headers are given the key afterwards.
    table::WorkArea* a = table::useArea(true, "DBFNTX", "K:\\QX5\\FIRMA1\\A.DBF", "MK", false);
    a->orderCreate("K:\\QX5\\FIRMA1\\A1.NTX", "NAME", Value(), false);
    a->orderCreate("K:\\QX5\\FIRMA1\\A2.NTX", "NAME", Value(), false);
    table::closeAll();
    for (const char* f : {"k/QX5/FIRMA1/A1.NTX", "k/QX5/FIRMA1/A2.NTX"}) {
      std::string bytes = read(f);
      ASSERT_GE(bytes.size(), 1024u);
      const std::string key = "KATTEST_KEY(NR)";
      std::fill(bytes.begin() + 22, bytes.begin() + 278, '\0');
      std::copy(key.begin(), key.end(), bytes.begin() + 22);
      write(f, bytes);
    }
  }
  katalog("[PARAMETER]\n"
          "[T1]\nDATEI=\"A.DBF\"\nALIAS=\"T1\"\nPERMANENT-OFFEN=\"OFF\"\nINDEX-01={\"*1.NTX\",\"KATTEST_KEY(NR)\"}\n"
          "[T2]\nDATEI=\"A.DBF\"\nALIAS=\"T2\"\nPERMANENT-OFFEN=\"OFF\"\nINDEX-01={\"A2.NTX\",\"NAME\"}\n");
  EXPECT_EQ(opendbf("T1"), "K:\\QX5\\FIRMA1\\");
  table::WorkArea* t1 = table::areaByAlias("T1");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->orderKey(1), "KATTEST_KEY(NR)");
  // A2.NTX holds the same key, but the catalogue's order for A2.NTX is NAME.
  try {
    opendbf("T2");
    ADD_FAILURE() << "A2.NTX opened";
  } catch (const lang::RuntimeError& e) {
    EXPECT_EQ(e.info()->genCode, lang::kGenCorruption);
    EXPECT_NE(e.info()->description.find("damaged index"), std::string::npos) << e.info()->description;
  }
}

}  // namespace
}  // namespace qx::test
