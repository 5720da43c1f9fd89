// The deepening: depth 1, 2, ... up to the level's depth, each a search of its
// own on one table, the last complete one's move being the answer. Without a
// seed the level's clock also ends the thought: no depth is begun once half of
// it has gone, since the next one takes longer than all before it.

#include "player/thinking.h"

#include <vector>

namespace player {
namespace {

// Small enough to clear at once for every move, so that a thought never
// depends on the ones before it.
constexpr std::size_t kTableMegabytes = 4;

}  // namespace

Thinking::Thinking(const engine::Position& position, const Level& level)
    : position_(position),
      limits_(engine::limits_for_level(level.level)),
      timed_(!level.seed.has_value()),
      searcher_(kTableMegabytes),
      start_(std::chrono::steady_clock::now()) {
  if (level.seed) limits_.seed = *level.seed;
  const std::vector<engine::Move> moves = engine::legal_moves(position_);
  if (moves.size() <= 1) {
    done_ = true;  // nothing to choose between
    if (!moves.empty()) best_ = moves[0];
  }
}

bool Thinking::Step(const std::atomic<bool>* stop) {
  if (done_) return true;
  engine::Limits step = limits_;
  step.depth = ++depth_;
  // Each step is bounded by the depth alone; the clock is looked at between steps.
  step.movetime_ms = 0;
  const engine::SearchResult result = searcher_.think(position_, step, stop);
  if (stop && stop->load()) return false;
  best_ = result.best;
  const double spent_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  done_ = depth_ >= limits_.depth || result.best.none() ||
          (timed_ && limits_.movetime_ms > 0 && spent_ms * 2 >= limits_.movetime_ms);
  return done_;
}

}  // namespace player
