// Folders carried by mail between two companies: the sending company's
// AUTO task mails its folder to the recording SMTP server on loopback, the
// recorded mail is served by the POP3 server to the receiving company's
// fetch run, whose transfer receiver places the files.  The receiver's
// refusals (targets off the data drive, archive entries that climb out,
// programs of senders not accepted) are checked on crafted mails.
#include "monitor/email/transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "basics/function/ini/ini.h"
#include "monitor/email/client/mime.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/email/testserver/smtp_testutil.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/os/file.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email::test {
namespace {

using monitor::test::MonitorInstallation;

class TransferTest : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    clock_.setAutoAdvance(true);
    versandPauseWert() = 0;
    for (const char* d : {"k/QX5/EMAIL/IN", "k/QX5/EMAIL/OUT", "k/QX5/EMAIL/MSG", "k/QX5/FIRMA1/AUSGANG", "pop"})
      std::filesystem::create_directories(native(d));
    smtp_ = std::make_unique<SmtpServer>(native("smtp"));
    pop_ = std::make_unique<LoopbackServer>("pop3_server.py", std::vector<std::string>{native("pop"), "firma2", "geheim"});
    ASSERT_GT(smtp_->port(), 0);
    ASSERT_GT(pop_->port(), 0);
    konten("");
  }
  void TearDown() override {
    table::closeAll();
    smtp_.reset();
    pop_.reset();
    versandPauseWert() = 250;
    MonitorInstallation::TearDown();
  }
  // The sending company's account FIRMA1 (SMTP) and the receiving one's
  // FIRMA2 (POP3), with the extra keys of FIRMA2; FIRMA2 takes transfers
  // of the senders `absender` into the folders `ordner`.
  void konten(const std::string& extra, const std::string& sendeExtra = "",
              const std::string& absender = "firma1@demo.example; filiale@demo.example",
              const std::string& ordner = "K:\\QX5\\FIRMA2\\EINGANG; K:\\QX5\\FILIALE, K:\\QX5\\FIRMA2\\FILIALE") {
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    mon_.object()->setVar("aBefehle", Value::newArray());
    set(mon_, "aUserDBI",
        INIRead("[EMAIL]\r\n[ADMIN]\r\nLOG-EREIGNIS-AKTIV = \"J\"\r\n[FIRMA1]\r\nSMTPSERVERNAME = \"127.0.0.1\"\r\n"
                "SMTPPORT = " + std::to_string(smtp_->port()) + "\r\nDEFAULT-SENDER = \"firma1@demo.example\"\r\n" +
                sendeExtra + "[FIRMA2]\r\nPOP3SERVERNAME = \"127.0.0.1\"\r\nPOPPORT = " + std::to_string(pop_->port()) +
                "\r\nUSER = \"firma2\"\r\nPASSWORD = \"geheim\"\r\nPOP3-TLS = \"AUS\"\r\n" + extra + "TRANSFER-ABSENDER = \"" + absender +
                "\"\r\nTRANSFER-VERZEICHNIS = \"" + ordner + "\"\r\n"));
    sender_ = neuesEmail("FIRMA1", "", 1);
    empfaenger_ = neuesEmail("FIRMA2", "", 2);
    ASSERT_FALSE(sender_.isNil());
    ASSERT_FALSE(empfaenger_.isNil());
  }
  int senden(const std::string& maske, int packen, const std::string& marker = "") {
    return sendeEmailsAuto(sender_, "K:\\QX5\\FIRMA1\\AUSGANG", maske, "firma2@demo.example",
                           "K:\\QX5\\FIRMA2\\EINGANG", marker, "Tagesdaten", packen);
  }
  // Recorded mail n goes into the receiver's mailbox; the fetch run takes it.
  void zustellen(int n) {
    std::filesystem::copy_file(native("smtp/" + std::to_string(n) + ".eml"), native("pop/t" + std::to_string(n) + ".eml"));
    resetProgress(empfaenger_);
    holeEmails(empfaenger_, false);
  }
  std::string unzipListe(const std::string& rel) {
    return monitor::test::befehlsAusgabe("unzip -Z1 " + native(rel) + " | sort | tr '\\n' ' '");
  }
  // A zip archive made by Python with the given entries (name, content).
  void archiv(const std::string& rel, const std::vector<std::pair<std::string, std::string>>& eintraege) {
    std::string py = "import zipfile,sys\nz=zipfile.ZipFile(sys.argv[1],'w')\n";
    for (const auto& [n, c] : eintraege) py += "z.writestr(" + quoted(n) + "," + quoted(c) + ")\n";
    py += "z.close()\n";
    write("py/mk.py", py);
    monitor::test::befehlsAusgabe("/usr/bin/python3 " + native("py/mk.py") + " " + native(rel));
  }
  // A Python text of any bytes.
  static std::string quoted(const std::string& t) {
    static const char* const hex = "0123456789abcdef";
    std::string h;
    for (unsigned char c : t) h += {hex[c >> 4], hex[c & 15]};
    return "bytes.fromhex('" + h + "').decode('latin-1')";
  }
  std::string ereignisse(const std::string& konto) { return log("QxMonitor_" + konto + "16.LOG"); }
  std::string protokoll() { return log("QxMonitor_Protokoll16.LOG"); }

  std::unique_ptr<SmtpServer> smtp_;
  std::unique_ptr<LoopbackServer> pop_;
  Value mon_, sender_, empfaenger_;
};

