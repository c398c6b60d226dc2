// The program-update check at start (userupd.cpp).
#pragma once

#include <string>

namespace qx::monitor {

// The name of the folder of the running program that begins with the
// prefix ("PROG", "PROG2" ...); the default when there is none.
std::string GetQxProg(const std::string& vorgabe, const std::string& praefix = "PROG");
// The update folder's name: USERUPD, or USERUPD + the program folder's
// name without "PROG" (PROG2 gives USERUPD2).
std::string GetQxUSERUPD();
// Starts the update copier with the switches of the first parameterZahl
// start parameters; 0 when it started, -1 when held back or not started.
// Reads the caller's privates aDBIServer, cStartExe and tfMonitor.
int userupd_CopyStart(int parameterZahl);
// The check itself (needs a private scope of the caller); may end the
// program after the copier started.  Returns 0.
int userupd_Check(int parameterZahl, const std::string& neustart = {});

}  // namespace qx::monitor
