// The accounting program.  Its start-up, main window and menu dispatcher come
// with the application shell; until then it runs the function call given
// with /X= (as a command text) and ends.
#include <cstdio>
#include <string>

#include "platform/gui/startup.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"

int fwinMain(int argc, char** argv) {
  std::string call;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 3 && (a.rfind("/X=", 0) == 0 || a.rfind("/x=", 0) == 0)) call = a.substr(3);
  }
  if (call.empty()) {
    std::fprintf(stderr, "qxfwin: the main window is not built yet; use qxeval or /X=<function call>\n");
    return 2;
  }
  try {
    qx::lang::evalCommand(call);
  } catch (const qx::lang::RuntimeError& e) {
    std::fprintf(stderr, "qxfwin: %s: %s\n", e.info()->description.c_str(), e.info()->operation.c_str());
    return 1;
  } catch (const qx::lang::BreakSignal&) {
  }
  return 0;
}

// With a screen the Qt backend takes this first thread and the program runs beside it.
int main(int argc, char** argv) { return qx::gui::runWithBackend(argc, argv, fwinMain); }