TEST_F(TransferTest, AZippedFolderTravelsFromOneCompanyToTheOther) {
  write("k/QX5/FIRMA1/AUSGANG/BUCHUNG.DAT", "dbf-daten");
  write("k/QX5/FIRMA1/AUSGANG/KONTEN.TXT", "4400 Erloese\r\n");
  ASSERT_EQ(senden("*.*", 0), 0) << ereignisse("FIRMA1") << log("QxMonitor_Fehler16.LOG");
  EXPECT_FALSE(has("k/QX5/FIRMA1/AUSGANG/BUCHUNG.DAT"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/AUSGANG/KONTEN.TXT"));
  EXPECT_NE(protokoll().find("QxMo_EmailAutoSend: FIRMA1 (1) Tagesdaten 2 Datei(en)  versendet"), std::string::npos)
      << protokoll();
  ASSERT_EQ(smtp_->count(), 1);
  EXPECT_NE(smtp_->envelope(1).find("firma2@demo.example"), std::string::npos);
  const std::string mail = smtp_->check(1);
  EXPECT_NE(mail.find("QX-TRANSFER 16.12.2026 "), std::string::npos) << mail;
  EXPECT_NE(mail.find("TRANSFER.ZIP"), std::string::npos) << mail;
  // The archive stays in the sender's temp folder until the next transfer.
  EXPECT_EQ(unzipListe("c/QX5/TEMP/TRANSFER.ZIP"), "BUCHUNG.DAT KONTEN.TXT ");

  zustellen(1);
  EXPECT_EQ(read("k/QX5/FIRMA2/EINGANG/BUCHUNG.DAT"), "dbf-daten") << log("QxMonitor_Fehler16.LOG");
  EXPECT_EQ(read("k/QX5/FIRMA2/EINGANG/KONTEN.TXT"), "4400 Erloese\r\n");
  EXPECT_EQ(read("k/QX5/FIRMA2/EINGANG/TRANSFER.EMAIL"), "firma1@demo.example");
  EXPECT_FALSE(has("c/QX5/TEMP/FIRMA2_E_/TRANSFER.ZIP")) << "the working copy is removed after the unpack";
  // The stored mail text carries the job and no warning.
  bool gefunden = false;
  for (const auto& e : std::filesystem::directory_iterator(native("k/QX5/EMAIL/IN"))) {
    const std::string n = e.path().filename().string();
    if (n.size() < 5 || n.substr(n.size() - 4) != ".TXT") continue;
    const std::string t = read("k/QX5/EMAIL/IN/" + n);
    EXPECT_NE(t.find("Verzeichnis=\"K:\\QX5\\FIRMA2\\EINGANG\""), std::string::npos) << t;
    EXPECT_NE(t.find("Datei-0001 = \"BUCHUNG.DAT\""), std::string::npos) << t;
    EXPECT_EQ(t.find("Achtung"), std::string::npos) << t;
    gefunden = true;
  }
  EXPECT_TRUE(gefunden);
}

TEST_F(TransferTest, SingleFilesArriveUnderTheirCleanedNames) {
  write("k/QX5/FIRMA1/AUSGANG/Bericht 1.txt", "eins");
  ASSERT_EQ(senden("*.*", 0), 0) << ereignisse("FIRMA1");
  EXPECT_NE(ereignisse("FIRMA1").find("gestartet ohne Zippen max. Gr"), std::string::npos);
  zustellen(1);
  EXPECT_EQ(read("k/QX5/FIRMA2/EINGANG/BERICHT_1.TXT"), "eins") << log("QxMonitor_Fehler16.LOG");
}

TEST_F(TransferTest, ZipModeChecksEveryFileFirstAndPacksOnlyTheListedOnes) {
  // Three files of 3000 bytes and a limit of 5000: the first two go.
  for (const char* n : {"A.DAT", "B.DAT", "C.DAT"}) write(std::string("k/QX5/FIRMA1/AUSGANG/") + n, std::string(3000, 'x'));
  konten("", "AUTO-MAX-SIZE = 5000\r\n");
  ASSERT_EQ(senden("*.DAT", 0), 0) << ereignisse("FIRMA1");
  EXPECT_EQ(unzipListe("c/QX5/TEMP/TRANSFER.ZIP"), "A.DAT B.DAT ") << "the archive holds exactly the listed files";
  EXPECT_FALSE(has("k/QX5/FIRMA1/AUSGANG/A.DAT"));
  EXPECT_FALSE(has("k/QX5/FIRMA1/AUSGANG/B.DAT"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/AUSGANG/C.DAT")) << "the rest waits for the next transfer";

  // A file held open elsewhere: nothing is packed, sent or deleted.
  write("k/QX5/FIRMA1/AUSGANG/D.DAT", "d");
  std::filesystem::remove(native("c/QX5/TEMP/TRANSFER.ZIP"));
  std::error_code ec;
  os::File offen = os::File::open("K:\\QX5\\FIRMA1\\AUSGANG\\D.DAT", os::Access::Read, os::Share::Shared,
                                  os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(offen.isOpen());
  EXPECT_EQ(senden("*.DAT", 0), 1);
  EXPECT_FALSE(has("c/QX5/TEMP/TRANSFER.ZIP"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/AUSGANG/C.DAT"));
  EXPECT_TRUE(has("k/QX5/FIRMA1/AUSGANG/D.DAT"));
  EXPECT_EQ(smtp_->count(), 1);
  EXPECT_NE(ereignisse("FIRMA1").find("Autosend: Datei nicht exclusiv zu \x94" "ffnen (K:\\QX5\\FIRMA1\\AUSGANG\\D.DAT)"),
            std::string::npos)
      << ereignisse("FIRMA1");
}

TEST_F(TransferTest, NothingToSendOrAMissingMarkerSendsNothing) {
  EXPECT_EQ(senden("*.*", 0), 1);
  write("k/QX5/FIRMA1/AUSGANG/A.TXT", "a");
  EXPECT_EQ(senden("*.*", 0, "FERTIG.OK"), 1);
  EXPECT_TRUE(has("k/QX5/FIRMA1/AUSGANG/A.TXT"));
  EXPECT_EQ(smtp_->count(), 0);
  EXPECT_NE(protokoll().find("Tagesdaten Keine Dateien zu versenden"), std::string::npos) << protokoll();
}

// The receiver on crafted mails: a job text (monitor form) or an archive of
// the branch form, stored as the fetch run stores attachments.
class TransferEmpfang : public TransferTest {
 protected:
  StartAnfrage empfangen(const std::string& ziel, const std::string& zusatz,
                         const std::vector<std::pair<std::string, std::string>>& eintraege, std::string& text,
                         const std::string& von = "Filiale <firma1@demo.example>") {
    archiv("k/QX5/EMAIL/IN/E1.1", eintraege);
    text = "\r\n[TRANSFER]\r\nVerzeichnis=\"" + ziel + "\"\r\n" + zusatz;
    set(empfaenger_, "cTextKonto", Value("QxMo_EmailGet: FIRMA2 (2) "));
    std::filesystem::create_directories(native("c/QX5/TEMP/FIRMA2_E_"));
    return Transfer(empfaenger_, {{"TRANSFER.ZIP", "E1.1"}}, "QX-TRANSFER 16.12.2026 08:00:00 x", text,
                    "K:\\QX5\\EMAIL\\IN\\", "C:\\QX5\\TEMP\\FIRMA2_E_\\", false, von);
  }
};

TEST_F(TransferEmpfang, TargetsOffTheDataDriveAndClimbingEntriesPlaceNothing) {
  struct Fall {
    const char* name;
    std::string ziel;
    std::vector<std::pair<std::string, std::string>> eintraege;
    const char* warnung;     // in front of the text
    const char* nichtDa;     // a path that must not exist afterwards
  };
  const Fall faelle[] = {
      {"another drive", "C:\\QX5\\PROG", {{"A.TXT", "a"}}, "Achtung: Dateie(n) konnten nicht ins Verzeichnis C:\\QX5\\PROG\\",
       "c/QX5/PROG/A.TXT"},
      {"dots up", "K:\\QX5\\..\\..\\X", {{"A.TXT", "a"}}, "Achtung: Dateie(n) konnten nicht ins Verzeichnis K:\\QX5\\..\\..\\X\\",
       "X/A.TXT"},
      {"relative", "QX5\\FIRMA2", {{"A.TXT", "a"}}, "Achtung: Dateie(n) konnten nicht ins Verzeichnis QX5\\FIRMA2\\", "k/QX5/FIRMA2/A.TXT"},
      {"entry climbs", "K:\\QX5\\FIRMA2\\EINGANG", {{"OK.TXT", "ok"}, {"../../BOESE.TXT", "b"}},
       "Achtung: Datei ../../BOESE.TXT konnten nicht ins Verzeichnis K:\\QX5\\FIRMA2\\EINGANG\\", "k/QX5/BOESE.TXT"},
      {"absolute entry", "K:\\QX5\\FIRMA2\\EINGANG", {{"/tmp/BOESE.TXT", "b"}},
       "Achtung: Datei /tmp/BOESE.TXT konnten nicht ins Verzeichnis K:\\QX5\\FIRMA2\\EINGANG\\", "k/QX5/FIRMA2/EINGANG/tmp"},
  };
  for (const Fall& f : faelle) {
    std::string text;
    const StartAnfrage r = empfangen(f.ziel, "RUN-EXE=\"touch\"\r\n", f.eintraege, text);
    EXPECT_TRUE(r.leer()) << f.name;
    EXPECT_EQ(text.rfind(f.warnung, 0), 0u) << f.name << ": " << text;
    EXPECT_FALSE(has(f.nichtDa)) << f.name;
    std::filesystem::remove_all(native("k/QX5/FIRMA2"));
  }
  // An archive with one bad entry writes none of its entries.
  std::string text;
  empfangen("K:\\QX5\\FIRMA2\\EINGANG", "", {{"OK.TXT", "ok"}, {"../BOESE.TXT", "b"}}, text);
  EXPECT_FALSE(has("k/QX5/FIRMA2/EINGANG/OK.TXT"));
  EXPECT_NE(text.find("Achtung: Datei OK.TXT konnten nicht"), std::string::npos) << text;
}

TEST_F(TransferEmpfang, HostileMailsNeverReplaceTheCompanysTables) {
  // The company folder is even on the list of one case: its tables stay.
  write("k/QX5/FIRMA1/QXKTO.DBF", "kontenplan");
  struct Fall {
    const char* name;
    const char* von;
    const char* ziel;
    const char* ordner;     // TRANSFER-VERZEICHNIS of the account
    const char* grund;      // in the error log with sender and name
  };
  const Fall faelle[] = {
      {"another sender", "Fremd <boese@example.org>", "K:\\QX5\\FIRMA1\\", "K:\\QX5\\FIRMA2\\EINGANG",
       "Transfer von boese@example.org: TRANSFER.ZIP nicht abgelegt (Absender nicht zugelassen)"},
      {"the company folder", "firma1@demo.example", "K:\\QX5\\FIRMA1\\", "K:\\QX5\\FIRMA2\\EINGANG",
       "Transfer von firma1@demo.example: TRANSFER.ZIP nicht abgelegt (Verzeichnis K:\\QX5\\FIRMA1\\ nicht zugelassen)"},
      {"dots out of a listed folder", "firma1@demo.example", "K:\\QX5\\FIRMA2\\EINGANG\\..\\..\\FIRMA1",
       "K:\\QX5\\FIRMA2\\EINGANG", "nicht abgelegt (Verzeichnis K:\\QX5\\FIRMA2\\EINGANG\\..\\..\\FIRMA1\\ nicht zugelassen)"},
      {"a listed folder's name as a prefix", "firma1@demo.example", "K:\\QX5\\FIRMA2\\EINGANG2", "K:\\QX5\\FIRMA2\\EINGANG",
       "nicht abgelegt (Verzeichnis K:\\QX5\\FIRMA2\\EINGANG2\\ nicht zugelassen)"},
      {"an absolute path", "firma1@demo.example", "/k/QX5/FIRMA1", "K:\\QX5\\FIRMA2\\EINGANG", "nicht abgelegt (Verzeichnis"},
      {"no folder listed", "firma1@demo.example", "K:\\QX5\\FIRMA2\\EINGANG", "", "nicht abgelegt (Verzeichnis"},
      {"the company folder listed", "firma1@demo.example", "K:\\QX5\\FIRMA1", "K:\\QX5\\FIRMA1",
       "Transfer von firma1@demo.example: QXKTO.DBF nicht abgelegt (Tabelle des Programms)"},
  };
  for (const Fall& f : faelle) {
    konten("", "", "firma1@demo.example", f.ordner);
    std::filesystem::remove(native("c/QX5/TEMP/QxMonitor_Fehler16.LOG"));
    std::string text;
    const StartAnfrage r =
        empfangen(f.ziel, "RUN-EXE=\"touch\"\r\n", {{"QXKTO.DBF", "boese"}, {"NOTIZ.TXT", "n"}}, text, f.von);
    EXPECT_TRUE(r.leer()) << f.name;
    EXPECT_EQ(read("k/QX5/FIRMA1/QXKTO.DBF"), "kontenplan") << f.name;
    EXPECT_EQ(text.rfind("Achtung: Dateie", 0) == 0 || text.rfind("Achtung: Datei QXKTO.DBF", 0) == 0, true)
        << f.name << ": " << text;
    EXPECT_NE(log("QxMonitor_Fehler16.LOG").find(f.grund), std::string::npos) << f.name << ": " << log("QxMonitor_Fehler16.LOG");
    EXPECT_FALSE(has("k/QX5/FIRMA2/EINGANG/QXKTO.DBF")) << f.name;
  }
  // Where the company folder is listed, the other files do arrive.
  EXPECT_EQ(read("k/QX5/FIRMA1/NOTIZ.TXT"), "n");

  // Singly attached files from another sender: nothing placed either.
  konten("", "", "firma1@demo.example", "K:\\QX5\\FIRMA1");
  write("k/QX5/EMAIL/IN/E9.1", "boese");
  std::string text = "\r\n[TRANSFER]\r\nVerzeichnis=\"K:\\QX5\\FIRMA1\\\"\r\n";
  Transfer(empfaenger_, {{"QXKTO.DBF", "E9.1"}, {"X.TXT", "E9.1"}}, "QX-TRANSFER 16.12.2026 08:00:00 x", text,
           "K:\\QX5\\EMAIL\\IN\\", "C:\\QX5\\TEMP\\FIRMA2_E_\\", false, "boese@example.org");
  EXPECT_EQ(read("k/QX5/FIRMA1/QXKTO.DBF"), "kontenplan");
  EXPECT_FALSE(has("k/QX5/FIRMA1/X.TXT"));
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Transfer von boese@example.org: X.TXT nicht abgelegt (Absender nicht zugelassen)"),
            std::string::npos);
}

// A listed sender into listed folders still never replaces a table of a
// company, wherever in the company's tree it lies (a period folder, a
// company folder the register names whatever its name), nor one of the
// table engine's side files; files of other kinds and tables outside the
// companies do arrive.
TEST_F(TransferEmpfang, ATableOfACompanyIsRefusedWhereverInItsTreeItLies) {
  table::createTable("K:\\QX5\\QXFIRMA.DBF", {{"NAME", 'C', 30, 0}, {"VERZEICH", 'C', 60, 0}});
  {
    table::WorkArea* f = table::useArea(true, "", "K:\\QX5\\QXFIRMA.DBF", "F", true);
    ASSERT_NE(f, nullptr);
    for (const char* v : {"\\QX5\\FIRMA1\\", "\\QX5\\ZENTRALE\\"}) {
      f->append();
      f->put("VERZEICH", Value(v));
    }
    f->commit();
    table::closeArea();
  }
  struct Fall {
    const char* ziel;
    const char* datei;
    bool abgelegt;
  };
  const Fall faelle[] = {
      {"K:\\QX5\\FIRMA1\\202403", "QXBUCH.DBF", false},
      {"K:\\QX5\\FIRMA1\\202403", "QXBUCH.NTX", false},
      {"K:\\QX5\\FIRMA7\\BANK", "QXBANK.DBF", false},
      {"K:\\QX5\\ZENTRALE", "QXKTO.DBF", false},
      {"K:\\QX5\\ZENTRALE\\\\MUSTER", "QXKTO.FPT", false},
      {"K:\\QX5\\ZENTRALE", "QXBUCH.TPK", false},
      {"K:\\QX5\\ZENTRALE", "QXBUCH.TIN", false},
      {"K:\\QX5\\ZENTRALE", "QXBUCH.TAU", false},
      {"K:\\QX5\\ZENTRALE", "QXBUCH.NTX.NEU", false},
      {"K:\\QX5\\ZENTRALE", "QXMONITOR.LCK", false},
      // the table engine's slot files beside the intent file
      {"K:\\QX5\\FIRMA1", "QXKTO.TI1", false},
      // named as Windows takes the name, without its trailing dots and blanks
      {"K:\\QX5\\FIRMA1", "QXKTO.TI4.", false},
      {"K:\\QX5\\FIRMA1", "QXKTO.DBF. .", false},
      {"K:\\QX5\\FIRMA1\\202403", "QXBUCH.ti9", false},
      // a branch's folder that the register does not name holds a company's
      // system table: it is a company's (its table, any other table file
      // beside it, and its period folders)
      {"K:\\QX5\\FILIALE1", "QXKTO.DBF", false},
      {"K:\\QX5\\FILIALE1", "QXKTO.NTX", false},
      {"K:\\QX5\\FILIALE1\\202403", "QXBUCH.DBF", false},
      // a transfer folder that still holds the last set's tables takes the next
      {"K:\\QX5\\FILTRANS\\Z", "XX002.DBF", true},
      {"K:\\QX5\\ZENTRALE", "BERICHT.TXT", true},
      {"K:\\QX5\\FIRMA1\\202403", "NOTIZ.TXT", true},
      {"K:\\QX5\\FILIALE", "DATEN.DBF", true},
  };
  write("k/QX5/FILIALE1/QXSYSDAT.DBF", "alt");
  write("k/QX5/FILTRANS/Z/XX001.DBF", "alt");
  for (const Fall& f : faelle) {
    konten("", "", "firma1@demo.example",
           "K:\\QX5\\FIRMA1; K:\\QX5\\FIRMA7; K:\\QX5\\ZENTRALE; K:\\QX5\\FILIALE; K:\\QX5\\FILIALE1; "
           "K:\\QX5\\FILTRANS");
    std::filesystem::remove(native("c/QX5/TEMP/QxMonitor_Fehler16.LOG"));
    std::string ordner = f.ziel;
    for (char& c : ordner)
      if (c == '\\') c = '/';
    const std::string rel = "k" + ordner.substr(2) + "/" + f.datei;
    std::error_code ec;
    std::filesystem::remove(native(rel), ec);
    if (!f.abgelegt) write(rel, "alt");
    std::string text;
    empfangen(f.ziel, "", {{f.datei, "neu"}}, text);
    const std::string name = std::string(f.ziel) + "/" + f.datei;
    if (f.abgelegt) {
      EXPECT_EQ(read(rel), "neu") << name << ": " << log("QxMonitor_Fehler16.LOG");
      EXPECT_EQ(text.find("Achtung"), std::string::npos) << name << ": " << text;
    } else {
      EXPECT_EQ(read(rel), "alt") << name;
      EXPECT_NE(log("QxMonitor_Fehler16.LOG").find(std::string(f.datei) + " nicht abgelegt (Tabelle des Programms)"),
                std::string::npos)
          << name << ": " << log("QxMonitor_Fehler16.LOG");
    }
  }
}

TEST_F(TransferEmpfang, AFileInUseIsNotReplaced) {
  write("k/QX5/FIRMA2/EINGANG/OFFEN.TXT", "alt");
  std::error_code ec;
  os::File offen = os::File::open("K:\\QX5\\FIRMA2\\EINGANG\\OFFEN.TXT", os::Access::Read, os::Share::Shared,
                                  os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(offen.isOpen());
  std::string text;
  empfangen("K:\\QX5\\FIRMA2\\EINGANG", "", {{"OFFEN.TXT", "neu"}, {"FREI.TXT", "f"}}, text);
  EXPECT_EQ(read("k/QX5/FIRMA2/EINGANG/OFFEN.TXT"), "alt");
  EXPECT_EQ(read("k/QX5/FIRMA2/EINGANG/FREI.TXT"), "f");
  EXPECT_EQ(text.rfind("Achtung: Datei OFFEN.TXT konnten nicht ins Verzeichnis K:\\QX5\\FIRMA2\\EINGANG\\", 0), 0u) << text;
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Transfer von firma1@demo.example: OFFEN.TXT nicht abgelegt (Datei in Benutzung)"),
            std::string::npos);
}

TEST_F(TransferEmpfang, OnlyAnAcceptedSenderStartsAProgramAndNoShellSeesItsLine) {
  const std::string marke = native("gestartet; rm -rf x");
  std::string text;
  // Not on the list (the list is empty): nothing placed, no start request.
  konten("", "", "");
  StartAnfrage r = empfangen("K:\\QX5\\FIRMA2\\EINGANG", "RUN-EXE=\"touch\"\r\nRUN-PARA=\"x\"\r\n", {{"A.TXT", "a"}}, text);
  EXPECT_TRUE(r.leer());
  EXPECT_FALSE(has("k/QX5/FIRMA2/EINGANG/A.TXT"));
  EXPECT_FALSE(has("k/QX5/FIRMA2/EINGANG/TRANSFER.EMAIL"));
  konten("", "", "chef@demo.example; FIRMA1@Demo.Example");
  r = empfangen("K:\\QX5\\FIRMA2\\EINGANG", "RUN-EXE=\"touch\"\r\nRUN-PARA=\"x\"\r\n", {{"A.TXT", "a"}}, text,
                "andere@demo.example");
  EXPECT_TRUE(r.leer()) << "another sender";
  r = empfangen("K:\\QX5\\FIRMA2\\EINGANG", "RUN-EXE=\"touch\"\r\nRUN-PARA=\"" + marke + "\"\r\n", {{"A.TXT", "a"}}, text);
  ASSERT_FALSE(r.leer());
  EXPECT_EQ(r.programm, "touch");
  EXPECT_EQ(r.parameter, marke);
  // The parameter line holds blanks and a semicolon: split into arguments,
  // never given to a shell.
  r.parameter = "\"" + marke + "\"";
  EXPECT_TRUE(starteTransferProgramm(empfaenger_, r));
  EXPECT_TRUE(std::filesystem::exists(marke));
}

TEST_F(TransferEmpfang, MailsThatAreNoTransferLeaveTextAndFilesAlone) {
  std::string text = "\r\n[TRANSFER]\r\nVon=\"x\"\r\n";
  // A transfer subject without "Verzeichnis=" and an attachment of another name.
  write("k/QX5/EMAIL/IN/E1.1", "x");
  StartAnfrage r = Transfer(empfaenger_, {{"DATEN.TXT", "E1.1"}}, "QX-TRANSFER 16.12.2026", text, "K:\\QX5\\EMAIL\\IN\\",
                            "C:\\QX5\\TEMP\\FIRMA2_E_\\", false, "firma1@demo.example");
  EXPECT_TRUE(r.leer());
  EXPECT_EQ(text, "\r\n[TRANSFER]\r\nVon=\"x\"\r\n");
  // An archive without TRANSFER.INI and no job in the text: its copy stays.
  std::filesystem::create_directories(native("c/QX5/TEMP/FIRMA2_E_"));
  archiv("k/QX5/EMAIL/IN/E2.1", {{"A.TXT", "a"}});
  std::string leer = "Hallo";
  r = Transfer(empfaenger_, {{"TRANSFER.ZIP", "E2.1"}}, "Daten", leer, "K:\\QX5\\EMAIL\\IN\\", "C:\\QX5\\TEMP\\FIRMA2_E_\\",
               false, "firma1@demo.example");
  EXPECT_TRUE(r.leer());
  EXPECT_EQ(leer, "Hallo");
  EXPECT_TRUE(has("c/QX5/TEMP/FIRMA2_E_/TRANSFER.ZIP"));
  // The branch form: TRANSFER.INI inside the archive names the target.
  archiv("k/QX5/EMAIL/IN/E3.1", {{"TRANSFER.INI", "[TRANSFER]\r\nVERZEICHNIS=\"K:\\QX5\\FILIALE\\\"\r\n"}, {"B.TXT", "b"}});
  r = Transfer(empfaenger_, {{"TRANSFER.ZIP", "E3.1"}}, "Filialdaten", leer, "K:\\QX5\\EMAIL\\IN\\",
               "C:\\QX5\\TEMP\\FIRMA2_E_\\", false, "filiale@demo.example");
  EXPECT_EQ(read("k/QX5/FILIALE/B.TXT"), "b");
  EXPECT_EQ(read("k/QX5/FILIALE/TRANSFER.EMAIL"), "filiale@demo.example");
}

// The branch's tables go to the exchange folder beside the companies (a
// company's own tree takes no table by mail).
TEST_F(TransferTest, ABranchTransferOfAnAcceptedSenderStartsItsProgramAfterTheFetch) {
  konten("", "", "filiale@demo.example");
  const std::string marke = native("importiert;rm");
  std::filesystem::create_directories(native("zip"));
  archiv("zip/T.ZIP", {{"TRANSFER.INI", "[TRANSFER]\r\nVERZEICHNIS=\"K:\\QX5\\FILIALE\\\"\r\nRUN-EXE=\"touch\"\r\n"
                                         "RUN-PARA=\"" + marke + "\"\r\n"},
                       {"UMSATZ.DBF", "umsatz"}});
  std::string mail = "From: Filiale 7 <filiale@demo.example>\r\nTo: firma2@demo.example\r\nSubject: Filialdaten\r\n"
                     "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"t\"\r\n\r\n"
                     "--t\r\nContent-Type: text/plain\r\n\r\nDaten der Filiale\r\n"
                     "--t\r\nContent-Type: application/zip; name=\"TRANSFER.ZIP\"\r\nContent-Transfer-Encoding: base64\r\n"
                     "Content-Disposition: attachment; filename=\"TRANSFER.ZIP\"\r\n\r\n" +
                     mime::toBase64(read("zip/T.ZIP")) + "\r\n--t--\r\n";
  write("pop/f1.eml", mail);
  holeEmails(empfaenger_, false);
  EXPECT_EQ(read("k/QX5/FILIALE/UMSATZ.DBF"), "umsatz") << log("QxMonitor_Fehler16.LOG");
  EXPECT_EQ(read("k/QX5/FILIALE/TRANSFER.EMAIL"), "filiale@demo.example");
  EXPECT_TRUE(std::filesystem::exists(marke)) << ereignisse("FIRMA2") << log("QxMonitor_Fehler16.LOG");
}

}  // namespace
}  // namespace qx::monitor::email::test
