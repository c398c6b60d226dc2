// Standard array, type and evaluation-helper functions of the runtime.
// Arrays are shared references: the functions that change an array change it
// in place and return it.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/lang/args.h"
#include "platform/lang/array_clone.h"
#include "platform/lang/format.h"

namespace qx::lang {

using args::argError;
using args::optInt;

namespace {

// Most elements one array (or one ARRAY() call over all its dimensions) may
// have; larger requests are argument errors instead of exhausting memory.
constexpr long long kMaxElements = 4LL * 1024 * 1024;

Array& arrayArg(const char* fn, const Args& args, std::size_t i = 0) {
  if (!args[i].isArray()) argError(fn, args);
  return args[i].arr();
}

Value callBlock(const Value& block, Value a, Value b = {}) {
  Value* slots[2] = {&a, &b};
  Args ca(slots, 2);
  return block.block()->call(ca);
}

Value makeArray(const char* fn, const Args& args, std::size_t level) {
  long long n = optInt(fn, args, level, 0);
  if (n < 0 || n > kMaxElements) argError(fn, args);
  Value a = Value::newArray(static_cast<std::size_t>(n));
  if (level + 1 < args.size())
    for (auto& item : a.arr().items) item = makeArray(fn, args, level + 1);
  return a;
}

// The range [from, to) that a start (1-based, default 1) and count (default
// all) select of an array of n elements.
void range(const Args& args, std::size_t startArg, std::size_t n, std::size_t& from, std::size_t& to,
           const char* fn) {
  long long start = optInt(fn, args, startArg, 1);
  if (start < 1) start = 1;
  long long count = optInt(fn, args, startArg + 1, static_cast<long long>(n));
  from = static_cast<std::size_t>(start - 1);
  if (from > n) from = n;
  if (count < 0) count = 0;
  to = static_cast<std::size_t>(count) > n - from ? n : from + static_cast<std::size_t>(count);
}

Value cloneArray(const Value& v, std::unordered_map<const Array*, Value>& seen) {
  const Array* src = &v.arr();
  auto it = seen.find(src);
  if (it != seen.end()) return it->second;
  Value copy = Value::newArray(0);
  seen.emplace(src, copy);
  Array& dst = copy.arr();
  dst.items.reserve(src->items.size());
  for (std::size_t i = 0; i < src->items.size(); ++i) {
    const Value& item = src->items[i];
    dst.items.push_back(item.isArray() ? cloneArray(item, seen) : item);
  }
  return copy;
}

// Order of the default ASORT: by type first (nil, logical, number, date,
// text, then the rest), then by value; texts by their bytes.
int typeRank(const Value& v) {
  switch (v.type()) {
    case Type::Nil: return 0;
    case Type::Logical: return 1;
    case Type::Number: return 2;
    case Type::Date: return 3;
    case Type::Text:
    case Type::Memo: return 4;
    default: return 5;
  }
}

bool defaultLess(const Value& a, const Value& b) {
  int ra = typeRank(a), rb = typeRank(b);
  if (ra != rb) return ra < rb;
  switch (ra) {
    case 1: return !a.logical() && b.logical();
    case 2:
      if (a.isInteger() && b.isInteger()) return a.asInt() < b.asInt();
      return a.asDouble() < b.asDouble();
    case 3: return a.julian() < b.julian();
    case 4: {
      const std::string& x = a.text();
      const std::string& y = b.text();
      std::size_t n = x.size() < y.size() ? x.size() : y.size();
      for (std::size_t i = 0; i < n; ++i) {
        auto cx = static_cast<unsigned char>(x[i]), cy = static_cast<unsigned char>(y[i]);
        if (cx != cy) return cx < cy;
      }
      return x.size() < y.size();
    }
    default: return false;
  }
}

// A merge sort: stable and safe with any answer a block gives.
template <typename Less>
void mergeSort(std::vector<Value>& v, Less less) {
  std::vector<Value> tmp(v.size());
  for (std::size_t width = 1; width < v.size(); width *= 2) {
    for (std::size_t lo = 0; lo < v.size(); lo += 2 * width) {
      std::size_t mid = lo + width < v.size() ? lo + width : v.size();
      std::size_t hi = lo + 2 * width < v.size() ? lo + 2 * width : v.size();
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) tmp[k++] = less(v[j], v[i]) ? v[j++] : v[i++];
      while (i < mid) tmp[k++] = v[i++];
      while (j < hi) tmp[k++] = v[j++];
    }
    v.swap(tmp);
  }
}

// The equality ASCAN uses: texts by the non-exact rule (the element begins
// with the searched text; every text equals the empty text), numbers, dates,
// logicals by value, nil equals nil; other types never match.
bool scanEquals(const Value& element, const Value& wanted) {
  if (element.isText() && wanted.isText()) {
    const std::string& e = element.text();
    const std::string& w = wanted.text();
    return w.size() <= e.size() && e.compare(0, w.size(), w) == 0;
  }
  if (element.isNumber() && wanted.isNumber()) {
    if (element.isInteger() && wanted.isInteger()) return element.asInt() == wanted.asInt();
    return element.asDouble() == wanted.asDouble();
  }
  if (element.isDate() && wanted.isDate()) return element.julian() == wanted.julian();
  if (element.isLogical() && wanted.isLogical()) return element.logical() == wanted.logical();
  return element.isNil() && wanted.isNil();
}

}  // namespace

