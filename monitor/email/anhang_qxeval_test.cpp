// The demo's attachment table exported in a program instance of the demo:
// plain, Base64 with the trailer, zipped, a big file and the parts of an
// HTML body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/kern/qxeval_testutil.h"

namespace {

class AnhangQxeval : public qx::monitor::test::DemoQxeval {
 protected:
  void SetUp() override {
    DemoQxeval::SetUp();
    // (the gateway is no part of the demo's programs: the build's library)
    bibliothek_ = std::string(QX_BINARY_DIR) + "/bin/libqxvykmonitormail.so";
  }
};

TEST_F(AnhangQxeval, TheDemoAttachmentTableBecomesTheMailsFiles) {
  const auto lines = eval({
      "aF := {}, cF := '', cH := '', Watch_AnhangExportAlle('R:\\QX5\\EMAIL\\ANHANG_DEMO.DBF', 'R:\\QX5\\TEMP\\AUS', , "
      "@aF, @cF, @cH, 'R:\\QX5\\TEMP\\')",
      "cF",
      "cH",
      "QxMemoRead('R:\\QX5\\TEMP\\AUS\\AUSZUG.TXT') + '|' + QxMemoRead('R:\\QX5\\TEMP\\AUS\\AVIS.TXT') + '|' + "
      "LEFT(QxMemoRead('R:\\QX5\\TEMP\\AUS\\JAHRESABSCHLUSS.TXT'), 20) + '|' + "
      "QxMemoRead('R:\\QX5\\TEMP\\AUS\\HTML\\QXBODYTEXT.HTML')",
      "FILE('R:\\QX5\\TEMP\\AUS\\MAIL.HTML') .OR. FILE('R:\\QX5\\TEMP\\AUS\\HTML\\MAIL.HTML')",
  });
  ASSERT_EQ(lines.size(), 5u) << output_;
  EXPECT_EQ(lines[0], ".t.") << output_;
  EXPECT_EQ(lines[1],
            "\"R:\\QX5\\TEMP\\AUS\\BRIEF.TXT,R:\\QX5\\TEMP\\AUS\\AUSZUG.TXT,R:\\QX5\\TEMP\\AUS\\AVIS.TXT,"
            "R:\\QX5\\TEMP\\AUS\\JAHRESABSCHLUSS.TXT,R:\\QX5\\TEMP\\AUS\\HTML\\LOGO.PNG\"")
      << output_;
  EXPECT_EQ(lines[2], "\"R:\\QX5\\TEMP\\AUS\\HTML\"") << output_;
  EXPECT_EQ(lines[3],
            "'Kontoauszug 12/2026|Zahlungsavis Dezember 2026|Jahresabschluss 2026|<html><body><p>Guten "
            "Tag</p><img src=\"logo.png\"></body></html>'")
      << output_;
  EXPECT_EQ(lines[4], ".f.") << output_;
}

}  // namespace
