#include "platform/os/pages.h"

#include "platform/os/file.h"
#include "platform/os/os_testutil.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>
#include <filesystem>

namespace qx::os {
namespace {

// A region starts at a 2 MiB boundary, reads as zeroes and takes writes to
// its last byte, with or without its pages made present at once; a size
// that is not a whole number of regions is refused.
TEST(PageRegion, IsAlignedZeroedAndWritableToItsEnd) {
  for (const RegionUse use : {RegionUse{}, RegionUse{.hugePages = true, .populate = true}}) {
    constexpr std::size_t kBytes = 3 * kPageRegion;
    auto* p = static_cast<unsigned char*>(mapRegion(kBytes, use));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % kPageRegion, 0u);
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[kBytes / 2], 0);
    EXPECT_EQ(p[kBytes - 1], 0);
    std::memset(p, 0x5a, kBytes);
    EXPECT_EQ(p[kBytes - 1], 0x5a);
    unmapRegion(p, kBytes);
  }
  EXPECT_EQ(mapRegion(kPageRegion + 4096, {}), nullptr);
  EXPECT_EQ(mapRegion(0, {}), nullptr);
}

// ---- header mappings of files, retired at their close

// Is the page at p mapped (per /proc/self/maps, which mincore cannot tell
// apart from a page of a file cut short)?
bool inProcessMaps(const void* p) {
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    const std::uintptr_t from = std::stoull(line, nullptr, 16);
    const std::uintptr_t to = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
    if (at >= from && at < to) return true;
  }
  return false;
}


// A closed file's retired header mapping holds neither its share nor its
// locks: the next exclusive open and a lock of the same range from another
// description succeed at once, in this process as in any other.  (Mapped
// through the handle's own description, the mapping would keep both until
// it is unmapped.)
TEST(RetiredHead, HoldsNoShareAndNoLockOfItsFile) {
  test::TempDir dir;
  const std::string path = dir.path() + "/T.DBF";
  test::writeFile(path, std::string(8192, 'x'));
  unmapRetiredHeads();
  for (const bool writable : {true, false}) {
    SCOPED_TRACE(writable ? "read-write" : "read-only");
    std::error_code ec;
    File f = File::openNative(path, writable ? Access::ReadWrite : Access::Read, Share::Shared,
                              Disposition::OpenExisting, ec);
    ASSERT_TRUE(f.isOpen()) << ec.message();
    ASSERT_TRUE(f.lock(100, 10, writable ? LockKind::Write : LockKind::Read));
    void* head = mapFileHead(f.fd(), 32, writable);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(static_cast<const char*>(head)[31], 'x');
    unmapFileHead(head, 32);
    EXPECT_EQ(retiredHeads(), 1u);
    EXPECT_TRUE(inProcessMaps(head));  // retired, not unmapped
    f.close();
    File other = File::openNative(path, Access::ReadWrite, Share::Exclusive, Disposition::OpenExisting, ec);
    ASSERT_TRUE(other.isOpen()) << "the retired mapping kept the share: " << ec.message();
    EXPECT_TRUE(other.canLock(100, 10, LockKind::Write)) << "the retired mapping kept the lock";
    other.close();
    EXPECT_EQ(unmapRetiredHeads(), 1u);
    EXPECT_FALSE(inProcessMaps(head));
    EXPECT_EQ(retiredHeads(), 0u);
  }
}

// The list is bounded: the mapping that finds it full goes with all the
// waiting ones, in runs of adjacent mappings or one by one, and a file
// removed, renamed away or replaced after its close leaves nothing mapped
// once its mapping went; a new mapping of the same name sees the new file.
TEST(RetiredHead, AFullListIsUnmappedWhole) {
  test::TempDir dir;
  unmapRetiredHeads();
  std::vector<void*> heads;
  for (std::size_t i = 0; i <= kRetiredHeads; ++i) {
    const std::string path = dir.path() + "/F" + std::to_string(i);
    test::writeFile(path, std::string(i % 3 == 0 ? 4096 : 9000, static_cast<char>('a' + i % 26)));
    std::error_code ec;
    File f = File::openNative(path, Access::ReadWrite, Share::Shared, Disposition::OpenExisting, ec);
    ASSERT_TRUE(f.isOpen()) << ec.message();
    const std::size_t bytes = i % 2 ? 1024 : 4096;
    void* head = mapFileHead(f.fd(), bytes, i % 2 == 0);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(static_cast<const char*>(head)[0], static_cast<char>('a' + i % 26));
    f.close();
    if (i % 4 == 1) std::filesystem::remove(path);
    if (i % 4 == 2) std::filesystem::rename(path, path + ".OLD");
    if (i % 4 == 3) test::writeFile(path + ".NEW", std::string(4096, '#')), std::filesystem::rename(path + ".NEW", path);
    heads.push_back(head);
    EXPECT_EQ(retiredHeads(), i);
    // the last one finds the list full
    unmapFileHead(head, bytes);
    EXPECT_EQ(retiredHeads(), i < kRetiredHeads ? i + 1 : 0);
  }
  for (void* h : heads) EXPECT_FALSE(inProcessMaps(h));
  // the name replaced: a new mapping is of the new file
  std::error_code ec;
  File f = File::openNative(dir.path() + "/F3", Access::Read, Share::Shared, Disposition::OpenExisting, ec);
  ASSERT_TRUE(f.isOpen());
  void* head = mapFileHead(f.fd(), 32, false);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(static_cast<const char*>(head)[0], '#');
  unmapFileHead(head, 32);
  EXPECT_EQ(unmapRetiredHeads(), 1u);
}

