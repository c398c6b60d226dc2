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
// The last day of the month (the day before the next month's first); 0
// for a month outside 1 to 12 or a year the calendar does not hold.
int monatsEnde(int jahr, int monat);

}  // namespace qx::fibu::datev
