// Who plays whom, through the whole program on the headless backend: a new
// opponent starts at once on the menu screen and only from the next round's
// menu in mid-round, and the window's title follows who plays.
#include "app/session.h"

#include <gtest/gtest.h>

#include "game/GAME.h"
#include "game/GEOMETRY.h"
#include "platform/headless/headless.h"
#include "platform/input_hooks.h"
#include "platform/presentation.h"
#include "testing/harness.h"

namespace {

using namespace kxtest;
using app::Colour;
using app::Opponent;

const char kGameTitle[] = "Kestrate X            by the Kestrate X authors";

TEST(Session, TheTitleSaysWhoPlaysWhom) {
  EXPECT_EQ(app::title_for(Opponent{}), "");
  EXPECT_EQ(app::title_for(Opponent{Colour::Blue, 3, {}}),
            "Kestrate X - you play Red against the computer, level 3");
  EXPECT_EQ(app::title_for(Opponent{Colour::Red, 5, {}}),
            "Kestrate X - you play Blue against the computer, level 5");
}

TEST(Session, OnTheMenuANewOpponentPlaysAtOnceInMidRoundFromTheNextRound) {
  plat::clear_input_hooks();
  app::Session session(Opponent{});
  session.start();
  const Opponent blue{Colour::Blue, 1, 7};
  const Opponent red{Colour::Red, 2, 7};
  RunProgram({
      [&] {
        EXPECT_EQ(plat::window_title(), kGameTitle);
        ASSERT_EQ(turn, kChoosingMap);
        session.choose(blue);
        plat::headless::post_expose();  // any input: the next idle look
      },
      [&] {
        EXPECT_EQ(session.playing(), blue);
        EXPECT_FALSE(session.change_waits());
        EXPECT_EQ(plat::window_title(), "Kestrate X - you play Red against the computer, level 1");
        ClickMapSquare(1);
      },
      [&] {
        ASSERT_NE(turn, kChoosingMap);
        session.choose(red);
        plat::headless::post_expose();
      },
      [&] {
        EXPECT_EQ(session.playing(), blue);  // this round is still Blue's
        EXPECT_TRUE(session.change_waits());
        EXPECT_EQ(session.chosen(), red);
        EXPECT_EQ(plat::window_title(), "Kestrate X - you play Red against the computer, level 1");
        Click(geometry::kNewButton.area.left + 5, geometry::kNewButton.area.top + 5);
      },
      [&] {
        if (turn != kChoosingMap) return;  // the menu's wipe may take another pass
      },
      [&] {
        ASSERT_EQ(turn, kChoosingMap);
        EXPECT_EQ(session.playing(), red);
        EXPECT_FALSE(session.change_waits());
        EXPECT_EQ(plat::window_title(), "Kestrate X - you play Blue against the computer, level 2");
        session.choose(Opponent{});
        plat::headless::post_expose();
      },
      [&] { EXPECT_EQ(plat::window_title(), kGameTitle); },
  });
  session.stop();
  plat::clear_input_hooks();
}

}  // namespace
