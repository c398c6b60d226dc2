// The EU tax of an account whose chart record names the two EU tax
// accounts (EU_SOLL, EU_HABEN) and a rate (EU_STSATZ): an EU acquisition
// posts the input tax on the booking's side and the output tax on the other,
// each with its cross-reference line of kind "I" and the EU amount.
#include "qxfibu/buchen/buchen_testutil.h"
#include "qxfibu/buchen/hledger_testutil.h"
#include "qxfibu/listen/buchung_testutil.h"

namespace qx::fibu::test {
namespace {

using EuSteuer = OhneBuchungen<FibuDemo>;

TEST_F(EuSteuer, AnEuAcquisitionPostsTheInputAndTheOutputTax) {
  auto r = eval({kBuchen, kEuErwerbKonto,
                 // the acquisition under a key without tax amount or second account
                 "cStSH := \"S\", buchAdd(\"SA\", \"3400\", \"70000\", 100, \"EG\", 0, \"Erwerb\", \"\", 0)",
                 // on the credit side the sides turn round
                 "cStSH := \"H\", buchAdd(\"SA\", \"70000\", \"3400\", 10.50, \"EG\", 0, \"Gutschrift\", \"\", 0)",
                 // without a tax key there is no EU tax
                 "cStSH := \" \", buchAdd(\"SA\", \"3400\", \"70000\", 50, \"\", 0, \"ohne\", \"\", 0)", kSummen,
                 kQuer});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[2], ".t.") << output_;
  EXPECT_EQ(r[5], "\"1574:19.00/2.00/2;1774:2.00/19.00/2;3400:150.00/10.50/3;70000:10.50/150.00/3;\"") << output_;
  EXPECT_EQ(r[6], "\"1574SI1=19.00;1574HI2=2.00;1774HI1=19.00;1774SI2=2.00;3400SN1;3400HN2;3400SN3;"
                  "70000HN1;70000SN2;70000HN3;\"")
      << output_;
}

// A tax key with a second account of its own (E19: input tax 1574, output
// tax 1774 at 19 %) brings the acquisition's two taxes; booked on an
// account whose EU fields name the same accounts they come once each, not
// once from the key and once from the account: the totals, the VAT
// return's positions 89 and 61 and the outside ledger agree.
class EuSchluessel : public EuSteuer, public ::testing::WithParamInterface<bool> {};

TEST_P(EuSchluessel, AKeyWithItsOwnEuAccountPostsEachTaxOnce) {
  const bool euFelder = GetParam();
  {
    auto r = eval(plus({listen::test::kListenBuchVariablen, "cPeriode := '202501', OPENPERIODE(2025, 1)",
                   euFelder ? kEuErwerbKonto : "nil",
                   listen::test::listenBuchung("E-2", "20250115", "S", "3400", "70000", 1000, "E19", 0, "Erwerb"),
                   kSummen, "CLOSEPERIODE()"}, plus(uvaErmitteln("202501"), {
                   "aR := {}, ZWIWERTE->(DBGOTOP(), DBEVAL({|| AADD(aR, UVA_POS + '|' + TRIM(KONTONR) + '|' + "
                   "LTRIM(STR(BETRAG, 15, 2)) + '|' + LTRIM(STR(ST_BETRAG, 12, 2)))})), aR"})));
    ASSERT_EQ(r.size(), 11u) << output_;
    EXPECT_EQ(r[3], ".t.") << output_;
    EXPECT_EQ(r[4], "\"1574:190.00/0.00/1;1774:0.00/190.00/1;3400:1000.00/0.00/1;70000:0.00/1000.00/1;\"") << output_;
    EXPECT_EQ(r[10], "{\"61||-1000.00|-190.00\",\"89|3400|1000.00|190.00\"}") << output_;
    if (hledgerDa()) {
      EXPECT_EQ(hledgerVergleich(path("QX5/FIRMA1").string(), "202501").substr(0, 2), "OK");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EuKonto, EuSchluessel, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
  return std::string(i.param ? "OnAnAccountWithEuFields" : "OnAnAccountWithoutEuFields");
});

// An account whose EU fields are blank or whose rate is 0 posts no EU tax,
// nor one whose fields name no accounts of the chart: the "T" and "F" a
// structure update makes of the logical markers of older charts, or a
// number the chart does not have.
TEST_F(EuSteuer, NoAccountsOrNoRateNoEuTax) {
  for (const char* aenderung : {"KTO->EU_HABEN := \"\"", "KTO->EU_STSATZ := 0", "KTO->EU_SOLL := \"T\", KTO->EU_HABEN := \"F\"",
                                "KTO->EU_SOLL := \"F\", KTO->EU_HABEN := \"F\"", "KTO->EU_HABEN := \"1779\""}) {
    auto r = eval({kBuchen, kEuErwerbKonto,
                   std::string("QXSEEK(\"KTO\", 1, \"3400   \"), KTO->(RLOCK()), ") + aenderung + ", KTO->(DBUNLOCK())",
                   "cStSH := \"S\", buchAdd(\"SA\", \"3400\", \"70000\", 100, \"EG\", 0, \"Erwerb\", \"\", 0)", kSummen});
    ASSERT_EQ(r.size(), 5u) << output_;
    EXPECT_NE(r[4].find("3400:"), std::string::npos) << aenderung << output_;
    EXPECT_EQ(r[4].find("1574"), std::string::npos) << aenderung << r[4];
    EXPECT_EQ(r[4].find("1774"), std::string::npos) << aenderung << r[4];
    for (const char* fremd : {";T:", ";F:", "1779"}) EXPECT_EQ(r[4].find(fremd), std::string::npos) << aenderung << r[4];
    EXPECT_EQ(r[4].rfind("T:", 0), std::string::npos) << r[4];
    EXPECT_EQ(r[4].rfind("F:", 0), std::string::npos) << r[4];
  }
}

// The closing run's rebuild of the totals from the journal reads the EU
// fields as the posting does: the same totals after it, with EU accounts
// of the chart and with the "T"/"F" of a converted chart.
class EuNeuaufbau : public EuSteuer, public ::testing::WithParamInterface<const char*> {};

TEST_P(EuNeuaufbau, TheClosingRunRebuildsTheSameEuTax) {
  const std::string aenderung = GetParam();
  auto r = eval({kBuchen, kEuErwerbKonto, aenderung,
                 "cStSH := \"S\", buchAdd(\"SA\", \"3400\", \"70000\", 100, \"EG\", 0, \"Erwerb\", \"\", 0)",
                 "cStSH := \"H\", buchAdd(\"SA\", \"70000\", \"3400\", 10.50, \"EG\", 0, \"Gutschrift\", \"\", 0)",
                 kSummen, "CLOSEPERIODE(), STR(VerwPER_ABSCHL(2), 1)", "OPENPERIODE(2024, 3), .T.", kSummen});
  ASSERT_EQ(r.size(), 9u) << output_;
  EXPECT_NE(r[5].find("3400:"), std::string::npos) << aenderung << output_;
  EXPECT_EQ(r[5].find("1574:") != std::string::npos, aenderung == "nil") << r[5];
  EXPECT_EQ(r[8], r[5]) << aenderung << "\n" << r[6] << output_;
}

INSTANTIATE_TEST_SUITE_P(EuFelder, EuNeuaufbau,
                         ::testing::Values("nil", "QXSEEK(\"KTO\", 1, \"3400   \"), KTO->(RLOCK()), KTO->EU_SOLL := \"T\", "
                                                  "KTO->EU_HABEN := \"F\", KTO->(DBUNLOCK())"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                           return std::string(i.index == 0 ? "AccountsOfTheChart" : "ConvertedMarkers");
                         });

}  // namespace
}  // namespace qx::fibu::test
