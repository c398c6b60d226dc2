// Sending mail: one mail built and delivered to a real SMTP server on
// loopback (python3-aiosmtpd, started by the test), the MIME structure
// read back by Python's email package, and the send run over an OUT folder.
#include "monitor/email/senden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/email/email.h"
#include "monitor/email/testserver/smtp_testutil.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/net/tls_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/fileops.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email::test {
namespace {

using monitor::test::MonitorInstallation;

class Senden : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    clock_.setAutoAdvance(true);
    versandPauseWert() = 0;
    for (const char* d : {"k/QX5/EMAIL/OUT", "k/QX5/EMAIL/MSG", "k/QX5/EMAIL/IN"})
      std::filesystem::create_directories(native(d));
    server_ = std::make_unique<SmtpServer>(native("smtp"));
    ASSERT_GT(server_->port(), 0);
    konten(server_->port());
  }
  void TearDown() override {
    // Every mail sent, as a current mail reader (Python's email package
    // with policy=default) takes it: no defect, a Message-ID of its own
    // under the sender's domain.
    if (server_)
      for (int n = 1; n <= server_->count(); ++n) {
        const std::string c = server_->check(n);
        EXPECT_NE(c.find("\nFehler: 0\n"), std::string::npos) << "mail " << n << ":\n" << c;
        const auto id = c.find("\nMessage-ID: <");
        const auto at = c.find('@', id);
        ASSERT_NE(id, std::string::npos) << "mail " << n << ":\n" << c;
        const std::string domain = c.substr(at + 1, c.find('>', at) - at - 1);
        EXPECT_NE(server_->envelope(n).rfind("@" + domain + "\n", server_->envelope(n).find('\n')), std::string::npos)
            << "mail " << n << ": " << domain << " / " << server_->envelope(n);
      }
    server_.reset();
    versandPauseWert() = 250;
    MonitorInstallation::TearDown();
  }
  void konten(int port, const std::string& extra = "") {
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "aUserDBI",
        INIRead("[EMAIL]\r\n[ADMIN]\r\nLOG-EREIGNIS-AKTIV = \"J\"\r\n[DEMO]\r\n"
                "SMTPSERVERNAME = \"127.0.0.1\"\r\nSMTPPORT = " + std::to_string(port) + "\r\n"
                "DEFAULT-SENDER = \"buchhaltung@demo.example\"\r\nSBNAMEN = \"J\"\r\n"
                "SMTP-TLS = \"AUS\"\r\n" + extra));  // the recorder speaks plain SMTP
    o_ = neuesEmail("DEMO", "", 1);
    ASSERT_FALSE(o_.isNil());
  }
  // A request in OUT: body first, request last.
  void anfrage(const std::string& name, const std::string& keys, const std::string& body = "Text\r\n") {
    write("k/QX5/EMAIL/OUT/" + name + ".TXT", body);
    write("k/QX5/EMAIL/OUT/" + name + ".INI", "[EMAIL]\r\n" + keys);
  }
  bool out(const std::string& f) { return has("k/QX5/EMAIL/OUT/" + f); }
  std::string fehler() { return log("QxMonitor_Fehler16.LOG"); }
  int lauf() { return sendeEmails(o_, "*.INI", "", false); }
  // A mail of one line to one recipient.
  static SendDaten einfach(const std::string& betreff, const std::string& sender = "buchhaltung@demo.example") {
    SendDaten d;
    d.empfaenger = Value("kunde@example.org");
    d.betreff = betreff;
    d.text = betreff;
    d.sender = sender;
    return d;
  }

  std::unique_ptr<SmtpServer> server_;
  Value mon_, o_;
};

TEST_F(Senden, AMailCarriesTextAndHtmlAlternativeAndItsRecipientsOnce) {
  write("c/QX5/TEMP/RECHNUNG.PDF", "%PDF-1.4 Rechnung");
  Value att = Value::array({Value("C:\\QX5\\TEMP\\RECHNUNG.PDF")});
  SendDaten d;
  d.empfaenger = Value::array({Value("kunde@example.org"), Value(" "), Value("<>"), Value("kunde@example.org")});
  d.cc = Value::array({Value("kunde@example.org"), Value("chef@example.org")});
  d.betreff = "Gr\x81\xe1" "e & Rechnung";
  d.text = "Zeile 1\nZeile <2> & \x84\r\n";
  d.sender = "buchhaltung@demo.example";
  d.senderName = " Buchhaltung ";
  d.bcc = Value("archiv@example.org;revision@example.org");
  d.lesebest = "JA";
  lang::PrivateScope scope;
  lang::declarePrivate("nAnzSend", Value(0));
  set(o_, "tfLogServerAktiv", Value(true));
  ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  EXPECT_EQ(lang::getVariable("nAnzSend").asDouble(), 4);  // To, CC and two BCC
  ASSERT_EQ(server_->count(), 1);
  EXPECT_EQ(server_->envelope(1),
            "buchhaltung@demo.example\nkunde@example.org\nchef@example.org\narchiv@example.org\nrevision@example.org\n");
  const std::string raw = server_->raw(1);
  EXPECT_EQ(raw.find("archiv@"), std::string::npos) << "BCC must not travel as a header";
  const std::string c = server_->check(1);
  // The display name is trimmed (the library may leave its quotes off a
  // single word).
  EXPECT_TRUE(c.find("From: \"Buchhaltung\" <buchhaltung@demo.example>\n") != std::string::npos ||
              c.find("From: Buchhaltung <buchhaltung@demo.example>\n") != std::string::npos)
      << c;
  EXPECT_NE(c.find("To: kunde@example.org\n"), std::string::npos) << c;
  EXPECT_NE(c.find("Cc: chef@example.org\n"), std::string::npos) << c;
  EXPECT_NE(c.find("Bcc: \n"), std::string::npos) << c;
  EXPECT_NE(c.find("Disposition-Notification-To: buchhaltung@demo.example\n"), std::string::npos) << c;
  EXPECT_NE(c.find("Subject: Gr\xc3\xbc\xc3\x9f" "e & Rechnung\n"), std::string::npos) << c;
  EXPECT_NE(c.find("Date ok: True"), std::string::npos) << c;
  EXPECT_NE(raw.find("Subject: =?UTF-8?B?"), std::string::npos) << raw;
  // mixed [ alternative [ plain, html ], attachment ]
  const std::string baum =
      "multipart/mixed\n"
      "  multipart/alternative\n"
      "    text/plain quoted-printable utf-8\n"
      "      | Zeile 1\n"
      "      | Zeile <2> & \xc3\xa4\n"
      "      | \n";
  EXPECT_NE(c.find(baum), std::string::npos) << c;
  EXPECT_NE(c.find("    text/html quoted-printable utf-8\n"), std::string::npos) << c;
  EXPECT_NE(c.find("Zeile &lt;2&gt; &amp; &auml;"), std::string::npos) << c;
  EXPECT_NE(c.find("  application/pdf base64  RECHNUNG.PDF\n    bytes 17\n"), std::string::npos) << c;
  const std::string sv = log("QxMonitor_DEMOServer16.LOG");
  EXPECT_NE(sv.find("(1) S: 250"), std::string::npos) << sv;
  EXPECT_NE(log("QxMonitor_DEMO16.LOG").find("E-Mail versendet --> Verbindung getrennt"), std::string::npos);
  EXPECT_NE(log("QxMonitor_PostAus16.LOG").find("kunde@example.org Gr\x81\xe1" "e & Rechnung von buchhaltung@demo.example"),
            std::string::npos);
}

