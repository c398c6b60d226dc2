/*
 * Exercises the INI functions along the whole path from text to array and back: reading, lookup,
 * changing, writing and merging. An INI is an array of sections, and a section is an array of
 * texts with its name first and its entry lines after it; dump() turns this into nested string
 * vectors so that one comparison covers the whole result. Input is built in memory with crlf(), or
 * written to a TempDir where includes, repeated reads or replacement on disk matter. Tests that
 * declare variables open a lang::PrivateScope first, and the variables must exist before the call
 * whose expressions use them.
 */
#include "basics/function/ini/ini.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini_intern.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini_memo.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx {
namespace {

using lang::Value;

// Puts CR LF after the last line too. The reader splits at that pair: bare line feeds do not
// separate lines, and text after the last CR LF is not read, as two cases in LineRules show.
std::string crlf(std::initializer_list<std::string_view> lines) {
  std::string t;
  for (auto l : lines) {
    t += l;
    t += "\r\n";
  }
  return t;
}

// The INI array as lists of texts, for comparing.
std::vector<std::vector<std::string>> dump(const Value& ini) {
  std::vector<std::vector<std::string>> out;
  for (const Value& s : ini.arr().items) {
    std::vector<std::string> sec;
    // An element that is not a text appears as its type letter in angle brackets, a number as <N>,
    // so a wrong type shows up in the comparison.
    for (const Value& e : s.arr().items) sec.push_back(e.isText() ? e.text() : std::string{'<', e.typeLetter(), '>'});
    out.push_back(sec);
  }
  return out;
}

using Dump = std::vector<std::vector<std::string>>;

// Owns a fresh folder for one test and removes it with its contents at the end. win() and native()
// name the same file in two ways: the first for the functions under test, the second for the
// standard library's file calls.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qxiniXXXXXX").string();
    // mkdtemp writes the final name over the six X characters, so it needs a writable buffer;
    // native_ copies the result before tmpl goes out of scope.
    native_ = ::mkdtemp(tmpl.data());
    // The trailing backslash lets win() append a bare file name, and makes win("") the folder
    // itself.
    windows_ = os::toWindowsPath(native_).path + "\\";
  }
  ~TempDir() { std::filesystem::remove_all(native_); }
  // Windows path text of a file in the folder.
  std::string win(std::string_view name) const { return windows_ + std::string(name); }
  std::string native(std::string_view name) const { return native_ + "/" + std::string(name); }
  void write(std::string_view name, const std::string& text) const {
    // The stream is a temporary that closes at the end of the statement, so the bytes are in the
    // file before the next call reads it.
    std::ofstream(native(name), std::ios::binary) << text;
  }
  // A file that cannot be opened gives an empty text, not an error.
  std::string read(std::string_view name) const {
    std::ifstream f(native(name), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

 private:
  std::string native_, windows_;
};

// ---- reader --------------------------------------------------------------

TEST(IniRead, WorkedExample) {
  // The comment line goes, the section name becomes upper case, and the trailing comment is cut
  // with the blanks before it. "'A;" and "B'" join to 'AB', and the text block becomes one entry
  // that keeps its inner line end. ".ende" stops the reading, so [Rest] is absent.
  std::string text = crlf({"// Farbtabelle", "[Farben]", "Rot     = 4   // Hausfarbe", "Titel = 'A;", "B'",
                           "#TEXT INTO Hinweis", "Zeile 1", "Zeile 2", "#ENDTEXT", ".ende", "[Rest]"});
  EXPECT_EQ(dump(INIRead(text)),
            (Dump{{"FARBEN", "Rot     = 4", "Titel = 'AB'", "Hinweis=#TEXT INTO Zeile 1\r\nZeile 2"}}));
}

// A ";" continues a line when it is the very last character: "A = 1;" and "2" give "A = 12". With
// a blank after it the ";" stays, and the "2" is dropped because it has no "=". ".ENDE" ahead of
// the first section is passed over. Lines before the first section form a section of their own,
// with "A = 1" standing where the name would be.
TEST(IniRead, LineRules) {
  // Comments are cut even inside quotes, so 'x//y' becomes 'x until "//=off" switches the cutting
  // off for the lines that follow. A line without "=" but with "->" keeps what stands after the
  // arrow, so "alias->feld" gives "feld".
  struct Case {
    std::string text;
    Dump want;
  } cases[] = {
      {crlf({"[ A ]", "X=1"}), {{" A ", "X=1"}}},
      {crlf({"[S]", "KEY=1 // note", "A = 'x//y'"}), {{"S", "KEY=1", "A = 'x"}}},
      {crlf({"[S]", "//=off", "A = 'x//y'", "//=on", "B = 'x//y'"}), {{"S", "A = 'x//y'", "B = 'x"}}},
      {crlf({"[S]", "A=1 //=off", "B=2 // kept"}), {{"S", "A=1", "B=2 // kept"}}},
      {crlf({"[S]", "A = 1;", "2"}), {{"S", "A = 12"}}},
      {crlf({"[S]", "A = 1; ", "2"}), {{"S", "A = 1;"}}},
      {crlf({".ENDE", "[S]", "A=1"}), {{"S", "A=1"}}},
      {crlf({"[S]", "A=1", ".Ende und mehr", "B=2"}), {{"S", "A=1"}}},
      {crlf({"[S]", "alias->feld", "X -> Y"}), {{"S", "feld", " Y"}}},
      {crlf({"A = 1", "B = 2", "[S]", "C=3"}), {{"A = 1", "B = 2"}, {"S", "C=3"}}},
      {"[S]\nA=1\nB=2\r\n", {{"[S]\nA=1\nB=2"}}},
      {crlf({"[S]", "A=1"}) + "ab", {{"S", "A=1"}}},
      {crlf({"[S]", "A=1\r"}), {{"S", "A=1"}}},
      {crlf({"[E]", "", "[F]", "nothing here"}), {{"E"}, {"F"}}},
      {crlf({"#KOPIE {{{'%N%','1'}},{{'%N%','2'}}}", "[S%N%]", "K%N%=%N%", "#KOPIE-ENDE", "[T]", "X=1"}),
       {{"S1", "K1=1"}, {"S2", "K2=2"}, {"T", "X=1"}}},
      {crlf({"#KOPIE {}", "[S]", "#KOPIE-ENDE", "[T]"}), {{"T"}}},
      {crlf({"[S]", "#TEXT INTO Hinweis", "Zeile", ".ende", "#ENDTEXT"}), {{"S"}}},
      {crlf({"[S]", "#TEXT INTO H", "a;", "b", "#ENDTEXT", "Z=1"}), {{"S", "H=#TEXT INTO ab", "Z=1"}}},
      {crlf({"[S]", "#TEXT INTO H", "X=1"}), {{"S", "X=1"}}},
      {"", {}},
  };
  // #KOPIE repeats its block once for each row of replacement pairs: two rows turn [S%N%] into S1
  // and S2, and an empty list leaves nothing of the block. A text block cut short by ".ende" is
  // dropped whole, while a #TEXT without #ENDTEXT loses just its opening line and X=1 after it is
  // an ordinary entry.
  for (const auto& c : cases) EXPECT_EQ(dump(INIRead(c.text)), c.want) << c.text;
}

TEST(IniRead, MacroRewritesTheRest) {
  lang::PrivateScope scope;
  // The directive is evaluated during the read, so cNr must exist by then. cWinMemo stands for the
  // text still to be read, and the result takes its place, which is why both the section name and
  // the entry get the 7.
  lang::declarePrivate("cNr", Value("7"));
  std::string text = crlf({"#MACRO StrTran(cWinMemo, '%NR%', cNr)", "[S%NR%]", "K=%NR%"});
  EXPECT_EQ(dump(INIRead(text)), (Dump{{"S7", "K=7"}}));
  lang::Value sw;
  // The read leaves this variable behind for the caller; GuardAndSwitch shows what a true value in
  // it does to INIFind.
  EXPECT_TRUE(lang::tryGetVariable("IniMacroAufruf", sw));
}

TEST(IniRead, DirectiveErrorsReachTheCaller) {
  // A directive whose value has the wrong type ends the read with an error: a number where a text
  // is needed, a number as file name, and a row that is not a list of pairs.
  EXPECT_THROW(INIRead(crlf({"#MACRO 1+1", "[S]"})), lang::RuntimeError);
  EXPECT_THROW(INIRead(crlf({"#INI-ADD-DATEI 5", "[S]"})), lang::RuntimeError);
  EXPECT_THROW(INIRead(crlf({"#KOPIE {1}", "[S]", "#KOPIE-ENDE"})), lang::RuntimeError);
}

TEST(IniRead, MergeDirectivesSeeCompletedSections) {
  TempDir d;
  // A exists in the text, so just its line with the same key is exchanged; NEU does not, so it is
  // added whole.
  d.write("B.INI", crlf({"[A]", "X = 9", "[NEU]", "N=1"}));
  std::string text = crlf({"[A]", "X = 1", "[C]", "#INI-TAUSCH '" + d.win("B.INI") + "'", "Y=2"});
  // The open section C is not yet complete; A's line X is exchanged, NEU added ahead of C.
  EXPECT_EQ(dump(INIRead(text)), (Dump{{"A", "X = 9"}, {"NEU", "N=1"}, {"C", "Y=2"}}));
  // A directive whose expression holds "=" is an entry line.
  EXPECT_EQ(dump(INIRead(crlf({"[S]", "#INI-TAUSCH {|a| a == 1}"}))), (Dump{{"S", "#INI-TAUSCH {|a| a == 1}"}}));
  // Only a merge: just the added sections, no empty section.
  d.write("U.INI", crlf({"[U]", "K=1"}));
  EXPECT_EQ(dump(INIRead(crlf({"#INI-UPDATE '" + d.win("U.INI") + "'"}))), (Dump{{"U", "K=1"}}));
}

TEST(IniRead, FilesAndIncludes) {
  TempDir d;
  // The include names no folder and is found beside the including file.
  d.write("MAIN.INI", crlf({"[S]", "A=1", "#INI-ADD-DATEI 'SUB.INI'", "C=3"}));
  // ".ende" ends the included file alone: Z=0 is lost, but C=3 after the include is still read.
  d.write("SUB.INI", crlf({"B=2", ".ende", "Z=0"}));
  EXPECT_EQ(dump(INIRead(d.win("MAIN.INI"))), (Dump{{"S", "A=1", "B=2", "C=3"}}));
  EXPECT_EQ(dump(INIRead(d.win("main.ini"))), (Dump{{"S", "A=1", "B=2", "C=3"}}));
  // A missing file and an empty one both read as an INI without sections, with no error.
  EXPECT_TRUE(dump(INIRead(d.win("MISSING.INI"))).empty());
  d.write("EMPTY.INI", "");
  EXPECT_TRUE(dump(INIRead(d.win("EMPTY.INI"))).empty());
  // After a completed section ENDE, an include opens section START, even of a missing file.
  d.write("E.INI", crlf({"[ENDE]", "X=1", "[S]", "#INI-ADD-DATEI 'NONE.INI'", "Y=2"}));
  EXPECT_EQ(dump(INIRead(d.win("E.INI"))), (Dump{{"ENDE", "X=1"}, {"S"}, {"START", "Y=2"}}));
}

// An included file's continuation lines are joined as in a file read on
// its own, also where its last line continues onto the line after the
// include; the text after the include is joined once, with the including
// file (a ";" left before a line end by that join stays).
TEST(IniRead, AnIncludedFileJoinsItsOwnContinuations) {
  TempDir d;
  struct Case {
    const char* what;
    std::string included, after;  // the included file, the including file's lines after the include
    Dump want;
  };
  // In the third case the first join removes ";" and CR LF from "Q=1;;", which leaves "Q=1;"
  // before another CR LF. A second pass over the same text would join R=2 to it, so the expected
  // "Q=1;" proves a single pass. In the second case "D=4;" has no line end of its own and runs on
  // into C=3.
  const std::vector<Case> cases = {
      {"several in a row", crlf({"A = 1;", "2;", "3", "B = x;", "y"}), crlf({"C=3"}),
       {{"S", "A = 123", "B = xy", "C=3"}}},
      {"the last line without its line end", "D=4;", crlf({"C=3"}), {{"S", "D=4C=3"}}},
      {"none in the included file", crlf({"P=0"}), "Q=1;;\r\n\r\nR=2\r\n", {{"S", "P=0", "Q=1;", "R=2"}}},
      {"both", crlf({"E = a;", "b"}), "F=1;;\r\n\r\nG=2\r\n", {{"S", "E = ab", "F=1;", "G=2"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Both names take the same number because n++ comes in the second declarator. New names for
    // each case keep it from meeting a file that was read before.
    const std::string sub = "J" + std::to_string(n) + ".INI", main = "M" + std::to_string(n++) + ".INI";
    d.write(sub, c.included);
    d.write(main, crlf({"[S]", "#INI-ADD-DATEI '" + sub + "'"}) + c.after);
    EXPECT_EQ(dump(INIRead(d.win(main))), c.want) << c.what;
  }
}

TEST(IniRead, IncludeCyclesEnd) {
  TempDir d;
  // The inner include adds nothing and the outer read goes on, so B=2 is still there.
  d.write("SELF.INI", crlf({"[S]", "A=1", "#INI-ADD-DATEI 'SELF.INI'", "B=2"}));
  EXPECT_EQ(dump(INIRead(d.win("SELF.INI"))), (Dump{{"S", "A=1", "B=2"}}));
  d.write("P.INI", crlf({"[P]", "#INI-ADD-DATEI 'Q.INI'", "P=1"}));
  // P reads Q, and Q's include of P adds nothing. Q=1 therefore comes ahead of P=1, the line after
  // the include.
  d.write("Q.INI", crlf({"Q=1", "#INI-ADD-DATEI 'P.INI'"}));
  EXPECT_EQ(dump(INIRead(d.win("P.INI"))), (Dump{{"P", "Q=1", "P=1"}}));
  // The same file included twice, not in a cycle, is read both times.
  d.write("TWICE.INI", crlf({"[A]", "#INI-ADD-DATEI 'COMMON.INI'", "[B]", "#INI-ADD-DATEI 'COMMON.INI'"}));
  d.write("COMMON.INI", crlf({"C=1"}));
  EXPECT_EQ(dump(INIRead(d.win("TWICE.INI"))), (Dump{{"A", "C=1"}, {"B", "C=1"}}));
  // A file that merges itself in through a directive reads as empty there.
  d.write("T.INI", crlf({"[T]", "X=1", "[U]", "#INI-TAUSCH '" + d.win("T.INI") + "'"}));
  EXPECT_EQ(dump(INIRead(d.win("T.INI"))), (Dump{{"T", "X=1"}, {"U"}}));
  // An include chain deeper than the limit stops adding.
  for (int i = 0; i < 40; ++i) {
    // D0 to D39 hold one entry apiece and include the next, so the number of entries found tells
    // how deep the reader went.
    const std::string n = std::to_string(i), next = std::to_string(i + 1);
    d.write("D" + n + ".INI", crlf({"L" + n + "=1", "#INI-ADD-DATEI 'D" + next + ".INI'"}));
  }
  d.write("DEEP.INI", crlf({"[S]", "#INI-ADD-DATEI 'D0.INI'"}));
  auto deep = dump(INIRead(d.win("DEEP.INI")));
  ASSERT_EQ(deep.size(), 1u);
  EXPECT_GT(deep[0].size(), 5u);
  // The extra 1 is the section name, which dump() lists ahead of the entries.
  EXPECT_LE(deep[0].size(), static_cast<std::size_t>(kIniMaxIncludeDepth) + 1);
}

// A file read again is parsed again only when it or a file it read has
// changed, or when its parse depended on more than those files.  The files
// are first left alone long enough for the file system's times to show any
// later change (a file changed within that time is always parsed again).
TEST(IniRead, AFileIsParsedAgainOnlyWhenWhatItsParseReadHasChanged) {
  TempDir d;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // written first
    std::string read;                                          // the file read
    // Where the file was there before, an equal size leaves its time as the sign of the change; a
    // check by size alone would return the old values.
    std::vector<std::pair<std::string, std::string>> change;  // written between the reads (same sizes)
    Dump before, after;
  };
  const std::vector<Case> cases = {
      {"the file itself", {{"A.INI", crlf({"[S]", "X=1"})}}, "A.INI", {{"A.INI", crlf({"[S]", "X=2"})}},
       {{"S", "X=1"}}, {{"S", "X=2"}}},
      {"a file it adds",
       {{"B.INI", crlf({"[S]", "#INI-ADD-DATEI 'B1.INI'"})}, {"B1.INI", crlf({"Y=1"})}},
       "B.INI", {{"B1.INI", crlf({"Y=2"})}}, {{"S", "Y=1"}}, {{"S", "Y=2"}}},
      {"a file it adds that was missing",
       {{"C.INI", crlf({"[S]", "Z=1", "#INI-ADD-DATEI 'C1.INI'"})}},
       "C.INI", {{"C1.INI", crlf({"W=1"})}}, {{"S", "Z=1"}}, {{"S", "Z=1", "W=1"}}},
      {"a file a merge directive names",
       {{"D.INI", crlf({"[FARBEN]", "ROT = 1", "[X]", "#INI-TAUSCH '" + d.win("D1.INI") + "'"})},
        {"D1.INI", crlf({"[FARBEN]", "ROT = 9"})}},
       "D.INI", {{"D1.INI", crlf({"[FARBEN]", "ROT = 8"})}}, {{"FARBEN", "ROT = 9"}, {"X"}}, {{"FARBEN", "ROT = 8"}, {"X"}}},
  };
  for (const Case& c : cases)
    for (const auto& [name, text] : c.files) d.write(name, text);
  d.write("M.INI", crlf({"#MACRO StrTran(cWinMemo, '%W%', cIniTestWert)", "[S]", "V=%W%"}));
  d.write("E.INI", crlf({"[S]", "#INI-ADD-DATEI 'E1.INI'"}));
  d.write("E1.INI", crlf({"Q=1"}));
  // A start's dozen files, each read twice (a task reads its masks again).
  constexpr int kStartFiles = 12;
  for (int i = 0; i < kStartFiles; ++i) d.write("S" + std::to_string(i) + ".INI", crlf({"[S]", "N=" + std::to_string(i)}));
  // The wait must come after the last of these writes and before the first read. Without it the
  // files would count as just changed, be parsed on each read, and the parse counts below would be
  // too high. One wait serves all the cases.
  std::this_thread::sleep_for(std::chrono::milliseconds(3200));

  for (const Case& c : cases) {
    EXPECT_EQ(dump(INIRead(d.win(c.read))), c.before) << c.what;
    for (const auto& [name, text] : c.change) d.write(name, text);
    EXPECT_EQ(dump(INIRead(d.win(c.read))), c.after) << c.what;
  }

  // Unchanged: taken from the first parse, each caller with its own copy.
  const std::size_t parsed = ini::filesParsed();
  for (const char* name : {"E.INI", "e.ini", "E.INI"}) {
    Value got = INIRead(d.win(name));
    EXPECT_EQ(dump(got), (Dump{{"S", "Q=1"}})) << name;
    // If the kept result were shared with the caller, this line would turn up in the next round's
    // dump.
    got.arr().items[0].arr().items.push_back(Value("CHANGED=1"));  // the caller's copy alone
  }
  EXPECT_EQ(ini::filesParsed(), parsed + 1);

  // Every one of a start's files is kept, the ones read before them give way.
  const std::size_t startParsed = ini::filesParsed();
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < kStartFiles; ++i)
      EXPECT_EQ(dump(INIRead(d.win("S" + std::to_string(i) + ".INI"))), (Dump{{"S", "N=" + std::to_string(i)}}));
  // 24 reads, 12 parses: the second round must be served entirely from kept results. A store with
  // room for fewer than 12 files would parse again here.
  EXPECT_EQ(ini::filesParsed(), startParsed + kStartFiles);

  // A parse that evaluated an expression depends on more than its files.
  lang::PrivateScope scope;
  lang::declarePrivate("cIniTestWert", Value("1"));
  EXPECT_EQ(dump(INIRead(d.win("M.INI"))), (Dump{{"S", "V=1"}}));
  // M.INI itself stays the same on disk; its #MACRO line reads this variable, so a kept result
  // would still say V=1.
  lang::setVariable("cIniTestWert", Value("2"));
  EXPECT_EQ(dump(INIRead(d.win("M.INI"))), (Dump{{"S", "V=2"}}));
}

// ---- lookups -------------------------------------------------------------

Value ini(std::initializer_list<std::string_view> lines) { return INIRead(crlf(lines)); }

TEST(IniFind, KeysSectionsAndValues) {
  lang::PrivateScope scope;
  // The entries are chosen in near pairs. FARBE must not hit FARBEN, and FARB must find neither,
  // yet FUNCTION finds "FUNCTION VOR INDEXLAUF": the key has to match a whole word at the start of
  // the line, not all of the text before "=".
  Value a = ini({"[PARAMETER]", "FARBE = 4", "FARBEN = 5", "FUNCTION VOR INDEXLAUF = 'x'", "TITEL = Kunden",
                 "TITEL2 = 'Kunden'", "LEER =", "MAX = 10", "OHNE", "LISTE = {1,2}", "BLANKS = 'ab   '"});
  struct Case {
    // A section is given by name or by its position counted from 1. Names ignore letter case and
    // trailing blanks, but a leading blank makes them differ. 0, a position past the end and a
    // logical value find nothing.
    Value section;
    std::string key;
    // Nothing found, an empty value and a line without "=" all give an empty text. Unquoted Kunden
    // is evaluated as a variable that does not exist and gives the marker, while 'Kunden' gives
    // the text; trailing blanks are cut from a text value.
    std::string want;  // as a literal-like text: type letter + ":" + text/number
  } cases[] = {
      {Value("PARAMETER"), "FARBE", "N:4"},
      {Value("PARAMETER"), "FARB", "C:"},
      {Value("PARAMETER"), "farbe", "N:4"},
      {Value("parameter  "), "FARBE", "N:4"},
      {Value(" parameter"), "FARBE", "C:"},
      {Value("PARAMETER"), "FUNCTION", "C:x"},
      {Value("PARAMETER"), "TITEL", "C:*Variable?*"},
      {Value("PARAMETER"), "TITEL2", "C:Kunden"},
      {Value("PARAMETER"), "LEER", "C:"},
      {Value("PARAMETER"), "OHNE", "C:"},
      {Value("PARAMETER"), "MAX", "N:10"},
      {Value("PARAMETER"), "BLANKS", "C:ab"},
      {Value(1), "MAX", "N:10"},
      {Value(2), "MAX", "C:"},
      {Value(0), "MAX", "C:"},
      {Value(true), "MAX", "C:"},
  };
  for (const auto& c : cases) {
    Value v = INIFind(a, c.section, c.key);
    std::string got = std::string(1, v.typeLetter()) + ":" +
                      (v.isText() ? v.text() : v.isNumber() ? std::to_string(v.asInt()) : "?");
    EXPECT_EQ(got, c.want) << c.key;
  }
  EXPECT_EQ(INIFindNum(a, Value("PARAMETER"), "MAX").asInt(), 10);
  // The value of TITEL is the marker text, which counts as 0 here. An array, as in the next check,
  // passes through unchanged.
  EXPECT_EQ(INIFindNum(a, Value("PARAMETER"), "TITEL").asInt(), 0);
  EXPECT_TRUE(INIFindNum(a, Value("PARAMETER"), "LISTE").isArray());
  // A number gives an empty text instead of its digits, and the marker is changed to upper case
  // like other texts.
  EXPECT_EQ(INIFindUpper(a, Value("PARAMETER"), "MAX"), "");
  EXPECT_EQ(INIFindUpper(a, Value("PARAMETER"), "TITEL2"), "KUNDEN");
  EXPECT_EQ(INIFindUpper(a, Value("PARAMETER"), "TITEL"), "*VARIABLE?*");
  EXPECT_EQ(INIFindArray(a, Value("PARAMETER"), "LISTE").arr().items.size(), 2u);
  EXPECT_TRUE(INIFindArray(a, Value("PARAMETER"), "MAX").arr().items.empty());
  // The option is compared with its letter case: "MACRO=off" returns the stored text with its
  // quotes, while "macro=off" has no effect and the value is evaluated.
  EXPECT_EQ(INIFind(a, Value("PARAMETER"), "TITEL2", "MACRO=off").text(), "'Kunden'");
  EXPECT_EQ(INIFind(a, Value("PARAMETER"), "TITEL2", "macro=off").text(), "Kunden");
  EXPECT_TRUE(INIFind(Value::newArray(), Value("PARAMETER"), "MAX").text().empty());
}

TEST(IniFind, ByNameCallsHonourTheOptionOnlyWithFourArguments) {
  Value a = ini({"[S]", "T = 'x'"});
  // With the fourth argument the stored text comes back with its quotes; with three it is
  // evaluated, so 'x' gives x.
  EXPECT_EQ(lang::callFunction("INIFind", {a, Value("S"), Value("T"), Value("MACRO=off")}).text(), "'x'");
  EXPECT_EQ(lang::callFunction("INIFind", {a, Value("S"), Value("T")}).text(), "x");
  EXPECT_EQ(lang::callFunction("INIFindUpper", {a, Value("S"), Value("T")}).text(), "X");
}

TEST(IniFind, ExpressionsCallTheFunctionsByName) {
  lang::PrivateScope scope;
  // Chr(13) and Chr(10) supply the line end that the reader needs to see the text as lines.
  lang::declarePrivate("aIni", lang::eval("INIRead('[S]' + Chr(13) + Chr(10) + 'X = 41 + 1' + Chr(13) + Chr(10))"));
  EXPECT_EQ(lang::eval("INIFind(aIni, 'S', 'X')").asInt(), 42);
  EXPECT_EQ(lang::eval("INIFind(aIni, 'S', 'X', 'MACRO=off')").text(), "41 + 1");
  // INISet changes the array held by aIni itself, so the lookup in the next line finds Y without
  // an assignment.
  lang::eval("INISet(aIni, 'S', 'Y', {1, 'a'})");
  EXPECT_EQ(lang::eval("INIFindArray(aIni, 'S', 'Y')[2]").text(), "a");
  lang::declarePrivate("aPos", Value::newArray());
  // aPos is handed over by reference because the position is written into it. Y is element 3 of
  // its section: the name is 1 and X is 2. The search text 'A' matches the stored "a", so letter
  // case does not matter.
  EXPECT_EQ(lang::eval("INIFind2Ohne(aIni, 'S', 'Y', 'A', @aPos)").text(), "Y                   = {1,\"a\"}");
  EXPECT_EQ(lang::eval("aPos[2]").asInt(), 3);
}

TEST(IniFind, VariantRedirection) {
  lang::PrivateScope scope;
  lang::declarePrivate("cVariante", Value("ROT"));
  // With cVariante = ROT the value becomes "FARBE>ROT", which names an entry, and that entry's 20
  // is the result. With BLAU there is no "FARBE>BLAU", so the entry "FARBE>" supplies 12.
  // 'klein>x' has no KLEIN> entry behind it and stays the text it is.
  Value a = ini({"[S]", "FARBE = 'FARBE>' + cVariante", "FARBE>ROT = 20", "FARBE> = 12", "KLEIN = 'klein>x'",
                 "K2 = 'farbe>ROT'"});
  EXPECT_EQ(INIFind(a, Value("S"), "FARBE").asInt(), 20);
  EXPECT_EQ(INIFind(a, Value("S"), "farbe").asInt(), 20);
  lang::setVariable("cVariante", Value("BLAU"));
  EXPECT_EQ(INIFind(a, Value("S"), "FARBE").asInt(), 12);
  EXPECT_EQ(INIFind(a, Value("s"), "KLEIN").text(), "klein>x");
  // Sections given as a list: the redirection stays in the section found.
  Value b = ini({"[A]", "X=1", "[B]", "FARBE = 'FARBE>GRUEN'", "FARBE>GRUEN = 7"});
  // A has no FARBE, so the search moves on to B. In the next check the unknown section C is passed
  // over in the same way.
  EXPECT_EQ(INIFind(b, Value::array({Value("A"), Value("b")}), "FARBE").asInt(), 7);
  EXPECT_EQ(INIFind(b, Value::array({Value("C"), Value("A"), Value("B")}), "X").asInt(), 1);
  // INIFindOhne follows only a variant reference in double quotes in the caller's case.
  Value c = ini({"[S]", "FARBE = \"FARBE>\" + cVariante", "FARBE>ROT = 20", "FARBE> = 12",
                 "F2 = 'FARBE>' + cVariante", "#TEXT INTO M", "a", "b", "#ENDTEXT"});
  lang::setVariable("cVariante", Value("ROT"));
  // The result is the text "20", not a number, since this lookup does not evaluate the entry it
  // ends at.
  EXPECT_EQ(INIFindOhne(c, Value("S"), "FARBE"), "20");
  EXPECT_EQ(INIFindOhne(c, Value("S"), "farbe"), "\"FARBE>\" + cVariante");
  EXPECT_EQ(INIFindOhne(c, Value("S"), "F2"), "'FARBE>' + cVariante");
  lang::setVariable("cVariante", Value("BLAU"));
  EXPECT_EQ(INIFindOhne(c, Value("S"), "FARBE"), "12");
  // For a multi-line text the leading "#TEXT INTO " is removed and the line end inside it stays.
  EXPECT_EQ(INIFindOhne(c, Value("S"), "M"), "a\r\nb");
}

TEST(IniFind, GuardAndSwitch) {
  lang::PrivateScope scope;
  Value a = ini({"[S]", "X = nichtDa + 1"});
  // Kept to prove that INIFind, which catches the error from the unknown variable, puts the
  // caller's error block back afterwards.
  Value handler = lang::errorBlock();
  EXPECT_EQ(INIFind(a, Value("S"), "X").text(), kIniVariableMarker);
  EXPECT_EQ(lang::errorBlock().block(), handler.block());
  // A true value turns the guard off, so the error reaches the caller; "MACRO=check" turns it on
  // again for a single call.
  lang::declarePrivate("IniMacroAufruf", Value(true));
  EXPECT_THROW(INIFind(a, Value("S"), "X"), lang::RuntimeError);
  EXPECT_EQ(INIFind(a, Value("S"), "X", "MACRO=check").text(), kIniVariableMarker);
  EXPECT_EQ(INIMacro("   ").text(), "");
}

// Values read without the evaluator (plain texts and arrays of them) come out
// as the evaluator gives them; every other form is still evaluated.
TEST(IniFind, LiteralValuesAsTheEvaluatorGivesThem) {
  // Several of these begin like a plain literal but are expressions, such as {"A", "B"}[2] and "A"
  // == "A". A shortcut that stopped at the first closing quote or brace would return the wrong
  // value for them.
  const char* texts[] = {
      "\"QXKENN.DBF\"", "'a\"b'", "\"x'y\"", "\"\"", "  \"OFF\"  ",
      "{\"QXKENN.NTX\",\"KENNUNG\"}", "{ \"A\" , { 'b', \"c\" } , {} }", "{}", "{\"A\",}",
      "{,\"A\"}", "{1, \"a\"}", "\"A\" + \"B\"", "{\"A\", \"B\"}[2]", "\"A\" == \"A\"", "{{{\"x\"}}}",
      "\"Q\\X\\\"", "{\"A\"\t,\t'B'}"};
  for (const char* t : texts) {
    SCOPED_TRACE(t);
    // Both sides are turned into text so that nested arrays can be compared at once, with their
    // types and order.
    EXPECT_EQ(Variable2Text(INIMacro(t)), Variable2Text(lang::eval(t)));
  }
  // Broken literals stay the evaluator's (guarded) failures.
  for (const char* t : {"\"offen", "{\"A\"", "{\"A\" \"B\"}", "\"A\" \"B\""}) {
    SCOPED_TRACE(t);
    // In "A" "B" the first literal is complete, yet the whole is invalid, so the shortcut has to
    // account for the text to its end.
    EXPECT_EQ(INIMacro(t).text(), kIniVariableMarker);
  }
}

TEST(IniFind, RawLookups) {
  Value a = ini({"[DRUCK]", "DRUCKER = LPT1", "DRUCKER = lpt2 fein", "DRUCKERX = lpt2", "[PARAMETER]", "P=1",
                 "[ADS]", "A=2", "[TER]", "T=3", "[X]", "X=4"});
  Value pos;
  // The key must match as a whole word, which rules out DRUCKERX, and the value must contain the
  // search text in any letter case. The result is the full line as stored.
  EXPECT_EQ(INIFind2Ohne(a, "druck", "drucker", "LPT2", pos), "DRUCKER = lpt2 fein");
  // The position is the pair of section and element, both counted from 1 with the name as element
  // 1, so the second DRUCKER line is 3. A found section without a matching line gives 0 as second
  // number, and an unknown section gives 0 as first.
  EXPECT_EQ(pos.arr().items[0].asInt(), 1);
  EXPECT_EQ(pos.arr().items[1].asInt(), 3);
  EXPECT_EQ(INIFind2Ohne(a, "DRUCK", "DRUCKER", "LPT9", pos), "");
  EXPECT_EQ(pos.arr().items[0].asInt(), 1);
  EXPECT_EQ(pos.arr().items[1].asInt(), 0);
  INIFind2Ohne(a, "NONE", "DRUCKER", "", pos);
  EXPECT_EQ(pos.arr().items[0].asInt(), 0);
  // A section is taken when its name occurs anywhere in the given text. TER is therefore included,
  // being part of PARAMETER, while X is not.
  Value all = INIFindAlle(a, "PARAMETER ADS");
  std::vector<std::string> lines;
  for (const Value& l : all.arr().items) lines.push_back(l.text());
  EXPECT_EQ(lines, (std::vector<std::string>{"P=1", "A=2", "T=3"}));
  // The line is split at its first "=" and both halves are trimmed, so a later "=" belongs to the
  // value. Without "=" the left half is empty and the right half is the whole text.
  EXPECT_EQ(INIWertLinks("  Key  =  v = w "), "Key");
  EXPECT_EQ(INIWertRechts("  Key  =  v = w "), "v = w");
  EXPECT_EQ(INIWertLinks(" nur "), "");
  EXPECT_EQ(INIWertRechts(" nur "), "nur");
}

// ---- setters -------------------------------------------------------------

TEST(IniSet, ReplacingSetters) {
  Value a = Value::newArray();
  // The missing section is created with its name in upper case. The key is filled up to 20
  // columns: POS has 3 characters and gets 17 blanks.
  INISet(a, Value("Fenster"), "POS", Value::array({Value(10), Value(20)}));
  EXPECT_EQ(dump(a), (Dump{{"FENSTER", "POS" + std::string(17, ' ') + "= {10,20}"}}));

  Value b = ini({"[S]", "Farbe = 1", "Breite = 2", "FARBE=3", "FARBEN=9", "farbe"});
  // Removes all lines with this key in any letter case, including the bare "farbe" without "=",
  // and appends the new line at the end with the key as given. FARBEN is another key and stays.
  INISet(b, Value("s"), "farbe", Value(4));
  EXPECT_EQ(dump(b), (Dump{{"S", "Breite = 2", "FARBEN=9", "farbe" + std::string(15, ' ') + "= 4"}}));

  Value c = ini({"[S]", "X=1"});
  // Longer than the 20 columns, so the key is neither cut nor padded and "= " follows it directly.
  std::string longKey(25, 'K');
  INISet(c, Value("S"), longKey, Value("&(Date()+1)"));
  INISet(c, Value("S"), "Y", Value("&(x"));
  // A text that begins with "#TEXT INTO " is stored without quotes, unlike the two values before
  // it.
  INISet(c, Value("S"), "M", Value("#TEXT INTO a\r\nb"));
  EXPECT_EQ(dump(c), (Dump{{"S", "X=1", longKey + "= \"&(Date()+1)\"", "Y" + std::string(19, ' ') + "= \"&(x\"",
                            "M" + std::string(19, ' ') + "= #TEXT INTO a\r\nb"}}));
  Value before = Value(dump(c).size() == 1);
  // The INI has one section, so neither position 0 nor 2 exists; such a call changes nothing,
  // whereas an unknown name would create a section.
  INISet(c, Value(0), "Z", Value(1));
  INISet(c, Value(2), "Z", Value(1));
  EXPECT_EQ(dump(c).size(), 1u);

  // The value is stored as it stands, without quotes.
  INISetOhne(c, "Neu", "K", "v");
  EXPECT_EQ(dump(c).back(), (std::vector<std::string>{"NEU", "K" + std::string(19, ' ') + "= v"}));
}

TEST(IniSet, TextsThatLookLikeExpressionsReadBackAsTheSameText) {
  lang::PrivateScope scope;
  // Serves as a witness: one of the texts assigns 7 to it, so a 0 at the end proves that neither
  // storing nor reading back ran the text.
  lang::declarePrivate("nIniHit", Value(0));
  const char* texts[] = {"&(1+1)", "&(nIniHit := 7)", "&(Date())", "&()", "&(x", "&('a')+\"b\"", "&(a) (b)"};
  for (const char* t : texts) {
    Value a = Value::newArray();
    INISet(a, Value("S"), "SET", Value(t));
    INIChange(a, Value("S"), "CHANGE", Value(t));
    for (const char* key : {"SET", "CHANGE"}) {
      Value v = INIFind(a, Value("S"), key);
      ASSERT_TRUE(v.isText()) << t << " " << key;
      EXPECT_EQ(v.text(), t) << key;
    }
  }
  EXPECT_EQ(lang::getVariable("nIniHit").asInt(), 0) << "no stored text was run";
}

TEST(IniSet, Set2OhneAndTable) {
  Value a = ini({"[P]", "DRUCKER = LPT1", "DRUCKER = lpt2", "DRUCKER = LPT2 b", "X=1"});
  // An empty new value deletes without adding. One matching line goes per call: "lpt2" is removed
  // here, and "LPT2 b" waits for the next call, which then appends LPT3.
  INISet2Ohne(a, "P", "DRUCKER", "LPT2", "");
  EXPECT_EQ(dump(a), (Dump{{"P", "DRUCKER = LPT1", "DRUCKER = LPT2 b", "X=1"}}));
  INISet2Ohne(a, "P", "DRUCKER", "LPT2", "LPT3");
  EXPECT_EQ(dump(a), (Dump{{"P", "DRUCKER = LPT1", "X=1", "DRUCKER" + std::string(13, ' ') + "= LPT3"}}));

  Value t = Value::newArray();
  // Elements go on lines of their own, ended with ";" so that the reader joins them. The 23 blanks
  // align them under the first element: 20 columns for the key and 3 for "= {".
  INISetTab(t, "MV", "CAPTION", Value::array({Value("Nr"), Value("Name")}));
  INISetTab(t, "MV", "LEER", Value::newArray());
  EXPECT_EQ(dump(t), (Dump{{"MV", "CAPTION" + std::string(13, ' ') + "= {\"Nr\",;\r\n" + std::string(23, ' ') +
                                       "\"Name\"}",
                            "LEER" + std::string(16, ' ') + "= {}"}}));
  // The reader joins the table again.
  Value back = INIRead(INIWrite(t, "", true, true).text());
  EXPECT_EQ(INIFindArray(back, Value("MV"), "CAPTION").arr().items.size(), 2u);
}

TEST(IniSet, ChangeAndDeleters) {
  Value a = ini({"[S]", "Farbe = 1", "Breite = 2", "FARBE=3"});
  // Replaces the first matching line where it stands and leaves the later FARBE=3, whereas INISet
  // would remove both and append.
  INIChange(a, Value("S"), "Farbe", Value(4));
  EXPECT_EQ(dump(a), (Dump{{"S", "Farbe" + std::string(15, ' ') + "= 4", "Breite = 2", "FARBE=3"}}));
  // With "ALL" the value is the complete line, without key or padding; since no entry Neu exists
  // it is appended.
  INIChange(a, Value(1), "Neu", Value("ganze Zeile"), "ALL");
  INIChange(a, Value(5), "Neu", Value(1));
  // A section created here keeps its letter case, unlike one created by INISet.
  INIChange(a, Value("Anders"), "K", Value(".t."));
  EXPECT_EQ(dump(a), (Dump{{"S", "Farbe" + std::string(15, ' ') + "= 4", "Breite = 2", "FARBE=3", "ganze Zeile"},
                           {"Anders", "K" + std::string(19, ' ') + "= \".t.\""}}));

  Value b = ini({"[A]", "NAME", "NAMES = x", "name = y", "[B]", "K=1"});
  // Removes bare and valued lines alike in any letter case, while NAMES survives as a different
  // key.
  INIDelItem(b, Value("a"), "Name");
  EXPECT_EQ(dump(b)[0], (std::vector<std::string>{"A", "NAMES = x"}));
  INIDelPack(b, Value("B"), "  K ");
  // Deleting its sole entry leaves the section without even a name, but its place in the array
  // remains, so the positions of other sections do not shift.
  EXPECT_TRUE(dump(b)[1].empty());
  EXPECT_TRUE(INIFind(b, Value(""), "K").text().empty());
  INIDel(b, "A");
  EXPECT_EQ(dump(b)[0][0], "");
  // INIDel has blanked the name of the old section A, so this call no longer finds it and adds a
  // third section. The writer then leaves out both emptied ones.
  INISet(b, Value("A"), "X", Value(1));
  EXPECT_EQ(dump(b).size(), 3u);
  EXPECT_EQ(INIWrite(b, "", true, false).text(), "[A]\r\nX=1\r\n");
}

TEST(IniSet, Add) {
  Value a = ini({"[A]", "X=1"});
  Value b = ini({"[B]", "Y=2", "[A]", "X=3"});
  // The sections are appended to the first INI itself, as the dump of a shows, and elements that
  // are not INIs are skipped. Nothing is merged, so A occurs twice.
  Value r = INIAdd(Value::array({a, Value("text"), b}));
  EXPECT_EQ(dump(a), (Dump{{"A", "X=1"}, {"B", "Y=2"}, {"A", "X=3"}}));
  EXPECT_EQ(r.arr().items.size(), 3u);
  EXPECT_TRUE(INIAdd(Value::newArray()).arr().items.empty());
  // The first element receives the others, so if it is not an INI the result is empty, even with a
  // proper INI behind it.
  EXPECT_TRUE(INIAdd(Value::array({Value("x"), a})).arr().items.empty());
}

// ---- writer and merging --------------------------------------------------

TEST(IniWrite, TextForms) {
  lang::PrivateScope scope;
  // The writer puts this name at the end of the heading line.
  lang::declarePrivate("cp_sbname", Value("Meier"));
  Value a = ini({"[A]", "X = 1", "[B]", "Y = 2"});
  // The third argument asks for the text as the result instead of a file. The fourth chooses
  // between the form with heading and blank lines and the compact one.
  std::string head = INIWrite(a, "", true, true).text();
  std::size_t first = head.find("\r\n");
  ASSERT_NE(first, std::string::npos);
  std::string line = head.substr(0, first);
  // Just the start and end of the heading are checked, because the part between them is not fixed.
  EXPECT_TRUE(line.starts_with("Letzte Aenderung ")) << line;
  EXPECT_TRUE(line.ends_with(" Meier")) << line;
  EXPECT_EQ(head.substr(first), "\r\n\r\n\r\n[A]\r\n\r\nX = 1\r\n\r\n[B]\r\n\r\nY = 2\r\n");
  EXPECT_EQ(INIWrite(a, "", true, false).text(), "[A]\r\nX=1\r\n[B]\r\nY=2\r\n");
  Value m = ini({"[S]", "#TEXT INTO Hinweis", "Zeile 1", "Zeile 2", "#ENDTEXT"});
  // The stored entry is turned back into a block with #ENDTEXT, the form from which the reader can
  // build the same entry again.
  EXPECT_EQ(INIWrite(m, "", true, false).text(), "[S]\r\n#TEXT INTO Hinweis\r\nZeile 1\r\nZeile 2\r\n#ENDTEXT\r\n");
  // Unnamed sections and elements that are not texts are left out.
  Value odd = Value::array({Value::array({Value(" "), Value("Z=1")}), Value::array({Value("N"), Value(5), Value("Q=1")})});
  EXPECT_EQ(INIWrite(odd, "", true, false).text(), "[N]\r\nQ=1\r\n");
}

TEST(IniWrite, RoundTripThroughAFile) {
  TempDir d;
  std::string source = crlf({"// Einstellungen", "[Farben]", "Rot     = 4   // Hausfarbe", "Titel = 'A;",
                             "B'", "#TEXT INTO Hinweis", "Zeile 1", "  Zeile 2 eingerueckt", "", "#ENDTEXT",
                             "[Liste]", "Spalten = {'Nr',;", "           'Name'}", "Leer =", "[Leer]",
                             "[Dritte]", "X->Y = 1", "K = 'x'"});
  Value first = INIRead(source);
  for (bool head : {true, false}) {
    EXPECT_EQ(INIWrite(first, d.win("ROUND.INI"), false, head).asInt(), 0);
    std::string written = d.read("ROUND.INI");
    // The heading may differ between two writes, so it is taken from the file and the remaining
    // text from a fresh call. Cutting the fresh text at the file's heading length relies on both
    // headings being equally long.
    EXPECT_EQ(written, INIWrite(first, "", true, head).text().substr(head ? written.find("\r\n") : 0)
                           .insert(0, head ? written.substr(0, written.find("\r\n")) : ""));
    Value back = INIRead(d.win("ROUND.INI"));
    if (head) {
      // The heading line yields no entry, so this form reads back exactly as it was.
      EXPECT_EQ(dump(back), dump(first));
    } else {
      auto want = dump(first);
      // The compact form drops the blanks around "=" but keeps those inside a value: the 11 blanks
      // ahead of 'Name' survive from the joined line.
      want[0][1] = "Rot=4";
      want[0][2] = "Titel='AB'";
      want[1][1] = "Spalten={'Nr',           'Name'}";
      want[1][2] = "Leer=";
      want[3][1] = "X->Y=1";
      want[3][2] = "K='x'";
      EXPECT_EQ(dump(back), want);
    }
  }
  // No stray temporary files are left beside the target.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(d.native(""))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST(IniWrite, ReplacesTheWholeFileAndDeletesEmptyInis) {
  TempDir d;
  // Far longer than the new content, so a write over the old bytes without replacing the file
  // would leave a visible tail.
  d.write("A.INI", std::string(5000, 'x'));
  Value a = ini({"[S]", "K=1"});
  INIWrite(a, d.win("a.ini"), false, false);
  EXPECT_EQ(d.read("A.INI"), "[S]\r\nK=1\r\n");
  // A section with an empty name is not written, which leaves nothing to store; the file is then
  // deleted instead of being left empty.
  Value none = Value::array({Value::array({Value(""), Value("K=1")})});
  INIWrite(none, d.win("A.INI"));
  EXPECT_FALSE(std::filesystem::exists(d.native("A.INI")));
  EXPECT_EQ(INIWrite(none, "", true, false).text(), "");
}

// A clerk's remembered selection is replaced whole without waiting for the
// disk (no temporary file stays); a settings file waits.
TEST(IniWrite, AMemoryOfEntriesDoesNotWaitForTheDiskASettingsFileDoes) {
  TempDir d;
  d.write("M.DBI", std::string(5000, 'x'));
  // Waits are measured as a difference, since earlier writes in the same process have already been
  // counted.
  const std::uint64_t before = INIDiskWaits();
  INIWriteMemo(ini({"[WERTE]", "S-KTO-VON=\"20001\""}), d.win("M.DBI"));
  INIWriteMemo(ini({"[WERTE]", "S-KTO-BIS=\"20010\""}), d.win("m.dbi"));
  EXPECT_EQ(INIDiskWaits(), before);
  const std::string memo = d.read("M.DBI");
  EXPECT_EQ(memo.substr(0, 17), "Letzte Aenderung ");
  // These 32 characters reach from the line end before [WERTE] to the end of the file. S-KTO-BIS
  // follows the section name directly, so the entry from the first write is gone.
  EXPECT_EQ(memo.substr(memo.size() - 32), "\r\n[WERTE]\r\n\r\nS-KTO-BIS=\"20010\"\r\n");
  INIWrite(ini({"[S]", "K=1"}), d.win("S.INI"));
  EXPECT_EQ(INIDiskWaits(), before + 1);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(d.native(""))) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

// A memory is written beside its file under a name of its own and put in
// the file's place: through a folder named in another letter case than it
// has, a new file or an old one lands in the folder as it is, and nothing
// else is left there.
TEST(IniWrite, AFolderNamedInAnotherCaseTakesTheFileWhereItIs) {
  TempDir d;
  std::filesystem::create_directories(d.native("Firma"));
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"FIRMA\\M.DBI", "Firma/M.DBI"},  // a new file, the folder in another case
      {"firma\\m.dbi", "Firma/M.DBI"},  // the same file, both in another case
      {"Firma\\N.DBI", "Firma/N.DBI"},  // the folder as it is, a new file
      {"Firma\\N.DBI", "Firma/N.DBI"},  // and that file again
  };
  int n = 0;
  for (const Case& c : cases) {
    // A new number for each write proves that the stored file holds this write and not an earlier
    // one.
    const std::string wert = "K=" + std::to_string(++n);
    INIWriteMemo(ini({"[WERTE]", wert}), d.win(c.given));
    const std::string memo = d.read(c.stored);
    // Must stop the test here: for a shorter text, such as the empty one from a missing file, the
    // subtraction below would wrap around.
    ASSERT_GE(memo.size(), wert.size() + 2) << c.given;
    EXPECT_EQ(memo.substr(memo.size() - wert.size() - 2), wert + "\r\n") << c.given;
  }
  std::vector<std::string> names;
  for (auto& e : std::filesystem::recursive_directory_iterator(d.native("")))
    names.push_back(std::filesystem::relative(e.path(), d.native("")).string());
  // A directory is listed in no fixed order.
  std::sort(names.begin(), names.end());
  // A second folder spelled FIRMA, or a temporary file left behind, would appear as an extra name.
  EXPECT_EQ(names, (std::vector<std::string>{"Firma", "Firma/M.DBI", "Firma/N.DBI"}));
}

