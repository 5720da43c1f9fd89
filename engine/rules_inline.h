// The rules' inner loops, inline for the search and perft: the empty cells,
// the moves of the side to move, a move played without checks.
#pragma once

#include "engine/bitboard.h"
#include "engine/engine.h"

namespace engine {

inline bits::Board mover(const Position& p) { return p.to_move == Side::Red ? p.red : p.blue; }
inline bits::Board waiter(const Position& p) { return p.to_move == Side::Red ? p.blue : p.red; }
inline bits::Board empty_cells(const Position& p) { return ~(p.red | p.blue | p.rocks); }

struct Targets {
  bits::Board steps, east, west, south, north;  // jump targets by direction
};

inline Targets targets(const Position& p) {
  using namespace bits;
  const Board own = mover(p);
  const Board empty = empty_cells(p);
  return {around(own) & empty, jumps<east>(own, p.rocks, empty), jumps<west>(own, p.rocks, empty),
          jumps<south>(own, p.rocks, empty), jumps<north>(own, p.rocks, empty)};
}

inline int move_count(const Position& p) {
  const Targets t = targets(p);
  return bits::count(t.steps) + bits::count(t.east) + bits::count(t.west) + bits::count(t.south) +
         bits::count(t.north);
}

// Steps by target cell, then the jumps east, west, south and north.
template <typename Visit>
inline void for_each_move(const Position& p, Visit&& visit) {
  using namespace bits;
  const Targets t = targets(p);
  const Board own = mover(p);
  for (Board b = t.steps; b; b &= b - 1) {
    const int to = lowest(b);
    visit(Move{lowest(kAround[to] & own), to, false});
  }
  // A jump's source lies two cells back along its direction.
  const Board dirs[4] = {t.east, t.west, t.south, t.north};
  const int back[4] = {-2, 2, -16, 16};
  for (int d = 0; d < 4; d++)
    for (Board b = dirs[d]; b; b &= b - 1) {
      const int to = lowest(b);
      visit(Move{to + back[d], to, true});
    }
}

inline Position play_unchecked(const Position& p, const Move& m) {
  using namespace bits;
  Board own = mover(p);
  Board opp = waiter(p);
  if (m.jump) own &= ~bit(m.from);
  const Board turned = kAround[m.to] & opp;
  own |= bit(m.to) | turned;
  opp &= ~turned;
  Position n;
  n.rocks = p.rocks;
  n.to_move = other(p.to_move);
  n.red = p.to_move == Side::Red ? own : opp;
  n.blue = p.to_move == Side::Red ? opp : own;
  return n;
}

}  // namespace engine
