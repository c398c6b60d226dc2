// Files and folders an ordinary clerk has no rights to: refused as such,
// never taken for missing or busy files, and a read-only table still opens
// for reading.  Root has every right, so these run as a clerk
// (scripts/as_clerk.sh, the entry "qx_os_tests.as_clerk").
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/os_testutil.h"
#include "platform/os/path.h"

namespace qx::os {
namespace {

class Rechte : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0) GTEST_SKIP() << "root may open every file; the entry qx_os_tests.as_clerk runs this";
    env.clearMappings();
    env.set("QX_DRIVE_K", dir.path());
    test::writeFile(dir / "DATEN/QXBUCH.DBF", "0123456789");
  }
  std::error_code openError(const char* path, Access a, Share s, Disposition d = Disposition::OpenExisting) {
    std::error_code ec;
    File f = File::open(path, a, s, d, ec);
    EXPECT_EQ(f.isOpen(), !ec) << path;
    return ec;
  }
  void chmodNative(const char* windowsPath, mode_t mode) {
    ASSERT_EQ(::chmod(toNativePath(windowsPath).path.c_str(), mode), 0) << windowsPath;
  }
  test::TempDir dir;
  test::EnvGuard env;
};

const std::error_code kDenied = std::make_error_code(std::errc::permission_denied);
const std::error_code kBusy = std::make_error_code(std::errc::device_or_resource_busy);

TEST_F(Rechte, AFileWithoutRightsIsDeniedNotMissingOrBusy) {
  chmodNative("K:\\DATEN\\QXBUCH.DBF", 0);
  EXPECT_EQ(openError("K:\\DATEN\\QXBUCH.DBF", Access::Read, Share::Shared), kDenied);
  EXPECT_EQ(openError("K:\\DATEN\\QXBUCH.DBF", Access::ReadWrite, Share::Exclusive), kDenied);
  EXPECT_TRUE(exists("K:\\DATEN\\QXBUCH.DBF"));
  std::error_code ec;
  EXPECT_FALSE(copyFile("K:\\DATEN\\QXBUCH.DBF", "K:\\DATEN\\KOPIE.DBF", false, ec));
  EXPECT_EQ(ec, kDenied);
  EXPECT_FALSE(exists("K:\\DATEN\\KOPIE.DBF"));
}

TEST_F(Rechte, AReadOnlyTableOpensForReadingAndIsExclusiveOnlyAlone) {
  chmodNative("K:\\DATEN\\QXBUCH.DBF", 0440);
  EXPECT_EQ(openError("K:\\DATEN\\QXBUCH.DBF", Access::ReadWrite, Share::Shared), kDenied);
  std::error_code ec;
  File a = File::open("K:\\DATEN\\QXBUCH.DBF", Access::Read, Share::Shared, Disposition::OpenExisting, ec);
  ASSERT_TRUE(a.isOpen()) << ec.message();
  char buf[4] = {};
  EXPECT_EQ(a.readAt(buf, 4, 0), 4);
  EXPECT_EQ(a.writeAt("X", 1, 0), -1);
  // It cannot carry the exclusive lock, so an exclusive open fails while
  // another handle has it open, and succeeds once it is alone.
  EXPECT_EQ(openError("K:\\DATEN\\QXBUCH.DBF", Access::Read, Share::Exclusive), kBusy);
  a.close();
  EXPECT_FALSE(openError("K:\\DATEN\\QXBUCH.DBF", Access::Read, Share::Exclusive));
}

TEST_F(Rechte, NothingIsMadeInAFolderWithoutRights) {
  std::error_code ec;
  ASSERT_TRUE(makeDirectories("K:\\GESPERRT\\", ec)) << ec.message();
  chmodNative("K:\\GESPERRT", 0550);
  EXPECT_FALSE(makeDirectories("K:\\GESPERRT\\NEU\\", ec));
  EXPECT_EQ(ec, kDenied);
  EXPECT_EQ(openError("K:\\GESPERRT\\NEU.DBF", Access::ReadWrite, Share::Shared, Disposition::CreateNew), kDenied);
  EXPECT_FALSE(writeFileNative(toNativePath("K:\\GESPERRT").path + "/X.PDF", "x", ec));
  EXPECT_EQ(ec, kDenied);
  chmodNative("K:\\GESPERRT", 0770);
}

}  // namespace
}  // namespace qx::os
