// The accounting program: the start-up hooks in their order, then the start
// function with the program's arguments.  The exit code is 0 for a normal
// end, 1 for a refused login of an unattended run and for a runtime error.
#include <string>

#include "platform/gui/startup.h"
#include "platform/lang/error.h"
#include "qxfibu/shell/shell.h"

int fwinMain(int argc, char** argv) {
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
int main(int argc, char** argv) { return qx::gui::runWithBackend(argc, argv, fwinMain); }
