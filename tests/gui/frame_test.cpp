// Whole runs of the framework: start-up, the paint-driven loop, which input
// reaches the application, and the end of a run.

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/GUI_APP.h"
#include "gui/GUI_BOT.h"
#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/gui/recording_app.h"

namespace {

namespace app = recording_app;
namespace hl = plat::headless;

class FrameTest : public ::testing::Test {
 protected:
  // The window state, the application object and the record are globals, so every test starts by
  // rebuilding them. This runs once per test, so tests that loop over cases call reset again
  // themselves.
  void SetUp() override { app::reset(640, 480); }
};

TEST_F(FrameTest, FirstPaintComesBeforeTheLoopWithTheConstructorsClick) {
  std::size_t paints_at_first_idle = 0;
  // The step runs when the loop first goes idle. A count of 1 there shows that the first paint was
  // already done by then.
  const int code = app::run({[&]() { paints_at_first_idle = app::record().paints.size(); }});

  EXPECT_EQ(code, 0);
  EXPECT_EQ(paints_at_first_idle, 1u);
  EXPECT_EQ(app::record().title_calls, 1);
  // run passes 1 to WinMain as the instance, and reset had set this to 0.
  EXPECT_EQ(GlobalhInstance, 1);
  ASSERT_EQ(app::record().paints.size(), 1u);
  EXPECT_EQ(app::record().paints[0].last_x, 100);
  EXPECT_EQ(app::record().paints[0].last_y, 100);
  // The position (100, 100) comes from the GuiClass constructor, not from a reported click, so the
  // count is 0 and the click list stays empty.
  EXPECT_EQ(app::record().paints[0].num_clicks, 0);
  EXPECT_TRUE(app::record().clicks.empty());
}

// Clicks made before the repaint is served are each reported, and one paint
// follows that sees the last of them. A double click is two clicks.
TEST_F(FrameTest, ClicksBeforeARepaintAllArriveAndOnePaintSeesTheLast) {
  struct Case {
    const char* name;
    std::vector<app::Click> posted;
  };
  const Case cases[] = {
      {"two clicks", {{10, 20}, {30, 40}}},
      {"double click", {{50, 60}, {50, 60}}},
      {"negative coordinates", {{-3, -7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    app::run({[&]() {
      // All clicks are posted within one idle step, so they are queued before the loop can serve a
      // repaint. In separate steps each click would get its own paint.
      for (const app::Click& click : c.posted) hl::post_click(click.x, click.y);
    }});
    const app::Record& r = app::record();
    ASSERT_EQ(r.clicks.size(), c.posted.size());
    for (std::size_t i = 0; i < c.posted.size(); ++i) {
      EXPECT_EQ(r.clicks[i].x, c.posted[i].x);
      EXPECT_EQ(r.clicks[i].y, c.posted[i].y);
    }
    // Paint 0 is the start-up paint and paint 1 the shared repaint. For clicks at (10, 20) and
    // (30, 40), paint 1 sees (30, 40) with a count of 2.
    ASSERT_EQ(r.paints.size(), 2u);
    EXPECT_EQ(r.paints[1].last_x, c.posted.back().x);
    EXPECT_EQ(r.paints[1].last_y, c.posted.back().y);
    EXPECT_EQ(r.paints[1].num_clicks, static_cast<int>(c.posted.size()));
  }
}

TEST_F(FrameTest, UncoveringOrResizingRepaintsWithTheEarlierClick) {
  struct Case {
    const char* name;
    std::function<void()> cause;
  };
  const Case cases[] = {
      {"expose", []() { hl::post_expose(); }},
      {"wider", []() { hl::post_resize(700, 400); }},
      {"taller only", []() { hl::post_resize(632, 460); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    // The click has a step to itself, so its repaint is finished before the cause is posted. That
    // gives three paints: start-up, click, cause. The last one must still carry (5, 6) and a count
    // of 1.
    app::run({[]() { hl::post_click(5, 6); }, c.cause});
    const app::Record& r = app::record();
    EXPECT_EQ(r.clicks.size(), 1u);
    ASSERT_EQ(r.paints.size(), 3u);
    EXPECT_EQ(r.paints[2].last_x, 5);
    EXPECT_EQ(r.paints[2].last_y, 6);
    EXPECT_EQ(r.paints[2].num_clicks, 1);
  }
}

TEST_F(FrameTest, OtherInputNeverReachesTheApplication) {
  struct Case {
    const char* name;
    std::function<void()> post;
  };
  const Case cases[] = {
      {"right click",
       []() {
         hl::post_button_down(3, 10, 10);
         hl::post_button_up(3, 10, 10);
       }},
      {"middle click",
       []() {
         hl::post_button_down(2, 10, 10);
         hl::post_button_up(2, 10, 10);
       }},
      {"left press alone", []() { hl::post_button_down(1, 10, 10); }},
      {"key press", []() { hl::post_key('a'); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::reset(640, 480);
    EXPECT_EQ(app::run({c.post}), 0);
    EXPECT_TRUE(app::record().clicks.empty());
    // The single paint is the start-up one, so ignored input does not cause a repaint either.
    EXPECT_EQ(app::record().paints.size(), 1u);
  }
}

TEST_F(FrameTest, ClosingTheWindowEndsTheRunWithCodeZero) {
  bool ran_after_close = false;
  // The close is handled before the loop goes idle again, so the second step must never be
  // reached.
  const int code = app::run({[]() { hl::post_close(); }, [&]() { ran_after_close = true; }});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(ran_after_close);
  EXPECT_FALSE(hl::window_open());
  EXPECT_EQ(app::record().paints.size(), 1u);
}

TEST_F(FrameTest, EndingTheProcessInsideAPaintExitsWithItsStatus) {
  // The statement runs in a child process, so the exit does not end the test program. If the
  // painter were never called, run would return normally and the check would fail.
  EXPECT_EXIT(
      {
        app::set_painter([]() {
          SetColor(RED);
          std::exit(0);
        });
        app::run();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameTest, ALaterInstanceReusesTheClassAndOpensItsOwnWindow) {
  // This first run, with no earlier instance, registers the window class that the second run
  // depends on. There is no reset in between, because a fresh screen would lose the class.
  ASSERT_EQ(app::run(), 0);
  bool open_in_second = false;
  // The window is gone once WinMain returns, so whether it was open has to be noted from inside a
  // paint.
  app::set_painter([&]() { open_in_second = hl::window_open(); });
  // WinMain is called directly because run always passes 1 and 0. Here the instance is 2 and the
  // non-zero second argument marks an earlier instance.
  EXPECT_EQ(WinMain(2, 1, "", plat::kShowNormal), 0);
  EXPECT_TRUE(open_in_second);
  EXPECT_EQ(GlobalhInstance, 2);
  // The record carries on across both runs, so the totals are one title call and one paint from
  // each.
  EXPECT_EQ(app::record().title_calls, 2);
  EXPECT_EQ(app::record().paints.size(), 2u);
}

// With no class registered (a "later instance" on a fresh screen) the window
// cannot be made: the run ends at once with the reason instead of hanging.
TEST_F(FrameTest, AWindowThatCannotBeOpenedEndsWithStatusOneAndAReason) {
  // The pattern is anchored at both ends and allows no newline inside the reason, so standard
  // error must hold exactly one line with a non-empty reason.
  EXPECT_EXIT(WinMain(1, 1, "", plat::kShowNormal), ::testing::ExitedWithCode(1),
              "^test_gui: cannot open the window: [^\n]+\n$");
}

TEST_F(FrameTest, GuiOutAsBuilt) {
  const MyGuiWindow w;
  EXPECT_EQ(w._hdc, 0);
  EXPECT_EQ(w._hwnd, 0);
  EXPECT_EQ(w._disp_xmax, 0);
  EXPECT_EQ(w._disp_ymax, 0);
  // The pen, fill and text colours all start as (0, 0, 0), which is black.
  const std::int16_t components[] = {w.RedVal,     w.GreenVal,     w.BlueVal,
                                     w.RedFillVal, w.GreenFillVal, w.BlueFillVal,
                                     w.RedTextVal, w.GreenTextVal, w.BlueTextVal};
  for (std::int16_t c : components) EXPECT_EQ(c, 0);
  EXPECT_EQ(w.ThickVal, 1);
  EXPECT_EQ(w.FontSize, 22);
  EXPECT_STREQ(w.FontName.c_str(), "System");
  EXPECT_EQ(w.FontFamily, 32);
}

// The outer frame covers the screen, so the client area is the screen less
// the caption and borders.
TEST_F(FrameTest, APaintRecordsTheClientExtentsAndTheWindow) {
  int client_width = 0;
  // The surface is read in an idle step, while the window still exists. The fields of gui_out keep
  // their values after the run and can be checked later.
  app::run({[&]() { client_width = hl::surface().width; }});
  EXPECT_EQ(client_width, 640 - hl::kFrameWidth);
  // The recorded extents are the last pixel inside the client area, one less than its size,
  // whereas GetMaxX and GetMaxY return the full screen size.
  EXPECT_EQ(gui_out._disp_xmax, 640 - hl::kFrameWidth - 1);
  EXPECT_EQ(gui_out._disp_ymax, 480 - hl::kFrameHeight - 1);
  EXPECT_LT(gui_out._disp_xmax, GetMaxX());
  EXPECT_LT(gui_out._disp_ymax, GetMaxY());
  // Both handles keep the values of the last paint after the window has closed, so a non-zero
  // value does not mean that they can still be used.
  EXPECT_NE(gui_out._hwnd, 0);
  EXPECT_NE(gui_out._hdc, 0);
}

TEST_F(FrameTest, AResizeRepaintRecordsTheNewClientExtents) {
  app::run({[]() { hl::post_resize(300, 200); }});
  ASSERT_EQ(app::record().paints.size(), 2u);
  // post_resize sets the client size, not the outer frame, so a width of 300 gives a last column
  // of 299.
  EXPECT_EQ(gui_out._disp_xmax, 299);
  EXPECT_EQ(gui_out._disp_ymax, 199);
}

// The drawing state is the application's for the whole run: a paint starts
// with what the last one left.
TEST_F(FrameTest, DrawingStateOutlivesAPaint) {
  int pass = 0;
  std::vector<int> thickness_seen;
  app::set_painter([&]() {
    // The value is read before the setter runs, and the setters run in the first pass only. The 7
    // seen in the second pass can therefore only be state kept from the first.
    thickness_seen.push_back(gui_out.ThickVal);
    if (pass++ == 0) {
      SetThickness(7);
      SetTextFont("Arial");
    }
  });
  app::run({[]() { hl::post_expose(); }});
  EXPECT_EQ(thickness_seen, (std::vector<int>{1, 7}));
  EXPECT_STREQ(gui_out.FontName.c_str(), "Arial");
}

}  // namespace
