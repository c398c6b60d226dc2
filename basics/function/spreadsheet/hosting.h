// Spreadsheet hosting, the client's side: a workplace whose user has the
// switch file EXCEL.HOSTING in the temp folder hands each spreadsheet
// script over to a hosting instance instead of starting the spreadsheet
// program.  A job is a set of files with one base name in the shared
// hosting folder (<folder>EXCEL_<clerk>_<nnn> + .SCR script, .DBF data
// copy, .INI, .BAT, .CRT status lines; the host adds .RUN and .XLS), and
// entries in the clerk's hosting register EXCEL_<clerk>.DBI in the company
// folder (VORGAENGE, JOB<nnn>, [<job>] DATEI).
//
// Hosting folder: the program file's path with the data drive in front,
// cut before a "__" suffix of its folder, + "HOSTING\".
//
// Two hand-overs of one clerk at once would choose one number or overwrite
// each other's register: a hand-over holds the register's lock file
// (EXCEL_<clerk>.LCK beside it) from reading the register until the job's
// script and register entries are written.
#pragma once

#include <string>
#include <string_view>

namespace qx {

// The hosting folder with its trailing backslash.
std::string excelHostingFolder();
// The job base name: cHostingDatei when set, else the next free number
// (a number is taken while its .SCR exists and its JOB<nnn> is filled in
// the caller's aHostingIni); sets nJobCount when visible.
std::string Excel_Hosting_Datei();
// Appends "DD.MM HH:MM <text> <company> Excel Ausgabe --> <job>" + CR LF to
// the job's .CRT; strfile's result.
int Excel_Hosting_CRT(std::string_view cText);
// The hand-over of the script cScr_Datei (a private of the caller).
void Excel_Hosting_Write();
// Rewrites the script into the job script (copy of its table, VISIBLE
// OFF, SAVEAS of the job workbook), appends the first status line and sets
// cAusgabeLokal; false when nothing was handed over.
bool qxexcelclient(std::string_view cScript);

// The hosting instance's run of one job script (started by the job's batch
// file): one job at a time per machine under the busy marker C:\EXCEL.RUN
// (made only when absent, with the process number, so a marker left by an
// ended instance is taken over); a busy machine rewrites the job's batch
// file for its next start.  The result line names the workbook and its
// destination unless the script has an "EXPORT " command.
std::string Excel_Host(std::string_view cScript);
// The client's poll over the clerk's outstanding jobs: shows a changed
// status file, and collects a finished job: the workbooks are copied to
// their destinations first (a destination still open stays for the next
// poll with an error line), then the job's files go and its register
// entries are released.  The register is read from the company folder the
// job recorded; the instance's own folder is not changed.
std::string Excel_Hosting();

inline constexpr const char* kKeineBefehle = "Keine Befehle \x81" "bergeben.";
inline constexpr const char* kBereitstellenFehler = "Fehler beim Bereitstellen der Dateien...";

}  // namespace qx
