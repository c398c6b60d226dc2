// The mask colour table: see farben.h.
#include "basics/masken/forms/farben.h"

#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/registry.h"

namespace qx::forms {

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
