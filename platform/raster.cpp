// Lines, rectangles, ellipses, flood fills and single pixels on a device
// context's surface, with the old platform's pixel rules. Everything writes
// straight into the pixel vector, row spans at a time, clipped to the painted
// area.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/colour.h"
#include "platform/objects.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/trace.h"

namespace plat {
namespace {

using i64 = std::int64_t;

// A box with 64-bit edges, so that widening a box by a pen's width cannot
// overflow whatever coordinates come in. right and bottom are exclusive.
struct Box {
  i64 left, top, right, bottom;
  bool empty() const { return right <= left || bottom <= top; }
};

Box normalised(int x1, int y1, int x2, int y2) {
  return Box{std::min<i64>(x1, x2), std::min<i64>(y1, y2), std::max<i64>(x1, x2),
             std::max<i64>(y1, y2)};
}

Box overlap(const Box& a, const Box& b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
}

Box grown(const Box& b, i64 out) {
  return Box{b.left - out, b.top - out, b.right + out, b.bottom + out};
}

// The drawing target of one call: the surface and the part of it that may be
// touched.
class Canvas {
 public:
  Canvas(Surface& surface, const Rect& clip)
      : s_(surface), clip_(intersect(clip, Rect{0, 0, surface.width, surface.height})) {}

  const Rect& clip() const { return clip_; }
  bool inside(i64 x, i64 y) const {
    return x >= clip_.left && x < clip_.right && y >= clip_.top && y < clip_.bottom;
  }
  Colour& at(int x, int y) { return s_.at(x, y); }
  Colour at(int x, int y) const { return s_.at(x, y); }

  void plot(i64 x, i64 y, Colour c) {
    if (inside(x, y)) s_.at(static_cast<int>(x), static_cast<int>(y)) = c;
  }

  // Pixels x0 .. x1 (inclusive) of row y.
  void span(i64 y, i64 x0, i64 x1, Colour c) {
    if (y < clip_.top || y >= clip_.bottom) return;
    x0 = std::max<i64>(x0, clip_.left);
    x1 = std::min<i64>(x1, clip_.right - 1);
    if (x0 > x1) return;
    Colour* row = s_.pixels.data() + static_cast<std::size_t>(y) * s_.width;
    fill_pixels(row + x0, static_cast<std::size_t>(x1 - x0 + 1), c);
  }

  // The part of `b` this call may touch.
  Rect within(const Box& b) const {
    return Rect{static_cast<int>(std::max<i64>(b.left, clip_.left)),
                static_cast<int>(std::max<i64>(b.top, clip_.top)),
                static_cast<int>(std::min<i64>(b.right, clip_.right)),
                static_cast<int>(std::min<i64>(b.bottom, clip_.bottom))};
  }

  void fill(const Box& b, Colour c) {
    const Rect r = within(b);
    if (!is_empty(r)) s_.fill_rect(r, c);
  }

