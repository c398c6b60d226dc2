#include "platform/os/system.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sched.h>

#include <atomic>
#include <cstdio>
#include <exception>
#include <iostream>
#include <thread>
#include <unistd.h>

#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/library.h"
#include "platform/os/os_testutil.h"

namespace qx::os {
namespace {

using test::EnvGuard;
using test::TempDir;

// The first thread's stack as the C library gives it, without its reading
// of the process's mappings; other threads ask the C library.
TEST(SystemTest, TheFirstThreadsStackIsTheOneTheCLibraryGives) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
  void* addr = nullptr;
  std::size_t size = 0;
  ASSERT_EQ(pthread_attr_getstack(&attr, &addr, &size), 0);
  pthread_attr_destroy(&attr);
  std::uintptr_t low = 0;
  std::size_t mine = 0;
  rlimit rl;
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &rl), 0);
  if (rl.rlim_cur == RLIM_INFINITY) {
    EXPECT_FALSE(firstThreadStack(low, mine));  // the C library's answer stands
    return;
  }
  ASSERT_TRUE(firstThreadStack(low, mine));
  EXPECT_EQ(low, reinterpret_cast<std::uintptr_t>(addr));
  EXPECT_EQ(mine, size);
  bool other = true;
  std::thread([&] { other = firstThreadStack(low, mine); }).join();
  EXPECT_FALSE(other);
}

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

// Binding to one processor, counted from 1 among those the process may use;
// 0, negative numbers and numbers beyond the count take the first.  It binds
// a thread that already runs too.  Each case runs in a fresh run of the test
// program, so this one keeps all its processors.
TEST(SystemTest, TheProcessIsBoundToOneProcessorCountedFromOne) {
  const std::vector<int> allowed = allowedProcessors();
  ASSERT_FALSE(allowed.empty());
  const long long count = static_cast<long long>(allowed.size());
  struct Fall {
    long long n;
    int erwartet;
  };
  std::vector<Fall> faelle = {{0, allowed[0]}, {-3, allowed[0]}, {count + 1, allowed[0]}, {1, allowed[0]},
                              {count, allowed.back()}};
  if (count >= 3) faelle.push_back({3, allowed[2]});
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Fall& f : faelle) {
    SCOPED_TRACE("CPU " + std::to_string(f.n));
    EXPECT_EXIT(
        {
          std::atomic<bool> ende{false};
          std::atomic<int> gesehen{-2};
          std::thread t([&] {
            while (!ende) {
              cpu_set_t set;
              CPU_ZERO(&set);
              if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) == 1)
                for (int c = 0; c < CPU_SETSIZE; ++c)
                  if (CPU_ISSET(c, &set)) gesehen = c;
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
          });
          const int c = bindProcessToProcessor(f.n);
          for (int i = 0; i < 2000 && gesehen != c; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          ende = true;
          t.join();
          const std::vector<int> jetzt = allowedProcessors();
          std::exit(c == f.erwartet && gesehen == c && jetzt == std::vector<int>{c} ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
  EXPECT_EQ(allowedProcessors(), allowed);
  EXPECT_FALSE(setProcessProcessors({}));
  EXPECT_FALSE(setProcessProcessors({-1}));
}

// A side thread runs its work with every processor of its starter (it only
// begins elsewhere), is joined after its work, and one that is neither
// joined nor detached does not keep its owner from going.
TEST(SideThreadTest, RunsWithTheStartersProcessorsAndIsJoined) {
  cpu_set_t starter;
  CPU_ZERO(&starter);
  ASSERT_EQ(::sched_getaffinity(0, sizeof starter, &starter), 0);
  std::atomic<int> ran{0};
  cpu_set_t seen;
  CPU_ZERO(&seen);
  {
    SideThread t;
    ASSERT_TRUE(t.start([&] {
      ::sched_getaffinity(0, sizeof seen, &seen);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ran = 1;
    }));
    EXPECT_FALSE(t.start([] {}));  // one thread an object
    t.join();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_TRUE(CPU_EQUAL(&seen, &starter));
  }
  std::atomic<bool> left{false};
  {
    SideThread t;
    ASSERT_TRUE(t.start([&] { left = true; }));
  }
  for (int i = 0; i < 2000 && !left; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(left.load());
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

// The loader's own answer for an address: the program's name for the
// program, the library's path for a library, nothing outside them.
std::string loaderName(const void* address) {
  Dl_info info{};
  return ::dladdr(address, &info) && info.dli_fname ? info.dli_fname : "";
}

TEST(LibraryTest, AnAddressIsLocatedInTheObjectTheLoaderNamesForIt) {
  int onTheStack = 0;
  static int inTheProgram = 0;
  // libc's own getpid, asked of libc itself: &::getpid is whichever object
  // the loader binds the name to first, a preloaded one such as
  // libfaketime's (which defines getpid) before libc.
  void* libc = ::dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(libc, nullptr) << ::dlerror();
  const void* inLibc = ::dlsym(libc, "getpid");
  ::dlclose(libc);
  ASSERT_NE(inLibc, nullptr);
  const void* places[] = {reinterpret_cast<const void*>(&processId), inLibc,
                          reinterpret_cast<const void*>(&::getpid), reinterpret_cast<const void*>(&std::terminate),
                          static_cast<const void*>(stdout), &inTheProgram, &onTheStack};
  for (const void* p : places) EXPECT_EQ(objectPathOf(p), loaderName(p)) << p;
  EXPECT_NE(objectPathOf(inLibc).find("libc.so"), std::string::npos) << objectPathOf(inLibc);
  EXPECT_EQ(objectPathOf(&onTheStack), "");
}

}  // namespace
}  // namespace qx::os
