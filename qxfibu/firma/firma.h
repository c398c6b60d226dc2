// The company level's shared helpers: the company record's folder and
// number, the settings file of a company, and the pieces the companies
// list, the settings, the new company and the key exchange share.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/feldwert.h"

namespace qx::fibu::firma {

// A field's text ("" when the table has no such field or it holds no text).
std::string feldText(table::WorkArea& a, std::string_view feld);
// A visible variable's number, 0 when missing or not a number.
long long variablenZahl(std::string_view name);

// The company number of the record the area stands on: its record number as
// text without blanks ("" at end of file).
std::string firmaNummer(table::WorkArea& firma);
// The company's folder: the data drive followed by VERZEICH, ended by a
// backslash.
std::string firmaOrdner(table::WorkArea& firma);
// The settings file QXSYSDAT_FIRMA<n>.DBI in the company's folder.
std::string einstellungsDatei(table::WorkArea& firma);

// Reads a company's settings: the numbered file, else the folder's older
// common QXSYSDAT.DBI.  Never nil (an empty array when neither exists).
lang::Value einstellungenLesen(table::WorkArea& firma);

// Writes the settings whole under the numbered name.  With the INI table
// open the text goes there; otherwise the file is written under an
// advisory lock of its lock file into a temporary file beside it, which then
// takes the old file's place, so a reader sees the old or the new text and
// two writers never mix.  False (after a message naming the file) when the
// text could not be stored; the old file then stays as it was.
bool einstellungenSchreiben(const lang::Value& aIni, const std::string& datei);

// Is the company open for the clerk's group?  False when the group letter
// is among the record's GRP_SPERRE letters.
bool gruppeZugelassen(table::WorkArea& firma, std::string_view gruppe);
// Is the record an active company (AKTIV not "N")?
bool aktiv(table::WorkArea& firma);

// Sets the last key n_lkey where it is visible (a caller's private or the
// public).
void setzeTaste(long long taste);

// "<name> konnte nicht geöffnet werden !" for a table the run needs that is
// not open.
void tabelleFehlt(std::string_view name);

}  // namespace qx::fibu::firma
