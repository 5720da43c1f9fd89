// SDL wakes a thread blocked in SDL_WaitEvent by sending an event to one of
// the program's windows on a second connection of its own. When that window
// is destroyed just after (a closed window is destroyed at once), the server
// may see the destruction first and answer the send with BadWindow. Nothing is
// lost: the event had nowhere to go. But the error is read only when that
// connection closes at shutdown, where Xlib's default handler would print it
// and end a program that was ending well with status 1.
#include "platform/sdl/x11_errors.h"

#include <SDL_config.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

int (*g_previous)(Display*, XErrorEvent*) = nullptr;

int on_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void tolerate_events_to_gone_windows() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  g_previous = XSetErrorHandler(on_x_error);
}

#else

void tolerate_events_to_gone_windows() {}

#endif

}  // namespace plat
