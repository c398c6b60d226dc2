// Long texts as record chains of a memo side table, and as numbered records
// of a text table.
#include "basics/function/records/memokette.h"

#include <gtest/gtest.h>

#include <regex>

#include "basics/function/ini/ini.h"
#include "basics/function/records/satz.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/lang/eval.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

// Side table of width 40: the head holds 20 characters of the text.
class MemoChainTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    side = &makeTable("QXDBTX", {{"DATSVOR", 'N', 7, 0}, {"DATSZUR", 'N', 7, 0}, {"INHALT", 'C', 40, 0}}, {},
                      "DBTX");
    WorkArea& o = makeTable("OWNER", {{"NAME", 'C', 5, 0}});
    fill(o, {{Value("o")}});
  }
  struct Rec {
    long long vor, zur;
    std::string inhalt;
  };
  Rec rec(std::uint32_t n) {
    side->goTo(n);
    return {side->get("DATSVOR").asInt(), side->get("DATSZUR").asInt(), side->get("INHALT").text()};
  }
  void link(std::uint32_t n, long long vor) {
    side->goTo(n);
    ASSERT_TRUE(side->rlock(n));
    side->put("DATSVOR", Value(vor));
    side->unlock();
  }
  static std::string letters(std::size_t n, char from = 'a') {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>(from + i % 26);
    return s;
  }
  WorkArea* side = nullptr;
};

TEST_F(MemoChainTest, ChainLayoutAndReadBack) {
  const std::string text = letters(70);
  const std::int64_t head = dbtwrite(0, "DBTX", "KOART 12", text);
  EXPECT_EQ(head, 1);
  EXPECT_EQ(table::currentArea()->alias(), "OWNER");
  EXPECT_EQ(side->recno(), 1u);  // left on the first record
  Rec h = rec(1), c1 = rec(2), c2 = rec(3);
  EXPECT_EQ(h.zur, -1);
  EXPECT_EQ(h.vor, 2);
  EXPECT_EQ(h.inhalt, "KOART 12          70" + text.substr(0, 20));
  EXPECT_EQ(c1.zur, 1);
  EXPECT_EQ(c1.vor, 3);
  EXPECT_EQ(c1.inhalt, text.substr(20, 40));
  EXPECT_EQ(c2.zur, 2);
  EXPECT_EQ(c2.vor, -1);
  EXPECT_EQ(c2.inhalt, text.substr(60) + std::string(30, ' '));
  EXPECT_EQ(DBTRead(head, "DBTX"), text);
  EXPECT_EQ(lang::eval("DBTRead(1, 'DBTX')").text(), text);
  EXPECT_EQ(table::currentArea()->alias(), "OWNER");
  EXPECT_TRUE(side->lockList().empty());
}

TEST_F(MemoChainTest, HeadAloneAndOneCharacterMore) {
  EXPECT_EQ(dbtwrite(0, "DBTX", "L", letters(20)), 1);
  EXPECT_EQ(rec(1).vor, -1);
  EXPECT_EQ(side->lastRec(), 1u);
  EXPECT_EQ(dbtwrite(0, "DBTX", "L", letters(21)), 2);
  EXPECT_EQ(rec(3).inhalt, std::string("u").append(39, ' '));
  EXPECT_EQ(DBTRead(2, "DBTX"), letters(21));
}

