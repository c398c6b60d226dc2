// What the exports' runs share: the clerk's period check, the company
// folder of a company step, the clean-up of a run's tables and the moving
// of files built beside the old ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::fibu::exporte {

// A period as the clerk enters it, YYYY/MM (or YYYYMM), month 01 to 13;
// its YYYYMM, or "" when it is none.
std::string periode(const std::string& eingabe);

// The two periods of a run checked: the message that refuses them ("" when
// both are periods and the range runs forwards).
std::string periodenFehler(const std::string& von, const std::string& bis);

// Every occurrence of teil removed.
std::string ohne(std::string s, const std::string& teil);

// A company step's folder: "" the session's company folder, a folder
// without drive or UNC prefix below the data drive; with one backslash.
std::string firmenOrdner(const std::string& verzeich);

// Moves a file built beside over its final name; false (and the final
// file untouched) when it could not.
bool ersetzen(const std::string& neu, const std::string& datei);

// Hands a written file to the spreadsheet: the script SCRIPT-DATEI of the
// run's field list aExcINI [EXCEL] made anew with the line "USE " + file
// and PKOPF, for the bridge program; without the program the clerk reads
// "Datei <file> erstellt !".  1 (and "Datei: <file> nicht vorhanden !")
// when the file is missing.
int anTabelle(const std::string& datei);

// The files of a run offered in the search list of that name, one record
// of the position table (alias ZWIPOS, in the clerk's temp folder) each.
void dateiAuswahl(const std::vector<std::string>& dateien, const std::string& posDatei, const std::string& liste);

// Runs the step for each company of a run: those of a consolidated run
// (aKonsoldiert: record numbers of the company table) in turn, with their
// number, name and folder; otherwise the session's own company once, as
// number 0 with its name from the system data and no folder.
void jedeFirma(const std::function<void(long long nr, const std::string& name, const std::string& verzeich)>& schritt);

// What a run opened, put back on every way out: the tables of its list,
// the progress display once started, the output table EXCEL.
struct Aufraeumen {
  lang::Value tabellen = lang::Value::newArray();
  bool fortschritt = false;
  Aufraeumen() = default;
  Aufraeumen(const Aufraeumen&) = delete;
  Aufraeumen& operator=(const Aufraeumen&) = delete;
  ~Aufraeumen();
};

}  // namespace qx::fibu::exporte
