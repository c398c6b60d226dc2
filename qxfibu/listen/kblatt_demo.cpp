// The demo's classic masks of the account sheet and the journal, written
// afresh into the mask tables by the demo generator (QxListenKBlattDemo):
// the selection masks "FI LISTE KBLATT", "FI LISTE JOURN" (journal) and "FI
// LISTE JOURN2" (entry journal) over the runs' selection privates, the menu
// masks of the progress displays, the journal's variant list "FI LISTE
// JOURN" over ZWIPOS, the entry selection's lists "FI EWAHL" and "FI EWAHL
// KTO" with the range mask "FI EWAHL KTO" (the messages "GESPERRT" and
// "LOESCHEN" are the demo's general ones).
#include "platform/lang/registry.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

using definition::E;
using definition::M;

void QxListenKBlattDemo() {
  definition::maskenOeffnen();
  // The account sheet's fields stand behind its longest text
  // ("Sortierung (0 Beleg, 1 Erfassung)" and its blank).
  definition::eingabe("FI LISTE KBLATT", "Kontoblatt",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 36, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 36, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 36, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 36, ""}},
                       {"Nur bebuchte (J/N)", E{"  5", "cBeBucht", 1, 5, 36, "@!"}},
                       {"Sortierung (0 Beleg, 1 Erfassung)", E{"  6", "nSort", 1, 6, 36, "9"}},
                       {"Vorschau gesammelt (N: je Konto)", E{"  7", "cVorschau", 1, 7, 36, "@!"}},
                       {"Excel ohne Zwischensummen (J)", E{"  8", "cZwSumme", 1, 8, 36, "@!"}},
                       {"Splitbuchungen drucken (J)", E{"  9", "cSplitDruck", 1, 9, 36, "@!"}},
                       {"W\x84hrung", E{" 10", "cFwKode", 3, 10, 36, "@!"}},
                       {"Einzelauswahl (J: bearbeiten)",
                        E{" 11", "cKBlattEWahl", 1, 11, 36, "@!",
                          "(IIF(cKBlattEWahl == 'J', ListeKBlatt_EWahl(1), 0), cKBlattEWahl := ' ', 0)"}}});
  fortschrittMaske("FI LISTE KBLATT");
  // The entry selection: the chosen accounts, the accounts of the kind and
  // the range mask.
  definition::maske("S", "FI EWAHL",
                    {{"I", "  1", "/T<Einzelauswahl/T> /K2 /F2 Q=27", 0, 2, 6, "20", "60", 0},
                     {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "EWAHL->KONTONR", 7, 0, 0, "", "", 0},
                     {"M", "  1", "'Konten'", 9, 18, 1, "=28", "ListeKBlatt_EWahl(28)", 0},
                     {"M", "  2", "'Bereich'", 9, 18, 11, "=-1", "ListeKBlatt_EWahl(-1)", 0},
                     {"M", "  3", "'Loeschen'", 9, 18, 21, "=-4", "ListeKBlatt_EWahl(-4)", 0},
                     {"M", "  4", "'Alle'", 9, 18, 31, "=-5", "ListeKBlatt_EWahl(-5)", 0},
                     {"M", "  5", "'Ende'", 9, 18, 41, "=27", "=27", 0}});
  definition::maske("S", "FI EWAHL KTO",
                    {{"I", "  1", "/T<Konten/T> /K2 /F2 Q=27", 0, 2, 6, "20", "70", 0},
                     {"B", "  1", "ART = cKTOArt", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Konto\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "KTO->KONTONR", 7, 0, 0, "", "", 0},
                     {"T", "  2", "\"Bezeichnung\"", 0, 1, 9, "", "", 0},
                     {"P", "  2", "KTO->KONTOBEZ", 30, 0, 9, "", "", 0},
                     {"M", "  1", "'Waehlen'", 10, 18, 1, "=-6", "ListeKBlatt_EWahl(-6)", 0},
                     {"M", "  2", "'Ende'", 10, 18, 13, "=27", "=27", 0}});
  definition::eingabe("FI EWAHL KTO", "Konten hinzufuegen",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 22, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 22, ""}},
                       {"Gruppe von", E{"  3", "cGruppeVon", 3, 3, 22, ""}},
                       {"Gruppe bis", E{"  4", "cGruppeBis", 3, 4, 22, ""}}});
  // The journal's fields stand behind its longest text ("Sortierung (1
  // Erfassung)") with room for a wider face under Qt.
  definition::eingabe("FI LISTE JOURN", "Journal",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 28, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 28, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 28, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 28, ""}},
                       {"Erfasst von (JJJJMMTT)", E{"  5", "cVonDatum", 8, 5, 28, ""}},
                       {"Erfasst bis (JJJJMMTT)", E{"  6", "cBisDatum", 8, 6, 28, ""}},
                       {"Belegdatum von", E{"  7", "cVonBelDat", 8, 7, 28, ""}},
                       {"Belegdatum bis", E{"  8", "cBisBelDat", 8, 8, 28, ""}},
                       {"Belegnr. von", E{"  9", "cVonBelNr", 15, 9, 28, ""}},
                       {"Belegnr. bis", E{" 10", "cBisBelNr", 15, 10, 28, ""}},
                       {"Sachbearbeiter (01,05)", E{" 11", "cSachb", 20, 11, 28, ""}},
                       {"Buchungsarten (AR,ER)", E{" 12", "cBuchArten", 20, 12, 28, "@!"}},
                       {"Kostenstelle", E{" 13", "cKST", 8, 13, 28, ""}},
                       {"Sortierung (1 Erfassung)", E{" 14", "nSortierung", 1, 14, 28, "9"}},
                       {"Anfangssumme", E{" 15", "nStartSumme", 15, 15, 28, "@E 999,999,999.99", "", 2}},
                       {"Zweizeilig (J/N)", E{" 16", "cDoppelZeilig", 1, 16, 28, "@!"}}});
  definition::eingabe("FI LISTE JOURN2", "Erfassungsjournal",
                      {{"Konto von", E{"  1", "cKTOVon", 7, 1, 28, ""}},
                       {"Konto bis", E{"  2", "cKTOBis", 7, 2, 28, ""}},
                       {"Perioden von (JJJJ/MM)", E{"  3", "cVPeriode", 7, 3, 28, ""}},
                       {"Perioden bis (JJJJ/MM)", E{"  4", "cBPeriode", 7, 4, 28, ""}},
                       {"Erfasst von (JJJJMMTT)", E{"  5", "cVonDatum", 8, 5, 28, ""}},
                       {"Erfasst bis (JJJJMMTT)", E{"  6", "cBisDatum", 8, 6, 28, ""}},
                       {"Sachbearbeiter (01,05)", E{"  7", "cSachb", 20, 7, 28, ""}},
                       {"Buchungsarten (AR,ER)", E{"  8", "cBuchArten", 20, 8, 28, "@!"}},
                       {"Sortierung (1 Erfassung)", E{"  9", "nSortierung", 1, 9, 28, "9"}}});
  fortschrittMaske("FI LISTE JOURN");
  // The journal's variants over ZWIPOS (filtered to the variants in use);
  // Enter prints the variant the list stands on, as in the other reports.
  definition::maske("S", "FI LISTE JOURN",
                    {{"I", "  1", "/T<Journal/T> /K2 /F2 Q=27", 0, 2, 6, "20", "76", 0},
                     {"B", "  1", ".T.", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Variante\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "INIFind(aJOURNINI, 'JOURN-' + STRZERO(zwipos->(RECNO()), 2), 'NAME')", 40, 0, 0, "",
                      "", 0},
                     {"M", "  1", "'Drucken'", 10, 18, 1, "=13", "ListeJOURN(-5)", 0},
                     {"M", "  2", "'Excel'", 10, 18, 13, "=-3", "ListeJOURN(-3)", 0},
                     {"M", "  3", "'Designer'", 10, 18, 25, "=-2", "ListeJOURN(-2)", 0},
                     {"M", "  4", "'Ende'", 10, 18, 37, "=27", "=27", 0}});
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListenKBlattDemo) {
  qx::fibu::listen::QxListenKBlattDemo();
  return qx::lang::Value(true);
}
