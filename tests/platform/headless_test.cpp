// Classes and windows, message boxes, counted pauses and pictures on the
// headless backend.

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "tests/platform/window_fixture.h"

namespace {

using kxtest::WindowFixture;
namespace hl = plat::headless;

// Drives the platform through its plat calls and checks the result in what the headless backend
// keeps: the surface, the recorded boxes, the paint count and the pixels shown. The window tests
// share the fixture's open(), window_ and paints_. Order matters in them: box answers are queued
// before the box that takes them, and a paint hook or present handler is set before the paint it
// watches. The picture tests need no window, only a surface written to a file and read back.
class Windows : public WindowFixture {};

// Answers 0 to everything and records nothing, so a window that ran it would leave paints_ empty.
std::int32_t other_procedure(plat::Handle, std::uint16_t, std::uint16_t, std::int32_t) { return 0; }

TEST_F(Windows, TheFirstRegistrationOfANameStands) {
  plat::WindowClass first;
  first.procedure = &WindowFixture::procedure;
  first.background = plat::stock_object(plat::Stock::WhiteBrush);
  first.name = "Probe";
  EXPECT_TRUE(plat::register_class(first));
  // A copy that differs only in its procedure, so the shared name is what gets it refused.
  plat::WindowClass second = first;
  second.procedure = &other_procedure;
  EXPECT_FALSE(plat::register_class(second));
  // open() registers again (refused) and the window gets the first procedure.
  ASSERT_NE(open(), 0);
  EXPECT_FALSE(paints_.empty());
}

TEST_F(Windows, IncompleteClassesAreRefused) {
  plat::WindowClass no_name;
  no_name.procedure = &other_procedure;
  EXPECT_FALSE(plat::register_class(no_name));
  plat::WindowClass no_procedure;
  no_procedure.name = "Lame";
  EXPECT_FALSE(plat::register_class(no_procedure));
  // The refused registration left no class behind, so its name cannot open a window.
  EXPECT_EQ(plat::create_window("Lame", "", plat::kStyleOverlapped, 0, 0, 100, 100, 1), 0);
}

TEST_F(Windows, ClientIsTheOuterSizeLessTheFrame) {
  EXPECT_EQ(plat::screen_width(), 800);
  EXPECT_EQ(plat::screen_height(), 600);
  ASSERT_NE(open(), 0);
  const plat::Rect c = plat::client_rect(window_);
  EXPECT_EQ(c.left, 0);
  EXPECT_EQ(c.top, 0);
  // The frame is taken off once per axis, and the surface below covers the client alone, not the
  // frame.
  EXPECT_EQ(c.right, 800 - hl::kFrameWidth);
  EXPECT_EQ(c.bottom, 600 - hl::kFrameHeight);
  EXPECT_EQ(hl::surface().width, c.right);
  EXPECT_EQ(hl::surface().height, c.bottom);
  EXPECT_TRUE(hl::window_open());
}

TEST_F(Windows, FailedCreationsSayWhy) {
  plat::WindowClass wc;
  wc.procedure = &other_procedure;
  wc.name = "Probe";
  ASSERT_TRUE(plat::register_class(wc));
  struct Case {
    const char* what;
    const char* class_name;
    int width, height;
    const char* error;
  };
  // These rows run while no window is open, since an open one brings an error of its own. An outer
  // width equal to kFrameWidth leaves a client 0 wide, which is refused.
  const Case cases[] = {
      {"unknown class", "Nobody", 400, 300, "unknown window class"},
      {"no class name", nullptr, 400, 300, "unknown window class"},
      {"no room for a client", "Probe", hl::kFrameWidth, 300, "the display refused the window"},
      {"negative size", "Probe", -400, -300, "the display refused the window"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        plat::create_window(c.class_name, "", plat::kStyleOverlapped, 0, 0, c.width, c.height, 1),
        0);
    EXPECT_STREQ(plat::last_error(), c.error);
  }
  EXPECT_FALSE(hl::window_open());
  const plat::Handle one =
      plat::create_window("Probe", "", plat::kStyleOverlapped, 0, 0, 400, 300, 1);
  ASSERT_NE(one, 0);
  EXPECT_EQ(plat::create_window("Probe", "", plat::kStyleOverlapped, 0, 0, 400, 300, 1), 0);
  EXPECT_STREQ(plat::last_error(), "a window is already open");
  EXPECT_EQ(plat::client_rect(one).right, 400 - hl::kFrameWidth);  // the first one is untouched
}

TEST_F(Windows, ResetStartsAFreshProgram) {
  ASSERT_NE(open(), 0);
  // Two answers for one box: at least one is still queued at the reset, whether or not an OK box
  // takes one.
  hl::push_box_answer(plat::kAnswerYes);
  hl::push_box_answer(plat::kAnswerYes);  // left over: the next program must not get it
  plat::message_box(window_, "x", "y", plat::kBoxOk);
  plat::post_quit_message(9);
  hl::reset(640, 480);
  EXPECT_FALSE(hl::window_open());
  EXPECT_EQ(hl::surface().width, 0);
  EXPECT_TRUE(hl::boxes().empty());
  EXPECT_EQ(hl::paint_count(), 0);
  EXPECT_EQ(plat::screen_width(), 640);
  EXPECT_EQ(plat::screen_height(), 480);
  // The class can be registered again, the quit is forgotten, the script is empty.
  paints_.clear();
  ASSERT_NE(open(), 0);
  // paints_ was cleared just before open(), so the single entry is the new window's first paint.
  EXPECT_EQ(paints_.size(), 1u);
  // An answer of Yes here would be one left from before the reset; No is what an empty script
  // gives.
  EXPECT_EQ(plat::message_box(window_, "x", "y", plat::kBoxYesNo), plat::kAnswerNo);
  // A quit still pending from before the reset would carry 9 instead.
  EXPECT_EQ(run(), kQuitCode);
}

// ---------------------------------------------------------------------------
// Message boxes

TEST_F(Windows, BoxesAnswerFromTheScriptAndRecordTheirOwner) {
  // Owner 0 works before any window exists. This box stays first in the record, which is why the
  // loop below expects i + 2 entries: 2 after its first row, 3 after its second.
  EXPECT_EQ(plat::message_box(0, "before", "early", plat::kBoxOk | plat::kBoxIconInformation),
            plat::kAnswerOk);
  ASSERT_NE(open(), 0);
  hl::push_box_answer(plat::kAnswerYes);
  hl::push_box_answer(plat::kAnswerNo);
  struct Case {
    plat::Handle owner;
    unsigned flags;
    int answer;
    plat::Handle recorded_owner;
  };
  // The rows must keep their order: the first two use up the queued Yes and No, and the third
  // finds the script empty and gets No.
  const Case cases[] = {
      {window_, plat::kBoxYesNo | plat::kBoxIconQuestion, plat::kAnswerYes, window_},
      {window_, plat::kBoxYesNo | plat::kBoxIconQuestion, plat::kAnswerNo, window_},
      {window_, plat::kBoxYesNo | plat::kBoxIconQuestion, plat::kAnswerNo,
       window_},  // script empty
      {window_, plat::kBoxOk | plat::kBoxIconInformation, plat::kAnswerOk, window_},
      {0, plat::kBoxOk, plat::kAnswerOk, 0},
      {static_cast<plat::Handle>(window_ + 1), plat::kBoxOk, plat::kAnswerOk, 0},  // not a window
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(i);
    const std::string text = "text " + std::to_string(i);
    EXPECT_EQ(plat::message_box(c.owner, text.c_str(), "caption", c.flags), c.answer);
    ASSERT_EQ(hl::boxes().size(), static_cast<std::size_t>(i + 2));
    const hl::BoxRecord& r = hl::boxes().back();
    EXPECT_EQ(r.owner, c.recorded_owner);
    EXPECT_EQ(r.text, text);
    EXPECT_EQ(r.caption, "caption");
    EXPECT_EQ(r.flags, c.flags);
    ++i;
  }
  EXPECT_EQ(hl::boxes().front().owner, 0);
  EXPECT_EQ(hl::boxes().front().text, "before");
}

// The backend sees the buttons and the icon the core made of the flag word:
// a word this platform has no box for is the plainest box of its kind.
TEST_F(Windows, BoxFlagsReachTheBackendAsButtonsAndAnIcon) {
  ASSERT_NE(open(), 0);
  struct Case {
    unsigned flags;
    // What the backend keeps after the core has dropped the bits it does not know.
    unsigned recorded;
    int answer;
  };
  // Buttons and icon are reduced separately: with 0x30 the Yes/No buttons stay and the icon goes,
  // while with 0x100 the extra bit goes and the information icon stays.
  const Case cases[] = {
      {plat::kBoxOk | plat::kBoxIconStop, plat::kBoxOk | plat::kBoxIconStop, plat::kAnswerOk},
      {plat::kBoxYesNo | plat::kBoxIconQuestion, plat::kBoxYesNo | plat::kBoxIconQuestion,
       plat::kAnswerNo},
      {0x1, plat::kBoxOk, plat::kAnswerOk},                        // buttons of another kind
      {plat::kBoxYesNo | 0x30, plat::kBoxYesNo, plat::kAnswerNo},  // an icon it has not
      {0x100 | plat::kBoxIconInformation, plat::kBoxIconInformation, plat::kAnswerOk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    EXPECT_EQ(plat::message_box(window_, "text", "caption", c.flags), c.answer);
    EXPECT_EQ(hl::boxes().back().flags, c.recorded);
  }
  // Missing texts stop at the core: the backend is never handed a null.
  plat::message_box(window_, nullptr, nullptr, plat::kBoxOk);
  EXPECT_EQ(hl::boxes().back().text, "");
  EXPECT_EQ(hl::boxes().back().caption, "");
}

// ---------------------------------------------------------------------------
// Counted pauses

double seconds_for(std::int32_t count) {
  // The steady clock is used because a change of the system time cannot disturb it.
  const auto start = std::chrono::steady_clock::now();
  plat::counted_pause(count);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(Windows, PacedPausesRunAtTheEmulatedSpeedUnpacedOnesDoNot) {
  // Paced, this count would take 400000 / 4000000 = 0.1 s, so staying under 0.09 s shows that no
  // pacing took place.
  EXPECT_LT(seconds_for(400000), 0.09);
  hl::set_paced(true);
  const double paced = seconds_for(400000);  // 0.1 s at 4,000,000 counts a second
  EXPECT_GE(paced, 0.095);
  // The upper bound is loose to allow for a busy machine; the lower one is the real check.
  EXPECT_LT(paced, 1.5);
  EXPECT_LT(seconds_for(0), 0.05);
  // A negative count must end at once, as zero does, and not turn into a huge wait.
  EXPECT_LT(seconds_for(-1000000), 0.05);
}

TEST_F(Windows, APauseFirstShowsWhatThePaintHasDrawn) {
  ASSERT_NE(open(), 0);
  std::vector<plat::Colour> shown;
  // Set after open(), so the window's opening paint is not in the list.
  hl::set_present_handler([&](const plat::Surface& s) { shown.push_back(s.at(20, 20)); });
  on_paint_ = [](plat::Handle dc) {
    plat::set_pixel(dc, 20, 20, 0x0000FF);
    plat::counted_pause(1000);
    plat::set_pixel(dc, 20, 20, 0x00FF00);
  };
  plat::invalidate_client(window_, true);
  plat::update_window(window_);
  // Once before the pause, once at the end of the paint.
  EXPECT_EQ(shown, (std::vector<plat::Colour>{0x0000FF, 0x00FF00}));
}

// ---------------------------------------------------------------------------
// Pictures

struct ReadBack {
  int width = 0, height = 0;
  // Three bytes a pixel, red first, rows from the top with no padding.
  std::vector<unsigned char> rgb;
};

bool read_png(const std::string& path, ReadBack* out) {
  png_image image = {};
  // libpng refuses the image unless the version is set before the read begins.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Chosen between the two read calls: it makes libpng convert to RGB, and PNG_IMAGE_SIZE below
  // depends on it.
  image.format = PNG_FORMAT_RGB;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr) != 0;
}

TEST(Png, WritesTheSurfaceAsRgb) {
  plat::Surface s;
  // Three pixels make a row of 9 bytes, so padding to a multiple of four would shift the second
  // row and show up.
  s.resize(3, 2, 0xFFFFFF);
  s.at(0, 0) = 0x0000FF;  // red, as 0x00BBGGRR
  s.at(1, 0) = 0x00FF00;  // green
  s.at(2, 0) = 0xFF0000;  // blue
  // Three different bytes catch a swapped order: 0x123456 has red 0x56, green 0x34 and blue 0x12.
  // The two pixels after it keep the white of the resize.
  s.at(0, 1) = 0x123456;
  // The process number keeps test runs at the same time from sharing a file.
  const std::string path = testing::TempDir() + "kx_png_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(hl::write_png(s, path));
  ReadBack back;
  ASSERT_TRUE(read_png(path, &back));
  // Removed before the comparisons, so a failing one leaves no file behind.
  std::remove(path.c_str());
  ASSERT_EQ(back.width, 3);
  ASSERT_EQ(back.height, 2);
  const std::vector<unsigned char> want = {
      255, 0, 0, 0, 255, 0, 0, 0, 255, 0x56, 0x34, 0x12, 255, 255, 255, 255, 255, 255,
  };
  EXPECT_EQ(back.rgb, want);
}

TEST(Png, RefusesWhatItCannotWrite) {
  // Never resized, so it has no pixels to write.
  plat::Surface empty;
  EXPECT_FALSE(hl::write_png(empty, testing::TempDir() + "kx_png_empty.png"));
  plat::Surface s;
  s.resize(2, 2, 0);
  // This surface has pixels, so the refusal comes from the folder that does not exist.
  EXPECT_FALSE(hl::write_png(s, "/nonexistent-dir/kx.png"));
}

}  // namespace
