// The fixed-asset register: the valuation switch, the number fitter, the
// fiscal-year rule, the schedule of an asset's years and the change
// detectors of its depreciation data.
//
// The register's functions share the private state its run declares
// (cBilanzArt, cLastBilanzArt, aAFADBF, cAfaUpdate, cAfa2Update, ...) and
// reach it by name, as the register form and its masks call them by name.
// The alias AFAJJ is the year table of the valuation in force: QXAFAJAHR
// for "H" (commercial), QXAFA2JAHR for "S" (tax).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu::anlagen {

// The value fitted into a number field of len positions (point included)
// with dec decimals: limited to the largest and smallest value the field
// holds (one position left for the sign), else rounded to dec decimals.
double chcklen(double value, int len, int dec);

// Sets the valuation in force ("" keeps it) and opens its year table under
// AFAJJ when another one is open there; answers the valuation in force.
std::string AFA_SetBilanzArt(std::string_view art = {});

// The last month of the fiscal year, from SVOR_LETZT of the system record;
// a blank or "00" reads as 12.
int afaLetzterMonat();
// The fiscal year of a date YYYYMMDD: the calendar year, or the following
// one when the month lies behind the fiscal year's last month.
int afaWirtschaftsjahr(std::string_view datum);

// Depreciation months of the year of acquisition (abgang not "J") or of
// disposal ("J") of a date, by the calculation kind in cBerArt.
double afa_defmonat(std::string_view datum, std::string_view abgang);

// Builds or changes the year table of the current asset in one valuation
// (modes carried out in this order: LOESCH_JJ LOESCH_TEILZU NEU AEN
// LOESCH_SON MAN SONDER); the switch ends at rueck.  0, or 1 when a mode was
// refused.
int afa_werte(std::string_view modus, std::string_view bilanz = "H", std::string_view rueck = "H");

// Must the schedule of the current asset be built again (commercial /
// tax)?  Stores the new fingerprint.
bool afa_update();
bool afa_2update();
// Is the type of the current INFO record used by an asset other than the
// current one, as its commercial or its tax type?
bool ok_afa_art();
// The commands of the list "FI AFA ART" on the type INFO stands on: F1
// (28) new, F2 (-1) change, F5 (-4) delete; a type in use is only shown.
// INFO ends on the first type; 7 (the list redisplayed from there).
int EIN_AFA_ART(int nKey);
// After-field check of the calculation kind (TEXT4) of the type mask: F7
// picks it from the menu "FI BERART".  0.
int afa_NachBerArt();
// After-field checks of the commercial / tax type field of the asset mask:
// 0 accepted (protected schedule), 1 refused (no such type), 3 accepted
// and the mask redisplayed.
int nr_afa_art();
int nr_afa_2art();

// The commands of the register form's asset list: F1 (28) new, F2 (-1)
// change, F7 (-6) copy (6); F4 (-3) search by inventory number (7); F5
// (-4) delete (1 deleted, 0 not); F6 (-5) print (0); F3 (-2) exchange of
// an asset account (10 exchanged, else 0).
int AFA_EIN(int nPara);
// After-field checks of the asset mask "FI AFA": the inventory number is
// unique when given (0, or 2 refused with "FI AFA EXIST"); a changed useful
// life sets the valuation's percentage to 100 / years (3).
int NR_ITARNR();
int NR_AFAJAHR();
int NR_AFA2JAHR();

