/*
 * Watches the connection of one Wayland window and ends the program when the compositor is gone.
 * watch_wayland_window sets the shared display pointer that both checks read; null means nothing
 * is watched. SDL owns that display, so the watch must be reset before SDL closes it. Without
 * Wayland support in SDL, the functions do nothing.
 */
#include "platform/sdl/wayland_end.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "platform/sdl/display_end.h"
#include "platform/sdl/sdl_driver.h"

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client-core.h>
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_WAYLAND)

namespace {

wl_display* g_display = nullptr;
char g_name[256];

[[noreturn]] void end_on_lost_compositor() {
  char what[300];
  std::snprintf(what, sizeof what, "lost the connection to the Wayland display %s", g_name);
  end_on_display_failure(what);
}

}  // namespace

void watch_wayland_window(SDL_Window* window) {
  g_display = nullptr;
  SDL_SysWMinfo info;
  // SDL checks this version before it fills in the rest.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return;
  g_display = info.info.wl.display;
  std::snprintf(g_name, sizeof g_name, "%s", wayland_display_name());
}

void end_if_wayland_lost() {
  if (g_display && wl_display_get_error(g_display) != 0) end_on_lost_compositor();
}

bool wait_watching_wayland_connection(double seconds) {
  if (!g_display) return false;
  // An error libwayland has already recorded ends the program before any waiting.
  end_if_wayland_lost();
  if (hung_up_within(wl_display_get_fd(g_display), seconds)) end_on_lost_compositor();
  return true;
}

#else

void watch_wayland_window(SDL_Window*) {}
void end_if_wayland_lost() {}
bool wait_watching_wayland_connection(double) { return false; }

#endif

}  // namespace plat
