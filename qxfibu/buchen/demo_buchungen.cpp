// The demo company's bookings (QxBuchungenDemo, run last by the demo
// generator): the accounts, addresses, tax key and rates the bookings need,
// then a business year's bookings of company 1 posted through the booking
// mask's own save (Buch_Save with the mask's variables, the payment-terms
// form answered as a clerk would, the split in its form), so the journals,
// totals, cross-reference lines, open items, archive and payment history are
// what the program writes (January 2025 leaves open the items the payment
// runs and the batch payment work on: creditor items due in January, one
// a credit note and one in USD, the collective creditor's items with their
// one-time addresses, direct-debit items, debtor 10000's invoices, payment
// item and USD invoice, two factored items, two items on factoring terms);
// then the closing run over every period, so the
// carried balances are what a closing run gives.  QxBuchungenDemoFirma2, run
// by the generator in an instance of company 2, enters the opening balances
// of its first period 2024/12, posts bookings in each of its three periods
// 2024/12, 2024/13 and 2025/01 and runs the closing, so the consolidations
// have two companies that moved over a shared range.
//
// It books only into a demo whose journal of 2024/03 (company 2: 2024/12) is
// empty, so a second generator run adds nothing.  Before it books it copies the company folders
// as they are into OHNE_BUCHUNGEN beside the demo installation's QX5 folder:
// the tests that need a company without bookings start from that copy.
#include <filesystem>
#include <string>
#include <vector>

#include "basics/function/helpers/fehlerlog.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/value.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"

