// One move's thought, in steps of one search depth each, so that a build
// without threads can yield between them and every build reaches the same
// move by the same searches.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

#include "engine/engine.h"

namespace player {

struct Level {
  int level = 3;
  std::optional<std::uint64_t> seed;  // set: searched to full depth, no clock
};

class Thinking {
 public:
  Thinking(const engine::Position& position, const Level& level);

  // Searches one depth more; true when the thought is complete. A `stop` that
  // becomes true abandons the step (done() stays false).
  bool Step(const std::atomic<bool>* stop);
  bool done() const { return done_; }
  engine::Move best() const { return best_; }

 private:
  engine::Position position_;
  engine::Limits limits_;
  bool timed_;
  int depth_ = 0;
  bool done_ = false;
  engine::Move best_;
  engine::Searcher searcher_;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace player
