// Field values read in the caller's loop: numbers, texts and logicals, and
// the numeric form the engine writes decoded inline, because a scan that
// reads one number per record spends most of its time here.  Dates, other
// number texts and the errors go the general way (decodeField, numberText
// in dbf_format.cpp), which gives the same values.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
#include <emmintrin.h>
#endif

#include "platform/lang/dates.h"
#include "platform/lang/value.h"
#include "platform/lang/workarea_hooks.h"
#include "platform/table/dbf_format.h"

namespace qx::table {

namespace fieldread {

// 10^k, exact as doubles up to 10^22.
inline constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

inline constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;  // integers up to here are exact doubles

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
inline std::uint64_t load8(const char* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// For each count of decimals d, the bytes of a right-aligned 16-byte field
// before its point (place 15 - d) and after it; none before and all after
// for d = 0, which has no point.
struct alignas(16) ByteMask {
  unsigned char b[16];
};
struct PointMasks {
  ByteMask before[16], after[16];
};
inline constexpr PointMasks kPointMasks = [] {
  PointMasks m{};
  for (int d = 0; d < 16; ++d)
    for (int i = 0; i < 16; ++i) {
      m.before[d].b[i] = d && i < 15 - d ? 0xFF : 0;
      m.after[d].b[i] = !d || i > 15 - d ? 0xFF : 0;
    }
  return m;
}();

// For each count of blanks put in front (0..8), the bytes kept of a
// 16-byte load that ends with the field, and the blanks for the others.
struct PadMasks {
  ByteMask keep[9], fill[9];
};
inline constexpr PadMasks kPadMasks = [] {
  PadMasks m{};
  for (int pad = 0; pad <= 8; ++pad)
    for (int i = 0; i < 16; ++i) {
      m.keep[pad].b[i] = i >= pad ? 0xFF : 0;
      m.fill[pad].b[i] = i >= pad ? 0 : ' ';
    }
  return m;
}();

// 16 bytes of 0 and 16 of 0xFF: the 16 bytes from place len on are the
// mask of a 16-byte load that ends with a field of len places (0..16)
// whose field bytes are kept, those in front of it not.
struct alignas(32) KeepWindow {
  unsigned char b[32];
};
inline constexpr KeepWindow kKeepWindow = [] {
  KeepWindow w{};
  for (int i = 16; i < 32; ++i) w.b[i] = 0xFF;
  return w;
}();
#endif

// b / 10^d as the nearest double, for b < 10^d and d = 1, 2, 3 (the
// compiler rounds these divisions correctly, as the run-time one does).
struct Fractions {
  double d1[10], d2[100], d3[1000];
};
inline constexpr Fractions kFractions = [] {
  Fractions f{};
  for (int b = 0; b < 10; ++b) f.d1[b] = b / 10.0;
  for (int b = 0; b < 100; ++b) f.d2[b] = b / 100.0;
  for (int b = 0; b < 1000; ++b) f.d3[b] = b / 1000.0;
  return f;
}();
inline constexpr const double* kFraction[4] = {nullptr, kFractions.d1, kFractions.d2, kFractions.d3};

// A number with d = 1, 2 or 3 decimals, whole part a and decimals b (the
// integer m = a * 10^d + b below 2^53), is read as a + b / 10^d in doubles,
// one addition instead of the division m / 10^d, and gives the same double:
// with x = m / 10^d in [2^k, 2^(k+1)), every rounding boundary near x is a
// multiple of 2^(k-54), and x, a multiple of 1 / 10^d, is either one of
// them (then b / 10^d is exact, and so is the sum before its rounding) or
// at least 2^(k-54) / 10^d away from each; the table's b / 10^d is off by
// at most 2^-54, less than that distance once 2^k > 10^d, i.e. a >= 2 * 10^d.
// Below that only the whole parts named here round differently (1..7 for 2
// decimals, up to 31 for 3; found by trying every a < 2 * 10^d against
// strtod, as fieldread_test does): these take the division.
inline constexpr std::uint64_t kSumFrom[4] = {0, 0, 8, 32};
// Whole parts below these keep m below 2^53.
inline constexpr std::uint64_t kWholeLimit[4] = {kExactLimit, kExactLimit / 10, kExactLimit / 100,
                                                 kExactLimit / 1000};

}  // namespace fieldread

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
namespace fieldread {

enum class Form { Other, Blank, Digits };

// The form the engine writes, read a whole field at once: blanks, an
// optional minus, digits and, for a field with decimals, the point in its
// place (len - dec - 1) with digits after it; 8 to 16 places.  The field is
// laid right aligned into 16 bytes (blanks in front) and classified in one
// go.  Digits: values holds each byte's digit value (0 for blanks, sign and
// point; byte 15 the field's last), neg the sign.  Blank: a field of blanks
// only.  Other: any other text (values and neg untouched).  Only the
// field's own bytes are read, unless room: then the 16 bytes that end with
// the field (the caller knows they lie in the record) are read at once.
[[gnu::always_inline]] inline Form writtenForm(const char* p, int len, int dec, bool room, __m128i& values,
                                               bool& neg) noexcept {
  if constexpr (std::endian::native != std::endian::little) return Form::Other;
  if (len < 8 || len > 16 || dec < 0 || dec >= len) return Form::Other;
  const unsigned pad = static_cast<unsigned>(16 - len);  // blanks put in front: 0..8
  __m128i v;
  if (room) {
    const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + len - 16));
    v = _mm_or_si128(_mm_and_si128(raw, _mm_load_si128(reinterpret_cast<const __m128i*>(kPadMasks.keep[pad].b))),
                     _mm_load_si128(reinterpret_cast<const __m128i*>(kPadMasks.fill[pad].b)));
  } else {
    // Bytes 0..7 and 8..15 of the right-aligned text, from two loads inside the field.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
    const std::uint64_t hi = load8(p + len - 8);
    const std::uint64_t first = load8(p);
    const std::uint64_t lo =
        pad == 8 ? kBlanks : (first << (8 * pad)) | (kBlanks & ((std::uint64_t{1} << (8 * pad)) - 1));
    v = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
  }
  const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t);
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
  const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  // Blanks only in front, the point (if the field has decimals) in its
  // place, a minus (if any) right after the blanks, digits everywhere else
  // and at least one.
  if (blanks & (blanks + 1)) return Form::Other;
  // A field of blanks only (a blank record's number) is 0, as the general
  // way reads it; checked only where the written form is not found.
  const Form blank = blanks == 0xFFFFu ? Form::Blank : Form::Other;
  unsigned point = 0;
  if (dec) {
    if (p[len - dec - 1] != '.') return blank;
    point = 1u << (15 - dec);
  }
  const unsigned rest = ~blanks & 0xFFFFu & ~point;
  bool minus = false;
  if (digits != rest) {
    const unsigned lead = blanks + 1;  // the byte after the blanks
    minus = lead < 0x10000u && lead != point && p[std::countr_zero(lead) - static_cast<int>(pad)] == '-';
    if (!minus || digits != (rest & ~lead)) return Form::Other;
  }
  if (digits == 0) return blank;
  // (blanks, minus and point are below '0': the saturating subtraction
  // makes them 0 without waiting for the classification)
  values = _mm_subs_epu8(v, _mm_set1_epi8('0'));
  neg = minus;
  return Form::Digits;
}

