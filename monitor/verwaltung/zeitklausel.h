// The time clauses of the monitor's commands as the administration builds
// and accepts them: "15 MIN", "08:30", "PLAN-<name>" or empty, the first
// three optionally followed by day items (TG=MO, NO-TAG=SA).
#pragma once

#include <array>
#include <string>

#include "platform/lang/value.h"

namespace qx::monitor::zeitklausel {

using lang::Value;

// The day codes, Monday to Sunday.
extern const std::array<const char*, 7> kTage;

// Whether the clause is acceptable; plans are the sections of the plans
// file's INI array.  Day items may be separated by one comma or one blank.
bool gueltig(const std::string& klausel, const Value& planDbi);
// HH:MM or HH:MM:SS with hours 0-23 and minutes and seconds 0-59 (a
// character that is no digit reads as 0).
bool istUhrZeit(const std::string& zeit);
// The clock time the minutes before the time (after it for negative
// minutes), wrapped at 24 hours, as HH:MM:SS.
std::string timeDiv(const std::string& zeit, double minuten);

// The picker's fields from a clause and the clause built from them.
struct Wahl {
  std::string art;         // START, SPEZ, PLAN or an interval text
  std::string spezifisch;  // HH:MM of SPEZ
  std::string plan;        // the plan name of PLAN
  std::array<bool, 7> tage{true, true, true, true, true, true, true};
};
// The picker's fields for the clause; the clock time given stands for SPEZ
// when the clause has none.
Wahl lesen(const std::string& klausel, const std::string& jetzt);
std::string bauen(const Wahl& w);

}  // namespace qx::monitor::zeitklausel
