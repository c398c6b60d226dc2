#include "platform/lang/value.h"

#include <cmath>
#include <cstring>

#include "platform/lang/classes.h"
#include "platform/lang/settings.h"

namespace qx::lang {

char typeLetter(Type t) {
  switch (t) {
    case Type::Nil: return 'U';
    case Type::Text: return 'C';
    case Type::Memo: return 'M';
    case Type::Number: return 'N';
    case Type::Date: return 'D';
    case Type::Logical: return 'L';
    case Type::Array: return 'A';
    case Type::Block: return 'B';
    case Type::Object: return 'O';
  }
  return 'U';
}

Value::Value(double d) noexcept : type_(Type::Number), isInt_(false), width_(kDefaultIntWidth) {
  u_.d = d;
  int dec = threadSettings().decimals;
  if (dec < 0) dec = 0;
  if (dec > 15) dec = 15;
  int places = std::fabs(d) >= 1e10 ? 20 : kDefaultIntWidth;
  dec_ = static_cast<std::uint8_t>(dec);
  width_ = static_cast<std::uint8_t>(places + (dec > 0 ? dec + 1 : 0));
}

Value::Value(ObjectRef o) noexcept : type_(o ? Type::Object : Type::Nil), ref_(std::move(o)) {}

Value Value::memo(std::string s) noexcept {
  Value v(std::move(s));
  v.type_ = Type::Memo;
  return v;
}

Value Value::date(std::int32_t julianDay) noexcept {
  Value v;
  v.type_ = Type::Date;
  v.u_.day = julianDay;
  return v;
}

Value Value::newArray(std::size_t n) {
  auto a = std::make_shared<Array>();
  a->items.resize(n);
  return Value(std::move(a));
}

Value Value::array(std::vector<Value> items) {
  auto a = std::make_shared<Array>();
  a->items = std::move(items);
  return Value(std::move(a));
}

namespace {

// The bytes of p (n <= 8) in the low bytes of a word, the rest zero; read
// with at most two loads of 4 bytes or three of one (overlapping where n is
// between the sizes).
inline std::uint64_t wordOf(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t lo, hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + n - 4, 4);
    return lo | (std::uint64_t{hi} << ((n - 4) * 8));
  }
  if (n == 0) return 0;
  auto byte = [p](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])} << (i * 8); };
  return byte(0) | byte(n / 2) | byte(n - 1);
}

// The bytes of s (at most 15) in the low bytes of 16.
inline unsigned __int128 bytesOf(std::string_view s) {
  const std::size_t n = s.size();
  if (n < 8) return wordOf(s.data(), n);
  std::uint64_t lo;
  std::memcpy(&lo, s.data(), 8);
  return lo | (static_cast<unsigned __int128>(wordOf(s.data() + 8, n - 8)) << 64);
}

}  // namespace

Value Value::joined(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() + b.size();
  // One value for every path, built in the caller's storage: first 15 zero
  // bytes in the string's own buffer, copied from constant storage.
  static constexpr char kZeros[16] = {};
  Value v(ShortText{}, kZeros, 15);
  if (n <= 15) {
    // Put together in registers (no library call for a few bytes) and
    // stored as two words, bytes 0-7 and 7-14 (nothing just written is read
    // back).
    const unsigned __int128 both = bytesOf(a) | (bytesOf(b) << (a.size() * 8));
    const auto low = static_cast<std::uint64_t>(both), high = static_cast<std::uint64_t>(both >> 56);
    std::memcpy(v.s_.data(), &low, 8);
    std::memcpy(v.s_.data() + 7, &high, 8);
    v.s_.erase(n);
    return v;
  }
  v.s_.clear();
  v.s_.reserve(n);
  v.s_.append(a).append(b);
  return v;
}

ObjectRef Value::object() const { return std::static_pointer_cast<Object>(ref_); }

bool Value::empty() const noexcept {
  switch (type_) {
    case Type::Nil: return true;
    case Type::Text:
    case Type::Memo:
      for (char c : s_)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
      return true;
    case Type::Number: return isInt_ ? u_.i == 0 : u_.d == 0.0;
    case Type::Date: return u_.day == 0;
    case Type::Logical: return !u_.b;
    case Type::Array: return static_cast<const Array*>(ref_.get())->items.empty();
    case Type::Block:
    case Type::Object: return false;
  }
  return true;
}

}  // namespace qx::lang
