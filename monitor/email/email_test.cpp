// The mail task object, its logs, the mail tasks and the small helpers, on
// the monitor's test installation (drive K:, temp C:\QX5\TEMP\, virtual
// clock at 08:00:00 on Wednesday 16.12.2026).
#include "monitor/email/email.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "basics/function/ini/ini.h"
#include "monitor/kern/monitor_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"

namespace qx::monitor::email::test {
namespace {

using monitor::test::MonitorInstallation;

// The settings all tests below start from. [POST] and [PW] are accounts whose switches are spelled
// in different ways to pin down how each one is compared; the BEFEHLE-FIRMA sections override the
// mailbox folders of companies 2, 3 and 4. Changing a spelling here changes what the constructor
// test proves.
const char* const kKonten =
    "[EMAIL]\r\n"
    "EMAIL-GROESSE       = 2000\r\n"
    "IMPORT-DEAKTIV      = \"ja\"\r\n"
    "[ADMIN]\r\n"
    "LOG-EREIGNIS-AKTIV  = \"JA\"\r\n"
    "LOG-SERVER-AKTIV    = \"j\"\r\n"
    "[POST]\r\n"
    "POP3SERVERNAME      = \"pop.example\"\r\n"
    "USER                = \"anna\"\r\n"
    "PASSWORD            = \"..\\\\geheim\"\r\n"
    "POPPORT             = 1110\r\n"
    "SMTPSERVERNAME      = \"smtp.example\"\r\n"
    "SMTPUSER            = \"anna\"\r\n"
    "SMTPPASSWORD        = \"..\\\\.\\\\doppelt\"\r\n"
    "SMTPPORT            = 2525\r\n"
    "AUSGANG             = \"JA\"\r\n"
    "SBNAMEN             = \"J\"\r\n"
    "AUTO-ZIP            = \"off\"\r\n"
    "BCC                 = \"archiv@example\"\r\n"
    "KONTO-INHABER       = \"Anna\"\r\n"
    "[PW]\r\n"
    "USER                = \"PW  \"\r\n"
    "PASSWORD            = \"PW\"\r\n"
    "SMTPUSER            = \"PW\"\r\n"
    "SMTPPASSWORD        = \"PW\"\r\n"
    "EMAIL-LOESCHEN      = 3\r\n"
    "AUTO-ZIP            = \"OFFEN\"\r\n"
    "[BEFEHLE-FIRMA3]\r\n"
    "QxMo_EmailDir       = \"\\QX?\\M\\\",\"\\QX?\\I\\\",\"\\QX?\\O\\\",\"C:\\QX?\\S\\\" <<>> []\r\n"
    "[BEFEHLE-FIRMA2]\r\n"
    "QxMo_EmailDir       = \"\\QX?\\M\\\",\"\\QX?\\I\\\",\"\\QX?\\O\\\",\"\\QX?\\S\\\"\r\n"
    "[BEFEHLE-FIRMA4]\r\n"
    "QxMo_EmailDir       = QXFILECOPY(\"a\",\"b\"),\"\\I\\\"\r\n";

class Email : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    setPublic("cp_para", Value("PASSKONVERT=ON"));
    mon_ = newMonitor();
    setPublic("oQxMonitor", mon_);
    set(mon_, "aUserDBI", INIRead(kKonten));
    set(mon_, "cLogDirLocal", Value("C:\\QX5\\TEMP\\"));
    mon_.object()->setVar("aBefehle", Value::newArray());
  }
  static std::string shifted(const std::string& plain) { return qxkonvertStore(plain); }
  // Gives the stored form of a password by running qxkonvert in the language itself. The text is
  // pasted between single quotes, so it must not contain one; this also holds for the nested use,
  // where already converted text is passed in again.
  static std::string qxkonvertStore(const std::string& plain) {
    return lang::eval("qxkonvert('" + plain + "', 1)").text();
  }
  Value mon_;
};

