// The mask designer's entry and its mask operations.
#include "basics/masken/menues/designer.h"

#include <filesystem>

#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

// Runs the designer's entry MENUGEN and its mask operations against small mask tables that the
// fixture fills afresh for every test. A test sets developer mode through cp_para where it needs
// it, places MASKCOPY on a header, scripts the keys and then makes the call; the script has to be
// set first, because the call uses it up before it returns. Results are read back from return
// codes, message boxes and the tables themselves. The operations also depend on privates such as
// cArt, which the tests declare beforehand.
Value schritte(std::initializer_list<Value> s) { return Value::array(s); }

class DesignerTest : public MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    // The copied text record in FindingANewNameAndTexts is expected to carry this day, there in
    // the form 20261218.
    setPublic("cp_datum", Value("18.12.2026"));
    setPublic("cp_para", Value(""));
    menu({.fart = "I", .menu = "SETUP  MENU", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    menu({.fart = "P", .menu = "SETUP  MENU", .pos = "  1", .text = "'T'", .eingabe = "T", .ausgabe = "T", .flg = 3});
    // Both questions get a single item reached with J, so a scripted "j" answers either of them
    // with yes.
    for (const char* m : {"LOESCHEN", "FALSCHE"}) {
      menu({.fart = "I", .menu = m, .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
      menu({.fart = "P", .menu = m, .pos = "  1", .text = "'Ja'", .eingabe = "J", .ausgabe = "JA", .flg = 4});
    }
    menu({.fart = "I", .menu = "KUNDEN", .text = "/K1", .eingabe = " 10", .ausgabe = " 60", .x = 2, .y = 5});
    // Eighth record appended, after three menus of two records and the KUNDEN header.
    // DeletingAPageBlanksItsKeysOnly goes to record 8 by number, so new records belong behind this
    // one.
    menu({.fart = "T", .menu = "KUNDEN", .pos = "  1", .text = "'Kunde'", .flg = 5, .x = 1, .y = 2});
    // A second page under the same name lets a test show that deleting page 1 leaves its neighbour
    // alone.
    menu({.fart = "T", .menu = "KUNDEN", .seite = "2", .pos = "  1", .text = "'Seite 2'", .flg = 7});
    menu({.art = "T", .fart = "T", .menu = "GRUSS", .text = "'Hallo'"});
  }
  void TearDown() override {
    // Not every test opens these aliases, so each one is closed only if it can be selected, and
    // before the base class takes its tables down.
    for (const char* alias : {"MASKCOPY", "EMASKCOPY"})
      if (table::selectArea(std::string_view(alias))) table::closeArea();
    MenuFenster::TearDown();
  }
  // MASKCOPY on the file of MENU, on the record of the key.
  static void kopieAuf(const std::string& key) {
    const table::KeepArea keep;
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXMENU', 'MASKCOPY', .T.)");
    // The index has to be attached before the seek below, which searches by the order's key and
    // not by record number.
    lang::eval("MASKCOPY->(ORDLISTADD('C:\\QX5\\PROG\\QXMENU.NTX'))");
    // The key is handed over in a private instead of being pasted into the expression, so no
    // character in it can disturb the quoting.
    lang::declarePrivate("cKey", Value(key));
    lang::eval("MASKCOPY->(DBSEEK(cKey))");
  }
  static std::size_t anzahl(const char* art, const char* fart, const char* maske, const char* seite = "1") {
    return MenuSaetze(art, fart, maske, seite).size();
  }
};

TEST_F(DesignerTest, OutsideDeveloperModeOnlyAMissingMaskIsReported) {
  // The seek finds nothing and leaves MENU off any matching record before the call; the second
  // half repeats the call after a seek that does match.
  lang::eval("MENU->(DBSEEK('MIGIBTSNICHT'))");
  EXPECT_EQ(MENUGEN("M", "GIBTSNICHT", "1"), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Maske M GIBTSNICHT 1");
  lang::eval("MENU->(DBSEEK('MIKUNDEN'))");
  EXPECT_EQ(MENUGEN("M", "KUNDEN", "1"), 0);
  EXPECT_EQ(dialogs::messageBoxes().size(), 1u) << "a mask that exists: nothing";
  EXPECT_EQ(table::areaByAlias("MASKCOPY"), nullptr);
  // The switch is recognised in capitals only, and it may stand behind other parameters:
  // "menugen=on" leaves the mode off, "X=1 MENUGEN=on" turns it on.
  setPublic("cp_para", Value("menugen=on"));
  EXPECT_FALSE(Entwicklermodus()) << "only in exactly this case";
  setPublic("cp_para", Value("X=1 MENUGEN=on"));
  EXPECT_TRUE(Entwicklermodus());
}

TEST_F(DesignerTest, AGivenMaskOpensThePainterInItsOwnWindow) {
  setPublic("cp_para", Value("MENUGEN=on"));
  lang::declarePrivate("aFenster");
  // The first step is evaluated while the painter is open and keeps its state in aFenster, because
  // the window no longer exists once MENUGEN returns. The 27 (Esc) then ends the painter.
  gui::driver::script(schritte({Value::array({Value("EVAL"), Value("aFenster := {oCrt:caption, oQXHaupt:FensterStatus, "
                                                                  "ALIAS(), cKopfTXT}")}),
                                Value(27)}));
  EXPECT_EQ(MENUGEN("M", "KUNDEN", "1"), 0);
  const auto& a = lang::getVariable("aFenster").arr().items;
  EXPECT_EQ(a[0].text(), "Menugen M  KUNDEN          #1");
  EXPECT_EQ(a[1].asInt(), 1) << "the text window is the main window: the designer menu is its popup";
  EXPECT_EQ(a[3].text(), "MENU");
  EXPECT_TRUE(gui::desktop()->childList().empty()) << "the window is gone";
  EXPECT_TRUE(lang::getVariable("oQXHaupt").isNil());
  EXPECT_EQ(table::areaByAlias("MASKCOPY"), nullptr);
  EXPECT_EQ(lang::eval("MENU->(FART + RTRIM(MENU))").text(), "IKUNDEN") << "menu stands on the header";
}

TEST_F(DesignerTest, ItsOwnEntryFieldFormIsRefused) {
  setPublic("cp_para", Value("MENUGEN=on"));
  // Developer mode is on here, so the refusal comes from the form's own name and not from the
  // mode.
  EXPECT_EQ(MENUGEN("E", "SETUP FELD E", "1"), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "\x8E" "ndern nicht M\x94" "glich !");
}

TEST_F(DesignerTest, DeletingAPageBlanksItsKeysOnly) {
  // An entry field under the same name as the menu: with cArt "M" the deletion must leave it,
  // although the names match.
  emask({.emask = "KUNDEN", .pos = "  1", .name = "KUNDE->NAME"});
  kopieAuf(MenuSchluessel("M", "I", "KUNDEN"));
  lang::declarePrivate("cArt", Value("M"));
  gui::driver::script(schritte({Value("j")}));
  EXPECT_EQ(mask_loesch(), 6);
  EXPECT_EQ(anzahl("M", "I", "KUNDEN"), 0u);
  EXPECT_EQ(anzahl("M", "T", "KUNDEN"), 0u);
  EXPECT_EQ(anzahl("M", "T", "KUNDEN", "2"), 1u) << "the other page stays";
  EXPECT_EQ(EmaskSaetze("KUNDEN").size(), 1u) << "a menu has no fields to delete";
  EXPECT_EQ(lang::eval("MENU->(DBGOTO(8), RTRIM(TEXT))").text(), "'Kunde'") << "the record keeps its text";
  // Seventeen blanks are ART and FART with one character each and fifteen for MENU. Deleting
  // empties the key fields and leaves the record in the file.
  EXPECT_EQ(lang::eval("MENU->(DBGOTO(8), ART + FART + MENU)").text(), std::string(17, ' '));
}

TEST_F(DesignerTest, DeletingIsAskedAndProtectedMasksStay) {
  menu({.art = "E", .fart = "I", .menu = "SCHUTZ", .text = "/T<x/T> <S>"});
  emask({.emask = "SCHUTZ", .pos = "  1", .name = "A"});
  kopieAuf("EISCHUTZ");
  lang::declarePrivate("cArt", Value("E"));
  // Confirmed with "j" although the mask is protected, so the 0 below can only come from the <S>
  // in the header text, not from a missing answer.
  gui::driver::script(schritte({Value("j")}));
  EXPECT_EQ(mask_loesch(), 0) << "<S>";
  gui::driver::script(schritte({Value(27)}));
  EXPECT_EQ(mask_loesch(), 0) << "not confirmed";
  EXPECT_EQ(anzahl("E", "I", "SCHUTZ"), 1u);
  menu({.art = "E", .fart = "I", .menu = "WEG"});
  emask({.emask = "WEG", .pos = "  1", .name = "A"});
  // MASKCOPY is a second opening of the same file, so it finds the header appended just above
  // without being opened again.
  lang::eval("MASKCOPY->(DBSEEK('EIWEG'))");
  gui::driver::script(schritte({Value("j")}));
  EXPECT_EQ(mask_loesch(), 6);
  EXPECT_TRUE(EmaskSaetze("WEG").empty()) << "an entry mask's fields go with it";
  EXPECT_EQ(EmaskSaetze("SCHUTZ").size(), 1u);
}

TEST_F(DesignerTest, FindingANewNameAndTexts) {
  kopieAuf("MIKUNDEN");
  lang::declarePrivate("cArt", Value("M"));
  lang::declarePrivate("cMName");
  lang::declarePrivate("cSuche");
  EXPECT_EQ(mask_suche(), 7) << "an empty search text finds the first header of the type";
  EXPECT_EQ(lang::eval("MASKCOPY->(FART)").text(), "I");
  // No mask of type D exists in these tables, so the same search now has to end in the FALSCHE
  // question.
  lang::setVariable("cArt", Value("D"));
  // The search form is not in these tables: the entry mask runner reports
  // the missing mask (Esc), then FALSCHE is answered.
  gui::driver::script(schritte({Value(27), Value("j")}));
  EXPECT_EQ(mask_suche(), 0) << "no display mask: FALSCHE";
  gui::driver::script(schritte({Value(27), Value("j")}));
  // Taken directly before mask_neu: an unchanged record count proves that the abandoned name left
  // no empty record behind.
  const auto vorher = lang::eval("MENU->(LASTREC())").asInt();
  EXPECT_EQ(mask_neu(), 0) << "no name typed: FALSCHE";
  EXPECT_EQ(lang::eval("MENU->(LASTREC())").asInt(), vorher);
  EXPECT_EQ(mask_Stdcopy(), 0);

  lang::eval("MASKCOPY->(DBSEEK('TTGRUSS'))");
  // SETUP_TXT takes key codes: 28 is F1 (copy), -4 is F5 (blank) and 13 is Enter, which returns 0
  // here.
  EXPECT_EQ(SETUP_TXT(28), 6);
  const std::vector<MenuSatz> t = MenuSaetze("T", "T", "GRUSS", "");
  ASSERT_EQ(t.size(), 2u) << "F1: a copy";
  // The original has no date, hence eight blanks, and the copy has the day of cp_datum. Joining
  // the two also fixes that the original comes first.
  EXPECT_EQ(t[0].datum + t[1].datum, "        20261218");
  EXPECT_EQ(SETUP_TXT(-4), 1);
  EXPECT_EQ(MenuSaetze("T", "T", "GRUSS", "").size(), 1u) << "F5 blanks the record";
  EXPECT_EQ(SETUP_TXT(13), 0);
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

TEST_F(DesignerTest, ItsOwnMasksComeFromTheDeveloperDirectoryWhenMissing) {
  setPublic("cp_para", Value("MENUGEN=on"));
  std::filesystem::create_directories(native("k/QX5/WIR"));
  // Both directories get empty tables with the same indexes, and only WIR gets the records of
  // MODUL MENU C. Whatever FIRMA1 holds of that mask after MENUGEN must therefore have been
  // copied.
  for (const char* dir : {"K:\\QX5\\WIR\\", "K:\\QX5\\FIRMA1\\"}) {
    const table::KeepArea keep;
    const std::string d(dir);
    lang::eval("DBCREATE('" + d + "QXMENU', " + kMenuStruktur + ")");
    // Opened exclusively (.F.) to build the index, and closed again below so that the copy can
    // open the files itself.
    lang::eval("DBUSEAREA(.T., , '" + d + "QXMENU', 'X1', .F.)");
    lang::eval("X1->(ORDCREATE('" + d + "QXMENU', , 'ART+FART+MENU+SEITE+POS'))");
    if (d.find("WIR") != std::string::npos)
      lang::eval("X1->(DBAPPEND(), ART := 'E', FART := 'I', MENU := 'MODUL MENU C', SEITE := '1', DBUNLOCK())");
    lang::eval("X1->(DBCLOSEAREA())");
    lang::eval("DBCREATE('" + d + "QXEMASK', " + kEmaskStruktur + ")");
    lang::eval("DBUSEAREA(.T., , '" + d + "QXEMASK', 'X2', .F.)");
    lang::eval("X2->(ORDCREATE('" + d + "QXEMASK', , 'ART+EMASK+SEITE+POS'))");
    if (d.find("WIR") != std::string::npos)
      lang::eval("X2->(DBAPPEND(), ART := 'P', EMASK := 'MODUL MENU C', SEITE := '1', NAME := 'cKdVon', DBUNLOCK())");
    lang::eval("X2->(DBCLOSEAREA())");
  }
  // One answer for each message box expected at the end; the two sevens have to change together.
  for (int i = 0; i < 7; ++i) dialogs::scriptMsgBoxAnswer(Value(1));  // the masks the directory lacks
  gui::driver::script(schritte({Value(27)}));
  EXPECT_EQ(MENUGEN("M", "KUNDEN", "1"), 0);
  lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXEMASK', 'X2', .T.)");
  EXPECT_EQ(lang::eval("X2->(RTRIM(EMASK) + '/' + RTRIM(NAME))").text(), "MODUL MENU C/cKdVon");
  lang::eval("X2->(DBCLOSEAREA())");
  EXPECT_EQ(dialogs::messageBoxes().size(), 7u) << "the other masks of both groups are reported missing";
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

// In developer mode a missing mask starts the designer, whose own forms are
// masks as well: with them missing too, the designer reports the missing
// form instead of starting itself again without end.
TEST_F(DesignerTest, AMissingFormOfTheDesignerIsReportedNotDesignedAgain) {
  setPublic("cp_para", Value("MENUGEN=on"));
  // More Escapes than a single form needs, so that every form which opens on the way can be left.
  std::vector<Value> esc(12, Value(27));
  gui::driver::script(Value::array(esc));
  lang::callFunction("QXEMASK", {Value("FEHLT")});
  const Value log = lang::callFunction("GuiTestLog", {});
  bool gemeldet = false;
  // One line naming a missing mask of type E is enough; the position in the log and the number of
  // such lines do not matter.
  for (const Value& t : log.arr().items) gemeldet = gemeldet || t.text().find("Maske E") != std::string::npos;
  EXPECT_TRUE(gemeldet) << gui::dumpValue(log);
  setPublic("cp_para", Value(""));
}

}  // namespace
}  // namespace qx::menues::test
