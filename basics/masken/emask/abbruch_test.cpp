// Leaving a form whose entry fields are bound to the fields of a record:
// Esc, a button that answers 27 (Abbruch) and the close box leave the
// stored record exactly as it was, byte for byte in its file, whatever the
// clerk typed into which fields; Speichern (F10's -9) keeps what was typed.
// Headless, with the real element builders and the scripted driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/emask/abbruch_testutil.h"
#include "basics/masken/forms/formular_testutil.h"
#include "basics/masken/forms/runner.h"
#include "platform/gui/driver.h"
#include "platform/lang/eval.h"
#include "platform/os/os_testutil.h"
#include "platform/table/workarea.h"

namespace qx::emask {
namespace {

using lang::Value;

class AbortForm : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    dialogs::installHeadless();
  }
};

TEST_F(AbortForm, LeavingWithoutSavingKeepsTheRecord) {
  for (const test::AbortCase& c : test::abortCases()) {
    SCOPED_TRACE(c.how);
    table::closeAll();
    test::makeCustomerTable();
    const std::string before = os::test::readFile(native(test::kCustomerFile));
    writeMask("KUNDE.MSK", test::customerMask());
    gui::driver::script(test::abortSteps(c));
    lang::PrivateScope scope;
    forms::QXPROJEKT(Value("KUNDE.MSK"));
    EXPECT_EQ(gui::driver::stepsLeft(), 0);
    EXPECT_EQ(lang::eval("n_lkey").asInt(), c.lastKey);
    table::closeAll();
    const std::string after = os::test::readFile(native(test::kCustomerFile));
    if (c.saves)
      EXPECT_EQ(test::customerRecord(after), test::kCustomerTyped);
    else
      EXPECT_EQ(test::withoutDate(after), test::withoutDate(before));
  }
}

}  // namespace
}  // namespace qx::emask