TEST_F(Email, TheConstructorReadsTheAccountByExactNameWithItsDefaults) {
  // A name differing only in case or by trailing blanks is no match.
  EXPECT_TRUE(neuesEmail("post", "", 1).isNil());
  EXPECT_TRUE(neuesEmail("POST ", "", 1).isNil());
  EXPECT_TRUE(neuesEmail("KEINS", "", 1).isNil());
  // The switches do not share one rule. AUSGANG and SBNAMEN want exactly "J", so "JA" is off;
  // IMPORT-DEAKTIV is upper-cased first, so "ja" is on; AUTO-ZIP is on unless its text begins with
  // upper-case OFF, so "off" leaves it on and "OFFEN" turns it off.
  const Value o = neuesEmail("POST", "", 2);
  ASSERT_FALSE(o.isNil());
  EXPECT_EQ(text(o, "cKontoName"), "POST");
  EXPECT_EQ(text(o, "cTextKonto"), "POST");
  EXPECT_EQ(zahl(o, "nThreadNr"), 2);
  const Value pop = get(o, "aPOP3Daten"), smtp = get(o, "aSMTPDaten");
  EXPECT_EQ(pop.arr().items[0].text(), "pop.example");
  EXPECT_EQ(pop.arr().items[3].asDouble(), 1110);
  EXPECT_EQ(pop.arr().items[4].asDouble(), 1000);  // POP3TIMEOUT 0
  EXPECT_EQ(smtp.arr().items[3].asDouble(), 2525);
  // [POST] has no EMAIL-LOESCHEN key, so this is the default; [PW] further down sets 3.
  EXPECT_EQ(zahl(o, "nEinstellungenEmailLoeschen"), 10);
  EXPECT_EQ(zahl(o, "nEinstellungenSendMaxAnz"), 100);
  EXPECT_EQ(zahl(o, "nEinstellungenEmailGroesse"), 2000);  // from [EMAIL]
  EXPECT_FALSE(wahr(o, "tfEinstellungenAusgang"));        // "JA" is not "J"
  EXPECT_TRUE(wahr(o, "tfEinstellungenSBNamen"));
  EXPECT_TRUE(wahr(o, "tfEinstellungenAutoSendZip"));     // "off" in lower case
  EXPECT_TRUE(wahr(o, "tfEinstellungenImportDeaktiv"));   // upper-cased "JA"
  EXPECT_TRUE(wahr(o, "tfLogEreignisAktiv"));
  EXPECT_FALSE(wahr(o, "tfLogServerAktiv"));              // "j" in lower case
  EXPECT_FALSE(wahr(o, "tfPWKonto"));
  EXPECT_EQ(text(o, "cEinstellungenEmailBCC"), "archiv@example");
  EXPECT_EQ(text(o, "cKontoInhaber"), "Anna");
  EXPECT_EQ(text(o, "cTemp"), "C:\\QX5\\TEMP\\");
  EXPECT_EQ(text(o, "cLogDir"), "K:\\QX5\\EMAIL\\LOG\\");
  EXPECT_EQ(text(o, "cLogDirLocal"), "C:\\QX5\\TEMP\\");
  EXPECT_EQ(text(o, "cLetzterFehler"), "");
  EXPECT_EQ(text(o, "cProgressCaption"), "Inaktiv");
  EXPECT_EQ(zahl(o, "nProgressFarbe"), 12);
  // Entry 6 of the log table belongs to the server messages. The name holds the account; the day
  // of the month and the extension are added when a line is written, as in
  // QxMonitor_POSTServer16.LOG.
  EXPECT_EQ(get(o, "aLog").arr().items[5].arr().items[1].text(), "QxMonitor_POSTServer");

  const Value pw = neuesEmail("PW", "", 1);
  ASSERT_FALSE(pw.isNil());
  EXPECT_TRUE(wahr(pw, "tfPWKonto"));  // "PW  " trimmed
  EXPECT_EQ(zahl(pw, "nEinstellungenEmailLoeschen"), 3);
  EXPECT_FALSE(wahr(pw, "tfEinstellungenAutoSendZip"));  // begins with OFF
}

TEST_F(Email, StoredPasswordsAreConvertedBackByTheirMarkers) {
  // "..\" then ".\": both tests run in this order on the current value.
  const std::string einmal = "..\\" + shifted("geheim");
  // Removing "..\" and converting back leaves ".\" plus the inner converted text, which the second
  // test then catches and turns into "doppelt". With the tests the other way round, the value
  // would stop at the inner stored form.
  const std::string zweimal = "..\\" + shifted(".\\" + shifted("doppelt"));
  const std::string alt = ".\\" + shifted("alt");
  struct Fall {
    std::string stored, plain;
  };
  const Fall faelle[] = {{einmal, "geheim"}, {zweimal, "doppelt"}, {alt, "alt"}, {"klartext", "klartext"}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.stored);
    // The settings are read afresh for each case, so no stored password carries over. INISet's
    // result is taken back into ini and published before the object is built.
    Value ini = INIRead(kKonten);
    ini = INISet(ini, Value("POST"), "SMTPPASSWORD", Value(f.stored));
    ini = INISet(ini, Value("POST"), "PASSWORD", Value(f.stored));
    set(mon_, "aUserDBI", ini);
    const Value o = neuesEmail("POST", "", 1);
    ASSERT_FALSE(o.isNil());
    // Item 2 is the password in both server arrays; a text without a marker passes through
    // unchanged.
    EXPECT_EQ(get(o, "aSMTPDaten").arr().items[2].text(), f.plain);
    EXPECT_EQ(get(o, "aPOP3Daten").arr().items[2].text(), f.plain);
  }
}

