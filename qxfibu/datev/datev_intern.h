// What the sources of the DATEV export share: the run's progress window
// (the private oProgress, when it holds a progress object) and VAL.
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::fibu::datev {

// A new phase of oProgress: its maximum and text.
void fortschrittPhase(double max, std::string_view text);
// One more step of the phase (nAnz2 + 1).
void fortschrittWeiter();
// The runtime's VAL of a text (a number with the decimals the text has).
lang::Value val(const std::string& s);
double zahlVon(const lang::Value& v);

}  // namespace qx::fibu::datev
