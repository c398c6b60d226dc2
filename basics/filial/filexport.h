// The export of one counterpart (the current record of FILSYS): the changes
// of the journal, the comparisons and copies that the definitions ask for,
// into an exchange set in the counterpart's set folder
// <exp_lw><code>.TMP\ (private cFilTMP).
//
// Order of one export: an undelivered set waiting for its transfer (marker
// QXERRFILLOG.LFD) ends it at once (-1); the pending journal is made; an
// uncollected set in the transfer directory <exp_write><code>\ is taken
// over (or refused, or thrown away, by DIR-TRANS-LOESCHEN); the log record
// is appended; comparison (ART "2") and successive copy (ART "5") write
// their journal entries; the central journal is distributed; the pending
// journal is merged and drives the copy of every table section's records
// into the set; the head, the acknowledgements and the counts close it.
//
// Privates made for the steps and the definition expressions (names read by
// the definition files): cFilTMP, cDatei, aDatLoesch, aZuwachs, TfExport,
// cExpBereich, cExpArt, cExpDatei, nIndexNr, nIndexLg, cIndexFld, cSatzVor,
// cSatzSeekVor, cSatzNach, cOriAlias, aDBT, cExFelder, cNurFelder,
// nDateiClose, nDBTDateiClose, cNrDatei, nFehler, xDummy.
#pragma once

#include <string>

#include "platform/lang/value.h"

namespace qx::filial {

// 0 set complete; -1 an undelivered earlier set waits (nothing built) or
// the set is empty and its socket commands went out; 1 stopped.
int EXP_PROG(const std::string& cBisDatum);
// Is the STUFE of section cExpBereich (default "1") part of cStufe?
bool fil_StufeOK();
// The number value of PARAMETER "BEDINGUNG EXPORT-DATUM".
double ExpDatumOk();

// ---- shared with the import ----------------------------------------------
// The definitions (aFilDaten) and the names of its sections in file order.
lang::Value filDaten();
std::vector<std::string> sectionNames();
// Evaluated key of a section; its raw text.
lang::Value defWert(const std::string& section, std::string_view key);
std::string defRoh(const std::string& section, std::string_view key);
// The per-table privates of the journal export ("EXP") and the record
// import ("IMP") from a section: cExpDatei, nIndexNr (as given), nIndexLg,
// cIndexFld, cSatzVor, cSatzSeekVor, cSatzNach, cOriAlias, aDBT,
// cExFelder, cNurFelder, nDateiClose, nDBTDateiClose.  The DBT value as
// read.
lang::Value tabellenSchluessel(const std::string& section, const std::string& richtung);
// A filter key that applies: raw text not empty, evaluated value > 0.
bool filterGreift(const std::string& section, std::string_view key);

}  // namespace qx::filial
