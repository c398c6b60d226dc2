// The text rules of the search lists.
#include "basics/masken/suchliste/regeln.h"

#include <gtest/gtest.h>

#include "platform/lang/eval.h"

namespace qx::suchliste::test {
namespace {

using lang::Value;

// Checks the text rules of the search lists by passing literal parameter strings, key texts, mark
// arrays and colour codes to them and comparing exact results, blanks included. Larger rules are
// driven by a local table of cases in one loop, which prints the failing input. Where a rule
// produces or registers something for the expression evaluator, the test also runs it through
// lang::eval. The tests are independent of one another and need neither an installation nor a
// window. The one-character string K is the marker put in front of a numeric key code in a key
// text.
const std::string K(1, kTastenZeichen);

// The caller's text comes first, then the header's, and a default is added where the joined text
// has no such entry. With Q=13 in the header just /KEY=28 follows; with /KEY=5 from the caller
// just Q=27 follows.
TEST(SuchlisteRegeln, ParameterStringGetsItsDefaults) {
  struct Case {
    const char* caller;
    const char* header;
    const char* expected;
  } cases[] = {
      {"", "/K2  ", "/K2  Q=27  /KEY=28 "},
      {"/X ", "Q=13 ", "/X Q=13  /KEY=28 "},
      {"", "/NAME=abc", "/NAME=abc  /KEY=28 "},  // "E=" inside a switch counts
      {"/KEY=5 ", "", "/KEY=5   Q=27 "},
  };
  for (const Case& c : cases) EXPECT_EQ(ParameterVervollstaendigen(c.caller, c.header), c.expected) << c.header;
}

// The search stops at the first place where the switch text occurs, even inside a longer switch.
// In "/FAR /F2" the text /F is found in /FAR, no digit follows, and the result is 0 although /F2
// comes later.
TEST(SuchlisteRegeln, FirstOccurrenceOfAValueSwitchDecides) {
  EXPECT_EQ(ErsteZiffern("/K2 /F3", "/K"), 2);
  EXPECT_EQ(ErsteZiffern("/K=WHITE /K2", "/K"), 0) << "the first /K decides";
  EXPECT_EQ(ErsteZiffern(" /KEY=28 /K2", "/K"), 0);
  EXPECT_EQ(ErsteZiffern("/FAR /F2", "/F"), 0);
  // The third argument allows two digits, so /MF12 gives 12.
  EXPECT_EQ(ErsteZiffern("/MF12", "/MF", 2), 12);
  EXPECT_EQ(ErsteZiffern("/A", "/A"), 0);
  EXPECT_EQ(ZweiStellen("/DCLICKL=13 /DCLICKL=-4", "/DCLICKL="), 13);
  EXPECT_EQ(ZweiStellen("/DCLICKR=-4", "/DCLICKR="), -4);
  EXPECT_EQ(ZweiStellen("/DCLICKR= 0", "/DCLICKR="), 0);
  // A missing switch gives no value, which keeps it apart from a switch that holds key 0.
  EXPECT_FALSE(ZweiStellen("/DCLICKL=13", "/DCLICKR=").has_value());
  EXPECT_EQ(Titel("/X"), "QX5-Auflistung");
  // A title ends at /T> or at a plain >. One that is opened but not closed gives an empty text,
  // not the default title.
  EXPECT_EQ(Titel("/T<Konten/T> /X"), "Konten");
  EXPECT_EQ(Titel("/T<Konten> /X"), "Konten");
  EXPECT_EQ(Titel("/T<Konten /X"), "");
}

// Both switches are removed wherever they stand and appended anew, each value right-aligned to two
// characters. The result of the first case has 27 characters, so it fits a width of 120 and is
// refused at 20. The value 100 is refused because it needs three characters.
TEST(SuchlisteRegeln, DoubleClickKeysReplaceEveryEarlierSwitch) {
  struct Case {
    const char* text;
    long long l, r;
    std::size_t width;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"/K2", 13, 0, 120, "/K2 /DCLICKL=13 /DCLICKR= 0"},
      {"/K2 /DCLICKL=13 /DCLICKR= 0", -4, 28, 120, "/K2 /DCLICKL=-4 /DCLICKR=28"},
      // A hand-written switch of another form and a second copy both go.
      {"/DCLICKL=5  /K2 /DCLICKL= 7 /DCLICKR=1", 1, 2, 120, "/K2 /DCLICKL= 1 /DCLICKR= 2"},
      {"/K2", 13, 0, 20, nullptr},
      {"/K2", 100, 0, 120, nullptr},
  };
  for (const Case& c : cases) {
    auto r = DoppelklickTastenSetzen(c.text, c.l, c.r, c.width);
    if (c.expected) {
      ASSERT_TRUE(r.has_value()) << c.text;
      EXPECT_EQ(*r, c.expected);
      // ZweiStellen takes the first occurrence, so an old switch left in front would win over the
      // new one and fail here.
      EXPECT_EQ(ZweiStellen(*r, "/DCLICKL="), c.l) << "the new value is the one read";
    } else {
      EXPECT_FALSE(r.has_value()) << c.text;
    }
  }
}

// Buttons count from 1 and 0 means no button. A key text is either the marker with a code or a
// plain character; letters match in both cases, and '5' finds the text "5" by its character code.
TEST(SuchlisteRegeln, KeysFindTheirButtons) {
  const std::vector<std::string> keys = {K + "13", "A", K + "-4", "5"};
  struct Case {
    long long key;
    int button;
  } cases[] = {{13, 1}, {'a', 2}, {'A', 2}, {-4, 3}, {'5', 4}, {1065, 0}, {27, 0}, {-1, 0}};
  for (const Case& c : cases) EXPECT_EQ(KnopfZurTaste(keys, c.key), c.button) << c.key;
  // The pattern lists the spellings a key may have, with a comma on both sides of each so that 6
  // cannot match inside 65. A code that is no character, such as 65648, has just the marked form.
  EXPECT_EQ(TastenMuster(65), "," + K + "65,A,");
  EXPECT_EQ(TastenMuster(65648), "," + K + "65648,");
}

TEST(SuchlisteRegeln, ReturnTextsAndEndingKeys) {
  // After the marker at most two characters are read as a number; without it the code of the
  // character counts, and an empty text gives 0.
  EXPECT_EQ(RueckgabeTaste(K + "13"), 13);
  EXPECT_EQ(RueckgabeTaste(K + "-4x"), -4);
  EXPECT_EQ(RueckgabeTaste(K + "123"), 12) << "only two characters are read";
  EXPECT_EQ(RueckgabeTaste("N"), 'N');
  EXPECT_EQ(RueckgabeTaste(""), 0);
  EXPECT_TRUE(IstFunktionsaufruf("Neu()"));
  EXPECT_FALSE(IstFunktionsaufruf("chr(13)"));
  EXPECT_FALSE(IstFunktionsaufruf(K + "13"));

  struct Case {
    const char* parameter;
    long long key;
    Ende ende;
  } cases[] = {
      {"/X Q=27  /KEY=28 ", 27, Ende::Quit},   {"/X Q=27  /KEY=28 ", 13, Ende::Nein},
      {"E=27 Q=27 ", 27, Ende::Quit},          {"E=27 ", 27, Ende::Eintritt},
      {"Q=-9 ", -9, Ende::Quit},               {"Q=1000 ", 1000, Ende::Nein},
      {"Q=*** ", 65648, Ende::Quit},           {"Q=13", 13, Ende::Nein},
  };
  // Quit wins when both entries name the key, as in "E=27 Q=27 ". The blank behind the number
  // matters: "Q=13" at the very end of the text does not end the list on key 13.
  for (const Case& c : cases) EXPECT_EQ(EndeDurchTaste(c.parameter, c.key), c.ende) << c.parameter << c.key;

  // The column goes in as the last argument, ten characters wide, with a comma if the call already
  // has arguments.
  EXPECT_EQ(MitSpalte("Sortiere()", 3), "Sortiere(         3)");
  EXPECT_EQ(MitSpalte("Sortiere(1,'a')", 3), "Sortiere(1,'a',         3)");
}

// The key joins three numbers padded to at least three digits. A middle number of 1000 or more
// takes the digits it needs instead of being cut, so 1234 and 1235 stay different.
TEST(SuchlisteRegeln, MarksToggleAndStayDistinctBeyond999) {
  EXPECT_EQ(MarkenSchluessel(0, 12, 3), "000012003");
  EXPECT_EQ(MarkenSchluessel(5, 999, 1), "005999001");
  EXPECT_EQ(MarkenSchluessel(5, 1000, 1), "0051000001");
  EXPECT_NE(MarkenSchluessel(0, 1234, 5), MarkenSchluessel(0, 1235, 5));
  Value marks = Value::newArray();
  // Two rows times columns 2 to 3 give four marks, the last one for row 1500 and column 3.
  MarkenUmschalten(marks, 0, {7, 1500}, 2, 3, "01.02.2026");
  ASSERT_EQ(marks.arr().items.size(), 4u);
  EXPECT_EQ(marks.arr().items[3].arr().items[0].text(), "0001500003");
  EXPECT_EQ(MarkenFarbe(marks, "000007002"), "X");
  EXPECT_FALSE(MarkenFarbe(marks, "000007001").has_value());
  MarkenUmschalten(marks, 0, {7}, 3, 3, "");
  EXPECT_EQ(marks.arr().items.size(), 3u) << "a marked cell is unmarked";
  MarkenUmschalten(marks, 0, {7, 1500}, 3, 2, "");
  EXPECT_EQ(marks.arr().items.size(), 3u) << "a block to the left marks nothing";
}

// Each part gives start, width and expression. The first ends at 5 and the second starts at 8, so
// three blanks are put between; the third starts at 12, where the second ends, and gets none.
TEST(SuchlisteRegeln, ComposedColumnEvaluates) {
  auto [expr, width] = ZusammengesetzteSpalte({{0, 5, "'Konto'"}, {8, 4, "'Name'"}, {12, 120, "'Lang'"}});
  EXPECT_EQ(width, 134);
  EXPECT_EQ(expr, "+substr('Konto'+space( 5),1, 5)+\"   \"+substr('Name'+space( 4),1, 4)"
                  "+substr('Lang'+space(120),1,120)");
  // The expression starts with a plus sign, which is dropped before evaluation. The text has
  // 5+3+4+120 = 132 characters, two fewer than the returned width.
  Value v = lang::eval(expr.substr(1));
  ASSERT_TRUE(v.isText());
  EXPECT_EQ(v.text(), "Konto   Name" + std::string("Lang") + std::string(116, ' '));
  std::string kopf(20, ' ');
  KopfLeisteEinfuegen(kopf, 6, "Name");
  KopfLeisteEinfuegen(kopf, 0, "Nr");
  EXPECT_EQ(kopf, "Nr      Name" + std::string(14, ' ')) << "a caption inserted left moves the others right";
}

// The state of the cycle lives in the heading itself: no mark leads to ascending, CHR(175) to
// descending and CHR(174) back to unsorted. Each call must therefore get the heading the previous
// one returned.
TEST(SuchlisteRegeln, HeadingSortCycle) {
  SortSchritt a = SortKopfWechsel("\"Name\"", "PW->NAME");
  EXPECT_EQ(a.kopf, "CHR(175)+\"Name\"");
  EXPECT_EQ(a.sort, "PW->NAME");
  SortSchritt d = SortKopfWechsel(a.kopf, "PW->NAME");
  EXPECT_EQ(d.kopf, "CHR(174)+\"Name\"");
  EXPECT_EQ(d.sort, "DESCEND(PW->NAME)");
  SortSchritt o = SortKopfWechsel(d.kopf, "PW->NAME");
  EXPECT_EQ(o.kopf, "\"Name\"");
  EXPECT_EQ(o.sort, "");
  EXPECT_TRUE(o.absteigendAus);
  EXPECT_EQ(OhneSortMarke("CHR(175)+CHR(174)+x"), "x");
  EXPECT_EQ(SortVervollstaendigen("NAME", 2, "NR"), "QXSORT_OHNE_LEER(NAME)");
  // The third argument goes in front just when it is a call and the number is 2.
  EXPECT_EQ(SortVervollstaendigen("NAME", 2, "F(X)"), "QXSORT_OHNE_LEER(QXNOTHING(F(X))+NAME)");
  EXPECT_EQ(SortVervollstaendigen("NAME", 1, "F(X)"), "QXSORT_OHNE_LEER(NAME)");
  EXPECT_EQ(SortVervollstaendigen("datlang(d)+'x'", 2, "NR"), "QXSORT_OHNE_LEER((D)+'X')");
  // A text that is blank apart from a comma becomes the highest byte value and so sorts behind
  // other texts in ascending byte order.
  EXPECT_EQ(SortOhneLeer("   "), "\xFF");
  EXPECT_EQ(SortOhneLeer(",  "), "\xFF");
  EXPECT_EQ(SortOhneLeer("a, "), "a, ");
}

// The last character of the code decides: "abc5" counts as 5, while "5 " ends in a blank and gives
// nil. Upper and lower case differ. The two functions part ways just at 9 and B.
TEST(SuchlisteRegeln, ColourCodes) {
  auto pair = [](const Value& v) -> std::string {
    if (v.isNil()) return "nil";
    const auto& it = v.arr().items;
    return (it[0].isNil() ? std::string("-") : std::to_string(it[0].asInt())) + "/" + std::to_string(it[1].asInt());
  };
  struct Case {
    const char* code;
    const char* farbe;
    const char* mvsuche;
  } cases[] = {
      {"x0", "0/15", "0/15"}, {"1", "0/2", "0/2"},  {"2", "0/5", "0/5"}, {"3", "0/4", "0/4"},
      {"4", "0/3", "0/3"},    {"abc5", "3/6", "3/6"}, {"6", "3/7", "3/7"}, {"9", "1/0", "nil"},
      {"X", "3/0", "3/0"},    {"B", "-/0", "-/3"},  {"x", "nil", "nil"}, {"b", "nil", "nil"},
      {"5 ", "nil", "nil"},   {"7", "nil", "nil"},  {"", "nil", "nil"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pair(Farbe(c.code)), c.farbe) << c.code;
    EXPECT_EQ(pair(MVSucheFarbe(c.code)), c.mvsuche) << c.code;
  }
  EXPECT_EQ(lang::eval("Def_BMP('ja')").asInt(), 510);
  EXPECT_EQ(lang::eval("Def_ICO('Ok')").asInt(), 601);
  // An unknown word gives 0, and a number is passed through unchanged.
  EXPECT_EQ(lang::eval("Def_BMP('nein')").asInt(), 0);
  EXPECT_EQ(lang::eval("Def_BMP('J ')").asInt(), 0);
  EXPECT_EQ(lang::eval("Def_BMP(7)").asInt(), 7);
}

// The switches replace single colours of whichever base look the flag selects. In the picture look
// the row height stays 0 although 16 is passed.
TEST(SuchlisteRegeln, LookSwitchesOverrideThePlainAndThePictureLook) {
  auto code = [](const Value& v) { return v.isNil() ? std::string("nil") : std::to_string(v.asInt()); };
  struct Case {
    const char* para;
    bool bilder;
    const char* daten;    // data fg/bg
    const char* kopf;     // heading fg/bg
    const char* cursor;   // cursor fg/bg
    int hoehe;            // row and heading height
    bool gitter;
  } cases[] = {
      {" Q=27 ", false, "nil/15", "-17/-34", "nil/nil", 16, true},
      {"/P=WHITE /K=WHITE /L=OFF ", false, "nil/0", "-17/0", "nil/nil", 16, false},
      {"/K=DARK ", false, "nil/15", "-17/8", "nil/nil", 16, true},
      {"/K=WHITE /K=DARK ", false, "nil/15", "-17/8", "nil/nil", 16, true},  // dark is applied last
      {"/BMP ", true, "-17/-20", "-17/-34", "-33/-32", 0, true},
      {"/ICO /P=WHITE /K=DARK /L=OFF ", true, "-17/0", "-17/8", "-33/-32", 0, false},
      {"/L=off ", false, "nil/15", "-17/-34", "nil/nil", 16, true},  // switches are exact
  };
  for (const Case& c : cases) {
    ListenAussehen a = Aussehen(c.para, c.bilder, 16);
    EXPECT_EQ(code(a.datenFG) + "/" + code(a.datenBG), c.daten) << c.para;
    EXPECT_EQ(code(a.browse.headerFG) + "/" + code(a.browse.headerBG), c.kopf) << c.para;
    EXPECT_EQ(code(a.browse.cursorFG) + "/" + code(a.browse.cursorBG), c.cursor) << c.para;
    EXPECT_EQ(a.browse.rowHeight, c.hoehe) << c.para;
    EXPECT_EQ(a.browse.headerHeight, c.hoehe) << c.para;
    EXPECT_EQ(a.browse.gridLines, c.gitter) << c.para;
  }
  EXPECT_EQ(Aussehen("", false, -3).browse.rowHeight, 0) << "no row height setting: the toolkit's";
}

}  // namespace
}  // namespace qx::suchliste::test
