// Tests and lookups about the open item on which the work area RECH stands,
// shared by the dunning and the open-item lists: sold to the factor, a
// factoring payment code, belonging to a representative, a representative's
// name and the customer's association.  The merchandise program's tables
// (DRECH, DHVERT, KUNDE, DINFO) are read only and opened only when their
// files exist for the company; a missing table or record gives false or "".
#pragma once

#include <string>
#include <string_view>

#include "platform/table/workarea.h"

namespace qx::fibu::listen {

bool filterfactoring();
bool factoring();
bool PLX(std::string_view cVnr);
std::string Get_VNRName(std::string_view cVnr);
std::string TOVVerband(std::string_view cAlias = "RECH");

// A table of the catalogue opened under its alias when it is not open and
// its file exists (nothing is shown when it is missing); recorded in the
// private list aOPDBF when the open-items list runs.  nullptr when absent.
table::WorkArea* stillOeffnen(std::string_view name, std::string_view alias);
// A key of the company INI's section PARAMETER as upper-case text.
std::string firmaParameter(std::string_view key);

}  // namespace qx::fibu::listen
