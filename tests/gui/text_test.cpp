// Text output: the drawing position, the font each call asks for, the face
// names accepted, and the texts of numbers.

#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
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

// Every test starts from this reset. The "as built" row further down expects the 22-high System
// font even after other tests in the same process have chosen another, so it rests on this call.
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override { app::reset(640, 480); }
};

// The width of `text` in the font the current state asks for, measured apart
// from the framework's own call.
int width_in_current_font(const char* text) {
  // Height, family and face come from the stored state, and the other fields keep their defaults.
  // The result holds only for the state at the moment of the call, so callers measure inside a
  // painter, once size and face are set.
  plat::FontRequest request;
  request.height = gui_out.FontSize;
  request.pitch_and_family = gui_out.FontFamily | plat::kVariablePitch;
  request.face = gui_out.FontName.c_str();
  const plat::Handle font = plat::create_font(request);
  const plat::Handle old = plat::select_object(gui_out._hdc, font);
  const int width =
      plat::text_width(gui_out._hdc, text, static_cast<int>(std::string(text).size()));
  // The old font goes back first, so the device context is not left holding a deleted handle.
  plat::select_object(gui_out._hdc, old);
  plat::delete_object(font);
  return width;
}

TEST_F(TextTest, EveryPaintStartsAtTheOrigin) {
  std::vector<plat::Point> at_start;
  app::set_painter([&]() {
    // Noted before anything moves it. The first paint ends at y 44 and past x 33, so a second
    // paint carrying on from there would show in the second entry.
    at_start.push_back({wherex(), wherey()});
    gotoxy(33, 44);
    DrawText(String("moved"));
  });
  app::run({[]() { hl::post_expose(); }});
  // One paint comes from starting up and one from the posted expose. The count is checked first
  // because the loop would pass on an empty list.
  ASSERT_EQ(at_start.size(), 2u);
  for (const plat::Point& p : at_start) {
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
  }
}

// DrawText moves the position along the baseline by the text's width;
// DrawCenteredText and an empty text leave it where it was.
TEST_F(TextTest, DrawingPositionAfterText) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    bool advances;
  };
  const Case cases[] = {
      {"DrawText", []() { DrawText(String("Hello")); }, true},
      {"DrawCenteredText", []() { DrawCenteredText(String("Hello")); }, false},
      {"DrawText empty", []() { DrawText(String("")); }, false},
      {"DrawText after a size and face change",
       []() {
         SetTextSize(40);
         SetTextFont("Times New Roman");
         DrawText(String("Hello"));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    int x = -1, y = -1, width = 0;
    app::paint_once([&]() {
      gotoxy(10, 50);
      c.draw();
      x = wherex();
      y = wherey();
      // Measured after c.draw, since the last row changes size and face in there: its advance must
      // match Times New Roman at 40.
      width = width_in_current_font("Hello");
    });
    // With a width of 0, a moved and an unmoved position would look the same.
    ASSERT_GT(width, 0);
    EXPECT_EQ(x, c.advances ? 10 + width : 10);
    EXPECT_EQ(y, 50);
  }
}

TEST_F(TextTest, TextFollowsOnFromTheEndOfALine) {
  int x = -1, y = -1, width = 0;
  app::paint_once([&]() {
    Line(10, 20, 30, 40);
    // Line leaves the position at its end, (30, 40), and the text starts there with no gotoxy
    // between.
    DrawText(String("A"));
    x = wherex();
    y = wherey();
    width = width_in_current_font("A");
  });
  EXPECT_EQ(x, 30 + width);
  EXPECT_EQ(y, 40);
}

// y is the baseline: a capital stands on it and rises by at most the size.
TEST_F(TextTest, TextRisesFromItsBaseline) {
  const plat::Surface s = app::paint_once([]() {
    SetTextSize(100);
    gotoxy(1, 100);
    DrawText(String("H"));
  });
  // Both start outside the surface, so the first pixel that is not white sets them; on a blank
  // surface bottom stays -1 and the ASSERT below stops the test.
  int top = s.height, bottom = -1;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (s.at(x, y) != kWhite) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
  }
  ASSERT_GE(bottom, 0) << "nothing drawn";
  // With the baseline at 100 the lowest painted row is 99. A top from 1 to 59 then makes the H
  // between 41 and 99 rows high.
  EXPECT_EQ(bottom, 99);
  EXPECT_GT(top, 0);
  EXPECT_LT(top, 60);
}

