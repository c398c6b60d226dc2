// The parked write lock: taken again without the system while parked, held
// for every other handle (in this process or another) until its time, then
// free for them; a program that waits for it gets it while its owner keeps
// changing the file; a forked child never releases its parent's lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/os/file.h"
#include "platform/table/locks.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

os::File parkedTestFile(const std::string& path) {
  std::error_code ec;
  os::File f = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenAlways, ec);
  EXPECT_TRUE(f.isOpen()) << path << ": " << ec.message();
  return f;
}

// Polls (never waits unbounded) until another handle can take the lock.
bool freeForOthersWithin(os::File& other, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (std::chrono::steady_clock::now() < end) {
    if (other.canLock(kLockBase, 1, os::LockKind::Write)) return true;
    std::this_thread::sleep_for(200us);
  }
  return false;
}

// Two work areas of one table in one program, written by turns: the
// second handle neither waits for the first one's parked lock nor finds
// it held when it reads (its unpark() before a read lock frees it); a
// program elsewhere still finds whichever lock is held.
TEST(ParkedLock, AnotherHandleOfThisProgramTakesItWithoutWaitingForItsTime) {
  TempDir dir;
  os::File f = parkedTestFile(dir.path("P.NTX")), g = parkedTestFile(dir.path("P.NTX")),
           other = parkedTestFile(dir.path("P.NTX"));
  ParkedLock a(f, kLockBase, 1, 60s), b(g, kLockBase, 1, 60s);  // times no test run reaches
  ASSERT_TRUE(a.take());
  a.release();
  ASSERT_TRUE(a.parked());
  // (bounded: without the hand-over the take would wait the minute out)
  auto taken = std::async(std::launch::async, [&] { return b.take(); });
  ASSERT_EQ(taken.wait_for(10s), std::future_status::ready) << "the second handle waited for the parked lock";
  EXPECT_TRUE(taken.get());
  EXPECT_FALSE(a.parked());
  EXPECT_FALSE(other.canLock(kLockBase, 1, os::LockKind::Read)) << "the lock b holds is held for others";
  b.release();
  ASSERT_TRUE(b.parked());
  a.unpark();  // (a's read lock comes next)
  EXPECT_FALSE(b.parked());
  EXPECT_TRUE(other.canLock(kLockBase, 1, os::LockKind::Write));
  // A lock of another range or another file stays parked.
  os::File h = parkedTestFile(dir.path("Q.NTX"));
  ParkedLock c(h, kLockBase, 1, 60s), d(f, kLockBase + 1, 1, 60s);
  ASSERT_TRUE(c.take());
  c.release();
  ASSERT_TRUE(d.take());
  d.release();
  b.unpark();
  EXPECT_TRUE(c.parked());
  EXPECT_TRUE(d.parked());
  c.releaseNow();
  d.releaseNow();
}

TEST(ParkedLock, HeldForOthersWhileParkedAndTakenBackAsItIs) {
  TempDir dir;
  os::File f = parkedTestFile(dir.path("P.NTX")), g = parkedTestFile(dir.path("P.NTX"));
  ParkedLock p(f, kLockBase, 1, 60s);  // a time no test run reaches
  ASSERT_TRUE(p.take());
  EXPECT_FALSE(g.canLock(kLockBase, 1, os::LockKind::Write));
  p.release();
  EXPECT_TRUE(p.parked());
  EXPECT_FALSE(g.canLock(kLockBase, 1, os::LockKind::Read)) << "a parked lock is still held for others";
  ASSERT_TRUE(p.take());
  EXPECT_FALSE(p.parked());
  EXPECT_FALSE(g.canLock(kLockBase, 1, os::LockKind::Read));
  p.release();
  p.unpark();  // (before another lock of the range through f)
  EXPECT_FALSE(p.parked());
  EXPECT_TRUE(g.canLock(kLockBase, 1, os::LockKind::Write));
  ASSERT_TRUE(p.take());
  p.releaseNow();
  EXPECT_TRUE(g.canLock(kLockBase, 1, os::LockKind::Write));
}

TEST(ParkedLock, ReleasedAtItsTimeWithoutItsOwnerAndPastItAtOnce) {
  TempDir dir;
  os::File f = parkedTestFile(dir.path("P.NTX")), g = parkedTestFile(dir.path("P.NTX"));
  {
    ParkedLock p(f, kLockBase, 1, 20ms);
    ASSERT_TRUE(p.take());
    p.release();
    // the owner does nothing more: the process's releasing thread lets it go
    EXPECT_TRUE(freeForOthersWithin(g, 5000ms));
    EXPECT_FALSE(p.parked());
    ASSERT_TRUE(p.take());  // taken anew from the system
    EXPECT_FALSE(g.canLock(kLockBase, 1, os::LockKind::Write));
    p.release();
  }
  // the object's end releases what it parked
  EXPECT_TRUE(g.canLock(kLockBase, 1, os::LockKind::Write));
  // a lock held past its time is released by the release itself
  ParkedLock q(f, kLockBase, 1, 1ms);
  ASSERT_TRUE(q.take());
  std::this_thread::sleep_for(5ms);
  q.release();
  EXPECT_FALSE(q.parked());
  EXPECT_TRUE(g.canLock(kLockBase, 1, os::LockKind::Write));
}

