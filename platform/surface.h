// The software surface every backend draws into: 32-bit pixels, one value per
// pixel, laid out as colours are (0x00BBGGRR), rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace plat {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<Colour> pixels;

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
  Colour& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Colour at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  // New size; what overlaps keeps its pixels, the rest is `fill`.
  void resize(int new_width, int new_height, Colour fill);
  void fill_rect(const Rect& r, Colour colour);  // clipped to the surface

  // A fill asked for now and done when the pixels are next needed: the erase
  // at the start of a paint. The first drawing call of the paint usually
  // covers a part of it at once (a screen's background, a text cell), which
  // then is written once instead of twice. Whatever reads or writes pixels
  // calls settle() first, or settle_except() with an area it is about to
  // write every pixel of. A new deferred fill settles the one before.
  void defer_fill(const Rect& r, Colour colour);
  void settle() {
    if (pending_) settle_except(Rect{});
  }
  void settle_except(const Rect& covered);
  bool fill_pending() const { return pending_; }

 private:
  bool pending_ = false;
  Rect pending_area_{};
  Colour pending_colour_ = 0;
};

// Sets `count` pixels from `first` on to `colour`. Wide runs are filled by
// copying the run's start onto the rest in doubling steps, which the C
// library does with its widest stores: a whole-window erase costs a quarter
// of a store per pixel.
void fill_pixels(Colour* first, std::size_t count, Colour colour);

Rect intersect(const Rect& a, const Rect& b);
inline bool is_empty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace plat