TEST_F(TextTest, ColouredTextOnAnOpaqueWhiteCell) {
  int width = 0;
  const plat::Surface s = app::paint_once([&]() {
    SetColor(GREEN);
    SetFillColor(GREEN);
    FilledRectangle(0, 0, 300, 100);
    SetTextColor(RED);
    SetTextSize(30);
    gotoxy(20, 60);
    DrawText(String("WWW"));
    width = width_in_current_font("WWW");
  });
  int red = 0, white = 0, other = 0;
  // Samples the 15 rows just above the baseline at 60, across the text's own width. Pixels of a
  // fourth colour, such as blends at the letters' edges, go uncounted: only green ones count as
  // the background showing through.
  for (int y = 45; y < 60; ++y) {
    for (int x = 20; x < 20 + width; ++x) {
      const plat::Colour c = s.at(x, y);
      if (c == RED) {
        ++red;
      } else if (c == kWhite) {
        ++white;
      } else if (c == GREEN) {
        ++other;
      }
    }
  }
  EXPECT_GT(red, 0);
  EXPECT_GT(white, 0);
  EXPECT_EQ(other, 0) << "the cell background let the green through";
  // Inside the rectangle but left of the text: if the fill had not been drawn, the absence of
  // green above would prove nothing.
  EXPECT_EQ(s.at(10, 50), GREEN);
}

// One text call: colour, a fresh font from the state, alignment, one output
// of every character, then the previous font back and the new one deleted.
TEST_F(TextTest, EachTextCallMakesItsFontFromTheState) {
  const std::string system_font = std::to_string(plat::stock_object(plat::Stock::SystemFont));
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<void()> draw;
    std::vector<std::string> pattern;
  };
  // In create_font the number before the face is the family joined with the pitch bits: 32 gives
  // 34 for System and Arial, 16 gives 18 for Times New Roman. Even an empty text makes and deletes
  // its font.
  const Case cases[] = {
      {"as built",
       []() {},
       []() { DrawText(String("Quit")); },
       {"set_text_colour 0x000000", "create_font 22 0 0 0 400 0 0 0 0 0 0 2 34 \"System\"",
        "select_object {dc} {font}", "set_text_align 25", "text_out 0 0 \"Quit\"",
        "select_object {dc} {system_font}", "delete_object {font}"}},
      {"serif, centred",
       []() {
         SetTextFont("Times New Roman");
         SetTextSize(30);
         SetTextColor(ORANGE);
       },
       []() { DrawCenteredText(String("Red kestrates!")); },
       {"set_text_colour 0x0080FF", "create_font 30 0 0 0 400 0 0 0 0 0 0 2 18 \"Times New Roman\"",
        "select_object {dc} {font}", "set_text_align 31", "text_out 0 0 \"Red kestrates!\"",
        "select_object {dc} {system_font}", "delete_object {font}"}},
      {"stored text components, odd size",
       []() {
         SetTextFont("Arial");
         SetTextSize(-4);
         // Each component is cut to its low byte: 300 becomes 0x2C, -1 becomes 0xFF and 256
         // becomes 0. Red sits in the lowest byte, hence 0x00FF2C.
         gui_out.RedTextVal = 300;
         gui_out.GreenTextVal = -1;
         gui_out.BlueTextVal = 256;
       },
       []() { DrawText(String("")); },
       {"set_text_colour 0x00FF2C", "create_font -4 0 0 0 400 0 0 0 0 0 0 2 34 \"Arial\"",
        "select_object {dc} {font}", "set_text_align 25", "text_out 0 0 \"\"",
        "select_object {dc} {system_font}", "delete_object {font}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    plat::set_tracing(true);
    c.setup();
    std::vector<std::string> lines;
    std::string dc;
    app::paint_once([&]() {
      // Read during the paint, when the draw uses it. {font} is given no value below, as that
      // handle is made only within the traced call.
      dc = std::to_string(gui_out._hdc);
      lines = app::trace_of(c.draw);
    });
    EXPECT_EQ(app::trace_mismatch(lines, c.pattern, {{"{dc}", dc}, {"{system_font}", system_font}}),
              "");
  }
}

// Only the three names, exactly as written, change the face.
TEST_F(TextTest, SetTextFontAcceptsOnlyTheThreeExactNames) {
  struct Step {
    const char* given;
    const char* face;
    int family;
  };
  // The rows build on each other with no reset between: a refused name keeps the face and family
  // last accepted, so "arial" in the second row still gives Times New Roman. Reordering them
  // changes the expected values.
  const Step steps[] = {
      {"Times New Roman", "Times New Roman", 16},
      {"arial", "Times New Roman", 16},
      {"Arial", "Arial", 32},
      {"Times New Roman ", "Arial", 32},
      {"System", "System", 32},
      {"ARIAL", "System", 32},
      {"Courier", "System", 32},
      {"Times New Roman", "Times New Roman", 16},
      {"", "Times New Roman", 16},
      {"Arial", "Arial", 32},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.given);
    SetTextFont(String(step.given));
    EXPECT_STREQ(gui_out.FontName.c_str(), step.face);
    EXPECT_EQ(gui_out.FontFamily, step.family);
  }
}

