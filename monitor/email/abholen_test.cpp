// The fetch run against a POP3 server on loopback that serves fixture mail
// with UIDL and deletes only at QUIT.
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/email/eingang.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/email/testserver/mail_testutil.h"
#include "monitor/kern/monitor_testutil.h"
#include "monitor/kern/texte.h"
#include "platform/lang/dates.h"
#include "platform/os/codepage.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/net/tls_testutil.h"
#include "platform/os/os_testutil.h"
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
                                  std::to_string(server_->port()) + "\r\nUSER = \"" + user + "\"\r\nPASSWORD = \"" + pw + "\"\r\n" +
                                  "POP3-TLS = \"AUS\"\r\n" + extra));  // the test server speaks plain POP3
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

// While another fetch (another thread or program instance) holds the
// mailbox's lock, a second fetch says so and touches nothing.
TEST_F(Abholen, ASecondFetchOfOneMailboxSaysItIsBeingFetched) {
  std::error_code ec;
  {
    os::File erste = os::File::open("K:\\QX5\\EMAIL\\ID_POST.LCK", os::Access::ReadWrite, os::Share::Shared,
                                    os::Disposition::OpenAlways, ec);
    ASSERT_TRUE(erste.isOpen());
    ASSERT_TRUE(erste.lock(0, 1, os::LockKind::Write));
    resetProgress(o_);
    holeEmails(o_, false);
    EXPECT_TRUE(sets().empty());
    EXPECT_NE(protokoll().find("QxMo_EmailGet: POST (1) Postfach wird bereits abgeholt"), std::string::npos) << protokoll();
    EXPECT_EQ(log("QxMonitor_Fehler16.LOG").find("cannot create table"), std::string::npos);
  }
  // The first one done: the next fetch takes the mail, and leaves the lock free.
  resetProgress(o_);
  holeEmails(o_, false);
  EXPECT_EQ(sets().size(), 2u) << log("QxMonitor_Fehler16.LOG");
  os::File danach = os::File::open("K:\\QX5\\EMAIL\\ID_POST.LCK", os::Access::ReadWrite, os::Share::Shared,
                                   os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(danach.isOpen());
  EXPECT_TRUE(danach.canLock(0, 1, os::LockKind::Write));
}

// TLS against Debian's POP3 server (dovecot on loopback, a self-signed
// certificate): the login goes only over TLS (STARTTLS by default, or
// implicit), to a server the account's CA file vouches for; a server
// without TLS gets no login and the log says why.
TEST_F(Abholen, TheLoginGoesOnlyOverTlsToATrustedServer) {
  const std::string cert = net::testing::testZertifikat(native("c/QX5/TEMP/TLS"));
  ASSERT_FALSE(cert.empty());
  const std::string ca = "TLS-CA-DATEI = \"C:\\QX5\\TEMP\\TLS\\cert.pem\"\r\n";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  auto postfach = [&](const std::string& dir, int n) {
    const std::string neu = native(dir) + "/home/anna/Maildir/new";
    for (int i = 1; i <= n; ++i) {
      const std::string f = neu + "/" + std::to_string(i) + ".eml";
      std::ofstream(f, std::ios::binary) << kPlain;
      ASSERT_EQ(::chown(f.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
  };
  auto fetch = [&](int port, const std::string& extra) {
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "cLogDirLocal", Value("C:\\QX5\\TEMP\\"));
    mon_.object()->setVar("aBefehle", Value::newArray());
    set(mon_, "aUserDBI", INIRead("[EMAIL]\r\n[ADMIN]\r\nLOG-SERVER-AKTIV = \"J\"\r\n[POST]\r\nPOP3SERVERNAME = \"127.0.0.1\"\r\nPOPPORT = " +
                                  std::to_string(port) + "\r\nUSER = \"anna\"\r\nPASSWORD = \"Geheim-0815\"\r\nPOP3TIMEOUT = 15000\r\n" + extra));
    o_ = neuesEmail("POST", "", 1);
    resetProgress(o_);
    const std::size_t vorher = sets().size();
    holeEmails(o_, false);
    return sets().size() - vorher;
  };
  auto anmeldungen = [&](const std::string& dir) {
    std::ifstream in(native(dir) + "/dovecot.log");
    std::string zeile, r;
    while (std::getline(in, zeile))
      if (zeile.find("Login: user=<anna>") != std::string::npos)
        r += zeile.find(", TLS, ") != std::string::npos ? "tls " : "klar ";
    return r;
  };
  std::filesystem::create_directories(native("dove1"));
  LoopbackServer dovecot("dovecot_pop3.py", {native("dove1"), "anna", "Geheim-0815", cert, cert.substr(0, cert.rfind('/') + 1) + "key.pem"});
  // What keeps the peer from listening, in its own words.
  auto warum = [&](const std::string& dir) {
    if (!std::filesystem::exists("/usr/sbin/dovecot")) return std::string("dovecot-pop3d is not installed (scripts/setup.sh)");
    std::ifstream err(native(dir) + "/dovecot.err");
    std::ostringstream t;
    t << err.rdbuf();
    return "the dovecot peer did not listen (its starter's error is on stderr above); dovecot.err: " + t.str();
  };
  ASSERT_GT(dovecot.port(), 0) << warum("dove1");
  postfach("dove1", 1);
  // STARTTLS, the default: a login goes.
  EXPECT_EQ(fetch(dovecot.port(), ca), 1u) << log("QxMonitor_Fehler16.LOG");
  // Implicit TLS on the POP3S port, chosen by the account.
  postfach("dove1", 2);
  const int pop3s = std::stoi(os::test::readFile(native("dove1") + "/pop3s.port"));
  EXPECT_EQ(fetch(pop3s, ca + "POP3-TLS = \"TLS\"\r\n"), 1u) << log("QxMonitor_Fehler16.LOG");
  EXPECT_EQ(anmeldungen("dove1"), "tls tls ");
  // The server log (on) shows the SASL login masked, answers and all: no
  // form of the password, clear or base64, is in it.
  const std::string server = log("QxMonitor_POSTServer16.LOG");
  EXPECT_NE(server.find("C: AUTH ***"), std::string::npos) << server;
  EXPECT_NE(server.find("C: UIDL"), std::string::npos) << server;
  EXPECT_EQ(server.find("Geheim-0815"), std::string::npos) << server;
  for (const std::string& form : base64Formen("Geheim-0815")) EXPECT_EQ(server.find(form), std::string::npos) << form << "\n" << server;
  // Without the CA file the certificate is not trusted: no login.
  EXPECT_EQ(fetch(dovecot.port(), ""), 0u);
  EXPECT_NE(log("QxMonitor_Fehler16.LOG")
                .find("Verbindung kann nicht aufgebaut werden! Das Zertifikat des Servers ist nicht vertrauensw\x81rdig"),
            std::string::npos)
      << log("QxMonitor_Fehler16.LOG");
  EXPECT_EQ(anmeldungen("dove1"), "tls tls ");
  // A server without TLS (a stripped STLS): the default sends no login.
  std::filesystem::create_directories(native("dove2"));
  LoopbackServer klar("dovecot_pop3.py",
                      {native("dove2"), "anna", "Geheim-0815", cert, cert.substr(0, cert.rfind('/') + 1) + "key.pem", "plain"});
  ASSERT_GT(klar.port(), 0) << warum("dove2");
  postfach("dove2", 1);
  EXPECT_EQ(fetch(klar.port(), ca), 0u);
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Der Server bietet kein STARTTLS an"), std::string::npos)
      << log("QxMonitor_Fehler16.LOG");
  EXPECT_EQ(anmeldungen("dove2"), "") << "no login reached the server";
}

// Runs f in a child process whose memory is bounded (its address space,
// where no sanitizer reserves its own, and its resident size, watched from
// here): a run that grows without bound ends the child instead of the
// machine.  True when the child ended by itself within a minute.
bool mitSpeichergrenze(const std::function<void()>& f, long long zusaetzlich) {
  const pid_t pid = fork();
  if (pid == 0) {
    const os::test::AddressSpaceBound grenze(zusaetzlich);
    // The child never goes back into the test runner.
    try {
      f();
      table::closeAll();
    } catch (...) {
      _exit(1);
    }
    _exit(0);
  }
  if (pid < 0) return false;
  const long seite = sysconf(_SC_PAGESIZE);
  long long anfang = -1;
  const auto ende = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int st = 0;
  while (waitpid(pid, &st, WNOHANG) == 0) {
    long long groesse = 0, rss = 0;
    std::ifstream("/proc/" + std::to_string(pid) + "/statm") >> groesse >> rss;
    rss *= seite;
    if (anfang < 0) anfang = rss;
    if (rss > anfang + zusaetzlich || std::chrono::steady_clock::now() > ende) {
      kill(pid, SIGKILL);
      waitpid(pid, &st, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// A server that answers RETR without end (endless lines, or a Subject line
// that never ends, both listed as small): the fetch takes what one message
// may bring and no more, refuses the message with a log line, leaves it on
// the server and goes on with the next.
TEST_F(Abholen, AMessageWithoutEndIsRefusedAndTheNextFetched) {
  mail("a-zeilen", "#ENDLESS lines\r\n");
  mail("b-betreff", "#ENDLESS subject\r\n");
  ASSERT_TRUE(mitSpeichergrenze([&] { holeEmails(o_, false); }, 400LL * 1024 * 1024))
      << "the fetch outgrew its memory";
  EXPECT_EQ(sets().size(), 2u) << log("QxMonitor_Fehler16.LOG");
  const std::string fehler = log("QxMonitor_Fehler16.LOG");
  for (const char* id : {"a-zeilen", "b-betreff"})
    EXPECT_NE(fehler.find(std::string(", ID ") + id + "), bleibt auf dem Server: Antwort des Servers \x81" "ber der Grenze"),
              std::string::npos)
        << fehler;
  EXPECT_TRUE(std::filesystem::exists(box_ + "/a-zeilen.eml"));
  EXPECT_TRUE(std::filesystem::exists(box_ + "/b-betreff.eml"));
  // A bound of the account's own (EMAIL-GROESSE) holds the same way.
  std::filesystem::remove(box_ + "/a-zeilen.eml");
  std::filesystem::remove(box_ + "/b-betreff.eml");
  konto("EMAIL-GROESSE = 100000\r\n");
  mail("a-zeilen", "#ENDLESS lines\r\n");
  mail("m3", kPlain);
  ASSERT_TRUE(mitSpeichergrenze([&] { holeEmails(o_, false); }, 400LL * 1024 * 1024));
  EXPECT_EQ(sets().size(), 3u) << log("QxMonitor_Fehler16.LOG");
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("ID a-zeilen), bleibt auf dem Server: Antwort des Servers \x81" "ber der Grenze (100000 Bytes"),
            std::string::npos)
      << log("QxMonitor_Fehler16.LOG");
}

// One mail of 10,000 attachments (well within the message size): no file
// of it is stored, it is refused with a log line naming its id and stays
// on the server, and the mails beside it arrive; the fetch stays within a
// memory bound and ends.
TEST_F(Abholen, AMailOfTooManyAttachmentsIsRefusedWholeAndTheOthersFetched) {
  std::string viele = "From: x@example.org\r\nTo: buha@demo.example\r\nSubject: viele\r\nMIME-Version: 1.0\r\n"
                      "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nText\r\n";
  for (int i = 0; i < 10000; ++i)
    viele += "--b\r\nContent-Type: text/plain; name=\"a" + std::to_string(i) +
             ".txt\"\r\nContent-Disposition: attachment; filename=\"a" + std::to_string(i) + ".txt\"\r\n\r\nx\r\n";
  viele += "--b--\r\n";
  mail("viele", viele);
  ASSERT_TRUE(mitSpeichergrenze([&] { holeEmails(o_, false); }, 400LL * 1024 * 1024))
      << "the fetch outgrew its memory or its time";
  EXPECT_EQ(sets().size(), 2u) << log("QxMonitor_Fehler16.LOG");
  std::size_t dateien = 0;
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/IN"))) {
    (void)e;
    ++dateien;
  }
  EXPECT_LT(dateien, 40u) << "files of the refused mail were left";
  const std::string fehler = log("QxMonitor_Fehler16.LOG");
  EXPECT_NE(fehler.find("ID viele), bleibt auf dem Server: mehr als 1000 Anh\x84nge"), std::string::npos) << fehler;
  EXPECT_TRUE(std::filesystem::exists(box_ + "/viele.eml"));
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
  // Another task holds the id table open: the run cannot pack it.
  table::WorkArea* halter = table::useArea(true, "", "K:\\QX5\\EMAIL\\ID_POST.DBF", "HALTER", true);
  ASSERT_NE(halter, nullptr);
  resetProgress(o_);
  holeEmails(o_, false);
  EXPECT_EQ(sets().size(), 3u);
  EXPECT_FALSE(std::filesystem::exists(box_ + "/m1.eml"));
  EXPECT_FALSE(std::filesystem::exists(box_ + "/m2.eml"));
  EXPECT_TRUE(std::filesystem::exists(box_ + "/m3.eml"));
  auto zaehlen = [&](std::uint32_t* letzter = nullptr) {
    table::WorkArea* id = idTabelleOeffnen("K:\\QX5\\EMAIL\\ID_POST");
    std::map<std::string, std::string> r;
    if (!id) return r;
    for (std::uint32_t n = 2; n <= id->lastRec(); ++n) {
      id->goTo(n);
      if (id->deleted()) r[texte::rtrim(id->get("KEY").text())] = id->get("GELOESCHT").text();
    }
    if (letzter) *letzter = id->lastRec();
    id->goTo(1);
    long long anzahl = -1, groesse = -1;
    zaehlLesen(id->get("KEY").text(), anzahl, groesse);
    r["#"] = std::to_string(anzahl) + "/" + std::to_string(groesse);
    table::selectArea("ID");
    table::closeArea();
    return r;
  };
  // Three listed, two deleted.
  EXPECT_EQ(zaehlen(), (std::map<std::string, std::string>{
                           {"m1", "J"}, {"m2", "J"}, {"#", "1/" + std::to_string(std::string(kPlain).size())}}));
  // The server still lists m1 (its deletion was lost): the repeat is
  // counted and logged, and m1 is deleted again.
  mail("m1", kPlain);
  mail("m4", kPlain);
  resetProgress(o_);
  holeEmails(o_, false);
  EXPECT_FALSE(std::filesystem::exists(box_ + "/m1.eml"));
  EXPECT_EQ(zaehlen()["m1"], "1");
  const std::string info = read("k/QX5/EMAIL/ID_POST.INFO");
  EXPECT_EQ(info.rfind("1  16.12.2026 ", 0), 0u) << info;
  EXPECT_NE(info.find(" MAIL-DATUM 06.12.2026 ID m1\r\n"), std::string::npos) << info;
  // The table is free again: the next run packs the deleted records away.
  table::selectArea("HALTER");
  table::closeArea();
  mail("m5", kPlain);
  resetProgress(o_);
  holeEmails(o_, false);
  std::uint32_t letzter = 0;
  const auto rest = zaehlen(&letzter);
  EXPECT_EQ(rest.size(), 1u) << "no deleted record is left";
  EXPECT_EQ(letzter, 4u) << "header, m3, m4, m5";
  table::WorkArea* id = idTabelleOeffnen("K:\\QX5\\EMAIL\\ID_POST");
  ASSERT_NE(id, nullptr);
  EXPECT_TRUE(id->seek(Value("m4"))) << "the index was built again";
}

TEST_F(Abholen, ProgressLinesTellTheSizes) {
  konto("", "anna", "geheim");
  set(mon_, "aUserDBI", INIRead("[EMAIL]\r\n[ADMIN]\r\nLOG-SERVER-AKTIV = \"J\"\r\n[POST]\r\nPOP3SERVERNAME = \"127.0.0.1\"\r\nPOPPORT = " +
                                std::to_string(server_->port()) + "\r\nUSER = \"anna\"\r\nPASSWORD = \"geheim\"\r\nPOP3-TLS = \"AUS\"\r\n"));
  o_ = neuesEmail("POST", "", 1);
  holeEmails(o_, false);
  const std::string server = log("QxMonitor_POSTServer16.LOG");
  const long long a = static_cast<long long>(std::string(kPlain).size()), b = static_cast<long long>(std::string(kMultipart).size());
  char erwartet[64];
  std::snprintf(erwartet, sizeof erwartet, ":TOTALSIZE:%12lld%12lld", a + b, a + b);
  EXPECT_NE(server.find(erwartet), std::string::npos) << server;
  std::snprintf(erwartet, sizeof erwartet, ":SIZE:%12lld  POST 2 von 2", b);
  EXPECT_NE(server.find(erwartet), std::string::npos) << server;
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
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Anmeldung abgelehnt! Anmeldung vom Server abgelehnt"), std::string::npos)
      << log("QxMonitor_Fehler16.LOG");
  EXPECT_TRUE(sets().empty());
}

// Debian's POP3 server delays a refused login (dovecot's auth_failure_delay,
// 2 s by default): with the account's time-out left empty (1000 ms, the
// connect's) the refusal is still heard and told as a refused login, with
// the server's answer, never as a time-out; the right password then
// fetches over the same settings.
TEST_F(Abholen, ALoginADelayingServerRefusesIsToldAsARefusedLogin) {
  const std::string cert = net::testing::testZertifikat(native("c/QX5/TEMP/TLS"));
  ASSERT_FALSE(cert.empty());
  std::filesystem::create_directories(native("dove3"));
  LoopbackServer dovecot("dovecot_pop3.py", {native("dove3"), "anna", "Geheim-0815", cert,
                                             cert.substr(0, cert.rfind('/') + 1) + "key.pem", "plain"});
  ASSERT_GT(dovecot.port(), 0) << (std::filesystem::exists("/usr/sbin/dovecot") ? "dovecot did not listen"
                                                                                 : "dovecot-pop3d is not installed");
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const std::string f = native("dove3") + "/home/anna/Maildir/new/1.eml";
  std::ofstream(f, std::ios::binary) << kPlain;
  ASSERT_EQ(::chown(f.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  auto fetch = [&](const std::string& pw) {
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "cLogDirLocal", Value("C:\\QX5\\TEMP\\"));
    mon_.object()->setVar("aBefehle", Value::newArray());
    set(mon_, "aUserDBI", INIRead("[EMAIL]\r\n[ADMIN]\r\n[POST]\r\nPOP3SERVERNAME = \"127.0.0.1\"\r\nPOPPORT = " +
                                  std::to_string(dovecot.port()) + "\r\nUSER = \"anna\"\r\nPASSWORD = \"" + pw +
                                  "\"\r\nPOP3-TLS = \"AUS\"\r\n"));
    o_ = neuesEmail("POST", "", 1);
    resetProgress(o_);
    const std::size_t vorher = sets().size();
    holeEmails(o_, false);
    return sets().size() - vorher;
  };
  EXPECT_EQ(fetch("falsch"), 0u);
  const std::string fehler = log("QxMonitor_Fehler16.LOG");
  EXPECT_NE(fehler.find("Anmeldung abgelehnt! Anmeldung vom Server abgelehnt (Benutzer oder Passwort falsch): -ERR"),
            std::string::npos)
      << fehler;
  EXPECT_EQ(fehler.find("Timeout"), std::string::npos) << fehler;
  EXPECT_EQ(fehler.find("Verbindung kann nicht aufgebaut werden"), std::string::npos) << fehler;
  EXPECT_EQ(fetch("Geheim-0815"), 1u) << log("QxMonitor_Fehler16.LOG");
}

TEST_F(Abholen, AMailWhoseContentCannotBeTakenIsStoredOnceWithANotice) {
  std::filesystem::remove(box_ + "/m1.eml");
  std::filesystem::remove(box_ + "/m2.eml");
  mail("kaputt", "kein Kopf\r\n\r\nText\r\n");
  holeEmails(o_, false);
  ASSERT_EQ(sets().size(), 1u) << log("QxMonitor_Fehler16.LOG");
  const std::string stem = sets()[0].substr(1, sets()[0].size() - 5);
  EXPECT_NE(read("k/QX5/EMAIL/IN/E" + stem + ".TXT")
                .find("QXMONITOR-Meldung:\r\n\r\nDiese E-Mail konnte nicht verarbeitet werden. E-Mail wird \xfc"
                      "bersprungen!\r\n\r\nDie E-Mail bleibt im Postfach vorhanden!"),
            std::string::npos)
      << read("k/QX5/EMAIL/IN/E" + stem + ".TXT");
  EXPECT_EQ(read("k/QX5/EMAIL/LOG/EMAILFEHLER.LOG"), "kaputt\r\n");
  // Its record lost (the id table made anew): the log passes it over.
  table::closeAll();
  std::filesystem::remove(native("k/QX5/EMAIL/ID_POST.DBF"));
  std::filesystem::remove(native("k/QX5/EMAIL/ID_POST.NTX"));
  resetProgress(o_);
  holeEmails(o_, false);
  EXPECT_EQ(sets().size(), 1u);
  EXPECT_EQ(read("k/QX5/EMAIL/LOG/EMAILFEHLER.LOG"), "kaputt\r\n");
}

// The values of one received mail after its preparation.
struct Vorbereitet {
  std::string ini, text, html, att;
};

class Vorbereitung : public Abholen {
 protected:
  void SetUp() override {
    Abholen::SetUp();
    std::filesystem::remove(box_ + "/m1.eml");
    std::filesystem::remove(box_ + "/m2.eml");
  }
  Vorbereitet holen(const std::string& roh) {
    static int n = 0;
    mail("v" + std::to_string(++n), roh);
    const auto vorher = sets();
    resetProgress(o_);
    holeEmails(o_, false);
    for (const std::string& s : sets())
      if (std::find(vorher.begin(), vorher.end(), s) == vorher.end()) {
        const std::string stem = s.substr(1, s.size() - 5);
        Vorbereitet v{read("k/QX5/EMAIL/IN/" + s), read("k/QX5/EMAIL/IN/E" + stem + ".TXT"), {}, {}};
        const std::string att = read("k/QX5/EMAIL/IN/E" + stem + ".ATT");
        v.att = att;
        const auto h = att.find("Name = 'HTML-QXBODYTEXT.HTML'");
        if (h != std::string::npos) {
          const auto a = att.rfind("[E", h);
          v.html = read("k/QX5/EMAIL/IN/" + att.substr(a + 1, att.find(']', a) - a - 1));
        }
        return v;
      }
    return {};
  }
  static std::string wert(const Vorbereitet& v, const char* key) {
    return INIFind(INIRead(v.ini), Value("EMAIL"), key).text();
  }
};

TEST_F(Vorbereitung, AttachmentNamesKeepTheirUmlautsWhateverTheirEncoding) {
  struct Fall {
    const char* kopf;  // the parameters naming the file
    const char* name;  // as stored, in the Windows code page (only A-Z upper-cased)
  };
  const Fall faelle[] = {
      {"filename*=UTF-8''%C3%9Cbersicht%20M%C3%A4rz.pdf", "\xdc" "BERSICHT_M\xe4RZ.PDF"},
      {"filename=\"=?ISO-8859-1?Q?=DCbersicht_M=E4rz.pdf?=\"", "\xdc" "BERSICHT_M\xe4RZ.PDF"},
      {"filename=\"=?utf-8?B?R3LDvMOfZSBhdXMgS8O2bG4ucGRm?=\"", "GR\xfc\xdf" "E_AUS_K\xf6LN.PDF"},
      {"filename*=iso-8859-1''Stra%DFe.pdf", "STRA\xdf" "E.PDF"},
  };
  for (const Fall& f : faelle) {
    const Vorbereitet v = holen(std::string("From: a@example.org\r\nTo: b@example.org\r\nSubject: Anlage\r\n"
                                            "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n"
                                            "--b\r\nContent-Type: text/plain\r\n\r\nText\r\n"
                                            "--b\r\nContent-Type: application/pdf\r\nContent-Transfer-Encoding: base64\r\n"
                                            "Content-Disposition: attachment; ") +
                                f.kopf + "\r\n\r\nJVBERi0xLjQ=\r\n--b--\r\n");
    EXPECT_NE(v.att.find(std::string("Name = '") + f.name + "'"), std::string::npos) << f.kopf << ": " << v.att;
  }
}

TEST_F(Vorbereitung, SubjectsArriveDecodedInTheWindowsCodePage) {
  struct Fall {
    const char* kopf;
    const char* betreff;
  };
  const Fall faelle[] = {
      {"=?ISO-8859-1?Q?Gr=FC=DFe?=", "Gr\xfc\xdf" "e"},
      {"=?utf-8?B?R3LDvMOfZQ==?=", "Gr\xfc\xdf" "e"},
      {"=?UTF-8?Q?Gr=C3=BC=C3=9Fe_aus_K=C3=B6ln?=", "Gr\xfc\xdf" "e aus K\xf6ln"},
      {"=?iso-8859-1?B?QWJyZWNobnVuZyBN5HJ6?= =?iso-8859-1?B?IDIwMjY=?=", "Abrechnung M\xe4rz 2026"},
      {"Gr\xc3\xbc\xc3\x9f" "e", "Gr\xfc\xdf" "e"},
      {"Gr\xfc\xdf" "e", "Gr\xfc\xdf" "e"},
      {"Angebot =?x-unknown?Z?abc?= Ende", "Angebot =?x-unknown?Z?abc?= Ende"},
      // Whatever charset a word declares; the Windows code page keeps the
      // euro sign and the dash, what it lacks becomes "?".
      {"=?windows-1252?Q?Preis_=80_100_=96_netto?=", "Preis \x80 100 \x96 netto"},
      {"=?UTF-8?B?UHJlaXMg4oKsIDEwMCDigJMgbmV0dG8=?=", "Preis \x80 100 \x96 netto"},
      {"=?ISO-8859-15?Q?=A4_und_=BD?=", "\x80 und \x9c"},
      {"=?koi8-r?B?8NLJ18XU?= Welt", "?????? Welt"},
      {"=?iso-8859-2?Q?=A3=F3d=BC?=", "?\xf3" "d?"},
  };
  for (const Fall& f : faelle) {
    const Vorbereitet v = holen(std::string("From: a@example.org\r\nTo: b@example.org\r\nSubject: ") + f.kopf +
                                "\r\n\r\nText\r\n");
    EXPECT_EQ(wert(v, "BETREFF"), f.betreff) << f.kopf;
    EXPECT_NE(v.text.find(std::string("Betreff : ") + f.betreff + "\r\n"), std::string::npos) << f.kopf;
  }
}

// UTF-8 bodies in the Windows code page keep the euro sign and the dashes;
// a text with characters the code page has not says so, and its original
// is stored beside it; an HTML text keeps them as character references.
TEST_F(Vorbereitung, UtfBodiesLoseNoCharacterSilently) {
  const Vorbereitet v = holen(
      "From: a@example.org\r\nTo: b@example.org\r\nSubject: Preis\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/alternative; boundary=\"b\"\r\n\r\n"
      "--b\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
      "Preis \xe2\x82\xac 100 \xe2\x80\x93 netto\r\n"
      "--b\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
      "<p>\xe2\x82\xac \xd0\x9f\xd1\x80\xd0\xb8</p>\r\n--b--\r\n");
  EXPECT_NE(v.text.find("Preis \x80 100 \x96 netto"), std::string::npos) << v.text;
  EXPECT_EQ(v.text.find("Originaltext"), std::string::npos) << v.text;
  EXPECT_NE(v.html.find("<p>\x80 &#1055;&#1088;&#1080;</p>"), std::string::npos) << v.html;
  const Vorbereitet k = holen(
      "From: a@example.org\r\nTo: b@example.org\r\nSubject: Gruss\r\nMIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
      "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x82\xac\r\n");
  EXPECT_NE(k.text.find("?????? \x80"), std::string::npos) << k.text;
  EXPECT_NE(k.text.find("Originaltext in TEXT-UTF8-1.TXT"), std::string::npos) << k.text;
  const auto p = k.att.find("Name = 'TEXT-UTF8-1.TXT'");
  ASSERT_NE(p, std::string::npos) << k.att;
  const auto a = k.att.rfind("[E", p);
  EXPECT_EQ(read("k/QX5/EMAIL/IN/" + k.att.substr(a + 1, k.att.find(']', a) - a - 1)),
            "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x82\xac\r\n");
}

// A subject with characters the Windows code page has not: the text gets
// the note a body gets, and the original subject (as Python's email decodes
// it) is stored beside it; a subject the code page holds gets none.
TEST_F(Vorbereitung, ASubjectThatLosesCharactersGetsTheNoteTheBodyGets) {
  const std::string kopf = "=?koi8-r?B?8NLJ18XU?= Welt =?UTF-8?B?4oKs?=";
  const Vorbereitet k = holen("From: a@example.org\r\nTo: b@example.org\r\nSubject: " + kopf + "\r\n\r\nText\r\n");
  EXPECT_EQ(wert(k, "BETREFF"), "?????? Welt \x80");
  EXPECT_NE(k.text.find("Originalbetreff in BETREFF-UTF8-1.TXT]"), std::string::npos) << k.text;
  const auto p = k.att.find("Name = 'BETREFF-UTF8-1.TXT'");
  ASSERT_NE(p, std::string::npos) << k.att;
  const auto a = k.att.rfind("[E", p);
  const std::string python = monitor::test::befehlsAusgabe(
      "/usr/bin/python3 -c \"import sys, email, email.policy; "
      "m = email.message_from_string('Subject: ' + sys.argv[1] + '\\n\\n', policy=email.policy.default); "
      "sys.stdout.buffer.write(str(m['Subject']).encode('utf-8'))\" '" + kopf + "'");
  EXPECT_EQ(python, "\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 Welt \xe2\x82\xac");
  EXPECT_EQ(read("k/QX5/EMAIL/IN/" + k.att.substr(a + 1, k.att.find(']', a) - a - 1)), python);
  const Vorbereitet v = holen("From: a@example.org\r\nTo: b@example.org\r\nSubject: =?UTF-8?B?4oKs?= 100\r\n\r\nText\r\n");
  EXPECT_EQ(wert(v, "BETREFF"), "\x80 100");
  EXPECT_EQ(v.text.find("Originalbetreff"), std::string::npos) << v.text;
  EXPECT_EQ(v.att.find("BETREFF-UTF8"), std::string::npos) << v.att;
}

// Addresses in raw UTF-8 (SMTPUTF8 mail, RFC 6532) arrive as the subject
// does: decoded, in the Windows code page, the same addresses Python's
// email (policy=default) reads; one the code page cannot hold whole gets
// the note and its original beside it.
TEST_F(Vorbereitung, Utf8AddressesArriveDecodedAsPythonReadsThem) {
  struct Fall {
    const char *von, *an, *cc;
    const char *sender, *empfaenger, *kopie;
    const char* original;  // the side file, empty when none
  };
  const Fall faelle[] = {
      {"J\xc3\xbcrgen <j\xc3\xbcrgen@example.org>", "anna@m\xc3\xbcller.example, Chef <chef@example.org>",
       "zo\xc3\xab@example.org", "j\xfcrgen@example.org", "anna@m\xfcller.example,chef@example.org", "zo\xeb@example.org",
       ""},
      {"=?utf-8?q?J=C3=BCrgen?= <j\xc3\xbcrgen@example.org>", "stra\xc3\x9f" "e@example.org", "",
       "j\xfcrgen@example.org", "stra\xdf" "e@example.org", "", ""},
      {"\xc5\x82ukasz@example.org", "b@example.org", "", "?ukasz@example.org", "b@example.org", "",
       "Von: \xc5\x82ukasz@example.org\r\n"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.von);
    std::string roh = std::string("From: ") + f.von + "\r\nTo: " + f.an + "\r\n";
    if (*f.cc) roh += std::string("Cc: ") + f.cc + "\r\n";
    roh += "Subject: Gruss\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nText\r\n";
    const Vorbereitet v = holen(roh);
    EXPECT_EQ(wert(v, "SENDER"), f.sender);
    EXPECT_EQ(wert(v, "EMPFAENGER"), f.empfaenger);
    EXPECT_NE(v.text.find(std::string("Von     : ") + f.sender + "\r\nAn      : " + f.empfaenger + "\r\n"),
              std::string::npos)
        << v.text;
    if (*f.kopie) {
      EXPECT_NE(v.text.find(std::string("CC      : ") + f.kopie + "\r\n"), std::string::npos) << v.text;
    }
    // The outside reader's addresses, field by field (the mail read as the
    // UTF-8 text RFC 6532 makes it).
    const std::string datei = native("utf8adressen.eml");
    std::ofstream(datei, std::ios::binary) << roh;
    const std::string python = monitor::test::befehlsAusgabe(
        "/usr/bin/python3 -c \"import sys, email, email.policy; "
        "m = email.message_from_string(open(sys.argv[1], encoding='utf-8').read(), policy=email.policy.default); "
        "sys.stdout.buffer.write(chr(10).join(','.join(a.addr_spec for a in m[k].addresses) if m[k] else '' "
        "for k in ('From', 'To', 'Cc')).encode('utf-8'))\" '" + datei + "'");
    if (!*f.original) {
      EXPECT_EQ(python, os::cp1252ToUtf8(std::string(f.sender) + "\n" + f.empfaenger + "\n" + f.kopie));
      EXPECT_EQ(v.att.find("ADRESSEN-UTF8"), std::string::npos) << v.att;
      continue;
    }
    EXPECT_EQ(python.substr(0, python.find('\n')), std::string(f.original).substr(5, std::strlen(f.original) - 7));
    EXPECT_NE(v.text.find("Originaladressen in ADRESSEN-UTF8-1.TXT]"), std::string::npos) << v.text;
    const auto p = v.att.find("Name = 'ADRESSEN-UTF8-1.TXT'");
    ASSERT_NE(p, std::string::npos) << v.att;
    const auto a = v.att.rfind("[E", p);
    EXPECT_EQ(read("k/QX5/EMAIL/IN/" + v.att.substr(a + 1, v.att.find(']', a) - a - 1)), f.original);
  }
}

TEST_F(Vorbereitung, ImagesForwardingAndMissingAddresses) {
  // Related images: the HTML points to the stored files.
  const Vorbereitet bild = holen(
      "From: a@example.org\r\nTo: b@example.org\r\nSubject: Logo\r\nMIME-Version: 1.0\r\n"
      "Content-Type: multipart/related; boundary=\"r\"\r\n\r\n"
      "--r\r\nContent-Type: text/html\r\n\r\n<html><head></head><body><img src=cid:logo1><img src=\"cid:logo2\"></body></html>\r\n"
      "--r\r\nContent-Type: image/png\r\nContent-ID: <logo1>\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw==\r\n"
      "--r\r\nContent-Type: image/gif\r\nContent-ID: <logo2>\r\nContent-Transfer-Encoding: base64\r\n\r\nR0lGOA==\r\n--r--\r\n");
  EXPECT_NE(bild.html.find("<img src=\"LOGO1.png\">"), std::string::npos) << bild.html;
  EXPECT_NE(bild.html.find("<img src=\"LOGO2.gif\">"), std::string::npos) << bild.html;
  // Missing To and From: taken from the text's header lines.
  const Vorbereitet ohne = holen("Subject: Weiter\r\n\r\nFrom: Kunde <kunde@example.org>\r\nTO: chef@example.org,\r\n buha@example.org\r\n");
  EXPECT_EQ(wert(ohne, "EMPFAENGER"), "chef@example.org, buha@example.org");
  EXPECT_EQ(wert(ohne, "SENDER"), "Kunde <kunde@example.org>");
  // The forwarding rule takes the author's address, only when switched on.
  const std::string weiter = "From: chef@demo.example\r\nTo: buha@demo.example\r\nSubject: WG: Anfrage\r\n\r\n"
                             "-----Urspr\xfcngliche Nachricht-----\r\nVon: Kunde\r\nVon: Kunde [mailto:kunde@example.org]\r\n"
                             "Gesendet: Montag\r\n";
  EXPECT_EQ(wert(holen(weiter), "EMPFAENGER"), "buha@demo.example");
  konto("OUTLOOK-WEITERLEITUNG = \"J\"\r\n");
  EXPECT_EQ(wert(holen(weiter), "EMPFAENGER"), "kunde@example.org");
  EXPECT_EQ(wert(holen("From: chef@demo.example\r\nTo: buha@demo.example\r\nSubject: WG\r\n\r\nVon: Kunde <kunde2@example.org>\r\n"),
                 "EMPFAENGER"),
            "kunde2@example.org");
}

TEST_F(Vorbereitung, CheckMailsAreAnsweredAndTheirReturnDeletesOnlyACheckFile) {
  konto("TRANSFER-ABSENDER = \"watch@example.org\"\r\n");
  std::filesystem::create_directories(native("k/QX5/EMAIL/MSG"));
  const std::string pruef = "[EMAIL]\r\nEMPFAENGER = 'watch@example.org'\r\nBETREFF = 'QXWATCH-CheckMail'\r\nCheck-Datei = 'CHECK1.TXT'\r\n";
  // From a sender not accepted: stored only.
  holen("From: fremd@example.org\r\nTo: post@demo.example\r\nSubject: QXWATCH-CheckMail\r\n\r\n" + pruef);
  auto antworten = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/OUT"))) n += e.path().extension() == ".INI";
    return n;
  };
  EXPECT_EQ(antworten(), 0);
  const Vorbereitet v = holen("From: watch@example.org\r\nTo: post@demo.example\r\nSubject: QXWATCH-CheckMail\r\n\r\n" + pruef);
  EXPECT_NE(v.text.find("BETREFF = 'QXWATCH-CheckMail-Return'"), std::string::npos) << v.text;
  ASSERT_EQ(antworten(), 1);
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/OUT"))) {
    const std::string t = os::test::readFile(e.path().string());
    if (e.path().extension() == ".INI") {
      EXPECT_NE(t.find("QXWATCH-CheckMail-Return"), std::string::npos);
    } else {
      EXPECT_EQ(t.rfind("QXWATCH\r\n[EMAIL]", 0), 0u) << t;
    }
  }
  // The answers: a bare name deletes the check file of the MSG folder; a
  // path names no check file and deletes nothing.
  write("k/QX5/EMAIL/MSG/CHECK1.TXT", "16.12.2026 08:00:00");
  write("k/QX5/FIRMA1/WICHTIG.DBF", "daten");
  holen("From: watch@example.org\r\nTo: post@demo.example\r\nSubject: QXWATCH-CheckMail-Return\r\n\r\n"
        "[EMAIL]\r\nCheck-Datei = 'K:\\QX5\\FIRMA1\\WICHTIG.DBF'\r\n");
  EXPECT_TRUE(has("k/QX5/FIRMA1/WICHTIG.DBF"));
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Check-Datei K:\\QX5\\FIRMA1\\WICHTIG.DBF ist kein Dateiname"),
            std::string::npos);
  holen("From: watch@example.org\r\nTo: post@demo.example\r\nSubject: QXWATCH-CheckMail-Return\r\n\r\n"
        "[EMAIL]\r\nCheck-Datei = '../FIRMA1/WICHTIG.DBF'\r\n");
  EXPECT_TRUE(has("k/QX5/FIRMA1/WICHTIG.DBF"));
  holen("From: watch@example.org\r\nTo: post@demo.example\r\nSubject: QXWATCH-CheckMail-Return\r\n\r\n" + pruef);
  EXPECT_FALSE(has("k/QX5/EMAIL/MSG/CHECK1.TXT"));
}

TEST(MailTexte, HeaderFieldsAndFileNamesOfHeaderValues) {
  struct See {
    const char* block;
    const char* key;
    const char* key2;
    const char* wert;
  };
  const See see[] = {
      {"Subject: x\r\nTo: a@example.org,\r\n b@example.org\r\nCC: c", "TO: ", "", "a@example.org, b@example.org"},
      {"Hallo TO: mitten\r\n", "TO: ", "", ""},
      {"Von: =?iso-8859-1?Q?J=FCrgen?= <j@example.org>", "FROM: ", "VON:", "J\xfcrgen <j@example.org>"},
      {"", "TO: ", "", ""},
  };
  for (const See& s : see) EXPECT_EQ(QXSee_String(s.block, s.key, s.key2), s.wert) << s.block;
  struct Name {
    const char* wert;
    const char* name;
  };
  const Name namen[] = {
      {"application/pdf; name=\"Rechnung Nr. 12 (Kopie).pdf\"", "RECHNUNG_NR._12_KOPIE.PDF"},
      {"application/pdf; NAME='a b.pdf'", "A_B.PDF"},
      {"application/pdf; name=\t\"c.pdf\"", "C.PDF"},
      {"application/pdf", ""},
  };
  for (const Name& n : namen) EXPECT_EQ(QxInet_DateinamenErmitteln(n.wert), n.name) << n.wert;
}

}  // namespace
}  // namespace qx::monitor::email::test
