/*
 * Drives KeyBoardSteuerung without a window and checks what it leaves in the field buffer, the
 * caret pair, the area state and its result. The helper Lauf keeps context, field and area state
 * together, feeds keys in through a small queue and collects beeps, clipboard text and insert
 * toggles. Since that state lives on between keys, a test can type in several steps and look at
 * the buffer after each. Tables of cases cover pictures, editing, marking, leaving a field and
 * button keys. Two further tables check TastenKontextBauen and FeldLaengeUeberschritten directly.
 */
#include "basics/masken/classic/tastatur.h"

#include <gtest/gtest.h>

#include <deque>

#include "platform/gui/event.h"

namespace qx::classic {
namespace {

namespace key = gui::key;

// The offset from kF1 is also the size of the negative last key the tests expect: kF5 has offset 4
// and reports -4, kF10 reports -9.
constexpr int kF2 = key::kF1 + 1;
constexpr int kF5 = key::kF1 + 4;
constexpr int kF10 = key::kF1 + 9;
constexpr int kF11 = key::kF1 + 10;
// One character with code 242, which some button texts carry in place of "=" in front of their key
// value.
const std::string k242(1, static_cast<char>(242));

// Runs keys through the handler the way the field's queue would: posted keys
// come back in order after the key that posted them.
struct Lauf {
  TastenKontext k;
  EditFeld f;
  TastenBereich b;
  // Holds the result of the last key worked off, a posted one included, so an earlier key's focus
  // or last key is gone. Beeps, clipboard text and toggles are gathered separately for that
  // reason.
  TastenErgebnis letztes;
  std::vector<std::pair<int, int>> beeps;
  // Stands in for the clipboard; without a value it acts as a clipboard that holds no text.
  std::optional<std::string> clip;
  int umschaltungen = 0;

  // Static because the handler takes a plain function pointer; the Lauf comes back in through ctx.
  static std::optional<std::string> lies(void* ctx) { return static_cast<Lauf*>(ctx)->clip; }

