// The record protocol: seek and go-to in a named work area, append with
// retry, blank records and their reuse, record locks between two program
// instances with their log, and record copies.
#include "basics/function/records/satz.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/records/satz_testutil.h"
#include "platform/gui/driver.h"
#include "platform/gui/queue.h"
#include "platform/lang/callstack.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/thread.h"
#include "platform/os/path.h"
#include "platform/table/table.h"

namespace qx {
namespace {

using lang::Value;
using table::WorkArea;

class SatzTest : public test::RecordTables {
 protected:
  // The lines of satzlock's wait shown in the display box so far.
  static std::size_t waitLinesShown() {
    std::size_t n = 0;
    for (const std::string& l : dialogs::crtHistory())
      if (l.find(" Datei ") == 8) ++n;
    return n;
  }
  // MENU: KEY C6, TEXT C20, N N5 with orders KEY and TEXT.
  WorkArea& menu() {
    WorkArea& m = makeTable("MENU", {{"KEY", 'C', 6, 0}, {"TEXT", 'C', 20, 0}, {"N", 'N', 5, 0}}, {"KEY", "TEXT"});
    fill(m, {{Value("AA1"), Value("zeta"), Value(1)},
             {Value("AB1"), Value("alpha"), Value(2)},
             {Value("AB7"), Value("gamma"), Value(3)},
             {Value("AC2"), Value("beta"), Value(4)}});
    return m;
  }
  WorkArea& other() {
    WorkArea& o = makeTable("OTHER", {{"NAME", 'C', 10, 0}});
    fill(o, {{Value("x")}, {Value("y")}, {Value("z")}});
    return o;
  }
};

// ---- seek and go-to ----------------------------------------------------------

TEST_F(SatzTest, SeekAnswersWithMarkerOrResultAndPutsTheCallerBack) {
  WorkArea& m = menu();
  WorkArea& o = other();
  o.goTo(2);
  ASSERT_EQ(table::currentAreaNumber(), o.number());

  EXPECT_EQ(QXSEEK("MENU", 1, Value("ZZ")).text(), "EOF()");
  EXPECT_TRUE(m.eof());
  EXPECT_EQ(QXSEEK("MENU", 1, Value("AB")).text(), "");
  EXPECT_EQ(m.recno(), 2u);  // the first record with the key
  EXPECT_EQ(QXSEEK("MENU", 1, Value("AB7"), Value("MENU->TEXT")).text(), "gamma               ");
  EXPECT_EQ(QXSEEK("MENU", 1, Value("QQ"), Value("MENU->TEXT")).text(), std::string(20, ' '));
  // An empty result expression of another type gives the empty text, hit or miss.
  EXPECT_EQ(QXSEEK("MENU", 1, Value("QQ"), Value(0)).text(), "");
  EXPECT_EQ(QXSEEK("MENU", 1, Value("AA"), Value(false)).text(), "");
  // The caller's area, record and order are untouched.
  EXPECT_EQ(table::currentAreaNumber(), o.number());
  EXPECT_EQ(o.recno(), 2u);
  // By name, with a result expression that reads the target's own fields.
  EXPECT_EQ(lang::eval("QXSEEK('MENU', 1, 'AC', 'N')").asInt(), 4);
}

TEST_F(SatzTest, SeekOrderAfterwardsAndOwnArea) {
  WorkArea& m = menu();
  m.setOrder(2);
  QXSEEK("MENU", 1, Value("AB7"));
  EXPECT_EQ(m.order(), 2);  // -1: the order of the call's start
  EXPECT_EQ(m.recno(), 3u);
  QXSEEK("MENU", 2, Value("beta"), Value(), 1);
  EXPECT_EQ(m.order(), 1);
  EXPECT_EQ(m.recno(), 4u);
  // The target is the caller's own area: it keeps the new position.
  EXPECT_EQ(table::currentAreaNumber(), m.number());
  lang::eval("QXSEEK('MENU', 1, 'AA1', NIL, 1)");
  EXPECT_EQ(m.recno(), 1u);
}

TEST_F(SatzTest, GotoInsideAndOutsideTheTable) {
  WorkArea& m = menu();
  other();
  struct Case {
    std::int64_t n;
    std::string marker;
    bool eof;
  } cases[] = {{0, "EOF()", true}, {5, "EOF()", true}, {-3, "EOF()", true}, {1, "", false}, {4, "", false}};
  for (const Case& c : cases) {
    EXPECT_EQ(QXGOTO("MENU", c.n).text(), c.marker) << c.n;
    EXPECT_EQ(m.eof(), c.eof) << c.n;
  }
  EXPECT_EQ(QXGOTO("menu", 2, Value("TEXT")).text(), "alpha               ");
  EXPECT_EQ(table::currentArea()->alias(), "OTHER");
}

TEST_F(SatzTest, SeekBFindsTheLastKeyWithThePrefix) {
  WorkArea& m = menu();
  other();
  lang::threadSettings().softSeek = true;
  EXPECT_EQ(QXSEEKB("MENU", 1, "AB", Value("KEY")).text(), "AB7   ");
  EXPECT_FALSE(lang::threadSettings().softSeek);
  EXPECT_EQ(QXSEEKB("MENU", 1, "AC").text(), "");
  EXPECT_EQ(m.recno(), 4u);
  EXPECT_EQ(QXSEEKB("MENU", 1, "Z").text(), "");  // beyond every key: the last record
  EXPECT_EQ(m.recno(), 4u);
  EXPECT_EQ(QXSEEKB("MENU", 1, "").text(), "");  // every key begins with nothing
  EXPECT_EQ(m.recno(), 4u);
  EXPECT_EQ(table::currentArea()->alias(), "OTHER");

  WorkArea& two = makeTable("TWO", {{"KEY", 'C', 6, 0}}, {"KEY"});
  fill(two, {{Value("AA1")}, {Value("AC2")}});
  EXPECT_EQ(QXSEEKB("TWO", 1, "AB", Value("KEY")).text(), "AA1   ");
  EXPECT_EQ(QXSEEKB("TWO", 1, "AA\xFF", Value("KEY")).text(), "AA1   ");
  WorkArea& empty = makeTable("LEER", {{"KEY", 'C', 6, 0}}, {"KEY"});
  (void)empty;
  EXPECT_EQ(QXSEEKB("LEER", 1, "AB").text(), "EOF()");
}

TEST_F(SatzTest, SeekLowSwitchesTheOrderAndStays) {
  WorkArea& m = menu();
  m.setOrder(0);
  EXPECT_TRUE(QXSEEKLOW(2, Value("gamma")));
  EXPECT_EQ(m.order(), 2);
  EXPECT_FALSE(QXSEEKLOW(1, Value("XX")));
  EXPECT_EQ(m.order(), 1);
}

// ---- append, reuse, delete -------------------------------------------------------

TEST_F(SatzTest, AppendReleasesOtherLocksAndLeavesTheNewRecordLocked) {
  WorkArea& o = other();
  o.goTo(1);
  ASSERT_TRUE(o.rlock(1));
  EXPECT_TRUE(lang::eval("satzadd()").isTrue());
  EXPECT_EQ(o.recno(), 4u);
  EXPECT_EQ(o.lockList(), std::vector<std::uint32_t>{4});
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

TEST_F(SatzTest, AppendWaitsFiveSecondsThenAsksWhileTheTableIsInUse) {
  other();
  // A second handle of the same table holds the file lock.
  WorkArea* holder = table::useArea(true, "", dataPath("OTHER"), "HOLDER", true);
  ASSERT_NE(holder, nullptr);
  ASSERT_TRUE(holder->flock());
  table::selectArea("OTHER");

  lang::VirtualClock vc;
  lang::setClock(&vc);
  std::thread driver([&] {
    for (int i = 0; i < 20000 && vc.sleepers() == 0; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    vc.advance(5000);
  });
  const std::int64_t start = vc.nowMs();
  EXPECT_TRUE(satzneu());  // failed twice: try again
  driver.join();
  lang::setClock(nullptr);
  EXPECT_GE(vc.nowMs() - start, 5000);
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "*** NETZWERK-DATEI IN BENUTZUNG *** nochmal versuchen ");

  holder->unlock();
  EXPECT_FALSE(satzneu());
  EXPECT_EQ(table::currentArea()->recno(), 4u);
}

TEST_F(SatzTest, AppendWithValuesLeavesTheFilledRecordUnlocked) {
  WorkArea& o = other();
  o.goTo(1);
  ASSERT_TRUE(o.rlock(1));
  satzaddMit({{1, Value("neu")}});
  EXPECT_EQ(o.recno(), 4u);
  EXPECT_EQ(o.lastRec(), 4u);
  EXPECT_EQ(o.get(1).text(), "neu       ");
  EXPECT_TRUE(o.lockList().empty()) << "the earlier lock and the new record's go with the append";
  EXPECT_TRUE(dialogs::messageBoxes().empty());
}

TEST_F(SatzTest, BlankRecordsAreReusedBeforeAppending) {
  WorkArea& a = makeTable("CODES", {{"KEY", 'C', 10, 0}, {"N", 'N', 5, 0}}, {"KEY"});
  fill(a, {{Value("A"), Value(1)}, {Value(""), Value(0)}, {Value("B"), Value(2)}});
  a.goTo(1);
  ASSERT_TRUE(a.rlock(1));
  EXPECT_TRUE(leersatz(10));
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_EQ(a.lockList(), (std::vector<std::uint32_t>{1, 2}));  // the other lock stays
  a.unlock();

  // Another instance holds the blank record: a new record is appended.
  WorkArea* holder = table::useArea(true, "", dataPath("CODES"), "HOLDER", true);
  ASSERT_TRUE(holder->rlock(2));
  table::selectArea("CODES");
  EXPECT_TRUE(leersatz(10));
  EXPECT_EQ(a.recno(), 4u);
  holder->unlock();
  a.unlock();
}

TEST_F(SatzTest, DelsatzBlanksEveryFieldAndKeepsTheLock) {
  WorkArea& a = makeTable("ALL", {{"T", 'C', 8, 0}, {"N", 'N', 7, 2}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0},
                                  {"M", 'M', 10, 0}});
  fill(a, {{Value("Text"), Value(12.5), lang::eval("CTOD('01.02.2024')"), Value(true), Value::memo("long text")}});
  ASSERT_TRUE(a.rlock(1));
  EXPECT_TRUE(lang::eval("delsatz()").isTrue());
  a.commit();
  EXPECT_EQ(a.get("T").text(), std::string(8, ' '));
  EXPECT_EQ(a.get("N").asDouble(), 0.0);
  EXPECT_EQ(a.get("D").julian(), 0);
  EXPECT_FALSE(a.get("L").logical());
  EXPECT_EQ(a.get("M").text(), " ");
  EXPECT_FALSE(a.deleted());
  EXPECT_EQ(a.lockList(), std::vector<std::uint32_t>{1});
}

TEST_F(SatzTest, DuplicateAndDoubleKey) {
  WorkArea& a = makeTable("KEYS", {{"KEY", 'C', 6, 0}, {"M", 'M', 10, 0}}, {"KEY"});
  fill(a, {{Value("K1"), Value::memo("memo one")}, {Value("K2"), Value::memo("")}});
  a.goTo(1);
  EXPECT_FALSE(doppelkey("KEY", Value("K1")));  // only the current record has it
  EXPECT_EQ(a.recno(), 1u);
  a.goTo(2);
  EXPECT_FALSE(doppelkey("KEY", Value("K3")));
  EXPECT_EQ(a.recno(), 2u);
  a.goTo(1);
  EXPECT_TRUE(dupliz());
  EXPECT_EQ(a.recno(), 3u);
  EXPECT_EQ(a.lockList(), std::vector<std::uint32_t>{3});
  a.unlock();
  EXPECT_EQ(a.get("M").text(), "memo one");
  EXPECT_TRUE(doppelkey("KEY", Value("K1")));  // now a second record has it
  EXPECT_EQ(a.recno(), 3u);
  a.goTo(1);
  EXPECT_TRUE(doppelkey("KEY", Value("K1")));
  EXPECT_EQ(a.recno(), 1u);
}

// ---- locks -------------------------------------------------------------------------------

TEST_F(SatzTest, FreeRecordLocksAtOnceWithAnEntryAndNoLog) {
  WorkArea& m = menu();
  m.goTo(3);
  EXPECT_TRUE(lang::eval("satzlock('')").isTrue());
  EXPECT_EQ(m.lockList(), std::vector<std::uint32_t>{3});
  std::string entries = publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN");
  EXPECT_TRUE(std::regex_match(entries, std::regex(R"(\d\d:\d\d Datei MENU  Satz 3)"))) << entries;
  EXPECT_FALSE(has("k/QX5/FIRMA1/QXERROR_RLOCK.LOG"));
  EXPECT_TRUE(dialogs::crtHistory().empty());
  // Locks accumulate.
  m.goTo(1);
  EXPECT_TRUE(satzlock());
  EXPECT_EQ(m.lockList(), (std::vector<std::uint32_t>{1, 3}));
}

TEST_F(SatzTest, LockAtEndOfFileFailsAfterLogAndMessage) {
  WorkArea& m = menu();
  m.goTo(0);
  ASSERT_TRUE(m.eof());
  EXPECT_FALSE(lang::eval("satzlock()").logical());
  EXPECT_TRUE(m.lockList().empty());
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "*FEHLER* Satzlock auf Datei-Ende MENU");
  EXPECT_NE(read("k/QX5/FIRMA1/QXERROR.LOG").find("*FEHLER* Satzlock auf Datei-Ende MENU"), std::string::npos);
  EXPECT_EQ(publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN"), "");
  // A caller that writes anyway writes nothing: no phantom record appears.
  m.put("KEY", Value("GHOST"));
  m.goTop();
  EXPECT_EQ(m.lastRec(), 4u);
}

TEST_F(SatzTest, LockEntriesKeepOnlyTheNewestPart) {
  WorkArea& m = menu();
  m.goTo(2);
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(satzlock());
    m.unlock();
  }
  std::string entries = publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN");
  EXPECT_LE(entries.size(), kSatzlockMeldungenMax);
  EXPECT_GT(entries.size(), kSatzlockMeldungenMax / 2);
  // Whole entries only: it begins with a time and ends with the record number.
  EXPECT_TRUE(std::regex_match(entries, std::regex(R"((\d\d:\d\d Datei MENU  Satz 2)+)")));
}

TEST_F(SatzTest, IsSatzlockTriesOnceAndReportsOnlyWhenAsked) {
  WorkArea& m = menu();
  other();
  WorkArea* holder = table::useArea(true, "", dataPath("MENU"), "HOLDER", true);
  ASSERT_TRUE(holder->rlock(2));
  table::selectArea("OTHER");
  m.goTo(2);
  EXPECT_FALSE(IsSatzlock("MENU"));
  EXPECT_TRUE(dialogs::messageBoxes().empty());
  EXPECT_FALSE(lang::eval("IsSatzlock('MENU', .T.)").logical());
  ASSERT_EQ(dialogs::messageBoxes().size(), 1u);
  EXPECT_EQ(dialogs::messageBoxes()[0].text, "Datensatz gesperrt ! MENU");
  m.goTo(0);
  EXPECT_FALSE(IsSatzlock("MENU", true));
  EXPECT_EQ(dialogs::messageBoxes().back().text, "*FEHLER* Satzlock auf Datei-Ende MENU");
  m.goTo(3);
  EXPECT_TRUE(IsSatzlock("MENU"));
  EXPECT_EQ(table::currentArea()->alias(), "OTHER");
  holder->unlock();
}

// Another program instance holds record 1; satzlock waits for it, logs one
// line with the callers, shows its wait in the display box and gets the
// lock when the other instance releases the record.
TEST_F(SatzTest, TwoProcessesWaitForTheRecordLock) {
  {
    WorkArea& m = menu();
    (void)m;
    table::closeAll();
  }
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  const std::string dbf = native("k/QX5/FIRMA1/MENU.DBF");
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int rc = 1;
    try {
      auto t = table::Table::open(os::toWindowsPath(dbf).path);
      if (t->lockRecord(1)) {
        char c = 'L';
        if (::write(toParent[1], &c, 1) == 1 && ::read(toChild[0], &c, 1) == 1) {
          t->unlockAll();
          c = 'U';
          if (::write(toParent[1], &c, 1) == 1) rc = 0;
        }
      }
    } catch (...) {
    }
    ::_exit(rc);
  }
  char c = 0;
  ASSERT_EQ(::read(toParent[0], &c, 1), 1);
  ASSERT_EQ(c, 'L');

