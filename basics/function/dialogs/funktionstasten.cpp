#include "basics/function/dialogs/funktionstasten.h"

#include "platform/lang/registry.h"

namespace qx {

using lang::Value;

long long AlteFunktionsTasten(long long taste) {
  if (taste == 65574) return 5;    // cursor up
  if (taste == 65576) return 24;   // cursor down
  if (taste == 65575) return 4;    // cursor right
  if (taste == 65573) return 19;   // cursor left
  if (taste == 65648) return 28;   // F1
  if (taste >= 65649 && taste <= 65659) return -(taste - 65649 + 1);     // F2 to F12
  if (taste >= 589936 && taste <= 589947) return -(taste - 589936 + 20);  // Ctrl+F1 to Ctrl+F12
  if (taste == 27 || taste == 65563) return 27;  // Esc
  return taste;
}

Value AlteFunktionsTasten(const Value& taste) {
  if (!taste.isNumber()) return taste;
  const double d = taste.asDouble();
  const auto n = static_cast<long long>(d);
  if (static_cast<double>(n) != d) return taste;
  const long long alt = AlteFunktionsTasten(n);
  return alt == n ? taste : Value(alt);
}

QX_FUNCTION(AlteFunktionsTasten) { return AlteFunktionsTasten(args[0]); }

}  // namespace qx
