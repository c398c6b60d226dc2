// The key replacement hooks: customer numbers out as keys, keys in as the
// local numbers.
#include "basics/filial/filschluessel.h"

#include <gtest/gtest.h>

#include "basics/filial/filial_testutil.h"

namespace qx::filial {
namespace {

using lang::Value;

class Schluessel : public test::FilialTables {
 protected:
  void SetUp() override {
    FilialTables::SetUp();
    table::WorkArea& k = makeTable("QXKUNDE", {{"KNR", 'C', 5, 0}, {"KENNUNG", 'C', 10, 0}}, {"KNR", "KENNUNG"}, "KUNDE");
    fill(k, {{Value("00001"), Value("K-A")}, {Value("00002"), Value("K-B")}, {Value("00003"), Value("K-C")}});
    table::WorkArea& l = makeTable("QXLIEF", {{"LNR", 'C', 5, 0}, {"KENNUNG", 'C', 10, 0}}, {"LNR", "KENNUNG"}, "LIEF");
    fill(l, {{Value("70001"), Value("L-A")}});
    table::WorkArea& z = makeTable("ZWIK", kennStruktur(), {}, "ZWIKENN");
    fill(z, {{Value("x")}});
    z.goTo(1);
    ASSERT_TRUE(z.rlock());
    table::WorkArea& d = makeTable("XX001", {{"KNR", 'C', 5, 0}}, {}, "ZWIDATEI");
    fill(d, {{Value("5")}});
    d.goTo(1);
    table::WorkArea& ziel = makeTable("ZIEL", {{"KNR", 'C', 5, 0}, {"ARTKENN", 'C', 5, 0}}, {}, "ZIEL");
    fill(ziel, {{Value("")}});
    ziel.goTo(1);
    ASSERT_TRUE(ziel.rlock());
    lang::declarePrivate("cOriAlias", Value("ZIEL"));
    lang::declarePrivate("nKNRIndex", Value(2));
    lang::declarePrivate("tfNeuAufSetz", Value(false));
  }
  table::WorkArea& zk() { return *table::areaByAlias("ZWIKENN"); }
  std::string ref() { return trimmed(field(zk(), "REF_MACRO")); }
  void setze(const char* feld, const std::string& v) { zk().put(feld, Value(v)); }
  std::string ziel(const char* feld) { return trimmed(field(*table::areaByAlias("ZIEL"), feld)); }
};

TEST_F(Schluessel, OutgoingNumbersBecomeKeys) {
  ReplREF(Value("2"));
  EXPECT_EQ(ref(), "K-B");
  ReplREF(Value(9));
  EXPECT_EQ(ref(), "") << "beyond the last customer: the blank key";
  ReplKennREF(Value("1"), "K");
  EXPECT_EQ(ref(), "KK-A");
  ReplKennREF(Value("1"), "L");
  EXPECT_EQ(ref(), "LL-A");
  ReplKennREF(Value("1"), "X");
  EXPECT_EQ(ref(), "LL-A") << "another kind leaves the reference alone";
}

TEST_F(Schluessel, IncomingKeysBecomeLocalNumbers) {
  setze("REF_MACRO", "K-C");
  ReplKNR(2);
  EXPECT_EQ(ziel("KNR"), "00003");
  setze("REF_MACRO", "LL-A");
  ReplKENN(2);
  EXPECT_EQ(ziel("ARTKENN"), "70001");
  setze("REF_MACRO", "XK-A");
  ReplKENN(2);
  EXPECT_EQ(ziel("ARTKENN"), "70001") << "another letter leaves ARTKENN alone";
  ReplFeld("ZIEL", "KNR", Value("12345"));
  EXPECT_EQ(ziel("KNR"), "12345");
}

TEST_F(Schluessel, UndecidedCustomersLandOnTheirNumber) {
  setze("ART", "?");
  EXPECT_TRUE(KNRUpdVor("kunde"));
  table::WorkArea& k = *table::areaByAlias("KUNDE");
  EXPECT_EQ(k.lastRec(), 5u);
  EXPECT_EQ(k.recno(), 5u);
  EXPECT_EQ(table::currentArea(), &k);
  ASSERT_TRUE(k.rlock());
  EXPECT_TRUE(KNRUpdNach("KUNDE"));
  EXPECT_EQ(trimmed(field(k, "KNR")), "00005");
  k.unlock();
}

TEST_F(Schluessel, ReferencesByExpressionAndTheSwitch) {
  setze("ART", "A");
  setze("REF_MACRO", "\"K-B\"");
  table::selectArea("ZIEL");
  EXPECT_TRUE(KNRUpdVor("ZIEL")) << "the customer exists";
  setze("REF_MACRO", "\"K-Z\"");
  EXPECT_FALSE(KNRUpdVor("ZIEL"));
  setze("REF_MACRO", "\"K-B\"");
  table::areaByAlias("ZIEL")->put("KNR", Value("99REST"));
  table::WorkArea& b = makeTable("BR", {{"KNR", 'C', 12, 0}}, {}, "BR");
  fill(b, {{Value("00099REST")}});
  b.goTo(1);
  ASSERT_TRUE(b.rlock());
  EXPECT_TRUE(KNRUpdNach("BRANCHE"));
  EXPECT_EQ(trimmed(field(b, "KNR")), "00002REST");
  lang::setVariable("nKNRIndex", Value(0));
  b.put("KNR", Value("00099REST"));
  EXPECT_TRUE(KNRUpdNach("BRANCHE"));
  EXPECT_EQ(trimmed(field(b, "KNR")), "00099REST") << "switched off";
  b.unlock();
}

TEST_F(Schluessel, CollectiveInvoiceMarks) {
  table::WorkArea& r = makeTable("QXRECH", {{"SAMMEL", 'C', 1, 0}}, {}, "RECH");
  fill(r, {{Value("1")}, {Value("J")}, {Value("")}, {Value("1")}});
  EXPECT_EQ(RechSammelKenn(), "");
  EXPECT_EQ(rows(dataPath("QXRECH.DBF"), {"SAMMEL"}),
            (std::vector<std::vector<std::string>>{{"J"}, {"J"}, {""}, {"J"}}));
}

}  // namespace
}  // namespace qx::filial
