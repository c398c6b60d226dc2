// Small helpers every step of the branch exchange uses: the completion of an
// exchange directory, the timed lines of the run log, the progress wrappers,
// the emptying of a set folder and the run's variables read by name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::filial {

using lang::Value;

// A directory field completed: the empty text stays empty; else trimmed,
// with one trailing backslash and the data drive cQXLaufwerk put in front
// when the second character is not a colon.
std::string Fil_LW(std::string_view dir);

// The run log (file named by cFilLogDatei): kind 0 opens a line with the
// date, the time and the text and remembers the time in cFilLogStopUhr;
// any other kind closes it with " Ende " time " Dauer " duration CR LF.
// Nothing is written while the run names no log file.
void Fil_StrFile(int kind, std::string_view text = {}, bool append = true);

// The exchange module's version text, shown in a run's progress display.
std::string Fil_version();

// Creates the folders of a path that begins with a drive letter, level by
// level: 1 (nothing made) when the path is empty or does not begin with
// "X:\"; else 0.  With `melden` every level newly made is announced in a
// message box.
int FilDirMake(std::string_view dir, bool melden = true);

// The run's progress display: the progress window (public XP_Progress) when
// the mask QXPROGRESS.MSK is installed, else the classic progress stack.
void FIL_ProgressStart(std::string_view titel, std::string_view text1 = {}, std::string_view text2 = {},
                       std::string_view text3 = {});
void FIL_ProgressSet(double max, std::string_view text = {});
bool FIL_ProgressLauf();
void FIL_ProgressENDE();

// Is the run unattended (parameter text with "/FIL" and without "/OFF")?
bool filUnbeaufsichtigt();
// The exchange's message function: the message mask's value, "" when
// nothing was shown.  Without a mask (`mask` nullopt) the run's closing
// message: the mask "FIL ENDE" when cLetzteFehlerMeldung is empty, else
// that text in a box unless it is "no".
std::string FilQxMenu(std::optional<std::string> mask);

// Was a question answered as asked?  The pressed button's value compared
// with the answer as the command language's "=" does: the value begins with
// the answer ("JA" answers "J"; a mask may give either).
bool antwortet(std::string_view wert, std::string_view antwort);

// Deletes the files of a folder, in listing order: 0 when every one went;
// 1 when the folder has none or a deletion failed (the later files stay).
// quiet: no error line for the failure.
int FIL_DEL(std::string_view folder, bool quiet = false);

// ---- the run's variables, read and written by name -------------------------
// A variable's text ("" when missing or not a text).
std::string varText(std::string_view name);
// A variable's value (nil when missing).
Value varValue(std::string_view name);
// A variable's number (0 when missing or not a number).
double varNumber(std::string_view name);
// The number a value stands for (texts by VAL, logicals 1 and 0).
double zahl(const Value& v);
// Declares a private of the innermost scope.
void privat(std::string_view name, Value v);
// Sets a variable the run declared; a private of the innermost scope when
// none is there.
void setVar(std::string_view name, Value v);

// ---- work areas ----------------------------------------------------------------
// A field of the current record as text ("" without such a field) and as
// a number (0 without it).
std::string feldText(table::WorkArea& a, std::string_view name);
double feldZahl(table::WorkArea& a, std::string_view name);
// Closes the work area of an alias, when open, keeping the current one.
void closeAlias(std::string_view alias);
// Opens a table of the exchange in a new work area with the run's table
// driver cFilVia, exclusively or in the default share mode, keeping the
// current area; nullptr when another handle excludes the open.
table::WorkArea* openSetTable(const std::string& path, std::string_view alias, bool exclusive);

// Opens a table by its catalogue name with its indexes, keeping the
// current area; a table that cannot be opened stays closed (the caller
// tests the alias and writes its error line).
void katalogOeffnen(const std::string& name);
// Opens the central change journal again under its alias KENN through the
// catalogue, by the journal's catalogue name QXKENN or, where the catalogue
// names it by its alias, KENN; no message either way.
void zentralJournalOeffnen();

// The whole-name field list rule of the exchange: is the field kept, given
// the FELD-NUR list (wins when not empty) and the FELD-GESPERRT list?
bool feldBleibt(std::string_view field, std::string_view nurFelder, std::string_view exFelder);

}  // namespace qx::filial