  WorkArea* m = table::useArea(true, "", dataPath("MENU"), "MENU", true);
  ASSERT_NE(m, nullptr);
  m->orderListAdd(dataPath("MENU1"));
  m->goTo(1);

  lang::VirtualClock vc;
  lang::setClock(&vc);
  std::thread driver([&] {
    // Once satzlock sleeps after its second refusal, the other instance
    // lets go and five (virtual) seconds pass.
    for (int i = 0; i < 30000 && vc.sleepers() == 0; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    char r = 'R', u = 0;
    if (::write(toChild[1], &r, 1) == 1 && ::read(toParent[0], &u, 1) == 1) vc.advance(5000);
  });
  bool locked;
  {
    lang::CallFrame outer("BUCHEN");
    lang::CallFrame inner("KONTOSCHREIBEN");
    locked = lang::callFunction("satzlock", {Value("")}).isTrue();
  }
  driver.join();
  lang::setClock(nullptr);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_TRUE(locked);
  EXPECT_EQ(m->lockList(), std::vector<std::uint32_t>{1});
  std::string log = read("k/QX5/FIRMA1/QXERROR_RLOCK.LOG");
  EXPECT_TRUE(std::regex_match(log, std::regex(R"(\d\d\.\d\d\.\d{4}/\d\d:\d\d Datei MENU  Satz 1  Inhalt: AA1 )"
                                               R"(/KONTOSCHREIBEN/BUCHEN SB 007 Anna\r\n)")))
      << log;
  auto lines = dialogs::crtHistory();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(R"(\d\d:\d\d:\d\d Datei MENU  Satz 1  Inhalt: AA1 )"
                                                    R"(/KONTOSCHREIBEN/BUCHEN)")))
      << lines[0];
  ASSERT_FALSE(dialogs::crtTitles().empty());
  EXPECT_EQ(dialogs::crtTitles()[0].rfind("Satzsperre nicht m\x94glich ! ", 0), 0u);
  EXPECT_FALSE(dialogs::crtBox().open);
  EXPECT_NE(publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN").find(" Datei MENU  Satz 1"), std::string::npos);
  ::close(toChild[0]);
  ::close(toChild[1]);
  ::close(toParent[0]);
  ::close(toParent[1]);
}

