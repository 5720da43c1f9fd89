// A program on the real platform layer that meets, on a connection of its
// own, the X error a closing window can leave behind: an event sent to a
// window that was destroyed first. The error is read when that connection
// closes, as at shutdown.
//   gone_window_probe send   sends an event to the gone window
//   gone_window_probe map    asks to map it instead (a real fault)
// Prints "ended" and exits 0 when the program goes on past the error.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

int main(int argc, char** argv) {
  const bool send = argc > 1 && std::strcmp(argv[1], "send") == 0;
  // Starts the platform (and with it the display connection) as the game does.
  std::printf("screen %d %d\n", plat::screen_width(), plat::screen_height());

  Display* owner = XOpenDisplay(nullptr);
  Display* sender = XOpenDisplay(nullptr);
  if (!owner || !sender) {
    std::fprintf(stderr, "gone_window_probe: no display\n");
    return 2;
  }
  const Window gone = XCreateSimpleWindow(owner, DefaultRootWindow(owner), 0, 0, 10, 10, 0, 0, 0);
  XSync(owner, False);
  XDestroyWindow(owner, gone);
  XSync(owner, False);

  if (send) {
    XEvent wake{};
    wake.xclient.type = ClientMessage;
    wake.xclient.window = gone;
    wake.xclient.format = 32;
    XSendEvent(sender, gone, False, NoEventMask, &wake);
  } else {
    XMapWindow(sender, gone);
  }
  XFlush(sender);
  XCloseDisplay(sender);  // reads the error
  XCloseDisplay(owner);
  std::printf("ended\n");
  return 0;
}
