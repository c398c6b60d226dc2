// The successive copy of a table that grows (sections of ART "5"): every
// record appended since the last run, judged by record number, gets an "N"
// marker (and a "T" marker when the section has memo pairs) in the journal
// open as KENN.  The counter file LOG-DATEI holds the record count reached,
// 10 characters right-aligned; a first run over more than 10000 records
// marks nothing and only stores the count.
//
// The new definition of a table for a counterpart that must receive it
// anew: a "?" marker for every record with a key, into the pending journal
// open as NEUKENN, one line per table in QXFILNEU.LOG.
#pragma once

namespace qx::filial {

// Reads the section cExpBereich; true.
bool FIL_SuKopie();
// Reads the section cExpBereich; true.
bool Fil_NEUDEF();

}  // namespace qx::filial
