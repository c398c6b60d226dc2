// The progress object without a window, on a clock of its own: phases,
// elapsed and remaining times, counts, the log, the slots of the small
// windows and the time limit.
#include "basics/function/helpers/fortschritt.h"

#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/literal.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

// Each test gets its own clock and an empty slot list. A step in time is therefore made by the
// test itself, and the small windows are numbered from 1 again whatever ran before.
class Progress : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // Unattended: the objects open no window, on a clock that moves only
    // when a test says so.
    setOhneBenutzer(true);
    lang::setClock(&clock_);
    kept_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{"XP_PROGRESSMINI"});
    setPublic("XP_PROGRESSMINI", Value());
  }
  // The recorder of the time limit test refers to a local vector that is gone once the test body
  // ends, so the action is dropped here first. The clock is a member of the fixture and must be
  // uninstalled before the fixture dies. The base class, set up first, is taken down last.
  void TearDown() override {
    setProgrammAbbruch(nullptr);
    setOhneBenutzer(std::nullopt);
    kept_.reset();
    lang::setClock(nullptr);
    Installation::TearDown();
  }
  // The clock advances in milliseconds: seconds(5) moves it by 5000.
  void seconds(int s) { clock_.advance(static_cast<std::int64_t>(s) * 1000); }
  // The start value is in seconds of the day: 36000 is 10:00:00. The time limit test relies on
  // this number.
  lang::VirtualClock clock_{36000};
  std::unique_ptr<test::PublicsKept> kept_;
};

// The estimate scales the elapsed time by the units left over the units done: 10 s for 25 of 100
// gives 10 * 75 / 25 = 30 s. The larger unit begins just after the full one, so 60 s still shows
// as seconds and 3600 s as 60 minutes, while 61 s and 3630 s switch to minutes and hours.
TEST_F(Progress, RemainingTimeOfThePhase) {
  struct Case {
    int elapsed;
    double max, count;
    const char* text;
  } cases[] = {
      {60, 200, 100, "ca. noch 60 Sek."},
      {61, 200, 100, "ca. noch 1 Min. 1 Sek."},
      {3600, 200, 100, "ca. noch 60 Min. 0 Sek."},
      {3630, 200, 100, "ca. noch 1 Std. 0 Min. 30 Sek."},
      {3700, 200, 100, "ca. noch 1 Std. 1 Min. 40 Sek."},
      {7200, 200, 100, "ca. noch 2 Std. 0 Min. 0 Sek."},
      {10, 100, 25, "ca. noch 30 Sek."},
      {10, 100, 200, "ca. noch 0 Sek."},  // more units than the maximum
      {10, 100, 0, "10 Sek."},            // nothing counted yet: the elapsed time only
      {10, 0, 5, "10 Sek."},              // no maximum
      {0, 100, 5, "0 Sek."},              // less than a second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto p = progressOf(NewQxProgress());
    p->wechsel(Value(c.max), Value("Phase"), true, Value());
    seconds(c.elapsed);
    // The count is set after wechsel, because a new phase puts nAnz2 back to 0.
    p->nAnz2 = Value(c.count);
    EXPECT_EQ(p->dauer(1), c.text);
  }
  // Besides returning the estimate, dauer(1) leaves the elapsed time in cBisher, from where the
  // log line of the finished phase takes it.
  auto p = progressOf(NewQxProgress());
  p->wechsel(Value(100), Value("Phase"), true, Value());
  seconds(10);
  p->nAnz2 = Value(25);
  p->dauer(1);
  EXPECT_EQ(p->cBisher.text(), "10 Sek.");
}

