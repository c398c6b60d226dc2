// The reports' spreadsheet pieces: a script line template expanded for the
// current row of the work area "excel", column letters, and the hand-over of
// a prepared script to the spreadsheet interpreter (in this process, when
// the company's settings say so) or to the outside bridge program; and two
// functions that create a spreadsheet file and append a row to it through
// the ODBC data source of spreadsheet files.
//
// The interpreter and the bridge program are reached by name and by path.
// QxRunFibuExcel runs the interpreter where the company's EXCEL-INTERN
// chooses it, else the bridge program; without that program it tells the
// clerk the data file and answers 1.  The hand-over of the other callers,
// excelBruecke (excel.h), lets the interpreter serve where the installation
// has no bridge program.  A script that cannot be run is noted in the error
// log and the call answers 1, never success.  This installation has no ODBC interface of the table
// engine, so the two ODBC functions report the failed connection.
#include <cstdio>

#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/helpers/winapi.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/spreadsheet/hilfen.h"
#include "basics/function/spreadsheet/lauf.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"
#include "qxfibu/common/excel.h"

namespace qx::fibu {
namespace {

using lang::Value;

// The text of the connection to the spreadsheet file.
std::string verbindung(const std::string& datei) {
  return "DBE=ODBCDBE;DSN=Excel-Dateien;ReadOnly=0;UID=;PWD=;DBQ=" + datei;
}

// Connecting: the table engine has no ODBC interface here, so the
// connection fails with that reason, shown to the clerk.
void verbinden(const std::string& text) {
  QxMsgBox("Connect to Excel ODBC failed: keine ODBC-Schnittstelle der Tabellen (" + text + ")");
}

}  // namespace

// The base library's template lines without its CrLf: a value given for p1
// that holds "p2" is inserted as it is, not expanded again.
std::string ExcelDefZeile(std::string zeile, const std::string& p1, const std::string& p2, const std::string& p3,
                          const std::string& p4) {
  return spreadsheet::ExcelDefZeile(zeile, p1, p2, p3, p4, false);
}

std::string z28_char(int n) {
  if (n < 1 || n > 702) return {};
  if (n <= 26) return std::string(1, static_cast<char>(64 + n));
  const int q = (n - 1) / 26;
  return std::string(1, static_cast<char>(64 + q)) + static_cast<char>(64 + n - 26 * q);
}

std::string excelBrueckePfad() { return satz::publicText("cQXLaufwerk") + "\\QXFIBU\\QXEXCEL\\QXEXCEL.EXE"; }

ExcelBrueckenLauf excelBruecke(const std::string& script, bool warten,
                               const std::function<void(const std::string&)>& meldung) {
  ExcelBrueckenLauf lauf;
  const std::string programm = excelBrueckePfad();
  if (Qxfile(programm)) {
    const os::ProcessResult r = detail::startProgram(programm, {script}, warten);
    lauf.gestartet = r.started;
    lauf.exitCode = r.exitCode;
    lauf.fehler = r.error;
    return lauf;
  }
  lauf.intern = true;
  if (!Qxfile(script)) {
    lauf.fehler = "Skript fehlt";
    return lauf;
  }
  lauf.gestartet = true;
  lauf.exitCode = qxexcelausgabe(script, meldung) == 0 ? 0 : 1;
  return lauf;
}

int QxRunFibuExcel(const std::string& daten, const std::string& script) {
  Value firma;
  lang::tryGetVariable("aINIFirma", firma);
  const Value intern = firma.isArray() ? INIFind(firma, Value("PARAMETER"), "EXCEL-INTERN") : Value();
  if (intern.isText() && textutil::upperAscii(textutil::trim(intern.text())) == "ON") {
    // a script whose line failed is not success
    return qxexcelausgabe(script) == 0 ? 0 : 1;
  }
  // The bridge program; without it the clerk is told where the prepared
  // data lie (the table and the script stay).  A program that could not
  // start is never success.
  const std::string programm = excelBrueckePfad();
  if (!Qxfile(programm)) {
    QxMsgBox(dateiErstellt(daten));
    return 1;
  }
  const os::ProcessResult r = detail::startProgram(programm, {script}, true);
  if (!r.started) {
    QxError(programm + " nicht gestartet (" + r.error + "): " + script + ", Daten " + daten);
    return 1;
  }
  return 0;
}

int QXEXCEL_XLSCREATE(const Value& datei, const Value&, const Value&) {
  std::string name = datei.isText() ? datei.text() : std::string("OUT");
  if (name.size() < 4 || satz::upper(name.substr(name.size() - 4)) != ".XLS") name += ".xls";
  verbinden(verbindung(name));
  return 1;
}

int QXEXCEL_SHEETAPPEND(const Value& datei, const Value&, const Value&) {
  const std::string name = datei.isText() ? datei.text() : std::string();
  if (!Qxfile(name)) return 1;
  verbinden(verbindung(name));
  return 2;
}

}  // namespace qx::fibu

namespace {
using qx::lang::Value;
using qx::lang::args::intOr;
using qx::lang::args::textOr;
namespace fibu = qx::fibu;
}  // namespace

QX_FUNCTION(ExcelDefZeile) {
  return Value(fibu::ExcelDefZeile(textOr(args[0]), textOr(args[1]), textOr(args[2]), textOr(args[3]), textOr(args[4])));
}
QX_FUNCTION(z28_char) { return Value(fibu::z28_char(intOr(args[0], 1))); }
QX_FUNCTION(QxRunFibuExcel) { return Value(fibu::QxRunFibuExcel(textOr(args[0]), textOr(args[1]))); }
QX_FUNCTION(QXEXCEL_XLSCREATE) { return Value(fibu::QXEXCEL_XLSCREATE(args[0], args[1], args[2])); }
QX_FUNCTION(QXEXCEL_SHEETAPPEND) { return Value(fibu::QXEXCEL_SHEETAPPEND(args[0], args[1], args[2])); }
