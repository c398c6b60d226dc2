// Small text and value helpers of the monitor's files.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::monitor::texte {

inline bool has(std::string_view s, std::string_view p) { return s.find(p) != std::string_view::npos; }
inline bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
// Blanks and tabs cut on both sides.
inline std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}
// Trailing blanks cut.
inline std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// A number's value, 0 for anything else.
inline double zahl(const lang::Value& v) { return v.isNumber() ? v.asDouble() : 0; }

}  // namespace qx::monitor::texte
