#include <gtest/gtest.h>

#include <algorithm>

#include "platform/lang/registry.h"
#include "platform/os/os_testutil.h"

using namespace qx::lang;

namespace {
bool hasModule(const std::string& name) {
  auto mods = loadedModules();
  return std::any_of(mods.begin(), mods.end(), [&](const ModuleInfo& m) { return m.name == name; });
}
}  // namespace

TEST(Modules, BaseLibraryAnnouncesItself) { EXPECT_TRUE(hasModule("QXVYKBASICS")); }

TEST(Modules, LibraryLoadedByNameAddsItself) {
  // A loaded library stays for the life of the process: the load is watched
  // in a fresh one.
  qx::os::test::inFreshProcess([] {
    EXPECT_FALSE(hasModule("QXVYKCONNECT"));
    std::string error;
    ASSERT_TRUE(loadLibrary(QX_BINARY_DIR "/bin/libqxvykconnect.so", &error)) << error;
    EXPECT_TRUE(hasModule("QXVYKCONNECT"));
  });
}

TEST(Modules, MissingLibraryReportsWhy) {
  std::string error;
  EXPECT_FALSE(loadLibrary(QX_BINARY_DIR "/bin/libqxnosuchlib.so", &error));
  EXPECT_FALSE(error.empty());
}
