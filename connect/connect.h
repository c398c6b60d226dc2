// The connect library's clients, logs and SQL session, as far as the
// Quarn delete run needs them.
//
// A connect client is a record of the system table CONNECTSYS (catalogue
// name QXCO_SYS, a handful of records without an index): its number
// MANDANTNR (the name of its folder), its NAME, its main folder HAUPTVERZ and
// its settings INI (memo, sections [SQL] and [FTP]).  Its folder is
// HAUPTVERZ with one trailing backslash + MANDANTNR + a backslash; below it
// the folders DATEN (the six definition tables), VORLAUF, VERGL, LOG,
// IMPORT, EXPORT and BILDER.  An opened client has its six tables in the work areas
// COKOPF, COPOS, COSQLK, COSQLP, SQLK and SQLP; COKOPF open is the sign
// that a valid client is open.
//
// Every function is also registered for calls by name under its own name.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/dbf_format.h"

namespace qx::connect {

using lang::Value;

// ---- definition tables -----------------------------------------------------

// The layout of a definition table ("QXCO_K", "QXCO_P", "QXCO_SQLK",
// "QXCO_SQLP", "QXSQLK", "QXSQLP"); false for any other name.
bool QxCo_DBFStru(std::string_view table, table::Structure& out);
// The same as the array {{name, type, len, dec}, ...}; nil for another name.
Value QxCo_DBFStruWert(std::string_view table);
// Rebuilds the index files of the client CONNECTSYS stands on.
int QxCo_Reorg();

// ---- clients ---------------------------------------------------------------

// The folder of the client CONNECTSYS stands on (PruefBackSlash(hauptverz)
// + mandantnr + "\").
std::string mandantVerz();
// Finds the client in CONNECTSYS; creates its folders and tables when
// QXCO_K.DBF is missing, rebuilds its indexes when QXCO_K.NTX is missing,
// opens the six tables shared, and sets the callers' privates aMandantINI
// (the client's INI) and cLogVerz (its LOG\ folder).  False when no record
// has the number (nothing is opened).
bool QxCo_OpenMandant(std::string_view number);
int QxCo_CloseMandant();
// Creates the folders and the six empty tables of the client CONNECTSYS
// stands on (an existing table is replaced by an empty one).
int QxCo_erstelleMandant();

// ---- logs ------------------------------------------------------------------

// Writes an entry into the client's log LOG\<name><day of cp_datum>.LOG:
// CR LF, cp_datum, the time, cp_sbnr, ": " and the text; a text beginning
// with ";" continues the last line.  A file last written on another
// working day is begun anew (the day's file of a month before).
int QxCo_LogEintrag(std::string_view name, std::string_view text);

// ---- SQL session -----------------------------------------------------------

// The ODBC connection text of the client's [SQL] section (in aMandantINI).
std::string verbindungsText(const Value& mandantIni);
// Is the client a PostgreSQL client (its driver's name holds POSTGRESQL)?
bool postgresMandant(const Value& mandantIni);
// Opens the session into the caller's private oSession: 0, or 1 (logged in
// QXCO_FEHLER) when there is no [SQL] data or no connection.
int QxCo_SQLConnect();

// ---- the Quarn delete run --------------------------------------------------

// Deletes in the table buch of the client's database every row whose
// stamp fif0rf2 (YYYYMMDDhhmmss) lies before the cut-off day (YYYYMMDD).
// 0 when the statement ran; 1 on a bad date, an unknown client, no
// connection or a statement the server refused (each said in a box).
int QxCo_QuarnLoeschLauf(std::string_view mandantNr, std::string_view datum);

}  // namespace qx::connect
