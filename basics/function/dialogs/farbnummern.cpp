// The colour numbers (see farbnummern.h).
#include "basics/function/dialogs/farbnummern.h"

#include <cmath>

namespace qx::dialogs {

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

}  // namespace qx::dialogs
