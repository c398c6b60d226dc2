#include "platform/table/cachemem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/os/pages.h"
#include "platform/table/test_util.h"

namespace qx::table {
namespace {

// Pieces handed out before and after the arena moves to its 2 MiB regions
// keep their contents through rounds of giving back and taking again: no
// two live pieces share a byte, and none runs past the end of a region.
TEST(CacheArena, PiecesKeepTheirBytesThroughGiveAndTake) {
  constexpr std::size_t kPiece = 1000;  // not a divisor of the region size
  CacheArena arena(kPiece);
  std::vector<unsigned char*> live;
  auto fill = [](unsigned char* p, std::size_t i) { std::memset(p, static_cast<int>(i * 7 + 1) & 0xff, kPiece); };
  auto intact = [](const unsigned char* p, std::size_t i) {
    for (std::size_t k = 0; k < kPiece; ++k)
      if (p[k] != (static_cast<unsigned>(i * 7 + 1) & 0xffu)) return false;
    return true;
  };
  for (std::size_t i = 0; i < 6000; ++i) {  // about 6 MB: the heap first, then regions
    live.push_back(static_cast<unsigned char*>(arena.take()));
    fill(live.back(), i);
    // Past the first 2 MiB every piece lies within one region.
    const auto offset = reinterpret_cast<std::uintptr_t>(live.back()) & (CacheArena::kRegion - 1);
    if (i * kPiece > CacheArena::kRegion) {
      ASSERT_LE(offset + kPiece, CacheArena::kRegion) << i;
    }
  }
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = static_cast<std::size_t>(round); i < live.size(); i += 3) {
      arena.give(live[i]);
      live[i] = nullptr;
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
      if (live[i]) continue;
      live[i] = static_cast<unsigned char*>(arena.take());
      fill(live[i], i);
    }
    for (std::size_t i = 0; i < live.size(); ++i) ASSERT_TRUE(intact(live[i], i)) << "piece " << i << " round " << round;
  }
  for (unsigned char* p : live) arena.give(p);
}

// A data block's heap piece given back when its handle closes may serve the
// next handle's block of the same size (a scan of one table after another
// then reads into memory already touched), never a larger block; and no
// piece is handed out twice while it lives.
TEST(CacheArena, AClosedHandlesBlocksServeOnlyBlocksOfTheirSize) {
  constexpr std::size_t kBlock = 65520;  // 1,365 records of 48 bytes
  constexpr std::size_t kSmaller = kBlock - 48;
  std::vector<void*> smaller, same;
  {
    CacheArena a(kSmaller), b(kBlock);
    for (int i = 0; i < 3; ++i) smaller.push_back(a.take());
    for (int i = 0; i < 3; ++i) same.push_back(b.take());
    for (void* p : smaller) a.give(p);
    for (void* p : same) b.give(p);
  }
  CacheArena live(kSmaller);
  void* held = live.take();
  std::memset(held, 0x5a, kSmaller);
  CacheArena next(kBlock);
  std::vector<void*> taken;
  for (int i = 0; i < 5; ++i) {
    taken.push_back(next.take());
    std::memset(taken.back(), i + 1, kBlock);  // the whole block: a smaller piece would be overrun
  }
  int reused = 0;
  for (void* p : taken) {
    EXPECT_EQ(std::find(smaller.begin(), smaller.end(), p), smaller.end());
    EXPECT_NE(p, held);
    reused += std::find(same.begin(), same.end(), p) != same.end();
  }
  EXPECT_EQ(reused, 3);
  for (std::size_t i = 0; i < taken.size(); ++i) {
    const auto* b = static_cast<const unsigned char*>(taken[i]);
    EXPECT_EQ(b[0], i + 1);
    EXPECT_EQ(b[kBlock - 1], i + 1);
  }
  const auto* h = static_cast<const unsigned char*>(held);
  EXPECT_EQ(h[0], 0x5a);
  EXPECT_EQ(h[kSmaller - 1], 0x5a);
  for (void* p : taken) next.give(p);
  live.give(held);
}

std::size_t resident() { return testing::residentBytes(); }