// The kill trial's child: writes S.INI in the parent's folder.
TEST(IniWrite, KillChild) {
  // Set by the command of the test below; in an ordinary run this test skips itself.
  const char* k = std::getenv("QX_INI_KILL_CHILD");
  if (!k) GTEST_SKIP() << "the kill trial's child only";
  INIWrite(ini({"[S]", "K=2"}), os::toWindowsPath(std::string(k) + "/S.INI").path);
}

// A write killed before its temporary file took the settings file's place
// leaves that file beside it; the next write (of another process) removes
// it, once its writer is gone and the file has lain a while, and leaves a
// running writer's file alone.
TEST(IniWrite, ADeadWritersTemporaryFileIsRemovedByTheNextWrite) {
  TempDir d;
  d.write("S.INI", "[S]\r\nK=1\r\n");
  // The sharding variables are removed because otherwise the child's single test could fall to
  // another shard and not run. The process number is filled in here, so /proc/.../exe names this
  // test program and not the shell that starts it.
  const std::string cmd = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_SHARD_STATUS_FILE "
                          "QX_INI_KILL_CHILD='" + d.native("") + "' QX_TEST_KILL_AT_WRITE=1 /proc/" +
                          std::to_string(::getpid()) + "/exe --gtest_filter=IniWrite.KillChild >/dev/null 2>&1; echo $?";
  // 137 is 128 + 9, the shell's status for a process ended by SIGKILL, so the child was killed and
  // did not finish its write.
  ASSERT_EQ(os::test::shellOutput(cmd), "137\n");
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(d.native("")))
    if (e.path().filename().string().rfind("S.INI.~", 0) == 0) left.push_back(e.path().filename().string());
  ASSERT_EQ(left.size(), 1u) << "the killed write left no temporary file";
  // Setting the time back a minute meets the condition on age without waiting.
  const auto alt = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(1);
  std::filesystem::last_write_time(d.native(left[0]), alt);
  // a writer that runs (process 1 always does)
  d.write("S.INI.~1_0", "");
  // Both leftovers get the same age, so the running process named in this one is what must save
  // it.
  std::filesystem::last_write_time(d.native("S.INI.~1_0"), alt);
  // The killed write had not touched the settings file itself.
  EXPECT_EQ(d.read("S.INI"), "[S]\r\nK=1\r\n");
  INIWrite(ini({"[S]", "K=3"}), d.win("S.INI"));
  EXPECT_NE(d.read("S.INI").find("[S]\r\n\r\nK=3\r\n"), std::string::npos) << d.read("S.INI");
  EXPECT_FALSE(std::filesystem::exists(d.native(left[0])));
  EXPECT_TRUE(std::filesystem::exists(d.native("S.INI.~1_0")));
}

