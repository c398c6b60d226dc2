#include "basics/masken/forms/runner.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/function/helpers/literal.h"
#include "basics/masken/forms/forms_testutil.h"
#include "basics/masken/forms/projekt.h"
#include "platform/lang/eval.h"

namespace qx::forms {
namespace {

using lang::Value;
using test::crlf;

// A window layer that builds nothing and records what the runner asks; its
// loop evaluates a command text of the test inside the form's context.
class Runner : public test::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    kept_ = std::make_unique<qx::test::PublicsKept>(std::vector<std::string>{"oQXHaupt", "aINIFirma", "oProjekt"});
    setPublic("oQXHaupt", Value());
    layer_.create = [this](MVProjekt&, const Value&, const Value&) { calls.push_back("create"); };
    layer_.start = [this](FormRun& run) {
      calls.push_back("start");
      started = run;
    };
    layer_.loop = [this](FormRun& run) {
      calls.push_back("loop");
      looped = run;
      if (!inLoop.empty()) seen = lang::eval(inLoop);
      return lang::objectGet(run.form, "xReturn");
    };
    installWindowLayer(layer_);
  }
  void TearDown() override {
    kept_.reset();
    FormsTest::TearDown();
  }
  WindowLayer layer_;
  std::vector<std::string> calls;
  FormRun started;  // as the start actions saw it
  FormRun looped;   // as the loop received it
  std::string inLoop;
  Value seen;
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

TEST_F(Runner, MissingMaskShowsWhereItWasLookedFor) {
  env_.set("QX_DRIVE_D", tmp_ / "d");
  EXPECT_EQ(QXPROJEKT(Value("FEHLT.MSK")).asInt(), 0);
  EXPECT_EQ(QXPROJEKT(Value("D:\\MASKEN\\FEHLT.MSK")).asInt(), 0);
  auto boxes = dialogs::messageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Datei " + (tmp_ / "c/QX5/PROG/FEHLT.MSK") + " nicht vorhanden !");
  EXPECT_EQ(boxes[1].text, "Datei " + (tmp_ / "d/MASKEN/FEHLT.MSK") + " nicht vorhanden !");
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(lang::variableExists("oProjekt"));
}

TEST_F(Runner, FormContextIsSeenInsideAndGoneAfter) {
  writeMask("KUNDE.MSK", "[HAUPTMASKE]\nSTART = {150, \"X()\"}\nESCAPE = \"off-ja\"\nBARCODE = <KEY>\n");
  inLoop =
      "{cDBIDatei, cDBIVerzeichnis, LEN(aFarbenTabelle), aFarbenTabelle[6], aRahmenType[7], IniMacroAufruf,"
      " oProjekt:nLoopInterval, VALTYPE(oQXProjekt), nZeitStart, okSRR_MaskenSperren, LEN(aMSKSuche)}";
  lang::setVariable("oProjekt", Value());  // no outer form, but a variable of that name
  Value r = QXPROJEKT(Value("kunde.msk"));
  EXPECT_EQ(r.asInt(), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "start", "loop"}));
  EXPECT_EQ(Variable2Text(seen), "{\"KUNDE.DBI\",\"C:\\QX5\\TEMP\\DBI\\\",69,0,11,.t.,150,\"O\",-1,.f.,0}");
  EXPECT_TRUE(started.okEscapeOFF);
  EXPECT_TRUE(started.okBarcode);
  EXPECT_EQ(looped.nEmaskStatus, -1);
  EXPECT_FALSE(lang::variableExists("cDBIDatei"));
  EXPECT_FALSE(lang::variableExists("aFarbenTabelle"));
}

TEST_F(Runner, LayoutNameFromCompanyPrefixAndMaskKey) {
  struct Case {
    const char* firma;
    const char* maskKey;
    const char* dbi;
  } cases[] = {
      {"", "", "KUNDE.DBI"},
      {"DBI-DATEI = \"F1_\"\n", "", "F1_KUNDE.DBI"},
      {"DBI-DATEI = \"F1_\"\n", "DBI-DATEI = \"EIGEN.DBI\"\n", "F1_EIGEN.DBI"},
  };
  inLoop = "cDBIDatei";
  for (const auto& c : cases) {
    setPublic("aINIFirma", INIRead(crlf(std::string("[PARAMETER]\nX = 1\n") + c.firma)));
    writeMask("Kunde.msk", std::string("[HAUPTMASKE]\n") + c.maskKey);
    QXPROJEKT(Value("Kunde.msk"));
    EXPECT_EQ(seen.text(), c.dbi) << c.firma << c.maskKey;
  }
}

TEST_F(Runner, StartIntervalOnlyFromANumberFirst) {
  struct Case {
    const char* start;
    int interval;
  } cases[] = {{"{150}", 150}, {"{0}", 0}, {"{}", 0}, {"{\"X\", 5}", 0}, {"150", 0}};
  inLoop = "oProjekt:nLoopInterval";
  for (const auto& c : cases) {
    writeMask("S.MSK", std::string("[HAUPTMASKE]\nSTART = ") + c.start + "\n");
    QXPROJEKT(Value("S.MSK"));
    EXPECT_EQ(seen.asInt(), c.interval) << c.start;
  }
}

