// The reason given when no display could be opened: SDL's own words alone
// ("x11 not available") do not say which display was tried. Without
// SDL_VIDEODRIVER both desktops are looked for, so the line says what each
// of them answered.
#include "platform/sdl/connect_failure.h"

#include <cstdlib>

#include "platform/sdl/sdl_driver.h"

namespace plat {
namespace {

const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

std::string x11_answer() {
  if (const char* x = variable("DISPLAY"))
    return "cannot connect to the X display \"" + std::string(x) + "\"";
  return "DISPLAY is not set";
}

std::string wayland_answer() {
  std::string why;
  if (wayland_compositor_answers(&why)) {
    const char* name = variable("WAYLAND_DISPLAY");
    return "the compositor at \"" + std::string(name ? name : "wayland-0") +
           "\" answers, but the window could not be opened there";
  }
  return why;
}

}  // namespace

std::string describe_connect_failure(const char* sdl_reason) {
  std::string tried;
  if (const char* driver = variable("SDL_VIDEODRIVER")) {
    tried = "the video driver \"" + std::string(driver) + "\" of SDL_VIDEODRIVER did not start";
  } else {
    tried = "X11: " + x11_answer() + "; Wayland: " + wayland_answer();
  }
  if (sdl_reason && *sdl_reason) tried += " (SDL: " + std::string(sdl_reason) + ")";
  return tried;
}

}  // namespace plat
