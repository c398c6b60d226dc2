/*
 * Tests the RTF reader and writer in three ways: documents written and read back must stay the
 * same, hand-written RTF must give the expected text and formats, and the unrtf program must find
 * the same words in the writer's output. roundTripCases feeds both the round trip and the unrtf
 * comparison, so a document added there is checked by both. Most expected bytes are in code page
 * 850, which differs from the 1252 of the written files, so conversion is tested along the way.
 */
#include "platform/text/rtf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/os/os_testutil.h"
#include "platform/text/text_testutil.h"

namespace qx::text {
namespace {

using os::CodePage;

using test::fmt;
using test::joined;
using test::para;

void expectSame(const Document& want, const Document& got, const std::string& name) {
  // The size checks are ASSERTs because the loops index both sides by the size of want. A failed
  // one leaves this function only; the calling test goes on with its next case.
  ASSERT_EQ(want.paragraphs.size(), got.paragraphs.size()) << name << ": " << joined(got);
  for (std::size_t i = 0; i < want.paragraphs.size(); ++i) {
    const Paragraph& a = want.paragraphs[i];
    const Paragraph& b = got.paragraphs[i];
    EXPECT_EQ(a.align, b.align) << name << " paragraph " << i;
    EXPECT_EQ(a.bullet, b.bullet) << name << " paragraph " << i;
    // Comparing the number of runs also catches text that is right but split or joined
    // differently.
    ASSERT_EQ(a.runs.size(), b.runs.size()) << name << " paragraph " << i << ": " << b.text();
    for (std::size_t k = 0; k < a.runs.size(); ++k) {
      EXPECT_EQ(a.runs[k].text, b.runs[k].text) << name << " paragraph " << i << " run " << k;
      EXPECT_TRUE(a.runs[k].format == b.runs[k].format) << name << " paragraph " << i << " run " << k;
    }
  }
}

// Documents in code page 850 that a write and a read must keep as they are.
std::vector<std::pair<std::string, Document>> roundTripCases() {
  std::vector<std::pair<std::string, Document>> cases;
  const CharFormat arial = fmt("Arial", 20);
  // A default Document has one paragraph without runs, so this case covers a file whose font table
  // has no run to take a name from.
  cases.push_back({"empty", Document{}});
  cases.push_back({"plain", Document{{para({{"Sehr geehrte Damen und Herren,", arial}})}}});
  cases.push_back({"formats",
                   Document{{para({{"normal ", arial},
                                   {"fett", fmt("Arial", 20, true)},
                                   {" kursiv", fmt("Arial", 20, false, true)},
                                   {" unterstrichen", fmt("Arial", 20, false, false, true)},
                                   {" alles", fmt("Courier New", 24, true, true, true)},
                                   {" klein", fmt("Times New Roman", 15)}})}}});
  cases.push_back({"paragraphs",
                   Document{{para({{"links", arial}}), para({{"Mitte", arial}}, kCentre),
                             para({{"rechts", arial}}, kRight), para({{"Blocksatz", arial}}, kJustify),
                             para({}, kCentre), para({{"Punkt eins", arial}}, kLeft, true),
                             para({{"Punkt zwei", fmt("Arial", 20, true)}}, kLeft, true), para({})}}});
  // 850: 0x81 u-umlaut, 0xE1 sharp s, 0x84 a-umlaut, 0xC4 box line (not in 1252).
  cases.push_back({"escapes", Document{{para({{"Gr\x81\xE1" "e {x} a\\b\tTab\nZeile \x84 \xC4", arial}})}}});
  // Runs that begin with spaces right after a format change: the writer has to add a delimiter of
  // its own, or "  c" would come back as " c".
  cases.push_back({"leading space", Document{{para({{"a", fmt("Arial", 20, true)}, {" b", arial}, {"  c", fmt("Arial", 20, true)}})}}});
  return cases;
}

TEST(RtfRoundTrip, WriteThenReadKeepsTextAndFormatting) {
  for (const auto& [name, doc] : roundTripCases()) {
    std::string rtf = writeRtf(doc, CodePage::Cp850);
    ReadResult r = readRtf(rtf, CodePage::Cp850);
    // The RTF is part of the message, so a failure shows what was written.
    EXPECT_EQ(r.error, "") << name << "\n" << rtf;
    EXPECT_FALSE(r.lossy) << name;
    expectSame(doc, r.doc, name);
    // Writing what was read gives the same file again.
    EXPECT_EQ(rtf, writeRtf(r.doc, CodePage::Cp850)) << name;
  }
}

TEST(RtfRoundTrip, WriterEscapesForCodePage1252) {
  Document d{{para({{"\x81\xE1{}\\", fmt("Arial", 20)}})}};  // in 850
  std::string rtf = writeRtf(d, CodePage::Cp850);
  // The 850 bytes 0x81 and 0xE1 appear as their 1252 values fc and df, while braces and the
  // backslash get a backslash in front.
  EXPECT_NE(rtf.find("\\'fc\\'df\\{\\}\\\\"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\ansicpg1252"), std::string::npos);
  // The same text in 1252 reads back in 1252.
  ReadResult r = readRtf(rtf, CodePage::Cp1252);
  EXPECT_EQ(joined(r.doc), "\xFC\xDF{}\\");
}

// What word processors write, read to the text ("|" between paragraphs).
TEST(RtfReader, ReadsTheTextOfRealFiles) {
  struct Case {
    const char* name;
    const char* rtf;
    const char* text;
    bool lossy;
  };
  const Case cases[] = {
      {"hex escapes in 1252", "{\\rtf1\\ansi\\ansicpg1252 Gr\\'fc\\'dfe}", "Gr\x81\xE1" "e", false},
      {"declared code page 850", "{\\rtf1\\ansi\\ansicpg850 Gr\\'81\\'e1e}", "Gr\x81\xE1" "e", false},
      {"unicode with skip", "{\\rtf1 a\\u252?b\\uc2\\u223\\'df\\'dfc\\uc0\\u228 d}", "a\x81" "b\xE1" "c\x84" "d", false},
      {"unicode skip ends with the group", "{\\rtf1 {\\uc3\\u252 x}y}", "\x81y", false},
      {"negative unicode", "{\\rtf1 \\u-3913?}", "?", false},
      {"escaped braces", "{\\rtf1 \\{a\\}\\\\b}", "{a}\\b", false},
      {"breaks", "{\\rtf1 a\\par b\\line c\\tab d\\\nx}", "a|b\nc\td|x", false},
      {"unknown destination", "{\\rtf1 a{\\*\\generator Riched20 10.0;}{\\*\\foo {b} c}d}", "ad", false},
      {"font and colour tables", "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}x}", "x", false},
      {"field result kept", "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt here}} now}", "see here now", false},
      {"picture skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab", true},
      {"binary data skipped", "{\\rtf1 a{\\*\\shppict{\\pict\\bin4 }{\\}b}}c}", "ac", true},
      {"object skipped", "{\\rtf1 a{\\object\\objemb{\\*\\objdata 0102}{\\result x}}b}", "ab", true},
      {"table cells", "{\\rtf1\\trowd\\cellx100\\cellx200 a\\cell b\\cell\\row c}", "a\tb\t|c", true},
      {"header", "{\\rtf1{\\header Kopf}Text}", "Text", true},
      {"bullet text of old numbering", "{\\rtf1{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}Punkt}", "Punkt", false},
      {"list text", "{\\rtf1{\\*\\listtable{\\list x}}{\\listtext 1.\\tab}\\ls1 Punkt}", "Punkt", false},
      {"special characters", "{\\rtf1 \\~\\_\\-x\\emdash}", "\xFF-x?", false},
      {"line ends after the document", "{\\rtf1 a}\r\n", "a", false},
  };
  for (const Case& c : cases) {
    ReadResult r = readRtf(c.rtf, CodePage::Cp850);
    EXPECT_EQ(joined(r.doc), c.text) << c.name;
    EXPECT_EQ(r.error, "") << c.name;
    EXPECT_EQ(r.lossy, c.lossy) << c.name;
  }
}

TEST(RtfReader, ReadsFormattingAsAWordProcessorWritesIt) {
  // Combines what the short cases test singly: a nested group inside a font entry, \pard between
  // paragraphs, both forms of bullet text and a group with its own format.
  const char* rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1031{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
      "{\\f1\\fswiss\\fprq2\\fcharset0 Courier New{\\*\\falt Courier};}{\\f2\\fnil\\fcharset2 Symbol;}}\r\n"
      "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
      "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang7 Normal \\b fett\\b0 , \\i kursiv\\i0 , \\ul unter\\ulnone .\\par\r\n"
      "\\pard\\qc\\f1\\fs28 Mitte\\par\r\n"
      "\\pard{\\pntext\\f2\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\f0\\fs22 Eins\\par\r\n"
      "{\\pntext\\f2\\'B7\\tab}Zwei\\par\r\n"
      "\\pard\\qr{\\b\\i Gruppe} \\plain danach\\par\r\n}\r\n";
  ReadResult r = readRtf(rtf, CodePage::Cp1252);
  ASSERT_EQ(r.error, "");
  const CharFormat cal = fmt("Calibri", 22);
  // After "\b0 , " the first space is the delimiter and the second one is text, hence the run ",
  // ". "Zwei" has no \pn of its own but keeps the bullet, since no \pard comes between. The space
  // after the group has the outer size 22, while \plain puts "danach" at 24 in the default font.
  // The last \par accounts for the empty paragraph at the end.
  Document want{{para({{"Normal ", cal},
                       {"fett", fmt("Calibri", 22, true)},
                       {", ", cal},
                       {"kursiv", fmt("Calibri", 22, false, true)},
                       {", ", cal},
                       {"unter", fmt("Calibri", 22, false, false, true)},
                       {".", cal}}),
                 para({{"Mitte", fmt("Courier New", 28)}}, kCentre), para({{"Eins", cal}}, kLeft, true),
                 para({{"Zwei", cal}}, kLeft, true),
                 para({{"Gruppe", fmt("Calibri", 22, true, true)}, {" ", cal}, {"danach", fmt("Calibri", 24)}}, kRight),
                 para({})}};
  expectSame(want, r.doc, "wordpad");
}

TEST(RtfReader, NotRtfIsPlainText) {
  // All three kinds of line end in one text; CR LF must count as one break, or an empty paragraph
  // would appear.
  ReadResult r = readRtf("Zeile 1\r\nZeile 2\nZeile 3\rEnde", CodePage::Cp850);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(joined(r.doc), "Zeile 1|Zeile 2|Zeile 3|Ende");
  // Empty input is not RTF either and gives a single empty paragraph.
  EXPECT_EQ(joined(readRtf("", CodePage::Cp850).doc), "");
}

TEST(RtfReader, MalformedFilesGiveAnErrorAndTheTextRead) {
  struct Case {
    const char* name;
    std::string rtf;
    std::string text;
  };
  // The two overlong numbers exceed ten digits, so both words are ignored and the letters around
  // them remain. The nested braces go past the reader's depth limit, where it stops before
  // reaching "b". In the case with text after the document, the second closing brace already ends
  // the document's group.
  const Case cases[] = {
      {"truncated", "{\\rtf1 Hallo {\\b Welt", "Hallo Welt"},
      {"truncated in a control word", "{\\rtf1 Hallo\\", "Hallo"},
      {"truncated in a hex escape", "{\\rtf1 Hallo\\'f", "Hallo"},
      {"bad hex escape", "{\\rtf1 a\\'zzb}", "azzb"},
      {"unbalanced closing brace", "{\\rtf1 a}}", "a"},
      {"text after the document", "{\\rtf1 {a}} b}", "a"},
      {"huge control word", "{\\rtf1 a\\" + std::string(100000, 'x') + " b}", "ab"},
      {"huge parameter", "{\\rtf1 a\\fs" + std::string(5000, '9') + " b\\u99999999999 c}", "abc"},
      {"deep nesting", "{\\rtf1 a" + std::string(100000, '{') + "b", "a"},
  };
  for (const Case& c : cases) {
    ReadResult r = readRtf(c.rtf, CodePage::Cp850);
    // Only the presence of an error is checked, so its wording can change without touching this
    // test.
    EXPECT_NE(r.error, "") << c.name;
    EXPECT_EQ(joined(r.doc), c.text) << c.name;
  }
}

// ---- an independent reader --------------------------------------------------------------

std::string unrtfPath() {
  for (const char* p : {"/usr/bin/unrtf", "/usr/local/bin/unrtf"})
    if (::access(p, X_OK) == 0) return p;
  // An empty path means that no executable was found, and the test is then skipped rather than
  // failed.
  return {};
}

// Runs unrtf --text on a file; returns its output (no shell).
std::string runUnrtf(const std::string& exe, const std::string& file) {
  std::string out;
  os::test::runProgram({exe, "--text", file}, out, false);
  return out;
}

// Splitting at blanks and line ends makes the comparison independent of how a program wraps lines
// or spaces words. Runs of blanks give no empty words.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!w.empty()) out.push_back(std::move(w));
      // A moved-from string has an unspecified value, so it is cleared before it is used again.
      w.clear();
    } else {
      w += c;
    }
  }
  // Adds a last word that no blank follows.
  if (!w.empty()) out.push_back(w);
  return out;
}

TEST(RtfInterop, UnrtfReadsTheSameText) {
  std::string exe = unrtfPath();
  if (exe.empty()) GTEST_SKIP() << "unrtf is not installed";
  os::test::TempDir dir;
  for (const auto& [name, doc] : roundTripCases()) {
    std::string file = dir / (name + ".rtf");
    os::test::writeFile(file, writeRtf(doc, CodePage::Cp850));
    // unrtf writes Latin-1 text; the words must be those of the document.
    std::string out = runUnrtf(exe, file);
    std::size_t body = out.find("-----------------\n");
    // The text starts after the dashed line that closes unrtf's header; 18 is the length of that
    // line with its line end. If the line is missing, the list stays empty and the comparison
    // fails for each document that has words.
    std::vector<std::string> got = body == std::string::npos ? std::vector<std::string>{} : words(out.substr(body + 18));
    // A bullet paragraph begins with its bullet mark, which unrtf shows as '"'.
    std::erase(got, "\"");
    // Brings the expected text from 850 to 1252, where the umlauts and the sharp s have the same
    // byte values as in Latin-1.
    std::string text = os::cp850ToCp1252(doc.plainText("\n"));
    std::vector<std::string> want = words(text);
    // The box line stands alone after a space at the end of that document, so it is exactly the
    // last word.
    if (name == "escapes") want.pop_back();  // the box line is outside Latin-1: unrtf shows its own mark
    // Only as many words as expected are compared, so anything unrtf adds at the end does not
    // matter. The minimum keeps the range valid when there are fewer words, and the shorter list
    // then fails the comparison.
    std::vector<std::string> gotHead(got.begin(), got.begin() + static_cast<long>(std::min(got.size(), want.size())));
    EXPECT_EQ(want, gotHead) << name << ": " << out;
  }
}

}  // namespace
}  // namespace qx::text
