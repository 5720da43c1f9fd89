// The drawing state and the shape primitives: what the setters store, the
// pixels each shape leaves, and the pens and brushes each call makes and
// gives back.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "platform/trace.h"
#include "tests/gui/recording_app.h"

namespace {

namespace app = recording_app;
namespace hl = plat::headless;

constexpr plat::Colour kWhite = 0xFFFFFF;

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { app::reset(640, 480); }
};

TEST_F(DrawingTest, ColourSettersSplitTheValueOrStoreTheComponentsUnchanged) {
  using Field = std::int16_t MyGuiWindow::*;
  struct Case {
    const char* name;
    std::function<void()> set;
    Field red, green, blue;
    int r, g, b;
  };
  const Field pen[] = {&MyGuiWindow::RedVal, &MyGuiWindow::GreenVal, &MyGuiWindow::BlueVal};
  const Field fill[] = {&MyGuiWindow::RedFillVal, &MyGuiWindow::GreenFillVal,
                        &MyGuiWindow::BlueFillVal};
  const Field text[] = {&MyGuiWindow::RedTextVal, &MyGuiWindow::GreenTextVal,
                        &MyGuiWindow::BlueTextVal};
  // clang-format off
  const Case cases[] = {
      {"pen RED", []() { SetColor(RED); }, pen[0], pen[1], pen[2], 255, 0, 0},
      {"pen BLUE", []() { SetColor(BLUE); }, pen[0], pen[1], pen[2], 0, 0, 255},
      {"pen top byte ignored", []() { SetColor(0xAB0080FFul); }, pen[0], pen[1], pen[2], 255, 128, 0},
      {"pen components", []() { SetColor(300, -1, 256); }, pen[0], pen[1], pen[2], 300, -1, 256},
      {"fill VIOLET", []() { SetFillColor(VIOLET); }, fill[0], fill[1], fill[2], 128, 0, 255},
      {"fill top byte ignored", []() { SetFillColor(0xFF808080ul); }, fill[0], fill[1], fill[2], 128, 128, 128},
      {"fill components", []() { SetFillColor(-7, 1000, 3); }, fill[0], fill[1], fill[2], -7, 1000, 3},
      {"text YELLOW", []() { SetTextColor(YELLOW); }, text[0], text[1], text[2], 255, 255, 0},
      {"text top byte ignored", []() { SetTextColor(0x01FF0000ul); }, text[0], text[1], text[2], 0, 0, 255},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui_out = MyGuiWindow();
    c.set();
    EXPECT_EQ(gui_out.*c.red, c.r);
    EXPECT_EQ(gui_out.*c.green, c.g);
    EXPECT_EQ(gui_out.*c.blue, c.b);
  }
}

// Only the low 8 bits of each stored component reach the platform.
TEST_F(DrawingTest, StoredComponentsDrawFromTheirLowEightBits) {
  const plat::Surface s = app::paint_once([]() {
    SetColor(300, -1, 256);
    Line(10, 20, 30, 20);
    SetColor(BLACK);
    SetFillColor(256 + 7, 512 + 2, -256 + 1);
    FilledRectangle(40, 40, 60, 60);
  });
  EXPECT_EQ(s.at(10, 20), 0x00FF2Cu);  // (44, 255, 0)
  EXPECT_EQ(s.at(29, 20), 0x00FF2Cu);
  EXPECT_EQ(s.at(30, 20), kWhite);  // a line leaves out its end
  EXPECT_EQ(s.at(50, 50), 0x010207u);
}

TEST_F(DrawingTest, LineLeavesTheDrawingPositionAtItsEnd) {
  int x = -1, y = -1;
  app::paint_once([&]() {
    Line(10, 20, 30, 40);
    x = wherex();
    y = wherey();
  });
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 40);
}

// Circle(100, 100, 10) stays in the box 90..109 however thick its pen.
TEST_F(DrawingTest, CircleStaysInsideItsBoxAndLeavesItsInside) {
  for (int thickness : {0, 1, 5}) {
    SCOPED_TRACE(thickness);
    app::reset(640, 480);
    const plat::Surface s = app::paint_once([thickness]() {
      SetThickness(thickness);
      Circle(100, 100, 10);
    });
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        if (s.at(x, y) == kWhite) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    EXPECT_EQ(left, 90);
    EXPECT_EQ(right, 109);
    EXPECT_EQ(top, 90);
    EXPECT_EQ(bottom, 109);
    EXPECT_EQ(s.at(100, 100), kWhite);
  }
}

