#include "basics/masken/classic/rtf.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dateitest_util.h"
#include "platform/lang/vars.h"

namespace qx::classic {
namespace {

using lang::Value;

// A control that holds its text and reads and writes files like the editor.
struct TestRtf : RtfSteuerung {
  std::string inhalt;
  int ladungen = 0;
  void ladeDatei(const std::string& pfad) override {
    inhalt = QxMemoRead(pfad);
    ++ladungen;
  }
  void speichereDatei(const std::string& pfad) override { strfile(inhalt, pfad, false); }
};

class RichText : public qx::test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    std::filesystem::create_directories(tmp_ / "c/QX5/TEMP");
    scope_ = std::make_unique<lang::PrivateScope>();
  }
  void TearDown() override {
    scope_.reset();
    Installation::TearDown();
  }
  std::unique_ptr<lang::PrivateScope> scope_;
};

// Two masks with rich text held in variables: each area saves through its
// own temporary file, so one save never stores the other's text.
TEST_F(RichText, AreasHoldingFieldTextUseTheirOwnTemporaryFile) {
  lang::declarePrivate("cTextA", Value("{\\rtf1 A}"));
  lang::declarePrivate("cTextB", Value("{\\rtf1 B}"));
  std::string tempA;
  {
    RtfBereich a, b;
    TestRtf ra, rb;
    a.LoadRTFDatei(ra, "cTextA");
    b.LoadRTFDatei(rb, "cTextB");
    EXPECT_NE(a.tempDatei(), b.tempDatei());
    EXPECT_EQ(ra.inhalt, "{\\rtf1 A}");
    EXPECT_EQ(rb.inhalt, "{\\rtf1 B}");
    rb.inhalt = "{\\rtf1 B2}";
    ra.inhalt = "{\\rtf1 A2}";
    a.SaveRTFDatei(ra, "cTextA");
    b.SaveRTFDatei(rb, "cTextB");
    EXPECT_EQ(lang::getVariable("cTextA").text(), "{\\rtf1 A2}");
    EXPECT_EQ(lang::getVariable("cTextB").text(), "{\\rtf1 B2}");
    a.LoadRTFDatei(ra, "cTextA");  // a refresh: same file, not loaded again
    EXPECT_EQ(ra.ladungen, 1);
    tempA = a.tempDatei();
    EXPECT_TRUE(Qxfile(tempA));
  }
  EXPECT_FALSE(Qxfile(tempA));  // removed with its area
}

TEST_F(RichText, MissingFileShowsEmptyAreaAndSavingCreatesIt) {
  lang::declarePrivate("cDatei", Value("K:\\QX5\\FIRMA1\\NOTIZ.RTF"));
  RtfBereich a;
  TestRtf r;
  a.LoadRTFDatei(r, "cDatei");
  EXPECT_EQ(r.inhalt, " ");
  EXPECT_EQ(a.geladen(), "");
  r.inhalt = "{\\rtf1 neu}";
  a.SaveRTFDatei(r, "cDatei");
  EXPECT_EQ(QxMemoRead("K:\\QX5\\FIRMA1\\NOTIZ.RTF"), "{\\rtf1 neu}");
  a.LoadRTFDatei(r, "cDatei");
  EXPECT_EQ(a.geladen(), "K:\\QX5\\FIRMA1\\NOTIZ.RTF");
  r.inhalt = "getippt";
  a.LoadRTFDatei(r, "cDatei");  // same file: the typed text stays
  EXPECT_EQ(r.inhalt, "getippt");
}

TEST_F(RichText, TextBlocksDropAFirstDotLine) {
  struct Fall {
    const char* inhalt;
    const char* text;
  } faelle[] = {{".. \r\nHallo\r\nWelt", "Hallo\r\nWelt"}, {"..ohne Umbruch", ""}, {"Hallo", "Hallo"}};
  for (const auto& c : faelle) {
    ASSERT_TRUE(QxMemoWrite(c.inhalt, "K:\\QX5\\FIRMA1\\TEXT007.TXT"));
    EXPECT_EQ(EMaskMemoread("K:\\QX5\\FIRMA1\\TEXT007.TXT"), c.text) << c.inhalt;
  }
  EXPECT_EQ(EMaskMemoread("K:\\QX5\\FIRMA1\\FEHLT.TXT"), "");
}

}  // namespace
}  // namespace qx::classic
