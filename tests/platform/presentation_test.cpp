// The open window's title and full screen on the headless backend: the title
// comes back to the game's own caption, full screen is the whole screen as a
// resize and back, and a new window starts afresh.
#include "platform/presentation.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "tests/platform/window_fixture.h"

namespace {

class Presentation : public kxtest::WindowFixture {};

TEST_F(Presentation, TitleAndFullScreenBelongToTheOpenWindow) {
  EXPECT_FALSE(plat::set_full_screen(true));  // no window yet
  const plat::Handle w = open();
  ASSERT_NE(w, 0);
  EXPECT_EQ(plat::window_title(), "probe");
  plat::set_window_title("probe - against the computer");
  EXPECT_EQ(plat::window_title(), "probe - against the computer");
  plat::set_window_title("");
  EXPECT_EQ(plat::window_title(), "probe");

  const plat::Rect windowed = plat::client_rect(w);
  int step = 0;
  plat::headless::set_idle_handler([&] {
    const plat::Rect r = plat::client_rect(w);
    switch (step++) {
      case 0:
        EXPECT_TRUE(plat::set_full_screen(true));
        return true;
      case 1:
        EXPECT_TRUE(plat::full_screen());
        EXPECT_EQ(r.right, 800);
        EXPECT_EQ(r.bottom, 600);
        EXPECT_TRUE(plat::set_full_screen(false));
        return true;
      case 2:
        EXPECT_FALSE(plat::full_screen());
        EXPECT_EQ(r.right, windowed.right);
        EXPECT_EQ(r.bottom, windowed.bottom);
        return true;
      default:
        return false;
    }
  });
  run();
  plat::headless::set_idle_handler(nullptr);
  EXPECT_EQ(step, 4);
}

}  // namespace
