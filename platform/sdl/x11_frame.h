// What the X11 window manager will put round the window, asked before the
// window is mapped, so that the window can be given its final client size
// before anything is painted. Kept apart from the backend because the X11
// headers define names (Expose, None, Bool) that collide with ours.
#pragma once

#include <SDL.h>

namespace plat {

struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// Whether `window` lives on an X11 display.
bool on_x11(SDL_Window* window);

// Asks a running window manager for the frame of the not yet mapped `window`
// and waits at most `timeout_ms` for its answer. false, at once, where there
// is no window manager (or one that does not offer the request), and after the
// wait when it does not answer.
bool request_frame_extents(SDL_Window* window, int timeout_ms, FrameExtents* frame);

// Moves the not yet mapped `window` so that the outer corner of its frame
// (the client's own corner when it has none) is at (x, y) once it is mapped.
void place_frame_corner(SDL_Window* window, int x, int y);

}  // namespace plat
