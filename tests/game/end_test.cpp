// The blocked-player fill, the end checks with the winner's announcement and
// the end wipe, and what a finished game leaves for the next one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GAME.h"
#include "gui/GUI_TOP.h"
#include "platform/trace.h"
#include "testing/harness.h"

namespace {

using namespace kxtest;

using Rows = std::vector<std::string>;

// Starts a game on map 1, then lays out `board` with `mover` to move and
// repaints, so that the first pass on it is `passes[0]`'s pass.
void FromBoard(const Rows& board, int mover, const std::vector<Step>& passes) {
  std::vector<Step> steps = {[] { ClickMapSquare(1); },
                             [&] {
                               SetBoard(board);
                               whogo = mover;
                               TakePresents();
                               Repaint();
                             }};
  steps.insert(steps.end(), passes.begin(), passes.end());
  RunProgram(steps);
}

// How many pixels of each colour the announcement shows right of the board,
// on the hold surface (the first one shown in the pass that ends the game).
void ExpectAnnouncedIn(plat::Colour winner, plat::Colour loser, const plat::Surface& hold) {
  EXPECT_GT(CountColour(hold, 380, 222, 690, 300, winner), 300);
  EXPECT_EQ(CountColour(hold, 380, 222, 690, 300, loser), 0);
}

// The pass that ends a game: held, then wiped black; menu due.
void ExpectEndedAndWiped(std::vector<plat::Surface>* hold) {
  EXPECT_EQ(turn, -3);
  int pauses_10m = 0;
  int pauses_1m = 0;
  for (const std::string& line : plat::paint_trace()) {
    if (line == "counted_pause 10000000") pauses_10m++;
    if (line == "counted_pause 1000000") pauses_1m++;
  }
  EXPECT_EQ(pauses_10m, 1);
  EXPECT_EQ(pauses_1m, 6);
  EXPECT_EQ(Pixel(1, 1), BLACK);
  EXPECT_EQ(Pixel(689, 599), BLACK);
  std::vector<plat::Surface> shown = TakePresents();
  ASSERT_EQ(shown.size(), 8u);
  // During the hold the final board is still there, not yet wiped.
  EXPECT_EQ(shown[0].at(50, 380), WHITE);
  EXPECT_NE(shown[0].at(689, 599), BLACK);
  hold->push_back(shown[0]);
}

TEST(Blocked, ABlockedPlayerGivesOneCellPerPassInColumnOrderUntilTheBoardIsFull) {
  Rows board(8, "BBBBBBBB");
  board[7] = "BBBBBBBR";  // Red's one piece, far from every empty cell
  board[4][2] = '.';      // (3, 5)
  board[6][2] = '.';      // (3, 7)
  board[0][5] = '.';      // (6, 1)
  Rows after1 = board, after2, after3;
  after1[4][2] = 'B';
  after2 = after1;
  after2[6][2] = 'B';
  after3 = after2;
  after3[0][5] = 'B';
  std::vector<plat::Surface> hold;
  FromBoard(board, 1,
            {[&] {
               EXPECT_EQ(Board(), after1);
               EXPECT_EQ(whogo, 1);
               EXPECT_EQ(turn, 0);
               EXPECT_EQ(DrawnTexts(), (Rows{"Quit", "New", "#", "1", "61", "It's red's turn."}));
               TakePresents();
               ClickCell(4, 4);  // a click does it as well as a repaint
             },
             [&] {
               EXPECT_EQ(Board(), after2);
               EXPECT_EQ(whogo, 1);
               TakePresents();
               Repaint();
             },
             [&] {
               EXPECT_EQ(Board(), after3);
               EXPECT_EQ(whogo, 1);
               EXPECT_EQ(DrawnTexts(), (Rows{"Quit", "New", "#", "1", "63", "Blue kestrates!",
                                             "kestrates!", "kestrates!", "kestrates!"}));
               ExpectEndedAndWiped(&hold);
             }});
  ASSERT_EQ(hold.size(), 1u);
  ExpectAnnouncedIn(BLUE, RED, hold[0]);
}

// A player whose only empty cell in reach lies behind a rock cannot move, so
// the cells go to the opponent and the game ends.
TEST(Blocked, OnlyJumpsOverRocksLeftCountsAsBlocked) {
  const Rows board = {"R#.BBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                      "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBB."};
  Rows after1 = board;
  after1[0][2] = 'B';
  Rows after2 = after1;
  after2[7][7] = 'B';
  std::vector<plat::Surface> hold;
  FromBoard(board, 1,
            {[&] {
               EXPECT_EQ(Board(), after1);
               EXPECT_EQ(turn, 0);
               TakePresents();
               ClickCell(1, 1);
             },
             [&] {
               EXPECT_EQ(Board(), after2);
               ExpectEndedAndWiped(&hold);
             }});
  ASSERT_EQ(hold.size(), 1u);
  ExpectAnnouncedIn(BLUE, RED, hold[0]);
}

// The check of a pass runs before its move: a move that leaves the other
// player blocked fills nothing in its own pass, and the next pass fills.
TEST(Blocked, AMoveThatBlocksTheOtherFillsFromTheNextPass) {
  const Rows board = {"........", "........", "........", ".......R",
                      "........", "........", "......RR", ".....RRB"};
  Rows moved = board;
  moved[3][7] = '.';
  moved[5][7] = 'R';  // the jump to (8, 6) walls in Blue's (8, 8) without touching it
  Rows filled = moved;
  filled[0][0] = 'R';
  bool ran = false;
  FromBoard(board, 1,
            {[] { ClickCell(8, 4); }, [] { ClickCell(8, 6); },
             [&] {
               EXPECT_EQ(Board(), moved);
               EXPECT_EQ(whogo, 4);
               EXPECT_EQ(turn, 0);
               EXPECT_EQ(DrawnTexts().back(), "It's blue's turn.");
               Repaint();
             },
             [&] {
               EXPECT_EQ(Board(), filled);
               EXPECT_EQ(whogo, 4);
               ran = true;
             }});
  EXPECT_TRUE(ran);
}

struct EndCase {
  const char* name;
  Rows board;  // one empty cell, which the blocked mover's opponent gets
  int mover;
  Rows texts;
  plat::Colour winner, loser;
};

TEST(End, FullBoardAndNoPiecesChecks) {
  // Map 2's rocks leave 60 cells.
  // clang-format off
  const std::vector<EndCase> cases = {
      {"a tie goes to Red",
       {".RRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRR##RRR", "BBB##BBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"},
       4, {"Quit", "New", "#", "30", "30", "Red kestrates!", "kestrates!", "kestrates!", "kestrates!"},
       RED, BLUE},
      {"Blue ahead",
       {".BBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBB##BBB", "BRR##RRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR"},
       1, {"Quit", "New", "#", "29", "31", "Blue kestrates!", "kestrates!", "kestrates!", "kestrates!"},
       BLUE, RED},
      // The mover has no piece and the board fills: both checks fire and
      // announce the same winner twice.
      {"both checks in one pass",
       {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBB##BBB", "BBB##BBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBB."},
       1, {"Quit", "New", "#", "0", "60", "Blue kestrates!", "kestrates!", "kestrates!", "kestrates!",
           "Blue kestrates!", "kestrates!", "kestrates!", "kestrates!"},
       BLUE, RED},
      // No pieces but room left: one cell filled, the no-pieces check ends it.
      {"the mover has no pieces",
       {"RRRRRRRR", "RRRRRRRR", "........", "........", "........", "........", "........", "........"},
       4, {"Quit", "New", "#", "17", "0", "Red kestrates!", "kestrates!", "kestrates!", "kestrates!"},
       RED, BLUE},
  };
  // clang-format on
  for (const EndCase& e : cases) {
    SCOPED_TRACE(e.name);
    std::vector<plat::Surface> hold;
    FromBoard(e.board, e.mover, {[&] {
                EXPECT_EQ(DrawnTexts(), e.texts);
                EXPECT_EQ(whogo, e.mover);
                ExpectEndedAndWiped(&hold);
              }});
    ASSERT_EQ(hold.size(), 1u);
    ExpectAnnouncedIn(e.winner, e.loser, hold[0]);
  }
}

// Red's step to (5, 2) takes Blue's last piece. Blue, the loser, is to move
// when the game ends, and moves first in the next one. After the end the
// next click (on Quit's place) only brings up the menu; a repaint then
// replays the game's last click, which lies in map square "1".
TEST(End, TheLoserMovesFirstNextAndTheClickAfterTheEndOnlyShowsTheMenu) {
  const Rows board = {"........", "...R.B..", "........", "........",
                      "........", "........", "........", "........"};
  const Rows won = {"........", "...RRR..", "........", "........",
                    "........", "........", "........", "........"};
  const Rows map1 = {"R.......", "........", "........", "........",
                     "........", "........", "........", ".......B"};
  bool ran = false;
  std::vector<plat::Surface> hold;
  FromBoard(board, 1,
            {[] { Click(190, 110); },  // (4, 2)
             [] {
               TakePresents();
               Click(230, 110);  // (5, 2), inside map square "1"
             },
             [&] {
               EXPECT_EQ(Board(), won);
               EXPECT_EQ(whogo, 4);
               EXPECT_EQ(DrawnTexts(), (Rows{"Quit", "New", "#", "3", "0", "Red kestrates!",
                                             "kestrates!", "kestrates!", "kestrates!"}));
               ExpectEndedAndWiped(&hold);
               Click(530, 390);  // Quit's place: not stored, no quit
             },
             [&] {
               EXPECT_EQ(turn, -4);
               EXPECT_EQ(GUI.LastX, 230);
               EXPECT_EQ(GUI.LastY, 110);
               EXPECT_EQ(Board(), won);
               Repaint();
             },
             [&] {
               EXPECT_EQ(map, 1);
               EXPECT_EQ(turn, 0);
               EXPECT_EQ(whogo, 4);
               EXPECT_EQ(Board(), map1);
               EXPECT_EQ(DrawnTexts().back(), "It's blue's turn.");
               EXPECT_GT(CountColour(440, 190, 620, 216, BLUE), 20);
               EXPECT_EQ(CountColour(440, 190, 620, 216, RED), 0);
               ClickCell(1, 1);  // Red's piece: not Blue's to select
             },
             [&] {
               EXPECT_EQ(turn, 0);
               ClickCell(8, 8);
             },
             [&] {
               EXPECT_EQ(turn, 1);
               ran = true;
             }});
  EXPECT_TRUE(ran);
  ASSERT_EQ(hold.size(), 1u);
  ExpectAnnouncedIn(RED, BLUE, hold[0]);
}

}  // namespace
