// A laptop copy of the central data turned into one particular laptop, and
// the offer numbering it continues (see fillaptop.cpp).
#pragma once

#include <string>
#include <string_view>

namespace qx::filial {

// Sets the own branch number, renames the folder word in the exchange
// folders of the counterpart record (record 1 of QXFILSYS) and takes the
// laptop's transfer settings from QxFilSys.DBI.  A head office is never
// switched.
void SetLapTop(std::string_view laptop, std::string_view alt = "LAPTOP0");
// The next offer number lfdnr_a of QXSYSDAT from the highest offer number
// of QXANGK.
void AngebotsNummerErmitteln();

}  // namespace qx::filial
