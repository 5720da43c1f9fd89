// Counted pauses in the browser: the count is as real as on the desktop and
// paced to the same emulated machine, but a page must not block, so between
// slices of counting the pass yields to the browser, which shows what the
// paint has drawn so far and keeps taking input for later.

#include <emscripten.h>

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/window.h"

namespace plat {
namespace {

constexpr double kCountsPerMillisecond = 4'000.0;  // 4,000,000 counts per second
constexpr std::int32_t kChunk = 40'000;            // 10 ms of the emulated machine

// volatile, so that no optimiser can take the count away.
void count_to(volatile std::int32_t& counter, std::int32_t end) {
  while (counter < end) counter = counter + 1;
}

}  // namespace

void counted_pause(std::int32_t count) {
  if (tracing()) trace_line("counted_pause " + std::to_string(count));
  present_open_window();
  volatile std::int32_t counter = 0;
  const double start = emscripten_get_now();
  while (counter < count) {
    const std::int32_t end = count - counter > kChunk ? counter + kChunk : count;
    count_to(counter, end);
    const double due = start + static_cast<double>(counter) / kCountsPerMillisecond;
    const double wait = due - emscripten_get_now();
    // Yield even when the count is behind, so the page stays alive.
    emscripten_sleep(wait > 0 ? static_cast<unsigned>(wait + 0.5) : 0);
  }
}

}  // namespace plat
