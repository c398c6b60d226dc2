// Small text helpers used all over: trimming blanks (spaces only, as the
// runtime's TRIM functions do) and replacing every occurrence of a text.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace qx::textutil {

// ASCII case: names, keywords, field names and switches compare in it (the
// code-page case mapping of texts is lang/format.h's).
constexpr char upperAscii(char c) noexcept { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline std::string upperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upperAscii(c);
  return r;
}

// s without trailing / leading blanks, as a view into s.
inline std::string_view rtrimView(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

inline std::string_view ltrimView(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

inline std::string rtrim(std::string_view s) { return std::string(rtrimView(s)); }
inline std::string ltrim(std::string_view s) { return std::string(ltrimView(s)); }

inline std::string trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// Every occurrence of `from`, left to right and without overlaps, replaced
// by `to` (the replacement is not searched again).  An empty `from` leaves
// the text as it is.
inline std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = s.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
    out.append(s.substr(pos, hit - pos));
    out.append(to);
  }
  out.append(s.substr(pos));
  return out;
}

// A whole number right-aligned in `width` columns; a wider number is shown
// whole, never cut.
inline std::string rightAligned(long long n, int width) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%*lld", width, n);
  return buf;
}

}  // namespace qx::textutil
