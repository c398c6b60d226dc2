// What the static builder does with the lines of a mask section, for tests
// that paint without the builder: every GRA key but the builder's own goes
// to Gra_Def, painting into the element itself.
#pragma once

#include <string>

#include "basics/masken/paint/gra.h"
#include "platform/lang/format.h"
#include "platform/lang/value.h"

namespace qx::gra::test {

inline void defineSection(const lang::Value& element, const lang::Value& section, const lang::Value& font) {
  const auto& lines = section.arr().items;
  for (std::size_t n = 1; n < lines.size(); ++n) {
    const std::string line = lines[n].isText() ? lines[n].text() : std::string();
    const std::size_t eq = line.find('=');
    const std::string key = lang::upperText(line.substr(0, line.find_first_of(" =")));
    if (eq == std::string::npos || key.rfind("GRA", 0) != 0 || key == "GRACLICK" || key == "GRAMACRO") continue;
    std::string value = line.substr(eq + 1);
    value.erase(0, value.find_first_not_of(' '));
    Gra_Def(element, key, lang::Value(value), element, font);
  }
}

}  // namespace qx::gra::test
