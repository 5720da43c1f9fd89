// The message queue and painting rules the framework relies on.

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "tests/platform/window_fixture.h"

namespace {

using kxtest::WindowFixture;
using plat::headless::post_click;
using Codes = std::vector<std::uint16_t>;

// Drives a window with posted input, exposes, resizes, closes and quits, and checks which messages
// reach its procedure, in what order, and what a paint finds on the surface. In the fixture's
// tests open() shows the window and brings the first paint, seen_ is often cleared, events are
// posted, and run() turns the loop until it ends. Waiting input is served before a pending paint,
// and repaint requests gather into one paint, which update_window can deliver without the loop.
// Once nothing is left, the backend's idle close ends the run, unless an idle handler supplies
// more.
constexpr plat::Colour kWhite = 0xFFFFFF;
// The fixture's paint leaves a black mark at the probe pixel. Black at the start of a paint
// therefore means the old content was kept, and white means it was erased.
constexpr plat::Colour kBlack = 0x000000;

class Queue : public WindowFixture {};

TEST_F(Queue, FirstUpdatePaintsAtOnceOnWhite) {
  ASSERT_NE(open(), 0);
  // Before any get_message: the update delivered the paint itself.
  EXPECT_EQ(codes(), (Codes{plat::kMsgCreate, plat::kMsgPaint}));
  ASSERT_EQ(paints_.size(), 1u);
  EXPECT_TRUE(paints_[0].info.erased);
  EXPECT_EQ(paints_[0].at_start, kWhite);
  EXPECT_EQ(plat::headless::paint_count(), 1);
  // The showing itself is that paint: the loop finds nothing more to paint.
  EXPECT_EQ(run(), kQuitCode);
  EXPECT_EQ(paints_.size(), 1u);
}

TEST_F(Queue, ClicksBeforeTheRepaintEachArriveThenOnePaint) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  post_click(10, 20);
  post_click(30, 40);
  post_click(50, 60);
  EXPECT_EQ(run(), kQuitCode);
  // Only the listed codes are compared, so the button presses are left out. The close is the idle
  // one, sent after the input and the repaint are done.
  EXPECT_EQ(codes({plat::kMsgLButtonUp, plat::kMsgPaint, plat::kMsgClose, plat::kMsgDestroy}),
            (Codes{plat::kMsgLButtonUp, plat::kMsgLButtonUp, plat::kMsgLButtonUp, plat::kMsgPaint,
                   plat::kMsgClose, plat::kMsgDestroy}));
  std::vector<std::pair<int, int>> at;
  for (const kxtest::Seen& s : seen_) {
    if (s.code == plat::kMsgLButtonUp)
      at.emplace_back(plat::point_x(s.lparam), plat::point_y(s.lparam));
  }
  EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{10, 20}, {30, 40}, {50, 60}}));
  // One paint from the showing and one for all three clicks together.
  EXPECT_EQ(plat::headless::paint_count(), 2);
}

TEST_F(Queue, ClicksPostedDuringAPaintAreServedAfterIt) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  int posted = 0;
  on_paint_ = [&](plat::Handle) {
    // The click leads to another paint, which runs this hook again. Without the count each paint
    // would post a new click and the run would not end.
    if (posted++ == 0) post_click(1, 2);  // as if the player clicked during the paint's pauses
  };
  // The showing painted before the hook was set, so the loop needs a new paint to deliver. The
  // last paint in the expected list comes from the click.
  plat::invalidate_client(window_, true);
  EXPECT_EQ(run(), kQuitCode);
  EXPECT_EQ(codes({plat::kMsgPaint, plat::kMsgLButtonDown, plat::kMsgLButtonUp}),
            (Codes{plat::kMsgPaint, plat::kMsgLButtonDown, plat::kMsgLButtonUp, plat::kMsgPaint}));
}