// The integer sixteen digit values spell (byte 15 the ones): pairs (the
// first byte the tens: a 16-bit lane x = tens + 256 * ones times 2561 is
// 2561 * tens + 256 * ones modulo 2^16, whose upper byte is the pair),
// then fours and eights by multiply-adds of 16-bit lanes, and the two
// eights joined.  The pairs (16-bit lanes, lane 7 bytes 14 and 15) and the
// fours (32-bit lanes, lane 3 bytes 12 to 15) are kept for a caller that
// wants the last places alone.  Point (1 to 3): the values are a number's
// with that many decimals, the point (a 0) in its place, and the value is
// the whole part alone, the digits in front of the point: the weights of
// the last steps leave the point and the decimals out (1: the last four
// are the pair in front of the point, the last eight 100 * four + pair;
// 2: the pair of the last whole digit and the point is that digit, the
// last four it alone, the last eight 10 * four + digit; 3: the last eight
// is its first four alone).
struct Spelling {
  __m128i pairs, fours;
  std::uint64_t value;
};
template <int Point = 0>
[[gnu::always_inline]] inline Spelling spelling(__m128i values) noexcept {
  static_assert(Point >= 0 && Point <= 3);
  constexpr int kPair = 2561, kFour = 0x00010064, kEight = 0x00012710;
  __m128i times = Point == 2 ? _mm_set_epi16(kPair, 256, kPair, kPair, kPair, kPair, kPair, kPair)
                             : _mm_set1_epi16(kPair);
#if defined(__GNUC__)
  __asm__("" : "+x"(times));  // (one product: the compiler would spell it as four shifts and adds)
#endif
  const __m128i pairs = _mm_srli_epi16(_mm_mullo_epi16(values, times), 8);
  const __m128i fours = _mm_madd_epi16(
      pairs, Point == 1 || Point == 2 ? _mm_set_epi32(1, kFour, kFour, kFour) : _mm_set1_epi32(kFour));
  constexpr int lastEight = Point == 0 ? kEight : Point == 1 ? 0x00010064 : Point == 2 ? 0x0001000A : 1;
  const __m128i eights =
      _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set_epi32(kEight, kEight, lastEight, kEight));
  constexpr std::uint64_t join = Point == 0 ? 100000000u : Point == 1 ? 1000000u : Point == 2 ? 100000u : 10000u;
  const std::uint64_t two = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  return {pairs, fours, (two & 0xFFFFFFFFu) * join + (two >> 32)};
}
[[gnu::always_inline]] inline std::uint64_t spelled(__m128i values) noexcept { return spelling(values).value; }