// Outlines drawn after a filled shape leave what lies inside them as it was.
TEST_F(DrawingTest, FilledShapesFillAndLaterOutlinesStayHollow) {
  const plat::Surface s = app::paint_once([]() {
    SetColor(BLUE);
    SetFillColor(GREEN);
    FilledRectangle(10, 10, 50, 50);
    Rectangle(20, 20, 40, 40);
    FilledCircle(200, 100, 20);
    Circle(200, 100, 10);
  });
  struct Probe {
    int x, y;
    plat::Colour colour;
  };
  // clang-format off
  const Probe probes[] = {
      {12, 12, GREEN}, {10, 10, BLUE}, {49, 49, BLUE}, {50, 50, kWhite},      // filled rectangle
      {30, 30, GREEN}, {20, 20, BLUE}, {39, 39, BLUE}, {40, 40, GREEN},       // outline inside it
      {185, 100, GREEN}, {180, 100, BLUE}, {179, 100, kWhite}, {220, 100, kWhite},  // filled circle
      {200, 100, GREEN}, {190, 100, BLUE},                                    // outline inside it
  };
  // clang-format on
  for (const Probe& p : probes) {
    EXPECT_EQ(s.at(p.x, p.y), p.colour) << "at (" << p.x << ", " << p.y << ")";
  }
}

