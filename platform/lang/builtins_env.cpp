// Standard environment functions of the runtime.
#include <cstdlib>
#include <string>

#include "platform/lang/args.h"
#include "platform/lang/thread.h"
#include "platform/os/codepage.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::lang {

using args::argError;
using args::optInt;

// The runtime's version text.  Code that tells the runtime generations apart
// looks for "Version 1" in it, which marks the older generation; this runtime
// is the newer one.
const char* const kRuntimeVersion = "QX Laufzeit Version 2.00";

// GETENV(name): the environment variable's value in code page 1252, "" when unset.
QX_FUNCTION(GETENV) {
  if (!args[0].isText()) argError("GETENV", args);
  const char* v = std::getenv(args[0].text().c_str());
  return Value(v ? os::utf8ToCp1252(v) : std::string());
}

QX_FUNCTION(VERSION) { return Value(std::string(kRuntimeVersion)); }

// APPNAME(full = .F.): the running program's file name, with .T. its full
// path in Windows form.
QX_FUNCTION(APPNAME) {
  bool full = args[0].isLogical() && args[0].logical();
  os::MappedPath p = os::programPath();
  std::string path = p ? p.path : os::utf8ToCp1252(os::programNativePath());
  if (full) return Value(path);
  std::size_t cut = path.find_last_of("\\/:");
  return Value(cut == std::string::npos ? path : path.substr(cut + 1));
}

// SLEEP(n): waits n hundredths of a second on the runtime's clock (tests
// replace it by a virtual one).
QX_FUNCTION(SLEEP) {
  long long n = optInt("SLEEP", args, 0, 0);
  if (n > 100000000000LL) n = 100000000000LL;  // about 30 years; keeps the milliseconds in range
  if (n > 0) sleepHundredths(n);
  return Value();
}

// RUNSHELL(cParameters, cProgram): starts the program with the arguments of
// the parameter line (no shell in between) and returns when it has ended:
// its exit code, -1 when it could not be started.
QX_FUNCTION(RUNSHELL) {
  const std::string params = args[0].isText() ? args[0].text() : std::string();
  const std::string program = args[1].isText() ? args[1].text() : std::string();
  const os::ProcessResult r = os::startProgram(program, os::splitParameterLine(params), true);
  return Value(static_cast<long long>(r.started ? r.exitCode : -1));
}

}  // namespace qx::lang
