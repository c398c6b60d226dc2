// The demo's receivables ageing list: the default columns of the template
// QXLFJ (not yet due, 1-30, 31-60, 61-90 and over 90 days overdue, the
// overdue total and the total), the search lists of the definitions "FI
// LISTE FOR" and of their columns "FI LISTE FOR SP", the entry masks of a
// column "FI LISTE FOR SP", of a definition record "FI LISTE FOR UM" and of
// the run "FI LISTE FOR" with its Firmen button (QxListeForDemo, called by
// the generator).
#include "platform/lang/registry.h"
#include "qxfibu/listen/listen_demo.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu::listen {

// Seeds the default columns first, then writes the masks. Rows are added only while LASTREC() is
// 0, so a further run neither doubles them nor overwrites changed columns. Day counts are negative
// once an item is overdue: 45 days late is -45 and falls into '03' (-60 to -31). The windows meet
// without gap or overlap, and a changed bound must be matched in its neighbour. '07' sums 01 to 05
// and stops before '06', which would otherwise count the overdue amounts twice.
void QxListeForDemo() {
  using definition::E;
  using definition::M;
  // {column, heading, from day, to day, sum from, sum to}
  definition::befehl(
      "DBUSEAREA(.T., 'DBFNTX', cQXLaufwerk + cQXVerzeichniss + 'QXLFJ.DBF', 'LFJDEMO', .F.), "
      "IF(LFJDEMO->(LASTREC()) == 0, AEVAL({{'01', 'Nicht faellig', 0, 99999, '', ''}, "
      "{'02', '1-30 Tage', -30, -1, '', ''}, {'03', '31-60 Tage', -60, -31, '', ''}, "
      "{'04', '61-90 Tage', -90, -61, '', ''}, {'05', 'ueber 90 Tage', -99999, -91, '', ''}, "
      "{'06', 'F\x84llig gesamt', 0, 0, '02', '05'}, {'07', 'Gesamt', 0, 0, '01', '05'}}, "
      "{|a| LFJDEMO->(DBAPPEND()), LFJDEMO->NR := '1', LFJDEMO->SPALTE := a[1], LFJDEMO->TEXT := a[2], "
      "LFJDEMO->VTAGE := a[3], LFJDEMO->BTAGE := a[4], LFJDEMO->VSPALTE := a[5], LFJDEMO->BSPALTE := a[6], "
      "LFJDEMO->OP_JN := 'J', LFJDEMO->FRIST_JN := 'J', LFJDEMO->(DBCOMMIT())}), nil), LFJDEMO->(DBCLOSEAREA())");
  // The mask, entry and button calls below stand between this call and maskenSchliessen; a further
  // mask belongs inside the same pair.
  definition::maskenOeffnen();
  // Each button except 'Ende' repeats its key number as the argument of ListeFor, so the two must
  // be changed together. The condition on BEZEICH leaves out a definition without a name.
  definition::maske("S", "FI LISTE FOR",
                    {{"I", "  1", "/T<Liste Forderungen/T> /K2 /F2 Q=27", 0, 2, 2, "20", "78", 0},
                     {"B", "  1", "!EMPTY(LFSYS->BEZEICH)", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Nr\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "LFSYS->NR", 3, 0, 0, "", "", 0},
                     {"T", "  2", "\"Bezeichnung\"", 0, 1, 5, "", "", 0},
                     {"P", "  2", "LFSYS->BEZEICH", 30, 0, 5, "", "", 0},
                     {"T", "  3", "\"Art\"", 0, 1, 37, "", "", 0},
                     {"P", "  3", "LFSYS->ART", 3, 0, 37, "", "", 0},
                     {"T", "  4", "\"Zeilen\"", 0, 1, 42, "", "", 0},
                     {"P", "  4", "LFSYS->ZEILENART", 6, 0, 42, "", "", 0},
                     {"M", "  1", "'Neu'", 8, 17, 1, "=28", "ListeFor(28)", 0},
                     {"M", "  2", "'Spalten'", 9, 17, 10, "=-1", "ListeFor(-1)", 0},
                     {"M", "  3", "'Aendern'", 9, 17, 20, "=-6", "ListeFor(-6)", 0},
                     {"M", "  4", "'Loeschen'", 10, 17, 30, "=-4", "ListeFor(-4)", 0},
                     {"M", "  5", "'Drucken'", 9, 18, 1, "=-5", "ListeFor(-5)", 0},
                     {"M", "  6", "'Excel'", 8, 18, 11, "=-3", "ListeFor(-3)", 0},
                     {"M", "  7", "'Designer'", 10, 18, 20, "=-2", "ListeFor(-2)", 0},
                     {"M", "  8", "'Ende'", 8, 18, 31, "=27", "=27", 0}});
  // Lists the columns of the definition LFSYS stands on, so LFSYS must be positioned first. Its
  // buttons share ListeFor with the list above and therefore pass other numbers: key -1 sends 2
  // here, but -1 there, where it means 'Spalten'. STR(..., 6) just holds the widest default bound,
  // -99999. The sum range needs five characters, as in 02-05.
  definition::maske("S", "FI LISTE FOR SP",
                    {{"I", "  1", "/T<Spalten/T> /K2 /F2 Q=27", 0, 2, 2, "20", "78", 0},
                     {"B", "  1", "LFSPALTE->NR == LFSYS->NR", 0, 0, 0, "", "", 0},
                     {"T", "  1", "\"Sp\"", 0, 1, 0, "", "", 0},
                     {"P", "  1", "LFSPALTE->SPALTE", 2, 0, 0, "", "", 0},
                     {"T", "  2", "\"Text\"", 0, 1, 4, "", "", 0},
                     {"P", "  2", "LFSPALTE->TEXT", 20, 0, 4, "", "", 0},
                     {"T", "  3", "\"Tage von\"", 0, 1, 26, "", "", 0},
                     {"P", "  3", "STR(LFSPALTE->VTAGE, 6)", 8, 0, 26, "", "", 0},
                     {"T", "  4", "\"bis\"", 0, 1, 36, "", "", 0},
                     {"P", "  4", "STR(LFSPALTE->BTAGE, 6)", 8, 0, 36, "", "", 0},
                     {"T", "  5", "\"Summe\"", 0, 1, 46, "", "", 0},
                     {"P", "  5", "LFSPALTE->VSPALTE + '-' + LFSPALTE->BSPALTE", 5, 0, 46, "", "", 0},
                     {"T", "  6", "\"OP\"", 0, 1, 53, "", "", 0},
                     {"P", "  6", "LFSPALTE->OP_JN", 2, 0, 53, "", "", 0},
                     {"T", "  7", "\"Fr\"", 0, 1, 57, "", "", 0},
                     {"P", "  7", "LFSPALTE->FRIST_JN", 2, 0, 57, "", "", 0},
                     {"M", "  1", "'Neu'", 8, 18, 1, "=28", "ListeFor(1)", 0},
                     {"M", "  2", "'Aendern'", 9, 18, 10, "=-1", "ListeFor(2)", 0},
                     {"M", "  3", "'Loeschen'", 10, 18, 20, "=-4", "ListeFor(5)", 0},
                     {"M", "  4", "'Ende'", 8, 18, 31, "=27", "=27", 0}});
  // Shares its name with the list above, but is the entry form for one column. The day fields are
  // six wide so that -99999 fits with its sign. The dates are text as JJJJMMTT, an order in which
  // comparing text also compares dates. The picture @! turns a typed n into the capital N that the
  // column flags are defined with.
  definition::eingabe("FI LISTE FOR SP", "Spalte",
                      {{"Spalte (Nummer)", E{"  1", "LFSPALTE->SPALTE", 2, 1, 26, ""}},
                       {"Ueberschrift", E{"  2", "LFSPALTE->TEXT", 20, 2, 26, ""}},
                       {"Tage von", E{"  3", "LFSPALTE->VTAGE", 6, 3, 26, "999999"}},
                       {"Tage bis", E{"  4", "LFSPALTE->BTAGE", 6, 4, 26, "999999"}},
                       {"Datum von (JJJJMMTT)", E{"  5", "LFSPALTE->VDATUM", 8, 5, 26, ""}},
                       {"Datum bis (JJJJMMTT)", E{"  6", "LFSPALTE->BDATUM", 8, 6, 26, ""}},
                       {"Summe von Spalte", E{"  7", "LFSPALTE->VSPALTE", 2, 7, 26, ""}},
                       {"Summe bis Spalte", E{"  8", "LFSPALTE->BSPALTE", 2, 8, 26, ""}},
                       {"Offene Posten (J/N)", E{"  9", "LFSPALTE->OP_JN", 1, 9, 26, "@!"}},
                       {"Nach F\x84lligkeit (J/N)", E{" 10", "LFSPALTE->FRIST_JN", 1, 10, 26, "@!"}}});
  // BEZEICH must be filled for the definition to appear in its list. ZEILENART is stored in
  // capitals because ListeFor_excel compares it with "K" exactly; another value, even a blank,
  // gives one row per item there.
  definition::eingabe("FI LISTE FOR UM", "Definition",
                      {{"Bezeichnung", E{"  1", "LFSYS->BEZEICH", 30, 1, 24, ""}},
                       {"Art (D/K/A)", E{"  2", "LFSYS->ART", 1, 2, 24, "@!"}},
                       {"Zeilen (R/K)", E{"  3", "LFSYS->ZEILENART", 1, 3, 24, "@!"}}});
  // Edits the same LFSYS fields as the definition mask, so both masks show one stored value. The
  // second label is 32 characters long, hence its entry column 34 instead of 24.
  definition::eingabe("FI LISTE FOR", "Liste Forderungen",
                      {{"Art (D/K/A)", E{"  1", "LFSYS->ART", 1, 1, 24, "@!"}},
                       {"Zeilen (R je Posten, K je Konto)", E{"  2", "LFSYS->ZEILENART", 1, 2, 34, "@!"}}});
  // The run mask's third button: the companies of a consolidated run.
  firmenKnopf("FI LISTE FOR", 4);
  definition::maskenSchliessen();
}

}  // namespace qx::fibu::listen

QX_FUNCTION(QxListeForDemo) {
  qx::fibu::listen::QxListeForDemo();
  // The result is true whether the default columns were added or already there.
  return qx::lang::Value(true);
}