namespace qx::fibu {

namespace {

using lang::Value;

// One booking as the clerk enters it in the booking mask.
struct Buchung {
  const char* periode;  // YYYYMM
  const char* datum;    // voucher date YYYYMMDD
  const char* soll;
  const char* haben;  // "" for a split booking
  double betrag;
  const char* belNr;
  const char* steuer;  // tax key
  const char* kst;     // cost centre
  const char* text;
  const char* zkode = "";   // payment terms typed in the terms form of a new item
  const char* op = "";      // the open item a payment settles
  double skonto = 0;        // discount written off with the payment
  const char* skontoKto = "";
  const char* fkode = "";  // foreign currency
  double fbetrag = 0;
  const char* split = "";  // the steps of the split form (or of the batch payment's form)
  const char* buchArt = "B  ";  // the booking kind ("DS " a debtor's batch payment)
  const char* erfasst = "";     // the working date of the entry, when it matters (DD.MM.YYYY)
};

std::string lit(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("' + CHR(39) + '") : std::string(1, c);
  return r + "'";
}
std::string zahl(double d) {
  char b[40];
  std::snprintf(b, sizeof b, "%.2f", d);
  return b;
}

// Evaluates a command text; a runtime error or an answer other than .T.
// where one is expected stops the bookings with the text in the log.
bool befehl(const std::string& t, bool mussWahr = false) {
  try {
    const Value v = lang::evalCommand(t);
    if (mussWahr && !v.isTrue()) {
      QxError("Demo-Buchungen: nicht ausgefuehrt: " + t);
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    QxError(std::string("Demo-Buchungen: ") + e.what() + ": " + t);
    return false;
  }
}

// The accounts, addresses, rates and the tax key of the bookings that the
// chart of the generator does not have yet (each only when missing).
const char* kStamm[] = {
    // accounts: kind, number, name, search code, B/G, key, tax kind, cost centre, currency, terms, cash account
    "bDemoKto := {|a| IF(KTO->(DBSEEK(PADR(a[2], 7))), nil, (KTO->(DBAPPEND()), KTO->ART := a[1], KTO->KONTONR := a[2], "
    "KTO->KONTOBEZ := a[3], KTO->SUCHKODE := a[4], KTO->B_G := a[5], KTO->STEUER := a[6], KTO->STEUERART := a[7], "
    "KTO->KST_JN := a[8], KTO->FW_KODE := a[9], KTO->ZKODE := a[10], KTO->GELDKONTO := a[11], "
    "KTO->SVORTRAG := IF(a[1] == 'S', IF(a[5] == 'B', 'J', 'N'), ' '), KTO->(DBUNLOCK())))}",
    "KTO->(DBSETORDER(1)), AEVAL({"
    "{'S', '1210', 'Bank USD', 'BANKUSD', 'B', '', '', 'N', 'USD', '', 'G'}, "
    "{'S', '1574', 'Abziehbare Vorsteuer aus innergem. Erwerb 19 %', 'VSTEUEREU', 'B', '', '', 'N', '', '', ''}, "
    "{'S', '1577', 'Abziehbare Vorsteuer nach 13b UStG 19 %', 'VSTEUER13B', 'B', '', '', 'N', '', '', ''}, "
    "{'S', '1774', 'Umsatzsteuer aus innergem. Erwerb 19 %', 'USTEUEREU', 'B', '', '', 'N', '', '', ''}, "
    "{'S', '1787', 'Umsatzsteuer nach 13b UStG 19 %', 'USTEUER13B', 'B', '', '', 'N', '', '', ''}, "
    "{'S', '3123', 'Leistungen eines EU-Unternehmers 13b UStG 19 %', 'LEIST13B', 'G', 'R19', 'V', 'N', '', '', ''}, "
    "{'S', '3425', 'Innergemeinschaftlicher Erwerb 19 %', 'EUERWERB', 'G', 'E19', 'V', 'N', '', '', ''}, "
    "{'S', '8125', 'Steuerfreie innergem. Lieferungen', 'EULIEFER', 'G', 'EG', 'M', 'N', '', '', ''}, "
    "{'S', '8338', 'Erl\x94se sonstige Leistungen EU', 'EULEIST', 'G', 'ES', 'M', 'N', '', '', ''}, "
    "{'D', '10003', 'Dupont Industrie SARL', 'DUPONT', 'B', '', '', 'N', '', 'N30', ''}, "
    "{'D', '10004', 'Alpenblick Handels GmbH', 'ALPENBLICK', 'B', '', '', 'N', '', 'N30', ''}, "
    "{'K', '70003', 'Van Dijk Techniek B.V.', 'VANDIJK', 'B', '', '', 'N', '', 'N30', ''}, "
    "{'K', '70004', 'Kupfer Z\x81rich AG', 'KUPFER', 'B', '', '', 'N', '', 'N30', ''}}, bDemoKto)",
    "AEVAL({{'10003', 'D', 'Dupont Industrie SARL', '12 Rue de la Paix', 'FR', '75002', 'Paris', 'FR40303265045', 'FR'}, "
    "{'10004', 'D', 'Alpenblick Handels GmbH', 'Maria-Theresien-Stra\xe1" "e 9', 'AT', '6020', 'Innsbruck', 'ATU13585627', "
    "'DE'}, {'70003', 'K', 'Van Dijk Techniek B.V.', 'Keizersgracht 100', 'NL', '1015 CS', 'Amsterdam', "
    "'NL004495445B01', 'EN'}, {'70004', 'K', 'Kupfer Z\x81rich AG', 'Bahnhofstrasse 1', 'CH', '8001', 'Z\x81rich', "
    "'', 'DE'}}, {|a| IF(ADR->(DBSEEK(PADR(a[1], 7))), nil, (ADR->(DBAPPEND()), ADR->KONTONR := a[1], "
    "ADR->ART := a[2], ADR->FIRMA := a[3], ADR->STR := a[4], ADR->LKZ := a[5], ADR->PLZ := a[6], ADR->ORT := a[7], "
    "ADR->ID_NR := a[8], ADR->SPRACHE := a[9], ADR->ZULETZT := '20240102', ADR->(DBUNLOCK())))})",
    "opendbf('QXBANK'), BANK->(DBSETORDER(1)), AEVAL({{'10003', 'D', 'FR7630006000011234567890189', 'AGRIFRPPXXX', "
    "'Credit Agricole Paris', 'Dupont Industrie SARL', 'FR'}, {'10004', 'D', 'AT611904300234573201', 'BKAUATWWXXX', "
    "'UniCredit Bank Austria', 'Alpenblick Handels GmbH', 'AT'}, {'70003', 'K', 'NL91ABNA0417164300', 'ABNANL2AXXX', "
    "'ABN AMRO Amsterdam', 'Van Dijk Techniek B.V.', 'NL'}, {'70004', 'K', 'CH9300762011623852957', 'UBSWCHZH80A', "
    "'UBS Z\x81rich', 'Kupfer Z\x81rich AG', 'CH'}}, {|a| IF(BANK->(DBSEEK(PADR(a[1], 7))), nil, "
    "(BANK->(DBAPPEND()), BANK->KONTONR := a[1], BANK->ART := a[2], BANK->IBAN := a[3], BANK->BIC := a[4], "
    "BANK->BANKNAME := a[5], BANK->INHABER := a[6], BANK->LAND_ISO := a[7], BANK->(DBUNLOCK())))})",
    // the collective creditor of occasional suppliers (each item with its
    // one-time address) and the second transit account of cheque payments
    "KTO->(DBSETORDER(1)), AEVAL({{'K', '79000', 'Einmallieferanten (Sammelkonto)', 'EINMALLIEF', 'B', '', '', 'N', '', "
    "'SOF', ''}, {'S', '1361', 'Geldtransit Schecks', 'GELDTRANS2', 'B', '', '', 'N', '', '', ''}}, bDemoKto), "
    "IF(KTO->(DBSEEK(PADR('79000', 7))) .AND. KTO->SAMMEL <> 'J', (KTO->(RLOCK()), KTO->SAMMEL := 'J', "
    "KTO->(DBUNLOCK())), nil)",
    // two one-time addresses of the collective creditor, typed by their codes in the bookings
    "opendbf('QXSAMM'), SAMM->(DBSETORDER(2)), AEVAL({{'HOLZBERGER', 'Holzhandel Berger', 'Waldweg 4', "
    "'51065 K\x94ln', '37040044', '1122334455', 'Commerzbank K\x94ln', 'DE61370400441122334455', 'COBADEFFXXX', "
    "'0000090101'}, {'GLASFRANKE', 'Glaserei Franke', 'Am Markt 2', '76133 Karlsruhe', '76026000', '0987001234', "
    "'Postbank Karlsruhe', 'DE95760260000987001234', 'PBNKDEFF760', '0000090202'}}, {|a| IF(SAMM->(DBSEEK(PADR(a[1], "
    "15))), nil, (SAMM->(DBAPPEND()), SAMM->SUCHKODE := a[1], SAMM->NAME1 := a[2], SAMM->STRASSE := a[3], "
    "SAMM->PLZORT := a[4], SAMM->BLZ := a[5], SAMM->BANKKONTO := a[6], SAMM->BANKNAME := a[7], SAMM->IBAN := a[8], "
    "SAMM->BIC := a[9], SAMM->LAND_ISO := 'DE', SAMM->LAND_KBEZ := 'Deutschland', SAMM->KENNUNG := a[10], "
    "SAMM->ZUGANG := '20250102', SAMM->ZULETZT := '20250102', SAMM->(DBUNLOCK())))})",
    // the bank 1200 of credit-note payments to debtors: cheques (print kind
    // "S", at most 5 items a cheque) over the transit account 1360, each
    // cheque's total to the second transit account 1361; its bank details
    // in the companion under its record number
    "INFO->(DBSETORDER(1)), IF(INFO->(DBSEEK('BG' + PADR('1200', 15))), nil, (INFO->(DBAPPEND()), INFO->ART := 'BG', "
    "INFO->KEY1 := '1200', INFO->TEXT3 := 'S', INFO->TEXT4 := '1360', INFO->TEXT5 := '5', INFO->TEXT8 := '1361', "
    "nDemoBG := INFO->(RECNO()), INFO->(DBUNLOCK()), INFO->(DBAPPEND()), INFO->ART := 'BN', "
    "INFO->KEY1 := PADL(LTRIM(STR(nDemoBG)), 4, '0'), INFO->KEY2 := '1200', INFO->TEXT1 := 'Commerzbank K\x94ln', "
    "INFO->TEXT2 := '532013000', INFO->TEXT3 := 'Demo GmbH', INFO->TEXT4 := '37040044', INFO->TEXT5 := '   ', "
    "INFO->TEXT6 := 'COBADEFFXXX', INFO->TEXT7 := 'DE89370400440532013000', INFO->(DBUNLOCK())))",
    // the EU service to a business customer: tax-free here, position 21 of the return
    "INFO->(DBSETORDER(1)), IF(INFO->(DBSEEK('ST' + PADR('ES', 15))), nil, (INFO->(DBAPPEND()), INFO->ART := 'ST', INFO->KEY1 := 'ES', INFO->KEY2 := 'M', "
    "INFO->TEXT1 := '  0.00', INFO->TEXT2 := 'Sonstige Leistungen EU (steuerfrei)', INFO->TEXT3 := 'B', "
    "INFO->TEXT4 := SPACE(7), INFO->TEXT5 := SPACE(7), INFO->TEXT6 := '21', INFO->TEXT7 := SPACE(7) + '   0.00', "
    "INFO->TEXT8 := '  S       ', INFO->(DBUNLOCK())))",
    // the group consolidation: the debtor 10001 and the creditor 70001 are
    // group companies (their numbers in the code table), revenue, office
    // supplies and the bank its areas
    "INFO->(DBSETORDER(1)), AEVAL({{'N1', 'Schmidt & Partner KG'}, {'N2', 'Fischer Logistik AG'}}, {|a| "
    "IF(INFO->(DBSEEK('SO' + PADR(a[1], 15))), nil, (INFO->(DBAPPEND()), INFO->ART := 'SO', INFO->KEY1 := a[1], "
    "INFO->TEXT1 := a[2], INFO->(DBUNLOCK())))})",
    "KTO->(DBSETORDER(1)), AEVAL({{'10001', 'N1', ''}, {'70001', 'N2', ''}, {'8400', '', 'B-ERL'}, {'4930', '', 'B-BUE'}, "
    "{'1200', '', 'B-BANK'}}, {|a| IF(KTO->(DBSEEK(PADR(a[1], 7))), (KTO->(RLOCK()), KTO->KONSONR := a[2], "
    "KTO->KONSOBER := a[3], KTO->(DBUNLOCK())), nil)})",
    // the USD bank is revalued from 2024/12 on; the year-end rate
    "IF(QXSEEK('INFO', 1, 'FWUSD') <> 'EOF()' .AND. INFO->ART == 'FW', (INFO->(RLOCK()), INFO->TEXT6 := '202412', "
    "INFO->(DBUNLOCK())), nil)",
    "KURS->(DBGOTOP()), lDemoKurs := .F., KURS->(DBEVAL({|| lDemoKurs := lDemoKurs .OR. (FW_KODE = 'USD' .AND. "
    "DATUM == '20241231')})), IF(lDemoKurs, nil, (KURS->(DBAPPEND()), KURS->FW_KODE := 'USD', KURS->DATUM := '20241231', "
    "KURS->FW_KURS := 0.96, KURS->FW_FAKTOR := ROUND(1 / 0.96, 6), KURS->SACHBE := '001', KURS->(DBUNLOCK())))",
};

// The booking context of the mask (the variables it declares).
const char* kKontext =
    "cp_sbnr := '001', cSperre := '', opendbf('QXKTO', 'S_KTO'), opendbf('QXKTO', 'H_KTO'), cStArt := ' ', "
    "cStSH := ' ', c2BuchText := SPACE(30), cKST2 := SPACE(8), cKTraeger := SPACE(10), cFremdBelNr := SPACE(15), "
    "cUStID := '', cSplitNr := '', cRechArt := ' ', cRechFArt := ' ', cAusbuchungOP := ' ', cKontoNr := SPACE(7), "
    "cGKontonr := SPACE(7), cRechNr := SPACE(15), nOPDiff := 0, nFWOpAusb := 0, cKTO_disp := SPACE(7), "
    "nKTO_Summe := 0, cBuchDatumCheck := '', nBank_F6_Buch := 0, cBankAktKontoNr := '1200', cVSoll := SPACE(7), "
    "n_lkey := 0, c_hwahl := '', cSteuerAen := 'V', tfKTraeger := .F., CP_FWR := 1";

// The steps of an item of the collective creditor with the stored one-time
// address HOLZBERGER: its terms, then the address by its code.
constexpr const char* kEinmalBerger = "'SOF', 13, 'HOLZBERGER', 13, {'CLICK', 'Speichern'}";

// Company 1: invoices, credit notes and
// payments in February and March 2024 (every tax key of the return, open
// items due around their discount dates, one of 29.02.2024, a split, a
// cash booking); in June a transfer between two cost-centre accounts on
// cost centre 200, which is split; the USD creditor, the USD bank and rent in the last
// months; a closing entry in the thirteenth period; January 2025.
const Buchung kFirma1[] = {
    {"202402", "20240212", "10000", "8400", 1190, "AR-2024-001", "3", "100", "Maschinenteile", "Z10"},
    {"202402", "20240215", "4930", "70000", 238, "ER-4711", "9", "100", "B\x81romaterial", "N30"},
    {"202402", "20240220", "4930", "1000", 35.70, "KB-2024-007", "9", "100", "Porto und Papier"},
    {"202402", "20240229", "10001", "8300", 535, "AR-2024-002", "2", "100", "Fachb\x81" "cher", "Z10"},
    {"202403", "20240304", "10000", "8400", 2380, "AR-2024-003", "3", "100", "Ersatzteile", "Z10"},
    {"202403", "20240305", "1200", "10000", 1190, "KA-2024-03", "", "", "Zahlung AR-2024-001", "", "AR-2024-001"},
    {"202403", "20240306", "3400", "70001", 1785, "ER-2024-101", "9", "100", "Wareneingang", "Z10"},
    {"202403", "20240308", "10002", "8400", 595, "AR-2024-004", "3", "100", "Installation", "N30"},
    {"202403", "20240311", "10003", "8125", 4200, "AR-2024-006", "EG", "", "Lieferung Frankreich", "N30"},
    {"202403", "20240311", "70000", "1200", 238, "KA-2024-04", "", "", "Zahlung ER-4711", "", "ER-4711"},
    {"202403", "20240313", "1200", "10000", 2332.40, "KA-2024-05", "", "", "Zahlung AR-2024-003", "", "AR-2024-003",
     47.60, "8736"},
    {"202403", "20240315", "70001", "1200", 1749.30, "KA-2024-06", "", "", "Zahlung ER-2024-101", "", "ER-2024-101",
     35.70, "3736"},
    {"202403", "20240318", "10001", "8400", 1428, "AR-2024-005", "3", "100", "Wartungsvertrag", "Z10"},
    {"202403", "20240319", "3425", "70003", 2000, "ER-2024-103", "E19", "", "Erwerb Niederlande", "N30"},
    {"202403", "20240320", "8400", "10000", 119, "GS-2024-001", "3", "100", "Gutschrift Reklamation", "Z10"},
    {"202403", "20240321", "4930", "70000", 107, "ER-2024-102", "8", "100", "Fachliteratur", "N30"},
    {"202403", "20240322", "10004", "8338", 1500, "AR-2024-007", "ES", "", "Beratung \x99sterreich", "N30"},
    {"202403", "20240325", "1200", "10002", 300, "KA-2024-07", "", "", "Teilzahlung AR-2024-004", "", "AR-2024-004"},
    {"202403", "20240326", "3123", "70003", 800, "ER-2024-104", "R19", "", "Montage durch Van Dijk", "N30"},
    {"202403", "20240327", "70001", "3400", 119, "GS-FL-0042", "9", "100", "Gutschrift R\x81" "cksendung", "Z10"},
    {"202403", "20240328", "1200", "", 1000, "KA-2024-08", "", "", "Barverk\x84ufe", "", "", 0, "", "", 0,
     "'8400', 13, '100', 13, 13, '600', 13, 13, '8300', 13, '100', 13, 13, '400', 13, 13, {'CLICK', 'Fertig'}"},
    // the salaries share of cost centre 200 moved off office supplies
    {"202406", "20240628", "4120", "4930", 1000, "UB-2024-01", "", "200", "Umbuchung Personalanteil"},
    {"202411", "20241101", "4200", "1200", 1190, "KA-2024-21", "9", "100", "Miete November"},
    {"202411", "20241112", "10000", "8400", 4760, "AR-2024-011", "3", "100", "Sondermaschine", "Z10"},
    {"202411", "20241115", "3400", "70002", 1840, "ER-US-0815", "", "100", "Werkzeuge USA", "N30", "", 0, "", "USD", 2000},
    {"202411", "20241120", "1210", "1200", 2300, "KA-2024-22", "", "", "Umbuchung USD-Konto", "", "", 0, "", "USD", 2500},
    {"202412", "20241202", "4200", "1200", 1190, "KA-2024-23", "9", "100", "Miete Dezember"},
    {"202412", "20241205", "1200", "10000", 4760, "KA-2024-24", "", "", "Zahlung AR-2024-011", "", "AR-2024-011"},
    {"202412", "20241210", "70002", "1210", 1840, "KA-2024-25", "", "", "Zahlung ER-US-0815", "", "ER-US-0815", 0, "",
     "USD", 2000},
    {"202412", "20241216", "10002", "8300", 856, "AR-2024-012", "2", "100", "Schulungsunterlagen", "N30"},
    {"202413", "20241231", "1200", "1000", 300, "AB-2024-01", "", "", "Abschluss: Kasse an Bank"},
    {"202501", "20250102", "4200", "1200", 1190, "KA-2025-01", "9", "100", "Miete Januar"},
    {"202501", "20250110", "10001", "8400", 1190, "AR-2025-001", "3", "100", "Wartung 2025", "Z10"},
    {"202501", "20250115", "70000", "1200", 107, "KA-2025-02", "", "", "Zahlung ER-2024-102", "", "ER-2024-102"},
    // January's items left open for the payment runs and the batch
    // payment: an invoice and a credit note of Schneider due at once; a USD
    // invoice of Acme; the collective creditor's invoice and credit note of
    // one one-time address and an invoice of another (the collective
    // account has no bank record of its own, so only a cheque run takes
    // them); two debtors' invoices collected by direct debit (terms LS2);
    // debtor 10000's three invoices (the second with 2 % discount until
    // 23.01.), a payment without an invoice kept as its item and an invoice
    // in USD; two invoices of 10002 sold to the
    // factoring company (marked "FACT" after the bookings)
    {"202501", "20250105", "4930", "70000", 595, "ER-2025-011", "9", "100", "Druckerpapier", "SOF"},
    {"202501", "20250106", "70000", "4930", 119, "GS-2025-011", "9", "100", "Gutschrift Druckerpapier", "SOF"},
    {"202501", "20250107", "3400", "70002", 950, "ER-US-0901", "", "100", "Ersatzteile USA", "SOF", "", 0, "", "USD",
     1000},
    {"202501", "20250109", "4930", "79000", 238, "ER-E-0001", "9", "100", "B\x81romaterial Berger", "", "", 0, "", "", 0,
     kEinmalBerger, "B  ", "09.01.2025"},
    {"202501", "20250110", "10001", "8300", 214, "AR-2025-L01", "2", "100", "Fachzeitschriften", "LS2"},
    {"202501", "20250111", "10002", "8400", 476, "AR-2025-L02", "3", "100", "Wartung Lastschrift", "LS2"},
    {"202501", "20250113", "10000", "8400", 1190, "AR-2025-003", "3", "100", "Wartung Januar", "Z10"},
    {"202501", "20250114", "79000", "4930", 59.50, "GS-E-0001", "9", "100", "Gutschrift Berger", "", "", 0, "", "", 0,
     kEinmalBerger, "B  ", "14.01.2025"},
    {"202501", "20250116", "4930", "79000", 476, "ER-E-0002", "9", "100", "Glasarbeiten Franke", "", "", 0, "", "", 0,
     "'SOF', 13, 'GLASFRANKE', 13, {'CLICK', 'Speichern'}", "B  ", "16.01.2025"},
    {"202501", "20250117", "10000", "8400", 595, "AR-2025-002", "3", "100", "Ersatzteile Januar", "N30"},
    {"202501", "20250117", "10000", "8400", 357, "AR-2025-004", "3", "100", "Zubeh\x94r Januar", "N30"},
    {"202501", "20250122", "10002", "8400", 2380, "AR-2025-F01", "3", "100", "Anlage Factoring", "N30"},
    {"202501", "20250123", "10002", "8400", 1785, "AR-2025-F02", "3", "100", "Montage Factoring", "N30"},
    {"202501", "20250124", "10000", "8400", 1187.50, "AR-US-2025-01", "3", "100", "Lieferung in USD", "N30", "", 0, "",
     "USD", 1250},
    // two items of 10000 for the factoring company (terms FAC): one taxed
    // 19 %, one split into 19 % and 7 % revenue
    {"202501", "20250128", "10000", "8400", 1190, "AR-2025-FAC1", "3", "100", "Factoring Maschinenteile", "FAC"},
    {"202501", "20250129", "10000", "", 226, "AR-2025-FAC2", "", "", "Factoring Teile und B\x81" "cher", "", "", 0, "",
     "", 0, "'FAC', 13, '8400', 13, '100', 13, 13, '119', 13, 13, '8300', 13, '100', 13, 13, '107', 13, 13, {'CLICK', 'Fertig'}"},
    // the payment without an invoice: the batch form posted at once (F10), the
    // whole amount kept as the debtor's payment item
    {"202501", "20250127", "1200", "10000", 200, "ZE-2025-001", "", "", "Zahlung ohne Rechnung", "", "", 0, "", "", 0,
     "{'EVAL', 'nUZahl := 200, nGesZahl := 200'}, 65657", "DS "},
};

// Company 2, from its first period 2024/12 on: a December invoice paid
// within the month and a purchase paid in January, rent, a closing entry in
// the thirteenth period; in January revenue, a purchase, a payment with
// discount, rent and an invoice left open.
const Buchung kFirma2[] = {
    {"202412", "20241203", "10001", "8400", 1785, "NH-2024-101", "3", "100", "Dezemberlieferung", "Z10"},
    {"202412", "20241210", "3400", "70000", 952, "NE-2024-101", "9", "100", "Wareneinkauf Dezember", "N30"},
    {"202412", "20241218", "1200", "10001", 1785, "NK-2024-11", "", "", "Zahlung NH-2024-101", "", "NH-2024-101"},
    {"202412", "20241220", "4200", "1200", 950, "NK-2024-12", "9", "100", "Miete Dezember"},
    {"202413", "20241231", "1000", "1200", 200, "NA-2024-01", "", "", "Abschluss: Bank an Kasse"},
    {"202501", "20250107", "10000", "8400", 2380, "NH-2025-001", "3", "100", "Handelsware", "Z10"},
    {"202501", "20250109", "3400", "70001", 1190, "NE-2025-001", "9", "100", "Wareneinkauf", "Z10"},
    {"202501", "20250114", "70000", "1200", 952, "NK-2025-03", "", "", "Zahlung NE-2024-101", "", "NE-2024-101"},
    {"202501", "20250116", "1200", "10000", 2332.40, "NK-2025-01", "", "", "Zahlung NH-2025-001", "", "NH-2025-001",
     47.60, "8736"},
    {"202501", "20250120", "4200", "1200", 950, "NK-2025-02", "9", "100", "Miete Januar"},
    {"202501", "20250124", "10002", "8300", 321, "NH-2025-002", "2", "100", "Kataloge", "N30"},
};

std::string buchungsText(const Buchung& b) {
  std::string t = std::string(*b.erfasst ? "cDemoErfasst := cp_datum, cp_datum := " + lit(b.erfasst) + ", " : "") +
                  "cBuchArt := PADR(" + lit(b.buchArt) + ", 3), cSoll := PADR(" + lit(b.soll) + ", 7), cHaben := PADR(" + lit(b.haben) +
                  ", 7), nBetrag := " + zahl(b.betrag) + ", nFBetrag := " + zahl(b.fbetrag) + ", cFKode := PADR(" +
                  lit(b.fkode) + ", 3), cSteuer := PADR(" + lit(b.steuer) + ", 3), cBelNr := PADR(" + lit(b.belNr) +
                  ", 15), cBelDat := " + lit(b.datum) + ", cBuchText := PADR(" + lit(b.text) +
                  ", 30), c2BuchText := SPACE(30), cKST := PADR(" + lit(b.kst) + ", 8), cOPBelNr := PADR(" + lit(b.op) +
                  ", 15), nOPAusb := " + zahl(b.skonto) + ", cOPAusb := PADR(" + lit(b.skontoKto) +
                  ", 7), nOPDiff := 0, nFWOpAusb := 0, cSplitNr := '', QXSEEK('S_KTO', 1, cSoll), "
                  "QXSEEK('H_KTO', 1, cHaben), defSteuer(cSoll, cHaben), nStBetrag := ErmSteuer(cSteuer, nBetrag)";
  if (*b.split) t += std::string(", GuiTestScript({") + b.split + "})";
  else if (*b.zkode) t += ", GuiTestScript({" + lit(b.zkode) + ", 13})";
  t += ", nDemoVorher := BUCH->(LASTREC()), xDemo := Buch_Save(''), lDemoGut := VALTYPE(xDemo) == 'C' .AND. "
       "BUCH->(LASTREC()) > nDemoVorher";
  if (*b.erfasst) t += ", cp_datum := cDemoErfasst";
  return t + ", lDemoGut";
}

std::string periodeOeffnen(const std::string& p) {
  return "CLOSEPERIODE(), cPeriode := " + lit(p) + ", OPENPERIODE(0, 0, " + lit(p) + ")";
}

bool buchen(const Buchung* b, std::size_t n) {
  std::string offen;
  for (std::size_t i = 0; i < n; ++i) {
    if (offen != b[i].periode) {
      if (!befehl(periodeOeffnen(b[i].periode))) return false;
      offen = b[i].periode;
    }
    if (!befehl(buchungsText(b[i]), true)) return false;
  }
  return befehl("CLOSEPERIODE()");
}

// A copy of the company folders and the shared tables without bookings,
// beside the main data folder (the demo's QX5).
bool kopieOhneBuchungen() {
  const Value lw = lang::getVariable("cQXLaufwerk"), haupt = lang::getVariable("cQXHauptVerzeichnis");
  if (!lw.isText() || !haupt.isText()) return false;
  const os::MappedPath q = os::toNativePath(lw.text() + haupt.text());
  if (!q) return false;
  namespace fs = std::filesystem;
  const fs::path quelle(q.path), ziel = quelle.parent_path() / "OHNE_BUCHUNGEN" / "QX5";
  std::error_code ec;
  fs::remove_all(ziel, ec);
  os::makeDirectoriesNative(ziel.string(), ec);
  for (const char* f : {"FIRMA1", "FIRMA2"})
    if (fs::exists(quelle / f)) fs::copy(quelle / f, ziel / f, fs::copy_options::recursive, ec);
  for (const auto& e : fs::directory_iterator(quelle, ec))
    if (e.is_regular_file() && (e.path().extension() == ".DBF" || e.path().extension() == ".DBT"))
      fs::copy(e.path(), ziel / e.path().filename(), ec);
  return !ec;
}

}  // namespace

bool QxBuchungenDemo() {
  // booked already: nothing more
  if (!befehl("DBCLOSEALL(), qxopen('QXOPEN.INI', '')")) return false;
  if (!befehl("cPeriode := '202403', OPENPERIODE(0, 0, '202403'), lDemoGebucht := BUCH->(LASTREC()) > 0, CLOSEPERIODE()"))
    return false;
  if (lang::getVariable("lDemoGebucht").isTrue()) return true;
  befehl("DBCLOSEALL()");
  if (!kopieOhneBuchungen()) QxError("Demo-Buchungen: die Kopie ohne Buchungen ist nicht angelegt.");
  if (!befehl("qxopen('QXOPEN.INI', ''), opendbf('QXKURS'), opendbf('QXADR')")) return false;
  for (const char* t : kStamm)
    if (!befehl(t)) return false;
  if (!befehl(kKontext)) return false;
  // the opening balances of the first period (locked for bookings), entered
  // in its mask of carried balances: bank and cash against the carry-forward
  if (!befehl("cPeriode := '202401', cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202401\\', "
              "QxFibuTabelle('QXSALDO', cDirPeriode), opendbf('QXKTOSUM'), opendbf('QXSALDO'), SALDO->(ORDSETFOCUS(1))"))
    return false;
  for (const char* t : {"'1200', 13, '25000', 13", "'1000', 13, '1500', 13", "'9000', 13, 13, '26500', 13"})
    if (!befehl(std::string("GuiTestScript({") + t + ", {'CLICK', 'Speichern'}}), VerwPer_SaldoEin(28) == 1", true))
      return false;
  if (!befehl("closedbf('SALDO'), closedbf('KTOSUM')")) return false;
  if (!buchen(kFirma1, std::size(kFirma1))) return false;
  // the two invoices sold to the factoring company
  if (!befehl("RECH->(DBSETORDER(1)), AEVAL({'AR-2025-F01', 'AR-2025-F02'}, {|n| IF(RECH->(DBSEEK('D' + PADR(n, 15) + "
              "'R' + PADR('10002', 7))), (RECH->(RLOCK()), RECH->INFOTEXT := 'FACT 2025/01', RECH->(DBUNLOCK())), nil)})"))
    return false;
  if (!befehl("QxKostenBuchungenDemo()", true)) return false;  // the cost accounting's March, before the closing run
  // the year-end carry after December, then the closing run from the first period
  if (!befehl("SYSDAT->(DBGOTOP(), RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())")) return false;
  // on the last day of 2024, so the run registers no period after 2025/01
  if (!befehl("cDemoDatum := cp_datum, cp_datum := '31.12.2024', cNachtlaufText := '', okNachtlaufRot := .F., "
              "nDemoLauf := VerwPER_ABSCHL(2), cp_datum := cDemoDatum, nDemoLauf == 1", true))
    return false;
  return befehl("DBCLOSEALL()");
}

bool QxBuchungenDemoFirma2() {
  if (!befehl("cPeriode := '202412', OPENPERIODE(0, 0, '202412'), lDemoGebucht := BUCH->(LASTREC()) > 0, CLOSEPERIODE()"))
    return false;
  if (lang::getVariable("lDemoGebucht").isTrue()) return true;
  if (!befehl(kKontext)) return false;
  // the opening balances of its first period, as company 1's
  if (!befehl("cPeriode := '202412', cDirPeriode := cQXLaufwerk + cQXVerzeichniss + '202412\\', "
              "QxFibuTabelle('QXSALDO', cDirPeriode), opendbf('QXKTOSUM'), opendbf('QXSALDO'), SALDO->(ORDSETFOCUS(1))"))
    return false;
  for (const char* t : {"'1200', 13, '12000', 13", "'1000', 13, '800', 13", "'9000', 13, 13, '12800', 13"})
    if (!befehl(std::string("GuiTestScript({") + t + ", {'CLICK', 'Speichern'}}), VerwPer_SaldoEin(28) == 1", true))
      return false;
  if (!befehl("closedbf('SALDO'), closedbf('KTOSUM')")) return false;
  if (!buchen(kFirma2, std::size(kFirma2))) return false;
  // the carried balances as company 1's closing run gives them
  if (!befehl("SYSDAT->(DBGOTOP(), RLOCK()), SYSDAT->SVOR_LETZT := 12, SYSDAT->(DBUNLOCK())")) return false;
  if (!befehl("cDemoDatum := cp_datum, cp_datum := '31.12.2024', cNachtlaufText := '', okNachtlaufRot := .F., "
              "nDemoLauf := VerwPER_ABSCHL(2), cp_datum := cDemoDatum, nDemoLauf == 1", true))
    return false;
  return befehl("DBCLOSEALL()");
}

}  // namespace qx::fibu

QX_FUNCTION(QxBuchungenDemo) { return qx::lang::Value(qx::fibu::QxBuchungenDemo()); }
// Run in an instance of company 2 (qxeval /F=FIRMA2) after QxBuchungenDemo.
QX_FUNCTION(QxBuchungenDemoFirma2) { return qx::lang::Value(qx::fibu::QxBuchungenDemoFirma2()); }
