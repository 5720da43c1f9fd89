#include "platform/sdl/wayland_fit.h"

#include <cstring>

namespace plat {

bool on_wayland_driver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && std::strcmp(driver, "wayland") == 0;
}

void maximize_before_first_picture(SDL_Window* window, int wait_ms) {
  // Not SDL_WINDOW_MAXIMIZED at creation: SDL 2.26 then commits its first
  // frame at the unmaximized size plus the title bar, which the compositor
  // refuses as a protocol error that ends the connection.
  int asked_w = 0, asked_h = 0;
  SDL_GetWindowSize(window, &asked_w, &asked_h);
  SDL_ShowWindow(window);
  SDL_MaximizeWindow(window);
  // SDL sets the maximized flag as it asks, so the answer shows as the
  // size: the output's less the title bar. The events stay queued for the
  // backend.
  const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(wait_ms);
  for (;;) {
    SDL_PumpEvents();
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w != asked_w || h != asked_h || SDL_GetTicks64() >= deadline) return;
    SDL_Delay(2);
  }
}

}  // namespace plat
