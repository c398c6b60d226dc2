// Field values read in the caller's loop: numbers, texts and logicals, and
// the numeric form the engine writes decoded inline, because a scan that
// reads one number per record spends most of its time here.  Dates, other
// number texts and the errors go the general way (decodeField, numberText
// in dbf_format.cpp), which gives the same values.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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
#endif

}  // namespace fieldread

// The form the engine writes, read a whole field at once: blanks, an
// optional minus, digits and, for a field with decimals, the point in its
// place (len - dec - 1) with digits after it; 8 to 16 places.  The field is
// laid right aligned into 16 bytes (blanks in front), classified in one go,
// and its digits (blanks and sign as leading zeros, the point squeezed out)
// make the integer m; the number is m / 10^dec, negative when neg.  A field
// of blanks only is m = 0.  Only the field's own bytes are read.  False (m
// and neg untouched) for any other text and for m past 2^53; such texts take
// decodeField's general way.
[[gnu::always_inline]] inline bool fixedNumber(const char* p, int len, int dec, std::uint64_t& m, bool& neg) noexcept {
#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
  using fieldread::load8;
  if constexpr (std::endian::native != std::endian::little) return false;
  if (len < 8 || len > 16 || dec < 0 || dec >= len) return false;
  constexpr std::uint64_t kBlanks = 0x2020202020202020ull;
  // Bytes 0..7 and 8..15 of the right-aligned text, from two loads inside the field.
  const unsigned pad = static_cast<unsigned>(16 - len);  // blanks put in front: 0..8
  const std::uint64_t hi = load8(p + len - 8);
  const std::uint64_t first = load8(p);
  const std::uint64_t lo =
      pad == 8 ? kBlanks : (first << (8 * pad)) | (kBlanks & ((std::uint64_t{1} << (8 * pad)) - 1));
  const __m128i v = _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
  const __m128i t = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(t, _mm_set1_epi8(9)), t);
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(isDigit));
  const unsigned blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(' '))));
  // Blanks only in front, the point (if the field has decimals) in its
  // place, a minus (if any) right after the blanks, digits everywhere else
  // and at least one.
  if (blanks & (blanks + 1)) return false;
  // A field of blanks only (a blank record's number) is 0, as the general
  // way reads it; checked only where the written form is not found.
  const auto blank = [&] {
    if (blanks != 0xFFFFu) return false;
    m = 0;
    neg = false;
    return true;
  };
  unsigned point = 0;
  if (dec) {
    if (p[len - dec - 1] != '.') return blank();
    point = 1u << (15 - dec);
  }
  const unsigned rest = ~blanks & 0xFFFFu & ~point;
  bool minus = false;
  if (digits != rest) {
    const unsigned lead = blanks + 1;  // the byte after the blanks
    minus = lead < 0x10000u && lead != point && p[std::countr_zero(lead) - static_cast<int>(pad)] == '-';
    if (!minus || digits != (rest & ~lead)) return false;
  }
  if (digits == 0) return blank();
  // Digit values, zero for blanks, sign and point; the digits before the
  // point move one place on, over it.
  const auto* masks = &fieldread::kPointMasks;
  const __m128i before = _mm_load_si128(reinterpret_cast<const __m128i*>(masks->before[dec].b));
  const __m128i after = _mm_load_si128(reinterpret_cast<const __m128i*>(masks->after[dec].b));
  __m128i values = _mm_and_si128(t, isDigit);
  values = _mm_or_si128(_mm_and_si128(values, after), _mm_slli_si128(_mm_and_si128(values, before), 1));
  // Sixteen digits to two numbers of eight: pairs (the first byte the tens),
  // then fours, then eights, by multiply-adds of 16-bit lanes.
  const __m128i zero = _mm_setzero_si128();
  const __m128i tensAndOnes = _mm_set1_epi32(0x0001000A);
  const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(values, zero), tensAndOnes),
                                        _mm_madd_epi16(_mm_unpackhi_epi8(values, zero), tensAndOnes));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
  const __m128i eights = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));
  const std::uint64_t two = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  const std::uint64_t whole = (two & 0xFFFFFFFFu) * 100000000u + (two >> 32);
  if (whole > fieldread::kExactLimit) return false;
  m = whole;
  neg = minus;
  return true;
#else
  (void)p, (void)len, (void)dec, (void)m, (void)neg;
  return false;
#endif
}

// The value of a numeric field (N, F) by the general way; see numberField.
lang::Value numberFieldText(const Field& f, const char* record);

// The value of a numeric field (N, F): a whole number of a field without
// decimals below 10^15 is an integer of the field's width, anything else a
// number with the field's width and decimals.  The written form is read
// here: m and 10^dec are both exact doubles, so the one division rounds
// correctly and gives the very double strtod reads from the text.
[[gnu::always_inline]] inline lang::Value numberField(const Field& f, const char* record) {
  std::uint64_t m;
  bool neg;
  if (fixedNumber(record + f.offset, f.len, f.dec, m, neg)) [[likely]] {
    if (f.dec == 0 && m < 1000000000000000u)
      return lang::Value::integer(neg ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m), f.len);
    const double d = static_cast<double>(m) / fieldread::kPow10[f.dec];
    return lang::Value::number(neg ? -d : d, f.len, f.dec);
  }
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
      std::uint64_t m;
      bool neg;
      if (fixedNumber(record + f.offset, f.len, f.dec, m, neg)) [[likely]] {
        if (f.dec == 0 && m < 1000000000000000u) {
          out.kind = Kind::Int;
          out.i = neg ? -static_cast<long long>(m) : static_cast<long long>(m);
        } else {
          const double d = static_cast<double>(m) / fieldread::kPow10[f.dec];
          out.kind = Kind::Dbl;
          out.d = neg ? -d : d;
        }
        return true;
      }
      const lang::Value v = numberFieldText(f, record);  // a number, built without memory of its own
      if (v.isInteger()) {
        out.kind = Kind::Int;
        out.i = v.asInt();
      } else {
        out.kind = Kind::Dbl;
        out.d = v.asDouble();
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
// of any other type.
[[gnu::always_inline]] inline double fieldNumber(const Field& f, const char* record) {
  lang::FieldRead r;
  if ((f.type != 'N' && f.type != 'F') || !readField(f, record, r)) return 0;
  return numberOf(r);
}

}  // namespace qx::table
