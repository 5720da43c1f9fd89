// Destroys another client's window, as any X client may, for the end-to-end
// tests: the owner learns of it only when its next request on the window
// fails.
//   destroy_window WINDOW
// Exits 0 once the server has done it, 1 when it refused, 2 without a display.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool g_refused = false;
int note_error(Display*, XErrorEvent*) {
  g_refused = true;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: destroy_window WINDOW\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "destroy_window: no display\n");
    return 2;
  }
  XSetErrorHandler(note_error);
  XDestroyWindow(d, std::strtoul(argv[1], nullptr, 0));
  XSync(d, False);
  XCloseDisplay(d);
  return g_refused ? 1 : 0;
}
