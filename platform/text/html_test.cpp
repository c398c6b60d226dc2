/*
 * Checks the HTML reader and writer in two ways: fixed pages are compared with the text and
 * formatting they must give, and documents are written and read back to see that nothing changes.
 * Most expectations are strings from joined(), in which "|" stands between paragraphs and "\n" is
 * a line break inside one. Texts in the model are bytes of the code page passed to readHtml, so
 * expected bytes depend on that argument. The entity test also needs python3 at a fixed path.
 */
#include "platform/text/html.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include "platform/text/text_testutil.h"

namespace qx::text {
namespace {

using os::CodePage;

using test::fmt;
using test::joined;
using test::para;

TEST(Html, RoundTripKeepsTextAndFormatting) {
  // The sample gathers what is easily lost on the way through HTML: an empty paragraph, a line
  // break at the very end of a paragraph, a tab, runs of spaces, quotes and markup characters
  // inside text.
  Document d;
  d.paragraphs = {
      para({{"Rechnung ", fmt("Arial", 20)}, {"fett", fmt("Arial", 20, true)}, {" & <kursiv>", fmt("Arial", 20, false, true)}},
           kCentre),
      para({}, kLeft),
      para({{"Zeile 1\nZeile 2\n", fmt("Times New Roman", 25, false, false, true)}}, kRight),
      para({{"Punkt\t\"eins\"  mit   Leerraum", fmt("Arial", 20)}}, kLeft, true),
      para({{"Punkt zwei", fmt("Courier New", 16, true, true, true)}}, kJustify, true),
      // cp850: a-umlaut, sharp s, U-umlaut.
      para({{"\x84\xE1\x9A ", fmt("Arial", 20)}}, kLeft),
  };
  std::string html = writeHtml(d, CodePage::Cp850);
  EXPECT_NE(html.find("\xC3\xA4\xC3\x9F\xC3\x9C"), std::string::npos) << "written in UTF-8";
  EXPECT_NE(html.find("&amp; &lt;kursiv&gt;"), std::string::npos);
  Document back = readHtml(html, CodePage::Cp850);
  // ASSERT rather than EXPECT, because the loop indexes both documents with the same i and must
  // not run past a shorter result. The run count below is asserted for the same reason.
  ASSERT_EQ(back.paragraphs.size(), d.paragraphs.size()) << html;
  for (std::size_t i = 0; i < d.paragraphs.size(); ++i) {
    SCOPED_TRACE(i);
    const Paragraph &a = d.paragraphs[i], &b = back.paragraphs[i];
    EXPECT_EQ(a.text(), b.text());
    EXPECT_EQ(a.align, b.align);
    EXPECT_EQ(a.bullet, b.bullet);
    ASSERT_EQ(a.runs.size(), b.runs.size());
    for (std::size_t r = 0; r < a.runs.size(); ++r) {
      EXPECT_EQ(a.runs[r].text, b.runs[r].text);
      EXPECT_TRUE(a.runs[r].format == b.runs[r].format) << b.runs[r].format.font << " " << b.runs[r].format.halfPoints;
    }
  }
}

// White space between block tags makes no paragraph, but an explicit empty <p> does, hence "x||y".
// A <p> directly inside <li> shares the item's paragraph, while a nested list starts a new one. An
// unknown entity, a lone "&" and a "<" followed by a space stay as text.
TEST(Html, ReadsTextOfOrdinaryPages) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<html><head><title>T</title><style>p{color:red}</style></head><body><p>Eins</p><p>Zwei</p></body></html>",
       "Eins|Zwei"},
      {"Lose   Text\n ohne Tags", "Lose Text ohne Tags"},
      {"<div>a<div>b</div>c</div>", "a|b|c"},
      {"<p>a<br>b</p>", "a\nb"},
      {"<ul>\n <li>x</li>\n <li>y</li>\n</ul>\n<p>z</p>", "x|y|z"},
      {"<p>1 &lt; 2 &amp;&amp; 3 &gt; 2 &quot;q&quot; &#65;&#x42; &euro; &bogus; & alone</p>",
       "1 < 2 && 3 > 2 \"q\" AB \xE2\x82\xAC &bogus; & alone"},
      {"<p>a<!-- <p>hidden</p> -->b</p><script>if (a<b) x();</script>", "ab"},
      {"<pre>  zwei\n  Zeilen</pre>", "  zwei\n  Zeilen"},
      {"<p>x</p><p></p><p>y</p>", "x||y"},
      {"<P ALIGN=center>Gross</P>", "Gross"},
      {"a < b", "a < b"},
      {"<ul><li><p>x</p></li><li>y</li></ul>", "x|y"},
      {"<ul><li>a<ul><li>b</li></ul></li></ul>", "a|b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    // Read into Windows 1252 and compare as UTF-8.
    Document d = readHtml(c.html, CodePage::Cp1252);
    // The euro sign, for example, is the single byte 0x80 in the model and becomes the three bytes
    // E2 82 AC here.
    EXPECT_EQ(os::toUtf8(CodePage::Cp1252, joined(d)), c.text);
  }
}