// The digits without the point: those before it move one place on, over it.
[[gnu::always_inline]] inline std::uint64_t allDigits(__m128i values, int dec) noexcept {
  const auto* masks = &kPointMasks;
  const __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(masks->before[dec].b));
  const __m128i after = _mm_load_si128(reinterpret_cast<const __m128i*>(masks->after[dec].b));
  return spelled(_mm_or_si128(_mm_and_si128(values, after), _mm_slli_si128(_mm_and_si128(values, before), 1)));
}

// The value of a written form that roomValue has classified, from its
// digit values (0 for any other byte; byte 15 the field's last): with
// decimals the values spell the whole part a (spelling<Dec>), and the
// decimals b are the last lanes of its pairs or fours (no division).  The
// value is the one fixedValue gives (same rules for a, b and the integer
// form); false for numbers past 2^53 without decimals.  Minus: the field
// has its minus.
template <int Dec, bool Minus>
[[gnu::always_inline]] inline bool roomNumber(__m128i values, bool& isInt, long long& i, double& d) noexcept {
  const Spelling spelt = spelling<Dec>(values);
  if constexpr (Dec == 0) {
    if (spelt.value > kExactLimit) return false;
    if (spelt.value < 1000000000000000u) {
      isInt = true;
      i = Minus ? -static_cast<long long>(spelt.value) : static_cast<long long>(spelt.value);
    } else {
      isInt = false;
      d = Minus ? -static_cast<double>(spelt.value) : static_cast<double>(spelt.value);
    }
    return true;
  } else {
    constexpr std::uint64_t scale = Dec == 1 ? 10 : Dec == 2 ? 100 : 1000;
    // At most 15 - Dec whole places: a stays below kWholeLimit.
    static_assert(1000000000000000u / scale <= kWholeLimit[Dec]);
    // The decimals b: the last pair for 1 or 2 decimals, the last four for
    // 3 (the point, a 0 there, in front of them); the whole part a.
    const std::uint64_t b = static_cast<std::uint16_t>(
        Dec == 3 ? _mm_extract_epi16(spelt.fours, 6) : _mm_extract_epi16(spelt.pairs, 7));
    const std::uint64_t a = spelt.value;
    double r;
    if (a >= kSumFrom[Dec]) [[likely]]
      r = static_cast<double>(static_cast<long long>(a)) + kFraction[Dec][b];  // a < 2^53
    else
      r = static_cast<double>(static_cast<long long>(a * scale + b)) / static_cast<double>(scale);
    isInt = false;
    d = Minus ? -r : r;
    return true;
  }
}

