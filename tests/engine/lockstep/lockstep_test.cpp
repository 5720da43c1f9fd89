// The engine and the real game in lockstep: the engine chooses every move of
// whole games, the game (on the headless backend) plays them from clicks on
// its cells, and after every pass the game's board must be the engine's; at
// the end, the final board (after any blocked player's fill) and the winner
// the game announces must be the engine's.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "game/GAME.h"
#include "gui/GUI_BOT.h"
#include "platform/headless/headless.h"
#include "platform/trace.h"
#include "testing/fresh_program.h"

namespace {

using engine::Outcome;
using engine::Position;
using engine::Side;

std::vector<std::string> GameBoard() {
  std::vector<std::string> rows;
  for (int r = 1; r <= 8; r++) {
    std::string row;
    for (int c = 1; c <= 8; c++)
      row += xs[c][r] == kRed ? 'R' : xs[c][r] == kBlue ? 'B' : xs[c][r] == kRock ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

Side GameMover() { return whogo == kRed ? Side::Red : Side::Blue; }

// The winner the last paint announced, from its trace.
Outcome Announced() {
  for (const std::string& line : plat::paint_trace()) {
    if (line.rfind("text_out ", 0) != 0) continue;
    if (line.find("\"Red kestrates!\"") != std::string::npos) return Outcome::RedWins;
    if (line.find("\"Blue kestrates!\"") != std::string::npos) return Outcome::BlueWins;
  }
  return Outcome::Ongoing;
}

void ClickCell(int cell) { kxtest::ClickCell(engine::column_of(cell), engine::row_of(cell)); }

constexpr int kAnyMove = 0;  // a level below 1: any legal move, at random

struct GameSetup {
  int map;
  Side first;
  int red_level, blue_level;  // 1..5, or kAnyMove
  std::uint64_t seed;
};

engine::Limits LimitsOf(int level, std::uint64_t seed) {
  engine::Limits limits = engine::limits_for_level(level == kAnyMove ? 1 : level);
  if (level == kAnyMove) limits.randomness = 1000 * engine::kPiece;
  limits.movetime_ms = 0;  // the same game on a busy machine
  limits.seed = seed;
  return limits;
}

struct GameRecord {
  int moves = 0;
  int fills = 0;  // passes that gave a blocked player's empty cell away
  bool wiped_out = false;
  Outcome outcome = Outcome::Ongoing;
};

constexpr int kMoveCap = 400;  // plies; these games end long before, by the rules

// Plays one game; every mismatch is a test failure at the pass that shows it.
GameRecord PlayInLockstep(const GameSetup& g) {
  GameRecord record;
  Position pos = engine::start_position(g.map, g.first);
  engine::Searcher red(1), blue(1);
  std::vector<Position> earlier;
  engine::Move pending;
  enum class Next { ChooseMap, Select, Target, Check, Done } next = Next::ChooseMap;
  const std::string where = "map " + std::to_string(g.map) + " seed " + std::to_string(g.seed);

  kxtest::ResetToProgramStart();
  plat::set_tracing(true);
  plat::headless::set_pauses_skipped(true);
  plat::headless::set_idle_handler([&]() -> bool {
    switch (next) {
      case Next::ChooseMap:
        whogo = g.first == Side::Red ? kRed : kBlue;  // as if the last game's loser starts
        plat::headless::post_click(g.map == 4   ? 225
                                   : g.map == 5 ? 325
                                                : 125 + 100 * g.map,
                                   g.map <= 3 ? 125 : 225);
        next = Next::Check;
        return true;
      case Next::Select:
        ClickCell(pending.from);
        next = Next::Target;
        return true;
      case Next::Target:
        ClickCell(pending.to);
        earlier.push_back(pos);
        pos = engine::play(pos, pending);
        record.moves++;
        next = Next::Check;
        return true;
      case Next::Check:
        break;
      case Next::Done:
        return false;
    }

    // A pass has run: what the game shows is what the engine has.
    const Outcome end = engine::outcome(pos);
    EXPECT_EQ(GameMover(), pos.to_move) << where << " after " << record.moves << " moves";
    if (end == Outcome::Ongoing) {
      EXPECT_EQ(GameBoard(), engine::board_rows(pos)) << where << " after " << record.moves;
      EXPECT_NE(turn, kMenuDue) << where << ": the game ended, the engine plays on";
      if (::testing::Test::HasFailure() || record.moves >= kMoveCap) return false;
      engine::Searcher& s = pos.to_move == Side::Red ? red : blue;
      const int level = pos.to_move == Side::Red ? g.red_level : g.blue_level;
      s.set_history(earlier);
      pending = s.think(pos, LimitsOf(level, g.seed * 1000 + record.moves)).best;
      EXPECT_FALSE(pending.none()) << where;
      next = pending.none() ? Next::Done : Next::Select;
      return !pending.none();
    }
    if (turn != kMenuDue) {
      // The blocked player's fill goes on, one cell per pass: repaint.
      record.fills++;
      if (record.fills > 64) {
        ADD_FAILURE() << where << ": the game does not end; the engine has it over";
        return false;
      }
      plat::headless::post_expose();
      return true;
    }
    // The game has ended in this pass.
    record.outcome = Announced();
    record.wiped_out = (pos.to_move == Side::Red ? pos.red : pos.blue) == 0;
    EXPECT_EQ(record.outcome, end) << where;
    EXPECT_EQ(GameBoard(), engine::board_rows(engine::final_board(pos))) << where;
    next = Next::Done;
    return false;
  });
  WinMain(1, 0, "", plat::kShowNormal);
  plat::headless::set_idle_handler(nullptr);
  EXPECT_NE(next, Next::Check) << where << ": the program closed before the game ended";
  return record;
}

TEST(Lockstep, WholeGamesOnEveryMapEndAsTheEngineScoresThem) {
  // Uneven players, so that both kinds of end and blocked players come up.
  std::vector<GameSetup> games;
  std::uint64_t seed = 1;
  for (int map = 1; map <= engine::kMaps; map++) {
    games.push_back({map, Side::Red, kAnyMove, 3, seed++});
    games.push_back({map, Side::Blue, 3, 1, seed++});
    games.push_back({map, map % 2 ? Side::Red : Side::Blue, 2, 2, seed++});
  }
  int wiped_out = 0, full = 0, filled = 0;
  for (const GameSetup& g : games) {
    const GameRecord r = PlayInLockstep(g);
    ASSERT_FALSE(HasFailure()) << "map " << g.map << " seed " << g.seed;
    EXPECT_NE(r.outcome, Outcome::Ongoing);
    wiped_out += r.wiped_out;
    full += !r.wiped_out;
    filled += r.fills > 0;
  }
  // The games above were chosen to cover each way a game ends.
  EXPECT_GT(wiped_out, 0);
  EXPECT_GT(full, 0);
  EXPECT_GT(filled, 0);
}

}  // namespace
