// Looks at whole areas of a window dump as xwd writes it:
//   xwd_region DUMP count RRGGBB X1 Y1 X2 Y2
//       prints how many pixels of the colour lie in the box X1..X2-1, Y1..Y2-1;
//   xwd_region DUMP match REFERENCE WIDTH HEIGHT SCALE [X1 Y1 X2 Y2]
//       compares a raw RGBA picture of WIDTH x HEIGHT (the headless backend's
//       pixels) with the dump, each reference pixel standing for a SCALE x
//       SCALE block at the dump's top left; prints how many reference pixels
//       (within the box, if given) differ anywhere in their block, and the
//       first of them on standard error;
//   xwd_region DUMP match_at X Y REFERENCE WIDTH HEIGHT SCALE [X1 Y1 X2 Y2]
//       the same with the reference's top left at dump pixel (X, Y): a window
//       that sits somewhere inside a capture (a nested compositor's, say);
//   xwd_region DUMP find RRGGBB LENGTH
//       prints "X Y", the first pixel (row by row from the top) that starts a
//       run of at least LENGTH pixels of the colour along its row, or "none".
// Only true-colour dumps in the packed pixel format are understood; anything
// else, a short file or a box outside the picture ends with status 2.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/e2e/xwd_dump.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "xwd_region: %s\n", why.c_str());
  std::exit(2);
}

long number(const char* text) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!*text || *end) fail(std::string("not a number: ") + text);
  return v;
}

// The dump as 0xRRGGBB values, one per pixel.
struct Picture {
  long width = 0;
  long height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(long x, long y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

Picture read_dump(const char* path) {
  const xwd::Dump dump(path, fail);
  Picture pic;
  pic.width = static_cast<long>(dump.width());
  pic.height = static_cast<long>(dump.height());
  pic.rgb.resize(static_cast<std::size_t>(pic.width * pic.height));
  for (long y = 0; y < pic.height; ++y)
    for (long x = 0; x < pic.width; ++x)
      pic.rgb[static_cast<std::size_t>(y * pic.width + x)] =
          dump.rgb(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y));
  return pic;
}

struct Box {
  long x1, y1, x2, y2;
};

void check_inside(const Box& b, long width, long height, const char* what) {
  if (b.x1 < 0 || b.y1 < 0 || b.x2 > width || b.y2 > height || b.x1 > b.x2 || b.y1 > b.y2) {
    fail("box " + std::to_string(b.x1) + "," + std::to_string(b.y1) + "-" + std::to_string(b.x2) +
         "," + std::to_string(b.y2) + " outside the " + std::to_string(width) + "x" +
         std::to_string(height) + " " + what);
  }
}

std::uint32_t parse_colour(const char* colour_text) {
  char* end = nullptr;
  const unsigned long colour = std::strtoul(colour_text, &end, 16);
  if (std::strlen(colour_text) != 6 || *end)
    fail(std::string("not a colour RRGGBB: ") + colour_text);
  return static_cast<std::uint32_t>(colour);
}

int count(const Picture& pic, const char* colour_text, const Box& box) {
  const std::uint32_t colour = parse_colour(colour_text);
  check_inside(box, pic.width, pic.height, "picture");
  long n = 0;
  for (long y = box.y1; y < box.y2; ++y)
    for (long x = box.x1; x < box.x2; ++x) n += pic.at(x, y) == colour;
  std::printf("%ld\n", n);
  return 0;
}

int match(const Picture& pic, const char* reference_path, long width, long height, long scale,
          const Box& box, long at_x = 0, long at_y = 0) {
  if (width <= 0 || height <= 0 || scale <= 0) fail("reference size and scale must be positive");
  const std::vector<unsigned char> ref = xwd::read_file(reference_path, fail);
  if (ref.size() != static_cast<std::size_t>(width * height * 4))
    fail("reference is not WIDTH x HEIGHT RGBA");
  check_inside(box, width, height, "reference");
  check_inside(Box{at_x + box.x1 * scale, at_y + box.y1 * scale, at_x + box.x2 * scale,
                   at_y + box.y2 * scale},
               pic.width, pic.height, "dump (scaled)");
  long differing = 0;
  for (long y = box.y1; y < box.y2; ++y) {
    for (long x = box.x1; x < box.x2; ++x) {
      const unsigned char* p = &ref[static_cast<std::size_t>((y * width + x) * 4)];
      const std::uint32_t want = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
      bool same = true;
      std::uint32_t got = want;
      for (long sy = 0; sy < scale && same; ++sy)
        for (long sx = 0; sx < scale && same; ++sx) {
          got = pic.at(at_x + x * scale + sx, at_y + y * scale + sy);
          same = got == want;
        }
      if (!same && differing++ == 0) {
        std::fprintf(stderr, "xwd_region: first difference at %ld,%ld: %06X, expected %06X\n", x, y,
                     static_cast<unsigned>(got), static_cast<unsigned>(want));
      }
    }
  }
  std::printf("%ld\n", differing);
  return 0;
}

int find(const Picture& pic, const char* colour_text, long length) {
  if (length <= 0) fail("the run's length must be positive");
  const std::uint32_t colour = parse_colour(colour_text);
  for (long y = 0; y < pic.height; ++y) {
    long run = 0;
    for (long x = 0; x < pic.width; ++x) {
      run = pic.at(x, y) == colour ? run + 1 : 0;
      if (run == length) {
        std::printf("%ld %ld\n", x - length + 1, y);
        return 0;
      }
    }
  }
  std::printf("none\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string verb = argc > 2 ? argv[2] : "";
  if (verb == "count" && argc == 8) {
    return count(read_dump(argv[1]), argv[3],
                 Box{number(argv[4]), number(argv[5]), number(argv[6]), number(argv[7])});
  }
  if (verb == "match" && (argc == 7 || argc == 11)) {
    const long width = number(argv[4]);
    const long height = number(argv[5]);
    const Box box = argc == 11
                        ? Box{number(argv[7]), number(argv[8]), number(argv[9]), number(argv[10])}
                        : Box{0, 0, width, height};
    return match(read_dump(argv[1]), argv[3], width, height, number(argv[6]), box);
  }
  if (verb == "match_at" && (argc == 9 || argc == 13)) {
    const long width = number(argv[6]);
    const long height = number(argv[7]);
    const Box box = argc == 13
                        ? Box{number(argv[9]), number(argv[10]), number(argv[11]), number(argv[12])}
                        : Box{0, 0, width, height};
    return match(read_dump(argv[1]), argv[5], width, height, number(argv[8]), box, number(argv[3]),
                 number(argv[4]));
  }
  if (verb == "find" && argc == 5) return find(read_dump(argv[1]), argv[3], number(argv[4]));
  fail(
      "usage: xwd_region DUMP count RRGGBB X1 Y1 X2 Y2\n"
      "       xwd_region DUMP match REFERENCE WIDTH HEIGHT SCALE [X1 Y1 X2 Y2]\n"
      "       xwd_region DUMP match_at X Y REFERENCE WIDTH HEIGHT SCALE [X1 Y1 X2 Y2]\n"
      "       xwd_region DUMP find RRGGBB LENGTH");
}
