/*
 * Checks the window rules against tables of inputs and expected results, without opening a window.
 * The lookup tests chain WahlZeichen into BefehlSuchen and BefehlFuer, as a real key would travel.
 * Most expected values sit at a boundary: wrap-around, the last page, the sixth tab, a switch that
 * turns a command off.
 */
#include "basics/masken/pflege/regeln.h"

#include <gtest/gtest.h>

namespace qx::pflege {
namespace {

// Builds an entry with exactly the eight fields BefehlSuchen demands. It reads just the trigger
// (index 1) and the area (index 7); the other values are filler for that lookup.
Value eintrag(Value trigger, Value befehl, int bereich) {
  return Value::array({Value("x"), std::move(trigger), std::move(befehl), Value(1), Value(0), Value(10), Value(1),
                       Value(bereich)});
}

// Keys beyond 255 are no characters: Alt+F11 (327802), Home and End never
// match a letter trigger, only a numeric one.
TEST(MvCommandLookup, LettersOnPageOrAreaTenNumbersForBigKeys) {
  // The expected results below are positions in this list: V is 0, key 27 is 1, Z is 2, T in area
  // 10 is 3 and the big numeric key is 4. Inserting an entry shifts them.
  const Value tab = Value::array({eintrag(Value("Vv"), Value("V"), 1), eintrag(Value(27), Value("E"), 1),
                                  eintrag(Value("Zz"), Value("Z"), 2), eintrag(Value("Tt"), Value("T"), 10),
                                  eintrag(Value(327792), Value("H"), 1)});
  struct Fall {
    int seite;
    long long taste;
    int erwartet;
  };
  const Fall faelle[] = {
      {1, 'V', 0},  {1, 'v', 0},  {2, 'V', -1},  // page 2 has no V
      {1, 27, 1},   {1, 'Z', -1}, {2, 'z', 2},  {2, 'T', 3}, {1, 't', 3},
      {1, 327802, -1},  // Alt+F11 used to become "z" (327802 % 256 = 122)
      {2, 327802, -1},  {1, 65572, -1},  // Home: 65572 % 256 = "$"
      {1, 327792, 4},   // a numeric trigger still matches a big key
  };
  // The key is passed twice, as a letter for text triggers and as a number for numeric ones. Key
  // 27 also has a character, but no text trigger here contains it, so the number decides.
  for (const auto& f : faelle)
    EXPECT_EQ(BefehlSuchen(tab, f.seite, WahlZeichen(f.taste), f.taste), f.erwartet)
        << "page " << f.seite << " key " << f.taste;
}

TEST(MvCommandLookup, TypedUmlautIsTheStoredLetter) {
  EXPECT_EQ(WahlZeichen(196), "\x8E");  // Ä typed (Windows 1252) is Ä stored (DOS 850)
  EXPECT_EQ(WahlZeichen('V'), "V");
  // The length has to be given, as a plain "" would compare as the empty text.
  EXPECT_EQ(WahlZeichen(0), std::string(1, '\0'));
  EXPECT_EQ(WahlZeichen(-9), "");
}

TEST(MvCommandLookup, WhichKeysAreLookedUp) {
  EXPECT_TRUE(MitBefehlssuche('V', 'V'));
  EXPECT_TRUE(MitBefehlssuche(27, 27));
  // 0 and -9 fail the test for positive numbers; the other five are refused by the switch.
  for (long long alt : {28LL, 24LL, 5LL, 4LL, 19LL, 0LL, -9LL}) EXPECT_FALSE(MitBefehlssuche(alt, alt)) << alt;
  EXPECT_FALSE(MitBefehlssuche(65570, 65570));  // Page Down keeps its code
  EXPECT_FALSE(MitBefehlssuche(65569, 65569));
}

TEST(MvCommandTable, RowsSwitchesAndPrefixes) {
  struct Fall {
    // A C string ends at its first NUL, so the refresh request cannot be a row of this table and
    // is checked separately after the loop.
    const char* wahl;
    const char* para;
    long long lkey;
    Befehl erwartet;
  };
  const Fall faelle[] = {
      {"V", "", 'V', Befehl::Weiter},
      {"V1", "", 'V', Befehl::Anwendung},  // exact row
      {"V", "V=no", 'V', Befehl::Anwendung},
      {"Z", "", 'Z', Befehl::Zurueck},
      {">", "", '>', Befehl::Letzter},
      {"<", "", '<', Befehl::Erster},
      {"I", "", 'I', Befehl::Index},
      {"S", "", 'S', Befehl::SuchMaske},
      {"S", "/MSK2", 'S', Befehl::ProjektSuche},
      {"S1", "X=MSK", 'S', Befehl::ProjektSuche},
      {"S", "/MSK2 S=no", 'S', Befehl::Anwendung},
      {"S", "S=no", 'S', Befehl::Anwendung},
      {"X", "", 'X', Befehl::SuchListe},
      {"X2", "X=MSK", 'X', Befehl::SuchFormular},
      {"N1", "", 'N', Befehl::Neu},  // prefix row
      {"N", "N=no", 'N', Befehl::Anwendung},
      {"\x8E", "", 142, Befehl::Aendern},
      {"\x8E", "\x8E=no", 142, Befehl::Anwendung},
      {"L", "", 'L', Befehl::Loeschen},
      {"E", "", 'E', Befehl::Ende},
      {"", "", 'Q', Befehl::Anwendung},
  };
  for (const auto& f : faelle)
    EXPECT_EQ(BefehlFuer(f.wahl, f.para, f.lkey), f.erwartet) << f.wahl << " / " << f.para;
  EXPECT_EQ(BefehlFuer(WahlZeichen(0), "", 0), Befehl::Auffrischen);
  // A negative number gives the empty text, which matches no row, and it is not 0, so it falls
  // through to Anwendung.
  EXPECT_EQ(BefehlFuer(WahlZeichen(-8), "", -8), Befehl::Anwendung);  // F9 after a save reaches ZK_
}

TEST(MvPushButtonPages, NextPreviousDirectAndEntryPage) {
  struct Fall {
    int seite, go, akt, max;
    SeitenWahl erwartet;
  };
  const Fall faelle[] = {
      {1, 0, 1, 3, {2, 2}}, {1, 0, 2, 3, {3, 3}}, {1, 0, 3, 3, {1, 1}},  // cycles 1, 2, 3, 1
      {-1, 0, 1, 3, {1, 1}}, {-1, 0, 3, 3, {2, 2}},                      // never below 1
      {1, 3, 1, 3, {3, 3}},                                              // direct
      {1, 0, 0, 1, {1, 1}},                                              // back from the entry page
      {0, 0, 2, 3, {0, 0}},                                              // entry page
      {5, 0, 2, 3, {5, 2}},                                              // other: built, counter stays
  };
  for (const auto& f : faelle) {
    // The two fields are compared one by one because SeitenWahl defines no equality operator.
    const SeitenWahl w = SeiteWaehlen(f.seite, f.go, f.akt, f.max);
    EXPECT_EQ(w.seite, f.erwartet.seite) << f.seite << "," << f.go << "," << f.akt;
    EXPECT_EQ(w.aktuell, f.erwartet.aktuell) << f.seite << "," << f.go << "," << f.akt;
  }
}

TEST(MvPushButtonPages, RowsCountFromTheTopAndFollowThePrevious) {
  EXPECT_EQ(KnopfZeile(0, 4), 5);
  EXPECT_EQ(KnopfZeile(0, 0), 1);
  EXPECT_EQ(KnopfZeile(3, 7), 3);
  // Cells are 8 by 16 pixels, so x is 1 + 1 * 8 = 9 and the width is 12 * 8 = 96. Row 2 lies 2.2
  // cell heights below 24.5, which gives y = 356.8.
  const Knopf k = KnopfLage(2, 1, 12, 1, 8, 16);
  EXPECT_DOUBLE_EQ(k.x, 9);
  EXPECT_DOUBLE_EQ(k.y, (24.5 - 2.2) * 16);
  EXPECT_DOUBLE_EQ(k.w, 96);
  EXPECT_DOUBLE_EQ(k.h, 16);
}

TEST(MvTabRegisters, ShareOfThePageWidth) {
  EXPECT_DOUBLE_EQ(TabAnteil(3), 15);
  EXPECT_DOUBLE_EQ(TabAnteil(6), 15);
  EXPECT_DOUBLE_EQ(TabAnteil(8), 12.5);
  // Beyond six tabs the shares fill the width exactly, while six tabs take 90 percent.
  EXPECT_DOUBLE_EQ(8 * TabAnteil(8), 100);
}

TEST(MvIndexChoice, CyclesAndFallsBackToTheFirst) {
  EXPECT_EQ(IndexWahl(3, 0, 3), 1);
  EXPECT_EQ(IndexWahl(1, 0, 3), 2);
  // A direct choice of 5 in a list of 3 falls back to 1; it is not clamped to 3.
  EXPECT_EQ(IndexWahl(1, 5, 3), 1);
  EXPECT_EQ(IndexWahl(2, 3, 3), 3);
  EXPECT_EQ(IndexWahl(0, 0, 3), 1);
}

TEST(MvRights, LockLevels) {
  EXPECT_EQ(SperrStufe(Value("1")), 1);
  EXPECT_EQ(SperrStufe(Value("2")), 2);
  EXPECT_EQ(SperrStufe(Value("3")), 3);
  EXPECT_EQ(SperrStufe(Value("")), 0);
  // A blank, an empty text and a value that is no text all count as free.
  EXPECT_EQ(SperrStufe(Value(" ")), 0);
  EXPECT_EQ(SperrStufe(Value()), 0);
}

}  // namespace
}  // namespace qx::pflege