// A surface fill recolours the pixels connected to the seed that have its
// colour: inside an outline it stops at the outline, started on the outline
// it recolours the outline only, and started outside the surface it does nothing.
TEST_F(DrawingTest, FloodFillRecoloursTheSeedsColourRegion) {
  struct Case {
    const char* name;
    int x, y;
    plat::Colour inside, outline, outside;
  };
  const Case cases[] = {
      {"inside", 40, 40, RED, BLACK, kWhite},
      {"on the outline", 20, 40, kWhite, RED, kWhite},
      {"outside the surface", -5, -5, kWhite, BLACK, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    const plat::Surface s = app::paint_once([&c]() {
      Rectangle(20, 20, 60, 60);
      SetFillColor(RED);
      FloodFill(c.x, c.y);
    });
    EXPECT_EQ(s.at(40, 40), c.inside);
    EXPECT_EQ(s.at(21, 58), c.inside);
    EXPECT_EQ(s.at(20, 20), c.outline);
    EXPECT_EQ(s.at(59, 40), c.outline);
    EXPECT_EQ(s.at(10, 10), c.outside);
    EXPECT_EQ(s.at(70, 40), c.outside);
  }
}

TEST_F(DrawingTest, SetPixelAndGetPixel) {
  std::vector<int> answers;
  const plat::Surface s = app::paint_once([&]() {
    SetColor(GREEN);
    SetPixel(5, 5);
    SetColor(254, 255, 255);
    SetPixel(6, 5);
    answers = {GetPixel(5, 5), GetPixel(6, 5), GetPixel(7, 5), GetPixel(-1, -1), GetPixel(5000, 5)};
  });
  EXPECT_EQ(s.at(5, 5), GREEN);
  EXPECT_EQ(s.at(6, 5), 0xFFFFFEu);
  // Green, almost white, white, outside, outside.
  EXPECT_EQ(answers, (std::vector<int>{1, 1, 0, 1, 1}));
}

TEST_F(DrawingTest, GetMaxXAndGetMaxYAreTheScreenSize) {
  const int sizes[][2] = {{640, 480}, {1280, 1024}};
  for (const auto& size : sizes) {
    app::reset(size[0], size[1]);
    int in_paint_x = 0, in_paint_y = 0;
    app::paint_once([&]() {
      in_paint_x = GetMaxX();
      in_paint_y = GetMaxY();
    });
    EXPECT_EQ(in_paint_x, size[0]);
    EXPECT_EQ(in_paint_y, size[1]);
    EXPECT_EQ(GetMaxX(), size[0]);
    EXPECT_EQ(GetMaxY(), size[1]);
  }
}

// Every shape makes its own pen and brush from the state, selects them,
// draws, and gives the surface back its previous objects before deleting
// its own, in this order.
TEST_F(DrawingTest, EachShapeCreatesSelectsRestoresAndDeletesItsObjects) {
  const std::string black_pen = std::to_string(plat::stock_object(plat::Stock::BlackPen));
  const std::string null_brush = std::to_string(plat::stock_object(plat::Stock::NullBrush));
  struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<std::string> pattern;
  };
  // clang-format off
  const Case cases[] = {
      {"Line", []() { Line(1, 2, 3, 4); },
       {"create_pen 0 3 0x0000FF", "select_object {dc} {pen}", "move_to 1 2", "line_to 3 4",
        "select_object {dc} {black_pen}", "delete_object {pen}"}},
      {"Rectangle", []() { Rectangle(1, 2, 30, 40); },
       {"create_pen 1 3 0x0000FF", "select_object {dc} {pen}", "rectangle 1 2 30 40",
        "select_object {dc} {black_pen}", "delete_object {pen}"}},
      {"Circle", []() { Circle(50, 60, 7); },
       {"create_pen 1 3 0x0000FF", "select_object {dc} {pen}", "ellipse 43 53 57 67",
        "select_object {dc} {black_pen}", "delete_object {pen}"}},
      {"FilledRectangle", []() { FilledRectangle(1, 2, 30, 40); },
       {"create_pen 1 3 0x0000FF", "select_object {dc} {pen}", "create_solid_brush 0x00FF00",
        "select_object {dc} {brush}", "rectangle 1 2 30 40", "select_object {dc} {null_brush}",
        "delete_object {brush}", "select_object {dc} {black_pen}", "delete_object {pen}"}},
      {"FilledCircle", []() { FilledCircle(50, 60, 7); },
       {"create_pen 1 3 0x0000FF", "select_object {dc} {pen}", "create_solid_brush 0x00FF00",
        "select_object {dc} {brush}", "ellipse 43 53 57 67", "select_object {dc} {null_brush}",
        "delete_object {brush}", "select_object {dc} {black_pen}", "delete_object {pen}"}},
      {"FloodFill", []() { FloodFill(5, 6); },
       {"create_solid_brush 0x00FF00", "select_object {dc} {brush}", "get_pixel 5 6",
        "flood_fill 5 6 0xFFFFFF 1", "select_object {dc} {null_brush}", "delete_object {brush}"}},
      {"SetPixel", []() { SetPixel(7, 8); }, {"set_pixel 7 8 0x0000FF"}},
      {"GetPixel", []() { GetPixel(7, 8); }, {"get_pixel 7 8"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    plat::set_tracing(true);
    std::vector<std::string> lines;
    std::string dc;
    app::paint_once([&]() {
      SetColor(RED);
      SetFillColor(GREEN);
      SetThickness(3);
      dc = std::to_string(gui_out._hdc);
      lines = app::trace_of(c.draw);
    });
    EXPECT_EQ(app::trace_mismatch(
                  lines, c.pattern,
                  {{"{dc}", dc}, {"{black_pen}", black_pen}, {"{null_brush}", null_brush}}),
              "");
  }
}

// Outside a paint pass there is no surface to draw on: before the first paint
// the calls do nothing, and between paints they leave the window's pixels alone.
TEST_F(DrawingTest, DrawingOutsideAPaintDoesNothing) {
  const auto draw_everything = []() {
    SetColor(RED);
    SetFillColor(GREEN);
    Line(0, 0, 100, 100);
    Circle(50, 50, 20);
    Rectangle(5, 5, 60, 60);
    FilledCircle(50, 50, 20);
    FilledRectangle(5, 5, 60, 60);
    FloodFill(3, 3);
    SetPixel(1, 1);
    gotoxy(10, 40);
    DrawText(String("text"));
    DrawCenteredText(12);
  };

  draw_everything();  // before any window exists
  EXPECT_EQ(GetPixel(1, 1), 1);
  EXPECT_EQ(wherex(), 0);
  EXPECT_EQ(wherey(), 0);

  app::reset(640, 480);
  plat::Surface before, after;
  app::run({[&]() {
    before = hl::surface();
    draw_everything();  // between paints, with the last paint's surface released
    after = hl::surface();
  }});
  EXPECT_EQ(before.pixels, after.pixels);
  EXPECT_FALSE(before.pixels.empty());
}

}  // namespace
