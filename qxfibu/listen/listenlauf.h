// The course both period lists (totals and balances, period comparison) run
// once their selection mask has ended: the progress display, the selection
// memory written, the ranges normalised and checked, the intermediate table
// ZWIWERTE made and the computation run once per company.  The object ends
// the progress display and closes ZWIWERTE however the run ends.
#pragma once

#include <functional>
#include <string>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

// A function reached by name; a missing one is told to the clerk.
bool funktionDa(const std::string& name);

// The selection privates both lists' masks start from, out of their
// memory's section WERTE: the account range cKTOVon and cKTOBis blank, the
// consolidation aKonsoldiert (an empty array without one) and
// oKonsoldiert, the period and year ranges cVPeriode, cBPeriode, cVJahr
// and cBJahr.  REQUIRES: a private scope of the caller's.
void auswahlPrivate(const lang::Value& memo);

// A list's spreadsheet output as section EXCEL of its definition (a file
// of the company folder) describes it: the data table and the script.
struct ListenExcel {
  lang::Value ini;
  std::string datei, script;
};
// Reads the definition iniName and declares the privates aExcINI, NewLine,
// cExcDatei, cScriptDat, aStruktur (DBF-STRUKTUR without its second field)
// and the script's row numbers cStartNr, cEndeNr and cZeileNr (""), the
// data table's folder made where it is missing.  False, after
// the message "<fehlt> fehlt ! ", when the definition names no data table,
// no script or a structure of fewer than two fields.  REQUIRES: a private
// scope of the caller's.
bool listenExcelDefinition(const std::string& iniName, const std::string& fehlt, ListenExcel& x);
// The data table made from aStruktur and opened as EXCEL; a file in use
// makes the table take another name, kept in x.datei and cExcDatei.  False
// after its message when it cannot be made.
bool listenExcelAnlegen(ListenExcel& x);
// The end of the output: EXCEL closed, ZWIWERTE current, the spreadsheet
// run on the data table and script (QxRunFibuExcel).
void listenExcelStarten(const ListenExcel& x);

// The data table of a list's spreadsheet output over ZWIWERTE, opened for
// writing: made (listenExcelAnlegen) and open as EXCEL, emptied but for
// its blank first record, cStartNr the first data row ("2") and the script
// begun with its USE line.  However the output ends, EXCEL is closed and
// ZWIWERTE current again.  REQUIRES: x from listenExcelDefinition.
class ListenExcelTabelle {
 public:
  explicit ListenExcelTabelle(ListenExcel& x);
  ~ListenExcelTabelle();
  ListenExcelTabelle(const ListenExcelTabelle&) = delete;
  ListenExcelTabelle& operator=(const ListenExcelTabelle&) = delete;
  // False (nothing written) when ZWIWERTE is not open or the table could
  // not be made or opened.
  explicit operator bool() const { return excel_ != nullptr; }
  // REQUIRES: true.
  table::WorkArea& werte() const { return *werte_; }
  table::WorkArea& excel() const { return *excel_; }
  // The row number of the record `plus` places behind the table's last.
  std::string zeile(int plus) const { return std::to_string(excel_->lastRec() + plus); }
  // The data rows: every ZWIWERTE record copied into EXCEL in turn.  With
  // gruppen, before a record whose first nSumStelle characters of KONTONR
  // (1 when unset) differ from the group's before, gruppenWechsel runs
  // (the subtotal of that group).  REQUIRES: true.
  void zeilenKopieren(bool gruppen, const std::function<void()>& gruppenWechsel);

 private:
  table::WorkArea* werte_ = nullptr;
  table::WorkArea* excel_ = nullptr;
  bool angelegt_ = false;
};

struct ListenLaufArt {
  std::string maske, titel;   // the progress display's mask and title
  std::string dbiDatei;       // the selection memory ("QXLISTESUSA.DBI")
  std::string tempName;       // ZWIWERTE's file name below cQXTemp
  std::string dateiVariable;  // the private that is given that file's path
  std::string ermitteln;      // the computation, called by name per company
};

class ListenLauf {
 public:
  explicit ListenLauf(ListenLaufArt art) : art_(std::move(art)) {}
  ~ListenLauf();
  ListenLauf(const ListenLauf&) = delete;
  ListenLauf& operator=(const ListenLauf&) = delete;

  // Runs the course for variant nr with the memory read before the mask;
  // ZWIWERTE open and selected, or nullptr when the run ends here (the clerk
  // has been told why).
  table::WorkArea* rechnen(lang::Value memo, const std::string& nr, const lang::Value& struktur);
  // The filter pass over ZWIWERTE w in record order, the progress display
  // counting: each record for which weg() is true is removed; then w in
  // account order on its first record, and the progress display ended.
  void filtern(table::WorkArea& w, const std::function<bool()>& weg);
  // Ends the progress display before the output.
  void fortschrittEnde();

 private:
  ListenLaufArt art_;
  bool fortschritt_ = false;
  bool zwiwerte_ = false;
};

}  // namespace qx::fibu::listen
