// The shop's text converters, byte for byte; unrtf reads what they write.
#include "basics/shop/konverter.h"

#include "basics/druck/rtf.h"
#include "basics/shop/shop_testutil.h"
#include "platform/os/os_testutil.h"

namespace qx::shop::test {
namespace {

// Compares the converters' output with complete expected documents, then the line conversion
// alone, and finally lets unrtf read a result. The fixture writes the settings that the section
// POSTEXT supplies; a test naming another section sees the converters without settings.
class ShopKonverter : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    write("k/QX5/FIRMA1/QXRTF.INI",
          crlf("[POSTEXT]\nSCHRIFT-10 = \"20\"\nSCHRIFT-12 = \"24\"\nSCHRIFT-15 = \"16\"\nSCHRIFT-ART = \"Courier New\"\n"
               "EURO-ZEICHEN = \"\\'80\"\n"));
  }
  // The document head common to all expected results. The font name and the size behind the last
  // \fs come from the settings, so both are parameters and may be empty.
  static std::string kopf(const std::string& art, const std::string& zwoelf) {
    return "{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset238 Arial;}{\\f1\\froman\\fcharset2 "
           "Symbol;}{\\f2\\fmodern\\fprq1 " + art + ";}{\\f3\\froman Times New Roman;}}\r\n"
           "{\\colortbl\\red0\\green0\\blue0;\\red102\\green0\\blue102;}\r\n\\deflang1031\\pard\\plain\\f2\\fs" + zwoelf +
           " \r\n";
  }
};

TEST_F(ShopKonverter, DocumentsByteForByte) {
  const std::string k = kopf("Courier New", "24");
  struct Case {
    std::string text, shop, byName;
  };
  // Each case holds the text, the result of IS_Text2RTF and that of Text2RTF_IS. In the third, the
  // leading blanks of "  Hallo   " stay in both but the trailing ones are cut only in the first,
  // and the closing CR LF starts no further paragraph.
  const std::vector<Case> cases = {
      {"", k + " }", k + "\\par }\r\n"},
      {"Hallo", k + "\\plain\\f2\\fs20 \\plain\\f2\\fs24 Hallo\r\n }",
       k + "\\plain\\f2\\fs20 \\plain\\f2\\fs24  Hallo\r\n\\par }\r\n"},
      {"  Hallo   \r\nWelt\r\n", k + "\\plain\\f2\\fs20 \\plain\\f2\\fs24   Hallo\r\n\\par\\plain\\f2\\fs20 \\plain\\f2\\fs24 Welt\r\n }",
       k + "\\plain\\f2\\fs20 \\plain\\f2\\fs24    Hallo   \r\n\\par\\plain\\f2\\fs20 \\plain\\f2\\fs24  Welt\r\n\\par }\r\n"},
      {"5 m\xFD", k + "\\plain\\f2\\fs20 \\plain\\f2\\fs24 5 m\\'b2\r\n }",
       k + "\\plain\\f2\\fs20 \\plain\\f2\\fs24  5 m\\'b2\r\n\\par }\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IS_Text2RTF(c.text, "POSTEXT"), c.shop) << c.text;
    EXPECT_EQ(Text2RTF_IS(c.text, "POSTEXT"), c.byName) << c.text;
  }
}

TEST_F(ShopKonverter, TheLineConversionStartsWithThePrefixAlone) {
  lang::PrivateScope scope;
  // The line conversion is called directly here, so the test itself declares the variables with
  // the sizes; the scope removes them at its end.
  for (const char* v : {"cLSTEuro", "cLSTSchrift20", "cLSTSchrift17", "cLSTSchrift15", "cLSTSchrift10",
                        "cLSTSchrift12", "cLSTSchriftBreit"})
    lang::declarePrivate(v, Value(""));
  lang::setVariable("cLSTSchrift15", Value("16"));
  std::string font = "\\plain\\f2\\fs24 ";
  EXPECT_EQ(IS_Epson2Rtf("ohne", font), "\\plain\\f2\\fs24 ohne");
  // Bold switched on carries on in the prefix.
  EXPECT_EQ(IS_Epson2Rtf("\x1b" "Efett", font).rfind("\\plain\\f2\\fs24 ", 0), 0u);
  // The prefix is updated through the reference, so the next line would start bold.
  EXPECT_NE(font.find("\\b"), std::string::npos);
  // A backslash of the text is doubled, otherwise RTF would read "\b" as a control word.
  EXPECT_EQ(IS_DOS2RTF("a\\b \xFC\xFD"), "a\\\\b \\'b3\\'b2");
}

TEST_F(ShopKonverter, WithoutTheSettingsEverySizeIsEmpty) {
  // With no section FEHLT the font name and the sizes are empty, leaving \fs without a number, and
  // "EUR" stays as written.
  EXPECT_EQ(IS_Text2RTF("A EUR B", "FEHLT"), kopf("", "") + "\\plain\\f2\\fs \\plain\\f2\\fs A EUR B\r\n }");
}

TEST_F(ShopKonverter, UnrtfReadsTheText) {
  // \x94 and \x81 are ö and ü in the OEM character set.
  const std::string rtf = IS_Text2RTF("Erste Zeile\r\nK\x94ln und M\x81nchen\r\n", "POSTEXT");
  write("k/t.rtf", rtf);
  const std::string out = os::test::shellOutput("unrtf --text '" + native("k/t.rtf") + "' 2>/dev/null");
  EXPECT_NE(out.find("Erste Zeile"), std::string::npos) << out;
  // Only the plain letters between the umlauts are sought, so the check does not depend on how
  // unrtf writes the umlauts.
  EXPECT_NE(out.find("ln und M"), std::string::npos) << out;
}

}  // namespace
}  // namespace qx::shop::test
