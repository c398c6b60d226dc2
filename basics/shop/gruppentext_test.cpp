// Group texts as RTF and HTML files, and the actions of the group-text
// form on its two rich-text elements.
#include "basics/shop/gruppentext.h"

#include <filesystem>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/ini/ini.h"
#include "basics/shop/konverter.h"
#include "basics/shop/shop_testutil.h"
#include "platform/lang/classes.h"
#include "platform/lang/vars.h"

namespace qx::shop::test {
namespace {

// Checks the group-text functions against real files below the test's K: drive and against two
// rich-text controls. SetUp opens the shop tables, puts IAGR on one group with a description and
// installs an INI array in the private aINIFirma, from which the file names are evaluated. The
// tests then change the setting or the description and look at returned paths, file contents and
// the message texts given by boxTexts.
class ShopGruppenText : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    openShop();
    const std::uint32_t g = group("0000000010", "4ELEMENT01", 1, "Gruppe");
    table::WorkArea& iagr = at("IAGR");
    iagr.goTo(g);
    ASSERT_TRUE(iagr.rlock(g));
    // The literal is split after \xe1 because a hex escape takes in every hex digit that follows,
    // and the "e" would be one. The line break, "&" and "<mehr>" give the HTML converter something
    // to translate.
    iagr.put("ARTGRTEXT", Value("Erste Zeile\r\nGr\x94\xe1" "e & <mehr>"));
    iagr.unlock();
    select("IAGR");
    // The value is an expression, so its quotes are part of it. For group 0000000010 it yields
    // "K:\SHOP TEXTE\G0000000010.rtf", and the blank then becomes the underscore seen in kRtf.
    setting("\"K:\\SHOP TEXTE\\G\" + TRIM(IAGR->AGR) + \".rtf\"");
  }
  void setting(const std::string& value) {
    const Value ini = INIRead(crlf("[PARAMETER]\nVELKA-AGR-RTF-TEXT=" + value + "\n"));
    // A private already there is overwritten, so a test may call this again after SetUp.
    if (lang::isPrivate("aINIFirma"))
      lang::setVariable("aINIFirma", ini);
    else
      lang::declarePrivate("aINIFirma", ini);
  }
  static constexpr const char* kRtf = "K:\\SHOP_TEXTE\\G0000000010.rtf";
  static constexpr const char* kHtml = "K:\\SHOP_TEXTE\\G0000000010.HTML";
};

TEST_F(ShopGruppenText, TheFilesAreNamedPerGroupAndWrittenOnceFromTheDescription) {
  EXPECT_EQ(IS_AGRRtfText(1), "") << "reading never writes";
  EXPECT_FALSE(std::filesystem::exists(native("k/SHOP_TEXTE")));
  // The first write fails for want of SHOP_TEXTE; groupFile then makes the folder and writes
  // again, so no message turns up in boxTexts below.
  EXPECT_EQ(IS_AGRRtfText(0), kRtf) << "the folder is made for the second write";
  EXPECT_EQ(read("k/SHOP_TEXTE/G0000000010.rtf"), IS_Text2RTF("Erste Zeile\r\nGr\x94\xe1" "e & <mehr>", "POSTEXT"));
  EXPECT_EQ(IS_AGRHTMLText(0), kHtml);
  const std::string html = read("k/SHOP_TEXTE/G0000000010.HTML");
  EXPECT_NE(html.find("Erste Zeile<br>"), std::string::npos) << html;
  EXPECT_NE(html.find("&amp; &lt;mehr&gt;"), std::string::npos) << html;
  EXPECT_EQ(IS_AGRHTMLText(1), html);
  // A changed description leaves an existing file as it is.
  table::WorkArea& iagr = at("IAGR");
  ASSERT_TRUE(iagr.rlock(iagr.recno()));
  iagr.put("ARTGRTEXT", Value("neu"));
  iagr.unlock();
  select("IAGR");
  EXPECT_EQ(IS_AGRRtfText(), kRtf);
  EXPECT_EQ(read("k/SHOP_TEXTE/G0000000010.rtf"), IS_Text2RTF("Erste Zeile\r\nGr\x94\xe1" "e & <mehr>", "POSTEXT"));
  EXPECT_TRUE(boxTexts().empty());
}

