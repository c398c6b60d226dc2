// The demo's masks of the audit export for IDEA (QxIdeaDemo, run by the
// demo generator): the entry mask "FI IDEA" over the run's named values,
// the progress display of that name, and the search list "FI IDEA EXCEL" over the files of a run, which hands
// the chosen one to the spreadsheet step.  The field list QXEXCEL_IDEA.INI
// is a text file of the demo company.
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

void QxIdeaDemo() {
  namespace d = qx::fibu::definition;
  d::maskenOeffnen();
  d::eingabe("FI IDEA", "IDEA-Export",
             {{"Periode von", {"  1", "cVPeriode", 7, 1, 24, ""}},
              {"Periode bis", {"  2", "cBPeriode", 7, 2, 24, ""}},
              {"Ordner", {"  3", "cIDEALaufwerk", 40, 3, 24, ""}},
              {"Dateiname", {"  4", "cIDEADatei", 30, 4, 24, "@!"}},
              {"Buchungen (J/A/N)", {"  5", "cEinzelBuchung", 1, 5, 24, "@!"}},
              {"Saldovortrag (J/N)", {"  6", "cSaldoVortrag", 1, 6, 24, "@!"}},
              {"Automatikkonten (J/N)", {"  7", "cAutoBuch", 1, 7, 24, "@!"}},
              {"Debitoren (E/S/N)", {"  8", "cForDebi", 1, 8, 24, "@!"}},
              {"Kreditoren (E/S/N)", {"  9", "cForKredi", 1, 9, 24, "@!"}},
              {"S\x84tze je Datei", {" 10", "nAnzDatenSaetze", 7, 10, 24, "9999999"}},
              {"Steuer eigener Satz", {" 11", "cMwstBuch", 1, 11, 24, "@!"}}},
             false, "Start");
  // the progress display of the run, by the same name
  d::maske("M", "FI IDEA",
           {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
            {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
            {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  d::maske("S", "FI IDEA EXCEL",
           {{"I", "  1", "/T<IDEA-Dateien/T> /K2 /F2 Q=27", 0, 4, 10, "18", "70", 0},
            {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
            {"T", "  1", "\"Datei\"", 0, 1, 0, "", "", 0},
            {"P", "  1", "ZWIPOS->DATEI", 56, 0, 0, "", "", 0},
            {"T", "  2", "\"Enter: an die Tabellenkalkulation, Esc: Ende\"", 50, 12, 1, "", "", 0},
            {"M", "  1", "'Excel'", 9, 13, 1, "=13", "IDEA_Excel()", 0},
            {"M", "  2", "'Ende'", 9, 13, 12, "=27", "=27", 0}});
  d::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxIdeaDemo) {
  QxIdeaDemo();
  return qx::lang::Value();
}
