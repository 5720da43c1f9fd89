// Waits for one window to be destroyed, as the X server tells it, for the
// end-to-end tests: a window's id alone cannot tell, since the next window of
// a new connection may get the same id at once (a program's second message
// box, say).
//   destroy_watch WINDOW SECONDS
// Prints "ready" once it is watching, then "destroyed" and exits 0 when the
// window is destroyed; exits 1 after SECONDS, 2 when there is no such window.
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

bool g_bad_window = false;
int note_error(Display*, XErrorEvent* e) {
  if (e->error_code == BadWindow) g_bad_window = true;
  return 0;
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: destroy_watch WINDOW SECONDS\n");
    return 2;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const double deadline = now() + std::atof(argv[2]);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "destroy_watch: no display\n");
    return 2;
  }
  XSetErrorHandler(note_error);
  XSelectInput(d, window, StructureNotifyMask);
  XSync(d, False);
  if (g_bad_window) return 2;
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
      if (e.type == DestroyNotify && e.xdestroywindow.window == window) {
        std::printf("destroyed\n");
        return 0;
      }
    }
    const double left = deadline - now();
    if (left <= 0) return 1;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left * 1000) + 1);
  }
}
