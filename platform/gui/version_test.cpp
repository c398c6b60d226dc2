// The runtime's version text and the backend it names; the backend a
// thread gets while another is still making it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/gui/runtime.h"

namespace qx::gui {
namespace {

class NamedBackend : public HeadlessBackend {
 public:
  const char* name() const override { return "qt"; }
};

TEST(VersionText, NamesTheBackendThatShowsTheWindows) {
  Backend& before = backend();
  ASSERT_STREQ(before.name(), "headless");
  EXPECT_EQ(versionText(), "Version 2.00 (headless)");
  NamedBackend qt;
  setBackend(&qt);
  const std::string shown = versionText();
  setBackend(&before);
  EXPECT_EQ(shown, "Version 2.00 (qt)");
  // Callers gate gestures on the major version; the text keeps it first.
  EXPECT_EQ(shown.find("Version 1"), std::string::npos);
  EXPECT_EQ(versionText(), "Version 2.00 (headless)");
}

// A program thread starts while the backend is still being made: its first
// use waits and gets the backend installed, never the headless one, while
// the making thread itself is not held up.
TEST(BackendAnnounced, AThreadStartedBeforeItIsInstalledGetsIt) {
  Backend& before = backend();
  NamedBackend qt;
  expectBackend();
  EXPECT_EQ(&backend(), &before);  // the maker goes on with what is there
  std::atomic<bool> asked{false};
  std::atomic<Backend*> got{nullptr};
  std::thread program([&] {
    asked = true;
    got = &backend();
  });
  while (!asked) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(got.load(), nullptr);  // still waiting
  setBackend(&qt);
  program.join();
  EXPECT_EQ(got.load(), &qt);
  setBackend(&before);
  // Nothing announced: a thread takes what is installed at once.
  std::thread later([&] { got = &backend(); });
  later.join();
  EXPECT_EQ(got.load(), &before);
}

}  // namespace
}  // namespace qx::gui
