#include "platform/table/cachemem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

}  // namespace
}  // namespace qx::table
