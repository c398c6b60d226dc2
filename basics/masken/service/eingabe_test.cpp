/*
 * Checks the input dialog from its settings lookup through the quick-form frame to the merge of
 * the template into a form. The tests write settings and template masks into a test folder, choose
 * a variant through the public CP_START and then either evaluate expressions or call quickFormText
 * and mergeTemplate directly. The public AP_Projekt holds the loaded settings between calls, so it
 * has to be released whenever the settings file changes. Results are compared as section names in
 * order and as the raw lines of a section.
 */
#include "basics/masken/service/eingabe.h"

#include <gtest/gtest.h>

#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/service/service_testutil.h"
#include "platform/lang/eval.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::service {
namespace {

using test::ServiceTest;

// Clears AP_Projekt before and after each test, so that no test sees the settings another one
// loaded.
class InputDialog : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    lang::releasePublic("AP_Projekt");
  }
  void TearDown() override {
    lang::releasePublic("AP_Projekt");
    // Only the test of the quick-form frame opens this table, so it is closed just when its area
    // can be selected, and before the base fixture tears down.
    if (table::selectArea("SYSDAT")) table::closeArea();
    ServiceTest::TearDown();
  }
  void settings(const std::string& text) {
    write("c/QX5/PROG/QXPROJEKT.MSK", crlf(text));
    // Drops settings already loaded, so that the next lookup reads the file just written.
    lang::releasePublic("AP_Projekt");
  }
  void writeTemplate(const std::string& name, const std::string& text) { write("c/QX5/PROG/" + name, crlf(text)); }
  static std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
      // Expects bare line feeds: a text that already has CR LF would get a second CR.
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }
  // Section names of a mask array, joined by blanks.
  static std::string names(const Value& ini) {
    std::string out;
    for (const Value& s : ini.arr().items) out += (out.empty() ? "" : " ") + s.arr().items[0].text();
    return out;
  }
  static std::string lines(const Value& ini, const std::string& section) {
    std::string out;
    // Goes through all sections, so the lines of two with the same name would run together and a
    // doubled section would show up in the comparison.
    for (const Value& s : ini.arr().items) {
      if (s.arr().items[0].text() != section) continue;
      for (std::size_t i = 1; i < s.arr().items.size(); ++i) out += s.arr().items[i].text() + "|";
    }
    return out;
  }
  void openSysdat() {
    const std::string path = "K:\\QX5\\FIRMA1\\SYSDAT.DBF";
    // The name field is 30 characters wide and "Muster GmbH" shorter, which is why the title is
    // expected without trailing blanks.
    table::Table::create(path, {{"FIRMA_NAME", 'C', 30, 0}});
    table::WorkArea* a = table::useArea(true, "", path, "SYSDAT", false);
    a->append();
    a->put("FIRMA_NAME", Value("Muster GmbH"));
    a->commit();
    // Makes the new record current, since the title reads sysdat->firma_name from the record the
    // area stands on.
    a->goTop();
  }
};