TEST_F(Queue, OtherInputArrivesAsItsOwnMessagesWithoutARepaint) {
  // The expected codes leave out the close and destroy that end each run, which the loop below
  // adds. There is no left release here, because the fixture answers that with a repaint.
  struct Case {
    const char* what;
    std::function<void()> post;
    Codes expected;
  };
  const Case cases[] = {
      {"right click",
       [] {
         plat::headless::post_button_down(3, 4, 4);
         plat::headless::post_button_up(3, 4, 4);
       },
       {plat::kMsgRButtonDown, plat::kMsgRButtonUp}},
      {"middle click",
       [] {
         plat::headless::post_button_down(2, 4, 4);
         plat::headless::post_button_up(2, 4, 4);
       },
       {plat::kMsgMButtonDown, plat::kMsgMButtonUp}},
      {"left press alone",
       [] { plat::headless::post_button_down(1, 4, 4); },
       {plat::kMsgLButtonDown}},
      {"printable key",
       [] { plat::headless::post_key('a'); },
       {plat::kMsgKeyDown, plat::kMsgChar, plat::kMsgKeyUp}},
      {"control key", [] { plat::headless::post_key(0x1B); }, {plat::kMsgKeyDown, plat::kMsgKeyUp}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest calls SetUp once for the whole test, so each case calls it again to start with fresh
    // records and a new window.
    SetUp();
    ASSERT_NE(open(), 0);
    seen_.clear();
    c.post();
    EXPECT_EQ(run(), kQuitCode);
    Codes expected = c.expected;
    expected.push_back(plat::kMsgClose);
    expected.push_back(plat::kMsgDestroy);
    EXPECT_EQ(codes(), expected);
  }
}

TEST_F(Queue, KeyAndCharCarryTheKey) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  plat::headless::post_key('q');
  run();
  // The entries are read by index below, so stop here if they are missing.
  ASSERT_GE(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].code, plat::kMsgKeyDown);
  EXPECT_EQ(seen_[0].wparam, 'q');
  EXPECT_EQ(seen_[1].code, plat::kMsgChar);
  EXPECT_EQ(seen_[1].wparam, 'q');
}

TEST_F(Queue, PackedCoordinatesKeepTheirSign) {
  struct Case {
    int x, y;
    int want_x, want_y;
  };
  // Each half keeps 16 bits. 70000 is 65536 + 4464, so it comes back as 4464, while -5 fits and
  // keeps its sign. The -1, -1 row checks that one negative half does not disturb the other.
  const Case cases[] = {
      {-5, 70000, -5, static_cast<std::int16_t>(70000)},
      {-1, -1, -1, -1},
      {32767, -32768, 32767, -32768},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::int32_t packed = plat::pack_point(c.x, c.y);
    EXPECT_EQ(plat::point_x(packed), c.want_x) << c.x << "," << c.y;
    EXPECT_EQ(plat::point_y(packed), c.want_y) << c.x << "," << c.y;
  }
  // And through the queue, as a release outside the client area would come.
  ASSERT_NE(open(), 0);
  seen_.clear();
  plat::headless::post_button_up(1, -5, 70000);
  run();
  ASSERT_FALSE(seen_.empty());
  EXPECT_EQ(seen_[0].code, plat::kMsgLButtonUp);
  EXPECT_EQ(plat::point_x(seen_[0].lparam), -5);
  EXPECT_EQ(plat::point_y(seen_[0].lparam), static_cast<std::int16_t>(70000));
}

TEST_F(Queue, ExposeRepaintsErasedToWhite) {
  ASSERT_NE(open(), 0);
  // Without black here beforehand, finding white at the next paint would not prove an erase.
  ASSERT_EQ(plat::headless::pixel(kProbeX, kProbeY), kBlack);  // the first paint's mark
  seen_.clear();
  plat::headless::post_expose();
  run();
  EXPECT_EQ(codes({plat::kMsgPaint}), Codes{plat::kMsgPaint});
  ASSERT_EQ(paints_.size(), 2u);
  EXPECT_TRUE(paints_[1].info.erased);
  EXPECT_EQ(paints_[1].at_start, kWhite);
}

TEST_F(Queue, ResizeSendsTheSizeThenRepaintsTheNewClientErased) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  plat::headless::post_resize(300, 200);
  post_click(7, 8);
  run();
  // The size comes before input that followed the resize, the paint after both.
  EXPECT_EQ(codes({plat::kMsgSize, plat::kMsgLButtonUp, plat::kMsgPaint}),
            (Codes{plat::kMsgSize, plat::kMsgLButtonUp, plat::kMsgPaint}));
  // The new size travels in lparam packed like a point, width as x and height as y.
  EXPECT_EQ(plat::point_x(seen_[0].lparam), 300);
  EXPECT_EQ(plat::point_y(seen_[0].lparam), 200);
  ASSERT_EQ(paints_.size(), 2u);
  EXPECT_TRUE(paints_[1].info.erased);
  EXPECT_EQ(paints_[1].at_start, kWhite);
  EXPECT_EQ(paints_[1].info.area.right, 300);
  EXPECT_EQ(paints_[1].info.area.bottom, 200);
}

