// The reason given when no display could be opened: SDL's own words alone
// ("x11 not available") do not say which display was tried.
#include "platform/sdl/connect_failure.h"

#include <cstdlib>

namespace plat {
namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

}  // namespace

std::string describe_connect_failure(const char* sdl_reason) {
  std::string tried;
  if (const char* driver = variable("SDL_VIDEODRIVER")) {
    tried = "the video driver \"" + std::string(driver) + "\" of SDL_VIDEODRIVER did not start";
  } else if (const char* x = variable("DISPLAY")) {
    tried = "cannot connect to the X display \"" + std::string(x) + "\"";
    if (const char* wayland = variable("WAYLAND_DISPLAY"))
      tried += " nor to the Wayland display \"" + std::string(wayland) + "\"";
  } else if (const char* wayland = variable("WAYLAND_DISPLAY")) {
    tried = "DISPLAY is not set and the Wayland display \"" + std::string(wayland) +
            "\" cannot be reached";
  } else {
    tried = "DISPLAY is not set";
  }
  if (sdl_reason && *sdl_reason) tried += " (SDL: " + std::string(sdl_reason) + ")";
  return tried;
}

}  // namespace plat
