// The cost-centre list (menu code "L/A"): the print run ListeKST_Druck
// (selection memory QXLISTEKST.DBI, the variant's selection mask, the
// intermediate table ZWIWERTE, one or two passes over the companies, the
// percentage shares, print or spreadsheet), the value determination per
// company and period (ListeKST_Ermitteln and the functions of one booking
// side) and the spreadsheet output ListeKST_excel with one layout per list
// kind.  Every function is registered by its name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/lang/value.h"

namespace qx::fibu::listen {

// The print run of the button in nKSTWahl (-3 spreadsheet, any other code
// prints) for the variant cKSTNr.  The arguments (account range, cost-centre
// range, companies, period range 1, list kind, period range 2), each NIL
// when left out, replace the defaults.  Result 0.
int ListeKST_Druck(const std::vector<lang::Value>& argumente = {});

// One company's entries for the current pass (tfSaldo: range 2 into SALDO).
int ListeKST_Ermitteln(const std::string& cFirmaName, const std::string& cVerzeichnis);

// The width of ZWIWERTE's KST column: cost centres and cost units (variants
// 08 and 09) share it, so it is the longer of the two lengths.
int kstBreite();

// The shares of a split amount by the split keys' percentages, each to the
// cent; when the keys add up to exactly 100.00 the last one takes what the
// others leave, so the shares add up to the amount.
std::vector<double> kstAnteile(double betrag, const std::vector<double>& prozente);

// The company list of the selection memory's KONSOLDIERT as stored: only a
// literal array of whole numbers ("{1, 3}", "{}") is taken; anything else
// (an expression, a text, a fraction) gives nothing.
std::optional<lang::Value> kstKonsoldiert(const std::string& roh);

// The spreadsheet output from ZWIWERTE (open, at its top).  Result 0.
int ListeKST_excel();

}  // namespace qx::fibu::listen
