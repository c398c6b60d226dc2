// Task windows: the decision of QxTaskCreate, the command lines of new
// processes, the task list of task threads and the command handed to an
// open form.
#include "basics/function/dialogs/task.h"

#include <atomic>
#include <chrono>
#include <regex>
#include <string>
#include <thread>

#include "basics/function/dialogs/dialogs.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "platform/gui/gui_testutil.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;
using dialogs::test::eventually;

std::atomic<bool> gRelease{false};

class Tasks : public qx::test::Installation {
 protected:
  void SetUp() override {
    qx::test::Installation::SetUp();
    kept_ = std::make_unique<qx::test::PublicsKept>(
        std::vector<std::string>{"aQxTask", "cp_datum", "CP_SBGruppe", "oQxTaskThread"});
    setPublic("aQxTask", Value::newArray());
    setPublic("cp_datum", Value("18.12.2026"));
    setPublic("cp_sbsnr", Value("12"));
    setPublic("CP_SBGruppe", Value("A"));
    company("");
    registerTaskClass();
    gRelease = false;
    lang::registerFunction(
        "QXTEST_TASKWARTEN",
        [](lang::Args&) {
          for (int i = 0; i < 5000 && !gRelease; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          return Value();
        },
        "QXTEST");
  }
  void TearDown() override {
    gRelease = true;
    eventually([] { return taskCount() == 0; });
    kept_.reset();
    setPublic("cp_sbsnr", Value(""));
    qx::test::Installation::TearDown();
  }
  static void company(const std::string& parameter) {
    setPublic("aINIFirma", INIRead("[PARAMETER]\r\n" + parameter + "\r\n"));
  }
  static std::string started() {
    auto s = taskStarts();
    return s.empty() ? std::string("(none)") : s.back().startLine;
  }
  std::unique_ptr<qx::test::PublicsKept> kept_;
};

TEST_F(Tasks, NewProcessGetsTheCompletedCommandAndALoginProof) {
  struct Case {
    const char* command;
    const char* start;  // CP_START of the running program
    const char* expected;  // before the proof
    bool proof;  // only for the clerk logged in here
  } cases[] = {
      {"/S=B/1/T=Buchen", "", "/S=B/1/T=Buchen/D=K:/P=12/TAG=18.12.2026", true},
      {"/S=B/1/T=Buchen", "/F=FIRMA1", "/S=B/1/T=Buchen/D=K:/P=12/TAG=18.12.2026/F=FIRMA1", true},
      {"KontoBlatt(4711)  ", "", "/X=KontoBlatt(4711)/D=K:/P=12/TAG=18.12.2026", true},
      {"/D=L:/S=C/2/P=012/PS=007/GRUPPE=A", "", "/D=L:/S=C/2/P=012/PS=007/GRUPPE=A", true},
      {"/D=L:/S=C/2/P=99", "/F=FIRMA1", "/D=L:/S=C/2/P=99", false},
      {"/D=L:/S=C/2/P=12/PS=008", "", "/D=L:/S=C/2/P=12/PS=008", false},
      {"/D=L:/S=C/2/P=12/GRUPPE=X", "", "/D=L:/S=C/2/P=12/GRUPPE=X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    setPublic("CP_START", Value(c.start));
    Value ret("x");
    EXPECT_EQ(QxTaskCreate(c.command, "", true, "", &ret), 3);
    EXPECT_TRUE(ret.isNil());
    const std::string line = started();
    EXPECT_EQ(line.substr(0, std::string(c.expected).size()), c.expected);
    EXPECT_EQ(std::regex_match(line.substr(std::string(c.expected).size()), std::regex("/UEB=[0-9a-f]{32}")), c.proof)
        << line;
    if (!c.proof) {
      EXPECT_EQ(line, c.expected);
    }
    EXPECT_EQ(taskCount(), 0) << "a process is no task of the list";
  }
  // A start that fails is reported as a failure.
  setTaskAction([](const TaskStart&) { return false; });
  EXPECT_EQ(QxTaskCreate("/S=B/1"), -1);
}

TEST_F(Tasks, BlockedLimitedAndSingleInstance) {
  company("TASK-GESPERRT=\"Tasks sind gesperrt\"");
  EXPECT_EQ(QxTaskCreate("/S=B/1"), 1);
  ASSERT_FALSE(messageBoxes().empty());
  EXPECT_EQ(messageBoxes().back().text, "Tasks sind gesperrt");

  company("ALTSPRUNG-TASK=2");
  lang::eval("AADD(aQxTask, {1, 'Eins', NIL}), AADD(aQxTask, {2, 'Offene Posten*', NIL})");
  EXPECT_EQ(QxTaskCreate("/S=B/1/T=Drei"), 9);
  EXPECT_EQ(messageBoxes().back().text, "Zuviele QXWIN-Anwendungen offen ! Bitte vorher beenden.");
  EXPECT_EQ(taskCount(), 2);
  company("ALTSPRUNG-TASK=-1");
  EXPECT_EQ(QxTaskCreate("/S=B/1/T=Offene Posten*"), 1) << "the single instance is open";
  EXPECT_EQ(taskCount(), 2);
  EXPECT_TRUE(taskStarts().empty());
  setPublic("aQxTask", Value::newArray());  // the two were never running
}

TEST_F(Tasks, TaskThreadRunsInTheListAndLeavesIt) {
  company("ALTSPRUNG-TASK=-1");
  // A FUNCTION= task as the form element TASK makes it, behind an older one.
  lang::eval("AADD(aQxTask, {99, 'Alt', NIL})");
  lang::ArgList a{Value("FUNCTION=QXTEST_TASKWARTEN()"), Value("Cargo"), Value("Warten")};
  Value t = lang::findClass("QxTaskThread")->newObject(a.args());
  EXPECT_EQ(lang::objectGet(t, "nNrTask").asInt(), 2);
  EXPECT_EQ(Variable2Text(lang::eval("aQxTask")), "{{99,\"Alt\",nil},{nil,\"Warten\",nil}}");
  lang::ArgList none{};
  lang::objectCall(t, "start", none.args());
  ASSERT_TRUE(eventually([&] { return lang::eval("aQxTask[2][1]").isNumber(); }));
  EXPECT_EQ(lang::eval("aQxTask[2][1]").asInt(), lang::objectGet(t, "threadID").asInt());
  // The older task leaves first: the running one still finds its own entry.
  lang::eval("ADEL(aQxTask, 1), ASIZE(aQxTask, 1)");
  gRelease = true;
  ASSERT_TRUE(eventually([&] { return taskCount() == 0; }));

  // Through QxTaskCreate a thread gets the completed command.
  Value ret;
  gRelease = false;
  EXPECT_EQ(QxTaskCreate("/S=B/1/T=Buchen", "", true, "", &ret), 0);
  ASSERT_TRUE(ret.isObject());
  EXPECT_EQ(lang::objectGet(ret, "CP_START").text(), "/S=B/1/T=Buchen/D=K:/P=12/TAG=18.12.2026");
  EXPECT_TRUE(taskStarts().empty());
}

TEST_F(Tasks, OpenFormOfTheMaskGetsTheCommandAsALiteral) {
  if (lang::isFunction("QxDialog")) lang::callFunction("QxDialog", {});
  auto dlg = gui::test::make<gui::Part>("QxDialog", gui::desktop()->self(), gui::test::xy(10, 10),
                                          gui::test::xy(200, 100));
  ASSERT_TRUE(dlg);
  dlg->create();
  auto form = std::make_shared<lang::Object>();
  auto task = std::make_shared<lang::Object>();
  task->addMember("CP_START", Value("/S=X"));
  task->addMember("TaskModusCargo", Value());
  form->addMember("cProjINIDateiName", Value("C:\\QX5\\PROG\\Buch.msk"));
  form->addMember("oQxTaskThread", Value(lang::ObjectRef(task)));
  form->addMember("nTaskModus", Value(1));
  lang::objectSet(dlg->self(), "oProjekt", Value(lang::ObjectRef(form)));
  write("c/QX5/PROG/BUCH.MSK", "[HAUPTMASKE]\r\nTASKMODUS-CARGO = 42\r\n:TITLE = \"Buchen\"\r\n");

  struct Case {
    const char* command;
    const char* posted;  // nullptr: nothing
  } cases[] = {
      {"/S=B/1/D=K:", "FUNCTION=\"/S=B/1/D=K:\""},
      {"/X=Suche(\"a\")/D=K:", "FUNCTION='/X=Suche(\"a\")/D=K:'"},
      {"/X=f(\"a\",'b')/D=K:", "FUNCTION=[/X=f(\"a\",'b')/D=K:]"},
      {"/X=f(\"a\",'b',x[1])/D=K:", nullptr},
  };
  gui::GuiThread& me = gui::GuiThread::current();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    while (me.pending() > 0) me.fetch(1);
    Value ret;
    EXPECT_EQ(QxTaskCreate(c.command, "", true, "BUCH.MSK", &ret), 1);
    EXPECT_EQ(ret.object(), dlg);
    EXPECT_EQ(task->var("TaskModusCargo").asInt(), 42);
    std::string posted;
    while (me.pending() > 0) {
      gui::Event e = me.fetch(1);
      if (e.code == gui::ev::kUser && e.mp1.isText()) posted = e.mp1.text();
    }
    EXPECT_EQ(posted, c.posted ? c.posted : "");
    if (c.posted) {
      EXPECT_EQ(lang::eval(posted.substr(9)).text(), c.command) << "the literal reads back";
    }
  }
  EXPECT_EQ(taskCount(), 0);
  dlg->destroy();
}

// The cargo a task's own thread takes is a copy: hand-overs made after it
// do not change what the window works on; the flag is cleared once.
TEST_F(Tasks, TakenCargoIsACopyAndItsFlagIsClearedOnce) {
  auto task = std::make_shared<lang::Object>();
  task->addMember("TaskModusCargo", Value::array({Value("202403"), Value("1200   "), Value(true), Value(0)}));
  const Value t{lang::ObjectRef(task)};
  const Value taken = takeTaskCargo(t, 3);
  ASSERT_TRUE(taken.isArray());
  changeTaskCargo(t, [](Value& c) {
    c.arr().items[0] = Value("202404");
    c.arr().items[3] = Value(-1);
  });
  EXPECT_EQ(taken.arr().items[0].text(), "202403");
  EXPECT_EQ(taken.arr().items[3].asInt(), 0);
  EXPECT_FALSE(taken.arr().items[2].logical());
  EXPECT_TRUE(takeTaskCargo(t, 3).isNil()) << "taken once";
  const Value always = takeTaskCargo(t, 3, true);
  ASSERT_TRUE(always.isArray());
  EXPECT_EQ(always.arr().items[0].text(), "202404");
  EXPECT_TRUE(takeTaskCargo(t, 5, true).isNil()) << "too short";
  EXPECT_TRUE(takeTaskCargo(Value(), 3, true).isNil());
  const Value copy = taskCargoCopy(t);
  changeTaskCargo(t, [](Value& c) { c = Value("neu"); });
  EXPECT_EQ(copy.arr().items[0].text(), "202404");
  EXPECT_EQ(task->var("TaskModusCargo").text(), "neu");
}

// A thread hands over while the task's thread takes: every copy taken holds
// one hand-over whole (both of its elements alike), and the last hand-over
// is never missed.
TEST_F(Tasks, HandOversAndTakesInTwoThreadsNeverMixOrMissTheLast) {
  auto task = std::make_shared<lang::Object>();
  task->addMember("TaskModusCargo", Value::array({Value(""), Value(""), Value(false)}));
  const Value t{lang::ObjectRef(task)};
  constexpr int kHandOvers = 20000;
  std::atomic<bool> done{false};
  std::string torn;
  std::string last;
  std::thread window([&] {
    auto take = [&] {
      const Value c = takeTaskCargo(t, 3);
      if (c.isNil()) return;
      const std::string a = c.arr().items[0].text(), b = c.arr().items[1].text();
      if (a != b && torn.empty()) torn = a + " / " + b;
      last = a;
    };
    while (!done) take();
    take();
  });
  for (int i = 1; i <= kHandOvers; ++i) {
    // long texts, so that a value is never kept inside the text object
    const std::string v = std::string(40, 'x') + std::to_string(i);
    changeTaskCargo(t, [&](Value& c) {
      c.arr().items[0] = Value(v);
      c.arr().items[1] = Value(v);
      c.arr().items[2] = Value(true);
    });
  }
  done = true;
  window.join();
  EXPECT_EQ(torn, "");
  EXPECT_EQ(last, std::string(40, 'x') + std::to_string(kHandOvers));
}

TEST_F(Tasks, LiteralsUseAFreeDelimiter) {
  struct Case {
    const char* text;
    const char* literal;  // nullptr: refused
  } cases[] = {
      {"abc", "\"abc\""}, {"a\"b", "'a\"b'"}, {"a\"b'c", "[a\"b'c]"}, {"a\"b'c]", nullptr}, {"a\r\nb", nullptr},
  };
  for (const Case& c : cases) {
    auto l = textLiteral(c.text);
    EXPECT_EQ(l.has_value(), c.literal != nullptr) << c.text;
    if (l && c.literal) {
      EXPECT_EQ(*l, c.literal);
    }
  }
  EXPECT_FALSE(QxTaskSeekAndWait("/S=B", ""));
  EXPECT_FALSE(QxTaskGetLastFocus(Value::newArray()));
}

}  // namespace
}  // namespace qx::dialogs
