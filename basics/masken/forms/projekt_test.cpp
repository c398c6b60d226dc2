#include "basics/masken/forms/projekt.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/forms_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"

namespace qx::forms {
namespace {

using lang::Value;
using test::crlf;

class FormObject : public test::FormContextTest {
 protected:
  std::shared_ptr<MVProjekt> make(const std::string& mask) {
    Value o = newMVProjekt(INIRead(crlf(mask)), "KUNDE.MSK");
    return projektOf(o);
  }
};

TEST_F(FormObject, DefaultsOfAPlainMask) {
  auto p = make("[HAUPTMASKE]\nPOSSIZE = {{0,0},{10,10}}\n");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->schriftNr().asInt(), 1);
  EXPECT_EQ(p->cSeite.text(), "1");
  EXPECT_EQ(Variable2Text(p->aTouch), "{.f.,.f.,.f.,nil}");
  EXPECT_EQ(Variable2Text(p->aRechteMausMenu), "{nil,nil,nil,nil}");
  EXPECT_EQ(Variable2Text(p->aStatusZeile), "{.f.,nil,.f.,nil,nil}");
  EXPECT_EQ(Variable2Text(p->aLastKey), "{0,0,0}");
  EXPECT_EQ(p->xReturn.asInt(), 0);
  EXPECT_FALSE(p->ende().isTrue());
  EXPECT_TRUE(p->HauptDialog.isNil());
  EXPECT_EQ(Variable2Text(p->aMSKVariablen), "{}");
  EXPECT_EQ(p->cProjINIDateiName.text(), "KUNDE.MSK");
  EXPECT_EQ(p->aUserIni.arr().items.size(), 0u);
}

TEST_F(FormObject, ClerksFontZeroMeansFontOneNotTheMasks) {
  lang::declarePublic("AP_Projekt", INIRead(crlf("[PARAMETER]\nFONT-TABELLE = {{\"8.A\",{7,14},.t.,1,1},"
                                                 "{\"9.A\",{8,15},.t.,1,1},{\"10.A\",{9,16},.t.,1,1}}\n")));
  storeLayout("[USER-HAUPTMASKE]\nSCHRIFT = 0\n");
  auto p = make("[HAUPTMASKE]\nSCHRIFT = 3\n");
  EXPECT_EQ(p->schriftNr().asInt(), 1);
  EXPECT_EQ(Variable2Text(p->aRaster), "{7,14}");
  lang::declarePublic("AP_Projekt", INIRead(crlf("[PARAMETER]\nFONT-TABELLE = {{\"8.A\",{7,14},.t.,1,1},"
                                                 "{\"9.A\",{8,15},.t.,1,1},{\"10.A\",{9,16},.t.,1,1}}\n")));
  std::filesystem::remove(native("c/QX5/TEMP/DBI/KUNDE.DBI"));
  EXPECT_EQ(Variable2Text(make("[HAUPTMASKE]\nSCHRIFT = 3\n")->aRaster), "{9,16}");
}

TEST_F(FormObject, StoredVariablesWinAndTheMasksNewOnesAreAppended) {
  struct Case {
    const char* stored;
    const char* result;
  } cases[] = {
      {"VARIABLEN = {\"x\",9}\n", "{\"x\",9,3,4}"},
      {"VARIABLEN = {\"x\",9,8,7,6}\n", "{\"x\",9,8,7,6}"},
      {"VARIABLEN = \"kein Array\"\n", "{1,2,3,4}"},
      {"SCHRIFT = 1\n", "{1,2,3,4}"},
  };
  for (const auto& c : cases) {
    storeLayout(std::string("[USER-HAUPTMASKE]\n") + c.stored);
    auto p = make("[HAUPTMASKE]\nVARIABLEN = {1,2,3,4}\n");
    EXPECT_EQ(Variable2Text(p->aMSKVariablen), c.result) << c.stored;
    EXPECT_EQ(Variable2Text(lang::getVariable("aCloneMSKVariablen")), c.result);
    // The copy is a copy: changing the variables is seen against it.
    p->aMSKVariablen.arr().items[0] = Value("neu");
    EXPECT_NE(Variable2Text(lang::getVariable("aCloneMSKVariablen")), Variable2Text(p->aMSKVariablen));
  }
}

TEST_F(FormObject, AdminVariablesComeFromTheSharedFile) {
  write("c/QX5/PROG/KUNDE.ADM", crlf("[ADMIN]\nVARIABLEN = {\"a\"}\n"));
  EXPECT_EQ(Variable2Text(make("[HAUPTMASKE]\nVARIABLEN-ADMIN = {1,2}\n")->aMSKAdminVariablen), "{\"a\",2}");
  write("c/QX5/PROG/KUNDE.ADM", crlf("[ADMIN]\nVARIABLEN = {\"a\",\"b\",\"c\"}\n"));
  EXPECT_EQ(Variable2Text(make("[HAUPTMASKE]\nVARIABLEN-ADMIN = {1,2}\n")->aMSKAdminVariablen), "{\"a\",\"b\",\"c\"}");
  EXPECT_EQ(Variable2Text(lang::getVariable("aMSKAdminVariablen")), "{\"a\",\"b\",\"c\"}");
  std::filesystem::remove(native("c/QX5/PROG/KUNDE.ADM"));
  EXPECT_EQ(Variable2Text(make("[HAUPTMASKE]\nVARIABLEN-ADMIN = {1,2}\n")->aMSKAdminVariablen), "{1,2}");
}

TEST_F(FormObject, FocusSwitchIsCaseSensitiveAndPdaModeIsAPrefix) {
  qx::test::PublicsKept kept({"CP_START"});
  writeMask("QXPROJEKT.MSK", "[PARAMETER]\nMODUS = \"PDA-KLEIN\"\nTOUCH = .t.\n");
  setPublic("CP_START", Value("/focus=off"));
  auto p = make("[HAUPTMASKE]\n");
  EXPECT_FALSE(p->ohneFocus.isTrue());
  EXPECT_EQ(Variable2Text(p->aTouch), "{.t.,.f.,.t.,nil}");
  setPublic("CP_START", Value("/X /FOCUS=OFF"));
  EXPECT_TRUE(make("[HAUPTMASKE]\n")->ohneFocus.isTrue());
}

TEST_F(FormObject, InitSeesTheFormBeforeItsWindow) {
  lang::declarePrivate("cGesehen", Value(""));
  auto p = make("[HAUPTMASKE]\nVARIABLEN = {5}\n"
                "INIT = cGesehen := VALTYPE(oSelf:HauptDialog) + STR(oSelf:nAktSchriftNr,1) + VALTYPE(oSelf:aRaster)"
                " + STR(LEN(oSelf:aMSKVariablen),1)\n");
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "U1U1");
  EXPECT_FALSE(lang::variableExists("oSelf"));
}

