#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/lang/dates.h"
#include "platform/lang/textutil.h"
#include "platform/table/error.h"
#include "platform/table/table.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using lang::Value;
using testing::TempDir;

TEST(DbfFormat, NumberText) {
  struct Case {
    double v;
    int len, dec;
    const char* text;
  } cases[] = {
      {0, 5, 0, "    0"},        {12, 5, 0, "   12"},      {-12, 5, 0, "  -12"},
      {1.5, 6, 2, "  1.50"},     {2.675, 6, 2, "  2.68"},   {-2.675, 6, 2, " -2.68"},
      {0.5, 4, 0, "   1"},       {-0.5, 4, 0, "  -1"},      {0.004, 5, 2, " 0.00"},
      {-0.004, 5, 2, " 0.00"},   {123456, 5, 0, "*****"},   {99.999, 5, 2, "*****"},
      {1e300, 4, 0, "****"},     {12345.678, 10, 3, " 12345.678"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatNumber(c.v, c.len, c.dec), c.text) << c.v;
}

// The field text of random numbers of every width and number of decimals,
// beside the same rounding printed by printf: the digits, the zero-padded
// decimals, the sign and the asterisks of a number too wide.
TEST(DbfFormat, NumberTextMatchesPrintf) {
  auto reference = [](double v, int len, int dec) {
    static const double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    double s = v * pow10[dec];
    s += std::copysign(std::fabs(s) * 4 * DBL_EPSILON, s);
    if (std::fabs(s) >= 9.0e18) return std::string(static_cast<std::size_t>(len), '*');
    long long iv = std::llround(s);
    unsigned long long a = iv < 0 ? 0ULL - static_cast<unsigned long long>(iv) : static_cast<unsigned long long>(iv);
    auto scale = static_cast<unsigned long long>(pow10[dec]);
    char buf[64];
    int n = dec > 0 ? std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", iv < 0 ? "-" : "", a / scale, dec, a % scale)
                    : std::snprintf(buf, sizeof buf, "%s%llu", iv < 0 ? "-" : "", a);
    if (n > len) return std::string(static_cast<std::size_t>(len), '*');
    return std::string(static_cast<std::size_t>(len - n), ' ') + std::string(buf, static_cast<std::size_t>(n));
  };
  std::mt19937_64 rng(1812);
  for (int round = 0; round < 100000; ++round) {
    const int len = 1 + static_cast<int>(rng() % 20);
    const int dec = len > 2 ? static_cast<int>(rng() % std::min(16, len - 1)) : 0;
    double mag = std::pow(10.0, static_cast<double>(rng() % 21) - 2.0);
    double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / 1000000.0 * mag;
    if (round % 7 == 0) v = std::round(v);
    ASSERT_EQ(formatNumber(v, len, dec), reference(v, len, dec)) << v << " " << len << "," << dec;
  }
  EXPECT_EQ(formatNumber(-123456789012.0, 14, 0), " -123456789012");
  EXPECT_EQ(formatNumber(0.05, 5, 3), "0.050");
  EXPECT_EQ(formatNumber(-0.05, 6, 3), "-0.050");
  EXPECT_EQ(formatNumber(-0.05, 5, 3), "*****");
  EXPECT_EQ(formatNumber(1234.5, 7, 1), " 1234.5");
  EXPECT_EQ(formatNumber(std::nan(""), 3, 0), "***");
}

// What a numeric field's text reads as by the strtod rule (numberText);
// integers of fields without decimals stay integers.
Value referenceNumber(const Field& f, const char* rec) {
  double d = numberText(rec + f.offset, f.len);
  if (f.dec == 0 && std::fabs(d) < 1e15 && d == std::floor(d)) return Value::integer(static_cast<std::int64_t>(d), f.len);
  return Value::number(d, f.len, f.dec);
}

// Same type, integer flag, width, decimals and the very same bits.
::testing::AssertionResult sameNumber(const Value& got, const Value& want, const std::string& text) {
  double g = got.asDouble(), w = want.asDouble();
  if (got.isNumber() && got.isInteger() == want.isInteger() && got.width() == want.width() &&
      got.decimals() == want.decimals() && std::memcmp(&g, &w, sizeof g) == 0)
    return ::testing::AssertionSuccess();
  char b[128];
  std::snprintf(b, sizeof b, "'%s': got %.17g (int %d), want %.17g (int %d)", text.c_str(), g, got.isInteger(), w,
                want.isInteger());
  return ::testing::AssertionFailure() << b;
}

Field numericField(int len, int dec) {
  Field f;
  f.name = "N";
  f.type = 'N';
  f.len = len;
  f.dec = dec;
  f.offset = 1;
  return f;
}

TEST(DbfFormat, NumericFieldTexts) {
  struct Case {
    const char* text;
    int dec;
    double want;
    bool integer;
  } cases[] = {
      {"        12", 0, 12, true},          {"       -12", 0, -12, true},
      {"      1.50", 2, 1.5, false},        {"     -0.01", 2, -0.01, false},
      {"      0.10", 2, 0.1, false},        {"     -0.00", 2, -0.0, false},
      {"+3        ", 0, 3, true},           {"       .25", 2, 0.25, false},
      {"        5.", 0, 5, true},           {"      -.75", 2, -0.75, false},
      {"          ", 0, 0, true},           {"**********", 2, 0, false},
      {"     12 34", 0, 0, true},           {"       1e3", 0, 1000, true},
      {"        - ", 0, 0, true},           {"         .", 0, 0, true},
      {"      1.2.", 1, 0, false},          {"  0x1A    ", 0, 26, true},
      {"1234567.891", 3, 1234567.891, false},
      {"9007199254740993", 0, 9007199254740992.0, false},  // past 2^53: read as the nearest double
      {"12345678901234567890", 0, 12345678901234567890.0, false},
      {"0.12345678901234567", 17, 0.12345678901234567, false},
      // Fields of 8 to 16 places: signs, points and blanks where the
      // engine would not write them.
      {"12345678", 0, 12345678, true},      {"  1.2345", 4, 1.2345, false},
      {"    -.25", 2, -0.25, false},        {"-0000.00", 2, -0.0, false},
      {"  +12.50", 2, 12.5, false},         {"1234567890123.45", 2, 1234567890123.45, false},
      {"  - 12.50", 2, 0, false},           {" 12 3.50", 2, 0, false},
      {"  12.3.5", 1, 0, false},            {"    --12", 0, 0, true},
      {"   12.5 ", 1, 12.5, false},         {"  .     5", 6, 0, false},
      {"  12-.50", 2, 0, false},            {"9999999999999999", 0, 1e16, false},
      {"   -9007199254740.99", 2, -9007199254740.99, false},
      // The point on either side of the eighth place of 16, and at the front.
      {"12345678.1234567", 7, 12345678.1234567, false}, {"1234567.12345678", 8, 1234567.12345678, false},
      {"-.12345678901234", 14, -0.12345678901234, false}, {"9007199254740992", 0, 9007199254740992.0, false},
      {"       0", 0, 0, true},               {"      -0", 0, 0, true},
  };
  for (const Case& c : cases) {
    const int len = static_cast<int>(std::strlen(c.text));
    Field f = numericField(len, c.dec);
    std::string rec = " " + std::string(c.text);
    Value v = decodeField(f, rec.data());
    EXPECT_TRUE(sameNumber(v, referenceNumber(f, rec.data()), c.text));
    EXPECT_EQ(v.isInteger(), c.integer) << c.text;
    EXPECT_EQ(v.asDouble(), c.want) << c.text;
  }
}

// The caller's-loop decode (fixedNumber) takes the written form and a field
// of blanks only (a blank record's number: 0, not negative), and leaves
// everything else to the general way with m and the sign untouched.
TEST(DbfFormat, TheInlineDecodeTakesTheWrittenFormAndBlankFields) {
#if !(defined(__SSE2__) && defined(__SIZEOF_INT128__))
  GTEST_SKIP() << "the inline decode needs SSE2; every number takes the general way";
#endif
  struct Case {
    std::string text;
    int dec;
    bool taken;
    std::uint64_t m;
    bool neg;
  } cases[] = {
      {"        ", 0, true, 0, false},           {"              ", 2, true, 0, false},
      {"                ", 15, true, 0, false},  {"         -0.00", 2, true, 0, true},
      {"       12.50", 2, true, 1250, false},    {"      -7", 0, true, 7, true},
      {"      .  ", 2, false, 0, false},         {"        -", 0, false, 0, false},
      {"  12.5   ", 2, false, 0, false},         {"12        ", 0, false, 0, false},
      {"       1,50", 2, false, 0, false},       {"      - 12", 0, false, 0, false},
  };
  for (const Case& c : cases) {
    std::uint64_t m = 99;
    bool neg = true;
    const bool taken = fixedNumber(c.text.data(), static_cast<int>(c.text.size()), c.dec, m, neg);
    EXPECT_EQ(taken, c.taken) << "'" << c.text << "'";
    EXPECT_EQ(m, c.taken ? c.m : 99) << "'" << c.text << "'";
    EXPECT_EQ(neg, c.taken ? c.neg : true) << "'" << c.text << "'";
    // Taken or not, the value is the general way's.
    std::string rec = " " + c.text;
    const Field f = numericField(static_cast<int>(c.text.size()), c.dec);
    ASSERT_TRUE(sameNumber(decodeField(f, rec.data()), referenceNumber(f, rec.data()), c.text));
  }
}

// Random field texts, well formed and not, read exactly as strtod reads them.
TEST(DbfFormat, NumericFieldTextsMatchStrtod) {
  std::mt19937_64 rng(20261217);
  const char alphabet[] = "0123456789      ..--+e*";
  for (int round = 0; round < 300000; ++round) {
    const int len = 1 + static_cast<int>(rng() % 20);
    const int dec = len > 2 ? static_cast<int>(rng() % std::min(16, len - 1)) : 0;
    Field f = numericField(len, dec);
    std::string rec(static_cast<std::size_t>(len) + 1, ' ');
    switch (round % 4) {
      case 0: {  // as the engine writes numbers
        double mag = std::pow(10.0, static_cast<double>(rng() % 19)) / std::pow(10.0, static_cast<double>(dec));
        double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / 1000000.0 * mag;
        std::string t = formatNumber(v, len, dec);
        rec.replace(1, t.size(), t);
        break;
      }
      case 1: {  // digits with a point somewhere, right aligned
        int n = 1 + static_cast<int>(rng() % static_cast<unsigned>(len));
        std::string t;
        for (int i = 0; i < n; ++i) t += static_cast<char>('0' + rng() % 10);
        if (n > 1 && rng() % 2) t[rng() % static_cast<unsigned>(n)] = '.';
        if (static_cast<int>(t.size()) < len && rng() % 3 == 0) t.insert(0, "-");
        rec.replace(static_cast<std::size_t>(len + 1) - t.size(), t.size(), t);
        break;
      }
      case 2:  // anything from the characters a numeric field may hold
        for (int i = 1; i <= len; ++i) rec[static_cast<std::size_t>(i)] = alphabet[rng() % (sizeof alphabet - 1)];
        break;
      default: {  // near the engine's form: blanks, signs and digits, mostly the point in its place
        const char near[] = "0123456789012345678901234567890123456789        -";
        for (int i = 1; i <= len; ++i) rec[static_cast<std::size_t>(i)] = near[rng() % (sizeof near - 1)];
        // Often blanks in front only, as written.
        if (rng() % 2) {
          const int blanks = static_cast<int>(rng() % static_cast<unsigned>(len + 1));
          for (int i = 1; i <= len; ++i) {
            char& c = rec[static_cast<std::size_t>(i)];
            if (i <= blanks) c = ' ';
            else if (c == ' ') c = '7';
          }
        }
        if (dec > 0 && rng() % 8 != 0) rec[static_cast<std::size_t>(len - dec)] = '.';
      }
    }
    ASSERT_TRUE(sameNumber(decodeField(f, rec.data()), referenceNumber(f, rec.data()), rec.substr(1)));
  }
}

// A table whose field texts are written byte by byte, read through
// Table::getField (the path a scan takes): numbers of every width and count
// of decimals, as the engine writes them and not (blanks, signs, bad bytes),
// each the same value as the strtod rule gives; texts, logicals and dates as
// they stand; a field number out of range is an error.  The typed reads
// (readField, fieldNumber) give the same as the values.
TEST(Table, FieldValuesOfEveryWidthReadThroughGetField) {
  TempDir dir;
  Structure s;
  for (int len = 1; len <= 20; ++len)
    for (int dec : {0, 1, 2, 5, 15}) {
      if (dec > 0 && dec > len - 2) continue;
      s.push_back({"N" + std::to_string(len) + "_" + std::to_string(dec), 'N', len, dec});
    }
  const int numbers = static_cast<int>(s.size());
  s.push_back({"NAME", 'C', 20, 0});
  s.push_back({"OPEN", 'L', 1, 0});
  s.push_back({"DAY", 'D', 8, 0});
  s = normaliseStructure(s, Flavor::DBase3);
  Header h = makeHeader(s, Flavor::DBase3, 2026, 12, 18);
  std::mt19937_64 rng(1218);
  const char bad[] = {'*', 'x', '\0', '\xff', '\t', ',', 'e', '+'};
  std::vector<std::string> records;
  for (int n = 0; n < 400; ++n) {
    std::string rec(h.recordLen, ' ');
    for (int i = 0; i < numbers; ++i) {
      const Field& f = h.fields[static_cast<std::size_t>(i)];
      double mag = std::pow(10.0, static_cast<double>(rng() % 19)) / std::pow(10.0, f.dec);
      double v = (static_cast<double>(rng() % 2000001) - 1000000.0) / 1000000.0 * mag;
      std::string t = formatNumber(v, f.len, f.dec);
      switch (n % 5) {
        case 0: t = std::string(static_cast<std::size_t>(f.len), ' '); break;  // blank
        case 1: t[rng() % t.size()] = bad[rng() % sizeof bad]; break;           // one bad byte
        case 2: if (t.find('-') == std::string::npos && t[0] == ' ') t[t.find_first_not_of(' ') - 1] = '-'; break;
        default: break;                                                        // as written
      }
      rec.replace(static_cast<std::size_t>(f.offset), t.size(), t);
    }
    const Field& name = h.fields[static_cast<std::size_t>(numbers)];
    rec.replace(static_cast<std::size_t>(name.offset), 20, "Name " + formatNumber(n, 15, 0));
    rec[static_cast<std::size_t>(h.fields[static_cast<std::size_t>(numbers + 1)].offset)] = "TtYyFfN ?"[n % 9];
    encodeField(h.fields[static_cast<std::size_t>(numbers + 2)], rec.data(), Value::date(lang::julianFromYmd(2026, 1, 1) + n));
    records.push_back(rec);
  }
  h.recCount = static_cast<std::uint32_t>(records.size());
  std::string bytes = encodeHeader(h);
  for (const std::string& r : records) bytes += r;
  testing::writeFile(dir.native("W.DBF"), bytes + "\x1a");
  auto t = Table::open(dir.path("W.DBF"));
  for (std::uint32_t n = 1; n <= t->recCount(); ++n) {
    const char* rec = t->record(n);
    for (int i = 0; i < numbers; ++i) {
      const Field& f = t->fields()[static_cast<std::size_t>(i)];
      ASSERT_TRUE(sameNumber(t->getField(rec, i), referenceNumber(f, rec), std::string(rec + f.offset, static_cast<std::size_t>(f.len))))
          << f.name << " of record " << n;
      // the typed read: the same number (sign of zero included), integer where the value is one
      lang::FieldRead r;
      ASSERT_TRUE(readField(f, rec, r)) << f.name;
      const Value v = t->getField(rec, i);
      ASSERT_EQ(r.kind == lang::FieldRead::Kind::Int, v.isInteger()) << f.name << " of record " << n;
      const double d = numberOf(r);
      ASSERT_TRUE(d == v.asDouble() && std::signbit(d) == std::signbit(v.asDouble()))
          << f.name << " of record " << n << ": " << d << " against " << v.asDouble();
      ASSERT_EQ(fieldNumber(f, rec), d);
    }
    EXPECT_EQ(t->getField(rec, numbers).text(), "Name " + formatNumber(n - 1, 15, 0));
    EXPECT_EQ(t->getField(rec, numbers + 1).logical(), (n - 1) % 9 < 4) << n;
    EXPECT_EQ(t->getField(rec, numbers + 2).julian(), lang::julianFromYmd(2026, 1, 1) + static_cast<std::int32_t>(n - 1));
    lang::FieldRead r;
    ASSERT_TRUE(readField(t->fields()[static_cast<std::size_t>(numbers)], rec, r));
    EXPECT_EQ(r.kind, lang::FieldRead::Kind::Txt);
    EXPECT_EQ(std::string(r.p, r.n), "Name " + formatNumber(n - 1, 15, 0));
    ASSERT_TRUE(readField(t->fields()[static_cast<std::size_t>(numbers + 1)], rec, r));
    EXPECT_EQ(r.kind, lang::FieldRead::Kind::Log);
    EXPECT_EQ(r.b, (n - 1) % 9 < 4) << n;
    ASSERT_TRUE(readField(t->fields()[static_cast<std::size_t>(numbers + 2)], rec, r));
    EXPECT_EQ(r.kind, lang::FieldRead::Kind::Date);
    EXPECT_EQ(r.i, lang::julianFromYmd(2026, 1, 1) + static_cast<std::int32_t>(n - 1));
    EXPECT_EQ(fieldNumber(t->fields()[static_cast<std::size_t>(numbers)], rec), 0.0) << "a text is no number";
  }
  EXPECT_THROW(t->getField(t->record(1), -1), TableError);
  EXPECT_THROW(t->getField(t->record(1), t->fieldCount()), TableError);
}

// A table over several cache blocks, AMOUNT N12.2 and NAME C9: record n
// holds amount(n) and n; the last of its blocks half full.
struct BlocksTable {
  Header h = makeHeader(normaliseStructure({{"AMOUNT", 'N', 12, 2}, {"NAME", 'C', 9, 0}}, Flavor::DBase3),
                        Flavor::DBase3, 2026, 12, 18);
  const std::uint32_t perBlock = 65536 / h.recordLen;
  const std::uint32_t first = perBlock * 5 + perBlock / 2;  // records in the file
  static double amount(std::uint32_t n) { return (n % 2 ? -1.0 : 1.0) * (n * 7 % 1000003) / 100.0; }
  std::string rec(std::uint32_t n) const {
    std::string r(h.recordLen, ' ');
    encodeField(h.fields[0], r.data(), Value::number(amount(n), 12, 2));
    encodeField(h.fields[1], r.data(), Value(std::to_string(n)));
    return r;
  }
  void write(const std::string& native) {
    h.recCount = first;
    std::string bytes = encodeHeader(h);
    for (std::uint32_t n = 1; n <= first; ++n) bytes += rec(n);
    testing::writeFile(native, bytes + "\x1a");
  }
};

// Records read one after the other across many cache blocks, the first and
// last of each block included, while another handle appends: records past
// the count this handle knows are read fresh, also those that land in the
// block it holds only in part.
TEST(Table, ScanAcrossBlocksSeesRecordsAnotherHandleAppends) {
  TempDir dir;
  const std::string path = dir.path("S.DBF");
  BlocksTable b;
  b.write(dir.native("S.DBF"));
  const std::uint32_t perBlock = b.perBlock, first = b.first;
  auto amount = BlocksTable::amount;
  auto rec = [&](std::uint32_t n) { return b.rec(n); };
  auto reader = Table::open(path);
  auto writer = Table::open(path);
  const std::uint32_t total = first + perBlock + 3;
  double sum = 0, want = 0;
  for (std::uint32_t n = 1; n <= total; ++n) {
    if (n == first / 2) {
      // Half way through the scan the other handle appends on.
      for (std::uint32_t k = first + 1; k <= total; ++k) ASSERT_EQ(writer->appendRecord(rec(k).data()), k);
      writer->unlockAll();
    }
    const char* r = reader->record(n);
    const Value v = reader->getField(r, 0);
    ASSERT_EQ(v.asDouble(), amount(n)) << n;
    ASSERT_EQ(reader->getField(r, 1).text(), (std::to_string(n) + "         ").substr(0, 9)) << n;
    sum += v.asDouble();
    want += amount(n);
  }
  EXPECT_EQ(sum, want);
  EXPECT_EQ(reader->recCount(), total);
}

// A scan a block at a time (Table::records) sees every record as record()
// gives it: the first and last of each block, records another handle
// appended after the count this handle knew, records read alone after
// scattered reads, and an exclusive handle's appends not yet written.
TEST(Table, RecordsByTheBlockAreTheRecordsOneByOne) {
  TempDir dir;
  const std::string path = dir.path("B.DBF");
  BlocksTable b;
  b.write(dir.native("B.DBF"));
  const Header& h = b.h;
  const std::uint32_t perBlock = b.perBlock, first = b.first;
  auto rec = [&](std::uint32_t n) { return b.rec(n); };
  // The records from..to a block at a time; the number of calls.
  auto scan = [&](Table& t, std::uint32_t from, std::uint32_t to) {
    std::uint32_t calls = 0;
    for (std::uint32_t n = from; n <= to; ++calls) {
      std::uint32_t count = 0;
      const char* p = t.records(n, count);
      EXPECT_GE(count, 1u) << n;
      count = std::max(1u, std::min(count, to - n + 1));
      for (std::uint32_t k = 0; k < count; ++k) {
        if (std::string(p + std::size_t{k} * h.recordLen, h.recordLen) != rec(n + k)) {
          ADD_FAILURE() << "record " << n + k << " read from record " << n;
          return calls;
        }
      }
      n += count;
    }
    return calls;
  };
  auto reader = Table::open(path);
  const std::uint32_t calls = scan(*reader, 1, first);
  EXPECT_LE(calls, 6u + 16u);  // a block a call once the scan is a run
  EXPECT_GE(calls, 6u);
  // Another handle appends past the count the reader knows.
  auto writer = Table::open(path);
  const std::uint32_t total = first + perBlock + 3;
  for (std::uint32_t k = first + 1; k <= total; ++k) ASSERT_EQ(writer->appendRecord(rec(k).data()), k);
  writer->unlockAll();
  scan(*reader, first - 2, total);
  // Scattered reads first: records read alone, then the scan.
  auto other = Table::open(path);
  for (std::uint32_t n : {7u, perBlock + 3, 3 * perBlock - 1}) ASSERT_EQ(std::string(other->record(n), h.recordLen), rec(n));
  scan(*other, 1, total);
  // An exclusive handle's appends, held in memory until written.
  writer.reset();
  reader.reset();
  other.reset();
  OpenOptions alone;
  alone.shared = false;
  auto own = Table::open(path, alone);
  for (std::uint32_t k = total + 1; k <= total + 40; ++k) ASSERT_EQ(own->appendRecord(rec(k).data()), k);
  scan(*own, total - perBlock, total + 40);
}

// Fields by name: letters in any case and blanks left out; a name of ten
// characters, and names one a prefix of another, each find their own
// field and no other; a name one longer or shorter finds none.  A header
// from elsewhere may hold a name of eleven characters.  Two hundred fields
// each find their own.
TEST(Table, FieldsByNameIgnoreCaseAndBlanksAndNeverTakeAPrefix) {
  TempDir dir;
  const std::string path = dir.path("NAMES.DBF");
  Table::create(path, {{"KONTO", 'C', 5, 0}, {"KONTO1", 'C', 5, 0}, {"KONTO12", 'C', 5, 0}, {"KONT", 'C', 5, 0},
                       {"K", 'C', 1, 0}, {"ABCDEFGHIJ", 'N', 9, 2}, {"ABCDEFGHI", 'C', 3, 0}, {"BETRAG_S", 'N', 9, 2},
                       {"BETRAG", 'N', 9, 2}});
  auto t = Table::open(path);
  const std::vector<std::pair<std::string, int>> cases = {
      {"KONTO", 0},      {"konto", 0},       {"Konto1", 1},     {" KONTO 12 ", 2}, {"kont", 3},
      {"k", 4},          {"ABCDEFGHIJ", 5},  {"abcdefghij", 5}, {"ABCDEFGHI", 6},  {"ABCDEFGHIJK", -1},
      {"ABCDEFGH", -1},  {"BETRAG", 8},      {"betrag_s", 7},   {"BETRAG_", -1},   {"BETRA", -1},
      {"KONTO123", -1},  {"", -1},           {"   ", -1},       {"KONTOX", -1},    {"ÄBCDEFGHIJ", -1},
      {"a very long name beyond every field", -1}};
  for (const auto& [name, want] : cases) EXPECT_EQ(t->fieldIndex(name), want) << "'" << name << "'";
  t.reset();

  // A header written elsewhere: eleven characters.
  Header h = makeHeader(normaliseStructure({{"A", 'C', 2, 0}, {"B", 'C', 2, 0}, {"C", 'C', 2, 0}}, Flavor::DBase3),
                        Flavor::DBase3, 2026, 1, 1);
  h.fields[0].name = "ELEVENCHAR";
  h.fields[1].name = "ELEVENCHAR";
  h.fields[2].name = "ELEVENCHAR";
  {
    std::string bytes = encodeHeader(h);  // (ten characters a name; the eleventh put in its place)
    bytes[kDescriptorSize + 10] = 'S';
    bytes[kDescriptorSize * 3 + 10] = 'Z';
    bytes.push_back(0x1A);
    std::ofstream f(dir.native("FOREIGN.DBF"), std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  auto foreign = Table::open(dir.path("FOREIGN.DBF"));
  EXPECT_EQ(foreign->fieldIndex("elevenchars"), 0);
  EXPECT_EQ(foreign->fieldIndex("ELEVENCHAR"), 1);
  EXPECT_EQ(foreign->fieldIndex("Eleven CharZ"), 2);
  EXPECT_EQ(foreign->fieldIndex("ELEVENCHARSX"), -1);
  EXPECT_EQ(foreign->fieldIndex("ELEVENCHARX"), -1);

  Structure many;
  for (int i = 1; i <= 200; ++i) many.push_back({"F" + std::to_string(i), 'C', 1, 0});
  Table::create(dir.path("MANY.DBF"), many);
  auto m = Table::open(dir.path("MANY.DBF"));
  for (int i = 1; i <= 200; ++i) {
    ASSERT_EQ(m->fieldIndex("F" + std::to_string(i)), i - 1) << i;
    ASSERT_EQ(m->fieldIndex("f" + std::to_string(i)), i - 1) << i;
  }
  EXPECT_EQ(m->fieldIndex("F0"), -1);
  EXPECT_EQ(m->fieldIndex("F201"), -1);
}

TEST(DbfFormat, StructureChecks) {
  EXPECT_THROW(normaliseStructure({}, Flavor::DBase3), TableError);
  EXPECT_THROW(normaliseStructure({{"1ABC", 'C', 5, 0}}, Flavor::DBase3), TableError);
  EXPECT_THROW(normaliseStructure({{"ELEVENCHARS", 'C', 5, 0}}, Flavor::DBase3), TableError);
  EXPECT_THROW(normaliseStructure({{"A", 'C', 5, 0}, {"a", 'N', 5, 0}}, Flavor::DBase3), TableError);
  EXPECT_THROW(normaliseStructure({{"A", 'X', 5, 0}}, Flavor::DBase3), TableError);
  EXPECT_THROW(normaliseStructure({{"A", 'N', 5, 4}}, Flavor::DBase3), TableError);
  EXPECT_THROW(normaliseStructure({{"A", 'F', 5, 0}}, Flavor::DBase3), TableError);
  Structure s = normaliseStructure({{"name", 'c', 20, 0}, {"d", 'D', 0, 0}, {"m", 'M', 0, 0}}, Flavor::DBase3);
  EXPECT_EQ(s[0].name, "NAME");
  EXPECT_EQ(s[0].type, 'C');
  EXPECT_EQ(s[1].len, 8);
  EXPECT_EQ(s[2].len, 10);
}

Header sampleHeader(std::uint32_t count) {
  Header h = makeHeader(normaliseStructure({{"A", 'C', 3, 0}, {"B", 'N', 4, 1}}, Flavor::DBase3),
                        Flavor::DBase3, 2026, 12, 17);
  h.recCount = count;
  return h;
}

TEST(DbfFormat, HeaderBytes) {
  std::string b = encodeHeader(sampleHeader(2));
  ASSERT_EQ(b.size(), 32u + 2 * 32 + 1);
  EXPECT_EQ(static_cast<unsigned char>(b[0]), 0x03);
  EXPECT_EQ(b[1], 126);  // 2026 - 1900
  EXPECT_EQ(b[2], 12);
  EXPECT_EQ(b[3], 17);
  EXPECT_EQ(b[4], 2);
  EXPECT_EQ(b[8], 97);  // header length
  EXPECT_EQ(b[10], 8);  // record length
  EXPECT_EQ(b.substr(32, 2), std::string("A\0", 2));
  EXPECT_EQ(b[32 + 11], 'C');
  EXPECT_EQ(b[64 + 16], 4);
  EXPECT_EQ(b[64 + 17], 1);
  EXPECT_EQ(b.back(), 0x0D);
  std::string file = b + "*abc 1.5 xyz-2.0\x1a";
  Header h = decodeHeader(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                          static_cast<std::int64_t>(file.size()), "T.DBF");
  EXPECT_EQ(h.recCount, 2u);
  ASSERT_EQ(h.fields.size(), 2u);
  EXPECT_EQ(h.fields[1].offset, 4);
  EXPECT_EQ(h.year, 2026);
  const char* rec2 = file.data() + h.headerLen + h.recordLen;
  EXPECT_EQ(decodeField(h.fields[0], rec2).text(), "xyz");
  EXPECT_DOUBLE_EQ(decodeField(h.fields[1], rec2).asDouble(), -2.0);
}

TEST(DbfFormat, ValuesThatDoNotFitTheFieldAreRefused) {
  const Field n{{"AMOUNT", 'N', 6, 2}, 1};
  const Field d{{"BOOKED", 'D', 8, 0}, 7};
  struct Case {
    const Field& f;
    Value v;
  } cases[] = {
      {n, Value(1000)},                                // "1000.00" needs 7 places
      {n, Value(-100.5)},
      {n, Value(999.995)},                             // rounds to 1000.00
      {n, Value(1e300)},
      {d, Value::date(lang::kLastJulian + 1)},         // past 31.12.9999
      {d, Value::date(lang::kFirstJulian - 1)},
  };
  for (const Case& c : cases) {
    std::string rec(15, '#');
    try {
      encodeField(c.f, rec.data(), c.v);
      ADD_FAILURE() << c.f.name << ": no error for " << c.v.asDouble();
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::DataWidth) << c.f.name;
    }
    EXPECT_EQ(rec, std::string(15, '#')) << "the record is left as it was";
  }
  std::string rec(15, ' ');
  encodeField(n, rec.data(), Value(999.99));
  encodeField(d, rec.data(), Value::date(lang::kLastJulian));
  EXPECT_EQ(rec, " 999.9999991231");
}

TEST(DbfFormat, DamagedHeadersGiveErrors) {
  std::string good = encodeHeader(sampleHeader(1)) + "*abc 1.5\x1a";
  auto decode = [](const std::string& f) {
    return decodeHeader(reinterpret_cast<const std::uint8_t*>(f.data()), f.size(),
                        static_cast<std::int64_t>(f.size()), "T.DBF");
  };
  EXPECT_NO_THROW(decode(good));
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string wrongLen = good;
  wrongLen[8] = 40;  // header length cuts through the descriptors
  std::string longLen = good;
  longLen[8] = static_cast<char>(200);  // header length beyond the file
  std::string oneTooLong = good;
  oneTooLong[8] = static_cast<char>(oneTooLong[8] + 1);  // every record would be read one byte shifted
  std::string oneTooShort = good;
  oneTooShort[8] = static_cast<char>(oneTooShort[8] - 1);  // ends before the terminator
  std::string countBeyond = good;
  countBeyond[4] = 5;
  std::string recLen = good;
  recLen[10] = 9;
  std::string version = good;
  version[0] = 0x42;
  std::string noTerminator = good;
  noTerminator[96] = 'X';
  Case cases[] = {{"truncated header", good.substr(0, 20)},
                  {"truncated descriptors", good.substr(0, 50)},
                  {"wrong header length", wrongLen},
                  {"header length one too large", oneTooLong},
                  {"header length one too small", oneTooShort},
                  {"header length beyond file", longLen},
                  {"record count beyond end", countBeyond},
                  {"record length mismatch", recLen},
                  {"unknown version", version},
                  {"missing terminator", noTerminator}};
  for (const Case& c : cases) {
    try {
      decode(c.bytes);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Corruption) << c.what;
      EXPECT_NE(std::string(e.what()).find("damaged table"), std::string::npos) << c.what;
    }
  }
  try {
    decode(oneTooLong);
  } catch (const TableError& e) {
    EXPECT_NE(std::string(e.what()).find("damaged table (wrong header length)"), std::string::npos) << e.what();
  }
}

TEST(DbfFormat, FoxProBacklinkAreaIsPartOfTheHeader) {
  // FoxPro writers leave 263 bytes after the terminator; the records follow them.
  Header h = sampleHeader(1);
  h.version = 0xF5;
  h.flavor = Flavor::FoxPro;
  std::string head = encodeHeader(h);
  const std::size_t len = head.size() + kFoxProBacklink;
  head.append(kFoxProBacklink, '\0');
  head[8] = static_cast<char>(len & 0xff);
  head[9] = static_cast<char>(len >> 8);
  std::string file = head + "*abc 1.5\x1a";
  Header got = decodeHeader(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                            static_cast<std::int64_t>(file.size()), "F.DBF");
  EXPECT_EQ(got.headerLen, len);
  // The same area in a dBase III header is no backlink: refused.
  file[0] = 0x03;
  EXPECT_THROW(decodeHeader(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                            static_cast<std::int64_t>(file.size()), "F.DBF"),
               TableError);
}

Structure everyType(Flavor f) {
  Structure s = {{"NAME", 'C', 12, 0}, {"AMOUNT", 'N', 12, 2}, {"COUNT", 'N', 6, 0},
                 {"BOOKED", 'D', 8, 0}, {"OPEN", 'L', 1, 0},  {"NOTE", 'M', 10, 0}};
  if (f == Flavor::FoxPro) s.push_back({"RATE", 'F', 10, 4});
  return s;
}

class RoundTrip : public ::testing::TestWithParam<Flavor> {};

TEST_P(RoundTrip, EveryFieldType) {
  TempDir dir;
  const Flavor flavor = GetParam();
  const std::string path = dir.path("ROUND.DBF");
  Table::create(path, everyType(flavor), flavor);
  std::string longMemo;
  for (int i = 0; i < 300; ++i) longMemo += "line " + std::to_string(i) + "\r\n";
  const std::int32_t day = lang::julianFromYmd(2026, 2, 28);
  {
    OpenOptions o;
    o.shared = false;
    o.flavor = flavor;
    auto t = Table::open(path, o);
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, Value("Müller"));
    t->putField(r.data(), 1, Value(-1234.5));
    t->putField(r.data(), 2, Value(42));
    t->putField(r.data(), 3, Value::date(day));
    t->putField(r.data(), 4, Value(true));
    t->putField(r.data(), 5, Value::memo(longMemo));
    if (flavor == Flavor::FoxPro) t->putField(r.data(), 6, Value(3.14159));
    EXPECT_EQ(t->appendRecord(r.data()), 1u);
    std::string b = t->blankRecord();
    EXPECT_EQ(t->appendRecord(b.data()), 2u);
    EXPECT_THROW(t->putField(r.data(), 1, Value("text")), TableError);
    EXPECT_THROW(t->putField(r.data(), 3, Value("20260101")), TableError);
  }
  std::string bytes = testing::readFile(dir.native("ROUND.DBF"));
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), flavor == Flavor::FoxPro ? 0xF5 : 0x83);
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes.back(), 0x1A);
  OpenOptions o;
  o.flavor = flavor;
  auto t = Table::open(path, o);
  ASSERT_EQ(t->recCount(), 2u);
  ASSERT_NE(t->memo(), nullptr);
  EXPECT_EQ(t->memo()->kind(), flavor == Flavor::FoxPro ? MemoKind::Fpt : MemoKind::Dbt);
  Record r(*t, 1, t->record(1));
  EXPECT_EQ(r.field("NAME").text(), "Müller" + std::string(12 - std::strlen("Müller"), ' '));
  EXPECT_DOUBLE_EQ(r.field(1).asDouble(), -1234.5);
  EXPECT_EQ(r.field(1).decimals(), 2);
  EXPECT_TRUE(r.field(2).isInteger());
  EXPECT_EQ(r.field(2).asInt(), 42);
  EXPECT_EQ(r.field("booked").julian(), day);
  EXPECT_TRUE(r.field(4).logical());
  EXPECT_EQ(r.field(5).type(), lang::Type::Memo);
  EXPECT_EQ(r.field(5).text(), longMemo);
  if (flavor == Flavor::FoxPro) {
    EXPECT_DOUBLE_EQ(r.field(6).asDouble(), 3.1416);
  }
  Record blank(*t, 2, t->record(2));
  EXPECT_EQ(blank.field(0).text(), std::string(12, ' '));
  EXPECT_EQ(blank.field(1).asDouble(), 0);
  EXPECT_EQ(blank.field(3).julian(), 0);
  EXPECT_FALSE(blank.field(4).logical());
  EXPECT_EQ(blank.field(5).text(), "");
}

