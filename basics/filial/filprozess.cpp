// ProcessList over the system's process table: every process is listed
// once per call, also when only the count is asked for.
#include "basics/filial/filprozess.h"

#include <string>

#include "platform/lang/registry.h"
#include "platform/lang/format.h"
#include "platform/os/system.h"

namespace qx::filial {

using lang::Value;

Value ProcessList(const Value& name) {
  const std::string gesucht = name.isText() ? name.text() : std::string();
  Value liste = Value::newArray();
  int anzahl = 0;
  for (const os::ProcessEntry& p : os::processList()) {
    liste.arr().items.push_back(Value::array({Value(static_cast<double>(p.pid)), Value(p.program)}));
    if (!gesucht.empty() && lang::upperText(p.program).compare(0, gesucht.size(), gesucht) == 0) ++anzahl;
  }
  if (!gesucht.empty()) return Value(anzahl);
  return liste;
}

}  // namespace qx::filial

QX_FUNCTION(ProcessList) { return qx::filial::ProcessList(args[0]); }
