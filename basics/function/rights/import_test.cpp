// The mask import into the company rights tables, from each kind of
// definition data, on small fixture tables.
#include "basics/function/rights/import.h"

#include <gtest/gtest.h>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "basics/function/rights/rechte_literal.h"
#include "basics/function/rights/rechte_testutil.h"
#include "platform/lang/vars.h"
#include "platform/table/workarea.h"

namespace qx {
namespace {

using lang::Value;

// The fixture yields two companies and two usable owners, so each command that gets through makes
// four rows. The expected counts and order numbers in the tests rest on this.
class MaskImport : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    // The index expressions here and for SPPOS must match the order in which the import joins its
    // seek keys; otherwise a repeated import would not find its own rows.
    makeTable("QXSP_K", test::spKopfFields(), {"ART+NAME+FART"}, "SPKOPF");
    makeTable("QXSP_P", test::spPosFields(), {"FIRMA+KEY1+KEY2+ART+NAME+FART+BEFEHL"}, "SPPOS");
    table::WorkArea& g = makeTable("QXSP_GR", test::spGrFields(), {"KEY1+KEY2"}, "SPGR");
    // Only M and 007 count as owners: the third record has neither G nor U as key1, and group V
    // has no name.
    fill(g, {{Value("G"), Value("M"), Value("Mitarbeiter")},
             {Value("U"), Value("007"), Value("Anna")},
             {Value("1"), Value("B"), Value("entfernt")},
             {Value("G"), Value("V"), Value("")}});
    // The two records appear in the rows as companies " 1" and " 2".
    table::WorkArea& f = makeTable("QXFIRMA", {{"NAME", 'C', 10, 0}}, {}, "FIRMA");
    fill(f, {{Value("Eins")}, {Value("Zwei")}});
    table::WorkArea& m = makeTable("QXMENU",
                                   {{"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"MENU", 'C', 15, 0}, {"SEITE", 'C', 1, 0},
                                    {"TEXT", 'C', 30, 0}, {"AUSGABE", 'C', 10, 0}, {"EINGABE", 'C', 10, 0},
                                    {"FLG", 'N', 3, 0}},
                                   {"ART+FART+MENU+SEITE"}, "menu");
    // Of these four records two give rows for FI BUCH. The chr(27) caption is left out, and FI
    // BUCHX checks that a longer name with the same beginning is not taken along. Commands are
    // stored in lower case here and expected in upper case.
    fill(m, {{Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("'Neu'"), Value("neu "), Value(""), Value(0)},
             {Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("chr(27)"), Value("esc"), Value(""), Value(0)},
             {Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("'Suchen'"), Value("such"), Value(""), Value(0)},
             {Value("S"), Value("M"), Value("FI BUCHX"), Value("1"), Value("'Fremd'"), Value("x"), Value(""), Value(0)}});
    kept_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{"oProjekt"});
  }
  void TearDown() override {
    // Released before the base class tears down, in the reverse order of SetUp; this is why the
    // member is a pointer and not a plain object.
    kept_.reset();
    RecordTables::TearDown();
  }
  // The command rows: firma key1 key2 befehl|befehltext|flags|sort|navi.
  static std::vector<std::string> rows() {
    std::vector<std::string> out;
    table::WorkArea* p = table::areaByAlias("SPPOS");
    // Order 0 lists the rows as they were added, so the expected lists show the order of writing
    // and not that of the key.
    p->setOrder(0);
    for (p->goTop(); !p->eof(); p->skip(1))
      out.push_back(p->get("FIRMA").text() + p->get("KEY1").text() + rights::trimmed(p->get("KEY2").text()) + " " +
                    rights::trimmed(p->get("BEFEHL").text()) + "|" + rights::trimmed(p->get("BEFEHLTEXT").text()) + "|" +
                    p->get("GESPERRT").text() + p->get("NURSICHT").text() + p->get("UNSICHT").text() + "|" +
                    p->get("SORT").text() + "|" + rights::trimmed(p->get("NAVIBEFEHL").text()));
    p->setOrder(1);
    return out;
  }
  static std::string header() {
    table::WorkArea* k = table::areaByAlias("SPKOPF");
    std::string out;
    // Walks in the order currently set, which after an import is the key order. Each entry ends
    // with a blank, so "SMFI BUCH: " is kind S, sub kind M, the name and an empty description.
    for (k->goTop(); !k->eof(); k->skip(1))
      out += k->get("ART").text() + k->get("FART").text() + rights::trimmed(k->get("NAME").text()) + ":" +
             rights::trimmed(k->get("BEZEICH").text()) + " ";
    return out;
  }
  std::unique_ptr<test::PublicsKept> kept_;
};

