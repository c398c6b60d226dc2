#include <gtest/gtest.h>

#include <algorithm>

#include "platform/lang/registry.h"

using namespace qx::lang;

TEST(Module, AnnouncedWithVersion) {
  auto mods = loadedModules();
  auto it = std::find_if(mods.begin(), mods.end(), [](const ModuleInfo& m) { return m.name == "QXVYKMONITOR"; });
  ASSERT_NE(it, mods.end());
  EXPECT_FALSE(it->version.empty());
  // The base library it stands on is loaded with it.
  EXPECT_TRUE(std::any_of(mods.begin(), mods.end(), [](const ModuleInfo& m) { return m.name == "QXVYKBASICS"; }));
}
