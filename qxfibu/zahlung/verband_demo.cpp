// The demo's definitions of the association payment: the masks "FI DSG
// UZAHL" and "FI DSG BELAST" (list and entry mask) and the message "FI
// FALSCHE SKONTO"; the row mask "FI SZAHL TEILZ" and the voucher mask are
// the batch payment's.  The form
// itself is QxFib_BuchVerband.MSK in the installation folder.  Run by the
// demo generator (QxVerbandZahlungDemo()); every mask is written afresh.
// The demo's associations, each made once: the association DSG1590 of the
// settlement account 1590 (group QXVERB, bank 1200) with its members 10001
// and 10002, and the factoring company DSGFACT of its own settlement account
// 1594 (group QXFACT), whose items are those marked "FACT" in their info
// text; and the rebate group A1 of debtor 10000 (QXRAB "GA1": 2.5 % on
// 8736, 1 % on 8400).
#include <string>
#include <vector>

#include "platform/lang/registry.h"
#include "qxfibu/stamm/definition/demo_masken.h"
#include "qxfibu/zahlung/demo_liste.h"
#include "qxfibu/zahlung/verband.h"

namespace qx::fibu {

namespace {

using definition::M;
using definition::Spalte;
void meldung(const std::string& name, const std::string& text) {
  definition::maske("M", name, {{"I", "  1", "''", 0, 8, 10, " 11", " 70", 0},
                                {"T", "  1", "'" + text + "'", 56, 1, 2, "", "", 0},
                                {"P", "  1", "'Ok'", 6, 3, 26, "O", "", 1}});
}

// The association, the factoring company and the rebate group (see above).
const char* kVerbandDemo =
    "IF(SELECT('KTO') == 0, opendbf('QXKTO'), nil), IF(SELECT('INFO') == 0, opendbf('QXINFO'), nil), "
    "IF(SELECT('ADR') == 0, opendbf('QXADR'), nil), IF(SELECT('RAB') == 0, opendbf('QXRAB', 'RAB'), nil), "
    "KTO->(DBSETORDER(1)), IF(KTO->(DBSEEK(PADR('1594', 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', "
    "KTO->KONTONR := '1594', KTO->KONTOBEZ := 'Verrechnung Factoring', KTO->SUCHKODE := 'FACTORING', "
    "KTO->B_G := 'B', KTO->KST_JN := 'N', KTO->SVORTRAG := 'J', KTO->(DBUNLOCK()), "
    "AEVAL({{'DSG1590', 'QXVERB', 'Verbandzahlung', '1590'}, {'DSGFACT', 'QXFACT', 'Factoring', '1594'}}, {|a| "
    "INFO->(DBAPPEND()), INFO->ART := 'BA', INFO->KEY1 := a[1], INFO->KEY2 := a[2], INFO->TEXT := 'V', "
    "INFO->TEXT1 := a[3], INFO->TEXT2 := a[3], INFO->TEXT3 := '1200', INFO->TEXT4 := a[4], INFO->(DBUNLOCK())}), "
    "AEVAL({'10001', '10002'}, {|k| IF(KTO->(DBSETORDER(2), DBSEEK('D' + PADR(k, 7))), (KTO->(RLOCK()), "
    "KTO->VERBAND := '1590', KTO->(DBUNLOCK())), nil)}), KTO->(DBSETORDER(1)))), "
    "RAB->(DBSETORDER(1)), IF(RAB->(DBSEEK('GA1')), nil, (AEVAL({{'8736', 2.5}, {'8400', 1}}, {|a| "
    "RAB->(DBAPPEND()), RAB->KONTONR := 'GA1', RAB->RAB_KTONR := a[1], RAB->RAB_PROZ := a[2], RAB->(DBUNLOCK())}), "
    "ADR->(DBSETORDER(1)), IF(ADR->(DBSEEK(PADR('10000', 7))), (ADR->(RLOCK()), ADR->GRUPPE := 'A1', "
    "ADR->(DBUNLOCK())), nil)))";

}  // namespace

void QxVerbandZahlungDemo() {
  using namespace definition;
  maskenOeffnen();
  const char* betrag = "99999999999.99";
  eingabe("FI DSG UZAHL", "\x9A" "berzahlung Verband",
          {{"Betrag", {"  1", "nUZahl", 14, 1, 22, betrag, "", 2}}, {"Konto", {"  2", "cUzahlKTO", 7, 2, 22, "", ""}}});
  // the charge table: F1 new, F2 change, F5 delete
  {
    std::vector<M> l = {{"I", "  1", "/T<Belastungen/T> /K2 /F2 Q=27 ", 0, 4, 6, "18", "76", 0},
                        {"B", "  1", "ZWIPOS->(RECNO()) <= LEN(aBelast)", 0, 0, 0, "", "", 0}};
    auto pos = [](int i, int breite) {
      return "IF(ZWIPOS->(RECNO()) <= LEN(aBelast), aBelast[ZWIPOS->(RECNO()), " + std::to_string(i) + "], SPACE(" +
             std::to_string(breite) + "))";
    };
    const std::vector<Spalte> spalten = {{"Konto", pos(1, 7), 8},
                                         {"KST", pos(2, 8), 8},
                                         {"St", pos(3, 3), 3},
                                         {"Betrag", "IF(ZWIPOS->(RECNO()) <= LEN(aBelast), STR(aBelast[ZWIPOS->(RECNO()), 4], 12, 2), SPACE(12))", 12},
                                         {"Beleg", pos(5, 15), 15},
                                         {"Fremdbeleg", pos(6, 15), 15}};
    definition::listenSpalten(l, spalten);
    l.push_back({"M", "  1", "'Neu'", 8, 13, 1, "=28", "DSG_DefBelast(28)", 0});
    l.push_back({"M", "  2", "'\x8E" "ndern'", 9, 13, 11, "=-1", "DSG_DefBelast(-1)", 0});
    l.push_back({"M", "  3", "'L\x94" "schen'", 9, 13, 22, "=-4", "DSG_DefBelast(-4)", 0});
    l.push_back({"M", "  4", "'Ende'", 8, 13, 33, "=27", "=27", 0});
    maske("S", "FI DSG BELAST", l);
  }
  eingabe("FI DSG BELAST", "Belastung",
          {{"Konto", {"  1", "cBelKto", 7, 1, 26, "", ""}},
           {"Kostenstelle (F7)", {"  2", "cBelKST", 8, 2, 26, "", "NR_BelastKST()"}},
           {"Steuerschl\x81ssel", {"  3", "cBelStSchl", 3, 3, 26, "", ""}},
           {"Betrag", {"  4", "nBelBetrag", 14, 4, 26, betrag, "", 2}},
           {"Rechnungsnummer", {"  5", "cBelBelNr", 15, 5, 26, "", ""}},
           {"Fremdbelegnummer", {"  6", "cBelFremdNr", 15, 6, 26, "", ""}}});
  // the cost-centre field is open only for an account that keeps cost
  // centres (its condition, evaluated again at each refresh: status 3; the
  // account field redisplays all fields when left, 3); the voucher fields
  // are entered only for a debtor (their pre-function)
  befehl("DEFEMASK->(DBEVAL({|| DEFEMASK->(RLOCK()), IF(DEFEMASK->POS == '  1', DEFEMASK->UPR_NACH := '3', "
         "IF(DEFEMASK->POS == '  2', (DEFEMASK->UPR_BEDING := 'Check_BelastKST()', DEFEMASK->STATUS := 3), "
         "DEFEMASK->UPR_VOR := 'Check_BelastBelNr()')), DEFEMASK->(DBUNLOCK())}, {|| DEFEMASK->ART == 'P' .AND. "
         "TRIM(DEFEMASK->EMASK) == 'FI DSG BELAST' .AND. DEFEMASK->POS $ '  1|  2|  5|  6'}))");
  meldung("FI FALSCHE SKONTO", "Ohne Steuerschl\x81ssel ist kein Skonto m\x94glich !");
  maskenSchliessen();
  befehl(kVerbandDemo);
}

}  // namespace qx::fibu

QX_FUNCTION(QxVerbandZahlungDemo) {
  qx::fibu::QxVerbandZahlungDemo();
  return qx::lang::Value(true);
}
