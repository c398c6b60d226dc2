// The import of a counterpart's exchange set (in the import set folder
// <imp_lw><code>.TMP\, fetched by IMP_TRANS) into the local tables.
//
// IMP_PROG checks the set (counts table exclusively available, every table
// file with the records its counts record names), records the sender's
// version and status text, applies the acknowledgements the set carries,
// forwards its journal extract to the other counterparts when MEHRERE-EXPORT
// asks for it, and applies the table sections in file order: ART "3" as
// whole files, ART "1", "2", "5" (and empty) record by record, ART "2" also
// into the comparison copy.  While it runs, the import marker QXFILIMP.LFD
// in the set folder names its log record; a cut-off import is applied again
// by the next run, and the entries it had applied (IMPORTIERT "J") are
// passed over.
//
// Conflict rules of the record import (IMP_DBFREC, IMP_RECUPD): N for a key
// that exists here is a conflict ("... vorhanden"); A, L, T for a missing
// key are reported ("... Datensatz nicht gefunden"); "?" adds or replaces;
// IMP-FEHLER-OFF silences the kinds it lists.  A value wider than the
// local field, or a record another clerk keeps locked beyond the wait,
// leaves the entry undone with an error line.
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::filial {

// 0 walked to the end; 1 refused.
int IMP_PROG();
// Applies the entries of the current counts record's table to alias; 0.
int IMP_DBFREC(std::string_view alias, const lang::Value& aDBT);
// Applies the current ZWIKENN entry to cOriAlias.
void IMP_RECUPD();
// Copies the equally named fields of alias's record into the current
// record under the field lists; 0.
int FIL_SATZCOPY(std::string_view alias, std::string_view exFelder, std::string_view nurFelder);

}  // namespace qx::filial
