// Keys the booking's recovery gives the records it takes up: see schluessel.h.
#include "qxfibu/common/schluessel.h"

#include <string>

#include "platform/table/ntx.h"
#include "platform/table/table.h"

namespace qx::fibu {

void schluesselSichern(table::WorkArea& a, const char* rec, std::uint32_t n) {
  for (int o = 1; o <= a.orderCount(); ++o) {
    table::NtxIndex* i = a.index(o);
    if (!i) continue;
    const std::string key = a.keyOf(o, rec, n);
    if (!i->seekEntry(key, n)) i->insert(key, n);
  }
}

}  // namespace qx::fibu