TEST_F(Runner, ResultOfTheLoopIsTheFormsResult) {
  writeMask("R.MSK", "[HAUPTMASKE]\nINIT = oSelf:xReturn := \"fertig\"\n");
  EXPECT_EQ(QXPROJEKT(Value("R.MSK")).text(), "fertig");
}

TEST_F(Runner, ReturnModeGivesTheObjectAndFreesTheCallingForm) {
  writeMask("AUSSEN.MSK", "[HAUPTMASKE]\n");
  writeMask("INNEN.MSK", "[HAUPTMASKE]\nVARIABLEN = {\"innen\"}\n");
  lang::ClassBuilder<lang::Object>("FormsTestEmask").var("okStopEingabe", Value(false)).build();
  // The outer form runs; inside its loop an inner form is opened.
  inLoop =
      "{oProjekt:cProjINIDateiName, VALTYPE(oProjekt:oEmask := FormsTestEmask():new()),"
      " QXPROJEKT_TEST('INNEN.MSK'), oProjekt:cProjINIDateiName, oProjekt:oEmask:okStopEingabe}";
  lang::registerFunction(
      "QXPROJEKT_TEST",
      [](lang::Args& a) {
        Value inner = QXPROJEKT(a[0], {}, {}, {}, {}, {}, {}, Value(true));
        return Value::array({lang::objectGet(inner, "cProjINIDateiName"), lang::objectGet(inner, "aMSKVariablen")});
      },
      "QXVYKBASICS");
  QXPROJEKT(Value("AUSSEN.MSK"));
  EXPECT_EQ(Variable2Text(seen), "{\"AUSSEN.MSK\",\"O\",{\"INNEN.MSK\",{\"innen\"}},\"AUSSEN.MSK\",.f.}");
  // The inner form was created but got no start and no loop of its own.
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "start", "loop", "create"}));
}

TEST_F(Runner, NestedFormStopsTheCallersEntryMaskUntilItIsSetUp) {
  writeMask("AUSSEN.MSK", "[HAUPTMASKE]\n");
  writeMask("INNEN.MSK", "[HAUPTMASKE]\n");
  lang::ClassBuilder<lang::Object>("FormsTestEmask2").var("okStopEingabe", Value(false)).build();
  // The inner form's loop looks at the outer entry mask through its caller.
  layer_.loop = [this](FormRun& run) {
    calls.push_back("loop " + run.name);
    if (run.name == "AUSSEN.MSK") {
      Value emask = lang::eval("FormsTestEmask2():new()");
      lang::objectSet(run.form, "oEmask", emask);
      QXPROJEKT(Value("INNEN.MSK"));
      EXPECT_TRUE(lang::objectGet(emask, "okStopEingabe").isTrue());  // the inner loop clears it at its end
    } else {
      EXPECT_TRUE(run.outerStopped);
      EXPECT_EQ(lang::objectGet(run.outerForm, "cProjINIDateiName").text(), "AUSSEN.MSK");
    }
    return Value(0);
  };
  installWindowLayer(layer_);
  QXPROJEKT(Value("AUSSEN.MSK"));
  EXPECT_EQ(calls, (std::vector<std::string>{"create", "start", "loop AUSSEN.MSK", "create", "start", "loop INNEN.MSK"}));
}

TEST_F(Runner, WithoutAWindowLayerTheRunFailsAndSaysSo) {
  installWindowLayer({});
  writeMask("K.MSK", "[HAUPTMASKE]\nINIT = oSelf:xReturn := 5\n");
  EXPECT_EQ(QXPROJEKT(Value("K.MSK")).asInt(), 0);
  EXPECT_NE(errorLog().find("Formular K.MSK kann nicht angezeigt werden"), std::string::npos) << errorLog();
}