// The request's texts are in code page 850: subject, body, the sender's
// name and the attachment's name reach a mail reader as written.
TEST_F(Senden, TextsOfTheRequestsCodePageArriveAsTheirLabelsSay) {
  write("c/QX5/TEMP/R.PDF", "%PDF-1.4");
  std::error_code ec;
  ASSERT_TRUE(os::copyFile("C:\\QX5\\TEMP\\R.PDF", "C:\\QX5\\TEMP\\Rechnung M\x84rz.pdf", true, ec));
  Value att = Value::array({Value("C:\\QX5\\TEMP\\Rechnung M\x84rz.pdf")});
  SendDaten d;
  d.empfaenger = Value("kunde@example.org");
  // Long enough for several encoded words, each cut between characters.
  d.betreff = "\x9a" "bersicht M\x84rz, Gr\x81\xe1" "e " + std::string(30, '\x94');
  d.text = "Sch\x94ne Gr\x81\xe1" "e\r\n";
  d.sender = "buchhaltung@demo.example";
  d.senderName = "M\x81ller";
  ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  const std::string c = server_->check(1);
  std::string oe;
  for (int i = 0; i < 30; ++i) oe += "\xc3\xb6";
  EXPECT_NE(c.find("Subject: \xc3\x9c" "bersicht M\xc3\xa4rz, Gr\xc3\xbc\xc3\x9f" "e " + oe + "\n"), std::string::npos) << c;
  EXPECT_NE(c.find("From: M\xc3\xbcller <buchhaltung@demo.example>\n"), std::string::npos) << c;
  EXPECT_NE(c.find("    text/plain quoted-printable utf-8\n      | Sch\xc3\xb6ne Gr\xc3\xbc\xc3\x9f" "e\n"), std::string::npos) << c;
  EXPECT_NE(c.find("text/html quoted-printable utf-8\n"), std::string::npos) << c;
  EXPECT_NE(c.find("application/pdf base64  Rechnung M\xc3\xa4rz.pdf\n"), std::string::npos) << c;
  // Every header line is ASCII.
  const std::string raw = server_->raw(1);
  const std::string kopf = raw.substr(0, raw.find("\r\n\r\n"));
  for (unsigned char ch : kopf) EXPECT_LT(ch, 0x80) << kopf;
}

// TLS against real servers on loopback (aiosmtpd with a self-signed
// certificate): the login goes only over TLS, to a server whose
// certificate the account's CA file vouches for; a server that offers no
// STARTTLS gets no login, and the log says why.
TEST_F(Senden, TheLoginGoesOnlyOverTlsToATrustedServer) {
  const std::string cert = net::testing::testZertifikat(native("c/QX5/TEMP/TLS"));
  ASSERT_FALSE(cert.empty());
  const std::string ca = "TLS-CA-DATEI = \"C:\\QX5\\TEMP\\TLS\\cert.pem\"\r\n";
  auto senden = [&](const std::string& betreff) {
    SendDaten d;
    d.empfaenger = Value("kunde@example.org");
    d.betreff = betreff;
    d.text = "Text";
    d.sender = "buchhaltung@demo.example";
    Value att = Value::newArray();
    return SMTPSend(o_, d, att);
  };
  auto konto = [&](int port, const std::string& extra) {
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "aUserDBI",
        INIRead("[EMAIL]\r\n[ADMIN]\r\nLOG-EREIGNIS-AKTIV = \"J\"\r\n[DEMO]\r\nSMTPSERVERNAME = \"127.0.0.1\"\r\n"
                "SMTPPORT = " + std::to_string(port) + "\r\nSMTPUSER = \"buha\"\r\nSMTPPASSWORD = \"Geheim-4711\"\r\n" +
                "DEFAULT-SENDER = \"buchhaltung@demo.example\"\r\n" + extra));
    o_ = neuesEmail("DEMO", "", 1);
  };
  // STARTTLS required (the default where a login goes), a trusted server.
  SmtpServer starttls(native("tls1"), "buha", "Geheim-4711", "starttls", cert);
  ASSERT_GT(starttls.port(), 0);
  konto(starttls.port(), ca);
  EXPECT_EQ(senden("eins"), 0) << fehler();
  EXPECT_EQ(starttls.count(), 1);
  EXPECT_EQ(starttls.anmeldungen(), "tls\n");
  // The same server without the CA file: the system's store does not know
  // the certificate, nothing goes.
  konto(starttls.port(), "");
  EXPECT_EQ(senden("zwei"), 1);
  EXPECT_EQ(starttls.count(), 1);
  EXPECT_NE(fehler().find("Anmeldung Fehlgeschlagen: Das Zertifikat des Servers ist nicht vertrauensw\x81rdig"),
            std::string::npos)
      << fehler();
  // Implicit TLS, chosen by the account.
  SmtpServer implizit(native("tls2"), "buha", "Geheim-4711", "implicit", cert);
  ASSERT_GT(implizit.port(), 0);
  konto(implizit.port(), ca + "SMTP-TLS = \"TLS\"\r\n");
  EXPECT_EQ(senden("drei"), 0) << fehler();
  EXPECT_EQ(implizit.count(), 1);
  EXPECT_EQ(implizit.anmeldungen(), "tls\n");
  // A server that offers no STARTTLS (or whose offer was stripped on the
  // way) would take the login in the clear: it never gets one.
  SmtpServer klar(native("tls3"), "buha", "Geheim-4711");
  ASSERT_GT(klar.port(), 0);
  konto(klar.port(), ca);
  EXPECT_EQ(senden("vier"), 1);
  EXPECT_EQ(klar.count(), 0);
  EXPECT_EQ(klar.anmeldungen(), "") << "no login reached the server";
  EXPECT_NE(fehler().find("Anmeldung Fehlgeschlagen: Der Server bietet kein STARTTLS an"), std::string::npos) << fehler();
  // Only "AUS" sends it plain, as the account says.
  konto(klar.port(), "SMTP-TLS = \"AUS\"\r\n");
  EXPECT_EQ(senden("fuenf"), 0) << fehler();
  EXPECT_EQ(klar.anmeldungen(), "plain\n");
}

