#include "basics/masken/elements/qxdialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

#include "basics/masken/elements/elements_testutil.h"
#include "platform/lang/classes.h"

namespace qx::elements {
namespace {

using lang::Value;
using test::xy;

// An area whose content loaders report themselves instead of loading, and a
// picture view that records load and display: what the refresh asks for.
struct Recorded {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> l;
    return l;
  }
};
void registerTestClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    qxDialogClass();
    lang::ClassBuilder<QxDialog> b("QxTestArea");
    b.parent("QxDialog");
    for (const char* m : {"LoadMLE", "LoadJPG", "LoadHTMLViewer"})
      b.method(m, [m](QxDialog&, lang::Args& a) {
        Recorded::lines().push_back(std::string(m) + (a[0].isNil() ? "()" : "(arg)"));
        return Value(true);
      });
    b.build();
    lang::ClassBuilder<lang::Object> v("QxTestPictureView");
    v.method("load", [](lang::Object&, lang::Args& a) {
      Recorded::lines().push_back("load " + gui::dumpValue(a[0]));
      return Value(true);
    });
    v.method("display", [](lang::Object&, lang::Args&) {
      Recorded::lines().push_back("display");
      return Value(true);
    });
    v.build();
  });
}

class Area : public test::ElementsTest {
 protected:
  void SetUp() override {
    ElementsTest::SetUp();
    registerTestClasses();
    Recorded::lines().clear();
  }
  // An area of the recording class on the window, created.
  Value area(const char* kind) {
    Value a = newElement("QxTestArea", window, {}, xy(0, 0), xy(100, 50));
    lang::declarePrivate("oA", a);
    run("oA:create(), oA:cObjektArt := '" + std::string(kind) + "', oA:cRubrik := 'A'");
    takeLog();
    return a;
  }
};

TEST_F(Area, ClassIsBuiltOnceAndFoundByName) {
  Value c1 = lang::callFunction("QxDialog", {});
  Value c2 = run("QxDialog()");
  ASSERT_TRUE(c1.isObject());
  EXPECT_EQ(c1.object().get(), c2.object().get());
  const lang::ClassDef* def = lang::findClass("qxdialog");
  ASSERT_NE(def, nullptr);
  EXPECT_TRUE(def->isDerivedFrom("GuiDialog"));
  EXPECT_EQ(run("QxDialog():new(oWin, , {0, 0}, {10, 10}):className()").text(), "QxDialog");
}

TEST_F(Area, MembersInDeclarationOrderWithTheirDefaults) {
  const char* order[] = {"cObjektArt", "oBrowser", "MoveResize", "nNr", "cRubrik", "currdata", "nFocusRand",
                         "ReFreshAttribute", "cMacro", "cMacroFarbe", "cMacroVisible", "aTastaturFolge", "DeAktiv",
                         "oMenu", "aPaint", "nPosObjektOben", "nPosObjektUnten", "VerAenderbar",
                         "oScrollHorizontal", "oScrollVertical", "aSonstiges", "VariableHoehe", "oTabBrowser",
                         "oProjekt", "oTask", "aClick", "aTabRegister", "aGesture"};
  std::vector<std::string> names = qxDialogClass().memberNames();
  auto first = std::find(names.begin(), names.end(), "cObjektArt");
  ASSERT_GE(names.end() - first, static_cast<long>(std::size(order)));
  EXPECT_EQ(std::vector<std::string>(first, first + std::size(order)),
            std::vector<std::string>(std::begin(order), std::end(order)));

  lang::declarePrivate("o", newElement("QxDialog", window, {}, xy(0, 0), xy(10, 10)));
  struct Case {
    const char* expr;
    const char* want;
  } cases[] = {{"o:cObjektArt", "\"\""},  {"o:oBrowser", "NIL"},     {"o:MoveResize", ".F."},
               {"o:nNr", "0"},            {"o:cRubrik", "\"\""},     {"o:currdata", "NIL"},
               {"o:nFocusRand", "0"},     {"o:ReFreshAttribute", ".F."}, {"o:cMacro", "\"\""},
               {"o:cMacroVisible", "\"\""}, {"o:DeAktiv", ".F."},    {"o:VerAenderbar", ".T."},
               {"o:VariableHoehe", ".F."}, {"o:aSonstiges", "NIL"},  {"o:oProjekt", "NIL"},
               {"o:aClick", "NIL"},       {"o:nPosObjektOben", "0"}, {"Len(o:aPaint)", "0"},    {"Len(o:aTastaturFolge)", "0"},
               {"o:aGesture", "{.F., 0, 0, 0, 0, \"\", 0, 0, \"\", \"\", 0}"},
               {"o:drawingArea:clipChildren", ".T."}};
  for (const Case& c : cases) {
    EXPECT_EQ(gui::dumpValue(run(c.expr)), c.want) << c.expr;
  }
}

