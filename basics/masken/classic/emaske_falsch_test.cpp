// A field whose check refuses the input, in the demo's entry mask run
// through the scripted driver: the message comes once per refusal, the
// field keeps the focus until the input is corrected, and Esc leaves the
// mask with the record as it was.
#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/classic/emaske.h"
#include "basics/masken/menues/anschluss.h"
#include "basics/masken/classic/emaske_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;
using test::DemoMask;

class RefusedField : public DemoMask {
 protected:
  void SetUp() override {
    DemoMask::SetUp();
    // The stored message mask is shown as the clerk sees it, in a window.
    dialogs::installHeadless();
    installDialogHooks(alteHooks_);
    menues::installMenuHooks();
    // The town field refuses a town that contains an "X".
    lang::eval("EMASK->(DBSEEK('PEMASKDEMO      1  2'))");
    ASSERT_TRUE(lang::eval("EMASK->(FOUND()) .AND. EMASK->(RLOCK())").isTrue());
    lang::eval("EMASK->UPR_NACH := 'IF(\"X\" $ MVDEMO->ORT, 1, 0)', EMASK->(DBUNLOCK())");
    lang::declarePrivate("aStand", Value::newArray());
  }
  static Value taste(int k) { return Value(static_cast<double>(k)); }
  // A script step that notes the focused field's name and buffer.
  static Value notiere() {
    return Value::array({Value("EVAL"), Value("AADD(aStand, {GuiFocus() == oQXHaupt:aEingabeFeld[2], oQXHaupt:aEingabeFeld[2]:editBuffer, TRIM(MVDEMO->ORT)})")});
  }
  std::string stand() { return gui::dumpValue(lang::getVariable("aStand")); }
};

// After the refusal (message confirmed with Enter) the focus stays in the
// town field; a corrected town is taken and the focus goes on, or Esc
// leaves the mask at once.  Either way the abort restores the record.
TEST_F(RefusedField, TheFieldKeepsTheFocusUntilCorrectedAndEscLeaves) {
  struct Fall {
    std::vector<Value> danach;  // steps after the refusal was confirmed
    const char* stand;          // {focus in the town field, its buffer, the stored town} per note
  } faelle[] = {
      {{notiere(), Value("a"), taste(gui::key::kEnter), notiere(), taste(gui::key::kEsc)},
       "{{.T., \"Xonn\", \"Xonn\"}, {.F., \"aonn\", \"aonn\"}}"},
      {{notiere(), taste(gui::key::kEsc)}, "{{.T., \"Xonn\", \"Xonn\"}}"},
  };
  for (const Fall& f : faelle) {
    lang::setVariable("aStand", Value::newArray());
    lang::eval("GuiTestLog()");
    std::vector<Value> schritte = {taste(gui::key::kEnter), Value("X"), taste(gui::key::kEnter),
                                   taste(gui::key::kEnter)};
    schritte.insert(schritte.end(), f.danach.begin(), f.danach.end());
    gui::driver::script(Value::array(schritte));
    QXEMASK("EMASKDEMO", "ESC=on");
    EXPECT_EQ(stand(), f.stand);
    EXPECT_EQ(gui::dumpValue(lang::eval("GuiTestLog()")), "{\"Adresse\", \"QXMENU: FALSCHE\"}") << f.stand;
    EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27) << f.stand;
    EXPECT_EQ(lang::eval("TRIM(MVDEMO->ORT)").text(), "Bonn") << f.stand;
    gui::driver::clearScript();
  }
}

// A check that takes the input but raises a box of its own (as a save on
// the last field reports what it did): the focus was already on its way to
// the next field when the box came up, and that late focus gain must not
// take the focus back from the box.  The script's Enter answers the box,
// the focus goes on in the mask and Esc ends it.
TEST_F(RefusedField, ABoxRaisedByTheCheckTakesTheKeys) {
  lang::eval("EMASK->(DBSEEK('PEMASKDEMO      1  2')), EMASK->(RLOCK()), "
             "EMASK->UPR_NACH := 'IF(\"X\" $ MVDEMO->ORT, QXMENU(\"FALSCHE\"), 0), 0', EMASK->(DBUNLOCK())");
  // the next field keeps the focus it gets (its pre-check answers 0)
  lang::eval("EMASK->(DBSEEK('PEMASKDEMO      1  3')), EMASK->(RLOCK()), EMASK->UPR_VOR := '0', EMASK->(DBUNLOCK())");
  ASSERT_TRUE(lang::eval("EMASK->(FOUND())").isTrue());
  lang::eval("GuiTestLog()");
  const Value fokus = Value::array({Value("EVAL"), Value("AADD(aStand, GuiFocus():className())")});
  gui::driver::script(Value::array({taste(gui::key::kEnter), Value("X"), taste(gui::key::kEnter), fokus,
                                    taste(gui::key::kEnter), fokus, taste(gui::key::kEsc)}));
  QXEMASK("EMASKDEMO", "ESC=on");
  gui::driver::clearScript();
  // while the box is up the focus is not in the mask; after it, on the next field
  EXPECT_EQ(stand(), "{\"MVMenuKnopf\", \"xbpGET\"}");
  EXPECT_EQ(lang::eval("TRIM(MVDEMO->ORT)").text(), "Bonn");
  EXPECT_EQ(gui::dumpValue(lang::eval("GuiTestLog()")), "{\"Adresse\", \"QXMENU: FALSCHE\"}");
  EXPECT_EQ(lang::getVariable("n_lkey").asInt(), 27);
}

}  // namespace
}  // namespace qx::classic