// {setting, RTF path, HTML path}
TEST_F(ShopGruppenText, TheFileNameRule) {
  struct Case {
    std::string value, rtf, html;
  };
  // The third case shows that upper-casing is ASCII only: \x8e, \x99, \x9a and \xe1 are replaced
  // by letter pairs, while \x84 passes through into both names unchanged. The last one shows outer
  // blanks being trimmed, not turned into underscores.
  const std::vector<Case> cases = {
      {"\"C:\\SHOP TEXTE\\Gruppe 1.rtf\"", "C:\\SHOP_TEXTE\\Gruppe_1.rtf", "C:\\SHOP_TEXTE\\GRUPPE_1.HTML"},
      {"\"C:\\T\\gruppe.txt\"", "C:\\T\\gruppe.txt", "C:\\T\\GRUPPE.TXT"},
      {"\"C:\\T\\\x8e\x99\x9a\xe1\x84.rtf\"", "C:\\T\\AEOEUESS\x84.rtf", "C:\\T\\AEOEUESS\x84.HTML"},
      {"\"  C:\\T\\a*b?.rtf  \"", "C:\\T\\a\xD1" "b\xF4.rtf", "C:\\T\\A\xD1" "B\xF4.HTML"},
  };
  for (const Case& c : cases) {
    setting(c.value);
    // The right trim leaves the leading blanks in, so groupTextFileName has to remove them itself.
    const std::string raw = textutil::rtrim(INIFind(lang::getVariable("aINIFirma"), Value("PARAMETER"),
                                                    "VELKA-AGR-RTF-TEXT").text());
    EXPECT_EQ(groupTextFileName(raw), c.rtf) << c.value;
    EXPECT_EQ(groupTextFileName(textutil::replaceAll(textutil::upperAscii(raw), ".RTF", ".HTML")), c.html) << c.value;
  }
}

TEST_F(ShopGruppenText, AnEmptySettingOrDescriptionWritesNothing) {
  // An expression made of two quotes evaluates to an empty text, which switches both files off.
  setting("\"\"");
  EXPECT_EQ(IS_AGRRtfText(0), "");
  EXPECT_EQ(IS_AGRHTMLText(0), "");
  setting("\"K:\\T\\LEER.RTF\"");
  table::WorkArea& iagr = at("IAGR");
  ASSERT_TRUE(iagr.rlock(iagr.recno()));
  iagr.put("ARTGRTEXT", Value(""));
  iagr.unlock();
  select("IAGR");
  EXPECT_EQ(IS_AGRRtfText(0), "K:\\T\\LEER.RTF") << "the path, though no file exists";
  EXPECT_FALSE(std::filesystem::exists(native("k/T/LEER.RTF")));
}

TEST_F(ShopGruppenText, AFileThatCannotBeMadeIsReported) {
  // A file where the folder would have to be.
  write("k/BLOCK", "x");
  // Both writes and the making of the folder fail here, so groupFile reaches its message, which
  // names the native path.
  setting("\"K:\\BLOCK\\G.RTF\"");
  EXPECT_EQ(IS_AGRRtfText(0), "");
  EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Datei/Verzeichnis " + native("k/BLOCK/G.RTF") + " nicht existent !"}));
}

