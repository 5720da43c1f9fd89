// The Wayland counterpart of the frame fit (x11_frame.h): a window asked for
// at the whole screen. A Wayland client cannot place itself, and SDL 2.26
// cannot tell the size of the decorations it draws, so a screen-sized window
// would put its title bar beyond the output's edge. The compositor's own word
// for "the whole screen, decorations included" is maximized: it leaves room
// for the title bar and for any panel.
#pragma once

#include <SDL.h>

namespace plat {

// Whether SDL runs on its Wayland driver.
bool on_wayland_driver();

// Shows the window, which stays unseen until its first picture, and asks for
// it maximized; waits at most `wait_ms` for the compositor's answer, so that
// the first paint is made at the final size. A compositor that answers later
// brings the size as an ordinary change of size.
void maximize_before_first_picture(SDL_Window* window, int wait_ms);

}  // namespace plat
