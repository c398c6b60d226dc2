// The totals-and-balances list's print run (ListeSuSa_Druck) and the rule
// of its filter pass.
#pragma once

#include <string>
#include <vector>

#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::fibu::listen {

// The period a list dialog proposes, as YYYY/MM: the clerk's working period
// (arbeitsPeriode).
std::string listenPeriode();

// The period and year ranges a period list's mask starts from, where the
// memory left them blank: from and to the proposed period, the year of the
// from-period from 01 to the to-period (jahrBisPeriode, the totals list's
// year to date) or to 12 (the period comparison's range).
void susaPeriodenVorgaben(bool jahrBisPeriode = false);

// Orders ZWIWERTE (its index file kept) by account number as the chart
// numbers its accounts, 1200 before 10000, not as texts (a record that
// names no number, a country group, by its text); the first record
// current.
void susaNummernFolge(table::WorkArea& w);

// The companies of a consolidation: the record numbers of QXFIRMA in
// order; an entry that names no company (not a number, no such record) and
// a second entry of the same company are left out and named to the clerk.
struct KonsoFirma {
  long long satz;
  std::string name, verzeich;
};
std::vector<KonsoFirma> susaKonsoFirmen(const lang::Value& aKonsoldiert);

// The selection the filter pass applies.
struct SuSaAuswahl {
  std::string ktoArt, ktoVon, ktoBis, beBucht, variante;
};

// Whether a record of ZWIWERTE stays: its kind begins with the variant's
// kind (an empty kind keeps all), its number lies in the account range (when
// one is given), with "J" for accounts with movement only it has an amount
// or a latest period, variant 07 keeps credit and 08 debit balances of the
// year columns.  betraege: E_SALDO, SOLL, HABEN, J_E_SALDO, J_SOLL, J_HABEN.
bool susaBehalten(const std::string& konto, const std::string& art, const std::string& letzbuch,
                  const double (&betraege)[6], double jSaldo, const SuSaAuswahl& w);

// The print run of the key in nSuSaWahl (-3 spreadsheet, -5 print) for the
// variant cSuSaNr.  Result 0.
int ListeSuSa_Druck();

// The spreadsheet output from ZWIWERTE (open, in account order).  Result 0.
int ListeSuSa_excel();

// The country group of a code by the EU table (pairs of code and group):
// the group in upper case, or the default (without one the code) in upper
// case when the table does not list the code.
std::string ListeZM_EUTabelle(const lang::Value& aTabelle, const std::string& cLKZ, const lang::Value& cDefault = {});

// Replaces ZWIWERTE's records by one per country group (KONTONR the group,
// KONTOBEZ "EUR", the amounts summed).  False when they could not be formed
// (the clerk has been told); ZWIWERTE is then unchanged.
bool ListeSuSa_Excel_LKZ_Summieren();

}  // namespace qx::fibu::listen
