// Copying masks between two table pairs.
#include "basics/masken/menues/kopie.h"

#include "basics/function/dialogs/dialogs.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/lang/error.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

// Runs KopieQxMo_Menu between two pairs of tables and compares what the target holds afterwards.
// The fixture's MENU and EMASK areas are the source in kQuelle, and a second pair in kZiel stays
// open as ZMENU and ZEMASK. A test writes source records with menu and emask, old target records
// with ziel, runs the copy and reads the outcome through inhalt as strings of key and text in
// index order. Messages and questions end up in the headless dialogs, where the tests read the
// recorded boxes and script the answers.
constexpr const char* kQuelle = "C:\\QX5\\PROG\\";
constexpr const char* kZiel = "K:\\QX5\\FIRMA1\\";

// The target areas stay open while KopieQxMo_Menu opens the same files under its own aliases, so
// they are opened shared and ziel releases the lock on the record it appended.
class KopieTest : public MaskenTabellen {
 protected:
  void SetUp() override {
    MaskenTabellen::SetUp();
    // The target pair, opened as ZMENU and ZEMASK for the test's own writes.
    const table::KeepArea keep;
    lang::eval(std::string("DBCREATE('K:\\QX5\\FIRMA1\\QXMENU', ") + kMenuStruktur + ")");
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXMENU', 'ZMENU', .T.)");
    // The index has the table's base name and lies beside it, which is where the copy expects it.
    // Its key also fixes the order in which inhalt lists the records.
    lang::eval("ZMENU->(ORDCREATE('K:\\QX5\\FIRMA1\\QXMENU', , 'ART+FART+MENU+SEITE+POS'))");
    lang::eval(std::string("DBCREATE('K:\\QX5\\FIRMA1\\QXEMASK', ") + kEmaskStruktur + ")");
    lang::eval("DBUSEAREA(.T., , 'K:\\QX5\\FIRMA1\\QXEMASK', 'ZEMASK', .T.)");
    lang::eval("ZEMASK->(ORDCREATE('K:\\QX5\\FIRMA1\\QXEMASK', , 'ART+EMASK+SEITE+POS'))");
    dialogs::installHeadless();
    // Boxes and answers left by an earlier test would otherwise be counted here.
    dialogs::reset();
  }
  void TearDown() override {
    // An alias that cannot be selected is passed over. Closing without that check would close
    // whichever area happens to be current.
    for (const char* alias : {"ZMENU", "ZEMASK"})
      if (table::selectArea(std::string_view(alias))) table::closeArea();
    MaskenTabellen::TearDown();
  }
  // Writes a record into the target pair.
  static void ziel(const MSatz& s) {
    const table::KeepArea keep;
    table::selectArea(std::string_view("ZMENU"));
    lang::evalCommand("ZMENU->(DBAPPEND())");
    // The first element names std::pair and so fixes the list's element type; the bare braces
    // after it are converted to that type.
    for (auto [f, v] : {std::pair{"ART", s.art}, {"FART", s.fart}, {"MENU", s.menu}, {"SEITE", s.seite},
                        {"POS", s.pos}, {"TEXT", s.text}}) {
      table::areaByAlias("ZMENU")->put(f, Value(v));
    }
    table::areaByAlias("ZMENU")->unlock();
  }
  // The keys and texts of a table's records in key order, blanked ones left out.
  static std::vector<std::string> inhalt(const char* alias, bool emask = false) {
    std::vector<std::string> out;
    table::WorkArea& a = *table::areaByAlias(alias);
    a.commit();
    for (a.goTop(); !a.eof(); a.skip(1)) {
      const std::string art = a.get("ART").text();
      // A record removed by delsatz stays in the table with a blank type letter. It is left out
      // here, so freed records show up in lastRec but not in the list.
      if (art == " ") continue;
      // A header of KUNDE reads "EIKUNDE1 /T<Kunden/T>" and an entry field "PKUNDE1 KUNDE->NAME".
      // POS is not part of the string, so lines of one kind differ by their text alone.
      std::string z = emask ? art + textutil::rtrim(a.get("EMASK").text()) + a.get("SEITE").text() + " " +
                                  textutil::rtrim(a.get("NAME").text())
                            : art + a.get("FART").text() + textutil::rtrim(a.get("MENU").text()) +
                                  a.get("SEITE").text() + " " + textutil::rtrim(a.get("TEXT").text());
      out.push_back(z);
    }
    return out;
  }
  static Value liste(std::initializer_list<std::initializer_list<const char*>> l) {
    Value a = Value::newArray();
    for (const auto& e : l) {
      Value x = Value::newArray();
      for (const char* t : e) x.arr().items.push_back(Value(t));
      a.arr().items.push_back(x);
    }
    return a;
  }
  // An entry mask KUNDE: header, text, button, change-log switch, two fields.
  static void kunde() {
    // Page 1 has four menu records and both fields; page 2 has one text but neither header nor
    // field. The record counts 4, 5 and 9 in the tests rest on this.
    menu({.art = "E", .fart = "I", .menu = "KUNDE", .text = "/T<Kunden/T>", .datum = "20250101"});
    menu({.art = "E", .fart = "T", .menu = "KUNDE", .pos = "  1", .text = "'Name'"});
    menu({.art = "E", .fart = "M", .menu = "KUNDE", .pos = "  1", .text = "'Ok'"});
    menu({.art = "E", .fart = "N", .menu = "KUNDE", .pos = "  1", .text = "LOGEMASK()"});
    menu({.art = "E", .fart = "T", .menu = "KUNDE", .seite = "2", .pos = "  1", .text = "'Seite zwei'"});
    emask({.emask = "KUNDE", .pos = "  1", .name = "KUNDE->NAME"});
    emask({.emask = "KUNDE", .pos = "  2", .name = "KUNDE->ORT"});
  }
};

