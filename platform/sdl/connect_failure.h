// The reason the user reads when no display could be opened.
#pragma once

#include <string>

namespace plat {

// Which displays were tried (from DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR
// and SDL_VIDEODRIVER), what each answered, and SDL's own reason, e.g.
//   X11: cannot connect to the X display ":7"; Wayland: no Wayland compositor
//   at /run/user/1000/wayland-0: No such file or directory (SDL: x11 not available)
std::string describe_connect_failure(const char* sdl_reason);

}  // namespace plat