TEST_F(MemoChainTest, ShrinkingFreesAndGrowingReusesInChainOrder) {
  dbtwrite(0, "DBTX", "A", letters(90));  // records 1, 2, 3
  dbtwrite(0, "DBTX", "B", letters(5));   // record 4, another text
  EXPECT_EQ(dbtwrite(1, "DBTX", "A", letters(15)), 1);
  EXPECT_EQ(rec(1).vor, -1);
  for (std::uint32_t n : {2u, 3u}) {
    Rec r = rec(n);
    EXPECT_EQ(r.vor, 0);
    EXPECT_EQ(r.zur, 0);
    EXPECT_EQ(r.inhalt, std::string(40, ' '));
  }
  EXPECT_EQ(DBTRead(1, "DBTX"), letters(15));
  // Freed records are not taken again: growing appends.
  EXPECT_EQ(dbtwrite(1, "DBTX", "A", letters(70)), 1);
  EXPECT_EQ(rec(1).vor, 5);
  EXPECT_EQ(rec(5).vor, 6);
  EXPECT_EQ(DBTRead(1, "DBTX"), letters(70));
  // Growing again reuses 5 and 6 in chain order before appending 7.
  EXPECT_EQ(dbtwrite(1, "DBTX", "A", letters(130, 'A')), 1);
  EXPECT_EQ(rec(6).vor, 7);
  EXPECT_EQ(rec(7).zur, 6);
  EXPECT_EQ(side->lastRec(), 7u);
  EXPECT_EQ(DBTRead(1, "DBTX"), letters(130, 'A'));
  EXPECT_EQ(DBTRead(4, "DBTX"), letters(5));
}

TEST_F(MemoChainTest, EmptyAndBlankTexts) {
  EXPECT_EQ(dbtwrite(0, "DBTX", "L", " \r\n\t"), 0);
  EXPECT_EQ(side->lastRec(), 0u);
  dbtwrite(0, "DBTX", "L", letters(50));
  EXPECT_EQ(dbtwrite(1, "DBTX", "L", ""), 1);
  EXPECT_EQ(rec(1).inhalt, std::string(40, ' '));
  EXPECT_EQ(rec(1).vor, -1);
  EXPECT_EQ(rec(2).zur, 0);
  EXPECT_EQ(DBTRead(1, "DBTX"), "");
  // Blanks only: read back empty, yet they occupy continuation records.
  EXPECT_EQ(dbtwrite(1, "DBTX", "L", std::string(45, ' ')), 1);
  EXPECT_EQ(DBTRead(1, "DBTX"), "");
  EXPECT_EQ(rec(1).vor, 3);
  EXPECT_EQ(rec(3).vor, 4);
}

TEST_F(MemoChainTest, ControlCharactersAtChunkEndsAndLabels) {
  // A tab on a chunk's last position is read back as a blank; inside it stays.
  std::string text = letters(19) + "\t" + "x\ty" + letters(37);
  dbtwrite(0, "DBTX", "A VERY LONG LABEL", text);
  std::string back = DBTRead(1, "DBTX");
  std::string want = text;
  want[19] = ' ';
  EXPECT_EQ(back, want);
  EXPECT_EQ(rec(1).inhalt.substr(0, 10), "A VERY LON");

  struct Case {
    std::string in;
    int n;
    std::string out;
  } cases[] = {{"", 4, "    "},         {" \t\r\n", 3, "   "},   {"ab\x01\x02", 5, "ab   "},
               {"ab\r\n", 5, "ab\r\n "},   {"a\tb", 2, "a\t"},     {"abcdef", 3, "abc"},
               {"ab\x01 ", 4, "ab\x01 "}};
  for (const Case& c : cases) EXPECT_EQ(StringFehler(c.in, c.n), c.out) << c.in;
}

TEST_F(MemoChainTest, ReadingWhatIsNoHead) {
  dbtwrite(0, "DBTX", "L", letters(70) + "\r\nsecond line");
  EXPECT_EQ(DBTRead(2, "DBTX"), "");  // a continuation record
  EXPECT_EQ(DBTRead(0, "DBTX"), "");
  EXPECT_EQ(DBTRead(99, "DBTX"), "");
  EXPECT_EQ(dbtwrite(2, "DBTX", "L", "new"), 4);  // not a head: a new chain
  EXPECT_EQ(rec(2).zur, 1);                       // left as it was
  EXPECT_EQ(DBTRec(1, "DBTX"), letters(20));
  dbtwrite(0, "DBTX", "L", "one\rtwo");
  EXPECT_EQ(DBTRec(5, "DBTX"), "one");
  EXPECT_EQ(DBTRec(60, "DBTX"), "");
}

