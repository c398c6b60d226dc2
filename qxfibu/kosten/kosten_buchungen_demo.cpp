// The demo company's cost-accounting data of March 2024
// (QxKostenBuchungenDemo, run by the demo's booking run after the year's
// bookings of company 1 and before its closing run, so the closing run's
// totals take them in):
// - in the ledger's code table the cost centre 450 locked for the clerks of
//   group M, the split cost centre 900 with its keys 60 % to 100 and 40 % to
//   200, the cost unit P-1000; in the chart the cost-centre accounts 4210
//   rent and 4650 entertainment;
// - four ledger bookings posted through the booking mask's save: 119.00 on
//   4930 with 19 % input tax on the debit side (cost centre 100), 100.00 on
//   the split cost centre 900, 500.00 rent on 4210 for the cost unit
//   P-1000, 80.00 on 4650 for the locked cost centre 450;
// - the cost accounting's master data beside the take-over from the ledger:
//   the primary cost types 4210 and 4650 (named after their accounts), the
//   secondary cost type 9100, the cost centres 450 and 900, the cost unit
//   P-1000 with its budget of 5000.00, the cost-type group PERS and the
//   members of PERS and VERW;
// - the March cost journal posted through the cost booking mask's save:
//   two plain bookings of type STD and one allocation of type UML (600.00
//   of 9100 over 100 and 200 by the reference quantities 1 and 2);
// - a recurring head with two template lines, and a cost-allocation sheet
//   definition with the columns 100 and 200 and the rows 4210 and 4930.
// Each step is a command text for the evaluator, as the masks run them; a
// step that fails stops the run with its text in the error log.
#include <iterator>
#include <string>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"

