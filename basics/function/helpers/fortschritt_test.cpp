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

class Progress : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    lang::setClock(&clock_);
    kept_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{"XP_PROGRESSMINI"});
    setPublic("XP_PROGRESSMINI", Value());
  }
  void TearDown() override {
    setProgrammAbbruch(nullptr);
    kept_.reset();
    lang::setClock(nullptr);
    Installation::TearDown();
  }
  void seconds(int s) { clock_.advance(static_cast<std::int64_t>(s) * 1000); }
  lang::VirtualClock clock_{36000};
  std::unique_ptr<test::PublicsKept> kept_;
};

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
    p->nAnz2 = Value(c.count);
    EXPECT_EQ(p->dauer(1), c.text);
  }
  auto p = progressOf(NewQxProgress());
  p->wechsel(Value(100), Value("Phase"), true, Value());
  seconds(10);
  p->nAnz2 = Value(25);
  p->dauer(1);
  EXPECT_EQ(p->cBisher.text(), "10 Sek.");
}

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
  lang::setClock(&late);
  auto p = progressOf(NewQxProgress());
  late.advance(20000);
  EXPECT_EQ(p->dauer(0), "20 Sek.");
  lang::setClock(&clock_);
}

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
  lang::declarePrivate("oP", NewQxProgress("Gross", "Mittel", "1.0", true));
  lang::eval("oP:wechsel(10, 'Kunden')");
  seconds(5);
  lang::eval("oP:nAnz2 := 5, oP:dauer(1)");  // cBisher: 5 Sek.
  lang::eval("oP:wechsel(20, 'Artikel', .f.)");  // no line for Kunden
  lang::eval("oP:wechsel(30, 'Belege', .t., 'C:\\QX5\\WACHSE.TXT')");
  EXPECT_EQ(Variable2Text(lang::eval("{oP:nAnz, oP:cTextKlein, oP:nMax, oP:nAnz2, oP:cFileNachGroesse}")),
            "{3,\"3. LAUF Belege\",30,0,\"C:\\QX5\\WACHSE.TXT\"}");
  EXPECT_EQ(lang::eval("oP:cLOG").text(), "2. LAUF Artikel 20  5 Sek.\r\n");
  // The followed file counts its bytes.
  write("c/QX5/WACHSE.TXT", "12345");
  lang::eval("oP:dauer(1)");
  EXPECT_EQ(lang::eval("oP:nAnz2").asInt(), 5);

  // The log keeps its newest 50,000 characters.
  auto p = progressOf(lang::getVariable("oP"));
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
  EXPECT_EQ(lang::objectGet(a, "cTextKlein").text(), "Eins");
  progressOf(a)->appendLog("Zeile\r\n");
  progressOf(a)->ende("C:\\QX5\\LAUF.LOG");
  EXPECT_EQ(lang::objectGet(a, "nTabNr").asInt(), 0);
  Value c = QxProgressMini(10, "Drei");
  EXPECT_EQ(lang::objectGet(c, "nTabNr").asInt(), 1) << "the freed slot is taken again";
  EXPECT_EQ(lang::objectGet(b, "nTabNr").asInt(), 2);
  EXPECT_EQ(lang::eval("LEN(XP_PROGRESSMINI)").asInt(), 2);
  const std::string log = read("c/QX5/LAUF.LOG");
  EXPECT_EQ(log.substr(0, 13), "Zeile\r\n\r\nENDE") << log;
  EXPECT_NE(log.find("  Dauer 00:00:00"), std::string::npos) << log;
}

TEST_F(Progress, TimeLimitStartsTheProgramFromAnArgumentVector) {
  std::vector<std::string> seen;
  setProgrammAbbruch([&](const std::string& program, const std::vector<std::string>& args, bool noWait) {
    seen.push_back(program + (noWait ? " nowait" : " wait"));
    for (const std::string& a : args) seen.push_back("[" + a + "]");
  });
  auto p = progressOf(NewQxProgress());
  p->wechsel(Value(100), Value("Kopie"), true, Value());
  p->aProgrammRunShell = Value::array({Value("/A \"zwei Worte\" x;rm"), Value("C:\\QX5\\NEU.EXE"), Value(true)});
  p->nProgrammAbbruchMinuten = Value(10);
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