// Display names of any characters arrive whole (quoted and escaped as the
// header needs), every mail has a Message-ID of its own under the sender's
// domain, and text attachments say their charset, their bytes unchanged.
TEST_F(Senden, DisplayNamesMessageIdsAndTextAttachmentsAsAMailReaderSeesThem) {
  write("c/QX5/TEMP/DOS.TXT", "Gr\x81\xe1" "e aus dem Programm\r\n");  // code page 850
  write("c/QX5/TEMP/UTF.TXT", "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\r\n");
  write("c/QX5/TEMP/KLAR.TXT", "Hallo\r\n");
  struct Fall {
    const char* name;  // as the request gives it, code page 850
    const char* anzeige;  // the display name a reader shows, UTF-8
  };
  const Fall faelle[] = {
      {"Buchhaltung \"Nord\"", "Buchhaltung \"Nord\""},
      {"M\x81ller, Hans", "M\xc3\xbcller, Hans"},
      {"\"Chef\" \\ Vertretung", "\"Chef\" \\ Vertretung"},
      {"\x8e" "rger \"mit\" <Kunden>", "\xc3\x84rger \"mit\" <Kunden>"},
  };
  int n = 0;
  for (const Fall& f : faelle) {
    SendDaten d = einfach("Name");
    d.senderName = f.name;
    Value att = Value::array({Value("C:\\QX5\\TEMP\\DOS.TXT"), Value("C:\\QX5\\TEMP\\UTF.TXT"), Value("C:\\QX5\\TEMP\\KLAR.TXT")});
    ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
    const std::string c = server_->check(++n);
    EXPECT_NE(c.find(std::string("\nAbsender-Name: ") + f.anzeige + "\n"), std::string::npos) << f.anzeige << "\n" << c;
    EXPECT_NE(c.find("\nAbsender-Adresse: buchhaltung@demo.example\n"), std::string::npos) << c;
    EXPECT_NE(c.find("@demo.example>\n"), std::string::npos) << c;
    EXPECT_NE(c.find("  text/plain quoted-printable ibm850 DOS.TXT\n    | Gr\xc3\xbc\xc3\x9f" "e aus dem Programm\n"),
              std::string::npos)
        << c;
    EXPECT_NE(c.find("  text/plain quoted-printable utf-8 UTF.TXT\n    | Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac\n"), std::string::npos)
        << c;
    EXPECT_NE(c.find("  text/plain quoted-printable us-ascii KLAR.TXT\n"), std::string::npos) << c;
  }
  // Each mail its own Message-ID.
  auto id = [&](int k) {
    const std::string c = server_->check(k);
    const auto p = c.find("\nMessage-ID: ");
    return c.substr(p, c.find('\n', p + 1) - p);
  };
  EXPECT_NE(id(1), id(2));
}

// With the server log on, the login stays out of it: a server that offers
// AUTH LOGIN alone gets the user and the password in base64 on lines of
// their own, which the log masks like the AUTH line.
TEST_F(Senden, TheServerLogHoldsNoFormOfThePassword) {
  const std::string cert = net::testing::testZertifikat(native("c/QX5/TEMP/TLS"));
  ASSERT_FALSE(cert.empty());
  SmtpServer login(native("login"), "buha", "Geheim-4711", "starttls", cert, "login");
  ASSERT_GT(login.port(), 0);
  mon_ = newMonitor();
  setPublic("oQxMonitor", mon_);
  set(mon_, "aUserDBI",
      INIRead("[EMAIL]\r\n[ADMIN]\r\nLOG-SERVER-AKTIV = \"J\"\r\n[DEMO]\r\nSMTPSERVERNAME = \"127.0.0.1\"\r\n"
              "SMTPPORT = " + std::to_string(login.port()) + "\r\nSMTPUSER = \"buha\"\r\nSMTPPASSWORD = \"Geheim-4711\"\r\n"
              "DEFAULT-SENDER = \"buchhaltung@demo.example\"\r\nTLS-CA-DATEI = \"C:\\QX5\\TEMP\\TLS\\cert.pem\"\r\n"));
  o_ = neuesEmail("DEMO", "", 1);
  SendDaten d = einfach("Anmeldung");
  Value att = Value::newArray();
  ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  EXPECT_EQ(login.anmeldungen(), "tls\n");
  const std::string sv = log("QxMonitor_DEMOServer16.LOG");
  EXPECT_NE(sv.find("C: AUTH ***"), std::string::npos) << sv;
  EXPECT_NE(sv.find("S: 235"), std::string::npos) << "the log goes on after the login: " << sv;
  EXPECT_EQ(sv.find("Geheim-4711"), std::string::npos) << sv;
  for (const std::string& form : base64Formen("Geheim-4711")) EXPECT_EQ(sv.find(form), std::string::npos) << form << "\n" << sv;
}

TEST_F(Senden, AnHtmlBodySendsItsPicturesAsRelatedPartsOnce) {
  std::filesystem::create_directories(native("c/QX5/TEMP/HTML"));
  write("c/QX5/TEMP/HTML/QXBODYTEXT.HTML",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><html><body><p>Hallo</p><img src=\"LOGO.PNG\"></body></html>");
  write("c/QX5/TEMP/HTML/LOGO.PNG", std::string("\x89PNG\r\n\x1a\n", 8) + "bild");
  Value att = Value::array({Value("C:\\QX5\\TEMP\\HTML\\LOGO.PNG")});
  SendDaten d;
  d.empfaenger = Value("kunde@example.org");
  d.betreff = "Logo";
  d.text = "Hallo";
  d.sender = "buchhaltung@demo.example";
  d.htmlDir = "C:\\QX5\\TEMP\\HTML";
  ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  EXPECT_TRUE(att.arr().items.empty()) << "the picture left the attachment list";
  const std::string c = server_->check(1);
  EXPECT_EQ(c.find("multipart/mixed"), std::string::npos) << c;
  EXPECT_NE(c.find("  multipart/related\n    text/html quoted-printable utf-8\n"), std::string::npos) << c;
  const std::string kopf = "    image/png base64   <";
  const auto cid = c.find(kopf);
  ASSERT_NE(cid, std::string::npos) << c;
  const std::string id = c.substr(cid + kopf.size(), c.find('>', cid) - cid - kopf.size());
  EXPECT_NE(c.find("src=\"cid:" + id + "\""), std::string::npos) << c;
  EXPECT_EQ(d.lesebest, "N");
  EXPECT_NE(c.find("Disposition-Notification-To: \n"), std::string::npos) << "no receipt asked";
}