// dauer(0) gives plain elapsed time even though a count and a maximum are set. Minutes run on past
// 60: 3700 s is 61 * 60 + 40.
TEST_F(Progress, ElapsedTimeOfTheRunNeverShowsHoursAndCrossesMidnight) {
  struct Case {
    int elapsed;
    const char* text;
  } cases[] = {{60, "60 Sek."}, {61, "1 Min. 1 Sek."}, {3700, "61 Min. 40 Sek."}};
  for (const Case& c : cases) {
    auto p = progressOf(NewQxProgress());
    p->nMax = Value(10);
    p->nAnz2 = Value(5);
    seconds(c.elapsed);
    EXPECT_EQ(p->dauer(0), c.text);
  }
  // Started at 23:59:50, asked 20 seconds later.
  lang::VirtualClock late(86390);
  // The clock is exchanged before the object is made, so that the start of the run and the later
  // question are measured on the same clock.
  lang::setClock(&late);
  auto p = progressOf(NewQxProgress());
  late.advance(20000);
  EXPECT_EQ(p->dauer(0), "20 Sek.");
  // The late clock is a local of this test. The fixture's clock goes back in before it disappears,
  // since TearDown still runs with a clock installed.
  lang::setClock(&clock_);
}

// From 1000000 on, the count is shown in millions, divided by 1000000 and not by 1048576: 1500000
// gives 1.50. Three digits are kept, so 12345678 becomes 12.3. A maximum of 0 is printed as it is.
TEST_F(Progress, CountAgainstTheMaximum) {
  struct Case {
    double count, max;
    const char* text;
  } cases[] = {
      {999999, 999999, "999999 von 999999"},
      {1000000, 5000000, "1.00 Mb von 5.00 Mb"},
      {1500000, 3000000, "1.50 Mb von 3.00 Mb"},
      {12345678, 20000000, "12.3 Mb von 20.0 Mb"},
      {3, 0, "3 von 0"},
  };
  for (const Case& c : cases) {
    auto p = progressOf(NewQxProgress());
    p->nAnz2 = Value(c.count);
    p->nMax = Value(c.max);
    EXPECT_EQ(p->vonZustand(), c.text);
  }
}

TEST_F(Progress, PhasesAreNumberedAndLoggedWhenFinished) {
  lang::PrivateScope scope;
  // The object is held in a private variable so that the evaluated expressions can reach it by
  // name. The scope removes the variable at the end of the test.
  lang::declarePrivate("oP", NewQxProgress("Gross", "Mittel", "1.0", true));
  lang::eval("oP:wechsel(10, 'Kunden')");
  seconds(5);
  lang::eval("oP:nAnz2 := 5, oP:dauer(1)");  // cBisher: 5 Sek.
  lang::eval("oP:wechsel(20, 'Artikel', .f.)");  // no line for Kunden
  lang::eval("oP:wechsel(30, 'Belege', .t., 'C:\\QX5\\WACHSE.TXT')");
  // Three calls of wechsel make nAnz 3, which also numbers the text. The count of 5 from the first
  // phase is gone, and the file name is kept for later calls of dauer.
  EXPECT_EQ(Variable2Text(lang::eval("{oP:nAnz, oP:cTextKlein, oP:nMax, oP:nAnz2, oP:cFileNachGroesse}")),
            "{3,\"3. LAUF Belege\",30,0,\"C:\\QX5\\WACHSE.TXT\"}");
  // The line is written when Belege begins and describes the phase just finished, with its maximum
  // of 20. Its 5 seconds were measured during Kunden: dauer was not called during Artikel, and
  // wechsel leaves cBisher alone.
  EXPECT_EQ(lang::eval("oP:cLOG").text(), "2. LAUF Artikel 20  5 Sek.\r\n");
  // The followed file counts its bytes.
  write("c/QX5/WACHSE.TXT", "12345");
  // With a followed file, dauer replaces the count by the file's size, here 5 bytes.
  lang::eval("oP:dauer(1)");
  EXPECT_EQ(lang::eval("oP:nAnz2").asInt(), 5);

  // The log keeps its newest 50,000 characters.
  auto p = progressOf(lang::getVariable("oP"));
  // The line added next has 21 characters including CR LF, so 49990 + 21 = 50011 and the oldest 11
  // are cut from the front. The emptied cBisher explains why that line ends in two blanks.
  p->cLog = Value(std::string(49990, 'x'));
  p->cBisher = Value("");
  p->wechsel(Value(1), Value("Z"), true, Value());
  EXPECT_EQ(p->cLog.text().size(), 50000u);
  EXPECT_TRUE(p->cLog.text().ends_with("xx3. LAUF Belege 30  \r\n"));
}

