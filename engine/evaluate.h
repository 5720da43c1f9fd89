// The static evaluation, from the side to move's view, in score units (kPiece a piece).
#pragma once

#include <algorithm>

#include "engine/bitboard.h"
#include "engine/engine.h"
#include "engine/rules_inline.h"

namespace engine {

// The most pieces the side to move gains with one move: a step adds one and
// every move turns the opposing pieces around its target.
inline int best_gain(const Position& p) {
  using namespace bits;
  const Targets t = targets(p);
  const Board opp = waiter(p);
  int best = 0;
  for (Board b = t.steps; b; b &= b - 1) best = std::max(best, 1 + count(kAround[lowest(b)] & opp));
  for (Board b = (t.east | t.west | t.south | t.north) & ~t.steps; b; b &= b - 1)
    best = std::max(best, count(kAround[lowest(b)] & opp));
  return best;
}

// Material, and half of what the side to move can take at once: the other
// side answers, so the whole gain would be too much.
inline int evaluate(const Position& p) {
  using namespace bits;
  return (count(mover(p)) - count(waiter(p))) * kPiece + best_gain(p) * kPiece / 2;
}

}  // namespace engine
