/*
 * Converts between the bytes of a dBase or FoxPro table and the header, field and value types the
 * rest of the code works with. A new table's structure is first checked and put in standard form,
 * then laid out as a header and turned into bytes. An existing file takes the opposite path, and
 * its header is refused as damaged when lengths, fields and record count do not agree. The record
 * functions depend on those checks: they index a raw record by the offset and length in a Field
 * and test neither against the record's size. Numbers are stored as text, with a quick reader for
 * the common form and a slower one behind it.
 */
#include "platform/table/dbf_format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "platform/lang/dates.h"
#include "platform/lang/textutil.h"
#include "platform/table/bytes.h"
#include "platform/table/error.h"
#include "platform/table/fieldread.h"

namespace qx::table {

namespace {

// Expects a letter already in upper case; lower case is refused. A name must start with a letter,
// so "F1" passes and "1F" or "_A" does not.
bool validNameChar(char c, bool first) {
  if (c >= 'A' && c <= 'Z') return true;
  if (first) return false;
  return (c >= '0' && c <= '9') || c == '_';
}

using textutil::upperAscii;

// The common form of a numeric field, blanks, an optional sign, digits with
// at most one decimal point, blanks, read without strtod: the digits make an
// integer m and the result is m / 10^k for k decimals.  While m <= 2^53 both
// are exact doubles and the division rounds once, correctly, so the result is
// the very double strtod gives.  False (out untouched) for anything else:
// empty or only blanks, longer digit strings, exponents, other characters.
using fieldread::kPow10;

// For "  -12.50 " the digits give m = 1250 with two decimals, and 1250 / 100 with the sign put
// back is -12.5. On false the caller has to turn to numberText, as numberFieldDouble does.
bool plainDecimal(const char* p, int len, double& out) {
  int i = 0;
  while (i < len && p[i] == ' ') ++i;
  bool neg = false;
  if (i < len && (p[i] == '-' || p[i] == '+')) neg = p[i++] == '-';
  std::uint64_t m = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < len; ++i) {
    // A character below '0' wraps round to a huge unsigned number, so the one test d <= 9 rules
    // out both sides.
    unsigned d = static_cast<unsigned char>(p[i]) - '0';
    if (d <= 9) {
      if (digits == 19) return false;  // could overflow
      m = m * 10 + d;
      ++digits;
      // Adds one only once the point has been passed.
      decimals += point;
    } else if (p[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Without this, a field of blanks, a lone sign or a lone point would count as read.
  if (digits == 0) return false;
  for (; i < len; ++i)
    if (p[i] != ' ') return false;
  if (m > (std::uint64_t{1} << 53)) return false;
  double d = static_cast<double>(m);
  if (decimals) d /= kPow10[decimals];
  out = neg ? -d : d;
  return true;
}

}  // namespace

// Takes what plainDecimal declines. The text and its closing zero must fit 32 bytes, so len may be
// 31 at most; numeric fields are held to 20 by both header paths. Blank text gives 0, and "1.5E3"
// gives 1500.
double numberText(const char* p, int len) {
  char buf[32];
  std::size_t n = static_cast<std::size_t>(len);
  std::memcpy(buf, p, n);
  buf[n] = 0;
  char* s = buf;
  while (*s == ' ') ++s;
  char* end = nullptr;
  double d = *s ? std::strtod(s, &end) : 0.0;
  if (*s && end) {
    while (*end == ' ') ++end;
    // Anything but blanks after the number voids the whole field: "12AB" reads as 0, not as 12.
    if (*end) d = 0.0;
  }
  // Text such as "1E999" overflows to infinity and is read as 0, so callers get a finite number.
  if (!std::isfinite(d)) d = 0.0;
  return d;
}

bool Header::hasMemo() const {
  for (const Field& f : fields)
    if (f.type == 'M') return true;
  return false;
}

// Returns a cleaned copy or fails with an Argument error; the caller's structure is not changed.
// makeHeader repeats none of these checks, so a structure should come through here first.
Structure normaliseStructure(const Structure& s, Flavor flavor) {
  if (s.empty()) fail(ErrorKind::Argument, "a table needs at least one field");
  // The header length is a 16-bit number: 2046 fields need 32 + 2046 * 32 + 1 = 65505 bytes, and
  // one more would make 65537.
  if (s.size() > 2046) fail(ErrorKind::Argument, "too many fields");
  Structure out;
  std::set<std::string> names;
  // Starts at 1 for the delete mark, the byte in front of the first field.
  long recordLen = 1;
  for (const FieldDef& in : s) {
    FieldDef f = in;
    std::string name;
    // Blanks are dropped wherever they stand, so "my fld" becomes "MYFLD". The duplicate test
    // below compares this form, and "Name" and "NA ME" count as the same field.
    for (char c : in.name)
      if (c != ' ') name += upperAscii(c);
    if (name.empty() || name.size() > 10) fail(ErrorKind::Argument, "bad field name '" + in.name + "'");
    for (std::size_t i = 0; i < name.size(); ++i)
      if (!validNameChar(name[i], i == 0)) fail(ErrorKind::Argument, "bad field name '" + in.name + "'");
    if (!names.insert(name).second) fail(ErrorKind::Argument, "field name twice: " + name);
    f.name = name;
    f.type = upperAscii(in.type);
    switch (f.type) {
      case 'C': {
        int maxLen = flavor == Flavor::FoxPro ? 254 : 65535;
        if (f.len < 1 || f.len > maxLen) fail(ErrorKind::Argument, "bad length of field " + name);
        f.dec = 0;
        break;
      }
      case 'F':
        if (flavor != Flavor::FoxPro) fail(ErrorKind::Argument, "type F needs a FoxPro table: " + name);
        [[fallthrough]];
      case 'N':
        if (f.len < 1 || f.len > 20) fail(ErrorKind::Argument, "bad length of field " + name);
        // Decimals need room for the point and one digit before it: a length of 5 allows 3
        // decimals, as in 1.234. The limit of 15 is also the last entry of the power table in
        // formatNumber.
        if (f.dec < 0 || f.dec > 15 || (f.dec > 0 && f.dec > f.len - 2))
          fail(ErrorKind::Argument, "bad decimals of field " + name);
        break;
      // Dates, logicals and memo references have fixed sizes; whatever length the caller gave is
      // overwritten.
      case 'D': f.len = 8; f.dec = 0; break;
      case 'L': f.len = 1; f.dec = 0; break;
      case 'M': f.len = 10; f.dec = 0; break;
      default: fail(ErrorKind::Argument, std::string("bad field type '") + in.type + "' of " + name);
    }
    recordLen += f.len;
    out.push_back(f);
  }
  // Catches what the single lengths let through: one character field of 65535 makes a record of
  // 65536 with the delete mark.
  if (recordLen > 65535) fail(ErrorKind::Argument, "record too long");
  return out;
}

// Offsets run on from 1: fields of length 10, 10 and 12 lie at 1, 11 and 21, and the record length
// is 33. The narrowing to 16 bits below loses nothing only within the limits of
// normaliseStructure.
Header makeHeader(const Structure& s, Flavor flavor, int year, int month, int day) {
  Header h;
  h.flavor = flavor;
  int offset = 1;
  for (const FieldDef& d : s) {
    Field f;
    static_cast<FieldDef&>(f) = d;
    f.offset = offset;
    noteReadForm(f);
    offset += d.len;
    h.fields.push_back(f);
  }
  bool memo = h.hasMemo();
  // A FoxPro table without a memo field gets the same 0x03 as a dBase one, and decodeHeader reads
  // it back as DBase3.
  h.version = memo ? (flavor == Flavor::FoxPro ? 0xF5 : 0x83) : 0x03;
  h.year = year;
  h.month = month;
  h.day = day;
  h.recordLen = static_cast<std::uint16_t>(offset);
  h.headerLen = static_cast<std::uint16_t>(kHeaderFixed + kDescriptorSize * s.size() + 1);
  return h;
}

std::string encodeHeader(const Header& h) {
  // Filled with zeros first: this ends the field names, which take at most 10 of their 11 bytes,
  // and leaves the unused descriptor bytes at 0.
  std::string out(h.headerLen, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(out.data());
  p[0] = h.version;
  patchCount(p, h.recCount, h.year, h.month, h.day);
  put16(p + 8, h.headerLen);
  put16(p + 10, h.recordLen);
  std::size_t pos = kHeaderFixed;
  for (const Field& f : h.fields) {
    std::uint8_t* d = p + pos;
    std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
    d[11] = static_cast<std::uint8_t>(f.type);
    put32(d + 12, static_cast<std::uint32_t>(f.offset));
    if (f.type == 'C') {  // character fields longer than 255 keep the high byte in the decimals
      // A length of 300 is stored as 44 and 1; decodeHeader gets it back as 44 + 1 * 256.
      d[16] = static_cast<std::uint8_t>(f.len & 0xff);
      d[17] = static_cast<std::uint8_t>(f.len >> 8);
    } else {
      d[16] = static_cast<std::uint8_t>(f.len);
      d[17] = static_cast<std::uint8_t>(f.dec);
    }
    pos += kDescriptorSize;
  }
  p[pos] = 0x0D;
  return out;
}

// Touches bytes 1 to 7 only, so it can also refresh the date and count of a header already made.
// The year is kept as its distance from 1900: 2024 is stored as 124.
void patchCount(std::uint8_t* p, std::uint32_t recCount, int year, int month, int day) {
  p[1] = static_cast<std::uint8_t>(std::max(0, year - 1900) & 0xff);
  p[2] = static_cast<std::uint8_t>(month);
  p[3] = static_cast<std::uint8_t>(day);
  put32(p + 4, recCount);
}

// The bytes at p must hold the whole header: if available is less than the header length, it is
// reported as truncated even when the file itself is long enough. Sizes are checked before the
// bytes they cover are read, and that order must stay.
Header decodeHeader(const std::uint8_t* p, std::size_t available, std::int64_t fileSize,
                    const std::string& file) {
  auto bad = [&](const std::string& why) { fail(ErrorKind::Corruption, "damaged table (" + why + ")", file); };
  if (available < kHeaderFixed || fileSize < static_cast<std::int64_t>(kHeaderFixed)) bad("truncated header");
  Header h;
  h.version = p[0];
  switch (h.version) {
    case 0x03: case 0x83: h.flavor = Flavor::DBase3; break;
    case 0xF5: case 0x30: case 0x31: h.flavor = Flavor::FoxPro; break;
    default: bad("unknown version byte");
  }
  h.year = 1900 + p[1];
  // A byte of 24 gives 1924 and so becomes 2024, while 124 gives 2024 at once.
  if (h.year < 1980) h.year += 100;  // some writers keep only the last two digits
  h.month = p[2];
  h.day = p[3];
  h.recCount = le32(p + 4);
  h.headerLen = le16(p + 8);
  h.recordLen = le16(p + 10);
  if (h.headerLen < kHeaderFixed + kDescriptorSize + 1) bad("wrong header length");
  if (h.headerLen > fileSize || h.headerLen > available) bad("truncated header");
  std::size_t pos = kHeaderFixed;
  int offset = 1;
  std::set<std::string> names;
  while (true) {
    // Stops a header that lacks its 0x0D terminator before the loop reads past its end.
    if (pos >= h.headerLen) bad("wrong header length");
    if (p[pos] == 0x0D) break;
    if (pos + kDescriptorSize > h.headerLen) bad("wrong header length");
    const std::uint8_t* d = p + pos;
    Field f;
    for (int i = 0; i < 11 && d[i] != 0; ++i) f.name += upperAscii(static_cast<char>(d[i]));
    while (!f.name.empty() && f.name.back() == ' ') f.name.pop_back();
    if (f.name.empty()) bad("field without name");
    f.type = upperAscii(static_cast<char>(d[11]));
    f.len = d[16];
    f.dec = d[17];
    switch (f.type) {
      case 'C':
        // Only dBase tables use the decimals byte as the high part of the length; for FoxPro it is
        // ignored.
        if (h.flavor == Flavor::DBase3) f.len += f.dec * 256;
        f.dec = 0;
        break;
      case 'N': case 'F':
        // Keeps the text within the buffer of numberText and the decimals within the power table
        // of formatNumber.
        if (f.len > 20 || f.dec > 15) bad("bad numeric field " + f.name);
        break;
      case 'D': if (f.len != 8) bad("bad date field " + f.name); break;
      case 'L': if (f.len != 1) bad("bad logical field " + f.name); break;
      // Ten bytes hold the block number as digits, four bytes hold it in binary; memoBlock and
      // putMemoBlock tell them apart by this length.
      case 'M': if (f.len != 10 && f.len != 4) bad("bad memo field " + f.name); break;
      default: bad(std::string("unsupported field type of ") + f.name);
    }
    if (f.len < 1) bad("field of length 0: " + f.name);
    names.insert(f.name);
    // The offset is added up from the lengths; the one stored in the descriptor is not consulted.
    f.offset = offset;
    noteReadForm(f);
    offset += f.len;
    h.fields.push_back(f);
    pos += kDescriptorSize;
  }
  // The records start right after the terminator; only FoxPro headers may
  // carry the 263-byte backlink area between the two.  Any other length
  // would read every record shifted.
  const std::size_t end = pos + 1;
  if (h.headerLen != end && !(h.flavor == Flavor::FoxPro && h.headerLen == end + kFoxProBacklink))
    bad("wrong header length");
  if (h.fields.empty()) bad("no fields");
  if (names.size() != h.fields.size()) bad("field name twice");
  if (offset != h.recordLen) bad("record length does not match the fields");
  // Worked out in 64 bits, as a 32-bit count times the record length can exceed 32 bits. A file
  // longer than needed is accepted.
  std::int64_t need = static_cast<std::int64_t>(h.headerLen) +
                      static_cast<std::int64_t>(h.recCount) * h.recordLen;
  if (need > fileSize) bad("record count beyond end of file");
  return h;
}

// Gives exactly len characters, right-aligned, or all asterisks if the number does not fit; dec
// must be 0 to 15. For 1.005 with length 6 and 2 decimals, the product is just under 100.5, the
// nudge lifts it over, it rounds to 101 and the text is "  1.01".
std::string formatNumber(double v, int len, int dec) {
  const auto width = static_cast<std::size_t>(len);
  if (!std::isfinite(v)) return std::string(width, '*');
  static const double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  double s = v * pow10[dec];
  // The value is meant as a decimal: a binary neighbour just below x.5 rounds up.
  s += std::copysign(std::fabs(s) * 4 * DBL_EPSILON, s);
  // Stays below the largest 64-bit integer, about 9.22e18, beyond which llround has no defined
  // result.
  if (std::fabs(s) >= 9.0e18) return std::string(width, '*');
  long long iv = std::llround(s);
  // The sign comes from the rounded number, so -0.004 with 2 decimals is written as 0.00 without a
  // minus.
  bool neg = iv < 0;
  unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(iv) : static_cast<unsigned long long>(iv);
  // Digits from the right: the decimals (zero padded), the point, the whole
  // part (at least one digit), the sign.  This runs once per numeric field
  // written, so it does without the printf machinery.
  char buf[48];
  char* end = buf + sizeof buf;
  char* p = end;
  for (int i = 0; i < dec; ++i) {
    *--p = static_cast<char>('0' + a % 10);
    a /= 10;
  }
  if (dec > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a);
  if (neg) *--p = '-';
  const auto n = static_cast<std::size_t>(end - p);
  // The sign and the point count too: -1.5 takes four places and turns a field of length 3 into
  // asterisks.
  if (n > width) return std::string(width, '*');
  std::string out(width, ' ');
  std::memcpy(out.data() + (width - n), p, n);
  return out;
}

double numberFieldDouble(const Field& f, const char* rec) {
  const char* p = rec + f.offset;
  double d;
  if (!plainDecimal(p, f.len, d)) d = numberText(p, f.len);
  return d;
}

double fieldNumberRest(const Field& f, const char* rec) {
  lang::FieldRead r;
  if ((f.type != 'N' && f.type != 'F') || !readField(f, rec, r)) return 0;
  return numberOf(r);
}

lang::Value numberFieldText(const Field& f, const char* rec) {
  const double d = numberFieldDouble(f, rec);
  if (wholeValue(f, d)) return lang::Value::integer(static_cast<std::int64_t>(d), f.len);
  return lang::Value::number(d, f.len, f.dec);
}

// A memo field fails here, since its record bytes are only a block number; memoBlock reads that.
lang::Value decodeField(const Field& f, const char* rec) {
  switch (f.type) {
    case 'C':
    case 'N':
    case 'F':
    case 'L': return fieldValue(f, rec);
    case 'D': return lang::Value::date(lang::stod(std::string_view(rec + f.offset, 8)));
    default: break;
  }
  fail(ErrorKind::Argument, "field " + f.name + " has no plain value");
}

// The value is checked before a byte is written, so a refused value leaves the record as it was.
// Text is the lenient case: too long a string is cut to the field without an error, a short one is
// filled with blanks.
void encodeField(const Field& f, char* rec, const lang::Value& v) {
  char* p = rec + f.offset;
  auto wrongType = [&] { fail(ErrorKind::DataType, "wrong type for field " + f.name); };
  switch (f.type) {
    case 'C': {
      if (!v.isText()) wrongType();
      const std::string& s = v.text();
      std::size_t n = std::min(s.size(), static_cast<std::size_t>(f.len));
      std::memcpy(p, s.data(), n);
      std::memset(p + n, ' ', static_cast<std::size_t>(f.len) - n);
      return;
    }
    case 'N':
    case 'F': {
      if (!v.isNumber()) wrongType();
      std::string t = formatNumber(v.asDouble(), f.len, f.dec);
      // Asterisks would read back as 0: a value too wide is refused.
      if (t.find('*') != std::string::npos)
        fail(ErrorKind::DataWidth, "value too large for field " + f.name);
      std::memcpy(p, t.data(), t.size());
      return;
    }
    case 'D': {
      if (!v.isDate()) wrongType();
      // Day number 0 lies outside the range but is let through.
      if (v.julian() != 0 && (v.julian() < lang::kFirstJulian || v.julian() > lang::kLastJulian))
        fail(ErrorKind::DataWidth, "date out of range for field " + f.name);
      std::string t = lang::dtos(v.julian());
      std::memcpy(p, t.data(), 8);
      return;
    }
    case 'L':
      if (!v.isLogical()) wrongType();
      *p = v.logical() ? 'T' : 'F';
      return;
    default: break;
  }
  fail(ErrorKind::Argument, "field " + f.name + " takes no plain value");
}

// A four-byte memo reference is binary and needs zeros: blanks would read back as block 538976288.
// In the ten-byte form blanks do mean block 0.
void blankField(const Field& f, char* rec) {
  if (f.type == 'M' && f.len == 4)
    std::memset(rec + f.offset, 0, 4);
  else
    std::memset(rec + f.offset, ' ', static_cast<std::size_t>(f.len));
}

// Returns 0 for an empty reference. In the text form leading blanks and zero bytes are skipped,
// and the first one after a digit ends the number.
std::uint32_t memoBlock(const Field& f, const char* rec) {
  const char* p = rec + f.offset;
  if (f.len == 4) return le32(reinterpret_cast<const std::uint8_t*>(p));
  std::uint64_t n = 0;
  bool digits = false;
  for (int i = 0; i < f.len; ++i) {
    char c = p[i];
    if (c == ' ' || c == 0) {
      if (digits) break;
      continue;
    }
    if (c < '0' || c > '9') fail(ErrorKind::Corruption, "bad memo reference in field " + f.name);
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
    digits = true;
    // Tested after each digit, so n * 10 cannot overflow 64 bits in the next round.
    if (n > 0xffffffffULL) fail(ErrorKind::Corruption, "bad memo reference in field " + f.name);
  }
  return static_cast<std::uint32_t>(n);
}

void putMemoBlock(const Field& f, char* rec, std::uint32_t block) {
  char* p = rec + f.offset;
  if (f.len == 4) {
    put32(reinterpret_cast<std::uint8_t*>(p), block);
    return;
  }
  // Block 0 is written as blanks, the same form blankField leaves.
  if (block == 0) {
    std::memset(p, ' ', static_cast<std::size_t>(f.len));
    return;
  }
  char buf[16];
  // Right-aligned with blanks in front; the largest block, 4294967295, has ten digits and just
  // fills a ten-byte field.
  int n = std::snprintf(buf, sizeof buf, "%*u", f.len, block);
  std::memcpy(p, buf, static_cast<std::size_t>(std::min(n, f.len)));
}

}  // namespace qx::table
