#include "basics/function/helpers/sonderordner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/lang/eval.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx {
namespace {

class SonderordnerTest : public ::testing::Test {
 protected:
  SonderordnerTest() : home_(tmp_.path()) {
    env_.set("HOME", home_.string());
    env_.unset("XDG_CONFIG_HOME");
    env_.unset("XDG_DATA_HOME");
    env_.unset("XDG_CACHE_HOME");
    std::filesystem::create_directories(home_ / ".config");
    std::ofstream(home_ / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  }
  std::string windows(const std::filesystem::path& p) { return os::toWindowsPath(p.string()).path; }

  os::test::TempDir tmp_;
  os::test::EnvGuard env_;
  std::filesystem::path home_;
};

TEST_F(SonderordnerTest, FoldersInWindowsForm) {
  struct Fall {
    int id;
    std::filesystem::path folder;
  };
  const Fall cases[] = {
      {0, home_ / "Schreibtisch"}, {16, home_ / "Schreibtisch"}, {5, home_ / "Dokumente"},
      {13, home_ / "Music"},       {39, home_ / "Pictures"},     {26, home_ / ".config"},
      {28, home_ / ".local" / "share"}, {40, home_},
  };
  for (const auto& c : cases) {
    const auto path = QxWindowsOrdnerGet(c.id);
    ASSERT_TRUE(path.has_value()) << c.id;
    EXPECT_EQ(*path, windows(c.folder)) << c.id;
    EXPECT_NE(path->back(), '\\');
    EXPECT_TRUE(std::filesystem::is_directory(c.folder)) << c.id;
  }
  EXPECT_EQ(QxWindowsOrdnerGet(), QxWindowsOrdnerGet(0));
}

TEST_F(SonderordnerTest, CreateFlagAndFoldersWithoutCounterpart) {
  EXPECT_FALSE(QxWindowsOrdnerGet(21, false).has_value());
  EXPECT_FALSE(std::filesystem::exists(home_ / "Templates"));
  EXPECT_EQ(QxWindowsOrdnerGet(21, true), windows(home_ / "Templates"));
  EXPECT_TRUE(std::filesystem::is_directory(home_ / "Templates"));
  for (int id : {1, 2, 36, 37, 38, 46, 59, 99}) EXPECT_FALSE(QxWindowsOrdnerGet(id).has_value()) << id;
}

TEST_F(SonderordnerTest, CalledFromExpressions) {
  EXPECT_EQ(lang::eval("QxWindowsOrdner():Personal()").text(), windows(home_ / "Dokumente"));
  EXPECT_EQ(lang::eval("QxWindowsOrdner():new():Personal").text(), windows(home_ / "Dokumente"));
  EXPECT_EQ(lang::eval("QxWindowsOrdner():_Get_()").text(), windows(home_ / "Schreibtisch"));
  EXPECT_TRUE(lang::eval("QxWindowsOrdner():Templates(.F.)").isNil());
  EXPECT_TRUE(lang::eval("QxWindowsOrdner():Windows()").isNil());
  EXPECT_TRUE(lang::eval("QxWindowsOrdner():new():_Get_(21, .F.)").isNil());
}

}  // namespace
}  // namespace qx