// Field functions of the asset mask: the supplier account's lookup (3) and
// its name and search code (nPara 1: only after F7; 0 or 20), the asset
// account's lookup clearing a cost centre the account does not take (3),
// the acquisition date handed to cZugang (0) and back as a calendar date
// or blank (0; 1 refused, ZUGANG unchanged).
int afa_liefkto();
int afa_setLiefkto(int nPara);
int afa_ktonr();
int afa_vzugang();
int afa_nzugang();
// An amount as display text; 0 as "0,--" (2 decimals) or "0" and blanks.
std::string dzafa(double n, int len, int dec);
int z2A_einkopf();
// The form's free-text search: 0 when left with Esc (the old text kept),
// else {"XFIND", text, "QXAFA"}; the MSK variant reloads the form's first
// list with it.
lang::Value Suche_AFAFreitext(const std::string& rubrik);
int SUCHE_AFAFreitextMSK();
// All schedules built again after "LAUF STARTEN", both valuations; one
// protected by hand ("J") is marked "X" and kept this once.  0 not
// confirmed, 1 done.
int afa_reorg();
// The sort order of a register list (F7 or the side button: the menu
// "FI SORT <nArt>") into SORTART<cSort> of the register record, under its
// lock.  0.
int afa_nsort(const std::string& sort, int art);

// The movements of the asset AFA stands on (QXAFATZUGANG): 0 runs their
// list "FI AFA TZU" (0); from the list 28 enters a movement with its
// schedule (0 refused), -4 deletes the one under the cursor, -5 shows its
// values (7).
int afa_TZUGANG(int n);
// The change of one year's value of a movement from "FI AFA TZU JJ": 0
// refused (a disposed asset, the total record), 7 changed.
int tzu_eand();
// After-field check of a movement's or an ancillary cost's date cTZugang,
// copied into DATUM: 1 when it is no calendar date or lies before the
// acquisition.
int afa_dattzu();
// The six movement totals (nTZuGesamt ... nTAbBWert) of the year of the
// current AFAJJ record; the same for an asset without a schedule over a
// date range, which also moves nBWert1, nPreis1, nBWertV1.
int tzu_erm();
int tzu_OhneAFA(const std::string& von, const std::string& bis);
// The amounts of the movements of a kind ("Z" / "A") dated in the range.
double tzu_akt(const std::string& art, const std::string& von, const std::string& bis);
// The movements' schedules cut to the asset's months when it is disposed
// of in the fiscal year.
int tzu_abgang(const std::string& jahr);

// The disposal of the asset AFA stands on through the mask "FI ABGANG": 3
// recorded (the year table in force cut, the movements with it, both
// schedules protected), 0 not (Esc, no date, or a disposal recorded
// before, of which only the depreciation by hand is stored).  The mask's
// checks of the date (9 blank, 1 wrong or before the acquisition, 3),
// the calculation kind and the months (3) propose the year's depreciation.
int afa_abgang();
int ab_datum();
int ab_berart();
int ab_monat();

// The special depreciation of the year AFAJJ stands on: 28 entered
// through "FI SON AEN" and spread (a refusal removes all of it, "FALSCHE"),
// -4 removed for all years; refused (0) for a disposed asset, one with
// movements, the total line or Esc; else 1.
int afa_sonder(int k);
// The ancillary costs of the asset through their list "FI VORKOST"; a
// changed sum moves the asset's cost (under its lock) and recomputes the
// year amounts from their percentages.  3.
int afa_DefVork();
// The list's commands: 28 a new cost (8), -4 delete (1); while a year
// carries special depreciation or the asset is disposed only
// "FI SONDER DEF" (1).
int afa_Vorkost(int k);
// The ancillary costs dated before von or after bis.
double abzug_vkost(const std::string& von, const std::string& bis);

// The asset's year values: changed schedules rebuilt, then 28 the form
// QxFib_AFAWerte.MSK, -1 QxFib_AFAWerteSonder.MSK; n_lkey 0, 3.
int afa_disp(int nKey);
// A command on the year row AFAJJ stands on: -2 the row by hand ("MAN"),
// -1 its amount, percentage or method ("AEN", the schedule protected), -4
// built afresh, -7 the disposal cancelled and built afresh with the
// movements; 1, or 0 when nothing was done.
int afa_aendern(int nKey);

