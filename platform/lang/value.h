// The dynamic value of the dBase-dialect runtime.
//
// A Value is nil (U), text (C), memo (M), number (N), date (D), logical (L),
// array (A), code block (B) or object (O).  Texts are byte strings in the code
// page they are stored in; nothing inside the system is UTF-8.  Numbers are
// integers or doubles and carry the display width and decimals that STR() and
// the value literal use.  Arrays, blocks and objects are shared references:
// two values can hold the same array.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qx::lang {

class Value;
class Args;

enum class Type : std::uint8_t { Nil, Text, Memo, Number, Date, Logical, Array, Block, Object };

// The letter VALTYPE() gives for a type.
char typeLetter(Type t);

// Width and decimals a number shows with when nothing else says so: an
// integer shows in 10 places; a double made without a format shows with the
// thread's `decimals` setting (settings.h) after 10 integer places (20 from
// 10^10 on).  Field values carry their field's width and decimals
// (Value::number / Value::integer).
inline constexpr std::uint8_t kDefaultIntWidth = 10;

struct Array {
  std::vector<Value> items;
};
using ArrayRef = std::shared_ptr<Array>;

// A code block: compiled from text ({|a,b| e1, e2}) or made in C++.
class Block {
 public:
  virtual ~Block() = default;
  // Runs the block with the given arguments (missing ones are nil).
  virtual Value call(Args& args) = 0;
  // The source text, when the block was compiled from one ("" otherwise).
  virtual std::string_view source() const { return {}; }
};
using BlockRef = std::shared_ptr<Block>;

class Object;  // classes.h
using ObjectRef = std::shared_ptr<Object>;

class Value {
 public:
  Value() noexcept : type_(Type::Nil) {}
  Value(std::nullptr_t) noexcept : type_(Type::Nil) {}
  Value(bool b) noexcept : type_(Type::Logical) { u_.b = b; }
  Value(int n) noexcept : Value(static_cast<long long>(n)) {}
  Value(long n) noexcept : Value(static_cast<long long>(n)) {}
  Value(long long n) noexcept : type_(Type::Number), isInt_(true), width_(kDefaultIntWidth) { u_.i = n; }
  Value(double d) noexcept;  // width and decimals from the runtime's defaults (see above)
  Value(const char* s) : type_(Type::Text), s_(s) {}
  Value(std::string s) noexcept : type_(Type::Text), s_(std::move(s)) {}
  Value(std::string_view s) : type_(Type::Text), s_(s) {}
  Value(ArrayRef a) noexcept : type_(a ? Type::Array : Type::Nil), ref_(std::move(a)) {}
  Value(BlockRef b) noexcept : type_(b ? Type::Block : Type::Nil), ref_(std::move(b)) {}
  Value(ObjectRef o) noexcept;

  // Copies touch only what the type uses: a number, date or logical copies
  // a few bytes, a short text stays in the string's own buffer, and only
  // arrays, blocks and objects count references.
  Value(const Value& o)
      : type_(o.type_), isInt_(o.isInt_), width_(o.width_), dec_(o.dec_), u_(o.u_),
        s_(o.isText() ? o.s_ : std::string()),
        ref_(o.isReference() ? o.ref_ : std::shared_ptr<void>()) {}
  Value(Value&&) noexcept = default;
  Value& operator=(const Value& o) {
    if (this == &o) return *this;
    type_ = o.type_;
    isInt_ = o.isInt_;
    width_ = o.width_;
    dec_ = o.dec_;
    u_ = o.u_;
    // The text first and the reference last: o may live inside the array
    // this value held until now.
    if (o.isText())
      s_ = o.s_;
    else if (!s_.empty())
      s_.clear();
    if (o.isReference())
      ref_ = o.ref_;
    else if (ref_)
      ref_.reset();
    return *this;
  }
  Value& operator=(Value&&) noexcept = default;

  // Constructors that say what they make.
  static Value number(double d, int width, int decimals) noexcept;
  static Value integer(std::int64_t n, int width = kDefaultIntWidth) noexcept;
  static Value memo(std::string s) noexcept;
  static Value date(std::int32_t julianDay) noexcept;  // 0 is the empty date
  static Value emptyDate() noexcept { return date(0); }
  static Value newArray(std::size_t n = 0);
  static Value array(std::vector<Value> items);
  // The text a followed by b, built in place.
  static Value joined(std::string_view a, std::string_view b);

