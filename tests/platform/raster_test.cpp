// Pixel rules of lines, rectangles, ellipses, flood fills and single pixels,
// drawn on a surface of our own through a device context opened on it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/objects.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/trace.h"

namespace plat {
namespace {

constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
constexpr Colour kRed = 0x0000FF;
constexpr Colour kGreen = 0x00FF00;

class Raster : public ::testing::Test {
 protected:
  void SetUp() override { open(Rect{0, 0, kWidth, kHeight}); }
  void TearDown() override {
    close_device_context(dc_);
    for (Handle h : owned_) EXPECT_TRUE(delete_object(h));
  }

  void open(const Rect& clip) {
    if (dc_) close_device_context(dc_);
    surface_.pixels.clear();
    surface_.width = surface_.height = 0;
    surface_.resize(kWidth, kHeight, kWhite);
    dc_ = open_device_context(&surface_, clip);
    ASSERT_NE(dc_, 0);
  }

  // Creates and selects a pen or brush; deleted after the dc is closed.
  void use(Handle object) {
    ASSERT_NE(object, 0);
    owned_.push_back(object);
    select_object(dc_, object);
  }
  void pen(PenStyle style, int width, Colour colour = kBlack) {
    use(create_pen(style, width, colour));
  }
  void brush(Colour colour) { use(create_solid_brush(colour)); }
  void hollow() { select_object(dc_, stock_object(Stock::NullBrush)); }

  Colour px(int x, int y) const { return surface_.at(x, y); }
  void line(int x0, int y0, int x1, int y1) {
    ASSERT_TRUE(move_to(dc_, x0, y0, nullptr));
    ASSERT_TRUE(line_to(dc_, x1, y1));
  }

  // Every pixel that differs from white.
  std::vector<Point> drawn() const {
    std::vector<Point> out;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (px(x, y) != kWhite) out.push_back(Point{x, y});
    return out;
  }

