// The X11 window class (WM_CLASS) of a window, which desktops match with the
// program's desktop entry (StartupWMClass). Set on the window itself before
// it is mapped: SDL takes the class only when its video part starts, and
// restarting that part for it costs a second connection to the server.
// Kept apart from the backend because the X11 headers define names (Expose,
// None, Bool) that collide with ours.
#pragma once

#include <SDL.h>

namespace plat {

// Nothing where `window` is not on X11.
void set_x11_class(SDL_Window* window, const char* class_name);

}  // namespace plat
