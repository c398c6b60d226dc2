// Descending index keys: digits and blanks turned into letters in reverse
// order, so that an ascending index lists the values downward.
#include "basics/function/catalogue/qxopen.h"
#include "platform/lang/registry.h"

namespace qx {

std::string QxNumDescend(std::string_view cWert) {
  std::string out(cWert);
  for (char& c : out) {
    if (c == ' ')
      c = 'k';
    else if (c >= '0' && c <= '9')
      c = static_cast<char>('j' - (c - '0'));
  }
  return out;
}

Value qxdescend(const Value& v) { return v; }

}  // namespace qx

QX_FUNCTION(QxNumDescend) {
  // Only texts are converted; any other value comes back as it is.
  if (!args[0].isText()) return args[0];
  return qx::Value(qx::QxNumDescend(args[0].text()));
}
QX_FUNCTION(qxdescend) { return qx::qxdescend(args[0]); }