TEST_F(KopieTest, AnEmptyListCopiesNothingAndOpensNothing) {
  // The source folder does not exist, so opening its tables would fail; a plain 0 shows that the
  // empty list is answered first.
  EXPECT_EQ(KopieQxMo_Menu("C:\\GIBTESNICHT\\", kZiel, Value::newArray(), false), 0);
  EXPECT_EQ(table::areaByAlias("VMENU"), nullptr);
}

TEST_F(KopieTest, AnEntryMaskGoesWithItsFieldsUnderItsNameOrANewOne) {
  kunde();
  // MENU is selected beforehand so that the ALIAS() check below can show that the copy gives the
  // selection back.
  lang::eval("DBSELECTAREA('MENU')");
  EXPECT_EQ(KopieQxMo_Menu(kQuelle, "K:\\QX5\\FIRMA1", liste({{"E", "KUNDE"}}), false), 1);
  // The kinds come in key order I, M, N, T, not in the order kunde wrote them, and the text of
  // page 2 stays behind.
  EXPECT_EQ(inhalt("ZMENU"), (std::vector<std::string>{"EIKUNDE1 /T<Kunden/T>", "EMKUNDE1 'Ok'",
                                                       "ENKUNDE1 LOGEMASK()", "ETKUNDE1 'Name'"}));
  EXPECT_EQ(inhalt("ZEMASK", true), (std::vector<std::string>{"PKUNDE1 KUNDE->NAME", "PKUNDE1 KUNDE->ORT"}));
  EXPECT_EQ(lang::eval("ZMENU->(DBSEEK('EIKUNDE'), DATUM)").text(), "20250101") << "every field copied";
  for (const char* alias : {"VMENU", "VEMASK", "NMENU", "NEMASK"}) EXPECT_EQ(table::areaByAlias(alias), nullptr);
  EXPECT_EQ(lang::eval("ALIAS()").text(), "MENU");

  EXPECT_EQ(KopieQxMo_Menu(kQuelle, kZiel, liste({{"E", "KUNDE", "2", "KUNDE2         "}}), false), 0)
      << "page 2 has no header";
  EXPECT_EQ(inhalt("ZMENU").size(), 4u) << "an entry mask's page without fields counts as missing";
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text.substr(0, 10), "QUELLE: Ei");
}

TEST_F(KopieTest, AReplacedMaskLosesTheKindsTheSourceLacksAndFreeRecordsAreReused) {
  menu({.fart = "I", .menu = "MELDUNG", .text = "neu"});
  menu({.fart = "P", .menu = "MELDUNG", .pos = "  1", .text = "'Ok'"});
  ziel({.fart = "I", .menu = "MELDUNG", .text = "alt"});
  ziel({.fart = "F", .menu = "MELDUNG", .pos = "  1", .text = "cAlt"});
  ziel({.fart = "T", .menu = "MELDUNG", .pos = "  1", .text = "'Alter Text'"});
  ziel({.fart = "P", .menu = "ANDERE", .pos = "  1", .text = "'bleibt'"});
  // Four target records exist. The three of MELDUNG are blanked, the two source records go into
  // freed ones, and the count stays at 4 with ANDERE untouched.
  const auto vorher = table::areaByAlias("ZMENU")->lastRec();
  EXPECT_EQ(KopieQxMo_Menu(kQuelle, kZiel, liste({{"M", "MELDUNG", "1"}}), false), 1);
  EXPECT_EQ(inhalt("ZMENU"), (std::vector<std::string>{"MIMELDUNG1 neu", "MPANDERE1 'bleibt'", "MPMELDUNG1 'Ok'"}));
  EXPECT_EQ(table::areaByAlias("ZMENU")->lastRec(), vorher) << "two records freed, two written into them";
  EXPECT_TRUE(dialogs::menuMasks().empty()) << "no question without asking";
}

