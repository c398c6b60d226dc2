// Choosing the backend at program start and running the program beside it.
//
// Without a display (DISPLAY and WAYLAND_DISPLAY unset) or with
// QX_GUI=headless the program runs on the headless backend, on the calling
// thread.  With a display, or QX_GUI=qt, the Qt backend is loaded by name
// ("libqxguiqt.so" beside the program) and takes the process's first thread
// for its event loop; the program's own main runs on a second thread.  A
// backend that cannot be loaded is reported on stderr and the headless one
// is used.
#pragma once

#include <functional>
#include <string>

namespace qx::gui {

using ProgramMain = int (*)(int argc, char** argv);

// Work a program wants begun during its start-up, beside the rest of it
// (qxfwin: the login's hash memory made ready on side threads).
using StartWork = void (*)();

// "qt" or "headless" for this process's environment.
std::string chosenBackend();
// Runs programMain with the chosen backend and ends the process with its
// exit code (lang::exitProcess: threads the program started may still run).
// startWork, when given, runs once on the calling thread before the
// backend starts: right after the Qt backend's library has been loaded (or
// has failed to load), since that loading goes fastest with no thread
// beside it; on the headless backend at once.
[[noreturn]] int runWithBackend(int argc, char** argv, ProgramMain programMain, StartWork startWork = nullptr);

// Ends the process with exitCode, from any thread (QUIT).  A backend that
// runs its own loop on the process's first thread takes the end over: the
// asking thread hands the code to that loop and waits there for good, the
// loop ends, puts its windows away and ends the process on its own thread,
// so the toolkit's objects go on the thread they belong to.  Without such a
// backend (headless, or asked on the loop's own thread) the calling thread
// flushes the output and ends the process itself.
[[noreturn]] void endProcess(int exitCode);

// Installed by a backend for the time its loop runs (an empty hook takes
// it away).  The hook answers true when it took the end; the caller then
// never returns.
using ProcessEndHook = std::function<bool(int exitCode)>;
void setProcessEndHook(ProcessEndHook hook);

// The entry the Qt backend library exports (C linkage, looked up by name).
using BackendEntry = int (*)(int argc, char** argv, ProgramMain programMain);
inline constexpr const char* kQtBackendLibrary = "libqxguiqt.so";
inline constexpr const char* kQtBackendEntry = "qxGuiQtRun";

}  // namespace qx::gui