// Variants 17 and 18 both have mode PDA, but only 17 has a key of its own: SCHRIFT-17 gives 11,
// while 18 falls to SCHRIFT-PDA and gives 9. The last two cases read keys that the settings text
// lacks, so their values come from defaults filled in on loading.
TEST_F(InputDialog, TouchSettingsFollowVariantAndMode) {
  settings(
      "[PARAMETER]\nSCHRIFT = 15\nSCHRIFT-PDA = 9\nSCHRIFT-17 = 11\nTOUCH = .F.\nNICHTS = nil\n"
      "[MODUS]\n17 = \"PDA\"\n18 = \"PDA\"\n19 = \"\"\n");
  struct Case {
    const char* start;
    const char* command;
    const char* result;
  } cases[] = {
      {"", "QxProjekt_Touch()", "\"\""},
      {"/MSKFORM=17", "QxProjekt_Touch()", "\"17\""},
      {"/D=K:/MSKFORM=17/X=1", "QxProjekt_Touch()", "\"17\""},
      {"/MSKFORM=17", "QxProjekt_Touch(\"SCHRIFT\",20)", "11"},  // the variant's own key wins
      {"/MSKFORM=18", "QxProjekt_Touch(\"SCHRIFT\",20)", "9"},   // then the mode's
      {"/MSKFORM=19", "QxProjekt_Touch(\"SCHRIFT\",20)", "15"},  // a variant without mode: the key
      {"", "QxProjekt_Touch(\"SCHRIFT\",20)", "15"},
      {"", "QxProjekt_Touch(\"FEHLT\")", "\"\""},
      {"", "QxProjekt_Touch(\"FEHLT\",20)", "20"},
      {"/MSKFORM=18", "QxProjekt_Touch(\"FEHLT\",20)", "20"},
      {"", "QxProjekt_Touch(\"TOUCH\",.T.)", ".f."},             // without variant: the value as it is
      {"/MSKFORM=18", "QxProjekt_Touch(\"TOUCH\",.T.)", ".t."},  // with a variant: empty gives the default
      {"", "QxProjekt_Touch(\"NICHTS\",5)", "5"},
      {"", "QxProjekt_Touch(\"NICHTS\")", "nil"},
      {"/MSKFORM=18", "QxProjekt_Touch(\"MODUS\")", "\"PDA\""},
      {"/MSKFORM=20", "QxProjekt_Touch(\"MODUS\")", "\"\""},
      {"", "QxProjekt_Touch(\"MODUS\",\"X\")", "\"X\""},
      {"", "INIFind(AP_Projekt,\"PARAMETER\",\"BROWSER-INVERT\")", "{.f.,6,20}"},
      {"", "INIFind(AP_Projekt,\"PARAMETER\",\"EMASK-FELD-FARBE\")", "{{10,6},{10,9},{10,4}}"},
  };
  for (const auto& c : cases) {
    // The settings stay loaded over all cases; only the start switch changes, so the variant has
    // to be read from CP_START at each call.
    setPublic("CP_START", Value(c.start));
    EXPECT_EQ(Variable2Text(lang::eval(c.command)), c.result) << c.start << " " << c.command;
  }
}

TEST_F(InputDialog, MissingSettingsMaskGivesTheDefaults) {
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_Touch(\"SCHRIFT\")")), "\"\"");
  EXPECT_EQ(Variable2Text(lang::eval("QxProjekt_Touch(\"SCHRIFT\",20)")), "20");
  // Reads AP_Projekt directly and so depends on the Touch calls above, which load the settings or
  // their defaults first.
  EXPECT_EQ(Variable2Text(lang::eval("INIFind(AP_Projekt,\"PARAMETER\",\"BROWSER-INVERT\")")), "{.f.,6,20}");
}

TEST_F(InputDialog, QuickFormIsFramedForTheTemplate) {
  // Has to come before the first quick form, which has no :TITLE and therefore looks up the
  // company name. The second form brings a title.
  openSysdat();
  // SCHRIFT stands before [FELD] and so becomes a line of HAUPTMASKE; EDIT is expected between the
  // two sections.
  Value ini = INIRead(quickFormText("SCHRIFT = 15\r\n[FELD]\r\nOBJEKT = \"SLE\""));
  EXPECT_EQ(names(ini), "HAUPTMASKE EDIT FELD");
  EXPECT_EQ(INIFindOhne(ini, Value("HAUPTMASKE"), "INIT"), "QxProjekt_Eingabe()");
  EXPECT_EQ(INIFindOhne(ini, Value("HAUPTMASKE"), "F10"), "\"ON\"");
  EXPECT_EQ(INIFindOhne(ini, Value("HAUPTMASKE"), ":VerAenderbar"), ".f.");
  EXPECT_EQ(INIFindOhne(ini, Value("HAUPTMASKE"), "SCHRIFT"), "QxProjekt_Touch(\"SCHRIFT\",15)");
  EXPECT_EQ(INIFindOhne(ini, Value("HAUPTMASKE"), "POSSIZE"), "QxProjekt_Touch(\"POSSIZE\",{{0,0},{75,16},\"/H/A/V\"})");
  EXPECT_EQ(INIFind(ini, Value("HAUPTMASKE"), ":TITLE").text(), "Eingabemaske  Muster GmbH");
  // Evaluated when the form reads them: the settings or the defaults.
  EXPECT_EQ(INIFind(ini, Value("HAUPTMASKE"), "SCHRIFT").asInt(), 15);
  EXPECT_EQ(Variable2Text(INIFind(ini, Value("HAUPTMASKE"), "POSSIZE")), "{{0,0},{75,16},\"/H/A/V\"}");

  ini = INIRead(quickFormText(":TITLE = \"Eigener\"\r\n"));
  EXPECT_EQ(INIFindOhne(ini, Value("HAUPTMASKE"), "SCHRIFT"), "QxProjekt_Touch(\"SCHRIFT\",20)");
  EXPECT_EQ(INIFind(ini, Value("HAUPTMASKE"), ":TITLE").text(), "Eigener");
}

