/*
 * Checks the lookup of special folders by number against a throwaway home directory. The fixture
 * points HOME there, clears the XDG variables and writes a user-dirs.dirs with two German folder
 * names, so the results do not depend on the machine. The tests call QxWindowsOrdnerGet directly
 * and then the same lookups through evaluated expressions.
 */
#include "basics/function/sonderordner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/lang/eval.h"
#include "platform/os/path.h"

namespace qx {
namespace {

// Sets an environment variable for the lifetime of the object and restores the former state at the
// end; a null value removes the variable. The name is kept as a pointer, so it must outlive the
// object, as the literals used here do.
class Umgebung {
 public:
  Umgebung(const char* name, const char* value) : name_(name) {
    // An unset variable leaves old_ empty, which the destructor tells apart from one that was set
    // to "".
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~Umgebung() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class SonderordnerTest : public ::testing::Test {
 protected:
  // The process number in the folder name keeps test runs going on at the same time apart.
  SonderordnerTest()
      : home_(std::filesystem::temp_directory_path() / ("qx_sonder_" + std::to_string(::getpid()))),
        homeEnv_("HOME", home_.c_str()),
        config_("XDG_CONFIG_HOME", nullptr),
        data_("XDG_DATA_HOME", nullptr),
        cache_("XDG_CACHE_HOME", nullptr) {
    std::filesystem::create_directories(home_ / ".config");
    std::ofstream(home_ / ".config" / "user-dirs.dirs")
        << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
           "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  }
  ~SonderordnerTest() override { std::filesystem::remove_all(home_); }
  std::string windows(const std::filesystem::path& p) { return os::toWindowsPath(p.string()).path; }

  std::filesystem::path home_;
  // Declared after home_ because homeEnv_ reads home_ while it is constructed; members are built
  // in the order of their declaration.
  Umgebung homeEnv_, config_, data_, cache_;
};

TEST_F(SonderordnerTest, FoldersInWindowsForm) {
  struct Fall {
    int id;
    std::filesystem::path folder;
  };
  // 0 and 16 both give the desktop. Music and Pictures are not named in user-dirs.dirs, so they
  // show the names used without an entry.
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
  // With the flag false a missing folder gives no value and is not created; the next call with
  // true creates it.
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