TEST_F(Queue, BeginPaintErasesOnlyWhenAsked) {
  ASSERT_NE(open(), 0);
  // The window is valid after the showing, so this request stands alone and its false decides the
  // result.
  plat::invalidate_client(window_, false);
  plat::update_window(window_);
  ASSERT_EQ(paints_.size(), 2u);
  EXPECT_FALSE(paints_[1].info.erased);
  EXPECT_EQ(paints_[1].at_start, kBlack);  // the first paint's mark is still there
  // A request with erase, merged with one without, still erases.
  plat::invalidate_client(window_, true);
  // The erase wish is kept once made: true followed by false still gives true, so a later plain
  // request cannot leave old pixels under the new paint.
  plat::invalidate_client(window_, false);
  plat::update_window(window_);
  ASSERT_EQ(paints_.size(), 3u);
  EXPECT_TRUE(paints_[2].info.erased);
  EXPECT_EQ(paints_[2].at_start, kWhite);
}

TEST_F(Queue, UpdateOfAValidWindowPaintsNothing) {
  ASSERT_NE(open(), 0);
  plat::update_window(window_);
  EXPECT_EQ(paints_.size(), 1u);
}

TEST_F(Queue, PaintAreaIsTheClientAndNothingOutsideIsRead) {
  ASSERT_NE(open(), 0);
  const plat::Rect client = plat::client_rect(window_);
  std::vector<plat::Colour> outside;
  on_paint_ = [&](plat::Handle dc) {
    // One point just past each edge. Right and bottom are exclusive, so x = client.right is
    // already outside. If the hook did not run, the list would stay empty and fail the comparison
    // with four values.
    outside = {plat::get_pixel(dc, -1, 0), plat::get_pixel(dc, 0, -1),
               plat::get_pixel(dc, client.right, 0), plat::get_pixel(dc, 0, client.bottom)};
  };
  plat::invalidate_client(window_, true);
  plat::update_window(window_);
  ASSERT_EQ(paints_.size(), 2u);
  EXPECT_EQ(paints_[1].info.area.left, 0);
  EXPECT_EQ(paints_[1].info.area.top, 0);
  EXPECT_EQ(paints_[1].info.area.right, client.right);
  EXPECT_EQ(paints_[1].info.area.bottom, client.bottom);
  EXPECT_EQ(outside, std::vector<plat::Colour>(4, plat::kNoColour));
}

TEST_F(Queue, CloseDestroysTheWindowAndTheQuitCodeEndsTheLoop) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  plat::headless::post_close();
  plat::headless::post_click(3, 3);  // after the close: there is no window left for it
  EXPECT_EQ(run(), kQuitCode);
  EXPECT_EQ(codes(), (Codes{plat::kMsgClose, plat::kMsgDestroy}));
  EXPECT_FALSE(plat::headless::window_open());
  // The old handle names nothing any more.
  const plat::Rect gone = plat::client_rect(window_);
  EXPECT_TRUE(gone.right == 0 && gone.bottom == 0);
  // Sends a paint to the dead handle by hand. The answer is 0 and seen_ stays at the close and the
  // destroy, so the procedure was not called.
  plat::Message m;
  m.window = window_;
  m.code = plat::kMsgPaint;
  EXPECT_EQ(plat::dispatch_message(&m), 0);
  EXPECT_EQ(seen_.size(), 2u);
}

TEST_F(Queue, PostedQuitWinsOverWaitingInput) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  post_click(1, 1);
  plat::post_quit_message(42);
  plat::Message m;
  // get_message answers false for a quit and hands over the exit code in wparam. The loop is
  // turned by hand here because run() would stop at the quit and not show what waits behind it.
  EXPECT_FALSE(plat::get_message(&m));
  EXPECT_EQ(m.code, plat::kMsgQuit);
  EXPECT_EQ(m.wparam, 42);
  // The quit is taken once: the click still waits behind it.
  EXPECT_TRUE(plat::get_message(&m));
  EXPECT_EQ(m.code, plat::kMsgLButtonDown);
}

// A procedure that leaves paints to the default handling must still see the
// window validated, or the queue would offer the same paint for ever.
std::int32_t default_painter(plat::Handle w, std::uint16_t msg, std::uint16_t wp, std::int32_t lp) {
  // This window does not use the fixture's procedure, so it must post its own quit when destroyed.
  // The 0 is what run() returns.
  if (msg == plat::kMsgDestroy) plat::post_quit_message(0);
  return plat::default_window_proc(w, msg, wp, lp);
}