TEST_F(MaskImport, SearchListButtonsForEveryCompanyAndGroupOrUser) {
  // Two companies, two owners and two commands make eight rows, numbered 001 to 008. The
  // navigation list "SUCH," marks the second command alone.
  EXPECT_TRUE(Sperr_ImportMaske(Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("SUCH,")));
  // removed groups and rows without a name get nothing; CHR( buttons are left out
  EXPECT_EQ(rows(), (std::vector<std::string>{
                        " 1GM NEU|Neu|NNN|001|", " 1GM SUCH|Suchen|NNN|002|J", " 1U007 NEU|Neu|NNN|003|",
                        " 1U007 SUCH|Suchen|NNN|004|J", " 2GM NEU|Neu|NNN|005|", " 2GM SUCH|Suchen|NNN|006|J",
                        " 2U007 NEU|Neu|NNN|007|", " 2U007 SUCH|Suchen|NNN|008|J"}));
  EXPECT_EQ(header(), "SMFI BUCH: ");

  // A second import keeps the flags an editor set, renews the caption.
  table::WorkArea* p = table::areaByAlias("SPPOS");
  // In physical order record 1 is the first row written, company 1, group M, command NEU.
  p->setOrder(0);
  p->goTo(1);
  // satzlock has no area argument, so the area has to be selected first; the same holds for the
  // menu table below.
  table::selectArea(p->number());
  ASSERT_TRUE(satzlock());
  p->put("GESPERRT", Value("J"));
  p->commit();
  p->unlock();
  table::WorkArea* m = table::areaByAlias("menu");
  m->goTo(1);
  table::selectArea(m->number());
  ASSERT_TRUE(satzlock());
  // The inner quotes belong to the stored caption, as in the fixture's records; the imported text
  // appears without them.
  m->put("TEXT", Value("'Neu anlegen'"));
  m->commit();
  m->unlock();
  // An empty text is a given argument, not an omitted one, so the editor's list is not used and no
  // command is in the navigation list. The "J" expected for SUCH below can only come from the
  // first import.
  EXPECT_TRUE(Sperr_ImportMaske(Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("")));
  // Still eight and not sixteen, because each row is found again by its key.
  EXPECT_EQ(rows().size(), 8u);
  EXPECT_EQ(rows()[0], " 1GM NEU|Neu anlegen|JNN|001|");
  EXPECT_EQ(rows()[1], " 1GM SUCH|Suchen|NNN|002|J");  // a navigation mark stays
}

