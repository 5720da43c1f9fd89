// The engine's rules on ASCII boards: the moves of a position by name, a move's
// conversions, the end rule with the blocked player's fill, and perft against
// the plain array generator of testing/plain_rules.h.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "testing/plain_rules.h"
#include "tests/engine/boards.h"

namespace {

using boards::At;
using boards::Rows;
using engine::Outcome;
using engine::Position;
using engine::Side;

std::vector<std::string> Names(const Position& p) {
  std::vector<std::string> names;
  for (const engine::Move& m : engine::legal_moves(p)) names.push_back(engine::move_name(m));
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Rules, StartPositionsAreTheGameLayouts) {
  const std::vector<Rows> layouts = {
      {"R.......", "........", "........", "........", "........", "........", "........",
       ".......B"},
      {"R.......", "........", "........", "...##...", "...##...", "........", "........",
       ".......B"},
      {"R...#...", "........", "........", "#.......", ".......#", "........", "........",
       "...#...B"},
      {"R......B", "........", "........", "........", "........", "........", "........",
       "B......R"},
      {"R......B", ".#....#.", "..#..#..", "........", "........", "..#..#..", ".#....#.",
       "B......R"},
  };
  for (int map = 1; map <= engine::kMaps; map++) {
    EXPECT_EQ(engine::board_rows(engine::start_position(map)), layouts[map - 1]) << "map " << map;
    EXPECT_EQ(engine::start_position(map, Side::Blue).to_move, Side::Blue);
  }
}

struct MovesCase {
  const char* name;
  Rows board;
  Side mover;
  std::vector<std::string> moves;  // sorted names
};

TEST(Rules, LegalMovesByName) {
  const std::vector<MovesCase> cases = {
      {"lone piece in the middle: 8 steps and 4 jumps",
       {"........", "........", "........", "...R....", "........", "........", "........",
        "........"},
       Side::Red,
       {"3,3", "3,4", "3,5", "4,3", "4,5", "5,3", "5,4", "5,5", "4,4-2,4", "4,4-6,4", "4,4-4,2",
        "4,4-4,6"}},
      {"corner: 3 steps and 2 jumps",
       {"R.......", "........", "........", "........", "........", "........", "........",
        ".......B"},
       Side::Red,
       {"1,1-1,3", "1,1-3,1", "1,2", "2,1", "2,2"}},
      {"a rock stops the jump over it, a piece does not",
       {"........", "........", "...B....", "...R#...", "........", "........", "........",
        "........"},
       Side::Red,
       {"3,3", "3,4", "3,5", "4,5", "5,3", "5,5", "4,4-2,4", "4,4-4,2", "4,4-4,6"}},
      {"a step target next to two pieces is one move",
       {"R.R.....", "........", "........", "........", "........", "........", "........",
        ".......B"},
       Side::Red,
       {"1,1-1,3", "1,2", "2,1", "2,2", "3,1-3,3", "3,1-5,1", "3,2", "4,1", "4,2"}},
      {"Blue to move, in the far corner",
       {"R.......", "........", "........", "........", "........", "........", "........",
        ".......B"},
       Side::Blue,
       {"7,7", "7,8", "8,7", "8,8-6,8", "8,8-8,6"}},
      {"blocked: no empty cell within reach",
       {"RBB.....", "BB......", "B.......", "........", "........", "........", "........",
        "........"},
       Side::Red,
       {}},
      {"blocked: the only empty cell within reach lies behind a rock",
       {"R#......", "BB......", "B.......", "........", "........", "........", "........",
        "........"},
       Side::Red,
       {}},
      {"no pieces",
       {"........", "........", "........", "........", "........", "........", "........",
        "......BB"},
       Side::Red,
       {}},
  };
  for (const MovesCase& t : cases) {
    std::vector<std::string> want = t.moves;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Names(At(t.board, t.mover)), want) << t.name;
  }
}

struct PlayCase {
  const char* name;
  Rows board;
  Side mover;
  const char* move;
  Rows after;
};

TEST(Rules, PlayCopiesOrMovesAndConvertsTheNeighbours) {
  const std::vector<PlayCase> cases = {
      {"a step copies; every opposing neighbour turns, diagonals included; rocks stay",
       {"........", "..BBB...", "..B.B...", "..B#R...", "........", "........", "........",
        "........"},
       Side::Red,
       "4,3",
       {"........", "..RRR...", "..RRR...", "..R#R...", "........", "........", "........",
        "........"}},
      {"a jump moves and turns the opposing piece it jumped",
       {"........", "........", "........", "RB......", "........", "........", "........",
        "........"},
       Side::Red,
       "1,4-3,4",
       {"........", "........", "........", ".RR.....", "........", "........", "........",
        "........"}},
      {"at the edge only the cells on the board count",
       {"B.......", "RB......", "........", "........", "........", "........", "........",
        "......BB"},
       Side::Red,
       "2,1",
       {"RR......", "RR......", "........", "........", "........", "........", "........",
        "......BB"}},
      {"Blue converts Red",
       {"RR......", "........", "........", "........", "........", "........", "........",
        "......RB"},
       Side::Blue,
       "8,8-8,6",
       {"RR......", "........", "........", "........", "........", ".......B", "........",
        "......R."}},
  };
  for (const PlayCase& t : cases) {
    const Position p = At(t.board, t.mover);
    engine::Move m;
    std::string why;
    ASSERT_TRUE(engine::parse_move(p, t.move, &m, &why)) << t.name << ": " << why;
    const Position n = engine::play(p, m);
    EXPECT_EQ(engine::board_rows(n), t.after) << t.name;
    EXPECT_EQ(n.to_move, engine::other(t.mover)) << t.name;
  }
}