TEST_F(Area, ArraysAreFreshForEveryArea) {
  run("o1 := QxDialog():new(oWin, , {0, 0}, {10, 10}), o2 := QxDialog():new(oWin, , {0, 0}, {10, 10})");
  run("o1:aGesture[1] := .T., AAdd(o1:aPaint, 1), AAdd(o1:aTastaturFolge, 1)");
  EXPECT_EQ(gui::dumpValue(run("o2:aGesture[1]")), ".F.");
  EXPECT_EQ(run("Len(o2:aPaint)").asInt(), 0);
  EXPECT_EQ(run("Len(o2:aTastaturFolge)").asInt(), 0);
}

TEST_F(Area, RefreshByKindVisibilityAndPaintList) {
  struct Case {
    const char* kind;
    bool hidden;
    const char* setup;
    std::vector<std::string> calls;     // neighbour calls
    std::vector<std::string> recorded;  // loaders and picture view
  } cases[] = {
      {"", false, "", {}, {}},
      {"", false, "AAdd(oA:aPaint, 1)", {"Obj_paint(QxTestArea A, 1, NIL)"}, {}},
      {"", true, "AAdd(oA:aPaint, 1)", {}, {}},
      {"", false, "oA:cMacroVisible := 'lZeigen'",
       {"Projekt_VisibleX(QxTestArea A, \"lZeigen\", 0)"}, {}},
      {"MLE", false, "", {}, {"LoadMLE()"}},
      {"MLE", true, "", {}, {}},
      {"HTMLVIEWER", false, "", {}, {"LoadHTMLViewer()"}},
      {"JPGALT", true, "oA:cargo := {1, 2, oView}", {}, {"LoadJPG()"}},
      {"JPG", true, "oA:cargo := {1, 2, oView}, oA:cMacro := '\"BILD.JPG\"'", {},
       {"load \"BILD.JPG\"", "display"}},
      {"TASK", false, "AAdd(oA:aPaint, 1)", {"Obj_paint(QxTestArea A, 1, NIL)"}, {}},
      {"JPGX", false, "oA:cMacro := 'Undefiniert()'", {}, {}},
  };
  lang::declarePrivate("oView", run("QxTestPictureView():new()"));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.setup);
    area(c.kind);
    if (*c.setup) run(c.setup);
    if (c.hidden) run("oA:hide()");
    Recorded::lines().clear();
    run("oA:ReFresh('Zellwert', .T.)");
    EXPECT_EQ(takeLog(), c.calls);
    EXPECT_EQ(Recorded::lines(), c.recorded);
  }
}

TEST_F(Area, RefreshReturnsTheAreaAndLeavesTheChildrenAlone) {
  area("");
  run("oS := QxStatic():new(oA, , {0, 0}, {20, 10}):create(), oS:cMacro := '\"neu\"'");
  EXPECT_TRUE(run("oA:ReFresh() == oA").isTrue());
  Value caption = run("oS:caption");
  EXPECT_FALSE(caption.isText() && caption.text() == "neu");
}

}  // namespace
}  // namespace qx::elements
