// The accounting's writer of the change journal QXKENN (work area KENN):
// one line per added ("N"), changed ("A"), deleted ("L") or merely passed
// ("?") record of an accounting table, keyed by the fields that identify
// the record at every site.  Active only with a branch number (SYSDAT
// FIL_NR); writes only when KENN is open in the calling thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/table/workarea.h"

namespace qx::fibu {

// The journal key of the current record of the area for the file argument,
// and the file name the line carries; the KENNUNG form fills an empty
// KENNUNG of the record first (the caller holds its lock).
struct JournalSchluessel {
  std::string key;
  std::string datei;
};
JournalSchluessel journalSchluessel(table::WorkArea& a, std::string_view file, const std::string& filNr);

// False only when no key could be formed; a key wider than the journal's
// KENNUNG raises the data-width error before anything is written.
bool updFibu(std::string_view file, std::string_view kind, std::string_view info = " ");

}  // namespace qx::fibu