TEST_F(Senden, RefusalsAreLoggedAndGiveOne) {
  SendDaten d;
  d.empfaenger = Value("kunde@example.org");
  d.betreff = "x";
  d.text = "x";
  Value att = Value::newArray();
  EXPECT_EQ(SMTPSend(o_, d, att), 1);  // no sender
  EXPECT_NE(fehler().find(" Betreff/Empf\x84nger oder Text fehlt"), std::string::npos);
  d.sender = "a@demo.example";
  set(o_, "nEinstellungenEmailGroesse", Value(10));
  write("c/QX5/TEMP/GROSS.TXT", std::string(20, 'x'));
  att = Value::array({Value("C:\\QX5\\TEMP\\GROSS.TXT")});
  EXPECT_EQ(SMTPSend(o_, d, att), 1);
  EXPECT_NE(fehler().find(" Email zu gross"), std::string::npos);
  set(o_, "nEinstellungenEmailGroesse", Value(0));
  att = Value::array({Value("C:\\QX5\\TEMP\\FEHLT.TXT")});
  EXPECT_EQ(SMTPSend(o_, d, att), 1);
  EXPECT_NE(fehler().find(" Attachment FEHLT.TXT konnte nicht verarbeitet werden"), std::string::npos);
  att = Value::newArray();
  server_.reset();  // nobody listens any more
  EXPECT_EQ(SMTPSend(o_, d, att), 1);
  EXPECT_NE(fehler().find(" Anmeldung Fehlgeschlagen"), std::string::npos) << fehler();
  EXPECT_NE(text(o_, "cLetzterFehler").find(" Anmeldung Fehlgeschlagen"), std::string::npos);
}

// An address with letters beyond ASCII: the domain goes in its IDNA form
// into the envelope and the headers (every header line ASCII, as Python's
// email with policy=default reads it); a local part beyond ASCII goes only
// to a server that offers SMTPUTF8, else the mail is refused with the
// address named; a domain without an IDNA form refuses the mail.
TEST_F(Senden, AnUmlautDomainGoesInItsIdnaFormAndAnUmlautLocalPartOnlyWithSmtpUtf8) {
  lang::PrivateScope scope;
  lang::declarePrivate("nAnzSend", Value(0));
  Value att = Value::newArray();
  SendDaten d = einfach("Umlaute");
  d.empfaenger = Value("kunde@m\x81ller.example");
  d.cc = Value::array({Value("Chef <chef@b\x84r.example>")});
  ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  ASSERT_EQ(server_->count(), 1);
  EXPECT_EQ(server_->envelope(1), "buchhaltung@demo.example\nkunde@xn--mller-kva.example\nchef@xn--br-via.example\n");
  const std::string c = server_->check(1);
  EXPECT_NE(c.find("To: kunde@xn--mller-kva.example\n"), std::string::npos) << c;
  EXPECT_NE(c.find("Cc: chef@xn--br-via.example\n"), std::string::npos) << c;
  const std::string raw = server_->raw(1);
  const std::string kopf = raw.substr(0, raw.find("\r\n\r\n"));
  for (unsigned char ch : kopf) EXPECT_LT(ch, 0x80) << kopf;
  // the local part to a server that offers no SMTPUTF8: nothing goes out
  ::setenv("SMTP_RECORDER_SMTPUTF8", "0", 1);
  SmtpServer ohne(native("ohneutf8"));
  ::unsetenv("SMTP_RECORDER_SMTPUTF8");
  ASSERT_GT(ohne.port(), 0);
  konten(ohne.port());
  d = einfach("Lokal");
  d.empfaenger = Value("j\x81rgen@example.org");
  EXPECT_EQ(SMTPSend(o_, d, att), 1);
  EXPECT_EQ(ohne.count(), 0);
  EXPECT_NE(fehler().find("Adresse j\x81rgen@example.org: der Server bietet kein SMTPUTF8"), std::string::npos) << fehler();
  // a domain that has no IDNA form ("\xAF" is a guillemet)
  d = einfach("Falsch");
  d.empfaenger = Value("kunde@m\x81ller\xAF.example");
  EXPECT_EQ(SMTPSend(o_, d, att), 1);
  EXPECT_EQ(ohne.count(), 0);
  EXPECT_NE(fehler().find("Adresse kunde@m\x81ller\xAF.example: Domain ung\x81ltig"), std::string::npos) << fehler();
  // a server that offers SMTPUTF8 takes the local part as UTF-8
  SmtpServer utf8(native("smtputf8"));
  ASSERT_GT(utf8.port(), 0);
  konten(utf8.port());
  d = einfach("Lokal");
  d.empfaenger = Value("j\x81rgen@m\x81ller.example");
  set(o_, "tfLogServerAktiv", Value(true));
  ASSERT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  ASSERT_EQ(utf8.count(), 1);
  EXPECT_EQ(utf8.envelope(1), "buchhaltung@demo.example\nj\xC3\xBCrgen@xn--mller-kva.example\n");
  EXPECT_NE(log("QxMonitor_DEMOServer16.LOG").find("SMTPUTF8"), std::string::npos);
}

// The address texts as the mail carries them.
TEST(EmailAdressen, AddressesGoInUtf8WithTheDomainInItsIdnaForm) {
  const struct {
    const char *in, *out;
    bool lokal, gut;
  } faelle[] = {{"kunde@example.org", "kunde@example.org", false, true},
                {"kunde@M\x9aNCHEN.example", "kunde@xn--mnchen-3ya.example", false, true},
                {"Anna M\x81ller <anna@m\x81ller.example>", "Anna M\xC3\xBCller <anna@xn--mller-kva.example>", false, true},
                {"j\x81rgen@example.org", "j\xC3\xBCrgen@example.org", true, true},
                {"kein Adresse", "kein Adresse", false, true},
                {"a@b\xAF.example", "", false, false}};
  for (const auto& f : faelle) {
    std::string aus, fehler;
    bool lokal = false;
    EXPECT_EQ(versandAdresse(f.in, aus, lokal, fehler), f.gut) << f.in;
    if (f.gut) {
      EXPECT_EQ(aus, f.out) << f.in;
    }
    EXPECT_EQ(lokal, f.lokal) << f.in;
    EXPECT_EQ(fehler.empty(), f.gut) << f.in << fehler;
  }
}

