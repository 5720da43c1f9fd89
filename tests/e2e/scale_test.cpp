#include <gtest/gtest.h>

#include "platform/sdl/sdl_scale.h"

namespace {

struct ScaleCase {
  int width;
  int height;
  int factor;
};

TEST(DisplayScale, WholeFactorThatFitsTheFramedPicture) {
  // clang-format off
  const ScaleCase cases[] = {
      {1024, 768, 1},    // smaller than the picture: never shrunk
      {1280, 1024, 1},
      {1920, 1080, 1},   // wide enough for two, not tall enough
      {1412, 1279, 1},   // one pixel short of two framed pictures in height
      {1411, 1280, 1},   // ... and in width
      {1412, 1280, 2},   // exactly two
      {2560, 1440, 2},
      {2560, 1600, 2},
      {3840, 2160, 3},   // wide enough for five, tall enough for three
      {5120, 2880, 4},
      {0, 0, 1},         // a display that reports nothing
  };
  // clang-format on
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(plat::display_scale(c.width, c.height), c.factor) << c.width << "x" << c.height;
  }
}

}  // namespace