TEST_F(Progress, EndWithoutAWindowWritesTheLogAndFreesTheSlot) {
  Value a = QxProgressMini(10, "Eins");
  Value b = QxProgressMini(10, "Zwei");
  EXPECT_EQ(lang::objectGet(a, "nTabNr").asInt(), 1);
  EXPECT_EQ(lang::objectGet(b, "nTabNr").asInt(), 2);
  // The first phase of a small window shows its bare text, without the run number that later
  // phases carry.
  EXPECT_EQ(lang::objectGet(a, "cTextKlein").text(), "Eins");
  progressOf(a)->appendLog("Zeile\r\n");
  progressOf(a)->ende("C:\\QX5\\LAUF.LOG");
  // A slot number of 0 means that the object holds no slot. The list itself keeps its length, so
  // the third window reuses entry 1 and the list still has two entries.
  EXPECT_EQ(lang::objectGet(a, "nTabNr").asInt(), 0);
  Value c = QxProgressMini(10, "Drei");
  EXPECT_EQ(lang::objectGet(c, "nTabNr").asInt(), 1) << "the freed slot is taken again";
  EXPECT_EQ(lang::objectGet(b, "nTabNr").asInt(), 2);
  EXPECT_EQ(lang::eval("LEN(XP_PROGRESSMINI)").asInt(), 2);
  const std::string log = read("c/QX5/LAUF.LOG");
  // The 13 characters are the appended line (7), an empty line (2) and the word ENDE (4). The
  // duration is zero because the clock is not advanced in this test.
  EXPECT_EQ(log.substr(0, 13), "Zeile\r\n\r\nENDE") << log;
  EXPECT_NE(log.find("  Dauer 00:00:00"), std::string::npos) << log;
}

