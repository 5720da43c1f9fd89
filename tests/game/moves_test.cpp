// The move rules, played through the whole program: selection and its marks,
// steps, jumps, rocks, conversion, clicks off the board, re-selection,
// refused clicks, replays and Quit while a piece is selected.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GAME.h"
#include "gui/GUI_TOP.h"
#include "testing/harness.h"

namespace {

using namespace kxtest;

using Rows = std::vector<std::string>;
// The overlay when nothing is selected: eight rows of eight dots, neither a selection nor a
// target.
const Rows kNoMarks(8, "........");

// The screen a board and its overlay should give, in ScreenCells' letters.
Rows Expected(const Rows& board, const Rows& overlay) {
  // Starts from the plain board, so a cell without a mark keeps its own letter. For the corner
  // selection, board row "R......." with overlay row "STT....." becomes "rTT.....".
  Rows screen = board;
  for (int r = 0; r < 8; r++)
    for (int c = 0; c < 8; c++) {
      char b = board[r][c];
      char o = overlay[r][c];
      // A rock stays '#' whatever the overlay says there. A stray mark on a rock therefore has to
      // be caught by comparing Overlay() itself, not by the screen comparison.
      if (b == '#') continue;
      // The lower-case letter tells a selected piece from a plain one. Anything but 'R' turns into
      // 'b', so an overlay passed in must have its 'S' on a piece.
      if (o == 'S') screen[r][c] = b == 'R' ? 'r' : 'b';
      if (o == 'T') screen[r][c] = 'T';
    }
  return screen;
}

// A run that starts a game on map 1, lays out `board` with `mover` to move,
// then plays the clicks (one pass each) and calls `last` after the final pass.
void Play(const Rows& board, int mover, const std::vector<Step>& clicks, const Step& last) {
  // Step k runs between two passes, so the first one answers the menu and the first entry of
  // `clicks` runs once map 1 is on the board.
  std::vector<Step> steps = {[] { ClickMapSquare(1); }};
  for (std::size_t k = 0; k < clicks.size(); k++) {
    // k is captured by value because the steps run after the loop has ended. The other captures
    // are references, which hold because RunProgram is called before Play returns.
    steps.push_back([&, k] {
      // The board can only be replaced now, since choosing the map puts down map 1's own layout.
      // With an empty `clicks` this step would not exist and `last` would see map 1 instead of
      // `board`.
      if (k == 0) {
        SetBoard(board);
        whogo = mover;
      }
      clicks[k]();
    });
  }
  // Guards against a run that stops early: the expectations inside `last` would then be skipped
  // without a word, and only this flag would make the test fail.
  bool ran = false;
  steps.push_back([&] {
    last();
    ran = true;
  });
  RunProgram(steps);
  EXPECT_TRUE(ran);
}

// c is the column and r the row, both counted from 1, while the strings are indexed from 0: the
// piece clicked at (4, 4) is board[3][3].
struct SelectionCase {
  const char* name;
  Rows board;
  int mover;
  int c, r;
  Rows overlay;
};

// A piece may step to its 8 neighbours or jump two cells along a row or column, which makes 12
// targets in the open. With a rock on (5, 4), the piece on (4, 4) loses that step and the jump to
// (6, 4), leaving 10. With pieces on (3, 4), (5, 4) and (4, 2) it loses just those three occupied
// cells, leaving 9, as both sideways jumps stay open.
TEST(Moves, SelectionMarksThePieceAndExactlyItsLegalTargets) {
  // clang-format off
  const std::vector<SelectionCase> cases = {
      {"lone piece in the middle: 12 targets",
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4,
       {"........", "...T....", "..TTT...", ".TTSTT..", "..TTT...", "...T....", "........", "........"}},
      {"corner: 5 targets",
       {"R.......", "........", "........", "........", "........", "........", "........", ".......B"},
       1, 1, 1,
       {"STT.....", "TT......", "T.......", "........", "........", "........", "........", "........"}},
      {"opposite corner, Blue to move",
       {"R.......", "........", "........", "........", "........", "........", "........", ".......B"},
       4, 8, 8,
       {"........", "........", "........", "........", "........", ".......T", "......TT", ".....TTS"}},
      {"a rock blocks the jump beyond it but not the step beside it",
       {"........", "........", "........", "...R#...", "........", "........", "........", ".......B"},
       1, 4, 4,
       {"........", "...T....", "..TTT...", ".TTS....", "..TTT...", "...T....", "........", "........"}},
      {"pieces of either colour do not block a jump",
       {"........", "...B....", "........", "..RRB...", "........", "........", "........", ".......B"},
       1, 4, 4,
       {"........", "........", "..TTT...", ".T.S.T..", "..TTT...", "...T....", "........", "........"}},
  };
  // clang-format on
  for (const SelectionCase& s : cases) {
    SCOPED_TRACE(s.name);
    Play(s.board, s.mover, {[&] { ClickCell(s.c, s.r); }}, [&] {
      // turn is 1 while a piece is selected and 0 while the player still has to pick one.
      EXPECT_EQ(turn, 1);
      EXPECT_EQ(xx, s.c);
      EXPECT_EQ(yy, s.r);
      EXPECT_EQ(type, s.mover);
      // The whole overlay is compared, so an extra mark fails the case just as a missing one does.
      EXPECT_EQ(Overlay(), s.overlay);
      // Selecting only marks cells; the pieces must not have changed yet.
      EXPECT_EQ(Board(), s.board);
      EXPECT_EQ(ScreenCells(), Expected(s.board, s.overlay));
    });
  }
}

// Coordinates are column first, counted from 1. Each board leaves the opponent a piece that can
// still move after the move, because taking the last one would end the game and the checks on the
// next player's turn would not hold.
struct MoveCase {
  const char* name;
  Rows board;
  int mover;
  int from_c, from_r, to_c, to_r;
  Rows after;  // equal to `board` when the move is refused
};

// Conversion works around the landing cell, not along the path. In the jump from (6, 8) to (8, 8),
// the pieces on (7, 7), (8, 7) and (7, 8) turn red, (6, 6) is two away and stays blue, and (6, 8)
// is emptied. A jumped piece changes colour only because it is next to the landing cell.
TEST(Moves, AMoveStepsOrJumpsAndConvertsTheNeighboursOnTheBoard) {
  // clang-format off
  const std::vector<MoveCase> cases = {
      {"step keeps the origin",
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4, 5, 5,
       {"........", "........", "........", "...R....", "....R...", "........", "........", ".......B"}},
      {"jump empties the origin",
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4, 4, 6,
       {"........", "........", "........", "........", "........", "...R....", "........", ".......B"}},
      {"jump over an opposing piece converts it",
       {"........", "........", "........", "...RB...", "........", "........", "........", ".......B"},
       1, 4, 4, 6, 4,
       {"........", "........", "........", "....RR..", "........", "........", "........", ".......B"}},
      {"step into a group converts all eight, not rocks or the far piece",
       {"........", ".B......", "..R.B...", "..B.BB..", "..#BB...", "........", "........", ".......B"},
       1, 3, 3, 4, 4,
       {"........", ".B......", "..R.R...", "..RRRB..", "..#RR...", "........", "........", ".......B"}},
      {"jump into a corner converts its three neighbours only",
       {"R.......", "........", "........", "........", "........", ".....B..", "......BB", ".....RB."},
       1, 6, 8, 8, 8,
       {"R.......", "........", "........", "........", "........", ".....B..", "......RR", "......RR"}},
      {"step onto the left edge",
       {"........", "........", "........", "BB......", ".R......", "BB......", "........", ".......B"},
       1, 2, 5, 1, 5,
       {"........", "........", "........", "RR......", "RR......", "RR......", "........", ".......B"}},
      {"Blue converts Red",
       {"R.......", "RR......", "..B.....", "........", "........", "........", "........", ".......B"},
       4, 3, 3, 2, 3,
       {"R.......", "BB......", ".BB.....", "........", "........", "........", "........", ".......B"}},
      {"two away diagonally is refused",
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4, 6, 6,
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"}},
      {"a knight's move is refused",
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4, 5, 2,
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"}},
      {"three away is refused",
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4, 7, 4,
       {"........", "........", "........", "...R....", "........", "........", "........", ".......B"}},
      {"a jump over a rock is refused",
       {"........", "........", "........", "...R#...", "........", "........", "........", ".......B"},
       1, 4, 4, 6, 4,
       {"........", "........", "........", "...R#...", "........", "........", "........", ".......B"}},
      {"an upward jump over a rock is refused",
       {"........", "........", "...#....", "...R....", "........", "........", "........", ".......B"},
       1, 4, 4, 4, 2,
       {"........", "........", "...#....", "...R....", "........", "........", "........", ".......B"}},
  };
  // clang-format on
  for (const MoveCase& m : cases) {
    SCOPED_TRACE(m.name);
    // An accepted move at least fills its target, so an unchanged board can only mean a refusal. A
    // case whose `after` is copied from `board` by mistake would thus be tested as refused.
    const bool accepted = m.after != m.board;
    Rows marks_before;
    Play(m.board, m.mover,
         {[&] { ClickCell(m.from_c, m.from_r); },
          [&] {
            // Runs after the pass that selected the piece and before the second click takes
            // effect, so it holds the marks of the first selection, against which a refused move
            // is compared.
            marks_before = Overlay();
            ClickCell(m.to_c, m.to_r);
          }},
         [&] {
           EXPECT_EQ(Board(), m.after);
           if (accepted) {
             EXPECT_EQ(turn, 0);
             EXPECT_EQ(type, 0);
             // The turn passes from 1 to 4 or from 4 to 1, and only when the move was accepted.
             EXPECT_EQ(whogo, m.mover == 1 ? 4 : 1);
             EXPECT_EQ(Overlay(), kNoMarks);
             // Comparing with the bare board also proves that no selected piece or target mark is
             // still painted.
             EXPECT_EQ(ScreenCells(), m.after);
             EXPECT_EQ(DrawnTexts().back(),
                       m.mover == 1 ? "It's blue's turn." : "It's red's turn.");
           } else {
             // The selection and its marks stay on screen.
             EXPECT_EQ(turn, 1);
             // A refused click does not cost the player the turn.
             EXPECT_EQ(whogo, m.mover);
             EXPECT_EQ(xx, m.from_c);
             EXPECT_EQ(yy, m.from_r);
             EXPECT_EQ(type, m.mover);
             EXPECT_EQ(Overlay(), marks_before);
             EXPECT_EQ(ScreenCells(), Expected(m.board, marks_before));
           }
         });
  }
}

// Clicks off the board act on (1, 1); the 39 pixels left of or above the
// board still belong to column or row 1.
TEST(Moves, ClickPositionsMapToCells) {
  // x and y are window pixels, c and r the cell expected. The cases fit (x - 50) / 40 + 1 with
  // division that drops the fraction, and the same for y: 11 gives 1, 89 gives 1, 90 gives 2 and
  // 369 gives 8. 10 gives 0 and 370 gives 9, both off the board, and then column and row both
  // become 1, as with (10, 150).
  struct Case {
    int x, y, c, r;
  };
  // clang-format off
  const Case cases[] = {{20, 150, 1, 3}, {10, 150, 1, 1}, {150, 11, 3, 1}, {150, 10, 1, 1},
                        {369, 369, 8, 8}, {370, 200, 1, 1}, {200, 370, 1, 1}, {600, 500, 1, 1},
                        {89, 90, 1, 2}, {90, 89, 2, 1}, {450, 250, 1, 1}};
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "click " << k.x << "," << k.y);
    Rows board(8, "........");
    // The blue row gives the opponent pieces that can move, so no end check or fill disturbs the
    // pass.
    board[7] = "BBBBBBBB";
    // Red's only piece stands on the expected cell. Since only an own piece can be selected, a
    // click mapped to any other cell would leave turn at 0.
    board[k.r - 1][k.c - 1] = 'R';
    Play(board, 1, {[&] { Click(k.x, k.y); }}, [&] {
      EXPECT_EQ(turn, 1);
      EXPECT_EQ(xx, k.c);
      EXPECT_EQ(yy, k.r);
    });
  }
}

// (450, 130) lies right of the board, so it counts as (1, 1), which is a neighbour of the selected
// (2, 2). The click is therefore a real step: the origin stays, a new piece appears and Blue is to
// move.
TEST(Moves, AClickOnTheScoresIsAStepToTheTopLeftCell) {
  const Rows board = {"........", ".R......", "........", "........",
                      "........", "........", "........", ".......B"};
  Play(board, 1, {[] { ClickCell(2, 2); }, [] { Click(450, 130); }}, [&] {
    EXPECT_EQ(Board(), (Rows{"R.......", ".R......", "........", "........", "........", "........",
                             "........", ".......B"}));
    EXPECT_EQ(whogo, 4);
    EXPECT_EQ(turn, 0);
  });
}

// Re-selection moves the selection to another own piece (or rebuilds it on
// the same one); nothing else a click does while a piece is selected changes
// anything.
TEST(Moves, WhileSelectedOnlyAnOwnPieceOrALegalTargetCounts) {
  // The pieces on (1, 1) and (3, 3) have different marks, so leftovers show: (2, 1) is a target of
  // the first but not of the second.
  const Rows board = {"R.......", "........", "..R.....", "........",
                      "..#.....", "........", "........", "......BB"};
  struct Case {
    const char* name;
    int c, r;
    int sel_c, sel_r;  // the selection afterwards
  };
  // clang-format off
  const Case cases[] = {{"another own piece", 3, 3, 3, 3}, {"the selected piece", 1, 1, 1, 1},
                        {"an opposing piece", 8, 8, 1, 1}, {"a rock", 3, 5, 1, 1},
                        {"an unmarked empty cell", 6, 6, 1, 1}};
  // clang-format on
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Filled by a separate run that selects the expected piece directly, so the marks need not be
    // written out for each case. The second run selects (1, 1) first and must end with the same
    // overlay.
    Rows expected_marks;
    // The marks that selecting the expected piece on its own gives.
    Play(board, 1, {[&] { ClickCell(k.sel_c, k.sel_r); }}, [&] { expected_marks = Overlay(); });
    Play(board, 1, {[] { ClickCell(1, 1); }, [&] { ClickCell(k.c, k.r); }}, [&] {
      EXPECT_EQ(turn, 1);
      EXPECT_EQ(xx, k.sel_c);
      EXPECT_EQ(yy, k.sel_r);
      EXPECT_EQ(Board(), board);
      EXPECT_EQ(Overlay(), expected_marks);
      EXPECT_EQ(ScreenCells(), Expected(board, expected_marks));
    });
  }
}

