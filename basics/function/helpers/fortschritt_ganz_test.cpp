// The maximum of a progress window is the count it was given: a whole
// number shows without decimals (STR() of it gives no ".00").
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateitest_util.h"
#include "basics/function/helpers/fortschritt.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx {
namespace {

class ProgressCount : public test::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    // Unattended: the objects open no window, on a clock that stands still.
    setOhneBenutzer(true);
    lang::setClock(&clock_);
    kept_ = std::make_unique<test::PublicsKept>(std::vector<std::string>{"XP_PROGRESSMINI", "oP"});
    setPublic("XP_PROGRESSMINI", Value());
  }
  void TearDown() override {
    kept_.reset();
    lang::setClock(nullptr);
    setOhneBenutzer(std::nullopt);
    Installation::TearDown();
  }
  lang::VirtualClock clock_{36000};
  std::unique_ptr<test::PublicsKept> kept_;
};

TEST_F(ProgressCount, TheMaximumIsAWholeNumberWhenItIsOne) {
  struct Fall {
    const char* call;
    const char* str;  // STR(oP:nMax)
  };
  const Fall faelle[] = {
      {"oP := QxProgressMini(27, 'Eins')", "        27"},
      {"oP := QxProgressMini(2.5, 'Zwei')", "         2.50"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.call);
    lang::eval(f.call);
    EXPECT_EQ(lang::eval("STR(oP:nMax)").text(), f.str);
  }
  // From C++ as well.
  setPublic("oP", QxProgressMini(100, "Drei"));
  EXPECT_EQ(lang::eval("STR(oP:nMax)").text(), "       100");
}

}  // namespace
}  // namespace qx