INSTANTIATE_TEST_SUITE_P(Flavors, RoundTrip, ::testing::Values(Flavor::DBase3, Flavor::FoxPro));

TEST(Memo, RewriteInPlaceWhenItFitsElseAtTheEnd) {
  for (Flavor flavor : {Flavor::DBase3, Flavor::FoxPro}) {
    TempDir dir;
    const std::string path = dir.path("M.DBF");
    Table::create(path, {{"NOTE", 'M', 10, 0}, {"X", 'C', 1, 0}}, flavor);
    OpenOptions o;
    o.shared = false;
    o.flavor = flavor;
    auto t = Table::open(path, o);
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, Value(std::string(600, 'a')));
    t->appendRecord(r.data());
    std::uint32_t first = memoBlock(t->fields()[0], r.data());
    t->putField(r.data(), 0, Value(std::string("short")));
    EXPECT_EQ(memoBlock(t->fields()[0], r.data()), first);
    t->putField(r.data(), 0, Value(std::string(5000, 'b')));
    std::uint32_t moved = memoBlock(t->fields()[0], r.data());
    EXPECT_GT(moved, first);
    t->writeRecord(1, r.data());
    EXPECT_EQ(t->getField(t->record(1), 0).text(), std::string(5000, 'b'));
    t->putField(r.data(), 0, Value(std::string()));
    EXPECT_EQ(memoBlock(t->fields()[0], r.data()), 0u);
  }
}

