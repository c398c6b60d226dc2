// fnull given a number: the number's trimmed text, padded with zeros, as the
// accounting builds period keys (STR(year, 4) + fnull(month, 2)).
#include <gtest/gtest.h>

#include "platform/lang/eval.h"

namespace qx {
namespace {

TEST(FnullMitZahl, ANumberIsTakenAsItsTrimmedText) {
  struct Fall {
    const char* expr;
    const char* want;
  };
  const Fall faelle[] = {
      {"fnull(3, 2)", "03"},
      {"fnull(12, 2)", "12"},
      {"fnull(123, 2)", "123"},
      {"fnull(0, 3)", "000"},
      {"fnull(MONTH(STOD('20260305')), 2)", "03"},
      {"STR(2026, 4) + fnull(7, 2)", "202607"},
      {"fnull(' 7 ', 3)", "007"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(lang::eval(f.expr).text(), f.want) << f.expr;
}

}  // namespace
}  // namespace qx