TEST(Html, ReadsFormattingFromTagsAndStyles) {
  Document d = readHtml(
      "<p align=\"right\">n<b>b<i>bi</i></b><u>u</u><strong>s</strong><em>e</em></p>"
      "<p style=\"text-align: center\"><span style=\"font-weight:700; font-style:italic; text-decoration: underline;"
      " font-family:'Courier New', monospace; font-size:12pt\">s</span>"
      "<span style=\"font-weight:400\">n</span></p><center>c</center>",
      CodePage::Cp850);
  ASSERT_EQ(d.paragraphs.size(), 3u);
  const Paragraph& p = d.paragraphs[0];
  EXPECT_EQ(p.align, kRight);
  // The runs are n, b, bi, u, s and e: a new one starts at each change of format, and closing a
  // tag restores the format outside it.
  ASSERT_EQ(p.runs.size(), 6u);
  EXPECT_FALSE(p.runs[0].format.bold);
  EXPECT_TRUE(p.runs[1].format.bold && !p.runs[1].format.italic);
  EXPECT_TRUE(p.runs[2].format.bold && p.runs[2].format.italic);
  EXPECT_TRUE(p.runs[3].format.underline && !p.runs[3].format.bold);
  EXPECT_TRUE(p.runs[4].format.bold);
  EXPECT_TRUE(p.runs[5].format.italic);
  const Paragraph& q = d.paragraphs[1];
  EXPECT_EQ(q.align, kCentre);
  ASSERT_EQ(q.runs.size(), 2u);
  // Sizes are held in half points, so 12pt reads as 24. Of the font-family list the first name is
  // taken, without its quotes.
  EXPECT_TRUE(q.runs[0].format == fmt("Courier New", 24, true, true, true));
  // The second span names no font or size and gets Arial at 20 half points, so nothing of the
  // first span's style may outlive its end tag.
  EXPECT_TRUE(q.runs[1].format == fmt("Arial", 20));
  EXPECT_EQ(d.paragraphs[2].align, kCentre);
}

// Every named character entity of HTML 4 as Python's html.entities lists
// it: the character where the code page has it, else the code page's '?',
// never the entity's text left standing.
TEST(Html, ReadsEveryNamedEntityOfHtml4) {
  // The newline inside the quoted script is needed, since Python does not accept a for statement
  // after an import on the same line.
  FILE* p = popen("/usr/bin/python3 -c 'import html.entities as h\n"
                  "for n, c in sorted(h.name2codepoint.items()): print(n, c)'",
                  "r");
  ASSERT_TRUE(p);
  char name[32];
  unsigned long cp = 0;
  int count = 0;
  while (std::fscanf(p, "%31s %lu", name, &cp) == 2) {
    ++count;
    SCOPED_TRACE(name);
    Document d = readHtml(std::string("<p>&") + name + ";</p>", CodePage::Cp1252);
    // The decoded character must stand as plain text: &lt; may not open a tag, and &nbsp; must
    // survive as 0xA0 instead of being dropped like ordinary white space.
    EXPECT_EQ(joined(d), std::string(1, static_cast<char>(os::fromUnicode(CodePage::Cp1252, char32_t(cp)))));
  }
  pclose(p);
  // Also catches a python3 that did not run: popen still succeeds then, the loop reads nothing and
  // count stays 0.
  EXPECT_EQ(count, 252);
  // Names are case-sensitive: "&AUML;" is no entity.
  EXPECT_EQ(joined(readHtml("<p>&AUML;&Aring;&oslash;&Ccedil;</p>", CodePage::Cp1252)), "&AUML;\xC5\xF8\xC7");
}

