// Small text and definition-array helpers of the pattern search and its
// text tables.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::aps {

inline bool has(std::string_view s, std::string_view part) { return s.find(part) != std::string_view::npos; }

// Without blanks on either side.
inline std::string trim(std::string_view s) {
  const std::size_t a = s.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  const std::size_t b = s.find_last_not_of(' ');
  return std::string(s.substr(a, b - a + 1));
}

// Element i (from 1) of a definition; nil beyond its end or for no array.
inline const lang::Value& element(const lang::Value& a, std::size_t i) {
  static const lang::Value nil;
  if (!a.isArray() || i == 0 || i > a.arr().items.size()) return nil;
  return a.arr().items[i - 1];
}

// The same as a text ("" when it is none).
inline std::string elementText(const lang::Value& a, std::size_t i) {
  const lang::Value& v = element(a, i);
  return v.isText() ? v.text() : std::string();
}

inline bool truthy(const lang::Value& v) { return v.isLogical() && v.logical(); }

}  // namespace qx::aps
