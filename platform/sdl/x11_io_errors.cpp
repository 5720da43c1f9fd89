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

#include <errno.h>  // program_invocation_short_name
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/sdl/x11_errors.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include "platform/sdl/x11_end.h"
#endif

namespace plat {

#if defined(SDL_VIDEO_DRIVER_X11)

void end_on_x11_failure(const char* what) {
  static std::atomic_flag ending = ATOMIC_FLAG_INIT;
  if (!ending.test_and_set()) {
    // What the program wrote to its own output is not lost with it.
    std::fflush(stdout);
    char line[512];
    int n = std::snprintf(line, sizeof line, "%s: %s\n", program_invocation_short_name, what);
    if (n < 0) n = 0;
    if (n >= static_cast<int>(sizeof line)) {
      n = sizeof line - 1;
      line[n - 1] = '\n';
    }
    for (int done = 0; done < n;) {
      const ssize_t w = write(STDERR_FILENO, line + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      done += static_cast<int>(w);
    }
  }
  _exit(kX11FailureStatus);
}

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
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() +
                                  std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds > 0 ? seconds : 0));
  // Only the server's hang-up wakes the wait: events that arrive meanwhile
  // stay unread in the socket for SDL, and do not end the wait early.
  pollfd watch{ConnectionNumber(display), POLLRDHUP, 0};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
    const long long ns = left.count() > 0 ? left.count() : 0;
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    const int ready = ppoll(&watch, 1, &timeout, nullptr);
    if (ready > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR)))
      end_on_lost_connection(display);
    if (ready == 0 || ns == 0) return true;
    if (ready < 0 && errno == EINTR) continue;
    // Anything else (a descriptor the poll refuses): wait the plain way.
    std::this_thread::sleep_until(until);
    return true;
  }
}

#else

bool wait_watching_x11_connection(SDL_Window*, double) { return false; }

#endif

}  // namespace plat
