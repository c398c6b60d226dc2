// The demo's mail request sent in a program instance of the demo: the
// account DEMO (pointed at the recording SMTP server on loopback) sends
// DEMO0001 of the OUT folder with the attachments and the HTML body of
// the demo's attachment table; Python's email package reads the result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monitor/email/testserver/smtp_testutil.h"
#include "monitor/kern/qxeval_testutil.h"

namespace {

class MailDemoQxeval : public qx::monitor::test::DemoQxeval {
 protected:
  void SetUp() override {
    DemoQxeval::SetUp();
    bibliothek_ = std::string(QX_BINARY_DIR) + "/bin/libqxvykmonitormail.so";
  }
};

TEST_F(MailDemoQxeval, TheDemoRequestGoesOutWithItsAttachmentsAndHtmlBody) {
  ASSERT_TRUE(exists("EMAIL/OUT/DEMO0001.INI"));
  ASSERT_TRUE(exists("EMAIL/IN"));
  ASSERT_TRUE(exists("EMAIL/MSG"));
  qx::monitor::email::test::SmtpServer smtp((std::filesystem::path(dir_.path()) / "smtp").string(), "demo", "demo");
  ASSERT_GT(smtp.port(), 0);
  const auto lines = eval({
      "cp_sbnr := '001', QxMonitorStart(0), opendbf('QXMO_DBI'), opendbf('QXMO_DBI_'), "
      "aK := INIReadDBF('QxMKonten.DBI', , 'MO_DBI', 'DBTMO_DBI'), closedbf('MO_DBI'), closedbf('DBTMO_DBI'), "
      "INISet(aK, 'DEMO', 'SMTPPORT', " + std::to_string(smtp.port()) + "), "
      // The recorder speaks plain SMTP; the demo account itself keeps STARTTLS.
      "INISet(aK, 'DEMO', 'SMTP-TLS', 'AUS'), oQxMonitor:aUserDBI := aK, "
      "oE := QxEmail():new('DEMO', '', 1), oE:cKontoName",
      "oE:sendeEmails('*.INI', '', .F.)",
      "FILE('R:\\QX5\\EMAIL\\OUT\\DEMO0001.INI')",
  });
  ASSERT_EQ(lines.size(), 3u) << output_;
  EXPECT_EQ(lines[0], "\"DEMO\"") << output_;
  EXPECT_EQ(lines[2], ".f.") << "the request was sent and moved on: " << output_;
  ASSERT_EQ(smtp.count(), 1) << output_;
  const std::string mail = smtp.check(1);
  EXPECT_NE(mail.find("Jahresabschluss 2026"), std::string::npos) << mail;
  for (const char* teil : {"text/html", "BRIEF.TXT", "AUSZUG.TXT", "AVIS.TXT", "JAHRESABSCHLUSS.TXT", "image/png"})
    EXPECT_NE(mail.find(teil), std::string::npos) << teil << "\n" << mail;
  EXPECT_NE(smtp.envelope(1).find("kunde@localhost"), std::string::npos) << smtp.envelope(1);
}

}  // namespace
