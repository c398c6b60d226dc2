// Whole-file copies of a folder (sections of ART "3").
//
// The export copies the files of DIR-QUELLE matching WELCHE into the set
// as XX<nnnnnn> (six digits: the record number of the file's counts record,
// which names DATEI and the file's DATEINAME); the import places them under
// their names in IMP-DIR-QUELLE (else DIR-QUELLE).  In growth mode (ZUWACHS
// "JA") a copy log per side (LOG-DATEI: DATEINAME C100, UHRZEIT C16 the
// stamp YYYYMMDDHH:MM:SS, ART C2 "OK" copy once more) lets only new or
// changed files travel; a new log over more than 100 files records the
// stamps and copies nothing in that run.
#pragma once

#include <string_view>

namespace qx::filial {

int FIL_EXPCOPY();
int FIL_IMPCOPY();
// True when stamp neu counts as changed against alt: anything but the hour
// differs, or the hours differ by more than 2.
bool fil_Zeitvergleich(std::string_view alt, std::string_view neu);

}  // namespace qx::filial
