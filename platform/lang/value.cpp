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

Value Value::number(double d, int width, int decimals) noexcept {
  Value v;
  v.type_ = Type::Number;
  v.isInt_ = false;
  v.u_.d = d;
  v.setFormat(width, decimals);
  return v;
}

Value Value::integer(std::int64_t n, int width) noexcept {
  Value v(static_cast<long long>(n));
  v.width_ = static_cast<std::uint8_t>(width);
  return v;
}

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

// Copies s (at most 15 bytes) to d with moves of fixed sizes: two of 8, 4
// or 1 bytes that overlap where s is shorter than twice their size.
inline void copyFew(char* d, std::string_view s) {
  const std::size_t n = s.size();
  const char* p = s.data();
  if (n >= 8) {
    std::memcpy(d, p, 8);
    std::memcpy(d + n - 8, p + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, p, 4);
    std::memcpy(d + n - 4, p + n - 4, 4);
  } else if (n > 0) {
    d[0] = p[0];
    d[n / 2] = p[n / 2];
    d[n - 1] = p[n - 1];
  }
}

}  // namespace

Value Value::joined(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() + b.size();
  if (n <= 15) {
    // Fits the string's own buffer: put together here (no library call
    // for a few bytes) and copied once.
    char buf[16] = {};
    copyFew(buf, a);
    copyFew(buf + a.size(), b);
    return Value(ShortText{}, buf, n);
  }
  Value v;
  v.type_ = Type::Text;
  v.s_.reserve(a.size() + b.size());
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
