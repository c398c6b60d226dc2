// Periods, closing and batch runs: the period register (records "P0" of the
// code table INFO, see common/periode.h), the period window and the creation
// of periods.
//
// A P0 record: KEY1 the period YYYYMM ("13" the closing period of a year),
// TEXT the booking lock ("J" locked), TEXT1 the folder below the data drive
// (made into a path only by periodenVerzeichnis), TEXT2 the commitment note,
// TEXT3 column 1 the lock against the closing run ("J"), TEXT4 the closing
// state (date YYYYMMDD, "<J>" at 9-11 once carried into the next year,
// "ABBRUCH" while a run is under way or after one was stopped), TEXT5 the
// date of the last reversal, TEXT7 the time and clerk of the last run.
#pragma once

#include <string>
#include <string_view>

namespace qx::fibu::perioden {

// The period window (form QxFib_VerwPeriode.MSK over INFO, order 1).
void QxVerwPerioden();
// "DD.MM.YYYY HH:MM" of the last write of the journal of the period INFO
// stands on; a blank date part when the journal is missing.
std::string VerwPer_Datum();
// Toggles the booking lock of the period INFO stands on.
int VerwPer_sperren();
// The question "FI SPERRE REORG": "A" locks every period against the
// closing run (result 1), "J" toggles the lock of this period (result 0).
int VerwPer_RSperre();
// Can the file be opened for reading and writing at this moment, alone or
// shared?  Nothing stays open; a missing file is false.
bool QxIfOpenExclusive(std::string_view datei);
bool QxIfOpen(std::string_view datei);

// Creates the next period (nArt 0 with the clerk, 1 silently, 2 the
// thirteenth of the year INFO stands on, silently); 1 when created.
int VerwPER_NEU(int nArt);
// The thirteenth period after a December carried into the next year.
int VerwPER_13();

}  // namespace qx::fibu::perioden
