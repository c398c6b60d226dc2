// Money: the rounding of every amount (the runtime's ROUND with 2 decimals,
// half away from zero on the decimal form), the sign letter, number texts
// blank for zero, the paid part of an open item and the comparison of
// amounts to the cent.
#include <bit>
#include <cmath>
#include <iomanip>

#include "qxfibu/common/betrag.h"
#include "qxfibu/common/fibu_testutil.h"

namespace qx::fibu::test {
namespace {

using Betrag = FibuDemo;

TEST_F(Betrag, RoundsAndFormatsAsTheAccountingExpects) {
  struct Fall {
    const char* text;
    const char* ergebnis;
  } faelle[] = {
      {"chck(1.234)", "1.23"},           {"chck(-1.236)", "-1.24"},          {"chck(2)", "2"},
      {"chck(1.005)", "1.01"},           {"chck(-2.675)", "-2.68"},          {"chck(10.50 * 0.19)", "2.00"},
      {"chck2(0.125)", "0.13"},          {"chck(1.005) == ROUND(1.005, 2)", ".t."},
      {"ermSH(0)", "\" \""},             {"ermSH(-5)", "\"S\""},             {"ermSH(5)", "\"H\""},
      {"ermSH(-0.004)", "\" \""},        {"ermSH(-0.006)", "\"S\""},
      {"StrSpace(0, 10, 2)", "\"          \""}, {"StrSpace(12.5, 10, 2)", "\"     12.50\""},
      {"StrSpace(0.001, 10, 2)", "\"      0.00\""}, {"StrProz(200, 50, 6, 1)", "\"  25.0%\""},
      {"StrProz(0, 50, 6, 1)", "\"       \""},
      {"FremdDisp(1)", "\"EUR\""},
  };
  std::vector<std::string> texts;
  for (const auto& f : faelle) texts.push_back(f.text);
  auto r = eval(texts);
  ASSERT_EQ(r.size(), texts.size()) << output_;
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(r[i], faelle[i].ergebnis) << faelle[i].text;
}

// The paid parts of an open item and of an archived one; the empty alias is
// not the call without argument.
TEST_F(Betrag, PaidPartOfAnOpenItem) {
  auto r = eval({"RECH->(DBAPPEND()), RECH->BIS_ZAHL := 100, RECH->BIS_SKONTO := 3, RECH->FW_BIS_ZAH := 7.5, "
                 "RECH->(DBUNLOCK())",
                 "SumRBuch()", "SumRBuchFwr()",
                 "ALTR->(DBAPPEND()), ALTR->BIS_GUT := 1.1, ALTR->FW_BIS_SON := 2, ALTR->(DBUNLOCK())",
                 "SumRBuch(\"ALTR\")", "SumRBuchFwr(\"ALTR\")", "SumRBuch(\"\")"});
  ASSERT_EQ(r.size(), 7u) << output_;
  EXPECT_EQ(r[1], "103.00");
  EXPECT_EQ(r[2], "7.50");
  EXPECT_EQ(r[4], "1.10");
  EXPECT_EQ(r[5], "2.00");
  EXPECT_EQ(r[6].rfind("Error", 0), 0u) << r[6];
}

// chck's quick rounding gives the very double ROUND gives (round2): every
// thousandth (halves of a cent among them, which ROUND rounds on their
// decimal form: 1.005 up although its double lies below), the thousandths
// near 10^8 and 10^9 where the quick way ends, and amounts of every size
// with a random fraction.
TEST(Chck, EqualsRoundOnEveryKindOfAmount) {
  std::vector<double> werte;
  for (long k = -300000; k <= 300000; ++k) werte.push_back(static_cast<double>(k) / 1000);
  for (double basis : {1e8, 1e9 - 100, 1e9, -1e9 + 50})
    for (long k = 0; k <= 100000; ++k) werte.push_back(basis + static_cast<double>(k) / 1000);
  std::uint64_t x = 88172645463325252ull;
  for (int i = 0; i < 300000; ++i) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    const double f = static_cast<double>(x >> 11) / static_cast<double>(1ull << 53);
    werte.push_back((f - 0.5) * std::pow(10.0, i % 12));
    werte.push_back(std::round(f * 1e7) / 100 * (i % 2 ? 1 : -1) + (i % 3 - 1) * 0.005);
  }
  for (double v : {0.0, -0.0, 0.004, -0.004, 0.005, -0.005, 2.675, -1.005, 10.5 * 0.19})
    werte.push_back(v);
  long abweichend = 0;
  for (double v : werte) {
    const double r = round2(Value(v)).asDouble();
    if (std::bit_cast<std::uint64_t>(chck(v)) != std::bit_cast<std::uint64_t>(r)) {
      if (++abweichend <= 5) ADD_FAILURE() << std::setprecision(17) << v << ": " << chck(v) << " against " << r;
    }
  }
  EXPECT_EQ(abweichend, 0);
}

}  // namespace
}  // namespace qx::fibu::test
