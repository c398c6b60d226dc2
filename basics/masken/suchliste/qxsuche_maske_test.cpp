// A search list opened by the after-input function of a classic mask's
// field (F7 on the field): the mask has already moved on to its next field,
// which passes the focus on by its pre-function, when the list opens; yet
// the keys reach the list, Enter takes its record and ends it, and the mask
// goes on.
#include <gtest/gtest.h>

#include "basics/masken/classic/emaske_testutil.h"

namespace qx::classic {
namespace {

using test::DemoMask;

TEST_F(DemoMask, AListOpenedFromAFieldCheckGetsTheKeys) {
  lang::eval("EMASK->(DBEVAL({|| EMASK->(RLOCK()), EMASK->UPR_NACH := \"IF(n_lkey == -6, QXSUCHE('SUCHDEMO', 'SUCHDEMO'), 0)\", EMASK->(DBUNLOCK())}, "
             "{|| TRIM(EMASK->EMASK) == 'EMASKDEMO' .AND. EMASK->POS == '  1'}))");
  // the next field skips itself when entered, a focus change of its own
  lang::eval("EMASK->(DBEVAL({|| EMASK->(RLOCK()), EMASK->UPR_VOR := '1', EMASK->(DBUNLOCK())}, "
             "{|| TRIM(EMASK->EMASK) == 'EMASKDEMO' .AND. EMASK->POS == '  2'}))");
  lang::eval("SUCHDEMO->(DBGOTOP())");
  gui::driver::script(Value::array({Value("Zander"), Value(static_cast<double>(gui::key::kF1 + 6)),
                                    Value(static_cast<double>(gui::key::kDown)),
                                    Value(static_cast<double>(gui::key::kEnter)),
                                    Value::array({Value("EVAL"), Value("aLage := {oQXHaupt:className(), SUCHDEMO->(RECNO()), n_lkey}")}),
                                    Value::array({Value("CLICK"), Value("Abbruch")})}));
  QXEMASK("EMASKDEMO", "ESC=on");
  EXPECT_EQ(gui::dumpValue(lang::getVariable("aLage")), "{\"MVEmask_AnzeigeBereich\", 2, 13}");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
}

}  // namespace
}  // namespace qx::classic
