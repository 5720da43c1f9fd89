// The end of an X11 connection that the server closed: the server ended (or
// was killed), or it disconnected us because another program asked it to
// (xkill, xdotool windowkill). Xlib then calls its I/O error handler, whose
// default prints a dump and calls exit(); the backend's static destructor
// would next ask SDL to destroy the window on the dead connection, and SDL
// waits forever for the reply, spinning. We end at once with one line.
//
// A counted pause sends nothing to the server for seconds (the winner's hold
// lasts 2.5 s), so Xlib would learn of the loss only after it; a pause waits
// on the connection instead, and a server gone meanwhile ends it at once.
#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#include "platform/sdl/display_end.h"
#include "platform/sdl/x11_errors.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include "platform/sdl/x11_end.h"
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)

void end_on_x11_failure(const char* what) { end_on_display_failure(what); }

void end_on_lost_connection(Display* display) {
  // The name is kept in the Display itself: nothing is asked of the server.
  char what[300];
  std::snprintf(what, sizeof what, "lost the connection to the display %s", DisplayString(display));
  end_on_x11_failure(what);
}

namespace {

Display* x11_display_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
    return nullptr;
  return info.info.x11.display;
}

}  // namespace

bool wait_watching_x11_connection(SDL_Window* window, double seconds) {
  Display* display = x11_display_of(window);
  if (display == nullptr) return false;
  if (hung_up_within(ConnectionNumber(display), seconds)) end_on_lost_connection(display);
  return true;
}

#else

bool wait_watching_x11_connection(SDL_Window*, double) { return false; }

#endif

}  // namespace plat
