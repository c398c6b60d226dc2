// The exchange as the clerk starts it from the accounting menu (Z/4).
#pragma once

#include <optional>
#include <string>

namespace qx::filial {

// The record number of a "GO=" switch: every digit after it (0 without).
long goNummer(const std::string& para);
// The export levels of the STUFE=n switches, ascending.
std::string stufenAus(const std::string& para);

// Picks the counterpart, lets the clerk choose export and import (or takes
// them from /FIL switches) and runs both in one go; 0.
int qxfilStart(std::optional<std::string> para);

}  // namespace qx::filial