QX_FUNCTION(ARRAY) {
  if (args.size() == 0) argError("ARRAY", args);
  long long total = 1;
  for (std::size_t i = 0; i < args.size(); ++i) {
    long long n = optInt("ARRAY", args, i, -1);
    if (n < 0 || n > kMaxElements) argError("ARRAY", args);
    total *= n > 0 ? n : 1;
    if (total > kMaxElements) argError("ARRAY", args);
  }
  return makeArray("ARRAY", args, 0);
}

QX_FUNCTION(AADD) {
  Array& a = arrayArg("AADD", args);
  if (static_cast<long long>(a.items.size()) >= kMaxElements) argError("AADD", args);
  a.items.push_back(args[1]);
  return args[1];
}

QX_FUNCTION(ASIZE) {
  Array& a = arrayArg("ASIZE", args);
  long long n = optInt("ASIZE", args, 1, 0);
  if (n < 0) n = 0;
  if (n > kMaxElements) argError("ASIZE", args);
  a.items.resize(static_cast<std::size_t>(n));
  return args[0];
}

// ADEL(a, i): removes element i; the others move up, the last becomes nil.
QX_FUNCTION(ADEL) {
  Array& a = arrayArg("ADEL", args);
  long long i = optInt("ADEL", args, 1, 0);
  if (i >= 1 && static_cast<std::size_t>(i) <= a.items.size()) {
    a.items.erase(a.items.begin() + (i - 1));
    a.items.emplace_back();
  }
  return args[0];
}

// AINS(a, i): a nil at position i; the others move down, the last is lost.
QX_FUNCTION(AINS) {
  Array& a = arrayArg("AINS", args);
  long long i = optInt("AINS", args, 1, 0);
  if (i >= 1 && static_cast<std::size_t>(i) <= a.items.size()) {
    a.items.pop_back();
    a.items.insert(a.items.begin() + (i - 1), Value());
  }
  return args[0];
}

// ASCAN(a, value or block, start, count): the position of the first match, 0
// when none.  A block is called with the element and its position and
// matches when it answers .T.
QX_FUNCTION(ASCAN) {
  Value keep = args[0];
  Array& a = arrayArg("ASCAN", args);
  const Value& wanted = args[1];
  std::size_t from, to;
  range(args, 2, a.items.size(), from, to, "ASCAN");
  for (std::size_t i = from; i < to && i < a.items.size(); ++i) {
    if (wanted.isBlock()) {
      if (callBlock(wanted, a.items[i], Value(static_cast<long long>(i + 1))).isTrue())
        return Value(static_cast<long long>(i + 1));
    } else if (scanEquals(a.items[i], wanted)) {
      return Value(static_cast<long long>(i + 1));
    }
  }
  return Value(0);
}

// ASORT(a, start, count, block): ascending, or in the order the block gives
// ({|x, y| ...} answers .T. when x belongs before y).  The sort is stable.
QX_FUNCTION(ASORT) {
  Value keep = args[0];
  Array& a = arrayArg("ASORT", args);
  const Value& block = args[3];
  if (!block.isNil() && !block.isBlock()) argError("ASORT", args);
  std::size_t from, to;
  range(args, 1, a.items.size(), from, to, "ASORT");
  if (to <= from + 1) return keep;
  std::vector<Value> part(a.items.begin() + static_cast<std::ptrdiff_t>(from),
                          a.items.begin() + static_cast<std::ptrdiff_t>(to));
  if (block.isBlock())
    mergeSort(part, [&](const Value& x, const Value& y) { return callBlock(block, x, y).isTrue(); });
  else
    mergeSort(part, defaultLess);
  // The block may have changed the array's size meanwhile.
  for (std::size_t i = 0; i < part.size() && from + i < a.items.size(); ++i) a.items[from + i] = std::move(part[i]);
  return keep;
}

// AEVAL(a, block, start, count): calls the block with each element and its position.
QX_FUNCTION(AEVAL) {
  Value keep = args[0];
  Array& a = arrayArg("AEVAL", args);
  if (!args[1].isBlock()) argError("AEVAL", args);
  Value block = args[1];
  std::size_t from, to;
  range(args, 2, a.items.size(), from, to, "AEVAL");
  for (std::size_t i = from; i < to && i < a.items.size(); ++i)
    callBlock(block, a.items[i], Value(static_cast<long long>(i + 1)));
  return keep;
}

// ACLONE: a deep copy; nested arrays are copied too (an array that holds
// itself is copied once), blocks and objects stay shared.
QX_FUNCTION(ACLONE) {
  if (!args[0].isArray()) return Value();
  return cloneArrayDeep(args[0]);
}

QX_FUNCTION(ATAIL) {
  Array& a = arrayArg("ATAIL", args);
  return a.items.empty() ? Value() : a.items.back();
}

QX_FUNCTION(AFILL) {
  Array& a = arrayArg("AFILL", args);
  std::size_t from, to;
  range(args, 2, a.items.size(), from, to, "AFILL");
  for (std::size_t i = from; i < to; ++i) a.items[i] = args[1];
  return args[0];
}

QX_FUNCTION(VALTYPE) { return Value(std::string(1, args[0].typeLetter())); }
QX_FUNCTION(EMPTY) { return Value(args[0].empty()); }

QX_FUNCTION(ISFUNCTION) {
  if (!args[0].isText()) return Value(false);
  std::string name = args[0].text();
  while (!name.empty() && name.back() == ' ') name.pop_back();
  while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  return Value(!name.empty() && isFunction(name));
}

Value cloneArrayDeep(const Value& array) {
  if (!array.isArray()) return array;
  std::unordered_map<const Array*, Value> seen;
  return cloneArray(array, seen);
}

}  // namespace qx::lang
