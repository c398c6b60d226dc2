// The demo's definitions of the returned direct debit: the list of a
// debtor's settled invoices "FI ROP STAPEL" (Enter picks or releases the
// invoice under the cursor, F2 enters its returned part, Buchen posts, Esc
// abandons), the mask of a returned part "FI ROP TEILZ" and the messages.
// Run by the demo generator (QxRueckOpDemo()); every mask is written afresh.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/zahlung/zahlung.h"

namespace qx::fibu {

namespace {

using definition::M;

void meldung(const std::string& name, const std::string& text) {
  definition::maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                                {"T", "  1", "'" + text + "'", 56, 1, 2, "", "", 0},
                                {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

}  // namespace

void QxRueckOpDemo() {
  using namespace definition;
  maskenOeffnen();
  // the debtor's settled invoices; the last column is the part picked for the return
  std::vector<M> s = {
      {"I", "  1", "/T<R\x81" "cklastschrift: Rechnungen w\x84hlen/T> /K2 /F2 Q=27 Q=-9 ", 0, 2, 4, "20", "78", 0},
      {"B", "  1", "ART + KONTONR = \"D\" + cKontoNr", 0, 0, 0, "", "", 0}};
  const std::vector<Spalte> spalten = {
      {"Rechnung", "RECH->NUMMER", 15},
      {"Betrag", "TRANSFORM(RECH->BETRAG, '@E 999999999.99')", 12},
      {"Bezahlt", "TRANSFORM(RECH->BIS_ZAHL, '@E 999999999.99')", 12},
      {"Skonto", "TRANSFORM(RECH->BIS_SKONTO, '@E 9999999.99')", 10},
      {"R\x81" "ckzahlung", "IF(ZWI->(DBSEEK(STR(RECH->(RECNO()), 8))), TRANSFORM(ZWI->ZAHLUNG, '@E 999999999.99'), SPACE(12))", 12}};
  int y = 0, n = 1;
  for (const Spalte& c : spalten) {
    const int breite = std::max<int>(static_cast<int>(c.kopf.size()), c.breite);
    s.push_back({"T", pos3(n), "\"" + c.kopf + "\"", 0, 1, y, "", "", 0});
    s.push_back({"P", pos3(n), c.ausdruck, breite, 0, y, "", "", 0});
    y += breite + 2;
    ++n;
  }
  s.push_back({"T", pos3(n), "\"Enter: w\x84hlen/freigeben, F2: Teilbetrag, Esc: Abbruch\"", 70, 17, 1, "",
               "", 0});
  s.push_back({"M", "  1", "'W\x84hlen'", 10, 18, 1, "=13", "ROP_WAHL(1)", 0});
  s.push_back({"M", "  2", "'Teilbetrag'", 12, 18, 13, "=-1", "ROP_WAHL(2)", 0});
  s.push_back({"M", "  3", "'Buchen'", 10, 18, 27, "=-9", "=-9", 0});
  s.push_back({"M", "  4", "'Abbruch'", 10, 18, 39, "=27", "=27", 0});
  maske("S", "FI ROP STAPEL", s);
  // the returned part of one invoice
  eingabe("FI ROP TEILZ", "R\x81" "cklastschrift Zahlung",
          {{"R\x81" "ckzahlung", {"  1", "ZWI->ZAHLUNG", 14, 1, 22, "99999999999.99", "", 2}},
           {"Skonto zur\x81" "ck", {"  2", "ZWI->SKONTO", 14, 2, 22, "99999999999.99", "", 2}}});
  meldung("FI ROP FALSCHE", "R\x81" "cklastschrift: Soll Debitor, Haben Sachkonto, Betrag nicht negativ !");
  meldung("FI ROP FALSCHE2", "Der Debitor hat keine ausgeglichenen Rechnungen !");
  meldung("FI FWR FALSCH", "Die Rechnung hat eine andere W\x84hrung als die Buchung !");
  meldung("FI FALSCHE SKO", "Das Skonto der Rechnung kann nicht aufgeteilt werden !");
  maskenSchliessen();
}

}  // namespace qx::fibu

QX_FUNCTION(QxRueckOpDemo) {
  qx::fibu::QxRueckOpDemo();
  return qx::lang::Value(true);
}
