// The demo's masks of the reversal form: its messages and question, the
// search and change masks and the list of periods for the move, written
// afresh into the mask tables by the demo generator (QxStornoDemo).  The
// texts are definition data; the code fixes only the keys, the fields a
// mask edits and the button values it tests.
#include <string>
#include <utility>
#include <vector>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"

namespace qx::fibu {

namespace {

using definition::E;
using definition::M;

void hinweis(const std::string& name, const std::string& text) {
  definition::maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 66", 0},
                                {"T", "  1", "'" + text + "'", 50, 1, 2, "", "", 0},
                                {"P", "  1", "'OK'", 8, 3, 24, "O", "OK", 1}});
}

}  // namespace

void QxStornoDemo() {
  definition::maskenOeffnen();
  hinweis("FI PER GESPERRT", "Die Periode ist gesperrt !");
  hinweis("FI STOR FEHLER", "Es sind keine Buchungen markiert !");
  hinweis("FI STOR FEHLER4", "Nicht alle markierten Buchungen wurden storniert !");
  hinweis("FI STOR HINWEIS", "Die markierten Buchungen wurden verschoben.");
  // the open-item payment of the booking mask
  hinweis("FI RG IN ZAHLUNG", "Der Posten ist in einem Zahlungslauf !");
  // the search: the clerk and five criteria with their modes; F10 searches
  // on after the current line, F9 from the clerk's newest line
  {
    const std::vector<std::pair<std::string, E>> f = {
        {"Sachbearbeiter", {"  1", "cSach", 5, 1, 22, "@!"}}, {"Soll", {"  2", "cSoll", 7, 2, 22, "@!"}},
        {"  Modus (O/N)", {"  3", "bSoll", 1, 3, 22, "@!"}},  {"Haben", {"  4", "cHaben", 7, 4, 22, "@!"}},
        {"  Modus (O/N)", {"  5", "bHaben", 1, 5, 22, "@!"}}, {"Beleg-Nr.", {"  6", "cBelNr", 15, 6, 22, ""}},
        {"  Modus (O/N)", {"  7", "bBelNr", 1, 7, 22, "@!"}}, {"Rechnungs-Nr.", {"  8", "cRechNr", 15, 8, 22, ""}},
        {"  Modus (O/N)", {"  9", "bRechNr", 1, 9, 22, "@!"}}, {"Betrag", {" 10", "nSum", 14, 10, 22, "", "", 2}},
        {"  Modus (O/N)", {" 11", "bSum", 1, 11, 22, "@!"}}};
    const int hoehe = static_cast<int>(f.size()) + 4;
    std::vector<M> m = {{"I", "  1", "/T<Buchung suchen/T>", 0, 4, 10, definition::pos3(4 + hoehe), " 70", 0}};
    std::vector<E> felder;
    int i = 1;
    for (const auto& [t, e] : f) {
      m.push_back({"T", definition::pos3(i++), "'" + t + "'", 20, e.x, 1, "", "", 0});
      felder.push_back(e);
    }
    m.push_back({"M", "  1", "'Weiter'", 10, hoehe - 2, 3, "=-9", "=-9", 0});
    m.push_back({"M", "  2", "'Von vorn'", 10, hoehe - 2, 16, "=-8", "=-8", 0});
    m.push_back({"M", "  3", "'Abbruch'", 10, hoehe - 2, 29, "=27", "=27", 0});
    definition::maske("E", "FI STOR SUCHE", m);
    definition::felder("FI STOR SUCHE", felder);
  }
  definition::eingabe("FI STOR AENDERN", "Buchung \x84ndern",
                      {{"Buchungstext", {"  1", "cBuchText", 30, 1, 22, ""}},
                       {"2. Text", {"  2", "cBuch2Text", 30, 2, 22, ""}},
                       {"Kostenstelle", {"  3", "cKST", 8, 3, 22, "@!"}},
                       {"Kostentr\x84ger", {"  4", "cKtraeger", 10, 4, 22, "@!"}}});
  definition::liste("FI BUCH PER", "Periode w\x84hlen", "P0",
                    {{"Periode", "LEFT(INFO->KEY1, 6)", 8}, {"Gesperrt", "LEFT(INFO->TEXT, 1)", 8}}, "");
  // the open-item search: seven fields, each searching on Enter or F10
  definition::eingabe("FI OP SUCHE", "Offene Posten suchen",
                      {{"Rechnungs-Nr.", {"  1", "cSuchBelNr", 15, 1, 22, "", "OP_Suche(1)"}},
                       {"Konto", {"  2", "cSuchKontoNr", 7, 2, 22, "@!", "OP_Suche(2)"}},
                       {"Suchkode", {"  3", "cSuchKode", 15, 3, 22, "@!", "OP_Suche(3)"}},
                       {"Betrag", {"  4", "nSuchBetrag", 12, 4, 22, "", "OP_Suche(4)", 2}},
                       {"F\x84llig (JJJJMMTT)", {"  5", "cSuchFrist", 8, 5, 22, "", "OP_Suche(5)"}},
                       {"Skonto (JJJJMMTT)", {"  6", "cSuchSkonto", 8, 6, 22, "", "OP_Suche(6)"}},
                       {"Fremd-Beleg", {"  7", "cSuchFremdb", 15, 7, 22, "", "OP_Suche(7)"}}},
                      false, "Suchen");
  // the range of the booking history of the account sheet
  definition::eingabe("FI KBLATT BHIST", "Buchungshistorie",
                      {{"Von Monat", {"  1", "nVonMonat", 2, 1, 22, "99"}},
                       {"Von Jahr", {"  2", "nVonJahr", 4, 2, 22, "9999"}},
                       {"Bis Monat", {"  3", "nBisMonat", 2, 3, 22, "99"}},
                       {"Bis Jahr", {"  4", "nBisJahr", 4, 4, 22, "9999"}}});
  definition::maskenSchliessen();
}

}  // namespace qx::fibu

QX_FUNCTION(QxStornoDemo) {
  qx::fibu::QxStornoDemo();
  return qx::lang::Value();
}