namespace {

// Runs one step; its answer must be .T.
bool schritt(const std::string& t) {
  try {
    if (qx::lang::evalCommand(t).isTrue()) return true;
    qx::QxError("Demo-Kostenrechnung: nicht ausgefuehrt: " + t);
  } catch (const std::exception& e) {
    qx::QxError(std::string("Demo-Kostenrechnung: ") + e.what() + ": " + t);
  }
  return false;
}

// The ledger's code records and accounts (each only when missing).
const char* const kStamm[] = {
    "INFO->(DBSETORDER(1)), AEVAL({{'KO', '450', '', 'Gesch' + CHR(132) + 'ftsleitung', '', 'M'}, "
    "{'KO', '900', '', 'Umlage Verwaltung/Vertrieb', 'Aufteilung', ''}, {'K1', '900', '100', '60.00', '', ''}, "
    "{'K1', '900', '200', '40.00', '', ''}, {'KR', 'P-1000', '', 'Projekt Messe 2024', '', ''}}, "
    "{|a| IF(INFO->(DBSEEK(a[1] + PADR(a[2], 15) + a[3])), nil, (INFO->(DBAPPEND()), INFO->ART := a[1], "
    "INFO->KEY1 := a[2], INFO->KEY2 := a[3], INFO->TEXT1 := a[4], INFO->TEXT2 := a[5], INFO->TEXT7 := a[6], "
    "INFO->(DBUNLOCK())))}), .T.",
    "KTO->(DBSETORDER(1)), AEVAL({{'4210', 'Miete', 'MIETE'}, {'4650', 'Bewirtungskosten', 'BEWIRTUNG'}}, "
    "{|a| IF(KTO->(DBSEEK(PADR(a[1], 7))), nil, (KTO->(DBAPPEND()), KTO->ART := 'S', KTO->KONTONR := a[1], "
    "KTO->KONTOBEZ := a[2], KTO->SUCHKODE := a[3], KTO->B_G := 'G', KTO->KST_JN := 'J', KTO->SVORTRAG := 'N', "
    "KTO->(DBUNLOCK())))}), .T.",
};

// One ledger booking through the booking mask's save, as the booking run of
// the demo posts its own (the mask's context is that run's): period March.
std::string buchung(const char* datum, const char* soll, const char* haben, const char* betrag, const char* beleg,
                    const char* steuer, const char* kst, const char* ktraeger, const char* text) {
  return std::string("cBuchArt := 'B  ', cSoll := PADR('") + soll + "', 7), cHaben := PADR('" + haben +
         "', 7), nBetrag := " + betrag + ", nFBetrag := 0, cFKode := SPACE(3), cSteuer := PADR('" + steuer +
         "', 3), cBelNr := PADR('" + beleg + "', 15), cBelDat := '" + datum + "', cBuchText := PADR('" + text +
         "', 30), c2BuchText := SPACE(30), cKST := PADR('" + kst + "', 8), cKTraeger := PADR('" + ktraeger +
         "', 10), cOPBelNr := SPACE(15), nOPAusb := 0, cOPAusb := SPACE(7), nOPDiff := 0, nFWOpAusb := 0, "
         "cSplitNr := '', QXSEEK('S_KTO', 1, cSoll), QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), "
         "nStBetrag := ErmSteuer(cSteuer, nBetrag), nDemoVorher := BUCH->(LASTREC()), xDemo := Buch_Save(''), "
         "cKTraeger := SPACE(10), VALTYPE(xDemo) == 'C' .AND. BUCH->(LASTREC()) > nDemoVorher";
}

// The cost accounting's master data beside the take-over (each only when
// missing): cost types named after their accounts, the secondary type, the
// March's cost centres 450 and 900 as the ledger names them, the cost unit
// with its budget, the group PERS, the members of PERS and VERW.
const char* const kKostenStamm[] = {
    "KLR_OpenDBF(), KOART->(DBSETORDER(1)), AEVAL({{'4210', 'P', ''}, {'4650', 'P', ''}, "
    "{'9100', 'S', 'Kalk. Unternehmerlohn'}}, {|a| IF(KOART->(DBSEEK(PADR(a[1], 7))), nil, "
    "(KOART->(DBAPPEND()), KOART->PRI_SEK := a[2], KOART->NUMMER := a[1], KOART->BEZEICH := IF(EMPTY(a[3]), "
    "QXSEEK('KTO', 1, PADR(a[1], 7), 'KTO->KONTOBEZ'), a[3]), KOART->ZUGANG := '20240301', KOART->(DBUNLOCK())))}), .T.",
    "KOSTELLE->(DBSETORDER(1)), AEVAL({{'450', 'Gesch' + CHR(132) + 'ftsleitung'}, {'900', 'Umlage Verwaltung/Vertrieb'}}, "
    "{|a| IF(KOSTELLE->(DBSEEK(PADR(a[1], 8))), nil, (KOSTELLE->(DBAPPEND()), KOSTELLE->NUMMER := a[1], "
    "KOSTELLE->BEZEICH := a[2], KOSTELLE->ZUGANG := '20240301', KOSTELLE->(DBUNLOCK())))}), .T.",
    "KOTRAEGER->(DBSETORDER(1)), IF(KOTRAEGER->(DBSEEK(PADR('P-1000', 10))), nil, (KOTRAEGER->(DBAPPEND()), "
    "KOTRAEGER->NUMMER := 'P-1000', KOTRAEGER->BEZEICH := 'Projekt Messe 2024', KOTRAEGER->BUDGET := 5000.00, "
    "KOTRAEGER->ZUGANG := '20240301', KOTRAEGER->(DBUNLOCK()))), .T.",
    "KOGRUPPE->(DBSETORDER(1)), IF(KOGRUPPE->(DBSEEK('A' + PADR('PERS', 15))), nil, (KOGRUPPE->(DBAPPEND()), "
    "KOGRUPPE->ART := 'A', KOGRUPPE->NUMMER := 'PERS', KOGRUPPE->BEZEICH := 'Personalkosten', "
    "KOGRUPPE->ZUGANG := '20240301', KOGRUPPE->(DBUNLOCK()))), .T.",
    "ZUORD->(DBSETORDER(1)), AEVAL({{'A', 'PERS', '9100'}, {'S', 'VERW', '100'}}, {|a| IF(ZUORD->(DBSEEK(a[1] + "
    "PADR(a[2], 15) + PADR(a[3], 15))), nil, (ZUORD->(DBAPPEND()), ZUORD->ART := a[1], ZUORD->KEY1 := a[2], "
    "ZUORD->KEY2 := a[3], ZUORD->(DBUNLOCK())))}), .T.",
};

// The cost booking mask's state on March 2024 for the clerk 001: a booking
// of the type on the cost type, cost centre and cost unit, the amount and
// reference quantity; the voucher number the year's running one.
std::string kostenMaske(const char* art, const char* soll, const char* kst, const char* ktraeger, const char* betrag,
                        const char* bezug, int umlage, const char* datum, const char* text) {
  return std::string("cBuchArt := '") + art + "', cBelNr := KLR_LFDNR(), cBeldat := '" + datum + "', cSoll := PADR('" +
         soll + "', 7), cHaben := SPACE(7), cKST := PADR('" + kst + "', 8), cKST2 := SPACE(8), cKTraeger := PADR('" +
         ktraeger + "', 10), nBetrag := " + betrag + ", nBezug := " + bezug + ", nUmlage := " + std::to_string(umlage) +
         ", cBuchText := PADR('" + text + "', 30), c2BuchText := SPACE(30), cSplitNr := '', cLetztesEingabeFeld := '', "
         "n_lkey := 0";
}
const char* kKostenKontext =
    "cp_sbnr := '001', cp_datum := '15.03.2024', cPeriode := '202403', cSperre := ' ', cKLRDirPeriode := '', "
    "c_hwahl := 'Y/7', cVSoll := SPACE(7), cVKST := SPACE(8), cVKTRAEGER := SPACE(10), cVBuchText := SPACE(30), "
    "c2VBuchText := SPACE(30), nVBezug := 0, KLR_OpenDBF(), KLR_OPENPERIODE(0) == 0";

// A receiver row typed into the allocation's list (F1 new row): cost type,
// cost centre, no cost unit, the amount from the reference quantity, the
// text; F10 saves it.
std::string empfaenger(const char* kst, const char* bezug, const char* text) {
  return std::string("'9100', 13, '") + kst + "', 13, 13, 13, '" + bezug + "', 13, '" + text + "', 65657";
}

// A booking saved in the cost booking mask: the mask's state, what the
// clerk does before the save (the allocation's rows, a voucher number of
// his own), the save.
std::string gespeichert(const std::string& maske, const std::string& vorher = "") {
  return maske + (vorher.empty() ? "" : ", " + vorher) + ", KLR_Buch_PBSave() == 11";
}

}  // namespace

