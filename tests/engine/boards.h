// The engine tests' ASCII boards (row 1 first, as plain::from_rows reads them)
// made into engine positions, for the rules and the search tests alike.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "testing/plain_rules.h"

namespace boards {

using Rows = std::vector<std::string>;

inline int PlainSide(engine::Side side) {
  return side == engine::Side::Red ? plain::kRed : plain::kBlue;
}

inline engine::Position At(const Rows& rows, engine::Side to_move) {
  return plain::to_position(plain::from_rows(rows, PlainSide(to_move)));
}

}  // namespace boards