TEST(Memo, DamagedMemoGivesError) {
  TempDir dir;
  const std::string path = dir.path("M.DBF");
  Table::create(path, {{"NOTE", 'M', 10, 0}}, Flavor::DBase3);
  {
    auto t = Table::open(path, OpenOptions{false});
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, Value(std::string("hello")));
    t->appendRecord(r.data());
    putMemoBlock(t->fields()[0], r.data(), 999);  // beyond the memo file
    t->appendRecord(r.data());
  }
  std::string dbt = testing::readFile(dir.native("M.DBT"));
  // Remove the end marks of the first memo: a memo without end is damage.
  std::string cut = dbt.substr(0, 512 + 5);
  testing::writeFile(dir.native("M.DBT"), cut);
  auto t = Table::open(path);
  EXPECT_THROW(t->getField(t->record(1), 0), TableError);
  EXPECT_THROW(t->getField(t->record(2), 0), TableError);
}

TEST(Table, OpenErrorsAndDamage) {
  TempDir dir;
  EXPECT_THROW(Table::open(dir.path("NONE.DBF")), TableError);
  const std::string path = dir.path("D.DBF");
  Table::create(path, {{"A", 'C', 4, 0}});
  {
    auto t = Table::open(path, OpenOptions{false});
    std::string r = t->blankRecord();
    for (int i = 0; i < 3; ++i) t->appendRecord(r.data());
  }
  std::string good = testing::readFile(dir.native("D.DBF"));
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {{"empty file", ""},
               {"truncated header", good.substr(0, 30)},
               {"records cut off", good.substr(0, good.size() - 4)}};
  for (const Case& c : cases) {
    testing::writeFile(dir.native("D.DBF"), c.bytes);
    try {
      Table::open(path);
      ADD_FAILURE() << c.what;
    } catch (const TableError& e) {
      EXPECT_EQ(e.kind(), ErrorKind::Corruption) << c.what;
      EXPECT_EQ(e.genCode(), 32) << c.what;
    }
  }
  // Missing memo file.
  Table::create(dir.path("MM.DBF"), {{"N", 'M', 10, 0}});
  std::filesystem::remove(dir.native("MM.DBT"));
  EXPECT_THROW(Table::open(dir.path("MM.DBF")), TableError);
}

