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
#include <vector>

#include "platform/lang/value.h"
#include "platform/odbc/odbc.h"
#include "platform/table/dbf_format.h"

namespace qx::table {
class WorkArea;
}

namespace qx::connect {

using lang::Value;
using odbc::OdbcSession;
using odbc::sessionOf;
using odbc::sessionValue;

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
// + mandantnr + "\"; an empty hauptverz stands for the default main folder).
std::string mandantVerz();
// The default main folder: cQXLaufwerk + cQXHauptVerzeichnis + "CONNECT\".
std::string standardHauptVerz();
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
// Brings the tables of the client CONNECTSYS stands on to the current
// layouts: 0 nothing changed, 1 a table was rebuilt, -1 failure (shown).
// A table is rebuilt beside the old one and swapped in only when every
// record is in it; the old file stays as <table>.ALT.DBF.
int QxCo_MandantStrukturAbgleich();
// Puts CONNECTSYS on the client with this number (without the field's
// trailing blanks); false when there is none.
bool stehtAufMandant(std::string_view nummer);
// Is the ODBC engine in the list of loaded engines?
bool odbcGeladen();

// ---- the connect window ----------------------------------------------------

int QxCo_Start();
int QxCo_MandantWechsel();
int QxCo_HauptVerzEdit();

// ---- the pre-run ---------------------------------------------------------

// The chosen-client check of the runs and dialogs (message box when it
// fails): cMandantWahl in CONNECTSYS and the client's tables open.
bool pruefeMandant();
// Runs the pre-run functions of the export definitions (level "0": all);
// 1 when the check failed or a function failed.
int QxCo_LaufVorlauf(bool pruefung = true, std::string_view stufe = "0");
int QxCo_DefVorlauf();
int QxCo_DefVorlaufEdit();
int QxCo_KatAktiv();
// The pass marker of the client's pre-run tables, and whether the last
// pass ended cleanly.
std::string vorlaufMarke();
bool vorlaufFertig();

// ---- field lists ------------------------------------------------------------

// Brings the field list of every export table definition in line with its
// pre-run table (a table that cannot be opened leaves its list alone).
int QxCo_PosUpdateLauf();
// Rewrites the current definition's field list from the private aStruktur.
int QxCo_PosUpdateDBF();
// Rewrites the current import definition's field list from its compare
// table (IMPTRANSFER ABGLEICH-DBF); 1 when that table cannot be opened.
int QxCo_ImpDefPosUpdate();

// A structure from its array form {{name, type, len, dec}, ...}.
table::Structure strukturAusWert(const Value& a);

// ---- the compare run -------------------------------------------------------

// The compare of the export definitions (table and directory
// definitions); 1 when the check
// (ohnePruefung false) fails.
int QxCo_LaufVergleich(bool ohnePruefung = true, std::string_view stufe = "0");
int QxCo_LaufVergleichDBF();
// Opens VERGL\<datei> as VERGL, made or adapted to the structure; -1 when
// it could not be adapted (ORIG closed, logged).
int QxCo_OpenVerglDBF(std::string_view dateiname, const table::Structure& soll);

// The compare of the directory definitions (files of a folder by masks,
// copied to EXPORT\VERZ<nummer>\ when new or changed).
int QxCo_LaufVergleichVerz();
// The layout of a directory definition's compare table.
const table::Structure& verzVerglStruktur();
// Does a file differ from its compare record (none found, other size or
// date, or a time shifted by other than exactly one hour)?
bool dateiGeaendert(table::WorkArea* vergl, bool gefunden, double groesse, const std::string& datum,
                    const std::string& zeit);

// ---- the compare definition dialogs ---------------------------------------------

// The masks of a masks text ("*.jpg, *.png"): split at the commas and
// trimmed; false when one is empty or holds a quote, brace, semicolon or
// folder separator.
bool maskenListe(std::string_view text, std::vector<std::string>& masken);
int QxCo_DefVergleich();
int QxCo_DefVergleichEdit();
int QxCo_DefVergleichFeldAktiv();
int QxCo_DefVergleichVerzEdit(bool neu = false);
bool QxCo_DefVergleichVerzEditMaskenPruef();
int QxCo_DefVergleichVerzLoesch();
int QxCo_DefVergleichDBFLoesch();

// ---- SQL mapping and values --------------------------------------------------

// Is "/SHOP-DEBUG" among the start parameters (CP_START)?
bool shopDebug();
// A table or column name quoted in the dialect's form (MySQL `name`,
// PostgreSQL "schema"."table"), quotes inside doubled.
std::string sqlName(std::string_view name, bool postgres);
// A text as SQL string literal (for the protocol log only: values go as
// bound parameters).
std::string sqlLiteral(std::string_view t, bool postgres);
// The statement with its "?" markers written as literals (for the log).
std::string mitWerten(std::string_view sql, const std::vector<std::string>& werte, bool postgres);
// The mapping list of a definition: {table number, column, value
// expression} per entry, by table number.
Value QxCo_ErmittleSQLFelder(std::string_view nummer, bool vorbelegen = true);
// The column names of an SQL table as the database reports them (none for
// a table it does not have; PostgreSQL: "schema.table").
std::vector<std::string> sqlSpalten(OdbcSession& s, const std::string& tabelle, bool postgres);
std::string QxCo_getSQLWert(std::string_view tabelle, std::string_view feld, std::string_view kennWert);
Value QxCo_getNextAutoIncrementValue(std::string_view tabelle);
std::string QxCo_SQLDatum(std::string_view datum, long long tage);
Value QxCo_CheckSQLFeld(const Value& wert);
int QxCo_LaufTransferSQLDisconnect();

// ---- the transfer definition dialogs ------------------------------------------

int QxCo_DefTransfer();
int QxCo_DefTransferEdit();
int QxCo_DefTransferEditFeldwahl(int zeile);
int QxCo_DefTransferEditVorbeleg(bool aktualisieren = true);
int QxCo_DefTransferEditGeaendert(std::string_view variable, int zeile);
int QxCo_DefTransferEditSpeichern();
int QxCo_DefTransferEditVerz();
int QxCo_DefTransferKennFeld();
int QxCo_DefUebernahmeLauf();

// ---- the transfer run ------------------------------------------------------

// Sends the differences of the table definitions (and the directory
// definitions, where that part is present); 1 when the check fails or a
// record could not be sent (it stays unsent for the next run).
int QxCo_LaufTransfer(bool ohnePruefung = true, std::string_view stufe = "0");
int QxCo_LaufTransferDBFs();
// Uploads the files of the directory definitions (EXPORT\VERZ<nummer>\) to
// the client's FTP server ([FTP]), writes a row per file into the mapped
// SQL tables and records in VERGL\VERZ<nummer>.DBF each file whose upload
// and statements were all accepted; 1 when the FTP login failed or a file
// was not (wholly) sent.
int QxCo_LaufTransferVerz();

// ---- the import ---------------------------------------------------------------

// Fetches the rows of the active import definitions into IMPORT\<datei>
// and merges them into their compare tables; 1 when the check failed or a
// definition could not be fetched or merged (it keeps its last import
// table and stamp); 0 also when no connection could be made (logged).
int QxCo_ImpLaufTransfer(bool pruefung = true, std::string_view stufe = "0");
// {field name, SQL column} per position of the current import definition
// with an IMPTRANSFER FELD.
Value QxCo_ImpErmittleReplaceFelder();
// A fetched value as stored: nil an empty text, a text in the DOS code
// page, anything else as it is.
Value QxCo_ImpLaufTransferCheckFeld(const Value& wert);
// Appends "," + the id in the column of the current result row to cSQLIDs.
int QxCo_ImpLaufTransferSchreibeSQLID(std::string_view spalte);
// Runs the read-in function of every import definition; 1 when the check
// failed or a function gave 1 or broke off.
int QxCo_ImpLaufEinlesen(bool pruefung = true, std::string_view stufe = "0");

// The import definition dialogs: the lists, a field's SQL column, the
// properties and the read-in settings of the definition COKOPF stands on.
int QxCo_ImpDefTransfer();
int QxCo_ImpDefEinlesen();
int QxCo_ImpDefTransferEdit();
int QxCo_ImpDefTransferEditVorbeleg();
int QxCo_ImpDefTransferEditFeldwahl();
int QxCo_ImpDefTransferEditSpeichern();
int QxCo_ImpDefTransferEigenschaften();
int QxCo_ImpDefEinlesenEdit();

// The SQL and FTP settings dialogs of the chosen client: the section's
// keys edited, the password entered (empty: kept) stored only in the
// protected form, the client INI written back into CONNECTSYS.
int QxCo_DefSQL();
int QxCo_DefFTP();

// The chosen SQL tables: the list, the add form over the read schema, the
// copy of its marked tables (new numbers after the last), a table's key
// column and sort number, and the key column's choice.
int QxCo_DefSQLTabellen();
int QxCo_DefSQLTabellenAdd();
int QxCo_DefSQLTabellenCopy();
int QxCo_DefSQLTabellenEigenschaften();
int QxCo_DefSQLTabellenKennFeld();

// The schema reader: the database's tables and columns into SQLK/SQLP
// (built beside, swapped in when complete; more than 999 tables refused),
// one table's columns ({name, type, null, key, default, extra} each), and
// the chosen tables' columns brought in line (each change logged).
int QxCo_LeseSQLDatenbank();
Value QxCo_LeseSQLDatenbank_Tabelle(std::string_view tabelle);
int QxCo_DefSQLTabellenDatenbankImport();

// ---- full runs and the batch run ---------------------------------------------

// The full runs of the chosen client from the connect window (pre-run,
// compare, transfer; the same after deleting the compare tables; import
// transfer and read-in), each under the client's run lock: 1 when the
// check failed, else 0 (a failed step and a client busy with another run
// are told in a box).
int QxCo_GesamtLaufExport();
int QxCo_GesamtLaufExportVoll();
int QxCo_GesamtLaufImport();
// Runs one client unattended (kind "EXP" the export, else the import) for
// the level: 0 done or refused because another run holds the client's
// lock (a box that closes itself after 10 seconds), 1 an unknown client or
// a failed run.
int QxCo_BatchLauf(std::string_view nummer, std::string_view art, std::string_view stufe = "0");

// ---- logs ------------------------------------------------------------------

// Writes an entry into the client's log LOG\<name><day of cp_datum>.LOG:
// CR LF, cp_datum, the time, cp_sbnr, ": " and the text; a text beginning
// with ";" continues the last line.  A file last written on another
// working day is begun anew (the day's file of a month before).
int QxCo_LogEintrag(std::string_view name, std::string_view text);
// The last n lines of a file, the last line first; elements without a
// line stay nil.  A missing or empty file gives {"", nil, ...}.
Value QxMemoReadB(std::string_view file, int n);
// Fills aLog with the last 10 lines of the day's protocol and error logs;
// refresh: the window's log list is redrawn.
int QxCo_LogUpdate(bool refresh = true);
int QxLogDisplay(std::string_view verz, std::string_view name);
// Appends "[date time] text" CR LF to the file named by cLogDatei.
int QxConnect_LogSchreiben(std::string_view text);

// ---- passwords at rest -----------------------------------------------------

// The protected form of a password ("QXENC1:" + base64 of nonce, cipher
// text and tag; AES-256-GCM with the installation's connect key).  The key
// file lives outside the client table: $QX_CONNECT_KEYFILE, else
// $XDG_CONFIG_HOME/qx/connect.key (an absolute XDG_CONFIG_HOME), else
// $HOME/.config/qx/connect.key, made with mode 0600 at the first use; a key
// file that others may read is refused.  "" when no key can be had (also
// without a home).
std::string passwortSchuetzen(std::string_view klar);
// The plain password of a stored value: a protected form decrypted, a
// plain value as it stands; "" (and false) for a protected form that
// cannot be opened with this key.
bool passwortKlar(std::string_view gespeichert, std::string& klar);
// Rewrites plain PASSWORT values of [SQL] and [FTP] in the protected form;
// true when one was rewritten.
bool iniPasswoerterSchuetzen(Value& ini);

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
