// The fetch run against a POP3 server on loopback that serves fixture mail
// with UIDL and deletes only at QUIT.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/email/eingang.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/email/testserver/mail_testutil.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/dates.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email::test {
namespace {

using monitor::test::MonitorInstallation;

const char* const kPlain =
    "From: Kunde <kunde@example.org>\r\nTo: Buchhaltung <buha@demo.example>, chef@demo.example\r\n"
    "Subject: Anfrage\r\nDate: Wed, 16 Dec 2026 07:00:00 +0100\r\n\r\nBitte um Angebot.\r\n";
const char* const kMultipart =
    "From: lieferant@example.org\r\nTo: buha@demo.example\r\nSubject: Rechnung\r\n"
    "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n"
    "--b1\r\nContent-Type: multipart/alternative; boundary=\"b2\"\r\n\r\n"
    "--b2\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nSiehe Anh\xc3\xa4nge.\r\n"
    "--b2\r\nContent-Type: text/html\r\n\r\n<p>Siehe Anhang.</p>\r\n--b2--\r\n"
    "--b1\r\nContent-Type: application/pdf; name=\"Rechnung 7.pdf\"\r\nContent-Transfer-Encoding: base64\r\n"
    "Content-Disposition: attachment; filename=\"Rechnung 7.pdf\"\r\n\r\nJVBERi0xLjQ=\r\n--b1--\r\n";

class Abholen : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    clock_.setAutoAdvance(true);
    box_ = native("pop");
    std::filesystem::create_directories(box_);
    for (const char* d : {"k/QX5/EMAIL/IN", "k/QX5/EMAIL/OUT", "k/QX5/EMAIL/MSG"}) std::filesystem::create_directories(native(d));
    mail("m1", kPlain);
    mail("m2", kMultipart);
    server_ = std::make_unique<LoopbackServer>("pop3_server.py", std::vector<std::string>{box_, "anna", "geheim"});
    ASSERT_GT(server_->port(), 0);
    konto("");
  }
  void TearDown() override {
    table::closeAll();
    server_.reset();
    MonitorInstallation::TearDown();
  }
  void konto(const std::string& extra, const std::string& user = "anna", const std::string& pw = "geheim") {
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "cLogDirLocal", Value("C:\\QX5\\TEMP\\"));
    mon_.object()->setVar("aBefehle", Value::newArray());
    set(mon_, "aUserDBI", INIRead("[EMAIL]\r\n[ADMIN]\r\n[POST]\r\nPOP3SERVERNAME = \"127.0.0.1\"\r\nPOPPORT = " +
                                  std::to_string(server_->port()) + "\r\nUSER = \"" + user + "\"\r\nPASSWORD = \"" + pw + "\"\r\n" + extra));
    o_ = neuesEmail("POST", "", 1);
    ASSERT_FALSE(o_.isNil());
  }
  void mail(const std::string& uid, const std::string& text) { std::ofstream(box_ + "/" + uid + ".eml", std::ios::binary) << text; }
  std::vector<std::string> sets() {
    std::vector<std::string> r;
    for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/IN"))) {
      const std::string n = e.path().filename().string();
      if (n.size() > 4 && n.substr(n.size() - 4) == ".INI") r.push_back(n);
    }
    std::sort(r.begin(), r.end());
    return r;
  }
  std::string protokoll() { return log("QxMonitor_Protokoll16.LOG"); }
  std::string box_;
  std::unique_ptr<LoopbackServer> server_;
  Value mon_, o_;
};

TEST_F(Abholen, NewMailBecomesSetsAndIsHandedOverOnce) {
  holeEmails(o_, true);
  const auto s = sets();
  ASSERT_EQ(s.size(), 2u) << log("QxMonitor_Fehler16.LOG");
  const Value eins = INIRead("K:\\QX5\\EMAIL\\IN\\" + s[0]);
  EXPECT_EQ(INIFind(eins, Value("EMAIL"), "SENDER").text(), "kunde@example.org");
  EXPECT_EQ(INIFind(eins, Value("EMAIL"), "EMPFAENGER").text(), "buha@demo.example,chef@demo.example");
  EXPECT_EQ(INIFind(eins, Value("EMAIL"), "ID").text(), "m1");
  const std::string stem2 = s[1].substr(1, s[1].size() - 5);
  const std::string att = read("k/QX5/EMAIL/IN/E" + stem2 + ".ATT");
  EXPECT_EQ(att, "[E" + stem2 + ".1]\r\nName = 'RECHNUNG_7.PDF'\r\n[E" + stem2 + ".2]\r\nName = 'HTML-QXBODYTEXT.HTML'\r\n[E" +
                     stem2 + ".3]\r\nName = 'HTML-HEADER-INFO.TXT'\r\n");
  EXPECT_EQ(read("k/QX5/EMAIL/IN/E" + stem2 + ".1"), "%PDF-1.4");
  // The UTF-8 text in the Windows code page; the HTML got the subject as title.
  EXPECT_NE(read("k/QX5/EMAIL/IN/E" + stem2 + ".TXT").find("Betreff : Rechnung\r\n\r\nSiehe Anh\xe4nge."), std::string::npos)
      << read("k/QX5/EMAIL/IN/E" + stem2 + ".TXT");
  EXPECT_EQ(read("k/QX5/EMAIL/IN/E" + stem2 + ".2"), "<html><head><title>Rechnung</title></head><body><p>Siehe Anhang.</p></body></html>");
  const Value befehle = get(mon_, "aBefehle");
  ASSERT_EQ(befehle.arr().items.size(), 1u);
  EXPECT_EQ(befehle.arr().items[0].arr().items[0].text(), "QXMO_EMAILEINLESEN");
  EXPECT_NE(protokoll().find("QxEmailGet: 2 Email's empfangen"), std::string::npos) << protokoll();
  // Unchanged mailbox: the header record ends the next run at once.
  resetProgress(o_);
  holeEmails(o_, true);
  EXPECT_EQ(sets().size(), 2u);
  EXPECT_NE(protokoll().find("Keine neuen Emails vorhanden\r\n"), std::string::npos) << protokoll();
  EXPECT_EQ(get(mon_, "aBefehle").arr().items.size(), 1u);
}