// The plain and the _OFF section of PDA1 hold different values (C = 2 and C = 1), so the lines
// show which was taken. TASTATUR-CHAR and TASTATUR-PFEIL are left out on purpose of the check that
// missing sections still appear by name.
const char* kTemplate =
    "[HAUPTMASKE]\nVORLAGE = 1\nPB = \"VORLAGE-PB\"\n"
    "[ZUSATZ]\nSONSTIGES = {\"ALLE\"}\nSONSTIGES-KASSE = {\"KASSE\"}\nSONSTIGES-TASTATUR = {\"TAST\"}\n"
    "[STATUS]\nS = 1\n[PB]\nP = 1\n[*EDIT]\nE = 1\n[*EDIT-DISP]\nD = 1\n"
    "[TASTATUR]\nT = 1\n[TASTATUR-NUM]\nN = 1\n"
    "[TASTATURCHAR_PDA1_OFF]\nC = 1\n[TASTATURCHAR_PDA1]\nC = 2\n[TASTATURPFEIL_PDA1_OFF]\nF = 1\n";

TEST_F(InputDialog, HookMergesTheTemplate) {
  writeTemplate("QXPROJEKT_EINGABE_VORLAGE.MSK", kTemplate);
  // Switches the keyboard on for variant KASSE alone and gives PDA1 the mode PDA, so the two ways
  // to a keyboard are tested apart: KASSE by the setting, PDA1 by the marker file.
  settings("[PARAMETER]\nTASTATUR-KASSE = .T.\n[MODUS]\nPDA1 = \"PDA\"\n");
  struct Case {
    const char* what;
    const char* start;
    const char* form;
    bool marker;
    const char* names;
    const char* haupt;
  } cases[] = {
      {"without placeholder", "", "[HAUPTMASKE]\nA = 1\n[FELD]\nX = 1\n", false, "HAUPTMASKE STATUS PB FELD",
       "A = 1|VORLAGE = 1|PB = \"VORLAGE-PB\"|SONSTIGES={\"ALLE\"}|"},
      {"placeholder EDIT", "", "[HAUPTMASKE]\nPB = \"EIGEN\"\n[EDIT]\n[FELD]\nX = 1\n", false,
       "HAUPTMASKE STATUS PB *EDIT *EDIT-DISP FELD",
       "PB = \"EIGEN\"|VORLAGE = 1|PB = \"VORLAGE-PB\"|SONSTIGES={\"ALLE\"}|"},
      {"own guide lines kept", "", "[HAUPTMASKE]\n[ZUSATZ]\nSONSTIGES = {1}\n", false, "HAUPTMASKE STATUS PB ZUSATZ",
       "VORLAGE = 1|PB = \"VORLAGE-PB\"|"},
      {"variant with keyboard on", "/MSKFORM=KASSE", "[HAUPTMASKE]\n", false,
       "HAUPTMASKE TASTATUR TASTATUR-CHAR TASTATUR-NUM TASTATUR-PFEIL STATUS PB",
       "VORLAGE = 1|PB = \"VORLAGE-PB\"|SONSTIGES={\"KASSE\"}|"},
      {"PDA with marker file", "/MSKFORM=PDA1", "[HAUPTMASKE]\n", true,
       "HAUPTMASKE TASTATURCHAR_PDA1_OFF TASTATURPFEIL_PDA1_OFF STATUS PB",
       "VORLAGE = 1|PB = \"VORLAGE-PB\"|SONSTIGES={\"ALLE\"}|"},
      {"PDA without marker", "/MSKFORM=PDA1", "[HAUPTMASKE]\n", false, "HAUPTMASKE STATUS PB",
       "VORLAGE = 1|PB = \"VORLAGE-PB\"|SONSTIGES={\"ALLE\"}|"},
  };
  for (const auto& c : cases) {
    setPublic("CP_START", Value(c.start));
    // The marker of an earlier case would otherwise bring up the keyboard in "PDA without marker".
    std::filesystem::remove(native("c/QX5/TEMP/PDA_TASTATUR.OFF"));
    if (c.marker) write("c/QX5/TEMP/PDA_TASTATUR.OFF", "");
    Value ini = INIRead(crlf(c.form));
    mergeTemplate(ini, "", "KUNDE.MSK");
    EXPECT_EQ(names(ini), c.names) << c.what;
    EXPECT_EQ(lines(ini, "HAUPTMASKE"), c.haupt) << c.what;
    // MENU must carry the form's own PB where it has one, else the template's. The quotes belong
    // to the expected text because the line is copied unevaluated.
    const bool own = std::string(c.form).find("EIGEN") != std::string::npos;
    EXPECT_EQ(lines(ini, "PB"), std::string("P = 1|MENU=") + (own ? "\"EIGEN\"" : "\"VORLAGE-PB\"") + "|") << c.what;
    if (std::string(c.names).find("*EDIT") != std::string::npos) {
      EXPECT_EQ(lines(ini, "*EDIT"), "E = 1|");
    }
    if (c.marker) {
      EXPECT_EQ(lines(ini, "TASTATURCHAR_PDA1_OFF"), "C = 1|");
    }
  }
}

