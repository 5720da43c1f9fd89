// A frame that the presentation draws over the game's picture: the keyboard
// cursor. It is never part of the surface, so the game's pixels, its traces
// and its paint passes do not change with it: each backend draws it when it
// puts pixels on screen, and moving it puts the areas it leaves and reaches on
// screen again, without a paint.
#pragma once

#include <array>

#include "platform/platform.h"

namespace plat {

struct OverlayFrame {
  Rect box;       // the frame's outer edge, in surface pixels
  int thickness;  // inward from the edge
  Colour colour;
};

// Shows the frame (nullptr hides it) and presents what changed.
void set_overlay_frame(const OverlayFrame* frame);
// The frame shown now; nullptr when none.
const OverlayFrame* overlay_frame();

// The frame as four filled rectangles (top, bottom, left, right), for the
// backends; each is clipped to `area`, and empty where it misses it.
std::array<Rect, 4> overlay_edges(const OverlayFrame& frame, const Rect& area);

}  // namespace plat
