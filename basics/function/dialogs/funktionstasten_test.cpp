#include "basics/function/dialogs/funktionstasten.h"

#include <gtest/gtest.h>

#include "platform/lang/registry.h"

namespace qx {
namespace {

TEST(AlteFunktionsTasten, KeyTable) {
  const long long cases[][2] = {
      {65574, 5},   {65576, 24},  {65575, 4},   {65573, 19},  {65648, 28},  {65649, -1},
      {65657, -9},  {65658, -10}, {65659, -11}, {589936, -20}, {589945, -29}, {589947, -31},
      {27, 27},     {65563, 27},  {97, 97},     {13, 13},     {9, 9},       {0, 0},
      {65660, 65660}, {589948, 589948}, {589862, 589862},
  };
  for (const auto& c : cases) EXPECT_EQ(AlteFunktionsTasten(c[0]), c[1]) << c[0];
}

TEST(AlteFunktionsTasten, OtherValuesUnchanged) {
  using lang::Value;
  EXPECT_EQ(AlteFunktionsTasten(Value("x")).text(), "x");
  EXPECT_TRUE(AlteFunktionsTasten(Value()).isNil());
  EXPECT_EQ(lang::callFunction("ALTEFUNKTIONSTASTEN", {Value(65657)}).asInt(), -9);
  EXPECT_EQ(lang::callFunction("AlteFunktionsTasten", {Value(65563)}).asInt(), 27);
}

}  // namespace
}  // namespace qx