TEST_F(KopieTest, AskingBeforeReplacingOnlyWhereTheTargetExists) {
  for (const char* n : {"EINS", "ZWEI", "DREI"}) {
    menu({.fart = "I", .menu = n, .text = "neu"});
  }
  ziel({.fart = "I", .menu = "EINS", .text = "alt"});
  ziel({.fart = "I", .menu = "DREI", .text = "alt"});
  lang::eval("MENU->(DBCLOSEAREA())");  // the recording stand-in answers the questions
  // The answers are used up in list order: "N" keeps EINS, ZWEI has no target and asks nothing,
  // "J" replaces DREI. Two headers are written.
  dialogs::scriptMenuAnswer(Value("N"));
  dialogs::scriptMenuAnswer(Value("J"));
  EXPECT_EQ(KopieQxMo_Menu(kQuelle, kZiel, liste({{"M", "EINS"}, {"M", "ZWEI"}, {"M", "DREI"}}), true), 2);
  EXPECT_EQ(inhalt("ZMENU"), (std::vector<std::string>{"MIDREI1 neu", "MIEINS1 alt", "MIZWEI1 neu"}));
  EXPECT_EQ(dialogs::menuMasks(), (std::vector<std::string>{"FRAGE JN", "FRAGE JN"}));
}

TEST_F(KopieTest, AStarEntryCopiesEveryMaskWhoseNameBeginsWithIt) {
  menu({.fart = "I", .menu = "ADR1", .text = "m1"});
  menu({.art = "S", .fart = "I", .menu = "ADR2", .text = "s2"});
  menu({.art = "S", .fart = "I", .menu = "ADR2", .seite = "2", .text = "s2 Seite 2"});
  menu({.fart = "I", .menu = "ANDERS", .text = "nicht"});
  // The prefix "ADR" leaves out ANDERS and the page "1" leaves out the second page of ADR2, so one
  // mask of type M and one of type S remain.
  const Value l = liste({{"*", "ADR", "1"}});
  EXPECT_EQ(KopieQxMo_Menu(kQuelle, kZiel, l, false), 2);
  EXPECT_EQ(inhalt("ZMENU"), (std::vector<std::string>{"MIADR11 m1", "SIADR21 s2"}));
  EXPECT_EQ(l.arr().items.size(), 3u) << "the list grew by the masks found";
}

TEST_F(KopieTest, MissingSourcesAreReportedAndSkipped) {
  menu({.fart = "I", .menu = "DA", .text = "da"});
  // The entry without a type is skipped with no box, so four entries give two messages and one
  // copied mask.
  EXPECT_EQ(KopieQxMo_Menu(kQuelle, kZiel, liste({{"E", "FEHLT"}, {"S", "FEHLT2"}, {"", "LEER"}, {"M", "DA"}}),
                           false),
            1);
  const auto boxen = dialogs::messageBoxes();
  ASSERT_EQ(boxen.size(), 2u);
  EXPECT_EQ(boxen[0].text, "QUELLE: Eingabefeld-Eingabemaske existiert nicht !FEHLT           1 Neu FEHLT          ");
  EXPECT_EQ(boxen[1].text, "Quell-Menu/Suchemaske existiert nicht !SFEHLT2         ");
}

TEST_F(KopieTest, AMaskIsNeverCopiedOntoItself) {
  kunde();
  // Lower case, a missing final backslash and trailing blanks still name the same folder, so each
  // spelling has to be refused.
  for (const char* nach : {kQuelle, "c:\\qx5\\prog", "C:\\QX5\\PROG\\  "}) {
    dialogs::reset();
    EXPECT_EQ(KopieQxMo_Menu(kQuelle, nach, liste({{"E", "KUNDE", "1", "KUNDE          "}}), false), 0) << nach;
    ASSERT_EQ(dialogs::messageBoxes().size(), 1u) << nach;
    EXPECT_NE(dialogs::messageBoxes()[0].text.find("dieselbe Maske"), std::string::npos);
  }
  EXPECT_EQ(inhalt("MENU").size(), 5u) << "the source is whole";
  EXPECT_EQ(inhalt("EMASK", true).size(), 2u);
  // Within one installation under a new name it is a copy.
  EXPECT_EQ(KopieQxMo_Menu(kQuelle, kQuelle, liste({{"E", "KUNDE", "1", "KUNDE NEU"}}), false), 1);
  // The four records of page 1 join the five already there; the text of page 2 is not copied.
  EXPECT_EQ(inhalt("MENU").size(), 9u);
  EXPECT_EQ(inhalt("EMASK", true).size(), 4u);
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

TEST_F(KopieTest, AMissingTargetTableIsAnErrorAndLeavesNoAreaOpen) {
  menu({.fart = "I", .menu = "DA", .text = "da"});
  // The target folder is missing, so the call ends by an error, and the areas on the source must
  // be closed on that way out too.
  EXPECT_THROW(KopieQxMo_Menu(kQuelle, "K:\\QX5\\FEHLT\\", liste({{"M", "DA"}}), false), lang::RuntimeError);
  for (const char* alias : {"VMENU", "VEMASK", "NMENU", "NEMASK"}) EXPECT_EQ(table::areaByAlias(alias), nullptr);
}

}  // namespace
}  // namespace qx::menues::test