TEST_F(Abholen, APassCutShortByMaxImportLeavesTheRestForTheNextRun) {
  konto("MAX-IMPORT = 1\r\n");
  holeEmails(o_, false);
  EXPECT_EQ(sets().size(), 1u);
  resetProgress(o_);
  holeEmails(o_, false);
  EXPECT_EQ(sets().size(), 2u) << "the count of the cut pass was not stored: " << protokoll();
}

TEST_F(Abholen, DueMailIsDeletedOnTheServerAndItsRecordDroppedAfterQuit) {
  holeEmails(o_, false);
  ASSERT_EQ(sets().size(), 2u);
  // Both mails were fetched ten days ago; a new one arrives.
  {
    table::WorkArea* id = idTabelleOeffnen("K:\\QX5\\EMAIL\\ID_POST");
    ASSERT_NE(id, nullptr);
    for (std::uint32_t r = 2; r <= id->lastRec(); ++r) {
      id->goTo(r);
      id->rlock();
      id->put("DATUM", Value(lang::dtos(lang::today() - 10)));
      id->unlock();
    }
    table::closeAll();
  }
  mail("m3", kPlain);
  resetProgress(o_);
  holeEmails(o_, false);
  EXPECT_EQ(sets().size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(box_ + "/m1.eml"));
  EXPECT_FALSE(std::filesystem::exists(box_ + "/m2.eml"));
  EXPECT_TRUE(std::filesystem::exists(box_ + "/m3.eml"));
  table::WorkArea* id = idTabelleOeffnen("K:\\QX5\\EMAIL\\ID_POST");
  ASSERT_NE(id, nullptr);
  int geloescht = 0;
  for (std::uint32_t r = 2; r <= id->lastRec(); ++r) {
    id->goTo(r);
    if (id->deleted() && id->get("GELOESCHT").text() == "J") ++geloescht;
  }
  EXPECT_EQ(geloescht, 2);
  id->goTo(1);
  long long n = -1, groesse = -1;
  zaehlLesen(id->get("KEY").text(), n, groesse);
  EXPECT_EQ(n, 1);  // three listed, two deleted
  EXPECT_EQ(groesse, static_cast<long long>(std::string(kPlain).size()));
}

TEST_F(Abholen, SetsLeftByAKilledFetchAreRemovedAndTheMailFetchedAgain) {
  // A killed fetch: side files and text of one mail, no received mail file.
  write("k/QX5/EMAIL/IN/E1600000001.TXT", "halb");
  write("k/QX5/EMAIL/IN/E1600000001.1", "x");
  write("k/QX5/EMAIL/IN/E1600000001.ATT", "[E1600000001.1]\r\nName = 'X'\r\n");
  write("k/QX5/EMAIL/IN/E1600000002.TXT", "wird gerade geschrieben");
  std::error_code ec;
  for (const char* f : {"E1600000001.TXT", "E1600000001.1", "E1600000001.ATT"})
    os::setLastWriteTime(std::string("K:\\QX5\\EMAIL\\IN\\") + f, std::chrono::system_clock::now() - std::chrono::hours(1), ec);
  holeEmails(o_, false);
  EXPECT_FALSE(has("k/QX5/EMAIL/IN/E1600000001.TXT"));
  EXPECT_FALSE(has("k/QX5/EMAIL/IN/E1600000001.1"));
  EXPECT_FALSE(has("k/QX5/EMAIL/IN/E1600000001.ATT"));
  EXPECT_TRUE(has("k/QX5/EMAIL/IN/E1600000002.TXT")) << "a young set may belong to another task";
  EXPECT_EQ(sets().size(), 2u);
}

TEST_F(Abholen, MissingServerDataOrARefusedLoginAreLogged) {
  konto("", "");
  holeEmails(o_, true);
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Server/User oder Passwort fehlt"), std::string::npos);
  konto("", "anna", "falsch");
  holeEmails(o_, true);
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Verbindung kann nicht aufgebaut werden!"), std::string::npos);
  EXPECT_TRUE(sets().empty());
}

}  // namespace
}  // namespace qx::monitor::email::test