TEST_F(Email, TheMailboxFoldersFollowTheCompanyAndItsOverride) {
  struct Fall {
    int firma;
    const char *in, *msg;
  };
  // Example for company 3: the override "\QX?\I\" has its "?" replaced by 3 and the drive K: put
  // in front, giving K:\QX3\I\, while "C:\QX?\S\" keeps its own drive. An override containing a
  // function call yields empty folders, even for the plain text that follows the call.
  const Fall faelle[] = {
      {0, "K:\\QX5\\EMAIL\\IN\\", "K:\\QX5\\EMAIL\\MSG\\"},  // FIRMA1 has no override
      {5, "K:\\QX5\\EMAIL\\IN\\", "K:\\QX5\\EMAIL\\MSG\\"},
      {3, "K:\\QX3\\I\\", "C:\\QX3\\S\\"},  // drive put in front unless given
      {2, "K:\\QX\\I\\", "K:\\QX\\S\\"},    // "?" removed for 0, 1, 2
      {4, "", ""},                          // a call is not run
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.firma);
    const Verzeichnisse d = QxMo_GetEmailVerzeichnisse(f.firma);
    EXPECT_EQ(d.in, f.in);
    EXPECT_EQ(d.msg, f.msg);
  }
  EXPECT_FALSE(has("k/b")) << "the override's call ran";
  const Value o = neuesEmail("POST", "", 1);
  EXPECT_EQ(text(o, "cEmailOutDir"), "K:\\QX5\\EMAIL\\OUT\\");
  // An existing object can be moved to another company; its folder members are replaced in place.
  setVerzeichnisse(o, 3);
  EXPECT_EQ(text(o, "cEmailOutDir"), "K:\\QX3\\O\\");
  EXPECT_EQ(lang::eval("oQxMonitor:cHost").isText(), true);
  // Called by name with the targets by reference.
  lang::PrivateScope scope;
  // The four targets must exist before they are passed by reference. They are filled in the order
  // main, in, out, message folder, with the company as the fifth argument.
  for (const char* n : {"cM", "cI", "cO", "cS"}) lang::declarePrivate(n, Value(""));
  EXPECT_EQ(lang::eval("QxMo_GetEmailVerzeichnisse(@cM, @cI, @cO, @cS, 3)").asDouble(), 0);
  EXPECT_EQ(lang::eval("cI").text(), "K:\\QX3\\I\\");
  EXPECT_EQ(lang::eval("cM").text(), "K:\\QX3\\M\\");
}

TEST_F(Email, LogLinesCarryTheElapsedTimeAndRotateByDayOfMonth) {
  const Value o = neuesEmail("POST", "", 1);
  set(o, "cTaskTime", Value("08:00:00"));
  struct Fall {
    int h, m, s;
    const char* suffix;
  };
  // Seconds since cTaskTime 08:00:00 decide the form: 0 gives no suffix, 187 gives minutes and
  // seconds, and 3787 gives "01 Std 03 Min", because from an hour on the seconds are dropped.
  const Fall faelle[] = {{8, 0, 0, ""},
                         {8, 0, 7, "  07 Sek"},
                         {8, 3, 7, "  03 Min 07 Sek"},
                         {9, 3, 7, "  01 Std 03 Min"}};
  std::string erwartet;
  for (const Fall& f : faelle) {
    // The clock stays at the last case, 09:03:07, which is why the lines further down carry that
    // time.
    uhr(f.h, f.m, f.s);
    Aufzeichnung(o, "Zeile", 1);
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", f.h, f.m, f.s);
    erwartet += std::string("Mi 16.12.2026  ") + t + "  Zeile" + f.suffix + "\r\n";
  }
  EXPECT_EQ(log("QxMonitor_Protokoll16.LOG"), erwartet);
  // Category 4 keeps the whole line; a text with a line break gets no end.
  Aufzeichnung(o, "a\r\nb", 4, false);
  // A category 4 line goes to the error log and is also kept in cLetzterFehler, date and time
  // included, so the object can show its last error without reading the file.
  EXPECT_EQ(text(o, "cLetzterFehler"), "Mi 16.12.2026  09:03:07  a\r\nb");
  EXPECT_EQ(log("QxMonitor_Fehler16.LOG"), "Mi 16.12.2026  09:03:07  a\r\nb");
  // Events are on, server messages off.
  email::write(o, "x:ENDE: y", true);
  // The qualification is needed: inside the fixture a plain write would find the member that
  // writes test files. With the event flag false the text is a server message, and
  // LOG-SERVER-AKTIV "j" does not count as on.
  email::write(o, "S: +OK\r\n", false);
  // The marker ":ENDE: " is cut out of the event text, so "x:ENDE: y" becomes "xy"; the (1) is the
  // task number.
  EXPECT_EQ(log("QxMonitor_POST16.LOG"), "Mi 16.12.2026  09:03:07  (1) xy\r\n");
  EXPECT_FALSE(has("c/QX5/TEMP/QxMonitor_POSTServer16.LOG"));
  set(o, "tfLogServerAktiv", Value(true));
  email::write(o, "S: +OK\r\n", false);
  EXPECT_EQ(log("QxMonitor_POSTServer16.LOG"), "Mi 16.12.2026  09:03:07  (1) S: +OK\r\n");
  // An empty message adds no line, not even one with only the date.
  email::write(o, "", true);
  EXPECT_EQ(log("QxMonitor_POST16.LOG"), "Mi 16.12.2026  09:03:07  (1) xy\r\n");
  // A month later the same day's file is started anew.
  setPublic("cp_datum", Value("16.01.2027"));
  // Only the working date cp_datum moves on, not the clock. That is enough to discard the old
  // content of the day-16 file, yet the new line still carries the clock's 16.12.2026.
  Aufzeichnung(o, "neu", 1, false);
  EXPECT_EQ(log("QxMonitor_Protokoll16.LOG"), "Mi 16.12.2026  09:03:07  neu\r\n");
  // A host instance writes into the central folder.
  set(o, "cHost", Value("NACHT"));
  // With a host name set, the log goes to the central folder cLogDir instead of the local one.
  // Without duration and date the text is written bare, with no line end.
  Aufzeichnung(o, "zentral", 2, false, false);
  EXPECT_EQ(read("k/QX5/EMAIL/LOG/QxMonitor_PostEin16.LOG"), "zentral");
}