// A domain whose labels a resolver cannot take is refused before anything
// goes to the server: each label at most 63 octets, no hyphen at either
// end, none empty, an A-label one that IDNA 2008 makes (it decodes and
// encodes back to itself; "xn--n3h" is a snowman, which IDNA 2008
// disallows).  Good names, A-labels and address literals go.
TEST_F(Senden, ADomainWithAnInvalidLabelIsRefusedBeforeTheServer) {
  const std::string lang63(63, 'a'), lang64(64, 'a');
  const struct {
    std::string in, out;
  } faelle[] = {
      {"kunde@xn--zzzz-.example", ""},
      {"kunde@xn--.example", ""},
      {"kunde@-bad-.example", ""},
      {"kunde@bad-.example", ""},
      {"kunde@" + lang64 + ".example", ""},
      {"kunde@xn--n3h.example", ""},
      {"kunde@demo..example", ""},
      {"kunde@demo.example.", ""},
      {"kunde@.demo.example", ""},
      {"Kunde <kunde@xn--zzzz-.example>", ""},
      {"kunde@" + lang63 + ".example", "kunde@" + lang63 + ".example"},
      {"kunde@xn--mller-kva.example", "kunde@xn--mller-kva.example"},
      {"kunde@XN--MLLER-KVA.example", "kunde@XN--MLLER-KVA.example"},
      {"kunde@m\x81ller.example", "kunde@xn--mller-kva.example"},
      {"kunde@a-b.example", "kunde@a-b.example"},
      {"kunde@[192.0.2.1]", "kunde@[192.0.2.1]"},
  };
  SendDaten d = einfach("Domain");
  Value att = Value::newArray();
  int gesendet = 0;
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.in);
    std::string aus, warum;
    bool lokal = false;
    const bool gut = !f.out.empty();
    EXPECT_EQ(versandAdresse(f.in, aus, lokal, warum), gut);
    if (gut) {
      EXPECT_EQ(aus, f.out);
      continue;
    }
    EXPECT_NE(warum.find("Adresse " + f.in + ": Domain ung\x81ltig ("), std::string::npos) << warum;
    d.empfaenger = Value(f.in);
    EXPECT_EQ(SMTPSend(o_, d, att), 1);
    EXPECT_EQ(server_->count(), gesendet) << "nothing went to the server";
    EXPECT_NE(fehler().find(warum), std::string::npos) << fehler();
  }
  // a good one still goes
  d.empfaenger = Value("kunde@xn--mller-kva.example");
  EXPECT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  EXPECT_EQ(server_->count(), ++gesendet);
}

// A failure is reported at the step where it happened: a refused
// connection or login as the login's failure, before anything of the mail
// went out; a refusal of the mail once logged in as the send's.
TEST_F(Senden, AFailureIsReportedAtItsStep) {
  SmtpServer mitLogin(native("smtp3"), "anna", "geheim");
  ASSERT_GT(mitLogin.port(), 0);
  struct Fall {
    const char* was;
    std::string konto;  // extra keys of the account; the port stays the recorder's unless given
    Value empfaenger;
    const char* erwartet;  // the line of the error list
    const char* nicht;     // a line that must not come
  };
  const std::string login = "SMTPUSER = \"anna\"\r\n";
  const Fall faelle[] = {
      {"wrong password", login + "SMTPPASSWORD = \"falsch\"\r\n", Value("kunde@example.org"),
       " Anmeldung Fehlgeschlagen: ", "Versandfehler"},
      {"nobody listens", "", Value("kunde@example.org"), " Anmeldung Fehlgeschlagen: ", "Versandfehler"},
      {"nobody listens, no recipient", "", Value("<>"), " Anmeldung Fehlgeschlagen: ", "Versandfehler"},
      {"recipient refused", login + "SMTPPASSWORD = \"geheim\"\r\n",
       Value::array({Value("kunde@example.org"), Value("abgelehnt@example.org")}),
       "Versandfehler --> ABBRUCH Failed sending data to the peer (RCPT failed: 550)", "Anmeldung Fehlgeschlagen"},
      {"no recipient", login + "SMTPPASSWORD = \"geheim\"\r\n", Value("<>"), "Versandfehler --> ABBRUCH no recipient",
       "Anmeldung Fehlgeschlagen"},
  };
  int frei = 0;
  {
    SmtpServer kurz(native("smtp4"));
    frei = kurz.port();  // a port nobody listens on once the server is gone
  }
  for (const Fall& f : faelle) {
    const bool niemand = std::string(f.was).rfind("nobody", 0) == 0;
    konten(niemand ? frei : mitLogin.port(), f.konto);
    SendDaten d;
    d.empfaenger = f.empfaenger;
    d.betreff = "x";
    d.text = "x";
    d.sender = "a@demo.example";
    Value att = Value::newArray();
    const std::size_t vorher = fehler().size(), ereignisse = log("QxMonitor_DEMO16.LOG").size();
    EXPECT_EQ(SMTPSend(o_, d, att), 1) << f.was;
    const std::string neu = fehler().substr(vorher);
    EXPECT_NE(neu.find(f.erwartet), std::string::npos) << f.was << ": " << neu;
    EXPECT_EQ(neu.find(f.nicht), std::string::npos) << f.was << ": " << neu;
    EXPECT_EQ(log("QxMonitor_DEMO16.LOG").substr(ereignisse).find("E-Mail versendet"), std::string::npos) << f.was;
  }
  EXPECT_EQ(mitLogin.count(), 0);
}

TEST_F(Senden, TheLoginUsesTheRequestsPasswordBeforeTheAccounts) {
  SmtpServer mitLogin(native("smtp2"), "anna", "geheim");
  ASSERT_GT(mitLogin.port(), 0);
  setPublic("cp_para", Value("PASSKONVERT=ON"));
  konten(mitLogin.port(), "SMTPUSER = \"anna\"\r\nSMTPPASSWORD = \"falsch\"\r\n");
  SendDaten d = einfach("x", "a@demo.example");
  Value att = Value::newArray();
  EXPECT_EQ(SMTPSend(o_, d, att), 1);
  EXPECT_EQ(mitLogin.count(), 0);
  d.passwort = "..\\" + lang::eval("qxkonvert('geheim', 1)").text();
  EXPECT_EQ(SMTPSend(o_, d, att), 0) << fehler();
  EXPECT_EQ(mitLogin.count(), 1);
  EXPECT_EQ(log("QxMonitor_DEMO16.LOG").find("geheim"), std::string::npos);
}

