#include "platform/os/pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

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

}  // namespace
}  // namespace qx::os