  static constexpr int kWidth = 200;
  static constexpr int kHeight = 150;
  Surface surface_;
  Handle dc_ = 0;
  std::vector<Handle> owned_;
};

// ---------------------------------------------------------------------------
// Lines

struct StraightLine {
  Point from, to;
  Point step;  // from `from`, one pixel per step, `count` pixels
  int count;
};

class StraightLines : public Raster, public ::testing::WithParamInterface<StraightLine> {};

TEST_P(StraightLines, DrawStartLeaveOutEnd) {
  const StraightLine& c = GetParam();
  line(c.from.x, c.from.y, c.to.x, c.to.y);
  std::vector<Point> expected;
  for (int i = 0; i < c.count; ++i)
    expected.push_back(Point{c.from.x + i * c.step.x, c.from.y + i * c.step.y});
  const std::vector<Point> got = drawn();
  ASSERT_EQ(got.size(), expected.size());
  for (const Point& p : expected) EXPECT_EQ(px(p.x, p.y), kBlack) << p.x << "," << p.y;
  if (c.count > 0) {
    EXPECT_EQ(px(c.to.x, c.to.y), kWhite);
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, StraightLines,
    ::testing::Values(StraightLine{{10, 20}, {30, 20}, {1, 0}, 20},    // right
                      StraightLine{{30, 20}, {10, 20}, {-1, 0}, 20},   // left
                      StraightLine{{40, 10}, {40, 60}, {0, 1}, 50},    // down
                      StraightLine{{40, 60}, {40, 10}, {0, -1}, 50},   // up
                      StraightLine{{50, 50}, {80, 80}, {1, 1}, 30},    // diagonal
                      StraightLine{{80, 10}, {60, 30}, {-1, 1}, 20},   // anti-diagonal
                      StraightLine{{5, 5}, {6, 5}, {1, 0}, 1},         // one pixel
                      StraightLine{{70, 70}, {70, 70}, {0, 0}, 0}));   // zero length
// clang-format on

struct SlopedLine {
  Point from, to;
};

class SlopedLines : public Raster, public ::testing::WithParamInterface<SlopedLine> {};

// One pixel per step of the longer axis, each within half a pixel of the
// ideal line, every pixel touching the next: a proper Bresenham line.
TEST_P(SlopedLines, OnePixelPerMajorStepNearTheIdealLine) {
  const SlopedLine& c = GetParam();
  line(c.from.x, c.from.y, c.to.x, c.to.y);
  const int dx = c.to.x - c.from.x, dy = c.to.y - c.from.y;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const int n = x_major ? std::abs(dx) : std::abs(dy);
  ASSERT_EQ(static_cast<int>(drawn().size()), n);
  EXPECT_EQ(px(c.from.x, c.from.y), kBlack);
  EXPECT_EQ(px(c.to.x, c.to.y), kWhite);
  Point prev = c.from;
  for (int i = 0; i < n; ++i) {
    const int major = (x_major ? c.from.x : c.from.y) +
                      (x_major ? (dx > 0 ? i : -i) : (dy > 0 ? i : -i));
    int found = 0;
    Point at{};
    for (int k = 0; k < (x_major ? kHeight : kWidth); ++k) {
      const Point p = x_major ? Point{major, k} : Point{k, major};
      if (px(p.x, p.y) == kBlack) {
        ++found;
        at = p;
      }
    }
    ASSERT_EQ(found, 1) << "step " << i;
    const double t = static_cast<double>(i) / n;
    const double ideal = x_major ? c.from.y + t * dy : c.from.x + t * dx;
    EXPECT_LE(std::abs((x_major ? at.y : at.x) - ideal), 0.5) << "step " << i;
    EXPECT_LE(std::abs(at.x - prev.x), 1);
    EXPECT_LE(std::abs(at.y - prev.y), 1);
    prev = at;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, SlopedLines,
                         ::testing::Values(SlopedLine{{0, 0}, {100, 37}},
                                           SlopedLine{{150, 100}, {20, 60}},
                                           SlopedLine{{30, 5}, {45, 140}},
                                           SlopedLine{{190, 140}, {185, 3}}));

TEST_F(Raster, LineMovesThePositionToItsEnd) {
  Point previous{-1, -1}, now{};
  ASSERT_TRUE(move_to(dc_, 10, 20, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_EQ(previous.y, 0);
  ASSERT_TRUE(line_to(dc_, 30, 40));
  ASSERT_TRUE(current_position(dc_, &now));
  EXPECT_EQ(now.x, 30);
  EXPECT_EQ(now.y, 40);
  // The next line starts where the last ended, and draws that point.
  ASSERT_TRUE(line_to(dc_, 50, 40));
  EXPECT_EQ(px(30, 40), kBlack);
  EXPECT_EQ(px(49, 40), kBlack);
  EXPECT_EQ(px(50, 40), kWhite);
}

TEST_F(Raster, LineUsesThePenColourAndWidthZeroIsOnePixel) {
  pen(PenStyle::Solid, 0, kRed);
  line(10, 10, 20, 10);
  EXPECT_EQ(px(15, 10), kRed);
  EXPECT_EQ(px(15, 9), kWhite);
  EXPECT_EQ(px(15, 11), kWhite);
}

TEST_F(Raster, WideLineIsCentredOnTheIdealLine) {
  pen(PenStyle::Solid, 5, kBlack);
  line(40, 50, 120, 50);
  for (int y = 45; y <= 55; ++y) EXPECT_EQ(px(80, y), (y >= 48 && y <= 52) ? kBlack : kWhite) << y;
  // Nothing lies farther from the segment than half the width (plus the
  // rounding of a pixel).
  for (const Point& p : drawn()) {
    const double cx = std::min(std::max(p.x, 40), 119);
    EXPECT_LE(std::hypot(p.x - cx, p.y - 50.0), 2.5 + 0.5) << p.x << "," << p.y;
  }
}

// ---------------------------------------------------------------------------
// Rectangles

struct Frame {
  PenStyle style;
  int width;
  Rect corners;   // as passed; may be reversed
  Rect box;       // the normalised box
  int grow;       // how far the outline reaches outside the box
  int thickness;  // the outline's thickness
};

class Frames : public Raster, public ::testing::WithParamInterface<Frame> {};

TEST_P(Frames, OutlineCoversExactlyItsRingAndLeavesTheInsideWithTheNullBrush) {
  const Frame& c = GetParam();
  hollow();
  pen(c.style, c.width);
  ASSERT_TRUE(rectangle(dc_, c.corners.left, c.corners.top, c.corners.right, c.corners.bottom));
  const Rect outer{c.box.left - c.grow, c.box.top - c.grow, c.box.right + c.grow,
                   c.box.bottom + c.grow};
  const Rect inner{outer.left + c.thickness, outer.top + c.thickness, outer.right - c.thickness,
                   outer.bottom - c.thickness};
  auto in = [](const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  };
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(px(x, y), in(outer, x, y) && !in(inner, x, y) ? kBlack : kWhite) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Frames,
    ::testing::Values(Frame{PenStyle::InsideFrame, 1, {20, 30, 60, 50}, {20, 30, 60, 50}, 0, 1},
                      Frame{PenStyle::InsideFrame, 0, {20, 30, 60, 50}, {20, 30, 60, 50}, 0, 1},
                      Frame{PenStyle::InsideFrame, 5, {20, 30, 60, 50}, {20, 30, 60, 50}, 0, 5},
                      Frame{PenStyle::InsideFrame, 3, {60, 50, 20, 30}, {20, 30, 60, 50}, 0, 3},
                      Frame{PenStyle::Solid, 1, {20, 50, 60, 30}, {20, 30, 60, 50}, 0, 1},
                      // a wider solid pen is centred on the box edge
                      Frame{PenStyle::Solid, 5, {20, 30, 60, 50}, {20, 30, 60, 50}, 2, 5}));

TEST_F(Raster, InsideFrameWiderThanHalfTheBoxFillsIt) {
  hollow();
  pen(PenStyle::InsideFrame, 8);
  ASSERT_TRUE(rectangle(dc_, 10, 10, 20, 40));
  EXPECT_EQ(drawn().size(), 10u * 30u);
  EXPECT_EQ(px(15, 25), kBlack);
}

TEST_F(Raster, FilledRectangleHasItsOutlineOnTopOfTheFill) {
  brush(kRed);
  pen(PenStyle::InsideFrame, 2, kBlack);
  ASSERT_TRUE(rectangle(dc_, 30, 20, 70, 60));
  for (int y = 18; y < 62; ++y) {
    for (int x = 28; x < 72; ++x) {
      const bool box = x >= 30 && x < 70 && y >= 20 && y < 60;
      const bool inner = x >= 32 && x < 68 && y >= 22 && y < 58;
      ASSERT_EQ(px(x, y), !box ? kWhite : inner ? kRed : kBlack) << x << "," << y;
    }
  }
}

// With outline and inside in one colour the shape is one solid box: the box
// itself for an inside-frame pen, the box grown by half the width for a wide
// solid pen (as its outline alone would cover).
TEST_F(Raster, FilledRectangleInTheOutlinesColourIsOneSolidBox) {
  struct Case {
    PenStyle style;
    int width;
    int grow;
  };
  for (const Case c : {Case{PenStyle::InsideFrame, 10, 0}, Case{PenStyle::Solid, 5, 2}}) {
    surface_.fill_rect(Rect{0, 0, kWidth, kHeight}, kWhite);
    brush(kBlack);
    pen(c.style, c.width, kBlack);
    ASSERT_TRUE(rectangle(dc_, 30, 20, 70, 60));
    for (int y = 10; y < 70; ++y) {
      for (int x = 20; x < 80; ++x) {
        const bool in = x >= 30 - c.grow && x < 70 + c.grow && y >= 20 - c.grow && y < 60 + c.grow;
        ASSERT_EQ(px(x, y), in ? kBlack : kWhite) << x << "," << y << " width " << c.width;
      }
    }
  }
}

TEST_F(Raster, EmptyBoxDrawsNothing) {
  brush(kRed);
  ASSERT_TRUE(rectangle(dc_, 40, 40, 40, 60));
  ASSERT_TRUE(ellipse(dc_, 40, 40, 70, 40));
  EXPECT_TRUE(drawn().empty());
}

// ---------------------------------------------------------------------------
// Ellipses

class Circles : public Raster, public ::testing::WithParamInterface<int> {};

// Circle(100, 100, 10) in the framework's terms.
TEST_P(Circles, StaysInsideItsBoxTouchesEachSideAndIsRound) {
  const int w = GetParam();
  hollow();
  pen(PenStyle::InsideFrame, w);
  ASSERT_TRUE(ellipse(dc_, 90, 90, 110, 110));
  const std::vector<Point> pts = drawn();
  ASSERT_FALSE(pts.empty());
  int min_x = 1000, max_x = -1, min_y = 1000, max_y = -1;
  const int t = std::max(w, 1);
  for (const Point& p : pts) {
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
    // Round: every pixel centre lies in the ring between radius 10 - t and 10
    // (give or take the pixel grid).
    const double d = std::hypot(p.x + 0.5 - 100, p.y + 0.5 - 100);
    EXPECT_LE(d, 10.0) << p.x << "," << p.y;
    EXPECT_GE(d, 10.0 - t - 1.0) << p.x << "," << p.y;
    // Mirror images across both axes of the box are drawn too.
    EXPECT_EQ(px(199 - p.x, p.y), kBlack);
    EXPECT_EQ(px(p.x, 199 - p.y), kBlack);
  }
  EXPECT_EQ(min_x, 90);
  EXPECT_EQ(max_x, 109);
  EXPECT_EQ(min_y, 90);
  EXPECT_EQ(max_y, 109);
  // The null brush leaves the middle alone.
  EXPECT_EQ(px(100, 100), kWhite);
  // Closed: walking outward from the centre in any direction meets the outline.
  for (int k = 0; k < 72; ++k) {
    const double a = k * 3.14159265358979 / 36;
    bool hit = false;
    for (double r = 0; r <= 10.5 && !hit; r += 0.25) {
      const int x = static_cast<int>(std::floor(100 + r * std::cos(a)));
      const int y = static_cast<int>(std::floor(100 + r * std::sin(a)));
      hit = px(x, y) == kBlack;
    }
    EXPECT_TRUE(hit) << "angle step " << k;
  }
  // The outline is t pixels thick where it crosses the middle row.
  for (int x = 90; x < 90 + t; ++x) EXPECT_EQ(px(x, 100), kBlack) << x;
  EXPECT_EQ(px(90 + t, 100), kWhite);
}

INSTANTIATE_TEST_SUITE_P(Widths, Circles, ::testing::Values(1, 5));

TEST_F(Raster, FilledEllipseFillsTheInsideOnlyAndOutlinesOnTop) {
  brush(kRed);
  pen(PenStyle::InsideFrame, 1, kBlack);
  ASSERT_TRUE(ellipse(dc_, 40, 20, 120, 60));  // wider than tall
  EXPECT_EQ(px(80, 40), kRed);
  EXPECT_EQ(px(40, 40), kBlack);
  EXPECT_EQ(px(119, 40), kBlack);
  EXPECT_EQ(px(80, 20), kBlack);
  EXPECT_EQ(px(80, 59), kBlack);
  EXPECT_EQ(px(41, 40), kRed);
  EXPECT_EQ(px(40, 20), kWhite);  // corners of the box lie outside
  EXPECT_EQ(px(119, 59), kWhite);
  EXPECT_EQ(px(39, 40), kWhite);
  EXPECT_EQ(px(120, 40), kWhite);
}

// ---------------------------------------------------------------------------
// Flood fill

TEST_F(Raster, SurfaceFillStopsAtTheOutlineAndLeavesIt) {
  hollow();
  ASSERT_TRUE(rectangle(dc_, 10, 10, 90, 70));
  // Teeth from the top and the bottom make the inside a winding path.
  for (int x = 20; x < 90; x += 10) {
    if ((x / 10) % 2)
      line(x, 11, x, 60);
    else
      line(x, 69, x, 20);
  }
  const std::vector<Point> outline = drawn();
  brush(kRed);
  ASSERT_TRUE(flood_fill(dc_, 15, 40, px(15, 40), FloodMode::Surface));
  for (const Point& p : outline) ASSERT_EQ(px(p.x, p.y), kBlack);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x > 10 && x < 89 && y > 10 && y < 69;
      if (px(x, y) == kBlack) continue;
      ASSERT_EQ(px(x, y), inside ? kRed : kWhite) << x << "," << y;
    }
  }
}

TEST_F(Raster, SurfaceFillIsFourConnected) {
  // A diagonal line separates two white areas: a 4-connected fill does not
  // leak through its corners.
  line(0, 0, 150, 150);
  brush(kRed);
  ASSERT_TRUE(flood_fill(dc_, 100, 10, kWhite, FloodMode::Surface));
  EXPECT_EQ(px(10, 100), kWhite);
  EXPECT_EQ(px(199, 0), kRed);
  EXPECT_EQ(px(51, 50), kRed);
  EXPECT_EQ(px(50, 51), kWhite);
}

TEST_F(Raster, BorderFillCrossesOtherColoursUpToTheBorder) {
  hollow();
  ASSERT_TRUE(rectangle(dc_, 10, 10, 50, 50));
  pen(PenStyle::Solid, 1, kGreen);
  line(20, 20, 40, 20);  // inside, not a border
  line(30, 0, 30, 10);   // outside
  brush(kRed);
  ASSERT_TRUE(flood_fill(dc_, 25, 30, kBlack, FloodMode::Border));
  EXPECT_EQ(px(25, 20), kRed);
  EXPECT_EQ(px(11, 11), kRed);
  EXPECT_EQ(px(48, 48), kRed);
  EXPECT_EQ(px(10, 30), kBlack);
  EXPECT_EQ(px(30, 5), kGreen);
  EXPECT_EQ(px(5, 5), kWhite);
  // Starting on the border colour fills nothing.
  EXPECT_FALSE(flood_fill(dc_, 10, 30, kBlack, FloodMode::Border));
}

TEST_F(Raster, FillThatNothingStopsCoversALargeSurfaceWithoutRecursing) {
  surface_.resize(1500, 1200, kWhite);
  close_device_context(dc_);
  dc_ = open_device_context(&surface_, Rect{0, 0, 1500, 1200});
  // A comb with 1-pixel gaps: hundreds of thousands of turns for a naive fill.
  for (int x = 1; x < 1500; x += 2) {
    if ((x / 2) % 2)
      line(x, 0, x, 1199);
    else
      line(x, 1, x, 1200);
  }
  brush(kRed);
  ASSERT_TRUE(flood_fill(dc_, 0, 0, kWhite, FloodMode::Surface));
  for (int y = 0; y < 1200; ++y)
    for (int x = 0; x < 1500; ++x) ASSERT_NE(surface_.at(x, y), kWhite) << x << "," << y;
}

TEST_F(Raster, FillOutsideTheClipOrWithTheNullBrushDoesNothing) {
  open(Rect{50, 50, 100, 100});
  brush(kRed);
  EXPECT_FALSE(flood_fill(dc_, 10, 10, kWhite, FloodMode::Surface));
  EXPECT_FALSE(flood_fill(dc_, 100, 60, kWhite, FloodMode::Surface));
  // A surface fill of a colour the point does not have finds no area.
  EXPECT_FALSE(flood_fill(dc_, 60, 60, kGreen, FloodMode::Surface));
  EXPECT_TRUE(drawn().empty());
  hollow();
  EXPECT_FALSE(flood_fill(dc_, 60, 60, kWhite, FloodMode::Surface));
  EXPECT_TRUE(drawn().empty());
}

TEST_F(Raster, FillStaysInsideTheClip) {
  open(Rect{50, 50, 100, 100});
  brush(kRed);
  ASSERT_TRUE(flood_fill(dc_, 60, 60, kWhite, FloodMode::Surface));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      ASSERT_EQ(px(x, y), (x >= 50 && x < 100 && y >= 50 && y < 100) ? kRed : kWhite);
}

// ---------------------------------------------------------------------------
// Pixels and clipping

TEST_F(Raster, PixelsReadAndWriteOnlyInsideTheClip) {
  open(Rect{50, 50, 100, 100});
  EXPECT_EQ(get_pixel(dc_, 60, 60), 0xFFFFFFu);
  EXPECT_EQ(set_pixel(dc_, 60, 61, 0xAB0000FFu), kRed);  // the top byte is ignored
  EXPECT_EQ(get_pixel(dc_, 60, 61), kRed);
  EXPECT_EQ(px(60, 61), kRed);
  struct {
    int x, y;
  } outside[] = {{49, 60}, {100, 60}, {60, 49}, {60, 100}, {-1, -1}, {5000, 5000}};
  for (auto p : outside) {
    EXPECT_EQ(get_pixel(dc_, p.x, p.y), kNoColour) << p.x << "," << p.y;
    EXPECT_EQ(set_pixel(dc_, p.x, p.y, kRed), kNoColour) << p.x << "," << p.y;
  }
  EXPECT_EQ(drawn().size(), 1u);
}

TEST_F(Raster, DrawingIsClippedToThePaintedArea) {
  open(Rect{50, 40, 100, 90});
  brush(kRed);
  ASSERT_TRUE(rectangle(dc_, -1000, -1000, 1000, 1000));
  pen(PenStyle::Solid, 7, kGreen);
  line(-30000, 65, 30000, 65);
  EXPECT_EQ(px(75, 65), kGreen);
  EXPECT_EQ(px(75, 50), kRed);
  ASSERT_TRUE(ellipse(dc_, 0, 0, 199, 149));
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool clip = x >= 50 && x < 100 && y >= 40 && y < 90;
      if (!clip) {
        ASSERT_EQ(px(x, y), kWhite) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(px(75, 60), kRed);  // the ellipse's inside
}

TEST_F(Raster, ExtremeCoordinatesAreSafe) {
  pen(PenStyle::Solid, 3);
  line(-2147483647, -2147483647, 2147483647, 2147483647);
  EXPECT_EQ(px(100, 100), kBlack);
  brush(kRed);
  ASSERT_TRUE(rectangle(dc_, -2147483647 - 1, 0, 2147483647, 10));
  EXPECT_EQ(px(100, 1), kBlack);  // the 3-pixel top edge: rows -1 .. 1
  EXPECT_EQ(px(100, 5), kRed);
  EXPECT_EQ(px(100, 8), kBlack);  // the bottom edge: rows 8 .. 10
  ASSERT_TRUE(ellipse(dc_, -2147483647 - 1, -2147483647 - 1, 2147483647, 2147483647));
  EXPECT_EQ(px(100, 75), kRed);  // deep inside the huge ellipse
}

TEST_F(Raster, BadHandlesFailWithoutDrawing) {
  const Handle pen_handle = stock_object(Stock::BlackPen);
  Point p;
  EXPECT_FALSE(move_to(pen_handle, 1, 1, &p));
  EXPECT_FALSE(line_to(0, 5, 5));
  EXPECT_FALSE(current_position(pen_handle, &p));
  EXPECT_FALSE(rectangle(pen_handle, 0, 0, 10, 10));
  EXPECT_FALSE(ellipse(0, 0, 0, 10, 10));
  EXPECT_FALSE(flood_fill(0, 5, 5, kWhite, FloodMode::Surface));
  EXPECT_EQ(set_pixel(0, 5, 5, kRed), kNoColour);
  EXPECT_EQ(get_pixel(pen_handle, 5, 5), kNoColour);
  EXPECT_TRUE(drawn().empty());
}

// ---------------------------------------------------------------------------
// Trace

TEST_F(Raster, DrawingCallsAreTracedOnlyWhenTracingIsOn) {
  trace_start_paint();
  ASSERT_TRUE(rectangle(dc_, 1, 2, 3, 4));
  EXPECT_TRUE(paint_trace().empty());
  set_tracing(true);
  move_to(dc_, 5, 6, nullptr);
  line_to(dc_, 370, 50);
  rectangle(dc_, 491, 371, 570, 410);
  ellipse(dc_, 90, 90, 110, 110);
  flood_fill(dc_, 7, 8, 0x12FF8040u, FloodMode::Surface);
  set_pixel(dc_, 9, 10, 0x0000FF);
  get_pixel(dc_, 11, 12);
  set_tracing(false);
  // clang-format off
  const std::vector<std::string> expected = {
      "move_to 5 6",        "line_to 370 50",           "rectangle 491 371 570 410",
      "ellipse 90 90 110 110", "flood_fill 7 8 0xFF8040 1", "set_pixel 9 10 0x0000FF",
      "get_pixel 11 12"};
  // clang-format on
  EXPECT_EQ(paint_trace(), expected);
  trace_start_paint();
}

}  // namespace
}  // namespace plat