// The switch and the file name are variables found by name at the time of the call, so they can be
// changed between calls. Only upper-case "ON" switches the output on; each message is appended as
// a line of its own, and the function returns an empty text either way.
TEST_F(Email, StatusMessageAppendsOnlyWhenSwitchedOn) {
  lang::PrivateScope scope;
  lang::declarePrivate("cStatus", Value("on"));
  lang::declarePrivate("cStatusFile", Value("C:\\QX5\\TEMP\\STATUS.TXT"));
  EXPECT_EQ(lang::eval("StatusMessage('eins')").text(), "");
  EXPECT_FALSE(has("c/QX5/TEMP/STATUS.TXT"));
  lang::setVariable("cStatus", Value("ON"));
  lang::eval("StatusMessage('zwei')");
  lang::eval("StatusMessage('drei')");
  EXPECT_EQ(read("c/QX5/TEMP/STATUS.TXT"), "zwei\r\ndrei\r\n");
}

// ---- the mail tasks -----------------------------------------------------------

class EmailTask : public Email {
 protected:
  // Builds what a running mail task finds around it: the variables oEmail, cHost and nThreadPrio,
  // and a task thread object whose cargo is the slot. The tests then call QxEmailThreadUpdate
  // directly, one call for each turn of the task.
  void SetUp() override {
    Email::SetUp();
    // The slot's three entries are the abort request, the job queue and the flag that blocks the
    // hand-over of received mail.
    slot_ = Value::array({Value(false), Value::newArray(), Value(false)});
    task_ = lang::eval("QxTaskThread()").isObject() ? Value() : Value();
    // The scope has to exist before the variables are declared, so that they belong to it and end
    // with it.
    scope_ = std::make_unique<lang::PrivateScope>();
    lang::declarePrivate("oEmail", Value());
    lang::declarePrivate("cHost", Value(""));
    lang::declarePrivate("nThreadPrio", Value(3));
    // The task thread object of a running task holds the slot as cargo.
    Value t = lang::eval("QxTaskThread():new('', NIL, 'Post')");
    // The cargo and slot_ are the same array: jobs the tests append are seen by the task, and the
    // task's removals show up in queued().
    lang::objectSet(t, "TaskModusCargo", slot_);
    lang::declarePrivate("oQxTaskThread", t);
  }
  void TearDown() override {
    // The variables go before the monitor installation they refer to is taken down.
    scope_.reset();
    Email::TearDown();
  }
  // Appends one queue entry {account, mode, parameters, company} at the end; the task works from
  // the front. It takes no lock, so it is meant for tests in which no other thread touches the
  // queue.
  void job(const std::string& konto, const std::string& modus, int firma = 0) {
    slot_.arr().items[1].arr().items.push_back(
        Value::array({Value(konto), Value(modus), Value::array({Value(true), Value("")}), Value(firma)}));
  }
  std::size_t queued() const { return slot_.arr().items[1].arr().items.size(); }
  Value slot_, task_;
  std::unique_ptr<lang::PrivateScope> scope_;
};