 private:
  Surface& s_;
  Rect clip_;
};

// What a drawing call works with; `ok` is false for a handle that is not an
// open device context on a surface.
struct Target {
  DeviceContext* dc = nullptr;
  Surface* surface = nullptr;
  bool ok() const { return dc && surface; }
};

// The surface's deferred erase is done first, unless the caller is about to
// cover part of it and settles it itself.
Target target(Handle h, bool settle = true) {
  Target t;
  t.dc = device_context(h);
  if (t.dc) t.surface = t.dc->surface;
  if (settle && t.surface) t.surface->settle();
  return t;
}

int effective_width(const PenData& pen) { return std::max(pen.width, 1); }

// A wide line is a round stamp of the pen's width pressed at every pixel of
// the 1-pixel line; round ends join neatly at the corners of a polyline. Per
// row of the stamp, its first and last column offset. Offsets run from -(w/2)
// to (w-1)/2: an even width cannot be centred on a pixel, so it leans half a
// pixel up and to the left.
struct Stamp {
  int lo = 0;
  std::vector<std::pair<int, int>> rows;
};

Stamp round_stamp(int w) {
  Stamp s;
  s.lo = -(w / 2);
  const int hi = (w - 1) / 2;
  const double centre = (w % 2) ? 0.0 : -0.5;
  const double r2 = (w / 2.0) * (w / 2.0);
  for (int dy = s.lo; dy <= hi; ++dy) {
    int first = hi + 1, last = s.lo - 1;
    for (int dx = s.lo; dx <= hi; ++dx) {
      const double ex = dx - centre, ey = dy - centre;
      if (ex * ex + ey * ey <= r2) {
        first = std::min(first, dx);
        last = std::max(last, dx);
      }
    }
    s.rows.emplace_back(first, last);
  }
  return s;
}

// The steps, first to last (exclusive), of a walk of n steps from a0 in
// direction sa whose major coordinate lies within lo .. hi (exclusive).
std::pair<i64, i64> steps_within(i64 a0, i64 sa, i64 n, i64 lo, i64 hi) {
  const i64 first = sa > 0 ? lo - a0 : a0 - hi + 1;
  const i64 last = sa > 0 ? hi - a0 : a0 - lo + 1;
  return {std::max<i64>(first, 0), std::min(last, n)};
}

// Bresenham from (x0, y0) towards (x1, y1), leaving out the end point. Only
// the steps whose major coordinate can reach the clip (widened by `pad`) are
// walked, so a line reaching far outside the window costs nothing extra.
template <typename Plot>
void walk_line(const Rect& clip, i64 pad, i64 x0, i64 y0, i64 x1, i64 y1, Plot plot) {
  const i64 dx = x1 - x0, dy = y1 - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const i64 n = x_major ? std::llabs(dx) : std::llabs(dy);  // pixels drawn
  if (n == 0) return;
  const i64 m = x_major ? std::llabs(dy) : std::llabs(dx);
  const i64 a0 = x_major ? x0 : y0, b0 = x_major ? y0 : x0;
  const i64 sa = (x_major ? dx : dy) < 0 ? -1 : 1;
  const i64 sb = (x_major ? dy : dx) < 0 ? -1 : 1;
  const i64 lo = (x_major ? clip.left : clip.top) - pad;
  const i64 hi = (x_major ? clip.right : clip.bottom) + pad;  // exclusive
  const auto [first, last] = steps_within(a0, sa, n, lo, hi);
  if (first >= last) return;
  // Minor offset at step i: round(i * m / n), halves rounded up, kept as a
  // quotient and a remainder of (2 i m + n) / 2n.
  const __int128 start = static_cast<__int128>(2) * first * m + n;
  i64 q = static_cast<i64>(start / (2 * static_cast<__int128>(n)));
  i64 r = static_cast<i64>(start % (2 * static_cast<__int128>(n)));
  for (i64 i = first; i < last; ++i) {
    const i64 a = a0 + sa * i, b = b0 + sb * q;
    if (x_major)
      plot(a, b);
    else
      plot(b, a);
    r += 2 * m;
    if (r >= 2 * n) {
      r -= 2 * n;
      ++q;
    }
  }
}

void draw_line(Canvas& canvas, const PenData& pen, i64 x0, i64 y0, i64 x1, i64 y1) {
  const Colour c = rgb(pen.colour);
  const int w = effective_width(pen);
  if (w == 1) {
    // Straight lines, as grids are made of, go by row or by column; the end
    // point stays out as in the general walk.
    if (y0 == y1 && x0 != x1) {
      canvas.span(y0, x1 > x0 ? x0 : x1 + 1, x1 > x0 ? x1 - 1 : x0, c);
      return;
    }
    if (x0 == x1 && y0 != y1) {
      const Rect& clip = canvas.clip();
      if (x0 < clip.left || x0 >= clip.right) return;
      const i64 top = std::max<i64>(y1 > y0 ? y0 : y1 + 1, clip.top);
      const i64 bottom = std::min<i64>(y1 > y0 ? y1 - 1 : y0, clip.bottom - 1);
      for (i64 y = top; y <= bottom; ++y) canvas.at(static_cast<int>(x0), static_cast<int>(y)) = c;
      return;
    }
    walk_line(canvas.clip(), 0, x0, y0, x1, y1, [&](i64 x, i64 y) { canvas.plot(x, y, c); });
    return;
  }
  const Stamp stamp = round_stamp(w);
  walk_line(canvas.clip(), w, x0, y0, x1, y1, [&](i64 x, i64 y) {
    for (std::size_t k = 0; k < stamp.rows.size(); ++k) {
      const auto& row = stamp.rows[k];
      canvas.span(y + stamp.lo + static_cast<i64>(k), x + row.first, x + row.second, c);
    }
  });
}

// A shape's outline: what lies inside `outer` and not inside `inner`.
struct Outline {
  Box outer, inner;
  Colour colour;
};

// The outline the pen draws round a shape in `box`: an inside-frame pen lies
// within the box, w pixels thick; a wider solid pen is centred on the 1-pixel
// outline, reaching w/2 outward and (w-1)/2 inward.
Outline outline_of(const Box& box, const PenData& pen) {
  const i64 w = effective_width(pen);
  const Colour c = rgb(pen.colour);
  if (pen.style == PenStyle::InsideFrame || w == 1) return Outline{box, grown(box, -w), c};
  return Outline{grown(box, w / 2), grown(box, -(1 + (w - 1) / 2)), c};
}

// The pixels of row y inside the ellipse inscribed in `b`: those whose centre
// lies in it. false when the row has none.
bool ellipse_row(const Box& b, i64 y, i64* x0, i64* x1) {
  if (b.empty() || y < b.top || y >= b.bottom) return false;
  const double a = (b.right - b.left) / 2.0, h = (b.bottom - b.top) / 2.0;
  const double cx = b.left + a, cy = b.top + h;
  const double ey = (y + 0.5 - cy) / h;
  const double k = 1.0 - ey * ey;
  if (k < 0) return false;
  const double half = a * std::sqrt(k);
  i64 first = static_cast<i64>(std::ceil(cx - half - 0.5));
  i64 last = static_cast<i64>(std::floor(cx + half - 0.5));
  first = std::max(first, b.left);
  last = std::min(last, b.right - 1);
  if (first > last) return false;
  *x0 = first;
  *x1 = last;
  return true;
}

void fill_ellipse(Canvas& canvas, const Box& b, Colour c) {
  const i64 top = std::max<i64>(b.top, canvas.clip().top);
  const i64 bottom = std::min<i64>(b.bottom, canvas.clip().bottom);
  for (i64 y = top; y < bottom; ++y) {
    i64 x0, x1;
    if (ellipse_row(b, y, &x0, &x1)) canvas.span(y, x0, x1, c);
  }
}

// The outer ellipse less the inner one, row by row.
void ellipse_ring(Canvas& canvas, const Outline& ring) {
  const Box& outer = ring.outer;
  const i64 top = std::max<i64>(outer.top, canvas.clip().top);
  const i64 bottom = std::min<i64>(outer.bottom, canvas.clip().bottom);
  for (i64 y = top; y < bottom; ++y) {
    i64 ox0, ox1, ix0, ix1;
    if (!ellipse_row(outer, y, &ox0, &ox1)) continue;
    if (ellipse_row(ring.inner, y, &ix0, &ix1)) {
      canvas.span(y, ox0, ix0 - 1, ring.colour);
      canvas.span(y, ix1 + 1, ox1, ring.colour);
    } else {
      canvas.span(y, ox0, ox1, ring.colour);
    }
  }
}

void rectangle_ring(Canvas& canvas, const Outline& ring) {
  const Box& outer = ring.outer;
  const Box& inner = ring.inner;
  const Colour c = ring.colour;
  if (inner.empty()) {
    canvas.fill(outer, c);
    return;
  }
  canvas.fill(Box{outer.left, outer.top, outer.right, inner.top}, c);
  canvas.fill(Box{outer.left, inner.bottom, outer.right, outer.bottom}, c);
  canvas.fill(Box{outer.left, inner.top, inner.left, inner.bottom}, c);
  canvas.fill(Box{inner.right, inner.top, outer.right, inner.bottom}, c);
}

// Span fill: each seed grows into the whole run of its row, and the rows
// above and below get one seed per run they touch. In surface mode the
// filled pixels stop matching by themselves; border mode needs a record of
// what it has filled.
class SpanFill {
 public:
  SpanFill(Canvas& canvas, FloodMode mode, Colour given, Colour paint)
      : canvas_(canvas), clip_(canvas.clip()), mode_(mode), given_(given), paint_(paint) {
    if (mode == FloodMode::Border) done_.assign(index(clip_.left, clip_.bottom), 0);
  }