// The written form of a field of 8 to 16 places with Dec (0 to 3) decimals
// whose record holds the 16 bytes that end with it, read from one load with
// fewer steps than writtenForm takes (a scan reads one such number per
// record, and the count of decimals a constant here): the field's bytes
// are classified into masks of those shown (not blanks) and digits, the
// bytes in front of the field counted as blanks; the point is looked at in
// its place.  A byte left over, neither blank, digit nor the point, is the
// minus when it is the one right after the blanks; anything else is no
// written form.  The value is roomNumber's.  False for any text
// writtenForm reads otherwise (a field of blanks, other texts) and for
// numbers past 2^53: the caller goes the longer way then.
// LenKnown: the caller knows len lies in 8..16 (Field::oneLoadDec).
template <int Dec, bool LenKnown = false>
[[gnu::always_inline]] inline bool roomValue(const char* p, int len, bool& isInt, long long& i, double& d) noexcept {
  static_assert(Dec >= 0 && Dec <= 3);
  if constexpr (std::endian::native != std::endian::little) return false;
  if (!LenKnown && static_cast<unsigned>(len - 8) > 8u) return false;
  const char* const load = p + len - 16;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(load));
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kKeepWindow.b + len));
  const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t), keep);
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
  const unsigned shown =
      static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), keep)));
  const unsigned blanks = shown ^ 0xFFFFu;  // and the bytes in front of the field
  constexpr unsigned point = Dec ? 1u << (15 - Dec) : 0u;
  // Blanks only in front, every other byte a digit but the point and a
  // minus, at least one digit (with decimals there is one once the point
  // is in its place: the last byte is neither a blank nor the minus then).
  const unsigned left = (shown ^ digits) & ~point;  // (the digits are shown)
  const __m128i values = _mm_and_si128(t, isDigit);
  if ((blanks & (blanks + 1)) | left) [[unlikely]] {
    const unsigned lead = blanks + 1;  // the byte right after the blanks
    if ((blanks & (blanks + 1)) || left != lead || load[std::countr_zero(lead)] != '-') return false;
    if (Dec == 0 && !digits) return false;
    if (Dec && p[len - Dec - 1] != '.') return false;
    return roomNumber<Dec, true>(values, isInt, i, d);
  }
  if (Dec == 0 && !digits) return false;
  if (Dec && p[len - Dec - 1] != '.') return false;
  return roomNumber<Dec, false>(values, isInt, i, d);
}

// roomValue with the field's count of decimals as its constant; false for
// a count not among Decs.
template <int... Decs>
[[gnu::always_inline]] inline bool roomValueFor(std::integer_sequence<int, Decs...>, const char* p, int len, int dec,
                                                bool& isInt, long long& i, double& d) noexcept {
  return ((dec == Decs && roomValue<Decs>(p, len, isInt, i, d)) || ...);
}

}  // namespace fieldread
#endif

// The written form (fieldread::writtenForm) as the integer m its digits
// make (blanks and sign as leading zeros, the point squeezed out); the
// number is m / 10^dec, negative when neg.  A field of blanks only is
// m = 0.  False (m and neg untouched) for any other text and for m past
// 2^53; such texts take decodeField's general way.
[[gnu::always_inline]] inline bool fixedNumber(const char* p, int len, int dec, std::uint64_t& m, bool& neg) noexcept {
#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
  __m128i values;
  bool minus = false;
  const fieldread::Form form = fieldread::writtenForm(p, len, dec, false, values, minus);
  if (form == fieldread::Form::Other) return false;
  const std::uint64_t whole = form == fieldread::Form::Blank ? 0 : fieldread::allDigits(values, dec);
  if (whole > fieldread::kExactLimit) return false;
  m = whole;
  neg = minus;
  return true;
#else
  (void)p, (void)len, (void)dec, (void)m, (void)neg;
  return false;
#endif
}

