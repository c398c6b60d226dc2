#include "platform/os/codepage.h"

#include <gtest/gtest.h>

namespace qx::os {
namespace {

std::string allBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(CodePage, EveryByteRoundTripsThroughUtf8) {
  const std::string all = allBytes();
  for (CodePage cp : {CodePage::Cp850, CodePage::Cp1252}) {
    std::string utf8 = toUtf8(cp, all);
    EXPECT_EQ(fromUtf8(cp, utf8), all);
    for (int b = 0; b < 256; ++b) EXPECT_TRUE(hasCharacter(cp, toUnicode(cp, static_cast<unsigned char>(b))));
  }
}

TEST(CodePage, Umlauts) {
  // ä ö ü Ä Ö Ü ß in both code pages and in UTF-8.
  const std::string dos = "\x84\x94\x81\x8E\x99\x9A\xE1";
  const std::string win = "\xE4\xF6\xFC\xC4\xD6\xDC\xDF";
  const std::string utf8 = "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F";
  EXPECT_EQ(cp850ToCp1252(dos), win);
  EXPECT_EQ(cp1252ToCp850(win), dos);
  EXPECT_EQ(cp850ToUtf8(dos), utf8);
  EXPECT_EQ(cp1252ToUtf8(win), utf8);
  EXPECT_EQ(utf8ToCp850(utf8), dos);
  EXPECT_EQ(utf8ToCp1252(utf8), win);
}

TEST(CodePage, SingleByteConversionRoundTripsWhereBothHaveTheCharacter) {
  for (auto [from, to] : {std::pair{CodePage::Cp850, CodePage::Cp1252}, std::pair{CodePage::Cp1252, CodePage::Cp850}}) {
    for (int b = 0; b < 256; ++b) {
      std::string one(1, static_cast<char>(b));
      std::string there = from == CodePage::Cp850 ? cp850ToCp1252(one) : cp1252ToCp850(one);
      std::string back = to == CodePage::Cp850 ? cp850ToCp1252(there) : cp1252ToCp850(there);
      if (hasCharacter(to, toUnicode(from, static_cast<unsigned char>(b)))) {
        EXPECT_EQ(back, one) << b;
        EXPECT_EQ(toUnicode(to, static_cast<unsigned char>(there[0])), toUnicode(from, static_cast<unsigned char>(b)));
      } else {
        EXPECT_EQ(there, "?") << b;
      }
    }
  }
}

TEST(CodePage, Substitutes) {
  EXPECT_EQ(cp1252ToCp850("\x80 5"), "? 5");      // euro sign: not in 850
  EXPECT_EQ(cp850ToCp1252("\xC9\xCD\xBB"), "???");  // box drawing: not in 1252
  EXPECT_EQ(cp1252ToUtf8("\x80"), "\xE2\x82\xAC");
  EXPECT_EQ(utf8ToCp1252("\xE2\x82\xAC"), "\x80");
  EXPECT_EQ(utf8ToCp1252("\xE2\x82"), "??");           // cut sequence
  EXPECT_EQ(utf8ToCp1252("a\xC0\xAF" "b"), "a??b");    // overlong form of '/'
  EXPECT_EQ(utf8ToCp1252("\xED\xA0\x80"), "???");      // surrogate
  EXPECT_EQ(utf8ToCp850("\xE4\xB8\xAD"), "?");         // a CJK character
  EXPECT_EQ(utf8ToCp850("\xF0\x9F\x98\x80" "x"), "?x");  // outside the BMP
  // The bytes 1252 leaves undefined travel as C1 controls.
  EXPECT_EQ(cp1252ToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");
}

TEST(CodePage, UpperAndLowerCase) {
  EXPECT_EQ(toUpper(CodePage::Cp850, "m\x84rz \x94l \x81" "ber stra\xE1" "e"), "M\x8ERZ \x99L \x9A" "BER STRA\xE1" "E");
  EXPECT_EQ(toLower(CodePage::Cp850, "M\x8ERZ \x99L \x9A" "BER"), "m\x84rz \x94l \x81" "ber");
  EXPECT_EQ(toUpper(CodePage::Cp1252, "m\xE4rz \xF6l \xFC" "ber stra\xDF" "e \xE9t\xE9"), "M\xC4RZ \xD6L \xDC" "BER STRA\xDF" "E \xC9T\xC9");
  EXPECT_EQ(toLower(CodePage::Cp1252, "M\xC4RZ \xD6L \xDC" "BER \x8A\x8C\x9F"), "m\xE4rz \xF6l \xFC" "ber \x9A\x9C\xFF");
  EXPECT_EQ(toUpper(CodePage::Cp850, '\xD5'), '\xD5');  // dotless i has no partner here
  EXPECT_EQ(toUpper(CodePage::Cp1252, '\xB5'), '\xB5');  // micro sign
  EXPECT_EQ(toUpper(CodePage::Cp850, '\x98'), '\x98');  // ÿ: no capital in 850
  // Upper and lower case are each other's inverse for every letter they change.
  for (CodePage cp : {CodePage::Cp850, CodePage::Cp1252}) {
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      char u = toUpper(cp, c);
      if (u != c) {
        EXPECT_EQ(toLower(cp, u), c) << b;
      }
      char l = toLower(cp, c);
      if (l != c) {
        EXPECT_EQ(toUpper(cp, l), c) << b;
      }
    }
  }
  // The case mappings agree between the two code pages where both have the letters.
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string win = cp850ToCp1252(one);
    if (win == "?" && b != '?') continue;
    if (cp1252ToCp850(toUpper(CodePage::Cp1252, win)) == "?") continue;  // ÿ: its capital is 1252 only
    EXPECT_EQ(cp850ToCp1252(toUpper(CodePage::Cp850, one)), toUpper(CodePage::Cp1252, win)) << b;
  }
}

}  // namespace
}  // namespace qx::os
