// X11 protocol errors. Xlib's own handler prints a dump of several lines and
// ends through exit(), whose static destruction calls into SDL in the middle
// of the error; ours lets the one harmless error pass and ends on every other
// with one line.
//
// The harmless one: SDL wakes a thread blocked in SDL_WaitEvent by sending an
// event to one of the program's windows on a second connection of its own.
// When that window is destroyed just after (a closed window is destroyed at
// once), the server may see the destruction first and answer the send with
// BadWindow. Nothing is lost: the event had nowhere to go. The error is read
// only when that connection closes at shutdown, of a program ending well.
#include "platform/sdl/x11_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include "platform/sdl/x11_end.h"
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Written by the backend's thread, read by the handler on the same thread.
Window g_watched = 0;

int on_io_error(Display* display) { end_on_lost_connection(display); }

// "X_MapWindow" for a core request; extension requests by their numbers.
void name_request(Display* display, const XErrorEvent& error, char* name, int size) {
  if (error.request_code < 128) {
    char number[8];
    std::snprintf(number, sizeof number, "%u", error.request_code);
    XGetErrorDatabaseText(display, "XRequest", number, number, name, size);
  } else {
    std::snprintf(name, static_cast<std::size_t>(size), "%u.%u of an extension", error.request_code,
                  error.minor_code);
  }
}

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  // A window that another client destroys goes without a word to us; the
  // first request on it after that fails.
  if (g_watched != 0 && error->resourceid == g_watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    end_on_x11_failure("the window was destroyed by another program");
  }
  char text[160];
  char request[96];
  XGetErrorText(display, error->error_code, text, sizeof text);
  name_request(display, *error, request, sizeof request);
  char what[400];
  std::snprintf(what, sizeof what, "X error on the display %s: %s, in request %s",
                DisplayString(display), text, request);
  end_on_x11_failure(what);
}

Window x11_window_of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

}  // namespace

void install_x11_error_handlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  XSetErrorHandler(on_x_error);
  XSetIOErrorHandler(on_io_error);
}

void watch_x11_window(SDL_Window* window) { g_watched = x11_window_of(window); }

#else

void install_x11_error_handlers() {}
void watch_x11_window(SDL_Window*) {}

#endif

}  // namespace plat
