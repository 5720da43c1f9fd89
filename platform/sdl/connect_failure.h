// The reason the user reads when no display could be opened.
#pragma once

#include <string>

namespace plat {

// Which display was tried (from DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER)
// and SDL's own reason, e.g.
//   cannot connect to the X display ":7" (SDL: x11 not available)
std::string describe_connect_failure(const char* sdl_reason);

}  // namespace plat
