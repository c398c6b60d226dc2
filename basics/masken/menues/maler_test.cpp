// The screen painter in the designer's character-cell window, driven by
// scripted keys and clicks.
#include "basics/masken/menues/maler.h"

#include <tuple>

#include "basics/masken/menues/maskensatz.h"
#include "basics/masken/menues/menues_testutil.h"
#include "platform/lang/format.h"
#include "platform/gui/gui_testutil.h"
#include "platform/lang/vars.h"

namespace qx::menues::test {
namespace {

namespace key = gui::key;

// Packs the steps into one array value, the form in which the driver takes a script.
Value schritte(std::initializer_list<Value> s) { return Value::array(s); }

// Checks the geometry on plain rectangles, without window or tables. The list order stands for the
// key order, so the entry on row 8 lies between entries of row 6, and a search along a row has to
// step over it.
TEST(MalerTreffer, MouseHitsAndNeighbours) {
  // Three records on row 6, one on row 8, one more on row 6.
  const std::vector<Treffer> f = {{6, 17, 6, 27}, {6, 35, 6, 40}, {8, 17, 8, 21}, {6, 50, 6, 52}, {9, 17, 9, 20}};
  struct Hit {
    int zeile, spalte, feld;
  } hits[] = {{6, 17, 1}, {6, 27, 1}, {6, 28, 0}, {6, 40, 2}, {8, 21, 3}, {7, 20, 0}, {9, 20, 5}};
  // The last column belongs to the rectangle: entry 1 spans 17 to 27, so column 27 hits it and
  // column 28 gives 0.
  for (const Hit& h : hits) EXPECT_EQ(Mausfeld(f, h.zeile, h.spalte), h.feld) << h.zeile << "," << h.spalte;
  struct Nachbar {
    int von, rechts, links;
  } nachbarn[] = {{1, 2, 5}, {2, 4, 1}, {3, 4, 2}, {4, 5, 2}, {5, 1, 4}};
  // From entry 2, Right skips entry 3 on row 8 and finds 4 on row 6. Entry 4 has none further
  // right on its row and goes on to 5 in key order. Entry 5 wraps to 1, and Left from 1 wraps to
  // 5.
  for (const Nachbar& n : nachbarn) {
    EXPECT_EQ(FwahlRechts(f, n.von), n.rechts) << n.von;
    EXPECT_EQ(FwahlLinks(f, n.von), n.links) << n.von;
  }
}

// Runs the painter against stored menus and a real cell window. SetUp stores the designer menu and
// the mask KUNDEN and creates the window, male() plays a script through maskcreate, and zeile(),
// farbe() and kopf() read back what was drawn and stored. The tables live through a whole test, so
// a second male() sees the changes of the first.
class MalerTest : public MenuFenster {
 protected:
  void SetUp() override {
    MenuFenster::SetUp();
    // The working date that a changed mask is stamped with; the tests expect it back as 20261218.
    setPublic("cp_datum", Value("18.12.2026"));
    // The designer menu of menus and its question for an empty kind.
    menu({.fart = "I", .menu = "SETUP  MENU", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    int i = 0;
    // Braced initialisers run from left to right, so `.y` sees the `i` already raised in `.pos`:
    // the first choice gets pos "  1" and column 4, the second "  2" and column 8. The two blanks
    // give a pos of width 3 only for numbers below 10.
    for (const char* wahl : {"T", "P", "/", "V", "#", "!"})
      menu({.fart = "P", .menu = "SETUP  MENU", .pos = std::string(2, ' ') + std::to_string(++i),
            .text = std::string("'") + wahl + "'", .eingabe = wahl, .ausgabe = wahl, .flg = 3, .x = 1, .y = 4.0 * i});
    // The question asked when the chosen kind has no record yet; "J" makes one, Esc does not.
    menu({.fart = "I", .menu = "SETUP KEIN FELD", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    menu({.fart = "P", .menu = "SETUP KEIN FELD", .pos = "  1", .text = "'Ja'", .eingabe = "J", .ausgabe = "J",
          .flg = 4});
    // The mask in hand: buttons two rows lower ("/K2").
    menu({.fart = "I", .menu = "KUNDEN", .text = "/K2", .eingabe = " 10", .ausgabe = " 60", .x = 2, .y = 5});
    menu({.fart = "T", .menu = "KUNDEN", .pos = "  1", .text = "'Kunde'", .flg = 10, .x = 1, .y = 2});
    menu({.fart = "T", .menu = "KUNDEN", .pos = "  2", .text = "'Ort'", .flg = 5, .x = 1, .y = 20});
    // No variable of this name is declared, so evaluating the text fails and its 4 cells show
    // "XXXX".
    menu({.fart = "T", .menu = "KUNDEN", .pos = "  3", .text = "nGibtsNicht", .flg = 4, .x = 3, .y = 2});
    // This expression evaluates well but to a number, which a menu text does not print: its 3
    // cells show "###".
    menu({.fart = "T", .menu = "KUNDEN", .pos = "  4", .text = "12", .flg = 3, .x = 3, .y = 20});
    menu({.fart = "P", .menu = "KUNDEN", .pos = "  1", .text = "'Ok'", .flg = 4, .x = 5, .y = 3});
    // The grid must reach past everything the tests draw or click: row 20 and column 71 are the
    // farthest in KUNDEN's tests.
    auto crt = gui::test::make<gui::CrtWindow>("GuiCrtWindow");
    crt->setGrid(32, 101);
    crt->setColour("N/W, W+/B, B/W, R/W, W+/N");
    crt->create();
    crt_ = crt;
    // maskcreate takes the window and the page from these two variables by name, so both must
    // exist before male() is called. A test turns to another page by setting cSeite.
    lang::declarePrivate("oCrt", crt->self());
    lang::declarePrivate("cSeite", Value("1"));
  }
  int male(const Value& steps, const char* maske = "KUNDEN") {
    // The script has to be in place before the call, because maskcreate returns only when the
    // steps have led out of the painter.
    gui::driver::script(steps);
    return maskcreate("M", "MENU", maske, "PTMF", "VNW");
  }
  // The row as text, one character per cell, so a column number is an index into it.
  std::string zeile(int r) const { return crt_->rowText(r); }
  // The colour pair of a cell as two hex digits.
  std::string farbe(int r, int c) const { return crt_->rowColours(r).substr(static_cast<std::size_t>(c) * 2, 2); }
  // "TEXT" gives the header's text, any other name its date. A page without a header gives "?",
  // which cannot be mistaken for the eight blanks of an unstamped one.
  static std::string kopf(const char* feld, const char* seite = "1", const char* maske = "KUNDEN") {
    const std::optional<MenuSatz> k = MenuKopf("M", maske, seite);
    if (!k) return "?";
    // The std::string on the right makes this a comparison of characters; two plain `const char*`
    // would be compared as addresses.
    return feld == std::string("TEXT") ? k->text : k->datum;
  }
  // A left button press on a cell of the window.
  Value klickAuf(int r, int c) {
    // The pixel position is worked out when the script is built, so the window must already exist
    // with its final grid. -1 means not found yet and also ends the loops.
    int x = -1, y = -1;
    // Runs from the left, so the first match is the cell's left edge; one pixel further lies
    // inside it.
    for (int px = 0; px < 2000 && x < 0; ++px) {
      int rr, cc;
      crt_->cellAt(px, 100, rr, cc);
      if (cc == c) x = px + 1;
    }
    // Runs upwards from far below, so the first match is the row's bottom edge; one pixel higher
    // lies inside it.
    for (int py = 2000; py >= 0 && y < 0; --py) {
      int rr, cc;
      crt_->cellAt(10, py, rr, cc);
      if (rr == r) y = py - 1;
    }
    // The click is an expression that the driver evaluates when the script reaches this step, so
    // it arrives while the painter is waiting and not while the test is still building its list.
    return Value::array({Value("EVAL"), Value("GuiPostEvent(1048583, {" + std::to_string(x) + ", " +
                                               std::to_string(y) + "}, , oCrt:drawingArea)")});
  }

  std::shared_ptr<gui::CrtWindow> crt_;
};

TEST_F(MalerTest, DrawsThePageAtItsCells) {
  // A single Esc at the designer menu leaves at once, so what is checked below is the page as
  // first drawn.
  EXPECT_EQ(male(schritte({Value(27)})), 6);
  // Origin: row 2 + 3, column 5 + 10.  Area rows 4..14, columns 14..71.
  EXPECT_EQ(zeile(6).substr(17, 10), "Kunde     ");
  // 'Ort' has y 20: column 15 + 20 = 35, on row 5 + 1 = 6. The blanks after the word show that the
  // text is filled up to its flg of 5.
  EXPECT_EQ(zeile(6).substr(35, 5), "Ort  ");
  EXPECT_EQ(zeile(8).substr(17, 4), "XXXX") << "an expression that fails";
  EXPECT_EQ(zeile(8).substr(35, 3), "###") << "a number";
  EXPECT_EQ(zeile(12).substr(18, 4), "Ok  ") << "row 5 + 5 + 2 for /K2";
  // Corners: row 5 - 1 = 4 and column 15 - 1 = 14 at the top left; row 10 + 10 - 6 = 14 and column
  // 60 + 10 + 1 = 71 at the bottom right.
  EXPECT_NE(zeile(4)[14], ' ') << "the frame's corner";
  EXPECT_NE(zeile(14)[71], ' ');
  EXPECT_EQ(zeile(4)[13], ' ') << "nothing outside the area";
  EXPECT_EQ(kopf("DATUM"), "        ") << "nothing changed, nothing stamped";
}

// The painter's steps by name, called while it runs (the kind T chosen,
// the first record selected): the record under a cell, the neighbours,
// the expression test, a redraw; outside a run they fail.
TEST_F(MalerTest, ItsStepsAreCalledByNameWhileItRuns) {
  // Declared by the test so that it outlives the run: the script stores its findings here while
  // the painter is active, and they are read after it has returned.
  lang::declarePrivate("cGesehen", Value(""));
  const Value sieh = Value::array(
      {Value("EVAL"), Value("cGesehen := STR(mausfeld(6, 36), 2) + STR(mausfeld(20, 60), 2) + STR(fwahlrechts(), 2) + "
                            "STR(fwahllinks(), 2) + IF(mask_fehler('nGibtsNicht'), 'F', 'f') + "
                            "IF(mask_fehler('1 + 1'), 'F', 'f') + IF(maskdef() .AND. masksay() .AND. maskget(), 'J', 'N')")});
  // The first Esc ends the selection and shows the designer menu again, the second leaves the
  // painter. Scripts that choose a kind end with this pair.
  EXPECT_EQ(male(schritte({Value("t"), sieh, Value(27), Value(27)})), 6);
  // In order: cell (6, 36) lies in 'Ort', entry 2; cell (20, 60) hits nothing, 0; right of entry 1
  // is 2; left of it, round the list, is 4. Then F for the unknown name, f for 1 + 1, and J
  // because the three redraw steps all returned true.
  EXPECT_EQ(lang::getVariable("cGesehen").text(), " 2 0 2 4FfJ");
  EXPECT_EQ(zeile(6).substr(17, 10), "Kunde     ") << "redrawn";
  EXPECT_THROW(lang::eval("maskdef()"), lang::RuntimeError);
  // Unlike maskdef, the expression test needs no running painter; an incomplete expression counts
  // as an error and does not throw.
  EXPECT_TRUE(lang::eval("mask_fehler('1 +')").logical());
}

// Key order here is 'Kunde' (6, 17), 'Ort' (6, 35), nGibtsNicht (8, 17) and 12 (8, 35). Up and
// Down stop at the ends of this list, while Left and Right go round it.
TEST_F(MalerTest, KeysAndClicksSelectRecordsOfTheChosenKind) {
  struct Case {
    const char* was;
    std::vector<Value> keys;
    // The first cell of the record that must be selected at the end. 'Ort' covers columns 35 to
    // 39, so the click on column 40 still belongs to it.
    int zeile, spalte;
  } cases[] = {
      {"first", {}, 6, 17},
      {"Right on the same row", {Value(key::kRight)}, 6, 35},
      {"Down in key order", {Value(key::kDown), Value(key::kDown)}, 8, 17},
      {"Up at the first stays", {Value(key::kUp)}, 6, 17},
      {"Left from the first: the last", {Value(key::kLeft)}, 8, 35},
      {"Down at the last stays", {Value(key::kLeft), Value(key::kDown)}, 8, 35},
      {"a click on a record", {klickAuf(8, 36)}, 8, 35},
      {"a click on the cell after its text", {klickAuf(6, 40)}, 6, 35},
      {"a click elsewhere", {Value(key::kRight), klickAuf(20, 60)}, 6, 35},
  };
  // Every case is a run of its own and starts with the first record selected; nothing of the
  // previous selection is carried over.
  for (Case& c : cases) {
    std::vector<Value> s = {Value("t")};
    for (const Value& k : c.keys) s.push_back(k);
    s.push_back(Value(27));  // back to the designer menu
    s.push_back(Value(27));  // leave
    gui::driver::script(Value::array(s));
    EXPECT_EQ(maskcreate("M", "MENU", "KUNDEN", "PTMF", "VNW"), 6) << c.was;
    // Two hex digits, foreground then background: W+ is bright white, F, and *B is bright blue, 9.
    // The selection is still on the screen after the painter has returned.
    EXPECT_EQ(farbe(c.zeile, c.spalte), "F9") << c.was << ": selected W+/*B";
    // The first record is selected on entry, so it must have been drawn again in its normal colour
    // once the selection moved on.
    if (c.zeile != 6 || c.spalte != 17) {
      EXPECT_NE(farbe(6, 17), "F9") << c.was << ": only one selected";
    }
  }
}

TEST_F(MalerTest, PushButtonsAreHitOnTheirDrawnRow) {
  // 'Ok' has x 5 and y 3: row 5 + 5 + 2 = 12 and column 15 + 3 = 18. Its rectangle therefore spans
  // columns 18 to 22 on row 12, and the click on column 19 lies inside.
  EXPECT_EQ(male(schritte({Value("p"), klickAuf(12, 19), Value(27), Value(27)})), 6);
  EXPECT_EQ(farbe(12, 18), "F9");
}

TEST_F(MalerTest, TheTitleEditStampsTheMaskOnlyWhenNotLeftWithEsc) {
  // Typing continues behind the stored title, so " /X" would make "/K2 /X". The first Esc drops
  // the edit, the second leaves the menu.
  EXPECT_EQ(male(schritte({Value("/"), Value(" /X"), Value(27), Value(27)})), 6);
  EXPECT_EQ(textutil::rtrim(kopf("TEXT")), "/K2") << "Esc keeps the title";
  EXPECT_EQ(kopf("DATUM"), "        ");
  // Differs from the run before only in Enter for Esc, so the new title and the stamp both come
  // from accepting the edit.
  EXPECT_EQ(male(schritte({Value("/"), Value(" /X"), Value(13), Value(27)})), 6);
  EXPECT_EQ(textutil::rtrim(kopf("TEXT")), "/K2 /X");
  EXPECT_EQ(kopf("DATUM"), "20261218") << "the working date as YYYYMMDD";
}

TEST_F(MalerTest, FunctionRecordsAreWrittenAndAnEmptyOneIsDeleted) {
  // KUNDEN has no V record yet; choosing the kind makes one and opens its dialog. Enter on the
  // second field returns straight to the designer menu, so one Esc is enough to leave.
  EXPECT_EQ(male(schritte({Value("v"), Value("Pruef()"), Value(13), Value("0"), Value(13), Value(27)})), 6);
  const std::vector<MenuSatz> v = MenuSaetze("M", "V", "KUNDEN");
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(textutil::rtrim(v[0].text), "Pruef()");
  EXPECT_EQ(textutil::rtrim(v[0].ausgabe), "0");
  std::vector<Value> loeschen = {Value("v")};
  // Seven characters, the length of "Pruef()". The second field keeps its "0", so an empty text
  // alone is what gets the record deleted.
  for (int i = 0; i < 7; ++i) loeschen.push_back(Value(key::kBackspace));
  for (Value k : {Value(13), Value(13), Value(27)}) loeschen.push_back(k);
  EXPECT_EQ(male(Value::array(loeschen)), 6);
  EXPECT_TRUE(MenuSaetze("M", "V", "KUNDEN").empty()) << "emptied: deleted";
  // Esc on a record the dialog had just made leaves it empty: deleted too.
  EXPECT_EQ(male(schritte({Value("v"), Value(27), Value(27)})), 6);
  EXPECT_TRUE(MenuSaetze("M", "V", "KUNDEN").empty());
}

TEST_F(MalerTest, PagesUpToNine) {
  // Counts the records physically in the table, so even one that was made and then deleted would
  // show up here.
  auto anzahl = [] { return lang::eval("MENU->(LASTREC())").asInt(); };
  const long long vorher = anzahl();
  EXPECT_EQ(male(schritte({Value("#"), Value("#"), Value(27)})), 6);
  EXPECT_EQ(textutil::rtrim(kopf("TEXT", "2")), "/K2") << "the header copied to page 2";
  EXPECT_EQ(anzahl(), vorher + 1) << "the second # makes nothing";
  // The page after "9" would need two characters, which is the refused case. The page needs a
  // header of its own, stored next.
  lang::setVariable("cSeite", Value("9"));
  menu({.fart = "I", .menu = "KUNDEN", .seite = "9", .eingabe = " 10", .ausgabe = " 60", .x = 2, .y = 5});
  // Forgets earlier messages, so that the count below belongs to the following run alone.
  dialogs::reset();
  EXPECT_EQ(male(schritte({Value("#"), Value(27), Value(27)})), 6);  // the message, then the menu
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u) << "no page after 9";
  // One record is the header copied to page 2 in the first run, the other is the page 9 header
  // stored by this test.
  EXPECT_EQ(anzahl(), vorher + 2) << "nothing made for it";
}

TEST_F(MalerTest, AnEmptyKindOffersANewRecord) {
  // With no P record for LEER the painter asks SETUP KEIN FELD; Esc there makes no record and the
  // menu returns.
  EXPECT_EQ(male(schritte({Value("p"), Value(27), Value(27)}), "LEER"), 6);  // no header: zeros
  menu({.fart = "I", .menu = "LEER", .eingabe = " 10", .ausgabe = " 60"});
  // "j" accepts the offer and the new record is selected like any other, so the usual two Esc
  // follow.
  EXPECT_EQ(male(schritte({Value("p"), Value("j"), Value(27), Value(27)}), "LEER"), 6);
  const std::vector<MenuSatz> p = MenuSaetze("M", "P", "LEER");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(textutil::rtrim(p[0].text), "Text");
  EXPECT_EQ(p[0].x, 1);
  EXPECT_EQ(p[0].y, 2);
  EXPECT_EQ(p[0].farbe, 1);
  // Making a record counts as a change, although nothing in it was edited.
  EXPECT_EQ(kopf("DATUM", "1", "LEER"), "20261218");
}

TEST_F(MalerTest, MoreThanAHundredAndTwentyRecordsOfAKind) {
  // The fixed width of 3 makes the text order of pos agree with the numbers up to 130. Records
  // share rows in groups of twenty but never a cell: number 130 gets row offset 130 / 20 = 6 and
  // column offset 10 * 2 = 20.
  for (int i = 1; i <= 130; ++i)
    menu({.fart = "F", .menu = "VIELE", .pos = lang::numberToText(Value(i), 3, 0), .text = "'v'", .flg = 1,
          .x = static_cast<double>(i / 20), .y = static_cast<double>(i % 20) * 2});
  menu({.fart = "I", .menu = "VIELE", .eingabe = " 20", .ausgabe = " 70"});
  std::vector<Value> s = {Value("f")};
  // 129 steps, since record 1 is selected on entry.
  for (int i = 1; i < 130; ++i) s.push_back(Value(key::kDown));
  s.push_back(Value(27));
  s.push_back(Value(27));
  gui::driver::script(Value::array(s));
  // "F" is no key of the designer menu here: a menu of its own for it.
  menu({.fart = "P", .menu = "SETUP  MENU", .pos = "  7", .text = "'F'", .eingabe = "F", .ausgabe = "F", .flg = 3,
        .x = 2, .y = 4});
  EXPECT_EQ(maskcreate("M", "MENU", "VIELE", "PTMF", "VNW"), 6);
  // The header has x and y 0, so the origin is row 3, column 10, and record 130 stands at row 9,
  // column 30.
  EXPECT_EQ(farbe(3 + 130 / 20, 10 + (130 % 20) * 2), "F9") << "the 130th record is selected";
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

// The twelve function keys follow one another, so Alt+F(n) is written as kAltF1 + (n - 1) below.
constexpr long long kAltF1 = key::kAlt + key::kF1;

// A value n from -30 down to -41 becomes kAltF1 + (-30 - n); -41 gives kAltF1 + 11. The neighbours
// -29 and -42 show that both ends are exact, and 27 that Esc passes through.
TEST(MalerEinrichtung, SetupMenuValuesBecomeKeys) {
  struct Case {
    long long wert, taste;
  } cases[] = {{-30, kAltF1}, {-31, kAltF1 + 1}, {-41, kAltF1 + 11}, {-29, -29}, {-42, -42}, {1, 1}, {27, 27}};
  for (const Case& c : cases) EXPECT_EQ(AltTastenQx2Neu(c.wert), c.taste) << c.wert;
}

// Adds the set-up of a selected record. In the tests Alt+F1 copies it, F2 opens its attributes, F3
// moves it, F4 changes its length, F5 deletes it, F6 sets its colour, F7 moves a block, F8 and F9
// shift rows down and up, and F12 opens the same set-up as a menu.
class EinrichtungTest : public MalerTest {
 protected:
  void SetUp() override {
    MalerTest::SetUp();
    menu({.fart = "I", .menu = "SETUP VERSCH", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    int i = 0;
    // The directions offered for a block move; the test below uses "3", to the right.
    for (const char* r : {"1", "2", "3", "4"})
      menu({.fart = "P", .menu = "SETUP VERSCH", .pos = std::string(2, ' ') + std::to_string(++i),
            .text = std::string("'") + r + "'", .eingabe = r, .ausgabe = r, .flg = 3, .y = 4.0 * i});
    menu({.fart = "I", .menu = "SETUP FELD", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    i = 0;
    // The first string is the key to press, the second the value the menu returns: "E" returns 27
    // and so ends the set-up as Esc does. The explicit std::pair on the first element fixes the
    // type for the bare braces after it.
    for (auto [k, w] : {std::pair{"1", "1"}, {"K", "-30"}, {"E", "27"}})
      menu({.fart = "P", .menu = "SETUP FELD", .pos = std::string(2, ' ') + std::to_string(++i),
            .text = std::string("'") + k + "'", .eingabe = k, .ausgabe = w, .flg = 3, .y = 4.0 * i});
  }
  // The T records of KUNDEN: {x, y, flg, pos} in key order.
  static std::vector<std::string> texte() {
    // Gives x, y and flg, then the text without trailing blanks, for example "1,2,10 'Kunde'".
    std::vector<std::string> out;
    for (const MenuSatz& s : MenuSaetze("M", "T", "KUNDEN"))
      out.push_back(std::to_string(static_cast<int>(s.x)) + "," + std::to_string(static_cast<int>(s.y)) + "," +
                    std::to_string(static_cast<int>(s.flg)) + " " + textutil::rtrim(s.text));
    return out;
  }
  // "t", the steps in the selection loop, then Esc twice.
  int einrichten(std::initializer_list<Value> s) {
    // The two closing Esc leave the selection and the menu. A mode opened by the steps, such as
    // moving, needs its own Esc among them.
    std::vector<Value> v = {Value("t")};
    for (const Value& x : s) v.push_back(x);
    v.push_back(Value(27));
    v.push_back(Value(27));
    return male(Value::array(v));
  }
};

TEST_F(EinrichtungTest, MoveAndLengthWriteTheRecord) {
  // Down raises x from 1 to 2 and two Rights raise y from 2 to 4; inside the move mode the arrows
  // change the record and not the selection. Row 5 + 2 = 7 and column 15 + 4 = 19 follow.
  EXPECT_EQ(einrichten({Value(kAltF1 + 2), Value(key::kDown), Value(key::kRight), Value(key::kRight), Value(27)}), 6);
  EXPECT_EQ(texte()[0], "2,4,10 'Kunde'");
  EXPECT_EQ(kopf("DATUM"), "20261218") << "a change stamps the mask";
  EXPECT_EQ(zeile(7).substr(19, 5), "Kunde") << "drawn at its new place";
  // The first Right still selects 'Ort'; after Alt+F4 the two Lefts shorten it from 5 to 3.
  EXPECT_EQ(einrichten({Value(key::kRight), Value(kAltF1 + 3), Value(key::kLeft), Value(key::kLeft), Value(27)}), 6);
  EXPECT_EQ(texte()[1], "1,20,3 'Ort'");
}

TEST_F(EinrichtungTest, ALengthOfZeroBecomesThirtyWithoutAChange) {
  // Pos "  0" sorts before "  1", so this record is the one selected on entry. Its flg is left out
  // and is therefore 0.
  menu({.fart = "T", .menu = "KUNDEN", .pos = "  0", .text = "'Null'", .x = 0, .y = 0});
  EXPECT_EQ(einrichten({Value(kAltF1 + 3), Value(27)}), 6);
  EXPECT_EQ(texte()[0], "0,0,30 'Null'");
  EXPECT_EQ(kopf("DATUM"), "        ") << "no change reported";
}

TEST_F(EinrichtungTest, DeleteBlockMoveAndShifts) {
  // Delete the last listed record: no question.
  EXPECT_EQ(einrichten({Value(key::kLeft), Value(kAltF1 + 4)}), 6);
  EXPECT_EQ(texte().size(), 3u);
  // Block move right from 'Ort' (row 1, column 20): 'Ort' moves, 'Kunde' and
  // 'nGibtsNicht' (columns 2) stay.
  EXPECT_EQ(einrichten({Value(key::kRight), Value(kAltF1 + 6), Value("3")}), 6);
  EXPECT_EQ(texte(), (std::vector<std::string>{"1,2,10 'Kunde'", "1,21,5 'Ort'", "3,2,4 nGibtsNicht"}));
  // Shift down from the second, then up again.
  EXPECT_EQ(einrichten({Value(key::kDown), Value(kAltF1 + 7)}), 6);
  EXPECT_EQ(texte(), (std::vector<std::string>{"1,2,10 'Kunde'", "2,21,5 'Ort'", "4,2,4 nGibtsNicht"}));
  EXPECT_EQ(einrichten({Value(key::kDown), Value(kAltF1 + 8)}), 6);
  EXPECT_EQ(texte(), (std::vector<std::string>{"1,2,10 'Kunde'", "1,21,5 'Ort'", "3,2,4 nGibtsNicht"}));
}

TEST_F(EinrichtungTest, RenumberingThroughTheMenuOrdersByColumnThenRow) {
  menu({.fart = "F", .menu = "KUNDEN", .pos = "  1", .text = "'a'", .flg = 1, .x = 1, .y = 20});
  menu({.fart = "F", .menu = "KUNDEN", .pos = "  2", .text = "'b'", .flg = 1, .x = 2, .y = 5});
  menu({.fart = "F", .menu = "KUNDEN", .pos = "  3", .text = "'c'", .flg = 1, .x = 1, .y = 5});
  menu({.fart = "P", .menu = "SETUP  MENU", .pos = "  7", .text = "'F'", .eingabe = "F", .ausgabe = "F", .flg = 3,
        .x = 2, .y = 4});
  // Alt+F12: the menu; "K" (-30, the attribute form: not in these tables,
  // the entry mask runner reports it missing, Esc) shows the menu again;
  // "1" renumbers and ends the set-up.
  EXPECT_EQ(male(schritte({Value("f"), Value(kAltF1 + 11), Value("k"), Value(27), Value("1"), Value(27), Value(27)})),
            6);
  // Text and new pos run together. Column 5 comes before column 20, so 'c' and 'b' precede 'a';
  // between those two the row decides, 1 before 2.
  std::string folge;
  for (const MenuSatz& s : MenuSaetze("M", "F", "KUNDEN")) folge += textutil::rtrim(s.text) + s.pos;
  EXPECT_EQ(folge, "'c'  1'b'  2'a'  3");
}

TEST_F(EinrichtungTest, RenumberingHasNoLimitOfAHundred) {
  // The columns fall from 130 to 1 as pos rises, so renumbering has to turn the whole list round.
  for (int i = 1; i <= 130; ++i)
    menu({.fart = "F", .menu = "VIELE", .pos = lang::numberToText(Value(i), 3, 0),
          .text = "'" + std::to_string(131 - i) + "'", .flg = 1, .x = 0, .y = static_cast<double>(131 - i)});
  menu({.fart = "I", .menu = "VIELE", .eingabe = " 20", .ausgabe = " 70"});
  menu({.fart = "P", .menu = "SETUP  MENU", .pos = "  7", .text = "'F'", .eingabe = "F", .ausgabe = "F", .flg = 3,
        .x = 2, .y = 4});
  gui::driver::script(schritte({Value("f"), Value(kAltF1 + 11), Value("1"), Value(27), Value(27)}));
  EXPECT_EQ(maskcreate("M", "MENU", "VIELE", "PTMF", "VNW"), 6);
  const std::vector<MenuSatz> f = MenuSaetze("M", "F", "VIELE");
  ASSERT_EQ(f.size(), 130u);
  // With every row 0 the column alone decides: the record at index i must have column i + 1.
  for (std::size_t i = 0; i < f.size(); ++i) EXPECT_EQ(f[i].y, static_cast<double>(i + 1)) << i;
}

// The two search lists of the field set-up: the colour list over the
// scratch rows and the numbered list over a second handle of the mask table.
class ListenEinrichtungTest : public EinrichtungTest {
 protected:
  void SetUp() override {
    EinrichtungTest::SetUp();
    lang::eval("DBCREATE('C:\\QX5\\PROG\\QXZWIPOS', {{'NR','N',3,0}})");
    // Opening makes ZWIPOS the current area, so MENU is selected again after the eight rows have
    // been appended.
    lang::eval("DBUSEAREA(.T., , 'C:\\QX5\\PROG\\QXZWIPOS', 'ZWIPOS')");
    for (int i = 0; i < 8; ++i) lang::eval("ZWIPOS->(DBAPPEND())");
    lang::eval("DBSELECTAREA('MENU')");
    for (const char* liste : {"SETUP FARBE", "SETUP FELD T NR"}) {
      menu({.art = "S", .fart = "I", .menu = liste, .text = "/K2 Q=13 Q=27 ", .eingabe = "14", .ausgabe = "30",
            .x = 2, .y = 5});
      menu({.art = "S", .fart = "P", .menu = liste, .pos = "  1", .text = "STR(RECNO(),3)", .flg = 5});
      menu({.art = "S", .fart = "M", .menu = liste, .pos = "  1", .text = "\"Ok\"", .eingabe = "=13", .ausgabe = "=13",
            .flg = 8, .x = 9, .y = 1});
    }
    menu({.fart = "P", .menu = "SETUP FELD", .pos = "  4", .text = "'N'", .eingabe = "N", .ausgabe = "2", .flg = 3,
          .y = 16});
    lang::declarePrivate("cGesehen", Value(""));
  }
  void TearDown() override {
    // closeArea names no area and closes the current one, so it may run only when ZWIPOS was found
    // and selected. This comes before the base class clears up.
    if (table::selectArea(std::string_view("ZWIPOS"))) table::closeArea();
    EinrichtungTest::TearDown();
  }
  static double farbeVon(std::size_t i) { return MenuSaetze("M", "T", "KUNDEN")[i].farbe; }
};

TEST_F(ListenEinrichtungTest, TheColourIsTheRowChosenInTheColourList) {
  struct Case {
    std::vector<Value> liste;
    double farbe;
    const char* datum;
  } cases[] = {
      {{Value(key::kDown), Value(key::kDown), Value(13)}, 3, "20261218"},
      {{Value(key::kDown), Value(27)}, 0, "        "},  // Esc: no change
  };
  // Both cases share the tables, so colour and date are put back before each run; otherwise the
  // Esc case would find the 3 and the stamp left by the first.
  for (const Case& c : cases) {
    // 'Kunde' (the first T record) without a colour, the mask unstamped.
    const std::uint32_t kundeNr = MenuSaetze("M", "T", "KUNDEN")[0].satzNr;
    const std::uint32_t kopfNr = MenuKopf("M", "KUNDEN", "1")->satzNr;
    table::WorkArea& m = *table::areaByAlias("MENU");
    for (const auto& [nr, feld, wert] : {std::tuple{kundeNr, "FARBE", Value(0)}, {kopfNr, "DATUM", Value("        ")}}) {
      m.goTo(nr);
      // Writing to a shared table needs the record lock, which is released again so that the
      // painter can take it.
      ASSERT_TRUE(m.rlock()) << nr;
      m.put(feld, wert);
      m.unlock();
    }
    std::vector<Value> s = {Value("t"), Value(kAltF1 + 5)};
    // The list opens on row 1. Two Downs and Enter choose row 3, which becomes the colour; Down
    // and Esc leave it at 0.
    s.insert(s.end(), c.liste.begin(), c.liste.end());
    s.push_back(Value(27));
    s.push_back(Value(27));
    EXPECT_EQ(male(Value::array(s)), 6);
    EXPECT_EQ(farbeVon(0), c.farbe) << c.farbe;
    EXPECT_EQ(kopf("DATUM"), c.datum);
  }
}

TEST_F(ListenEinrichtungTest, TheNumberedListRunsOverTheKindAndClosesItsHandle) {
  // Alt+F12 on 'Ort', "N" (code 2): the list stands on the first T record of
  // KUNDEN; one row down is 'Ort'.  The menu follows; Esc ends it.
  lang::declarePrivate("nFeldPos", Value(5));
  // Reads through TEST, the alias of the second handle, which exists only while the list is open;
  // hence a step in the script.
  const Value sieh = Value::array({Value("EVAL"), Value("cGesehen := TEST->(TRIM(TEXT))")});
  EXPECT_EQ(male(schritte({Value("t"), Value(kAltF1 + 11), Value("n"), Value(key::kDown), sieh, Value(13),
                           Value("e"), Value(27), Value(27)})),
            6);
  EXPECT_EQ(lang::getVariable("cGesehen").text(), "'Ort'");
  EXPECT_EQ(lang::getVariable("nFeldPos").asInt(), 0);
  EXPECT_EQ(table::areaByAlias("TEST"), nullptr) << "the second handle is closed";
  EXPECT_EQ(kopf("DATUM"), "20261218") << "the list counts as a change";
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

class MaskeEinrichtenTest : public MalerTest {
 protected:
  void SetUp() override {
    MalerTest::SetUp();
    menu({.fart = "P", .menu = "SETUP  MENU", .pos = "  7", .text = "'X'", .eingabe = "X", .ausgabe = "X", .flg = 3,
          .x = 2, .y = 4});
    menu({.fart = "I", .menu = "SETUP MASKE", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
    int i = 0;
    for (auto [k, w] : {std::pair{"1", "1"}, {"2", "2"}, {"E", "27"}})
      menu({.fart = "P", .menu = "SETUP MASKE", .pos = std::string(2, ' ') + std::to_string(++i),
            .text = std::string("'") + k + "'", .eingabe = k, .ausgabe = w, .flg = 3, .y = 4.0 * i});
  }
  // x, y and the two far corners in one string. Leading blanks are kept, so the width of 3 shows
  // as well: 9 appears as "  9". A missing header throws.
  static std::string rechteck() {
    const MenuSatz k = MenuKopf("M", "KUNDEN").value();
    return std::to_string(static_cast<int>(k.x)) + "," + std::to_string(static_cast<int>(k.y)) + "," +
           textutil::rtrim(k.eingabe) + "," + textutil::rtrim(k.ausgabe);
  }
};

TEST_F(MaskeEinrichtenTest, TheWholeMaskMoves) {
  EXPECT_EQ(rechteck(), "2,5, 10, 60");
  // Two Downs add 2 to x and to eingabe, one Right adds 1 to y and to ausgabe: 2, 5, 10, 60 become
  // 4, 6, 12, 61. The size of the mask is unchanged.
  EXPECT_EQ(male(schritte({Value("x"), Value("1"), Value(key::kDown), Value(key::kDown), Value(key::kRight),
                           Value(key::kPgDn), Value(27), Value(27)})),
            6);
  EXPECT_EQ(rechteck(), "4,6, 12, 61") << "every corner moved with it; other keys nothing";
  EXPECT_EQ(zeile(8).substr(18, 5), "Kunde") << "redrawn at the new origin (row 4 + 3 + 1, column 6 + 10 + 2)";
}

TEST_F(MaskeEinrichtenTest, OneSideAtATime) {
  // The blank passes on from the left side to the bottom, the right, the top and back to the left.
  // y goes 5, 6 and at the end 5 again, eingabe 10 to 9, ausgabe 60 to 59, x 2 to 3.
  EXPECT_EQ(male(schritte({Value("x"), Value("2"), Value(key::kUp), Value(key::kRight), Value(' '), Value(key::kLeft),
                           Value(key::kUp), Value(' '), Value(key::kLeft), Value(' '), Value(key::kDown), Value(' '),
                           Value(key::kLeft), Value(27), Value(27)})),
            6);
  // Left side: Up nothing, Right y + 1; bottom: Left nothing, Up -1; right:
  // Left -1; top: Down +1; left again: Left y - 1.
  EXPECT_EQ(rechteck(), "3,5,  9, 59");
}

}  // namespace
}  // namespace qx::menues::test

namespace qx::menues::test {
namespace {

class AttributTest : public MalerTest {
 protected:
  void SetUp() override {
    MalerTest::SetUp();
    // Two masks with the same records but different names: the first is edited in the text-mode
    // form, the second through the stored entry mask.
    for (const char* m : {"SETUP FELD M", "ANDERE"}) {
      menu({.fart = "I", .menu = m, .eingabe = " 10", .ausgabe = " 60", .x = 2, .y = 5});
      menu({.fart = "T", .menu = m, .pos = "  1", .text = "'Eins'", .flg = 5, .x = 1, .y = 2});
      menu({.fart = "T", .menu = m, .pos = "  2", .text = "'Zwei'", .flg = 5, .x = 2, .y = 2});
    }
  }
  // Puts pos first, then x, text and flg, since these tests watch how pos changes.
  static std::vector<std::string> texte(const char* m) {
    std::vector<std::string> out;
    for (const MenuSatz& s : MenuSaetze("M", "T", m))
      out.push_back(s.pos + " " + std::to_string(static_cast<int>(s.x)) + " " + textutil::rtrim(s.text) + " " +
                    std::to_string(static_cast<int>(s.flg)));
    return out;
  }
  static std::vector<Value> loesche(int n) { return std::vector<Value>(static_cast<std::size_t>(n), Value(key::kBackspace)); }
};

TEST_F(AttributTest, TheDesignersOwnFormsAreEditedInTextMode) {
  std::vector<Value> s = {Value("t"), Value(kAltF1 + 1)};
  // Six characters, because the stored text 'Eins' includes its quotes. The single Backspace later
  // removes the old length 5.
  for (const Value& v : loesche(6)) s.push_back(v);
  for (Value v : {Value("'Drei'"), Value(13), Value(key::kBackspace), Value("8"), Value(13), Value(27), Value(27),
                  Value(27)})
    s.push_back(v);
  gui::driver::script(Value::array(s));
  EXPECT_EQ(maskcreate("M", "MENU", "SETUP FELD M", "PTMF", "VNW"), 6);
  EXPECT_EQ(texte("SETUP FELD M"), (std::vector<std::string>{"  1 1 'Drei' 8", "  2 2 'Zwei' 5"}));
  EXPECT_EQ(kopf("DATUM", "1", "SETUP FELD M"), "20261218");
  EXPECT_EQ(zeile(10).find("Text      :"), std::string::npos) << "the form is gone, the page redrawn";
}

TEST_F(AttributTest, ACopyOnTheOwnFormsStaysOnItsRow) {
  EXPECT_EQ(male(schritte({Value("t"), Value(kAltF1), Value(27), Value(27), Value(27)}), "SETUP FELD M"), 6);
  // The copy takes pos "  1" and row 1 from its original, and 'Zwei' behind it is raised from 2 to
  // 3.
  EXPECT_EQ(texte("SETUP FELD M"), (std::vector<std::string>{"  1 1 'Eins' 5", "  1 1 'Eins' 5", "  3 2 'Zwei' 5"}));
}

TEST_F(AttributTest, ACopyWhoseFormCannotBeShownIsDeletedAgain) {
  // The stored entry-mask form is not in these tables: the entry mask
  // runner reports it missing (Esc), the form answers as Esc does, and the
  // copy goes again.
  EXPECT_EQ(male(schritte({Value("t"), Value(kAltF1), Value(27), Value(27), Value(27)}), "ANDERE"), 6);
  EXPECT_EQ(texte("ANDERE"), (std::vector<std::string>{"  1 1 'Eins' 5", "  3 2 'Zwei' 5"}))
      << "the raised pos stays raised";
}

TEST_F(AttributTest, AnEntryFieldsPosIsWrittenRightAligned) {
  menu({.art = "E", .fart = "I", .menu = "SETUP FELD EX", .eingabe = " 15", .ausgabe = " 60"});
  emask({.emask = "SETUP FELD EX", .pos = "  1", .name = "cName", .flg = 10, .x = 1, .y = 2});
  menu({.art = "M", .fart = "I", .menu = "SETUP  EMASK", .eingabe = " 10", .ausgabe = " 70", .x = 5, .y = 10});
  menu({.fart = "P", .menu = "SETUP  EMASK", .pos = "  1", .text = "'P'", .eingabe = "P", .ausgabe = "P", .flg = 3});
  lang::declarePrivate("cName", Value("Meier"));
  // Name: Enter; length: Enter; pos: "2" typed at the left; then Esc.
  std::vector<Value> s = {Value("p"), Value(kAltF1 + 1), Value(13), Value(13)};
  // Clears the whole three-character pos before the "2" is typed. Stored as "  2" it sorts before
  // " 10"; as text, a left-aligned "2" would sort after it.
  for (const Value& v : loesche(3)) s.push_back(v);
  for (Value v : {Value("2"), Value(13), Value(27), Value(27), Value(27)}) s.push_back(v);
  gui::driver::script(Value::array(s));
  EXPECT_EQ(maskcreate("E", "EMASK", "SETUP FELD EX", "TM", "VNR"), 6);
  const std::vector<EmaskSatz> f = EmaskSaetze("SETUP FELD EX");
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].pos, "  2");
}

}  // namespace
}  // namespace qx::menues::test
