// The host instance's guard and its command file (see start.cpp).
#pragma once

#include <string>
#include <vector>

namespace qx::monitor {

// Full name of a host's command file (host name upper-cased, trailing
// blanks cut).
std::string hostKommandoDatei(const std::string& host);
// Appends one call text as a line to the host's command file.  Returns 0.
int QxMo_WriteExtBefehlHost(const std::string& host, const std::string& call);
// Takes the command file over (renamed first, then read and removed) and
// gives its lines; none when there is no file.
std::vector<std::string> hostKommandosHolen(const std::string& file);
// A line of a host command file runs only when it is the call of a
// registered monitor command (QXMO_...) with literal arguments.
bool hostKommandoZulaessig(const std::string& line);
// -1: this process must end; 0: start-up goes on into the host instance.
int QxMonitorHostCheck();

}  // namespace qx::monitor
