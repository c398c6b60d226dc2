// The clerk's working period, as the dialogs propose it.
#pragma once

#include <string>

namespace qx::fibu {

// The period a dialog proposes, as YYYY/MM: the clerk's booking period
// ([BUCHEN] AKT-PERIODE of the clerk's settings, where the booking form left
// it) while the register (INFO, opened when it is not) holds it, else the
// register's latest period; "" without one.
std::string arbeitsPeriode();

// The same as YYYYMM, the form the period fields of most masks take.
std::string arbeitsPeriodeKurz();

}  // namespace qx::fibu