// Waiting mappings go at the next mapping or retiring once they waited the
// quiet time: a program going on after a burst of closes does not keep
// them (nor the space of files removed meanwhile) until its end.
TEST(RetiredHead, WaitingOnesGoAfterTheQuietTime) {
  test::TempDir dir;
  const std::string path = dir.path() + "/T.NTX";
  test::writeFile(path, std::string(4096, 'n'));
  unmapRetiredHeads();
  std::error_code ec;
  File f = File::openNative(path, Access::ReadWrite, Share::Shared, Disposition::OpenExisting, ec);
  ASSERT_TRUE(f.isOpen());
  void* first = mapFileHead(f.fd(), 1024, true);
  ASSERT_NE(first, nullptr);
  unmapFileHead(first, 1024);
  void* second = mapFileHead(f.fd(), 1024, true);  // at once: the first waits on
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(inProcessMaps(first));
  std::this_thread::sleep_for(std::chrono::milliseconds(kRetiredQuietMs + 50));
  unmapFileHead(second, 1024);  // the first has waited long enough
  EXPECT_FALSE(inProcessMaps(first));
  EXPECT_EQ(retiredHeads(), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(kRetiredQuietMs + 50));
  void* third = mapFileHead(f.fd(), 1024, true);
  EXPECT_FALSE(inProcessMaps(second));
  EXPECT_EQ(retiredHeads(), 0u);
  unmapFileHead(third, 1024);
  EXPECT_EQ(unmapRetiredHeads(), 1u);
}

// ---- regions lent to a library's own mappings

constexpr std::size_t kLent = std::size_t{2} << 20;
constexpr int kRw = PROT_READ | PROT_WRITE;
constexpr int kAnon = MAP_PRIVATE | MAP_ANONYMOUS;

void* lend(std::size_t len = kLent - 100) { return lendingMap(nullptr, len, kRw, kAnon, -1, 0); }

bool mapped(void* p) {
  unsigned char v;
  return ::mincore(p, 4096, &v) == 0;
}