// A large cache's memory goes back to the system when its handle closes,
// but for the regions kept for the next caches, also after the program has
// freed large blocks before (which make the C library keep such memory in
// its heap instead of giving it back).
TEST(CacheArena, ALargeCachesMemoryGoesBackToTheSystemWhenItCloses) {
  CacheArena::giveBackKeptRegions();
  {
    // A large block freed raises the C library's limits for giving
    // memory back: from then on it keeps freed blocks below them.
    void* big = std::malloc(24u << 20);
    ASSERT_NE(big, nullptr);
    std::memset(big, 1, 24u << 20);
    std::free(big);
  }
  constexpr std::size_t kPiece = 65520;
  constexpr std::size_t kPieces = 400;  // about 25 MiB: the first 2 MiB from the heap, the rest in regions
  const std::size_t before = resident();
  std::size_t filled = 0;
  {
    CacheArena arena(kPiece);
    std::vector<void*> pieces;
    for (std::size_t i = 0; i < kPieces; ++i) {
      pieces.push_back(arena.take());
      std::memset(pieces.back(), static_cast<int>(i & 0xff), kPiece);
    }
    filled = resident();
    for (void* p : pieces) arena.give(p);
  }
  ASSERT_GT(filled, before + (20u << 20));
  constexpr std::size_t kKept = CacheArena::kKeptRegions * CacheArena::kRegion;
  EXPECT_LT(resident(), before + kKept + (6u << 20)) << "before " << before << ", filled " << filled;
  // and the kept regions, once given back, too
  CacheArena::giveBackKeptRegions();
  EXPECT_LT(resident(), before + (6u << 20)) << "before " << before << ", filled " << filled;
}

// The regions of a closed cache serve the next large cache of the process
// (a table closed and opened again fills memory present already), at most
// kKeptRegions of them, the others went back to the system: the next
// caches find the closed cache's bytes at the start of exactly that many of
// their regions (a fresh region is zeroed).  A region is never handed to
// two live caches, and their bytes are theirs.
TEST(CacheArena, AClosedCachesRegionsServeTheNextLargeCache) {
  CacheArena::giveBackKeptRegions();
  constexpr std::size_t kPiece = 65520;
  const std::size_t perRegion = CacheArena::kRegion / kPiece;
  const std::size_t heap = CacheArena::kRegion / kPiece + 1;  // the pieces before the first region
  auto basis = [](const void* p) {
    return reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{CacheArena::kRegion} - 1);
  };
  // pieces enough for the heap's 2 MiB and then `regions` whole regions;
  // the count of regions whose first piece held `alt` before it was written
  auto fill = [&](CacheArena& a, std::vector<void*>& pieces, std::size_t regions, int mark, int alt) {
    int gefunden = 0;
    for (std::size_t i = 0; i < heap + regions * perRegion; ++i) {
      auto* p = static_cast<unsigned char*>(a.take());
      if (i >= heap && basis(p) == reinterpret_cast<std::uintptr_t>(p)) gefunden += p[0] == alt && p[kPiece - 1] == alt;
      pieces.push_back(p);
      std::memset(p, mark, kPiece);
    }
    return gefunden;
  };
  {
    CacheArena a(kPiece);
    std::vector<void*> pieces;
    EXPECT_EQ(fill(a, pieces, CacheArena::kKeptRegions + 2, 1, 1), 0);
    for (void* p : pieces) a.give(p);
  }
  CacheArena live(kPiece), next(kPiece);
  std::vector<void*> livePieces, nextPieces;
  const int kept = fill(live, livePieces, 2, 2, 1) + fill(next, nextPieces, CacheArena::kKeptRegions + 2, 3, 1);
  EXPECT_EQ(kept, static_cast<int>(CacheArena::kKeptRegions));
  std::vector<std::uintptr_t> a, b;
  for (std::size_t i = heap; i < livePieces.size(); ++i) a.push_back(basis(livePieces[i]));
  for (std::size_t i = heap; i < nextPieces.size(); ++i) b.push_back(basis(nextPieces[i]));
  for (std::uintptr_t r : b) EXPECT_EQ(std::count(a.begin(), a.end(), r), 0) << "a region in two live caches";
  for (void* p : livePieces) EXPECT_EQ(*static_cast<unsigned char*>(p), 2);
  for (void* p : nextPieces) EXPECT_EQ(*static_cast<unsigned char*>(p), 3);
  for (void* p : livePieces) live.give(p);
  for (void* p : nextPieces) next.give(p);
}

// A region's pages are present as soon as the arena maps it (made present
// in one call), before any block is read into it.
TEST(CacheArena, ARegionsPagesArePresentOnceItIsTaken) {
  {
    void* probe = os::mapRegion(os::kPageRegion, {});
    ASSERT_NE(probe, nullptr);
    const bool can = os::populateRegion(probe, os::kPageRegion);
    os::unmapRegion(probe, os::kPageRegion);
    if (!can) GTEST_SKIP() << "the kernel cannot make a region's pages present in one call";
  }
  CacheArena::giveBackKeptRegions();  // a kept region is present already
  constexpr std::size_t kPiece = 65520;
  CacheArena arena(kPiece);
  std::vector<void*> pieces;
  // The heap's pieces first (written, as a block read writes them).
  while (pieces.size() * kPiece < CacheArena::kRegion) {
    pieces.push_back(arena.take());
    std::memset(pieces.back(), 0, kPiece);
  }
  const std::size_t before = resident();
  pieces.push_back(arena.take());  // the first piece of the first region, not written
  EXPECT_GT(resident(), before + CacheArena::kRegion * 3 / 4);
  for (void* p : pieces) arena.give(p);
}

}  // namespace
}  // namespace qx::table
