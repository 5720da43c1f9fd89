// Two engine programs played against each other over the line protocol: the
// way to know whether a change to the engine gains. Openings are a fixed set
// on every map, each played with both colours; games run in parallel; a
// sequential test stops the match once its result is clear.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"

#include "tools/match_statistics.h"

namespace engine {

struct MatchOptions {
  std::string engine_a, engine_b;  // the programs; A's score is reported
  std::string go = "level 5";      // the words after "go" for every move, e.g. "movetime 100"
  int games = 400;                 // at most; rounded up to whole pairs
  int threads = 1;
  int cap = 400;                // plies before a game is decided by its piece count
  int openings = 20;            // per map
  int opening_plies = 4;        // random moves that make an opening
  std::uint64_t seed = 1;       // of the openings
  int move_timeout_ms = 60000;  // an engine that says nothing this long loses the game
  std::optional<SprtTest> sprt;
  // When set, every position after the openings is written there with the
  // result for its side to move and its evaluation terms, for tools/tune-weights.
  std::string record;
};

struct Opening {
  int map;
  std::vector<Move> moves;  // from the map's start, Red first
};
// `per_map` openings of `plies` random moves on each map, no two alike and
// none finished, the same for the same seed.
std::vector<Opening> make_openings(int per_map, int plies, std::uint64_t seed);

// Plays the match, prints its progress and result on standard output; the exit status
// (0; 1 when an engine could not be started).
int run_engine_match(const MatchOptions& o);

}  // namespace engine