// The form's actions on its two elements: the rebuild deletes the file and
// makes it afresh from the description; the copy moves the RTF element's
// content into the HTML element.
TEST_F(ShopGruppenText, TheFormsActionsRebuildAndCopyTheTexts) {
  ASSERT_EQ(IS_AGRRtfText(0), kRtf);
  // Stale content makes the rebuild visible: without the delete, IS_AGRRtfText would find this
  // file and leave it.
  write("k/SHOP_TEXTE/G0000000010.rtf", "{\\rtf1 alt}");
  lang::callFunction("EMASK_TXCONTROL", {});
  auto make = [](const char* cls) {
    lang::ArgList none{};
    return lang::findClass(cls)->newObject(none);
  };
  const Value rtfElement = make("EMASK_TXCONTROL"), htmlElement = make("EMASK_TXCONTROL");
  const Value rtfControl = make("QxTxTextControl"), htmlControl = make("QxTxTextControl");
  ASSERT_TRUE(rtfElement.isObject() && rtfControl.isObject());
  // controlOf looks up oText1 and oText2 as privates and takes their oTxControl member, so
  // elements and controls are joined the same way here.
  lang::objectSet(rtfElement, "oTxControl", rtfControl);
  lang::objectSet(htmlElement, "oTxControl", htmlControl);
  lang::declarePrivate("oText1", rtfElement);
  lang::declarePrivate("oText2", htmlElement);
  EXPECT_EQ(IS_AGRBesch2RTF(), 0);
  EXPECT_EQ(read("k/SHOP_TEXTE/G0000000010.rtf"), IS_Text2RTF("Erste Zeile\r\nGr\x94\xe1" "e & <mehr>", "POSTEXT"));
  lang::ArgList plainText{Value(1)};
  const Value shown = lang::objectCall(rtfControl, "SaveToMemory", plainText);
  EXPECT_NE(shown.text().find("Erste Zeile"), std::string::npos) << shown.text();
  EXPECT_EQ(IS_AGRRTF2HTML(), 3);
  lang::ArgList html{Value(4)};
  const Value copied = lang::objectCall(htmlControl, "SaveToMemory", html);
  EXPECT_NE(copied.text().find("Erste Zeile"), std::string::npos) << copied.text();
  EXPECT_NE(copied.text().find("&lt;mehr&gt;"), std::string::npos) << copied.text();
  EXPECT_FALSE(std::filesystem::exists(native("k/SHOP_TEXTE/G0000000010.HTML"))) << "the copy touches no file";
  EXPECT_EQ(IS_AGRBesch2HTML(), 3);
  EXPECT_TRUE(std::filesystem::exists(native("k/SHOP_TEXTE/G0000000010.HTML")));
  // An empty setting: the element is emptied, no message.
  setting("\"\"");
  EXPECT_EQ(IS_AGRBesch2RTF(), 0);
  lang::ArgList plain{Value(1)};
  EXPECT_EQ(lang::objectCall(rtfControl, "SaveToMemory", plain).text(), "");
  EXPECT_TRUE(boxTexts().empty());
}

// {mv_wahl, the link afterwards}: only new and changed articles lose it.
TEST_F(ShopGruppenText, DeletingAnArticlesTextFileDropsItsLinkOnNewOrChange) {
  ASSERT_FALSE(opendbf("ART").empty());
  table::WorkArea& art = at("ART");
  ASSERT_TRUE(art.append());
  art.put("ARTNR", Value("1"));
  for (const auto& [wahl, link] : std::vector<std::pair<std::string, double>>{
           {"L", 5}, {"V", 5}, {"N", 0}, {"\x8e", 0}}) {
    // Set again in each round, since an earlier "N" round would already have left 0 behind.
    art.put("SNRTEXT", Value(5));
    write("k/T/A.RTF", "x");
    lang::declarePrivate("mv_wahl", Value(wahl));
    EXPECT_EQ(IS_AgrDeleteRtfDatei("K:\\T\\A.RTF"), 0);
    // The file goes whatever mv_wahl holds; only the link depends on it.
    EXPECT_FALSE(std::filesystem::exists(native("k/T/A.RTF"))) << wahl;
    EXPECT_EQ(number(art, "SNRTEXT"), link) << wahl;
  }
}

}  // namespace
}  // namespace qx::shop::test
