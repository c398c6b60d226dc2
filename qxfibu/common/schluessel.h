// The keys of records a killed program appended or changed without
// reaching its indexes: the table engine writes a record first and its
// keys after it, so a process that dies in between leaves a record no
// order finds.  A run that is made to be repeated after a kill mends its
// tables' last records with these before it looks for what it wrote.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/table/workarea.h"

namespace qx::fibu {

// Every order of the area has the key of record n with the bytes `rec`.
void schluesselSichern(table::WorkArea& a, const char* rec, std::uint32_t n);

// From the last record back: a blank record (its append killed before its
// values) is deleted, a record without its keys gets them; it stops at the
// first live record that has all of its keys.  Appends come one after the
// other, so only the last ones can lack keys.  Nothing on a server table.
void letzteSchluesselSichern(table::WorkArea& a);

// The entries of the order whose keys begin with `anfang` and no longer
// match their record (a change killed between its record and its keys,
// e.g. a record blanked for deletion) are moved to the record's key, so a
// seek finds the records that hold the key and only those.
void veralteteSchluessel(table::WorkArea& a, int ordnung, std::string_view anfang);

}  // namespace qx::fibu
