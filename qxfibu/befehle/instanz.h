// The instance commands (log-out countdown, restart, telephone call) and
// the batch-file commands (instanz.cpp).
#pragma once

#include <string>
#include <vector>

namespace qx::fibu::befehle {

// "HH:MM:SS" as seconds since midnight.
int zeitSekunden(const std::string& zeit);

// The log-out's text at `jetzt` (seconds): "" outside the window, the
// countdown text in the warning time, "Programm wird nun beendet!" from
// the log-out time on.
std::string logOutText(int jetzt, int abmelden, int ende, int warnMinuten, const std::string& meldung);

// The three arguments of every batch: day name, its first two letters,
// the working date as YYYYMMDD.
std::vector<std::string> batchArgumente();

}  // namespace qx::fibu::befehle
