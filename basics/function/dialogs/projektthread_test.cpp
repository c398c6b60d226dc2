// The form thread runs a real form headless on the virtual clock: the form
// hands itself over, sees the thread's members and its own privates, and
// ends on stop, also when the stop comes before the hand-over.
#include "basics/function/dialogs/projektthread.h"

#include <chrono>
#include <string>
#include <thread>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/dialogs/dialogs_testutil.h"
#include "basics/masken/forms/formular_testutil.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"

namespace qx::dialogs {
namespace {

using lang::Value;
using test::eventually;

// A form that hands itself over, refreshes every half second and records
// what it sees of its thread and of its own last key.
const std::string kMask = forms::test::crlf(
    "[HAUPTMASKE]\n"
    "Start = {50, oThread:oProjekt := oProjekt, oThread:Cargo := {oThread:cTitel, oThread:nMaxZZ, n_lkey}}\n"
    "INIT = oSelf:cargo := {\"nSchritt * 2\", NIL}\n");

class FormThread : public forms::test::FormRunTest {
 protected:
  void SetUp() override {
    FormRunTest::SetUp();
    registerProjektThreadClass();
    setPublic("n_lkey", Value(77));
  }
  static std::shared_ptr<ProjektThread> threadOf(const Value& v) {
    return std::dynamic_pointer_cast<ProjektThread>(v.object());
  }
  static void start(const Value& t) {
    lang::ArgList none{};
    ASSERT_TRUE(lang::objectCall(t, "start", none.args()).isTrue());
  }
};

TEST_F(FormThread, FormSeesItsThreadAndEndsOnStop) {
  const Value haupt = Value("Hauptfenster");
  setPublic("oQXHaupt", haupt);
  Value t = newProjektThread(Value(kMask), Value("Titel"), Value(5), Value(), Value(), Value(""));
  auto pt = threadOf(t);
  ASSERT_TRUE(pt);
  EXPECT_TRUE(lang::objectGet(t, "okAbbruch").isTrue());
  EXPECT_EQ(lang::objectGet(t, "cMSK").text(), kMask);
  EXPECT_EQ(lang::objectGet(t, "oQXHauptSic").object(), gui::desktop()) << "a text is no window";
  start(t);
  ASSERT_TRUE(eventually([&] { return pt->form().isObject(); }));
  EXPECT_EQ(Variable2Text(lang::objectGet(t, "Cargo")), "{\"Titel\",5,0}") << "the form's own n_lkey";

  lang::PrivateScope scope;
  lang::declarePrivate("nSchritt", Value(21));
  EXPECT_TRUE(pt->ok());
  EXPECT_TRUE(pt->ok());
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 2);
  EXPECT_EQ(lang::objectGet(lang::objectGet(t, "oProjekt"), "cargo").arr().items[1].asInt(), 42);

  pt->stop();
  // The waits of stop pass at once on the virtual clock; the thread ends in
  // real time.
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
  EXPECT_FALSE(pt->form().isObject());
  EXPECT_FALSE(pt->ok());
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 3);
  // Nothing program-wide was changed or put back by the thread.
  EXPECT_EQ(publicValue("n_lkey").asInt(), 77);
  EXPECT_EQ(publicValue("oQXHaupt").text(), "Hauptfenster");
  EXPECT_TRUE(gui::desktop()->childList().empty());
}

TEST_F(FormThread, WithoutAMaskTheThreadEndsAndOkSaysStop) {
  Value t = newProjektThread(Value("FEHLT.MSK"));
  auto pt = threadOf(t);
  start(t);
  ASSERT_TRUE(eventually([&] { return !pt->active(); }));
  EXPECT_FALSE(pt->ok());
  EXPECT_EQ(lang::objectGet(t, "nZZ").asInt(), 1);
  pt->stop();  // returns at once: nothing to end
  EXPECT_FALSE(pt->form().isObject());
}

TEST_F(FormThread, StopBeforeTheHandOverStillEndsTheForm) {
  // The form hands itself over only after its first half second.
  const std::string late = forms::test::crlf(
      "[HAUPTMASKE]\n"
      "Start = {50, \"oThread:oProjekt := oProjekt\"}\n");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    Value t = newProjektThread(Value(late));
    auto pt = threadOf(t);
    start(t);
    pt->stop();
    ASSERT_TRUE(eventually([&] { return !pt->active(); })) << "a form outlived its stop";
    EXPECT_FALSE(lang::objectGet(t, "okAbbruch").isTrue());
    EXPECT_FALSE(pt->form().isObject());
  }
}

TEST_F(FormThread, ExpressionsMakeAndDriveTheThread) {
  lang::PrivateScope scope;
  lang::declarePrivate("oT", lang::eval("ProjektThread():new('FEHLT.MSK', 'T', 3)"));
  EXPECT_EQ(Variable2Text(lang::eval("{oT:cTitel, oT:nMaxZZ, oT:Cargo, oT:nZZ, oT:ok(), oT:nZZ}")),
            "{\"T\",3,\"\",0,.t.,1}");
  EXPECT_TRUE(lang::eval("oT:isDerivedFrom('Thread')").isTrue());
}

}  // namespace
}  // namespace qx::dialogs