  void tasten(std::vector<int> keys) {
    std::deque<int> q(keys.begin(), keys.end());
    // The guard ends a run in which keys keep posting keys. A test then fails on its expectations
    // instead of hanging.
    for (int guard = 0; !q.empty() && guard < 1000; ++guard) {
      const int t = q.front();
      q.pop_front();
      letztes = KeyBoardSteuerung(t, k, f, b, &Lauf::lies, this);
      if (letztes.beep) beeps.push_back(*letztes.beep);
      if (letztes.einfuegenUmgeschaltet) ++umschaltungen;
      if (letztes.kopiert) clip = letztes.kopiert;
      // Pushing to the front in reverse keeps the posted order: for posts a, b the loop puts b in
      // front, then a, so the queue reads a, b and then the keys that were already waiting.
      for (auto it = letztes.posten.rbegin(); it != letztes.posten.rend(); ++it) q.push_front(*it);
    }
  }
  // Each character gets its own run, so whatever it posts is worked off before the next one is
  // typed. The unsigned char keeps codes above 127 positive.
  void tippen(std::string_view s) {
    for (unsigned char c : s) tasten({c});
  }
};

// Builds a field with no marking, since both ends of the pair stand on the same caret. Positions
// count from 1, flg is the field width, and the buffer is taken as given without padding it to
// that width.
Lauf feld(std::string_view pict, int flg, std::string puffer = "", int caret = 1, bool numerisch = false,
          int nkomma = 0) {
  Lauf l;
  l.k = TastenKontextBauen(pict, flg, "X", nkomma, "", numerisch, false);
  l.f.puffer = std::move(puffer);
  l.f.a1 = l.f.a2 = caret;
  return l;
}

TEST(KeyContext, PicturesComposeFormatRunsInFront) {
  struct Fall {
    const char* pict;
    // A text that contains f7on puts the F7 hint behind the date picture.
    const char* uprVor;
    // With exakt the password picture gets blanks in front instead of "!", so the run no longer
    // asks for upper case.
    bool numerisch, exakt;
    const char* bild;
    bool fest, datum;
  } faelle[] = {
      {"@!", "", false, false, "!!!!@!", false, false},
      {"J()", "", false, false, "!!!!J()", false, false},
      {"P()", "", false, false, "!!!!P()", false, false},
      {"P()", "", false, true, "    P()", false, false},
      {"@G", "", false, false, "!XXX@G", false, false},
      {"@! @9", "", false, false, "9999!!!!@! @9", false, false},
      {"D()", "", false, false, "99.99.9999", true, true},
      {"D()", "f7on(1)", false, false, "99.99.9999       F7", true, true},
      {"KW()", "", false, false, "99/9999", true, false},
      {"@! M=Test", "", false, false, "!!!!@! ", false, false},
      {"@?", "", false, false, "????@?", false, false},
      {"999", "", true, false, "", false, false},
      {"_F-4", "", true, false, "_F-4", true, false},
  };
  for (const auto& c : faelle) {
    // Width 4 shows up as the runs of four in front of the picture, as in "!!!!@!", while the date
    // and week pictures keep their own length. The name goes in with blanks around it and has to
    // come out trimmed.
    const auto k = TastenKontextBauen(c.pict, 4, " Wert ", 0, c.uprVor, c.numerisch, c.exakt);
    EXPECT_EQ(k.cPict, c.bild) << c.pict;
    EXPECT_EQ(k.lFestWert, c.fest) << c.pict;
    EXPECT_EQ(k.okDatum, c.datum) << c.pict;
    EXPECT_EQ(k.cEFeldMacro, "Wert");
  }
}

// Typing and editing in fields without a marking, one row per behaviour.
TEST(KeyHandler, EditingTable) {
  struct Fall {
    const char* name;
    const char* pict;
    int flg;
    const char* puffer;
    // Caret before the first key, counted from 1. In a date the points sit on 3 and 6, so typing 1
    // and 2 from caret 1 fills two places and lands on 4, behind the point.
    int caret;
    bool insert;
    std::vector<int> keys;
    const char* erwartet;
    int a1;
  } faelle[] = {
      {"date first digit", "D()", 10, "", 1, false, {'1'}, "1 .  .    ", 2},
      {"date two digits step over point", "D()", 10, "", 1, false, {'1', '2'}, "12.  .    ", 4},
      {"date digit on point", "D()", 10, "12.03.2024", 3, false, {'7'}, "12.03.2024", 5},
      {"date 5 then point", "D()", 10, "", 1, false, {'5', '.'}, "05.  .    ", 4},
      {"date month one digit", "D()", 10, "05.  .    ", 4, false, {'3', '.'}, "05.03.    ", 7},
      {"date bad char", "D()", 10, "", 1, false, {'x'}, "", 1},
      {"date delete only digit", "D()", 10, "1 .  .    ", 1, false, {key::kDel}, "          ", 1},
      {"date backspace blanks", "D()", 10, "12.03.2024", 3, false, {key::kBackspace}, "1 .03.2024", 2},
      {"date insert in year", "D()", 10, "12.03.204 ", 9, true, {'2'}, "12.03.2024", 10},
      {"upper case picture", "@!", 4, "", 1, false, {'a', 'b'}, "AB", 3},
      {"first letter upper", "@G", 4, "", 1, false, {'a', 'b'}, "Ab", 3},
      {"yes/no upper", "J()", 1, "", 1, false, {'j'}, "J", 2},
      {"yes/no refuses", "J()", 1, "", 1, false, {'x'}, "", 1},
      {"protected position", "@?", 3, "abc", 1, false, {'z'}, "abc", 2},
      {"overwrite", "", 4, "abcd", 2, false, {'x'}, "axcd", 3},
      {"insert cuts at width", "", 4, "abcd", 2, true, {'x'}, "axbc", 3},
      {"delete free", "", 4, "abcd", 2, false, {key::kDel}, "acd ", 2},
      {"backspace free", "", 4, "abcd", 3, false, {key::kBackspace}, "acd ", 2},
      {"backspace at 1 passes on", "", 4, "abcd", 1, false, {key::kBackspace}, "abcd", 1},
      {"password trims after delete", "P()", 4, "AB  ", 2, false, {key::kDel}, "A", 2},
      {"password upper", "P()", 4, "", 1, false, {'a'}, "A", 2},
      {"week field steps over slash", "KW()", 7, "", 1, false, {'1', '2', '2'}, "12/2   ", 5},
      {"cursor right over point", "D()", 10, "12.03.2024", 2, false, {key::kRight}, "12.03.2024", 4},
      {"cursor left over point", "D()", 10, "12.03.2024", 4, false, {key::kLeft}, "12.03.2024", 2},
      {"end behind last char", "", 6, "ab    ", 1, false, {key::kEnd}, "ab    ", 3},
      {"home", "", 6, "ab    ", 3, false, {key::kHome}, "ab    ", 1},
      {"ctrl right to blank", "", 8, "ab cd   ", 1, false, {key::kCtrl + key::kRight}, "ab cd   ", 3},
      {"ctrl left to blank", "", 8, "ab cd   ", 5, false, {key::kCtrl + key::kLeft}, "ab cd   ", 3},
      {"alt keypad 0 6 5 types A", "", 4, "", 1, false,
       {taste::kAltKeypad0, taste::kAltKeypad0 + 6, taste::kAltKeypad0 + 5}, "A", 2},
  };
  for (const auto& c : faelle) {
    Lauf l = feld(c.pict, c.flg, c.puffer, c.caret);
    l.b.insertModus = c.insert;
    // No row expects a 9: in "date 5 then point" the typed 5 has to become 05, and today's day
    // must not replace it.
    l.b.heuteTag = 9;
    l.tasten(c.keys);
    EXPECT_EQ(l.f.puffer, c.erwartet) << c.name;
    EXPECT_EQ(l.f.a1, c.a1) << c.name;
    // Equal ends mean that editing has left no marking behind.
    EXPECT_EQ(l.f.a1, l.f.a2) << c.name;
  }
}

// The pairs differ by field type, so a yes/no refusal can be told from a date refusal.
TEST(KeyHandler, RejectedCharactersBeepWithTheirTone) {
  Lauf jn = feld("J()", 1);
  jn.tippen("x");
  Lauf datum = feld("D()", 10);
  datum.tippen("a");
  EXPECT_EQ(jn.beeps, (std::vector<std::pair<int, int>>{{300, 3}}));
  EXPECT_EQ(datum.beeps, (std::vector<std::pair<int, int>>{{100, 1}}));
}

// A point typed into an empty part fills in today's value. The first gives day 07 and puts the
// caret on 4, the second gives month 11 and puts it on 7, where the year stays blank.
TEST(KeyHandler, DatePointCompletesToday) {
  Lauf l = feld("D()", 10);
  l.b.heuteTag = 7;
  l.b.heuteMonat = 11;
  l.tippen(".");
  EXPECT_EQ(l.f.puffer, "07.  .    ");  // the second point comes from the picture
  EXPECT_EQ(l.f.a1, 4);
  l.tippen(".");
  EXPECT_EQ(l.f.puffer, "07.11.    ");
  EXPECT_EQ(l.f.a1, 7);
}

// The first character typed at the start of a filled numeric field replaces the whole value
// instead of overwriting one digit. Leaving with Enter then right-aligns it with its decimals, so
// "1,5" becomes "1.50" in ten places; comma and colon both count as the decimal point.
TEST(KeyHandler, NumericFieldsStartAfreshAndNormaliseOnLeaving) {
  struct Fall {
    const char* getippt;
    const char* erwartet;
  } faelle[] = {{"5", "      5.00"}, {"1,5", "      1.50"}, {"1:5", "      1.50"}, {"-2.25", "     -2.25"}};
  for (const auto& c : faelle) {
    Lauf l = feld("", 10, "    123.00", 1, true, 2);
    l.b.elementAnzahl = 2;
    l.tippen(c.getippt);
    l.tasten({key::kEnter});
    EXPECT_EQ(l.f.puffer, c.erwartet) << c.getippt;
    EXPECT_EQ(l.letztes.nLKey, 13);
  }
  // While it is being typed the number stands on the left, filled up with blanks; alignment waits
  // until the field is left.
  Lauf l = feld("", 10, "", 1, true, 2);
  l.tippen("5");
  EXPECT_EQ(l.f.puffer, "5         ");
  EXPECT_EQ(l.f.a1, 2);
  l.tippen("a ");  // dropped silently
  EXPECT_EQ(l.f.puffer, "5         ");
  EXPECT_TRUE(l.beeps.empty());
}

TEST(KeyHandler, NumericOverflowOfTableFieldBeepsAndDrops) {
  Lauf l = feld("", 10, "", 1, true, 2);
  // Width 10 with 2 decimals leaves 7 places before the point. In "1.234" the 4 would be a third
  // decimal, so it is dropped with a beep and the caret stays on 5.
  l.k.tabellenFeld = {{10, 2}};
  l.tippen("1.23");
  EXPECT_EQ(l.f.puffer, "1.23      ");
  l.tippen("4");
  EXPECT_EQ(l.f.puffer, "1.23      ");
  EXPECT_EQ(l.f.a1, 5);
  EXPECT_EQ(l.beeps.size(), 1u);

  Lauf lang = feld("", 10, "", 1, true, 2);
  lang.k.tabellenFeld = {{10, 2}};
  // The eighth digit is refused even though the buffer still has room, because the point and two
  // decimals need the last three places.
  lang.tippen("12345678");
  EXPECT_EQ(lang.f.puffer, "1234567   ");
  EXPECT_EQ(lang.beeps.size(), 1u);

  Lauf ganz = feld("", 6, "", 1, true, 0);
  ganz.k.tabellenFeld = {{6, 0}};
  // Without decimals the point itself is already too much.
  ganz.tippen("1.");
  EXPECT_EQ(ganz.f.puffer, "1     ");
  EXPECT_EQ(ganz.beeps.size(), 1u);

  Lauf variable = feld("", 10, "", 1, true, 2);  // no table field: never overflows
  variable.tippen("123456789");
  EXPECT_EQ(variable.f.puffer, "123456789 ");
  EXPECT_TRUE(variable.beeps.empty());
}

// The same arithmetic without the key handling. A sign uses up one place before the point, so of 7
// places "-999999.99" fills exactly 7 and "-9999999" needs 8. A comma counts as a decimal point,
// and an empty text is not too long.
TEST(KeyHandler, FieldLengthTable) {
  struct Fall {
    const char* puffer;
    int breite, nk;
    bool zuLang;
  } faelle[] = {
      {"1234567.12", 10, 2, false}, {"12345678", 10, 2, true}, {"1.123", 10, 2, true},
      {"-999999.99", 10, 2, false}, {"-9999999", 10, 2, true}, {"12,5", 10, 0, true},
      {"123456", 6, 0, false},      {"1234567", 6, 0, true},   {"", 6, 0, false},
  };
  for (const auto& c : faelle)
    EXPECT_EQ(FeldLaengeUeberschritten(c.puffer, c.breite, c.nk), c.zuLang) << c.puffer << " " << c.breite;
}

// The end of a marking is exclusive: 2 to 5 covers "bcd". The posted x has to be inserted between
// the two toggles, since in overwrite mode it would replace the "e" and give "axfgh".
TEST(KeyHandler, MarkedRangeTypedInOverwritePostsInsertKeyInsert) {
  Lauf l = feld("", 8, "abcdefgh", 2);
  l.f.a2 = 5;
  l.tippen("x");
  EXPECT_EQ(l.f.puffer, "axefgh  ");
  EXPECT_EQ(l.f.a1, 3);
  EXPECT_FALSE(l.b.insertModus);
  EXPECT_EQ(l.umschaltungen, 2);  // marker file written and deleted again

  Lauf ins = feld("", 8, "abcdefgh", 5);
  ins.f.a2 = 2;  // backwards pair
  ins.b.insertModus = true;
  ins.tippen("x");
  EXPECT_EQ(ins.f.puffer, "axefgh  ");
  EXPECT_EQ(ins.umschaltungen, 0);
}

TEST(KeyHandler, MarkingKeys) {
  struct Fall {
    int key;
    // Shift with an arrow, Home or End moves a2 and leaves a1 as the anchor, so a2 may end up in
    // front of a1. Ctrl+Shift+Left moves a1 instead, here from 5 to 3. End gives 9, one behind the
    // eighth character.
    int a1, a2;
    int e1, e2;
  } faelle[] = {
      {key::kShift + key::kHome, 4, 4, 4, 1},  {key::kShift + key::kEnd, 2, 2, 2, 9},
      {key::kShift + key::kRight, 2, 3, 2, 4}, {key::kShift + key::kLeft, 4, 4, 4, 3},
      {taste::kCtrlA, 3, 3, 1, 9},             {key::kCtrl + key::kShift + key::kRight, 1, 1, 1, 3},
      {key::kCtrl + key::kShift + key::kLeft, 5, 7, 3, 7},
  };
  for (const auto& c : faelle) {
    Lauf l = feld("", 8, "ab cd ef", c.a1);
    l.f.a2 = c.a2;
    l.tasten({c.key});
    EXPECT_EQ(l.f.a1, c.e1) << c.key;
    EXPECT_EQ(l.f.a2, c.e2) << c.key;
    EXPECT_EQ(l.f.puffer, "ab cd ef");
  }
}

TEST(KeyHandler, CutPasteAndUndo) {
  Lauf l = feld("", 8, "abcdefgh", 3);
  l.f.a2 = 5;
  l.tasten({key::kCtrlX});
  EXPECT_EQ(l.clip, "cd");
  EXPECT_EQ(l.f.puffer, "abefgh  ");
  // End stands behind the last character, on 7, so the paste fills the two blanks and leaves the
  // caret on 9, one past the width.
  l.tasten({key::kEnd, key::kCtrlV});
  EXPECT_EQ(l.f.puffer, "abefghcd");
  EXPECT_EQ(l.f.a1, 9);
  l.tasten({taste::kCtrlZ});
  EXPECT_EQ(l.f.puffer, "abefgh  ");
  l.tasten({taste::kCtrlZ});
  EXPECT_EQ(l.f.puffer, "abcdefgh");
  l.tasten({taste::kCtrlZ});  // empty history: the edit element's own processing
  EXPECT_TRUE(l.letztes.weiterreichen);

  Lauf viele = feld("", 4, "t0", 1);
  // Eleven cuts against a history of ten: each saves its buffer beforehand, so "t1" drops out and
  // "t2" becomes the oldest entry.
  for (int i = 1; i <= 11; ++i) {
    viele.f.puffer = "t" + std::to_string(i);
    viele.f.a1 = 1;
    viele.f.a2 = 2;
    viele.tasten({key::kCtrlX});
  }
  EXPECT_EQ(viele.f.ctrlZ.size(), 10u);
  EXPECT_EQ(viele.f.ctrlZ.front(), "t2");

  Lauf leer = feld("", 4, "ab", 1);  // clipboard without text changes nothing
  leer.tasten({key::kCtrlV});
  EXPECT_EQ(leer.f.puffer, "ab");
  EXPECT_TRUE(leer.f.ctrlZ.empty());
}

TEST(KeyHandler, LeavingFieldsMovesFocusAndSetsLastKey) {
  using F = TastenErgebnis::Fokus;
  struct Fall {
    int key;
    // Focus wraps forward, from the last field back to the first, but stops at field 1 going
    // backward. The one row that ends the mask is Enter in a single field with a button present:
    // it goes to button 1 and asks for saving.
    int nummer, anzahl;
    bool knoepfe;
    F fokus;
    int ziel;
    long long nLKey;
    bool beenden;
  } faelle[] = {
      {key::kEnter, 1, 3, false, F::Element, 2, 13, false},
      {key::kTab, 3, 3, true, F::Element, 1, 9, false},
      {key::kDown, 2, 2, false, F::Element, 1, 24, false},
      {taste::kF7, 1, 2, false, F::Element, 2, -6, false},
      {key::kEnter, 1, 1, true, F::Knopf, 1, 13, true},
      {key::kUp, 1, 3, false, F::Element, 1, 5, false},
      {key::kShiftTab, 3, 3, false, F::Element, 2, 5, false},
  };
  for (const auto& c : faelle) {
    Lauf l = feld("", 4, "ab", 1);
    l.f.nummer = c.nummer;
    l.b.elementAnzahl = c.anzahl;
    if (c.knoepfe) l.b.buttonTasten = {"=-9"};
    l.tasten({c.key});
    EXPECT_EQ(l.letztes.fokus, c.fokus) << c.key;
    EXPECT_EQ(l.letztes.fokusNummer, c.ziel) << c.key;
    EXPECT_EQ(l.letztes.nLKey, c.nLKey) << c.key;
    EXPECT_EQ(l.b.beendeEingabemaske, c.beenden) << c.key;
    EXPECT_EQ(l.letztes.speichern, c.beenden) << c.key;
  }
}

TEST(KeyHandler, PictureFunctionKeyMarkerLeavesForward) {
  Lauf l = feld("_F-4", 4, "ab", 1);
  l.b.elementAnzahl = 2;
  l.tasten({kF5});
  EXPECT_EQ(l.letztes.nLKey, -4);
  EXPECT_EQ(l.letztes.fokusNummer, 2);
  Lauf sub = feld("_F-10", 4, "ab", 1);  // substring test: F2 (-1) matches too
  sub.b.elementAnzahl = 2;
  sub.tasten({kF2});
  EXPECT_EQ(sub.letztes.fokusNummer, 2);
}

TEST(KeyHandler, FunctionKeysSelectButtonsByPrefix) {
  struct Fall {
    int key;
    // A button is found by the key value behind its first character. F2 gives -1, which is also
    // the beginning of "-10", hence the prefix case.
    std::vector<std::string> knoepfe;
    int gefunden;  // 0: none
    long long nLKey;
  } faelle[] = {
      {kF10, {"=5", k242 + "-9"}, 2, -9},
      {taste::kCtrlW, {"=-9"}, 1, -9},
      {kF10, {"=-9", k242 + "-9"}, 2, -9},  // the 242 form is searched first
      {kF2, {k242 + "-10", "=-1"}, 1, -1},  // prefix comparison
      {key::kPgDn, {"=3"}, 1, 3},
      {key::kPgUp, {"=3"}, 0, 18},
      {key::kEsc, {"=27"}, 1, 27},
      {key::kCtrl + key::kHome, {"=***"}, 0, key::kCtrl + key::kHome},
      {kF11, {}, 0, -10},
  };
  for (const auto& c : faelle) {
    Lauf l = feld("", 4, "ab", 1);
    l.b.buttonTasten = c.knoepfe;
    l.tasten({c.key});
    EXPECT_EQ(l.letztes.nLKey, c.nLKey) << c.key;
    // The area state keeps the button's number negated, and 0 when no button matched.
    EXPECT_EQ(l.b.funktionsTaste, -c.gefunden) << c.key;
    EXPECT_EQ(l.letztes.fokus == TastenErgebnis::Fokus::Knopf, c.gefunden != 0) << c.key;
  }
}

TEST(KeyHandler, ViewOnlyDropsTypingButDeleteStillEdits) {
  Lauf l = feld("", 4, "abcd", 1);
  l.b.eingabeFeldVorhanden = false;
  l.tippen("x");
  EXPECT_EQ(l.f.puffer, "abcd");
  l.tasten({key::kDel});
  EXPECT_EQ(l.f.puffer, "bcd ");
}

TEST(KeyHandler, HotCharacterAndCalendarAreReported) {
  Lauf heiss = feld("_+", 4, "ab", 1);
  // The picture names the hot character, but it is reported instead of typed only if the condition
  // contains "_".
  heiss.f.bedingung = "Summe(_)";
  heiss.tippen("+");
  EXPECT_EQ(heiss.letztes.heissesZeichen, '+');
  EXPECT_EQ(heiss.f.puffer, "ab");

  Lauf ohne = feld("_+", 4, "ab", 1);  // the condition holds no "_": typed
  ohne.tippen("+");
  EXPECT_EQ(ohne.f.puffer, "+b");

  // With a calendar mask F7 asks for the calendar and sets no last key, because the field is not
  // being left.
  Lauf kal = feld("D()", 10, "", 1);
  kal.b.kalenderVorhanden = true;
  kal.tasten({taste::kF7});
  EXPECT_TRUE(kal.letztes.kalender);
  EXPECT_FALSE(kal.letztes.nLKey);
  Lauf ohneKal = feld("D()", 10, "", 1);  // no calendar mask: F7 leaves like Enter
  ohneKal.b.elementAnzahl = 2;
  ohneKal.tasten({taste::kF7});
  EXPECT_EQ(ohneKal.letztes.nLKey, -6);
}

// Three keypad digits make one character code. Here 0 and 6 wait while x is typed normally, then
// the next 6 completes 066, which is "B" and goes in at the caret behind the x.
TEST(KeyHandler, AltDigitsStayPendingAcrossOtherKeys) {
  Lauf l = feld("", 4, "", 1);
  l.tasten({taste::kAltKeypad0, taste::kAltKeypad0 + 6, 'x'});
  EXPECT_EQ(l.b.cAltTasten, "06");
  EXPECT_EQ(l.f.puffer, "x");
  l.tasten({taste::kAltKeypad0 + 6});
  EXPECT_EQ(l.f.puffer, "xB");  // 066
  EXPECT_EQ(l.b.cAltTasten, "");
}

}  // namespace
}  // namespace qx::classic
