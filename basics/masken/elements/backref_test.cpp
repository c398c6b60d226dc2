// The members by which an element names its owners (element.h,
// isBackReference): they read as the owner while it lives and do not keep
// it alive, so a closed form frees its elements and the form itself.
#include <gtest/gtest.h>

#include <memory>

#include "basics/masken/elements/elements_testutil.h"
#include "basics/masken/elements/grastatic.h"
#include "basics/masken/elements/okcheckbox.h"
#include "basics/masken/elements/qxdialog.h"
#include "basics/masken/elements/scrollbar.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"

namespace qx::elements {
namespace {

using lang::Value;
using test::xy;

// A stand-in form: it holds its main dialog as the real form does.
Value newForm() {
  static const lang::ClassDef& c =
      lang::ClassBuilder<>("QxTestBackRefForm").var("HauptDialog").var("cName", Value("Maske")).build();
  return Value(c.instantiate());
}

class BackReferences : public test::ElementsTest {};

TEST_F(BackReferences, ElementsNameTheirFormWithoutKeepingIt) {
  qxDialogClass();
  qxOkCheckBoxClass();
  qxGraStaticClass();
  for (const char* cls : {"QxDialog", "QxOkCheckBox", "QxGraStatic"}) {
    SCOPED_TRACE(cls);
    Value element = newElement(cls, window, {}, xy(0, 0), xy(40, 20));
    Value form = newForm();
    lang::objectSet(form, "HauptDialog", element);
    lang::objectSet(element, "oProjekt", form);
    // Scripts reach the form through the element as before.
    lang::declarePrivate("oEl", element);
    EXPECT_EQ(run("oEl:oProjekt:cName").text(), "Maske");
    EXPECT_TRUE(lang::objectGet(lang::objectGet(element, "oProjekt"), "HauptDialog").sameReference(element));
    // Closing the form (its last holder lets go) frees it despite the
    // element pointing back at it; the element then reads nil.
    std::weak_ptr<lang::Object> formAlive = form.object();
    form = Value();
    EXPECT_TRUE(formAlive.expired());
    EXPECT_EQ(run("ValType(oEl:oProjekt)").text(), "U");
  }
}

TEST_F(BackReferences, ContentNamesItsScrollBarsWithoutKeepingThem) {
  qxDialogClass();
  qxScrollbarClass();
  Value content = newElement("QxDialog", window, {}, xy(0, 0), xy(100, 100));
  std::weak_ptr<lang::Object> vAlive, hAlive;
  {
    Value v = lang::eval("QxScrollbar():new(NIL, NIL, {0,0}, {20,200})");
    Value h = lang::eval("QxScrollbar():new(NIL, NIL, {0,0}, {200,20})");
    lang::objectSet(v, "oDialogBereich", content);
    lang::objectSet(h, "oDialogBereich", content);
    lang::objectSet(content, "oScrollVertical", v);
    lang::objectSet(content, "oScrollHorizontal", h);
    EXPECT_TRUE(lang::objectGet(content, "oScrollVertical").sameReference(v));
    EXPECT_TRUE(lang::objectGet(content, "oScrollHorizontal").sameReference(h));
    EXPECT_TRUE(lang::objectGet(v, "oDialogBereich").sameReference(content));
    vAlive = v.object();
    hAlive = h.object();
  }
  // Bar -> content -> bar was a cycle: the bars now go with their last holder.
  EXPECT_TRUE(vAlive.expired());
  EXPECT_TRUE(hAlive.expired());
  EXPECT_TRUE(lang::objectGet(content, "oScrollVertical").isNil());
}

}  // namespace
}  // namespace qx::elements