TEST_F(Queue, DefaultHandlingValidatesAPaint) {
  plat::WindowClass wc;
  wc.procedure = &default_painter;
  wc.background = plat::stock_object(plat::Stock::WhiteBrush);
  wc.name = "Plain";
  ASSERT_TRUE(plat::register_class(wc));
  const plat::Handle w =
      plat::create_window("Plain", "", plat::kStyleOverlapped, 0, 0, 200, 100, 1);
  ASSERT_NE(w, 0);
  plat::show_window(w, plat::kShowNormal);
  // The idle close goes to the default handling, which destroys the window, and the destroy posts
  // the quit that ends the loop.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(plat::headless::paint_count(), 1);
}

TEST_F(Queue, IdleHandlerFeedsInputUntilItIsDone) {
  ASSERT_NE(open(), 0);
  seen_.clear();
  int rounds = 0;
  plat::headless::set_idle_handler([&] {
    // True tells the loop to look at its queue again; false says no more input will come and lets
    // the idle close through. The handler answers true for rounds 1, 2 and 3 and false on its
    // fourth call.
    if (rounds == 3) return false;
    ++rounds;
    post_click(rounds, rounds);
    return true;
  });
  EXPECT_EQ(run(), kQuitCode);
  // Each round's click is served and painted before the next round starts.
  EXPECT_EQ(codes({plat::kMsgLButtonUp, plat::kMsgPaint, plat::kMsgClose}),
            (Codes{plat::kMsgLButtonUp, plat::kMsgPaint, plat::kMsgLButtonUp, plat::kMsgPaint,
                   plat::kMsgLButtonUp, plat::kMsgPaint, plat::kMsgClose}));
}

TEST_F(Queue, IdleHandlerMayEndTheRunWithItsOwnQuit) {
  ASSERT_NE(open(), 0);
  plat::headless::set_idle_handler([] {
    plat::post_quit_message(5);
    // True sends the loop back to its queue, where it finds the quit. No close was sent on the
    // way, so the window is still open afterwards.
    return true;
  });
  EXPECT_EQ(run(), 5);
  EXPECT_TRUE(plat::headless::window_open());
}

TEST_F(Queue, WithoutAWindowTheLoopEndsInsteadOfHanging) {
  // With no window there is nothing to send the idle close to, so the loop gives up with 0 and
  // leaves a reason in last_error.
  EXPECT_EQ(run(), 0);
  EXPECT_STRNE(plat::last_error(), "");
}

TEST_F(Queue, AProcedureThatIgnoresCloseDoesNotHang) {
  plat::WindowClass wc;
  // The procedure is a plain function pointer, so this lambda must capture nothing.
  wc.procedure = [](plat::Handle w, std::uint16_t msg, std::uint16_t wp,
                    std::int32_t lp) -> std::int32_t {
    if (msg == plat::kMsgClose) return 0;  // refuses to close
    return plat::default_window_proc(w, msg, wp, lp);
  };
  wc.background = plat::stock_object(plat::Stock::WhiteBrush);
  wc.name = "Stubborn";
  ASSERT_TRUE(plat::register_class(wc));
  ASSERT_NE(plat::create_window("Stubborn", "", plat::kStyleOverlapped, 0, 0, 200, 100, 1), 0);
  // The refused close destroys nothing and this procedure posts no quit itself, so the loop has to
  // stop on its own; it answers 0.
  EXPECT_EQ(run(), 0);
}

TEST_F(Queue, TraceOfAPaintRecordsItsBeginPausesAndEnd) {
  ASSERT_NE(open(), 0);
  // Tracing starts after open(), and update_window delivers the paint before it is switched off,
  // so the record covers this one paint.
  plat::set_tracing(true);
  on_paint_ = [](plat::Handle) { plat::counted_pause(3); };
  plat::invalidate_client(window_, true);
  plat::update_window(window_);
  plat::set_tracing(false);
  const plat::Rect c = plat::client_rect(window_);
  const std::vector<std::string>& t = plat::paint_trace();
  // A lower bound, since the fixture's own drawing may add lines between the begin and the pause.
  // The hook runs after that drawing, which puts the pause next to last.
  ASSERT_GE(t.size(), 3u);
  EXPECT_EQ(t.front(),
            "begin_paint 0 0 " + std::to_string(c.right) + " " + std::to_string(c.bottom) + " 1");
  EXPECT_EQ(t[t.size() - 2], "counted_pause 3");
  EXPECT_EQ(t.back(), "end_paint");
}

}  // namespace