TEST_F(TextTest, SetTextSizeStoresTheSizeUnchanged) {
  // Nothing is clamped: 0 and negatives are stored too, and a negative size reaches create_font as
  // it is, like the -4 in the trace above.
  for (int size : {1, 22, 100, 0, -12}) {
    SetTextSize(size);
    EXPECT_EQ(gui_out.FontSize, size);
  }
}

// Numbers are drawn as their texts, in the alignment of the call's name.
TEST_F(TextTest, NumberTexts) {
  struct Case {
    std::function<void()> draw;
    const char* text;
    int align;
  };
  // Doubles are cut to two decimals, not rounded: 2.999 gives 2.99. The sign survives a whole part
  // of 0, as in -0.25. 1e20 is beyond any 64-bit integer, yet all its digits are drawn. The lowest
  // value is written as a subtraction because 2147483648 does not fit a 32-bit long.
  const Case cases[] = {
      {[]() { DrawText(-5); }, "-5", 25},
      {[]() { DrawText(0); }, "0", 25},
      {[]() { DrawText(-32768); }, "-32768", 25},
      {[]() { DrawCenteredText(12); }, "12", 31},
      {[]() { DrawText(70000L); }, "70000", 25},
      {[]() { DrawText(-2147483647L - 1); }, "-2147483648", 25},
      {[]() { DrawCenteredText(123456L); }, "123456", 31},
      {[]() { DrawText(2.5); }, "2.50", 25},
      {[]() { DrawText(7.0); }, "7.00", 25},
      {[]() { DrawText(1.0625); }, "1.06", 25},
      {[]() { DrawText(2.999); }, "2.99", 25},
      {[]() { DrawText(-2.5); }, "-2.50", 25},
      {[]() { DrawText(-0.25); }, "-0.25", 25},
      {[]() { DrawText(3.07); }, "3.06", 25},  // stored a little below 3.07
      {[]() { DrawText(0.0); }, "0.00", 25},
      {[]() { DrawText(0.05); }, "0.05", 25},
      {[]() { DrawCenteredText(-2.5); }, "-2.50", 31},
      // Past 16 bits the whole part keeps all its digits.
      {[]() { DrawText(40000.5); }, "40000.50", 25},
      {[]() { DrawText(-70000.25); }, "-70000.25", 25},
      {[]() { DrawText(1e20); }, "100000000000000000000.00", 25},
      {[]() { DrawText(-std::numeric_limits<double>::infinity()); }, "-inf", 25},
  };
  plat::set_tracing(true);
  std::vector<std::vector<std::string>> seen;
  app::paint_once([&]() {
    for (const Case& c : cases) seen.push_back(app::trace_of(c.draw));
  });
  ASSERT_EQ(seen.size(), std::size(cases));
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    const std::string want_align = "set_text_align " + std::to_string(cases[i].align);
    // The coordinates stay 0 0 though earlier rows have moved the position: the current position,
    // not these numbers, places the text.
    const std::string want_text = std::string("text_out 0 0 \"") + cases[i].text + "\"";
    int aligns = 0, texts = 0;
    for (const std::string& line : seen[i]) {
      if (line.rfind("set_text_align ", 0) == 0) {
        EXPECT_EQ(line, want_align);
        ++aligns;
      }
      if (line.rfind("text_out ", 0) == 0) {
        EXPECT_EQ(line, want_text);
        ++texts;
      }
    }
    // Without the counts, a draw that traced neither line would pass.
    EXPECT_EQ(aligns, 1);
    EXPECT_EQ(texts, 1);
  }
}

}  // namespace