TEST_F(MemoChainTest, CircularChainIsReadAndRewrittenOnlyOnce) {
  const std::string text = letters(140);  // head + 3 continuation records
  ASSERT_EQ(dbtwrite(0, "DBTX", "L", text), 1);
  link(4, 2);  // the last record points back into the chain
  std::string back = DBTRead(1, "DBTX");
  EXPECT_EQ(back, text);  // the stored length bounds the text
  EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("Memo-Kette"), std::string::npos);

  // Rewriting a longer text over the circle: the circle's records are taken
  // once, the rest appended, and the chain ends properly.
  const std::string longer = letters(300, 'A');
  EXPECT_EQ(dbtwrite(1, "DBTX", "L", longer), 1);
  EXPECT_EQ(DBTRead(1, "DBTX"), longer);
  // A shorter text over a circle frees up to the circle only.
  link(3, 2);
  EXPECT_EQ(dbtwrite(1, "DBTX", "L", letters(10)), 1);
  EXPECT_EQ(DBTRead(1, "DBTX"), letters(10));
  EXPECT_EQ(rec(1).vor, -1);
}

// ---- numbered records ------------------------------------------------------------

class NumberedTextTest : public test::RecordTables {
 protected:
  void SetUp() override {
    RecordTables::SetUp();
    WorkArea& s = makeTable("QXSYSDAT", {{"FIL_NR", 'C', 1, 0}}, {}, "SYSDAT");
    fill(s, {{Value("1")}});
    text = &makeTable("QXWTEXT",
                      {{"ART", 'C', 1, 0}, {"ARTKENN", 'C', 10, 0}, {"POSNR", 'C', 4, 0}, {"KENNUNG", 'C', 19, 0},
                       {"MEMOTEXT", 'C', 60, 0}, {"LG", 'N', 3, 0}},
                      {"ART+ARTKENN+POSNR"}, "WTEXT");
    WorkArea& o = makeTable("QXOWN", {{"KENNUNG", 'C', 10, 0}}, {}, "OWN");
    fill(o, {{Value("K000000001")}, {Value("K000000002")}});
  }
  std::vector<std::string> column(const std::string& f) {
    std::vector<std::string> out;
    for (text->goTop(); !text->eof(); text->skip(1)) out.push_back(satz::valueText(text->get(f)));
    return out;
  }
  // The header line: date, time, user 007, the label and "->" (21 + label).
  static constexpr std::size_t kHeader = 21;
  WorkArea* text = nullptr;
};

TEST_F(NumberedTextTest, OneRecordTextAndItsHeader) {
  const std::int64_t first = dbtwrite2("WTEXT", "T", "K000000001", "Hallo Welt", "");
  EXPECT_EQ(first, 1);
  text->goTo(1);
  EXPECT_EQ(text->get("POSNR").text(), "   1");
  EXPECT_TRUE(std::regex_match(text->get("KENNUNG").text(), std::regex(R"(1\d{8}0000000001)")));
  EXPECT_TRUE(std::regex_match(trimmed(text->get("MEMOTEXT").text()),
                               std::regex(R"(\d{8}/\d\d:\d\d 007 ->Hallo Welt)")));
  EXPECT_EQ(dbtread2("WTEXT", "T", "K000000001"), "Hallo Welt");
  EXPECT_EQ(dbtread2("WTEXT", "X", "K000000001"), "");
  EXPECT_EQ(dbtread2("WTEXT", "T", ""), "");
  EXPECT_EQ(table::currentArea()->alias(), "OWN");
}

