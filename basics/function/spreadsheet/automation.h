// The automation objects of the spreadsheet application over the workbook
// model: the application, its workbooks, sheets, ranges, fonts, borders,
// windows and charts.  Each object answers properties and methods by name
// (any case), as the automation interface of the spreadsheet program does;
// to expressions they are objects with getProperty/setProperty/callMethod
// and the usual members (Range, Cells, Sheets, Value ...).
//
// An unknown member of an application, workbook, sheet or range raises the
// runtime's "No exported method" error; the sub-objects that carry many
// settings (font, interior, page setup, window, chart parts) keep settings
// they do not model, so they read back what was set.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "basics/function/spreadsheet/mappe.h"
#include "platform/lang/value.h"

namespace qx::spreadsheet {

struct Anwendung;

// One automation object: the common interface of every kind.
class Knoten {
 public:
  explicit Knoten(std::shared_ptr<Anwendung> app) : app_(std::move(app)) {}
  virtual ~Knoten() = default;
  virtual std::string_view art() const = 0;
  virtual lang::Value get(std::string_view name, const std::vector<lang::Value>& args);
  virtual void set(std::string_view name, const lang::Value& v, const std::vector<lang::Value>& args);
  virtual lang::Value call(std::string_view name, const std::vector<lang::Value>& args);
  Anwendung& app() { return *app_; }
  const std::shared_ptr<Anwendung>& appRef() const { return app_; }

 protected:
  std::shared_ptr<Anwendung> app_;
};

// The application: the open workbooks and the state of the one user.
struct Anwendung {
  std::vector<std::shared_ptr<Mappe>> mappen;
  int aktiv = -1;
  bool sichtbar = false;
  bool beendet = false;  // Quit
  // The selection: a sheet and a reference on it.
  std::shared_ptr<Mappe> auswahlMappe;
  Blatt* auswahlBlatt = nullptr;
  Bezug auswahl;
  bool hatAuswahl = false;
  // The cut range (Cut, waiting for Insert).
  std::shared_ptr<Mappe> ausschnittMappe;
  Blatt* ausschnittBlatt = nullptr;
  Bezug ausschnitt;
  bool hatAusschnitt = false;
  std::shared_ptr<Diagramm> aktivesDiagramm;
  // Files written by SaveAs/Save and prints, in order.
  std::vector<std::string> gespeichert;
  std::vector<std::string> gedruckt;
  // The folder bare names are resolved against: the script's at the start,
  // the folder of the last save afterwards (the spreadsheet program's
  // current folder).
  std::string ordner;

  Mappe* aktiveMappe() { return aktiv >= 0 && aktiv < static_cast<int>(mappen.size()) ? mappen[static_cast<std::size_t>(aktiv)].get() : nullptr; }
  std::shared_ptr<Mappe> aktiveMappeRef() { return aktiveMappe() ? mappen[static_cast<std::size_t>(aktiv)] : nullptr; }
};

// The application object, as "Excel.Application" creates it.
lang::Value neueAnwendung(std::shared_ptr<Anwendung>& state);

// Wraps a node as an expression value; the node of a value (nullptr when it
// is no automation object).
lang::Value alsWert(std::shared_ptr<Knoten> k);
std::shared_ptr<Knoten> knotenVon(const lang::Value& v);

// The three automation operations on an object value (raise runtime errors
// for values that are no automation objects or members they do not know).
lang::Value autoGet(const lang::Value& o, std::string_view name, const std::vector<lang::Value>& args = {});
void autoSet(const lang::Value& o, std::string_view name, const lang::Value& v, const std::vector<lang::Value>& args = {});
lang::Value autoCall(const lang::Value& o, std::string_view name, const std::vector<lang::Value>& args = {});

// Raises the runtime error of an automation call the spreadsheet refuses.
[[noreturn]] void autoFehler(std::string_view operation, const std::string& beschreibung);

// Opens a workbook file into the application (Workbooks.Open): a dBase
// table, CSV, XLSX, or XLS through LibreOffice.  Raises on failure.
std::shared_ptr<Mappe> mappeOeffnen(Anwendung& app, const std::string& datei);
// Saves a workbook under a Windows path: .CSV as CSV, everything else as
// XLSX (an .XLS or .DBF name is given the extension .XLSX); a bare name
// lies where the company's files lie.  Returns the path written; raises on
// failure.
std::string mappeSpeichern(Anwendung& app, Mappe& m, const std::string& datei);
// Resolves a file name of a script: a bare name lies in the script's folder.
std::string dateiPfad(const Anwendung& app, const std::string& datei);

}  // namespace qx::spreadsheet
