/*
 * Checks the converters from the single character up to the whole document. The first test needs
 * no settings; the others use a fixture that declares the font settings as publics, because
 * Epson2Rtf looks them up by name. The document test takes its settings from an INI file instead
 * and has the external program unrtf read the result.
 */
#include "basics/druck/rtf.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/vars.h"
#include "platform/os/os_testutil.h"

namespace qx {
namespace {

using lang::Value;

TEST(RtfWandel, CharactersOfOemText) {
  struct Fall {
    std::string in, out;
  };
  // Some literals are split, as in "\xe1" "e", because a hex escape would take the following e or
  // digit as part of its number.
  const Fall faelle[] = {
      {"C:\\QX5", "C:\\\\QX5"},
      {"{Feld}", "\\{Feld\\}"},  // braces are escaped, not taken for groups
      {"Gr\x94\xe1" "e \x81\x84\x99\x9a\x8e", "Gr\\'f6\\'dfe \\'fc\\'e4\\'d6\\'dc\\'c4"},
      {"\xf5 12\xf8 \xf1" "1 \x9b \xef", "\\'a7 12\\'b0 \\'b11 \\'f8 \\'b4"},
      {"caf\x82 \x87", "caf\\'e9 \\'e7"},  // every OEM letter, not only the German ones
      {"\xda\xc4\xc4\xbf\xb3\xcd\xba\xc0\xd9", "+__+|=|++"},
      {"\xc3\xc5", "++"},  // tees and crosses have no Windows character
      {"a\x0c" "b", "a\x0c" "b"},
  };
  for (const Fall& f : faelle) EXPECT_EQ(DOS2RTF(f.in), f.out) << f.in;
}

class RtfSchrift : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // The sizes all differ, so an expected \fs number shows which setting it came from.
    for (const auto& [n, v] : {std::pair{"cLSTSchrift10", "20"}, {"cLSTSchrift12", "17"}, {"cLSTSchrift15", "14"},
                               {"cLSTSchrift17", "12"}, {"cLSTSchrift20", "10"}, {"cLSTSchriftBreit", "40"},
                               {"cLSTEuro", ""}})
      lang::declarePublic(n, Value(v));
  }
  // Names the same variables that SetUp declares, so a setting added there belongs here too. As a
  // member it is built before SetUp runs.
  test::PublicsKept kept_{{"cLSTSchrift10", "cLSTSchrift12", "cLSTSchrift15", "cLSTSchrift17", "cLSTSchrift20",
                           "cLSTSchriftBreit", "cLSTEuro"}};
};

TEST_F(RtfSchrift, EpsonCodesBecomeSwitchesThatLastAcrossLines) {
  std::string font = "\\plain\\f2\\fs17";
  // Two blanks before the b: one ends the control word, the other is text.
  EXPECT_EQ(Epson2Rtf("a\x1b" "Efett\x1b" "F b", font), "\\plain\\f2\\fs17 a\\plain\\f2\\fs17\\b fett\\plain\\f2\\fs17  b");
  EXPECT_EQ(font, "\\plain\\f2\\fs17");
  // Underline switched on in one line holds in the next; two codes in a
  // row write the font string once.
  EXPECT_EQ(Epson2Rtf("\x1b-1\x1bgKlein", font), "\\plain\\f2\\fs17 \\plain\\f2\\fs14\\ul Klein");
  EXPECT_EQ(Epson2Rtf("weiter", font), "\\plain\\f2\\fs14\\ul weiter");
  EXPECT_EQ(Epson2Rtf("\x1b-0\x1bM", font), "\\plain\\f2\\fs14\\ul \\plain\\f2\\fs17 ");
  // Double width on and off; an unknown code is dropped with two characters.
  EXPECT_EQ(Epson2Rtf(std::string("\x1bW\x01" "B\x1bW") + '\0' + "n\x1bZxyz", font),
            "\\plain\\f2\\fs17 \\plain\\f2\\fs40 B\\plain\\f2\\fs17 nyz");
  lang::setVariable("cLSTEuro", Value("\\'80"));
  // Both blanks around EUR are replaced along with it.
  EXPECT_EQ(Epson2Rtf("12 EUR netto", font), "\\plain\\f2\\fs17 12\\'80\\plain\\f2\\fs17netto");
}

TEST_F(RtfSchrift, AWholeTextIsADocumentAnIndependentReaderReads) {
  write("k/QX5/FIRMA1/QXRTF.INI",
        "[LISTE]\r\nSCHRIFT-10 = \"20\"\r\nSCHRIFT-12 = \"17\"\r\nSCHRIFT-15 = \"14\"\r\nSCHRIFT-ART = \"Courier New\"\r\n");
  // The blank lines at the end test that the document stops after the last line with text.
  const std::string rtf = Text2RTF("Kopf {1}\r\n\x1b" "EGr\x94\xe1" "e\x1b" "F C:\\X\r\n\r\n   \r\n", "LISTE");
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\deff0", 0), 0u);
  EXPECT_NE(rtf.find("{\\f2\\fmodern\\fprq1 Courier New;}"), std::string::npos) << rtf;
  EXPECT_EQ(rtf.substr(rtf.size() - 8), "\\par }\r\n");
  write("c/t.rtf", rtf);
  // Needs unrtf on the machine. Its error output is dropped, so a missing program shows up as an
  // empty text in the checks below.
  const std::string text = os::test::shellOutput("unrtf --text '" + native("c/t.rtf") + "' 2>/dev/null");
  EXPECT_NE(text.find("Kopf {1}"), std::string::npos) << text;
  EXPECT_NE(text.find("C:\\X"), std::string::npos) << text;
  EXPECT_EQ(RTF2Text(rtf), "++Formatierter Text++");
  EXPECT_EQ(RTF2Text("Text"), "Text");
}

}  // namespace
}  // namespace qx
