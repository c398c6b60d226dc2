#include "platform/os/latinbase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "platform/os/os_testutil.h"

namespace qx::os {
namespace {

// The base Latin letters of the letters a text's character set may lack,
// as the EPC's conversion recommendation has them; none for a symbol or a
// letter of another script.
TEST(LatinBase, LettersHaveTheirBaseLatinLetters) {
  const std::pair<char32_t, const char*> faelle[] = {
      {U'\u00C7', "C"},  {U'\u00E9', "e"},  {U'\u00D1', "N"},  {U'\u00F8', "o"}, {U'\u00DF', "ss"},
      {U'\u0141', "L"},  {U'\u0142', "l"},  {U'\u017A', "z"},  {U'\u00C6', "AE"}, {U'\u0153', "oe"},
      {U'\u00DE', "TH"}, {U'\u0219', "s"},  {U'\u021A', "T"},  {U'\u00FF', "y"},  {U'\u0131', "i"},
      {U'a', "a"},       {U'7', "7"},       {U'\u00D7', ""},   {U'\u00F7', ""},   {U'\u20AC', ""},
      {U'\u03A9', ""},   {U'\u0416', ""},   {U'\u00B5', ""},   {U'\u00BF', ""},   {U'\u0180', ""},
  };
  for (const auto& [c, basis] : faelle) EXPECT_EQ(latinBase(c), basis) << static_cast<std::uint32_t>(c);
  // every letter of U+00C0 to U+017F that Unicode decomposes into an ASCII
  // letter and marks has that letter (Python's unicodedata as the reader)
  const std::string soll = test::shellOutput(
      "python3 -c \"import unicodedata as u\n"
      "for c in range(0xC0, 0x180):\n"
      "  d = u.normalize('NFD', chr(c))\n"
      "  if len(d) > 1 and d[0].isascii() and d[0].isalpha(): print(hex(c), d[0])\"");
  ASSERT_FALSE(soll.empty());
  std::string ist;
  for (char32_t c = 0xC0; c < 0x180; ++c) {
    const std::string t = std::string(latinBase(c));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%#x", static_cast<unsigned>(c));
    if (soll.find(std::string(buf) + " ") != std::string::npos) ist += std::string(buf) + " " + t + "\n";
  }
  EXPECT_EQ(ist, soll);
}

}  // namespace
}  // namespace qx::os