TEST(Table, PartialRecordOfAKilledAppendIsIgnored) {
  TempDir dir;
  const std::string path = dir.path("K.DBF");
  Table::create(path, {{"A", 'C', 10, 0}});
  {
    auto t = Table::open(path, OpenOptions{false});
    std::string r = t->blankRecord();
    for (const char* v : {"one", "two"}) {
      t->putField(r.data(), 0, Value(v));
      t->appendRecord(r.data());
    }
  }
  // A process died after writing part of record 3, before raising the count.
  std::string bytes = testing::readFile(dir.native("K.DBF"));
  bytes.pop_back();  // the end-of-file mark
  bytes += " thr";
  testing::writeFile(dir.native("K.DBF"), bytes);
  auto t = Table::open(path);
  ASSERT_EQ(t->recCount(), 2u);
  EXPECT_EQ(t->getField(t->record(2), 0).text(), "two       ");
  EXPECT_THROW(t->record(3), TableError);
  std::string r = t->blankRecord();
  t->putField(r.data(), 0, Value("three"));
  EXPECT_EQ(t->appendRecord(r.data()), 3u);
  t->unlockAll();
  auto again = Table::open(path);
  EXPECT_EQ(again->getField(again->record(3), 0).text(), "three     ");
  std::string after = testing::readFile(dir.native("K.DBF"));
  EXPECT_EQ(after.size(), again->header().headerLen + 3 * 11u + 1);
  EXPECT_EQ(after.back(), 0x1A);
}

