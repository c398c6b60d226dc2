#include "platform/os/pages.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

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
}

}  // namespace
}  // namespace qx::os
