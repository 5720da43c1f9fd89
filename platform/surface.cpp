/*
 * Resizes and fills the pixel surface, clipping rectangles to its bounds. A deferred fill is only
 * remembered, already clipped, until settle_except() paints it around the area the caller is about
 * to overwrite.
 */
#include "platform/surface.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

namespace plat {

void Surface::resize(int new_width, int new_height, Colour fill) {
  // The waiting fill was clipped to the old size and belongs to the old pixels, so it is painted
  // before they are copied.
  settle();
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

// Leaves a waiting fill alone: callers settle first, or the later settle would paint over this
// one.
void Surface::fill_rect(const Rect& r, Colour colour) {
  const Rect c = intersect(r, Rect{0, 0, width, height});
  if (is_empty(c)) return;
  const std::size_t count = static_cast<std::size_t>(c.right - c.left);
  for (int y = c.top; y < c.bottom; ++y) {
    fill_pixels(pixels.data() + static_cast<std::size_t>(y) * width + c.left, count, colour);
  }
}

void Surface::defer_fill(const Rect& r, Colour colour) {
  settle();
  const Rect c = intersect(r, Rect{0, 0, width, height});
  if (is_empty(c)) return;
  pending_ = true;
  pending_area_ = c;
  pending_colour_ = colour;
}

// With 10 x 10 pixels waiting and (2, 3) to (8, 6) covered, the strips hold 30, 40, 6 and 6
// pixels, and the 18 covered ones are skipped. Strips of no size drop out in fill_rect().
void Surface::settle_except(const Rect& covered) {
  if (!pending_) return;
  pending_ = false;
  const Rect a = pending_area_;
  const Rect c = intersect(covered, a);
  if (is_empty(c)) {
    fill_rect(a, pending_colour_);
    return;
  }
  // Up to four strips round the covered part: above, below, left, right.
  fill_rect(Rect{a.left, a.top, a.right, c.top}, pending_colour_);
  fill_rect(Rect{a.left, c.bottom, a.right, a.bottom}, pending_colour_);
  fill_rect(Rect{a.left, c.top, c.left, c.bottom}, pending_colour_);
  fill_rect(Rect{c.right, c.top, a.right, c.bottom}, pending_colour_);
}

void fill_pixels(Colour* first, std::size_t count, Colour colour) {
  // wchar_t is a 32-bit unit here: the C library's wide memset stores whole
  // vectors and only writes, where a copy would read as much as it writes.
  static_assert(sizeof(wchar_t) == sizeof(Colour), "a pixel is one wide character");
  std::wmemset(reinterpret_cast<wchar_t*>(first), static_cast<wchar_t>(colour), count);
}

Rect intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles apart give crossed edges: 0 to 2 and 5 to 8 make left 5, right 2.
  if (is_empty(r)) return Rect{};
  return r;
}

}  // namespace plat
