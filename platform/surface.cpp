#include "platform/surface.h"

#include <algorithm>
#include <cstring>

namespace plat {

void Surface::resize(int new_width, int new_height, Colour fill) {
  new_width = std::max(new_width, 0);
  new_height = std::max(new_height, 0);
  if (new_width == width && new_height == height) return;
  std::vector<Colour> next(static_cast<std::size_t>(new_width) * new_height, fill);
  const int keep_w = std::min(width, new_width);
  const int keep_h = std::min(height, new_height);
  for (int y = 0; y < keep_h; ++y) {
    const Colour* from = pixels.data() + static_cast<std::size_t>(y) * width;
    std::copy(from, from + keep_w, next.data() + static_cast<std::size_t>(y) * new_width);
  }
  pixels.swap(next);
  width = new_width;
  height = new_height;
}

void Surface::fill_rect(const Rect& r, Colour colour) {
  const Rect c = intersect(r, Rect{0, 0, width, height});
  if (is_empty(c)) return;
  // One row filled, then copied down: a row copy is a single wide memcpy,
  // cheaper than filling every row afresh.
  const std::size_t count = static_cast<std::size_t>(c.right - c.left);
  Colour* first = pixels.data() + static_cast<std::size_t>(c.top) * width + c.left;
  fill_pixels(first, count, colour);
  for (int y = c.top + 1; y < c.bottom; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width + c.left, first,
                count * sizeof(Colour));
  }
}

void fill_pixels(Colour* first, std::size_t count, Colour colour) {
  constexpr std::size_t kSeed = 16;
  if (count < 2 * kSeed) {
    std::fill(first, first + count, colour);
    return;
  }
  std::fill(first, first + kSeed, colour);
  std::size_t done = kSeed;
  while (done < count) {
    const std::size_t step = std::min(done, count - done);
    std::memcpy(first + done, first, step * sizeof(Colour));
    done += step;
  }
}

Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (is_empty(r)) return Rect{};
  return r;
}

}  // namespace plat
