#include "platform/os/latinbase.h"

#include <array>
#include <utility>

namespace qx::os {

std::string_view latinBase(char32_t c) {
  // U+00C0 to U+017F (Latin-1 letters and Latin Extended-A) one letter per
  // code point; '*' a letter of two (the list below), '_' none (× and ÷).
  static constexpr std::string_view kEinzeln =
      "AAAAAA*CEEEEIIIIDNOOOOO_OUUUUY**aaaaaa*ceeeeiiiidnooooo_ouuuuy*y"
      "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
      "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
  static constexpr std::pair<char32_t, std::string_view> kZwei[] = {
      {0xC6, "AE"}, {0xDE, "TH"}, {0xDF, "ss"}, {0xE6, "ae"}, {0xFE, "th"},
      {0x132, "IJ"}, {0x133, "ij"}, {0x152, "OE"}, {0x153, "oe"}};
  // every ASCII character, for a view of one into it
  static constexpr std::array<char, 128> kAscii = [] {
    std::array<char, 128> a{};
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<char>(i);
    return a;
  }();
  const auto eins = [](char b) { return std::string_view(&kAscii[static_cast<unsigned char>(b)], 1); };
  static_assert(kEinzeln.size() == 0x180 - 0xC0);
  if (c < 0x80) return eins(static_cast<char>(c));
  // S and T with comma below (Latin Extended-B)
  if (c >= 0x218 && c <= 0x21B) return eins("SsTt"[c - 0x218]);
  if (c < 0xC0 || c >= 0x180) return {};
  const char b = kEinzeln[c - 0xC0];
  if (b == '_') return {};
  if (b != '*') return eins(b);
  for (const auto& [z, text] : kZwei)
    if (z == c) return text;
  return {};
}

}  // namespace qx::os
