#include "platform/sdl/display_end.h"

#include <errno.h>  // program_invocation_short_name
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace plat {

void end_on_display_failure(const char* what) {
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
  _exit(kDisplayFailureStatus);
}

bool hung_up_within(int fd, double seconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() +
                                  std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(seconds > 0 ? seconds : 0));
  // Only the peer's hang-up wakes the wait: events that arrive meanwhile
  // stay unread in the socket for SDL, and do not end the wait early.
  pollfd watch{fd, POLLRDHUP, 0};
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(until - Clock::now());
    const long long ns = left.count() > 0 ? left.count() : 0;
    const timespec timeout{static_cast<time_t>(ns / 1'000'000'000),
                           static_cast<long>(ns % 1'000'000'000)};
    const int ready = ppoll(&watch, 1, &timeout, nullptr);
    if (ready > 0 && (watch.revents & (POLLRDHUP | POLLHUP | POLLERR))) return true;
    if (ready == 0 || ns == 0) return false;
    if (ready < 0 && errno == EINTR) continue;
    // Anything else (a descriptor the poll refuses): wait the plain way.
    std::this_thread::sleep_until(until);
    return false;
  }
}

}  // namespace plat