// An account whose logins read "PW" logs in with each clerk's own login
// from the user table: a pass for every clerk of the account, in the
// table's order (another account's clerk is passed by).  A user table
// without the mail fields leaves the account's own "PW", which the server
// refuses.
TEST_F(Senden, APwAccountSendsWithTheLoginsOfItsClerks) {
  SmtpServer mitLogin(native("smtp2"), "bert", "geheim2");
  ASSERT_GT(mitLogin.port(), 0);
  lang::eval("AADD(aINIQxDateien, {'QXPW', 'DATEI=\"QXPW.DBF\"', 'ALIAS=\"PW\"', 'DIR=\"\\QX5\\\"'})");
  const std::string pw = "USER = \"PW\"\r\nPASSWORD = \"PW\"\r\nSMTPUSER = \"PW\"\r\nSMTPPASSWORD = \"PW\"\r\n";
  auto benutzer = [this](const std::vector<table::FieldDef>& felder,
                     const std::vector<std::vector<std::string>>& zeilen) {
    table::closeAll();
    std::filesystem::remove(native("k/QX5/QXPW.DBF"));
    table::createTable("K:\\QX5\\QXPW.DBF", felder);
    table::WorkArea* a = table::useArea(true, "", "K:\\QX5\\QXPW.DBF", "MKPW", false);
    for (const auto& z : zeilen) {
      a->append();
      for (std::size_t i = 0; i < z.size(); ++i) a->put(felder[i].name, Value(z[i]));
      a->unlock();
    }
    table::closeArea();
  };

  benutzer({{"SBNR", 'C', 3, 0}, {"NAME", 'C', 20, 0}}, {{"001", "Anna"}});
  konten(mitLogin.port(), pw);
  ASSERT_TRUE(wahr(o_, "tfPWKonto"));
  anfrage("A1", "SENDER = \"a@demo.example\"\r\nEMPFAENGER = \"eins@example.org\"\r\nBETREFF = \"Eins\"\r\n");
  lauf();
  EXPECT_EQ(mitLogin.count(), 0);
  EXPECT_TRUE(out("A1.INI"));

  const std::vector<table::FieldDef> mail = {{"SBNR", 'C', 3, 0},      {"EMAILKONTO", 'C', 20, 0},
                                             {"EMAILUSER", 'C', 40, 0}, {"EMAILPW", 'C', 40, 0},
                                             {"BCCEMAIL", 'C', 60, 0},  {"BCCUSER", 'C', 40, 0},
                                             {"BCCPW", 'C', 40, 0}};
  benutzer(mail, {{"001", "DEMO", "anna", "falsch", "", "", ""},
                  {"002", "ANDERS", "bert", "geheim2", "", "", ""},
                  {"003", "DEMO", "bert", "geheim2", "kopie@demo.example", "carl", "bcc"}});
  konten(mitLogin.port(), pw);
  lauf();
  EXPECT_EQ(mitLogin.count(), 1) << fehler();
  EXPECT_FALSE(out("A1.INI")) << "sent in the pass of clerk 003, after anna's login was refused";
  // The last clerk's login stays in the account's data.
  const Value d = get(o_, "aSMTPDaten");
  EXPECT_EQ(d.arr().items[1].text(), "bert");
  EXPECT_EQ(d.arr().items[2].text(), "geheim2");
  EXPECT_EQ(log("QxMonitor_DEMO16.LOG").find("geheim2"), std::string::npos) << "no password in the log";
}

// ---- the send run ---------------------------------------------------------------

TEST_F(Senden, ARunSendsWhatItCanAndRecordsTheFailure) {
  anfrage("A1", "SENDER = \"a@demo.example\"\r\nEMPFAENGER = \"eins@example.org\"\r\nBETREFF = \"Eins\"\r\n");
  anfrage("A2", "SENDER = \"a@demo.example\"\r\nBETREFF = \"ohne Empfaenger\"\r\n");
  anfrage("A3", "EMPFAENGER = {\"drei@example.org\"}\r\nBETREFF = \"Drei\"\r\nVERSENDET-DAT = \"ON\"\r\n",
          "Zeile<\\>zwei\n");
  write("k/QX5/EMAIL/OUT/ALT.INI", "[ANDERES]\r\nEMPFAENGER = \"x@example.org\"\r\n");
  lauf();
  ASSERT_EQ(server_->count(), 2) << fehler();
  EXPECT_FALSE(out("A1.INI"));
  EXPECT_FALSE(out("A1.TXT"));
  EXPECT_FALSE(out("A1.OK"));
  EXPECT_TRUE(out("A2.INI"));
  const std::string fff = read("k/QX5/EMAIL/OUT/A2.FFF");
  EXPECT_NE(fff.find(" Betreff/Empf\x84nger oder Text fehlt"), std::string::npos) << fff;
  EXPECT_NE(fff.find("\r\n\r\nANZAHL-VERSUCHE  1  20261216/"), std::string::npos) << fff;
  EXPECT_TRUE(out("ALT.INI")) << "a request without [EMAIL] stays untouched";
  // The sender of a request without one is the account's default sender.
  EXPECT_EQ(server_->envelope(2), "buchhaltung@demo.example\ndrei@example.org\n");
  EXPECT_NE(server_->check(2).find("| Zeile//zwei"), std::string::npos);
  const std::string end = read("k/QX5/EMAIL/OUT/A3.END");
  EXPECT_NE(end.find("VERSDAT"), std::string::npos);
  EXPECT_NE(end.find("\"20261216\""), std::string::npos) << end;
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_EmailSend: DEMO (1) 2 Email's gesendet"), std::string::npos);
}

// The message box of the clerks is a later part of the monitor: where it
// is missing the test listens in its place.
std::vector<std::string>& nachrichten() {
  static std::vector<std::string> n;
  return n;
}
Value nachrichtAufnehmen(lang::Args& a) {
  nachrichten().push_back(a[1].text() + ":" + a[2].text());
  return Value(0);
}

TEST_F(Senden, TheEleventhFailureGivesUpAndTellsTheClerk) {
  const bool eigene = !lang::isFunction("QxWait_writeMsg");
  if (eigene) lang::registerFunction("QxWait_writeMsg", nachrichtAufnehmen, "QXVYKMONITOR");
  nachrichten().clear();
  server_.reset();
  anfrage("F1", "SENDER = \"a@demo.example\"\r\nEMPFAENGER = {\"x@example.org\",\"y@example.org\"}\r\n"
                "BETREFF = \"Mahnung\"\r\nKUERZEL-SENDER = \"007\"\r\n");
  for (int i = 1; i <= 10; ++i) {
    lauf();
    ASSERT_TRUE(out("F1.INI"));
    const std::string fff = read("k/QX5/EMAIL/OUT/F1.FFF");
    char want[32];
    std::snprintf(want, sizeof want, "ANZAHL-VERSUCHE%3d  ", i);
    EXPECT_NE(fff.find(want), std::string::npos) << fff;
  }
  if (eigene) {
    EXPECT_TRUE(nachrichten().empty());
  }
  lauf();
  EXPECT_FALSE(out("F1.INI"));
  EXPECT_FALSE(out("F1.TXT"));
  EXPECT_FALSE(out("F1.FFF"));
  EXPECT_NE(read("k/QX5/EMAIL/MSG/F1.FFF").find("ANZAHL-VERSUCHE 10  "), std::string::npos);
  if (eigene) {
    ASSERT_EQ(nachrichten().size(), 1u);
    EXPECT_EQ(nachrichten()[0], "007:E-Mail konnte nicht versendet werden !\r\nx@example.org  Mahnung");
  }
}

