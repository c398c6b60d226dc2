// The exchange over many counterparts: the batch on /FIL switches with its
// total log, the exchange call from the list of counterparts and the log
// list (see filstart.cpp).
#pragma once

#include <string>
#include <string_view>

namespace qx::filial {

// Does the text select the counterpart number: "/NR=" + number followed by
// "/", a blank or the end of the text?
bool nummerGewaehlt(std::string_view text, std::string_view nummer);

// The batch: 0, or 1 when an export batch was refused by a guard.
int QxfilStartListe(const std::string& para);
// The exchange call of the counterpart list: 0 left without the start key;
// else 3 at a branch, 1 at the head office.
int FIL_Ex_Import();
// The exchange log in the search list "FIL"; 0.
int fil_log();

}  // namespace qx::filial
