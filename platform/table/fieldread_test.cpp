// The caller's-loop read of numeric fields (fieldread.h) against strtod:
// every double it gives must have the very bits strtod reads from the
// field's text, whichever way it took (the table of decimals, the
// division, the general way).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "platform/table/fieldread.h"

namespace qx::table {
namespace {

using lang::Value;

// A numeric field at offset in its record (1: right after the flag byte).
Field numericField(int len, int dec, int offset = 1) {
  Field f{{"BETRAG", 'N', len, dec}, offset};
  noteReadForm(f);
  return f;
}

// The record " " + the field's text.
std::string recordOf(const std::string& text) { return " " + text; }
// The same field text after 19 bytes that look like a number's (the
// inline read then loads the 16 bytes ending with the field at once, and
// must not take any of these).
constexpr int kLateOffset = 20;
std::string lateRecordOf(const std::string& text) {
  const std::string before = " 9-1.5-.99.1234-8.70";
  static_assert(kLateOffset == 20);
  return before + text;
}

// The reference: the number strtod reads from the whole text (blanks
// around it), 0 for a text it does not read to its end, as the general way
// has it for a field that holds something else than a number.
double strtodOf(const std::string& text) {
  char* end = nullptr;
  const double d = std::strtod(text.c_str(), &end);
  while (*end == ' ') ++end;
  return *end || !std::isfinite(d) ? 0.0 : d;
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// numberField and readField on the field text give strtod's double (an
// integer where a field without decimals holds a whole number below 10^15),
// and fieldNumber that number (+0 for a whole "-0"), the field right after
// the flag byte and late in its record.
::testing::AssertionResult readsAsStrtod(const std::string& text, int dec) {
  const int len = static_cast<int>(text.size());
  const double want = strtodOf(text);
  for (int offset : {1, kLateOffset}) {
    const Field f = numericField(len, dec, offset);
    const std::string rec = offset == 1 ? recordOf(text) : lateRecordOf(text);
    const bool wantInt = dec == 0 && std::fabs(want) < 1e15 && want == std::floor(want);
    const Value v = numberField(f, rec.data());
    lang::FieldRead r;
    const bool typed = readField(f, rec.data(), r);
    const bool valueOk = v.isNumber() && v.isInteger() == wantInt && v.width() == len &&
                         (wantInt || v.decimals() == dec) && sameBits(v.asDouble(), wantInt ? want + 0.0 : want);
    const bool readOk = typed && (wantInt ? r.kind == lang::FieldRead::Kind::Int && r.i == static_cast<long long>(want)
                                          : r.kind == lang::FieldRead::Kind::Dbl && sameBits(r.d, want));
    const double number = fieldNumber(f, rec.data());
    // (a field put together by hand, its form not classified: the same)
    Field hand = f;
    hand.oneLoadDec = -2;
    const bool numberOk =
        sameBits(number, wantInt ? want + 0.0 : want) && sameBits(fieldNumber(hand, rec.data()), number);
    if (valueOk && readOk && numberOk) continue;
    char b[260];
    std::snprintf(b, sizeof b,
                  "'%s' (%d decimals, offset %d): value %.17g (int %d), typed %.17g, number %.17g, strtod %.17g",
                  text.c_str(), dec, offset, v.asDouble(), v.isInteger(),
                  r.kind == lang::FieldRead::Kind::Int ? static_cast<double>(r.i) : r.d, number, want);
    return ::testing::AssertionFailure() << b;
  }
  return ::testing::AssertionSuccess();
}

// a.b with dec decimals (b below 10^dec), the sign in front, right aligned
// in len places.
std::string fieldText(bool neg, unsigned long long a, unsigned long long b, int dec, int len) {
  char buf[64];
  const int n = dec ? std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", neg ? "-" : "", a, dec, b)
                    : std::snprintf(buf, sizeof buf, "%s%llu", neg ? "-" : "", a);
  return std::string(static_cast<std::size_t>(std::max(0, len - n)), ' ') + buf;
}

// Below twice 10^decimals the sum of the whole part and the decimals'
// table entry is not proven to round as the division does; here every such
// number, of each sign and several widths, is read against strtod (the
// whole parts that round differently take the division).  A read that
// multiplied by 0.01 instead of dividing by 100 fails here (1.14 among
// others).
TEST(FieldRead, EveryNumberWithASmallWholePartReadsAsStrtod) {
#if !(defined(__SSE2__) && defined(__SIZEOF_INT128__))
  GTEST_SKIP() << "the inline read needs SSE2; every number takes the general way";
#endif
  for (int dec = 1; dec <= 3; ++dec) {
    const unsigned long long scale = static_cast<unsigned long long>(fieldread::kPow10[dec]);
    for (unsigned long long a = 0; a < 2 * scale; ++a)
      for (unsigned long long b = 0; b < scale; ++b) {
        const bool neg = (a + b) % 2 != 0;
        const int len = 8 + static_cast<int>((a * 7 + b) % 9);  // 8..16
        ASSERT_TRUE(readsAsStrtod(fieldText(neg, a, b, dec, len), dec));
      }
  }
}

// Every number of the scan bench's field (N 12.2, 0.00 to 999.99), of
// either sign, late in its record and right after the flag byte.
TEST(FieldRead, EveryAmountBelowAThousandReadsAsStrtod) {
  for (unsigned long long a = 0; a < 1000; ++a)
    for (unsigned long long b = 0; b < 100; ++b)
      for (bool neg : {false, true}) ASSERT_TRUE(readsAsStrtod(fieldText(neg, a, b, 2, 12), 2));
}

// Random numbers as the engine writes them, every width the inline read
// takes and some beside (7, 17, 20 places go the general way), 0 to 15
// decimals, any count of digits up to the width (past 2^53 too, which the
// general way reads), either sign.
TEST(FieldRead, RandomWrittenNumbersReadAsStrtod) {
  std::mt19937_64 rng(20270101);
  for (int round = 0; round < 1500000; ++round) {
    static const int widths[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20};
    const int len = widths[rng() % (sizeof widths / sizeof widths[0])];
    const int dec = static_cast<int>(rng() % static_cast<unsigned>(std::min(16, len - 1)));
    const bool neg = rng() % 2 != 0;
    // Room for the digits: the width less the point and the sign.
    const int room = len - (dec ? 1 : 0) - (neg ? 1 : 0);
    const int wholeDigits = room - dec <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(room - dec + 1));
    unsigned long long a = 0, b = 0;
    for (int i = 0; i < wholeDigits && i < 19; ++i) a = a * 10 + rng() % 10;
    for (int i = 0; i < dec; ++i) b = b * 10 + rng() % 10;
    if (dec && wholeDigits == 0 && rng() % 2) {
      // ".25" without a whole digit, as strtod takes it
      std::string t = fieldText(neg, 0, b, dec, 0);
      t.erase(t.find('0'), 1);
      if (static_cast<int>(t.size()) <= len) {
        ASSERT_TRUE(readsAsStrtod(std::string(static_cast<std::size_t>(len) - t.size(), ' ') + t, dec));
        continue;
      }
    }
    const std::string t = fieldText(neg, a, b, dec, len);
    if (static_cast<int>(t.size()) != len) continue;
    ASSERT_TRUE(readsAsStrtod(t, dec));
  }
}

// The edges: a field of blanks only (0, never -0), minus zero, the whole
// parts that take the division and those right above them, the longest
// whole parts of 16 places, numbers around 2^53 and 10^15 without decimals,
// texts not in the written form (the general way: blanks after the digits,
// a point in a field without decimals).
TEST(FieldRead, EdgesReadAsStrtod) {
  struct Case {
    const char* text;
    int dec;
  } cases[] = {
      {"              ", 2}, {"        ", 0},          {"                ", 15}, {"         -0.00", 2},
      {"        -0", 0},     {"     -0.000", 3},       {"          7.99", 2},    {"          8.01", 2},
      {"       -1.14", 2},   {"     31.999", 3},       {"     32.001", 3},      {"       .25", 2},
      {"      -.25", 2},     {"90071992547409.9", 1}, {"90071992547410.0", 1}, {"9007199254740.99", 2},
      {"9007199254741.00", 2}, {"900719925474.099", 3}, {"900719925474.100", 3}, {"9007199254740993", 0},
      {"9007199254740992", 0}, {" 999999999999999", 0}, {"1000000000000000", 0}, {"-99999999999.99", 2},
      {"12345678.9", 1},     {"  0.1", 1},            {"1.5     ", 1},          {"        0.", 0},
      // fields of fewer than 8 places (a record number's)
      {"1234567", 0},        {"-123456", 0},          {"   -0", 0},             {"      -", 0},
      {"  12 ", 0},          {"+12", 0},              {"  1.5", 0},             {"   +7", 0},
      {"0000042", 0},        {"      9", 0},
      // not numbers as the engine writes them: 0, or what the whole text
      // says (a field that overflowed, commas, a sign inside or twice,
      // blanks inside)
      {"************", 2},   {"********", 0},         {"     1,50", 2},         {" 1.234,56", 2},
      {"  12-4.50", 2},      {" -  12.50", 2},        {"  --12.50", 2},         {"  12 4.50", 2},
      {"   12.5 ", 2},       {"  +12.50", 2},         {"   -12.5-", 1},         {" 1234.5678", 3},
      {"  12.34.5", 2},      {"   -.", 0},            {"      -.00", 2},        {"  1.5e3", 1},
      // leading zeros, a lone point, signs and points where the written
      // form has digits, other bytes
      {"000000012.50", 2},   {"-00000012.50", 2},     {"-000000000.00", 2},     {"00000000.001", 3},
      {"           .", 0},   {"         .  ", 2},     {"          . ", 1},      {"        .", 3},
      {"           -", 0},   {"         -.-", 1},     {"      12.-5", 1},       {"    -  .50", 2},
      {"     12.5\t", 1},    {"    \t12.50", 2},      {"     12.50\x01", 3},    {"   12\xB7.50", 2},
      {"\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 0}, {"  123456789012", 0},  {"1234567890123.45", 2},
  };
  for (const Case& c : cases) EXPECT_TRUE(readsAsStrtod(c.text, c.dec));
  // A blank field reads as +0 with decimals, as the integer 0 without.
  const std::string blank = recordOf("              ");
  const Value v = numberField(numericField(14, 2), blank.data());
  EXPECT_FALSE(std::signbit(v.asDouble()));
  EXPECT_FALSE(v.isInteger());
  EXPECT_TRUE(numberField(numericField(14, 0), blank.data()).isInteger());
  const std::string minusZero = recordOf("         -0.00");
  EXPECT_TRUE(std::signbit(numberField(numericField(14, 2), minusZero.data()).asDouble()));
}

// Any bytes in a numeric field, and any bytes in front of it, read as the
// general way reads them (the plain loop over the text and strtod of
// numberFieldDouble, the way every text took before the inline reads):
// fieldNumber, of a classified field and of one put together by hand, the
// typed read and the value give its double to the bit (an integer's +0
// for a whole "-0" without decimals).  The texts are generated: numbers
// as writers write them (leading blanks or zeros, a sign, the point, the
// decimals), then one to three bytes of them replaced or the number moved
// off its place, fields of asterisks (a number too wide), blank and empty
// ones, and bytes of any kind; the bytes in front of the field are digits,
// signs, points and blanks as often as not, which the reads that load the
// 16 bytes ending with the field must leave out.
TEST(FieldRead, AnyBytesReadAsTheGeneralWay) {
  static const char kBytes[] = " 0123456789-+.*,eE\t\x01\xFFx";
  std::mt19937_64 rng(20270103);
  const auto pick = [&] { return kBytes[rng() % (sizeof kBytes - 1)]; };
  const auto digitsOf = [&](int n) {
    unsigned long long v = 0;
    for (int k = 0; k < n && k < 18; ++k) v = v * 10 + rng() % 10;
    return v;
  };
  long checked = 0, written = 0;
  for (int round = 0; round < 400000; ++round) {
    // (mostly the widths the inline reads take, 8 to 16 places)
    const int len = rng() % 4 != 0 ? 8 + static_cast<int>(rng() % 9) : 1 + static_cast<int>(rng() % 20);
    int dec = 0;
    if (len > 2 && rng() % 4 != 0) dec = static_cast<int>(rng() % static_cast<unsigned>(std::min(4, len - 1)));
    else if (len > 1) dec = static_cast<int>(rng() % static_cast<unsigned>(std::min(16, len)));
    std::string text;
    switch (rng() % 6) {
      case 0:
      case 1:
      case 2: {  // a number as written, maybe marred
        const bool neg = rng() % 3 == 0;
        const int room = len - (dec ? 1 : 0) - (neg ? 1 : 0) - dec;
        const int whole = room <= 0 ? 0 : 1 + static_cast<int>(rng() % static_cast<unsigned>(room));
        text = fieldText(neg, digitsOf(whole), digitsOf(dec), dec, len);
        if (rng() % 8 == 0)  // leading zeros instead of blanks
          for (char& c : text) {
            if (c != ' ') break;
            c = '0';
          }
        if (static_cast<int>(text.size()) > len) text.erase(0, text.size() - static_cast<std::size_t>(len));
        const int marks = rng() % 2 ? 0 : 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < marks; ++k) text[rng() % text.size()] = pick();
        if (rng() % 10 == 0) std::rotate(text.begin(), text.begin() + 1, text.end());  // one place left
        break;
      }
      case 3:  // a number too wide for its field, blanks, nothing
        text.assign(static_cast<std::size_t>(len), "* "[rng() % 2]);
        break;
      default:  // any bytes
        for (int k = 0; k < len; ++k) text += pick();
        break;
    }
    ASSERT_EQ(static_cast<int>(text.size()), len);
    for (int offset : {1, kLateOffset, 1 + static_cast<int>(rng() % 24)}) {
      std::string rec(static_cast<std::size_t>(offset), ' ');
      for (std::size_t k = 1; k < rec.size(); ++k) rec[k] = rng() % 2 ? pick() : "0123456789-. "[rng() % 13];
      rec += text;
      rec += pick();  // (a byte after the field that is none of it)
      const Field f = numericField(len, dec, offset);
      Field hand = f;
      hand.oneLoadDec = -2;
      const double d = numberFieldDouble(f, rec.data());
      const double want = wholeValue(f, d) ? static_cast<double>(static_cast<long long>(d)) : d;
      lang::FieldRead r;
      const bool typed = readField(f, rec.data(), r);
      const Value v = numberField(f, rec.data());
      const bool ok = sameBits(fieldNumber(f, rec.data()), want) && sameBits(fieldNumber(hand, rec.data()), want) &&
                      typed && sameBits(numberOf(r), want) && v.isNumber() && sameBits(v.asDouble(), want) &&
                      v.isInteger() == wholeValue(f, d);
      ASSERT_TRUE(ok) << "'" << text << "' (" << len << " places, " << dec << " decimals, offset " << offset
                      << ", bytes in front '" << rec.substr(1, static_cast<std::size_t>(offset) - 1)
                      << "'): general way " << want << ", fieldNumber " << fieldNumber(f, rec.data()) << ", typed "
                      << numberOf(r) << ", value " << v.asDouble();
      ++checked;
      bool isInt;
      long long i;
      double x;
      written += fixedValue(rec.data() + offset, len, dec, offset + len >= 16, isInt, i, x);
    }
  }
  // (both kinds often: texts in the written form, which the inline reads
  // take, and the others)
  EXPECT_GT(written, checked / 4);
  EXPECT_GT(checked - written, checked / 4);
}

}  // namespace
}  // namespace qx::table