TEST_F(MaskImport, SourcesOfTheOtherKinds) {
  // The numbering has a gap, and the second code is a number: only the first section is expected
  // to give a row.
  write("k/QX5/FIRMA1/QXSONDER.INI",
        "[SPERRE-001]\r\nBEZEICHNUNG=\"Kein EK\"\r\nKURZKODE=\"NO EK\"\r\n"
        "[SPERRE-003]\r\nBEZEICHNUNG=\"Zahl\"\r\nKURZKODE=5\r\n");
  // A menu title becomes a row of its own with the menu's number as command, such as "005". The
  // one-element item and the menu without a title give nothing, a title list gives its first text,
  // and "~" and outer blanks are gone from the captions.
  write("k/QX5/FIRMA1/QXWAHL.INI",
        "[MENU-001]\r\nTITEL=\"~Datei\"\r\nITEM-001={\"~Neu\",\"D/1\"}\r\nITEM-002={\"allein\"}\r\n"
        "[MENU-002]\r\nITEM-001={\"ohne Titel\",\"X/1\"}\r\n"
        "[MENU-005]\r\nTITEL={\"Hilfe\",\"Help\"}\r\nITEM-003={\" Info \",\"H/3\"}\r\n");
  // Five entries, two expected rows: the number 13 becomes the command "0000013" and 65 becomes
  // "0000065". The entries with -9, 27 and the empty caption drop out.
  write("c/QX5/PROG/KUNDE.MSK",
        "[HAUPTMASKE]\r\n:TITLE=\"Kunden\"\r\n[BEFEHLE]\r\n"
        "BEFEHLE={{\"'Neu'\",,,,13},{\"'Ende'\",,,,-9},{\"'Esc'\",,,,27},{\"''\",,,,64},{\"'Druck'\",,,,65}}\r\n");
  // Both sections are filled, which shows that SRR-SPERREN wins: 'Neu' must not appear. The pair
  // with the number 7 is dropped, and without a :TITLE the description stays empty.
  write("c/QX5/PROG/LIEFER.MSK",
        "[HAUPTMASKE]\r\nSRR-SPERREN={{\"Liste\",\"L1\"},{\"Nummer\",7}}\r\n[BEFEHLE]\r\nBEFEHLE={{\"'Neu'\",,,,13}}\r\n");
  // Names the program directory under which the two mask files above were written.
  setPublic("cQXExeVerzeichniss", Value("\\QX5\\PROG\\"));
  struct Case {
    const char* kind;
    const char* sub;
    const char* name;
    std::vector<std::string> commands;  // befehl|befehltext of company 1, group M
    const char* title;
  } cases[] = {
      {"X", "P", "QXSONDER.INI", {"NO EK|Kein EK"}, "Sondersperren"},  // a code that is no text: no row
      {"H", "P", "QXWAHL.INI", {"001|Datei", "D/1|Neu", "005|Hilfe", "H/3|Info"}, "Hauptmaske"},
      {"P", "F", "KUNDE.MSK", {"0000013|Neu", "0000065|Druck"}, "Kunden"},
      {"P", "F", "LIEFER.MSK", {"L1|Liste"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(Sperr_ImportMaske(Value(c.kind), Value(c.sub), Value(c.name), Value("1"), Value("")));
    std::vector<std::string> got;
    for (const std::string& r : rows())
      if (r.starts_with(" 1GM ")) {
        // The first five characters are the " 1GM " prefix. From " 1GM D/1|Neu|NNN|002|" this
        // leaves "D/1|Neu|NNN|002|", and cutting at the second bar gives "D/1|Neu".
        std::string rest = r.substr(5);
        got.push_back(rest.substr(0, rest.find('|', rest.find('|') + 1)));
      }
    EXPECT_EQ(got, c.commands);
    table::WorkArea* k = table::areaByAlias("SPKOPF");
    k->setOrder(1);
    std::string name = c.name;
    // The name must be padded to the header table's width of 20, since the sub kind follows it in
    // the key.
    name.resize(20, ' ');
    ASSERT_TRUE(k->seek(Value(std::string(c.kind) + name + c.sub)));
    EXPECT_EQ(rights::trimmed(k->get("BEZEICH").text()), c.title);
    // clear the rows for the next case
    table::WorkArea* p = table::areaByAlias("SPPOS");
    table::selectArea(p->number());
    // Physical order keeps the walk independent of the index while rows are being removed. Without
    // this clean-up, rows() would also return the commands of the earlier cases.
    p->setOrder(0);
    for (p->goTop(); !p->eof(); p->skip(1)) {
      ASSERT_TRUE(satzlock());
      delsatz();
      p->unlock();
    }
  }
}

TEST_F(MaskImport, NothingToImportOrExcluded) {
  // The padded name is refused before the header step, so no header row may exist afterwards. LEER
  // below is refused later, once its source turns out to be empty.
  EXPECT_FALSE(Sperr_ImportMaske(Value("S"), Value("M"), Value("Sperr               "), Value("1"), Value("")));
  EXPECT_EQ(header(), "");
  EXPECT_FALSE(Sperr_ImportMaske(Value("S"), Value("M"), Value("LEER"), Value("1"), Value("")));
  EXPECT_EQ(header(), "SMLEER: ");  // the header row stays
  EXPECT_TRUE(rows().empty());
}

// An order number past three digits would be a wrong number: the import
// is refused with a message and writes nothing.
TEST_F(MaskImport, TooManyRowsForTheOrderNumberAreRefused) {
  table::WorkArea* f = table::areaByAlias("FIRMA");
  std::vector<std::vector<Value>> more(248, std::vector<Value>{Value("x")});
  fill(*f, more);  // 250 companies (those past 99 are left out: 99 x 2 x 2 rows = 396)
  table::WorkArea* m = table::areaByAlias("menu");
  std::vector<std::vector<Value>> buttons;
  // Each button gets its own command, b0 to b3, so each counts as a separate row. Together with
  // Neu and Suchen this makes six.
  for (int i = 0; i < 4; ++i)
    buttons.push_back({Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("'B'"), Value("b" + std::to_string(i)),
                       Value(""), Value(0)});
  fill(*m, buttons);  // 6 buttons: 99 x 2 x 6 = 1188 rows
  // Clears earlier message boxes, so that what is found below comes from this import.
  dialogs::reset();
  EXPECT_FALSE(Sperr_ImportMaske(Value("S"), Value("M"), Value("FI BUCH"), Value("1"), Value("")));
  // Not even the first 999 rows may be there: the count is checked before any writing.
  EXPECT_TRUE(rows().empty());
  bool refused = false;
  // The word appears in the refusal for the order number and not in the one for the command width,
  // so the right check is known to have fired.
  for (const auto& b : dialogs::messageBoxes()) refused = refused || b.text.find("Sortiernummer") != std::string::npos;
  EXPECT_TRUE(refused);
}

// A command longer than the table's BEFEHL field would be cut, and two
// commands that differ only past the width would become one row whose lock
// matches neither: the import is refused with a message and writes nothing.
TEST_F(MaskImport, CommandsWiderThanTheirFieldAreRefused) {
  // The fixture's table is closed first to free the alias "menu". Its AUSGABE field holds 10
  // characters, too few for the 11 of "fkt_lang(1)"; the new table has 40.
  table::selectArea("menu");
  table::closeArea();
  table::WorkArea& m = makeTable("QXMENU2",
                                 {{"ART", 'C', 1, 0}, {"FART", 'C', 1, 0}, {"MENU", 'C', 15, 0}, {"SEITE", 'C', 1, 0},
                                  {"TEXT", 'C', 30, 0}, {"AUSGABE", 'C', 40, 0}, {"EINGABE", 'C', 10, 0},
                                  {"FLG", 'N', 3, 0}},
                                 {"ART+FART+MENU+SEITE"}, "menu");
  fill(m, {{Value("S"), Value("M"), Value("FI LANG"), Value("1"), Value("'Eins'"), Value("fkt_lang(1)"), Value(""),
             Value(0)},
            {Value("S"), Value("M"), Value("FI LANG"), Value("1"), Value("'Zwei'"), Value("fkt_lang(2)"), Value(""),
             Value(0)}});
  dialogs::reset();
  EXPECT_FALSE(Sperr_ImportMaske(Value("S"), Value("M"), Value("FI LANG"), Value("1"), Value("")));
  EXPECT_TRUE(rows().empty());
  std::vector<std::string> texts;
  for (const auto& b : dialogs::messageBoxes()) texts.push_back(b.text);
  // Exactly one message is expected: the first command that is too wide ends the import, so
  // FKT_LANG(2) is not reported.
  EXPECT_EQ(texts, std::vector<std::string>{
                       "Maske FI LANG: Befehl FKT_LANG(1) passt nicht in das Feld BEFEHL (10 Stellen); nichts importiert"});
}

// The menu bar brings the installation's further menu files with it, each
// as a mask of its own; a further file imported alone brings no other.
TEST_F(MaskImport, MenuBarWithItsFurtherFiles) {
  // Each file holds one titled menu without items, hence one row per company and owner. All three
  // use the command 001; the mask name in the key keeps their rows apart.
  write("k/QX5/FIRMA1/QXWAHL.INI", "[MENU-001]\r\nTITEL=\"Datei\"\r\n");
  write("k/QX5/FIRMA1/QXWAHL_ADM.INI", "[MENU-001]\r\nTITEL=\"Admin\"\r\n");
  write("k/QX5/FIRMA1/QXWAHL_ZENT.INI", "[MENU-001]\r\nTITEL=\"Zentrale\"\r\n");
  EXPECT_TRUE(Sperr_ImportMaske(Value("H"), Value("P"), Value("QXWAHL_ADM.INI"), Value("1"), Value("")));
  EXPECT_EQ(header(), "HPQXWAHL_ADM.INI:Hauptmaske ");
  EXPECT_TRUE(Sperr_ImportMaske(Value("H"), Value("P"), Value("QXWAHL.INI"), Value("1"), Value("")));
  // The headers come in key order, so QXWAHL.INI stands before QXWAHL_ADM.INI although it was
  // imported later.
  EXPECT_EQ(header(), "HPQXWAHL.INI:Hauptmaske HPQXWAHL_ADM.INI:Hauptmaske HPQXWAHL_ZENT.INI:Hauptmaske ");
  std::vector<std::string> captions;
  // Takes the text between the first two bars: in " 1GM 001|Admin|NNN|001|" they are at 8 and 14,
  // so 14 - 8 - 1 = 5 characters from position 9.
  for (const std::string& r : rows())
    if (r.starts_with(" 1GM ")) captions.push_back(r.substr(r.find('|') + 1, r.find('|', r.find('|') + 1) - r.find('|') - 1));
  // The further file imported twice keeps one row per item.
  EXPECT_EQ(captions, (std::vector<std::string>{"Admin", "Datei", "Zentrale"}));
}

}  // namespace
}  // namespace qx
