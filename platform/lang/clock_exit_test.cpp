// The runtime's clock stays usable while the process exits: threads that
// only look and sleep (tool-tip watchers, clocks) are not joined, so they
// may still ask the clock after main has returned, while the static objects
// are being destroyed.  A destroyed clock does not show in an ordinary build
// (its memory still looks right); the sanitizer build reports the call.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/lang/thread.h"

namespace qx::lang {
namespace {

// Asks the clock from its destructor, when armed.  This file's static
// objects are made before the runtime's (the test program is linked ahead
// of its libraries), so they are destroyed after them: the question comes
// as late as a watcher thread's question can come.
struct AsksTheClockAtExit {
  bool armed = false;
  ~AsksTheClockAtExit() {
    if (armed && clock().nowMs() < 0) std::abort();
  }
};
AsksTheClockAtExit askAtExit;

TEST(ClockAtExit, TheRealClockAnswersAfterTheStaticObjectsAreGone) {
  EXPECT_EXIT(
      {
        setClock(nullptr);
        askAtExit.armed = true;
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qx::lang
