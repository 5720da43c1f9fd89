// The erase at the start of a paint is done by the first call that needs the
// pixels, skipping what that call covers. Whatever the first call is, the
// result must be exactly that of erasing first and drawing after.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "platform/headless/headless.h"
#include "platform/objects.h"
#include "platform/platform.h"
#include "platform/surface.h"

namespace plat {
namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 150;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kBlack = 0x000000;
constexpr Colour kGray = 0x808080;
constexpr Colour kRed = 0x0000FF;
const Rect kArea{10, 12, 190, 140};  // the painted area; the rest keeps its pixels

// A different colour at nearly every pixel, so a pixel the erase missed shows.
void fill_with_pattern(Surface& s) {
  s.width = kWidth;
  s.height = kHeight;
  s.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      s.at(x, y) = static_cast<Colour>(x * 7919 + y * 104729) & 0xFFFFFF;
}

// Objects made for one drawing and deleted with it.
struct Objects {
  Handle dc;
  std::vector<Handle> made;
  void use(Handle h) {
    made.push_back(h);
    select_object(dc, h);
  }
  ~Objects() {
    select_object(dc, stock_object(Stock::BlackPen));
    select_object(dc, stock_object(Stock::WhiteBrush));
    select_object(dc, stock_object(Stock::SystemFont));
    for (Handle h : made) delete_object(h);
  }
};

struct FirstCall {
  std::string name;
  std::function<void(Objects&)> draw;
};

void PrintTo(const FirstCall& call, std::ostream* os) { *os << call.name; }

void solid(Objects& o, int width, Colour pen, Colour brush) {
  o.use(create_pen(PenStyle::Solid, width, pen));
  o.use(create_solid_brush(brush));
}

// clang-format off
const FirstCall kFirstCalls[] = {
    {"filled_box_one_colour_partly_outside",
     [](Objects& o) { solid(o, 1, kBlack, kBlack); rectangle(o.dc, 0, 0, 120, 90); }},
    {"filled_box_other_outline",
     [](Objects& o) { solid(o, 6, kGray, kBlack); rectangle(o.dc, 30, 40, 150, 120); }},
    {"filled_box_all_outline",
     [](Objects& o) { solid(o, 40, kGray, kBlack); rectangle(o.dc, 50, 50, 70, 70); }},
    {"filled_box_outside_the_area",
     [](Objects& o) { solid(o, 1, kRed, kRed); rectangle(o.dc, 0, 0, 8, 8); }},
    {"filled_box_over_the_whole_area",
     [](Objects& o) { solid(o, 1, kRed, kRed); rectangle(o.dc, -5, -5, 400, 400); }},
    {"hollow_box",
     [](Objects& o) {
       o.use(create_pen(PenStyle::Solid, 3, kRed));
       select_object(o.dc, stock_object(Stock::NullBrush));
       rectangle(o.dc, 20, 20, 100, 100);
     }},
    {"filled_ellipse",
     [](Objects& o) { solid(o, 2, kRed, kGray); ellipse(o.dc, 20, 20, 150, 120); }},
    {"line", [](Objects& o) { o.use(create_pen(PenStyle::Solid, 5, kRed)); move_to(o.dc, 0, 0, nullptr); line_to(o.dc, 199, 149); }},
    {"text",
     [](Objects& o) {
       FontRequest r;
       r.height = 40;
       r.face = "Arial";
       o.use(create_font(r));
       set_text_colour(o.dc, kRed);
       text_out(o.dc, 5, 100, "Kestrate", 8);
     }},
    {"pixel_set", [](Objects& o) { set_pixel(o.dc, 60, 60, kRed); }},
    {"pixel_read_then_set",
     [](Objects& o) {
       EXPECT_EQ(get_pixel(o.dc, 60, 60), kWhite);  // the erase is seen by reads
       set_pixel(o.dc, 61, 60, get_pixel(o.dc, 60, 60) ^ kRed);
     }},
    {"surface_fill",
     [](Objects& o) {
       o.use(create_solid_brush(kRed));
       flood_fill(o.dc, 100, 100, kWhite, FloodMode::Surface);
     }},
    {"nothing", [](Objects&) {}},
};
// clang-format on

// The call, then more drawing on top, on a dc clipped to the painted area.
void draw(Surface& s, const FirstCall& first) {
  const Handle dc = open_device_context(&s, kArea);
  ASSERT_NE(dc, 0);
  {
    Objects o{dc, {}};
    first.draw(o);
  }
  {
    Objects o{dc, {}};
    solid(o, 2, kBlack, kGray);
    rectangle(o.dc, 140, 20, 180, 60);
  }
  close_device_context(dc);
  s.settle();  // as the end of a paint does
}

class DeferredErase : public ::testing::TestWithParam<FirstCall> {};

TEST_P(DeferredErase, GivesTheSamePixelsAsErasingFirst) {
  Surface eager, deferred;
  fill_with_pattern(eager);
  fill_with_pattern(deferred);
  eager.fill_rect(kArea, kWhite);
  deferred.defer_fill(kArea, kWhite);
  EXPECT_TRUE(deferred.fill_pending());
  draw(eager, GetParam());
  draw(deferred, GetParam());
  EXPECT_FALSE(deferred.fill_pending());
  int differing = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (eager.at(x, y) != deferred.at(x, y) && ++differing <= 5)
        ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << deferred.at(x, y)
                      << " where erasing first gives " << eager.at(x, y);
  EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(FirstCalls, DeferredErase, ::testing::ValuesIn(kFirstCalls),
                         [](const auto& test) { return test.param.name; });

TEST(DeferredEraseState, ASecondDeferredFillOrAResizeDoesTheFirst) {
  Surface s;
  fill_with_pattern(s);
  s.defer_fill(Rect{0, 0, 50, 50}, kRed);
  s.defer_fill(Rect{100, 100, 120, 120}, kWhite);
  EXPECT_EQ(s.at(49, 49), kRed);
  EXPECT_NE(s.at(110, 110), kWhite);  // still waiting
  s.resize(kWidth + 10, kHeight, kBlack);
  EXPECT_FALSE(s.fill_pending());
  EXPECT_EQ(s.at(110, 110), kWhite);
  EXPECT_EQ(s.at(kWidth + 5, 10), kBlack);
}

// The same seen from outside a paint's drawing calls: a window whose paint
// runs `g_between` between begin_paint and end_paint and nothing else.
std::function<void(Handle dc)> g_between;

std::int32_t bare_procedure(Handle window, std::uint16_t message, std::uint16_t wparam,
                            std::int32_t lparam) {
  if (message != kMsgPaint) return default_window_proc(window, message, wparam, lparam);
  PaintInfo paint;
  const Handle dc = begin_paint(window, &paint);
  if (g_between) g_between(dc);
  end_paint(window, &paint);
  return 0;
}

class DeferredEraseInAWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::reset(320, 240);
    WindowClass wc;
    wc.procedure = &bare_procedure;
    wc.background = stock_object(Stock::WhiteBrush);
    wc.name = "Bare";
    ASSERT_TRUE(register_class(wc));
    window_ = create_window("Bare", "bare", kStyleOverlapped, 0, 0, 320, 240, 1);
    ASSERT_NE(window_, 0);
    show_window(window_, kShowNormal);
    headless::set_present_handler([this](const Surface& s) { shown_.push_back(s.at(20, 20)); });
  }
  void TearDown() override {
    g_between = nullptr;
    headless::reset();
  }

