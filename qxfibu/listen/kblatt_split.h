// The account sheet's split groups, shared by the print's text block and the
// spreadsheet rows: the period tables of a row's period, the group's journal
// lines in record order, and the running balance the print shows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qx::fibu::listen {

// "20YYMM" of a row's period MM/YY.
std::string kblattPeriodeDerZeile(const std::string& periode);
// The tables of period p open (cKBlattPeriode names it); a failed open
// forgets the period.  False when they could not be opened.
bool kblattSplitPeriode(const std::string& p);
// The record numbers of the split group around the journal record satz, in
// record order from the group's first line; empty when satz is no record.
std::vector<std::uint32_t> kblattSplitGruppe(std::uint32_t satz, const std::string& splitnr);
// The text block below a split row, or "" (see the print definition).
std::string ListeKBlatt_SplitBuchungen();
// The running credit-positive balance of the account up to the current row.
double ListeKBlatt_Saldo();
// The totals below the account's current row, without opening-balance rows:
// "PS"/"PH" debit/credit of the row's period up to it, "KS"/"KH" of the
// account; "ENDE" is 0 inside a period, 1 when the row ends its period, 2
// when it ends the account.
double ListeKBlatt_Summe(const std::string& was);

}  // namespace qx::fibu::listen