// Each call handles at most one job and returns 1 for it, or 0 when the queue is empty. Modes are
// matched in upper case, so "get" starts no fetch but is still taken off the queue. That lets the
// test follow the mail object alone: it is kept while the account stays the same and replaced when
// it changes.
TEST_F(EmailTask, JobsRunInQueueOrderOnOneObjectPerAccount) {
  EXPECT_EQ(QxEmailThreadUpdate(), 0);  // empty queue
  EXPECT_TRUE(lang::getVariable("oEmail").isNil());
  job("POST", "get", 0);
  job("POST", "x", 3);
  job("PW", "get", 0);
  EXPECT_EQ(QxEmailThreadUpdate(), 1);  // lower case: nothing runs
  const Value erstes = lang::getVariable("oEmail");
  ASSERT_FALSE(erstes.isNil());
  // The number comes from the variable nThreadPrio, which SetUp declares as 3.
  EXPECT_EQ(zahl(erstes, "nThreadNr"), 3);
  EXPECT_EQ(queued(), 2u);
  EXPECT_EQ(QxEmailThreadUpdate(), 1);
  // The same object follows the job's company.
  EXPECT_EQ(lang::getVariable("oEmail").object().get(), erstes.object().get());
  EXPECT_EQ(zahl(erstes, "nFirma"), 3);
  EXPECT_EQ(text(erstes, "cEmailInDir"), "K:\\QX3\\I\\");
  EXPECT_EQ(QxEmailThreadUpdate(), 1);
  // erstes still holds the first object, so a different pointer really means a second object.
  EXPECT_NE(lang::getVariable("oEmail").object().get(), erstes.object().get());
  EXPECT_EQ(text(lang::getVariable("oEmail"), "cKontoName"), "PW");
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(log("QxMonitor_Fehler16.LOG"), "");
}

// A job whose account cannot be opened returns -1 and is not removed. Every further call meets the
// same job again, and the valid POST job behind it does not get its turn.
TEST_F(EmailTask, AJobOfAnUnknownAccountStaysFirstAndBlocksTheQueue) {
  job("FEHLT", "GET");
  job("POST", "GET");
  EXPECT_EQ(QxEmailThreadUpdate(), -1);
  EXPECT_EQ(QxEmailThreadUpdate(), -1);
  EXPECT_EQ(queued(), 2u);
  EXPECT_EQ(lang::eval("QxEmailThreadUpdate()").asDouble(), -1);
}

TEST_F(EmailTask, AccountNamesThatWouldReachPathsAreRefused) {
  Value ini = INIRead(kKonten);
  for (const char* n : {"A/B", "..", "X\\Y", "A:B", "A|B", "A'B"}) {
    ini.arr().items.push_back(Value::array({Value(n), Value("SMTPSERVERNAME = \"x\"")}));
    EXPECT_TRUE(neuesEmail(n, "", 1).isNil()) << n;
  }
  set(mon_, "aUserDBI", ini);
  // The sections are now in the loaded settings, so nil comes from the name check and no longer
  // from a missing section. In the loop above, ini had not been published yet.
  for (const char* n : {"A/B", "..", "X\\Y"}) EXPECT_TRUE(neuesEmail(n, "", 1).isNil()) << n;
  // Digits, a hyphen and a blank inside the name are allowed.
  ini.arr().items.push_back(Value::array({Value("NACHT-1 B"), Value("SMTPSERVERNAME = \"x\"")}));
  set(mon_, "aUserDBI", ini);
  EXPECT_FALSE(neuesEmail("NACHT-1 B", "", 1).isNil());
  job("../X", "GET");
  EXPECT_EQ(QxEmailThreadUpdate(), -1);
  EXPECT_NE(log("QxMonitor_Fehler16.LOG").find("Email-Konto '../X' nicht zul"), std::string::npos);
}

// SEND and AUTO show by their log lines that the matching method ran, each finding nothing to
// send. The unknown mode also returns 1 and leaves the queue, without a "nicht vorhanden !" entry
// in the error log.
TEST_F(EmailTask, EveryModeRunsItsMethodAndAnUnknownModeIsTakenOff) {
  std::filesystem::create_directories(native("k/QX5/EMAIL/OUT"));
  job("POST", "SEND");
  job("POST", "AUTO");
  EXPECT_EQ(QxEmailThreadUpdate(), 1);
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_EmailSend: POST (3) Keine Emails zu versenden"),
            std::string::npos);
  EXPECT_EQ(QxEmailThreadUpdate(), 1);
  EXPECT_EQ(queued(), 0u);
  // The AUTO job's seven parameters are nil here: no folder, nothing to send.
  EXPECT_NE(log("QxMonitor_Protokoll16.LOG").find("QxMo_EmailAutoSend: POST (3)  Keine Dateien zu versenden"),
            std::string::npos)
      << log("QxMonitor_Protokoll16.LOG");
  job("POST", "unbekannt");
  EXPECT_EQ(QxEmailThreadUpdate(), 1);
  EXPECT_EQ(queued(), 0u);
  EXPECT_EQ(log("QxMonitor_Fehler16.LOG").find("nicht vorhanden !"), std::string::npos);
}

