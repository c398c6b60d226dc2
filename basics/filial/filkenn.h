// The change journal on its way into exchange sets.
//
// Distribution: at every export the entries of the central journal (alias
// KENN) up to the run's date limit move into pending journals, the files
// <exp_lw><code>.TMP\QXKENN.DBF of the counterparts (structure of QXKENN):
// always into the running counterpart's, into every counterpart's with a
// code and a number when PARAMETER MEHRERE-EXPORT is "JA" or "DEF"; then
// they are blanked in the central journal.  The selection is bounded by the
// journal's last record when the distribution begins, so entries that other
// clerks append meanwhile wait for the next export.
//
// Journal modes (PARAMETER QXKENN-NICHT-BENUTZEN): "QUEN" rebinds the alias
// KENN to the running counterpart's pending journal while the comparison
// steps run, then distributes as usual; "JA" rebinds it and leaves the
// central journal alone; anything else changes nothing.  The rebinding is a
// work area of the exchange's own thread.
//
// Merge: the pending journal (work area ZWIKENN) keeps one entry per record
// (DATEI + KENNUNG, + DBT_ART when the journal has that text field) and
// kind of content: the last entry that is not T, its kind "?" when the
// history held more than one kind, none when the record was created and
// deleted within the period; and the last T entry unless the record is
// gone.
#pragma once

#include <cstdint>
#include <string>

namespace qx::filial {

// The journal mode, upper case ("QUEN", "JA" or another text).
std::string kennModus();

// The pending journal of a counterpart folder (exp_lw completed) and code.
std::string pendingJournal(const std::string& expLw, const std::string& code);
// Creates a missing pending journal with the structure of KENN; false when
// it still does not exist.
bool pendingJournalMake(const std::string& path);

// Before the comparisons.  -1: a pending journal could not be created (the
// error line is written; the export ends with 1); 0: mode "JA" and the
// pending journal holds no record; 1: otherwise.
int FIL_KennQuelle();
// After the comparisons: the central journal is KENN again, then (not in
// mode "JA") the distribution.  filsysRec: the running counterpart's record.
// 0 done, 1 a pending journal could not be created.
int FIL_KennVerteilen(const std::string& bisDatum, std::uint32_t filsysRec);

// Merges the pending journal open as ZWIKENN; 0.
int FIL_KennZusammen();

}  // namespace qx::filial
