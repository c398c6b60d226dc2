// The runtime's clock stays usable while the process exits: threads that
// only look and sleep (tool-tip watchers, clocks) are not joined, so they
// may still ask the clock after main has returned and the static objects
// are being destroyed.  A destroyed clock does not show in an ordinary build
// (its memory still looks right); the sanitizer build reports the call.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/lang/thread.h"

namespace qx::lang {
namespace {

TEST(ClockAtExit, AThreadAskingTheRealClockWhileTheProcessExitsFindsItAlive) {
  EXPECT_EXIT(
      {
        setClock(nullptr);
        static std::atomic<bool> asked{false};
        std::thread([] {
          for (;;) {
            clock().nowMs();
            asked = true;
          }
        }).detach();
        while (!asked) std::this_thread::yield();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace qx::lang