TEST_F(Runner, PublicMaskKeepsItsLayoutUnderItsOwnNameOnly) {
  setPublic("aINIFirma", INIRead(crlf("[PARAMETER]\nDBI-DATEI = \"F1_\"\n")));
  write("c/QX5/PUBLIC_MSK/GEMEIN.MSK", crlf("[HAUPTMASKE]\nDBI-DATEI = \"GEMEIN.DBI\"\n"));
  write("c/QX5/PUBLIC_MSK/OHNE.MSK", crlf("[HAUPTMASKE]\nSCHRIFT = 1\n"));
  inLoop = "cDBIDatei";
  QXPROJEKT(Value("GEMEIN.MSK"));
  EXPECT_EQ(seen.text(), "GEMEIN.DBI");
  QXPROJEKT(Value("OHNE.MSK"));
  EXPECT_EQ(seen.text(), "");
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

TEST_F(Runner, LayoutIsWrittenByNameThroughTheWindowLayer) {
  layer_.desktop = [] { return Desktop{1920, 1080, 96}; };
  layer_.windowState = [](const Value&) { return WindowState{40, 50, 600, 400, 2, true}; };
  installWindowLayer(layer_);
  writeMask("L.MSK", "[HAUPTMASKE]\nVERSION = \"3\"\n");
  inLoop = "Projekt_DBIWrite(oProjekt:aUserIni, oProjekt:HauptDialog, {{40,50},{600,400}}, oProjekt)";
  QXPROJEKT(Value("L.MSK"));
  Value layout = INIRead("C:\\QX5\\TEMP\\DBI\\L.DBI");
  Value order = Value::array({Value("USER-HAUPTMASKE")});
  EXPECT_EQ(INIFind(layout, order, "MAXIMIZED").text(), "ON");
  EXPECT_EQ(INIFind(layout, order, "VERSION").text(), "3");
  EXPECT_EQ(Variable2Text(INIFind(layout, order, "POSSIZE")), "{{40,50},{600,400},\"/D\"}");
}

TEST_F(Runner, WithoutMainWindowTheFormBringsItsOwnAndTheDesktopStandsIn) {
  lang::ClassBuilder<lang::Object>("FormsTestDesktop").build();
  const Value desktop = lang::eval("FormsTestDesktop():new()");
  layer_.desktopWindow = [&] { return desktop; };
  layer_.isWindow = [&](const Value& v) { return v.isObject(); };
  Value parent, owner;
  layer_.create = [&](MVProjekt&, const Value& p, const Value& o) {
    parent = p;
    owner = o;
  };
  installWindowLayer(layer_);
  qx::test::PublicsKept kept({"n_lkey", "c_hwahl"});
  writeMask("M.MSK", "[HAUPTMASKE]\n");
  inLoop = "{oQXHaupt:className(), oQXOwner:className(), n_lkey, c_hwahl, CP_QXLOGEINTRAG}";

  setPublic("c_hwahl", Value(0));  // no menu code: the form declares its own
  setPublic("n_lkey", Value(5));
  QXPROJEKT(Value("M.MSK"));
  EXPECT_EQ(Variable2Text(seen), "{\"FormsTestDesktop\",\"FormsTestDesktop\",0,\"\",\"\"}");
  EXPECT_TRUE(parent.sameReference(desktop));
  EXPECT_TRUE(owner.sameReference(desktop));
  EXPECT_FALSE(lang::isPrivate("oQXHaupt"));

  setPublic("c_hwahl", Value("B/1"));  // the program's menu code: its publics stay visible
  QXPROJEKT(Value("M.MSK"));
  EXPECT_EQ(Variable2Text(seen), "{\"FormsTestDesktop\",\"FormsTestDesktop\",5,\"B/1\",\"\"}");

  setPublic("oQXHaupt", desktop);  // a main window exists: nothing is declared
  inLoop = "{isPrivate_Test('oQXHaupt'), isPrivate_Test('oQXOwner')}";
  lang::registerFunction(
      "isPrivate_Test", [](lang::Args& a) { return Value(lang::isPrivate(a[0].text())); }, "QXVYKBASICS");
  QXPROJEKT(Value("M.MSK"));
  EXPECT_EQ(Variable2Text(seen), "{.f.,.f.}");
}

TEST_F(Runner, EntryMaskStatusIsReadOnceWhenTheMaskHasFields) {
  lang::ClassBuilder<lang::Object>("FormsTestEmask3").var("aEingabeFelder").var("nStatus", Value(3)).build();
  struct Case {
    const char* fields;
    int status;
  } cases[] = {{"{1}", 3}, {"{}", -1}, {"nil", -1}};
  writeMask("E.MSK", "[HAUPTMASKE]\n");
  for (const auto& c : cases) {
    layer_.create = [&](MVProjekt& form, const Value&, const Value&) {
      form.oEmask = lang::eval("FormsTestEmask3():new()");
      lang::objectSet(form.oEmask, "aEingabeFelder", lang::eval(c.fields));
    };
    installWindowLayer(layer_);
    QXPROJEKT(Value("E.MSK"));
    EXPECT_EQ(looped.nEmaskStatus, c.status) << c.fields;
  }
}

TEST_F(Runner, BuildTimeGoesOnlyToACallerWhoAsksForIt) {
  writeMask("Z.MSK", "[HAUPTMASKE]\n");
  QXPROJEKT(Value("Z.MSK"));
  EXPECT_FALSE(lang::variableExists("cZeitAufbau"));
  lang::PrivateScope scope;
  lang::declarePrivate("cZeitAufbau", Value());
  QXPROJEKT(Value("Z.MSK"));
  Value t = lang::getVariable("cZeitAufbau");
  ASSERT_TRUE(t.isText());
  EXPECT_FALSE(t.text().empty());
  EXPECT_NE(t.text().front(), ' ');
}

TEST_F(Runner, InlineMaskTextRuns) {
  std::string text = crlf("[HAUPTMASKE]\nPOSSIZE = {{0,0},{10,5}}\nVARIABLEN = {1}\n") + std::string(90, ' ');
  inLoop = "{oProjekt:cProjINIDateiName, cDBIDatei}";
  QXPROJEKT(Value(text));
  EXPECT_EQ(Variable2Text(seen), "{\"[HAUPTMASKE]\",\"[HAUPTMASKE].DBI\"}");
}

}  // namespace
}  // namespace qx::forms
