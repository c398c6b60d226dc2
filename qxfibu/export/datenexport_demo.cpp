// The demo's masks of the data export (QxDatenExportDemo, run by the demo
// generator): the entry mask "FI EXPORT" of the menu's run, "FI EXPORT 2"
// of the night run's settings, the progress display "FI EXPORT" and the
// search list "FI EXPORT EXCEL" over the files of a run, which hands the
// chosen one to the spreadsheet.  The field list QXEXCEL_EXPORT.INI is a
// text file of the demo company.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

void QxDatenExportDemo() {
  namespace d = qx::fibu::definition;
  d::maskenOeffnen();
  d::eingabe("FI EXPORT", "Daten-Export",
             {{"Periode von", {"  1", "cVPeriode", 7, 1, 28, ""}},
              {"Periode bis", {"  2", "cBPeriode", 7, 2, 28, ""}},
              {"Ordner", {"  3", "cExPortLaufwerk", 40, 3, 28, ""}},
              {"Dateiname", {"  4", "cExPortDatei", 30, 4, 28, "@!"}},
              {"Buchungen (J) / Salden", {"  5", "cEinzelBuchung", 1, 5, 28, "@!"}},
              {"Kostenstellen (J/N)", {"  6", "cKstJN", 1, 6, 28, "@!"}},
              {"Hauptkostenstellen (J/N)", {"  7", "cHauptKstJN", 1, 7, 28, "@!"}},
              {"Kontoarten (S/D/K)", {"  8", "cKontoArt", 3, 8, 28, "@!"}},
              {"S\x84tze je Datei", {"  9", "nAnzDatenSaetze", 7, 9, 28, "9999999"}}},
             false, "Start");
  d::eingabe("FI EXPORT 2", "Daten-Export Nachtlauf",
             {{"Periode von", {"  1", "cVPeriode", 7, 1, 28, ""}},
              {"Periode bis", {"  2", "cBPeriode", 7, 2, 28, ""}},
              {"Ordner", {"  3", "cExPortLaufwerk", 40, 3, 28, ""}},
              {"Dateiname", {"  4", "cExPortDatei", 30, 4, 28, "@!"}},
              {"Kontoarten (S/D/K)", {"  5", "cKontoArt", 3, 5, 28, "@!"}}},
             false, "Speichern");
  d::maske("M", "FI EXPORT",
           {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
            {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
            {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  d::maske("S", "FI EXPORT EXCEL",
           {{"I", "  1", "/T<Export-Dateien/T> /K2 /F2 Q=27", 0, 4, 10, "18", "70", 0},
            {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
            {"T", "  1", "\"Datei\"", 0, 1, 0, "", "", 0},
            {"P", "  1", "ZWIPOS->DATEI", 56, 0, 0, "", "", 0},
            {"T", "  2", "\"Enter: an die Tabellenkalkulation, Esc: Ende\"", 50, 12, 1, "", "", 0},
            {"M", "  1", "'Excel'", 9, 13, 1, "=13", "EXPORT_Excel()", 0},
            {"M", "  2", "'Ende'", 9, 13, 12, "=27", "=27", 0}});
  d::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxDatenExportDemo) {
  QxDatenExportDemo();
  return qx::lang::Value();
}
