// A test's temporary folders are removed also when the test body runs in a
// fresh child process, which ends without running destructors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/os/os_testutil.h"

namespace qx::os::test {
namespace {

TEST(TempDirInFreshProcess, TheChildsFoldersAreRemovedWhenItEnds) {
  TempDir base;
  {
    EnvGuard env;
    env.set("TMPDIR", base.path());
    inFreshProcess([] {
      // Never destroyed, as a fixture's folder in the child is not (a
      // static keeps it reachable, so the leak checker sees no leak).
      static TempDir* t = new TempDir();
      writeFile(*t / "K/QX5/X.DBF", "x");
      ASSERT_TRUE(std::filesystem::exists(*t / "K/QX5/X.DBF"));
    });
  }
  EXPECT_TRUE(std::filesystem::is_empty(base.path()));
}

}  // namespace
}  // namespace qx::os::test
