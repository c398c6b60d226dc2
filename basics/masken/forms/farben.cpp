// The mask colour table: see farben.h.
#include "basics/masken/forms/farben.h"

#include <cmath>
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/registry.h"

namespace qx::forms {

const std::array<int, kMaskColours>& maskColourTable() {
  static const std::array<int, kMaskColours> table = [] {
    std::array<int, kMaskColours> t{};
    static constexpr int basic[20] = {2, 5, 4, 3, 6, 0, 15, 14, 7, 1, 9, 12, 11, 10, 13, -1, 8, -2, -255, -34};
    for (int n = 1; n <= 20; ++n) t[static_cast<std::size_t>(n - 1)] = basic[n - 1];
    for (int n = 21; n <= kMaskColours; ++n) t[static_cast<std::size_t>(n - 1)] = n - 79;
    return t;
  }();
  return table;
}

std::optional<int> maskColourCode(const lang::Value& number) {
  if (number.isNumber()) {
    double d = number.asDouble();
    if (d >= 1 && d <= kMaskColours && std::floor(d) == d)
      return maskColourTable()[static_cast<std::size_t>(d) - 1];
  }
  return std::nullopt;
}

std::optional<int> maskColour(const lang::Value& number, std::string_view where) {
  if (std::optional<int> c = maskColourCode(number)) return c;
  // An index past the table would pick an arbitrary colour: say which mask
  // place gave the number and set none.
  std::string text = "Maskenfehler: Farbnummer " + Variable2Text(number) + " ausserhalb 1 bis 69";
  if (!where.empty()) text += " (" + std::string(where) + ")";
  QxError(text);
  return std::nullopt;
}

lang::Value maskColourArray() {
  lang::Value a = lang::Value::newArray();
  for (int c : maskColourTable()) a.arr().items.emplace_back(c);
  return a;
}

}  // namespace qx::forms
