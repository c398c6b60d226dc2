/*
 * Checks the colour table both directly and through maskColour, which turns a number into its code
 * or logs the mask error and gives nothing.
 */
#include "basics/masken/forms/farben.h"

#include <gtest/gtest.h>

#include "basics/masken/forms/forms_testutil.h"

namespace qx::forms {
namespace {

TEST(MaskColours, NumbersSelectTheirCodes) {
  struct Case {
    int number, code;
  } cases[] = {{1, 2},   {6, 0},    {7, 15},   {10, 1},   {16, -1}, {17, 8},
               {18, -2}, {19, -255}, {20, -34}, {21, -58}, {44, -35}, {45, -34}, {69, -10}};
  // Numbers count from 1, the table from 0: number 7 is read at index 6.
  for (const auto& c : cases) EXPECT_EQ(maskColourTable()[static_cast<std::size_t>(c.number - 1)], c.code) << c.number;
  EXPECT_EQ(maskColourArray().arr().items.size(), 69u);
}

TEST(MaskColours, BasicAndSystemColoursEachOnce) {
  std::vector<int> basic(maskColourTable().begin(), maskColourTable().begin() + 18);
  std::sort(basic.begin(), basic.end());
  // -2, -1 and 0 to 15 make 18 values, as many as the slice holds, so a duplicate would push one
  // out.
  std::vector<int> want{-2, -1};
  for (int i = 0; i <= 15; ++i) want.push_back(i);
  EXPECT_EQ(basic, want);
}

class MaskColourErrors : public test::FormsTest {};

TEST_F(MaskColourErrors, NumberOutsideTheTableSetsNoColourAndIsLogged) {
  const lang::Value cases[] = {lang::Value(0), lang::Value(-3), lang::Value(70), lang::Value(6.5), lang::Value("6"),
                               lang::Value()};
  for (const auto& v : cases) EXPECT_FALSE(maskColour(v, "FARBE in KUNDE").has_value());
  std::string log = errorLog();
  EXPECT_NE(log.find("Farbnummer 70"), std::string::npos) << log;
  EXPECT_NE(log.find("FARBE in KUNDE"), std::string::npos);
  // Code 0 is a real colour, so callers must test for a value, not for zero.
  EXPECT_EQ(maskColour(lang::Value(6)), 0);
  EXPECT_EQ(maskColour(lang::Value(69.0)), -10);
}

}  // namespace
}  // namespace qx::forms
