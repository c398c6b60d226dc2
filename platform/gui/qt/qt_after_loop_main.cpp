// The Qt backend after its loop has ended: the program ends, the
// application object and Qt's font database go, while another thread of
// the program (the monitor's task, say) still lays out a form and asks for
// font metrics.  Such a call gets an answer at once, without Qt: the cell
// measured while the loop ran, else the headless backend's fixed cell; it
// never waits without bound for a loop that is gone, nor touches Qt.
//
// A program of its own (the loop runs once a process): its main runs the
// backend's loop to its end first, with a thread asking for new sizes all
// the while, and then the tests, with no application left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/gui/graphics.h"
#include "platform/gui/qt/qt_app.h"
#include "platform/gui/qt/qt_backend.h"

namespace qx::gui::qt {
namespace {

// Measured while the loop ran.
FontMetrics duringLoop;
// The thread that asks for ever new faces across the loop's end.
std::atomic<bool> stopAsking{false};
std::atomic<long> asked{0};
std::thread asker;

// The metrics of `compound` asked for on a thread of its own; fails the
// test (and ends the program: the thread cannot be taken back) when no
// answer comes within 10 seconds.
FontMetrics askFromAnotherThread(const std::string& compound) {
  struct Answer {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    FontMetrics v;
  };
  auto a = std::make_shared<Answer>();
  std::thread([a, compound] {
    const FontMetrics v = QtBackend::instance()->metrics(compound);
    std::lock_guard lk(a->m);
    a->v = v;
    a->done = true;
    a->cv.notify_all();
  }).detach();
  std::unique_lock lk(a->m);
  if (!a->cv.wait_for(lk, std::chrono::seconds(10), [&] { return a->done; })) {
    std::fprintf(stderr, "no answer for %s within 10 s after the loop's end\n", compound.c_str());
    std::_Exit(1);
  }
  return a->v;
}

TEST(QtAfterLoop, AMeasureFromAnotherThreadIsAnsweredAtOnceWithoutQt) {
  ASSERT_NE(QtBackend::instance(), nullptr);
  EXPECT_GT(duringLoop.height, 0);
  // the cell measured while the loop ran stays
  const FontMetrics kept = askFromAnotherThread("8.Arial");
  EXPECT_EQ(kept.width, duringLoop.width);
  EXPECT_EQ(kept.height, duringLoop.height);
  // a size never measured: the fixed cell
  for (const char* c : {"11.Arial", "10.Courier New", "9.Fixedsys", "not a font"}) {
    SCOPED_TRACE(c);
    const FontMetrics m = askFromAnotherThread(c);
    const FontMetrics fixed = fontMetrics(c);
    EXPECT_EQ(m.width, fixed.width);
    EXPECT_EQ(m.height, fixed.height);
    EXPECT_EQ(m.fixedPitch, fixed.fixedPitch);
  }
}

TEST(QtAfterLoop, AThreadAskingAcrossTheEndGoesOn) {
  // it asked while the loop ran and goes on asking now
  const long before = asked.load();
  EXPECT_GT(before, 0);
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (asked.load() < before + 50 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(asked.load(), before + 50) << "the asking thread is stuck after the loop's end";
  stopAsking = true;
  if (asked.load() < before + 50) std::_Exit(1);  // a stuck thread cannot be joined
  asker.join();
}

}  // namespace
}  // namespace qx::gui::qt

int main(int argc, char** argv) {
  using namespace qx::gui::qt;
  testing::InitGoogleTest(&argc, argv);
  const int rc = runQtApp(argc, argv, [] {
    duringLoop = QtBackend::instance()->metrics("8.Arial");
    asker = std::thread([] {
      // a face of its own each time: never cached, always a measure
      for (long n = 0; !stopAsking; ++n) {
        (void)QtBackend::instance()->metrics("8.Arial" + std::to_string(n));
        ++asked;
      }
    });
    // the loop ends while the thread asks
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (asked.load() < 5 && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  });
  if (rc != 0) return rc;
  return RUN_ALL_TESTS();
}