// An exclusive handle writes its appended records in large pieces: what it
// reads, changes and commits is what the file holds afterwards.
TEST(Table, ExclusiveAppendsReadBackAndReachTheFile) {
  TempDir dir;
  const std::string path = dir.path("X.DBF");
  Table::create(path, {{"A", 'C', 10, 0}, {"N", 'N', 8, 0}});
  constexpr std::uint32_t kCount = 40000;  // several pieces
  auto headerCount = [&] {
    std::string b = testing::readFile(dir.native("X.DBF"));
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[4]) | static_cast<unsigned char>(b[5]) << 8 |
                                      static_cast<unsigned char>(b[6]) << 16 | static_cast<unsigned char>(b[7]) << 24);
  };
  {
    auto t = Table::open(path, OpenOptions{false});
    std::string r = t->blankRecord();
    for (std::uint32_t i = 1; i <= kCount; ++i) {
      t->putField(r.data(), 1, Value(static_cast<long long>(i)));
      ASSERT_EQ(t->appendRecord(r.data()), i);
      if (i == 7) {  // a record read back while it is still in memory
        EXPECT_EQ(t->getField(t->record(7), 1).asInt(), 7);
      }
    }
    EXPECT_LE(headerCount(), kCount);
    for (std::uint32_t n : {5u, kCount - 1}) {  // one written already, one not yet
      std::string rec(t->record(n), t->recordLength());
      t->putField(rec.data(), 0, Value("changed"));
      t->writeRecord(n, rec.data());
    }
    for (std::uint32_t n = 1; n <= kCount; ++n) ASSERT_EQ(t->getField(t->record(n), 1).asInt(), n);
    t->commit();
    EXPECT_EQ(headerCount(), kCount);
    std::string r2 = t->blankRecord();
    t->putField(r2.data(), 1, Value(static_cast<long long>(kCount + 1)));
    EXPECT_EQ(t->appendRecord(r2.data()), kCount + 1);
  }  // closing writes the last record and the count
  EXPECT_EQ(headerCount(), kCount + 1);
  auto t = Table::open(path);
  ASSERT_EQ(t->recCount(), kCount + 1);
  for (std::uint32_t n = 1; n <= kCount + 1; ++n) ASSERT_EQ(t->getField(t->record(n), 1).asInt(), n);
  EXPECT_EQ(t->getField(t->record(5), 0).text(), "changed   ");
  EXPECT_EQ(t->getField(t->record(kCount - 1), 0).text(), "changed   ");
  EXPECT_EQ(t->getField(t->record(6), 0).text(), std::string(10, ' '));
  std::string bytes = testing::readFile(dir.native("X.DBF"));
  EXPECT_EQ(bytes.size(), t->header().headerLen + (kCount + 1) * t->recordLength() + 1);
  EXPECT_EQ(bytes.back(), 0x1A);
}

