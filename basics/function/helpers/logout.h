// Automatic logout: a program instance warns before the logout time of the
// company INI (PARAMETER/SETTIMEREVENT) and ends itself in the logout window.
// Times of day and durations are HHMM numbers (1830 = 18:30, 15 = 15 minutes).
#pragma once

#include <functional>

namespace qx {

// a - b on the 24-hour clock, as an HHMM number.
int TimeMinus(int a, int b);

// Called once a minute: warns with the form "QxProgrammAbbruch.MSK" before
// the logout time and ends the program in the logout window.  With the
// monitor flag the times come from the monitor object's aLogoutTime.
void QxLogoutTime(bool monitor = false);

namespace detail {
// The same with the clock time of day (HHMM) given.
void logoutCheck(bool monitor, int clockHHMM);
// Replaces the warning form (tests); nullptr restores it.
void setWarningForm(std::function<void()> form);
}  // namespace detail

}  // namespace qx
