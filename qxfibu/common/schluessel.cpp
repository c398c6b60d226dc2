// The keys of a killed program's last records: see schluessel.h.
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

void letzteSchluesselSichern(table::WorkArea& a) {
  if (a.server() || a.orderCount() == 0) return;
  const std::uint32_t stand = a.eof() ? 0 : a.recno();
  const std::string& blank = a.table().blankRecord();
  const std::size_t laenge = a.table().recordLength();
  for (std::uint32_t n = a.lastRec(); n >= 1; --n) {
    a.goTo(n);
    if (a.eof()) break;
    const char* rec = a.recordBytes();
    if (table::Table::isDeleted(rec)) continue;
    if (std::string(rec + 1, laenge - 1) == blank.substr(1)) {
      if (a.rlock(n)) {
        a.refresh();
        a.goTo(n);
        if (std::string(a.recordBytes() + 1, laenge - 1) == blank.substr(1)) a.deleteRecord();
        a.flush();
        a.runlock(n);
      }
      continue;
    }
    bool alle = true;
    for (int o = 1; o <= a.orderCount() && alle; ++o)
      if (table::NtxIndex* i = a.index(o)) alle = i->seekEntry(a.keyOf(o, rec, n), n);
    if (alle) break;
    schluesselSichern(a, rec, n);
  }
  if (stand) a.goTo(stand);
}

void veralteteSchluessel(table::WorkArea& a, int ordnung, std::string_view anfang) {
  table::NtxIndex* i = a.server() ? nullptr : a.index(ordnung);
  if (!i) return;
  const std::uint32_t stand = a.eof() ? 0 : a.recno();
  for (bool weiter = true; weiter;) {
    weiter = false;
    for (bool da = i->seek(anfang); da && !i->eof() && i->key().compare(0, anfang.size(), anfang) == 0; da = i->next()) {
      const std::uint32_t n = i->recno();
      const std::string alt = i->key();
      a.goTo(n);
      if (a.eof()) continue;
      const std::string richtig = a.keyOf(ordnung, a.recordBytes(), n);
      if (richtig == alt) continue;
      i->remove(alt, n);
      if (!i->seekEntry(richtig, n)) i->insert(richtig, n);
      weiter = true;  // the cursor moved: from the start again
      break;
    }
  }
  if (stand) a.goTo(stand);
}

}  // namespace qx::fibu
