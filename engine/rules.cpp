// The game's rules on bitboards: layouts, move generation, a move with its
// conversions, the end rule with the blocked player's fill, and perft.
#include <cstdint>
#include <vector>

#include "engine/bitboard.h"
#include "engine/engine.h"
#include "engine/rules_inline.h"

namespace engine {

using namespace bits;

Position start_position(int map, Side to_move) {
  Position p;
  p.to_move = to_move;
  p.red = bit(cell(1, 1));
  p.blue = bit(cell(8, 8));
  switch (map) {
    case 2:
      p.rocks = bit(cell(4, 4)) | bit(cell(4, 5)) | bit(cell(5, 4)) | bit(cell(5, 5));
      break;
    case 3:
      p.rocks = bit(cell(1, 4)) | bit(cell(8, 5)) | bit(cell(5, 1)) | bit(cell(4, 8));
      break;
    case 4:
    case 5:
      p.red |= bit(cell(8, 8));
      p.blue = bit(cell(1, 8)) | bit(cell(8, 1));
      if (map == 5)
        p.rocks = bit(cell(2, 2)) | bit(cell(3, 3)) | bit(cell(6, 3)) | bit(cell(7, 2)) |
                  bit(cell(2, 7)) | bit(cell(3, 6)) | bit(cell(6, 6)) | bit(cell(7, 7));
      break;
    default:  // map 1, and any number the game has no layout for
      break;
  }
  return p;
}

std::vector<Move> legal_moves(const Position& p) {
  std::vector<Move> moves;
  for_each_move(p, [&moves](const Move& m) { moves.push_back(m); });
  return moves;
}

bool has_move(const Position& p) { return move_count(p) > 0; }

Position play(const Position& p, const Move& m) { return play_unchecked(p, m); }

Position final_board(const Position& p) {
  const Board own = mover(p);
  const Board empty = empty_cells(p);
  if (own == 0 || empty == 0 || has_move(p)) return p;
  Position f = p;
  if (p.to_move == Side::Red)
    f.blue |= empty;
  else
    f.red |= empty;
  return f;
}

Outcome outcome(const Position& p) {
  if (mover(p) == 0) return p.to_move == Side::Red ? Outcome::BlueWins : Outcome::RedWins;
  if (empty_cells(p) != 0 && has_move(p)) return Outcome::Ongoing;
  const Position f = final_board(p);
  return count(f.blue) > count(f.red) ? Outcome::BlueWins : Outcome::RedWins;
}

std::uint64_t perft(const Position& p, int depth) {
  if (depth <= 0) return 1;
  if (depth == 1) return static_cast<std::uint64_t>(move_count(p));
  std::uint64_t n = 0;
  for_each_move(p, [&](const Move& m) { n += perft(play_unchecked(p, m), depth - 1); });
  return n;
}

namespace {

// Near the leaves the count is the plain perft's; above them each move is
// checked for a stop and each sum for a wrap.
constexpr int kPlainBelow = 5;

bool perft_checked(const Position& p, int depth, const std::atomic<bool>& stop, PerftCount* total) {
  if (depth <= kPlainBelow) {
    if (__builtin_add_overflow(total->count, perft(p, depth), &total->count))
      total->end = PerftCount::End::Overflowed;
    return total->end == PerftCount::End::Counted;
  }
  bool going = true;
  for_each_move(p, [&](const Move& m) {
    if (!going) return;
    if (stop.load(std::memory_order_relaxed)) {
      total->end = PerftCount::End::Stopped;
      going = false;
      return;
    }
    going = perft_checked(play_unchecked(p, m), depth - 1, stop, total);
  });
  return going;
}

}  // namespace

PerftCount perft_bounded(const Position& p, int depth, const std::atomic<bool>& stop) {
  PerftCount total;
  perft_checked(p, depth, stop, &total);
  if (total.end != PerftCount::End::Counted) total.count = 0;
  return total;
}

}  // namespace engine
