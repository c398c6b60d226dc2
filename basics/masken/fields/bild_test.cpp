// The picture and format rules of the single-line field, as tables.
#include "basics/masken/fields/bild.h"

#include <gtest/gtest.h>

#include "platform/lang/format.h"

namespace qx::fields {
namespace {

// Checks the rules of bild.h through tables of cases, one test for each group of rules: a loop
// feeds each row to the function and compares the result with the row's expected values. A row of
// this type holds the picture, length and exact switch that go into deriveFormat, and the picture,
// length and flags that must come out. The tests share no state, and most loops print the input on
// failure so that the row can be found.
struct PictureCase {
  const char* picture;
  std::optional<int> nFlg;
  bool exact;
  const char* after;
  int flgAfter;
  bool festWert, zeit;
};

// The expected pictures show that the marker stays behind its template. A marker with its own
// length overrides the given one: "D()" turns 3 into 10, and "J()" turns 9 into 1.
TEST(Picture, MarkersRewriteThePictureAndLength) {
  const PictureCase cases[] = {
      {"@!", 5, false, "!!!!! @!", 5, false, false},
      {"D()", 3, false, "99.99.9999 D()", 10, true, false},
      {"xx D() yy", 3, false, "99.99.9999 xx D() yy", 10, true, false},
      {"KW()", 2, false, "99/9999 KW()", 7, true, false},
      {"J()", 9, false, "! J() ", 1, false, false},
      {"P()", 8, false, "!!!!!!!! P()", 8, false, false},
      {"P()", 4, true, "     P()", 4, false, false},
      {"Z()", 9, false, "Z()", 5, true, true},
      {"Z() ", 3, false, "Z() ", 3, true, false},  // only "Z()" exactly is a time
      {"999/+", 6, false, "999   /+", 6, false, false},
      {"99999999/+", 4, false, "9999/+", 4, false, false},
      {"XX-XX", 5, false, "XX-XX", 5, true, false},
      {"XX", 5, false, "XX", 5, false, false},  // past the picture's end nothing is fixed
      {"@E", 6, false, "       @E", 6, false, false},  // free positions: no fixed character
  };
  for (const PictureCase& c : cases) {
    // deriveFormat changes its Format in place and only ever sets lZeit and lFestWert, so each row
    // needs a new one.
    Format f;
    f.cPict = c.picture;
    f.nFlg = c.nFlg;
    // The value is a text, so points in a picture count as fixed characters; for a number they
    // would be taken as the decimal separator.
    deriveFormat(f, Value("abc"), std::nullopt, 0, c.exact);
    EXPECT_EQ(f.cPict, c.after) << c.picture;
    EXPECT_EQ(*f.nFlg, c.flgAfter) << c.picture;
    EXPECT_EQ(f.lFestWert, c.festWert) << c.picture;
    EXPECT_EQ(f.lZeit, c.zeit) << c.picture;
  }
}

TEST(Picture, LengthComesFromMaskTableSizeOrValue) {
  {  // a mask length above 32 sets the buffer; a derived one never does
    Format f;
    f.nFlg = 40;
    deriveFormat(f, Value("x"), std::nullopt, 0, false);
    EXPECT_EQ(f.bufferLength, 40);
    Format g;
    // The 40 comes from the element's size here, not from the mask, and so must leave bufferLength
    // at 0.
    deriveFormat(g, Value("x"), std::nullopt, 40, false);
    EXPECT_EQ(*g.nFlg, 40);
    EXPECT_EQ(g.bufferLength, 0);
  }
  {  // the table field's structure wins over the value's form
    Format f;
    // Without the table, 12.5 would take length and decimals from its own default text.
    deriveFormat(f, Value(12.5), FieldShape{9, 3}, 0, false);
    EXPECT_TRUE(f.lNummerisch);
    EXPECT_EQ(*f.nFlg, 9);
    EXPECT_EQ(*f.nKomma, 3);
  }
  {  // a number alone: its default text form
    Format f;
    deriveFormat(f, lang::valueOfText("12.50"), std::nullopt, 0, false);
    EXPECT_EQ(*f.nKomma, 2);
    // Only a lower bound is checked, because the width of the default text is decided by the lang
    // helpers.
    EXPECT_GT(*f.nFlg, 4);
  }
  {  // an empty binding: length 0, not numeric
    Format f;
    deriveFormat(f, Value(""), std::nullopt, 0, false);
    EXPECT_EQ(*f.nFlg, 0);
    EXPECT_FALSE(f.lNummerisch);
  }
}

TEST(Picture, TimesShowAndStoreWithTheirHour) {
  struct {
    Value held;
    const char* shown;
  } cases[] = {{Value(8.3), " 8:30"}, {Value("0830"), " 8:30"}, {Value("08:30"), " 8:30"}, {Value(12.05), "12:05"},
               {Value(""), " 0:00"}};
  // The number, HHMM and HH:MM forms of half past eight must all show alike, and an empty text
  // shows as midnight.
  for (auto& c : cases) EXPECT_EQ(timeShown(c.held), c.shown);
  EXPECT_EQ(timeHeldText(" 8:30"), "0830");  // never " 830"
  EXPECT_EQ(timeHeldText("10:45"), "1045");
  EXPECT_EQ(timeHeldText("9:4  "), "0904");
  // The minutes become the two decimals, so a quarter past nine is 9.15 and not 9.25.
  EXPECT_DOUBLE_EQ(timeHeldNumber(" 9:15"), 9.15);
}

// The rows cover the three ways digits without a separator are split, each accepted separator, the
// reset of impossible parts and the tens rule, with 9 and ":03" as its exceptions.
TEST(Picture, TimeCompletion) {
  const std::pair<const char*, const char*> cases[] = {
      {"830", " 8:30"}, {"1245", "12:45"}, {"25", " 2:50"},  {"805", " 8:50"}, {"8", " 8:00"},
      {":15", " 0:15"}, {"8,15", " 8:15"}, {"8.15", " 8:15"}, {"25:00", " 0:00"}, {"8:75", " 8:00"},
      {"8:3", " 8:30"}, {"8:03", " 8:03"}, {"8:9", " 8:09"},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(completeTime(in), out) << in;
}

TEST(Picture, DateCompletion) {
  struct {
    const char* typed;
    const char* held;
    bool invalid;
  } cases[] = {
      {"05.  .    ", "20240305", false},  // day alone: month and year of the working date
      {"5 .  .    ", "20240305", false},
      {"05.7 .    ", "20240705", false},  // one-digit month: the working year
      {"01.02.24  ", "20240201", false},  // two-digit year
      {"01.02.0000", "20240201", false},  // year 0000
      {"01.02.1999", "19990201", false},
      {"30.02.2024", "20240230", true},   // stored, yet impossible
      {"31.04.2023", "20230431", true},
      {"29.02.2023", "20230229", true},
      {"29.02.2024", "20240229", false},
      {"  .  .    ", "        ", false},
  };
  for (auto& c : cases) {
    bool invalid = false;
    // The working date is 12.03.2024, so the missing months come out as 03 and the missing years
    // as 2024.
    EXPECT_EQ(completeDate(c.typed, "12.03.2024", invalid), c.held) << c.typed;
    EXPECT_EQ(invalid, c.invalid) << c.typed;
  }
  // The typed 24 and the empty year both lead to 2024, by different branches: 2000 + 24 and the
  // working year. A blank week stays six blanks.
  EXPECT_EQ(completeWeek("12/24  ", "12.03.2024"), "202412");
  EXPECT_EQ(completeWeek("12/    ", "12.03.2024"), "202412");
  EXPECT_EQ(completeWeek("  /    ", "12.03.2024"), "      ");
}

// "1000" is refused at 6 and 2 although it has only four characters, because three places remain
// before the point; at 4 and 0 it fits.
TEST(Picture, NumberLengthLimits) {
  struct {
    const char* text;
    int flg, komma;
    bool exceeded;
  } cases[] = {
      {"999.99", 6, 2, false}, {"1000", 6, 2, true},  {"12.345", 6, 2, true}, {"1234567", 6, 2, true},
      {"-99.99", 6, 2, false}, {"-100", 6, 2, true},  {"12,5", 6, 2, false},  {"12.5", 6, 0, true},
      {"123", 3, 0, false},    {"1000", 4, 0, false},
  };
  for (auto& c : cases) EXPECT_EQ(lengthExceeded(c.text, c.flg, c.komma), c.exceeded) << c.text;
  // 10 - 2 - 1 = 7 nines before the point; with no decimals in the next line all three places are
  // whole digits.
  EXPECT_DOUBLE_EQ(largestNumber(10, 2), 9999999.99999);
  EXPECT_DOUBLE_EQ(largestNumber(3, 0), 999.99999);
}

// 999.995 checks that the rounding happens before the grouping, since the carry adds a digit and a
// point. 1190 in width 3 checks that an amount grows past its width and is not cut.
TEST(Picture, GermanAmountsShowWithPointsAndComma) {
  const struct {
    double v;
    int width, decimals;
    const char* shown;
  } cases[] = {
      {1190, 14, 2, "      1.190,00"}, {0, 8, 2, "    0,00"},          {-1234567.891, 0, 2, "-1.234.567,89"},
      {999.995, 0, 2, "1.000,00"},     {-0.001, 0, 2, "0,00"},          {1190, 3, 0, "1.190"},
      {100000, 0, 2, "100.000,00"},    {12.5, 6, 1, "  12,5"},
  };
  for (const auto& c : cases) EXPECT_EQ(germanAmountText(c.v, c.width, c.decimals), c.shown) << c.v;
}

TEST(Picture, GermanAmountsAreReadOrRefusedNeverGuessed) {
  const struct {
    const char* typed;
    std::optional<double> value;
  } cases[] = {
      {"1.190,00", 1190},   {"1190,00", 1190},      {"1190", 1190},   {" 1.190 ", 1190},  {"1.190,", 1190},
      {",5", 0.5},          {"-1.234.567,89", -1234567.89},           {"", 0},            {"   ", 0},
      {"1190.00", std::nullopt},  // a decimal point is no German amount
      {"1.19", std::nullopt},     {"1.1900", std::nullopt}, {"1234.567", std::nullopt}, {".190", std::nullopt},
      {"1..190", std::nullopt},   {"1,2,3", std::nullopt},  {"12a", std::nullopt},      {"-", std::nullopt},
      {",", std::nullopt},        {"1.190-", std::nullopt}, {"1 190", std::nullopt},
  };
  for (const auto& c : cases) {
    // Names the typed text in failures of all checks below, including the ASSERT.
    SCOPED_TRACE(c.typed);
    const std::optional<double> v = germanAmountOf(c.typed);
    // Must stop the test on a mismatch, since the comparison below reads c.value whenever v holds
    // a number.
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.value);
    }
  }
  EXPECT_EQ(plainAmountText("1.190,5"), "1190.5");
}

// Covers the kept width and leading zeros, texts without digits returned as they are, and steps
// over a year end and back onto a leap day.
TEST(Picture, StringPlusAndDateSteps) {
  EXPECT_EQ(StringPlus("R-0099 ", "+"), "R-0100 ");
  EXPECT_EQ(StringPlus("007", "-"), "006");
  EXPECT_EQ(StringPlus("A9", "+"), "A1");
  EXPECT_EQ(StringPlus("   ", "+"), "   ");
  EXPECT_EQ(StringPlus("ABC", "+"), "ABC");
  EXPECT_EQ(dateStep("31.12.2023", 1), "01.01.2024");
  EXPECT_EQ(dateStep("01.03.2024", -1), "29.02.2024");
  // A blank date is no valid date, so dateStep hands back the shown text unchanged.
  EXPECT_EQ(dateStep("  .  .    ", 1), "  .  .    ");
}

}  // namespace
}  // namespace qx::fields
