/*
 * Checks the text conversions with tables of input and expected output, then the time stamp and
 * the calls by name. Failure messages put the input in brackets so that blanks can be seen.
 */
#include "basics/function/helpers/datum.h"

#include <gtest/gtest.h>

#include "platform/lang/registry.h"

namespace qx {
namespace {

struct Fall {
  const char* in;
  const char* out;
};

TEST(Datum, Datkurz) {
  // Missing digits become zeros once anything is filled in, as in "  .  .2024". A two-digit year
  // gives only six characters, because nothing is padded at the end.
  const Fall cases[] = {
      {"01.02.2024", "20240201"}, {" 1. 2.2024", "20240201"}, {"  .  .    ", "        "},
      {"", "        "},           {"  .  .2024", "20240000"}, {"01.02.24", "240201"},
      {"31.12.1999", "19991231"},
  };
  for (const auto& c : cases) EXPECT_EQ(datkurz(c.in), c.out) << "[" << c.in << "]";
}

TEST(Datum, DatlangAndDatklang) {
  // Characters after the eighth are ignored, and a short key is filled with blanks.
  const Fall lang[] = {
      {"20240201", "01.02.2024"}, {"2024", "  .  .2024"}, {"        ", "          "},
      {"", "          "},         {"2024020199", "01.02.2024"},
  };
  for (const auto& c : lang) EXPECT_EQ(datlang(c.in), c.out) << "[" << c.in << "]";
  const Fall kurz[] = {{"20240201", "01.02.24"}, {"", "        "}, {"        ", "        "}};
  for (const auto& c : kurz) EXPECT_EQ(datklang(c.in), c.out) << "[" << c.in << "]";
}

TEST(Datum, Kalenderwochen) {
  const Fall lang[] = {{"202405", "05/2024"}, {"", "       "}, {"      ", "       "}, {"202452", "52/2024"}};
  for (const auto& c : lang) EXPECT_EQ(KWLang(c.in), c.out) << "[" << c.in << "]";
  // The week is read as a number, so "5 " and " 1" both gain a leading zero.
  const Fall kurz[] = {
      {"05/2024", "202405"}, {"5 /2024", "202405"}, {"  /2024", "      "},
      {"", "      "},        {"52/1999", "199952"}, {" 1/2025", "202501"},
  };
  for (const auto& c : kurz) EXPECT_EQ(KWKurz(c.in), c.out) << "[" << c.in << "]";
}

TEST(Datum, QxZufallIsATimeStamp) {
  const std::string full = QxZufall();
  ASSERT_EQ(full.size(), 21u);
  for (char c : full) EXPECT_TRUE(c >= '0' && c <= '9') << full;
  // The hundredths since midnight agree with the clock text HHMMSS.
  const long h = std::stol(full.substr(8, 2)), m = std::stol(full.substr(10, 2)), s = std::stol(full.substr(12, 2));
  // Dividing by 100 drops the fraction: at 01:00:00 the digits 0360000 give 3600 seconds.
  EXPECT_EQ(std::stol(full.substr(14)) / 100, (h * 60 + m) * 60 + s);
  EXPECT_EQ(QxZufall(5).size(), 5u);
  // The registered name is found regardless of upper or lower case.
  EXPECT_EQ(lang::callFunction("QXZUFALL", {}).text().size(), 21u);
}

TEST(Datum, CalledByName) {
  EXPECT_EQ(lang::callFunction("datkurz", {lang::Value("01.02.2024")}).text(), "20240201");
  EXPECT_EQ(lang::callFunction("DATLANG", {lang::Value("20240201")}).text(), "01.02.2024");
  EXPECT_EQ(lang::callFunction("KwKurz", {lang::Value("05/2024")}).text(), "202405");
}

}  // namespace
}  // namespace qx
