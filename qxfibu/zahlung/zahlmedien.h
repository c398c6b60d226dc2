// The payment media of the payment runs: what a run produces that leaves
// the house (cheques, carriers, payment files, lists).  Every function is
// registered under its name and called by name from print layouts and the
// print dialog.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu::zahlmedien {

// ---- the amount in words and the recipients' names ------------------------------
// The whole-currency digits of the amount as German digit names, each
// followed by "/", filled with "X" to the width (a longer text is not
// cut).  An amount below 0 or above 999,999,999.99 has no words: the text
// is the filler alone and the error log names the amount.
std::string zwort(double nWert, int nBreite);
// Its first half (nBreite / 2 characters, rounded down) and the rest.
std::string zwort1(double nWert, int nBreite);
std::string zwort2(double nWert, int nBreite);
// Is the amount one a cheque can carry in words?
bool wortBetrag(double nWert);
// The text letter-spaced: every character followed by one blank.
std::string gp(std::string_view text);
// The name of the address ADR stands on, exactly nLaenge characters.
std::string ADRNAME(int nLaenge);
// The name of the one-time address SAMM stands on, at most nLaenge characters.
std::string SAMM_ADRNAME(int nLaenge);

// ---- the reporting data of a foreign run -----------------------------------------
// The company folder + "QXBANK_AZV_" + account + one-time key + ".DBI" of
// the item RECH stands on.
std::string KZahl_AZV_DBIName();
// "J" when the current line's payee has its file, else 515 (the red cross).
lang::Value KZahl_AZV_Ok();
// Deletes the file of the item's payee; true when it is gone.
bool KZahl_AZV_Loesch();
// The entry of the current line's payee: 0 Esc, 1 mixed currencies, 6
// stored (or stored after a refused entry was made again).
int KZahl_AZV_MeldeInfo();

// ---- the payment positions ------------------------------------------------------
// 0 resets the run variables of a position; any other mode adds the line
// SZAHL stands on.  SZAHL is selected on return, its record unchanged.
std::string Ztraeger_Daten(int nMode);
// Around each position of the list with a payment file: gathers the
// position (SZAHL then stands on its last line) and returns 0; skips to the
// next line and returns 1 when the list ends, else 0.
int DTA_DruckVorPos();
// The lines of the position (carrier) SZAHL stands on gathered into the
// position variables: the same KONTONR + SAMMKENN (any line of an
// association run), one line of other payments, and with schecks the
// same LFDNR; SZAHL is left on the last line, whose record number is
// returned.  cVerKontoNr is the position's group.
std::int64_t positionSammeln(bool schecks);
int DTA_DruckNachPos();

// ---- the payment files DTAUS and DTAZV ---------------------------------------------
// Writes the run's payment file and prints its cover sheet and list; 1 when
// the clerk leaves the file-name mask with Esc, else 0.
int DTA_Erstellen();
// The C record (DTAUS) or T record (DTAZV) of the current position.
int DTA_Pos();
int DTA_AZV_Pos();
// Appends parts vzVon..vzBis of the position's purpose lines and nSpace
// blanks to element vzTab of DiVZweck.
bool DTA_DefVZweck(int vzVon, int vzBis, int vzTab, int nSpace);
// The text in the file's character set, exactly nLen characters.
std::string DTA_Umlaute(const std::string& text, int nLen);
// The record length of a C record with n purpose lines, four digits.
std::string DTA_Defsatzlen(int n);

// ---- the carriers ------------------------------------------------------------------
// The payment medium of the run's proposal (SZAHL) for the QXINFO bank
// record nInfoBankRecno: the payment file (print kind "D") or the carriers
// of QXLISTEZTRAEGER.INI.  An argument that is no text takes its default
// ("KZ", 3 and 7 blanks).  A foreign run stops with a message when a
// payee has no reporting data or a report lacks company number or federal
// state.  0.
int qxListeZTraeger(const lang::Value& nInfoBankRecno, const lang::Value& cZahlArt, const lang::Value& cVerband,
                    const lang::Value& cKTOVerband);
// The print's position hooks: the lines of one carrier gathered (SZAHL on
// its last line), 0; the next carrier's first line, 1 at the end.
int ZTraeger_DruckVorPos();
int ZTraeger_DruckNachPos();
// After "LOESCHEN" is answered Ja: the proposal's items freed, the
// proposal emptied and its order rebuilt; 7, else 0.
int zahl_loesch();
// The page head of the classic line print; 0.
int DruDKopf();
// From the current record on while KONTONR is cVerKTO: the absolute sum
// of the negative ZAHLUNG values.
double DruDBerech();

// ---- the payment list -------------------------------------------------------------
// The list of the run's proposal (SZAHL): sort, selection and currency from
// the mask "FI LISTE KZ" (Esc: nothing), stored in QXLISTEKZDRUCK.INI, then
// printed through QXLISTEKZ.INI or, after F4, to the spreadsheet.  0.
int QxListeKZ();
// The list's position hooks: 0; the next line with a payment and an item
// after nSkip lines, its recipient's variables filled, 1 at the end.
int ListeKZ_Pos();
int ListeKZ_NPos(int nSkip);
// The spreadsheet data table and script of QXEXCEL_KZ.INI, then the
// bridge program.  0.
int ListeKZ_excel();
// The same for the other payments of the entry (SONSZ): the mask
// "FI LISTE SZ" with the sort alone, every line with a payment.
int QxListeSZ();
int ListeSZ_Pos();
int ListeSZ_NPos(int nSkip);
int ListeSZ_excel();

// ---- direct debits, cheque carry-over, the state cell ------------------------------
// The company's default procedure (QXSYSDAT.DBI [BANK] EINZUG) into
// cSysDatEinzug, then BankEinzug_Text().
std::string BankEinzug_TextINI();
// For the item RECH stands on: "*Abv*" (debit order) or "*Erm*"
// (authorisation) by its BANKEINZUG, else by cSysDatEinzug; "" when its
// payment-terms code is no direct debit.
std::string BankEinzug_Text();
// The DTAUS text-key part of the same: "04000 " or "05000 ".
std::string BankEinzug_Code();
// SCHECKUEB of the whole proposal: at a cheque break inside one payee the
// earlier cheque's last line gets minus the sum since the previous break,
// the new cheque's first line that sum.  SZAHL is left on its first line.
void ScheckUebertrag();
// The item of the current proposal line positioned, then KZ_ZUSTAND().
lang::Value KZ_ZustandMSK();

// ---- turnover-refund statements ----------------------------------------------------
// The statement of the refund item RECH stands on, made, shown or (lDruck)
// printed; cURVDir and cURVQxDir are completed in place.  0.
int URV_Excel(bool lDruck);
// After "FI URV DRUCK" (the lines to pass over): the statements of the
// proposal's lines with a payment and an item, printed.  0.
int URV_ExcelStapeldruck();

}  // namespace qx::fibu::zahlmedien