// Waits (bounded) until the page at p is unmapped.
bool unmappedSoon(void* p) {
  for (int i = 0; i < 400 && mapped(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return !mapped(p);
}

// A thread inside LendRegions is lent the regions made ready (waiting for
// them), each once at a time; a region given back by its unmapping is lent
// again; with none left the system maps.  Outside the scope nothing is lent.
TEST(LentRegion, IsLentGivenBackAndLentAgain) {
  markMappingsHooked();
  prepareLentRegions(2, kLent);
  EXPECT_EQ(lend(), nullptr);
  const unsigned long before = lentMappings();
  {
    LendRegions scope;
    auto* a = static_cast<unsigned char*>(lend());
    auto* b = static_cast<unsigned char*>(lend());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[kLent - 1], 0);
    std::memset(a, 0x5a, kLent);
    std::memset(b, 0x5a, kLent);
    EXPECT_EQ(lend(), nullptr);
    EXPECT_TRUE(lendingUnmap(a, kLent - 100));
    EXPECT_TRUE(mapped(a));
    EXPECT_EQ(lend(), a);
    EXPECT_TRUE(lendingUnmap(a, kLent - 100));
    EXPECT_TRUE(lendingUnmap(b, kLent - 100));
    // A mapping of the system's is not the pool's.
    void* own = ::mmap(nullptr, kLent, kRw, kAnon, -1, 0);
    ASSERT_NE(own, MAP_FAILED);
    EXPECT_FALSE(lendingUnmap(own, kLent));
    ::munmap(own, kLent);
  }
  EXPECT_EQ(lentMappings() - before, 3u);
  releaseLentRegions();
}

// Only a plain request takes a region: anywhere, anonymous, private,
// read-write, no huge-page pool, at least kLendMinimum and no larger than
// the region.
TEST(LentRegion, OnlyAPlainLargeRequestIsLent) {
  markMappingsHooked();
  prepareLentRegions(1, kLent);
  {
    LendRegions scope;
    char here;
    struct Case {
      void* addr;
      std::size_t len;
      int prot, flags, fd;
      long offset;
    } cases[] = {
        {&here, kLent, kRw, kAnon, -1, 0},
        {nullptr, kLent, kRw, kAnon, 3, 0},
        {nullptr, kLent, kRw, kAnon, -1, 4096},
        {nullptr, kLent, PROT_READ, kAnon, -1, 0},
        {nullptr, kLent, kRw, MAP_SHARED | MAP_ANONYMOUS, -1, 0},
        {nullptr, kLent, kRw, kAnon | MAP_FIXED, -1, 0},
        {nullptr, kLent, kRw, kAnon | MAP_HUGETLB, -1, 0},
        {nullptr, kLendMinimum - 4096, kRw, kAnon, -1, 0},
        {nullptr, kLent + 4096, kRw, kAnon, -1, 0},
    };
    for (const Case& c : cases)
      EXPECT_EQ(lendingMap(c.addr, c.len, c.prot, c.flags, c.fd, c.offset), nullptr)
          << c.len << " " << c.prot << " " << c.flags << " " << c.fd << " " << c.offset;
    void* p = lend(kLent);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(lendingUnmap(p, kLent));
  }
  releaseLentRegions();
}

// Released, the ready regions are unmapped (on a side thread) and nothing
// is lent any more; a region lent at the time is unmapped when it comes
// back.  Then new regions can be made ready.
TEST(LentRegion, ReleaseUnmapsReadyAndReturnedRegions) {
  markMappingsHooked();
  prepareLentRegions(2, kLent);
  LendRegions scope;
  void* a = lend();
  void* b = lend();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(lendingUnmap(b, kLent - 100));
  releaseLentRegions();
  EXPECT_EQ(lend(), nullptr);
  EXPECT_TRUE(unmappedSoon(b));
  EXPECT_TRUE(mapped(a));
  EXPECT_TRUE(lendingUnmap(a, kLent - 100));
  EXPECT_FALSE(mapped(a));
  prepareLentRegions(1, kLent);
  void* c = lend();
  EXPECT_NE(c, nullptr);
  EXPECT_TRUE(lendingUnmap(c, kLent - 100));
  releaseLentRegions();
  EXPECT_TRUE(unmappedSoon(c));
  // Several ready regions given back at once: each goes.
  prepareLentRegions(2, kLent);
  void* d = lend();
  void* e = lend();
  ASSERT_NE(d, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(lendingUnmap(d, kLent - 100));
  EXPECT_TRUE(lendingUnmap(e, kLent - 100));
  releaseLentRegions();
  EXPECT_TRUE(unmappedSoon(d));
  EXPECT_TRUE(unmappedSoon(e));
  EXPECT_EQ(lend(), nullptr);
}

// The writable reach of the mapping that holds p (its line in the
// process's map), 0 when no writable mapping holds it.
std::size_t writableReachOf(const void* p) {
  std::ifstream maps("/proc/self/maps");
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::string line;
  while (std::getline(maps, line)) {
    std::uintptr_t from = 0, to = 0;
    char perms[5] = {};
    if (std::sscanf(line.c_str(), "%lx-%lx %4s", &from, &to, perms) != 3) continue;
    if (at >= from && at < to) return perms[1] == 'w' ? to - from : 0;
  }
  return 0;
}

// A thread's heap reaches what was reserved for it, so that its first
// megabyte of allocations needs no growth (a fresh thread's heap starts at
// about a tenth of that).
TEST(ThreadHeap, ReachesWhatWasReserved) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the checker's allocator stands in for the C library's per-thread heaps, which this measures";
#endif
  constexpr std::size_t kReserve = std::size_t{1} << 20;
  std::size_t reach = 0;
  std::thread t([&] {
    reserveThreadHeap(kReserve);
    void* small = std::malloc(64);
    reach = writableReachOf(small);
    std::free(small);
  });
  t.join();
  EXPECT_GE(reach, kReserve);
}

}  // namespace
}  // namespace qx::os