TEST(Html, DecodesWindows1252WhenNotUtf8) {
  // "Gr\xFC\xDF" is Windows 1252; the model gets code page 850.
  Document d = readHtml("<p>Gr\xFC\xDF\x65</p>", CodePage::Cp850);
  // The byte 0xFC cannot occur in UTF-8, so the page is taken as Windows 1252. The final "e" is
  // spelled \x65 because a plain e would be read as a further digit of the hex escape before it.
  EXPECT_EQ(joined(d), "Gr\x81\xE1\x65");
  Document u = readHtml("\xEF\xBB\xBF<p>Gr\xC3\xBC\xC3\x9F\x65</p>", CodePage::Cp850);
  EXPECT_EQ(joined(u), "Gr\x81\xE1\x65");
}

// Tags left open at the end keep their text, and stray end tags add none. An unfinished tag,
// comment or script swallows the rest. A numeric reference beyond Unicode gives "?", one without
// digits stays as written.
TEST(Html, MalformedInputGivesTextAndNeverCrashes) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p>offen<b>fett", "offenfett"},
      {"<p>a</b></i></p></div>b", "a|b"},
      {"<p style=\"unterminated>text", ""},
      {"<b", ""},
      {"<!-- nie zu", ""},
      {"&#9999999999; &#x; &#;", "? &#x; &#;"},
      {"</>x<>y", "</>x<>y"},
      {"<script>never closed", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    EXPECT_EQ(joined(readHtml(c.html, CodePage::Cp1252)), c.text);
  }
  // Deep nesting and random bytes: any text, no crash.
  std::string deep;
  // Leaves 300,000 elements open at once, a depth at which a reader recursing per element could
  // exhaust the stack.
  for (int i = 0; i < 100000; ++i) deep += "<div><b><span style='font-size:9999999pt'>";
  EXPECT_EQ(joined(readHtml(deep + "x", CodePage::Cp850)), "x");
  // The fixed seed repeats the same 2000 inputs on every run, so a failure can be reproduced.
  std::mt19937 rng(27);
  // The letters suffice for tags such as b, p, br, li and div. Neither 0xC3 nor 0xFF can form
  // valid UTF-8 with the other characters, so strings holding them take the Windows 1252 path.
  const std::string alphabet = "<>/&#;=\"' abpdivlbrxe\n\t\x01\xC3\xFF";
  for (int n = 0; n < 2000; ++n) {
    std::string s;
    for (int k = 0; k < 60; ++k) s += alphabet[rng() % alphabet.size()];
    Document d = readHtml(s, CodePage::Cp850);
    EXPECT_FALSE(d.paragraphs.empty());
    // Random input has no known expected text, so the check is that writing and rereading leaves
    // it unchanged.
    EXPECT_EQ(joined(readHtml(writeHtml(d, CodePage::Cp850), CodePage::Cp850)), joined(d)) << s;
  }
}

TEST(Html, NameTest) {
  EXPECT_TRUE(isHtmlName("C:\\Briefe\\Brief.HTM"));
  EXPECT_TRUE(isHtmlName("brief.html"));
  EXPECT_FALSE(isHtmlName("brief.rtf"));
  // The bare word has no dot and so no extension.
  EXPECT_FALSE(isHtmlName("htm"));
}

}  // namespace
}  // namespace qx::text