  // A paint with erase that does `between`, after one that left (20, 20) black.
  void paint_after_black(std::function<void(Handle)> between) {
    g_between = [](Handle dc) { set_pixel(dc, 20, 20, kBlack); };
    invalidate_client(window_, true);
    update_window(window_);
    ASSERT_EQ(headless::pixel(20, 20), kBlack);
    shown_.clear();
    g_between = std::move(between);
    invalidate_client(window_, true);
    update_window(window_);
  }

  Handle window_ = 0;
  std::vector<Colour> shown_;
};

TEST_F(DeferredEraseInAWindow, APaintThatDrawsNothingShowsTheErase) {
  paint_after_black(nullptr);
  EXPECT_EQ(shown_, std::vector<Colour>{kWhite});
  EXPECT_EQ(headless::pixel(20, 20), kWhite);
}

TEST_F(DeferredEraseInAWindow, APauseBeforeAnyDrawingShowsTheErase) {
  paint_after_black([](Handle) { counted_pause(10); });
  EXPECT_EQ(shown_, (std::vector<Colour>{kWhite, kWhite}));
}

TEST_F(DeferredEraseInAWindow, TheSurfaceReadDuringThePaintShowsTheErase) {
  Colour read = kBlack;
  paint_after_black([&read](Handle) { read = headless::pixel(20, 20); });
  EXPECT_EQ(read, kWhite);
}

}  // namespace
}  // namespace plat
