// The host command file, the import runs, the mail intake, the calendar
// autostart and the small commands (host.cpp).
#pragma once

#include <string>

namespace qx::fibu::befehle {

// The central order import stands still after 22:25:00 and before 23:00:00
// (time of day "HH:MM:SS").
bool auftragsImportGesperrt(const std::string& zeit);

}  // namespace qx::fibu::befehle
