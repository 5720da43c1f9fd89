// The computer's levels, in one table read by every caller: the command
// line's help and range check, the line protocol, the thinking job, the
// tournament, and (held against it by a test) the browser page's list.
//
// Levels are search limits, so that a level plays the same on any machine;
// the time cap only matters where the machine is slow. Level 1 picks among
// moves up to four pieces apart at random, level 2 one piece apart.
#pragma once

#include <cstdint>

namespace engine {

struct LevelSetting {
  int depth;            // full plies at most
  std::uint64_t nodes;  // positions at most; 0: no cap
  int randomness;       // root moves get a seeded bonus of 0..randomness score units
  int time_cap_ms;      // think time at most, where no seed asks for a clockless search
};

constexpr int kLevels = 5;
// The level the desktop and the page play when none is chosen: one a newcomer can beat.
constexpr int kDefaultLevel = 3;
// The line protocol's: a script or a tournament asks for the strongest unless it says otherwise.
constexpr int kProtocolLevel = kLevels;
// Depth without a cap: the search's own ply limit stops it first.
constexpr int kUnlimitedDepth = 64;

// Level n is kLevelTable[n - 1]. Level 5 takes about 0.75 s on one core.
// clang-format off
constexpr LevelSetting kLevelTable[kLevels] = {
    // depth            nodes      randomness  time cap
    {1,               0,          400,        1000},
    {2,               0,          100,        1000},
    {3,               0,           25,        1000},
    {kUnlimitedDepth, 150000,       0,        1000},
    {kUnlimitedDepth, 3000000,      0,        1000},
};
// clang-format on

// The setting of level n; a level out of 1..kLevels is clamped.
constexpr const LevelSetting& level_setting(int level) {
  return kLevelTable[(level < 1 ? 1 : level > kLevels ? kLevels : level) - 1];
}

}  // namespace engine
