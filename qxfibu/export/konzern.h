// The group consolidation (menu Z/K): a year's journal lines between a
// general-ledger account and a group company's debtor or creditor account
// collected in the company table QXKONSO, and their spreadsheet with sum
// rows per consolidation area, account and group company.
//
// The form QxFib_Zusatzpakete_Konzern.MSK works on the entry's named
// values: aDBI (QxZusatzpaketeKonzern.DBI), cTitel, nDruckArt, cSelektion,
// cJahr, nSortierung.
#pragma once

#include <string>

namespace qx::fibu::konzern {

// The entry: the settings, the form, the settings saved again.
int QxZusatzpaketeKonzern();
// The form's year buttons: "+" the next year, anything else the one before.
int QxZusatzPaketeKonzernPeriode(const std::string& cRichtung);
// QXKONSO of the year cJahr, built beside the old table and moved over it
// once complete (a missing table is made); its statistics in [LAUF].
int Konzern_WerteErmitteln();
// The work table and script of QXEXCEL_KONZERN.INI over QXKONSO.
int Konzern_ExcelExport();

}  // namespace qx::fibu::konzern
