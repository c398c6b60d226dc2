// Change detection by comparison (sections of ART "2"): the table is
// compared with a copy of its compared fields kept in the comparison
// directory (DIR-VERGLEICH + DATEI, index DIR-VERGLEICH + DATEI without
// ".DBF" + ".NTX" on the record key).  Records missing in the copy get a
// marker "N" (or "?" with CHECK-NEU "NEIN"), changed ones "A", copy records
// the table no longer holds "L"; the copy is updated record by record.
// A section without comparison directory, or whose copy would be the table
// itself, is refused with an error line.
#pragma once

namespace qx::filial {

// Reads the section cExpBereich; true.
bool FIL_DKOMP();
// With VERDATEI current on the copy of the record of cOriAlias: does any
// of its fields differ (texts non-exactly: the table's value beginning
// with the copy's counts as equal)?
bool FeldGeandert();

}  // namespace qx::filial