// Esc for the waiting thread once its wait has shown `lines` tries (from
// another thread, as the clerk's key comes from the screen).
std::thread escNach(std::size_t lines, std::size_t (*shown)()) {
  gui::GuiThreadRef wartend = gui::GuiThread::currentRef();
  return std::thread([wartend, lines, shown] {
    for (int i = 0; i < 100000 && shown() < lines; ++i) std::this_thread::sleep_for(std::chrono::microseconds(100));
    wartend->post(gui::Event{gui::ev::kKeyboard, Value(gui::key::kEsc), Value(), nullptr});
  });
}

// A record that stays locked: the retries come after pauses that double
// from a tenth of a second up to five seconds and go on past a minute and
// past the hundredth try (which the error log hears of); the clerk's Esc
// ends the wait with the refusal: the message, false, the box closed.
// Other keys typed meanwhile stay for what comes after.
TEST_F(SatzTest, ALockWaitGoesOnUntilTheClerkPressesEsc) {
  WorkArea& m = menu();
  m.goTo(1);
  auto holder = table::Table::open(dataPath("MENU.DBF"));
  ASSERT_TRUE(holder->lockRecord(1));
  lang::VirtualClock vc;
  vc.setAutoAdvance(true);
  lang::setClock(&vc);
  gui::GuiThread::current().post(gui::Event{gui::ev::kKeyboard, Value(static_cast<double>('x')), Value(), nullptr});
  const std::int64_t start = vc.nowMs();
  std::thread esc = escNach(kSatzlockVersucheBisLog + 20, &waitLinesShown);
  const bool locked = satzlock();
  esc.join();
  const std::int64_t waited = vc.nowMs() - start;
  lang::setClock(nullptr);
  EXPECT_FALSE(locked);
  EXPECT_TRUE(m.lockList().empty());
  EXPECT_GT(waited, 100 * 5000);
  EXPECT_GE(waitLinesShown(), kSatzlockVersucheBisLog + 20u);
  ASSERT_FALSE(dialogs::crtTitles().empty());
  EXPECT_EQ(dialogs::crtTitles()[0].rfind("Satzsperre nicht m\x94glich ! (Esc = Abbruch) ", 0), 0u);
  EXPECT_FALSE(dialogs::crtBox().open);
  const std::string log = read("k/QX5/FIRMA1/QXERROR.LOG");
  const std::size_t first = log.find("Satzsperre  Alias MENU  Satz 1  Inhalt: AA1");
  ASSERT_NE(first, std::string::npos) << log;
  // once after the hundredth try, once for the Esc
  const std::size_t second = log.find("Satzsperre  Alias", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(log.find("(Esc)", second), std::string::npos);
  EXPECT_EQ(log.find("Satzsperre  Alias", second + 1), std::string::npos);
  EXPECT_EQ(read("k/QX5/FIRMA1/QXERROR_RLOCK.LOG").find("\r\n") + 2, read("k/QX5/FIRMA1/QXERROR_RLOCK.LOG").size());
  ASSERT_FALSE(dialogs::messageBoxes().empty());
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datensatz gesperrt ! MENU");
  EXPECT_EQ(publicText("CP_SATZLOCK_ERRORSYSMELDUNGEN"), "");
  // the key typed before the Esc is still there; the Esc is gone
  gui::GuiThread& t = gui::GuiThread::current();
  ASSERT_EQ(t.pending(), 1u);
  EXPECT_EQ(t.fetch(1).mp1.asInt(), 'x');
}

// The clerk's Esc typed through the test driver's script ends the wait
// as one from the screen does.  A step of a unit that must stand whole
// gets the refusal as SatzGesperrt (with the message's text), and the
// record stays unlocked and as it was; satzlock itself answers false.
TEST_F(SatzTest, ScriptedEscEndsTheWaitWithTheRefusalForEitherKindOfCaller) {
  WorkArea& m = menu();
  auto anderer = table::Table::open(dataPath("MENU.DBF"));
  ASSERT_TRUE(anderer->lockRecord(3));
  m.goTo(3);
  // the Esc for the step's wait and Enter for its message; the same for satzlock's
  const Value esc(static_cast<double>(gui::key::kEsc)), enter(13.0);
  gui::driver::script(Value::array({esc, enter, esc, enter}));
  std::string grund;
  try {
    satzlockOderAbbruch();
  } catch (const SatzGesperrt& e) {
    grund = e.what();
  }
  const std::size_t gezeigt = waitLinesShown();
  const bool locked = satzlock();
  const int uebrig = gui::driver::stepsLeft();
  gui::driver::clearScript();
  EXPECT_EQ(grund, "Datensatz gesperrt ! MENU");
  EXPECT_GE(gezeigt, 1u);
  EXPECT_FALSE(locked);
  EXPECT_EQ(uebrig, 0);
  EXPECT_TRUE(m.lockList().empty());
  ASSERT_GE(dialogs::messageBoxes().size(), 2u);
  EXPECT_EQ(dialogs::messageBoxes().back().text, "Datensatz gesperrt ! MENU");
  EXPECT_EQ(dialogs::messageBoxes()[dialogs::messageBoxes().size() - 2].text, "Datensatz gesperrt ! MENU");
  m.goTo(3);
  EXPECT_EQ(m.get("TEXT").text(), std::string("gamma") + std::string(15, ' '));
}

// Two program instances lock two records in opposite order, each then
// waiting for the other's: the clerk ends the wait of satzlock with Esc,
// it refuses the lock, its caller lets its record go, and the other
// instance gets it.
TEST_F(SatzTest, TwoInstancesLockingInOppositeOrderBothGetTheRefusal) {
  {
    WorkArea& m = menu();
    (void)m;
    table::closeAll();
  }
  WorkArea* m = table::useArea(true, "", dataPath("MENU"), "MENU", true);
  ASSERT_NE(m, nullptr);
  m->goTo(2);
  ASSERT_TRUE(satzlock());
  int toChild[2], toParent[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(toParent), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The other instance: record 1, then it waits for record 2 (for ten
    // seconds at most, so that the test cannot hang).
    int rc = 1;
    try {
      auto t = table::Table::open(dataPath("MENU.DBF"));
      char c = 'L';
      if (t->lockRecord(1) && ::write(toParent[1], &c, 1) == 1 && ::read(toChild[0], &c, 1) == 1) {
        for (int i = 0; i < 10000 && rc != 0; ++i) {
          if (t->lockRecord(2)) rc = 0;
          else ::usleep(1000);
        }
      }
    } catch (...) {
    }
    ::_exit(rc);
  }
  ::close(toParent[1]);
  ::close(toChild[0]);
  char c = 0;
  ASSERT_EQ(::read(toParent[0], &c, 1), 1);
  ASSERT_EQ(::write(toChild[1], &c, 1), 1);
  lang::VirtualClock vc;
  vc.setAutoAdvance(true);
  lang::setClock(&vc);
  table::selectArea("MENU");
  m->goTo(1);
  std::thread esc = escNach(3, &waitLinesShown);
  const bool locked = satzlock();
  esc.join();
  lang::setClock(nullptr);
  int status = 0;
  EXPECT_FALSE(locked);
  EXPECT_EQ(m->lockList(), std::vector<std::uint32_t>{2});
  m->unlock();
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(toChild[1]);
  ::close(toParent[0]);
}

// ---- record copy -------------------------------------------------------------------------

TEST_F(SatzTest, CopyByFieldNameKeepsFieldsTheSourceLacks) {
  WorkArea& src = makeTable("SRC", {{"NAME", 'C', 10, 0}, {"ONLYSRC", 'N', 3, 0}, {"NOTE", 'M', 10, 0}}, {"NAME"});
  fill(src, {{Value("b"), Value(1), Value::memo("memo b")}, {Value("a"), Value(2), Value::memo("memo a")}});
  WorkArea& dst = makeTable("DST", {{"EXTRA", 'C', 5, 0}, {"NOTE", 'M', 10, 0}, {"NAME", 'C', 10, 0}});
  fill(dst, {{Value("keep"), Value::memo(""), Value("old")}});
  src.goTo(1);
  dst.goTo(1);
  ASSERT_TRUE(dst.rlock(1));
  EXPECT_EQ(lang::eval("SATZCOPY('SRC')").asInt(), 0);
  dst.unlock();
  EXPECT_EQ(trimmed(field(dst, "NAME")), "b");
  EXPECT_EQ(field(dst, "NOTE"), "memo b");
  EXPECT_EQ(field(dst, "EXTRA"), "keep ");
  EXPECT_EQ(table::currentArea()->alias(), "DST");

  // All records, in the source's index order.
  EXPECT_EQ(SATZCOPYALL("SRC", "DST"), 3u);
  EXPECT_EQ(table::currentArea()->alias(), "SRC");
  EXPECT_TRUE(src.eof());
  dst.goTo(2);
  EXPECT_EQ(trimmed(field(dst, "NAME")), "a");
  dst.goTo(3);
  EXPECT_EQ(trimmed(field(dst, "NAME")), "b");
  EXPECT_TRUE(dst.lockList().empty());

  WorkArea& none = makeTable("NONE", {{"NAME", 'C', 10, 0}});
  (void)none;
  dst.goTo(2);
  EXPECT_EQ(SATZCOPYALL("NONE", "DST"), 2u);  // nothing appended
  EXPECT_EQ(dst.lastRec(), 3u);
}

TEST(SatzHelpers, ZeroPaddedKeepsTheLastDigits) {
  const struct {
    std::uint64_t n;
    int width;
    const char* text;
  } cases[] = {{0, 8, "00000000"},        {42, 10, "0000000042"}, {4294967295u, 10, "4294967295"},
               {123456789012, 8, "56789012"}, {7, 1, "7"},          {99, 0, ""}};
  for (const auto& c : cases) EXPECT_EQ(satz::zeroPadded(c.n, c.width), c.text) << c.n << " " << c.width;
  EXPECT_EQ(satz::millis8().size(), 8u);
}

}  // namespace
}  // namespace qx
