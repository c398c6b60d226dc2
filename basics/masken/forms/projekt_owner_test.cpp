// The form holds its main window and the window names the form: whatever
// class the window layer makes the window of, it names the form weakly, so
// the form goes with its last holder and the window then reads nil.
#include <gtest/gtest.h>

#include <memory>

#include "basics/function/ini/ini.h"
#include "basics/masken/forms/forms_testutil.h"
#include "basics/masken/forms/projekt.h"
#include "platform/lang/classes.h"

namespace qx::forms {
namespace {

using lang::Value;

class FormOwner : public test::FormContextTest {};

TEST_F(FormOwner, TheMainWindowNamesItsFormWithoutKeepingIt) {
  static const lang::ClassDef& window = lang::ClassBuilder<lang::Object>("FormsOwnerTestFenster").var("oProjekt").build();
  WindowLayer layer;
  Value made;
  layer.mainWindow = [&](MVProjekt&, std::size_t, const Value&, const Value&, Value&) {
    made = Value(window.instantiate());
    return made;
  };
  installWindowLayer(layer);
  std::weak_ptr<lang::Object> alive;
  {
    Value form = newMVProjekt(INIRead(test::crlf("[HAUPTMASKE]\n")), "KUNDE.MSK");
    ASSERT_TRUE(form.isObject());
    EXPECT_TRUE(lang::objectGet(made, "oProjekt").sameReference(form));
    alive = form.object();
  }
  EXPECT_TRUE(alive.expired());
  EXPECT_TRUE(lang::objectGet(made, "oProjekt").isNil());
}

}  // namespace
}  // namespace qx::forms