TEST(IniMerge, TauschAndUpdate) {
  Value a = ini({"[S]", "KEY = 1", "key=2", "KEYS=3", "Y=0"});
  // The result counts exchanged lines: KEY and key both match, which makes 2. FEHLT has no
  // counterpart and is not added, and lines without a key or without "=" are passed over.
  EXPECT_EQ(INITausch(a, INIRead(crlf({"[s]", "key = 9", "FEHLT = 1", "=x", "ohne"}))), 2);
  EXPECT_EQ(dump(a), (Dump{{"S", "key = 9", "key = 9", "KEYS=3", "Y=0"}}));
  // A section that is missing in the target is added whole but does not count as an exchange.
  EXPECT_EQ(INITausch(a, INIRead(crlf({"[NEU]", "A=1"}))), 0);
  EXPECT_EQ(dump(a).back(), (std::vector<std::string>{"NEU", "A=1"}));

  Value u = ini({"[S]", "X = 1", "Y = 2"});
  // Unlike INITausch, this also adds keys that are missing. Entries are set as INISet does it, so
  // X moves behind Y in padded form and Z follows.
  INIUpdate(u, INIRead(crlf({"[S]", "X=5", "Z = 6"})));
  EXPECT_EQ(dump(u), (Dump{{"S", "Y = 2", "X" + std::string(19, ' ') + "= 5", "Z" + std::string(19, ' ') + "= 6"}}));
  // Two sections given as an INI array merge as one.
  Value two = Value::array({Value::array({Value("S"), Value("Y=7")}), Value::array({Value("T"), Value("Q=1")})});
  INIUpdate(u, two);
  EXPECT_EQ(dump(u).size(), 2u);
  EXPECT_EQ(dump(u)[0].back(), "Y" + std::string(19, ' ') + "= 7");
}

