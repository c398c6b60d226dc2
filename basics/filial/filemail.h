// The exchange set by mail: TRANSFER.ZIP with its job file TRANSFER.INI
// handed to the host program's mail hand-over, and the reply request after
// an import that came by mail (see filemail.cpp).
#pragma once

#include <string_view>

#include "platform/lang/value.h"

namespace qx::filial {

// Packs the set folder with TRANSFER.INI into cQXTemp + "TRANSFER.ZIP" and
// hands it over; 1 when the folder has no file, else 0.
int FIL_EXP_EMAIL(std::string_view folder, std::string_view target, const lang::Value& schalter);
// Queues the reply mail to the sender named in the set's TRANSFER.EMAIL;
// false when there is no usable address.
bool IMP_EMAIL_ANTWORT(std::string_view folder);
// Is the text one plain mail address (name@domain, nothing else)?
bool mailAdresseOk(std::string_view adresse);

}  // namespace qx::filial