TEST(Table, ZapAndPack) {
  TempDir dir;
  const std::string path = dir.path("P.DBF");
  Table::create(path, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}});
  auto shared = Table::open(path);
  EXPECT_THROW(shared->pack(), TableError);
  EXPECT_THROW(shared->zap(), TableError);
  ASSERT_TRUE(shared->lockFile());
  EXPECT_THROW(shared->pack(), TableError);
  shared.reset();
  auto t = Table::open(path, OpenOptions{false});
  for (int i = 1; i <= 10; ++i) {
    std::string r = t->blankRecord();
    t->putField(r.data(), 0, Value(i));
    t->putField(r.data(), 1, Value("memo " + std::to_string(i)));
    Table::setDeleted(r.data(), i % 3 == 0);
    t->appendRecord(r.data());
  }
  t->pack();
  ASSERT_EQ(t->recCount(), 7u);
  std::vector<int> kept;
  for (std::uint32_t n = 1; n <= t->recCount(); ++n) {
    kept.push_back(static_cast<int>(t->getField(t->record(n), 0).asInt()));
    EXPECT_EQ(t->getField(t->record(n), 1).text(), "memo " + std::to_string(kept.back()));
  }
  EXPECT_EQ(kept, (std::vector<int>{1, 2, 4, 5, 7, 8, 10}));
  t->copyStructure(dir.path("COPY.DBF"));
  {
    auto copy = Table::open(dir.path("COPY.DBF"));
    EXPECT_EQ(copy->recCount(), 0u);
    ASSERT_EQ(copy->fieldCount(), 2);
    EXPECT_EQ(copy->fields()[1].type, 'M');
    EXPECT_NE(copy->memo(), nullptr);
  }
  t->zap();
  EXPECT_EQ(t->recCount(), 0u);
  t.reset();
  auto again = Table::open(path);
  EXPECT_EQ(again->recCount(), 0u);
  EXPECT_EQ(testing::readFile(dir.native("P.DBF")).size(), again->header().headerLen + 1u);
  EXPECT_EQ(testing::readFile(dir.native("P.DBT")).size(), 512u);
}

