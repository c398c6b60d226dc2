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

#include <string>
#include <string_view>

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
// LOESCH_SON MAN); the switch ends at rueck.  0, or 1 when a mode was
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

// The register's tables made in the company folder where missing, and the
// register record's counter raised to the highest asset number.
void afaTabellenSichern();

// The text of n as STR(n, len, dec) writes it.
std::string strZahl(double n, int len, int dec);

}  // namespace qx::fibu::anlagen
