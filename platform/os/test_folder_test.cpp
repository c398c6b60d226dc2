// Every test program works in a temporary folder of its own, so files that
// tests write under bare names never land in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(TestFolder, TheProgramWorksInATemporaryFolderOfItsOwn) {
  const std::string here = std::filesystem::current_path().string();
  EXPECT_TRUE(here.starts_with("/tmp/qxtest_")) << here;
  EXPECT_EQ(here.find(QX_BINARY_DIR), std::string::npos) << here;
}

}  // namespace
