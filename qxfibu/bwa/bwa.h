// Shared helpers of the business evaluations (BWA): the context of the open
// evaluation (its number and base file name in the privates cAktBWANr and
// cBWADatei), the opening of its members, calls of functions by name with
// the standard message when a part of the program is not there, and the
// exclusive-use probe QXOKFILE.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::bwa {

// The company data folder (cQXLw, else cQXLaufwerk + cQXVerzeichniss).
std::string datenOrdner();
// "07" for 7.
std::string nr2(int n);
// The base name of the files of evaluation nn with folder.
std::string basisName(const std::string& nn);
// cBWADatei of the open evaluation.
std::string basis();
// True during an unattended run (a hosting job in aHostingIni): no dialog
// may wait then.
bool unbeaufsichtigt();
// The open evaluation's number, two digits (cAktBWANr, else the catalogue's
// record).
std::string bwaNr();
// Positions the code table on the column condition ("Z8") of the open
// evaluation's column; false when there is none.
bool bedingungSuchen(table::WorkArea& info, const std::string& spalte);
// The condition text of the current "Z8" record: its four pieces of 30.
std::string bedingungText(table::WorkArea& info);
// The whole account numbers of an excluded-accounts text (separated by
// commas, semicolons, blanks, tabs or slashes).
std::set<std::string> ausgegrenzt(const std::string& text);

// Opens a table in a free work area under the alias; exclusive or shared.
// nullptr when another program holds it in a way that excludes this open.
table::WorkArea* oeffne(const std::string& datei, const std::string& alias, bool exklusiv);
// Closes the area of the alias when one is open.
void schliesse(const std::string& alias);

// A structure as the array of {name, type, length, decimals} that table
// creation by name takes.
lang::Value strukturWert(const table::Structure& felder);
// The lines table of base name b opened again exclusively as BWA with its
// two index files (record order active, first record); nullptr when in use.
table::WorkArea* zeilenTabelle(const std::string& b);

// The pairs (field of alt, field of neu) of the fields that both tables
// have under one name and with one type.
std::vector<std::pair<int, int>> gleicheFelder(table::WorkArea& alt, table::WorkArea& neu);
// Appends every record of alt that is not deleted to neu, in record order,
// field by field through the pairs; alt keeps its order.  The count copied.
std::uint32_t saetzeKopieren(table::WorkArea& alt, table::WorkArea& neu, const std::vector<std::pair<int, int>>& paare);
// The blank record of a logical delete: every field emptied (numbers 0),
// so no seek on a key finds it again; committed.
void satzLeeren(table::WorkArea& a);
// The lines table of base name b opened exclusively as BWA with its two
// index files made afresh (record order active); nullptr when it is in use.
table::WorkArea* zeilenOeffnen(const std::string& b);

// Calls a function by name; when no part of the program registers it the
// clerk is told "Funktion <name> nicht vorhanden !" and false comes back.
bool rufeTeil(const std::string& name, std::initializer_list<lang::Value> args, lang::Value* ergebnis = nullptr);
// Calls a function by name when it is there (no message otherwise).
lang::Value rufe(const std::string& name, std::initializer_list<lang::Value> args = {});
void meldung(const std::string& text);
// The answer of a classic menu, "" when it is not a text.
std::string menu(const std::string& name);

// True only when no handle of this system holds the file open (one attempt
// to open it exclusively); a missing file counts as free.
bool QXOKFILE(const std::string& datei);

// The index run of the evaluation whose base name is in cBWADatei.
int z28_index();
// The base of the clerk's hosting files (folder HOSTING beside the program
// file, on the data drive, name BWA_<clerk>), without extension.
std::string BWA_Hosting_Datei();
// Appends a status line to the clerk's hosting status file (base + ".CRT"),
// naming the catalogue's current evaluation; the folder is made when missing.
bool BWA_Hosting_CRT(const std::string& text);
// The evaluation's timing log QXBWA<nnn>.LOG of the company folder: mode 0
// starts a phase (its start time in cBWALogStopUhr; append false rewrites
// the log; during an unattended run also the status line "STATUS " + text),
// any other mode ends it with " Dauer HH:MM:SS".
void BWA_ZeitStop(int modus = 0, const std::string& text = "", bool anhaengen = true);
// Appends the text to the file (made when missing); false when it cannot.
bool anhaengen(const std::string& datei, const std::string& text);
// The error list BWAFEHLER.TXT of the clerk's temp folder.
std::string fehlerDatei();

// The general-ledger accounts (trimmed, in account order) that have values
// in the periods of the open evaluation's period-range columns and that no
// line assigns, as the completeness check finds them, balance-sheet accounts
// left out; the areas keep their order and position.
std::vector<std::string> kontenOhneZeile();
// The clerk's note naming those accounts ("" when there are none), and the
// note shown (in an unattended run written to the hosting status file).
std::string ohneZeileText();
void ohneZeileNennen();

// The line numbers (trimmed) of the lines whose assignments of kinds "3" to
// "6" name the line snr, in the assignments area given.
std::vector<std::string> verweisendeZeilen(table::WorkArea& ze, const std::string& snr);

}  // namespace qx::fibu::bwa