TEST_F(Senden, AFreshMarkerOrAnotherSenderHoldsTheRequestBack) {
  anfrage("M1", "EMPFAENGER = \"m@example.org\"\r\nSENDER = \"Lager@demo.example\"\r\n");
  write("k/QX5/EMAIL/OUT/M1.OK", "ok");
  std::error_code ec;
  // A marker counts by its age alone (at any time of day, also when it was
  // written before midnight), and one from a clock a little ahead is fresh.
  os::setLastWriteTime("K:\\QX5\\EMAIL\\OUT\\M1.OK", std::chrono::system_clock::now() + std::chrono::seconds(300), ec);
  lauf();
  EXPECT_EQ(server_->count(), 0);
  os::setLastWriteTime("K:\\QX5\\EMAIL\\OUT\\M1.OK", std::chrono::system_clock::now() - std::chrono::seconds(599), ec);
  lauf();
  EXPECT_EQ(server_->count(), 0);
  EXPECT_TRUE(out("M1.OK"));
  sendeEmails(o_, "*.INI", "buchhaltung", false);
  os::setLastWriteTime("K:\\QX5\\EMAIL\\OUT\\M1.OK", std::chrono::system_clock::now() - std::chrono::seconds(601), ec);
  sendeEmails(o_, "*.INI", "buchhaltung", false);
  EXPECT_EQ(server_->count(), 0) << "another sender";
  sendeEmails(o_, "*.INI", "LAGER", false);
  EXPECT_EQ(server_->count(), 1);
  EXPECT_FALSE(out("M1.OK"));
  EXPECT_FALSE(out("M1.INI"));
}

// State files written in another case (a copy from another machine) count
// as the run's own: a fresh marker holds the request back, and a failure
// record goes on counting its attempts.
TEST_F(Senden, StateFilesInAnotherCaseCount) {
  anfrage("M2", "EMPFAENGER = \"m@example.org\"\r\nSENDER = \"a@demo.example\"\r\n");
  write("k/QX5/EMAIL/OUT/m2.ok", "ok");
  lauf();
  EXPECT_EQ(server_->count(), 0);
  EXPECT_TRUE(out("M2.INI"));
  std::filesystem::remove(native("k/QX5/EMAIL/OUT/m2.ok"));
  anfrage("F2", "SENDER = \"a@demo.example\"\r\nBETREFF = \"ohne Empfaenger\"\r\n");
  write("k/QX5/EMAIL/OUT/f2.fff", "alt\r\n\r\nANZAHL-VERSUCHE  4  20261215/08:00");
  lauf();
  EXPECT_EQ(server_->count(), 1);
  EXPECT_NE(read("k/QX5/EMAIL/OUT/f2.fff").find("ANZAHL-VERSUCHE  5  "), std::string::npos);
  EXPECT_FALSE(out("F2.FFF")) << "no second failure record beside it";
}

TEST_F(Senden, TheRecipientLimitHoldsTheRestOfThePassBack) {
  konten(server_->port());
  set(o_, "nEinstellungenSendMaxAnz", Value(2));
  for (const char* n : {"R1", "R2", "R3"}) anfrage(n, "EMPFAENGER = \"r@example.org\"\r\n");
  lauf();
  EXPECT_EQ(server_->count(), 2);
  EXPECT_TRUE(out("R3.INI"));
  EXPECT_FALSE(out("R3.FFF")) << "no attempt counted";
  EXPECT_NE(log("QxMonitor_DEMO16.LOG").find("maximale Anzahl pro Senden erreicht"), std::string::npos);
  lauf();
  EXPECT_EQ(server_->count(), 3);
}

TEST_F(Senden, ListedAttachmentsOfTheCopyBaseAreSentUnderTheirNames) {
  int n = 0;
  EXPECT_EQ(QXMAIL_FCREATE(n, "K:\\QX5\\EMAIL\\MSG\\", "0815", "Rechnung 1.pdf", "%PDF eins"), "E0815.1");
  EXPECT_EQ(QXMAIL_FCREATE(n, "K:\\QX5\\EMAIL\\MSG\\", "0815", "..\\..\\boese.txt", "nein"), "E0815.2");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(read("k/QX5/EMAIL/MSG/E0815.ATT"),
            "[E0815.1]\r\nName = 'Rechnung 1.pdf'\r\n[E0815.2]\r\nName = '..\\..\\boese.txt'\r\n");
  write("k/QX5/EMAIL/MSG/E0815.TXT", "Text aus MSG");
  write("k/QX5/EMAIL/OUT/K1.INI", "[EMAIL]\r\nEMPFAENGER = \"k@example.org\"\r\nKOPIE = \"E0815\"\r\n");
  lauf();
  ASSERT_EQ(server_->count(), 1) << fehler();
  const std::string c = server_->check(1);
  EXPECT_NE(c.find("| Text aus MSG"), std::string::npos) << c;
  EXPECT_NE(c.find("application/pdf base64  Rechnung 1.pdf"), std::string::npos) << c;
  EXPECT_EQ(c.find("boese"), std::string::npos) << "a name with a path is not copied nor sent";
  EXPECT_FALSE(has("c/QX5/TEMP/Rechnung 1.pdf")) << "the temp copy is removed after the send";
  EXPECT_FALSE(has("c/boese.txt"));
  EXPECT_TRUE(has("k/QX5/EMAIL/MSG/E0815.1"));
}

TEST_F(Senden, ACheckFileIsMailedToEachRecipientAndThenRemoved) {
  const std::string pruef = "<EMAIL>\r\nBETREFF = \"Tagesabschluss\"\r\nCheck-Datei = \"C:\\QX5\\TEMP\\CHECK.TXT\"\r\n";
  write("c/QX5/TEMP/PRUEF.TXT", pruef);
  const Value an = Value::array({Value("eins@example.org"), Value("zwei@example.org")});
  sendeEmailsIfFile(o_, Value("C:\\QX5\\TEMP\\PRUEF.TXT"), an, 2);
  ASSERT_EQ(server_->count(), 2) << fehler();
  EXPECT_EQ(server_->envelope(2), "buchhaltung@demo.example\nzwei@example.org\n");
  const std::string c = server_->check(1);
  EXPECT_NE(c.find("Subject: Tagesabschluss\n"), std::string::npos) << c;
  EXPECT_NE(c.find("| [EMAIL]"), std::string::npos) << c;
  EXPECT_FALSE(has("c/QX5/TEMP/PRUEF.TXT"));
  EXPECT_EQ(read("c/QX5/TEMP/CHECK.TXT"), "16.12.2026 08:00:00");
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_IfFileEmailSend: DEMO (1) C:\\QX5\\TEMP\\PRUEF.TXT gesendet"),
            std::string::npos);
  // Written in capitals the key names no check file; a long text without
  // section gives its first 70 characters as subject.
  std::filesystem::remove(native("c/QX5/TEMP/CHECK.TXT"));
  write("c/QX5/TEMP/PRUEF.TXT", "<EMAIL>\r\nCHECK-DATEI = \"C:\\QX5\\TEMP\\CHECK.TXT\"\r\n");
  sendeEmailsIfFile(o_, Value("C:\\QX5\\TEMP\\PRUEF.TXT"), Value("drei@example.org"), 2);
  EXPECT_EQ(server_->count(), 3);
  EXPECT_FALSE(has("c/QX5/TEMP/CHECK.TXT"));
  const std::string lang70 = std::string(40, 'a') + "\r\n" + std::string(40, 'b');
  sendeEmailsIfFile(o_, Value::array({Value(lang70)}), Value("vier@example.org"), 2);
  EXPECT_NE(server_->check(4).find("Subject: " + std::string(40, 'a') + " " + std::string(29, 'b') + "\n"),
            std::string::npos)
      << server_->check(4) << server_->raw(4);
  // A missing file: nothing mailed.
  sendeEmailsIfFile(o_, Value("C:\\QX5\\TEMP\\FEHLT.TXT"), Value("x@example.org"), 2);
  EXPECT_EQ(server_->count(), 4);
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("FEHLT.TXT nicht vorhanden"), std::string::npos);
}