  Type type() const noexcept { return type_; }
  bool is(Type t) const noexcept { return type_ == t; }
  char typeLetter() const noexcept { return lang::typeLetter(type_); }
  bool isNil() const noexcept { return type_ == Type::Nil; }
  // Text and memo both count as text for every operation.
  bool isText() const noexcept { return type_ == Type::Text || type_ == Type::Memo; }
  bool isNumber() const noexcept { return type_ == Type::Number; }
  bool isDate() const noexcept { return type_ == Type::Date; }
  bool isLogical() const noexcept { return type_ == Type::Logical; }
  bool isArray() const noexcept { return type_ == Type::Array; }
  bool isBlock() const noexcept { return type_ == Type::Block; }
  bool isObject() const noexcept { return type_ == Type::Object; }
  // Arrays, blocks and objects: values that are shared references.
  bool isReference() const noexcept { return type_ >= Type::Array; }
  // A logical that is .T. (conditions of IIF, FOR, WHILE...).
  bool isTrue() const noexcept { return type_ == Type::Logical && u_.b; }
  // Do both values hold the same array, block or object?
  bool sameReference(const Value& o) const noexcept { return isReference() && ref_ == o.ref_; }

  // Accessors; each expects its type (checked only in debug builds).
  const std::string& text() const noexcept { return s_; }
  std::string_view textView() const noexcept { return s_; }
  std::string& text() noexcept { return s_; }
  bool isInteger() const noexcept { return isInt_; }
  // A double cut toward zero; beyond the integer range it saturates, and
  // a NaN gives 0.
  std::int64_t asInt() const noexcept { return isInt_ ? u_.i : wholePart(u_.d); }
  double asDouble() const noexcept { return isInt_ ? static_cast<double>(u_.i) : u_.d; }
  int width() const noexcept { return width_; }
  int decimals() const noexcept { return dec_; }
  void setFormat(int width, int decimals) noexcept {
    width_ = static_cast<std::uint8_t>(width);
    dec_ = static_cast<std::uint8_t>(decimals);
  }
  // A number made another number where it stands, with that format (only
  // for a value that is a number, which holds no text and no reference).
  void setDouble(double d, int width, int decimals) noexcept {
    isInt_ = false;
    u_.d = d;
    setFormat(width, decimals);
  }
  void setInteger(std::int64_t n, int width) noexcept {
    isInt_ = true;
    u_.i = n;
    setFormat(width, 0);
  }
  std::int32_t julian() const noexcept { return u_.day; }
  bool logical() const noexcept { return u_.b; }
  ArrayRef arrayRef() const { return std::static_pointer_cast<Array>(ref_); }
  // The array itself, without touching the reference count.
  Array& arr() const noexcept { return *static_cast<Array*>(ref_.get()); }
  BlockRef block() const { return std::static_pointer_cast<Block>(ref_); }
  ObjectRef object() const;

  // EMPTY(): nil, blank text, zero, empty date, .F., empty array.
  bool empty() const noexcept;

 private:
  // A text of n <= 15 bytes, the first n of buf's 16: built in the string's
  // own buffer by moves of a fixed size, with no library call.
  struct ShortText {};
  Value(ShortText, const char* buf, std::size_t n) : type_(Type::Text), s_(buf, 15) { s_.erase(n); }

  Type type_;
  bool isInt_ = false;
  std::uint8_t width_ = 0;
  std::uint8_t dec_ = 0;
  union {
    std::int64_t i;
    double d;
    std::int32_t day;
    bool b;
  } u_{};
  std::string s_;
  std::shared_ptr<void> ref_;

  static std::int64_t wholePart(double d) noexcept {
    if (d != d) return 0;
    if (d >= 9223372036854775807.0) return INT64_MAX;
    if (d <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<std::int64_t>(d);
  }
};

// Made inline: reading a numeric field makes one per record.
inline Value Value::number(double d, int width, int decimals) noexcept {
  Value v;
  v.type_ = Type::Number;
  v.isInt_ = false;
  v.u_.d = d;
  v.setFormat(width, decimals);
  return v;
}

inline Value Value::integer(std::int64_t n, int width) noexcept {
  Value v(static_cast<long long>(n));
  v.width_ = static_cast<std::uint8_t>(width);
  return v;
}

using Values = std::vector<Value>;

}  // namespace qx::lang
