// The thought itself, the same in every build.

#include "player/thinking.h"

#include <random>

namespace player {

engine::Move think_move(const Job& job, const Level& level, const std::atomic<bool>* stop) {
  engine::Limits limits = engine::limits_for_level(level.level);
  if (level.seed) {
    // Mixed with the position, so that one seed does not favour one square.
    limits.seed = *level.seed ^ (job.position.red * 0x9E3779B97F4A7C15ull) ^
                  (job.position.blue * 0xC2B2AE3D27D4EB4Full) ^ job.history.size();
    limits.movetime_ms = 0;
  } else {
    limits.seed = std::random_device{}();
  }
  engine::Searcher searcher;
  searcher.set_history(job.history);
  return searcher.think(job.position, limits, stop).best;
}

}  // namespace player