QX_FUNCTION(QxKostenBuchungenDemo) {
  std::vector<std::string> schritte = {
      // the working date and mode of the booking run, restored at the end
      "cKDemoDatum := cp_datum, cKDemoWahl := c_hwahl, IF(SELECT('S_KTO') == 0, opendbf('QXKTO', 'S_KTO'), nil), "
      "IF(SELECT('H_KTO') == 0, opendbf('QXKTO', 'H_KTO'), nil), .T."};
  // the ledger: code records, accounts, the bookings of March
  schritte.insert(schritte.end(), std::begin(kStamm), std::end(kStamm));
  schritte.insert(schritte.end(),
                  {"CLOSEPERIODE(), cPeriode := '202403', OPENPERIODE(0, 0, '202403'), .T.",
                   buchung("20240312", "4930", "1200", "119.00", "KA-2024-09", "9", "100", "", "Druckerpatronen"),
                   buchung("20240314", "4930", "1000", "100.00", "KB-2024-10", "", "900", "", "Reinigungsmittel"),
                   buchung("20240320", "4210", "1200", "500.00", "KA-2024-10", "", "200", "P-1000", "Miete Messestand"),
                   buchung("20240326", "4650", "1000", "80.00", "KB-2024-11", "", "450", "", "Bewirtung Kunden"),
                   "CLOSEPERIODE(), .T."});
  // the cost accounting's master data
  schritte.insert(schritte.end(), std::begin(kKostenStamm), std::end(kKostenStamm));
  schritte.insert(
      schritte.end(),
      {// the March cost journal, as the clerk saves it in the booking mask
       kKostenKontext,
       gespeichert(kostenMaske("STD", "4210", "100", "", "750.00", "0", 0, "20240301", "Miete Verwaltung")),
       gespeichert(kostenMaske("STD", "4930", "200", "P-1000", "120.00", "0", 0, "20240318", "Messematerial")),
       gespeichert(kostenMaske("UML", "9100", "100", "", "600.00", "3", 1, "20240329", "Unternehmerlohn Umlage"),
                   "GuiTestScript({65648, " + empfaenger("100", "1", "Anteil Verwaltung") + ", " +
                       empfaenger("200", "2", "Anteil Vertrieb") + "})"),
       "KLR_CLOSEPERIODE(), .T.",
       // the recurring head "Monatliche Kosten" and its two template
       // lines, saved through the booking mask in its recurring mode
       "c_hwahl := 'Y/8', GuiTestScript({27}), QxKLRWiederkehrendeBuchungen(), "
       "cDateiWieder := cQXLaufwerk + cQXVerzeichniss + 'QXK_WIE', opendbf('QXK_WIE', 'WIEKOPF'), "
       "GuiTestScript({13, 'Monatliche Kosten', 65657}), KLRWie_Wahl(28), WIEKOPF->(DBGOBOTTOM()), "
       "GuiTestScript({27}), KLRWie_Wahl(13), cWiePos := cQXLaufwerk + cQXVerzeichniss + 'QXK_' + "
       "TRIM(WIEKOPF->KENNUNG), !EMPTY(WIEKOPF->KENNUNG) .AND. FILE(cWiePos + '.DBF')",
       "opendbf('QXK_WIEPOS', 'BUCH', '', .T., '', .F.), SELECT('BUCH') > 0",
       gespeichert(kostenMaske("STD", "4210", "100", "", "750.00", "0", 0, "20240301", "Miete Verwaltung"),
                   "cBelNr := PADR('MIETE', 15)"),
       gespeichert(kostenMaske("STD", "4930", "200", "", "45.00", "0", 0, "20240301", "Wartung Kopierer"),
                   "cBelNr := PADR('WARTUNG', 15)"),
       "closedbf('BUCH'), closedbf('WIEKOPF'), c_hwahl := 'Y/7', .T.",
       // the cost-allocation sheet: columns 100 and 200, rows 4210 and 4930
       "GuiTestScript({27}), QxKLRBaB(), opendbf('QXK_BABP', 'BABPOS'), opendbf('QXK_BABK', 'BABKOPF'), "
       "GuiTestScript({'Kostenstellen M' + CHR(132) + 'rz', 65657}), KLRBab_Wahl(28), "
       "!EMPTY(BABKOPF->KENNUNG) .AND. KOSTELLE->(DBSEEK('100')) .AND. Bab_AuswKST(-6) == 1 .AND. "
       "KOSTELLE->(DBSEEK('200')) .AND. Bab_AuswKST(-6) == 1 .AND. KOART->(DBSEEK('4210')) .AND. "
       "Bab_AuswKoArt(-6) == 1 .AND. KOART->(DBSEEK('4930')) .AND. Bab_AuswKoArt(-6) == 1",
       "closedbf('BABPOS'), closedbf('BABKOPF'), cp_datum := cKDemoDatum, c_hwahl := cKDemoWahl, .T."});
  for (const std::string& t : schritte)
    if (!schritt(t)) return qx::lang::Value(false);
  return qx::lang::Value(true);
}