// The cost-centre split of the asset: its list "FI AFA KST" (refused with
// a message for an asset without a cost centre of its own on an account
// that carries them; 0); the list's commands (0 the percentages' total,
// 28 new, -1 change, -4 delete: 1); the checks of the asset's own
// cost-centre field (before: 1 skip it, blanked, when the account carries
// none; after: 2 when it must be given).
int AFA_KSTAuft();
double AFA_KstFunc(int nKey);
int afa_bkst();
int afa_nkst();
// The asset's depreciation up to the year (art 0: with the movements'
// shares and the special depreciation) or its net partial additions
// (another art).
double afa_KAbschr(const std::string& jahr, int art);

// The depreciation of the asset's fiscal year (text of four digits)
// spread over its months: {the range vMonat..bMonat (calendar months),
// the fiscal year's start to bMonat, the rest of the year}; abschr1 the
// depreciation of the year of disposal, spread at a disposal within the
// list's range (cVDatum..cBDatum) in place of the year record's amount.
std::array<double, 3> afa_Zeit(int vMonat, int bMonat, const std::string& jahr, double abschr1);

// The asset lists (L/G): the variants of QXLISTEAFA.INI in the form
// QXFIB_LISTEAFA.MSK (inventory number: the asset of an inventory sheet);
// the form's action on the variant ZWIPOS stands on (-2 designer, -3
// spreadsheet, -5 print); the print run (selection mask "FI LISTE AFA",
// memory QXLISTEAFA.DBI, values, output); the values of one company's
// assets into afazwi; AFA on the asset of the afazwi line; the asset's
// description lines joined by line feeds; the designer with the run's
// values.  F6 of the register: the lists for the current asset, the
// register's tables opened again afterwards.  All return 0 but Bezeich.
int QxListeAFA(const std::string& cInventarnr);
int ListeAFA(int nAFAWahl);
int ListeAFA_Druck();
int ListeAFA_LOAD(int nFirma, const std::string& cFirmaName, const std::string& cVerzeich);
int ListeAFA_VorPos();
std::string ListeAFA_Bezeich();
int ListeAFA_Designer();
int afa_druck();
// The group rows of the printed list for the line afazwi stands on (its
// index order): "KOPF" the group heading (cGruppenUeberschrift) when the
// line begins a group (the first line, or the subtotal expression
// cZwischensumme changes from the line before; "" without a heading),
// "ENDE" .T. when a subtotal is due after the line (a subtotal expression
// is set and the next line's value differs, or the line is the last),
// "TEXT" the group's name (the heading's value, else the subtotal
// expression's), "SUMME" the sum of field cFeld over the group's lines up
// to this one, "GESAMT" its sum over the whole list, "LETZTE" .T. on the
// last line.  afazwi keeps its place.
lang::Value ListeAFA_Gruppe(const std::string& was, const std::string& feld);
// The inventory sheet of the asset of the afazwi line (temp table INVZWI,
// printed through QXLISTEAFA.INI; none for a sheet without lines).  0.
int ListeAFA_Inventarblatt();
// The asset list of afazwi (AFA2ZWI beside it for print kind "6") and the
// inventory list written to a spreadsheet through QXEXCEL_AFA.INI.  0.
int ListeAFA_excel();
int ListeAFA_excel_Inventarliste();

// The schedules divided at a short fiscal year of the given months (year
// four digits): the commercial year table (afa_JahrTeilung), the value
// records of the movements (afa2_JahrTeilung); the table held exclusively,
// the new one built whole in the temp folder, checked and put in place.
// 0.
int afa_JahrTeilung(int monate, const std::string& jahr);
int afa2_JahrTeilung(int monate, const std::string& jahr);

// The register's tables made in the company folder where missing, and the
// register record's counter raised to the highest asset number.
void afaTabellenSichern();

// The text of n as STR(n, len, dec) writes it.
std::string strZahl(double n, int len, int dec);

}  // namespace qx::fibu::anlagen
