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

// The empty cells that pieces of `own` can move to, by a step or a jump.
inline bits::Board reach(bits::Board own, bits::Board rocks, bits::Board empty) {
  using namespace bits;
  return (around(own) | jumps<east>(own, rocks, empty) | jumps<west>(own, rocks, empty) |
          jumps<south>(own, rocks, empty) | jumps<north>(own, rocks, empty)) &
         empty;
}

// What an empty cell that only one side can reach is worth to that side: the
// other cannot take it, and a blocked side's empty cells go to the other.
constexpr int kOwnReach = 25;  // measured against 12, 35, 50 and 100

// Material, half of what the side to move can take at once (the other side
// answers, so the whole gain would be too much), and the cells only one side reaches.
inline int evaluate(const Position& p) {
  using namespace bits;
  const Board empty = empty_cells(p);
  const Board mine = reach(mover(p), p.rocks, empty), theirs = reach(waiter(p), p.rocks, empty);
  return (count(mover(p)) - count(waiter(p))) * kPiece + best_gain(p) * kPiece / 2 +
         (count(mine & ~theirs) - count(theirs & ~mine)) * kOwnReach;
}

}  // namespace engine