TEST_F(NumberedTextTest, ChunksBreakAtBlanksFarEnoughIn) {
  // No blanks in the text: hard cuts of 60 (the header's blanks lie inside it).
  const std::string plain(200, 'x');
  dbtwrite2("WTEXT", "T", "K000000001", plain);
  EXPECT_EQ(column("LG"), (std::vector<std::string>{"60", "60", "60", "41"}));
  EXPECT_EQ(dbtread2("WTEXT", "T", "K000000001"), plain);

  // Second chunk: its last blank at position 17 breaks there, at 16 not.
  for (int at : {17, 16}) {
    std::string t = std::string(60 - kHeader, 'a') + std::string(at - 1, 'b') + " " + std::string(80, 'c');
    dbtwrite2("WTEXT", "U", "K00000000" + std::to_string(at % 10), t);
    EXPECT_EQ(dbtread2("WTEXT", "U", "K00000000" + std::to_string(at % 10)), t);
  }
  auto lg = column("LG");
  // In the order: kind T, then U with K000000006 (blank at 16), then U with
  // K000000007 (blank at 17).
  ASSERT_EQ(lg.size(), 11u);
  EXPECT_EQ(lg[4], "60");
  EXPECT_EQ(lg[5], "60");  // blank at 16: hard cut
  EXPECT_EQ(lg[7], "60");
  EXPECT_EQ(lg[8], "17");  // broke behind the blank at 17
}

TEST_F(NumberedTextTest, RewriteReusesInPositionOrderAndBlanksTheRest) {
  dbtwrite2("WTEXT", "T", "K000000001", std::string(200, 'x'));  // 4 records
  dbtwrite2("WTEXT", "T", "K000000002", "other");                // record 5
  // 21 + 99 characters fill two records; the blanks behind are not stored.
  EXPECT_EQ(dbtwrite2("WTEXT", "T", "K000000001", std::string(99, 'y') + " \t\r\n"), 1);
  EXPECT_EQ(dbtread2("WTEXT", "T", "K000000001"), std::string(99, 'y'));
  text->goTo(3);
  EXPECT_EQ(text->get("ART").text(), " ");
  EXPECT_EQ(text->get("LG").asInt(), 0);
  text->goTo(2);
  EXPECT_EQ(text->get("POSNR").text(), "   2");
  EXPECT_EQ(text->lastRec(), 5u);
  // An empty text blanks all its records.
  EXPECT_EQ(dbtwrite2("WTEXT", "T", "K000000001", ""), 0);
  EXPECT_EQ(dbtread2("WTEXT", "T", "K000000001"), "");
  EXPECT_EQ(dbtread2("WTEXT", "T", "K000000002"), "other");
  // No identifier: a message, nothing written.
  EXPECT_EQ(dbtwrite2("WTEXT", "T", "", "text"), 0);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "DBTWRITE2-Funktion Fehler: ArtKenn ist leer ! WTEXT");
}

TEST_F(NumberedTextTest, LabelsNeitherCarryTheIdentifierNorCutTheText) {
  dbtwrite2("WTEXT", "T", "K000000001", "the text", "POS K000000001 KUNDE->KNR");
  text->goTo(1);
  const std::string stored = trimmed(text->get("MEMOTEXT").text());
  EXPECT_EQ(stored.find("K000000001"), std::string::npos);
  EXPECT_NE(stored.find("POS  KUNDE-KNR->"), std::string::npos) << stored;
  EXPECT_EQ(dbtread2("WTEXT", "T", "K000000001"), "the text");
}

TEST_F(NumberedTextTest, ChainFunctionsHandOverToTheTextTable) {
  setPublic("aINIQxDateien", INIRead("[PARAMETER]\r\n[QXOWN]\r\nALIAS=\"OWN\"\r\n[QXWTEXT]\r\nALIAS=\"wtext\"\r\n"
                                     "LINK=\"OWN\"\r\n"));
  table::selectArea("OWN");
  table::currentArea()->goTo(2);
  EXPECT_EQ(lang::eval("dbtwrite(0, 'WTEXT', 'L', 'via the chain call')").asInt(), 1);
  EXPECT_EQ(DBTRead(0, "WTEXT"), "via the chain call");
  EXPECT_EQ(dbtread2("WTEXT", " ", "K000000002"), "via the chain call");
  EXPECT_EQ(DBTRead(0, "WTEXT", "OWN", "T"), "");
}

}  // namespace
}  // namespace qx
