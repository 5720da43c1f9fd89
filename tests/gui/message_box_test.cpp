// Message boxes and counted pauses.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "gui/GUI_TOP.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/surface.h"
#include "tests/gui/recording_app.h"

namespace {

namespace app = recording_app;
namespace hl = plat::headless;

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override { app::reset(640, 480); }
};

TEST_F(MessageBoxTest, BoxBeforeTheFirstPaintHasNoOwner) {
  // Answers are queued before the call that uses them.
  hl::push_box_answer(plat::kAnswerOk);
  EXPECT_EQ(MessageBox(String("Hello there"), String("Caption")), 1);
  ASSERT_EQ(hl::boxes().size(), 1u);
  const hl::BoxRecord& box = hl::boxes()[0];
  // No run has taken place, so gui_out still has a zero window handle and the box has no owner.
  EXPECT_EQ(box.owner, 0);
  EXPECT_EQ(box.text, "Hello there");
  EXPECT_EQ(box.caption, "Caption");
  EXPECT_EQ(box.flags, 0x40u);
}

TEST_F(MessageBoxTest, MessageBoxPassesTheAnswerOn) {
  for (int answer : {plat::kAnswerOk, plat::kAnswerNone}) {
    hl::push_box_answer(answer);
    EXPECT_EQ(MessageBox(String("t"), String("c")), answer);
  }
}

TEST_F(MessageBoxTest, MessageBoxYNIsOneForYesOnly) {
  struct Case {
    const char* name;
    bool push;
    int answer;
    int result;
  };
  // kAnswerOk has the value 1, the same as the result for yes, so the "ok" case would catch an
  // answer that is merely passed through. With an empty queue the box is still recorded and counts
  // as not yes.
  const Case cases[] = {
      {"yes", true, plat::kAnswerYes, 1},        {"no", true, plat::kAnswerNo, 0},
      {"not shown", true, plat::kAnswerNone, 0}, {"ok", true, plat::kAnswerOk, 0},
      {"no answer left", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting afresh empties the list of boxes and any leftover answers, so each case finds
    // exactly one box.
    app::reset(640, 480);
    if (c.push) hl::push_box_answer(c.answer);
    EXPECT_EQ(MessageBoxYN(String("Play again?"), String("Kestrate X")), c.result);
    ASSERT_EQ(hl::boxes().size(), 1u);
    EXPECT_EQ(hl::boxes()[0].flags, 0x24u);
    EXPECT_EQ(hl::boxes()[0].text, "Play again?");
    EXPECT_EQ(hl::boxes()[0].caption, "Kestrate X");
  }
}

TEST_F(MessageBoxTest, BoxesInAPaintAreOwnedByTheWindow) {
  // Answers are used in the order they were pushed: OK goes to the plain box and Yes to the second
  // one.
  hl::push_box_answer(plat::kAnswerOk);
  hl::push_box_answer(plat::kAnswerYes);
  int plain = -1, yes_no = -1;
  app::paint_once([&]() {
    plain = MessageBox(String("a"), String("b"));
    yes_no = MessageBoxYN(String("c"), String("d"));
  });
  EXPECT_EQ(plain, 1);
  EXPECT_EQ(yes_no, 1);
  ASSERT_EQ(hl::boxes().size(), 2u);
  EXPECT_NE(gui_out._hwnd, 0);
  EXPECT_EQ(hl::boxes()[0].owner, gui_out._hwnd);
  EXPECT_EQ(hl::boxes()[1].owner, gui_out._hwnd);
}

// What was drawn before a pause is on screen while it counts.
TEST_F(MessageBoxTest, CountedPauseShowsWhatWasDrawn) {
  bool paused = false;
  std::vector<plat::Colour> shown_during_paint;
  // Only frames shown before CountedPause returns are kept. Without the flag, a frame shown at the
  // end of the paint could supply the blue pixel even if the pause itself had shown nothing.
  hl::set_present_handler([&](const plat::Surface& s) {
    if (!paused) shown_during_paint.push_back(s.at(20, 20));
  });
  app::paint_once([&]() {
    SetFillColor(BLUE);
    FilledRectangle(10, 10, 40, 40);
    CountedPause(1000);
    paused = true;
  });
  // The handler refers to local variables of this test, so it is removed before they go out of
  // scope.
  hl::set_present_handler(nullptr);
  ASSERT_FALSE(shown_during_paint.empty());
  // Earlier frames may show the pixel before it was filled, so only the last one has to be blue.
  EXPECT_EQ(shown_during_paint.back(), BLUE);
}

}  // namespace
