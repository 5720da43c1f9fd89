// The mobility check on boards set up directly, and the window title.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/GAME.h"
#include "testing/harness.h"

namespace {

// Lays the rows out through the harness and hands the result back in the matrix form that check()
// takes. The harness board stays set after the return, which is what lets the loop below compare
// kxtest::Board() with the same rows once the check has run.
kx::matrix<int> BoardOf(const std::vector<std::string>& rows) {
  kxtest::SetBoard(rows);
  return xs;
}

// whogo is 1 for Red and 4 for Blue. expected counts pieces, not moves: the lone R in the corner
// on map 1 has five cells in reach and still counts as 1.
struct CheckCase {
  const char* name;
  std::vector<std::string> board;
  int whogo;
  int expected;
};

// Each colour has 32 pieces and no cell is empty, so the count is 0 for both sides.
const std::vector<std::string> kFull = {"RRRRBBBB", "RRRRBBBB", "RRRRBBBB", "RRRRBBBB",
                                        "BBBBRRRR", "BBBBRRRR", "BBBBRRRR", "BBBBRRRR"};

// In "one blocked and two free", (1, 1) has only the jump over the rock on (2, 1), (5, 4) reaches
// (4, 5) diagonally and (8, 8) steps to (7, 8), so the count is 2. Several blocked boards keep an
// empty cell that Red cannot reach, so their 0 comes from the move rules and not from a full
// board.
TEST(Check, CountsThePiecesThatCanReachAnEmptyCell) {
  // clang-format off
  const std::vector<CheckCase> cases = {
      {"map 1 start, Red", {"R.......", "........", "........", "........",
                            "........", "........", "........", ".......B"}, 1, 1},
      {"map 1 start, Blue", {"R.......", "........", "........", "........",
                             "........", "........", "........", ".......B"}, 4, 1},
      {"full board, Red", kFull, 1, 0},
      {"full board, Blue", kFull, 4, 0},
      {"no blue pieces", {"R.......", "........", "........", "........",
                          "........", "........", "........", "........"}, 4, 0},
      // Only empty cell in reach of (1, 1) is (3, 1), behind the rock on (2, 1).
      {"only jump is over a rock", {"R#.BBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                    "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBB."}, 1, 0},
      {"same, downward jump over a rock", {"RBBBBBBB", "#BBBBBBB", ".BBBBBBB", "BBBBBBBB",
                                           "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBB."}, 1, 0},
      {"only jump is over a piece", {"RB.BBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                     "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBB."}, 1, 1},
      {"jump toward lower columns, over a piece", {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBB.BR",
                                                   "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"}, 1, 1},
      {"jump toward lower columns, over a rock", {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBB.#R",
                                                  "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB"}, 1, 0},
      {"jump upward over a rock", {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                   "BBBBBBBB", "BBBBBBB.", "BBBBBBB#", "BBBBBBBR"}, 1, 0},
      {"one blocked and two free", {"R#.BBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBRBBB",
                                    "BBB.BBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBB.R"}, 1, 2},
      {"diagonal neighbour only", {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                   "BBBBBBBB", "BBBBBBBB", "BBBBBB.B", "BBBBBBBR"}, 1, 1},
      {"two away diagonally is out of reach", {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                                               "BBBBBBBB", "BBBBB.BB", "BBBBBBBB", "BBBBBBBR"}, 1, 0},
      {"corners, blocked", {"RBBBBBBR", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB",
                            "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "RBB.BBBR"}, 1, 0},
  };
  // clang-format on
  for (const CheckCase& c : cases) {
    kx::matrix<int> board = BoardOf(c.board);
    // EXPECT rather than ASSERT, so one failing board does not hide the results of the rest.
    EXPECT_EQ(check(board, c.whogo), c.expected) << c.name;
    // The board is the caller's; the check works on its own copy.
    EXPECT_EQ(kxtest::Board(), c.board) << c.name;
  }
}

TEST(Title, IsTheNameTwelveBlanksAndTheCredit) {
  GuiClass game;
  String title = game.Title();
  // Built with the explicit length, so a zero character inside the title or a wrong length would
  // show up in the comparison.
  std::string text(title.c_str(), title.length());
  EXPECT_EQ(text, "Kestrate X" + std::string(12, ' ') + "by the Kestrate X authors");
  // A second call must give the same text, which would fail if Title() added to what an earlier
  // call had built.
  String again = game.Title();
  EXPECT_EQ(std::string(again.c_str(), again.length()), text);
}

}  // namespace
