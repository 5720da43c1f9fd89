// The whole-number factor by which the real window blows up the surface on a
// large screen, so that the game's fixed 690 x 600 picture does not shrink to
// a stamp there.
#pragma once

#include <algorithm>

namespace plat {

// The game's picture plus a typical window frame (borders, caption).
constexpr int kScaledAreaWidth = 690 + 16;
constexpr int kScaledAreaHeight = 600 + 40;

// The largest factor at which the framed picture still fits the screen; 1
// unless at least two fit both ways.
constexpr int display_scale(int screen_width, int screen_height) {
  const int f = std::min(screen_width / kScaledAreaWidth, screen_height / kScaledAreaHeight);
  return f >= 2 ? f : 1;
}

}  // namespace plat
