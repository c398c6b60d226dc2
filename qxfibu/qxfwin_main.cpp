// The accounting program: the start-up hooks in their order, then the start
// function with the program's arguments.  The exit code is 0 for a normal
// end, 1 for a refused login of an unattended run and for a runtime error.
#include <string>

#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/rights/passwort.h"
#include "platform/gui/startup.h"
#include "platform/os/cli.h"
#include "platform/lang/error.h"
#include "platform/os/hooks/mapping_hooks.h"
#include "qxfibu/shell/shell.h"

int fwinMain(int argc, char** argv) {
  qx::NotizenInsFehlerlog();  // the path mapping's and the table engine's notices
  qx::shell::ErrorSys();
  qx::shell::dbeSys();
  qx::shell::AppSys();
  const std::string a1 = argc > 1 ? argv[1] : "", a2 = argc > 2 ? argv[2] : "", a3 = argc > 3 ? argv[3] : "";
  try {
    return qx::shell::Main(a1, a2, a3);
  } catch (const qx::lang::RuntimeError& e) {
    qx::shell::reportError(e.info());
  } catch (const qx::lang::BreakSignal&) {
    return 0;  // a BREAK without a sequence ends the program as the runtime did
  }
}

// With a screen the Qt backend takes this first thread and the program runs beside it.
int main(int argc, char** argv) {
  static constexpr std::string_view kUsage =
      "qxfwin [/D=<drive>][/F=<company>][/P=<clerk>][/X=<call>][/S=<task>][/T=<title>][/U=<n>]\n"
      "The accounting program.  Its start switches follow each other without blanks:\n"
      "  /D=<drive>    the drive of the installation (Q: for the demo)\n"
      "  /F=<company>  the company to open (the folder below the installation)\n"
      "  /P=<clerk>    the clerk's number (the password is still asked)\n"
      "  /X=<call>     runs one function, then ends\n"
      "  /S=<task>     runs a menu task\n"
      "  /T=<title>    the window's title\n"
      "  /U=<n>        how the clerk is found (1: the login account)\n"
      "  /MO-START     starts without the monitor task\n"
      "QX_GUI=headless runs without a window; QX_DRIVE_<letter> maps a drive to a folder.\n"
      "Without an installation (no company INI QXFIRMA.INI in the company folder below the program's\n"
      "folder) it says where it looked, on standard error and in a box, and ends with 1.  An installation\n"
      "to try it on: qxdemo [FOLDER] copies the demo installation into FOLDER (default ~/qx), makes its\n"
      "tables and names the command that starts qxfwin on it; in the source tree scripts/run.sh starts\n"
      "the build's demo installation.\n"
      "Exit codes: 0 a normal end, 1 a refused login of an unattended run, a runtime error or no installation.\n";
  if (auto code = qx::os::answerStandardSwitch(argc, argv, "qxfwin", QX_VERSION, kUsage)) return *code;
  // The login's hashes borrow made-ready memory through the program's mmap;
  // it is made ready beside the start of the backend and the company's
  // opening, from the moment the backend's library is loaded (the login
  // gives it back; a run without one leaves it to the end).
  qx::os::useMappingHooks();
  return qx::gui::runWithBackend(argc, argv, fwinMain, qx::prepareLoginHashes);
}