TEST_F(Senden, ACheckFileStaysWhenOneRecipientFails) {
  write("c/QX5/TEMP/PRUEF.TXT", "Bestand fehlt");
  const Value an = Value::array({Value("eins@example.org"), Value("<>"), Value("drei@example.org")});
  sendeEmailsIfFile(o_, Value("C:\\QX5\\TEMP\\PRUEF.TXT"), an, 2);
  EXPECT_EQ(server_->count(), 2);
  EXPECT_TRUE(has("c/QX5/TEMP/PRUEF.TXT"));
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find(" konnte nicht gesendet werden !"), std::string::npos);
}

TEST(EmailTexte, SafeFileNamesOfAttachments) {
  struct Fall {
    const char* in;
    int limit;
    const char* out;
  };
  const Fall faelle[] = {{"Rechnung Nr. 12 (Kopie).pdf", 100, "RECHNUNG_NR._12_KOPIE.PDF"},
                         {"a  b__c.t x t", 100, "A_B_C.TXT"},
                         {"Gr\xfc\xdf" "e.doc", 100, "GR\xfc\xdf" "E.DOC"},  // umlauts kept (Windows code page)
                         {"abcdefghij.pdf", 8, "ABCD.PDF"},
                         {"x/y\\z:*?.zip", 100, "XYZ.ZIP"}};
  for (const Fall& f : faelle) EXPECT_EQ(QxInet_OhneSonderZeichen(f.in, f.limit), f.out) << f.in;
  const std::string lang = std::string(120, 'n') + ".html";
  const std::string r = QxInet_OhneSonderZeichen(lang, 100);
  EXPECT_EQ(r.size(), 100u);
  EXPECT_EQ(r.substr(95), ".HTML");
}

TEST(EmailTexte, EncodedWordsOfHeaders) {
  struct Fall {
    const char *in, *out;
  };
  const Fall faelle[] = {{"=?ISO-8859-1?Q?Gr=FC=DFe?=", "Gr\xfc\xdf" "e"},
                         {"Re: =?iso-8859-15?B?R3L832U=?= und mehr", "Re: Gr\xfc\xdf" "e und mehr"},
                         {"=?windows-1252?Q?a?= =?windows-1252?Q?b?=", "a b"},
                         {"=?UTF-8?Q?Gr=C3=BC=C3=9Fe?=", "=?UTF-8?Q?Gr=C3=BC=C3=9Fe?="},
                         {"ohne Kodierung", "ohne Kodierung"},
                         {"=?ISO-8859-1-und-sehr-lang-hier?Q?x?=", "=?ISO-8859-1-und-sehr-lang-hier?Q?x?="}};
  for (const Fall& f : faelle) EXPECT_EQ(QxFromQp(f.in), f.out) << f.in;
}

// FROMQP as a caller reaches it by name: hex pairs in either case, soft
// breaks after CRLF and LF, and every "=" that begins neither kept with the
// bytes after it (also a CR without its LF, and an unfinished "=" or "=4" at
// the end of the text).
TEST(EmailTexte, QuotedPrintableDecodingKeepsWhatIsNoCode) {
  struct Fall {
    std::string in, out;
  };
  const Fall faelle[] = {{"Gr=FC=DFe", "Gr\xfc\xdf" "e"},
                         {"gr=fc=dfe", "gr\xfc\xdf" "e"},
                         {"eine =\r\nZeile", "eine Zeile"},
                         {"eine =\nZeile", "eine Zeile"},
                         {"a=\rb", "a=\rb"},
                         {"1=3D1", "1=1"},
                         {"=G1 und =1G", "=G1 und =1G"},
                         {"100 =", "100 ="},
                         {"Ende=4", "Ende=4"},
                         {"=00", std::string(1, '\0')},
                         {"", ""}};
  for (const Fall& f : faelle) {
    const lang::Value v = lang::callFunction("FROMQP", {lang::Value(f.in)});
    ASSERT_TRUE(v.isText()) << f.in;
    EXPECT_EQ(v.text(), f.out) << f.in;
  }
}

TEST(EmailAdressen, BareAddressesOfHeaderTexts) {
  struct Fall {
    const char *in, *out;
  };
  const Fall faelle[] = {{"Anna Muster <anna@example.org>", "anna@example.org"},
                         {"(x) a.b@c.de [y]", "a.b@c.de"},
                         {"'o@p.q'", "o@p.q"},
                         {"kein Adresse", ""},
                         {"a@b\r\nc", "a@b"}};
  for (const Fall& f : faelle) EXPECT_EQ(ExtrEmailAdr(f.in), f.out) << f.in;
  EXPECT_EQ(EMailEmpfaengerAuslesen("Anna <anna@example.org>, bert@example.org;"), ",anna@example.org,bert@example.org");
  EXPECT_EQ(EMailEmpfaengerAuslesen(""), "");
  EXPECT_EQ(EMailEmpfaengerAuslesen("niemand; auch nicht"), "");
  EXPECT_EQ(EncodeHeaderBase64("\xe4"), "=?iso-8859-1?B?5A==?=");
  EXPECT_EQ(EncodeHeaderBase64(""), "=?iso-8859-1?B?" "?=");
  // Longer texts go as several words of at most 75 characters.
  const std::string w = EncodeHeaderBase64(std::string(43, 'x'));
  EXPECT_EQ(w, "=?iso-8859-1?B?eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4eHh4" "?= =?iso-8859-1?B?eA==" "?=");
  EXPECT_EQ(getHtml("a<b\r\n"), "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
                                "\r\n  <head></head>  <body>a&lt;b<br>  </body></html>");
}

}  // namespace
}  // namespace qx::monitor::email::test