TEST(IniMerge, SetMvUpdateConvertsTheCommandFiles) {
  TempDir d;
  lang::PrivateScope scope;
  std::string dir = d.win("");
  // The folder is split into the two characters of the drive and the rest with its trailing
  // backslash, which together give the full path again.
  lang::declarePrivate("cQXLaufwerk", Value(dir.substr(0, 2)));
  lang::declarePrivate("cQXVerzeichniss", Value(dir.substr(2)));
  // CAPTION is an array and is rewritten in table form at the end; ANZAHL and the unclosed array
  // KAPUTT keep their lines unchanged.
  d.write("ALT_QXKUNDE.MV", crlf({"[MV]", "CAPTION = {'Nr','Name'}", "ANZAHL = 5", "KAPUTT = {1,"}));
  dialogs::reset();
  // The closing report is confirmed.
  struct Bestaetigt {
    // The setting is global to the dialogs, so the destructor takes it back even when a failed
    // ASSERT leaves the test early.
    Bestaetigt() { dialogs::setConfirmBoxesAtOnce(true); }
    ~Bestaetigt() { dialogs::setConfirmBoxesAtOnce(false); }
  } bestaetigt;
  SetMvUpdate();
  Value back = INIRead(d.win("QXKUNDE.MV"));
  auto lines = dump(back);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (std::vector<std::string>{"MV", "ANZAHL = 5", "KAPUTT = {1,",
                                                "CAPTION" + std::string(13, ' ') + "= {\"Nr\"," + std::string(23, ' ') +
                                                    "\"Name\"}"}));
  // Reading joins the table lines, so the line break and the alignment can be checked in the
  // file's raw text alone.
  EXPECT_NE(d.read("QXKUNDE.MV").find(",;\r\n" + std::string(23, ' ') + "\"Name\"}"), std::string::npos);
  // No ALT_QXART.MV was written, so no converted file may appear.
  EXPECT_FALSE(std::filesystem::exists(d.native("QXART.MV")));
  auto boxes = dialogs::messageBoxes();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text, "ok");
}

TEST(IniMerge, FileAndSectionSource) {
  TempDir d;
  d.write("FARBEN.INI", crlf({"[FARBEN]", "ROT = 9", "[ANDERE]", "ROT = 1"}));
  Value a = ini({"[FARBEN]", "ROT = 1", "BLAU = 2"});
  // A pair of file and section limits the merge to that section: ROT from ANDERE has no influence,
  // and ANDERE is not added.
  EXPECT_EQ(INITausch(a, Value::array({Value(d.win("farben.ini")), Value("FARBEN")})), 1);
  EXPECT_EQ(dump(a), (Dump{{"FARBEN", "ROT = 9", "BLAU = 2"}}));
  // A source file that does not exist counts as empty, giving 0 exchanges and no error.
  EXPECT_EQ(INITausch(a, Value(d.win("NONE.INI"))), 0);
}

}  // namespace
}  // namespace qx
