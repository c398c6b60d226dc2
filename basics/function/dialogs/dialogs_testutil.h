// Helpers of the dialogs' tests: bounded waiting for another thread, and a
// form run with the real element builders of the library.
#pragma once

#include <chrono>
#include <string>
#include <thread>

#include "basics/function/dialogs/msgbox.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/lang/registry.h"

namespace qx::dialogs::test {

// Polls the condition for at most about ten real seconds.
template <class F>
bool eventually(F cond) {
  for (int i = 0; i < 5000; ++i) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return cond();
}

// Is the function the library's own (not a test double)?
inline bool libraryFunction(const char* name) {
  for (const std::string& m : lang::functionModules(name))
    if (m == "QXVYKBASICS") return true;
  return false;
}

// A form run headless with the library's element builders (the dialogs
// are shown as forms).
class RealFormTest : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    if (!libraryFunction("Projekt_QxDialog") || !libraryFunction("Projekt_QxStatic"))
      GTEST_SKIP() << "the form element builders are not in this library";
    forms::setBuilderModule("QXVYKBASICS");
  }
};

}  // namespace qx::dialogs::test
