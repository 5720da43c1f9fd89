// Keyboard play through the whole program on the headless backend: keys
// choose a map, select a piece and move it; the game's pixels are exactly
// those of the same game played by mouse, and the cursor's frame lives only
// on the presentation overlay.
#include <vector>

#include <gtest/gtest.h>

#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "keyboard/keyboard.h"
#include "platform/headless/headless.h"
#include "platform/input_hooks.h"
#include "platform/overlay.h"
#include "testing/harness.h"

namespace {

using namespace kxtest;

constexpr int kEnter = 0x0D, kSpace = 0x20, kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;

class KeyboardPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clear_input_hooks();
    keyboard::install();
  }
  void TearDown() override { plat::clear_input_hooks(); }
};

void Keys(const std::vector<int>& keys) {
  for (int k : keys) plat::headless::post_key(k);
}

// The frame shown now, as its box; {0,0,0,0} when hidden.
plat::Rect Frame() {
  const plat::OverlayFrame* f = plat::overlay_frame();
  return f ? f->box : plat::Rect{};
}

bool Is(const plat::Rect& r, const geometry::Box& b) {
  return r.left == b.left && r.top == b.top && r.right == b.right + 1 && r.bottom == b.bottom + 1;
}

// Map 2 is chosen, Red's piece at (1, 1) selected and stepped to (2, 2).
std::vector<plat::Colour> PlayByMouse() {
  std::vector<plat::Colour> pixels;
  plat::clear_input_hooks();
  RunProgram({
      [] { ClickMapSquare(2); },
      [] { ClickCell(1, 1); },
      [] { ClickCell(2, 2); },
      [&] { pixels = plat::headless::surface().pixels; },
  });
  return pixels;
}

TEST_F(KeyboardPlay, KeysPlayTheSameGameAsTheMouse) {
  std::vector<plat::Colour> by_keys;
  RunProgram({
      // The first key only shows the cursor, on map 1; then right to map 2.
      [] { Keys({kRight}); },
      [] {
        EXPECT_TRUE(Is(Frame(), geometry::kMapSquares[0].square));
        EXPECT_EQ(plat::headless::paint_count(), 1);  // showing the frame is no paint
        Keys({kRight, kEnter});
      },
      [] {
        EXPECT_EQ(map, 2);
        EXPECT_EQ(turn, kAwaitingSelection);
        // The board came up with the frame on its first cell: Space selects.
        EXPECT_TRUE(Is(Frame(), geometry::CellBox(1, 1)));
        Keys({kSpace});
      },
      [] {
        EXPECT_EQ(turn, kPieceSelected);
        Keys({kDown, kRight, kEnter});
      },
      [&] {
        EXPECT_EQ(Board()[1], ".R......");
        EXPECT_EQ(whogo, kBlue);
        EXPECT_TRUE(Is(Frame(), geometry::CellBox(2, 2)));
        by_keys = plat::headless::surface().pixels;
      },
  });
  // Nothing of the frame is in the game's own pixels.
  EXPECT_EQ(by_keys, PlayByMouse());
}

TEST_F(KeyboardPlay, AMouseMoveHidesTheCursorAndTheNextKeyShowsItWhereItWas) {
  RunProgram({
      [] {
        Keys({kRight, kRight, kDown});
      },
      [] {
        EXPECT_TRUE(Is(Frame(), geometry::kMapSquares[4].square));
        plat::headless::post_button_down(1, 5, 5);  // a press alone is no click
        plat::headless::post_button_up(3, 5, 5);
      },
      [] {
        EXPECT_TRUE(Is(Frame(), geometry::kMapSquares[4].square));
        plat::headless::post_motion(10, 10);
      },
      [] {
        EXPECT_EQ(plat::overlay_frame(), nullptr);
        Keys({kLeft});
      },
      [] {
        EXPECT_TRUE(Is(Frame(), geometry::kMapSquares[4].square));
        EXPECT_EQ(turn, kChoosingMap);
      },
  });
}

// A held Enter repeats as key-downs without key-ups: it clicks once.
TEST_F(KeyboardPlay, AHeldEnterClicksOnce) {
  RunProgram({
      [] {
        Keys({kUp});
        for (int i = 0; i < 3; i++) plat::headless::post_key_down(kEnter);
      },
      [] {
        EXPECT_EQ(map, 1);
        EXPECT_EQ(turn, kAwaitingSelection);
        EXPECT_EQ(xs2[1][1], kNoMark);  // a second click would have selected (1, 1)
      },
  });
}

TEST_F(KeyboardPlay, QuitByKeysEndsTheProgram) {
  EXPECT_EXIT(RunProgram({[] {
                            Keys({kDown, kDown, kRight, kRight, kEnter});
                          },
                          [] { Keys({kEnter}); }}),
              ::testing::ExitedWithCode(0), "");
}

}  // namespace