// The value of the written form (fieldread::writtenForm), the very number
// strtod reads from the text: an integer (isInt, i) for a field without
// decimals below 10^15, else the double d, the nearest to m / 10^dec (m as
// fixedNumber gives it): m and 10^dec are both exact doubles, so the one
// division rounds correctly; with 1 to 3 decimals the whole part plus the
// decimals' table entry gives the same double (fieldread::kSumFrom) sooner.
// False for the texts fixedNumber leaves to the general way, and for a few
// more near 2^53 (which the general way reads the same).
// room: the 16 bytes that end with the field may be read (writtenForm).
[[gnu::always_inline]] inline bool fixedValue(const char* p, int len, int dec, bool room, bool& isInt, long long& i,
                                              double& d) noexcept {
#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
  using namespace fieldread;
  if (room && roomValueFor(std::integer_sequence<int, 2, 0, 1, 3>{}, p, len, dec, isInt, i, d)) [[likely]]
    return true;
  __m128i values;
  bool neg = false;
  const Form form = writtenForm(p, len, dec, room, values, neg);
  if (form == Form::Other) return false;
  if (form == Form::Blank) {
    isInt = dec == 0;
    i = 0;
    d = 0;
    return true;
  }
  if (dec >= 1 && dec <= 3) {
    // The whole part: the digits before the point moved past the decimals
    // (which, with the point, fall off the end).
    const std::uint64_t a = spelled(dec == 1 ? _mm_slli_si128(values, 2) : dec == 2 ? _mm_slli_si128(values, 3)
                                                                                    : _mm_slli_si128(values, 4));
    if (a >= kWholeLimit[dec]) return false;
    // The decimals, digits (writtenForm saw to it).
    const auto digit = [&](int k) { return static_cast<unsigned>(p[len - k] - '0'); };
    const unsigned b = dec == 1 ? digit(1) : dec == 2 ? digit(2) * 10 + digit(1)
                                                      : digit(3) * 100 + digit(2) * 10 + digit(1);
    const double r = a >= kSumFrom[dec]
                         ? static_cast<double>(a) + kFraction[dec][b]
                         : static_cast<double>(a * static_cast<std::uint64_t>(kPow10[dec]) + b) / kPow10[dec];
    isInt = false;
    d = neg ? -r : r;
    return true;
  }
  const std::uint64_t m = allDigits(values, dec);
  if (m > kExactLimit) return false;
  if (dec == 0 && m < 1000000000000000u) {
    isInt = true;
    i = neg ? -static_cast<long long>(m) : static_cast<long long>(m);
    return true;
  }
  const double r = static_cast<double>(m) / kPow10[dec];
  isInt = false;
  d = neg ? -r : r;
  return true;
#else
  (void)p, (void)len, (void)dec, (void)room, (void)isInt, (void)i, (void)d;
  return false;
#endif
}

// A whole number in a field without decimals of fewer than 8 places (a
// record number's): blanks, an optional minus and digits to the end, read
// without the general way (which gives these texts the same integer).
// False for any other field or text.
[[gnu::always_inline]] inline bool shortWhole(const Field& f, const char* record, long long& out) noexcept {
  if (f.dec != 0 || f.len >= 8) return false;
  const char* p = record + f.offset;
  const int len = f.len;
  int i = 0;
  while (i < len && p[i] == ' ') ++i;
  const bool neg = i < len && p[i] == '-';
  if (neg) ++i;
  if (i == len) return false;
  long long v = 0;
  for (; i < len; ++i) {
    const unsigned d = static_cast<unsigned char>(p[i]) - static_cast<unsigned>('0');
    if (d > 9) return false;
    v = v * 10 + d;
  }
  out = neg ? -v : v;
  return true;
}

// The value of a numeric field (N, F) by the general way; see numberField.
lang::Value numberFieldText(const Field& f, const char* record);
// The number of that value, without the value.
double numberFieldDouble(const Field& f, const char* record);

// The value of a numeric field (N, F): a whole number of a field without
// decimals below 10^15 is an integer of the field's width, anything else a
// number with the field's width and decimals.  The written form is read
// here (fixedValue), the very double strtod reads from the text.
[[gnu::always_inline]] inline lang::Value numberField(const Field& f, const char* record) {
  bool isInt;
  long long i;
  double d;
  if (fixedValue(record + f.offset, f.len, f.dec, f.offset + f.len >= 16, isInt, i, d)) [[likely]]
    return isInt ? lang::Value::integer(i, f.len) : lang::Value::number(d, f.len, f.dec);
  if (shortWhole(f, record, i)) return lang::Value::integer(i, f.len);
  return numberFieldText(f, record);
}