TEST_F(EmailTask, JobsAppendedWhileTheTaskWorksAreAllRun) {
  // The monitor commands append under the monitor object's lock from
  // another thread while the task takes jobs off.
  std::filesystem::create_directories(native("k/QX5/EMAIL/OUT"));
  // The native monitor object is needed for its mutex, the lock that guards the job queue against
  // other threads.
  QxMonitor* m = asMonitor(mon_);
  ASSERT_NE(m, nullptr);
  constexpr int kJobs = 300;
  std::thread writer([&] {
    for (int i = 0; i < kJobs; ++i) {
      // The lock is taken anew for each job, so the task gets its turns in between. An append can
      // move the array's storage, so a removal running at the same time without this lock would
      // work on freed memory.
      std::lock_guard lk(m->mutex);
      slot_.arr().items[1].arr().items.push_back(
          Value::array({Value("POST"), Value("unbekannt"), Value::newArray(), Value(0)}));
    }
  });
  int runs = 0;
  // Turns that find the queue empty return 0 and are not counted. The upper bound ends the loop if
  // a job gets lost, so the test fails on the count instead of hanging.
  for (int spins = 0; runs < kJobs && spins < 10000000; ++spins)
    if (QxEmailThreadUpdate() == 1) ++runs;
  // queued() reads without the lock, so the writer has to be finished before it is called.
  writer.join();
  EXPECT_EQ(runs, kJobs);
  EXPECT_EQ(queued(), 0u);
}

// The running job is the first entry, since it stays in the queue while it works. The abort
// removes just that one, here GET, so SEND moves to the front, and it resets the request;
// otherwise the next job would be aborted as well.
TEST_F(EmailTask, AnAbortTakesOnlyTheRunningJobAndClearsTheRequest) {
  job("POST", "GET");
  job("POST", "SEND");
  job("POST", "IFFILE");
  slot_.arr().items[0] = Value(true);
  const Value o = neuesEmail("POST", "", 3);
  brecheTaskAb(o);
  EXPECT_FALSE(slot_.arr().items[0].isTrue());
  ASSERT_EQ(queued(), 2u);
  EXPECT_EQ(slot_.arr().items[1].arr().items[0].arr().items[1].text(), "SEND");
}

TEST_F(EmailTask, TheHandOverQueuesTheReadInOnceAndMakesItDue) {
  Value ini = INIRead(kKonten);
  // kKonten switches the import off with "ja", which would stop every hand-over below. It has to
  // be overwritten before the object is made.
  ini = INISet(ini, Value("EMAIL"), "IMPORT-DEAKTIV", Value("N"));
  set(mon_, "aUserDBI", ini);
  const Value o = neuesEmail("POST", "", 3);
  std::filesystem::create_directories(native("k/QX5/EMAIL/IN"));
  write("k/QX5/EMAIL/IN/M0001.TXT", "x");
  leseEmailsEin(o, true);
  EXPECT_TRUE(get(mon_, "aBefehle").arr().items.empty()) << "no E*.INI yet";
  // Only an E*.INI counts as a received mail; the M0001.TXT above does not. The next steps then
  // hold back one condition at a time: the caller's flag, then the block in the slot.
  write("k/QX5/EMAIL/IN/E0001.INI", "[EMAIL]\r\n");
  leseEmailsEin(o, false);
  EXPECT_TRUE(get(mon_, "aBefehle").arr().items.empty());
  slot_.arr().items[2] = Value(true);  // hand-over blocked
  leseEmailsEin(o, true);
  EXPECT_TRUE(get(mon_, "aBefehle").arr().items.empty());
  slot_.arr().items[2] = Value(false);
  leseEmailsEin(o, true);
  const Value list = get(mon_, "aBefehle");
  ASSERT_EQ(list.arr().items.size(), 1u);
  // e refers to the entry in the monitor's list and is no copy, so writing to it below changes the
  // list itself and later hand-overs are visible through it.
  const Value e = list.arr().items[0];
  EXPECT_EQ(e.arr().items[0].text(), "QXMO_EMAILEINLESEN");
  EXPECT_EQ(e.arr().items[1].text(), "\"K:\\QX5\\EMAIL\\IN\\\", \"POST\", 0");
  EXPECT_EQ(e.arr().items[2].text(), "900");
  EXPECT_TRUE(e.arr().items[5].isTrue());
  // Date and time are filled in as if the command had run. The next hand-over finds an entry with
  // the same command and parameters, adds no second one and empties both fields, which makes it
  // due again.
  e.arr().items[3] = Value("16.12.2026");
  e.arr().items[4] = Value("08:00:00");
  leseEmailsEin(o, true);
  ASSERT_EQ(list.arr().items.size(), 1u);
  EXPECT_EQ(e.arr().items[3].text(), "");
  EXPECT_EQ(e.arr().items[4].text(), "");
  // The exported form with its own arguments: another company, another entry.
  EXPECT_EQ(lang::eval("QxEmailEinlesen(.T., 'K:\\QX5\\EMAIL\\IN\\', .F., 'post', 2)").asDouble(), 0);
  // The account is put into upper case, so 'post' gives "POST"; the entry is new only because the
  // company in the parameter text is 2 instead of 0.
  ASSERT_EQ(list.arr().items.size(), 2u);
  EXPECT_EQ(list.arr().items[1].arr().items[1].text(), "\"K:\\QX5\\EMAIL\\IN\\\", \"POST\", 2");
  // A quote in the account stays inside its literal: the text evaluates to
  // exactly the three arguments.
  const std::string p = uebergabeParameter("K:\\IN\\", "A\"); QUIT(); \"", 0);
  // Evaluating the text as an array literal shows how the command would receive it. If the quote
  // ended its literal, the count would differ or QUIT() would run.
  const Value argumente = lang::eval("{" + p + "}");
  ASSERT_EQ(argumente.arr().items.size(), 3u);
  EXPECT_EQ(argumente.arr().items[1].text(), "A\"); QUIT(); \"");
  // Switched off in the settings: nothing.
  lang::setVariable("oEmail", neuesEmail("PW", "", 3));
  set(lang::getVariable("oEmail"), "tfEinstellungenImportDeaktiv", Value(true));
  // Company 7 is not in the list yet, so a hand-over that ignored the switch would show up as a
  // third entry.
  lang::eval("QxEmailEinlesen(.T., 'K:\\QX5\\EMAIL\\IN\\', .F., 'post', 7)");
  EXPECT_EQ(list.arr().items.size(), 2u);
}

