// The clerk's monitor settings dialog and the socket transfer window.
#pragma once

#include <string>

namespace qx::monitor {

// The transfer window's progress text: the amounts in MB or kB during a
// transfer, else the time to the next one as M:SS (empty while a repeated
// transfer runs).
std::string socketBytes(double gesamt, double aktuell, bool wiederholung, double bisTransfer);

}  // namespace qx::monitor
