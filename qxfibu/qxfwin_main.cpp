// The accounting program.  Its start-up, main window and menu dispatcher come
// with the application shell; until then it runs a function given with /X=.
#include <cstdio>
#include <string>

#include "platform/lang/registry.h"

int main(int argc, char** argv) {
  std::string call;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a.size() > 3 && (a.rfind("/X=", 0) == 0 || a.rfind("/x=", 0) == 0)) call = a.substr(3);
  }
  if (call.empty()) {
    std::fprintf(stderr, "qxfwin: the main window is not built yet; use qxeval or /X=<function call>\n");
    return 2;
  }
  auto paren = call.find('(');
  std::string name = call.substr(0, paren);
  if (!qx::lang::isFunction(name)) {
    std::fprintf(stderr, "qxfwin: unknown function %s\n", name.c_str());
    return 1;
  }
  qx::lang::callFunction(name);
  return 0;
}
