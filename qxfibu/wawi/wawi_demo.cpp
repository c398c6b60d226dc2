// The demo company's masks of the merchandise transfer (QxWawiDemo, run by
// the demo generator): the entry mask "FI SCHN QX" over the run's period,
// end date and kind, with the settings dialogue behind its button; the
// settings mask "FI SCHN EINST" over the fourteen settings; the progress
// window "FI SCHN PROGRES".
#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace {

using qx::lang::Value;

void masken() {
  namespace def = qx::fibu::definition;
  def::maskenOeffnen();
  def::maske("E", "FI SCHN QX",
             {{"I", "  1", "/T<QX-Schnittstelle/T>", 0, 4, 10, " 16", " 72", 0},
              {"T", "  1", "'Periode (JJJJ/MM)'", 24, 1, 1, "", "", 0},
              {"T", "  2", "'Bis-Datum (JJJJMMTT)'", 24, 2, 1, "", "", 0},
              {"T", "  3", "'Art (D 4 6 B Z R P K 5 \x9a)'", 26, 3, 1, "", "", 0},
              {"M", "  1", "'Starten'", 10, 6, 2, "=-5", "=-5", 0},
              {"M", "  2", "'Einstellungen'", 15, 6, 14, "=-2", "SCHN_EinSt()", 0},
              {"M", "  3", "'Protokoll'", 11, 6, 31, "=-3", "SCHN_Logdatei()", 0},
              {"M", "  4", "'Abbruch'", 10, 6, 44, "=27", "=27", 0}});
  def::felder("FI SCHN QX", {{"  1", "cPeriode", 7, 1, 28, ""},
                             {"  2", "cBisDatum", 8, 2, 28, "99999999"},
                             {"  3", "cQX_JN", 2, 3, 28, "@!"}});
  def::eingabe("FI SCHN EINST", "Einstellungen QX-Schnittstelle",
               {{"Debitoren-Selektion", {"  1", "cSelektionDebitor", 40, 1, 28, ""}},
                {"Debitoren-Rg-Selektion", {"  2", "cSelektionDebitorRG", 40, 2, 28, ""}},
                {"Kreditoren-Selektion", {"  3", "cSelektionKreditor", 40, 3, 28, ""}},
                {"Kreditoren-Rg-Selektion", {"  4", "cSelektionKreditorRG", 40, 4, 28, ""}},
                {"Debitoren komplett (J)", {"  5", "cDebiKomplett", 1, 5, 28, "@!"}},
                {"Kreditoren komplett (J)", {"  6", "cKrediKomplett", 1, 6, 28, "@!"}},
                {"Debitoren einzeln (J)", {"  7", "cDebiBEinzel", 1, 7, 28, "@!"}},
                {"Kreditoren einzeln (J)", {"  8", "cKrediBEinzel", 1, 8, 28, "@!"}},
                {"OP aus Fibu (J)", {"  9", "cDebiOPausFibu", 1, 9, 28, "@!"}},
                {"Deb. leerer St.-Schl. (J)", {" 10", "cDebiLeereST_SCHL", 1, 10, 28, "@!"}},
                {"Kred. leerer St.-Schl. (J)", {" 11", "cKrediLeereST_SCHL", 1, 11, 28, "@!"}},
                {"Adressen (2 = ja)", {" 12", "cDebiSchnellUebernahme", 1, 12, 28, "@!"}},
                {"Kostenstelle", {" 13", "cDebiKoStelle", 8, 13, 28, "@!"}},
                {"Vertreter vom Konto (J)", {" 14", "cDebiKtoVnr", 1, 14, 28, "@!"}}});
  def::maske("M", "FI SCHN PROGRES",
             {{"I", "  1", "''", 0, 8, 10, " 11", " 60", 0},
              {"F", "  1", "aQxProgress[1][6]", 46, 1, 2, "", "", 0},
              {"F", "  2", "''", 46, 2, 2, "PRO", "", 0}});
  def::maskenSchliessen();
}

}  // namespace

QX_FUNCTION(QxWawiDemo) {
  masken();
  return Value(true);
}