struct EndCase {
  const char* name;
  Rows board;
  Side mover;
  Outcome outcome;
};

TEST(Rules, OutcomeIsTheGamesEndRule) {
  const std::vector<EndCase> cases = {
      {"going on",
       {"R.......", "........", "........", "........", "........", "........", "........",
        ".......B"},
       Side::Red,
       Outcome::Ongoing},
      {"the mover has no pieces and loses, though behind on nothing else",
       {"........", "........", "........", "........", "........", "........", "........",
        ".......B"},
       Side::Red,
       Outcome::BlueWins},
      {"Blue to move without pieces",
       {"R.......", "........", "........", "........", "........", "........", "........",
        "........"},
       Side::Blue,
       Outcome::RedWins},
      {"full board, Blue ahead",
       {"BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR",
        "RRRRRRRB"},
       Side::Red,
       Outcome::BlueWins},
      {"full board with rocks, equal counts go to Red",
       {"RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRR##RRR", "BBB##BBB", "BBBBBBBB", "BBBBBBBB",
        "BBBBBBBB"},
       Side::Blue,
       Outcome::RedWins},
      {"blocked: the empty cells go to the other side, who then has more",
       {"RBB.....", "BB......", "B.......", "........", "........", "........", "........",
        "........"},
       Side::Red,
       Outcome::BlueWins},
      {"blocked, but ahead even after the fill",
       {"RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRBB", "RRRRRBBB",
        "RRRRBB.."},
       Side::Red,
       Outcome::RedWins},
      {"blocked behind a rock",
       {"R#......", "BB......", "B.......", "........", "........", "........", "........",
        "........"},
       Side::Red,
       Outcome::BlueWins},
  };
  for (const EndCase& t : cases)
    EXPECT_EQ(engine::outcome(At(t.board, t.mover)), t.outcome) << t.name;

  // The board the game leaves: every empty cell given to the side not blocked.
  const Position blocked = At(cases[5].board, Side::Red);
  const Position f = engine::final_board(blocked);
  EXPECT_EQ(f.red, blocked.red);
  EXPECT_EQ(f.blue | f.red | f.rocks, ~std::uint64_t{0});
}

// Positions with rocks, edges, a side nearly blocked and a side about to be wiped out.
const std::vector<Rows> kPerftBoards = {
    {"R...#...", "........", "..#.....", "#..B...#", ".......#", "...B.R..", "........",
     "...#...B"},
    {"RB#.....", "B#......", "#.......", "........", "........", ".......#", "......#B",
     ".....#BR"},
    {"RRRRRRRR", "RBBBBBBR", "RB....BR", "RB.##.BR", "RB.##.BR", "RB....BR", "RBBBBBBR",
     "RRRRRRRR"},
    {"RBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBBB", "BBBBBBB.",
     "BBBBBB.."},
    {".R......", "B.......", "........", "........", "........", "........", "........",
     "........"},
};

TEST(Rules, PerftMatchesThePlainGenerator) {
  for (int map = 1; map <= engine::kMaps; map++)
    for (Side side : {Side::Red, Side::Blue}) {
      const Position p = engine::start_position(map, side);
      plain::Board b = plain::from_rows(engine::board_rows(p), boards::PlainSide(side));
      for (int depth = 0; depth <= 4; depth++)
        EXPECT_EQ(engine::perft(p, depth), plain::perft(b, depth))
            << "map " << map << " depth " << depth;
    }
  for (std::size_t k = 0; k < kPerftBoards.size(); k++)
    for (int who : {plain::kRed, plain::kBlue}) {
      const plain::Board b = plain::from_rows(kPerftBoards[k], who);
      for (int depth = 0; depth <= 4; depth++)
        EXPECT_EQ(engine::perft(plain::to_position(b), depth), plain::perft(b, depth))
            << "board " << k << " mover " << who << " depth " << depth;
    }
}

TEST(Rules, PerftCountsOfTheFirstMoves) {
  // Map 1: 5 first moves a side, too far apart to meet within two moves.
  EXPECT_EQ(engine::perft(engine::start_position(1), 1), 5u);
  EXPECT_EQ(engine::perft(engine::start_position(1), 2), 25u);
  EXPECT_EQ(engine::perft(engine::start_position(4), 1), 10u);
  // A finished game has no move sequences beyond itself.
  const Position over = At(kPerftBoards[3], Side::Red);
  EXPECT_EQ(engine::outcome(over), Outcome::BlueWins);
  EXPECT_EQ(engine::perft(over, 0), 1u);
  EXPECT_EQ(engine::perft(over, 3), 0u);
}

// The sequence of moves the plain generator finds is the engine's, move by move.
TEST(Rules, EveryPlainMoveIsAnEngineMoveAndPlaysAlike) {
  for (std::size_t k = 0; k < kPerftBoards.size(); k++) {
    const plain::Board b = plain::from_rows(kPerftBoards[k], plain::kBlue);
    const Position p = plain::to_position(b);
    const std::vector<engine::Move> mine = engine::legal_moves(p);
    const std::vector<plain::Move> theirs = plain::moves(b);
    ASSERT_EQ(mine.size(), theirs.size()) << "board " << k;
    for (const plain::Move& m : theirs) {
      const engine::Move e{engine::cell(m.fc, m.fr), engine::cell(m.tc, m.tr), m.jump};
      EXPECT_NE(std::find(mine.begin(), mine.end(), e), mine.end()) << "board " << k;
      EXPECT_EQ(engine::play(p, e), plain::to_position(plain::play(b, m))) << "board " << k;
    }
  }
}

}  // namespace
