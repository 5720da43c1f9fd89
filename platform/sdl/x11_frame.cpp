// The window manager's frame, asked for before mapping (the _NET_REQUEST_FRAME_EXTENTS
// message of the desktop conventions), with libX11 on SDL's own connection.
// Events read while waiting stay queued for SDL.
#include "platform/sdl/x11_frame.h"

#include <SDL_syswm.h>
#include <poll.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

bool x11_window(SDL_Window* window, X11Window* out) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  out->display = info.info.x11.display;
  out->window = info.info.x11.window;
  return out->display != nullptr && out->window != 0;
}

// A property of `count` 32-bit items of `type` on `window`; false when it is
// missing, of another shape, or the window is gone.
bool read_longs(Display* d, Window window, Atom property, Atom type, long count, long* items) {
  Atom actual_type = 0;
  int actual_format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(d, window, property, 0, count, False, type, &actual_type,
                                        &actual_format, &n, &after, &data);
  const bool ok = status == Success && data && actual_type == type && actual_format == 32 &&
                  n == static_cast<unsigned long>(count);
  if (ok) {
    const long* values = reinterpret_cast<const long*>(data);  // format 32 comes as longs
    for (long k = 0; k < count; ++k) items[k] = values[k];
  }
  if (data) XFree(data);
  return ok;
}

// A window named on the root may belong to a window manager that has since
// died; asking it about a destroyed window is an X error, which must not end
// the program.
bool g_x_error = false;
int note_x_error(Display*, XErrorEvent*) {
  g_x_error = true;
  return 0;
}

// A window manager that follows the desktop conventions names its check
// window on the root, the window names itself, and the root lists the frame
// request among what the manager supports.
bool manager_offers_request(Display* d, Atom request) {
  const Window root = DefaultRootWindow(d);
  const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  long named = 0;
  if (!read_longs(d, root, check, XA_WINDOW, 1, &named) || named == 0) return false;

  XSync(d, False);
  g_x_error = false;
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(note_x_error);
  long itself = 0;
  const bool alive = read_longs(d, static_cast<Window>(named), check, XA_WINDOW, 1, &itself);
  XSync(d, False);
  XSetErrorHandler(previous);
  if (!alive || g_x_error || itself != named) return false;

  const Atom supported = XInternAtom(d, "_NET_SUPPORTED", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, root, supported, 0, 4096, False, XA_ATOM, &type, &format, &n, &after,
                         &data) != Success ||
      !data) {
    return false;
  }
  bool offered = false;
  if (type == XA_ATOM && format == 32) {
    const long* atoms = reinterpret_cast<const long*>(data);
    for (unsigned long k = 0; k < n && !offered; ++k) {
      offered = static_cast<Atom>(atoms[k]) == request;
    }
  }
  XFree(data);
  return offered;
}

struct Notice {
  Window window;
  Atom property;
  bool seen;
};

// Looks through the queue without taking anything out of it.
Bool note_property_change(Display*, XEvent* event, XPointer arg) {
  Notice* notice = reinterpret_cast<Notice*>(arg);
  if (event->type == PropertyNotify && event->xproperty.window == notice->window &&
      event->xproperty.atom == notice->property) {
    notice->seen = true;
  }
  return False;
}

bool read_extents(Display* d, Window window, Atom extents, FrameExtents* frame) {
  long v[4] = {0, 0, 0, 0};
  if (!read_longs(d, window, extents, XA_CARDINAL, 4, v)) return false;
  for (long x : v) {
    if (x < 0 || x > 10000) return false;  // nothing a frame could be
  }
  frame->left = static_cast<int>(v[0]);
  frame->right = static_cast<int>(v[1]);
  frame->top = static_cast<int>(v[2]);
  frame->bottom = static_cast<int>(v[3]);
  return true;
}

}  // namespace

bool on_x11(SDL_Window* window) {
  X11Window x;
  return x11_window(window, &x);
}

bool request_frame_extents(SDL_Window* window, int timeout_ms, FrameExtents* frame) {
  X11Window x;
  if (!frame || !x11_window(window, &x)) return false;
  Display* d = x.display;
  const Atom request = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
  if (!manager_offers_request(d, request)) return false;

  // The answer comes as a change of the window's property; make sure this
  // connection hears of it.
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(d, x.window, &attributes)) return false;
  if (!(attributes.your_event_mask & PropertyChangeMask)) {
    XSelectInput(d, x.window, attributes.your_event_mask | PropertyChangeMask);
  }

  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = x.window;
  message.xclient.message_type = request;
  message.xclient.format = 32;
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &message);
  XFlush(d);

  const Uint32 deadline = SDL_GetTicks() + static_cast<Uint32>(timeout_ms);
  for (;;) {
    if (read_extents(d, x.window, extents, frame)) return true;
    Notice notice{x.window, extents, false};
    XEvent unused;
    XCheckIfEvent(d, &unused, note_property_change, reinterpret_cast<XPointer>(&notice));
    // Set and taken away again before it could be read: no answer to wait for.
    if (notice.seen) return read_extents(d, x.window, extents, frame);
    const Sint32 left = static_cast<Sint32>(deadline - SDL_GetTicks());
    if (left <= 0) return false;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    if (poll(&connection, 1, left) < 0) return false;
  }
}

void place_frame_corner(SDL_Window* window, int x_pos, int y_pos) {
  X11Window x;
  if (!x11_window(window, &x)) return;
  // With the default north-west gravity a window manager puts the frame's
  // outer corner where the client asks to be.
  XMoveWindow(x.display, x.window, x_pos, y_pos);
  XFlush(x.display);
}

#else

bool on_x11(SDL_Window*) { return false; }
bool request_frame_extents(SDL_Window*, int, FrameExtents*) { return false; }
void place_frame_corner(SDL_Window*, int, int) {}

#endif

}  // namespace plat