// The replaced action records the call, so no program is started and the test process goes on.
TEST_F(Progress, TimeLimitStartsTheProgramFromAnArgumentVector) {
  std::vector<std::string> seen;
  setProgrammAbbruch([&](const std::string& program, const std::vector<std::string>& args, bool noWait) {
    seen.push_back(program + (noWait ? " nowait" : " wait"));
    for (const std::string& a : args) seen.push_back("[" + a + "]");
  });
  auto p = progressOf(NewQxProgress());
  p->wechsel(Value(100), Value("Kopie"), true, Value());
  // The entries are the argument text, the program and the flag for not waiting, whereas the
  // action receives the program first. The text is split at blanks, quotes hold words together,
  // and a semicolon is an ordinary character.
  p->aProgrammRunShell = Value::array({Value("/A \"zwei Worte\" x;rm"), Value("C:\\QX5\\NEU.EXE"), Value(true)});
  p->nProgrammAbbruchMinuten = Value(10);
  // The limit counts from this second of the day, which is the clock's start. Ten minutes are 600
  // s: 590 s is within the limit, and the further 20 s make 610.
  p->nProgrammSeconds = Value(36000);
  seconds(590);
  p->nAnz2 = Value(10);
  p->dauer(1);
  EXPECT_TRUE(seen.empty()) << "within the limit";
  seconds(20);
  p->dauer(0);
  EXPECT_TRUE(seen.empty()) << "only estimates test the limit";
  p->dauer(1);
  EXPECT_EQ(seen, (std::vector<std::string>{"C:\\QX5\\NEU.EXE nowait", "[/A]", "[zwei Worte]", "[x;rm]"}));
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// A progress bar and a menu window as the classic menus make them, with the
// members and methods the stack uses.
struct TestBar : lang::Object {};
struct TestWindow : lang::Object {};

// SetUp calls this before each test of the stack, but the classes are to be registered once per
// process. The initializer of the static local sees to that.
void declareTestClasses() {
  static const bool declared = [] {
    lang::ClassBuilder<TestBar>("QXTEST_BALKEN", "QXTEST")
        .var("maximum", Value(0))
        .var("current", Value(0))
        .var("nZZ", Value(0))
        .var("nStep", Value(0))
        .method("increment",
                [](TestBar& b, lang::Args& a) {
                  b.setVar("current", Value(b.var("current").asDouble() + a[0].asDouble()));
                  return Value();
                })
        .build();
    // The window records calls instead of drawing: nConfigure counts the redraws, and lZu marks it
    // as closed while the object can still be examined.
    lang::ClassBuilder<TestWindow>("QXTEST_MENUFENSTER", "QXTEST")
        .var("aProgress")
        .var("nConfigure", Value(0))
        .var("lZu", Value(false))
        .method("configure",
                [](TestWindow& w, lang::Args&) {
                  w.setVar("nConfigure", Value(w.var("nConfigure").asInt() + 1));
                  return Value();
                })
        .method("destroy",
                [](TestWindow& w, lang::Args&) {
                  w.setVar("lZu", Value(true));
                  return Value();
                })
        .build();
    return true;
  }();
  (void)declared;
}

class ProgressStack : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    declareTestClasses();
    kept_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{"aQxProgress"});
    // Starting from NIL makes QxProgressStart build the list of five levels itself.
    setPublic("aQxProgress", Value());
    // The opener captures the fixture, so TearDown has to remove it before the fixture is
    // destroyed. It reads barsPerWindow at each opening, so a test sets that before it starts a
    // display.
    setProgressMenuOpener([this](const std::string& mask, const std::string& title) {
      opened.push_back(mask + "|" + title);
      lang::ArgList none{};
      Value w = lang::findClass("QXTEST_MENUFENSTER")->newObject(none.args());
      lang::Values bars;
      for (int i = 0; i < barsPerWindow; ++i) bars.push_back(lang::findClass("QXTEST_BALKEN")->newObject(none.args()));
      lang::objectSet(w, "aProgress", Value::array(std::move(bars)));
      return w;
    });
  }
  void TearDown() override {
    setProgressMenuOpener(nullptr);
    fortschritt::reset();
    kept_.reset();
    Installation::TearDown();
  }
  // The bar is looked up by name through the evaluator, so a private aQxProgress would be read in
  // place of the public one. Levels and bars count from 1.
  static Value bar(int n, int level = 1) {
    return lang::eval("aQxProgress[" + std::to_string(level) + "][1]:aProgress[" + std::to_string(n) + "]");
  }
  // The order is maximum, current, nZZ (steps since the last advance) and nStep (steps needed for
  // one).
  static std::string barText(int n, int level = 1) {
    Value b = bar(n, level);
    return Variable2Text(Value::array({lang::objectGet(b, "maximum"), lang::objectGet(b, "current"),
                                       lang::objectGet(b, "nZZ"), lang::objectGet(b, "nStep")}));
  }
  int barsPerWindow = 2;
  std::vector<std::string> opened;
  std::unique_ptr<test::PublicsKept> kept_;
};