// ---- utilities ----------------------------------------------------------------

TEST(EmailHilfen, StringToArraySplitsAtSemicolons) {
  struct Fall {
    const char* text;
    std::vector<std::string> teile;
  };
  // Empty parts between semicolons are kept, while an empty or blank last part is dropped: "a;;b"
  // gives three parts, "a; " only one. Blanks inside a kept part stay, as in " a ".
  const Fall faelle[] = {{"a;b", {"a", "b"}},  {"a;;b", {"a", "", "b"}}, {"a;", {"a"}},
                         {"   ", {}},          {"a; ", {"a"}},           {" a ;b", {" a ", "b"}}};
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.text);
    const Value r = StringToArray(f.text);
    ASSERT_EQ(r.arr().items.size(), f.teile.size());
    for (std::size_t i = 0; i < f.teile.size(); ++i) EXPECT_EQ(r.arr().items[i].text(), f.teile[i]);
  }
}

TEST(EmailHilfen, INIWatchFindTakesTheLastMatchAndCountsThem) {
  // Keys match as a whole and regardless of case: NAMEN is no hit for NAME, but NAME and the
  // indented name are, which makes two hits with the last one winning. The line without "=" is
  // passed over.
  const Value ini = INIRead("[A]\r\nNAMEN = falsch\r\nNAME = x\r\n  name=\"y z\"\r\nOHNE\r\n[B]\r\nNAME = b\r\n");
  int n = 0;
  EXPECT_EQ(INIWatchFind(ini, "a  ", "name", &n), "y z");
  EXPECT_EQ(n, 2);
  EXPECT_EQ(INIWatchFind(ini, "B", "NAME"), "b");
  EXPECT_EQ(INIWatchFind(ini, "C", "NAME", &n), "");
  // A missing section leaves the counter as it was, so 2 is still the result of the first search.
  // Callers should set it themselves before the call.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(INIWatchFind(ini, "A", "FEHLT"), "");
  const Value roh = INIRead("[A]\r\nK = \"a\" + QXFILECOPY(\"x\",\"y\")\r\nL = 12\r\n");
  EXPECT_EQ(INIWatchFind(roh, "A", "L"), "12");
  EXPECT_EQ(INIWatchFind(roh, "A", "K"), "\"a\" + QXFILECOPY(\"x\",\"y\")") << "an expression is not run";
}

// The helpers' pauses pass at once on the clock.
class EmailDateien : public MonitorInstallation {
 protected:
  void SetUp() override {
    MonitorInstallation::SetUp();
    // With a clock that stands still, a wait measured on it would not end.
    clock_.setAutoAdvance(true);
  }
};

TEST_F(EmailDateien, QxOkFileWantsACompleteFreeNonEmptyFile) {
  write("c/QX5/TEMP/VOLL.INI", "[EMAIL]\r\n");
  write("c/QX5/TEMP/LEER.INI", "");
  EXPECT_TRUE(QxOkFile("C:\\QX5\\TEMP\\VOLL.INI", 10));
  EXPECT_FALSE(QxOkFile("C:\\QX5\\TEMP\\LEER.INI", 10));
  EXPECT_FALSE(QxOkFile("C:\\QX5\\TEMP\\FEHLT.INI", 10));
  std::error_code ec;
  // The handle is opened for reading with sharing allowed, and still the file counts as in use:
  // QxOkFile accepts it only when nobody else has it open. offen must stay alive until the check
  // below.
  os::File offen = os::File::open("C:\\QX5\\TEMP\\VOLL.INI", os::Access::Read, os::Share::Shared,
                                  os::Disposition::OpenExisting, ec);
  ASSERT_TRUE(offen.isOpen());
  EXPECT_FALSE(QxOkFile("C:\\QX5\\TEMP\\VOLL.INI", 10));
}

