// The browser wizard run headless through Desg_CreateBrowser and its form
// QXPROJEKT_BROWSER.MSK with the installation's templates: a save without
// an import, an import from a mask file whose result the form runtime
// runs as a record list, and the failures that keep the mask as it was (a
// missing template, a failed import, a colour closed without a choice).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer_testutil.h"
#include "platform/table/workarea.h"

namespace qx::designer::test {
namespace {

using lang::Value;

class DesignerWizard : public Designer {
 protected:
  void SetUp() override {
    Designer::SetUp();
    for (const char* m : {"QXPROJEKT_BROWSER.MSK", "QXPROJEKT_MUSTER_BROWSER1.MSK", "QXPROJEKT_MUSTER_BROWSER2.MSK",
                          "QXPROJEKT_MUSTER_BROWSER3.MSK"})
      writeMask(m, os::test::readFile(std::string(QX_SOURCE_DIR) + "/demo/QX5/" + m));
    lang::eval("DBCREATE('C:\\QX5\\TEMP\\SUCHDEMO', {{'NAME','C',30,0},{'ORT','C',20,0}})");
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\TEMP\\SUCHDEMO', 'SUCHDEMO', .T.)");
    for (const char* n : {"Adler", "Berger", "Cramer"})
      lang::eval(std::string("SUCHDEMO->(DBAPPEND()), SUCHDEMO->NAME := '") + n + "', SUCHDEMO->ORT := 'Erfurt'");
    lang::eval("SUCHDEMO->(DBCOMMIT()), SUCHDEMO->(DBUNLOCK())");
  }
  static Value step(const std::string& expr) { return Value::array({Value("EVAL"), Value(expr)}); }
  static Value noteHere(const std::string& expr) { return step("cSeen := cSeen + " + expr + " + ' '"); }
  static Value click(const char* rubric) { return Value::array({Value("CLICK"), Value(rubric)}); }
  std::string wizard(std::vector<Value> steps) {
    steps.push_back(Value(27));
    gui::driver::script(Value::array(steps));
    try {
      lang::eval("Desg_CreateBrowser('QXBRTEST.MSK', '')");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << lang::getVariable("cSeen").text() << " " << errorLog();
    }
    return lang::getVariable("cSeen").text();
  }
  std::string file(const std::string& name) { return os::test::readFile(native("c/QX5/PROG/" + name)); }
  std::vector<std::string> shown() {
    std::vector<std::string> out;
    const Value log = lang::eval("GuiTestLog()");
    for (const Value& t : log.arr().items)
      if (t.isText()) out.push_back(t.text());
    return out;
  }
};

std::string keyOf(const Value& ini, const char* section, const char* k) { return INIFindOhne(ini, Value(section), k); }
bool hasSection(const Value& ini, const char* section) {
  for (const Value& s : ini.arr().items)
    if (s.arr().items[0].text() == section) return true;
  return false;
}

TEST_F(DesignerWizard, SavingWithoutAnImportWritesTheTemplateWithTheWizardsValues) {
  os::test::inFreshProcess([&] {
    wizard({click("BSPEICHERN"), click("BSPEICHERN")});
    const Value m = INIRead(file("QXBRTEST.MSK"));
    EXPECT_EQ(keyOf(m, "HAUPTMASKE", "POSSIZE"), "{{0,0},{50,30},\"/V/H/A\"}");
    EXPECT_EQ(keyOf(m, "HAUPTMASKE", "SCHRIFT"), "1");
    EXPECT_EQ(keyOf(m, "HAUPTMASKE", ":TITLE"), "\"3\"");
    EXPECT_EQ(keyOf(m, "BROWSER", "INDEXORDER"), "1");
    EXPECT_EQ(keyOf(m, "BROWSER", "POS-OBEN"), "\"\"");
    EXPECT_EQ(keyOf(m, "BROWSER", "POS-UNTEN"), "\"BEFEHLE\"");
    EXPECT_EQ(keyOf(m, "BROWSER", "REFRESH-OBJEKTE"), "\"\"");
    for (const char* s : {"BEFEHLE-01", "BEFEHLE-02", "ZUSATZ", "ZUSATZ-01", "ZUSATZ-02", "FUSS", "FUSS-01"})
      EXPECT_FALSE(hasSection(m, s)) << s;
    // The second save deleted nothing more: the kept sections are there.
    for (const char* s : {"KOPF", "KOPF-FBEFEHLE", "BEFEHLE", "BROWSER", "BROWSER-DISPLAY-DATEN-POS"})
      EXPECT_TRUE(hasSection(m, s)) << s;
  });
}

TEST_F(DesignerWizard, AnImportedMaskRunsAsARecordListAndFailuresKeepTheMask) {
  os::test::inFreshProcess([&] {
    const std::string seen = wizard({
        // Import from the kind-1 template itself into the kind-1 template.
        step("cBrowserImport := 'QXPROJEKT_MUSTER_BROWSER1.MSK', cBrowserArt := '1', cBrowserTitel := 'Orte '"),
        click("BIMPORT"), noteHere("cBrowserAlias + '|' + cBrowserOpenRubrik"),
        step("nBrowserIndexOrder := 0"), click("BSPEICHERN"),
        // A mask file that is no mask: the message, the mask as it was.
        step("cBrowserImport := 'FEHLT.MSK', aVorher := aBrowserINI"), click("BIMPORT"), Value(13),
        noteHere("IIF(aVorher == aBrowserINI, 'behalten', 'ersetzt')"),
        // A kind without a template: the message, nothing written.
        step("cBrowserArt := '7'"), click("BIMPORT"), Value(13),
        noteHere("IIF(aVorher == aBrowserINI, 'behalten', 'ersetzt')"),
        // The header colour closed without a choice: nothing stored.
        click("BFARBE"), Value(27), noteHere("INIFindOhne(aBrowserINI, 'BROWSER-DISPLAY-DATEN-KOPF', 'FARBE')"),
    });
    EXPECT_EQ(seen, "SUCHDEMO|QXSUCHDEMO behalten behalten 7 ") << errorLog();
    const std::vector<std::string> texts = shown();
    auto said = [&](const std::string& s) {
      for (const auto& t : texts)
        if (t.find(s) != std::string::npos) return true;
      return false;
    };
    EXPECT_TRUE(said("FEHLT.MSK nicht gefunden !")) << testing::PrintToString(texts);
    EXPECT_TRUE(said("QXPROJEKT_MUSTER_BROWSER7.MSK fehlt")) << testing::PrintToString(texts);
    const Value m = INIRead(file("QXBRTEST.MSK"));
    EXPECT_EQ(keyOf(m, "HAUPTMASKE", ":TITLE"), "\"Orte 1\"");
    EXPECT_EQ(keyOf(m, "BROWSER", "ALIAS"), "\"SUCHDEMO\"");
    EXPECT_EQ(keyOf(m, "BROWSER", "POS-OBEN"), "\"KOPF\"");
    // The form runtime runs the written mask: its rows show the records.
    lang::declarePublic("cListe", Value(""));
    lang::eval("SUCHDEMO->(DBGOTOP())");
    gui::driver::script(Value::array({step("cListe := GuiTestDump()"), Value(27)}));
    try {
      lang::eval("QXPROJEKT('QXBRTEST.MSK')");
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what() << " " << errorLog() << file("QXBRTEST.MSK");
    }
    const std::string dump = lang::getVariable("cListe").text();
    EXPECT_NE(dump.find("Adler"), std::string::npos) << dump << errorLog();
    EXPECT_NE(dump.find("Cramer"), std::string::npos) << dump;
    EXPECT_NE(dump.find("caption=\"Name\""), std::string::npos) << dump;
  });
}

}  // namespace
}  // namespace qx::designer::test