TEST(Table, LocksBetweenTwoHandles) {
  TempDir dir;
  const std::string path = dir.path("L.DBF");
  Table::create(path, {{"A", 'C', 4, 0}});
  auto a = Table::open(path);
  auto b = Table::open(path);
  std::string r = a->blankRecord();
  EXPECT_EQ(a->appendRecord(r.data()), 1u);
  EXPECT_EQ(a->lockedRecords(), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(a->appendRecord(r.data()), 2u);
  EXPECT_EQ(a->lockedRecords(), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_FALSE(b->lockRecord(1));
  EXPECT_TRUE(a->lockRecord(1));  // again: own lock
  EXPECT_THROW(b->writeRecord(1, r.data()), TableError);
  a->unlockRecord(1);
  EXPECT_TRUE(b->lockRecord(1));
  EXPECT_FALSE(b->lockFile());  // a still holds record 2
  EXPECT_FALSE(a->lockFile());  // b holds record 1
  a->unlockAll();
  EXPECT_TRUE(a->lockedRecords().empty());
  EXPECT_TRUE(b->lockFile());
  EXPECT_TRUE(b->isLocked(2));
  EXPECT_FALSE(a->lockRecord(2));
  EXPECT_EQ(a->appendRecord(r.data()), 0u);  // the new record falls under b's file lock
  EXPECT_EQ(b->appendRecord(r.data()), 3u);
  b->unlockAll();
  EXPECT_TRUE(a->lockRecord(2));
  EXPECT_TRUE(a->lockFile());  // its own record lock does not stand in the way
  EXPECT_FALSE(b->lockRecord(3));
  a->unlockAll();  // releases the file lock and the record lock merged into it
  EXPECT_TRUE(b->lockRecord(2));
  EXPECT_TRUE(b->lockRecord(3));
}

TEST(Table, OtherHandlesChangesBecomeVisibleOnRefreshAndLock) {
  TempDir dir;
  const std::string path = dir.path("V.DBF");
  Table::create(path, {{"A", 'C', 4, 0}});
  auto a = Table::open(path);
  auto b = Table::open(path);
  std::string r = a->blankRecord();
  a->putField(r.data(), 0, Value("old"));
  a->appendRecord(r.data());
  a->unlockAll();
  EXPECT_EQ(b->recCount(), 0u);
  EXPECT_EQ(b->getField(b->record(1), 0).text(), "old ");  // beyond the known count: read fresh
  EXPECT_EQ(b->recCount(), 1u);
  ASSERT_TRUE(a->lockRecord(1));
  a->putField(r.data(), 0, Value("new"));
  a->writeRecord(1, r.data());
  a->unlockAll();
  EXPECT_EQ(b->getField(b->record(1), 0).text(), "old ");  // cached until refresh or lock
  ASSERT_TRUE(b->lockRecord(1));
  EXPECT_EQ(b->getField(b->record(1), 0).text(), "new ");
  b->unlockAll();
  a->appendRecord(r.data());
  a->unlockAll();
  b->commit();
  EXPECT_EQ(b->recCount(), 2u);
}

// A table larger than the data cache read at random: reads that miss the
// full cache come back right, a write through this handle and a change by
// another handle seen under a lock reach the record read alone.
TEST(Table, RandomReadsBeyondTheCacheSeeWritesAndLockedChanges) {
  TempDir dir;
  const std::string path = dir.path("BIG.DBF");
  Structure s = normaliseStructure({{"N", 'C', 9, 0}}, Flavor::DBase3);
  Header h = makeHeader(s, Flavor::DBase3, 2026, 12, 18);
  constexpr std::uint32_t kRecords = 7000000;  // 70 MB: more than the cache holds
  h.recCount = kRecords;
  std::string bytes = encodeHeader(h);
  bytes.reserve(bytes.size() + std::size_t{kRecords} * h.recordLen + 1);
  auto text = [](std::uint32_t i) {
    std::string t(9, '0');
    for (int k = 8; k >= 0; --k, i /= 10) t[static_cast<std::size_t>(k)] = static_cast<char>('0' + i % 10);
    return t;
  };
  for (std::uint32_t i = 1; i <= kRecords; ++i) bytes += " " + text(i);
  bytes.push_back(0x1A);
  {
    std::ofstream f(dir.native("BIG.DBF"), std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good());
  }
  bytes.clear();
  bytes.shrink_to_fit();
  auto a = Table::open(path);
  auto b = Table::open(path);
  std::mt19937 rng(18);
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t n = 1 + rng() % kRecords;
    ASSERT_EQ(a->getField(a->record(n), 0).text(), text(n)) << n;
  }
  // Reads that stay near each other: the block is loaded at the second miss.
  for (int walk = 0; walk < 50; ++walk) {
    const std::uint32_t from = 1 + rng() % (kRecords - 100);
    for (std::uint32_t k = from; k < from + 100; k += 1 + rng() % 3)
      ASSERT_EQ(a->getField(a->record(k), 0).text(), text(k)) << k;
  }
  const std::uint32_t n = 1 + rng() % kRecords;
  ASSERT_EQ(a->getField(a->record(n), 0).text(), text(n));
  std::string r(a->record(n), a->recordLength());
  ASSERT_TRUE(a->lockRecord(n));
  a->putField(r.data(), 0, Value("WRITTEN"));
  a->writeRecord(n, r.data());
  EXPECT_EQ(a->getField(a->record(n), 0).text(), "WRITTEN  ");
  a->unlockAll();
  ASSERT_TRUE(b->lockRecord(n));
  b->putField(r.data(), 0, Value("OTHER"));
  b->writeRecord(n, r.data());
  b->unlockAll();
  ASSERT_TRUE(a->lockRecord(n));
  EXPECT_EQ(a->getField(a->record(n), 0).text(), "OTHER    ");
  a->unlockAll();
}

using testing::ReadsSoFar;
using testing::readsSoFar;

// A table of 100-byte records (one field N C 99), record i holding its
// number in nine digits and dots after them (numberedText); written whole
// into the file native, with the header the records are read by.
std::string numberedText(std::uint32_t i) {
  std::string t(99, '.');
  for (int k = 8; k >= 0; --k, i /= 10) t[static_cast<std::size_t>(k)] = static_cast<char>('0' + i % 10);
  return t;
}
Header writeNumberedTable(const std::string& native, std::uint32_t records) {
  Structure s = normaliseStructure({{"N", 'C', 99, 0}}, Flavor::DBase3);
  Header h = makeHeader(s, Flavor::DBase3, 2026, 12, 28);
  h.recCount = records;
  std::string bytes = encodeHeader(h);
  bytes.reserve(bytes.size() + std::size_t{records} * h.recordLen + 1);
  for (std::uint32_t i = 1; i <= records; ++i) bytes += " " + numberedText(i);
  bytes.push_back(0x1A);
  std::ofstream f(native, std::ios::binary);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(f.good()) << native;
  return h;
}

// Records reached at random (as through an index) over a table the cache
// holds: each read takes a page of its block, not the whole block (a block
// read in many pages is read whole), and the same reads again read nothing.  A scan after them reads the table in
// whole blocks, also through the blocks that hold some pages already.
// Writes through this handle and another's change seen under a lock reach
// the records read in pages.
TEST(Table, ScatteredReadsTakePagesAndScansWholeBlocks) {
  TempDir dir;
  const std::string path = dir.path("PAGES.DBF");
  constexpr std::uint32_t kRecords = 200000;  // 20 MB of 100-byte records
  const Header h = writeNumberedTable(dir.native("PAGES.DBF"), kRecords);
  const auto text = numberedText;
  auto a = Table::open(path);
  auto b = Table::open(path);
  std::mt19937 rng(82);
  std::vector<std::uint32_t> picks;
  for (int i = 0; i < 250; ++i) picks.push_back(1 + rng() % kRecords);  // about one in a block
  // What reading the counts costs itself, between two of them.
  const ReadsSoFar before = readsSoFar();
  const ReadsSoFar start = readsSoFar();
  const std::uint64_t ownCalls = start.calls - before.calls;
  for (std::uint32_t n : picks) ASSERT_EQ(a->getField(a->record(n), 0).text(), text(n)) << n;
  const ReadsSoFar scattered = readsSoFar();
  // A page is about 4 KiB; whole blocks would read 64 KiB for each.
  EXPECT_LE(scattered.bytes - start.bytes, picks.size() * 8192);
  for (std::uint32_t n : picks) ASSERT_EQ(a->getField(a->record(n), 0).text(), text(n)) << n;
  const ReadsSoFar again = readsSoFar();
  EXPECT_EQ(again.calls - scattered.calls, ownCalls);
  {
    // Twenty records spread over one block read backwards: sixteen are
    // read alone, the seventeenth miss reads the block, which then holds
    // all its records.
    auto c = Table::open(path);
    const std::uint32_t perBlock = 65536 / h.recordLen, step = perBlock / 20;
    const ReadsSoFar from = readsSoFar();
    for (std::uint32_t k = 20; k-- > 0;)
      ASSERT_EQ(c->getField(c->record(1 + k * step), 0).text(), text(1 + k * step));
    for (std::uint32_t n = 1; n <= perBlock; ++n) ASSERT_EQ(c->getField(c->record(n), 0).text(), text(n)) << n;
    EXPECT_EQ(readsSoFar().calls - from.calls, 17 + ownCalls);
  }
  const ReadsSoFar beforeScan = readsSoFar();
  for (std::uint32_t n = 1; n <= kRecords; ++n) ASSERT_EQ(a->getField(a->record(n), 0).text(), text(n)) << n;
  const ReadsSoFar scanned = readsSoFar();
  const std::uint64_t blocks = std::uint64_t{kRecords} * h.recordLen / 65536 + 1;
  EXPECT_LE(scanned.calls - beforeScan.calls, blocks + 8);
  EXPECT_LE(scanned.bytes - beforeScan.bytes, std::uint64_t{kRecords} * h.recordLen + 65536);

  // The records read in pages take writes and changes of others.
  a->refresh();
  const std::uint32_t n = picks[7];
  ASSERT_EQ(a->getField(a->record(n + 1000), 0).text(), text(n + 1000));
  ASSERT_EQ(a->getField(a->record(n), 0).text(), text(n));
  std::string r(a->record(n), a->recordLength());
  ASSERT_TRUE(a->lockRecord(n));
  a->putField(r.data(), 0, Value("WRITTEN"));
  a->writeRecord(n, r.data());
  a->unlockAll();
  ASSERT_EQ(a->getField(a->record(n + 1000), 0).text(), text(n + 1000));
  EXPECT_EQ(a->getField(a->record(n), 0).text().substr(0, 9), "WRITTEN  ");
  ASSERT_TRUE(b->lockRecord(n));
  b->putField(r.data(), 0, Value("OTHER"));
  b->writeRecord(n, r.data());
  b->unlockAll();
  ASSERT_TRUE(a->lockRecord(n));
  EXPECT_EQ(a->getField(a->record(n), 0).text().substr(0, 9), "OTHER    ");
  a->unlockAll();
}

// A long scan reads several blocks with one call: far fewer calls than
// blocks, every record as written, also where a block in the middle is
// cached already (the group stops before it and goes on after it), the
// file's last block only in part, and a record another handle appended
// past the count this handle knew.
TEST(Table, ALongScanReadsSeveralBlocksACall) {
  TempDir dir;
  const std::string path = dir.path("GROUPS.DBF");
  const std::uint32_t perBlock = 65536 / 100;
  const std::uint32_t kRecords = 60 * perBlock + perBlock / 3;
  const Header h = writeNumberedTable(dir.native("GROUPS.DBF"), kRecords);
  ASSERT_EQ(h.recordLen, 100u);
  const auto text = numberedText;
  auto t = Table::open(path);
  // Block 41 read whole first: a run of reads through its records.
  for (std::uint32_t n = 41 * perBlock + 1; n <= 41 * perBlock + 10; ++n)
    ASSERT_EQ(t->getField(t->record(n), 0).text(), text(n));
  auto writer = Table::open(path);
  std::string rec = " " + text(kRecords + 1);
  ASSERT_EQ(writer->appendRecord(rec.data()), kRecords + 1);
  writer->unlockAll();
  const ReadsSoFar before = readsSoFar();
  for (std::uint32_t n = 1; n <= kRecords + 1; ++n) ASSERT_EQ(t->getField(t->record(n), 0).text(), text(n)) << n;
  const ReadsSoFar after = readsSoFar();
  // 61 blocks: three records alone, seventeen blocks one by one, then four
  // a call (the group before block 41 stopping short: 12 calls), the count
  // and the last block read again, and the reads of /proc/self/io itself;
  // a block a call would be 66.
  EXPECT_LE(after.calls - before.calls, 3u + 17u + 12u + 2u + 2u);
  EXPECT_LE(after.bytes - before.bytes, std::uint64_t{kRecords + 1} * h.recordLen + 65536);
}

// Walks through a table far larger than the walks' share of the cache,
// in steps (the items of one of two accounts whose items alternate; every
// 25th record, the items a run picked among them): each walk reads whole
// blocks, once it is long four with one call (the blocks ahead of it that
// are not cached), and walks on into the buffers it filled first,
// so memory grows by the share, not by the file; every record read is the
// record asked for, also when the walk comes round again.  Changes another
// process makes are seen at the refresh points: a record lock, refresh()
// and a file lock.  Walks that keep coming back get the blocks kept.
TEST(Table, WalksInStepsReuseTheirShareOfTheCacheAndSeeOthersChanges) {
  TempDir dir;
  const std::string path = dir.path("WALK.DBF");
  constexpr std::uint32_t kRecords = 250000;  // 25 MB of 100-byte records
  const Header h = writeNumberedTable(dir.native("WALK.DBF"), kRecords);
  const auto text = numberedText;
  const std::uint64_t blocks = std::uint64_t{kRecords} * h.recordLen / 65536 + 1;
  const ReadsSoFar probe = readsSoFar();
  const std::uint64_t ownCalls = readsSoFar().calls - probe.calls;
  auto t = Table::open(path);
  std::vector<std::uint32_t> changed;
  // The read calls of a walk through every step-th record.
  auto walk = [&](std::uint32_t step) {
    const ReadsSoFar from = readsSoFar();
    for (std::uint32_t n = 1; n <= kRecords; n += step) {
      const bool c = std::find(changed.begin(), changed.end(), n) != changed.end();
      EXPECT_EQ(t->getField(t->record(n), 0).text(), c ? "CHANGED" + std::string(92, ' ') : text(n)) << n;
      if (::testing::Test::HasFailure()) break;
    }
    return readsSoFar().calls - from.calls - ownCalls;
  };
  // What the cache holds, and (but under the address checker, whose
  // allocator keeps freed memory in quarantine) what the process grew by.
  [[maybe_unused]] auto grown = [before = testing::residentBytes()] {
    const std::size_t now = testing::residentBytes();
    return now > before ? now - before : 0;
  };
  auto expectShare = [&] {
    EXPECT_LT(t->cacheBytes(), std::size_t{8} << 20);
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(grown(), std::size_t{8} << 20);
#endif
  };
  // (the first kScanRun blocks one by one, then four a call)
  EXPECT_LE(walk(2), 16 + blocks / 4 + 8);
  EXPECT_LE(walk(25), 16 + blocks / 4 + 8);
  expectShare();

  // Another process changes records at the start, in the middle and at the
  // end (odd numbers: on the walk).
  auto change = [&](const std::vector<std::uint32_t>& recs) {
    ASSERT_EQ(testing::inChild([&] {
                auto other = Table::open(path);
                for (const std::uint32_t n : recs) {
                  std::string r(other->record(n), other->recordLength());
                  other->putField(r.data(), 0, Value("CHANGED"));
                  if (!other->lockRecord(n)) return 2;
                  other->writeRecord(n, r.data());
                  other->unlockAll();
                }
                return 0;
              }),
              0);
    changed.insert(changed.end(), recs.begin(), recs.end());
  };
  change({1, kRecords / 2 + 1, kRecords - 1});
  ASSERT_TRUE(t->lockRecord(kRecords / 2 + 1));
  EXPECT_EQ(t->getField(t->record(kRecords / 2 + 1), 0).text(), "CHANGED" + std::string(92, ' '));
  t->unlockAll();
  t->refresh();
  EXPECT_LE(walk(2), 16 + blocks / 4 + 8);
  expectShare();
  change({3, kRecords / 3, kRecords - 3});
  ASSERT_TRUE(t->lockFile());
  walk(2);  // a fourth round: the blocks stay from now on
  t->unlockAll();
  EXPECT_EQ(walk(2), 0u);
}

// Records of about 5 KiB, four read alone in every block: more than the
// handle keeps read alone, so the kept ones are given up and their slots
// reused while reads go on, and in the second round blocks are read whole.
// Each read gives its own record, and a write to a record read alone
// reaches the record that is read back.
TEST(Table, ManyRecordsReadAloneReuseTheirSlots) {
  TempDir dir;
  const std::string path = dir.path("WIDE.DBF");
  Structure s;
  for (int i = 0; i < 20; ++i) s.push_back({"F" + std::to_string(i), 'C', 254, 0});
  Table::create(path, s);
  constexpr std::uint32_t kRecords = 2000;
  auto text = [](std::uint32_t i, int f) { return std::to_string(i * 100 + static_cast<std::uint32_t>(f)); };
  {
    auto w = Table::open(path, OpenOptions{false});
    std::string r = w->blankRecord();
    for (std::uint32_t i = 1; i <= kRecords; ++i) {
      for (int f = 0; f < 20; ++f) w->putField(r.data(), f, Value(text(i, f)));
      w->appendRecord(r.data());
    }
    w->commit();
  }
  auto t = Table::open(path);
  const std::uint32_t perBlock = static_cast<std::uint32_t>(65536 / t->recordLength());
  ASSERT_GE(perBlock, 4u);
  auto field = [&](std::uint32_t n, int f) { return textutil::rtrim(t->getField(t->record(n), f).text()); };
  // three records of every block, the blocks in a scattered order, twice
  std::vector<std::uint32_t> order;
  for (std::uint32_t no = 0; no * perBlock < kRecords; ++no)
    for (std::uint32_t k : {perBlock - 1, 1u, perBlock / 2, 3u})
      if (no * perBlock + k < kRecords) order.push_back(no * perBlock + k + 1);
  std::shuffle(order.begin(), order.end(), std::mt19937(82));
  for (int round = 0; round < 2; ++round)
    for (std::uint32_t n : order) {
      ASSERT_EQ(field(n, 19), text(n, 19)) << n;
      ASSERT_EQ(field(n, 0), text(n, 0)) << n;
    }
  const std::uint32_t n = order.front();
  std::string r(t->record(n), t->recordLength());
  ASSERT_TRUE(t->lockRecord(n));
  t->putField(r.data(), 3, Value("WRITTEN"));
  t->writeRecord(n, r.data());
  t->unlockAll();
  EXPECT_EQ(field(n, 3), "WRITTEN");
  for (std::uint32_t m : order)
    if (m != n) {
      ASSERT_EQ(field(m, 3), text(m, 3)) << m;
    }
  EXPECT_EQ(field(n, 3), "WRITTEN");
  // the whole file in order after all that
  for (std::uint32_t m = 1; m <= kRecords; ++m) ASSERT_EQ(field(m, 19), text(m, 19)) << m;
}

// Small records, up to twenty read at random in every block: the first
// ones of a block are read alone, the later ones read it whole.  Every
// read gives its own record, also after a write to a record read alone.
TEST(Table, SmallRecordsReadAtRandomGiveTheirOwnBytesAloneAndInWholeBlocks) {
  TempDir dir;
  const std::string path = dir.path("SMALL.DBF");
  Table::create(path, {{"N", 'N', 9, 0}, {"T", 'C', 25, 0}});
  constexpr std::uint32_t kRecords = 40000;
  {
    auto w = Table::open(path, OpenOptions{false});
    std::string r = w->blankRecord();
    for (std::uint32_t i = 1; i <= kRecords; ++i) {
      w->putField(r.data(), 0, Value(static_cast<double>(i)));
      w->putField(r.data(), 1, Value("R" + std::to_string(i * 7)));
      w->appendRecord(r.data());
    }
    w->commit();
  }
  auto t = Table::open(path);
  const std::uint32_t perBlock = static_cast<std::uint32_t>(65536 / t->recordLength());
  ASSERT_GT(perBlock, 400u);
  std::mt19937 rng(82);
  // block by block k of its records (k = 1..20), spread over the block
  std::vector<std::uint32_t> order;
  for (std::uint32_t no = 0; no * perBlock < kRecords; ++no) {
    const std::uint32_t k = 1 + no % 20;
    for (std::uint32_t j = 0; j < k; ++j) {
      const std::uint32_t n = no * perBlock + j * (perBlock / k) + 1;
      if (n <= kRecords) order.push_back(n);
    }
  }
  std::shuffle(order.begin(), order.end(), rng);
  auto number = [&](std::uint32_t n) { return t->getField(t->record(n), 0).asInt(); };
  auto text = [&](std::uint32_t n) { return textutil::rtrim(t->getField(t->record(n), 1).text()); };
  for (int round = 0; round < 2; ++round)
    for (std::uint32_t n : order) {
      ASSERT_EQ(number(n), static_cast<int>(n)) << n;
      ASSERT_EQ(text(n), "R" + std::to_string(n * 7)) << n;
    }
  const std::uint32_t n = order.back();
  std::string r(t->record(n), t->recordLength());
  ASSERT_TRUE(t->lockRecord(n));
  t->putField(r.data(), 1, Value("WRITTEN"));
  t->writeRecord(n, r.data());
  t->unlockAll();
  for (std::uint32_t m : order) ASSERT_EQ(text(m), m == n ? "WRITTEN" : "R" + std::to_string(m * 7)) << m;
  for (std::uint32_t m = 1; m <= kRecords; m += 97) ASSERT_EQ(number(m), static_cast<int>(m)) << m;
}

// An exclusive handle's appends wait in memory: a record read at random
// whose page reaches into them comes back right (the page is not whole in
// the file yet), and so do the appended records.
TEST(Table, RandomReadNextToAppendsNotYetWritten) {
  TempDir dir;
  const std::string path = dir.path("P.DBF");
  Table::create(path, {{"N", 'N', 9, 0}});
  auto fill = [&](Table& t, int from, int to) {
    std::string r = t.blankRecord();
    for (int i = from; i <= to; ++i) {
      t.putField(r.data(), 0, Value(static_cast<double>(i)));
      t.appendRecord(r.data());
    }
  };
  {
    auto t = Table::open(path, OpenOptions{false});
    fill(*t, 1, 2000);
  }
  auto t = Table::open(path, OpenOptions{false});
  fill(*t, 2001, 2100);
  for (std::uint32_t n : {1990u, 2000u, 1500u, 2001u, 2100u, 7u})
    EXPECT_EQ(t->getField(t->record(n), 0).asInt(), static_cast<int>(n)) << n;
}

TEST(Table, ReadOnlyAndExclusive) {
  TempDir dir;
  const std::string path = dir.path("R.DBF");
  Table::create(path, {{"A", 'C', 4, 0}});
  {
    OpenOptions o;
    o.readOnly = true;
    auto t = Table::open(path, o);
    std::string r = t->blankRecord();
    EXPECT_THROW(t->appendRecord(r.data()), TableError);
  }
  auto ex = Table::open(path, OpenOptions{false});
  EXPECT_THROW(Table::open(path), TableError);
}

TEST(Table, CreateOverATableInUseFailsAndLeavesItAlone) {
  TempDir dir;
  const std::string path = dir.path("U.DBF");
  Table::create(path, {{"A", 'C', 4, 0}});
  auto t = Table::open(path);
  std::string r = t->blankRecord();
  t->appendRecord(r.data());
  EXPECT_THROW(Table::create(path, {{"B", 'N', 4, 0}}), TableError);
  t->refresh();
  EXPECT_EQ(t->recCount(), 1u);
  EXPECT_EQ(Table::open(path)->fields()[0].name, "A");
}

}  // namespace
}  // namespace qx::table