// The value of a field other than a memo (decodeField's values and errors).
[[gnu::always_inline]] inline lang::Value fieldValue(const Field& f, const char* record) {
  switch (f.type) {
    case 'N':
    case 'F': return numberField(f, record);
    case 'C': return lang::Value(std::string(record + f.offset, static_cast<std::size_t>(f.len)));
    case 'L': {
      const char c = record[f.offset];
      return lang::Value(c == 'T' || c == 't' || c == 'Y' || c == 'y');
    }
    default: return decodeField(f, record);
  }
}

// The typed read of a field other than a memo (lang::FieldRead): a number
// as numberField reads it, a character field's bytes, a logical as
// fieldValue reads it, a date's day number; false for any other type.
[[gnu::always_inline]] inline bool readField(const Field& f, const char* record, lang::FieldRead& out) {
  using Kind = lang::FieldRead::Kind;
  switch (f.type) {
    case 'N':
    case 'F': {
      bool isInt;
      if (fixedValue(record + f.offset, f.len, f.dec, f.offset + f.len >= 16, isInt, out.i, out.d)) [[likely]] {
        out.kind = isInt ? Kind::Int : Kind::Dbl;
        return true;
      }
      if (shortWhole(f, record, out.i)) {
        out.kind = Kind::Int;
        return true;
      }
      // (the general way, as numberFieldText tells an integer from a number)
      const double d = numberFieldDouble(f, record);
      if (wholeValue(f, d)) {
        out.kind = Kind::Int;
        out.i = static_cast<long long>(d);
      } else {
        out.kind = Kind::Dbl;
        out.d = d;
      }
      return true;
    }
    case 'C':
      out.kind = Kind::Txt;
      out.p = record + f.offset;
      out.n = static_cast<std::size_t>(f.len);
      return true;
    case 'L': {
      const char c = record[f.offset];
      out.kind = Kind::Log;
      out.b = c == 'T' || c == 't' || c == 'Y' || c == 'y';
      return true;
    }
    case 'D':
      out.kind = Kind::Date;
      out.i = lang::stod(std::string_view(record + f.offset, 8));
      return true;
    default: return false;
  }
}

// The number a typed read gave, 0 when it gave no number.
inline double numberOf(const lang::FieldRead& r) {
  return r.kind == lang::FieldRead::Kind::Int ? static_cast<double>(r.i)
         : r.kind == lang::FieldRead::Kind::Dbl ? r.d
                                                : 0.0;
}

// The number of a numeric field (N, F) as its value gives it; 0 for a field
// of any other type.  A scan reads one such number per record: the written
// form of a field that ends 16 bytes or more into its record is read right
// here, everything else by fieldNumberRest, out of line and marked cold, so
// that the loop around keeps its running values in registers.
[[gnu::cold]] double fieldNumberRest(const Field& f, const char* record);
[[gnu::always_inline]] inline double fieldNumber(const Field& f, const char* record) {
#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
  bool isInt;
  long long i;
  double d;
  // (two decimals first: the amounts; the field's form was classified
  // once, by noteReadForm)
  const char* p = record + f.offset;
  const int dec = f.oneLoadDec;
  if (dec == 2) {
    if (fieldread::roomValue<2, true>(p, f.len, isInt, i, d)) [[likely]]
      return d;
  } else if (dec == 0) {
    if (fieldread::roomValue<0, true>(p, f.len, isInt, i, d)) [[likely]]
      return isInt ? static_cast<double>(i) : d;
  } else if (dec == 1) {
    if (fieldread::roomValue<1, true>(p, f.len, isInt, i, d)) [[likely]]
      return d;
  } else if (dec == 3) {
    if (fieldread::roomValue<3, true>(p, f.len, isInt, i, d)) [[likely]]
      return d;
  } else if (dec == -2 && (f.type == 'N' || f.type == 'F') && f.offset + f.len >= 16 &&
             fieldread::roomValueFor(std::integer_sequence<int, 2, 0, 1, 3>{}, p, f.len, f.dec, isInt, i, d)) {
    return isInt ? static_cast<double>(i) : d;
  }
#endif
  return fieldNumberRest(f, record);
}

}  // namespace qx::table