  void from(Point start) {
    std::vector<Point> seeds{start};
    while (!seeds.empty()) {
      const Point p = seeds.back();
      seeds.pop_back();
      if (!fillable(p.x, p.y)) continue;
      int left = p.x, right = p.x;
      while (left > clip_.left && fillable(left - 1, p.y)) --left;
      while (right + 1 < clip_.right && fillable(right + 1, p.y)) ++right;
      paint_run(p.y, left, right);
      seed_row(p.y - 1, left, right, &seeds);
      seed_row(p.y + 1, left, right, &seeds);
    }
  }

 private:
  std::size_t index(int x, int y) const {
    return static_cast<std::size_t>(y - clip_.top) * (clip_.right - clip_.left) + (x - clip_.left);
  }

  bool fillable(int x, int y) const {
    const Colour c = rgb(canvas_.at(x, y));
    if (mode_ == FloodMode::Surface) return c == given_;
    return c != given_ && !done_[index(x, y)];
  }

  void paint_run(int y, int left, int right) {
    for (int x = left; x <= right; ++x) {
      canvas_.at(x, y) = paint_;
      if (!done_.empty()) done_[index(x, y)] = 1;
    }
  }

  // One seed for each run of fillable pixels of row y within left .. right.
  void seed_row(int y, int left, int right, std::vector<Point>* seeds) const {
    if (y < clip_.top || y >= clip_.bottom) return;
    bool in_run = false;
    for (int x = left; x <= right; ++x) {
      const bool f = fillable(x, y);
      if (f && !in_run) seeds->push_back(Point{x, y});
      in_run = f;
    }
  }

