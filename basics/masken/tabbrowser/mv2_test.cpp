// The tile view's mask generator: page and tile sections, placement
// markers, helper lines, tile registration lines, parts renamed, the
// freshness of the generated masks and the bad definition files.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "basics/function/helpers/fortschritt.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/event.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::tabbrowser {
namespace {

using lang::Value;
namespace fs = std::filesystem;

// The template: the generated mask keeps [HAUPTMASKE] and [COMM] in place, while [SEITE] becomes
// SEITE1 with its tiles placed directly behind it, so the order of the sections here shows up in
// the expected name lists.
const char* kStru =
    "[HAUPTMASKE]\r\nOBJEKT = \"QXDIALOG\"\r\nMV-EDITCOMM = {}\r\n"
    "[SEITE]\r\nOBJEKT = \"AREA\"\r\n"
    "[COMM]\r\nOBJEKT = \"KNOPF\"\r\n";

// Each entry of the tile lists tries one spelling: plain names, the bare word "zl", "/ALL", an own
// marker after a blank and an own position in braces. "[adresse]" matches no section because names
// are compared with their case, and it raises the message box the tests answer. [TAIL] stands
// behind [ENDE] to show that later sections are carried over.
const char* kInfo =
    "[PARAMETER]\r\n"
    "MV-ALIAS = \"MVDEMO\"\r\n"
    "MV-INDEXORDER = 2\r\n"
    "KACHEL-SIZE = {40, 10, \"\"}\r\n"
    "MV-FORM-5 = {{\"Seite 1\", \"1\", \"\", NIL, {\"[ADRESSE]\", \"[BANK]\", \"zl\", \"[NOTIZ]/ALL\", \"[adresse]\"}}}\r\n"
    "MV-FORM-6 = {{\"A\", \"1\", \"\", NIL, {\"[ADRESSE] |xFUSS\", '[BANK]{{1,2},{3,4},\"/D\"}', \"ohne\"}}}\r\n"
    ":TITLE = \"Demo\"\r\n"
    "[ADRESSE]\r\n"
    "OBJEKT = \"AREA\"\r\n"
    "KEYBOARD = {\"F5\", \"oMV2:Steuerung()\"}\r\n"
    "MV-REFRESH = {oMV2:ReFresh(\"ADRESSE-NAME\")}\r\n"
    "MV-EDIT = \"ON\"\r\n"
    "[ADRESSE-NAME]\r\n"
    "CAPTION = [ADRESSE-ORT]\r\n"
    "[BANK]\r\n"
    "OBJEKT = \"AREA\"\r\n"
    "MV-EDIT-REFRESH = Projekt_RefreshObjekt(\"BANK-KONTO\")\r\n"
    "[NOTIZ]\r\n"
    "OBJEKT = \"AREA\"\r\n"
    "[ENDE]\r\n"
    "[TAIL]\r\nX = 1\r\n";

// Each test starts from freshly written definitions, so it may change or delete them freely. put()
// and mask() are the two ends of a run, with generate() in between.
class Mv2Gen : public forms::test::RealBuildersFormTest {
 protected:
  void SetUp() override {
    RealBuildersFormTest::SetUp();
    dir = native("c/QX5/PROG");
    put("STRU.MV2", kStru);
    put("INFO.MV2", kInfo);
    scope = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    // The scope goes first, undoing SetUp in reverse, so the private variables end while the base
    // fixture still stands.
    scope.reset();
    RealBuildersFormTest::TearDown();
  }
  void put(const std::string& name, const std::string& text) { write("c/QX5/PROG/" + name, text); }
  // The same directory as put() writes to, under the name the program uses. It is passed without
  // extension for the definitions; generate() and mask() append the mask's ending themselves.
  std::string base(const std::string& n) { return "C:\\QX5\\PROG\\" + n; }
  // With message boxes to answer the generation runs unattended, so that
  // no progress window (a thread of its own) can take the answers.
  void generate(const std::string& form = "5", int boxes = 0) {
    // One Enter for each expected message box; a box beyond the count would find no key waiting.
    std::vector<Value> keys(static_cast<std::size_t>(boxes), Value(gui::key::kEnter));
    if (boxes) gui::driver::script(Value::array(keys));
    setOhneBenutzer(boxes > 0 ? std::optional<bool>(true) : std::nullopt);
    // Resets the unattended setting even when the evaluation below throws, so that it does not
    // leak into the next test.
    struct Back {
      ~Back() { setOhneBenutzer(std::nullopt); }
    } back;
    lang::setVariable("oGen", lang::eval("MV2():New()"));
    lang::setVariable("cI", Value(base("INFO")));
    lang::setVariable("cS", Value(base("STRU")));
    lang::setVariable("cM", Value(base("INFO") + "_MV2_FORM" + form + ".MSK"));
    lang::eval("oGen:createMSK(cI, cS, cM)");
  }
  Value mask(const std::string& form) { return INIRead(base("INFO") + "_MV2_FORM" + form + ".MSK"); }
  // Section names in file order; a section is an array whose first item is its name. Comparing the
  // whole list therefore checks order as well as presence.
  std::vector<std::string> names(const Value& ini) {
    std::vector<std::string> r;
    for (const Value& s : ini.arr().items) r.push_back(s.arr().items[0].text());
    return r;
  }
  fs::path dir;
  std::unique_ptr<lang::PrivateScope> scope;
};

TEST_F(Mv2Gen, PagesTilesAndPartsInPlaceOfTheTemplate) {
  generate("5", 1);
  ASSERT_TRUE(fs::exists(dir / "INFO_MV2_FORM5.MSK"));
  ASSERT_TRUE(fs::exists(dir / "INFO_MV2_FORM6.MSK"));
  // Form numbers start at 0, but a mask is written just for those with an MV-FORM line.
  EXPECT_FALSE(fs::exists(dir / "INFO_MV2_FORM0.MSK"));  // no MV-FORM-0
  const Value m = mask("5");
  EXPECT_EQ(names(m), (std::vector<std::string>{"HAUPTMASKE", "SEITE1", "SEITE1-KACHEL_ADRESSE",
                                                "SEITE1-KACHEL_ADRESSE-NAME", "SEITE1-KACHEL_BANK",
                                                "SEITE1-KACHEL_NOTIZ", "COMM", "MENU", "ENDE", "TAIL",
                                                "EDIT_REFRESH"}))
      << "the lower-case [adresse] is no tile";
  EXPECT_NE(lang::eval("Array2Text(GuiTestLog())").text().find("Kachel [adresse] nicht vorhanden !"), std::string::npos)
      << lang::eval("Array2Text(GuiTestLog())").text();
  const Value S1("SEITE1");
  EXPECT_EQ(INIFindOhne(m, S1, "VERDECKT"), "oMV2:nAktSeite= 1");
  EXPECT_EQ(INIFindOhne(m, S1, "SONSTIGES"),
            "{.T.,{\"|yKachel0\",0.1},{\"|yENDE /VONRECHTS\",0.3},{\"|yKachel1\",40},{\"|yKachel2\",80},"
            "{\"|yKachel3\",120},{\"|xKachel0\",0.1},{\"|xKachel1\",10},{\"|xKachel2\",20},{\"|xKachel3\",30}}");
  // The key line and the refresh of a tile are collected on its page, and names inside the refresh
  // get the page and tile prefix.
  EXPECT_EQ(INIFindOhne(m, S1, "MV-KEYBOARD"), "{{\"F5\", \"oMV2:Steuerung()\"}}");
  EXPECT_EQ(INIFindOhne(m, S1, "MV-REFRESH"), "{oMV2:ReFresh(\"SEITE1-KACHEL_ADRESSE-NAME\")}");
  const Value A("SEITE1-KACHEL_ADRESSE");
  // Tiles in one row share the x markers and advance in y: the first spans yKachel0 to yKachel1,
  // the second yKachel1 to yKachel2.
  EXPECT_EQ(INIFindOhne(m, A, "POSSIZE"), "{{0,0},{0,0},\" |yKachel0 |>yKachel1 |xKachel1 |>xKachel0\"}");
  EXPECT_EQ(INIFindOhne(m, Value("SEITE1-KACHEL_BANK"), "POSSIZE"),
            "{{0,0},{0,0},\" |yKachel1 |>yKachel2 |xKachel1 |>xKachel0\"}");
  // "/ALL" leaves the tile without any marker.
  EXPECT_EQ(INIFindOhne(m, Value("SEITE1-KACHEL_NOTIZ"), "POSSIZE"), "{{0,0},{0,0},\"\"}");
  // The tile keeps its first entry line; its key line is emptied, its refresh moved.
  EXPECT_EQ(INIFindOhne(m, A, "OBJEKT"), "\"AREA\"");
  EXPECT_EQ(INIFindOhne(m, A, "MV-REFRESH"), "");
  // The registration line carries the tile's name, its number and its MV-EDIT value. [NOTIZ] has
  // no MV-EDIT, so its last argument stays empty; it is number 3 although "zl" stands before it,
  // because "zl" is not counted.
  EXPECT_EQ(INIFindOhne(m, A, "VAR"), "oMv2:LoadKachel(oSelf,[\"ADRESSE\"], 1,\"ON\")");
  EXPECT_EQ(INIFindOhne(m, Value("SEITE1-KACHEL_NOTIZ"), "VAR"), "oMv2:LoadKachel(oSelf,[\"NOTIZ\"], 3,)");
  // The reference is renamed although the definition has no [ADRESSE-ORT] section: the prefix
  // decides, not the existence of the part.
  EXPECT_EQ(INIFindOhne(m, Value("SEITE1-KACHEL_ADRESSE-NAME"), "CAPTION"), "[SEITE1-KACHEL_ADRESSE-ORT]");
  const Value H("HAUPTMASKE");
  EXPECT_EQ(INIFind(m, H, "MV-ALIAS").text(), "MVDEMO");
  EXPECT_EQ(INIFindNum(m, H, "MV-INDEXORDER").asInt(), 2);
  EXPECT_EQ(INIFindNum(m, H, "MV-MAXSEITE").asInt(), 1);
  EXPECT_EQ(INIFind(m, H, "MV-FORM").text(), "5");
  EXPECT_EQ(INIFindOhne(m, H, ":TITLE"), "\"Demo\"");
  const Value menu = INIFind(m, Value("MENU"), "MV2-MENU");
  ASSERT_TRUE(menu.isArray());
  ASSERT_EQ(menu.arr().items.size(), 1u);
  EXPECT_EQ(menu.arr().items[0].arr().items[0].text(), "Seite 1");
  EXPECT_EQ(INIFindOhne(m, Value("TAIL"), "X"), "1");
  // MV-EDIT-REFRESH lines are gathered in one section of their own, keyed by KACHEL_ and the
  // tile's name, with the names inside renamed too.
  EXPECT_EQ(INIFindOhne(m, Value("EDIT_REFRESH"), "KACHEL_BANK"), "Projekt_RefreshObjekt(\"SEITE1-KACHEL_BANK-KONTO\")");
}

TEST_F(Mv2Gen, OwnMarkersAndOwnPossizeAreKept) {
  generate("6", 1);
  const Value m = mask("6");
  // The tile brings its own x marker, so the generator adds the other three and leaves out
  // xKachel1.
  EXPECT_EQ(INIFindOhne(m, Value("SEITE1-KACHEL_ADRESSE"), "POSSIZE"),
            "{{0,0},{0,0},\" |xFUSS |yKachel0 |>yKachel1 |>xKachel0\"}");
  // A position given in braces replaces the generated one entirely.
  EXPECT_EQ(INIFindOhne(m, Value("SEITE1-KACHEL_BANK"), "POSSIZE"), "{{1,2},{3,4},\"/D\"}");
}

TEST_F(Mv2Gen, RegeneratesOnlyWhenADefinitionIsNotOlder) {
  generate("5", 1);
  const auto first = fs::last_write_time(dir / "INFO_MV2_FORM5.MSK");
  // The one-section mask acts as a tell-tale: if [X] survives the next run, nothing was generated.
  put("INFO_MV2_FORM5.MSK", "[X]\r\n");  // newer than both definitions: kept
  generate();
  EXPECT_EQ(names(mask("5")), (std::vector<std::string>{"X"}));
  // An edit right after the generation (the same second) still regenerates.
  put("INFO.MV2", kInfo);
  generate("5", 1);
  // Eleven sections is the full list of the first test, so the tell-tale mask has been replaced.
  EXPECT_EQ(names(mask("5")).size(), 11u);
  (void)first;
}

// The generation shows the small progress window "Aktualisiere Masken",
// counts one step per form number 0 to 20 and closes it; an up-to-date mask
// opens no window.
TEST_F(Mv2Gen, ProgressWindowCountsTheFormNumbersAndCloses) {
  // Cuts the 13 characters of the unknown tile out of the list. Without it no box appears, so the
  // run needs no unattended setting, which would suppress the progress window.
  put("INFO.MV2", std::string(kInfo).replace(std::string(kInfo).find(", \"[adresse]\""), 13, ""));
  // A window from an earlier test may still be remembered; comparing the objects tells it from the
  // new one.
  const Value before = fortschritt::letzteMini();
  generate("5");
  const Value shown = fortschritt::letzteMini();
  ASSERT_TRUE(shown.isObject());
  ASSERT_FALSE(before.isObject() && before.object() == shown.object()) << "no progress window";
  std::shared_ptr<QxProgress> p = progressOf(shown);
  ASSERT_TRUE(p);
  {
    // The window runs in a thread of its own, so its fields are read under its lock.
    std::lock_guard lock(p->mutex());
    EXPECT_EQ(p->nMax.asInt(), 20);
    // Form numbers 0 to 20 inclusive make 21 steps against a maximum of 20.
    EXPECT_EQ(p->nAnz2.asInt(), 21);
    EXPECT_EQ(p->cText.text(), "Aktualisiere Masken");
  }
  EXPECT_TRUE(p->beendet());
  generate();
  EXPECT_EQ(fortschritt::letzteMini().object(), shown.object()) << "a window for an up-to-date mask";
}

TEST_F(Mv2Gen, MissingDefinitionGeneratesNothing) {
  fs::remove(dir / "STRU.MV2");
  generate("5", 1);
  EXPECT_FALSE(fs::exists(dir / "INFO_MV2_FORM5.MSK"));
  EXPECT_NE(lang::eval("Array2Text(GuiTestLog())").text().find("STRU.MV2 nicht vorhanden !"), std::string::npos)
      << lang::eval("Array2Text(GuiTestLog())").text();
}

TEST_F(Mv2Gen, LoadKachelRegistersTheTile) {
  lang::setVariable("oGen", lang::eval("MV2():New()"));
  // The brackets are string delimiters in this language, so the quotes inside belong to the text
  // and the registered name is "ADRESSE" with its quotes. The first argument may be a plain number
  // here.
  lang::eval("oGen:LoadKachel(1, [\"ADRESSE\"], 1, \"ON\")");
  const Value list = lang::eval("oGen:aAlleKachel");
  ASSERT_EQ(list.arr().items.size(), 1u);
  EXPECT_EQ(list.arr().items[0].arr().items[1].text(), "\"ADRESSE\"");
  EXPECT_EQ(list.arr().items[0].arr().items[2].text(), "ON");
}

}  // namespace
}  // namespace qx::tabbrowser