TEST_F(ProgressStack, StartSetAndStepsFeedTheBarAndTheOverallBar) {
  EXPECT_EQ(lang::eval("QxProgressStart('PROGRESS', 'Indexlauf')").asInt(), 0);
  EXPECT_EQ(opened, std::vector<std::string>{"PROGRESS|Indexlauf"});
  EXPECT_EQ(Variable2Text(lang::eval("ASIZE(ACLONE(aQxProgress[1]), 6), {aQxProgress[1][2], aQxProgress[1][3],"
                                     " aQxProgress[1][4], aQxProgress[1][6], LEN(aQxProgress)}")),
            "{\"PROGRESS.PRO\",0,2,\"START\",5}");
  // With two bars the second is the overall bar. Its default maximum of 5000 gives a step of 500,
  // and current starts at 1.
  EXPECT_EQ(barText(2), "{5000,1,0,500}") << "the overall bar";

  lang::eval("QxProgressSet(25, 'Kunden')");
  EXPECT_EQ(barText(1), "{25,1,0,2.50}");
  EXPECT_EQ(lang::eval("aQxProgress[1][6]").text(), "Kunden");
  EXPECT_EQ(lang::eval("aQxProgress[1][1]:nConfigure").asInt(), 1);
  for (int i = 0; i < 25; ++i) lang::eval("QxProgressLauf()");
  // Every third step (3 >= 2.5) advances the bar by 2.5: 8 times.
  EXPECT_EQ(barText(1), "{25,21.00,1,2.50}");
  // 20 matches the eight advances of 2.5, not the 25 calls. It is still below the step of 500, so
  // the overall bar has not moved.
  EXPECT_EQ(lang::objectGet(bar(2), "nZZ").asDouble(), 20.0) << "the overall bar counts the steps";

  // Without arguments the maximum is 100. Current and counter start afresh, and the number of
  // stretches goes up to 2.
  lang::eval("QxProgressSet()");
  EXPECT_EQ(barText(1), "{100,1,0,10}");
  EXPECT_EQ(lang::eval("aQxProgress[1][3]").asInt(), 2);
  // A tenth of -5 would be negative; the step is 1 instead.
  lang::eval("QxProgressSet(-5, 'x')");
  EXPECT_EQ(lang::objectGet(bar(1), "nStep").asDouble(), 1.0);

  // The window is fetched beforehand, because QxProgressENDE sets its place in the entry to NIL.
  Value window = lang::eval("aQxProgress[1][1]");
  lang::eval("QxProgressENDE()");
  EXPECT_TRUE(lang::objectGet(window, "lZu").isTrue());
  EXPECT_TRUE(lang::eval("aQxProgress[1][1]").isNil());
  EXPECT_EQ(lang::eval("aQxProgress[1][6]").text(), "x") << "the entry stays";
}

TEST_F(ProgressStack, OneBarNoOverallAndLevelsThatAreNotOpen) {
  barsPerWindow = 1;
  lang::eval("QxProgressStart('PROGRESS', 'T', 'Mein Lauf.PRO x', 100, 2)");
  // The extension is taken out of the middle of the run name and put at its end, and blanks become
  // underscores.
  EXPECT_EQ(lang::eval("aQxProgress[2][2]").text(), "Mein_Lauf_x.PRO");
  EXPECT_EQ(lang::eval("aQxProgress[2][4]").asInt(), 0);
  EXPECT_EQ(barText(1, 2), "{0,0,0,0}") << "Start touches no bar";
  lang::eval("QxProgressSet(10, 'a', 1, 2)");
  for (int i = 0; i < 3; ++i) lang::eval("QxProgressLauf(1, 2)");
  // A maximum of 10 gives a step of 1, so each call advances the bar: 1 + 3 = 4, with the counter
  // back at 0.
  EXPECT_EQ(barText(1, 2), "{10,4.00,0,1}");
  // Levels and bars that are not there: nothing happens, 0.
  for (const char* call : {"QxProgressLauf(1, 1)", "QxProgressLauf(3, 2)", "QxProgressSet(5, 'b', 1, 9)",
                           "QxProgressLauf(1, 0)", "QxProgressENDE(4)", "QxProgressStart('P', 'T', NIL, 1, 7)"})
    EXPECT_EQ(lang::eval(call).asInt(), 0) << call;
  EXPECT_EQ(barText(1, 2), "{10,4.00,0,1}");

  // A caller's private stack takes the public one's place.
  lang::PrivateScope scope;
  // The private list needs its five entries, as level 1 is stored into it. The public list had
  // only level 2 opened, so its first entry, items[0] in C++, must still be NIL.
  lang::declarePrivate("aQxProgress", lang::eval("{NIL, NIL, NIL, NIL, NIL}"));
  lang::eval("QxProgressStart('PROGRESS', 'Suche')");
  EXPECT_TRUE(lang::eval("aQxProgress[1][1]").isObject()) << Variable2Text(lang::eval("aQxProgress"));
  Value pub;
  ASSERT_TRUE(lang::tryGetPublic("aQxProgress", pub));
  EXPECT_TRUE(pub.arr().items[0].isNil());
}

}  // namespace
}  // namespace qx
