// Start-up time and peak memory of the real program, seen from outside it:
//
//   first_paint PROGRAM [RUNS] [MEMORY_TARGET_MB]
//
// Each run starts PROGRAM on the X server in $DISPLAY and watches the screen:
// the time from launch to the first paint is the moment a pixel of the
// program's window first reads white (the erase that every paint begins
// with; the server's own background is black when it runs with -br). The run
// goes on until the menu's wipe has reached its last step (at the window's
// fit of the picture to its client area), then the program
// is stopped and its peak resident size (the kernel's high-water mark) read
// from its rusage. Prints every run, then the median time and the largest
// peak, each beside its target. Exit status 2 when a run could not be
// measured at all.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_scale.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitlePrefix = "Kestrate X";
constexpr double kStartTargetMs = 150;
constexpr double kDefaultMemoryTargetMb = 40;

// Pixels the window is sampled at, in the game's coordinates: one inside the
// client area that the erase turns white, and one the last step of the
// menu's wipe turns black.
constexpr int kEraseX = 20, kEraseY = 20;
constexpr int kWipeX = 680, kWipeY = 590;

// The window pixel that shows game pixel (x, y) at the window's fit.
void OnWindow(Display* display, Window window, int* x, int* y) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  const char* forced = std::getenv("KESTRATE_SCALE");
  const plat::Scale scale{
      plat::fit_scale(attributes.width, attributes.height, forced ? std::atoi(forced) : 0)};
  *x = static_cast<int>((*x + 0.5) * scale.factor);
  *y = static_cast<int>((*y + 0.5) * scale.factor);
}

int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

// The program's window: the first one, depth first, whose name starts with
// the game's name. 0 when there is none yet.
Window FindWindow(Display* display, Window from) {
  char* name = nullptr;
  if (XFetchName(display, from, &name) && name) {
    const bool match = std::strncmp(name, kTitlePrefix, std::strlen(kTitlePrefix)) == 0;
    XFree(name);
    if (match) return from;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, from, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned k = 0; k < count && !found; k++) found = FindWindow(display, children[k]);
  if (children) XFree(children);
  return found;
}

// The pixel's colour as 0xRRGGBB, or -1 when the window cannot be read
// (not mapped yet, gone, or smaller than the point).
long PixelAt(Display* display, Window window, int x, int y) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return -1;
  if (attributes.map_state != IsViewable || x >= attributes.width || y >= attributes.height)
    return -1;
  XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return -1;
  const long pixel = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFF);
  XDestroyImage(image);
  return pixel;
}

struct RunResult {
  bool measured = false;
  double start_ms = 0;
  double peak_mb = 0;
  bool saw_before_white = false;  // the window was readable before it turned white
};

RunResult RunOnce(Display* display, const char* program) {
  RunResult result;
  const Clock::time_point launched = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    return result;
  }
  if (pid == 0) {
    execl(program, program, static_cast<char*>(nullptr));
    std::perror(program);
    _exit(127);
  }

  const Clock::time_point deadline = launched + std::chrono::seconds(10);
  Window window = 0;
  bool painted = false;
  bool wiped = false;
  while (Clock::now() < deadline && !wiped) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      std::fprintf(stderr, "first_paint: %s ended early (status %d)\n", program, status);
      return result;
    }
    if (!window) window = FindWindow(display, DefaultRootWindow(display));
    if (window && !painted) {
      const long pixel = PixelAt(display, window, kEraseX, kEraseY);
      if (pixel == 0xFFFFFF) {
        painted = true;
        result.start_ms =
            std::chrono::duration<double, std::milli>(Clock::now() - launched).count();
      } else if (pixel >= 0) {
        result.saw_before_white = true;
      }
    }
    if (painted) {
      int x = kWipeX, y = kWipeY;
      OnWindow(display, window, &x, &y);
      wiped = PixelAt(display, window, x, y) == 0;
      if (!wiped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!painted) {
    std::fprintf(stderr, "first_paint: no paint seen within 10 s\n");
    return result;
  }
  if (!wiped) std::fprintf(stderr, "first_paint: the menu's wipe was not seen to finish\n");
  result.measured = true;
  result.peak_mb = usage.ru_maxrss / 1024.0;  // ru_maxrss is in kilobytes
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: first_paint PROGRAM [RUNS] [MEMORY_TARGET_MB]\n");
    return 2;
  }
  const char* program = argv[1];
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
  const double memory_target = argc > 3 ? std::atof(argv[3]) : kDefaultMemoryTargetMb;
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "first_paint: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);

  std::vector<double> times;
  double peak = 0;
  bool any_before_white = false;
  for (int k = 0; k < runs; k++) {
    const RunResult r = RunOnce(display, program);
    if (!r.measured) return 2;
    std::printf("run %2d: first paint after %7.2f ms, peak memory %6.2f MB\n", k + 1, r.start_ms,
                r.peak_mb);
    times.push_back(r.start_ms);
    peak = std::max(peak, r.peak_mb);
    any_before_white = any_before_white || r.saw_before_white;
  }
  std::sort(times.begin(), times.end());
  const std::size_t n = times.size();
  const double median = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
  std::printf("start-up to first paint, median of %zu: %.2f ms (target < %.0f ms): %s\n", n, median,
              kStartTargetMs, median < kStartTargetMs ? "met" : "MISSED");
  std::printf("peak memory, largest of %zu: %.2f MB (target < %.0f MB): %s\n", n, peak,
              memory_target, peak < memory_target ? "met" : "MISSED");
  if (!any_before_white)
    std::printf(
        "note: the window was never seen before it turned white; the time includes "
        "the wait until it could be read\n");
  XCloseDisplay(display);
  return 0;
}