TEST_F(InputDialog, HookThroughInitOfTheForm) {
  // A missing template still gives the form its empty sections.
  Value self = test::newObject("QXTEST_SRVFORM");
  lang::objectSet(self, "aProjINI", INIRead(crlf("[HAUPTMASKE]\nINIT = QxProjekt_Eingabe()\n[FELD]\n")));
  // The hook takes no form as argument; it finds it through this variable, and would return
  // without merging if oSelf were not an object.
  lang::declarePrivate("oSelf", self);
  EXPECT_TRUE(lang::eval("QxProjekt_Eingabe()").isNil());
  // Read again from the object, to prove that the merged sections were stored there.
  Value ini = lang::objectGet(self, "aProjINI");
  EXPECT_EQ(names(ini), "HAUPTMASKE STATUS PB FELD");
  // Neither form nor template names a PB, so the menu line is present but empty.
  EXPECT_EQ(lines(ini, "PB"), "MENU=|");
}

TEST_F(InputDialog, DeveloperEntriesReopenTheFormUnderEachVariant) {
  setPublic("cQXVerzeichniss", Value("\\QX5\\DATEN\\"));  // the developer set-up
  settings("[PARAMETER]\nSCHRIFT = 15\nSCHRIFT-20 = {{0,0},{60,20}}\nSCHRIFT-PDA = 9\n");
  lang::eval("QxProjekt_Touch()");  // loads the settings mask
  Value ini = INIRead(crlf("[HAUPTMASKE]\nRECHTEMAUSMENU = {{\"Eigen\",'x()'}}\n"));
  mergeTemplate(ini, "", "KUNDE.MSK");
  // Set back before the first ASSERT, which would leave the test on failure and skip this line.
  setPublic("cQXVerzeichniss", Value("\\QX5\\FIRMA1\\"));
  Value menu = INIFind(ini, Value("HAUPTMASKE"), "RECHTEMAUSMENU");
  // The form's own entry plus SCHRIFT-20 and SCHRIFT-PDA; the plain SCHRIFT line has no hyphen and
  // gives no entry.
  ASSERT_EQ(menu.arr().items.size(), 3u);
  // The empty template name has been replaced by the default found, so the entry reopens with that
  // name. The command contains double quotes, hence the single quotes around its literal.
  EXPECT_EQ(Variable2Text(menu.arr().items[1]),
            "{\"Wir 20 = {{0,0},{60,20}}\",'QxProjekt_Eingabe(\"QXPROJEKT_EINGABE_VORLAGE.MSK\",\"20 = {{0,0},{60,20}}\",\"KUNDE.MSK\")'}");
  EXPECT_EQ(menu.arr().items[2].arr().items[0].text(), "Wir PDA = 9");
}

}  // namespace
}  // namespace qx::service
