// Reads window dumps as xwd writes them and prints the colour of the pixels
// asked for, one "RRGGBB" line per point:
//   xwd_pixel DUMP X Y [X Y ...]
// Only true-colour dumps in the packed pixel format are understood (8 to 32
// bits a pixel, as X servers of depth 8 to 30 give); anything else, a short
// file or a point outside the picture ends with status 2 and a line on
// standard error.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/e2e/xwd_dump.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "xwd_pixel: %s\n", why.c_str());
  std::exit(2);
}

long parse_number(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end) fail(std::string("not a number: ") + text);
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) fail("usage: xwd_pixel DUMP X Y [X Y ...]");
  const xwd::Dump dump(argv[1], fail);
  for (int a = 2; a < argc; a += 2) {
    const long x = parse_number(argv[a]);
    const long y = parse_number(argv[a + 1]);
    if (x < 0 || y < 0 || static_cast<std::uint64_t>(x) >= dump.width() ||
        static_cast<std::uint64_t>(y) >= dump.height()) {
      fail("point " + std::to_string(x) + "," + std::to_string(y) + " outside the " +
           std::to_string(dump.width()) + "x" + std::to_string(dump.height()) + " picture");
    }
    std::printf("%06X\n", static_cast<unsigned>(dump.rgb(static_cast<std::uint64_t>(x),
                                                         static_cast<std::uint64_t>(y))));
  }
  return 0;
}