TEST_F(EmailDateien, QxWatchSichCopyChecksTheCopy) {
  write("c/QX5/TEMP/A.TXT", "Inhalt");
  write("c/QX5/TEMP/LEER.TXT", "");
  EXPECT_TRUE(QxWatchSichCopy("C:\\QX5\\TEMP\\A.TXT", "C:\\QX5\\TEMP\\B.TXT"));
  EXPECT_EQ(read("c/QX5/TEMP/B.TXT"), "Inhalt");
  // An empty source counts as a failed copy, just like a missing one.
  EXPECT_FALSE(QxWatchSichCopy("C:\\QX5\\TEMP\\LEER.TXT", "C:\\QX5\\TEMP\\C.TXT"));
  EXPECT_FALSE(QxWatchSichCopy("C:\\QX5\\TEMP\\FEHLT.TXT", "C:\\QX5\\TEMP\\D.TXT"));
}

// ---- internet date ------------------------------------------------------------

TEST(EmailDatum, OffsetsAndZones) {
  struct Bias {
    int minuten;
    const char* text;
  };
  // The sign stands in front and the rest is split into hours and minutes: -90 gives 1 and 30, so
  // "-0130", not "-0230".
  for (const Bias b : {Bias{60, "+0100"}, Bias{0, "+0000"}, Bias{-90, "-0130"}, Bias{330, "+0530"},
                       Bias{-210, "-0330"}})
    EXPECT_EQ(GetTimeBias(b.minuten), b.text) << b.minuten;
  struct Zone {
    const char* bias;
    bool dst;
    const char* zone;
  };
  // The name depends on offset and daylight saving together: "+0200" is MDT in summer and has no
  // name otherwise, and MDT also stands for "-0600". Only "+0000" is GMT in both states; an offset
  // without a name gives an empty text.
  const Zone zonen[] = {{"+0100", false, "MET"}, {"+0100", true, "GDT"}, {"+0200", true, "MDT"},
                        {"+0200", false, ""},    {"-0600", true, "MDT"}, {"-0500", false, "EST"},
                        {"+0000", false, "GMT"}, {"+0000", true, "GMT"}, {"+0530", false, ""},
                        {"-1100", false, ""}};
  for (const Zone& z : zonen) EXPECT_EQ(GetTimeZone(z.bias, z.dst), z.zone) << z.bias << z.dst;
}

TEST(EmailDatum, GermanAbbreviationsBecomeEnglish) {
  // 0x84 is the a-umlaut in the DOS code pages 437 and 850, so the month arrives here in that
  // encoding and not in UTF-8.
  EXPECT_EQ(InetDateUmwandlung("M\x84r", "M"), "Mar");
  EXPECT_EQ(InetDateUmwandlung("Dez", "MONAT"), "Dec");
  // The kind decides which table is used: as a day, "Mai" is unknown and returned unchanged. Kinds
  // beginning with M mean months, and the "X" below is still treated as a day.
  EXPECT_EQ(InetDateUmwandlung("Mai", "D"), "Mai");
  EXPECT_EQ(InetDateUmwandlung("Die", "D"), "Tue");
  EXPECT_EQ(InetDateUmwandlung("Son", "X"), "Sun");
  EXPECT_EQ(InetDateUmwandlung("Mon", "D"), "Mon");
  EXPECT_EQ(InetDateUmwandlung("Jan", "M"), "Jan");
}

TEST(EmailDatum, TheDateTextOfAGivenMoment) {
  // Offset and zone depend on the machine running the test, so the expected ending is built from
  // the same functions. It is the same for the March, May and December dates: the current offset
  // is appended, not the one valid on the given day.
  const std::string bias = GetTimeBias();
  const std::string zone = GetTimeZone(bias);
  const std::string rest = " " + bias + (zone.empty() ? "" : " (" + zone + ")");
  // The input is YYYYMMDD directly followed by HH:MM:SS; the weekday is worked out from the date.
  EXPECT_EQ(INetDate("2024030514:30:00"), "Tue, 05 Mar 2024 14:30:00" + rest);
  EXPECT_EQ(INetDate("2026121708:00:00"), "Thu, 17 Dec 2026 08:00:00" + rest);
  EXPECT_EQ(INetDate("2026050301:02:03"), "Sun, 03 May 2026 01:02:03" + rest);
  EXPECT_EQ(lang::eval("INetDate('2026100600:00:00')").text(), "Tue, 06 Oct 2026 00:00:00" + rest);
}

}  // namespace
}  // namespace qx::monitor::email::test
