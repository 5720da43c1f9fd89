// Pixel runs: every length fills exactly its own pixels, at the short lengths
// filled one by one, around the switch to doubling copies, and at odd widths
// where the last copy is partial.
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "platform/surface.h"

namespace {

TEST(FillPixels, EveryLengthFillsExactlyItsRun) {
  constexpr plat::Colour kOld = 0x00ABCDEF;
  constexpr plat::Colour kNew = 0x00123456;
  constexpr std::size_t kGuard = 3;
  for (std::size_t count :
       {0u, 1u, 2u, 15u, 16u, 17u, 31u, 32u, 33u, 47u, 64u, 65u, 689u, 1016u, 4097u}) {
    std::vector<plat::Colour> pixels(count + 2 * kGuard, kOld);
    plat::fill_pixels(pixels.data() + kGuard, count, kNew);
    for (std::size_t k = 0; k < pixels.size(); k++) {
      const bool inside = k >= kGuard && k < kGuard + count;
      ASSERT_EQ(pixels[k], inside ? kNew : kOld) << "run of " << count << ", pixel " << k;
    }
  }
}

TEST(FillPixels, ARectangleClippedToTheSurfaceLeavesTheRestAlone) {
  plat::Surface s;
  s.resize(50, 4, 0);
  s.fill_rect(plat::Rect{-10, 1, 45, 3}, 7);
  for (int y = 0; y < 4; y++)
    for (int x = 0; x < 50; x++)
      ASSERT_EQ(s.at(x, y), (y >= 1 && y < 3 && x < 45) ? 7u : 0u) << x << "," << y;
}

}  // namespace
