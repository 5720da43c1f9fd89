// One move's thought: the level's search on a fresh table, so that a move
// depends on the game so far and the seed alone, never on earlier thoughts.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"

namespace player {

struct Level {
  int level = 3;
  // Set: the choice among near-equal moves follows it, and the search is
  // bounded by depth and nodes alone, never by the clock, so that the same
  // clicks replay the same game on any machine. Unset: a fresh seed each move.
  std::optional<std::uint64_t> seed;
};

struct Job {
  engine::Position position;
  std::vector<engine::Position> history;  // the game's earlier positions
  std::uint64_t token = 0;
};

// none() when stopped before any move was found or when there is no move.
engine::Move think_move(const Job& job, const Level& level, const std::atomic<bool>* stop);

}  // namespace player