TEST(Moves, WithNothingSelectedOnlyAnOwnPieceSelects) {
  const Rows board = {"R.......", "........", "..#.....", "........",
                      "........", "........", "........", ".......B"};
  // In order: an empty cell, an opposing piece and a rock.
  const int clicks[][2] = {{4, 4}, {8, 8}, {3, 3}};
  for (const auto& k : clicks) {
    Play(board, 1, {[&] { ClickCell(k[0], k[1]); }}, [&] {
      EXPECT_EQ(turn, 0) << k[0] << "," << k[1];
      EXPECT_EQ(Board(), board);
      EXPECT_EQ(Overlay(), kNoMarks);
      EXPECT_EQ(ScreenCells(), board);
    });
  }
}

// A repaint without a click replays the last click in the current phase.
TEST(Moves, ARepaintReplaysTheLastClick) {
  // Red's lone corner piece serves all three replays below, and Blue's piece on (8, 8) keeps the
  // game going.
  const Rows board = {"R.......", "........", "........", "........",
                      "........", "........", "........", ".......B"};
  const Rows marks = {"STT.....", "TT......", "T.......", "........",
                      "........", "........", "........", "........"};
  // After a selection: the same piece, the same marks.
  Play(board, 1, {[] { ClickCell(1, 1); }, [] { Repaint(); }}, [&] {
    EXPECT_EQ(turn, 1);
    EXPECT_EQ(Overlay(), marks);
    EXPECT_EQ(Board(), board);
  });
  // After a move: the clicked cell holds the player who just moved; nothing happens.
  const Rows stepped = {"RR......", "........", "........", "........",
                        "........", "........", "........", ".......B"};
  Play(board, 1, {[] { ClickCell(1, 1); }, [] { ClickCell(2, 1); }, [] { Repaint(); }}, [&] {
    EXPECT_EQ(turn, 0);
    // Still Blue's turn: the replayed click on (2, 1) meets a red piece, which Blue can neither
    // select nor move.
    EXPECT_EQ(whogo, 4);
    EXPECT_EQ(Board(), stepped);
    EXPECT_EQ(Overlay(), kNoMarks);
  });
  // After a refused click: refused again.
  Play(board, 1, {[] { ClickCell(1, 1); }, [] { ClickCell(4, 4); }, [] { Repaint(); }}, [&] {
    // (4, 4) is out of reach of (1, 1), so refusing it twice leaves the selection as it was after
    // the first click.
    EXPECT_EQ(turn, 1);
    EXPECT_EQ(Board(), board);
    EXPECT_EQ(Overlay(), marks);
  });
}

TEST(MovesDeathTest, QuitWhileAPieceIsSelectedEndsTheProgram) {
  const Rows board = {"R.......", "........", "........", "........",
                      "........", "........", "........", ".......B"};
  // The final step exits with 7, so if the click on Quit did not end the program first, the status
  // would be 7 instead of the expected 0. EXPECT_EXIT runs the statement in a child process, which
  // keeps the test program itself alive.
  EXPECT_EXIT(
      Play(board, 1, {[] { ClickCell(1, 1); }, [] { Click(530, 390); }}, [] { std::exit(7); }),
      testing::ExitedWithCode(0), "");
}

}  // namespace
