// What the statement functions share among themselves: the statement
// lines' work area, the account of the statement window, the step over
// continuation lines, the end balance and balance run, the width checks
// that refuse a value its field would cut, and calls by name.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::bank {

using lang::Value;

// The open work area of the alias; the runtime error of an alias not open.
table::WorkArea& offen(std::string_view alias);

// The account of the statement window: KONTONR of the current BVSYS
// record ("" when BVSYS is not open or at its end).
std::string sysKonto();

// PERIODE + KONTONR of the current BVK line are cPeriode + the account.
bool aufKonto(table::WorkArea& bvk, const std::string& konto);

// The function when it is there (nil otherwise).
Value rufe(std::string_view name, std::initializer_list<Value> args = {});
// Runs the form (QXPROJEKT); a form the installation lacks is named in the
// error log and counts as left with Esc.
void formular(const std::string& datei);
// The answer of a message box or menu, first letter "J".
bool ja(const Value& antwort);

// The data-width error of a value that does not fit its field.
[[noreturn]] void zuBreit(std::string_view feldName, const Value& wert);
// A text for a character field of the area: refused when it does not fit
// (trailing blanks do not count).
void passtText(table::WorkArea& a, std::string_view f, const std::string& s);
// A number for a number field of the area's width and decimals.
void passtZahl(table::WorkArea& a, std::string_view f, double v);

// The bank record of BANK with the bank code and account number (cut to 8
// and 10 characters, as the key of its order 2): through that order where
// the table has it, else by walking the records.  BANK stands on it and
// the answer is true; false (BANK at its end) when there is none.
// Bank details kept by their IBAN alone are found by the German IBAN of
// the bank code and account.
bool bankSuchen(const std::string& blz, const std::string& konto);

// The text without blanks, in capitals.
std::string ibanText(std::string_view s);
// The text has the shape of an IBAN: country letters, check digits, 11 to
// 30 letters and digits (blanks ignored).
bool istIban(std::string_view s);
// A German IBAN (DE + 20 digits): its bank code (8) and account (10).
bool deutscheIbanTeile(std::string_view iban, std::string& blz, std::string& konto);
// The German IBAN of bank code and account; "" when they make none.
std::string deutscheIban(const std::string& blz, const std::string& konto);
// Two IBANs are one: equal without blanks, whole.
bool ibanGleich(std::string_view gespeichert, std::string_view gelesen);
// The bank record (of kind art when given) whose IBAN is this one: BANK
// stands on it and the answer is true; false (BANK at its end) when none.
bool ibanSuchen(const std::string& iban, std::string_view art = {});

// A folder text that stays below the drive it is read on: no network path
// ("\\\\" or "//" in front) and no ".." step.
bool ohneAusweg(std::string_view dir);
// The account may be used by the clerk (askonto_ok on KTO, order 1).
bool kontoFrei(const std::string& konto);

// A notice of the statement import: a message box, or a line in the error
// log while the run has no window (BV_IMPORT(2): nobody to answer a box).
void importHinweis(const std::string& text);
// Marks the import run as one without a window (or with); the mark before.
bool importOhneFenster(bool ohne);

// The line number as the field keeps it: right-aligned in 3.
std::string lfdText(int n);
// The statement lines a composed text takes: its head line and a
// continuation line for each further block of 27.
int zeilenFuerText(const std::string& text);

}  // namespace qx::fibu::bank

namespace qx::fibu {

// BV_Skip(step, account, @moves): see kontoauszug.cpp.
lang::Value BV_Skip(int schritt, const std::string& kontoArg, double& zaehler);
// The end balance of the account (default: the window's) in cPeriode and
// the day of its line; BVK is left on that line.
double BV_ENDSaldo(double& saldo, std::string& tag, const std::string& konto = {});
// The running balances of the account's lines in cPeriode.
void BV_SALDONeu(const std::string& konto = {});
// The period of the window one step on (nSkip -1/1), chosen (0) or kept (999).
void BV_Periode(int nSkip);

}  // namespace qx::fibu
