// The static evaluation, from the side to move's view, in score units (kPiece a piece).
#pragma once

#include "engine/bitboard.h"
#include "engine/engine.h"
#include "engine/rules_inline.h"

namespace engine {

inline int evaluate(const Position& p) {
  using namespace bits;
  return (count(mover(p)) - count(waiter(p))) * kPiece;
}

}  // namespace engine