  Canvas& canvas_;
  const Rect clip_;
  const FloodMode mode_;
  const Colour given_;
  const Colour paint_;
  std::vector<std::uint8_t> done_;
};

enum class Shape { Rectangle, Ellipse };

// Without a pen a shape has no outline; without a brush (or with the hollow
// one) nothing fills it.
using MaybeOutline = std::optional<Outline>;
using MaybeFill = std::optional<Colour>;

void draw_rectangle(Canvas& canvas, Surface& surface, const Box& box, const MaybeOutline& outline,
                    MaybeFill fill) {
  if (outline && fill && *fill == outline->colour) {
    // Outline and inside in one colour: the whole outer box, once.
    surface.settle_except(canvas.within(outline->outer));
    canvas.fill(outline->outer, *fill);
    return;
  }
  // The outline covers everything of the box outside its inner edge, so the
  // brush only needs what lies inside it: each pixel is written once.
  const Box inside = fill ? (outline ? overlap(box, outline->inner) : box) : Box{};
  if (inside.empty()) {
    surface.settle();
  } else {
    surface.settle_except(canvas.within(inside));
    canvas.fill(inside, *fill);
  }
  if (outline) rectangle_ring(canvas, *outline);
}

void draw_ellipse(Canvas& canvas, Surface& surface, const Box& box, const MaybeOutline& outline,
                  MaybeFill fill) {
  surface.settle();
  if (fill) fill_ellipse(canvas, box, *fill);
  if (outline) ellipse_ring(canvas, *outline);
}

bool draw_shape(Handle h, Shape shape, int x1, int y1, int x2, int y2) {
  Target t = target(h, false);
  if (!t.ok()) return false;
  Canvas canvas(*t.surface, t.dc->clip);
  const Box box = normalised(x1, y1, x2, y2);
  if (box.empty()) return true;
  MaybeOutline outline;
  if (const PenData* pen = pen_data(t.dc->pen)) outline = outline_of(box, *pen);
  MaybeFill fill;
  const BrushData* brush = brush_data(t.dc->brush);
  if (brush && !brush->hollow) fill = rgb(brush->colour);
  if (shape == Shape::Rectangle)
    draw_rectangle(canvas, *t.surface, box, outline, fill);
  else
    draw_ellipse(canvas, *t.surface, box, outline, fill);
  return true;
}

}  // namespace

bool move_to(Handle dc, int x, int y, Point* previous) {
  trace_call("move_to", x, y);
  DeviceContext* d = device_context(dc);
  if (!d) return false;
  if (previous) *previous = d->position;
  d->position = Point{x, y};
  return true;
}

bool line_to(Handle dc, int x, int y) {
  trace_call("line_to", x, y);
  Target t = target(dc);
  if (!t.ok()) return false;
  if (const PenData* pen = pen_data(t.dc->pen)) {
    Canvas canvas(*t.surface, t.dc->clip);
    draw_line(canvas, *pen, t.dc->position.x, t.dc->position.y, x, y);
  }
  t.dc->position = Point{x, y};
  return true;
}

bool current_position(Handle dc, Point* position) {
  trace_call("current_position");
  DeviceContext* d = device_context(dc);
  if (!d || !position) return false;
  *position = d->position;
  return true;
}

bool rectangle(Handle dc, int x1, int y1, int x2, int y2) {
  trace_call("rectangle", x1, y1, x2, y2);
  return draw_shape(dc, Shape::Rectangle, x1, y1, x2, y2);
}

bool ellipse(Handle dc, int x1, int y1, int x2, int y2) {
  trace_call("ellipse", x1, y1, x2, y2);
  return draw_shape(dc, Shape::Ellipse, x1, y1, x2, y2);
}

bool flood_fill(Handle dc, int x, int y, Colour colour, FloodMode mode) {
  trace_call("flood_fill", x, y, ColourArg{colour}, mode);
  Target t = target(dc);
  if (!t.ok()) return false;
  const BrushData* brush = brush_data(t.dc->brush);
  if (!brush || brush->hollow) return false;
  Canvas canvas(*t.surface, t.dc->clip);
  if (!canvas.inside(x, y)) return false;
  const Colour paint = rgb(brush->colour);
  const Colour given = rgb(colour);
  const Colour start = rgb(canvas.at(x, y));
  if (mode == FloodMode::Surface) {
    // The area to fill is the one of the given colour around the point; a
    // point of another colour has none. A brush of that very colour has
    // nothing to change.
    if (start != given) return false;
    if (start == paint) return true;
  } else if (start == given) {
    return false;
  }
  SpanFill(canvas, mode, given, paint).from(Point{x, y});
  return true;
}

Colour set_pixel(Handle dc, int x, int y, Colour colour) {
  trace_call("set_pixel", x, y, ColourArg{colour});
  Target t = target(dc);
  if (!t.ok()) return kNoColour;
  Canvas canvas(*t.surface, t.dc->clip);
  if (!canvas.inside(x, y)) return kNoColour;
  canvas.at(x, y) = rgb(colour);
  return rgb(colour);
}

Colour get_pixel(Handle dc, int x, int y) {
  trace_call("get_pixel", x, y);
  Target t = target(dc);
  if (!t.ok()) return kNoColour;
  Canvas canvas(*t.surface, t.dc->clip);
  if (!canvas.inside(x, y)) return kNoColour;
  return rgb(canvas.at(x, y));
}

}  // namespace plat
