// The thought itself, the same in every build.

#include "player/thinking.h"

#include <optional>

namespace player {

engine::Move think_move(const Job& job, const Level& level, const std::atomic<bool>* stop) {
  std::optional<std::uint64_t> seed;
  // Mixed with the position, so that one seed does not favour one square.
  if (level.seed)
    seed = *level.seed ^ (job.position.red * 0x9E3779B97F4A7C15ull) ^
           (job.position.blue * 0xC2B2AE3D27D4EB4Full) ^ job.history.size();
  const engine::Limits limits = engine::play_limits(level.level, seed);
  engine::Searcher searcher;
  searcher.set_history(job.history);
  return searcher.think(job.position, limits, stop).best;
}

}  // namespace player