TEST_F(FormObject, MainWindowComesFromTheLayerAndMaximizedOnlyFromTheClerk) {
  lang::ClassBuilder<lang::Object>("FormsTestFenster").var("oProjekt").build();
  std::vector<int> frames;
  std::size_t position = 99;
  WindowLayer layer;
  layer.mainWindow = [&](MVProjekt&, std::size_t pos, const Value&, const Value&, Value& aPosSize) {
    position = pos;
    aPosSize = Value::array({Value(1)});
    return Value(lang::findClass("FormsTestFenster")->instantiate());
  };
  layer.setFrameState = [&](const Value&, int f) { frames.push_back(f); };
  installWindowLayer(layer);
  auto p = make("[A]\nX=1\n[HAUPTMASKE]\nMAXIMIZED = \"ON\"\n");
  EXPECT_EQ(position, 2u);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(Variable2Text(p->aPosSize), "{1}");
  EXPECT_TRUE(lang::objectGet(p->HauptDialog, "oProjekt").sameReference(Value(std::static_pointer_cast<lang::Object>(p))));
  storeLayout("[USER-HAUPTMASKE]\nMAXIMIZED = \"ON\"\n");
  make("[HAUPTMASKE]\n");
  EXPECT_EQ(frames, std::vector<int>{2});
}

TEST_F(FormObject, ReachableByNameFromCommandTexts) {
  Value o = lang::eval("MVProjekt():new(INIRead('[HAUPTMASKE]' + CHR(13) + CHR(10) + 'SCHRIFT = 1'), 'X.MSK')");
  ASSERT_TRUE(o.isObject());
  EXPECT_EQ(lang::objectGet(o, "cProjINIDateiName").text(), "X.MSK");
  lang::setVariable("oTest", o);
  lang::evalCommand("oTest:xReturn := 42");
  EXPECT_EQ(projektOf(o)->xReturn.asInt(), 42);
  EXPECT_EQ(Variable2Text(lang::eval("oTest:Schrift()")), "{\"10.Fixedsys\",nil,.t.,1,1}");
  // Without a window layer the window cannot be built, and that is an error.
  EXPECT_THROW(lang::evalCommand("oTest:create()"), lang::RuntimeError);
}

}  // namespace
}  // namespace qx::forms
