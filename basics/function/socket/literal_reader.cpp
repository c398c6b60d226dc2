#include "basics/function/socket/literal_reader.h"

#include <cctype>

#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::socket {

using lang::Value;

namespace {

void skipBlanks(std::string_view t, std::size_t& pos) {
  while (pos < t.size() && (t[pos] == ' ' || t[pos] == '\t')) ++pos;
}

bool startsWithNoCase(std::string_view t, std::size_t pos, std::string_view word) {
  if (t.size() - pos < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(t[pos + i])) != word[i]) return false;
  return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// text -> '"' any but '"' '"' | "'" any but "'" "'"
std::optional<std::string> readText(std::string_view t, std::size_t& pos) {
  if (pos >= t.size() || (t[pos] != '"' && t[pos] != '\'')) return std::nullopt;
  const char q = t[pos];
  const std::size_t end = t.find(q, pos + 1);
  if (end == std::string_view::npos) return std::nullopt;
  std::string s(t.substr(pos + 1, end - pos - 1));
  pos = end + 1;
  return s;
}

// number -> ["-"] digits ["." digits]; the runtime's own number reading gives
// the value its width and decimals (the token holds nothing but digits).
std::optional<Value> readNumber(std::string_view t, std::size_t& pos) {
  std::size_t p = pos;
  if (p < t.size() && t[p] == '-') ++p;
  const std::size_t digits = p;
  while (p < t.size() && isDigit(t[p])) ++p;
  if (p == digits) return std::nullopt;
  if (p < t.size() && t[p] == '.' && p + 1 < t.size() && isDigit(t[p + 1])) {
    ++p;
    while (p < t.size() && isDigit(t[p])) ++p;
  }
  const std::string token(t.substr(pos, p - pos));
  pos = p;
  return lang::eval(token);
}

}  // namespace

std::optional<Value> readLiteralAt(std::string_view t, std::size_t& pos, int depth) {
  if (depth > 64) return std::nullopt;
  skipBlanks(t, pos);
  if (pos >= t.size()) return std::nullopt;
  const char c = t[pos];
  if (c == '"' || c == '\'') {
    auto s = readText(t, pos);
    if (!s) return std::nullopt;
    return Value(std::move(*s));
  }
  if (c == '{') {
    ++pos;
    lang::Values items;
    skipBlanks(t, pos);
    if (pos < t.size() && t[pos] == '}') {
      ++pos;
      return Value::array(std::move(items));
    }
    for (;;) {
      auto item = readLiteralAt(t, pos, depth + 1);
      if (!item) return std::nullopt;
      items.push_back(std::move(*item));
      skipBlanks(t, pos);
      if (pos >= t.size()) return std::nullopt;
      if (t[pos] == ',') {
        ++pos;
        continue;
      }
      if (t[pos] != '}') return std::nullopt;
      ++pos;
      return Value::array(std::move(items));
    }
  }
  if (startsWithNoCase(t, pos, ".t.")) {
    pos += 3;
    return Value(true);
  }
  if (startsWithNoCase(t, pos, ".f.")) {
    pos += 3;
    return Value(false);
  }
  if (startsWithNoCase(t, pos, "nil")) {
    const std::size_t after = pos + 3;
    if (after < t.size() && (std::isalnum(static_cast<unsigned char>(t[after])) || t[after] == '_'))
      return std::nullopt;
    pos = after;
    return Value();
  }
  if (startsWithNoCase(t, pos, "ctod(")) {
    std::size_t p = pos + 5;
    skipBlanks(t, p);
    auto s = readText(t, p);
    if (!s) return std::nullopt;
    skipBlanks(t, p);
    if (p >= t.size() || t[p] != ')') return std::nullopt;
    pos = p + 1;
    return lang::callFunction("CTOD", {Value(std::move(*s))});
  }
  if (c == '-' || isDigit(c)) return readNumber(t, pos);
  return std::nullopt;
}

std::optional<Value> readLiteral(std::string_view text) {
  std::size_t pos = 0;
  auto v = readLiteralAt(text, pos);
  if (!v) return std::nullopt;
  skipBlanks(text, pos);
  if (pos != text.size()) return std::nullopt;
  return v;
}

}  // namespace qx::socket
