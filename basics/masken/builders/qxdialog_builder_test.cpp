#include "basics/masken/builders/qxdialog_builder.h"

#include <gtest/gtest.h>

#include "basics/masken/builders/builder.h"
#include "basics/masken/builders/builders_testutil.h"
#include "basics/masken/forms/farben.h"
#include "platform/gui/graphics.h"
#include "platform/gui/window.h"

namespace qx::builders {
namespace {

using lang::Value;

class AreaBuilder : public test::BuildersTest {
 protected:
  void SetUp() override {
    BuildersTest::SetUp();
    run("aRahmenType := {5, 1, 2, 4, 7, 9, 11, 3, 6, 8}");
    const gui::FontMetrics m = gui::fontMetrics("10.Fixedsys");
    cw = m.width;
    ch = m.height + m.height / 10;
  }
  // Builds section `name` of the mask (HAUPTMASKE first) on the test window.
  Value build(const std::string& mask, const std::string& name = "A") {
    form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n" + mask);
    return buildAgain(name);
  }
  Value buildAgain(const std::string& name) {
    pos = Value();
    return Projekt_QxDialog(aProjINI, name, findSection(aProjINI, name), window, Value(), pos, Value(), oProjekt);
  }
  gui::Rect rect(const Value& w) { return gui::partOf(w)->rect(); }
  long bg(const Value& w) {
    return static_cast<long>(dynamic_cast<gui::Dialog&>(*gui::partOf(w)).drawingArea()->colorBG().asInt());
  }
  std::string todo() { return gui::dumpValue(member(oProjekt, "aToDo")); }
  Value pos;
  int cw = 0, ch = 0;
};

TEST_F(AreaBuilder, AnAreaIsASubWindowAtItsPosition) {
  Value a = build("[A]\nPOSSIZE = {{1,2},{10,3}}\n");
  ASSERT_TRUE(a.isObject());
  EXPECT_EQ(a.object()->className(), "QxDialog");
  EXPECT_EQ(member(a, "cRubrik").text(), "A");
  EXPECT_EQ(member(a, "nNr").asInt(), 2);
  EXPECT_EQ(member(a, "border").asInt(), 1);
  EXPECT_FALSE(member(a, "titleBar").isTrue());
  gui::Rect r = rect(a);
  EXPECT_EQ(r.x, cw);
  EXPECT_EQ(r.y, 2 * ch);
  EXPECT_EQ(r.w, 10 * cw);
  EXPECT_EQ(r.h, 3 * ch);
  EXPECT_EQ(gui::partOf(a)->parent().get(), gui::partOf(window).get());
  EXPECT_EQ(gui::partOf(a)->status(), 1);
  EXPECT_EQ(bg(a), forms::maskColourTable()[5]);
  EXPECT_TRUE(build("[A]\n").isNil());
}

TEST_F(AreaBuilder, KeysInFileOrderActOnTheWorkingValues) {
  struct Case {
    const char* keys;
    long bg;
    int border;
  } cases[] = {
      {"FARBE = 7\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[6], 1},
      {"farbe = 7\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[6], 1},
      {"FARBE = 70\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[5], 1},
      {"FARBE = 7\nFARBE = 3\nBORDER = 4\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[2], 4},
      {"FARBE/SRR-X = 7\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[5], 1},
      {"EXIT = \"ja\"\nFARBE = 7\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[5], 1},
      {"EXIT = \"nein\"\nFARBE = 7\nPOSSIZE = {{0,0},{2,2}}\n", forms::maskColourTable()[6], 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Value a = build(std::string("[A]\n") + c.keys);
    EXPECT_EQ(bg(a), c.bg);
    EXPECT_EQ(member(a, "border").asInt(), c.border);
  }
  EXPECT_NE(errorLog().find("FARBE in A"), std::string::npos);
  // SCHRIFT after POSSIZE changes only what follows.
  run("AP_Projekt := INIRead('[PARAMETER]' + Chr(13) + Chr(10) + "
      "'FONT-TABELLE = {{\"10.Fixedsys\",{8,16},.T.,1,2,2,2},{\"12.Fixedsys\",{10,20},.T.,1,1,2,2}}' + Chr(13) + Chr(10))");
  Value a = build("[A]\nPOSSIZE = {{1,1},{2,2}}\nSCHRIFT = 2\n");
  EXPECT_EQ(rect(a).x, 8);
  Value b = build("[A]\nSCHRIFT = 2\nPOSSIZE = {{1,1},{2,2}}\n");
  EXPECT_EQ(rect(b).x, 10);
}

TEST_F(AreaBuilder, RightsTagsCountOnlyAfterSrrSperren) {
  answers["PROJEKT_GESPERRT"] = [](lang::Args& a) {
    std::string key = a[0].text();
    std::string code = key.substr(key.find("/SRR-") + 5);
    a.ref(0) = Value(key.substr(0, key.find("/SRR-")));
    return Value(code == "ZU");
  };
  lang::declarePrivate("okSRR_MaskenSperren", Value(false));
  lang::declarePrivate("okSRR_UserSperren", Value(false));
  Value a = build("[A]\nSRR-SPERREN =\nFARBE/SRR-AUF = 7\nBORDER/SRR-ZU = 4\nPOSSIZE = {{0,0},{2,2}}\n");
  EXPECT_EQ(bg(a), forms::maskColourTable()[6]);
  EXPECT_EQ(member(a, "border").asInt(), 1);
  EXPECT_TRUE(lang::getVariable("okSRR_MaskenSperren").isTrue());
}

TEST_F(AreaBuilder, MainWindowsTakeTheStoredPlaceAndAreasDoNot) {
  form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\nTITLE = 1\n[USER-HAUPTMASKE]\nPOSSIZE = {{2,3},{30,10}}\n"
       "[HAUPTMASKE-X]\nPOSSIZE = {{1,1},{5,5}}\n");
  Value m = buildAgain("HAUPTMASKE");
  EXPECT_TRUE(member(m, "titleBar").isTrue());
  EXPECT_TRUE(member(m, "taskList").isTrue());
  gui::Rect r = rect(m);
  EXPECT_EQ(r.x, 2 * cw);
  EXPECT_EQ(r.w, 30 * cw);
  EXPECT_EQ(gui::dumpValue(pos), gui::dumpValue(lang::eval("{{" + std::to_string(2 * cw) + ", " + std::to_string(3 * ch) +
                                                           "}, {" + std::to_string(30 * cw) + ", " +
                                                           std::to_string(10 * ch) + "}, \"\"}")));
  lang::declarePrivate("oM", m);
  run("oM:handleEvent(1048606, {5, 5}, {5, 5})");  // unknown events change nothing
  run("Eval(oM:move, NIL, NIL, oM)");
  EXPECT_TRUE(member(m, "MoveResize").isTrue());
  Value x = buildAgain("HAUPTMASKE-X");
  EXPECT_TRUE(member(x, "titleBar").isTrue());
  EXPECT_EQ(rect(x).x, cw);  // no stored place for a name that only begins with HAUPTMASKE
}

TEST_F(AreaBuilder, IfPlatzWrapsOrSkipsTheAreaWithItsSubSections) {
  // The window's client area is 392 x 269.  A reference R at {300, 100} of
  // 50 x 10 lets placement keys push the area out of it.
  lang::declarePrivate("oR", run("QxStatic():new(oWin, , {300, 100}, {50, 10}):create()"));
  answers["PROJEKT_SUCHEOBJEKT"] = [](lang::Args&) { return Value::array({lang::getVariable("oR")}); };
  const std::string subs = "[A-1]\nOBJEKT = STATIC\n[A-1-X]\n[A-2]\n[B]\nPOSSIZE = {{0,0},{1,1}}\n";
  Value a = build("[A]\nPOSSIZE = {{0,50},{60,20},\"/D\"}\nPOS-RECHTS-DANEBEN = \"R\"\nIF-PLATZ = \"RECHTSVAR\"\n" + subs);
  ASSERT_TRUE(a.isObject());
  EXPECT_EQ(rect(a).x, 0);
  EXPECT_EQ(rect(a).y, 30);
  struct Case {
    const char* keys;
  } skipped[] = {{"POSSIZE = {{0,10},{60,20},\"/D\"}\nPOS-RECHTS-DANEBEN = \"R\"\nIF-PLATZ = \"RECHTSVAR\"\n"},
                 {"POSSIZE = {{0,50},{60,250},\"/D\"}\nPOS-UNTEN-OHNE = \"R\"\nIF-PLATZ = \"OBEN\"\n"},
                 {"POSSIZE = {{0,0},{10,2}}\nIF-PLATZ = \"/MINHOEHE=3\"\n"}};
  for (const Case& c : skipped) {
    SCOPED_TRACE(c.keys);
    Value r = build(std::string("[A]\n") + c.keys + "FARBE = 7\n" + subs);
    ASSERT_TRUE(r.isNumber());
    EXPECT_EQ(r.asInt(), 6);  // HAUPTMASKE, A, A-1, A-1-X, A-2: B is section 6
  }
  // Room enough: nothing happens.
  EXPECT_TRUE(build("[A]\nPOSSIZE = {{0,0},{10,4}}\nIF-PLATZ = \"/MINHOEHE=3 RECHTS OBEN\"\n" + subs).isObject());
}

TEST_F(AreaBuilder, ListsOfTheFormAndDeferredTasks) {
  Value a = build("[A]\nPOSSIZE = {{0,0},{2,2}}\nVISIBLEX = lZeigen\nTRANSPARENT = 200\nSCROLL = 1\n"
                  "SCROLL-RESIZE = {1,2}\nRESIZE = 3\nVERDECKT = lVerdeckt\n");
  EXPECT_EQ(member(a, "cMacroVisible").text(), "lZeigen");
  EXPECT_EQ(gui::dumpValue(member(oProjekt, "aVisibleX")), "{{O, \"lZeigen\", -1}}");
  EXPECT_EQ(gui::dumpValue(member(oProjekt, "aVerdeckteObjekte")), "{{O, \"lVerdeckt\", NIL, 0}}");
  EXPECT_FALSE(gui::partOf(a)->visibleFlag());
  std::string cell = "{" + std::to_string(cw) + ", " + std::to_string(ch) + "}";
  EXPECT_EQ(todo(), "{{\"TRANSPARENT\", O, 200}, {\"SCROLL\", O, O, \"\", \"A\", {\"10.Fixedsys\", " + cell +
                        ", .T., 1, 1}, 0}, {\"RESIZE\", O, O, {1, 2}, " + cell + ", NIL, NIL}, {\"SCROLL\", O, O, \"\", "
                        "\"A\", {\"10.Fixedsys\", " + cell + ", .T., 1, 1}, 0}, {\"RESIZE\", O, O, 3, " + cell +
                        ", NIL, NIL}}");
  // The entries hold the window itself.
  EXPECT_TRUE(run("oProjekt:aToDo[1][2] == oProjekt:aVisibleX[1][1]").isTrue());
}

TEST_F(AreaBuilder, WorkHandedToTheNeighboursInOrder) {
  Value a = build("[A]\nPOSSIZE = {{0,0},{2,2}}\n:cRubrik = \"Y\"\nCOPY = {\"B\", 2}\nHCOPY = {\"C\", 1}\n"
                  "SONSTIGES = {{\"|xFUSS\", 1}}\nVAR = 1\nKEYBOARD = {{1, 2}}\nGESTURE = Tu()\n");
  std::vector<std::string> calls = takeLog();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].rfind("Projekt_PropertiesCheck(QxDialog A, ", 0), 0u);
  EXPECT_EQ(calls[1], "PROJEKT_keyboard(\"1\")");
  EXPECT_EQ(calls[2], "PROJEKT_keyboard(\"{{1, 2}}\")");
  EXPECT_EQ(calls[3].rfind("Projekt_LoadSonstiges(QxDialog A, QxDialog A, {{\"|xFUSS\", 1}}, ", 0), 0u);
  EXPECT_EQ(calls[4].rfind("Projekt_CopyCreate(2, \"{\"B\", 2}\", ", 0), 0u) << calls[4];
  EXPECT_EQ(calls[5].rfind("Projekt_CopyCreate(0, \"{\"C\", 1}\", ", 0), 0u) << calls[5];
  EXPECT_EQ(member(a, "inputMode").asInt(), 38);
  lang::declarePrivate("oA", a);
  EXPECT_EQ(run("oA:aGesture[10]").text(), "Tu()");
  EXPECT_TRUE(run("ValType(oA:gesture) == 'B'").isTrue());
}

TEST_F(AreaBuilder, VarIfNotPublicDeclaresOnce) {
  lang::releasePublic("nMenuZaehler");
  build("[A]\nVAR-IFNOT-PUBLIC = nMenuZaehler := 4\nPOSSIZE = {{0,0},{2,2}}\n");
  EXPECT_EQ(run("nMenuZaehler").asInt(), 4);
  build("[A]\nVAR-IFNOT-PUBLIC = nMenuZaehler := 9\nPOSSIZE = {{0,0},{2,2}}\n");
  EXPECT_EQ(run("nMenuZaehler").asInt(), 4);
  lang::releasePublic("nMenuZaehler");
}

}  // namespace
}  // namespace qx::builders

namespace qx::builders {
namespace {

// The callbacks the area builder attaches, run as the GUI runs them.
TEST_F(AreaBuilder, CallbacksOfTheMainAreaAndOfBoxes) {
  form("[HAUPTMASKE]\nPOSSIZE = {{0,0},{40,20}}\n[A]\nPOSSIZE = {{0,0},{5,5}}\nGRA BOX = 2\nGESTURE = Tu()\n");
  Value main = buildAgain("HAUPTMASKE");
  Value a = buildAgain("A");
  lang::declarePrivate("oM", main);
  lang::declarePrivate("oA", a);
  run("Eval(oM:resize, {1, 1}, {2, 2}, oM)");
  EXPECT_TRUE(member(main, "MoveResize").isTrue());
  EXPECT_TRUE(member(a, "paint").isNil() == false);
  EXPECT_FALSE(member(a, "MoveResize").isTrue());
  EXPECT_TRUE(member(a, "resize").isNil());
  // The box is in the area's own list and its paint callback draws it.
  EXPECT_EQ(run("Len(oA:aPaint)").asInt(), 1);
  EXPECT_EQ(run("Len(oWin:aPaint)").asInt(), 0);
  run("Eval(oA:paint, NIL, NIL, oA)");
  EXPECT_FALSE(gui::partOf(a)->drawOps().empty());
  EXPECT_TRUE(run("ValType(oA:gesture) == 'B'").isTrue());
  EXPECT_EQ(member(a, "inputMode").asInt(), 38);
}

}  // namespace
}  // namespace qx::builders
