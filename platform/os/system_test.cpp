#include "platform/os/system.h"

#include <gtest/gtest.h>

#include <iostream>
#include <unistd.h>

#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/library.h"
#include "platform/os/os_testutil.h"

namespace qx::os {
namespace {

using test::EnvGuard;
using test::TempDir;

TEST(SystemTest, HostUserAndProcess) {
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  EXPECT_EQ(hostName(), host);
  EXPECT_FALSE(userName().empty());
  EXPECT_EQ(processId(), static_cast<std::int64_t>(::getpid()));
}

TEST(SystemTest, VolumeOfAMappedDriveAndOfNone) {
  TempDir dir;
  EnvGuard env;
  env.clearMappings();
  env.set("QX_DRIVE_K", dir.path());
  const auto v = volumeInfo("K:\\");
  ASSERT_TRUE(v.has_value());
  EXPECT_GT(v->maxNameLength, 0);
  EXPECT_NE(v->type, 0);
  EXPECT_FALSE(volumeInfo("K:\\FEHLT\\").has_value());
}

TEST(SystemTest, FileTimesRoundTripToTheNanosecondAndKeepWhatIsNotGiven) {
  TempDir dir;
  EnvGuard env;
  env.clearMappings();
  env.set("QX_DRIVE_K", dir.path());
  test::writeFile(dir / "A.TXT", "a");
  std::error_code ec;
  File f = File::open("K:\\A.TXT", Access::ReadWrite, Share::Shared, Disposition::OpenExisting, ec);
  ASSERT_TRUE(f.isOpen());
  FileStamp access, write;
  ASSERT_TRUE(fileTimes(f, access, write));
  // Before 1970.  Under a clock shifted by faketime the file system keeps
  // the time less the shift, and it holds no time before 13 December 1901:
  // with a shift of more than 68 years a time before 1970 cannot be kept,
  // and one of 2000 stands in for it.
  const bool vor1970 = test::clockShiftSeconds() < 68LL * 365 * 86400;
  if (!vor1970) std::cout << "[ NOTE     ] the clock is shifted by decades: a time of 2000 instead of one before 1970\n";
  const FileStamp past{vor1970 ? -86400 * 365 : 946684800, 123456700};
  ASSERT_TRUE(setFileTimes(f, std::nullopt, past));
  FileStamp access2, write2;
  ASSERT_TRUE(fileTimes(f, access2, write2));
  EXPECT_EQ(write2.seconds, past.seconds);
  EXPECT_EQ(write2.nanoseconds, past.nanoseconds);
  EXPECT_EQ(access2.seconds, access.seconds);
  EXPECT_EQ(access2.nanoseconds, access.nanoseconds);
  File closed;
  EXPECT_FALSE(fileTimes(closed, access, write));
}

TEST(LibraryTest, LoadingAndLocating) {
  std::string why;
  EXPECT_FALSE(loadSharedLibrary("/nirgends/libfehlt.so", &why));
  EXPECT_FALSE(why.empty());
  EXPECT_TRUE(nativeFileExists("/"));
  EXPECT_FALSE(nativeFileExists("/nirgends/libfehlt.so"));
  // This test program holds the function below.
  const std::string self = objectPathOf(reinterpret_cast<const void*>(&processId));
  EXPECT_FALSE(self.empty());
}

}  // namespace
}  // namespace qx::os
