// Record transfer texts: scrambling, escaping, value texts and the locked
// append (see format.h).
#include "qxfibu/transfer/format.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/file.h"

namespace qx::fibu::transfer {

namespace {

// The position (1..35) of a byte in the escape list, 0 for none.
struct EscapeTable {
  std::array<unsigned char, 256> pos{};
  EscapeTable() {
    // The stored position starts at 1, so 0 can mean "not listed". Byte 0 gets 1 and byte 0x8D
    // gets 33.
    for (std::size_t i = 0; i < kEscapeList.size(); ++i) pos[kEscapeList[i]] = static_cast<unsigned char>(i + 1);
  }
};
const EscapeTable& escapes() {
  static const EscapeTable t;
  return t;
}

std::string escape(const std::string& r) {
  const EscapeTable& t = escapes();
  std::string out;
  out.reserve(r.size() + r.size() / 4 + 8);
  for (unsigned char c : r) {
    if (c == 1) {
      // The literal is split in two because a hex escape takes in every hex digit that follows it;
      // written as one piece, the two zeros would become part of the byte's value.
      out += "\x01" "00";
    } else if (const unsigned p = t.pos[c]) {
      out += '\x01';
      // The code has two digits in every case, so unescape can read a fixed width: byte 0 becomes
      // byte 1 plus "01", byte 0x8D becomes byte 1 plus "33".
      out += static_cast<char>('0' + p / 10);
      out += static_cast<char>('0' + p % 10);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// One pass that restores the listed bytes and the byte 1; a byte 1 that is
// followed by no valid code stays as it is.
std::string unescape(std::string_view t) {
  std::string out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    // Both digits must lie inside the text, so a byte 1 among the last two bytes is copied as it
    // stands.
    if (c == '\x01' && i + 2 < t.size() && std::isdigit(static_cast<unsigned char>(t[i + 1])) &&
        std::isdigit(static_cast<unsigned char>(t[i + 2]))) {
      const int p = (t[i + 1] - '0') * 10 + (t[i + 2] - '0');
      if (p == 0) {
        out += '\x01';
        i += 2;
        continue;
      }
      // Codes 36 to 99 have no list entry. They fall through to the plain copy, and their two
      // digits follow as ordinary characters in the next turns.
      if (p <= static_cast<int>(kEscapeList.size())) {
        out += static_cast<char>(kEscapeList[static_cast<std::size_t>(p - 1)]);
        i += 2;
        continue;
      }
    }
    out += c;
  }
  return out;
}

// Advances the caller's state by reference, so successive calls with the same variable give
// successive words of the key stream.
std::uint64_t splitmix(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

std::string scrambleKey() {
  const Value ini = publicValue("aINIFirma");
  if (ini.isArray()) {
    const Value k = INIFind(ini, Value("PARAMETER"), "QXTRANSFER_SCHLUESSEL");
    // A setting that is missing or only blanks falls back to the default key. Surrounding blanks
    // are not part of the key.
    if (k.isText() && !textutil::trim(k.text()).empty()) return textutil::trim(k.text());
  }
  return std::string(kDefaultScrambleKey);
}

std::string scramble(std::string_view text, std::string_view key) {
  // the key stream: a seed made of the key's bytes, stretched by splitmix64
  std::uint64_t seed = 0xCBF29CE484222325ULL;
  for (unsigned char c : key) seed = (seed ^ c) * 0x100000001B3ULL;
  std::string out(text);
  std::size_t i = 0;
  // Whole 8-byte words first, then the rest: a text of 20 bytes uses two full words of the key
  // stream and four bytes of a third.
  for (; i + 8 <= out.size(); i += 8) {
    const std::uint64_t k = splitmix(seed);
    std::uint64_t w;
    // memcpy is used because the bytes at this offset need not be aligned for a 64-bit access.
    std::memcpy(&w, out.data() + i, 8);
    w ^= k;
    std::memcpy(out.data() + i, &w, 8);
  }
  if (i < out.size()) {
    const std::uint64_t k = splitmix(seed);
    // The tail takes the key word's lowest byte first, which is the order the word-wise xor above
    // has on a little-endian machine.
    for (std::size_t j = 0; i < out.size(); ++i, ++j) out[i] = static_cast<char>(out[i] ^ static_cast<char>(k >> (8 * j)));
  }
  return out;
}

std::string QxCrypt(std::string_view text, std::string_view key) {
  // The prefix has seven bytes and the eighth, the "1" written by the branch below, is skipped
  // unread. The size test is needed because substr(8) throws on a text of seven bytes. Unescaping
  // comes first, as the reverse of the order used for writing.
  if (text.substr(0, 7) == "/CRYPT=") return scramble(unescape(text.size() > 8 ? text.substr(8) : std::string_view()), key);
  return "/CRYPT=1" + escape(scramble(text, key));
}

int QxTransfer_Decrypt(std::string& text, std::int64_t start, std::int64_t& length) {
  if (length == 0) return 0;
  // The 1-based start becomes an offset: 1 gives 0, values below 1 count as 1, and a start past
  // the end is cut to the text's size so that the substr below cannot throw.
  const std::size_t from = start > 1 ? std::min(static_cast<std::size_t>(start - 1), text.size()) : 0;
  const std::size_t n = length > 0 ? std::min(static_cast<std::size_t>(length), text.size() - from) : 0;
  const std::string plain = QxCrypt(std::string_view(text).substr(from, n), scrambleKey());
  text.replace(from, n, plain);
  // The length is the caller's "still scrambled" mark. Clearing it keeps the reader, which passes
  // the same field after each header, from treating plain text as scrambled again.
  length = 0;
  return 0;
}

namespace {

std::string dateText(const Value& v) {
  // The empty date keeps the ten-character shape. QxTransfer_ReadFeld finds no numbers in it and
  // stores the empty date again.
  if (!v.isDate() || v.julian() == 0) return "  .  .    ";
  const lang::Ymd d = lang::ymdFromJulian(v.julian());
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
  return buf;
}

}  // namespace

std::string fieldValueText(const table::FieldDef& field, const Value& v) {
  // Numbers use the width and decimals of the field, not those the value carries; other types do
  // not need the field.
  if (v.isNumber()) return textutil::ltrim(lang::numberToText(v, field.len, field.dec));
  return valueText(v);
}

std::string valueText(const Value& v) {
  if (v.isNumber()) return textutil::ltrim(lang::numberToText(v));
  if (v.isLogical()) return v.logical() ? ".t." : ".f.";
  if (v.isDate()) return dateText(v);
  if (v.isText()) return textutil::rtrim(v.text());
  return {};
}

bool emptyValue(const Value& v) {
  if (v.isNumber()) return v.asDouble() == 0;
  if (v.isLogical()) return !v.logical();
  if (v.isDate()) return v.julian() == 0;
  if (v.isText()) {
    // Tabs and line ends count as blank too, and a text of length zero passes the loop and is
    // empty.
    for (char c : v.text())
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
  }
  return v.isNil();
}

bool appendLocked(const std::string& windowsPath, std::string_view text) {
  if (const std::size_t bs = windowsPath.rfind('\\'); bs != std::string::npos) QxDirMake(windowsPath.substr(0, bs));
  std::error_code ec;
  os::File f = os::File::open(windowsPath, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  if (!f.isOpen()) return false;
  // one byte below the share-mode region, taken by every writer of the file
  constexpr std::int64_t kAppendLock = os::kShareLockOffset - 1;
  if (!f.lock(kAppendLock, 1, os::LockKind::Write, true)) return false;
  // The size is read after the lock is held. Read earlier, it could be out of date and the write
  // would land on another instance's record.
  const std::int64_t end = f.size();
  // The flush comes before the lock is released, and a failed flush counts as a failed append.
  bool ok = end >= 0 && f.writeAt(text.data(), text.size(), end) == static_cast<std::int64_t>(text.size()) && f.flush();
  if (!ok && end >= 0) f.truncate(end);  // no half record behind the last whole one
  f.unlock(kAppendLock, 1);
  return ok;
}

}  // namespace qx::fibu::transfer

// QxCrypt(cText, cKey): scrambled or, for a "/CRYPT=" text, unscrambled.
QX_FUNCTION(QxCrypt) {
  using qx::lang::args::textOr;
  return qx::lang::Value(qx::fibu::transfer::QxCrypt(textOr(args[0]), textOr(args[1])));
}
// QxTransfer_Decrypt(@cText, nStart, @nLength): unscrambled in place; 0.
QX_FUNCTION(QxTransfer_Decrypt) {
  using qx::lang::args::textOr;
  std::string t = textOr(args[0]);
  // A length that is not a number becomes 0, which leaves the text unchanged; a missing start
  // means the first byte.
  std::int64_t n = args[2].isNumber() ? args[2].asInt() : 0;
  const std::int64_t start = args[1].isNumber() ? args[1].asInt() : 1;
  qx::fibu::transfer::QxTransfer_Decrypt(t, start, n);
  // Results go back through arguments passed by reference; for others the change is dropped.
  if (args.isByRef(0)) args.ref(0) = qx::lang::Value(t);
  if (args.isByRef(2)) args.ref(2) = qx::lang::Value::integer(n);
  return qx::lang::Value(0);
}
