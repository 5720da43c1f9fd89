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

// The evaluation's terms from the side to move's view (but for gain, its
// count less the other side's), and the weight of each in score units.
struct EvalTerms {
  int material;   // pieces
  int gain;       // the most the side to move can take at once
  int own_reach;  // empty cells only this side can reach: the other cannot take them, and a
                  // blocked side's empty cells go to the other
  int exposed;    // pieces next to an empty cell the other side can reach: they can be taken
};
constexpr int kTerms = 4;

// Fitted by tools/tune-weights (the logistic regression of game results on
// these terms, over 43 517 positions of 600 games of the engine against
// itself at 30 000 nodes a move), material held at one piece, and kept because
// the tournament showed the gain. What the side to move can take at once counts
// for less than a piece: the other side answers.
// clang-format off
constexpr int kWeights[kTerms] = {
    // material  gain  own reach  exposed
    kPiece,      87,   36,        -27,
};
// clang-format on

inline EvalTerms eval_terms(const Position& p) {
  using namespace bits;
  const Board empty = empty_cells(p);
  const Board own = mover(p), opp = waiter(p);
  const Board mine = reach(own, p.rocks, empty), theirs = reach(opp, p.rocks, empty);
  return {count(own) - count(opp), best_gain(p), count(mine & ~theirs) - count(theirs & ~mine),
          count(around(theirs) & own) - count(around(mine) & opp)};
}

inline int evaluate(const Position& p) {
  const EvalTerms t = eval_terms(p);
  return t.material * kWeights[0] + t.gain * kWeights[1] + t.own_reach * kWeights[2] +
         t.exposed * kWeights[3];
}

}  // namespace engine
