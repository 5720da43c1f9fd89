// A window manager that says it is there and never answers, for the
// end-to-end test: it names its check window on the root as a conforming
// manager does, lists the frame request among what it supports, prints
// "ready" and then does nothing until it is killed. It manages nothing, so
// windows map without a frame. Once it is gone the root still names its
// destroyed window, as after a manager that died.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>

int main() {
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "silent_wm: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  const Window check = XCreateSimpleWindow(d, root, -10, -10, 1, 1, 0, 0, 0);
  const Atom supporting = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
  long id = static_cast<long>(check);
  XChangeProperty(d, check, supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&id), 1);
  XChangeProperty(d, root, supporting, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&id), 1);
  long supported[] = {static_cast<long>(XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False)),
                      static_cast<long>(XInternAtom(d, "_NET_FRAME_EXTENTS", False))};
  XChangeProperty(d, root, XInternAtom(d, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(supported), 2);
  XSync(d, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(d, &event);  // nothing is selected: blocks until killed
  }
}