// Another program waiting for the lock (a waiting take, as the index's
// writers and readers wait) gets it while this one changes the file in a
// tight run of takes and releases, and what it then sees was never changed
// half: the owner writes both halves of its counter under the lock.
TEST(ParkedLock, AnotherProgramWaitingGetsItWhileTheOwnerKeepsChanging) {
  TempDir dir;
  const std::string path = dir.path("P.NTX");
  os::File f = parkedTestFile(path);
  auto put = [&](std::uint32_t v) {
    std::uint32_t two[2] = {v, v};
    ASSERT_EQ(f.writeAt(two, sizeof two, 0), static_cast<std::int64_t>(sizeof two));
  };
  put(0);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(20);  // a wait that never ends kills the child: the test fails, never hangs
    std::error_code ec;
    os::File c = os::File::open(path, os::Access::ReadWrite, os::Share::Shared, os::Disposition::OpenExisting, ec);
    char x = 1;
    if (!c.isOpen() || ::write(ready[1], &x, 1) != 1) ::_exit(2);
    int got = 0;
    for (int i = 0; i < 20; ++i) {
      if (!c.lock(kLockBase, 1, os::LockKind::Write, true)) ::_exit(3);
      std::uint32_t two[2] = {1, 2};
      if (c.readAt(two, sizeof two, 0) != static_cast<std::int64_t>(sizeof two) || two[0] != two[1]) ::_exit(4);
      c.unlock(kLockBase, 1);
      ++got;
      std::this_thread::sleep_for(1ms);
    }
    ::_exit(got == 20 ? 0 : 5);
  }
  ::close(ready[1]);
  char x = 0;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  ::close(ready[0]);
  ParkedLock p(f, kLockBase, 1);
  std::uint32_t v = 0;
  int status = -1;
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < end) {
    ASSERT_TRUE(p.take());
    ++v;
    std::uint32_t half = v;
    ASSERT_EQ(f.writeAt(&half, 4, 0), 4);
    std::this_thread::yield();  // the change is under way
    half = v;
    ASSERT_EQ(f.writeAt(&half, 4, 4), 4);
    p.release();
    // the run's own work between two changes
    const auto w = std::chrono::steady_clock::now() + 20us;
    while (std::chrono::steady_clock::now() < w) {
    }
    if (::waitpid(pid, &status, WNOHANG) == pid) break;
  }
  p.releaseNow();
  if (status == -1) {
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the waiting program got no lock while the owner kept changing";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_GT(v, 0u);
}

// A child forked while the parent's lock is parked takes the lock anew and
// never releases the parent's parked lock when it ends; the parent's
// releasing thread still does.
TEST(ParkedLock, AForkedChildLeavesTheParentsLockToTheParent) {
  TempDir dir;
  const std::string path = dir.path("P.NTX");
  os::File f = parkedTestFile(path), g = parkedTestFile(path);
  ParkedLock p(f, kLockBase, 1, 60s);
  ASSERT_TRUE(p.take());
  p.release();
  ASSERT_TRUE(p.parked());
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(20);
    p.unpark();  // the parent's: not released by the child
    ::_exit(g.canLock(kLockBase, 1, os::LockKind::Write) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child released the parent's parked lock";
  EXPECT_TRUE(p.parked());
  EXPECT_FALSE(g.canLock(kLockBase, 1, os::LockKind::Write));
  p.unpark();
  EXPECT_TRUE(g.canLock(kLockBase, 1, os::LockKind::Write));
}

// A child that writes through a handle it inherited (as the kill trials'
// children do) and ends at once: the handle's open file is the parent's
// too and outlives the child, so a lock parked through it would stay held
// for every other program until the parent closes the table.  An
// inherited handle releases its lock at once.
TEST(ParkedLock, AChildWritingThroughAnInheritedHandleLeavesNoLockBehind) {
  TempDir dir;
  const std::string path = dir.path("P.NTX");
  os::File f = parkedTestFile(path), other = parkedTestFile(path);
  ParkedLock p(f, kLockBase, 1, 60s);  // a time no test run reaches
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(20);
    if (!p.take()) ::_exit(2);
    p.release();
    ::_exit(p.parked() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child parked a lock through the parent's open file";
  EXPECT_TRUE(other.canLock(kLockBase, 1, os::LockKind::Write)) << "the ended child's lock is still held";
}

}  // namespace
}  // namespace qx::table
