// The engine's one mixing function: a 64-bit finalizer that spreads every
// input bit over the whole word. It keys the transposition table and, as a
// counter-based generator, draws the seeded choices of the search and the
// tournament, so that a seed means the same thing everywhere.
#pragma once

#include <cstdint>

namespace engine {

inline std::uint64_t mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// An odd step of the golden ratio's fraction, so that the counter visits every value.
constexpr std::uint64_t kRandomStep = 0x9E3779B97F4A7C15ULL;

// The next number of the sequence that `state` is the counter of.
inline std::uint64_t next_random(std::uint64_t& state) { return mix(state += kRandomStep); }

}  // namespace engine
